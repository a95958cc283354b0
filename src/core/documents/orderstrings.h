#pragma once
// Texts of the order files: the header line of the spreadsheet file, its decimal separator (each
// language gives its own, so a spreadsheet set to that language reads the numbers as numbers), and
// the file types of the save dialog.

#include "shell/resstrings.h"

namespace kelvada::OrderStrings {

inline constexpr ResString scsvproject{"AppConsts", "sordercsvproject", "Project"};
inline constexpr ResString scsvsection{"AppConsts", "sordercsvsection", "Section"};
inline constexpr ResString scsvmanhole{"AppConsts", "sordercsvmanhole", "Manhole"};
inline constexpr ResString scsvtype{"AppConsts", "sordercsvtype", "Type"};
inline constexpr ResString scsvcode{"AppConsts", "sordercsvcode", "Code"};
// "." or ","; any other text counts as ".".
inline constexpr ResString sdecimalseparator{"AppConsts", "sorderdecimalsep", "."};
inline constexpr ResString sfilterjson{"AppConsts", "sorderfilterjson", "Order as JSON"};
inline constexpr ResString sfiltercsv{"AppConsts", "sorderfiltercsv", "Order for spreadsheets (CSV)"};

} // namespace kelvada::OrderStrings
