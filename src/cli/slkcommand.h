#pragma once
// kelvada-cli slk --db FILE (--project ID | --section ID) --out FILE.slk
// The manhole level summary of "Export Manhole Level Summary...", written as a SYLK file.

#include <QStringList>

namespace kelvada {

// Arguments after "slk". Exit codes: 0 written, 1 failure (nothing written), 2 usage.
int RunSlkCommand(const QStringList& arguments);

} // namespace kelvada
