// PDF files with text: the document drawn on Qt's PDF writer and read back with poppler's tools, beside
// the PDF of page pictures of the same layout: the same pages, page size and positions, the words as
// text in embedded fonts, drawn pictures as vectors and loaded pictures at their own resolution.

#include "documents/docpictures.h"
#include "documents/documentfonts.h"
#include "documents/printmargins.h"
#include "documents/savetextpdf.h"
#include "filesizelimit.h"
#include "requiredtool.h"
#include "shell/resources.h"
#include "shell/rounding.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;

namespace {

class RecordingProgress final : public Progress {
public:
    void begin() override { ++begins; }
    void setPosition(int percent) override { positions << percent; }
    void end() override { ++ends; }
    int begins = 0;
    int ends = 0;
    QList<int> positions;
};

// Three pages: two rows that each fill most of a page (with the texts and a picture file), then a table
// of its own with a dial and a cover.
QStringList Document(const QString& pictureFile, int rowHeightMm = 200)
{
    const QString rows = QStringLiteral("<row minHeight=\"%2mm\"><col width=\"0\">Kovács &amp; Fia &lt;Kft.&gt; office"
                                        "</col><col width=\"30%\" hAlign=\"right\">1 234,50</col></row>"
                                        "<row minHeight=\"%2mm\"><col width=\"0\">AF MEGRENDELOI 150</col>"
                                        "<col width=\"30%\" picture=\"file://%1\" pictureDPI=\"72\"/></row>")
                             .arg(pictureFile)
                             .arg(rowHeightMm);
    const QString pictures = QStringLiteral(
        "<row><col width=\"50%\" picture=\"onfly://C000090270\"/><col width=\"0\" picture=\"onfly://F060004000600\"/>"
        "</row>");
    return QStringList{
        QStringLiteral("<tables>"),
        QStringLiteral("<table borderWidth=\"1mm\" width=\"100%\" fontName=\"Garamond\" fontSize=\"12\">") + rows +
            QStringLiteral("</table>"),
        QStringLiteral("<table borderWidth=\"0.3mm\" width=\"100%\" fontName=\"Garamond\">") + pictures +
            QStringLiteral("</table>"),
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
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdfinfo's "Pages:" and "Page size:" lines.
struct PdfInfo {
    int pages = 0;
    double width = 0;
    double height = 0;
};

PdfInfo ReadInfo(const QString& pdfinfo, const QString& path)
{
    const QString text = Run(pdfinfo, {path});
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

// The images pdfimages lists (without their transparency masks) as width x height, per page.
QList<QPair<int, QSize>> ListImages(const QString& pdfimages, const QString& path)
{
    QList<QPair<int, QSize>> images;
    for (const QString& line : Run(pdfimages, {QStringLiteral("-list"), path}).split(QLatin1Char('\n'))) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 9 || f[2] != QLatin1String("image")) continue;
        images.append({f[0].toInt(), QSize(f[3].toInt(), f[4].toInt())});
    }
    return images;
}

// The first dark pixel from the left along row y and from the top along column x.
QPoint FirstDark(const QImage& page, int x, int y)
{
    QPoint found(-1, -1);
    for (int i = 0; i < page.width() && found.x() < 0; ++i)
        if (qGray(page.pixel(i, y)) < 128) found.setX(i);
    for (int i = 0; i < page.height() && found.y() < 0; ++i)
        if (qGray(page.pixel(x, i)) < 128) found.setY(i);
    return found;
}

int DarkPixels(const QImage& page, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

// The rows of a page where a horizontal line runs: more than half of the pixels between the margins
// are dark.
QList<int> LineRows(const QImage& page)
{
    QList<int> rows;
    const int from = page.width() / 8;
    const int to = page.width() - from;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = from; x < to; ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        if (dark * 2 > to - from) rows << y;
    }
    return rows;
}

} // namespace

class TestSaveTextPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textPdfMatchesThePicturePdf_data();
    void textPdfMatchesThePicturePdf();
    void positionsAreThePrintedOnes();
    void failures();

private:
    void layOut(TTablePrinter& tp, int rowHeightMm = 200);

    QTemporaryDir dir_;
    QString pictureFile_;
    TDocPictureDrawer drawer_;
};

void TestSaveTextPdf::initTestCase()
{
    InitResources();
    QVERIFY(!RegisterDocumentFonts().isEmpty());
    // A 60 x 30 picture at 72 dpi: the layout at 300 dpi scales it to 250 x 125.
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(5, 5, 50, 20), QColor(20, 60, 160));
    }
    pictureFile_ = dir_.filePath(QStringLiteral("logo.png"));
    QVERIFY(picture.save(pictureFile_));
}

void TestSaveTextPdf::layOut(TTablePrinter& tp, int rowHeightMm)
{
    drawer_.Attach(tp);
    SetupDocumentPrinter(tp);
    tp.SetTableDef(Document(pictureFile_, rowHeightMm));
    QCOMPARE(tp.PageCount(), 3);
}

