#include "documents/savetextpdf.h"

#include "documents/pdfsurface.h"
#include "shell/wholefile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace kelvada {

namespace {

// The printer's paper in points, turned or not as the printer has it.
QPageLayout PaperLayout(const TTablePrinter& printer)
{
    const TTCRect paper = printer.PaperRect();
    const double toPoints = 72.0 / printer.LayoutDPI();
    const QPageSize size(QSizeF(paper.width() * toPoints, paper.height() * toPoints), QPageSize::Point);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Pictures drawn on the fly need no bitmap while the printer draws on the PDF.
class VectorOutputScope {
public:
    explicit VectorOutputScope(TTablePrinter& printer) : printer_(printer), previous_(printer.VectorOutput)
    {
        printer_.VectorOutput = true;
    }
    ~VectorOutputScope() { printer_.VectorOutput = previous_; }
    VectorOutputScope(const VectorOutputScope&) = delete;
    VectorOutputScope& operator=(const VectorOutputScope&) = delete;

private:
    TTablePrinter& printer_;
    bool previous_;
};

[[noreturn]] void RaiseWriteFailure(const QString& fileName, const TWholeFileWriter& file)
{
    if (file.result().reason.isEmpty()) throw EPDFWrite(fileName);
    throw EPDFWrite(fileName, file.result().reason);
}

} // namespace

void SaveToTextPDF(TTablePrinter& printer, const QString& fileName, Progress& progress, const QString& protectedFile)
{
    CheckPDFTarget(fileName, protectedFile);
    const int count = printer.PageCount();
    if (count == 0) throw EEmptyDocument();
    // The layout's own resolution: nothing is laid out again, and every position is the printed one.
    const int dpi = printer.LayoutDPI();

    ProgressScope scope(progress);
    TWholeFileWriter file(fileName, protectedFile);
    if (!file.open()) RaiseWriteFailure(fileName, file);
    {
        QPdfWriter writer(file.device());
        writer.setCreator(QStringLiteral("Kelvada"));
        writer.setResolution(dpi);
        if (!writer.setPageLayout(PaperLayout(printer))) throw EPDFWrite(fileName);
        QPainter painter;
        if (!painter.begin(&writer)) RaiseWriteFailure(fileName, file);
        TPdfSurface surface(painter);
        const VectorOutputScope vectors(printer);
        for (int page = 1; page <= count; ++page) {
            if (page > 1 && !writer.newPage()) RaiseWriteFailure(fileName, file);
            printer.DrawPage(surface, page, dpi);
            scope.step(page, count);
        }
        if (!painter.end()) RaiseWriteFailure(fileName, file);
    }
    if (!file.commit()) RaiseWriteFailure(fileName, file);
}

} // namespace kelvada
