// The table printer: value syntax, definition errors, pagination, page lines, work rectangle,
// the picture cache and printing, on an image printer at 100 dots per inch.

#include "documents/paintersurface.h"
#include "documents/printmargins.h"
#include "documents/tableprinter.h"
#include "documents/tablevalues.h"
#include "fakesurface.h"
#include "shell/resources.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using kelvada::test::FakeSurface;

namespace {

// Tests for the table printer, driven through its public calls against an image printer and a fake
// drawing surface that records fills, texts and pictures. Most tests build an XML table definition
// with the helpers below, hand it to SetTableDef as a list of lines, and then call PageCount,
// which lays out and paginates the tables or throws on a bad definition. DrawPage then fills a
// FakeSurface for one page, and the tests compare the recorded positions with values worked out
// from the work rectangle, the borders and the fake text metrics. Changing the definition, work
// rectangle or footer between calls is expected to rebuild the layout before the next count.
const QString kTableDef = QStringLiteral("Invalid table definition.");

// SetTableDef takes the definition as separate lines, so the text is split on newlines. The XML
// built in these tests has no newlines, so it arrives as a single line.
QStringList Lines(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

// One table of rows with the given heights (pixels at 100 dpi), each row showing its number.
QString TableOfRows(const QList<int>& heights, const QString& tableAttributes = {})
{
    // The caller's attributes go after width="100%", which lets pageNumberAndFooter strip that
    // exact text and leave its own width in place.
    QString xml = QStringLiteral("<table borderWidth=\"2px\" width=\"100%\" %1>").arg(tableAttributes);
    for (int i = 0; i < heights.size(); ++i) {
        // A column width of 0 marks the row's automatic column, and invalidDefinitions shows that
        // only one may appear per row. Each label is "r" plus the 1-based row index, which
        // RowTextsPerPage uses to pick row texts out of everything drawn.
        xml += QStringLiteral("<row minHeight=\"%1px\"><col width=\"0\">r%2</col></row>").arg(heights[i]).arg(i + 1);
    }
    return xml + QStringLiteral("</table>");
}

QString Tables(const QString& body)
{
    return QStringLiteral("<tables>") + body + QStringLiteral("</tables>");
}

// Returns an empty string when the layout succeeds, so a valid definition never compares equal to
// kTableDef. Exceptions that are not ETableError are not caught here and fail the calling test.
QString CatchMessage(TTablePrinter& printer)
{
    try {
        printer.PageCount();
    } catch (const ETableError& e) {
        return e.message();
    }
    return {};
}

// Texts drawn on each page, without the page number line.
QList<QStringList> RowTextsPerPage(TTablePrinter& printer, int dpi = 100)
{
    QList<QStringList> pages;
    // Each page is drawn on its own fresh surface, so the per-page lists never mix. Texts that do
    // not start with 'r', such as a page number line, are dropped.
    for (int page = 1; page <= printer.PageCount(); ++page) {
        FakeSurface surface;
        printer.DrawPage(surface, page, dpi);
        QStringList texts;
        for (const auto& text : surface.texts) {
            if (text.text.startsWith(QLatin1Char('r'))) texts << text.text;
        }
        pages << texts;
    }
    return pages;
}

int GgHeight(const TTCFont& font)
{
    TMeasureSurface measure;
    measure.canvas().setFont(font);
    // The extent of "Gg", which has a capital and a descender, serves as the line height.
    // pageLinesReduceTheArea uses it to predict how much height the page number and footer lines
    // take.
    return measure.canvas().textExtent(QStringLiteral("Gg")).height();
}

} // namespace

class TestTablePrinter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitResources(); }
    void sizes_data();
    void sizes();
    void colours_data();
    void colours();
    void keywords();
    void invalidDefinitions_data();
    void invalidDefinitions();
    void malformedXml();
    void pagination_data();
    void pagination();
    void pageLinesReduceTheArea();
    void pageNumberAndFooter_data();
    void pageNumberAndFooter();
    void workRect();
    void a4Fallback();
    void loadedPictures();
    void onTheFlyPictures();
    void attributesOverrideInheritance();
    void printAll();
    void changesRebuildTheLayout();
};

