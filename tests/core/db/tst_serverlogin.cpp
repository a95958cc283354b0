// Reaching the server database the settings name: the URI reaches the database and user as typed,
// whatever signs their names hold, and the password a server asks for is asked once per run, asked
// again when refused, never needed with ~/.pgpass, and never shown; a server that is not there is
// told in libpq's words without a question.

#include "passworduser.h"
#include "scriptedprompter.h"
#include "servercluster.h"

#include "db/dataset.h"
#include "db/serverlogin.h"
#include "db/sqltext.h"
#include "shell/textformat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// Builds a setting that reaches the test cluster through its socket folder. Port and SSL mode stay
// empty, so the URI has only the host, database and user. The "socket folder with a space" row
// shows that such a host leads to sslmode=disable and a host= query parameter.
TDatabaseSetting OnTheCluster(const QString& database, const QString& user)
{
    return {true, ServerCluster::instance().socketDir(), {}, database, user, {}};
}

// Opens a one-off dataset on the URI and runs the query. It returns the first column as text, so a
// test can ask the server which database or user the connection really reached.
QString ReadOne(const QString& uri, const QString& sql)
{
    Dataset ds;
    ds.setDatabaseName(uri);
    ds.setSQL(sql);
    ds.open();
    const QString value = ds.field(0).asString();
    ds.close();
    return value;
}

QString PasswordPrompt(const PasswordUser& user)
{
    // The question the scripted prompter must see is the password question formatted with the
    // user's name and the database "postgres", which every password test connects to.
    return Format(GetResString(AppConsts::sinpserverpassword), user.name, QStringLiteral("postgres"));
}

// The first line of the refusal, before libpq's words.
QString RefusalStart(const PasswordUser& user)
{
    // The refusal is formatted with an empty server reason and cut at the first carriage return,
    // so a prefix match ignores whatever libpq adds after it. Without a '\r', indexOf gives -1,
    // and left(-1) keeps the whole text.
    const QString text = Format(GetResString(AppConsts::serrserverpasswordrefused), user.name, QString());
    return text.left(text.indexOf(QLatin1Char('\r')));
}

} // namespace

// QTest::addColumn and QFETCH can carry TDatabaseSetting only once it is a registered metatype.
Q_DECLARE_METATYPE(kelvada::TDatabaseSetting)

class TestServerLogin : public QObject {
    Q_OBJECT
private slots:
    // ClusterPasswordUser is called once up front, so whatever it prepares is done before the
    // first test slot runs.
    void initTestCase() { ClusterPasswordUser(); }

    // After each test, the remembered password of the "postgres" URI is forgotten and PGPASSFILE
    // points at a temp path that no test creates. A password kept from the previous test, or a
    // pgpass file of the machine, therefore cannot spare the next test its question.
    void cleanup()
    {
        const QString uri = ServerDatabaseUri(OnTheCluster(QStringLiteral("postgres"), ClusterPasswordUser().name));
        ForgetServerPassword(uri);
        qputenv("PGPASSFILE", QFile::encodeName(QDir::tempPath() + QStringLiteral("/kelvada-no-pgpass-here")));
    }

