// Catalogue maintenance: the maintenance branch, the module grid query, and changing a list price,
// which only maintenance mode allows; on the file and on a server database (as its tables' owner).

#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include "pricing/cataloguemaintenance.h"
#include "pricing/currencies.h"
#include "shell/appsettings.h"

#include <QTest>

using namespace kelvada;
using kelvada::test::Rows;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// The manufacturer code is put into the query with arg; only codes fixed by the tests are passed
// in.
const QString kPriceSql =
    QStringLiteral("SELECT listaar FROM gyartoelem WHERE gyartokod='%1' AND tipuskod='AF' AND elemkod='D400-625'");

// Only the maintenance flag differs from default settings, and ModifyListPrice refuses any change
// when it is off.
TAppSettings Maintenance(bool on)
{
    TAppSettings settings;
    settings.MaintenanceMode = on;
    return settings;
}

} // namespace

class TestCatalogueMaintenance : public QObject {
    Q_OBJECT
private slots:
    void branchHasCountriesWithManufacturersOnly()
    {
        TestDatabase db;
        // A country without a manufacturer is added, and it must not appear in the branch.
        db.exec(QStringLiteral("INSERT INTO orszag VALUES ('CZ', 'Czechia', 'EUR')"));
        ScriptedPrompter prompter;
        TMtBranch branch;
        QVERIFY(QueryMtBranch(db.dsCom(), prompter, branch));
        QStringList captions;
        for (const TMtCountry& country : branch.countries)
            captions << country.caption;
        // Ordered by caption; Czechia has no manufacturer.
        QCOMPARE(captions, (QStringList{QStringLiteral("Austria"), QStringLiteral("Hungary"), QStringLiteral("Poland"),
                                        QStringLiteral("Romania"), QStringLiteral("Slovakia")}));
        // Index 1 is Hungary because of the caption order checked above.
        const TMtCountry& hungary = branch.countries[1];
        QCOMPARE(hungary.code, QStringLiteral("HU"));
        QCOMPARE(hungary.manufacturers.size(), 2);
        QCOMPARE(hungary.manufacturers[0].name, QStringLiteral("Pannon Beton"));
        QCOMPARE(hungary.manufacturers[1].code, QStringLiteral("TORVA"));
        // The module types in the order of their codes on either engine, also after a type's row has
        // changed (which moves it to the end of a server table).
        db.exec(QStringLiteral("UPDATE elemtipus SET megnev=megnev WHERE kod='AF'"));
        QVERIFY(QueryMtBranch(db.dsCom(), prompter, branch));
        QCOMPARE(branch.typeCodes, (QStringList{QStringLiteral("AF"), QStringLiteral("AFE"), QStringLiteral("AFEF"),
                                                QStringLiteral("AFLY"), QStringLiteral("AGY"), QStringLiteral("ASZ"),
                                                QStringLiteral("CSE"), QStringLiteral("EGY"), QStringLiteral("SZGY")}));
        QCOMPARE(TypeCaption(QStringLiteral("AFE")), QStringLiteral("Base Modules"));
    }

