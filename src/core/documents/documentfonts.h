#pragma once
// The documents are designed in "Garamond". The program carries its own face for it, derived at build
// time from EB Garamond so that figures are lining by default ("1" and "0" as tall as capitals, where
// EB Garamond's own figures look like "ı" and "o"), and draws bold by emboldening that face, so
// regular and bold text print every glyph of one face. Which faces these are is decided here and in
// cmake/DocumentFonts.cmake, nowhere else.

#include <QString>

namespace kelvada {

// The folder of the faces compiled into the program.
inline const QString kDocumentFontFolder = QStringLiteral(":/fonts");

// Registers the faces found in `folder` with the application and makes their family the substitute
// of "Garamond". Call after the application object exists. Returns the family name used, or an
// empty text when no face could be registered.
QString RegisterDocumentFonts(const QString& folder = kDocumentFontFolder);

} // namespace kelvada
