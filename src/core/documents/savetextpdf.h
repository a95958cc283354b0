#pragma once
// A PDF file of the document itself: the table printer draws every page on a PDF paint device at its
// layout resolution, as it draws on the printer, so pages, page breaks and positions are the printed
// ones. Text stays text in embedded subsets of its fonts (searchable, copyable), borders and fills
// are vector rectangles, drawn pictures are vectors and loaded pictures keep their own resolution.
// Each page has the paper's size. The file is written through the whole-file writer.

#include "documents/savetopdf.h"

namespace kelvada {

namespace PdfConsts {
// The file type of the save dialog that chooses the PDF of page pictures over the one with text.
inline constexpr ResString scappdfpictures{"PrintPv", "scappdfpictures", "PDF of page pictures"};
} // namespace PdfConsts

// Writes the document; the progress goes from 0 to 100 over the pages. Raises ETPTableDef for a bad
// definition and EEmptyDocument for a document without pages before anything is drawn, EPDFWrite
// for a target that may not be replaced (also before drawing; never protectedFile) or when the file
// cannot be written; the file is replaced only on success.
void SaveToTextPDF(TTablePrinter& printer, const QString& fileName, Progress& progress,
                   const QString& protectedFile = {});

} // namespace kelvada
