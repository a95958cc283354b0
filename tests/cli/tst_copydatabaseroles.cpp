// kelvada-cli copy-database by a database owner who may not create roles: on a cluster without the
// team's roles the server's refusal is told in its own words and nothing is written; once the
// server's administrator has made the roles, the same owner's copy goes through with its grants.

#include "db/access.h"
#include "db/copydatabase.h"
#include "servercluster.h"

#include <QProcess>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

// Starts the CLI and waits up to 120 s, putting its standard error into err. The exit code is
// returned only when the process finished in time with a normal exit; a timeout or a crash gives
// -1, which never equals the 0 or 1 the test expects.
int RunCli(const QStringList& args, QString& err)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    const bool finished = process.waitForFinished(120000);
    err = QString::fromUtf8(process.readAllStandardError());
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every occurrence of the literal "user=kelvada" becomes "user=<user>". A URI without that text
// comes back unchanged, so the CLI would then connect as the original user.
QString UriAs(const QString& uri, const QString& user)
{
    QString result = uri;
    result.replace(QStringLiteral("user=kelvada"), QStringLiteral("user=") + user);
    return result;
}

} // namespace

class TestCopyDatabaseRoles : public QObject {
    Q_OBJECT

private slots:
    void ownerWithoutCreateRoleNeedsTheRolesMadeFirst()
    {
        // A fresh database for the test; its name is needed for ALTER DATABASE below.
        const QString server = ServerCluster::instance().createDatabase();
        const QString name = DatabaseOfUri(server);
        Dataset admin;
        // The administrator connects to the cluster's "postgres" database to create bob and to
        // hand him the test database. As a plain LOGIN role, bob cannot create roles.
        admin.setDatabaseName(ServerCluster::instance().uri(QStringLiteral("postgres")));
        ExecCommand(admin, QStringLiteral("CREATE ROLE bob LOGIN"));
        ExecCommand(admin, QStringLiteral("ALTER DATABASE %1 OWNER TO bob").arg(name));
        const QString asBob = UriAs(server, QStringLiteral("bob"));

        QString err;
        // The first copy must fail with exit code 1, because the roles it grants to do not exist
        // yet and bob cannot make them.
        QCOMPARE(RunCli({QStringLiteral("copy-database"), QStringLiteral("--from"),
                         QStringLiteral(KELVADA_DELIVERED_DB), QStringLiteral("--to"), asBob},
                        err),
                 1);
        QVERIFY2(err.contains(QStringLiteral("The database server refused: 42501 - permission denied to create role. "
                                             "Nothing was written.")),
                 qPrintable(err));
        // Connecting with the server URI's own user, the target must hold no tables after the
        // refused copy.
        Dataset target;
        target.setDatabaseName(server);
        QVERIFY(DatabaseTables(target).isEmpty());
        target.disconnect();

        // The administrator now creates the two roles, without login. The same copy, run again as
        // bob, then ends with 0.
        ExecCommand(admin, QStringLiteral("CREATE ROLE kelvada_user NOLOGIN"));
        ExecCommand(admin, QStringLiteral("CREATE ROLE kelvada_maintainer NOLOGIN"));
        QCOMPARE(RunCli({QStringLiteral("copy-database"), QStringLiteral("--from"),
                         QStringLiteral(KELVADA_DELIVERED_DB), QStringLiteral("--to"), asBob},
                        err),
                 0);
        // The copy's grants reached the server: exactly one UPDATE grant row for kelvada_user on
        // table akna.
        RunQuery(target, QStringLiteral("SELECT COUNT(*) FROM information_schema.role_table_grants WHERE grantee = "
                                        "'kelvada_user' AND table_name = 'akna' AND privilege_type = 'UPDATE'"));
        QCOMPARE(target.field(0).asInteger(), 1);
        target.close();
    }
};

QTEST_GUILESS_MAIN(TestCopyDatabaseRoles)
#include "tst_copydatabaseroles.moc"
