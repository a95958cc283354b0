/*
 * Applies the currency rules of the project page to a record copied from its controls. The steps
 * run in a fixed order: the manufacturer step may reset the currency selection, the currency step
 * then sets the rate, and the rate step normalizes what was typed. The first two steps compare a
 * selection with its tag and then store it, so a repeated call for the same selection changes
 * nothing.
 */
#include "pricing/prjcurrencyfields.h"

#include "db/sqltext.h"
#include "shell/rounding.h"
#include "shell/valuereaders.h"

namespace kelvada {

namespace {

const QString kRateMask = QStringLiteral("0.0000");

void ApplyManufacturer(TPrjCurrencyFields& f, TPrjFieldSender sender)
{
    if (f.manufacIndex == f.manufacTag) return;
    f.manufacTag = f.manufacIndex;
    // Without a sender, the new selection is recorded but the dependent fields stay as loaded.
    if (sender == TPrjFieldSender::None) return;
    if (f.manufacIndex < 0) {
        f.currencyIndex = -1;
        f.currencyTag = -1;
        f.rate.clear();
        f.lpCurrency.clear();
        f.currencyEnabled = false;
        f.rateEnabled = false;
        return;
    }
    f.currencyIndex = static_cast<int>(f.currencyItems.indexOf(f.manufacCurrency));
    // Clearing the tag makes the currency step that follows treat the new index as unhandled, even
    // when it equals the previous one.
    f.currencyTag = -1;
    f.lpCurrency = f.manufacCurrency;
    f.currencyEnabled = true;
}

void ApplyCurrency(TPrjCurrencyFields& f, TPrjFieldSender sender)
{
    if (f.currencyIndex == f.currencyTag) return;
    f.currencyTag = f.currencyIndex;
    if (f.currencyIndex < 0) {
        f.rate.clear();
        f.rateEnabled = false;
    } else if (f.currencyItems.value(f.currencyIndex) == f.lpCurrency) {
        f.rate = FormatFloatMask(1.0, kRateMask, QLocale());
        f.rateEnabled = false;
    } else if (sender != TPrjFieldSender::None) {
        f.rate.clear();
        f.rateEnabled = true;
    }
}

void ApplyRate(TPrjCurrencyFields& f, TPrjFieldSender sender)
{
    // Only leaving the rate field normalizes it. In a comma locale, 1,23456 becomes 1,2346, and
    // unreadable text is cleared.
    if (sender != TPrjFieldSender::ExchRate || f.rate.isEmpty()) return;
    double value = 0;
    if (ParseLocaleFloat(f.rate, value))
        f.rate = FormatFloatMask(RoundHalfUp(value, 4), kRateMask, QLocale());
    else
        f.rate.clear();
}

} // namespace

void PrjGenParFieldExit(TPrjCurrencyFields& fields, TPrjFieldSender sender)
{
    ApplyManufacturer(fields, sender);
    ApplyCurrency(fields, sender);
    ApplyRate(fields, sender);
}

} // namespace kelvada
