// Layout numbers of the table cell model, measured on a surface with exact metrics: characters are
// 10 pixels wide ('W' 30), lines 20 pixels tall.

#include "documents/tablecell.h"
#include "fakesurface.h"

#include <QTest>

#include <functional>

using namespace kelvada;
using kelvada::test::FakeSurface;

using CellFactory = std::function<std::unique_ptr<TTableCell>()>;
using Action = std::function<void()>;
// Declared as metatypes so std::function values can be QTest data columns.
Q_DECLARE_METATYPE(CellFactory)
Q_DECLARE_METATYPE(Action)

namespace {

// Size 20 at 72 pixels per inch; on the fake surface a line of this font is 20 pixels tall.
TTCFont Font20()
{
    TTCFont font;
    font.name = QStringLiteral("Fake");
    font.size = 20;
    font.pixelsPerInch = 72;
    return font;
}

// The font is set on the root before any children are added, since children copy the parent's font
// when created.
std::unique_ptr<TTableCell> Root(int borderWidth, int width)
{
    auto root = TTableCell::CreateRoot(borderWidth, width);
    root->Font = Font20();
    return root;
}

// A root with one row holding one automatic content column.
std::unique_ptr<TTableCell> Single(int borderWidth, int width, TTableCell** content)
{
    // Width 0 makes the column automatic: it takes what is left of the row.
    auto root = Root(borderWidth, width);
    *content = root->AddRow()->AddCol(0);
    return root;
}

// Returns an ETableError's message, or an empty string when nothing is thrown; other exceptions
// are not caught.
QString MessageOf(const Action& action)
{
    try {
        action();
    } catch (const ETableError& e) {
        return e.message();
    }
    return {};
}

// Exact messages carried by ETableError; an empty QString in a data row means the operation must
// succeed.
const QString kWidth = QStringLiteral("Invalid cell width.");
const QString kBorder = QStringLiteral("Invalid border width.");
const QString kType = QStringLiteral("Invalid cell type.");
const QString kCannotSet = QStringLiteral("Cannot set property for this cell.");
const QString kAdopt = QStringLiteral("Cannot adopt row because of column incompatibility.");
const QString kPadding = QStringLiteral("Invalid padding.");

} // namespace

class TestTableCell : public QObject {
    Q_OBJECT

private slots:
    void columnWidths_data();
    void columnWidths();
    void rootChecks_data();
    void rootChecks();
    void refusedOperations_data();
    void refusedOperations();
    void paddingLimit_data();
    void paddingLimit();
    void wrapping_data();
    void wrapping();
    void heights_data();
    void heights();
    void inheritance();
    void textAlignment_data();
    void textAlignment();
    void bordersAndBackground();
    void rowsShareBorders();
    void pictureModes_data();
    void pictureModes();
    void droppedTextAndNestedRows();
    void rescale();
    void adopt();
};

void TestTableCell::columnWidths_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("refusedAt");
    QTest::addColumn<QList<int>>("widths");
    // Row of width 100, border width 2, so a column is at least 5 wide.
    QTest::newRow("automatic between fixed") << QList<int>{30, 0, 20} << -1 << QList<int>{30, 54, 20};
    QTest::newRow("automatic alone") << QList<int>{0} << -1 << QList<int>{100};
    // A row takes one automatic column only; the second is refused.
    QTest::newRow("second automatic") << QList<int>{0, 0} << 1 << QList<int>{};
    QTest::newRow("below minimum") << QList<int>{4} << 0 << QList<int>{};
    QTest::newRow("minimum") << QList<int>{5, 0} << -1 << QList<int>{5, 97};
    QTest::newRow("exactly full") << QList<int>{100} << -1 << QList<int>{100};
    QTest::newRow("wider than row") << QList<int>{101} << 0 << QList<int>{};
    QTest::newRow("second fills the rest") << QList<int>{60, 42} << -1 << QList<int>{60, 42};
    QTest::newRow("second too wide") << QList<int>{60, 43} << 1 << QList<int>{};
    QTest::newRow("fixed keeps room for automatic") << QList<int>{0, 95} << -1 << QList<int>{7, 95};
    QTest::newRow("fixed squeezes automatic") << QList<int>{0, 96} << 1 << QList<int>{};
    QTest::newRow("automatic gets its minimum") << QList<int>{97, 0} << -1 << QList<int>{97, 5};
    // 98 leaves 100 + 2 - 98 = 4, under the minimum of 5, so the automatic column is refused.
    QTest::newRow("automatic without room") << QList<int>{98, 0} << 1 << QList<int>{};
    QTest::newRow("negative width") << QList<int>{-5} << 0 << QList<int>{};
}

