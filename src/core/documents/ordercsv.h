#pragma once
// The order as a spreadsheet file (".csv"): UTF-8 with a byte-order mark, a header line, then one
// line per module line with the project, section and manhole names (empty for the lines a section
// orders itself), ";" between fields, numbers without thousands separators and with the decimal
// separator of the chosen language. Texts are always quoted, numbers never, so a name with ";", a
// quote or a line break reads back whole; texts a spreadsheet would change are kept as texts.

#include "documents/ordermodel.h"

#include <QByteArray>
#include <QChar>

namespace kelvada {

// A text field: between double quotes, each quote doubled. A text a spreadsheet would not keep as
// it is (a formula, or a text it reads as a number, date, time or truth value: "=1+1", "007", "TRUE")
// is written as a formula that gives the text, ="...", so the cell shows exactly the name and no
// name runs as a formula on the plant's computer.
QString CsvText(const QString& text);

// The decimal separator the language gives the spreadsheet file: "," or ".".
QChar OrderCsvDecimalSeparator();

QByteArray OrderToCsv(const TOrder& order, QChar decimalSeparator);

} // namespace kelvada
