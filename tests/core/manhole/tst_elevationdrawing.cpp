// The elevation drawing: reading a stored manhole's stack (stored through the save path of the
// generator) and the drawing itself, checked by its pixels.

#include "engines.h"
#include "manhole/elevationdrawing.h"
#include "manhole/generator.h"
#include "manhole/storedmodules.h"
#include "manholehelpers.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QImage>
#include <QLocale>
#include <QTest>

#include <algorithm>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

// Registering TElevationData as a metatype lets labelsShowWholeFromTheMinimumWidth_data hold whole
// stacks in a QTest column and lets QFETCH read them back.
Q_DECLARE_METATYPE(kelvada::TElevationData)

namespace {

// "C160:160,T600:600,...": display code (type left out) and height of each piece; pieces of the
// lower part of a mixed manhole are marked with a leading "/".
QString StackText(const TElevationData& data)
{
    QStringList parts;
    // section(' ', 1) keeps everything after the first space, so "AGY S1000" gives "S1000" and "AF
    // D400-625 MEGRENDELOI" gives "D400-625 MEGRENDELOI"; a code without a space gives an empty
    // code.
    for (const auto& m : data.Modules)
        parts << QStringLiteral("%1%2:%3")
                     .arg(m.LowerPart ? QStringLiteral("/") : QString(), m.Code.section(QLatin1Char(' '), 1))
                     .arg(m.Height);
    return parts.join(QLatin1Char(','));
}

// One "row:code:diameter:fall:angle" entry per connector, in the order they were read, joined by
// commas; no connectors give an empty string, as the last data row of queryReadsStoredStack
// expects.
QString ConnectorText(const TElevationData& data)
{
    QStringList parts;
    for (const auto& c : data.Connectors)
        parts << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(c.Row)
                     .arg(c.Code)
                     .arg(c.Diameter)
                     .arg(c.FallHeight)
                     .arg(c.DirAngle);
    return parts.join(QLatin1Char(','));
}

// Outline and text colours fall below the grey threshold of 100, while white, the light grey of
// the walls and the pipe blue stay above it.
bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 100;
}
// Only exact white counts, so a pixel blended with an outline or with the wall's grey does not
// pass.
bool IsWhite(QRgb pixel)
{
    return pixel == qRgb(255, 255, 255);
}
// The pipes are the only light blue of the drawing.
bool IsPipe(QRgb pixel)
{
    // A blue above 200 rules out the red fill, and a red held between 140 and 200 rules out white
    // and the dark lines.
    return qBlue(pixel) > 200 && qRed(pixel) < 200 && qRed(pixel) > 140;
}

// Whether any of the rows y-1 .. y+1 is dark at x (a line drawn at a fractional y lands on one of them).
bool DarkNear(const QImage& image, int x, double y)
{
    // The caller must keep the rounded y at least one row inside the image, since rows row-1 and
    // row+1 are both read.
    const int row = qRound(y);
    for (int r = row - 1; r <= row + 1; ++r)
        if (IsDark(image.pixel(x, r))) return true;
    return false;
}

// Builds a piece from the fields the drawing needs; every field not given keeps its default, so
// callers set LowerPart themselves.
TElevationModule Piece(TElevationModuleKind kind, const QString& code, int height, int lower, int upper, int wall)
{
    TElevationModule m;
    m.Kind = kind;
    m.Code = code;
    m.Height = height;
    m.LowerDiameter = lower;
    m.UpperDiameter = upper;
    m.WallWidth = wall;
    return m;
}

// Cover 160, taper 600 (1000 to 625), two shafts of 1000 and a base of 800 with a 90 mm floor:
// 160 + 600 + 2000 + 710 = 3470 mm from the surface to the flow level.
TElevationData KnownStack()
{
    using K = TElevationModuleKind;
    TElevationData data;
    data.Name = QStringLiteral("MH 1");
    data.System = QStringLiteral("100");
    data.SurfaceLevel = 105.30;
    data.FlowLevel = 101.83;
    // Both level differences equal the stack's 3470 mm, so nothing is left over between the
    // surface and the cover; surfaceStandsAtItsLevelAboveTheCover changes LevelDiff only.
    data.EffLevelDiff = data.LevelDiff = 3470;
    // The five pieces are indexed 0 to 4 by the drawing tests, so layout.Modules[2] is the first
    // shaft and layout.Modules[4] the base.
    data.Modules = {Piece(K::Cover, QStringLiteral("AF C160"), 160, 625, 625, 0),
                    Piece(K::Taper, QStringLiteral("ASZ T600"), 600, 1000, 625, 90),
                    Piece(K::Shaft, QStringLiteral("AGY S1000"), 1000, 1000, 1000, 90),
                    Piece(K::Shaft, QStringLiteral("AGY S1000"), 1000, 1000, 1000, 90),
                    Piece(K::Base, QStringLiteral("AFE B800"), 800, 1000, 1000, 90)};
    // Two K300 connectors on rows 1 and 2; connectorsStandAtTheirFallHeights reads their fall
    // heights and directions back from these entries.
    data.Connectors = {{1, QStringLiteral("K300"), 300, 0, 0}, {2, QStringLiteral("K300"), 300, 400, 90}};
    return data;
}

} // namespace

