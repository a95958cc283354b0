// The bulk commands of kelvada-cli as a batch user runs them: exit codes, level files that are refused
// with the template kept, and a process killed in the middle of its transaction leaves a database that
// opens, passes the integrity check and holds all or nothing of the operation.

#include "projects/copying.h"
#include "projects/gensection.h"
#include "projects/projectfile.h"

#include "engines.h"
#include "killprocess.h"
#include "killserverclient.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "storedcontent.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// The exit code; -1 when the command did not end (a reader blocked on a FIFO, say).
int RunCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr)
{
    // Waits up to 120 s. Output is read even after a timeout; the QProcess destructor then kills
    // the process that is still running.
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    const bool finished = process.waitForFinished(120000);
    if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err) *err = QString::fromUtf8(process.readAllStandardError());
    // A timeout and a crash both give -1, so a test expecting 0, 1 or 2 fails either way.
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Starts the command and kills it once its transaction has begun writing (the file's rollback
// journal exists, the server has given the transaction its id); false when it finished first.
bool KillMidTransaction(const QStringList& args, const QString& database)
{
    // A server database is told apart by its name. The two helpers watch different signs that the
    // write has begun: a transaction id on the server, the rollback journal for a file.
    if (IsServerDatabaseName(database))
        return KillWhenServerTransactionWrites(QStringLiteral(KELVADA_CLI), args, database);
    return KillWhenJournalWritten(QStringLiteral(KELVADA_CLI), args, database);
}

// After a killed writer: the file is whole, or the server has ended the killed client's connection
// (and with it rolled back its transaction), so the counts that follow see what is committed.
QString IntegrityCheck(const QString& database)
{
    // On the server only the killed client's connection is checked; the rollback is the server's.
    if (IsServerDatabaseName(database))
        return OtherServerConnectionsGone(database) ? QStringLiteral("ok")
                                                    : QStringLiteral("the killed client's connection stays");
    Dataset ds;
    ds.setDatabaseName(database);
    // SQLite's integrity_check answers the single row "ok" for a sound file; otherwise its first
    // row describes a problem, and that row is returned.
    RunQuery(ds, QStringLiteral("PRAGMA integrity_check"));
    return ds.field(0).asString();
}

// A project of many manholes, copies of one generated manhole.
int BigProject(TestDatabase& db, int manholes)
{
    // M0 is added with 2500, then copied within section s. The tuple carries the section, the
    // string manholes - 1 ("1499" for BigProject(db, 1500)), the name pattern "M#" and "1".
    ScriptedPrompter prompter;
    const int p = AddProject(db, QStringLiteral("big"));
    const int s = AddSection(db, p, QStringLiteral("S"));
    const int mh = AddManhole(db, p, s, QStringLiteral("M0"), 2500);
    CopyManhole(db.dsCom(), mh, {{s, QString::number(manholes - 1), QStringLiteral("M#"), QStringLiteral("1")}},
                prompter);
    return p;
}

// A copy of a project file changed by SQL.
QString EditedFile(const QString& file, const QString& name, const QString& sql)
{
    // The copy goes next to the source. An old copy is removed first, because QFile::copy does not
    // overwrite an existing file.
    const QString copy = QFileInfo(file).absolutePath() + QLatin1Char('/') + name;
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) QTest::qFail("cannot copy the project file", __FILE__, __LINE__);
    Dataset ds;
    ds.setDatabaseName(copy);
    ds.execSQL(sql);
    // The connection is released before the file is handed to the CLI.
    ds.disconnect();
    return copy;
}

} // namespace