    // The SSL mode follows the host when it is left empty. A remote name gives verify-full,
    // "localhost" gives prefer and a folder gives disable, while an explicit "require" is kept.
    // Every URI ends with connect_timeout=15.
    void uriText_data()
    {
        QTest::addColumn<TDatabaseSetting>("setting");
        QTest::addColumn<QString>("uri");
        QTest::newRow("far away")
            << TDatabaseSetting{true,
                                QStringLiteral("db.plant.example"),
                                QStringLiteral("5433"),
                                QStringLiteral("kelvada"),
                                QStringLiteral("sales"),
                                {}}
            << QStringLiteral(
                   "postgresql://sales@db.plant.example:5433/kelvada?sslmode=verify-full&connect_timeout=15");
        // The user and the database are percent-encoded wherever a sign would split the URI: '@'
        // becomes %40, ':' %3A, '/' %2F, '?' %3F and '#' %23.
        QTest::newRow("signs in every part")
            << TDatabaseSetting{true,
                                QStringLiteral("db.plant.example"),
                                {},
                                QStringLiteral("a/b?c#d"),
                                QStringLiteral("eva@office:x"),
                                QStringLiteral("require")}
            << QStringLiteral(
                   "postgresql://eva%40office%3Ax@db.plant.example/a%2Fb%3Fc%23d?sslmode=require&connect_timeout=15");
        // Accented letters are encoded as their UTF-8 bytes: 'ó' becomes %C3%B3 and 'Á' becomes
        // %C3%81.
        QTest::newRow("accents")
            << TDatabaseSetting{true,
                                QStringLiteral("localhost"),
                                {},
                                QStringLiteral("Árlista"),
                                QStringLiteral("józsef"),
                                {}}
            << QStringLiteral("postgresql://j%C3%B3zsef@localhost/%C3%81rlista?sslmode=prefer&connect_timeout=15");
        // An IPv6 address is put in square brackets, so its colons are not read as the start of
        // the port.
        QTest::newRow("IPv6 address")
            << TDatabaseSetting{true, QStringLiteral("fd00::7"), QStringLiteral("5432"), QStringLiteral("k"), {}, {}}
            << QStringLiteral("postgresql://[fd00::7]:5432/k?sslmode=verify-full&connect_timeout=15");
        // A host starting with '/' leaves the authority's host empty and moves into host=, where
        // '/' becomes %2F and the space becomes %20.
        QTest::newRow("socket folder with a space")
            << TDatabaseSetting{true, QStringLiteral("/run/my pg"), {}, QStringLiteral("k"), QStringLiteral("u"), {}}
            << QStringLiteral("postgresql://u@/k?host=%2Frun%2Fmy%20pg&sslmode=disable&connect_timeout=15");
    }

    void uriText()
    {
        QFETCH(TDatabaseSetting, setting);
        QFETCH(QString, uri);
        // Only the text is compared, so this test needs no server.
        QCOMPARE(ServerDatabaseUri(setting), uri);
    }