// The first five slots store manholes through the generator and read them back with
// QueryElevationData; the rest lay out and paint fixed stacks and check the layout rectangles and
// the image's pixels.
class TestElevationDrawing : public QObject {
    Q_OBJECT

private slots:
    // One database is shared by all slots, so the manholes stored by different slots accumulate in
    // it and each needs its own id from nextID_.
    void initTestCase() { db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("manhole_gen.sql")}); }
    // Destroys the shared database after the last slot has run.
    void cleanupTestCase() { db_.reset(); }

    void queryReadsStoredStack_data();
    void queryReadsStoredStack();
    void queryReadsLevelsAndParts();
    void unknownManholeIsRefusedSilently();
    void queryErrorShowsTheBox();

    void outlinesStandAtTheirHeights_data();
    void outlinesStandAtTheirHeights();
    void connectorsStandAtTheirFallHeights();
    void surfaceStandsAtItsLevelAboveTheCover_data();
    void surfaceStandsAtItsLevelAboveTheCover();
    void baseCoverLiesInTheBaseAndMixedPartsAreDivided();
    void drawsOnAnyAreaWithoutLeavingIt();
    void labelsShowWholeFromTheMinimumWidth_data();
    void labelsShowWholeFromTheMinimumWidth();

private:
    // Generates a manhole as saving the page does and stores it with its akna row; returns its id.
    int StoreManhole(const QString& manufacturer, const QString& system, int levelDiff, int lowerPart,
                     const QString& cover, int coverHeight, const QString& base, int withoutBase,
                     const QStringList& connectors, const QString& hole);
    // Created in initTestCase and used by StoreManhole and the query slots; queryErrorShowsTheBox
    // builds its own instead, so its dropped table does not reach this one.
    std::unique_ptr<TestDatabase> db_;
    // The next akna id to hand out; it starts at 1 and advances only after the generator succeeds.
    int nextID_ = 1;
};

int TestElevationDrawing::StoreManhole(const QString& manufacturer, const QString& system, int levelDiff, int lowerPart,
                                       const QString& cover, int coverHeight, const QString& base, int withoutBase,
                                       const QStringList& connectors, const QString& hole)
{
    // Every catalogue lookup below reads from dsCom of the shared database.
    Dataset& ds = db_->datasets().dsCom;
    TModuleList pcus;
    int row = 0;
    for (const QString& spec : connectors) {
        // Each spec needs all four fields, e.g. "K300::250:90" has an empty diameter and keeps the
        // catalogue's; a spec with fewer fields cannot be indexed up to f[3].
        const QStringList f = spec.split(QLatin1Char(':')); // code:diameter:fall:angle
        auto pcu = LoadModuleAs<TPCUModule>(ds, QStringLiteral("CSE"), f[0]);
        if (!f[1].isEmpty()) pcu->LowerDiameter = pcu->UpperDiameter = f[1].toInt();
        pcu->FallHeight = f[2].toInt();
        pcu->DirAngle = f[3].toInt();
        // Count carries the 1-based row in the given order, which is the row that ConnectorText
        // shows after reading back.
        pcu->Count = ++row;
        pcus.push_back(std::move(pcu));
    }
    auto coverModule = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), cover);
    // A cover height of 0 keeps the catalogue height; only the customer cover row sets one (120).
    if (coverHeight) coverModule->Height = coverHeight;
    // An empty base name means no base module; the same pointer then goes into both BaseModule and
    // SelectedBaseModule.
    auto baseModule = base.isEmpty() ? nullptr : LoadModuleAs<TBaseModule>(ds, QStringLiteral("AFE"), base);
    // The hole type is loaded only when a hole spec is given; for an empty spec the split below
    // yields one empty field that is never used.
    auto holeType = hole.isEmpty() ? nullptr : LoadModule(ds, QStringLiteral("AFLY"), QStringLiteral("LYUK"));
    const QStringList h = hole.split(QLatin1Char(':'));

    GenerateManholeParams p;
    // The params hold raw pointers into pcus and the loaded modules, which live to the end of this
    // function and so outlast both GenerateFromPage and InsertManholeModules.
    p.PCUs = &pcus;
    p.BaseModule = baseModule.get();
    p.SelectedBaseModule = baseModule.get();
    p.CoverModule = coverModule.get();
    p.WeightLimit = 5000;
    // Only the VA system gets a cunette and the 70 mm wall; every other system uses 90 mm.
    p.Cunette = system == QLatin1String("VA");
    // withoutBase -1 means a base module is used; 0 or more means no base module, with that many
    // mm of monolithic base, e.g. 300 gives true and 300.
    p.WithoutBaseModule = withoutBase >= 0;
    p.MissingBaseHeight = std::max(withoutBase, 0);
    p.WallWidth = system == QLatin1String("VA") ? 70 : 90;
    p.ManufacturerCode = manufacturer;
    p.LowerPartHeight = lowerPart;
    p.LevelDiff = levelDiff;
    p.System = system;
    // The prompter has no expectations, so a generator that asks anything is caught by it.
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds, prompter};
    GenerateManholeResult r;
    const BMCHoleInput holeInput =
        holeType ? BMCHoleInput{holeType.get(), h.value(0), h.value(1), h.value(2)} : BMCHoleInput{};
    // On failure the generator's message is logged and 0 returned; callers treat 0 as failure
    // through QVERIFY(id > 0).
    if (!GenerateFromPage(ctx, p, holeInput, r)) {
        qWarning() << r.Message;
        return 0;
    }
    const int id = nextID_++;
    // The akna row stores the requested level difference beside the generator's effective one and
    // lower part height, and 'I' or 'N' for a manhole without a base module, which is what
    // QueryElevationData reads back later.
    db_->exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev, szintkul, effszintkul, "
                             "rendszer, alsoreszmag, fenekelemnelkul, monolitfenekmagassag) VALUES (1, 1, %1, 'MH %1', "
                             "%2, %3, '%4', %5, '%6', %7)")
                  .arg(id)
                  .arg(levelDiff)
                  .arg(r.EffLevelDiff)
                  .arg(system)
                  .arg(r.LowerPartEffHeight)
                  .arg(withoutBase >= 0 ? "I" : "N")
                  .arg(std::max(withoutBase, 0)));
    // The modules are stored under project 1 and section 1 like the akna row; a failure here still
    // leaves the id used up.
    if (!InsertManholeModules(ctx, r.Modules, 1, 1, id, system, false)) return 0;
    return id;
}

