// The price list of a team's server database is guarded by the server: a database user without the
// maintainer role who changes a price (with maintenance mode switched on in the client, as a user
// who edits the program could) is refused by the server with a message in words and nothing written;
// a maintainer's change goes through; the project tables stay writable for both.

#include "db/access.h"
#include "db/copydatabase.h"
#include "db/loginguard.h"
#include "db/serverroles.h"
#include "pricing/cataloguemaintenance.h"
#include "pricing/currencies.h"
#include "projects/projectfile.h"
#include "scriptedprompter.h"
#include "servercluster.h"
#include "shell/appsettings.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kPriceSql =
    QStringLiteral("SELECT listaar FROM gyartoelem WHERE gyartokod='TORVA' AND tipuskod='AF' AND elemkod='D400-625'");

// The server database's URI for another login of the cluster (the test cluster trusts its socket).
QString UriAs(const QString& uri, const QString& user)
{
    QString result = uri;
    result.replace(QStringLiteral("user=kelvada"), QStringLiteral("user=") + user);
    return result;
}

QString Value(Dataset& ds, const QString& sql)
{
    RunQuery(ds, sql);
    const QString value = ds.eof() ? QString() : ds.field(0).asString();
    ds.close();
    return value;
}

} // namespace

class TestServerRoles : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> file_;
    QString server_;

