// kelvada-cli export and import as a batch user runs them, on a file database and on a team's server
// database (--db postgresql://...): exit codes, the new project's id, a refused file that writes
// nothing, and a failed export that keeps the file it would have replaced.

#include "db/sqltext.h"
#include "engines.h"
#include "projectfixture.h"
#include "testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

const QString kOddName = QStringLiteral("Ár'\"%_;&<> ő");

int RunCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    const bool finished = process.waitForFinished(120000);
    if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err) *err = QString::fromUtf8(process.readAllStandardError());
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A project with a section, a generated manhole and a price row.
int BuildProject(TestDatabase& db)
{
    const int p = AddProject(db, kOddName);
    AddManhole(db, p, AddSection(db, p, kOddName), kOddName, 2500);
    db.exec(QStringLiteral("INSERT INTO ar (projektazon, tipuskod, elemkod, gylistaar, kulonbozet) VALUES (%1, 'AF', "
                           "'D400-625', 0.30000000000000004, -3.25)")
                .arg(p));
    db.datasets().dsCom.disconnect();
    db.datasets().dsCom2.disconnect();
    return p;
}

// Every project row of the database, with ids.
QStringList ProjectRows(TestDatabase& db)
{
    QStringList rows;
    for (const char* table : {"projekt", "szakasz", "akna", "aknaelem", "ar", "halozatakna", "halozatcso"})
        rows << Rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(QString::fromLatin1(table)));
    db.datasets().dsCom2.disconnect();
    return rows;
}

const QString kContent = QStringLiteral(
    "SELECT p.megnev, s.megnev, a.megnev, e.tipuskod, e.elemkod, e.db FROM projekt p JOIN szakasz s ON "
    "s.projektazon=p.azon JOIN akna a ON a.szakaszazon=s.azon JOIN aknaelem e ON e.aknaazon=a.azon WHERE p.azon=%1 "
    "ORDER BY e.azon");

} // namespace

class TestProjectFileCommands : public QObject {
    Q_OBJECT

private slots:
    void exportThenImport()
    {
        TestDatabase db;
        const int p = BuildProject(db);
        const QString xdb = db.dir() + QStringLiteral("/p.xdb");
        QCOMPARE(RunCli({"export", "--db", db.fileName(), "--project", QString::number(p), "--out", xdb}), 0);
        QVERIFY(FileBytes(xdb).startsWith("SQLite format 3"));
        QString out;
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", xdb}, &out), 0);
        const int imported = out.trimmed().toInt();
        QCOMPARE(imported, p + 1);
        QCOMPARE(Rows(db, kContent.arg(imported)), Rows(db, kContent.arg(p)));
        QCOMPARE(
            db.value(QStringLiteral("SELECT count(*) FROM ar WHERE projektazon=%1 AND gylistaar=0.30000000000000004")
                         .arg(imported)),
            QStringLiteral("1"));
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", db.dir() + "/missing.xdb"}), 1);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM projekt")), 2);
    }

    // A refused file ends with exit code 1, says why, and leaves every project row as it was.
    void refusedFileWritesNothing()
    {
        TestDatabase db;
        const int p = BuildProject(db);
        const QString xdb = db.dir() + QStringLiteral("/p.xdb");
        QCOMPARE(RunCli({"export", "--db", db.fileName(), "--project", QString::number(p), "--out", xdb}), 0);
        {
            Dataset file;
            file.setDatabaseName(xdb);
            file.execSQL(QStringLiteral("UPDATE aknaelem SET aknaazon=aknaazon+1000"));
        }
        const QStringList before = ProjectRows(db);
        QString err;
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", xdb}, nullptr, &err), 1);
        QVERIFY2(err.contains(QStringLiteral(
                     "The table \"aknaelem\" of the project file holds rows that do not belong to its project.")),
                 qPrintable(err));
        QCOMPARE(ProjectRows(db), before);
    }

    // An export that cannot read the project keeps the file it would have replaced, byte for byte.
    void failedExportKeepsTheFile()
    {
        TestDatabase db;
        const int p = BuildProject(db);
        db.exec(QStringLiteral("DROP TABLE ar"));
        db.datasets().dsCom.disconnect();
        const QString xdb = db.dir() + QStringLiteral("/p.xdb");
        QFile existing(xdb);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the user's file");
        existing.close();
        QString err;
        QCOMPARE(
            RunCli({"export", "--db", db.fileName(), "--project", QString::number(p), "--out", xdb}, nullptr, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("Operation failed.")), qPrintable(err));
        QCOMPARE(FileBytes(xdb), QByteArray("the user's file"));
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestProjectFileCommands)
#include "tst_projectfilecommands.moc"