void TestSaveTextPdf::textPdfMatchesThePicturePdf_data()
{
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<QString>("paperName");
    QTest::addColumn<int>("rowHeightMm");
    QTest::newRow("A4") << 210.0 << 297.0 << QStringLiteral("(A4)") << 200;
    QTest::newRow("Letter") << 215.9 << 279.4 << QStringLiteral("(letter)") << 200;
    QTest::newRow("A4 landscape") << 297.0 << 210.0 << QStringLiteral("(A4)") << 150;
}

void TestSaveTextPdf::textPdfMatchesThePicturePdf()
{
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(QString, paperName);
    QFETCH(int, rowHeightMm);
    TImagePrinter printer(300, widthMm, heightMm);
    TTablePrinter tp(printer);
    layOut(tp, rowHeightMm);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString text = dir_.filePath(tag + QStringLiteral("-text.pdf"));
    const QString pictures = dir_.filePath(tag + QStringLiteral("-pictures.pdf"));
    RecordingProgress progress;
    SaveToTextPDF(tp, text, progress);
    QCOMPARE(progress.begins, 1);
    QCOMPARE(progress.ends, 1);
    QCOMPARE(progress.positions, (QList<int>{33, 67, 100}));
    SilentProgress silent;
    SaveToPDF(tp, pictures, 150, 90, silent);
    const QByteArray pdf = ReadAll(text);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // Text, not page pictures: nothing is JPEG-encoded but what a picture brings.
    QVERIFY(!pdf.contains("/DCTDecode"));

    KELVADA_REQUIRE_TOOL(pdfinfo, "pdfinfo", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdfimages, "pdfimages", "poppler-utils");
    KELVADA_REQUIRE_TOOL(pdftoppm, "pdftoppm", "poppler-utils");

    // The same pages on the same paper.
    const PdfInfo textInfo = ReadInfo(pdfinfo, text);
    const PdfInfo pictureInfo = ReadInfo(pdfinfo, pictures);
    QCOMPARE(textInfo.pages, 3);
    QCOMPARE(pictureInfo.pages, 3);
    QVERIFY2(qAbs(textInfo.width - widthMm / 25.4 * 72) < 1 && qAbs(textInfo.height - heightMm / 25.4 * 72) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(textInfo.width).arg(textInfo.height)));
    QVERIFY(qAbs(textInfo.width - pictureInfo.width) < 1);
    QVERIFY(qAbs(textInfo.height - pictureInfo.height) < 1);
    QVERIFY2(Run(pdfinfo, {text}).contains(paperName), qPrintable(Run(pdfinfo, {text})));

    // Every word is text, accents, ligatures and the page numbers included.
    const QStringList words =
        Run(pdftotext, {text, QStringLiteral("-")}).split(QRegularExpression(QStringLiteral("\\s+")));
    for (const char* word :
         {"Kovács", "&", "Fia", "<Kft.>", "office", "1", "234,50", "AF", "MEGRENDELOI", "150", "1/3", "2/3", "3/3"})
        QVERIFY2(words.contains(QString::fromUtf8(word)), word);
    QVERIFY(Run(pdftotext, {text, QStringLiteral("-")}).contains(QStringLiteral("Kovács & Fia <Kft.> office")));

    // Every font is embedded.
    const QStringList fontLines = Run(pdffonts, {text}).split(QLatin1Char('\n')).mid(2);
    int fonts = 0;
    for (const QString& line : fontLines) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 6) continue;
        ++fonts;
        QVERIFY2(f[f.size() - 5] == QLatin1String("yes"), qPrintable(line));
    }
    QVERIFY(fonts >= 1);

    // The picture file at its own 60 x 30 pixels on page 2, nothing else as pixels: the dial and the
    // cover are drawn.
    QCOMPARE(ListImages(pdfimages, text), (QList<QPair<int, QSize>>{{2, QSize(60, 30)}}));

    // Positions are the printed ones: the table's frame starts where the page picture has it.
    for (int page = 1; page <= 3; ++page) {
        const QString textPrefix = dir_.filePath(tag + QStringLiteral("-t"));
        const QString picturePrefix = dir_.filePath(tag + QStringLiteral("-p"));
        for (const auto& [file, prefix] : {std::pair{text, textPrefix}, std::pair{pictures, picturePrefix}}) {
            Run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), QString::number(page),
                           QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                           QStringLiteral("-png"), file, prefix});
        }
        const QImage fromText(textPrefix + QStringLiteral(".png"));
        const QImage fromPictures(picturePrefix + QStringLiteral(".png"));
        QVERIFY(!fromText.isNull() && !fromPictures.isNull());
        // A column and a line that cross the top and the left border of every page's table.
        const int x = fromText.width() / 3;
        const int y = MmToPixels(15, 150) + 20;
        const QPoint edgeText = FirstDark(fromText, x, y);
        const QPoint edgePictures = FirstDark(fromPictures, x, y);
        QVERIFY2(qAbs(edgeText.x() - edgePictures.x()) <= 1 && qAbs(edgeText.y() - edgePictures.y()) <= 1,
                 qPrintable(QStringLiteral("page %1: %2,%3 against %4,%5")
                                .arg(page)
                                .arg(edgeText.x())
                                .arg(edgeText.y())
                                .arg(edgePictures.x())
                                .arg(edgePictures.y())));
        QCOMPARE(edgeText.x(), MmToPixels(20, 150));
        QCOMPARE(edgeText.y(), MmToPixels(15, 150));
        if (page == 3) {
            // The dial's circle and marks are there, about as dark as in the page picture.
            const QRect dial(MmToPixels(25, 150), MmToPixels(20, 150), MmToPixels(70, 150), MmToPixels(70, 150));
            const int darkText = DarkPixels(fromText, dial);
            const int darkPictures = DarkPixels(fromPictures, dial);
            QVERIFY2(darkText > 1000 && darkText > darkPictures / 2 && darkText < darkPictures * 2,
                     qPrintable(QStringLiteral("%1 against %2").arg(darkText).arg(darkPictures)));
        }
    }
}

