#pragma once
// Writing an order file: the order of a project, section or manhole read from the database and
// written as JSON or as a spreadsheet file through the one whole-file writer, so a failed write leaves
// the previous file as it was.

#include "documents/ordermodel.h"

namespace kelvada {

enum class TOrderFormat { Json, Csv };

// The format a file name asks for by its extension (".json" or ".csv", without regard to case);
// false for any other name.
bool OrderFormatOfFile(const QString& fileName, TOrderFormat& format);

// The file's content.
QByteArray OrderFileContent(const TOrder& order, TOrderFormat format);

// Reads the order and replaces the file by it. A path that may not be replaced and a failed write
// show "Operation failed." with the reason; a failed query its own box. The file is then untouched.
bool ExportOrder(TOrderContext& ctx, const TDocNode& node, TOrderFormat format, const QString& fileName);

} // namespace kelvada
