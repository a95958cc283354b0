// Another program holding the database's write lock (a second connection to the file, as a
// command-line run or a second window has it): a command, and a transaction that reads before it
// writes, wait for the lock and go on once it is released in time; held past the wait, the command
// fails with SQLITE_BUSY, nothing is written, and the boxes say in words what happened. An export,
// which only reads the database, is not held up by the lock at all.

#include "db/access.h"
#include "projects/projectfile.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kBusyUpdate = QStringLiteral(
    "Another program is changing the database at the moment, so nothing was written.\r\nWhat you entered is kept: "
    "try again when the other program has finished.");
const QString kBusyQuery = QStringLiteral("Another program is changing the database at the moment, so it cannot be "
                                          "read.\r\nTry again when the other program has finished.");

// The other program: its own connection holding a lock until released, from this thread or from
// another one after a pause (while this thread waits for the lock).
class OtherProgram {
public:
    OtherProgram(const QString& fileName, const QString& begin,
                 const QString& write = QStringLiteral("INSERT INTO projekt (megnev) VALUES ('other')"))
    {
        connection_.setDatabaseName(fileName);
        connection_.execSQL(begin);
        connection_.execSQL(write);
    }
    ~OtherProgram()
    {
        if (finisher_.joinable())
            finisher_.join();
        else
            finish();
    }
    void finishAfter(std::chrono::milliseconds pause)
    {
        finisher_ = std::thread([this, pause] {
            std::this_thread::sleep_for(pause);
            finish();
        });
    }
    void finish() { connection_.execSQL(QStringLiteral("COMMIT")); }

private:
    Dataset connection_;
    std::thread finisher_;
};

enum class Write { Command, TransactionReadingFirst };

