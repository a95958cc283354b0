// Catalogue editions and updates: the layouts of the database and their migrations (from every layout
// shipped), the preview of an update, the update that replaces the catalogue and keeps the user's
// work, prices changed in maintenance mode meeting new prices, the backup, the offer at start, and
// failures in the middle that leave the file as it was; on the file and on a server database (as the
// owner of its tables), the delivered catalogue always a file.

#include "databasecontent.h"
#include "engines.h"
#include "faultinjection.h"
#include "filesizelimit.h"
#include "layoutdatabases.h"
#include "pricing/catalogueedition.h"
#include "pricing/cataloguemaintenance.h"
#include "pricing/catalogueupdate.h"
#include "pricing/currencies.h"
#include "pricing/databaselayout.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// Runs the query and returns the first column of the first row as text, or an empty string when
// there is no row. Any further rows are ignored.
QString Value(Dataset& ds, const QString& sql)
{
    RunQuery(ds, sql);
    // Checking eof first keeps a query with no rows from reading a field that does not exist.
    const QString value = ds.eof() ? QString() : ds.field(0).asString();
    // Closing the result lets the same dataset run the next statement. The tests call Value again
    // and again on one dataset.
    ds.close();
    return value;
}

// The user's work: two projects of Torva; the first without agreed prices, with a manhole that uses the
// cover the next edition withdraws and one that uses a ring Torva no longer offers in it, the second
// with an agreed price.
void AddUsersWork(Dataset& ds)
{
    // Project 1 gets MH1 (cover B125-625, two 625/60 rings) and MH2 (cover D400-625, one 625/80
    // ring). Project 2 gets MH3 (cover D400-625) and an ar row holding 126400 and -400. The update
    // test later expects 126000 for project 2. The closing upsert sets jszhibaszam to '2' whether
    // or not the key is already there, so the rows can be added to any layout used here.
    ds.execSQL(QStringLiteral(
        "INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES "
        "(1, 'Main street', 'TORVA', 'HUF', 1, 'HUF'), (2, 'Agreed', 'TORVA', 'HUF', 1, 'HUF');"
        "INSERT INTO szakasz (projektazon, azon, megnev) VALUES (1, 1, 'North'), (2, 2, 'South');"
        "INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (1, 1, 1, 'MH1'), (1, 1, 2, 'MH2'), "
        "(2, 2, 3, 'MH3');"
        "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
        "displayelemkod, db) VALUES (1, 1, 1, 'AF', 'B125-625', 'AF', 'B125-625', 1), "
        "(1, 1, 1, 'SZGY', '625/60', 'SZGY', '625/60', 2), (1, 1, 2, 'AF', 'D400-625', 'AF', 'D400-625', 1), "
        "(1, 1, 2, 'SZGY', '625/80', 'SZGY', '625/80', 1), "
        "(2, 2, 3, 'AF', 'D400-625', 'AF', 'D400-625', 1);"
        "INSERT INTO ar VALUES (2, 'AF', 'D400-625', 126400, -400);"
        "INSERT INTO szotar (kulcs, ertek) VALUES ('jszhibaszam', '2') ON CONFLICT (kulcs) DO UPDATE SET ertek = "
        "excluded.ertek;"));
}

// The module is given as type code, a blank, then element code, matching the concatenation in the
// WHERE clause. For example "AF D400-625" matches tipuskod 'AF' with elemkod 'D400-625'. Both
// values are pasted into the SQL text, so they must hold no quote.
QString ProjectPrice(TestDatabase& db, int project, const QString& module)
{
    return db.value(
        QStringLiteral("SELECT ar FROM projektelemar WHERE projektazon=%1 AND tipuskod || ' ' || elemkod='%2'")
            .arg(project)
            .arg(module));
}

// Kept apart from ListPrice so the same statement can run against the updated database and against
// next_ through Value. arg with two strings fills %1 and %2 in one pass.
QString ListPriceSql(const QString& manufacturer, const QString& module)
{
    return QStringLiteral("SELECT listaar FROM gyartoelem WHERE gyartokod='%1' AND tipuskod || ' ' || elemkod='%2'")
        .arg(manufacturer, module);
}

QString ListPrice(TestDatabase& db, const QString& manufacturer, const QString& module)
{
    return db.value(ListPriceSql(manufacturer, module));
}

// Changes a list price as the maintenance page does.
void ChangeInMaintenanceMode(TestDatabase& db, const QString& manufacturer, const QString& module, const QString& price)
{
    // ModifyListPrice takes the currency table, so it is loaded from the same connection first.
    // The prompter expects the single success message; allSeen then confirms it was shown.
    ScriptedPrompter prompter;
    TCurrencyTable currencies;
    LoadCurrencies(db.dsCom(), currencies, prompter);
    TAppSettings settings;
    settings.MaintenanceMode = true;
    prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
    QVERIFY(ModifyListPrice(db.dsCom(), currencies, settings, prompter, manufacturer, module, price));
    QVERIFY(prompter.allSeen());
}

// Each row becomes its fields joined by '|', in the order the query returns them. For example the
// row ('AF', 'D400-625') becomes "AF|D400-625". This lets two databases be compared row for row,
// order included.
QStringList RowsOf(Dataset& ds, const QString& sql)
{
    QStringList rows;
    RunQuery(ds, sql);
    for (; !ds.eof(); ds.next()) {
        QStringList values;
        for (int i = 0; i < ds.fieldCount(); ++i)
            values << ds.field(i).asString();
        rows << values.join(QLatin1Char('|'));
    }
    ds.close();
    return rows;
}

// Returns bare file names, hidden files included, that match the backup pattern, for example
// "pelkom.sdb.bak-2024-1". An empty list means no backup was left in the folder.
QStringList BackupsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bak-*")}, QDir::Files | QDir::Hidden);
}

// Linear search returning the first entry whose code matches, or nullptr when the manufacturer has
// no entry. The pointer points into preview.prices, so it is valid only while that preview lives.
const TManufacturerPriceChange* ChangeOf(const TCatalogueUpdatePreview& preview, const QString& manufacturer)
{
    for (const TManufacturerPriceChange& change : preview.prices)
        if (change.code == manufacturer) return &change;
    return nullptr;
}

} // namespace

