// The currency table, amount masks, the dual totals rule, and the manufacturer and currency lists.

#include "pricing/currencies.h"
#include "pricing/dualtotals.h"
#include "pricing/manufacturers.h"

#include "engines.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// A currency whose decimals are no number: a text in the file's typeless column, none on the server.
QStringList CurrencyScripts()
{
    // The second script differs by engine, but either way the loaded table ends up with four
    // currencies, one of them XTS whose decimals value cannot be read as a number.
    return {QStringLiteral("records_catalogue.sql"), kelvada::test::OnServer()
                                                         ? QStringLiteral("unknown_decimals_currency.sql")
                                                         : QStringLiteral("typeless_currency.sql")};
}

} // namespace

class TestCurrencies : public QObject {
    Q_OBJECT

    TCurrencyTable loaded()
    {
        // Each call builds a fresh database from the same scripts, so every data row starts from
        // identical content; only the returned table outlives the database.
        TestDatabase db(CurrencyScripts());
        ScriptedPrompter prompter;
        TCurrencyTable table;
        LoadCurrencies(db.dsCom(), table, prompter);
        return table;
    }

private slots:
    // The C locale is the default so grouping and decimal signs in every expected text are "," and
    // "." whatever the host's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void notationAndPrecision_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<int>("precision");
        QTest::newRow("euro") << "EUR"
                              << "€" << 2;
        QTest::newRow("forint without decimals") << "HUF"
                                                 << "Ft" << 0;
        // A decimals value that does not parse falls back to two places, while the stored sign is
        // still returned.
        QTest::newRow("decimals not a number") << "XTS"
                                               << "T" << 2;
        // A code absent from the table, the empty code included, yields the "?" sign and two
        // decimals.
        QTest::newRow("unknown code") << "USD"
                                      << "?" << 2;
        QTest::newRow("empty code") << ""
                                    << "?" << 2;
    }
    void notationAndPrecision()
    {
        QFETCH(QString, code);
        QFETCH(QString, sign);
        QFETCH(int, precision);
        const TCurrencyTable table = loaded();
        // The row count is checked on every row, so a fallback result cannot come from a load that
        // silently dropped rows.
        QCOMPARE(table.count(), 4);
        QCOMPARE(GetCurrencyNotation(table, code), sign);
        QCOMPARE(GetCurrencyPrecision(table, code), precision);
    }

    void failedLoadLeavesTheTableEmpty()
    {
        TestDatabase db(CurrencyScripts());
        // Dropping the currency table makes the load query fail on every engine.
        db.exec(QStringLiteral("DROP TABLE penznem"));
        ScriptedPrompter prompter;
        // Only the start of the error text is matched.
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database query error."));
        TCurrencyTable table;
        // The table is filled beforehand so the test shows that a failed load empties it instead
        // of leaving stale entries.
        table.add(QStringLiteral("OLD"), QStringLiteral("o"), QStringLiteral("1"));
        LoadCurrencies(db.dsCom(), table, prompter);
        QCOMPARE(table.count(), 0);
        QVERIFY(prompter.allSeen());
    }

    void amountMasks_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // 1234.5 is exact in binary; half-to-even would give 1,234, so "1,235" shows halves
        // rounding up.
        QTest::newRow("0 decimals") << 0 << "#,##0" << 1234.5 << "1,235";
        // 1234567.125 is also exact in binary, so "...13" rather than "...12" again proves half-up
        // rounding and not banker's rounding.
        QTest::newRow("2 decimals") << 2 << "#,##0.00" << 1234567.125 << "1,234,567.13";
        QTest::newRow("3 decimals") << 3 << "#,##0.000" << 0.5 << "0.500";
    }
    void amountMasks()
    {
        QFETCH(int, precision);
        QFETCH(QString, mask);
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountMask(precision), mask);
        TCurrencyTable table;
        // The precision is stored as text, the way the decimals column holds it, in a one-currency
        // table that keeps FormatAmount apart from the database.
        table.add(QStringLiteral("C"), QStringLiteral("c"), QString::number(precision));
        QCOMPARE(FormatAmount(amount, table, QStringLiteral("C"), QLocale::c()), text);
    }

    void dualTotals_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("showSKK");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("label");
        // A koruna total is always followed by its euro value whatever the setting: 30126 Sk /
        // 30.126 = 1000.00 €.
        QTest::newRow("koruna: always with euro") << "SKK" << false << 30126.0 << "30,126.00 [Sk] / 1,000.00 [€]"
                                                  << "Total / 1,000.00 [€]";
        // A euro total shows its koruna value only with the setting on: 100 € × 30.126 = 3012.60
        // Sk.
        QTest::newRow("euro with the setting on") << "EUR" << true << 100.0 << "100.00 [€] / 3,012.60 [Sk]"
                                                  << "Total / 3,012.60 [Sk]";
        QTest::newRow("euro with the setting off") << "EUR" << false << 100.0 << "100.00 [€]"
                                                   << "Total";
        // HUF has no second currency and zero decimals, so 1000 prints as "1,000" alone.
        QTest::newRow("other currencies never") << "HUF" << true << 1000.0 << "1,000 [Ft]"
                                                << "Total";
        // 15.063 Sk prints at two decimals as 15.06, while 15.063 / 30.126 = 0.5 prints as 0.50 €.
        QTest::newRow("euro rounded half up") << "SKK" << false << 15.063 << "15.06 [Sk] / 0.50 [€]"
                                              << "Total / 0.50 [€]";
    }
    void dualTotals()
    {
        QFETCH(QString, currency);
        QFETCH(bool, showSKK);
        QFETCH(double, total);
        QFETCH(QString, document);
        QFETCH(QString, label);
        const TCurrencyTable table = loaded();
        QCOMPARE(DualTotalDocumentText(total, currency, showSKK, table, QLocale::c()), document);
        // The label form puts the caption where the document form has the first amount, and keeps
        // the second currency part unchanged.
        QCOMPARE(DualTotalLabelText(QStringLiteral("Total"), total, currency, showSKK, table, QLocale::c()), label);
    }

    void manufacturerAndCurrencyLists()
    {
        TestDatabase db(CurrencyScripts());
        // The project gets the first generated key, which QueryCurrencyOfProject is asked for
        // below as 1.
        db.exec(QStringLiteral("INSERT INTO projekt (megnev, penznemkod) VALUES ('P', 'EUR')"));
        ScriptedPrompter prompter;
        QList<TManufacItem> items;
        QVERIFY(QueryManufacturers(db.dsCom(), items, prompter));
        QStringList shown;
        for (const TManufacItem& item : items)
            shown << item.megnev + "/" + item.codes.first + "/" + item.codes.second;
        // The expected order is neither alphabetical by name nor by code, so the comparison fixes
        // the order the query returns.
        QCOMPARE(shown, (QStringList{"Donau Betonwerk/DONAU/EUR", "Torva/TORVA/HUF", "Tatra Prefa/TATRA/SKK"}));
        QStringList codes;
        QVERIFY(QueryCurrencyCodes(db.dsCom(), codes, prompter));
        // XTS is in the currency table yet missing here, so this list is not simply every row of
        // that table.
        QCOMPARE(codes, (QStringList{"EUR", "HUF", "SKK"}));
        QString currency;
        QVERIFY(QueryCurrencyOfManufac(db.dsCom(), QStringLiteral("TATRA"), currency, prompter));
        QCOMPARE(currency, QStringLiteral("SKK"));
        QVERIFY(QueryCurrencyOfProject(db.dsCom(), 1, currency, prompter));
        QCOMPARE(currency, QStringLiteral("EUR"));
        QVERIFY(prompter.allSeen());
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestCurrencies)
#include "tst_currencies.moc"
