#pragma once
// The documents are designed in "Garamond"; EB Garamond stands in for it on every machine.

#include <QString>

namespace kelvada {

// Registers the EB Garamond faces found in `directory` (the system's font folder by default) with
// the application and makes the family the substitute of "Garamond". Call after the application
// object exists. Returns the family name used, or an empty text when no face could be registered.
QString RegisterDocumentFonts(const QString& directory = QStringLiteral("/usr/share/fonts/opentype/ebgaramond"));

} // namespace kelvada
