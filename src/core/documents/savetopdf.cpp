/*
 * Saves the pages as a PDF of pictures: each page is drawn into one RGB bitmap at the given
 * resolution, encoded as a JPEG and added to a libharu document as a page of the paper's physical
 * size. libharu reports errors through a callback that records the first one in a PdfStatus, which
 * is checked after every page and after the stream is read out. The target is checked first and
 * opened only after every page is built, and the whole-file writer replaces the file only at
 * commit.
 */
#include "documents/savetopdf.h"

#include "documents/jpegencoder.h"
#include "documents/outputfile.h"
#include "documents/paintersurface.h"
#include "shell/textformat.h"
#include "shell/wholefile.h"

#include <hpdf.h>

namespace kelvada {

namespace {

struct PdfStatus {
    HPDF_STATUS error = HPDF_OK;
};

void OnPdfError(HPDF_STATUS error, HPDF_STATUS, void* userData)
{
    auto* status = static_cast<PdfStatus*>(userData);
    // Only the first error is kept, since later ones usually follow from it.
    if (status->error == HPDF_OK) status->error = error;
}

struct PdfDocument {
    // The handler and its status pointer are registered at creation, so the status must outlive
    // the document.
    explicit PdfDocument(PdfStatus& status) : doc(HPDF_New(OnPdfError, &status)) {}
    ~PdfDocument()
    {
        if (doc != nullptr) HPDF_Free(doc);
    }
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;
    HPDF_Doc doc;
};

// One page of the paper's physical size (PDF units are 1/72 inch) holding the page picture, so that the
// page prints at scale from any viewer.
void AddPicturePage(HPDF_Doc doc, const QByteArray& jpeg, int width, int height, int dpi, const QString& fileName)
{
    HPDF_Image image = HPDF_LoadJpegImageFromMem(doc, reinterpret_cast<const HPDF_BYTE*>(jpeg.constData()),
                                                 static_cast<HPDF_UINT>(jpeg.size()));
    HPDF_Page page = HPDF_AddPage(doc);
    if (image == nullptr || page == nullptr) throw EPDFWrite(fileName);
    // Pixels to points at the drawing resolution: an A4 width of 2480 pixels at 300 dpi gives 2480
    // * 72 / 300 = 595.2 points.
    const auto points = [dpi](int pixels) { return static_cast<HPDF_REAL>(pixels * 72.0 / dpi); };
    HPDF_Page_SetWidth(page, points(width));
    HPDF_Page_SetHeight(page, points(height));
    HPDF_Page_DrawImage(page, image, 0, 0, points(width), points(height));
}

// Writes the document from libharu's memory stream in pieces, without a second copy of it.
void WriteDocument(HPDF_Doc doc, TWholeFileWriter& file, const QString& fileName)
{
    if (HPDF_SaveToStream(doc) != HPDF_OK) throw EPDFWrite(fileName);
    // One reusable 1 MiB buffer; each read fills at most its size and reports the bytes it gave
    // back in size.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(chunk.size());
        const HPDF_STATUS read = HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(chunk.data()), &size);
        if (read != HPDF_OK && read != HPDF_STREAM_EOF) throw EPDFWrite(fileName);
        if (size > 0 && !file.write(chunk.constData(), size)) throw EPDFWrite(fileName, file.result().reason);
        // The loop ends on end of stream or on a read that gave nothing, so it cannot spin on an
        // empty stream.
        if (read == HPDF_STREAM_EOF || size == 0) return;
    }
}

} // namespace

// Both constructors build the message from the serrpdfwrite format with the file name; the second
// adds the reason on a line of its own.
EPDFWrite::EPDFWrite(const QString& fileName) : ETableError(Format(GetResString(PdfConsts::serrpdfwrite), fileName)) {}

EPDFWrite::EPDFWrite(const QString& fileName, const QString& reason)
    : ETableError(Format(GetResString(PdfConsts::serrpdfwrite), fileName) + QLatin1Char('\n') + reason)
{
}

EEmptyDocument::EEmptyDocument() : ETableError(GetResString(PdfConsts::serremptydocument)) {}

void CheckPDFTarget(const QString& fileName, const QString& protectedFile)
{
    try {
        CheckOutputFile(fileName, protectedFile);
    } catch (const ETableError& refused) {
        // A refusal of the target becomes an EPDFWrite that keeps the refusal's message as its
        // reason.
        throw EPDFWrite(fileName, refused.message());
    }
}

void SaveToPDF(TTablePrinter& printer, const QString& fileName, int dpi, int quality, Progress& progress)
{
    // No protected file is passed here, so only the general rules of CheckOutputFile apply.
    CheckPDFTarget(fileName);
    const QSize size = printer.PaperSize(dpi);
    const int count = printer.PageCount();
    if (count == 0) throw EEmptyDocument();
    QImage bitmap(size, QImage::Format_RGB32);
    if (bitmap.isNull()) throw EPDFWrite(fileName);
    // Resolution in dots per meter, the unit QImage stores: 300 dpi gives 300 / 0.0254 ≈ 11811.
    bitmap.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
    bitmap.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));

    ProgressScope scope(progress);
    PdfStatus status;
    PdfDocument pdf(status);
    if (pdf.doc == nullptr) throw EPDFWrite(fileName);
    for (int page = 1; page <= count; ++page) {
        {
            QPainter painter(&bitmap);
            TPainterSurface surface(painter);
            printer.DrawPage(surface, page, dpi);
        }
        AddPicturePage(pdf.doc, EncodeJpeg(bitmap, quality), size.width(), size.height(), dpi, fileName);
        if (status.error != HPDF_OK) throw EPDFWrite(fileName);
        scope.step(page, count);
    }
    // The file is opened only after all pages are built, so a failure while drawing leaves the
    // target untouched.
    TWholeFileWriter file(fileName);
    if (!file.open()) throw EPDFWrite(fileName, file.result().reason);
    WriteDocument(pdf.doc, file, fileName);
    if (status.error != HPDF_OK) throw EPDFWrite(fileName);
    // The old file is replaced only here; any earlier throw leaves it as it was.
    if (!file.commit()) throw EPDFWrite(fileName, file.result().reason);
}

} // namespace kelvada
