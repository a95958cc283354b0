/*
 * Lays out a table definition on an A4 image printer and writes it as PDF and/or PNG pages. Every
 * target is checked and the page count taken before any file is written. The PDF is written first
 * and the PNG pages after it.
 */
#include "documents/renderdocument.h"

#include "documents/docpictures.h"
#include "documents/outputfile.h"
#include "documents/paintersurface.h"
#include "documents/printmargins.h"
#include "documents/savetextpdf.h"
#include "documents/savetopdf.h"
#include "shell/wholefile.h"

#include <QDir>
#include <QFileInfo>

namespace kelvada {

namespace {

QString PngName(const TRenderOptions& options, int page)
{
    // Page 3 in the folder "out" becomes out/page-3.png.
    return QDir(options.pngDir).filePath(QStringLiteral("page-%1.png").arg(page));
}

void MakePngDir(const TRenderOptions& options)
{
    if (!QDir().mkpath(options.pngDir)) {
        throw ETableError(QStringLiteral("Cannot create the folder \"%1\".").arg(options.pngDir));
    }
}

void WritePngs(TTablePrinter& printer, const TRenderOptions& options, int count)
{
    // One image of the paper size at options.dpi serves for every page.
    QImage page(printer.PaperSize(options.dpi), QImage::Format_RGB32);
    for (int i = 1; i <= count; ++i) {
        {
            // The painter is scoped so that it ends before the image is saved.
            QPainter painter(&page);
            TPainterSurface surface(painter);
            printer.DrawPage(surface, i, options.dpi);
        }
        TWholeFileWriter file(PngName(options, i), options.definitionFile);
        // Any failure cancels this page's write and raises the writer's message; pages already
        // written stay.
        if (!file.open() || !page.save(file.device(), "PNG") || !file.commit()) {
            file.cancel(QStringLiteral("The picture could not be encoded."));
            throw ETableError(file.result().message);
        }
    }
}

} // namespace

int RenderDocument(const QStringList& definition, const TRenderOptions& options, Progress& progress)
{
    TImagePrinter printer(kRenderPrinterDPI, 210, 297);
    TTablePrinter tpDoc(printer);
    TDocPictureDrawer pictures;
    pictures.Attach(tpDoc);
    SetupDocumentPrinter(tpDoc);
    tpDoc.SetTableDef(definition);
    if (!options.pdf.isEmpty()) CheckPDFTarget(options.pdf, options.definitionFile);
    if (!options.pngDir.isEmpty()) CheckOutputFolder(options.pngDir);
    const int count = tpDoc.PageCount();
    // A document with no pages raises EEmptyDocument before any folder is made.
    if (count == 0) throw EEmptyDocument();
    if (!options.pngDir.isEmpty()) {
        // Page files can only be in the way in a folder that exists already.
        if (QFileInfo(options.pngDir).isDir()) {
            for (int i = 1; i <= count; ++i)
                CheckOutputFile(PngName(options, i), options.definitionFile);
        }
        MakePngDir(options);
    }
    if (!options.pdf.isEmpty()) {
        // pictures asks for a PDF of page images at dpi and quality; otherwise the PDF is text at
        // the layout's own resolution.
        if (options.pictures) {
            SaveToPDF(tpDoc, options.pdf, options.dpi, options.quality, progress);
        } else {
            SaveToTextPDF(tpDoc, options.pdf, progress, options.definitionFile);
        }
    }
    if (!options.pngDir.isEmpty()) WritePngs(tpDoc, options, count);
    return count;
}

} // namespace kelvada
