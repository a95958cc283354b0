// The rules of the project page's currency fields, on plain values.

#include "pricing/prjcurrencyfields.h"

#include <QLocale>
#include <QTest>

using namespace kelvada;

namespace {

// The currency list fixes the indexes used below: EUR is 0, HUF 1 and SKK 2.
TPrjCurrencyFields Fields()
{
    TPrjCurrencyFields f;
    f.currencyItems = {"EUR", "HUF", "SKK"};
    return f;
}

} // namespace

class TestPrjCurrencyFields : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void choosingAManufacturerTakesItsCurrency()
    {
        TPrjCurrencyFields f = Fields();
        f.currencyEnabled = false;
        f.rateEnabled = false;
        f.manufacIndex = 1;
        f.manufacCurrency = "HUF";
        PrjGenParFieldExit(f, TPrjFieldSender::Manufac);
        // The manufacturer's currency HUF is selected by its index in the currency list.
        QCOMPARE(f.currencyIndex, 1);
        QCOMPARE(f.lpCurrency, QStringLiteral("HUF"));
        QVERIFY(f.currencyEnabled);
        // When the project currency equals the manufacturer's, the rate is 1.0000 and locked.
        QCOMPARE(f.rate, QStringLiteral("1.0000"));
        QVERIFY(!f.rateEnabled);

        // Another project currency empties the rate and opens it for input.
        f.currencyIndex = 0;
        // Index 0 is EUR, which differs from the list price currency HUF.
        PrjGenParFieldExit(f, TPrjFieldSender::Currency);
        QCOMPARE(f.rate, QString());
        QVERIFY(f.rateEnabled);

        // Leaving the currency box again without a change keeps the typed rate.
        f.rate = "300";
        // The field exit compares with the selection it saw last, so an unchanged currency counts
        // as no change.
        PrjGenParFieldExit(f, TPrjFieldSender::Currency);
        QCOMPARE(f.rate, QStringLiteral("300"));

        // Leaving the manufacturer box without a selection empties and disables both fields.
        f.manufacIndex = -1;
        f.manufacCurrency.clear();
        PrjGenParFieldExit(f, TPrjFieldSender::Manufac);
        QCOMPARE(f.currencyIndex, -1);
        QCOMPARE(f.rate, QString());
        QCOMPARE(f.lpCurrency, QString());
        QVERIFY(!f.currencyEnabled);
        QVERIFY(!f.rateEnabled);
    }

    void rateField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The rate keeps four decimals: 12.345678 becomes 12.3457.
        QTest::newRow("more than four decimals") << "12.345678"
                                                 << "12.3457";
        // 0.00005 rounds up to 0.0001, not down to zero.
        QTest::newRow("half up") << "0.00005"
                                 << "0.0001";
        QTest::newRow("whole number") << "310"
                                      << "310.0000";
        // Text that does not parse as a number is cleared.
        QTest::newRow("not a number") << "1-2"
                                      << "";
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }
    void rateField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TPrjCurrencyFields f = Fields();
        f.rate = typed;
        PrjGenParFieldExit(f, TPrjFieldSender::ExchRate);
        QCOMPARE(f.rate, shown);
    }

    void afterLoadingOnlyTheSameCurrencyRuleApplies_data()
    {
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("rateEnabled");
        // Index 1 is HUF, the stored list price currency, so the same-currency rule holds even
        // though the manufacturer now uses SKK.
        QTest::newRow("same currency: 1.0000, locked") << 1 << "1.0000" << false;
        // Index 0 is EUR, which differs from HUF, so the stored rate stays and remains editable.
        QTest::newRow("other currency: stored rate kept") << 0 << "300.0000" << true;
    }
    void afterLoadingOnlyTheSameCurrencyRuleApplies()
    {
        QFETCH(int, currency);
        QFETCH(QString, rate);
        QFETCH(bool, rateEnabled);
        TPrjCurrencyFields f = Fields();
        f.manufacIndex = 0;
        f.manufacCurrency = "SKK"; // the manufacturer's country changed currency since
        f.currencyIndex = currency;
        f.lpCurrency = "HUF";
        f.rate = "300.0000";
        // With no sender, the tags take the current indexes and the stored list price currency is
        // not replaced by the manufacturer's.
        PrjGenParFieldExit(f, TPrjFieldSender::None);
        QCOMPARE(f.manufacTag, 0);
        QCOMPARE(f.currencyTag, currency);
        QCOMPARE(f.lpCurrency, QStringLiteral("HUF"));
        QCOMPARE(f.currencyIndex, currency);
        QCOMPARE(f.rate, rate);
        QCOMPARE(f.rateEnabled, rateEnabled);
    }
};

QTEST_GUILESS_MAIN(TestPrjCurrencyFields)
#include "tst_prjcurrencyfields.moc"