void TestTableCell::columnWidths()
{
    QFETCH(QList<int>, columns);
    QFETCH(int, refusedAt);
    QFETCH(QList<int>, widths);
    auto root = Root(2, 100);
    TTableCell* row = root->AddRow();
    // A row takes the width of the root that holds it.
    QCOMPARE(row->Width(), 100);
    for (int i = 0; i < columns.size(); ++i) {
        const QString message = MessageOf([&] { row->AddCol(columns[i]); });
        // At the refused column the row must keep only the columns added before it, and the test
        // stops there.
        if (i == refusedAt) {
            QCOMPARE(message, kWidth);
            QCOMPARE(row->Count(), i);
            return;
        }
        QCOMPARE(message, QString());
    }
    // A data row that expects no refusal must say so with -1.
    QCOMPARE(refusedAt, -1);
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(row->Items(i)->Width(), widths[i]);
}

void TestTableCell::rootChecks_data()
{
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero width") << 0 << 0 << kWidth;
    QTest::newRow("negative border") << -1 << 100 << kBorder;
    // With width 100 a border of 48 is the largest accepted; 49 is refused.
    QTest::newRow("largest border") << 48 << 100 << QString();
    QTest::newRow("border too wide") << 49 << 100 << kBorder;
    // Width 3 fails with the border message even with border 0, while width 4 is accepted.
    QTest::newRow("width 3 takes no border") << 0 << 3 << kBorder;
    QTest::newRow("width 4") << 0 << 4 << QString();
    QTest::newRow("negative width") << 0 << -10 << kBorder;
}

void TestTableCell::rootChecks()
{
    QFETCH(int, borderWidth);
    QFETCH(int, width);
    QFETCH(QString, message);
    QCOMPARE(MessageOf([&] { TTableCell::CreateRoot(borderWidth, width); }), message);
}

