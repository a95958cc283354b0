// Changes of a country's currency: the koruna/euro changeover at start-up (forward only) and the
// manufacturer currency check that freezes list prices for a project.

#include "pricing/currencies.h"
#include "pricing/mfcurrency.h"
#include "pricing/skchangeover.h"

#include "engines.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// Reads one manufacturer's list prices ordered by type code into one space-separated string,
// through dsCom3 so the dataset the code under test uses is left alone; the dataset is closed
// before returning.
QString Prices(TestDatabase& db, const QString& manufac)
{
    QStringList prices;
    Dataset& ds = db.datasets().dsCom3;
    RunQuery(ds, QStringLiteral("SELECT listaar FROM gyartoelem WHERE gyartokod='%1' ORDER BY tipuskod").arg(manufac));
    for (; !ds.eof(); ds.next())
        prices << ds.field(0).asString();
    ds.close();
    return prices.join(QLatin1Char(' '));
}

// A fresh prompter with no expectations is used, since loading is only setup here.
TCurrencyTable Currencies(TestDatabase& db)
{
    ScriptedPrompter prompter;
    TCurrencyTable table;
    LoadCurrencies(db.dsCom(), table, prompter);
    return table;
}

// The question asks for the rate from the manufacturer's current currency to the one recorded with
// the project.
const QString kRatePrompt = QStringLiteral(
    "The price specification of the project is not complete (there are modules with current list prices)|and the "
    "currency of the manufacturer has been changed since the project was created.|To continue, please specify the "
    "following exchange rate:|1 EUR = ? SKK");

// A project of the Slovak manufacturer recorded in koruna, using B1 once and S1 twice, after
// Slovakia moved to the euro (list prices 500 and 100 euro).
int SlovakProject(TestDatabase& db)
{
    // Slovakia now uses the euro, and TATRA's B1 and S1 list prices are set in euro.
    db.exec(QStringLiteral("UPDATE orszag SET penznemkod='EUR' WHERE kod='SK'"));
    db.exec(QStringLiteral("UPDATE gyartoelem SET listaar=500 WHERE gyartokod='TATRA' AND elemkod='B1'"));
    db.exec(QStringLiteral("UPDATE gyartoelem SET listaar=100 WHERE gyartokod='TATRA' AND elemkod='S1'"));
    // The project records SKK as the manufacturer's currency at creation, which differs from the
    // current EUR and triggers the check.
    db.exec(QStringLiteral("INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES "
                           "('SK', 'N', 'TATRA', 'SKK', 1, 'SKK')"));
    db.exec(QStringLiteral("INSERT INTO szakasz (projektazon, megnev) VALUES (1, 'S')"));
    db.exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev) VALUES (1, 1, 'MH1')"));
    // B1 is used once and S1 twice (the db column), yet the frozen price rows below have one row
    // per module type.
    db.exec(
        QStringLiteral("INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
                       "displayelemkod, db, tomeg) VALUES (1, 1, 1, 'AFE', 'B1', 'AFE', 'B1', 1, 2400), "
                       "(1, 1, 1, 'AGY', 'S1', 'AGY', 'S1', 2, 500)"));
    // The project takes the first generated key.
    return 1;
}

} // namespace

