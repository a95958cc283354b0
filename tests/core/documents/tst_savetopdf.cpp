// PDF files of page pictures: written with libharu from libjpeg JPEGs, read back from the file and,
// where poppler's tools are installed, with pdfimages and pdftoppm.

#include "documents/docpictures.h"
#include "documents/jpegencoder.h"
#include "documents/printmargins.h"
#include "documents/savetopdf.h"
#include "requiredtool.h"
#include "shell/rounding.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;

namespace {

// RecordingProgress counts begin and end calls and keeps every reported percentage, so tests can
// check that a save reports each page and closes what it opened.
class RecordingProgress final : public Progress {
public:
    void begin() override { ++begins; }
    void setPosition(int percent) override { positions << percent; }
    void end() override { ++ends; }
    int begins = 0;
    int ends = 0;
    QList<int> positions;
};

// Three pages: two rows that each fill most of a page, then a table of its own with a dial and a cover.
QStringList Document()
{
    const QString rows = QStringLiteral("<row minHeight=\"200mm\"><col width=\"0\">Page one</col></row>"
                                        "<row minHeight=\"200mm\"><col width=\"0\">Page two</col></row>");
    const QString pictures = QStringLiteral(
        "<row><col width=\"50%\" picture=\"onfly://C000090270\"/><col width=\"0\" picture=\"onfly://F060004000600\"/>"
        "</row>");
    // The list goes to SetTableDef piece by piece; the tests expect PageCount to be 3 for it.
    return QStringList{
        QStringLiteral("<tables>"),
        QStringLiteral("<table borderWidth=\"1mm\" width=\"100%\" fontName=\"Garamond\" fontSize=\"12\">") + rows +
            QStringLiteral("</table>"),
        QStringLiteral("<table borderWidth=\"0.3mm\" width=\"100%\">") + pictures + QStringLiteral("</table>"),
        QStringLiteral("</tables>")};
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    // Only standard output is kept, decoded as local 8-bit; after 60 s, or if the tool cannot
    // start, whatever was read so far is returned, possibly empty.
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

class TestSaveToPdf : public QObject {
    Q_OBJECT

private slots:
    void pagesAreJpegPictures_data();
    void pagesAreJpegPictures();
    void qualityChangesTheSize();
    void failures();
    void jpegEncoder();

private:
    QTemporaryDir dir_;
};

void TestSaveToPdf::pagesAreJpegPictures_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("picture");
    // Page picture sizes for A4: at 100 dpi 826.8 x 1169.3 rounds to 827 x 1169, and at 150 dpi
    // 1240.2 x 1753.9 rounds to 1240 x 1754.
    QTest::newRow("100 dpi") << 100 << QSize(827, 1169);
    QTest::newRow("150 dpi") << 150 << QSize(1240, 1754);
}

void TestSaveToPdf::pagesAreJpegPictures()
{
    QFETCH(int, dpi);
    QFETCH(QSize, picture);
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    TDocPictureDrawer drawer;
    drawer.Attach(tp);
    SetupDocumentPrinter(tp);
    tp.SetTableDef(Document());
    QCOMPARE(tp.PageCount(), 3);
    QCOMPARE(tp.PaperSize(dpi), picture);

    const QString path = dir_.filePath(QStringLiteral("doc%1.pdf").arg(dpi));
    RecordingProgress progress;
    // The fourth argument acts as the JPEG quality; qualityChangesTheSize shows a lower value
    // gives a smaller file.
    SaveToPDF(tp, path, dpi, 90, progress);
    QCOMPARE(progress.begins, 1);
    QCOMPARE(progress.ends, 1);
    // One position per page, the share of pages done: 1/3, 2/3 and 3/3 give 33, 67 and 100.
    QCOMPARE(progress.positions, (QList<int>{33, 67, 100}));

    const QByteArray pdf = ReadAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    const QString text = QString::fromLatin1(pdf);
    // The lookahead leaves out /Type /Pages, so exactly one match per page object.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 3);
    // Each page is a single JPEG stream, so three pages give three /DCTDecode filters.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/DCTDecode"))), 3);
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    auto boxes = mediaBox.globalMatch(text);
    int boxCount = 0;
    while (boxes.hasNext()) {
        const auto match = boxes.next();
        // The paper's physical size in points: A4 is 595.3 x 841.9.
        QVERIFY(qAbs(match.captured(1).toDouble() - picture.width() * 72.0 / dpi) < 0.01);
        QVERIFY(qAbs(match.captured(2).toDouble() - picture.height() * 72.0 / dpi) < 0.01);
        // Besides matching the picture at its dpi, every box must be A4 itself whatever the dpi.
        QVERIFY(qAbs(match.captured(1).toDouble() - 595.3) < 0.5);
        QVERIFY(qAbs(match.captured(2).toDouble() - 841.9) < 0.5);
        ++boxCount;
    }
    QCOMPARE(boxCount, 3);

    KELVADA_REQUIRE_TOOL(pdfimages, "pdfimages", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdftoppm, "pdftoppm", "poppler-utils");

    // One JPEG per page, of the page picture's size.
    const QStringList listed = Run(pdfimages, {QStringLiteral("-list"), path}).split(QLatin1Char('\n'));
    int images = 0;
    for (const QString& line : listed) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        // pdfimages -list columns are page, number, type, width, height, ... with the encoding
        // ninth; the header and separator lines fail these checks and are skipped.
        if (f.size() < 9 || f[2] != QLatin1String("image")) continue;
        ++images;
        // The n-th image sits on page n, so each page holds exactly one image.
        QCOMPARE(f[0].toInt(), images);
        QCOMPARE(f[3].toInt(), picture.width());
        QCOMPARE(f[4].toInt(), picture.height());
        QCOMPARE(f[8], QStringLiteral("jpeg"));
    }
    QCOMPARE(images, 3);