void TestTablePrinter::sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    // A base of 0 means percentages are not allowed, as the "percent where none is allowed" row
    // shows. A nonzero base is what a percentage is taken of.
    QTest::addColumn<int>("pixels"); // -1: refused
    // Read at 300 dpi.
    QTest::newRow("millimetres") << "10mm" << 0 << 118;
    QTest::newRow("millimetres, letter case and blanks") << " \t2.54MM \n" << 0 << 30;
    QTest::newRow("millimetres round half up") << "0.254mm" << 0 << 3;
    QTest::newRow("pixels") << "5px" << 0 << 5;
    QTest::newRow("pixels in capitals") << "7PX" << 1000 << 7;
    QTest::newRow("bare integer") << "12" << 0 << 12;
    QTest::newRow("bare integer with a base") << "12" << 1000 << 12;
    QTest::newRow("percent") << "50%" << 1000 << 500;
    // 33.35% of 1000 is 333.5, and rounding half up makes it 334.
    QTest::newRow("percent rounds half up") << "33.35%" << 1000 << 334;
    QTest::newRow("zero percent") << "0%" << 1000 << 0;
    QTest::newRow("percent where none is allowed") << "50%" << 0 << -1;
    // A decimal comma is refused, while a decimal point is accepted for millimetres and
    // percentages. Pixels must be whole, as the "fraction of pixels" row shows.
    QTest::newRow("decimal comma") << "1,5mm" << 0 << -1;
    QTest::newRow("word") << "wide" << 1000 << -1;
    QTest::newRow("unit alone") << "mm" << 0 << -1;
    QTest::newRow("fraction of pixels") << "1.5px" << 0 << -1;
    QTest::newRow("empty") << "" << 0 << -1;
}

void TestTablePrinter::sizes()
{
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(int, pixels);
    // A value that parses must equal the expected pixels. A refusal must be an ETPTableDef
    // carrying the standard message, and is only allowed where the row expects -1.
    try {
        QCOMPARE(ParseTableSize(text, 300, base), pixels);
    } catch (const ETPTableDef& e) {
        QCOMPARE(pixels, -1);
        QCOMPARE(e.message(), kTableDef);
    }
}

void TestTablePrinter::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colour"); // -1: refused
    QTest::newRow("white") << "#ffffff" << 0xFFFFFF;
    // The expected number puts red in the low byte, then green times 256, then blue times 65536.
    // So "#102030" is read as red 0x10, green 0x20 and blue 0x30.
    QTest::newRow("red green blue order") << "#102030" << (0x10 + 0x20 * 256 + 0x30 * 65536);
    QTest::newRow("capitals") << "#A0B0C0" << (0xA0 + 0xB0 * 256 + 0xC0 * 65536);
    QTest::newRow("too short") << "#10203" << -1;
    QTest::newRow("too long") << "#1020304" << -1;
    QTest::newRow("no hash") << "1020304" << -1;
    QTest::newRow("not hexadecimal") << "#gg0000" << -1;
}

void TestTablePrinter::colours()
{
    QFETCH(QString, text);
    QFETCH(int, colour);
    try {
        QCOMPARE(ParseTableColor(text), colour);
    } catch (const ETPTableDef&) {
        QCOMPARE(colour, -1);
    }
}

void TestTablePrinter::keywords()
{
    // Keywords are matched in any letter case. Near synonyms such as "true", "middle" or "fit" are
    // refused, not mapped.
    QCOMPARE(ParseTableBool(QStringLiteral("YES")), true);
    QCOMPARE(ParseTableBool(QStringLiteral("No")), false);
    QVERIFY_THROWS_EXCEPTION(ETPTableDef, ParseTableBool(QStringLiteral("true")));
    QCOMPARE(ParseTableHAlign(QStringLiteral("Center")), tchaCenter);
    QCOMPARE(ParseTableHAlign(QStringLiteral("right")), tchaRight);
    QVERIFY_THROWS_EXCEPTION(ETPTableDef, ParseTableHAlign(QStringLiteral("middle")));
    QCOMPARE(ParseTableVAlign(QStringLiteral("BOTTOM")), tcvaBottom);
    QVERIFY_THROWS_EXCEPTION(ETPTableDef, ParseTableVAlign(QStringLiteral("left")));
    QCOMPARE(ParseTablePictureMode(QStringLiteral("Tile")), tcpmTile);
    QCOMPARE(ParseTablePictureMode(QStringLiteral("stretch")), tcpmStretch);
    QVERIFY_THROWS_EXCEPTION(ETPTableDef, ParseTablePictureMode(QStringLiteral("fit")));
}

