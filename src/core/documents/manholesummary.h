#pragma once
// The manhole level summary of a project or section as a SYLK spreadsheet (".slk"): one row per
// manhole with its project, section and manhole name, the pieces of every module of the node, its
// surface and flow levels and its specified and effective level differences, then a total row.
// Texts are written between double quotes with each ";" doubled, SYLK's own escape, so names read
// back exactly; numbers always use ".".

#include "documents/docnode.h"

#include <QStringList>

namespace kelvada {

class Progress;
class Prompter;

// A text as a SYLK string value: ";" doubled, line breaks replaced by blanks (a record is one line).
QString SylkText(const QString& text);

// The lines of the file; false after the query error box when a query failed. Progress runs over
// the manholes.
bool BuildManholeSummary(Dataset& ds, const TDocNode& node, QStringList& lines, Prompter& prompter, Progress& progress);

// Builds the summary and writes it to FileName through a temporary file that replaces it only when
// complete. A query error shows its box; a file that cannot be written shows "Operation failed." with
// the file and the system's reason.
bool ExportManholeSummary(Dataset& ds, const TDocNode& node, const QString& fileName, Prompter& prompter,
                          Progress& progress);

} // namespace kelvada