    // Rendered at the picture's resolution, one pixel of the page is one pixel of the picture. The
    // table's 1 mm frame starts at the left margin of 20 mm and the top margin of 15 mm.
    const QString prefix = dir_.filePath(QStringLiteral("render%1").arg(dpi));
    Run(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), path, prefix});
    // Without -singlefile pdftoppm appends the page number, so page 1 is written as prefix-1.png.
    const QImage page(prefix + QStringLiteral("-1.png"));
    // The viewer rounds the page's size in points up to whole pixels.
    QVERIFY(qAbs(page.width() - picture.width()) <= 1);
    QVERIFY(qAbs(page.height() - picture.height()) <= 1);
    // Margins and frame are measured at 300 dpi and scaled to the saved dpi, e.g. 20 mm is about
    // 236 pixels at 300 dpi and about 79 at 100 dpi.
    const int frame = tp.Scale(MmToPixels(1, 300), dpi);
    const int left = tp.Scale(MmToPixels(20, 300), dpi);
    const int top = tp.Scale(MmToPixels(15, 300), dpi);
    // Inside the left frame edge below the corner, and at the corner itself, the page is dark; 4
    // pixels left of the margin and just inside the frame it is white.
    QVERIFY(qGray(page.pixel(left + frame / 2, top + 40)) < 80);
    QVERIFY(qGray(page.pixel(left + frame / 2, top + frame / 2)) < 80);
    QVERIFY(qGray(page.pixel(left - 4, top + 40)) > 200);
    QVERIFY(qGray(page.pixel(left + 2 * frame + 4, top + 4 * frame)) > 200);
}

void TestSaveToPdf::qualityChangesTheSize()
{
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    TDocPictureDrawer drawer;
    drawer.Attach(tp);
    SetupDocumentPrinter(tp);
    tp.SetTableDef(Document());
    SilentProgress progress;
    const QString low = dir_.filePath(QStringLiteral("low.pdf"));
    const QString high = dir_.filePath(QStringLiteral("high.pdf"));
    SaveToPDF(tp, low, 150, 20, progress);
    SaveToPDF(tp, high, 150, 95, progress);
    // Both files hold the same pages at 150 dpi, so only the quality differs.
    QVERIFY(QFile(low).size() < QFile(high).size());
}

void TestSaveToPdf::failures()
{
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    SetupDocumentPrinter(tp);
    tp.SetTableDef(Document());
    RecordingProgress progress;

    // A folder that does not exist.
    const QString missing = dir_.filePath(QStringLiteral("no/such/folder/out.pdf"));
    try {
        // The missing folder must raise EPDFWrite naming the path, not create the folders.
        SaveToPDF(tp, missing, 100, 90, progress);
        QFAIL("written");
    } catch (const EPDFWrite& e) {
        QVERIFY(e.message().contains(missing));
    }
    // begin and end stay paired even when the save throws.
    QCOMPARE(progress.begins, progress.ends);
    QVERIFY(!QFile::exists(missing));

    // An invalid definition leaves an existing file as it was.
    const QString existing = dir_.filePath(QStringLiteral("existing.pdf"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // A table without rows is rejected, and the existing file must not be opened for writing.
    tp.SetTableDef({QStringLiteral("<tables><table/></tables>")});
    QVERIFY_THROWS_EXCEPTION(ETPTableDef, SaveToPDF(tp, existing, 100, 90, progress));
    QCOMPARE(ReadAll(existing), QByteArray("keep"));
    QCOMPARE(progress.begins, progress.ends);
}

void TestSaveToPdf::jpegEncoder()
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    for (const QImage& source :
         {image, image.convertToFormat(QImage::Format_RGB888), image.convertToFormat(QImage::Format_Grayscale8)}) {
        // RGB32, RGB888 and Grayscale8 each go through EncodeJpeg at quality 90.
        const QByteArray jpeg = EncodeJpeg(source, 90);
        // Every JPEG starts with the start-of-image marker FF D8.
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QImage decoded;
        QVERIFY(decoded.loadFromData(jpeg, "JPEG"));
        QCOMPARE(decoded.size(), QSize(64, 32));
        const QColor centre(decoded.pixel(32, 16));
        const QColor expected(source.pixel(32, 16));
        // JPEG is lossy, so each channel may differ by up to 7 from the source; for the grayscale
        // source the expected colour is its grey in all three channels.
        QVERIFY(qAbs(centre.red() - expected.red()) < 8);
        QVERIFY(qAbs(centre.green() - expected.green()) < 8);
        QVERIFY(qAbs(centre.blue() - expected.blue()) < 8);
    }
    // A null image gives an empty result, not an exception.
    QVERIFY(EncodeJpeg(QImage(), 90).isEmpty());
}

QTEST_MAIN(TestSaveToPdf)
#include "tst_savetopdf.moc"