void TestTableCell::refusedOperations_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("message");
    // The lambdas capture the shared pointers so the cells outlive this data function; the raw row
    // and col pointers stay valid only because root is captured with them.
    auto root = std::shared_ptr<TTableCell>(Root(2, 100));
    TTableCell* row = root->AddRow();
    TTableCell* col = row->AddCol(0);
    // A second table 90 wide, whose row the 100-wide root must refuse to adopt.
    auto other = std::shared_ptr<TTableCell>(Root(2, 90));
    TTableCell* otherRow = other->AddRow();

    // The root is itself a column, so a column cannot go straight into it.
    QTest::newRow("column in a column") << Action([root] { root->AddCol(10); }) << kType;
    QTest::newRow("row in a row") << Action([row, root] { row->AddRow(); }) << kType;
    QTest::newRow("insert column in a column") << Action([root] { root->InsertCol(0, 10); }) << kType;
    QTest::newRow("insert row in a row") << Action([row, root] { row->InsertRow(0); }) << kType;
    // Without a parent only a column may be created; a row or an unknown type is refused.
    QTest::newRow("root row") << Action([] { TTableCell::Create(nullptr, tctRow, 0, 100); }) << kType;
    QTest::newRow("unknown type") << Action([] { TTableCell::Create(nullptr, tctUnknown, 0, 100); }) << kType;
    QTest::newRow("child of the same type")
        << Action([root] { TTableCell::Create(root.get(), tctCol, 2, 10); }) << kType;
    // A child must keep its parent's border width; 3 against 2 is refused.
    QTest::newRow("child with another border")
        << Action([root] { TTableCell::Create(root.get(), tctRow, 3, 0); }) << kBorder;
    QTest::newRow("text on a row") << Action([row, root] { row->SetText(QStringLiteral("x")); }) << kCannotSet;
    QTest::newRow("picture on a row") << Action([row, root] { row->SetPicture(nullptr); }) << kCannotSet;
    // Once the root holds a row it takes no text.
    QTest::newRow("text on a column with rows") << Action([root] { root->SetText(QStringLiteral("x")); }) << kCannotSet;
    QTest::newRow("rescale a row") << Action([row, root] { row->Rescale(100, 200); }) << kType;
    // Only the root can be rescaled; a row or an inner column is refused.
    QTest::newRow("rescale an inner column") << Action([col, root] { col->Rescale(100, 200); }) << kType;
    QTest::newRow("adopt into a row") << Action([row, otherRow, root, other] { row->Adopt(otherRow); }) << kType;
    QTest::newRow("adopt from another width") << Action([root, otherRow, other] { root->Adopt(otherRow); }) << kAdopt;
    // 48 is above the 47.5 limit for this cell, worked out in paddingLimit_data.
    QTest::newRow("padding wider than the cell") << Action([col, root] { col->SetPadding(48); }) << kPadding;
    // The one operation here that must succeed: text on a column without rows.
    QTest::newRow("text on a content column")
        << Action([col, root] { col->SetText(QStringLiteral("x")); }) << QString();
}

void TestTableCell::refusedOperations()
{
    QFETCH(Action, action);
    QFETCH(QString, message);
    QCOMPARE(MessageOf(action), message);
}

void TestTableCell::paddingLimit_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("refused");
    // Width 100, border 2: the limit is (100 - 2 * 2 - 1) / 2 = 47.5.
    QTest::newRow("largest") << 47 << 47 << false;
    // A refused padding leaves the stored value unchanged at 0.
    QTest::newRow("one more") << 48 << 0 << true;
    QTest::newRow("negative becomes zero") << -3 << 0 << false;
}

void TestTableCell::paddingLimit()
{
    QFETCH(int, padding);
    QFETCH(int, stored);
    QFETCH(bool, refused);
    TTableCell* col = nullptr;
    auto root = Single(2, 100, &col);
    QCOMPARE(MessageOf([&] { col->SetPadding(padding); }), refused ? kPadding : QString());
    QCOMPARE(col->Padding(), stored);
    // A negative minimum height is stored as 0, like a negative padding.
    col->SetMinHeight(-4);
    QCOMPARE(col->MinHeight(), 0);
}

void TestTableCell::wrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("available");
    QTest::addColumn<QStringList>("lines");
    // Characters are 10 wide, so "abc def" is 70 and fits 70 exactly.
    QTest::newRow("fits exactly") << "abc def" << 70 << QStringList{"abc def"};
    QTest::newRow("one word moves") << "abc def" << 60 << QStringList{"abc", "def"};
    // "aa bb" is 50 wide, so the break falls after bb.
    QTest::newRow("words move one by one") << "aa bb cc dd" << 50 << QStringList{"aa bb", "cc dd"};
    QTest::newRow("blanks between moved words kept") << "aa bb  cc  dd" << 70 << QStringList{"aa bb", "cc  dd"};
    QTest::newRow("blanks of the break dropped") << "aa  bb cc" << 60 << QStringList{"aa  bb", "cc"};
    // A word wider than the line is cut at 3 characters (30 pixels) per line.
    QTest::newRow("long word broken") << "abcdefgh" << 30 << QStringList{"abc", "def", "gh"};
    // A character wider than the line (W is 30) empties the whole result.
    QTest::newRow("single over-wide character") << "W" << 20 << QStringList{};
    QTest::newRow("over-wide character after a word") << "ab W" << 25 << QStringList{};
    QTest::newRow("only blank is last") << "abcdef " << 40 << QStringList{};
    QTest::newRow("only blank is first") << " abcdef" << 40 << QStringList{};
    // CR LF and LF split lines before wrapping; a final break adds no empty line.
    QTest::newRow("two lines before wrapping") << "Diameter\r\n[mm]" << 200 << QStringList{"Diameter", "[mm]"};
    QTest::newRow("line feeds and a final break") << "a\nb\n" << 200 << QStringList{"a", "b"};
    QTest::newRow("empty") << "" << 200 << QStringList{};
    QTest::newRow("each line wraps on its own") << "abc def\nghi" << 30 << QStringList{"abc", "def", "ghi"};
    QTest::newRow("no room at all") << "a" << -4 << QStringList{};
}