// The write under test on the dataset.
void WriteRow(Dataset& ds, Write how)
{
    if (how == Write::Command) {
        ExecCommand(ds, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('mine')"));
        return;
    }
    Transaction transaction(ds);
    RunQuery(ds, QStringLiteral("SELECT count(*) FROM projekt"));
    ds.close();
    ExecCommand(ds, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('mine')"));
    transaction.commit();
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestBusyDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString fileName_;

    QStringList names()
    {
        Dataset ds;
        ds.setDatabaseName(fileName_);
        QStringList found;
        RunQuery(ds, QStringLiteral("SELECT megnev FROM projekt ORDER BY azon"));
        for (; !ds.eof(); ds.next())
            found << ds.field(0).asString();
        return found;
    }

private slots:
    void init()
    {
        fileName_ = dir_.filePath(QStringLiteral("busy.sdb"));
        QFile::remove(fileName_);
        Dataset ds;
        ds.setDatabaseName(fileName_);
        ds.execSQL(QStringLiteral("CREATE TABLE projekt (azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev TEXT)"));
    }

    void cleanup() { Dataset::setBusyTimeout(Dataset::kDefaultBusyTimeoutMs); }

    void waitsFiveSecondsByDefault() { QCOMPARE(Dataset::busyTimeout(), 5000); }

    void writes_data()
    {
        QTest::addColumn<Write>("how");
        QTest::newRow("command") << Write::Command;
        QTest::newRow("transaction that reads first") << Write::TransactionReadingFirst;
    }

    // Released while the write waits: the write goes on after the other program's row.
    void lockReleasedInTime_data() { writes_data(); }
    void lockReleasedInTime()
    {
        QFETCH(Write, how);
        // Far longer than the other program needs, so that only a write that does not wait fails.
        Dataset::setBusyTimeout(120000);
        Dataset mine;
        mine.setDatabaseName(fileName_);
        {
            OtherProgram other(fileName_, QStringLiteral("BEGIN IMMEDIATE"));
            other.finishAfter(std::chrono::milliseconds(500));
            WriteRow(mine, how);
        }
        QCOMPARE(names(), (QStringList{QStringLiteral("other"), QStringLiteral("mine")}));
    }

    // Held past the wait: SQLITE_BUSY, nothing of this write in the file, the words in the box.
    void lockHeldPastTheWait_data() { writes_data(); }
    void lockHeldPastTheWait()
    {
        QFETCH(Write, how);
        Dataset::setBusyTimeout(100);
        Dataset mine;
        mine.setDatabaseName(fileName_);
        ScriptedPrompter prompter;
        {
            OtherProgram other(fileName_, QStringLiteral("BEGIN IMMEDIATE"));
            try {
                WriteRow(mine, how);
                QFAIL("the write did not wait for the lock");
            } catch (const EDatabase& error) {
                QVERIFY2(error.errorText().startsWith(QStringLiteral("SQLITE_BUSY - ")), qPrintable(error.errorText()));
                QVERIFY(IsBusyError(error));
                prompter.expect(Kind::Error, kBusyUpdate);
                ShowUpdateError(prompter, error);
            }
        }
        QCOMPARE(names(), QStringList{QStringLiteral("other")});
        // Once the other program has finished, the same write succeeds.
        WriteRow(mine, how);
        QCOMPARE(names(), (QStringList{QStringLiteral("other"), QStringLiteral("mine")}));
        QVERIFY(prompter.allSeen());
    }

    // An exclusive lock keeps readers out as well: the query box says so in words.
    void exclusiveLockHeldPastTheWaitOfAQuery()
    {
        Dataset::setBusyTimeout(100);
        Dataset mine;
        mine.setDatabaseName(fileName_);
        ScriptedPrompter prompter;
        {
            OtherProgram other(fileName_, QStringLiteral("BEGIN EXCLUSIVE"));
            prompter.expect(Kind::Error, kBusyQuery);
            int count = -1;
            QVERIFY(!QueryInteger(mine, QStringLiteral("SELECT count(*) FROM projekt"), count, prompter));
        }
        int count = -1;
        QVERIFY(QueryInteger(mine, QStringLiteral("SELECT count(*) FROM projekt"), count, prompter));
        QCOMPARE(count, 1);
        QVERIFY(prompter.allSeen());
    }

    // The export writes a file of its own and only reads the database: another program's write lock
    // does not stop it, and the file holds the project as committed.
    void exportWhileAnotherProgramWrites()
    {
        Dataset::setBusyTimeout(100);
        kelvada::test::TestDatabase db;
        db.exec(QStringLiteral("INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, "
                               "gypenznemkod) VALUES (1, 'alpha', 'N', 'TORVA', 'HUF', 1, 'HUF')"));
        const QString file = db.dir() + QStringLiteral("/alpha.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        {
            OtherProgram other(db.fileName(), QStringLiteral("BEGIN IMMEDIATE"),
                               QStringLiteral("UPDATE projekt SET megnev='beta' WHERE azon=1"));
            prompter.expect(Kind::Information, QStringLiteral("Operation executed successfully."));
            QVERIFY(ExportProject(db.datasets(), 1, file, QStringLiteral("86"), prompter, progress));
        }
        Dataset exported;
        exported.setDatabaseName(file);
        RunQuery(exported, QStringLiteral("SELECT megnev FROM projekt"));
        QCOMPARE(exported.field(0).asString(), QStringLiteral("alpha"));
        QVERIFY(prompter.allSeen());
    }

    // Other failures keep the standard boxes with the statement and SQLite's words.
    void otherFailuresKeepTheStandardBoxes()
    {
        Dataset mine;
        mine.setDatabaseName(fileName_);
        try {
            ExecCommand(mine, QStringLiteral("DELETE FROM x"));
            QFAIL("no failure raised");
        } catch (const EDatabase& error) {
            QVERIFY(!IsBusyError(error));
            QCOMPARE(UpdateErrorText(error), QStringLiteral("Database update error.\r\n(SQL=\"DELETE FROM x\")\r\n"
                                                            "(Error=\"SQLITE_ERROR - no such table: x\")"));
        }
    }
};

QTEST_GUILESS_MAIN(TestBusyDatabase)
#include "tst_busydatabase.moc"