void TestElevationDrawing::queryReadsStoredStack_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("levelDiff");
    QTest::addColumn<int>("lowerPart");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<int>("coverHeight");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("withoutBase");
    QTest::addColumn<QStringList>("connectors");
    QTest::addColumn<QString>("hole");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QString>("pipes");
    QTest::addColumn<int>("stackHeight");

    // An empty string stands for "no base module" in the base column and "no hole" in the hole
    // column.
    const QString none;
    const QString C160 = QStringLiteral("C160");
    // The expected stack heights equal the piece heights less 90 mm (70 mm for VA), e.g. 160 + 600
    // + 3 × 1000 + 800 − 90 = 4470, which here equals the level difference.
    QTest::newRow("100: equal connectors merged, read back one per row")
        << "M1"
        << "100" << 4470 << 0 << C160 << 0 << none << -1
        << QStringList{"K300::0:0", "K300::250:90", "K300::250:90", "LYUK:200:120:270"} << none
        << "C160:160,T600:600,S1000:1000,S1000:1000,S1000:1000,B800:800"
        << "1:K300:300:0:0,2:K300:300:250:90,3:K300:300:250:90,4:LYUK 200:200:120:270" << 4470;
    // Pieces of the lower part carry the "/" mark; 160 + 600 + 250 + 1000 + 250 + 800 − 90 = 2970,
    // 30 mm short of the requested 3000.
    QTest::newRow("mixed: upper part first, the 100 chamber below")
        << "M1"
        << "AK" << 3000 << 1200 << C160 << 0 << none << -1 << QStringList{"K300::0:0"} << none
        << "C160:160,T80:600,E250:250,E1000:1000,/T100-80:250,/B800:800"
        << "1:K300:300:0:0" << 2970;
    // 100 + 300 + 500 + 700 − 70 = 1530 mm for the sinkhole with its 70 mm wall.
    QTest::newRow("sinkhole: two rows at most")
        << "M1"
        << "VA" << 1580 << 0 << "VC" << 0 << none << -1 << QStringList{"V160::0:0", "V160::0:180"} << none
        << "VC:100,VT:300,V500:500,VB:700"
        << "1:V160:160:0:0,2:V160:160:0:180" << 1530;
    // The expected height is 160 + 1000 − 90 = 1070; the F1 base cover's 150 mm is left out.
    QTest::newRow("base module cover before the base it closes, not counted")
        << "M2"
        << "100" << 1070 << 0 << C160 << 0 << "BH" << -1 << QStringList{"K300::0:0"} << "200:300:400"
        << "C160:160,F1:150,BH:1000"
        << "1:K300:300:0:0" << 1070;
    // The customer cover takes the 120 mm given here and no connectors give an empty pipe text;
    // 1670 mm of pieces plus the 300 mm monolithic base give 1970.
    QTest::newRow("customer cover and a monolithic base")
        << "M1"
        << "100" << 2000 << 0 << "MEGRENDELOI" << 120 << none << 300 << QStringList{} << none
        << "CUSTOM 120:120,R100:100,R100:100,T600:600,S250:250,S500:500"
        << "" << 1970;
}