void TestTableCell::wrapping()
{
    QFETCH(QString, text);
    QFETCH(int, available);
    QFETCH(QStringList, lines);
    FakeSurface surface;
    surface.setFont(Font20());
    QCOMPARE(WrapText(surface, text, available), lines);

    // The same through a cell whose inside is that wide (border 2, padding 3).
    if (available < 10) return;
    auto root = Root(2, available + 10);
    TTableCell* col = root->AddRow()->AddCol(0);
    col->SetPadding(3);
    col->SetText(text);
    QCOMPARE(col->WrappedLines(surface), lines);
}

void TestTableCell::heights_data()
{
    QTest::addColumn<CellFactory>("factory");
    QTest::addColumn<int>("height");
    // Each factory builds a fresh 200-wide root with one content column and applies setup to that
    // column.
    auto content = [](std::function<void(TTableCell&)> setup) {
        return CellFactory([setup] {
            TTableCell* col = nullptr;
            auto root = Single(2, 200, &col);
            setup(*col);
            return root;
        });
    };
    // Static so the factory lambdas, run later by the test, still point at a live picture.
    static TPicture picture50;
    picture50.image = QImage(30, 50, QImage::Format_RGB32);

    // One 20-pixel line plus a 2-pixel border top and bottom: 24.
    QTest::newRow("empty cell is one line") << content([](TTableCell&) {}) << 24;
    // Padding 3 above and below: 24 + 6 = 30.
    QTest::newRow("padding") << content([](TTableCell& c) { c.SetPadding(3); }) << 30;
    // 20 + 5 + 20 = 45 for the two lines and the space between, plus 4 for the borders: 49.
    QTest::newRow("two lines and line space") << content([](TTableCell& c) {
        c.LineSpace = 5;
        c.SetText(QStringLiteral("Diameter\r\n[mm]"));
    }) << 49;
    QTest::newRow("dropped text is one line") << content([](TTableCell& c) { c.SetText(QStringLiteral("W W")); }) << 24;
    // A minimum height above the content height sets the height.
    QTest::newRow("minimum height") << content([](TTableCell& c) { c.SetMinHeight(100); }) << 100;
    // The 50-pixel picture plus the borders: 54; stretched and tiled pictures leave the one-line
    // height of 24.
    QTest::newRow("centred picture grows the cell") << content([](TTableCell& c) { c.SetPicture(&picture50); }) << 54;
    QTest::newRow("stretched picture does not") << content([](TTableCell& c) {
        c.SetPicture(&picture50);
        c.PictureMode = tcpmStretch;
    }) << 24;
    QTest::newRow("tiled picture does not") << content([](TTableCell& c) {
        c.SetPicture(&picture50);
        c.PictureMode = tcpmTile;
    }) << 24;
    QTest::newRow("picture size supplier")
        << content([](TTableCell& c) { c.OnGetPictureSize = [](TTableCell&, QSize& s) { s = QSize(10, 80); }; }) << 84;
    // 24 and 30 stacked, sharing one 2-pixel border: 24 + 30 - 2 = 52.
    QTest::newRow("rows share a border") << CellFactory([] {
        auto root = Root(2, 200);
        root->AddRow()->AddCol(0);
        root->AddRow()->AddCol(0)->SetPadding(3);
        return root;
    }) << 52;
    // Two lines in the automatic column: 40 + 4 = 44, and the 50-wide column grows to match.
    QTest::newRow("row as tall as its tallest column") << CellFactory([] {
        auto root = Root(2, 200);
        TTableCell* row = root->AddRow();
        row->AddCol(50);
        row->AddCol(0)->SetText(QStringLiteral("a\nb"));
        return root;
    }) << 44;
    QTest::newRow("row minimum height") << CellFactory([] {
        auto root = Root(2, 200);
        TTableCell* row = root->AddRow();
        row->AddCol(0);
        row->SetMinHeight(70);
        return root;
    }) << 70;
    // Two nested rows of 24 sharing a border give 46, and the outer column adds no height of its
    // own.
    QTest::newRow("nested table") << CellFactory([] {
        auto root = Root(2, 200);
        TTableCell* outer = root->AddRow()->AddCol(0);
        outer->AddRow()->AddCol(0);
        outer->AddRow()->AddCol(0);
        return root;
    }) << 46;
    // Without borders two one-line rows are 20 + 20 = 40.
    QTest::newRow("border width 0") << CellFactory([] {
        auto root = Root(0, 200);
        root->AddRow()->AddCol(0);
        root->AddRow()->AddCol(0);
        return root;
    }) << 40;
}

