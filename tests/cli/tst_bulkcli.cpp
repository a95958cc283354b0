// The bulk commands of kelvada-cli as a batch user runs them: exit codes, and a process killed in the
// middle of its transaction leaves a database that opens, passes the integrity check and holds all or
// nothing of the operation.

#include "projects/copying.h"
#include "projects/projectfile.h"

#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QDir>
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

    void convertRefusesAnErrorListPathBeforeChanging_data()
    {
        QTest::addColumn<QString>("place"); // what stands where the list should go
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder"
                                << "is not a regular file; it is not replaced.";
        QTest::newRow("no folder") << "no folder"
                                   << "does not exist.";
    }

    void convertRefusesAnErrorListPathBeforeChanging()
    {
        QFETCH(QString, place);
        QFETCH(QString, message);
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        const int bad = AddManhole(db, p, s, QStringLiteral("low"), 2500);
        db.exec(QStringLiteral("UPDATE akna SET szintkul=50 WHERE azon=%1").arg(bad));
        db.datasets().dsCom.disconnect();
        QString list = db.dir() + QStringLiteral("/errors.txt");
        if (place == QLatin1String("folder")) QVERIFY(QDir().mkdir(list));
        if (place == QLatin1String("no folder")) list = db.dir() + QStringLiteral("/none/errors.txt");
        const QStringList args{"convert",
                               "--db",
                               db.fileName(),
                               "--project",
                               QString::number(p),
                               "--from-system",
                               "100",
                               "--system",
                               "80",
                               "--wall",
                               "90",
                               "--jointing",
                               "C",
                               "--errors",
                               list};
        QString out, err;
        QCOMPARE(RunCli(args, &out, &err), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(out.isEmpty());
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna WHERE megnev LIKE 'K-%' OR megnev LIKE '(!)%'")),
                 0);
        // A usable path takes the list and the conversion goes through.
        list = db.dir() + QStringLiteral("/list.txt");
        QCOMPARE(RunCli(QStringList(args.mid(0, args.size() - 1)) << list), 0);
        QVERIFY(QFile(list).size() > 0);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna WHERE megnev LIKE 'K-%' OR megnev LIKE '(!)%'")),
                 2);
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