// Cases on one class, each working on its own copy of users_ through TestDatabase::CopyOf, so no
// case sees another's changes. The next edition is built once in initTestCase and only read
// afterwards, through next_, to get expected values. Slots that need a file, or a server, call
// QSKIP after checking OnServer().
class TestCatalogueUpdate : public QObject {
    Q_OBJECT

private:
    // The delivered database of the next edition: a file on either engine.
    QTemporaryDir nextDir_;
    // A read-only, immutable connection to next.sdb, used to read the values the updated database
    // must match.
    Dataset next_;
    std::unique_ptr<TestDatabase> users_; // today's delivered database with the user's work
    // The file lives in nextDir_, so it is removed with that folder when the test object is
    // destroyed.
    QString nextFile() const { return nextDir_.filePath(QStringLiteral("next.sdb")); }

private slots:
    void initTestCase()
    {
        // Fixes the default locale, so locale-dependent conversions in the tested code are the
        // same on every machine.
        QLocale::setDefault(QLocale::c());
        // The scripts run in the listed order: the schema, then today's catalogue, then
        // catalogue_next.sql on top, which gives the next edition.
        if (!QFileInfo::exists(nextFile()))
            BuildDatabase(nextFile(), {QStringLiteral(KELVADA_SCHEMA_SQL), QStringLiteral(KELVADA_CATALOGUE_SQL),
                                       QStringLiteral("catalogue_next.sql")});
        next_.setDatabaseName(nextFile(), OpenMode::ReadOnlyImmutable);
        // The copy each case takes starts from this database, so the user's work is added once
        // here. The connection is then closed, so the copies start from the written content.
        users_ = std::make_unique<TestDatabase>();
        AddUsersWork(users_->dsCom());
        users_->dsCom().disconnect();
    }

    void cleanupTestCase()
    {
        // Releases the user database and the next edition's connection, in that order.
        users_.reset();
        next_.disconnect();
    }

    // The database the build delivers names its edition and is of the current layout.
    void deliveredDatabaseNamesItsEditionAndLayout()
    {
        // Checks the file the build delivers from two sides. QueryCatalogueEdition reads the
        // edition over an open connection. CheckDeliveredCatalogue, given its own dataset and the
        // path, must report the same date.
        Dataset delivered;
        delivered.setDatabaseName(QStringLiteral(KELVADA_DELIVERED_DB), OpenMode::ReadOnlyImmutable);
        QCOMPARE(QueryLayoutVersion(delivered), kCurrentLayout);
        const TCatalogueEdition edition = QueryCatalogueEdition(delivered);
        QVERIFY(IsValidEditionName(edition.name));
        QVERIFY(IsValidEditionDate(edition.date));
        Dataset checker;
        QCOMPARE(CheckDeliveredCatalogue(checker, QStringLiteral(KELVADA_DELIVERED_DB)).date, edition.date);
    }

    void editions_data()
    {
        // Names of letters, digits, dots, underscores and hyphens pass. A name with path
        // separators, a blank or nothing at all fails. A date must be yyyy-mm-dd and a real day,
        // so 2027-02-30 and the dotted form fail.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("valid");
        QTest::newRow("usual") << "2027-1"
                               << "2027-01-15" << true;
        QTest::newRow("letters and dots") << "v2027.spring_b"
                                          << "2027-04-01" << true;
        QTest::newRow("a path in the name") << "../../etc"
                                            << "2027-01-15" << false;
        QTest::newRow("a blank in the name") << "2027 1"
                                             << "2027-01-15" << false;
        QTest::newRow("no name") << ""
                                 << "2027-01-15" << false;
        QTest::newRow("no such day") << "2027-1"
                                     << "2027-02-30" << false;
        QTest::newRow("another form of date") << "2027-1"
                                              << "15.01.2027" << false;
    }
    void editions()
    {
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(bool, valid);
        // A row counts as valid only when both the name and the date pass.
        QCOMPARE(IsValidEditionName(name) && IsValidEditionDate(date), valid);
    }

    void newerIsByDate()
    {
        // Newer is decided by date, not by name. "2023-9" of 2024-12-01 is newer than "2024-1" of
        // 2024-03-01, though its name would sort first. An edition is not newer than itself. A
        // default-built edition is older than a dated one and never newer than it.
        const TCatalogueEdition first{QStringLiteral("2024-1"), QStringLiteral("2024-03-01")};
        const TCatalogueEdition later{QStringLiteral("2023-9"), QStringLiteral("2024-12-01")};
        QVERIFY(IsNewerEdition(later, first));
        QVERIFY(!IsNewerEdition(first, later));
        QVERIFY(!IsNewerEdition(first, first));
        QVERIFY(IsNewerEdition(first, TCatalogueEdition{}));
        QVERIFY(!IsNewerEdition(TCatalogueEdition{}, first));
    }

