#include "documents/renderdocument.h"

#include "documents/docpictures.h"
#include "documents/paintersurface.h"
#include "documents/printmargins.h"
#include "documents/savetopdf.h"

#include <QDir>

namespace kelvada {

namespace {

void WritePngs(TTablePrinter& printer, const TRenderOptions& options, int count)
{
    if (!QDir().mkpath(options.pngDir)) {
        throw ETableError(QStringLiteral("Cannot create the folder \"%1\".").arg(options.pngDir));
    }
    const QDir dir(options.pngDir);
    QImage page(printer.PaperSize(options.dpi), QImage::Format_RGB32);
    for (int i = 1; i <= count; ++i) {
        {
            QPainter painter(&page);
            TPainterSurface surface(painter);
            printer.DrawPage(surface, i, options.dpi);
        }
        const QString name = dir.filePath(QStringLiteral("page-%1.png").arg(i));
        if (!page.save(name, "PNG")) throw ETableError(QStringLiteral("Cannot write \"%1\".").arg(name));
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
    const int count = tpDoc.PageCount();
    if (!options.pdf.isEmpty()) SaveToPDF(tpDoc, options.pdf, options.dpi, options.quality, progress);
    if (!options.pngDir.isEmpty()) WritePngs(tpDoc, options, count);
    return count;
}

} // namespace kelvada
