#pragma once
// Rendering a table definition without windows: laid out as the print preview does (A4 portrait,
// margins 20, 15, 15, 15 mm, page numbers "#p/#a", on-the-fly dials and covers) and written as PDF
// (with text, or of page pictures) and/or one PNG per page (page-1.png, page-2.png, ...).

#include "documents/tableprinter.h"
#include "shell/prompter.h"

namespace kelvada {

struct TRenderOptions {
    QString pdf;    // empty: no PDF
    QString pngDir; // empty: no PNG pages
    // The PDF as page pictures at dpi and JPEG quality instead of text; dpi also sets the PNG pages.
    bool pictures = false;
    int dpi = 150;
    int quality = 90;
    // The file the definition was read from: never written, whatever the output names.
    QString definitionFile;
};

// The resolution of the printer documents are laid out for when there is no real one.
inline constexpr int kRenderPrinterDPI = 600;

// Returns the page count. Every output is checked before the layout (the PDF must be a regular file
// or new, the PNG folder usable) and every page file before anything is written; a document without
// pages is refused (EEmptyDocument). Raises ETPTableDef for an invalid definition before any file is
// written, EPDFWrite or ETableError when a file cannot be written. Each file is replaced whole.
int RenderDocument(const QStringList& definition, const TRenderOptions& options, Progress& progress);

} // namespace kelvada