class TestBulkCli : public QObject {
    Q_OBJECT

private slots:
    void exitCodes()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        // The test's own connection is closed before the CLI process works on the same file.
        db.datasets().dsCom.disconnect();
        const QString xdb = db.dir() + QStringLiteral("/p.xdb");
        QCOMPARE(RunCli({"export", "--db", db.fileName(), "--project", QString::number(p), "--out", xdb}), 0);
        QString out;
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", xdb}, &out), 0);
        // Import prints the new project's id: with only P stored, the imported project gets p + 1.
        QCOMPARE(out.trimmed().toInt(), p + 1);
        // Copying under the existing name "P" is refused with 1; the new name "Q" succeeds with 0.
        QCOMPARE(RunCli({"copy-project", "--db", db.fileName(), "--project", QString::number(p), "--name", "P"}), 1);
        QCOMPARE(RunCli({"copy-project", "--db", db.fileName(), "--project", QString::number(p), "--name", "Q"}, &out),
                 0);
        // A missing input file ends with 1. A missing --in ends with 2, as does the convert call
        // that follows with --system 70.
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", db.dir() + "/missing.xdb"}), 1);
        QCOMPARE(RunCli({"import", "--db", db.fileName()}), 2);
        QCOMPARE(RunCli({"convert", "--db", db.fileName(), "--project", "1", "--from-system", "100", "--system", "70",
                         "--wall", "90", "--jointing", "C"}),
                 2);
        // Three projects: P, the imported one and the copy Q. None of the refused commands added a
        // row.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM projekt")), 3);
    }

    // A level file that is no regular file of bounded size, or that holds a value beyond the
    // generator's bound or no manhole at all, is refused before anything is written: the template
    // stays. Exit code 2 (bad input), the reason on standard error.
    void gensectionRefusesLevelFiles_data()
    {
        // kind picks what stands at the levels path: fifo, zero (a link to /dev/zero), folder,
        // large, or file with the given content.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message"); // %1: the level file
        const QString refused = QStringLiteral("The file \"%1\" is not a regular file of at most 1024 KB. Nothing was "
                                               "imported.");
        QTest::newRow("FIFO") << "fifo" << QByteArray() << refused;
        QTest::newRow("link to /dev/zero") << "zero" << QByteArray() << refused;
        QTest::newRow("folder") << "folder" << QByteArray() << refused;
        QTest::newRow("oversized file") << "large" << QByteArray("K1;150\n") << refused;
        const QString range = QStringLiteral(
            "Line %1, column %2: invalid value. The level difference must be between 1 and 3000 cm. Nothing was "
            "imported.");
        QTest::newRow("wraps to 3002 mm") << "file" << QByteArray("K1;150\nBIG;1288490489\n") << range.arg(2).arg(2);
        QTest::newRow("wraps to -1 cm") << "file" << QByteArray("A;2147483647\n") << range.arg(1).arg(2);
        // The third field is the one reported, so the column is 3.
        QTest::newRow("levels 30.01 m apart") << "file" << QByteArray("A;130,01;100,00\n") << range.arg(1).arg(3);
        QTest::newRow("bad first line") << "file" << QByteArray("MH-01;3OO\nMH-02;250\n")
                                        << QStringLiteral("Line 1, column 2: \"3OO\" is not a valid value. Nothing "
                                                          "was imported.");
        QTest::newRow("only an exponent line")
            << "file" << QByteArray("A;3e2\n")
            << QStringLiteral("Line 1, column 2: \"3e2\" is not a valid value. Nothing was imported.");
        // A file with only a header and an empty file get the same message.
        QTest::newRow("header only") << "file" << QByteArray("Name;Level difference\n")
                                     << QStringLiteral("The file holds no manhole. Nothing was imported.");
        QTest::newRow("empty file") << "file" << QByteArray()
                                    << QStringLiteral("The file holds no manhole. Nothing was imported.");
    }
    void gensectionRefusesLevelFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        // Both connections are closed, so the CLI alone uses the file and StoredContent sees what
        // it committed.
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        const QString levels = db.dir() + QStringLiteral("/levels.csv");
        if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for reading blocks while there is no writer. Unless the CLI refuses
            // it without reading, RunCli times out and returns -1 instead of 2.
            QCOMPARE(::mkfifo(QFile::encodeName(levels).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // A symbolic link to /dev/zero, which yields bytes without end.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), levels));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(db.dir()).mkdir(QStringLiteral("levels.csv")));
        } else {
            QFile file(levels);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            // The first line is valid, and the file is then made one byte over kMaxLevelFileSize,
            // so only the size can cause the refusal.
            if (kind == QLatin1String("large")) QVERIFY(file.resize(kMaxLevelFileSize + 1));
        }
        QString err;
        QCOMPARE(
            RunCli({"gensection", "--db", db.fileName(), "--template-manhole", QString::number(t), "--levels", levels},
                   nullptr, &err),
            2);
        // Only the first line of standard error is compared, after the command's prefix.
        QCOMPARE(err.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("kelvada-cli gensection: ") + message.arg(levels));
        QCOMPARE(StoredContent(db), before);
    }

    // A fault of the rows names the line and column of the file, header and blank lines counted.
    void gensectionNamesTheLineOfARowFault()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        // The template gets rendszer AK and alsoreszmag 1500. K1's 3,00 m difference passes, but
        // K2's 1,50 m does not pass against it.
        db.exec(QStringLiteral("UPDATE akna SET rendszer='AK', alsoreszmag=1500 WHERE azon=%1").arg(t));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        const QString levels = db.dir() + QStringLiteral("/levels.csv");
        {
            QFile file(levels);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Name;Surface;Flow\n\nK1;105,00;102,00\nK2;103,00;101,50\n");
        }
        QString err;
        QCOMPARE(
            RunCli({"gensection", "--db", db.fileName(), "--template-manhole", QString::number(t), "--levels", levels},
                   nullptr, &err),
            1);
        // A row fault ends with 1, not with the 2 given for refused level files.
        QCOMPARE(err.trimmed(), QStringLiteral("kelvada-cli gensection: line 4, column 3: The height of the lower part "
                                               "must be less than level difference."));
        QCOMPARE(StoredContent(db), before);
    }

    void convertRefusesAnErrorListPathBeforeChanging_data()
    {
        // "folder" puts a folder at the list path; "no folder" points into a folder that does not
        // exist.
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
        // A second manhole with szintkul 50 sits beside M1.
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
        // Manhole names starting with K- or (!) are what the run leaves behind. There are none
        // after the refusal, and two after the run below, as many as the project's manholes.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna WHERE megnev LIKE 'K-%' OR megnev LIKE '(!)%'")),
                 0);
        // A usable path takes the list and the conversion goes through.
        list = db.dir() + QStringLiteral("/list.txt");
        // mid drops the last argument, the refused path, and the usable path is appended in its
        // place.
        QCOMPARE(RunCli(QStringList(args.mid(0, args.size() - 1)) << list), 0);
        QVERIFY(QFile(list).size() > 0);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna WHERE megnev LIKE 'K-%' OR megnev LIKE '(!)%'")),
                 2);
    }

    // A refused file ends with exit code 1, says what is wrong with it, and leaves the database as it was.
    void refusedFilesSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason");
        // name is either a file in the test folder or an absolute path used as it stands. An empty
        // sql means an empty file is created; otherwise the export is edited by EditedFile.
        QTest::newRow("empty file") << "empty.xdb"
                                    << ""
                                    << "The file \"%1\" is not a project file.";
        QTest::newRow("device") << "/dev/null"
                                << ""
                                << "The file \"%1\" is not a regular file.";
        // Every id column is set to 0 and a row is added to ar. The expected message names the
        // projektazon column of szakasz and the range 1 to 2147483647.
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
        // Absolute names such as /dev/null are passed without change.
        if (!name.startsWith(QLatin1Char('/'))) {
            file = db.dir() + QLatin1Char('/') + name;
            if (sql.isEmpty()) {
                QFile empty(file);
                // Opening write-only creates the file with zero bytes.
                QVERIFY(empty.open(QIODevice::WriteOnly));
            } else {
                file = EditedFile(xdb, name, sql);
            }
        }
        const QStringList before = StoredContent(db);
        QString err;
        QCOMPARE(RunCli({"import", "--db", db.fileName(), "--in", file}, nullptr, &err), 1);
        QVERIFY2(err.contains(reason.arg(file)), qPrintable(err));
        QVERIFY(StoredContent(db) == before);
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
        // Import still succeeds with gyartokod NULL. Its printed id then becomes the --project of
        // convert.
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
        // A missing project (99; only P and the import are stored) ends with 2. The project
        // without a manufacturer ended with 1.
        QCOMPARE(RunCli({"convert", "--db", db.fileName(), "--project", "99", "--from-system", "100", "--system", "100",
                         "--wall", "90", "--jointing", "C"},
                        nullptr, &err),
                 2);
        QVERIFY2(err.contains(QStringLiteral("no project 99")), qPrintable(err));
    }

    void killedImportLeavesAllOrNothing()
    {
        TestDatabase source;
        // 1500 manholes make the import long enough for its transaction to be seen writing before
        // it ends.
        const int p = BigProject(source, 1500);
        const QString xdb = source.dir() + QStringLiteral("/big.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        // The prompter expects the one success message that ExportProject reports.
        prompter.expect(Kind::Information, QStringLiteral("Operation executed successfully."));
        QVERIFY(ExportProject(source.datasets(), p, xdb, QStringLiteral("86"), prompter, progress));
        TestDatabase target;
        // The target holds one project, so after the kill "nothing" means still one projekt row
        // and no akna row.
        AddProject(target, QStringLiteral("existing"));
        target.datasets().dsCom.disconnect();
        target.datasets().dsCom2.disconnect();
        const bool killed = KillMidTransaction({"import", "--db", target.fileName(), "--in", xdb}, target.fileName());
        // If the import ended first, the test fails rather than passing without a kill.
        QVERIFY2(killed, "the import ended before its transaction was seen writing");
        QCOMPARE(IntegrityCheck(target.fileName()), QStringLiteral("ok"));
        QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM projekt")), 1);
        QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM akna")), 0);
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
        // 100 rows K1 to K100 with values 200 + 3i: K1 gets 203, K100 gets 500.
        for (int i = 1; i <= 100; ++i)
            levels.write(QStringLiteral("K%1;%2\n").arg(i).arg(200 + i * 3).toUtf8());
        levels.close();
        const bool killed = KillMidTransaction({"gensection", "--db", db.fileName(), "--template-manhole",
                                                QString::number(t), "--levels", levels.fileName()},
                                               db.fileName());
        QVERIFY2(killed, "gensection ended before its transaction was seen writing");
        QCOMPARE(IntegrityCheck(db.fileName()), QStringLiteral("ok"));
        // Only the template manhole may remain, so nothing of the section was committed.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna")), 1);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%1").arg(t)), 1);
    }
};

// The whole class runs once on each database engine; the server pass is told apart by OnServer and
// by the database name.
KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestBulkCli)
#include "tst_bulkcli.moc"