void TestSaveTextPdf::positionsAreThePrintedOnes()
{
    // Forty rows whose heights come from their text: any difference in measuring or placing text
    // would add up down the page.
    QString rows;
    for (int i = 1; i <= 40; ++i) {
        rows += QStringLiteral("<row><col width=\"0\">Manhole M%1, cover AF C625</col><col width=\"25%\" "
                               "hAlign=\"right\" fontSize=\"%2\">%3 Ft</col></row>")
                    .arg(i)
                    .arg(8 + i % 5)
                    .arg(i * 1250);
    }
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    SetupDocumentPrinter(tp);
    tp.SetTableDef({QStringLiteral("<tables><table borderWidth=\"0.3mm\" width=\"100%\" fontName=\"Garamond\">") +
                    rows + QStringLiteral("</table></tables>")});
    QCOMPARE(tp.PageCount(), 1);
    tp.PrintAll();
    const QList<int> printed = LineRows(printer.Sheets().value(0));
    QCOMPARE(printed.size(), 41 * MmToPixels(0.3, 300));

    const QString path = dir_.filePath(QStringLiteral("rows.pdf"));
    SilentProgress progress;
    SaveToTextPDF(tp, path, progress);
    KELVADA_REQUIRE_TOOL(pdftoppm, "pdftoppm", "poppler-utils");
    const QString prefix = dir_.filePath(QStringLiteral("rows"));
    Run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                   path, prefix});
    const QList<int> inPdf = LineRows(QImage(prefix + QStringLiteral(".png")));
    QCOMPARE(inPdf.size(), printed.size());
    for (qsizetype i = 0; i < printed.size(); ++i)
        QVERIFY2(qAbs(inPdf[i] - printed[i]) <= 1,
                 qPrintable(QStringLiteral("line %1: %2 against %3").arg(i).arg(inPdf[i]).arg(printed[i])));
}

void TestSaveTextPdf::failures()
{
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    layOut(tp);
    RecordingProgress progress;

    // A folder that does not exist.
    const QString missing = dir_.filePath(QStringLiteral("no/such/folder/out.pdf"));
    try {
        SaveToTextPDF(tp, missing, progress);
        QFAIL("written");
    } catch (const EPDFWrite& e) {
        QVERIFY(e.message().contains(missing));
    }
    QVERIFY(!QFile::exists(missing));

    // Never over the file the document came from.
    const QString definition = dir_.filePath(QStringLiteral("definition.xml"));
    {
        QFile file(definition);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<tables/>");
    }
    QVERIFY_THROWS_EXCEPTION(EPDFWrite, SaveToTextPDF(tp, definition, progress, definition));
    QCOMPARE(ReadAll(definition), QByteArray("<tables/>"));

    // A write that fails for real (beyond the file size limit, as on a full disk) leaves the old file.
    const QString existing = dir_.filePath(QStringLiteral("existing.pdf"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    {
        test::FileSizeLimit limit(1024);
        try {
            SaveToTextPDF(tp, existing, progress);
            QFAIL("written beyond the limit");
        } catch (const EPDFWrite& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Cannot write the PDF file \"%1\".\n%2").arg(existing, test::FileTooLargeText()));
        }
    }
    QCOMPARE(ReadAll(existing), QByteArray("keep"));
    // The printer draws bitmaps again after a write that failed halfway.
    QVERIFY(!tp.VectorOutput);
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("existing.pdf*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("existing.pdf")});

    // An invalid definition and a document without pages leave it as well.
    tp.SetTableDef({QStringLiteral("<tables><table/></tables>")});
    QVERIFY_THROWS_EXCEPTION(ETPTableDef, SaveToTextPDF(tp, existing, progress));
    tp.SetTableDef({QStringLiteral("<tables/>")});
    QVERIFY_THROWS_EXCEPTION(EEmptyDocument, SaveToTextPDF(tp, existing, progress));
    QCOMPARE(ReadAll(existing), QByteArray("keep"));
    QCOMPARE(progress.begins, progress.ends);
}

QTEST_MAIN(TestSaveTextPdf)
#include "tst_savetextpdf.moc"
