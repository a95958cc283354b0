// Figures of the order documents on the delivered catalogue: a project of 1,000 manholes in 20
// sections is built through the generator and the stored-module writer, then the summary list with
// consignation forms is built (time and SQL statements per manhole), laid out, and written as a PDF
// at 150 dpi, compared with rasterising and JPEG-encoding the same pages alone; then the PDF with
// text beside the 150 dpi picture PDF, each written from the laid-out document (time and size).
// Usage: bench_documents [pelkom.sdb] [manholes per section]

#include "benchproject.h"
#include "db/access.h"
#include "db/sqltext.h"
#include "documents/docpictures.h"
#include "documents/documentfonts.h"
#include "documents/jpegencoder.h"
#include "documents/paintersurface.h"
#include "documents/printmargins.h"
#include "documents/savetextpdf.h"
#include "documents/savetopdf.h"
#include "documents/sumlistdoc.h"
#include "pricing/currencies.h"
#include "shell/prompter.h"
#include "shell/resources.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace kelvada;
using namespace kelvada::bench;

namespace {

constexpr int kSections = 20;

// Each timing field holds the lowest value over the runs in TimePdf. The pages and bytes fields
// hold the last run's values.
struct PdfFigures {
    double layoutSeconds = 0; // the layout before, at the printer's resolution
    double layoutCpuSeconds = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    qint64 bytes = 0;
    int pages = 0;
};

// CLOCK_PROCESS_CPUTIME_ID counts processor time of every thread in the process. Seconds and
// nanoseconds are joined into one double.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One export as the preview makes it: the document is laid out at the printer's resolution before
// (the preview shows it), then the file is written. The best of three runs, in wall-clock and
// processor time, so that other work on the machine counts less.
PdfFigures TimePdf(const QStringList& lines, const QString& fileName, bool pictures)
{
    PdfFigures best;
    for (int run = 0; run < 3; ++run) {
        // The printer, table printer and picture drawer are built anew in every run from the same
        // lines, so no run reuses another's objects.
        TImagePrinter printer(600, 210, 297);
        TTablePrinter tp(printer);
        TDocPictureDrawer drawer;
        drawer.Attach(tp);
        SetupDocumentPrinter(tp);
        tp.SetTableDef(lines);
        SilentProgress progress;
        QElapsedTimer timer;
        timer.start();
        const double layoutCpuStart = ProcessCpuSeconds();
        // PageCount is the step timed as the layout; the write that follows is timed separately.
        best.pages = tp.PageCount();
        const double layoutSeconds = Seconds(timer);
        const double layoutCpuSeconds = ProcessCpuSeconds() - layoutCpuStart;
        // On the first run the figure is taken as is; later runs replace it only when lower.
        if (run == 0 || layoutSeconds < best.layoutSeconds) best.layoutSeconds = layoutSeconds;
        if (run == 0 || layoutCpuSeconds < best.layoutCpuSeconds) best.layoutCpuSeconds = layoutCpuSeconds;
        timer.restart();
        const double cpuStart = ProcessCpuSeconds();
        if (pictures) {
            SaveToPDF(tp, fileName, 150, 90, progress);
        } else {
            SaveToTextPDF(tp, fileName, progress);
        }
        const double seconds = Seconds(timer);
        const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
        if (run == 0 || seconds < best.seconds) best.seconds = seconds;
        if (run == 0 || cpuSeconds < best.cpuSeconds) best.cpuSeconds = cpuSeconds;
        best.bytes = QFile(fileName).size();
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set only when none was chosen, so a caller's QT_QPA_PLATFORM still
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InitResources();
    RegisterDocumentFonts();
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QCoreApplication::applicationDirPath() + QStringLiteral("/../data/pelkom.sdb");
    // atoi gives 0 for a non-numeric argument, and std::max raises that, or any negative value, to
    // 1 manhole per section.
    const int perSection = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    if (!QFileInfo(source).isFile()) {
        std::fprintf(stderr, "database not found: %s\n", qPrintable(source));
        return 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.sdb"));
    QFile::copy(source, file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    Dataset ds(QStringLiteral("dsCom"));
    ds.setDatabaseName(file);
    QuietPrompter prompter;
    if (!BuildBenchProject(ds, prompter, kSections, perSection)) return 1;
    QElapsedTimer timer;
    timer.start();

    TCurrencyTable currencies;
    LoadCurrencies(ds, currencies, prompter);
    const TDocNode node{TRecordLevel::Project, 1, 1, {QStringLiteral("Bench")}};
    // With the default 50 per section this is 20 * 50 = 1000, the divisor of the
    // statements-per-manhole figure.
    const int manholes = kSections * perSection;
    // The first pass only times the module list; the pass with consignation forms goes on to
    // layout and the PDF figures.
    for (const bool cons : {false, true}) {
        TSumListContext context{ds, prompter, currencies};
        QStringList lines;
        // Only the statements GenSumListDoc runs are counted, by taking the difference from this
        // value.
        const quint64 before = ds.statementCount();
        timer.restart();
        const bool ok = GenSumListDoc(context, node, cons, lines);
        const double seconds = Seconds(timer);
        std::printf("GenSumListDoc %-26s %8.3f s  %7.2f statements per manhole  %6lld lines%s\n",
                    cons ? "with consignation forms:" : "module list only:", seconds,
                    double(ds.statementCount() - before) / manholes, static_cast<long long>(lines.size()),
                    ok ? "" : "  (failed)");
        if (!cons) continue;

        TImagePrinter printer(600, 210, 297);
        TTablePrinter tp(printer);
        TDocPictureDrawer pictures;
        pictures.Attach(tp);
        SetupDocumentPrinter(tp);
        tp.SetTableDef(lines);
        timer.restart();
        const int pages = tp.PageCount();
        std::printf("layout: %d pages at %d dpi in %.3f s\n", pages, tp.LayoutDPI(), Seconds(timer));

        const int dpi = 150;
        const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
        SilentProgress progress;
        timer.restart();
        SaveToPDF(tp, pdf, dpi, 90, progress);
        const double exportTime = Seconds(timer);
        // One bitmap at the page size for the given dpi is reused for every page, so allocation is
        // not timed.
        QImage bitmap(tp.PaperSize(dpi), QImage::Format_RGB32);
        double rasterTime = 0;
        double jpegTime = 0;
        for (int page = 1; page <= pages; ++page) {
            timer.restart();
            {
                QPainter painter(&bitmap);
                TPainterSurface surface(painter);
                tp.DrawPage(surface, page, dpi);
            }
            rasterTime += Seconds(timer);
            timer.restart();
            EncodeJpeg(bitmap, 90);
            jpegTime += Seconds(timer);
        }
        std::printf("PDF at %d dpi: %.3f s (%.1f pages/s, %lld KiB); raster %.3f s + jpeg %.3f s; "
                    "export/(raster+jpeg) %.2f\n",
                    dpi, exportTime, pages / exportTime, static_cast<long long>(QFile(pdf).size() / 1024), rasterTime,
                    jpegTime, exportTime / (rasterTime + jpegTime));

        const PdfFigures picture = TimePdf(lines, dir.filePath(QStringLiteral("pictures.pdf")), true);
        const PdfFigures text = TimePdf(lines, dir.filePath(QStringLiteral("text.pdf")), false);
        std::printf("picture PDF (150 dpi, quality 90): %d pages in %.3f s (%.3f s processor), %lld KiB "
                    "(%.1f KiB a page)\n",
                    picture.pages, picture.seconds, picture.cpuSeconds, static_cast<long long>(picture.bytes / 1024),
                    static_cast<double>(picture.bytes) / 1024.0 / std::max(1, picture.pages));
        std::printf("text PDF:                          %d pages in %.3f s (%.3f s processor), %lld KiB "
                    "(%.1f KiB a page)\n",
                    text.pages, text.seconds, text.cpuSeconds, static_cast<long long>(text.bytes / 1024),
                    static_cast<double>(text.bytes) / 1024.0 / std::max(1, text.pages));
        // std::max(1e-9, ...) and std::max(1, ...) keep the ratios from dividing by zero.
        std::printf("text PDF against picture PDF: %.1f x faster (%.1f x in processor time), %.1f x smaller "
                    "(goal: 3 x faster, 10 x smaller)\n",
                    picture.seconds / std::max(1e-9, text.seconds),
                    picture.cpuSeconds / std::max(1e-9, text.cpuSeconds),
                    static_cast<double>(picture.bytes) / static_cast<double>(std::max<qint64>(1, text.bytes)));
        // Adds each export's best layout time to its best write time, so this ratio compares the
        // whole export as the preview makes it.
        std::printf("with the layout before each (%.3f s, %.3f s processor): %.1f x faster (%.1f x in processor "
                    "time)\n",
                    text.layoutSeconds, text.layoutCpuSeconds,
                    (picture.layoutSeconds + picture.seconds) / std::max(1e-9, text.layoutSeconds + text.seconds),
                    (picture.layoutCpuSeconds + picture.cpuSeconds) /
                        std::max(1e-9, text.layoutCpuSeconds + text.cpuSeconds));
    }
    return 0;
}