class TestCurrencyChanges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void changeover_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("prices");
        // TATRA's koruna prices 15063.0, 3012.6 and 1000.0 are divided by 30.126: 500.0, 100.0 and
        // 1000/30.126 = 33.194..., rounded to 33.19.
        QTest::newRow("2009, koruna: to euro") << 2009 << "SKK"
                                               << "EUR"
                                               << "500.0 100.0 33.19";
        // A first start in any later year still performs the conversion.
        QTest::newRow("later year, koruna: to euro") << 2026 << "SKK"
                                                     << "EUR"
                                                     << "500.0 100.0 33.19";
        QTest::newRow("already euro") << 2026 << "EUR"
                                      << "EUR"
                                      << "15063.0 3012.6 1000.0";
        // A clock set before 2009 must not convert the stored euro prices back to koruna.
        QTest::newRow("clock in 2008, euro: no way back") << 2008 << "EUR"
                                                          << "EUR"
                                                          << "15063.0 3012.6 1000.0";
        // Before 2009 a koruna country is left as it is.
        QTest::newRow("2008, koruna: nothing due") << 2008 << "SKK"
                                                   << "SKK"
                                                   << "15063.0 3012.6 1000.0";
    }
    void changeover()
    {
        QFETCH(int, year);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, prices);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        db.exec(QStringLiteral("UPDATE orszag SET penznemkod='%1' WHERE kod='SK'").arg(before));
        const TCurrencyTable currencies = Currencies(db);
        ScriptedPrompter prompter;
        // The year is passed in, so each case can be run without changing the clock.
        QVERIFY(UpdateDBSKSpecific(db.dsCom(), currencies, year, prompter));
        QCOMPARE(db.value(QStringLiteral("SELECT penznemkod FROM orszag WHERE kod='SK'")), after);
        QCOMPARE(Prices(db, QStringLiteral("TATRA")), prices);
        // The HUF manufacturer's prices are never touched by the changeover.
        QCOMPARE(Prices(db, QStringLiteral("TORVA")), QStringLiteral("150000.0 30000.0"));
        // A second start changes nothing.
        QVERIFY(UpdateDBSKSpecific(db.dsCom(), currencies, year, prompter));
        QCOMPARE(Prices(db, QStringLiteral("TATRA")), prices);
        QVERIFY(prompter.allSeen());
    }

    void failedChangeoverRollsBack()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        db.exec(
            QStringLiteral("CREATE TRIGGER block BEFORE UPDATE ON gyartoelem BEGIN SELECT RAISE(ABORT, 'no'); END"));
        const TCurrencyTable currencies = Currencies(db);
        ScriptedPrompter prompter;
        // The expected SQL shows the conversion: "+0.0" makes the division floating even for
        // integer prices, and 1e-15 lifts a quotient just below a half before ROUND to two
        // decimals.
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"UPDATE gyartoelem SET "
                                                          "listaar=ROUND((listaar+0.0)/30.1260+1e-15, 2)"));
        QVERIFY(!UpdateDBSKSpecific(db.dsCom(), currencies, 2010, prompter));
        // The country still reads SKK, so the failed price step leaves no half-done changeover.
        QCOMPARE(db.value(QStringLiteral("SELECT penznemkod FROM orszag WHERE kod='SK'")), "SKK");
        QVERIFY(prompter.allSeen());
    }

    void mfCurrencyWithoutQuestion_data()
    {
        QTest::addColumn<bool>("sameCurrency");
        QTest::addColumn<bool>("allPriced");
        // The recorded currency equals the current one, so there is nothing to ask.
        QTest::newRow("recorded currency is current") << true << false;
        // Every module already has an agreed price row, so no current list price is in use.
        QTest::newRow("every module has a price row") << false << true;
    }
    void mfCurrencyWithoutQuestion()
    {
        QFETCH(bool, sameCurrency);
        QFETCH(bool, allPriced);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int project = SlovakProject(db);
        if (sameCurrency) db.exec(QStringLiteral("UPDATE projekt SET gypenznemkod='EUR'"));
        if (allPriced) db.exec(QStringLiteral("INSERT INTO ar VALUES (1, 'AFE', 'B1', 1, 0), (1, 'AGY', 'S1', 1, 0)"));
        // The price rows are counted first to show the check adds none when it does not ask.
        const int rows = db.count(QStringLiteral("SELECT COUNT(*) FROM ar"));
        ScriptedPrompter prompter;
        QVERIFY(CheckMfCurrency(db.dsCom(), Currencies(db), project, prompter));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM ar")), rows);
        QVERIFY(prompter.allSeen());
    }

    void mfCurrencyAsksForTheRate_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("frozen");
        // At 30.126, B1 freezes at 500 × 30.126 = 15063.0 and S1 at 100 × 30.126 = 3012.6, each
        // with a zero difference.
        QTest::newRow("the official rate") << "30.126" << true << false << "AFE 15063.0 0.0|AGY 3012.6 0.0";
        // The rate is rounded to 30.1265 first: 500 × 30.1265 = 15063.25 and 100 × 30.1265 =
        // 3012.65.
        QTest::newRow("rounded to four decimals") << "30.12649" << true << false << "AFE 15063.25 0.0|AGY 3012.65 0.0";
        // An empty answer declines without an error message and writes nothing.
        QTest::newRow("empty answer") << "" << false << false << "";
        QTest::newRow("zero") << "0" << false << true << "";
        QTest::newRow("negative") << "-30" << false << true << "";
        QTest::newRow("not a number") << "abc" << false << true << "";
        // A rate that rounds to 0.0000 would freeze every price at zero.
        QTest::newRow("rounds to zero") << "0.00004" << false << true << "";
    }
    void mfCurrencyAsksForTheRate()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, invalid);
        QFETCH(QString, frozen);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int project = SlovakProject(db);
        ScriptedPrompter prompter;
        // Every case answers the rate question with Yes; only the typed text differs.
        prompter.expect(Kind::InputText, kRatePrompt, Answer::Yes, answer);
        // The error is expected only for answers that are given but unusable.
        if (invalid) prompter.expect(Kind::Error, QStringLiteral("Invalid value."));
        QCOMPARE(CheckMfCurrency(db.dsCom(), Currencies(db), project, prompter), accepted);
        QStringList rows;
        Dataset& ds = db.datasets().dsCom3;
        // The frozen rows are read through dsCom3, one per module type, ordered by type code.
        RunQuery(ds, QStringLiteral("SELECT tipuskod, gylistaar, kulonbozet FROM ar ORDER BY tipuskod"));
        for (; !ds.eof(); ds.next())
            rows << ds.field(0).asString() + " " + ds.field(1).asString() + " " + ds.field(2).asString();
        ds.close();
        // A rejected or declined answer leaves ar with no rows at all.
        QCOMPARE(rows.join(QLatin1Char('|')), frozen);
        QVERIFY(prompter.allSeen());
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestCurrencyChanges)
#include "tst_currencychanges.moc"
