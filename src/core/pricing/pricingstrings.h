#pragma once
// Texts of the currency rules.

#include "shell/resstrings.h"

namespace kelvada::PricingStrings {

inline constexpr ResString scapwarning{"AppConsts", "scapwarning", "Warning"};
inline constexpr ResString stxtmfcurrencyrate{
    "AppConsts", "swrncurrencymismatch",
    "The price specification of the project is not complete (there are modules with current list prices)|and "
    "the currency of the manufacturer has been changed since the project was created.|To continue, please "
    "specify the following exchange rate:|1 %s = ? %s"};

} // namespace kelvada::PricingStrings
