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
inline constexpr ResString serremptydocument{"PrintPv", "serremptydocument", "The document has no pages."};
} // namespace PdfConsts

// Writing the PDF file failed; nothing has been written in place of the file.
class EPDFWrite : public ETableError {
public:
    explicit EPDFWrite(const QString& fileName);
    // With the reason on a line of its own.
    EPDFWrite(const QString& fileName, const QString& reason);
};

// A document without pages: a PDF without pages is refused by every reader.
class EEmptyDocument : public ETableError {
public:
    EEmptyDocument();
};

// Raises EPDFWrite, with the reason, unless the file may be replaced by a PDF (CheckOutputFile).
void CheckPDFTarget(const QString& fileName, const QString& protectedFile = {});

// Writes the document; the progress goes from 0 to 100 over the pages. Raises ETPTableDef for a bad
// definition and EEmptyDocument for a document without pages before anything is drawn, EPDFWrite
// for a target that may not be replaced (CheckOutputFile; also before drawing) or when the file
// cannot be written; the file is replaced only on success.
void SaveToPDF(TTablePrinter& printer, const QString& fileName, int dpi, int quality, Progress& progress);

} // namespace kelvada