void TestTablePrinter::invalidDefinitions_data()
{
    QTest::addColumn<QString>("xml");
    // Most rows start from a valid table with a 1px border and 50% width, then break one thing, so
    // each case tests one reason for refusal.
    const QString row = QStringLiteral("<row><col width=\"0\">x</col></row>");
    auto table = [](const QString& attributes, const QString& body) {
        return Tables(QStringLiteral("<table borderWidth=\"1px\" width=\"50%\" %1>%2</table>").arg(attributes, body));
    };
    QTest::newRow("document element is not tables")
        << QStringLiteral("<table borderWidth=\"1px\" width=\"50%\">%1</table>").arg(row);
    QTest::newRow("column directly in a table") << table({}, QStringLiteral("<col width=\"0\"/>"));
    QTest::newRow("row in a row") << table({}, QStringLiteral("<row><row/></row>"));
    QTest::newRow("unknown element") << table({}, QStringLiteral("<row><cell/></row>"));
    QTest::newRow("comment") << table({}, QStringLiteral("<row><!-- note --><col width=\"0\"/></row>"));
    QTest::newRow("text of a row") << table({}, QStringLiteral("<row>text<col width=\"0\"/></row>"));
    // A picture is refused on a row, whether it is a resource or an on-the-fly picture.
    // loadedPictures and onTheFlyPictures show pictures accepted on columns.
    QTest::newRow("picture on a row") << table(
        {}, QStringLiteral("<row picture=\"res://prnlogo\"><col width=\"0\"/></row>"));
    QTest::newRow("on-the-fly picture on a row")
        << table({}, QStringLiteral("<row picture=\"onfly://C000\"><col width=\"0\"/></row>"));
    QTest::newRow("second automatic column")
        << table({}, QStringLiteral("<row><col width=\"0\"/><col width=\"0\"/></row>"));
    // A 2px padding on both sides of a 5px column leaves room for nothing, so the definition is
    // refused.
    QTest::newRow("padding too large") << table({}, QStringLiteral("<row><col width=\"5px\" padding=\"2px\"/></row>"));
    QTest::newRow("missing border width") << Tables(QStringLiteral("<table width=\"50%\">%1</table>").arg(row));
    QTest::newRow("missing table width") << Tables(QStringLiteral("<table borderWidth=\"1px\">%1</table>").arg(row));
    QTest::newRow("missing column width") << table({}, QStringLiteral("<row><col>x</col></row>"));
    QTest::newRow("table wider than the area")
        << Tables(QStringLiteral("<table borderWidth=\"1px\" width=\"101%\">%1</table>").arg(row));
    QTest::newRow("percent border width")
        << Tables(QStringLiteral("<table borderWidth=\"1%\" width=\"50%\">%1</table>").arg(row));
    QTest::newRow("bad colour") << table(QStringLiteral("bgColor=\"#fff\""), row);
    QTest::newRow("bad boolean") << table(QStringLiteral("borderLeft=\"true\""), row);
    QTest::newRow("bad alignment") << table(QStringLiteral("hAlign=\"middle\""), row);
    QTest::newRow("bad font size") << table(QStringLiteral("fontSize=\"9pt\""), row);
    // The work area set in invalidDefinitions is 1000 pixels tall, so a row with a minimum height
    // of 1001 can never fit on a page.
    QTest::newRow("row taller than the page")
        << table({}, QStringLiteral("<row minHeight=\"1001px\"><col width=\"0\"/></row>"));
    QTest::newRow("picture resolution of zero")
        << table({}, QStringLiteral("<row><col width=\"0\" picture=\"res://prnlogo\" pictureDPI=\"0\"/></row>"));
    QTest::newRow("text between tables") << QStringLiteral("<tables>stray</tables>");
    QTest::newRow("other element between tables") << QStringLiteral("<tables><page/></tables>");
}