    // libpq reads the URI back as typed: the server is asked for exactly these names.
    void uriReachesTheDatabaseAsNamed_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("plain") << QStringLiteral("kelvada_plain");
        QTest::newRow("quotes and accents") << QStringLiteral("Ár \"ajánlat\" 'B'");
        // "%20" must reach the server as those three characters and '+' must stay a plus, not
        // become a space.
        QTest::newRow("URI signs") << QStringLiteral("a@b:c/d?e=f&g#h%20i+j");
    }

    void uriReachesTheDatabaseAsNamed()
    {
        QFETCH(QString, database);
        const QString maintenance = ServerCluster::instance().uri(QStringLiteral("postgres"));
        // The database is created through the maintenance database, with its name quoted as an
        // identifier, so quotes and accents survive.
        ClusterStatement(maintenance, QStringLiteral("CREATE DATABASE ") + QuoteSQLIdentifier(database));
        const QString uri = ServerDatabaseUri(OnTheCluster(database, QStringLiteral("kelvada")));
        ScriptedPrompter prompter;
        QString reason;
        // The script is empty, so any password question would leave the prompter off its script.
        // The "kelvada" login has to connect without asking.
        QCOMPARE(LogInToServer(uri, prompter, reason), ServerLogin::Connected);
        QCOMPARE(ReadOne(uri, QStringLiteral("SELECT current_database()")), database);
        // WITH (FORCE) lets the drop go through even if a connection to the database is still
        // open.
        ClusterStatement(maintenance, QStringLiteral("DROP DATABASE ") + QuoteSQLIdentifier(database) +
                                          QStringLiteral(" WITH (FORCE)"));
        QVERIFY(prompter.allSeen());
    }

    void passwordIsAskedOncePerRun()
    {
        const PasswordUser& user = ClusterPasswordUser();
        const QString uri = ServerDatabaseUri(OnTheCluster(QStringLiteral("postgres"), user.name));
        ScriptedPrompter prompter;
        prompter.expect(Kind::InputPassword, PasswordPrompt(user), Answer::Yes, user.password);
        QString reason;
        QCOMPARE(LogInToServer(uri, prompter, reason), ServerLogin::Connected);
        QVERIFY(prompter.allSeen());
        // Every connection of the run takes it from memory: no second question.
        QCOMPARE(LogInToServer(uri, prompter, reason), ServerLogin::Connected);
        QCOMPARE(ReadOne(uri, QStringLiteral("SELECT current_user")), user.name);
        QCOMPARE(prompter.messages().size(), 1);
        QVERIFY(!uri.contains(QStringLiteral("s3cr")));
    }

    void refusedPasswordIsToldAndAskedAgain()
    {
        const PasswordUser& user = ClusterPasswordUser();
        const QString uri = ServerDatabaseUri(OnTheCluster(QStringLiteral("postgres"), user.name));
        const QString wrong = QStringLiteral("wrong-Pa55");
        ScriptedPrompter prompter;
        // The order matters: the wrong answer, then an error whose first line is the refusal, then
        // the question again. Any other order leaves the prompter off its script.
        prompter.expect(Kind::InputPassword, PasswordPrompt(user), Answer::Yes, wrong)
            .expectPrefix(Kind::Error, RefusalStart(user))
            .expect(Kind::InputPassword, PasswordPrompt(user), Answer::Yes, user.password);
        QString reason;
        QCOMPARE(LogInToServer(uri, prompter, reason), ServerLogin::Connected);
        QVERIFY(prompter.allSeen());
        // Neither the refused password nor the accepted one may appear in any text shown to the
        // user.
        for (const ScriptedPrompter::Message& message : prompter.messages()) {
            QVERIFY2(!message.text.contains(wrong), qPrintable(message.text));
            QVERIFY2(!message.text.contains(user.password), qPrintable(message.text));
        }
        // Only the password the server accepted is remembered for the run, not the wrong one typed
        // first.
        QCOMPARE(RememberedServerPassword(uri), std::optional<QString>(user.password));
    }

    void cancelledQuestionConnectsNothing()
    {
        const PasswordUser& user = ClusterPasswordUser();
        const QString uri = ServerDatabaseUri(OnTheCluster(QStringLiteral("postgres"), user.name));
        ScriptedPrompter prompter;
        // No password is scripted, since a cancelled question gives no answer.
        prompter.expect(Kind::InputPassword, PasswordPrompt(user), Answer::Cancel);
        QString reason;
        QCOMPARE(LogInToServer(uri, prompter, reason), ServerLogin::Cancelled);
        QCOMPARE(reason, GetResString(AppConsts::serrserverpasswordcancelled));
        // A cancelled question remembers nothing, so the next login asks again.
        QVERIFY(!RememberedServerPassword(uri));
        QVERIFY(prompter.allSeen());
    }

    void pgpassNeedsNoQuestion()
    {
        const PasswordUser& user = ClusterPasswordUser();
        QTemporaryDir dir;
        const QString pgpass = dir.filePath(QStringLiteral("pgpass"));
        QFile file(pgpass);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A colon or backslash of a field is escaped with a backslash.
        const auto escaped = [](QString field) {
            return field.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char(':'), QStringLiteral("\\:"));
        };
        // The three '*' fields match any host, port and database, so only the user name and the
        // password decide the match.
        file.write((QStringLiteral("*:*:*:") + escaped(user.name) + QLatin1Char(':') + escaped(user.password) +
                    QLatin1Char('\n'))
                       .toUtf8());
        file.close();
        // libpq ignores a password file that the group or others can read, so the file must be
        // readable by its owner only.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        const QString uri = ServerDatabaseUri(OnTheCluster(QStringLiteral("postgres"), user.name));
        ScriptedPrompter prompter;
        QString reason;
        QCOMPARE(LogInToServer(uri, prompter, reason), ServerLogin::Connected);
        // The password came from the file, so nothing is remembered and no question was asked.
        QVERIFY(!RememberedServerPassword(uri));
        QVERIFY(prompter.allSeen());
    }

    void absentServerIsToldWithoutAQuestion()
    {
        // The empty temporary folder holds no server socket, so the connection fails before any
        // password matters.
        QTemporaryDir nowhere;
        const QString uri =
            ServerDatabaseUri({true, nowhere.path(), {}, QStringLiteral("kelvada"), QStringLiteral("kelvada"), {}});
        ScriptedPrompter prompter;
        QString reason;
        QCOMPARE(LogInToServer(uri, prompter, reason), ServerLogin::Failed);
        // libpq's message names the socket path it tried, which lies inside the empty folder.
        QVERIFY2(reason.contains(nowhere.path()), qPrintable(reason));
        QVERIFY(prompter.allSeen());
    }
};

QTEST_GUILESS_MAIN(TestServerLogin)
#include "tst_serverlogin.moc"
