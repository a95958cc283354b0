// On a team's server database the catalogue is the maintainers': a maintainer updates it from a
// delivered file (in the window and with kelvada-cli), a user is refused by the server with its rights
// message and nothing written, and is not even offered the update at start. A database of an earlier
// layout is brought up by the owner of its tables only; anyone else is told so before anything is
// tried, and the tables the migration makes are granted as the others.

#include "databasecontent.h"
#include "db/copydatabase.h"
#include "layoutdatabases.h"
#include "pricing/catalogueedition.h"
#include "pricing/cataloguemaintenance.h"
#include "pricing/catalogueupdate.h"
#include "pricing/currencies.h"
#include "pricing/databaselayout.h"
#include "pricing/skchangeover.h"
#include "scriptedprompter.h"
#include "servercluster.h"
#include "shell/appsettings.h"
#include "testdatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kPriceSql =
    QStringLiteral("SELECT listaar FROM gyartoelem WHERE gyartokod='TORVA' AND tipuskod='AF' AND elemkod='D400-625'");

const QString kNotPermitted =
    QStringLiteral("The database server does not let your database user make this change, so nothing was "
                   "written.\r\nThe catalogue and the list prices are changed by a maintainer of the price list only.");

const QString kLayoutOwnerOnly = QStringLiteral(
    "The database on the server is of an earlier layout than this version of the program uses. Only the owner of "
    "its tables on the server can bring it up to date, so nothing was changed.\r\nAsk the server's administrator to "
    "start this version of the program once as the owner of the tables.");

// The server database's URI for another login of the cluster (the test cluster trusts its socket).
QString UriAs(const QString& uri, const QString& user)
{
    QString result = uri;
    result.replace(QStringLiteral("user=kelvada"), QStringLiteral("user=") + user);
    return result;
}

QString Value(const QString& database, const QString& sql)
{
    Dataset ds;
    ds.setDatabaseName(database);
    RunQuery(ds, sql);
    const QString value = ds.eof() ? QString() : ds.field(0).asString();
    ds.close();
    return value;
}

struct Run {
    int code = -1;
    QString out, err;
};

Run Cli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    Run run;
    const bool finished = process.waitForFinished(120000);
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.code = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// A copy of the team's database for one case, dropped with the object.
class TeamDatabase {
public:
    explicit TeamDatabase(const QString& original)
        : uri_(ServerCluster::instance().createDatabase(DatabaseOfUri(original)))
    {
    }
    ~TeamDatabase() { ServerCluster::instance().dropDatabase(DatabaseOfUri(uri_)); }
    TeamDatabase(const TeamDatabase&) = delete;
    TeamDatabase& operator=(const TeamDatabase&) = delete;
    QString as(const QString& user) const { return UriAs(uri_, user); }
    const QString& owner() const { return uri_; }

private:
    QString uri_;
};

} // namespace