void TestTablePrinter::invalidDefinitions()
{
    QFETCH(QString, xml);
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    // A work area of 800 by 1000 makes the "101%" width and the "1001px" row in the data exceed
    // it.
    tp.SetWorkRect(TTCRect{0, 0, 800, 1000});
    tp.SetTableDef(Lines(xml));
    QCOMPARE(CatchMessage(tp), kTableDef);
    // No page survives and the error stays until the definition changes.
    QCOMPARE(CatchMessage(tp), kTableDef);
    // Setting a valid definition afterwards must clear the stored error and lay out normally.
    tp.SetTableDef(Lines(Tables(TableOfRows({50}))));
    QCOMPARE(tp.PageCount(), 1);
}

void TestTablePrinter::malformedXml()
{
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    // Leaving out SetWorkRect keeps the default area. The XML is cut off mid-tag, which raises
    // ETPXmlError rather than the table definition error, and its message names the line of the
    // break.
    tp.SetTableDef({QStringLiteral("<tables><table")});
    try {
        tp.PageCount();
        QFAIL("not refused");
    } catch (const ETPXmlError& e) {
        QVERIFY(e.message().contains(QStringLiteral("line 1")));
    }
}

void TestTablePrinter::pagination_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QList<QStringList>>("pages");
    // The area is 1000 pixels tall, the border 2.
    QTest::newRow("a row that just fits") << Tables(TableOfRows({1000})) << QList<QStringList>{{"r1"}};
    QTest::newRow("a row that just fits goes on a page of its own")
        << Tables(TableOfRows({10, 1000, 10})) << QList<QStringList>{{"r1"}, {"r2"}, {"r3"}};
    // The test only pins the boundary: rows of 500 and 504 still share the 1000-pixel area, while
    // 500 and 505 do not.
    QTest::newRow("two rows on one page") << Tables(TableOfRows({500, 504})) << QList<QStringList>{{"r1", "r2"}};
    QTest::newRow("the second overflows") << Tables(TableOfRows({500, 505})) << QList<QStringList>{{"r1"}, {"r2"}};
    // Four rows of 300 give three on the first page. The fourth starts a new page rather than
    // being split.
    QTest::newRow("rows never split") << Tables(TableOfRows({300, 300, 300, 300}))
                                      << QList<QStringList>{{"r1", "r2", "r3"}, {"r4"}};
    // The second table starts on a new page even though its first row would fit beside the first
    // table. Its 950 row then needs a page of its own.
    QTest::newRow("each table on new pages")
        << Tables(TableOfRows({100}) + TableOfRows({100, 950})) << QList<QStringList>{{"r1"}, {"r1"}, {"r2"}};
    QTest::newRow("an empty table still gets a page")
        << Tables(QStringLiteral("<table borderWidth=\"2px\" width=\"100%\"/>")) << QList<QStringList>{{}};
    // With no tables there are no pages at all, unlike an empty table, which still gets one page.
    QTest::newRow("no tables") << Tables({}) << QList<QStringList>{};
}

void TestTablePrinter::pagination()
{
    QFETCH(QString, xml);
    QFETCH(QList<QStringList>, pages);
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    tp.SetWorkRect(TTCRect{0, 0, 800, 1000});
    tp.SetTableDef(Lines(xml));
    QCOMPARE(tp.PageCount(), pages.size());
    QCOMPARE(RowTextsPerPage(tp), pages);
}

