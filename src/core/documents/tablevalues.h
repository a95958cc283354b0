#pragma once
// The value syntax of table definition attributes: sizes, colours, booleans and keywords.
// Every reader raises ETPTableDef when the text does not convert.

#include "documents/tablecell.h"

#include <QString>

namespace kelvada {

// A size at resolution `resolution`: "12.5mm", "40px", "50%" of `percentBase`, or a bare integer of
// device pixels. With a percentBase of 0 percent is not allowed and the whole text is an integer.
// Sizes beyond kMaxTableSizeMM either way are refused.
int ParseTableSize(const QString& text, int resolution, int percentBase);
// A font size in points, 1 to kMaxTableFontSize.
int ParseTableFontSize(const QString& text);
// "#rrggbb", stored as red + green * 256 + blue * 65536.
TTCColor ParseTableColor(const QString& text);
// "yes" or "no", any letter case.
bool ParseTableBool(const QString& text);
TTableCellHAlign ParseTableHAlign(const QString& text);
TTableCellVAlign ParseTableVAlign(const QString& text);
TTableCellPictureMode ParseTablePictureMode(const QString& text);
// A whole number as written in the definition (optional sign, decimal digits).
int ParseTableInteger(const QString& text);

} // namespace kelvada