void TestTableCell::heights()
{
    QFETCH(CellFactory, factory);
    QFETCH(int, height);
    FakeSurface surface;
    auto root = factory();
    QCOMPARE(root->Height(surface), height);
    // Every column of a row is as tall as the row.
    TTableCell* row = root->Items(0);
    for (int i = 0; i < row->Count(); ++i)
        QCOMPARE(row->Items(i)->Height(surface), row->Height(surface));
}

void TestTableCell::inheritance()
{
    auto root = Root(2, 200);
    root->BgColor = ColorFromRgb(1, 2, 3);
    root->Borders = {false, true, false, true};
    root->BorderColor = ColorFromRgb(9, 8, 7);
    root->Font.bold = true;
    root->HAlign = tchaRight;
    root->VAlign = tcvaBottom;
    root->LineSpace = 4;
    root->SetPadding(6);
    root->SetMinHeight(40);
    root->Transparent = true;
    root->PictureMode = tcpmTile;
    TTableCell* row = root->AddRow();
    TTableCell* col = row->AddCol(0);
    // Row and column copy the root's values when created, except minimum height, transparency and
    // picture mode, which start at 0, false and centred.
    for (const TTableCell* cell : {row, col}) {
        QCOMPARE(cell->BgColor, ColorFromRgb(1, 2, 3));
        QCOMPARE(cell->Borders, (TTableCellBorders{false, true, false, true}));
        QCOMPARE(cell->BorderColor, ColorFromRgb(9, 8, 7));
        QVERIFY(cell->Font == root->Font);
        QCOMPARE(cell->HAlign, tchaRight);
        QCOMPARE(cell->VAlign, tcvaBottom);
        QCOMPARE(cell->LineSpace, 4);
        QCOMPARE(cell->Padding(), 6);
        QCOMPARE(cell->BorderWidth(), 2);
        QCOMPARE(cell->MinHeight(), 0);
        QCOMPARE(cell->Transparent, false);
        QCOMPARE(cell->PictureMode, tcpmCenter);
    }
    // An automatic column stores width 0, while the row stores the root's 200.
    QCOMPARE(col->StoredWidth(), 0);
    QCOMPARE(row->StoredWidth(), 200);
    // Later changes of the parent do not reach existing children.
    root->BgColor = clBlack;
    row->HAlign = tchaLeft;
    QCOMPARE(col->BgColor, ColorFromRgb(1, 2, 3));
    QCOMPARE(col->HAlign, tchaRight);
    QCOMPARE(row->AddCol(50)->HAlign, tchaLeft);
}

