// The bulk commands of kelvada-cli as a batch user runs them: exit codes, and a process killed in the
// middle of its transaction leaves a database that opens, passes the integrity check and holds all or
// nothing of the operation.

#include "projects/copying.h"
#include "projects/projectfile.h"

#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

int RunCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    process.waitForFinished(120000);
    if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err) *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

// A copy of a project file changed by SQL.
QString EditedFile(const QString& file, const QString& name, const QString& sql)
{
    const QString copy = QFileInfo(file).absolutePath() + QLatin1Char('/') + name;
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) QTest::qFail("cannot copy the project file", __FILE__, __LINE__);
    Dataset ds;
    ds.setDatabaseName(copy);
    ds.execSQL(sql);
    ds.disconnect();
    return copy;
}

// Starts the command and kills it once its transaction has begun writing (the rollback journal
// exists); false when it finished first.
bool KillMidTransaction(const QStringList& args, const QString& database)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    if (!process.waitForStarted()) return false;
    const QString journal = database + QStringLiteral("-journal");
    while (process.state() == QProcess::Running) {
        if (QFileInfo::exists(journal) && QFileInfo(journal).size() > 0) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished();
            return true;
        }
    }
    return false;
}

QString IntegrityCheck(const QString& database)
{
    Dataset ds;
    ds.setDatabaseName(database);
    RunQuery(ds, QStringLiteral("PRAGMA integrity_check"));
    return ds.field(0).asString();
}

// A project of many manholes, copies of one generated manhole.
int BigProject(TestDatabase& db, int manholes)
{
    ScriptedPrompter prompter;
    const int p = AddProject(db, QStringLiteral("big"));
    const int s = AddSection(db, p, QStringLiteral("S"));
    const int mh = AddManhole(db, p, s, QStringLiteral("M0"), 2500);
    CopyManhole(db.dsCom(), mh, {{s, QString::number(manholes - 1), QStringLiteral("M#"), QStringLiteral("1")}},
                prompter);
    return p;
}

} // namespace

