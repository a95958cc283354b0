// kelvada-cli copy-database between a file and a server database of the test cluster: every table's
// rows come back with their ids and values, the key counters stand where they stood, and a target
// that holds rows or cannot keep a value exactly is refused with nothing written.

#include "db/access.h"
#include "db/copydatabase.h"
#include "projectfixture.h"
#include "servercluster.h"
#include "testdatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

int RunCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    const bool finished = process.waitForFinished(120000);
    if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err) *err = QString::fromUtf8(process.readAllStandardError());
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every row of every table, in key order, each value with its kind as a reader sees it.
QStringList Content(const QString& database)
{
    Dataset ds;
    ds.setDatabaseName(database);
    QStringList lines;
    for (const QString& table : DatabaseTables(ds)) {
        QStringList columns;
        GetTableColumns(ds, table, columns);
        RunQuery(ds, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(columns.join(QStringLiteral(", ")), table));
        for (; !ds.eof(); ds.next()) {
            QStringList values;
            for (int i = 0; i < ds.fieldCount(); ++i)
                values << QString::number(static_cast<int>(ds.field(i).type())) + QLatin1Char(':') +
                              ds.field(i).asString();
            lines << table + QLatin1Char(' ') + values.join(QLatin1Char('|'));
        }
        ds.close();
    }
    return lines;
}

} // namespace

class TestCopyDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ServerCluster::instance(); }

    // File to server and back: the same rows, ids and values, accents and quotes included; a key
    // deleted in the file is not given again on the server.
    void roundTripKeepsIdsAndValues()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("Árvíztűrő 'Tükör' \"fúrógép\""));
        const int s = AddSection(db, p, QStringLiteral("S'1"));
        AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        AddManhole(db, p, s, QStringLiteral("K2 ő"), 3100);
        const int gone = AddProject(db, QStringLiteral("deleted"));
        db.exec(QStringLiteral("DELETE FROM projekt WHERE azon=%1").arg(gone));
        db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AGY', '100/50-120', 15000.125, 2.5), "
                               "(%1, 'AGY', '100/50-120', 0.1, NULL)")
                    .arg(p));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList original = Content(db.fileName());
        QVERIFY(original.size() > 100);

        const QString server = ServerCluster::instance().createDatabase();
        QString out;
        QString err;
        QCOMPARE(RunCli({QStringLiteral("copy-database"), QStringLiteral("--from"), db.fileName(),
                         QStringLiteral("--to"), server},
                        &out, &err),
                 0);
        QVERIFY2(out.contains(QLatin1String("rows copied")), qPrintable(out + err));
        QCOMPARE(Content(server), original);

        QTemporaryDir dir;
        const QString back = dir.filePath(QStringLiteral("back.sdb"));
        QCOMPARE(
            RunCli({QStringLiteral("copy-database"), QStringLiteral("--from"), server, QStringLiteral("--to"), back},
                   &out, &err),
            0);
        QCOMPARE(Content(back), original);

        // The next project gets the key after the deleted one, in both.
        for (const QString& database : {server, back}) {
            Dataset ds;
            ds.setDatabaseName(database);
            ExecCommand(ds, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('next')"));
            QCOMPARE(LastInsertID(ds), gone + 1);
        }
        ServerCluster::instance().dropDatabase(DatabaseOfUri(server));
    }

    // A target with rows is refused and stays as it was.
    void nonEmptyTargetIsRefused()
    {
        TestDatabase db;
        AddProject(db, QStringLiteral("P"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QString server = ServerCluster::instance().createDatabase();
        QCOMPARE(RunCli({QStringLiteral("copy-database"), QStringLiteral("--from"), db.fileName(),
                         QStringLiteral("--to"), server}),
                 0);
        const QStringList before = Content(server);
        QString err;
        QCOMPARE(RunCli({QStringLiteral("copy-database"), QStringLiteral("--from"), db.fileName(),
                         QStringLiteral("--to"), server},
                        nullptr, &err),
                 1);
        QVERIFY2(err.contains(QLatin1String("The target database is not empty")), qPrintable(err));
        QVERIFY(err.contains(QLatin1String("Nothing was written.")));
        QCOMPARE(Content(server), before);
        ServerCluster::instance().dropDatabase(DatabaseOfUri(server));
    }

    // A value the server's column would change (a real in a whole-number column of the file) stops
    // the copy: the server database is left without a table.
    void valueTheTargetWouldChangeIsRefused()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        db.exec(QStringLiteral("UPDATE szakasz SET sulykorlat=1500.5 WHERE azon=%1").arg(s));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QString server = ServerCluster::instance().createDatabase();
        QString err;
        QCOMPARE(RunCli({QStringLiteral("copy-database"), QStringLiteral("--from"), db.fileName(),
                         QStringLiteral("--to"), server},
                        nullptr, &err),
                 1);
        QVERIFY2(err.contains(QLatin1String("\"sulykorlat\" of the table \"szakasz\" cannot be kept exactly")),
                 qPrintable(err));
        Dataset ds;
        ds.setDatabaseName(server);
        QCOMPARE(DatabaseTables(ds), QStringList());
        ds.disconnect();
        ServerCluster::instance().dropDatabase(DatabaseOfUri(server));
    }
};

QTEST_GUILESS_MAIN(TestCopyDatabase)
#include "tst_copydatabase.moc"