void TestTablePrinter::pageLinesReduceTheArea()
{
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    tp.SetWorkRect(TTCRect{0, 0, 800, 1000});
    TTCFont font;
    font.name = QStringLiteral("Garamond");
    font.size = 9;
    font.pixelsPerInch = 100;
    tp.SetFont(font);
    tp.SetPageNoFmt(QStringLiteral("#p/#a"));
    tp.SetPageFooterText({QStringLiteral("one"), QStringLiteral("two")});
    TTCFont small = font;
    small.size = 7;
    // The page number line takes its text height plus 20 pixels, and each of the two footer lines
    // takes the height of the 7-point font. What is left is exactly the tallest row that still
    // fits.
    const int available = 1000 - (20 + GgHeight(font)) - 2 * GgHeight(small);
    tp.SetTableDef(Lines(Tables(TableOfRows({available}))));
    QCOMPARE(tp.PageCount(), 1);
    tp.SetTableDef(Lines(Tables(TableOfRows({available + 1}))));
    QCOMPARE(CatchMessage(tp), kTableDef);
    // Dropping the footer lines gives their height back, so the same oversize row fits again
    // without any other change.
    tp.SetPageFooterText({});
    QCOMPARE(tp.PageCount(), 1);
}

void TestTablePrinter::pageNumberAndFooter_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("additional");
    QTest::addColumn<QString>("shown");
    QTest::newRow("second of three") << 100 << "#p/#a"
                                     << ""
                                     << "2/3";
    QTest::newRow("with additional text") << 100 << "#p/#a"
                                          << "x"
                                          << "2/3 <x>";
    QTest::newRow("any letter case") << 100 << "Page #P of #A"
                                     << ""
                                     << "Page 2 of 3";
    QTest::newRow("at twice the resolution") << 200 << "#p/#a"
                                             << "x"
                                             << "2/3 <x>";
}

void TestTablePrinter::pageNumberAndFooter()
{
    QFETCH(int, dpi);
    QFETCH(QString, format);
    QFETCH(QString, additional);
    QFETCH(QString, shown);
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    TTCFont font;
    font.size = 9;
    tp.SetFont(font);
    tp.SetPageNoFmt(format);
    tp.SetPageNoAdditionalText(additional);
    tp.SetPageFooterText({QStringLiteral("Footer one"), QStringLiteral("F2")});
    tp.SetWorkRect(TTCRect{100, 50, 700, 1050});
    // The 400px width replaces 100%. With rows of 700 in a 1000-tall area, each row gets its own
    // page, which makes page 2 of 3.
    tp.SetTableDef(Lines(Tables(TableOfRows({700, 700, 700}, QStringLiteral("width=\"400px\""))
                                    .replace(QStringLiteral("width=\"100%\" "), QString()))));
    QCOMPARE(tp.PageCount(), 3);

    FakeSurface surface;
    tp.DrawPage(surface, 2, dpi);
    // k is the scale from the 100 dpi layout to the drawing resolution. Every expected coordinate
    // is a layout value times k.
    const int k = dpi / 100;
    // The paper is filled white first.
    QCOMPARE(surface.fills.first().rect, (TTCRect{0, 0, 827 * k, 1169 * k}));
    QCOMPARE(surface.fills.first().color, clWhite);
    // The table (400 wide) is centred in the work area and starts at its top.
    QCOMPARE(surface.fills[1].rect.left, (100 + (600 - 400) / 2 + 2) * k);
    QCOMPARE(surface.fills[1].rect.top, (50 + 2) * k);

    // Fake metrics: a text is as tall as the font's pixel height, a character half that wide.
    const int wl = 100 * k, ww = 600 * k, wb = 1050 * k;
    TTCFont at = font;
    at.pixelsPerInch = dpi;
    const int h9 = at.pixelHeight(), c9 = h9 / 2;
    at.size = 7;
    const int h7 = at.pixelHeight(), c7 = h7 / 2;
    const auto& texts = surface.texts;
    // Text 0 is the row label. It is followed by the two footer lines and then the page number
    // line.
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts[1].text, QStringLiteral("Footer one"));
    QCOMPARE(texts[1].font.size, 7);
    // The footer block sits above the page number line, which ends at the work area's bottom. Each
    // line is centred in the work area's width using the fake character width.
    QCOMPARE(QPoint(texts[1].x, texts[1].y), QPoint(wl + (ww - 10 * c7) / 2, wb - (2 * h7 + h9)));
    QCOMPARE(texts[2].text, QStringLiteral("F2"));
    QCOMPARE(QPoint(texts[2].x, texts[2].y), QPoint(wl + (ww - 2 * c7) / 2, wb - (2 * h7 + h9) + h7));
    QCOMPARE(texts[3].text, shown);
    QCOMPARE(texts[3].font.size, 9);
    // The page number line is the last line, one 9-point height above the bottom. The number of
    // characters in the expected text sets its centring, so the additional text changes its x
    // position.
    QCOMPARE(QPoint(texts[3].x, texts[3].y), QPoint(wl + (ww - int(shown.size()) * c9) / 2, wb - h9));
}