void TestElevationDrawing::queryReadsStoredStack()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, system);
    QFETCH(int, levelDiff);
    QFETCH(int, lowerPart);
    QFETCH(QString, cover);
    QFETCH(int, coverHeight);
    QFETCH(QString, base);
    QFETCH(int, withoutBase);
    QFETCH(QStringList, connectors);
    QFETCH(QString, hole);
    const int id = StoreManhole(manufacturer, system, levelDiff, lowerPart, cover, coverHeight, base, withoutBase,
                                connectors, hole);
    // A zero id means the generator or the module insert failed, and nothing further can be
    // checked.
    QVERIFY(id > 0);

    ScriptedPrompter prompter;
    TElevationData data;
    QVERIFY(QueryElevationData(db_->datasets(), id, data, prompter));
    QCOMPARE(data.ManholeID, id);
    QCOMPARE(data.System, system);
    QTEST(StackText(data), "stack");
    QTEST(ConnectorText(data), "pipes");
    // The pieces fill exactly what the generator built (and the monolithic base the rest).
    QTEST(data.StackHeight(), "stackHeight");
    // The read-back stack must add up to the generator's effective level difference plus the
    // monolithic base, e.g. 1670 + 300 = 1970 for the customer cover row.
    QCOMPARE(data.StackHeight(), data.EffLevelDiff + data.MonolithicBaseHeight);
    QCOMPARE(data.MonolithicBaseHeight, std::max(withoutBase, 0));
    // StoreManhole writes no bszint, so a stored manhole read back has no surface level.
    QVERIFY(!data.SurfaceLevel.has_value());
    // For a mixed manhole the lower pieces must add up to the stored lower part height, e.g. 250 +
    // 800 − 90 = 960.
    if (data.IsMixed()) QCOMPARE(data.LowerPartStackHeight(), data.LowerPartHeight);
    // Each piece except the cover must carry a diameter, and each except covers and base covers a
    // wall width, since the drawing sizes its outlines from them.
    for (const auto& m : data.Modules) {
        QVERIFY2(m.Kind == TElevationModuleKind::Cover || m.LowerDiameter > 0, qPrintable(m.Code));
        QVERIFY2(m.Kind == TElevationModuleKind::Cover || m.Kind == TElevationModuleKind::BaseCover || m.WallWidth > 0,
                 qPrintable(m.Code));
    }
}

void TestElevationDrawing::queryReadsLevelsAndParts()
{
    const int id = StoreManhole("M1", "AK", 3000, 1200, "C160", 0, {}, -1, {QStringLiteral("K300::0:0")}, {});
    QVERIFY(id > 0);
    // The doubled quote is SQL escaping, so the name read back holds single quotes.
    db_->exec(
        QStringLiteral("UPDATE akna SET megnev='Mixed ''A''', bszint=105.3, fszint=102.854 WHERE azon=%1").arg(id));
    ScriptedPrompter prompter;
    TElevationData data;
    QVERIFY(QueryElevationData(db_->datasets(), id, data, prompter));
    QCOMPARE(data.Name, QStringLiteral("Mixed 'A'"));
    // value_or(0) makes a level that was not read fail the comparison instead of throwing.
    QCOMPARE(data.SurfaceLevel.value_or(0), 105.30);
    // 102.854 stored comes back as 102.85.
    QCOMPARE(data.FlowLevel.value_or(0), 102.85);
    // 960 is the lower part height the generator stored (250 + 800 − 90), not the 1200 requested.
    QCOMPARE(data.LowerPartHeight, 960);
    QVERIFY(data.IsMixed());
}

void TestElevationDrawing::unknownManholeIsRefusedSilently()
{
    ScriptedPrompter prompter;
    TElevationData data;
    // A name left over from earlier use shows that a failed query clears the data.
    data.Name = QStringLiteral("left over");
    QVERIFY(!QueryElevationData(db_->datasets(), 9999, data, prompter));
    QVERIFY(data.Modules.empty());
    QVERIFY(data.Name.isEmpty());
    // An unknown id gives false without any message to the user.
    QVERIFY(prompter.messages().isEmpty());
}

