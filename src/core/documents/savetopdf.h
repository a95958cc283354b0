#pragma once
// A PDF file of page pictures: every page of a table printer drawn at one resolution, encoded as a
// JPEG of the given quality and written as the only content of a PDF page of the paper's physical
// size, so that the file prints at scale.

#include "documents/tableprinter.h"
#include "shell/prompter.h"

#include <QString>

namespace kelvada {

namespace PdfConsts {
inline constexpr ResString serrpdfwrite{"PrintPv", "serrpdfwrite", "Cannot write the PDF file \"%s\"."};
} // namespace PdfConsts

// Writing the PDF file failed; nothing has been written in place of the file.
class EPDFWrite : public ETableError {
public:
    explicit EPDFWrite(const QString& fileName);
};

// Writes the document; the progress goes from 0 to 100 over the pages. Raises ETPTableDef for a bad
// definition and EPDFWrite when the file cannot be written; the file is replaced only on success.
void SaveToPDF(TTablePrinter& printer, const QString& fileName, int dpi, int quality, Progress& progress);

} // namespace kelvada