class TestUpdateCatalogueRoles : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The team's database at today's layout (the delivered catalogue and a project copied to the
    // server as a team's setup does it), and one of the second layout (1) as its owner made it.
    QString team_;
    std::unique_ptr<ScriptDatabase> earlier_;
    QString nextFile() const { return dir_.filePath(QStringLiteral("next.sdb")); }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        BuildDatabase(nextFile(), {QStringLiteral(KELVADA_SCHEMA_SQL), QStringLiteral(KELVADA_CATALOGUE_SQL),
                                   QStringLiteral("catalogue_next.sql")});
        {
            TestDatabase file;
            file.exec(QStringLiteral(
                "INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES (1, 'P', "
                "'TORVA', 'HUF', 1, 'HUF'); INSERT INTO szakasz (projektazon, azon, megnev) VALUES (1, 1, 'S'); "
                "INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (1, 1, 1, 'MH1'); "
                "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
                "displayelemkod, db) VALUES (1, 1, 1, 'AF', 'B125-625', 'AF', 'B125-625', 1)"));
            file.dsCom().disconnect();
            team_ = ServerCluster::instance().createDatabase();
            Dataset from;
            from.setDatabaseName(file.fileName());
            Dataset to;
            to.setDatabaseName(team_);
            CopyDatabase(from, to);
            ExecCommand(to, QStringLiteral("CREATE ROLE anna LOGIN IN ROLE kelvada_user"));
            ExecCommand(to, QStringLiteral("CREATE ROLE mara LOGIN IN ROLE kelvada_maintainer"));
        }
        earlier_ = std::make_unique<ScriptDatabase>(ShippedLayoutScripts(1), Engine::Server);
        // Its rights as they stood then (that layout had no pipe network tables).
        Dataset owner;
        owner.setDatabaseName(earlier_->name());
        ExecCommand(owner,
                    QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC; GRANT USAGE ON SCHEMA "
                                   "public TO kelvada_user, kelvada_maintainer; GRANT SELECT ON ALL TABLES IN "
                                   "SCHEMA public TO kelvada_user; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL "
                                   "TABLES IN SCHEMA public TO kelvada_maintainer; GRANT INSERT, UPDATE, DELETE "
                                   "ON projekt, szakasz, akna, aknaelem, ar TO kelvada_user"));
    }

    void cleanupTestCase()
    {
        earlier_.reset();
        ServerCluster::instance().dropDatabase(DatabaseOfUri(team_));
    }

    // The update itself: a maintainer's goes through for every desk, with no backup file (the
    // server's database is none); a user's is refused by the server and writes nothing.
    void update_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("updated");
        QTest::newRow("user") << QStringLiteral("anna") << false;
        QTest::newRow("maintainer") << QStringLiteral("mara") << true;
    }
    void update()
    {
        QFETCH(QString, user);
        QFETCH(bool, updated);
        const TeamDatabase team(team_);
        const QStringList before = DatabaseContent(team.owner());
        Datasets datasets;
        datasets.setDatabaseFile(team.as(user));
        // Either may see what would change.
        QCOMPARE(PreviewCatalogueUpdate(datasets, nextFile()).withdrawn.size(), 1);
        QString refusal;
        try {
            QCOMPARE(UpdateCatalogue(datasets, nextFile(), ConflictChoice::KeepMine).backupFile, QString());
        } catch (const EDatabase& error) {
            refusal = UpdateErrorText(error);
        }
        QCOMPARE(refusal, updated ? QString() : kNotPermitted);
        QCOMPARE(QueryCatalogueEdition(datasets.dsCom).name,
                 updated ? QStringLiteral("2027-1") : QStringLiteral("2024-1"));
        datasets.dsCom.disconnect();
        if (!updated) QCOMPARE(DatabaseContent(team.owner()), before);
        QCOMPARE(Value(team.owner(), kPriceSql), updated ? QStringLiteral("130000.0") : QStringLiteral("126400.0"));
        QCOMPARE(Value(team.owner(), QStringLiteral("SELECT count(*) FROM aknaelem")), QStringLiteral("1"));
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files) == QStringList{QStringLiteral("next.sdb")});
    }

    // The koruna's changeover at start rewrites list prices: a maintainer's start makes it, a user's
    // leaves the database as it is (the server would refuse the change and the program could not start).
    void korunaChangeover_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("changed");
        QTest::newRow("user") << QStringLiteral("anna") << false;
        QTest::newRow("maintainer") << QStringLiteral("mara") << true;
    }
    void korunaChangeover()
    {
        QFETCH(QString, user);
        QFETCH(bool, changed);
        const TeamDatabase team(team_);
        {
            Dataset owner;
            owner.setDatabaseName(team.owner());
            ExecCommand(owner, QStringLiteral("UPDATE orszag SET penznemkod='SKK' WHERE kod='SK'"));
        }
        const QStringList before = DatabaseContent(team.owner());
        {
            Dataset ds;
            ds.setDatabaseName(team.as(user));
            ScriptedPrompter prompter;
            TCurrencyTable currencies;
            LoadCurrencies(ds, currencies, prompter);
            QVERIFY(UpdateDBSKSpecific(ds, currencies, 2026, prompter));
        }
        QCOMPARE(Value(team.owner(), QStringLiteral("SELECT penznemkod FROM orszag WHERE kod='SK'")),
                 changed ? QStringLiteral("EUR") : QStringLiteral("SKK"));
        if (!changed) QCOMPARE(DatabaseContent(team.owner()), before);
    }

    void updateCatalogueCommand_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("user") << QStringLiteral("anna") << 1
                              << QStringLiteral("kelvada-cli update-catalogue: The database server does not let your "
                                                "database user make this change, so nothing was written.\nThe "
                                                "catalogue and the list prices are changed by a maintainer of the "
                                                "price list only.\n");
        QTest::newRow("maintainer") << QStringLiteral("mara") << 0 << QStringLiteral("Updated to edition 2027-1\n");
    }
    void updateCatalogueCommand()
    {
        QFETCH(QString, user);
        QFETCH(int, code);
        QFETCH(QString, says);
        const TeamDatabase team(team_);
        const QStringList before = DatabaseContent(team.owner());
        const Run run = Cli({QStringLiteral("update-catalogue"), QStringLiteral("--db"), team.as(user),
                             QStringLiteral("--from"), nextFile(), QStringLiteral("--yes")});
        QCOMPARE(run.code, code);
        QVERIFY2((run.out + run.err).endsWith(says), qPrintable(run.out + run.err));
        if (code != 0) QCOMPARE(DatabaseContent(team.owner()), before);
        QCOMPARE(Value(team.owner(), QStringLiteral("SELECT kiadas FROM katalogus")),
                 code == 0 ? QStringLiteral("2027-1") : QStringLiteral("2024-1"));
    }

    // Two maintainers' desks updating at once: the second waits for the first and then finds the
    // catalogue up to date, instead of replacing it a second time or failing in the middle.
    void twoUpdatesAtOnce()
    {
        const TeamDatabase team(team_);
        QProcess first, second;
        const QStringList args{QStringLiteral("update-catalogue"), QStringLiteral("--from"), nextFile(),
                               QStringLiteral("--yes"), QStringLiteral("--db")};
        first.start(QStringLiteral(KELVADA_CLI), args + QStringList{team.as(QStringLiteral("mara"))});
        second.start(QStringLiteral(KELVADA_CLI), args + QStringList{team.owner()});
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        const QString outputs[] = {QString::fromUtf8(first.readAllStandardOutput() + first.readAllStandardError()),
                                   QString::fromUtf8(second.readAllStandardOutput() + second.readAllStandardError())};
        int updates = 0;
        for (const QString& output : outputs) {
            if (output.contains(QStringLiteral("Updated to edition 2027-1"))) {
                ++updates;
                continue;
            }
            QVERIFY2(output.contains(QStringLiteral("is not newer than the database's")) ||
                         output.contains(QStringLiteral("The catalogue is up to date.")),
                     qPrintable(output));
        }
        QCOMPARE(updates, 1);
        QCOMPARE(Value(team.owner(), QStringLiteral("SELECT count(*) FROM katalogus")), QStringLiteral("1"));
        QCOMPARE(Value(team.owner(), kPriceSql), QStringLiteral("130000.0"));
    }

    // The maintenance edits as a maintainer who does not own the tables: each change recorded with
    // the delivered price it replaced (a second change keeps that one), and the new price reaching
    // the project without agreed prices.
    void maintenanceEditsAsMaintainer()
    {
        const TeamDatabase team(team_);
        Dataset ds;
        ds.setDatabaseName(team.as(QStringLiteral("mara")));
        ScriptedPrompter prompter;
        TCurrencyTable currencies;
        LoadCurrencies(ds, currencies, prompter);
        TAppSettings settings;
        settings.MaintenanceMode = true;
        for (const char* price : {"130000", "131000"}) {
            prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
            QVERIFY(ModifyListPrice(ds, currencies, settings, prompter, QStringLiteral("TORVA"),
                                    QStringLiteral("AF B125-625"), QString::fromLatin1(price)));
        }
        QVERIFY(prompter.allSeen());
        ds.disconnect();
        QCOMPARE(Value(team.owner(), QStringLiteral("SELECT listaar FROM karbantartottar")),
                 QStringLiteral("131000.0"));
        QCOMPARE(Value(team.owner(), QStringLiteral("SELECT szallitottar FROM karbantartottar")),
                 QStringLiteral("71100.0"));
        QCOMPARE(Value(team.owner(), QStringLiteral("SELECT ar FROM projektelemar WHERE projektazon=1 AND "
                                                    "tipuskod='AF' AND elemkod='B125-625'"))
                     .toDouble(),
                 131000.0);
    }

    // At start a user is not asked about an update the server would refuse; a maintainer is, once.
    void offerAtStart_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("offered");
        QTest::newRow("user") << QStringLiteral("anna") << false;
        QTest::newRow("maintainer") << QStringLiteral("mara") << true;
    }
    void offerAtStart()
    {
        QFETCH(QString, user);
        QFETCH(bool, offered);
        const TeamDatabase team(team_);
        Datasets datasets;
        datasets.setDatabaseFile(team.as(user));
        ScriptedPrompter prompter;
        if (offered) prompter.expectPrefix(Kind::YesNo, QStringLiteral("A newer module catalogue"), Answer::No);
        QVERIFY(!OfferCatalogueUpdate(datasets, nextFile(), prompter));
        QVERIFY(prompter.allSeen());
        // Asked once for this edition.
        QVERIFY(!OfferCatalogueUpdate(datasets, nextFile(), prompter));
        QCOMPARE(prompter.messages().size(), offered ? 1 : 0);
        QCOMPARE(Value(team.owner(), kPriceSql), QStringLiteral("126400.0"));
    }

    // A database a later program has brought to its layout is left alone, also by a user, who may
    // not take the lock a migration takes, and without a message.
    void laterLayoutIsLeftAlone()
    {
        const TeamDatabase team(team_);
        Value(team.owner(), QStringLiteral("UPDATE kelvada_layout SET version = version + 1 RETURNING version"));
        const QStringList before = DatabaseContent(team.owner());
        Dataset ds;
        ds.setDatabaseName(team.as(QStringLiteral("anna")));
        ScriptedPrompter prompter;
        QCOMPARE(BringToCurrentLayout(ds, prompter), LayoutOutcome::Later);
        QVERIFY(prompter.messages().isEmpty());
        ds.disconnect();
        QCOMPARE(DatabaseContent(team.owner()), before);
    }

    // A database of an earlier layout: the owner of its tables brings it up; a user or a maintainer
    // is told who can, and nothing is tried (no half-migrated database). The preview refuses the same
    // way, and so does a maintainer's update.
    void earlierLayout_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("user") << QStringLiteral("anna");
        QTest::newRow("maintainer") << QStringLiteral("mara");
        QTest::newRow("owner") << QStringLiteral("kelvada");
    }
    void earlierLayout()
    {
        QFETCH(QString, user);
        const TeamDatabase team(earlier_->name());
        const bool owner = user == QLatin1String("kelvada");
        Dataset schemaReader;
        schemaReader.setDatabaseName(team.owner());
        const QStringList schema = SchemaOf(schemaReader);
        schemaReader.disconnect();
        const QStringList before = DatabaseContent(team.owner());
        Datasets datasets;
        datasets.setDatabaseFile(team.as(user));
        if (!owner) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                QString preview, update;
                try {
                    PreviewCatalogueUpdate(datasets, nextFile());
                } catch (const ECatalogueRefused& refused) {
                    preview = refused.reason;
                }
                try {
                    UpdateCatalogue(datasets, nextFile(), ConflictChoice::KeepMine);
                } catch (const ECatalogueRefused& refused) {
                    update = refused.reason;
                } catch (const EDatabase& error) {
                    update = UpdateErrorText(error);
                }
                QCOMPARE(preview, kLayoutOwnerOnly);
                // A user may not update the catalogue at any layout.
                QCOMPARE(update, user == QLatin1String("anna") ? kNotPermitted : kLayoutOwnerOnly);
            }
        }
        ScriptedPrompter prompter;
        if (!owner) prompter.expect(Kind::Error, kLayoutOwnerOnly);
        QCOMPARE(BringToCurrentLayout(datasets.dsCom, prompter),
                 owner ? LayoutOutcome::Migrated : LayoutOutcome::Failed);
        QVERIFY(prompter.allSeen());
        datasets.dsCom.disconnect();
        schemaReader.setDatabaseName(team.owner());
        if (!owner) {
            QCOMPARE(SchemaOf(schemaReader), schema);
            QCOMPARE(DatabaseContent(team.owner()), before);
            return;
        }
        QCOMPARE(Value(team.owner(), QStringLiteral("PRAGMA user_version")), QString::number(kCurrentLayout));
        schemaReader.disconnect();
        // The tables the migration made are the team's as the others: a user reads and writes them.
        Dataset anna;
        anna.setDatabaseName(team.as(QStringLiteral("anna")));
        ExecCommand(anna, QStringLiteral("INSERT INTO halozatakna (projektazon, szakaszazon, megnev) VALUES (1, 1, "
                                         "'A1')"));
        RunQuery(anna, QStringLiteral("SELECT megnev FROM halozatakna"));
        QCOMPARE(anna.field(0).asString(), QStringLiteral("A1"));
        anna.close();
        anna.disconnect();
    }
};

QTEST_GUILESS_MAIN(TestUpdateCatalogueRoles)
#include "tst_updatecatalogueroles.moc"