    void gridQuery_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("columns");
        QTest::newRow("base modules") << QStringLiteral("AFE") << 8;
        QTest::newRow("taper modules") << QStringLiteral("ASZ") << 9;
        QTest::newRow("connectors") << QStringLiteral("CSE") << 4;
        QTest::newRow("other modules") << QStringLiteral("EGY") << 3;
        QTest::newRow("holes have no grid") << QStringLiteral("AFLY") << 0;
    }
    void gridQuery()
    {
        QFETCH(QString, type);
        QFETCH(int, columns);
        TestDatabase db;
        ScriptedPrompter prompter;
        Dataset& dsQry = db.datasets().dsQry;
        // Holes have no grid, so QueryModules returns false for "AFLY", and that row stops here.
        QCOMPARE(QueryModules(dsQry, QStringLiteral("TORVA"), type, prompter), columns > 0);
        if (columns == 0) return;
        QCOMPARE(dsQry.fieldCount(), columns);
        QCOMPARE(dsQry.fieldName(0), QStringLiteral("kod"));
        QVERIFY(dsQry.recordCount() > 0);
        // The first column, kod, holds the full code, which starts with the type and a space.
        QVERIFY(dsQry.field(0).asString().startsWith(type + QLatin1Char(' ')));
        // There is one title for each query column, and the list price title carries the currency
        // unit passed in.
        const QStringList titles = ModuleColumnTitles(type, QStringLiteral("Ft"));
        QCOMPARE(titles.size(), columns);
        QVERIFY(titles.contains(QStringLiteral("List Price [Ft]")));
    }

    void priceChangedInMaintenanceMode_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // TORVA rounds to whole units (1234.56 gives 1235), while DONAU keeps two decimals rounded
        // half up (412.345 gives 412.35).
        QTest::newRow("forint has no decimals")
            << QStringLiteral("TORVA") << QStringLiteral("1234.56") << QStringLiteral("1235");
        QTest::newRow("euro keeps two") << QStringLiteral("DONAU") << QStringLiteral("412.345")
                                        << QStringLiteral("412.35");
        QTest::newRow("zero is a price") << QStringLiteral("DONAU") << QStringLiteral("0") << QStringLiteral("0");
    }
    void priceChangedInMaintenanceMode()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QLocale::setDefault(QLocale::c());
        TestDatabase db;
        ScriptedPrompter prompter;
        TCurrencyTable currencies;
        // The loaded currency table gives each manufacturer's rounding, so it must be filled
        // before a price is changed.
        LoadCurrencies(db.dsCom(), currencies, prompter);
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        QVERIFY(ModifyListPrice(db.dsCom(), currencies, Maintenance(true), prompter, manufacturer,
                                QStringLiteral("AF D400-625"), typed));
        // The values are compared as numbers, so "1235" and "1235.0" from different engines are
        // equal.
        QCOMPARE(db.value(kPriceSql.arg(manufacturer)).toDouble(), stored.toDouble());
        QVERIFY(prompter.allSeen());
    }

    void priceRefused_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each refused input shows its message and leaves the price unchanged, with no row in
        // karbantartottar.
        QTest::newRow("outside maintenance mode")
            << false << QStringLiteral("100") << QStringLiteral("List prices can be changed in maintenance mode only.");
        QTest::newRow("not a number") << true << QStringLiteral("12x") << QStringLiteral("Invalid value.");
        QTest::newRow("negative") << true << QStringLiteral("-5") << QStringLiteral("Invalid value.");
        QTest::newRow("infinite") << true << QStringLiteral("inf") << QStringLiteral("Invalid value.");
        // 100000000 is one more than the largest accepted price, 99999999.
        QTest::newRow("absurdly large") << true << QStringLiteral("100000000")
                                        << QStringLiteral(
                                               "Invalid value. The list price must not be greater than 99999999.");
        // Text that is not a number is refused as an invalid value, and the tables stay as they
        // were.
        QTest::newRow("SQL in the text") << true << QStringLiteral("1; DROP TABLE elem")
                                         << QStringLiteral("Invalid value.");
    }
    void priceRefused()
    {
        QFETCH(bool, maintenance);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale::c());
        TestDatabase db;
        ScriptedPrompter prompter;
        TCurrencyTable currencies;
        LoadCurrencies(db.dsCom(), currencies, prompter);
        const QString before = db.value(kPriceSql.arg(QStringLiteral("TORVA")));
        prompter.expect(Kind::Error, message);
        QVERIFY(!ModifyListPrice(db.dsCom(), currencies, Maintenance(maintenance), prompter, QStringLiteral("TORVA"),
                                 QStringLiteral("AF D400-625"), typed));
        QCOMPARE(db.value(kPriceSql.arg(QStringLiteral("TORVA"))), before);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM karbantartottar")), 0);
        QVERIFY(prompter.allSeen());
    }

    // A catalogue update keeps the prices changed here: each is recorded with the delivered price it
    // replaced, which a second change does not overwrite.
    void changedPriceIsRecordedWithTheDeliveredPrice()
    {
        QLocale::setDefault(QLocale::c());
        TestDatabase db;
        ScriptedPrompter prompter;
        TCurrencyTable currencies;
        LoadCurrencies(db.dsCom(), currencies, prompter);
        // The same module is changed twice in a row, first to 130000 and then to 131000.
        for (const char* price : {"130000", "131000"}) {
            prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
            QVERIFY(ModifyListPrice(db.dsCom(), currencies, Maintenance(true), prompter, QStringLiteral("TORVA"),
                                    QStringLiteral("AF D400-625"), QString::fromLatin1(price)));
        }
        // Each value as read (a server writes a real joined into a text without SQLite's ".0").
        QCOMPARE(Rows(db, QStringLiteral("SELECT gyartokod, tipuskod, elemkod, listaar, szallitottar FROM "
                                         "karbantartottar")),
                 QStringList{QStringLiteral("TORVA|AF|D400-625|131000.0|126400.0")});
        QVERIFY(prompter.allSeen());
    }

    void newPriceReachesAProjectWithoutAgreedPrices()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        TCurrencyTable currencies;
        LoadCurrencies(db.dsCom(), currencies, prompter);
        db.exec(QStringLiteral("INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) "
                               "VALUES (1, 'P', 'TORVA', 'HUF', 1, 'HUF')"));
        db.exec(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev) VALUES (1, 1, 'S')"));
        db.exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (1, 1, 1, 'MH1')"));
        db.exec(QStringLiteral("INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, "
                               "displaytipuskod, displayelemkod, db) VALUES (1, 1, 1, 'AF', 'D400-625', 'AF', "
                               "'D400-625', 2)"));
        const QString price =
            QStringLiteral("SELECT ar FROM projektelemar WHERE projektazon=1 AND tipuskod='AF' AND elemkod='D400-625'");
        // Before the change, the project's price is 126400, the same as the delivered price seen
        // above.
        QCOMPARE(db.value(price).toDouble(), 126400.0);
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        QVERIFY(ModifyListPrice(db.dsCom(), currencies, Maintenance(true), prompter, QStringLiteral("TORVA"),
                                QStringLiteral("AF D400-625"), QStringLiteral("130000")));
        // A project without agreed prices follows the new list price.
        QCOMPARE(db.value(price).toDouble(), 130000.0);
        QVERIFY(prompter.allSeen());
    }

    void unknownModuleChangesNothingAndSaysSo()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        TCurrencyTable currencies;
        LoadCurrencies(db.dsCom(), currencies, prompter);
        // An unknown module code fails with a general error, and no row is recorded in
        // karbantartottar.
        prompter.expect(Kind::Error, QStringLiteral("Operation failed."));
        QVERIFY(!ModifyListPrice(db.dsCom(), currencies, Maintenance(true), prompter, QStringLiteral("TORVA"),
                                 QStringLiteral("AF NOSUCH"), QStringLiteral("10")));
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM karbantartottar")), 0);
        QVERIFY(prompter.allSeen());
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestCatalogueMaintenance)
#include "tst_cataloguemaintenance.moc"
