/*
 * Resource strings for the currency-rate prompt, the country captions and the column titles of the
 * maintenance grid. Each entry names its group and key and carries its English text. The two
 * arrays at the end list the country captions and the grid titles so that they can be walked in
 * order.
 */
#pragma once
// Texts of the currency rules and of the maintenance branch and grid.

#include "shell/resstrings.h"

namespace kelvada::PricingStrings {

inline constexpr ResString scapwarning{"AppConsts", "scapwarning", "Warning"};
// The key is swrncurrencymismatch, not the constant's name. The two %s take the manufacturer's
// current currency, then the project's recorded one, in the order AskRate passes them.
inline constexpr ResString stxtmfcurrencyrate{
    "AppConsts", "swrncurrencymismatch",
    "The price specification of the project is not complete (there are modules with current list prices)|and "
    "the currency of the manufacturer has been changed since the project was created.|To continue, please "
    "specify the following exchange rate:|1 %s = ? %s"};

// Country captions, keyed "SCapCtryName_" + country code.
inline constexpr ResString SCapCtryName_AT{"AppConsts", "SCapCtryName_AT", "Austria"};
// Each caption's key ends in the country code it names, as the comment above the group requires.
inline constexpr ResString SCapCtryName_HR{"AppConsts", "SCapCtryName_HR", "Croatia"};
inline constexpr ResString SCapCtryName_HU{"AppConsts", "SCapCtryName_HU", "Hungary"};
inline constexpr ResString SCapCtryName_PL{"AppConsts", "SCapCtryName_PL", "Poland"};
inline constexpr ResString SCapCtryName_RO{"AppConsts", "SCapCtryName_RO", "Romania"};
inline constexpr ResString SCapCtryName_SK{"AppConsts", "SCapCtryName_SK", "Slovakia"};
// Holds all six captions in the order of their country codes. A caption declared above appears in
// this list only when it is added here as well.
inline constexpr const ResString* CountryNames[] = {&SCapCtryName_AT, &SCapCtryName_HR, &SCapCtryName_HU,
                                                    &SCapCtryName_PL, &SCapCtryName_RO, &SCapCtryName_SK};

// Column titles of the maintenance grid, keyed "SCapColNames_" + type code; "%s" is the currency sign.
inline constexpr ResString SCapColNames_AFE{
    "AppConsts", "SCapColNames_AFE",
    "Code, System, Inner Dm. [mm], Wallwidth [mm], Height [mm], Mass [kg], List Price [%s], Note"};
// The same default text as AFE, but under its own key.
inline constexpr ResString SCapColNames_AGY{
    "AppConsts", "SCapColNames_AGY",
    "Code, System, Inner Dm. [mm], Wallwidth [mm], Height [mm], Mass [kg], List Price [%s], Note"};
// Has both a lower and an upper inner diameter, so it has one column more than AFE.
inline constexpr ResString SCapColNames_ASZ{"AppConsts", "SCapColNames_ASZ",
                                            "Code, System, Lower Inner Dm. [mm], Upper Inner Dm. [mm], Wallwidth "
                                            "[mm], Height [mm], Mass [kg], List Price [%s], Note"};
// Has only code, inner diameter, price and note, with no wall width, height or mass.
inline constexpr ResString SCapColNames_CSE{"AppConsts", "SCapColNames_CSE",
                                            "Code, Inner Dm. [mm], List Price [%s], Note"};
inline constexpr ResString SCapColNames_SZGY{"AppConsts", "SCapColNames_SZGY",
                                             "Code, Inner Dm. [mm], Wallwidth [mm], Height [mm], Mass [kg], List "
                                             "Price [%s], Note"};
inline constexpr ResString SCapColNames_AF{"AppConsts", "SCapColNames_AF",
                                           "Code, Inner Dm. [mm], Height [mm], Mass [kg], List Price [%s], Note"};
// The shortest set of titles: code, list price and note.
inline constexpr ResString SCapColNames_EGY{"AppConsts", "SCapColNames_EGY", "Code, List Price [%s], Note"};
// Holds all seven title sets, one per type code. Each set has one "%s", which takes the currency
// sign of the list price column.
inline constexpr const ResString* ColumnNames[] = {&SCapColNames_AFE, &SCapColNames_AGY,  &SCapColNames_ASZ,
                                                   &SCapColNames_CSE, &SCapColNames_SZGY, &SCapColNames_AF,
                                                   &SCapColNames_EGY};

} // namespace kelvada::PricingStrings