    // Every layout the program has shipped reaches the current one, which is exactly the layout of a
    // freshly delivered database.
    void migratesEveryShippedLayout_data()
    {
        QTest::addColumn<int>("layout");
        // One row per layout, from EarliestLayout up to and including kCurrentLayout.
        for (int layout = EarliestLayout(); layout <= kCurrentLayout; ++layout)
            QTest::newRow(qPrintable(QStringLiteral("layout %1").arg(layout))) << layout;
    }
    void migratesEveryShippedLayout()
    {
        QFETCH(int, layout);
        // Builds a database from the scripts shipped with that layout, adds the user's work, and
        // confirms the starting layout before migrating. A database already at the current layout
        // reports Current; any older one reports Migrated.
        const ScriptDatabase database(ShippedLayoutScripts(layout));
        Datasets datasets;
        datasets.setDatabaseFile(database.name());
        AddUsersWork(datasets.dsCom);
        QCOMPARE(QueryLayoutVersion(datasets.dsCom), layout);
        ScriptedPrompter prompter;
        QCOMPARE(BringToCurrentLayout(datasets.dsCom, prompter),
                 layout == kCurrentLayout ? LayoutOutcome::Current : LayoutOutcome::Migrated);

        // The fresh database is built on the same engine under a name of its own, "fresh.sdb", so
        // it cannot clash with the migrated one. The two schemas must be equal.
        const ScriptDatabase freshDatabase(ShippedLayoutScripts(kCurrentLayout), CurrentEngine(),
                                           QStringLiteral("fresh.sdb"));
        Dataset fresh;
        fresh.setDatabaseName(freshDatabase.name());
        QCOMPARE(SchemaOf(datasets.dsCom), SchemaOf(fresh));
        fresh.disconnect();
        const TCatalogueEdition edition = QueryCatalogueEdition(datasets.dsCom);
        // The migrated database names the edition of the shipped first catalogue, 2024-1 of
        // 2024-03-01, whatever layout it started from.
        QCOMPARE(edition.name, QStringLiteral("2024-1"));
        QCOMPARE(edition.date, QStringLiteral("2024-03-01"));
        // The user's work is untouched; an untouched catalogue has no price changed in maintenance mode.
        QCOMPARE(Value(datasets.dsCom, QStringLiteral("SELECT group_concat(megnev, ',') FROM (SELECT megnev FROM akna "
                                                      "ORDER BY azon) AS a")),
                 QStringLiteral("MH1,MH2,MH3"));
        // Every record starts at change counter 0, changed by nobody known.
        for (const char* table : {"projekt", "szakasz", "akna"})
            QCOMPARE(Value(datasets.dsCom, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE valtozat = 0 AND modosito IS "
                                                          "NULL AND modositas IS NULL")
                                               .arg(QString::fromLatin1(table))),
                     Value(datasets.dsCom, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))));
        QCOMPARE(Value(datasets.dsCom, QStringLiteral("SELECT count(*) FROM karbantartottar")), QStringLiteral("0"));
        // A second run finds the current layout and changes nothing. The migration is not
        // repeated.
        QCOMPARE(BringToCurrentLayout(datasets.dsCom, prompter), LayoutOutcome::Current);
        QVERIFY(prompter.allSeen());
        // Closes each connection of the set before the script database goes out of scope.
        for (Dataset* ds : {&datasets.dsCom, &datasets.dsQry, &datasets.dsCom2, &datasets.dsCom3})
            ds->disconnect();
    }

    // The first layout kept no record of maintenance changes: they are told from the first edition's
    // prices, so a later update does not silently take them away.
    void firstLayoutKnowsItsMaintenanceChanges()
    {
        // Builds a layout-0 file and changes one list price as a user would have done then, from
        // the first edition's 126400 to 128000. The migration must record that change in
        // karbantartottar, with 126400 as the delivered price. So the first row reads "TORVA AF
        // D400-625 128000.0 126400.0".
        if (OnServer()) QSKIP("no server database is of the first layout");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pelkom.sdb"));
        BuildDatabase(file, ShippedLayoutScripts(0));
        Datasets datasets;
        datasets.setDatabaseFile(file);
        datasets.dsCom.execSQL(QStringLiteral("UPDATE gyartoelem SET listaar=128000 WHERE gyartokod='TORVA' AND "
                                              "tipuskod='AF' AND elemkod='D400-625'"));
        ScriptedPrompter prompter;
        QCOMPARE(BringToCurrentLayout(datasets.dsCom, prompter), LayoutOutcome::Migrated);
        QCOMPARE(Value(datasets.dsCom, QStringLiteral("SELECT gyartokod || ' ' || tipuskod || ' ' || elemkod || ' ' || "
                                                      "listaar || ' ' || szallitottar FROM karbantartottar")),
                 QStringLiteral("TORVA AF D400-625 128000.0 126400.0"));
    }

    void laterLayoutIsLeftAlone()
    {
        TestDatabase db;
        // Marks the database as one layout past the current one. The migration must report Later
        // and leave the content as it is. The update must refuse it too, again without a change.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kCurrentLayout + 1));
        const QStringList before = DatabaseContent(db.fileName());
        ScriptedPrompter prompter;
        QCOMPARE(BringToCurrentLayout(db.dsCom(), prompter), LayoutOutcome::Later);
        QCOMPARE(DatabaseContent(db.fileName()), before);
        QVERIFY_THROWS_EXCEPTION(ECatalogueRefused,
                                 UpdateCatalogue(db.datasets(), nextFile(), ConflictChoice::KeepMine));
        QCOMPARE(DatabaseContent(db.fileName()), before);
    }

    // Every write of the migration refused in turn (through SQLite's authorizer; the next case meets
    // the server's failures).
    void migrationFailingInTheMiddleChangesNothing()
    {
        if (OnServer()) QSKIP("the refused writes are the file's");
        QTemporaryDir dir;
        // The layout-0 file is built once. Each run then works on a fresh copy of it, so every
        // refused write starts from the same bytes.
        const QString original = dir.filePath(QStringLiteral("layout0.sdb"));
        BuildDatabase(original, ShippedLayoutScripts(0));
        int runs = 0;
        // failAt counts up from 1, and the WriteFault refuses that write. When the fault never
        // fires, the migration had fewer writes than failAt, so it must have gone through, and the
        // loop ends. For example, a migration with 5 writes fails on runs 1 to 5 and completes at
        // failAt 6, leaving runs at 5.
        for (int failAt = 1;; ++failAt) {
            const QString file = dir.filePath(QStringLiteral("pelkom.sdb"));
            QFile::remove(file);
            QVERIFY(QFile::copy(original, file));
            const QByteArray before = ReadBytes(file);
            Datasets datasets;
            datasets.setDatabaseFile(file);
            RecordingPrompter prompter;
            // Declared outside the block so it can be checked after the fault is gone. The fault's
            // scope ends before the connection is closed and the file is read.
            LayoutOutcome outcome;
            {
                WriteFault fault(datasets.dsCom, failAt);
                outcome = BringToCurrentLayout(datasets.dsCom, prompter);
                if (!fault.fired()) {
                    QCOMPARE(outcome, LayoutOutcome::Migrated);
                    break;
                }
            }
            ++runs;
            QCOMPARE(outcome, LayoutOutcome::Failed);
            // Each failed run must show exactly one error message that starts with "Database
            // update error.".
            QCOMPARE(prompter.errorsStartingWith(QStringLiteral("Database update error.")).size(), 1);
            // The connection is closed before the bytes are read, so the comparison sees the file
            // as it is on disk.
            datasets.dsCom.disconnect();
            QCOMPARE(ReadBytes(file), before);
        }
        // At least three runs must have failed. This shows the loop actually refused writes in the
        // migration rather than ending on its first pass.
        QVERIFY(runs >= 3);
    }

    // A statement of the migration fails after others have run (here on an object in its way): the
    // database keeps its layout, its tables and rows. On a server the failed statement has ended the
    // transaction, which is then rolled back.
    void migrationMeetingAnObstacleChangesNothing_data()
    {
        QTest::addColumn<QString>("obstacle");
        // Each obstacle is an object the migration from layout 1 creates itself, a table or a
        // column. Putting it there first makes a later statement of the migration fail.
        QTest::newRow("a table the migration makes") << "CREATE TABLE halozatcso (x INTEGER)";
        QTest::newRow("a column the migration adds") << "ALTER TABLE akna ADD COLUMN modositas TEXT";
    }
    void migrationMeetingAnObstacleChangesNothing()
    {
        QFETCH(QString, obstacle);
        const ScriptDatabase database(ShippedLayoutScripts(1));
        Datasets datasets;
        datasets.setDatabaseFile(database.name());
        AddUsersWork(datasets.dsCom);
        datasets.dsCom.execSQL(obstacle);
        const QStringList schema = SchemaOf(datasets.dsCom);
        // The connection is closed before DatabaseContent reads the database by its name.
        datasets.dsCom.disconnect();
        const QStringList before = DatabaseContent(database.name());
        RecordingPrompter prompter;
        QCOMPARE(BringToCurrentLayout(datasets.dsCom, prompter), LayoutOutcome::Failed);
        QCOMPARE(prompter.errorsStartingWith(QStringLiteral("Database update error.")).size(), 1);
        QCOMPARE(SchemaOf(datasets.dsCom), schema);
        datasets.dsCom.disconnect();
        QCOMPARE(DatabaseContent(database.name()), before);
        // The update starts with the same migration, so it fails with EDatabase. The schema and
        // content must still be as before, and no backup file may be left.
        QVERIFY_THROWS_EXCEPTION(EDatabase, UpdateCatalogue(datasets, nextFile(), ConflictChoice::KeepMine));
        QCOMPARE(SchemaOf(datasets.dsCom), schema);
        datasets.dsCom.disconnect();
        QCOMPARE(DatabaseContent(database.name()), before);
        QVERIFY(BackupsIn(database.dir()).isEmpty());
    }

    void previewTellsWhatChanges()
    {
        // Works on a copy holding today's edition and the user's work. The preview may read but
        // must not write, which the content comparison at the end checks.
        TestDatabase db(TestDatabase::CopyOf{*users_});
        const QStringList before = DatabaseContent(db.fileName());
        const TCatalogueUpdatePreview preview = PreviewCatalogueUpdate(db.datasets(), nextFile());
        QCOMPARE(preview.installed.name, QStringLiteral("2024-1"));
        QCOMPARE(preview.delivered.name, QStringLiteral("2027-1"));
        QCOMPARE(preview.delivered.date, QStringLiteral("2027-01-15"));

        // Torva has 2 rises and 1 fall. Its largest rise is AF D400-625, from 126400 to 130000,
        // which is 3600. Its largest fall is SZGY 625/60, down to 7000. Donau has one fall and no
        // rise.
        QCOMPARE(preview.prices.size(), 2);
        const TManufacturerPriceChange* torva = ChangeOf(preview, QStringLiteral("TORVA"));
        QVERIFY(torva);
        QCOMPARE(torva->name, QStringLiteral("Torva"));
        QCOMPARE(torva->currency, QStringLiteral("HUF"));
        QCOMPARE(torva->up, 2);
        QCOMPARE(torva->down, 1);
        QCOMPARE(torva->largestUpModule, QStringLiteral("AF D400-625"));
        QCOMPARE(torva->largestUpFrom, 126400.0);
        QCOMPARE(torva->largestUpTo, 130000.0);
        QCOMPARE(torva->largestDownModule, QStringLiteral("SZGY 625/60"));
        QCOMPARE(torva->largestDownTo, 7000.0);
        const TManufacturerPriceChange* donau = ChangeOf(preview, QStringLiteral("DONAU"));
        QVERIFY(donau);
        QCOMPARE(donau->up, 0);
        QCOMPARE(donau->down, 1);

        QCOMPARE(preview.added, (QList<TModuleCode>{{QStringLiteral("AF"), QStringLiteral("D400-800")}}));
        QCOMPARE(preview.withdrawn, (QList<TModuleCode>{{QStringLiteral("AF"), QStringLiteral("B125-625")}}));
        // Listed here are manholes that use a module gone from the new edition. MH1 has the
        // withdrawn cover B125-625. MH2 has the ring 625/80, which Torva no longer offers. MH3
        // uses only D400-625, which stays, so it is not listed.
        QCOMPARE(preview.manholes.size(), 2);
        QCOMPARE(preview.manholes[0].project, QStringLiteral("Main street"));
        QCOMPARE(preview.manholes[0].section, QStringLiteral("North"));
        QCOMPARE(preview.manholes[0].manhole, QStringLiteral("MH1"));
        QCOMPARE(preview.manholes[0].modules, (QList<TModuleCode>{{QStringLiteral("AF"), QStringLiteral("B125-625")}}));
        QCOMPARE(preview.manholes[1].manhole, QStringLiteral("MH2"));
        QCOMPARE(preview.manholes[1].modules, (QList<TModuleCode>{{QStringLiteral("SZGY"), QStringLiteral("625/80")}}));
        QVERIFY(preview.conflicts.isEmpty());

        // The text writes amounts with group separators and the currency after them, for example
        // "126,400 HUF". It names manholes as project / section / manhole.
        const QString text = DescribeCatalogueUpdate(preview);
        QVERIFY2(text.contains(QStringLiteral("Torva: 2 up, 1 down; largest rise: AF D400-625 from 126,400 HUF to "
                                              "130,000 HUF; largest fall: SZGY 625/60 from 7,110 HUF to 7,000 HUF")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Main street / North / MH1: AF B125-625")), qPrintable(text));
        db.datasets().dsCom.disconnect();
        QCOMPARE(DatabaseContent(db.fileName()), before);
    }

    void updateReplacesTheCatalogueAndKeepsTheUsersWork()
    {
        TestDatabase db(TestDatabase::CopyOf{*users_});
        const QStringList before = DatabaseContent(db.fileName());
        // The password is read before the update so it can be compared after it.
        const QString password = db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'"));
        const TCatalogueUpdateResult result = UpdateCatalogue(db.datasets(), nextFile(), ConflictChoice::KeepMine);

        // A server's database is no file to copy: its transaction keeps it whole.
        const QStringList backups = OnServer() ? QStringList{} : QStringList{QStringLiteral("pelkom.sdb.bak-2024-1")};
        if (OnServer()) {
            QCOMPARE(result.backupFile, QString());
        } else {
            QCOMPARE(result.backupFile, QDir(db.dir()).filePath(backups[0]));
            QCOMPARE(DatabaseContent(result.backupFile), before);
        }
        QCOMPARE(db.value(QStringLiteral("SELECT kiadas || ' ' || datum FROM katalogus")),
                 QStringLiteral("2027-1 2027-01-15"));
        // After the update, katalogus holds a single row, the new edition.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM katalogus")), 1);
        // The catalogue is the new edition's.
        QCOMPARE(ListPrice(db, QStringLiteral("TORVA"), QStringLiteral("AF D400-625")), QStringLiteral("130000.0"));
        QCOMPARE(ListPrice(db, QStringLiteral("TORVA"), QStringLiteral("AF D400-800")), QStringLiteral("150000.0"));
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM elem WHERE elemkod='B125-625'")), 0);
        QCOMPARE(db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='VAFENEKTULSULY'")),
                 QStringLiteral("40"));
        // Each catalogue table must hold as many rows as the same table in the delivered file.
        for (const QString& table : CatalogueTables()) {
            const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(table);
            QCOMPARE(db.count(sql), Value(next_, sql).toInt());
        }
        // The modules keep the delivered order, in which the catalogue lists them.
        const QString modules = QStringLiteral("SELECT tipuskod, elemkod FROM elem ORDER BY rowid");
        QCOMPARE(Rows(db, modules), RowsOf(next_, modules));
        // The user's work stays: projects, sections, manholes with their stored modules (the withdrawn
        // cover too), agreed prices, the password and the login count.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM projekt")), 2);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM szakasz")), 2);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna")), 3);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM aknaelem WHERE elemkod='B125-625'")), 1);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM aknaelem")), 5);
        QCOMPARE(db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'")), password);
        QCOMPARE(db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszhibaszam'")), QStringLiteral("2"));
        // The new price reaches the project without agreed prices; the agreed one stays.
        QCOMPARE(ProjectPrice(db, 1, QStringLiteral("AF D400-625")).toDouble(), 130000.0);
        QCOMPARE(ProjectPrice(db, 2, QStringLiteral("AF D400-625")).toDouble(), 126000.0);

        // The same edition again is refused, and the file stays as it is.
        const QStringList updated = DatabaseContent(db.fileName());
        QVERIFY_THROWS_EXCEPTION(ECatalogueRefused,
                                 UpdateCatalogue(db.datasets(), nextFile(), ConflictChoice::KeepMine));
        QCOMPARE(DatabaseContent(db.fileName()), updated);
        QCOMPARE(BackupsIn(db.dir()), backups);
    }

    void updatesAFirstLayoutDatabaseInOneGo()
    {
        // Starts from the earliest shipped layout. One update call must both migrate to the
        // current layout and install edition 2027-1. On a file, the backup holds the content from
        // before the migration.
        const ScriptDatabase database(ShippedLayoutScripts(EarliestLayout()));
        Datasets datasets;
        datasets.setDatabaseFile(database.name());
        AddUsersWork(datasets.dsCom);
        const QStringList before = DatabaseContent(database.name());
        const TCatalogueUpdateResult result = UpdateCatalogue(datasets, nextFile(), ConflictChoice::KeepMine);
        if (!OnServer()) QCOMPARE(DatabaseContent(result.backupFile), before);
        QCOMPARE(QueryLayoutVersion(datasets.dsCom), kCurrentLayout);
        QCOMPARE(QueryCatalogueEdition(datasets.dsCom).name, QStringLiteral("2027-1"));
        QCOMPARE(Value(datasets.dsCom, QStringLiteral("SELECT count(*) FROM akna")), QStringLiteral("3"));
        // Closes each connection of the set, dsExt too, before the script database goes out of
        // scope.
        for (Dataset* ds : {&datasets.dsCom, &datasets.dsQry, &datasets.dsCom2, &datasets.dsCom3, &datasets.dsExt})
            ds->disconnect();
    }

    // A backup already there is never replaced.
    void backupTakesAFreeName()
    {
        if (OnServer()) QSKIP("a server's database is no file to back up");
        TestDatabase db(TestDatabase::CopyOf{*users_});
        // Puts a file with the backup's first-choice name in place. The update must then choose
        // the name with "-2" appended and leave the earlier file's bytes as they were.
        const QString taken = QDir(db.dir()).filePath(QStringLiteral("pelkom.sdb.bak-2024-1"));
        WriteBytes(taken, "an earlier backup");
        const TCatalogueUpdateResult result = UpdateCatalogue(db.datasets(), nextFile(), ConflictChoice::KeepMine);
        QCOMPARE(result.backupFile, taken + QStringLiteral("-2"));
        QCOMPARE(ReadBytes(taken), QByteArray("an earlier backup"));
    }

    // Prices changed in maintenance mode: a conflict (the new edition has yet another price) goes the
    // chosen way; a change whose delivered price stays is kept; one the new edition takes over, or
    // whose module is withdrawn, is no longer recorded.
    void pricesChangedInMaintenanceMode_data()
    {
        // Each row sets a Torva list price in maintenance mode, then updates with the given
        // conflict choice. The columns give the expected conflict, the price after the update
        // (empty when the module is gone), whether karbantartottar still holds the change, and
        // Torva's count of rises. In the rows with torvaUp 1 the preview counts one rise fewer
        // than usual. For example, in the conflict rows 128000 meets the delivered 130000: keeping
        // yours leaves 128000 recorded, while taking the delivered price gives 130000 and drops
        // the record.
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("takeDelivered");
        QTest::addColumn<bool>("conflict");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<int>("torvaUp");
        QTest::newRow("conflict, yours kept") << "AF D400-625"
                                              << "128000" << false << true << "128000.0" << true << 1;
        QTest::newRow("conflict, delivered taken") << "AF D400-625"
                                                   << "128000" << true << true << "130000.0" << false << 1;
        QTest::newRow("delivered price unchanged") << "AF D400-625V"
                                                   << "140000" << true << false << "140000.0" << true << 2;
        QTest::newRow("new edition takes yours over") << "AF RACS32"
                                                      << "37600" << false << false << "37600.0" << false << 1;
        QTest::newRow("module withdrawn") << "AF B125-625"
                                          << "80000" << false << false << "" << false << 2;
    }
    void pricesChangedInMaintenanceMode()
    {
        QFETCH(QString, module);
        QFETCH(QString, price);
        QFETCH(bool, takeDelivered);
        QFETCH(bool, conflict);
        QFETCH(QString, after);
        QFETCH(bool, recorded);
        QFETCH(int, torvaUp);
        TestDatabase db(TestDatabase::CopyOf{*users_});
        ChangeInMaintenanceMode(db, QStringLiteral("TORVA"), module, price);

        // The preview must already report the conflict before anything is written, with the user's
        // price and the delivered 130000.
        const TCatalogueUpdatePreview preview = PreviewCatalogueUpdate(db.datasets(), nextFile());
        QCOMPARE(preview.conflicts.size(), conflict ? 1 : 0);
        if (conflict) {
            QCOMPARE(preview.conflicts[0].module.text(), module);
            QCOMPARE(preview.conflicts[0].yours, price.toDouble());
            QCOMPARE(preview.conflicts[0].delivered, 130000.0);
        }
        QCOMPARE(ChangeOf(preview, QStringLiteral("TORVA"))->up, torvaUp);

        // Either choice updates. The checks that follow read the resulting list price and whether
        // the change is still recorded.
        UpdateCatalogue(db.datasets(), nextFile(),
                        takeDelivered ? ConflictChoice::TakeDelivered : ConflictChoice::KeepMine);
        QCOMPARE(ListPrice(db, QStringLiteral("TORVA"), module), after);
        const QString record =
            QStringLiteral("SELECT count(*) FROM karbantartottar WHERE tipuskod || ' ' || elemkod='%1'");
        QCOMPARE(db.count(record.arg(module)), recorded ? 1 : 0);
        // A kept change stays kept through the next edition too.
        if (recorded)
            QCOMPARE(db.value(QStringLiteral("SELECT szallitottar FROM karbantartottar")),
                     Value(next_, ListPriceSql(QStringLiteral("TORVA"), module)));
    }

    // Every write of the update refused in turn, the backup's included: the file stays byte for byte
    // as it was and no backup is left behind.
    void failureInTheMiddleLeavesTheFileUnchanged_data()
    {
        QTest::addColumn<int>("layout");
        // The current layout covers the update alone. Layout 0 also puts every write of the
        // migration within reach of the fault.
        QTest::newRow("current layout") << kCurrentLayout;
        QTest::newRow("first layout") << 0;
    }
    void failureInTheMiddleLeavesTheFileUnchanged()
    {
        if (OnServer()) QSKIP("the refused writes are the file's");
        QFETCH(int, layout);
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("original.sdb"));
        BuildDatabase(original, ShippedLayoutScripts(layout));
        {
            Dataset work;
            work.setDatabaseName(original);
            AddUsersWork(work);
        }
        const QString file = dir.filePath(QStringLiteral("pelkom.sdb"));
        int runs = 0;
        // The same stepping fault loop as the migration test. Only EDatabase is caught, so any
        // other exception ends the case.
        for (int failAt = 1;; ++failAt) {
            QFile::remove(file);
            QVERIFY(QFile::copy(original, file));
            const QByteArray before = ReadBytes(file);
            Datasets datasets;
            datasets.setDatabaseFile(file);
            bool failed = false;
            {
                WriteFault fault(datasets.dsCom, failAt);
                try {
                    UpdateCatalogue(datasets, nextFile(), ConflictChoice::KeepMine);
                } catch (const EDatabase&) {
                    failed = true;
                }
                if (!fault.fired()) {
                    QVERIFY(!failed);
                    break;
                }
            }
            ++runs;
            QVERIFY(failed);
            datasets.dsCom.disconnect();
            QCOMPARE(ReadBytes(file), before);
            // The backup pattern is checked in the whole folder, so a partial backup left by a
            // refused write would be found. original.sdb does not match the pattern.
            QVERIFY(BackupsIn(dir.path()).isEmpty());
        }
        // At least ten refused writes must have occurred. This shows the loop went through the
        // update's writes and the backup's, not only the first.
        QVERIFY(runs >= 10);
    }

    // A write of the update refused by the database itself (a trigger in its way), at its first,
    // middle and last tables: the database stays as it was (on a server the failed statement has
    // ended the transaction), and no backup is left behind.
    void refusedWriteLeavesTheDatabaseUnchanged_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* table : {"penznem", "elem", "iszkorlat", "szotar", "katalogus"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }
    void refusedWriteLeavesTheDatabaseUnchanged()
    {
        QFETCH(QString, table);
        TestDatabase db(TestDatabase::CopyOf{*users_});
        // A maintenance change is made first, so karbantartottar has a row that the update must
        // carry over.
        ChangeInMaintenanceMode(db, QStringLiteral("TORVA"), QStringLiteral("AF D400-625"), QStringLiteral("128000"));
        // The trigger aborts any insert into the chosen table with the text "refused here", which
        // must come back in the error. If nothing is thrown, error stays empty and the check
        // fails.
        db.exec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused "
                               "here'); END")
                    .arg(table));
        db.dsCom().disconnect();
        const QStringList before = DatabaseContent(db.fileName());
        QString error;
        try {
            UpdateCatalogue(db.datasets(), nextFile(), ConflictChoice::KeepMine);
        } catch (const EDatabase& failure) {
            error = failure.errorText();
        }
        QVERIFY2(error.contains(QStringLiteral("refused here")), qPrintable(error));
        db.datasets().dsCom.disconnect();
        QCOMPARE(DatabaseContent(db.fileName()), before);
        QVERIFY(BackupsIn(db.dir()).isEmpty());
        // The connection goes on: the next update, the trigger gone, goes through.
        db.exec(QStringLiteral("DROP TRIGGER refuse_update"));
        UpdateCatalogue(db.datasets(), nextFile(), ConflictChoice::KeepMine);
        QCOMPARE(ListPrice(db, QStringLiteral("TORVA"), QStringLiteral("AF D400-625")), QStringLiteral("128000.0"));
    }

    void failedBackupWritesNothing()
    {
        if (OnServer()) QSKIP("a server's database is no file to back up");
        TestDatabase db(TestDatabase::CopyOf{*users_});
        const QByteArray before = ReadBytes(db.fileName());
        QString reason;
        {
            // Limits written files to half the database's size, so the backup copy cannot be
            // finished. For example, a 200,000-byte database gets a 100,000-byte limit. The limit
            // holds only inside this block.
            FileSizeLimit limit(static_cast<rlim_t>(before.size() / 2));
            try {
                UpdateCatalogue(db.datasets(), nextFile(), ConflictChoice::KeepMine);
            } catch (const ECatalogueRefused& refused) {
                reason = refused.reason;
            }
        }
        QVERIFY2(reason.startsWith(QStringLiteral("The database could not be backed up: Cannot write the file")),
                 qPrintable(reason));
        db.datasets().dsCom.disconnect();
        QCOMPARE(ReadBytes(db.fileName()), before);
        // Only the database itself may remain in the folder, so a partly written backup must have
        // been removed.
        QCOMPARE(EntriesOf(db.dir()), QStringList{QStringLiteral("pelkom.sdb")});
    }

    // Files that are no delivered catalogue are refused before anything is written.
    void refusesWhatIsNoCatalogue_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        // The three keywords missing, folder and text make the file in the test body. Every other
        // setup is SQL run on a copy of the next edition. The expected reason is a part of the
        // refusal text.
        QTest::newRow("missing") << "missing"
                                 << "it does not exist";
        QTest::newRow("a folder") << "folder"
                                  << "it is not a regular file";
        QTest::newRow("text") << "text"
                              << "it cannot be read as a database";
        QTest::newRow("first layout") << "DELETE FROM katalogus; PRAGMA user_version = 0"
                                      << "layout 0";
        QTest::newRow("later layout") << "PRAGMA user_version = 99"
                                      << "later version";
        QTest::newRow("two editions") << "INSERT INTO katalogus VALUES ('2028-1', '2028-01-01')"
                                      << "no valid edition";
        QTest::newRow("bad edition name") << "UPDATE katalogus SET kiadas = '../x'"
                                          << "no valid edition";
        QTest::newRow("table missing") << "DROP TABLE iszkorlat"
                                       << "no table \"iszkorlat\"";
        QTest::newRow("a view instead of a table")
            << "DROP TABLE csatoltelem; CREATE VIEW csatoltelem AS SELECT * FROM iszkorlat"
            << "no table \"csatoltelem\"";
        QTest::newRow("column missing") << "ALTER TABLE csatoltelem DROP COLUMN kapcsolattipus"
                                        << "no column \"kapcsolattipus\"";
        // hex(zeroblob(2500)) yields 5000 zeros, and replace turns them into 5000 'x' characters.
        // That is above the 4000 the check allows.
        QTest::newRow("value too long") << "UPDATE elem SET megj = replace(hex(zeroblob(2500)), '0', 'x') WHERE rowid "
                                           "= (SELECT MIN(rowid) FROM elem)"
                                        << "values longer than 4000";
    }
    void refusesWhatIsNoCatalogue()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("new.sdb"));
        if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else if (setup == QLatin1String("text")) {
            WriteBytes(file, "not a database at all, not even close to one");
        } else if (setup != QLatin1String("missing")) {
            QVERIFY(QFile::copy(nextFile(), file));
            // The copy gets owner read and write, so the setup SQL can change it.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            Dataset edit;
            // This connection stays open until the end of the else branch, where edit is
            // destroyed.
            edit.setDatabaseName(file);
            edit.execSQL(setup);
        }
        TestDatabase db(TestDatabase::CopyOf{*users_});
        const QStringList before = DatabaseContent(db.fileName());
        QString preview, update;
        try {
            PreviewCatalogueUpdate(db.datasets(), file);
        } catch (const ECatalogueRefused& refused) {
            preview = refused.reason;
        }
        try {
            UpdateCatalogue(db.datasets(), file, ConflictChoice::KeepMine);
        } catch (const ECatalogueRefused& refused) {
            update = refused.reason;
        }
        QVERIFY2(preview.contains(reason), qPrintable(preview));
        // The preview and the update must refuse with the same reason. The content comparison and
        // the empty backup list show the refusal came before any write.
        QCOMPARE(update, preview);
        db.datasets().dsCom.disconnect();
        QCOMPARE(DatabaseContent(db.fileName()), before);
        QVERIFY(BackupsIn(db.dir()).isEmpty());
    }

    // A delivered value that a server's column cannot hold (SQLite keeps a text in a REAL column as
    // given) refuses the file, as the file's checks do, and writes nothing.
    void serverRefusesAValueItCannotHold()
    {
        if (!OnServer()) QSKIP("a file keeps any value as given");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("new.sdb"));
        QVERIFY(QFile::copy(nextFile(), file));
        // The copy gets owner read and write so the edit below can change it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            Dataset edit;
            edit.setDatabaseName(file);
            // The file keeps a text in the REAL column listaar. Only loading it into the server
            // can show the value does not fit.
            edit.execSQL(QStringLiteral("UPDATE gyartoelem SET listaar = 'on request' WHERE rowid = (SELECT MIN(rowid) "
                                        "FROM gyartoelem)"));
        }
        TestDatabase db(TestDatabase::CopyOf{*users_});
        const QStringList before = DatabaseContent(db.fileName());
        QString preview, update;
        try {
            PreviewCatalogueUpdate(db.datasets(), file);
        } catch (const ECatalogueRefused& refused) {
            preview = refused.reason;
        }
        try {
            UpdateCatalogue(db.datasets(), file, ConflictChoice::KeepMine);
        } catch (const ECatalogueRefused& refused) {
            update = refused.reason;
        }
        // The reason names the file, the table and the server's error code, and must be given by
        // both the preview and the update.
        QVERIFY2(preview.startsWith(QStringLiteral("The file \"%1\" is no delivered catalogue: the table "
                                                   "\"gyartoelem\" holds a value the database server does not take "
                                                   "(22P02 - ")
                                        .arg(file)),
                 qPrintable(preview));
        QCOMPARE(update, preview);
        db.datasets().dsCom.disconnect();
        QCOMPARE(DatabaseContent(db.fileName()), before);
    }

    // At start: the offer comes once per edition, No (the default) changes nothing; Yes updates.
    void offerAtStart()
    {
        TestDatabase db(TestDatabase::CopyOf{*users_});
        ScriptedPrompter prompter;
        // On a server the update is every desk's, and no backup is made.
        prompter.expectPrefix(Kind::YesNo,
                              OnServer() ? QStringLiteral("A newer module catalogue is delivered with the program: "
                                                          "edition 2027-1 of 2027-01-15 (the server's database: "
                                                          "edition 2024-1 of 2024-03-01).")
                                         : QStringLiteral("A newer module catalogue is delivered with the program: "
                                                          "edition 2027-1 of 2027-01-15 (yours: edition 2024-1 of "
                                                          "2024-03-01)."),
                              Answer::No);
        QVERIFY(!OfferCatalogueUpdate(db.datasets(), nextFile(), prompter));
        QVERIFY(prompter.allSeen());
        // The default button is No, so pressing Enter keeps the catalogue unchanged.
        QCOMPARE(prompter.messages().constLast().defaultButton, Answer::No);
        QVERIFY(prompter.messages().constLast().text.contains(QStringLiteral("Withdrawn modules (1): AF B125-625")));
        // The closing question about every user of the database appears only on a server.
        QCOMPARE(prompter.messages().constLast().text.endsWith(
                     QStringLiteral("Update the catalogue of the server's database now, for every user of it? "
                                    "Projects, agreed prices and prices changed in maintenance mode are kept.")),
                 OnServer());
        // The price is still the installed edition's, so answering No changed nothing.
        QCOMPARE(ListPrice(db, QStringLiteral("TORVA"), QStringLiteral("AF D400-625")), QStringLiteral("126400.0"));
        // Asked once for this edition.
        QVERIFY(!OfferCatalogueUpdate(db.datasets(), nextFile(), prompter));
        QVERIFY(prompter.allSeen());
        // The second call showed no new message, so the refusal of edition 2027-1 is remembered.
        QCOMPARE(prompter.messages().size(), 1);
        QVERIFY(BackupsIn(db.dir()).isEmpty());
    }

    void offerAcceptedWithAConflict()
    {
        TestDatabase db(TestDatabase::CopyOf{*users_});
        ChangeInMaintenanceMode(db, QStringLiteral("TORVA"), QStringLiteral("AF D400-625"), QStringLiteral("128000"));
        ScriptedPrompter prompter;
        prompter.expectPrefix(Kind::YesNo, QStringLiteral("A newer module catalogue"), Answer::Yes);
        // The second question lists each conflict as yours against the new catalogue, lines
        // separated by CRLF. Yes keeps the maintenance prices.
        prompter.expect(Kind::YesNo,
                        QStringLiteral("These list prices were changed in maintenance mode, and the new catalogue has "
                                       "other prices:\r\n  TORVA AF D400-625: yours 128,000, new catalogue "
                                       "130,000\r\n\r\nKeep your prices? Choose No to take the prices of the new "
                                       "catalogue."),
                        Answer::Yes);
        prompter.expect(Kind::Information,
                        OnServer() ? QStringLiteral("The catalogue of the server's database was updated to edition "
                                                    "2027-1.")
                                   : QStringLiteral("The catalogue was updated to edition 2027-1. The database as "
                                                    "it was is saved as \"%1\".")
                                         .arg(QDir(db.dir()).filePath(QStringLiteral("pelkom.sdb.bak-2024-1"))));
        QVERIFY(OfferCatalogueUpdate(db.datasets(), nextFile(), prompter));
        QVERIFY(prompter.allSeen());
        // The conflict question defaults to Yes, so pressing Enter keeps the user's prices.
        QCOMPARE(prompter.messages().at(1).defaultButton, Answer::Yes);
        // D400-625 keeps the user's 128000. RACS32, not changed by the user, takes the new
        // edition's 37600.
        QCOMPARE(ListPrice(db, QStringLiteral("TORVA"), QStringLiteral("AF D400-625")), QStringLiteral("128000.0"));
        QCOMPARE(ListPrice(db, QStringLiteral("TORVA"), QStringLiteral("AF RACS32")), QStringLiteral("37600.0"));
        // Nothing newer to offer now.
        QVERIFY(!OfferCatalogueUpdate(db.datasets(), nextFile(), prompter));
        // Only the three messages of the accepted update were shown. The edition is now installed,
        // so the third call asked nothing.
        QCOMPARE(prompter.messages().size(), 3);
    }

    void noOfferWithoutANewerUsableCatalogue_data()
    {
        QTest::addColumn<QString>("delivered");
        // "" names no file, "same" names the build's delivered database, and "text" writes a file
        // that is not a database. Each must return false without a prompt or a change.
        QTest::newRow("none named") << "";
        QTest::newRow("the same edition") << "same";
        QTest::newRow("not a catalogue") << "text";
    }
    void noOfferWithoutANewerUsableCatalogue()
    {
        QFETCH(QString, delivered);
        TestDatabase db(TestDatabase::CopyOf{*users_});
        QString file;
        if (delivered == QLatin1String("same")) file = QStringLiteral(KELVADA_DELIVERED_DB);
        if (delivered == QLatin1String("text")) {
            file = QDir(db.dir()).filePath(QStringLiteral("new.sdb"));
            WriteBytes(file, "text");
        }
        const QStringList before = DatabaseContent(db.fileName());
        ScriptedPrompter prompter;
        QVERIFY(!OfferCatalogueUpdate(db.datasets(), file, prompter));
        QVERIFY(prompter.messages().isEmpty());
        db.datasets().dsCom.disconnect();
        QCOMPARE(DatabaseContent(db.fileName()), before);
    }
};

// Wraps the class in the test's main function under a name that says the cases run on each engine.
// The slots read OnServer() to skip cases or choose their expectations.
KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestCatalogueUpdate)
#include "tst_catalogueupdate.moc"