void TestTableCell::textAlignment_data()
{
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<int>("vAlign");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    // Cell at (10, 7), 100 x 60, border 2, padding 3; lines "ab" (20 wide) and "abcd" (40 wide), each
    // 20 tall with 4 between, so the block is 44 tall. Centring ignores the padding.
    QTest::newRow("left top") << int(tchaLeft) << int(tcvaTop) << QPoint(15, 12) << QPoint(15, 36);
    // The inside runs from x 12 to 108 and y 9 to 65, so "ab" starts at 12 + (96 - 20) / 2 = 50
    // and the block at 9 + (56 - 44) / 2 = 15.
    QTest::newRow("center center") << int(tchaCenter) << int(tcvaCenter) << QPoint(50, 15) << QPoint(40, 39);
    // From the inner right edge 110 - 2 - 3 = 105, "ab" starts at 105 - 20 = 85; the block ends at
    // 67 - 2 - 3 = 62, so it starts at 62 - 44 = 18.
    QTest::newRow("right bottom") << int(tchaRight) << int(tcvaBottom) << QPoint(85, 18) << QPoint(65, 42);
}

void TestTableCell::textAlignment()
{
    QFETCH(int, hAlign);
    QFETCH(int, vAlign);
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    TTableCell* col = nullptr;
    auto root = Single(2, 100, &col);
    col->SetPadding(3);
    col->SetMinHeight(60);
    col->HAlign = static_cast<TTableCellHAlign>(hAlign);
    col->VAlign = static_cast<TTableCellVAlign>(vAlign);
    col->LineSpace = 4;
    col->SetText(QStringLiteral("ab\nabcd"));
    FakeSurface surface;
    // The covered rectangle is the 100-wide cell at its minimum height of 60, from (10, 7) to
    // (110, 67).
    const TTCRect covered = root->Draw(surface, 10, 7);
    QCOMPARE(covered, (TTCRect{10, 7, 110, 67}));
    QCOMPARE(surface.texts.size(), 2);
    QCOMPARE(QPoint(surface.texts[0].x, surface.texts[0].y), first);
    QCOMPARE(QPoint(surface.texts[1].x, surface.texts[1].y), second);
    QCOMPARE(surface.texts[1].text, QStringLiteral("abcd"));
}

void TestTableCell::bordersAndBackground()
{
    TTableCell* col = nullptr;
    auto root = Single(2, 100, &col);
    // Borders are ordered left, top, right, bottom; the row was created by Single before this
    // change, so it keeps all four borders.
    root->Borders = {true, false, true, false};
    col->BgColor = ColorFromRgb(0, 0, 255);
    col->Borders = {false, true, false, true};
    col->BorderColor = ColorFromRgb(255, 0, 0);
    FakeSurface surface;
    root->Draw(surface, 0, 0);
    const TTCColor white = clWhite;
    const TTCColor red = ColorFromRgb(255, 0, 0);
    const TTCColor blue = ColorFromRgb(0, 0, 255);
    // Each cell paints its inside and then its borders, the parent before its children.
    QList<FakeSurface::Fill> expected{
        {{2, 2, 98, 22}, white},                                  // root inside
        {{0, 0, 2, 24}, clBlack},    {{98, 0, 100, 24}, clBlack}, // root left, right
        {{2, 2, 98, 22}, white},                                  // row inside; its borders were inherited
        {{0, 0, 2, 24}, clBlack},    {{0, 0, 100, 2}, clBlack},   // before the root's changed
        {{98, 0, 100, 24}, clBlack}, {{0, 22, 100, 24}, clBlack}, {{2, 2, 98, 22}, blue}, // column inside
        {{0, 0, 100, 2}, red},       {{0, 22, 100, 24}, red},                             // column top, bottom
    };
    QCOMPARE(surface.fills.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(surface.fills[i].rect, expected[i].rect);
        QCOMPARE(surface.fills[i].color, expected[i].color);
    }
    surface.clear();
    // A transparent column paints no background, so blue must not appear.
    col->Transparent = true;
    root->Draw(surface, 0, 0);
    for (const auto& fill : surface.fills)
        QVERIFY(fill.color != blue);
}