void TestElevationDrawing::queryErrorShowsTheBox()
{
    // A separate database, so dropping a table here leaves the shared one intact.
    TestDatabase db(QStringList{QStringLiteral("manhole_gen.sql")});
    db.exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev, rendszer) VALUES (1, 1, 5, 'M', "
                           "'100')"));
    // Without the aknaelem table the module query fails after the akna row has been found.
    db.exec(QStringLiteral("DROP TABLE aknaelem"));
    ScriptedPrompter prompter;
    // The error box must begin with the database error text and the failing SELECT.
    prompter.expectPrefix(Kind::Error, QStringLiteral("Database query error.\r\n(SQL=\"SELECT a.tipuskod"));
    TElevationData data;
    QVERIFY(!QueryElevationData(db.datasets(), 5, data, prompter));
    // allSeen confirms that the expected error box was actually shown.
    QVERIFY(prompter.allSeen());
}

void TestElevationDrawing::outlinesStandAtTheirHeights_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("uniform"); // widths drawn to the scale of the heights
    QTest::newRow("tall picture") << QSize(600, 900) << false;
    QTest::newRow("wide picture: to scale on both axes") << QSize(1400, 500) << true;
    QTest::newRow("page panel: widths narrowed") << QSize(320, 640) << false;
}

void TestElevationDrawing::outlinesStandAtTheirHeights()
{
    QFETCH(QSize, size);
    const TElevationData data = KnownStack();
    QImage image(size, QImage::Format_RGB32);
    // The red fill makes any pixel the drawing does not paint visible; the last check of this slot
    // expects white instead.
    image.fill(Qt::red);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), size);
    DrawManholeElevation(painter, area, data);
    painter.end();
    // The layout is computed separately for the same area and data, and its rectangles are used to
    // find where the image was painted.
    const TElevationLayout layout = LayoutManholeElevation(area, data);
    QVERIFY(layout.Scale > 0);
    QFETCH(bool, uniform);
    // The horizontal scale may be narrowed, but never to less than a third of the vertical scale.
    QVERIFY(layout.HorizontalScale > 0 && layout.HorizontalScale <= layout.Scale);
    QVERIFY(layout.Scale <= 3 * layout.HorizontalScale + 1e-9);
    QCOMPARE(layout.HorizontalScale == layout.Scale, uniform);
    // The heights fill the area (the base module's floor ends near the bottom) unless the widths
    // would be narrowed more than threefold.
    const bool fills = layout.Modules.back().bottom() > size.height() - 3 * layout.FontPixels;
    QVERIFY(fills || qAbs(layout.Scale - 3 * layout.HorizontalScale) < 1e-9);

    // The flow level lies 3470 mm below the cover's top (here the surface), at the inner bottom of the
    // base module.
    QVERIFY(qAbs(layout.FlowY - layout.CoverTopY - 3470 * layout.Scale) < 1e-6);
    QCOMPARE(layout.SurfaceY, layout.CoverTopY);
    // The base's bottom lies its 90 mm floor below the flow level.
    QVERIFY(qAbs(layout.Modules[4].bottom() - 90 * layout.Scale - layout.FlowY) < 1e-6);
    // Cumulative piece heights from the cover's top: 0, 160, 600 + 160 = 760, 1760, 2760; 3560 is
    // where the base ends.
    const double tops[] = {0, 160, 760, 1760, 2760, 3560};
    for (size_t i = 0; i < data.Modules.size(); ++i) {
        const QRectF& r = layout.Modules[i];
        QVERIFY2(qAbs(r.top() - (layout.CoverTopY + tops[i] * layout.Scale)) < 1e-6, qPrintable(data.Modules[i].Code));
        QVERIFY(qAbs(r.height() - data.Modules[i].Height * layout.Scale) < 1e-6);
        QVERIFY(qAbs(r.center().x() - layout.CentreX) < 1e-6);
        QVERIFY(area.contains(r));
    }
    // In the image: every joint is a dark line across the wall; the inside of a shaft is open
    // (white) and its wall is concrete (light grey, neither white nor dark).
    // Outer half widths at the top of each piece: cover 625 + 2 × 100, taper 625 + 2 × 90, the rest
    // 1000 + 2 × 90; the joint is checked just inside the outer edge.
    const double halfWidths[] = {412.5, 402.5, 590, 590, 590};
    for (size_t i = 0; i < data.Modules.size(); ++i) {
        // Two pixels inside the outer left edge of each piece, e.g. CentreX − 590 ×
        // HorizontalScale + 2 for a shaft.
        const int x = qRound(layout.CentreX - halfWidths[i] * layout.HorizontalScale) + 2;
        QVERIFY2(DarkNear(image, x, layout.CoverTopY + tops[i] * layout.Scale), qPrintable(data.Modules[i].Code));
    }
    const QRectF& shaft = layout.Modules[2];
    // Half of the 90 mm wall from the shaft's outer left edge, the middle of the wall.
    const int wallX = qRound(shaft.left() + 45 * layout.HorizontalScale);
    // The bottom line of the base is drawn through the wall's column too.
    QVERIFY(DarkNear(image, wallX, layout.Modules[4].bottom()));
    const int midShaft = qRound(shaft.center().y());
    QVERIFY(IsWhite(image.pixel(qRound(shaft.center().x()) + 3, midShaft + 3)));
    // The wall colour is checked only when the wall is at least 5 px wide, so the sample cannot
    // fall on its outlines.
    if (90 * layout.HorizontalScale >= 5) {
        const QRgb wall = image.pixel(wallX, midShaft);
        QVERIFY(!IsWhite(wall) && !IsDark(wall));
    }
    // The outer outline of the shaft stands at its outer diameter, 1000 + 2 × 90 mm.
    QVERIFY(qAbs(shaft.width() - 1180 * layout.HorizontalScale) < 1e-6);
    // Rounding may put the outline on the pixel left of the rectangle's edge, so both are
    // accepted.
    QVERIFY(IsDark(image.pixel(qRound(shaft.left()), midShaft)) ||
            IsDark(image.pixel(qRound(shaft.left()) - 1, midShaft)));
    // Nothing but white outside the drawing's own marks: the area is painted over completely.
    QCOMPARE(image.pixel(0, size.height() - 1), qRgb(255, 255, 255));
}