void TestTablePrinter::workRect()
{
    TImagePrinter printer(100, 210, 297, 5); // printable (20, 20)-(807, 1149)
    TTablePrinter tp(printer);
    // Without SetWorkRect, the work area is the whole printable rectangle.
    QCOMPARE(tp.WorkRect(), (TTCRect{20, 20, 807, 1149}));
    tp.SetWorkRect(TTCRect{20, 20, 807, 1149});
    const TTCRect good{30, 40, 700, 1000};
    tp.SetWorkRect(good);
    // The four refused rectangles are: left 10 outside the printable left of 20, right 808 past
    // the printable right of 807, zero width, and bottom 39 above top 40.
    const QList<TTCRect> refused{{10, 40, 700, 1000}, {30, 40, 808, 1000}, {30, 40, 30, 1000}, {30, 40, 700, 39}};
    for (const TTCRect& rect : refused) {
        try {
            tp.SetWorkRect(rect);
            QFAIL("accepted");
        } catch (const EPTWorkRect& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid work rect."));
        }
        // A refused rectangle leaves the previous work area in place.
        QCOMPARE(tp.WorkRect(), good);
    }
    // Margins smaller than the unprintable border are refused; the preview's margins fit.
    QVERIFY_THROWS_EXCEPTION(EPTWorkRect, SetMargins(tp, 3, 15, 15, 15));
    SetMargins(tp, 20, 15, 15, 15);
    // 20 mm is 78.7, giving 79 on the left, and 15 mm is 59.1, giving 59 on the other three sides,
    // each measured in from the paper edges.
    QCOMPARE(tp.WorkRect(), (TTCRect{79, 59, 827 - 59, 1169 - 59}));
    tp.ResetWorkRect();
    QCOMPARE(tp.WorkRect(), (TTCRect{20, 20, 807, 1149}));
}

void TestTablePrinter::a4Fallback()
{
    TImagePrinter printer(150, 0, 0); // reports no paper
    TTablePrinter tp(printer);
    QCOMPARE(tp.LayoutDPI(), 150);
    // With no paper size reported, A4 is assumed: 210 by 297 mm at 150 dpi rounds to 1240 by 1754.
    // At 300 dpi it is 2480 by 3508.
    QCOMPARE(tp.PaperRect(), (TTCRect{0, 0, 1240, 1754}));
    QCOMPARE(tp.PrintableRect(), tp.PaperRect());
    QCOMPARE(tp.WorkRect(), tp.PaperRect());
    QCOMPARE(tp.PaperSize(300), QSize(2480, 3508));
}