class TestBulkCli : public QObject {
    Q_OBJECT

private slots:
    void exitCodes()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        db.datasets().dsCom.disconnect();
        const QString xdb = db.dir() + QStringLiteral("/p.xdb");
        QCOMPARE(RunCli({"export", "--db", db.fileName(), "--project", QString::number(p), "--out", xdb}), 0);
        QString out;
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", xdb}, &out), 0);
        QCOMPARE(out.trimmed().toInt(), p + 1);
        QCOMPARE(RunCli({"copy-project", "--db", db.fileName(), "--project", QString::number(p), "--name", "P"}), 1);
        QCOMPARE(RunCli({"copy-project", "--db", db.fileName(), "--project", QString::number(p), "--name", "Q"}, &out),
                 0);
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", db.dir() + "/missing.xdb"}), 1);
        QCOMPARE(RunCli({"import", "--db", db.fileName()}), 2);
        QCOMPARE(RunCli({"convert", "--db", db.fileName(), "--project", "1", "--from-system", "100", "--system", "70",
                         "--wall", "90", "--jointing", "C"}),
                 2);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM projekt")), 3);
    }

    // A refused file ends with exit code 1, says what is wrong with it, and leaves the database as it was.
    void refusedFilesSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << "empty.xdb"
                                    << ""
                                    << "The file \"%1\" is not a project file.";
        QTest::newRow("device") << "/dev/null"
                                << ""
                                << "The file \"%1\" is not a regular file.";
        QTest::newRow("rows moved to the existing project")
            << "moved.xdb"
            << "UPDATE szakasz SET projektazon=0; UPDATE akna SET projektazon=0, szakaszazon=0; UPDATE aknaelem SET "
               "projektazon=0, szakaszazon=0, aknaazon=0; INSERT INTO ar VALUES (1, 'AF', 'D400-625', 1, 0)"
            << "The column \"projektazon\" of the table \"szakasz\" in the project file holds an id that is not a "
               "whole number from 1 to 2147483647.";
    }
    void refusedFilesSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        AddManhole(db, p, AddSection(db, p, QStringLiteral("S")), QStringLiteral("M"), 2500);
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QString xdb = db.dir() + QStringLiteral("/p.xdb");
        QCOMPARE(RunCli({"export", "--db", db.fileName(), "--project", QString::number(p), "--out", xdb}), 0);
        QString file = name;
        if (!name.startsWith(QLatin1Char('/'))) {
            file = db.dir() + QLatin1Char('/') + name;
            if (sql.isEmpty()) {
                QFile empty(file);
                QVERIFY(empty.open(QIODevice::WriteOnly));
            } else {
                file = EditedFile(xdb, name, sql);
            }
        }
        const QByteArray before = FileBytes(db.fileName());
        QString err;
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", file}, nullptr, &err), 1);
        QVERIFY2(err.contains(reason.arg(file)), qPrintable(err));
        QVERIFY(FileBytes(db.fileName()) == before);
    }

    void convertNamesAMissingManufacturer()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        AddManhole(db, p, AddSection(db, p, QStringLiteral("S")), QStringLiteral("M"), 2500);
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QString xdb = db.dir() + QStringLiteral("/p.xdb");
        QCOMPARE(RunCli({"export", "--db", db.fileName(), "--project", QString::number(p), "--out", xdb}), 0);
        const QString file =
            EditedFile(xdb, QStringLiteral("nomaker.xdb"), QStringLiteral("UPDATE projekt SET gyartokod=NULL"));
        QString out, err;
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", file}, &out), 0);
        const QString imported = out.trimmed();
        QCOMPARE(RunCli({"convert", "--db", db.fileName(), "--project", imported, "--from-system", "100", "--system",
                         "100", "--wall", "90", "--jointing", "C"},
                        nullptr, &err),
                 1);
        QVERIFY2(err.contains(QStringLiteral("The project has no manufacturer.")), qPrintable(err));
        QCOMPARE(RunCli({"convert", "--db", db.fileName(), "--project", "99", "--from-system", "100", "--system", "100",
                         "--wall", "90", "--jointing", "C"},
                        nullptr, &err),
                 2);
        QVERIFY2(err.contains(QStringLiteral("no project 99")), qPrintable(err));
    }

    void killedImportLeavesAllOrNothing()
    {
        TestDatabase source;
        const int p = BigProject(source, 1500);
        const QString xdb = source.dir() + QStringLiteral("/big.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, QStringLiteral("Operation executed successfully."));
        QVERIFY(ExportProject(source.datasets(), p, xdb, QStringLiteral("86"), prompter, progress));
        TestDatabase target;
        AddProject(target, QStringLiteral("existing"));
        target.datasets().dsCom.disconnect();
        target.datasets().dsCom2.disconnect();
        const bool killed = KillMidTransaction({"import", "--db", target.fileName(), "--in", xdb}, target.fileName());
        qInfo("import killed mid-transaction: %s", killed ? "yes" : "no (it finished first)");
        QCOMPARE(IntegrityCheck(target.fileName()), QStringLiteral("ok"));
        const int projects = target.count(QStringLiteral("SELECT count(*) FROM projekt"));
        const int manholes = target.count(QStringLiteral("SELECT count(*) FROM akna"));
        if (killed) {
            QCOMPARE(projects, 1);
            QCOMPARE(manholes, 0);
        } else {
            QCOMPARE(projects, 2);
            QCOMPARE(manholes, 1500);
        }
    }

    void killedGenSectionLeavesAllOrNothing()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        QFile levels(db.dir() + QStringLiteral("/levels.csv"));
        QVERIFY(levels.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 100; ++i)
            levels.write(QStringLiteral("K%1;%2\n").arg(i).arg(200 + i * 3).toUtf8());
        levels.close();
        const bool killed = KillMidTransaction({"gensection", "--db", db.fileName(), "--template-manhole",
                                                QString::number(t), "--levels", levels.fileName()},
                                               db.fileName());
        qInfo("gensection killed mid-transaction: %s", killed ? "yes" : "no (it finished first)");
        QCOMPARE(IntegrityCheck(db.fileName()), QStringLiteral("ok"));
        const int manholes = db.count(QStringLiteral("SELECT count(*) FROM akna"));
        const int templates = db.count(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%1").arg(t));
        if (killed) {
            QCOMPARE(manholes, 1);
            QCOMPARE(templates, 1);
        } else {
            QCOMPARE(manholes, 100);
            QCOMPARE(templates, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestBulkCli)
#include "tst_bulkcli.moc"