void TestElevationDrawing::connectorsStandAtTheirFallHeights()
{
    const TElevationData data = KnownStack();
    const QSize size(600, 900);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawManholeElevation(painter, QRectF(QPointF(0, 0), size), data);
    painter.end();
    const TElevationLayout layout = LayoutManholeElevation(QRectF(QPointF(0, 0), size), data);
    QCOMPARE(layout.Pipes.size(), size_t(2));
    const QRectF& base = layout.Modules[4];
    for (size_t i = 0; i < 2; ++i) {
        const auto& c = data.Connectors[i];
        const QRectF& pipe = layout.Pipes[i];
        // The invert at the fall height above the flow level, the crown one diameter higher.
        QVERIFY(qAbs(pipe.bottom() - (layout.FlowY - c.FallHeight * layout.Scale)) < 1e-6);
        QVERIFY(qAbs(pipe.height() - c.Diameter * layout.Scale) < 1e-6);
        // The outflow leaves to the right, the inflow comes in from the left, both through the wall.
        if (c.IsOutflow())
            QVERIFY(pipe.left() < base.right() && pipe.right() > base.right());
        else
            QVERIFY(pipe.left() < base.left() && pipe.right() > base.left());
        // Six pixels outside the base's wall on the side the pipe leaves or enters.
        const int x = qRound(c.IsOutflow() ? base.right() + 6 : base.left() - 6);
        const double invert = layout.FlowY - c.FallHeight * layout.Scale;
        // Mid-pipe is the pipe's colour; three pixels below the invert and above the crown are
        // not.
        QVERIFY2(IsPipe(image.pixel(x, qRound(invert - c.Diameter * layout.Scale / 2))), qPrintable(c.Code));
        QVERIFY(!IsPipe(image.pixel(x, qRound(invert) + 3)));
        QVERIFY(!IsPipe(image.pixel(x, qRound(invert - c.Diameter * layout.Scale) - 3)));
    }
}

void TestElevationDrawing::surfaceStandsAtItsLevelAboveTheCover_data()
{
    QTest::addColumn<int>("levelDiff");         // mm; 0 when not known
    QTest::addColumn<int>("surfaceAboveCover"); // mm
    // 3470 + 150 = 3620 mm leaves 150 mm between the cover's top and the surface.
    QTest::newRow("150 mm left over") << 3470 + 150 << 150;
    QTest::newRow("nothing left over") << 3470 << 0;
    // With no level difference the surface is drawn at the cover's top.
    QTest::newRow("no level difference: the cover's top") << 0 << 0;
}

