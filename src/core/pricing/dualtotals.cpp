/*
 * Computes the second-currency amount of a total and builds the texts that show it. GetDualTotal
 * decides whether a second amount applies and rounds it. Both text functions call GetDualTotal and
 * add the second amount only when it is shown, so a document total and a label always agree on
 * whether a second currency appears.
 */
#include "pricing/dualtotals.h"

#include "pricing/currencies.h"
#include "pricing/skchangeover.h"
#include "shell/rounding.h"
#include "shell/textformat.h"

namespace kelvada {

TDualTotal GetDualTotal(double total, const QString& projectCurrency, bool showSKKTotal,
                        const TCurrencyTable& currencies)
{
    TDualTotal dual;
    // A koruna project always gets a euro amount. With SKKPerEUR at 30.126, a total of 3012.6
    // gives 100 EUR before rounding.
    if (projectCurrency == QLatin1String("SKK")) {
        dual = {true, total / SKKPerEUR, QStringLiteral("EUR")};
    } else if (projectCurrency == QLatin1String("EUR") && showSKKTotal) {
        dual = {true, total * SKKPerEUR, QStringLiteral("SKK")};
    } else {
        // Any other currency, or euro with the setting off, returns the default record: shown
        // false, amount 0 and no currency.
        return dual;
    }
    // The amount is rounded to the precision of the second currency, not of the project's
    // currency.
    dual.amount = RoundHalfUp(dual.amount, GetCurrencyPrecision(currencies, dual.currency));
    return dual;
}

QString DualTotalDocumentText(double total, const QString& projectCurrency, bool showSKKTotal,
                              const TCurrencyTable& currencies, const QLocale& locale)
{
    const QString first = Format(QStringLiteral("%s [%s]"), FormatAmount(total, currencies, projectCurrency, locale),
                                 GetCurrencyNotation(currencies, projectCurrency));
    const TDualTotal dual = GetDualTotal(total, projectCurrency, showSKKTotal, currencies);
    // With no second currency, the document text is only the project amount and its sign.
    if (!dual.shown) return first;
    return Format(QStringLiteral("%s [%s] / %s [%s]"), FormatAmount(total, currencies, projectCurrency, locale),
                  GetCurrencyNotation(currencies, projectCurrency),
                  FormatAmount(dual.amount, currencies, dual.currency, locale),
                  GetCurrencyNotation(currencies, dual.currency));
}

QString DualTotalLabelText(const QString& label, double total, const QString& projectCurrency, bool showSKKTotal,
                           const TCurrencyTable& currencies, const QLocale& locale)
{
    const TDualTotal dual = GetDualTotal(total, projectCurrency, showSKKTotal, currencies);
    if (!dual.shown) return label;
    return Format(QStringLiteral("%s / %s [%s]"), label, FormatAmount(dual.amount, currencies, dual.currency, locale),
                  GetCurrencyNotation(currencies, dual.currency));
}

} // namespace kelvada