void TestTableCell::rowsShareBorders()
{
    auto root = Root(2, 100);
    TTableCell* first = root->AddRow();
    first->AddCol(40)->SetText(QStringLiteral("a"));
    first->AddCol(0)->SetText(QStringLiteral("b"));
    root->AddRow()->AddCol(0)->SetText(QStringLiteral("c"));
    FakeSurface surface;
    root->Draw(surface, 5, 5);
    QCOMPARE(surface.texts.size(), 3);
    // Text starts after the 2-pixel border: 5 + 2 = 7.
    QCOMPARE(QPoint(surface.texts[0].x, surface.texts[0].y), QPoint(7, 7));
    // The second column starts at 5 + 40 - 2 because it shares the first column's right border.
    QCOMPARE(QPoint(surface.texts[1].x, surface.texts[1].y), QPoint(5 + 40 - 2 + 2, 7));
    // The second row starts at 5 + 24 - 2, sharing the first row's bottom border.
    QCOMPARE(QPoint(surface.texts[2].x, surface.texts[2].y), QPoint(7, 5 + 24 - 2 + 2));
    QCOMPARE(root->Height(surface), 46);
}

void TestTableCell::pictureModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QList<TTCRect>>("destinations");
    // Cell at (10, 20), 100 x 50, border 2: the inside is (12, 22)-(108, 68).
    QTest::newRow("centred") << int(tcpmCenter) << QSize(30, 20) << QList<TTCRect>{{45, 35, 75, 55}};
    // Centred on the 96 x 46 inside: x 12 + (96 - 30) / 2 = 45, y 22 + (46 - 20) / 2 = 35; a wider
    // picture is cut to the inside, and the 40-tall one starts at 22 + 3 = 25.
    QTest::newRow("centred and cut") << int(tcpmCenter) << QSize(200, 40) << QList<TTCRect>{{12, 25, 108, 65}};
    QTest::newRow("stretched") << int(tcpmStretch) << QSize(200, 100) << QList<TTCRect>{{12, 22, 108, 68}};
    // Tiles start at (12, 22) every 40 across and 30 down; the last column and row are cut at 108
    // and 68.
    QTest::newRow("tiled") << int(tcpmTile) << QSize(40, 30)
                           << QList<TTCRect>{{12, 22, 52, 52}, {52, 22, 92, 52}, {92, 22, 108, 52},
                                             {12, 52, 52, 68}, {52, 52, 92, 68}, {92, 52, 108, 68}};
}

void TestTableCell::pictureModes()
{
    QFETCH(int, mode);
    QFETCH(QSize, pictureSize);
    QFETCH(QList<TTCRect>, destinations);
    TPicture picture;
    picture.image = QImage(pictureSize, QImage::Format_RGB32);
    picture.transparentColor = ColorFromRgb(1, 1, 1);
    TTableCell* col = nullptr;
    auto root = Single(2, 100, &col);
    // A minimum height of 50 makes the cell 100 x 50, as the data rows assume.
    col->SetMinHeight(50);
    col->SetPicture(&picture);
    col->PictureMode = static_cast<TTableCellPictureMode>(mode);
    col->BgColor = ColorFromRgb(0, 200, 0);
    FakeSurface surface;
    root->Draw(surface, 10, 20);
    QCOMPARE(surface.pictures.size(), destinations.size());
    for (int i = 0; i < destinations.size(); ++i) {
        QCOMPARE(surface.pictures[i].dest, destinations[i]);
        // A cell that is not transparent draws its picture with its own background as the
        // transparent colour.
        QCOMPARE(surface.pictures[i].transparentColor, ColorFromRgb(0, 200, 0));
    }
    // A transparent cell keeps the picture's own transparent colour.
    surface.clear();
    col->Transparent = true;
    root->Draw(surface, 10, 20);
    QCOMPARE(surface.pictures.first().transparentColor, ColorFromRgb(1, 1, 1));
}

