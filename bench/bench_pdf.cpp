// Figures of the PDF output: a 50-page document of module-list-like tables with on-the-fly connection
// dials and cover pictures, written at 100, 150 and 300 dpi. Prints pages per second, the file size,
// the share of JPEG encoding and how the whole export compares with rasterising plus encoding alone.

#include "documents/docpictures.h"
#include "documents/documentfonts.h"
#include "documents/jpegencoder.h"
#include "documents/paintersurface.h"
#include "documents/printmargins.h"
#include "documents/savetopdf.h"
#include "shell/resources.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace kelvada;

namespace {

constexpr int kPages = 50;

// Each table has a title row, a grey bold header row, 22 item rows and a row of two pictures.
// Every table carries a page number from 1 to kPages.
QStringList Document()
{
    QStringList lines{QStringLiteral("<tables>")};
    for (int page = 1; page <= kPages; ++page) {
        QString table =
            QStringLiteral(
                "<table borderWidth=\"0.3mm\" width=\"100%\" fontName=\"Garamond\" fontSize=\"9\" padding=\"0.8mm\">"
                "<row><col width=\"0\" fontSize=\"14\" fontStyleBold=\"yes\" hAlign=\"center\">Module List - manhole %1"
                "</col></row>"
                "<row bgColor=\"#e0e0e0\" fontStyleBold=\"yes\"><col width=\"8%\" hAlign=\"center\">No.</col>"
                "<col width=\"0\">Module</col><col width=\"12%\" hAlign=\"right\">Quantity</col>"
                "<col width=\"16%\" hAlign=\"right\">Unit price</col><col width=\"16%\" "
                "hAlign=\"right\">Price</col></row>")
                .arg(page);
        // Quantity cycles 1 to 4 and the unit price is 100 + row × 13. For example, row 3 gives
        // quantity 4, unit price "139.50" and price "556.00".
        for (int row = 1; row <= 22; ++row) {
            table += QStringLiteral("<row><col width=\"8%\" hAlign=\"center\">%1</col>"
                                    "<col width=\"0\">AF 100/%2 shaft module with rubber jointing and ladder</col>"
                                    "<col width=\"12%\" hAlign=\"right\">%3</col>"
                                    "<col width=\"16%\" hAlign=\"right\">%4.50</col>"
                                    "<col width=\"16%\" hAlign=\"right\">%5.00</col></row>")
                         .arg(row)
                         .arg(25 + row * 5)
                         .arg(row % 4 + 1)
                         .arg(100 + row * 13)
                         .arg((100 + row * 13) * (row % 4 + 1));
        }
        table += QStringLiteral("<row><col width=\"50%\" picture=\"onfly://C000%1%2\"/>"
                                "<col width=\"0\" picture=\"onfly://F0600%3%4\"/></row></table>")
                     .arg(90 + (page % 9) * 5, 3, 10, QLatin1Char('0'))
                     .arg(270 - (page % 7) * 5, 3, 10, QLatin1Char('0'))
                     .arg(400 + page, 4, 10, QLatin1Char('0'))
                     .arg(600 + page, 4, 10, QLatin1Char('0'));
        lines << table;
    }
    lines << QStringLiteral("</tables>");
    return lines;
}

// Converts the timer's nanoseconds to seconds as a double.
double Seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is set, so the benchmark runs without a display. An
    // explicit QT_QPA_PLATFORM is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InitResources();
    RegisterDocumentFonts();
    QTemporaryDir dir;

    TImagePrinter printer(600, 210, 297);
    TTablePrinter tp(printer);
    TDocPictureDrawer drawer;
    // The picture drawer is attached and the printer set up before the table definition is given.
    drawer.Attach(tp);
    SetupDocumentPrinter(tp);
    tp.SetTableDef(Document());
    QElapsedTimer timer;
    timer.start();
    // Only this PageCount call is timed, and its time is reported as the layout time.
    const int pages = tp.PageCount();
    std::printf("document: %d pages, layout at %d dpi in %.3f s\n", pages, tp.LayoutDPI(), Seconds(timer));
    std::printf("%5s %10s %10s %10s %10s %8s %9s %10s\n", "dpi", "export s", "pages/s", "raster s", "jpeg s", "jpeg %",
                "export/", "file KiB");
    std::printf("%5s %10s %10s %10s %10s %8s %9s %10s\n", "", "", "", "", "", "", "(r+j)", "");

    for (const int dpi : {100, 150, 300}) {
        const QString path = dir.filePath(QStringLiteral("bench%1.pdf").arg(dpi));
        SilentProgress progress;
        timer.restart();
        SaveToPDF(tp, path, dpi, 90, progress);
        const double exportTime = Seconds(timer);

        // The same pages rasterised and encoded without the PDF library.
        QImage bitmap(tp.PaperSize(dpi), QImage::Format_RGB32);
        double rasterTime = 0;
        double jpegTime = 0;
        qint64 jpegBytes = 0;
        for (int page = 1; page <= pages; ++page) {
            timer.restart();
            {
                // The painter lives in its own block, so painting has ended before EncodeJpeg
                // reads the bitmap.
                QPainter painter(&bitmap);
                TPainterSurface surface(painter);
                tp.DrawPage(surface, page, dpi);
            }
            rasterTime += Seconds(timer);
            timer.restart();
            jpegBytes += EncodeJpeg(bitmap, 90).size();
            jpegTime += Seconds(timer);
        }
        // "jpeg %" is the JPEG time as a share of the PDF export. "export/(r+j)" above 1 means the
        // export takes longer than drawing and encoding the same pages alone.
        std::printf("%5d %10.3f %10.1f %10.3f %10.3f %7.1f%% %9.2f %10lld\n", dpi, exportTime, pages / exportTime,
                    rasterTime, jpegTime, 100.0 * jpegTime / exportTime, exportTime / (rasterTime + jpegTime),
                    static_cast<long long>(QFile(path).size() / 1024));
        // Flushing prints each dpi row before the slower next resolution starts.
        std::fflush(stdout);
        Q_UNUSED(jpegBytes);
    }
    return 0;
}
