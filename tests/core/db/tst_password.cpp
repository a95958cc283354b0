// The maintenance password: the stored form, comparing stored forms, checking and changing the
// password in the database, and the login lock after repeated wrong passwords.

#include "scriptedprompter.h"
#include "testdatabase.h"

#include "db/loginguard.h"
#include "db/password.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// Every refused password check in these tests expects exactly this box text.
const QString kInvalidPassword = QStringLiteral("Invalid password.");

// The stored form after the random prefix.
QString Encoded(const QString& stored)
{
    // The random prefix holds only the digits 1 to 9, which hash() checks, so the first '0' ends
    // it. For "11111110123456789012" the result is "123456789012".
    return stored.mid(stored.indexOf(QLatin1Char('0')) + 1);
}

} // namespace

// Every database slot uses a TestDatabase that holds the delivered password. The login slots give
// TLoginGuard a clock in milliseconds that they move by hand.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    // anUnwritableDatabaseKeepsTheLockInMemory lowers the static busy timeout; this restores it if
    // that slot stops early.
    void cleanup() { Dataset::setBusyTimeout(Dataset::kDefaultBusyTimeoutMs); }

    void hash_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("encoded"); // "" when the password is refused
        // "abcd": 11 + 12*37 + 13*37^2 + 14*37^3
        QTest::newRow("four letters") << QStringLiteral("abcd")
                                      << QString::number(11 + 12 * 37 + 13 * 1369 + 14 * 50653);
        // Upper-case letters encode like lower-case ones, so "AbCd" gives the same number as
        // "abcd".
        QTest::newRow("case does not matter")
            << QStringLiteral("AbCd") << QString::number(11 + 12 * 37 + 13 * 1369 + 14 * 50653);
        // The digit '0' is worth 1 in each position: 1 + 37 + 1369 + 50653 = 52060.
        QTest::newRow("zeros count as 1") << QStringLiteral("0000") << QString::number(1 + 37 + 1369 + 50653);
        QTest::newRow("delivered password") << QStringLiteral("torva2024") << QStringLiteral("17849988935238");
        // The encoded column is empty, but hash() handles this tag before the refusal check and
        // tests only the length.
        QTest::newRow("twelve characters") << QStringLiteral("zzzzzzzzzzzz") << QString();
        QTest::newRow("three characters") << QStringLiteral("abc") << QString();
        QTest::newRow("thirteen characters") << QStringLiteral("abcdefghijklm") << QString();
        QTest::newRow("space") << QStringLiteral("ab cd") << QString();
        QTest::newRow("accented letter") << QStringLiteral("jelszó1") << QString();
        QTest::newRow("punctuation") << QStringLiteral("abc-d") << QString();
    }
    void hash()
    {
        QFETCH(QString, password);
        QFETCH(QString, encoded);
        // HashPassword returns an empty string for a refused password.
        const QString stored = HashPassword(password);
        if (QTest::currentDataTag() == QLatin1String("twelve characters")) {
            // 36 * (37^12 - 1) / 36 fits in 64 bits; the form is still 20 characters.
            QCOMPARE(stored.size(), 20);
            return;
        }
        if (encoded.isEmpty()) {
            QVERIFY(stored.isEmpty());
            return;
        }
        // Every stored form is 20 characters: the prefix, the '0', then the number. For "abcd" the
        // number is 727394 (6 digits), which leaves 13 prefix digits.
        QCOMPARE(stored.size(), 20);
        QCOMPARE(Encoded(stored), encoded);
        const QString prefix = stored.left(stored.indexOf(QLatin1Char('0')));
        // No prefix digit is '0', so the separator is never ambiguous.
        for (const QChar c : prefix)
            QVERIFY(c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    }

    void samePassword_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("prefixes differ") << QStringLiteral("11111110123456789012")
                                         << QStringLiteral("98765430123456789012") << true;
        QTest::newRow("numbers differ") << QStringLiteral("11111110123456789012")
                                        << QStringLiteral("11111110123456789013") << false;
        // A 19-character form is refused, even when compared with itself.
        QTest::newRow("too short") << QStringLiteral("1111110123456789012") << QStringLiteral("1111110123456789012")
                                   << false;
        // A form without a '0' has no separator and never matches, even itself.
        QTest::newRow("no zero") << QStringLiteral("11111111123456789912") << QStringLiteral("11111111123456789912")
                                 << false;
    }
    void samePassword()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(SamePassword(a, b), "same");
    }

    // Two typed texts are one password exactly when the login reads them as one: case does not count,
    // every other difference does.
    void typedPasswordsCompareAsTheLoginDoes_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("same text") << QStringLiteral("abcd1") << QStringLiteral("abcd1");
        QTest::newRow("other cases") << QStringLiteral("Torva2024") << QStringLiteral("tORVA2024");
        QTest::newRow("other letter") << QStringLiteral("abcd1") << QStringLiteral("abce1");
        QTest::newRow("other length") << QStringLiteral("abcd1") << QStringLiteral("abcd12");
    }
    void typedPasswordsCompareAsTheLoginDoes()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // The expected answer comes from comparing the stored forms. SameTypedPassword must agree
        // with it in both argument orders.
        const bool sameForTheLogin = SamePassword(HashPassword(a), HashPassword(b));
        QCOMPARE(SameTypedPassword(a, b), sameForTheLogin);
        QCOMPARE(SameTypedPassword(b, a), sameForTheLogin);
    }

    void hashesOfOnePasswordDifferButMatch()
    {
        // Two fixed seeds give different random prefixes for the same password.
        QRandomGenerator first(1);
        QRandomGenerator second(2);
        const QString a = HashPassword(QStringLiteral("abcd"), first);
        const QString b = HashPassword(QStringLiteral("ABCD"), second);
        // The forms differ because of the prefix, yet they compare as one password, and the case
        // of the typed letters does not count.
        QVERIFY(a != b);
        QVERIFY(SamePassword(a, b));
    }

    void checkAgainstTheDeliveredDatabase_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("delivered") << QStringLiteral("torva2024") << true;
        QTest::newRow("upper case") << QStringLiteral("TORVA2024") << true;
        QTest::newRow("wrong") << QStringLiteral("torva2025") << false;
        // Passwords of the wrong length get the same "Invalid password." box as a wrong password.
        QTest::newRow("three characters") << QStringLiteral("tor") << false;
        QTest::newRow("thirteen characters") << QStringLiteral("torva20242024") << false;
    }
    void checkAgainstTheDeliveredDatabase()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TestDatabase db;
        ScriptedPrompter prompter;
        if (!accepted) prompter.expect(Kind::Error, kInvalidPassword);
        QCOMPARE(CheckPassword(db.dsCom(), prompter, password), accepted);
        QVERIFY(prompter.allSeen());
    }

    void missingStoredFormIsACorruptDatabase()
    {
        TestDatabase db;
        // Removing the jszkod row leaves no stored form to check against.
        db.exec(QStringLiteral("DELETE FROM szotar WHERE kulcs='jszkod'"));
        ScriptedPrompter prompter;
        prompter.expect(Kind::Error, QStringLiteral("Database file is corrupt. (pelkom.sdb)"));
        // VerifyPassword returns Corrupt instead of a plain refusal and shows the corrupt-file
        // box.
        QCOMPARE(VerifyPassword(db.dsCom(), prompter, QStringLiteral("torva2024")), PasswordCheck::Corrupt);
        QVERIFY(prompter.allSeen());
    }

    void changeToTheSameTextStoresANewForm()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        const QString before = db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'"));
        QVERIFY(ChangePassword(db.dsCom(), prompter, QStringLiteral("torva2024")));
        const QString after = db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'"));
        // The new stored form is 20 characters long, like any other.
        QCOMPARE(after.size(), 20);
        // The random prefix makes a new text (1 in 9^13 that it repeats).
        QVERIFY(after != before);
        // The password is checked with different case to show the new form still ignores case.
        QVERIFY(CheckPassword(db.dsCom(), prompter, QStringLiteral("Torva2024")));
        QVERIFY(ChangePassword(db.dsCom(), prompter, QStringLiteral("newpass1")));
        prompter.expect(Kind::Error, kInvalidPassword);
        // After the second change, the old password is refused.
        QVERIFY(!CheckPassword(db.dsCom(), prompter, QStringLiteral("torva2024")));
        QVERIFY(CheckPassword(db.dsCom(), prompter, QStringLiteral("NEWPASS1")));
        QVERIFY(prompter.allSeen());
    }

    void invalidNewPasswordStoresNothing()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        const QString before = db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'"));
        prompter.expect(Kind::Error, QStringLiteral("The new password is invalid."));
        // The apostrophe makes "x'y" invalid. ChangePassword refuses it before writing, so the
        // stored form stays the same.
        QVERIFY(!ChangePassword(db.dsCom(), prompter, QStringLiteral("x'y")));
        QCOMPARE(db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'")), before);
        QVERIFY(prompter.allSeen());
    }

    void threeWrongPasswordsLockTheLoginFor30Seconds()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        qint64 now = 1000;
        // This guard gets only a clock, which the slot moves by hand.
        TLoginGuard guard([&now] { return now; });
        for (int i = 0; i < 3; ++i) {
            // Each of the first three attempts starts unlocked; only the third failure starts the
            // lock.
            QCOMPARE(guard.secondsLocked(), 0);
            prompter.expect(Kind::Error, kInvalidPassword);
            QCOMPARE(Login(guard, db.dsCom(), prompter, QStringLiteral("wrong1")), LoginResult::Refused);
        }
        QCOMPARE(guard.secondsLocked(), 30);
        // Even the right password is refused while locked, and the message says how long.
        prompter.expect(
            Kind::Error,
            QStringLiteral("Too many wrong passwords. Please wait 30 seconds before you try to log in again."));
        // While locked, even the right password gets Locked.
        QCOMPARE(Login(guard, db.dsCom(), prompter, QStringLiteral("torva2024")), LoginResult::Locked);
        now += 29001;
        // The lock began at 1000 ms and ends 30000 ms later. At 30001 ms, 999 ms remain, which is
        // reported as 1 second, so part-seconds round up.
        QCOMPARE(guard.secondsLocked(), 1);
        now += 1000;
        // At 31001 ms the lock has passed its end, so 0 is reported and the next login is checked
        // normally.
        QCOMPARE(guard.secondsLocked(), 0);
        QCOMPARE(Login(guard, db.dsCom(), prompter, QStringLiteral("torva2024")), LoginResult::Accepted);
        QVERIFY(prompter.allSeen());
    }

    // The count and the lock outlive the program: a guard of a restarted program over the same
    // database carries on where the last one stopped.
    void theLockOutlivesARestart()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        qint64 now = 1700000000000; // wall-clock milliseconds
        const auto clock = [&now] { return now; };
        {
            // Built on the dataset, this guard keeps its count and lock in the database. It is
            // destroyed at the end of the block, as a closing program would be.
            TLoginGuard guard(db.dsCom(), clock);
            for (int i = 0; i < 3; ++i) {
                prompter.expect(Kind::Error, kInvalidPassword);
                QCOMPARE(Login(guard, db.dsCom(), prompter, QStringLiteral("wrong1")), LoginResult::Refused);
            }
        }
        now += 10000;
        Dataset restartedCom;
        restartedCom.setDatabaseName(db.fileName());
        // A separate connection to the same file, as a restarted program would open.
        TLoginGuard restarted(restartedCom, clock);
        // 10 seconds into the 30-second lock, 20 seconds remain.
        QCOMPARE(restarted.secondsLocked(), 20);
        prompter.expect(
            Kind::Error,
            QStringLiteral("Too many wrong passwords. Please wait 20 seconds before you try to log in again."));
        QCOMPARE(Login(restarted, restartedCom, prompter, QStringLiteral("torva2024")), LoginResult::Locked);
        now += 20000;
        QCOMPARE(restarted.secondsLocked(), 0);
        QCOMPARE(Login(restarted, restartedCom, prompter, QStringLiteral("torva2024")), LoginResult::Accepted);
        // The success clears what was kept: the next start begins with a clean count.
        TLoginGuard again(db.dsCom(), clock);
        for (int i = 0; i < 2; ++i) {
            prompter.expect(Kind::Error, kInvalidPassword);
            // The results are not checked: only the lock state after the two failures matters.
            Login(again, db.dsCom(), prompter, QStringLiteral("wrong2"));
        }
        // Two failures after a cleared count stay below the three that lock.
        QCOMPARE(again.secondsLocked(), 0);
        QVERIFY(prompter.allSeen());
    }

    void theCountOutlivesARestart()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        qint64 now = 1700000000000;
        const auto clock = [&now] { return now; };
        for (int start = 0; start < 3; ++start) {
            // Each pass builds a new guard, as each start of the program would, and records one
            // failure.
            TLoginGuard guard(db.dsCom(), clock);
            QCOMPARE(guard.secondsLocked(), 0);
            prompter.expect(Kind::Error, kInvalidPassword);
            QCOMPARE(Login(guard, db.dsCom(), prompter, QStringLiteral("wrong1")), LoginResult::Refused);
        }
        TLoginGuard guard(db.dsCom(), clock);
        // The three failures, one per start, add up to a 30-second lock for the next guard.
        QCOMPARE(guard.secondsLocked(), 30);
        QVERIFY(prompter.allSeen());
    }

    // A clock set back after the lock began (or a lock end written far ahead) locks for at most
    // 30 seconds from now, in this run and after a restart.
    void aClockSetBackDoesNotLengthenTheLock_data()
    {
        QTest::addColumn<qint64>("setBack");
        QTest::addColumn<bool>("restart");
        QTest::newRow("an hour, same run") << qint64(3600000) << false;
        QTest::newRow("an hour, restarted") << qint64(3600000) << true;
        QTest::newRow("a year, restarted") << qint64(365) * 86400000 << true;
    }
    void aClockSetBackDoesNotLengthenTheLock()
    {
        QFETCH(qint64, setBack);
        QFETCH(bool, restart);
        TestDatabase db;
        ScriptedPrompter prompter;
        qint64 now = 1700000000000;
        const auto clock = [&now] { return now; };
        auto guard = std::make_unique<TLoginGuard>(db.dsCom(), clock);
        // recordFailure counts a failure directly, without a login or a box.
        for (int i = 0; i < 3; ++i)
            guard->recordFailure();
        // Moving the clock back leaves the stored lock end setBack + 30 seconds in the future. The
        // guard must still report at most 30 seconds from now.
        now -= setBack;
        if (restart) guard = std::make_unique<TLoginGuard>(db.dsCom(), clock);
        QCOMPARE(guard->secondsLocked(), 30);
        now += 15000;
        // 15000 ms on from the capped start, 15 seconds remain.
        QCOMPARE(guard->secondsLocked(), 15);
        now += 15000;
        QCOMPARE(guard->secondsLocked(), 0);
        // No box is expected, so the right password must be accepted once the capped lock has run
        // out.
        QCOMPARE(Login(*guard, db.dsCom(), prompter, QStringLiteral("torva2024")), LoginResult::Accepted);
        QVERIFY(prompter.allSeen());
    }

    // A database that refuses the write (read-only, or another program's write lock) keeps the count
    // and the lock in memory: the login goes on as before, without a crash or an extra message.
    void anUnwritableDatabaseKeepsTheLockInMemory_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("read-only") << false;
        QTest::newRow("write lock of another program") << true;
    }
    void anUnwritableDatabaseKeepsTheLockInMemory()
    {
        QFETCH(bool, locked);
        TestDatabase db;
        ScriptedPrompter prompter;
        // 50 ms makes writes blocked by the other connection's lock give up quickly.
        Dataset::setBusyTimeout(50);
        Dataset com;
        com.setDatabaseName(db.fileName());
        Dataset other;
        other.setDatabaseName(db.fileName());
        // A locked run holds the write lock with BEGIN IMMEDIATE. Otherwise a trigger makes every
        // insert into szotar abort with the read-only message.
        if (locked)
            other.execSQL(QStringLiteral("BEGIN IMMEDIATE"));
        else
            other.execSQL(QStringLiteral("CREATE TRIGGER ro BEFORE INSERT ON szotar BEGIN SELECT RAISE(ABORT, "
                                         "'attempt to write a readonly database'); END"));
        qint64 now = 1700000000000;
        // The guard reads and writes its state through com, whose writes are refused in both
        // cases.
        TLoginGuard guard(com, [&now] { return now; });
        for (int i = 0; i < 3; ++i) {
            prompter.expect(Kind::Error, kInvalidPassword);
            QCOMPARE(Login(guard, com, prompter, QStringLiteral("wrong1")), LoginResult::Refused);
        }
        prompter.expect(
            Kind::Error,
            QStringLiteral("Too many wrong passwords. Please wait 30 seconds before you try to log in again."));
        // The lock holds in memory even though the database refused it.
        QCOMPARE(Login(guard, com, prompter, QStringLiteral("torva2024")), LoginResult::Locked);
        // The default timeout is restored and the other connection's lock released before db.value
        // reads, so that read is not refused.
        Dataset::setBusyTimeout(Dataset::kDefaultBusyTimeoutMs);
        if (locked) other.execSQL(QStringLiteral("ROLLBACK"));
        // The count of jsz keys stays at one, as in the delivered database with its jszkod row, so
        // the refused writes added nothing.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM szotar WHERE kulcs LIKE 'jsz%'")), QStringLiteral("1"));
        QVERIFY(prompter.allSeen());
    }

    void successResetsTheCount()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        // The clock never moves, so no lock could run out by time; only the success can reset the
        // count.
        qint64 now = 5;
        TLoginGuard guard([&now] { return now; });
        for (const char* password : {"wrong1", "wrong2", "torva2024", "wrong3", "wrong4"}) {
            // Only the wrong passwords expect a box; the delivered password in the middle is
            // accepted silently.
            if (QByteArray(password).startsWith("wrong")) prompter.expect(Kind::Error, kInvalidPassword);
            Login(guard, db.dsCom(), prompter, QString::fromLatin1(password));
        }
        // The two failures after the success stay below the three that lock.
        QCOMPARE(guard.secondsLocked(), 0);
        QVERIFY(prompter.allSeen());
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