void TestElevationDrawing::surfaceStandsAtItsLevelAboveTheCover()
{
    QFETCH(int, levelDiff);
    QFETCH(int, surfaceAboveCover);
    TElevationData data = KnownStack();
    // Only LevelDiff changes; EffLevelDiff keeps the stack at 3470 mm above the flow level.
    data.LevelDiff = levelDiff;
    const QSize size(600, 900);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), size);
    DrawManholeElevation(painter, area, data);
    painter.end();
    const TElevationLayout layout = LayoutManholeElevation(area, data);
    // The stack stands on the flow level; the surface lies the level difference above the flow level,
    // to the same scale, so what is left over shows between the surface and the cover.
    QVERIFY(qAbs(layout.FlowY - layout.CoverTopY - 3470 * layout.Scale) < 1e-6);
    QVERIFY(qAbs(layout.CoverTopY - layout.SurfaceY - surfaceAboveCover * layout.Scale) < 1e-6);
    QVERIFY(qAbs(layout.Modules.front().top() - layout.CoverTopY) < 1e-6);
    // The surface, even with something left over, stays inside the area.
    QVERIFY(area.contains(QPointF(layout.CentreX, layout.SurfaceY)));
    // In the picture: the surface line (the ground's colour) runs across the cover's width where the
    // surface is, and with a leftover there is only white between it and the cover.
    const auto groundNear = [&](double y) {
        for (int row = qRound(y) - 1; row <= qRound(y) + 1; ++row)
            for (int x = qRound(layout.CentreX) - 40; x <= qRound(layout.CentreX) + 40; ++x)
                if (image.pixel(x, row) == qRgb(120, 85, 40)) return true;
        return false;
    };
    QVERIFY(groundNear(layout.SurfaceY));
    if (surfaceAboveCover > 0) {
        // With a leftover, the ground line does not also appear at the cover's top.
        QVERIFY(!groundNear(layout.CoverTopY));
        // The column 3 px right of the centre must be white between the surface and the cover, two
        // pixels clear of both lines.
        for (double y = layout.SurfaceY + 2; y < layout.CoverTopY - 2; y += 1)
            QVERIFY2(IsWhite(image.pixel(qRound(layout.CentreX) + 3, qRound(y))), qPrintable(QString::number(y)));
    }
}

void TestElevationDrawing::baseCoverLiesInTheBaseAndMixedPartsAreDivided()
{
    using K = TElevationModuleKind;
    TElevationData data;
    data.System = QStringLiteral("AK");
    data.Modules = {Piece(K::Cover, QStringLiteral("AF C160"), 160, 625, 625, 0),
                    Piece(K::Taper, QStringLiteral("ASZ T80"), 600, 800, 625, 90),
                    Piece(K::Shaft, QStringLiteral("AGY E1000"), 1000, 800, 800, 90),
                    Piece(K::BaseCover, QStringLiteral("AFEF F1"), 150, 0, 0, 0),
                    Piece(K::Base, QStringLiteral("AFE BH"), 1000, 1500, 1500, 90)};
    // Only the base cover and the base belong to the lower part.
    data.Modules[3].LowerPart = data.Modules[4].LowerPart = true;
    // The base cover's 150 mm is not counted, the base adds 1000 − 90 = 910.
    QCOMPARE(data.StackHeight(), 160 + 600 + 1000 + 910);
    QCOMPARE(data.LowerPartStackHeight(), 910);
    const TElevationLayout layout = LayoutManholeElevation(QRectF(0, 0, 500, 800), data);
    const QRectF& cover = layout.Modules[3];
    const QRectF& base = layout.Modules[4];
    // The base cover is laid into the top of the base with the base's width, not stacked above it.
    QCOMPARE(cover.top(), base.top());
    QCOMPARE(cover.width(), base.width());
    // The base starts below 160 + 600 + 1000 = 1760 mm.
    QVERIFY(qAbs(base.top() - (layout.CoverTopY + 1760 * layout.Scale)) < 1e-6);
    QCOMPARE(layout.PartDividerY, base.top());
    // The flow level is 1760 + 910 = 2670 mm below the cover's top.
    QVERIFY(qAbs(layout.FlowY - layout.CoverTopY - 2670 * layout.Scale) < 1e-6);
}