void TestTablePrinter::loadedPictures()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pic.png"));
    QImage source(50, 30, QImage::Format_RGB32);
    source.fill(Qt::red);
    QVERIFY(source.save(file));
    QImage logo;
    QVERIFY(LoadResourcePicture(logo, QStringLiteral("prnlogo")));

    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    // The first two rows use the same file at different resolutions, and the fifth names a
    // resource that does not exist. Layout still succeeds, and only four pictures are drawn.
    const QString cols = QStringLiteral("<row><col width=\"0\" picture=\"file://%1\" pictureDPI=\"50\"/></row>"
                                        "<row><col width=\"0\" picture=\"file://%1\" pictureDPI=\"100\"/></row>"
                                        "<row><col width=\"0\" picture=\"res://prnlogo.png\" pictureDPI=\"100\"/></row>"
                                        "<row><col width=\"0\" picture=\"RES://prnlogo\" pictureDPI=\"100\"/></row>"
                                        "<row><col width=\"0\" picture=\"res://nosuchpicture.png\"/></row>")
                             .arg(file);
    tp.SetTableDef(Lines(
        Tables(QStringLiteral("<table borderWidth=\"1px\" width=\"100%\">") + cols + QStringLiteral("</table>"))));
    QCOMPARE(tp.PageCount(), 1);
    for (const int dpi : {100, 200}) {
        FakeSurface surface;
        tp.DrawPage(surface, 1, dpi);
        const int k = dpi / 100;
        QCOMPARE(surface.pictures.size(), 4);
        // 50 x 30 drawn at 50 dpi is 100 x 60 at 100 dpi; the second cell shares the cached picture.
        QCOMPARE(surface.pictures[0].source, (TTCRect{0, 0, 100 * k, 60 * k}));
        QCOMPARE(surface.pictures[1].source, (TTCRect{0, 0, 100 * k, 60 * k}));
        // The resource is found with or without its extension, in any letter case of the prefix.
        QCOMPARE(surface.pictures[2].source.height(), logo.height() * k);
        QCOMPARE(surface.pictures[3].source.height(), logo.height() * k);
    }
}

void TestTablePrinter::onTheFlyPictures()
{
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    struct Call {
        QString id;
        int dpi;
        bool onlySize;
    };
    QList<Call> calls;
    TPicture picture;
    // The supplier is called with onlyNeedsSize set when only a size is wanted. It must then leave
    // result null. Otherwise it returns a pointer to the shared picture, which must outlive the
    // draw. Each call reports a square of dpi by dpi pixels.
    tp.OnDrawPicture = [&](TTablePrinter& sender, const QString& id, int dpi, bool onlyNeedsSize,
                           const TPicture*& result, QSize& size) {
        QCOMPARE(&sender, &tp);
        calls.append(Call{id, dpi, onlyNeedsSize});
        size = QSize(dpi, dpi);
        if (!onlyNeedsSize) {
            picture.image = QImage(dpi, dpi, QImage::Format_RGB32);
            result = &picture;
        } else {
            QVERIFY(result == nullptr);
        }
    };
    tp.SetTableDef(Lines(Tables(QStringLiteral(
        "<table borderWidth=\"1px\" width=\"100%\"><row><col width=\"0\" picture=\"ONFLY://C000090270\"/></row>"
        "</table>"))));
    // The layout alone asks only for sizes, and only at the printer's 100 dpi.
    QCOMPARE(tp.PageCount(), 1);
    QVERIFY(!calls.isEmpty());
    for (const Call& call : calls) {
        QCOMPARE(call.id, QStringLiteral("C000090270"));
        QCOMPARE(call.dpi, 100);
        QVERIFY(call.onlySize);
    }
    // Calls made during layout are cleared, so the checks below see only the calls caused by
    // drawing.
    calls.clear();
    FakeSurface surface;
    tp.DrawPage(surface, 1, 150);
    // The layout is measured at the printer's resolution, the picture is drawn at the asked one.
    QVERIFY(std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.onlySize && c.dpi == 100; }));
    QVERIFY(std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.onlySize && c.dpi == 150; }));
    for (const Call& call : calls) {
        // Every call that asked for pixels was made at the drawing resolution.
        if (!call.onlySize) QCOMPARE(call.dpi, 150);
    }
    QCOMPARE(surface.pictures.size(), 1);
    // The supplier reported 150 by 150 at 150 dpi, and that square is drawn unscaled.
    QCOMPARE(surface.pictures[0].source, (TTCRect{0, 0, 150, 150}));
    // The picture's height made the row: 150 + 2 borders of 2 (1px at 100 dpi is 2 at 150 after rounding).
    QCOMPARE(surface.fills[1].rect.bottom - surface.fills[1].rect.top, 150);

    // Without a supplier the cell takes no room for a picture.
    tp.OnDrawPicture = nullptr;
    FakeSurface bare;
    tp.DrawPage(bare, 1, 150);
    // Drawing with no supplier still succeeds but draws no picture.
    QVERIFY(bare.pictures.isEmpty());
}