private slots:
    // The delivered catalogue copied to the server as a team's setup does it, and three logins of the
    // cluster: a user, a maintainer and one in neither role.
    void initTestCase()
    {
        file_ = std::make_unique<TestDatabase>();
        file_->datasets().dsCom.disconnect();
        server_ = ServerCluster::instance().createDatabase();
        Dataset from;
        from.setDatabaseName(file_->fileName());
        Dataset to;
        to.setDatabaseName(server_);
        CopyDatabase(from, to);
        ExecCommand(to, QStringLiteral("CREATE ROLE anna LOGIN IN ROLE kelvada_user"));
        ExecCommand(to, QStringLiteral("CREATE ROLE mara LOGIN IN ROLE kelvada_maintainer"));
        ExecCommand(to, QStringLiteral("CREATE ROLE zoltan LOGIN"));
    }

    void cleanupTestCase() { ServerCluster::instance().dropDatabase(DatabaseOfUri(server_)); }

    void priceChange_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        const QString refused =
            QStringLiteral("The database server does not let your database user make this change, so nothing was "
                           "written.\r\nThe catalogue and the list prices are changed by a maintainer of the price "
                           "list only.");
        QTest::newRow("user") << QStringLiteral("anna") << refused << false;
        QTest::newRow("in neither role")
            << QStringLiteral("zoltan")
            << QStringLiteral("The database server does not let your database user read the database.\r\nAsk the "
                              "server's administrator for the role \"kelvada_user\".")
            << false;
        QTest::newRow("maintainer") << QStringLiteral("mara") << QStringLiteral("Database updated successfully.")
                                    << true;
    }
    void priceChange()
    {
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        QLocale::setDefault(QLocale::c());
        Dataset owner;
        owner.setDatabaseName(server_);
        const QString before = Value(owner, kPriceSql);
        const QString maintained = Value(owner, QStringLiteral("SELECT COUNT(*) FROM karbantartottar"));
        // The currencies as the desk read them (a login in neither role may read nothing).
        ScriptedPrompter prompter;
        TCurrencyTable currencies;
        LoadCurrencies(owner, currencies, prompter);
        TAppSettings settings;
        settings.MaintenanceMode = true;

        Dataset ds;
        ds.setDatabaseName(UriAs(server_, user));
        prompter.expect(changed ? Kind::Information : Kind::Error, message);
        QCOMPARE(ModifyListPrice(ds, currencies, settings, prompter, QStringLiteral("TORVA"),
                                 QStringLiteral("AF D400-625"), QString::number(before.toDouble() + 1, 'f', 2)),
                 changed);
        QVERIFY(prompter.allSeen());
        QCOMPARE(Value(owner, kPriceSql).toDouble(), changed ? before.toDouble() + 1 : before.toDouble());
        QCOMPARE(Value(owner, QStringLiteral("SELECT COUNT(*) FROM karbantartottar")).toInt(),
                 maintained.toInt() + (changed ? 1 : 0));
        if (changed) {
            ExecCommand(owner, QStringLiteral("UPDATE gyartoelem SET listaar=") + before +
                                   QStringLiteral(" WHERE gyartokod='TORVA' AND tipuskod='AF' AND elemkod='D400-625'"));
            ExecCommand(owner, QStringLiteral("DELETE FROM karbantartottar"));
        }
    }

    // Every catalogue table, not only the list prices, is the maintainers'.
    void catalogueTablesRefuseUsers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("currency") << QStringLiteral("UPDATE penznem SET jel='x'");
        QTest::newRow("manufacturer") << QStringLiteral("DELETE FROM gyarto");
        QTest::newRow("module") << QStringLiteral("UPDATE elem SET tomeg=1");
        QTest::newRow("maintained price")
            << QStringLiteral("INSERT INTO karbantartottar VALUES ('TORVA', 'AF', 'D400-625', 1, 2)");
        QTest::newRow("edition") << QStringLiteral("UPDATE katalogus SET kiadas='x'");
        QTest::newRow("maintenance password") << QStringLiteral("UPDATE szotar SET ertek='x' WHERE kulcs='jszkod'");
        QTest::newRow("layout") << QStringLiteral("PRAGMA user_version = 99");
    }
    void catalogueTablesRefuseUsers()
    {
        QFETCH(QString, sql);
        Dataset ds;
        ds.setDatabaseName(UriAs(server_, QStringLiteral("anna")));
        try {
            ExecCommand(ds, sql);
            QFAIL("the server let a user change the catalogue");
        } catch (const EDatabase& error) {
            QVERIFY2(IsNotPermittedError(error), qPrintable(error.errorText()));
        }
    }

    // Projects, sections, manholes, their modules and prices are written by users and maintainers.
    void projectTablesWritable_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("user") << QStringLiteral("anna");
        QTest::newRow("maintainer") << QStringLiteral("mara");
    }
    void projectTablesWritable()
    {
        QFETCH(QString, user);
        Dataset ds;
        ds.setDatabaseName(UriAs(server_, user));
        {
            Transaction write(ds);
            ExecCommand(ds, QStringLiteral("INSERT INTO projekt (megnev, gyartokod) VALUES ('P', 'TORVA')"));
            const int project = LastInsertID(ds);
            QVERIFY(project > 0);
            ExecCommand(ds, QStringLiteral("INSERT INTO szakasz (projektazon, megnev) VALUES (%1, 'S')").arg(project));
            const int section = LastInsertID(ds);
            ExecCommand(ds, QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, szintkul) VALUES "
                                           "(%1, %2, 'K1', 250)")
                                .arg(project)
                                .arg(section));
            const int manhole = LastInsertID(ds);
            ExecCommand(ds, QStringLiteral("INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, "
                                           "elemkod, db) VALUES (%1, %2, %3, 'AF', 'D400-625', 1)")
                                .arg(project)
                                .arg(section)
                                .arg(manhole));
            ExecCommand(ds, QStringLiteral("INSERT INTO ar VALUES (%1, 'AF', 'D400-625', 10.5, 1)").arg(project));
            ExecCommand(ds, QStringLiteral("UPDATE akna SET szintkul=300 WHERE azon=%1").arg(manhole));
            QCOMPARE(ds.changes(), 1);
            write.commit();
            QCOMPARE(Value(ds, QStringLiteral("SELECT szintkul FROM akna WHERE azon=%1").arg(manhole)),
                     QStringLiteral("300"));
            // Deleting the project takes its rows along (the triggers run with the user's rights).
            ExecCommand(ds, QStringLiteral("DELETE FROM projekt WHERE azon=%1").arg(project));
            QCOMPARE(Value(ds, QStringLiteral("SELECT COUNT(*) FROM aknaelem WHERE projektazon=%1").arg(project)),
                     QStringLiteral("0"));
        }
    }

    // A project file goes out of and back into the server under a user's or a maintainer's login: the
    // import gives its rows ids of its own and moves the counters on, so the server's next keys stay free.
    void projectFileRoundTrip_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("user") << QStringLiteral("anna");
        QTest::newRow("maintainer") << QStringLiteral("mara");
    }
    void projectFileRoundTrip()
    {
        QFETCH(QString, user);
        Datasets datasets;
        datasets.setDatabaseFile(UriAs(server_, user));
        Dataset& ds = datasets.dsCom;
        ExecCommand(ds, QStringLiteral("INSERT INTO projekt (megnev, gyartokod) VALUES ('P', 'TORVA')"));
        const int project = LastInsertID(ds);
        ExecCommand(ds, QStringLiteral("INSERT INTO szakasz (projektazon, megnev) VALUES (%1, 'S')").arg(project));
        const QString file = file_->dir() + QStringLiteral("/%1.xdb").arg(user);
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, QStringLiteral("Operation executed successfully."))
            .expect(Kind::Information, QStringLiteral("Operation executed successfully."));
        QVERIFY(ExportProject(datasets, project, file, QStringLiteral("86"), prompter, progress));
        int imported = 0;
        QVERIFY(ImportProject(datasets, file, 86, prompter, progress, &imported));
        QVERIFY(prompter.allSeen());
        QVERIFY(imported > project);
        // The server's next key lies above the imported ones.
        ExecCommand(ds, QStringLiteral("INSERT INTO szakasz (projektazon, megnev) VALUES (%1, 'T')").arg(imported));
        QVERIFY(LastInsertID(ds) >
                Value(ds, QStringLiteral("SELECT min(azon) FROM szakasz WHERE projektazon=%1").arg(imported)).toInt());
        for (const int id : {project, imported})
            ExecCommand(ds, QStringLiteral("DELETE FROM projekt WHERE azon=%1").arg(id));
    }

    // Maintenance mode on a server follows the role; the table's owner counts as a maintainer.
    void maintainerLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("user") << QStringLiteral("anna") << false;
        QTest::newRow("maintainer") << QStringLiteral("mara") << true;
        QTest::newRow("owner") << QStringLiteral("kelvada") << true;
    }
    void maintainerLogin()
    {
        QFETCH(QString, user);
        QFETCH(bool, accepted);
        Dataset ds;
        ds.setDatabaseName(UriAs(server_, user));
        ScriptedPrompter prompter;
        if (!accepted)
            prompter.expect(Kind::Error,
                            QStringLiteral("Your database user is not a maintainer of the price list on the database "
                                           "server (role \"kelvada_maintainer\"), so maintenance mode is not "
                                           "available."));
        QCOMPARE(ServerMaintainerLogin(ds, prompter) == LoginResult::Accepted, accepted);
        QVERIFY(prompter.allSeen());
    }
};

QTEST_GUILESS_MAIN(TestServerRoles)
#include "tst_serverroles.moc"
