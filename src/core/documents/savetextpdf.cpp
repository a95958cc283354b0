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

// Hands the file what the PDF writer writes in pieces of 64 KiB: it writes every object header and
// cross-reference line on its own, hundreds of small pieces a page, and each would be a system call
// of its own on the whole-file writer's unbuffered file. A failed write shows in the writer's result.
class ChunkedOutput final : public QIODevice {
public:
    explicit ChunkedOutput(TWholeFileWriter& file) : file_(file) { open(QIODevice::WriteOnly); }
    ~ChunkedOutput() override { close(); }
    ChunkedOutput(const ChunkedOutput&) = delete;
    ChunkedOutput& operator=(const ChunkedOutput&) = delete;

    bool isSequential() const override { return true; }
    // Writes what is left; false when the file refused any of it.
    bool finish()
    {
        const bool ok = pending_.isEmpty() || file_.write(pending_);
        pending_.clear();
        return ok;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        pending_.append(data, size);
        if (pending_.size() >= kChunk && !finish()) return -1;
        return size;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    TWholeFileWriter& file_;
    QByteArray pending_;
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
    ChunkedOutput output(file);
    {
        QPdfWriter writer(&output);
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
    if (!output.finish() || !file.commit()) RaiseWriteFailure(fileName, file);
}

} // namespace kelvada