void TestElevationDrawing::drawsOnAnyAreaWithoutLeavingIt()
{
    // An offset area on a larger picture: nothing is painted outside it, also for an empty stack.
    for (const bool empty : {false, true}) {
        TElevationData data = KnownStack();
        // The empty case checks that a stack without pieces still paints the area and nothing
        // outside it.
        if (empty) data.Modules.clear();
        QImage image(700, 700, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        // An integer QRect, so its bottom is 649 and its right 499 and contains() matches the
        // pixels painted.
        const QRect area(100, 50, 400, 600);
        DrawManholeElevation(painter, area, data);
        painter.end();
        // Every seventh pixel outside the area must keep the red fill.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                if (!area.contains(x, y)) QCOMPARE(image.pixel(x, y), qRgb(255, 0, 0));
        // A pixel just inside the bottom-left corner is white, also with no pieces.
        QCOMPARE(image.pixel(area.left() + 1, area.bottom() - 1), qRgb(255, 255, 255));
    }
}

void TestElevationDrawing::labelsShowWholeFromTheMinimumWidth_data()
{
    using K = TElevationModuleKind;
    QTest::addColumn<TElevationData>("data");
    QTest::addColumn<int>("height");
    // The known stack at two heights, 560 and 900.
    QTest::newRow("known stack, page height") << KnownStack() << 560;
    QTest::newRow("known stack, tall") << KnownStack() << 900;
    TElevationData mixed;
    mixed.Name = QStringLiteral("Manhole at the crossing of Main Street and the river bank");
    mixed.System = QStringLiteral("AK");
    // Levels with many digits and a minus sign make the level labels wide.
    mixed.SurfaceLevel = 99999.99;
    mixed.FlowLevel = -99999.99;
    mixed.EffLevelDiff = mixed.LevelDiff = 4200;
    mixed.LowerPartHeight = 1400;
    // Long codes and two adjusting rings give the piece column its widest texts.
    mixed.Modules = {Piece(K::Cover, QStringLiteral("AF D400-625 MEGRENDELOI"), 160, 625, 625, 0),
                     Piece(K::AdjustingRing, QStringLiteral("SZGY 625/100"), 100, 625, 625, 0),
                     Piece(K::AdjustingRing, QStringLiteral("SZGY 625/100"), 100, 625, 625, 0),
                     Piece(K::Taper, QStringLiteral("ASZ 80/62-60"), 600, 800, 625, 90),
                     Piece(K::Shaft, QStringLiteral("AGY 80/100"), 1000, 800, 800, 90),
                     Piece(K::Taper, QStringLiteral("ASZ 100/80-100"), 1000, 1000, 800, 90),
                     Piece(K::BaseCover, QStringLiteral("AFEF 100/80"), 150, 0, 0, 0),
                     Piece(K::Base, QStringLiteral("AFE 100/100-90/CSE315"), 1000, 1000, 1000, 90)};
    // Pieces 5 to 7, the lower taper, the base cover and the base, form the lower part.
    for (size_t i = 5; i < mixed.Modules.size(); ++i)
        mixed.Modules[i].LowerPart = true;
    // Four connectors, so four "DN" labels are expected.
    mixed.Connectors = {{1, QStringLiteral("KG315"), 315, 0, 0},
                        {2, QStringLiteral("KG200"), 200, 150, 90},
                        {3, QStringLiteral("KG200"), 200, 400, 180},
                        {4, QStringLiteral("KG200"), 200, 900, 270}};
    QTest::newRow("mixed, long name, four pipes") << mixed << 560;
}

// At the narrowest width it gives, every text of the drawing (title, levels, pieces, pipes) stands
// whole in its column and inside the area; ten pixels narrower one does not.
void TestElevationDrawing::labelsShowWholeFromTheMinimumWidth()
{
    QFETCH(TElevationData, data);
    QFETCH(int, height);
    // The narrowest width at which every label stands whole for this data and height.
    const int width = ElevationMinimumWidth(data, height);
    // A bound on the width found, between 120 and 1200 pixels.
    QVERIFY(width > 120 && width < 1200);
    const QRectF area(0, 0, width, height);
    const TElevationLayout layout = LayoutManholeElevation(area, data);
    QString texts;
    for (const TElevationLabel& label : layout.Labels) {
        // Every label must be whole and lie inside the area.
        QVERIFY2(label.Whole() && area.contains(label.Rect), qPrintable(label.Text));
        texts += label.Text + QLatin1Char('\n');
    }
    for (const TElevationModule& piece : data.Modules)
        QVERIFY2(texts.contains(piece.Code), qPrintable(piece.Code));
    // Levels are shown in the default locale with two decimals.
    QVERIFY(texts.contains(QLocale().toString(*data.SurfaceLevel, 'f', 2)));
    QVERIFY(texts.contains(QLocale().toString(*data.FlowLevel, 'f', 2)));
    // One "DN " label for each connector.
    QCOMPARE(texts.count(QStringLiteral("DN ")), static_cast<int>(data.Connectors.size()));
    // No two texts of a column overlap.
    for (size_t i = 0; i < layout.Labels.size(); ++i)
        for (size_t k = i + 1; k < layout.Labels.size(); ++k)
            QVERIFY2(!layout.Labels[i].Rect.adjusted(0, 0.5, 0, -0.5).intersects(layout.Labels[k].Rect),
                     qPrintable(layout.Labels[i].Text + QStringLiteral(" / ") + layout.Labels[k].Text));
    // Ten pixels narrower at least one label must no longer be whole, so the width found is close
    // to the minimum.
    const TElevationLayout narrower = LayoutManholeElevation(QRectF(0, 0, width - 10, height), data);
    QVERIFY(!std::all_of(narrower.Labels.begin(), narrower.Labels.end(),
                         [](const TElevationLabel& label) { return label.Whole(); }));
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestElevationDrawing)
#include "tst_elevationdrawing.moc"