void TestTableCell::droppedTextAndNestedRows()
{
    TTableCell* col = nullptr;
    // The 26-pixel inside is narrower than W (30), so nothing is drawn, yet the cell keeps a
    // one-line height of 24.
    auto root = Single(2, 30, &col);
    col->SetText(QStringLiteral("W"));
    FakeSurface surface;
    root->Draw(surface, 0, 0);
    QVERIFY(surface.texts.isEmpty());
    QCOMPARE(root->Height(surface), 24);

    // A column that gets rows shows only its rows.
    auto outer = Root(2, 200);
    TTableCell* holder = outer->AddRow()->AddCol(0);
    holder->SetText(QStringLiteral("hidden"));
    static TPicture picture;
    picture.image = QImage(10, 10, QImage::Format_RGB32);
    holder->SetPicture(&picture);
    // Adding a row to a column clears its text and picture, so only the nested text is drawn.
    holder->AddRow()->AddCol(0)->SetText(QStringLiteral("shown"));
    QVERIFY(holder->Text().isEmpty());
    QVERIFY(holder->Picture() == nullptr);
    surface.clear();
    outer->Draw(surface, 0, 0);
    QCOMPARE(surface.texts.size(), 1);
    QCOMPARE(surface.texts[0].text, QStringLiteral("shown"));
    QVERIFY(surface.pictures.isEmpty());
}

void TestTableCell::rescale()
{
    auto root = Root(2, 100);
    root->LineSpace = 5;
    root->SetPadding(3);
    root->SetMinHeight(7);
    TTableCell* row = root->AddRow();
    TTableCell* fixed = row->AddCol(41);
    TTableCell* automatic = row->AddCol(0);
    // 100 to 150 pixels per inch scales by 1.5, rounding half up: border 2 to 3, line space 5 to
    // 8, padding 3 to 5, minimum height 7 to 11, the fixed column 41 to 62; the font size stays
    // 20.
    root->Rescale(100, 150);
    for (const TTableCell* cell : {root.get(), row, fixed, automatic}) {
        QCOMPARE(cell->BorderWidth(), 3);
        QCOMPARE(cell->LineSpace, 8);
        QCOMPARE(cell->Padding(), 5);
        QCOMPARE(cell->Font.pixelsPerInch, 150);
        QCOMPARE(cell->Font.size, 20);
    }
    QCOMPARE(root->MinHeight(), 11);
    QCOMPARE(root->Width(), 150);
    QCOMPARE(fixed->Width(), 62);
    // The automatic column still stores 0 and takes the rest: 150 + 3 - 62 = 91, one shared border
    // included.
    QCOMPARE(automatic->StoredWidth(), 0);
    QCOMPARE(automatic->Width(), 150 + 3 - 62);
    // Rescaling to the same value leaves the width unchanged.
    root->Rescale(150, 150);
    QCOMPARE(root->Width(), 150);
}

void TestTableCell::adopt()
{
    auto table = Root(2, 100);
    TTableCell* first = table->AddRow();
    first->AddCol(0)->SetText(QStringLiteral("one"));
    TTableCell* second = table->AddRow();
    auto page = Root(2, 100);
    // Adopting moves the row: the table loses it and the page gains it as its child.
    page->Adopt(second);
    QCOMPARE(table->Count(), 1);
    QCOMPARE(page->Count(), 1);
    QCOMPARE(second->Parent(), page.get());
    page->Adopt(second); // already there: nothing happens
    QCOMPARE(page->Count(), 1);
    // An adopted row is added after the existing one, at index 1.
    page->Adopt(first);
    QCOMPARE(page->Items(1)->Items(0)->Text(), QStringLiteral("one"));
    QCOMPARE(table->Count(), 0);

    // A column may not take in a row that holds it.
    TTableCell* nested = page->Items(0)->AddCol(0);
    nested->AddRow();
    QCOMPARE(MessageOf([&] { nested->Adopt(page->Items(0)); }), kAdopt);
}

QTEST_GUILESS_MAIN(TestTableCell)
#include "tst_tablecell.moc"