void TestTablePrinter::attributesOverrideInheritance()
{
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    // The table sets size 20, red, right alignment and 4px padding, and the row adds bold. Column
    // a overrides size and alignment. Column b gives an empty padding and still keeps the
    // inherited 4 pixels, as its expected x shows.
    tp.SetTableDef(Lines(Tables(QStringLiteral(
        "<table borderWidth=\"1px\" width=\"500px\" fontSize=\"20\" fontColor=\"#ff0000\" hAlign=\"right\" "
        "padding=\"4px\"><row fontStyleBold=\"yes\"><col width=\"0\" fontSize=\"10\" hAlign=\"left\">a</col>"
        "<col width=\"100px\" padding=\"\">b</col></row></table>"))));
    QCOMPARE(tp.PageCount(), 1);
    FakeSurface surface;
    tp.DrawPage(surface, 1, 100);
    QCOMPARE(surface.texts.size(), 2);
    const auto& a = surface.texts[0];
    const auto& b = surface.texts[1];
    QCOMPARE(a.font.size, 10);
    QCOMPARE(b.font.size, 20);
    QVERIFY(a.font.bold && b.font.bold);
    // The colour set only on the table reaches column a's text through the row.
    QCOMPARE(a.font.color, ColorFromRgb(255, 0, 0));
    // Page left: work area is the whole paper (827), the 500 table is centred: 163.
    QCOMPARE(a.x, 163 + 1 + 4);
    // "b" is right-aligned in the last column: its right edge at 163 + 500 - 1 - 4.
    QCOMPARE(b.x + FakeSurface::CharWidth(b.font, QLatin1Char('b')), 163 + 500 - 1 - 4);
}

void TestTablePrinter::printAll()
{
    TImagePrinter printer(100, 210, 297, 4); // printable from (16, 16)
    TTablePrinter tp(printer);
    tp.SetTableDef(Lines(Tables(TableOfRows({600, 600, 600}, QStringLiteral("borderColor=\"#000000\"")))));
    QCOMPARE(tp.PageCount(), 3);
    tp.PrintAll();
    // One PrintAll call makes one job, with one sheet per page.
    QCOMPARE(printer.JobCount(), 1);
    QCOMPARE(printer.Sheets().size(), 3);
    // The work area (16, 16)-(811, 1153) moves up and left by half the printable offset: the table's
    // top-left border pixel lands at (8 + (795 - 795) / 2, 8).
    const QImage& sheet = printer.Sheets().first();
    // The pixel just outside, at (7, 7), stays white. This pins the border's first pixel exactly.
    QCOMPARE(QColor(sheet.pixel(8, 8)), QColor(Qt::black));
    QCOMPARE(QColor(sheet.pixel(7, 7)), QColor(Qt::white));
    // Calling PrintAll again starts a second job.
    tp.PrintAll();
    QCOMPARE(printer.JobCount(), 2);
}

void TestTablePrinter::changesRebuildTheLayout()
{
    TImagePrinter printer(100, 210, 297);
    TTablePrinter tp(printer);
    tp.SetWorkRect(TTCRect{0, 0, 800, 1000});
    tp.SetTableDef(Lines(Tables(TableOfRows({600, 600}))));
    QCOMPARE(tp.PageCount(), 2);
    // Replacing the definition rebuilds the layout: two rows of 300 now share one page.
    tp.SetTableDef(Lines(Tables(TableOfRows({300, 300}))));
    QCOMPARE(tp.PageCount(), 1);
    // Shrinking the work area to 500 tall also rebuilds the layout, and the two 300 rows no longer
    // fit together.
    tp.SetWorkRect(TTCRect{0, 0, 800, 500});
    QCOMPARE(tp.PageCount(), 2);
}

QTEST_MAIN(TestTablePrinter)
#include "tst_tableprinter.moc"
