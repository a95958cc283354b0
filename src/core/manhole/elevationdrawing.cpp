/*
 * Builds and draws a manhole's elevation: a vertical section of its stacked pieces with pipes,
 * level lines and labelled side columns. The data comes either from the database, where
 * QueryElevationData reads the manhole row, the stack rows and the connectors, or from a module
 * list through SetElevationStack; both paths end in OrderStack. LayoutManholeElevation turns the
 * data and an area into rectangles at a vertical and a horizontal scale. DrawManholeElevation
 * recomputes that layout and paints pieces, level lines, pipes and labels. Both use CollectLabels
 * and LabelColumns, and ElevationMinimumWidth searches widths by repeated layout.
 */
#include "manhole/elevationdrawing.h"

#include "db/sqltext.h"
#include "manhole/catalogueaccess.h"
#include "manhole/manholetexts.h"
#include "manhole/module.h"
#include "manhole/pcurows.h"
#include "shell/rounding.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainterPath>

#include <algorithm>

namespace kelvada {

namespace {

using Kind = TElevationModuleKind;

// ---------------------------------------------------------------------------------------------
// Reading

std::optional<Kind> KindOfType(const QString& type)
{
    // Maps the six stack type codes to the kinds drawn; any other type is not a stack piece.
    if (type == QLatin1String("AF")) return Kind::Cover;
    if (type == QLatin1String("SZGY")) return Kind::AdjustingRing;
    if (type == QLatin1String("ASZ")) return Kind::Taper;
    if (type == QLatin1String("AGY")) return Kind::Shaft;
    if (type == QLatin1String("AFE")) return Kind::Base;
    if (type == QLatin1String("AFEF")) return Kind::BaseCover;
    return std::nullopt;
}

// Top to bottom: the base module cover lies on the base module it closes.
int PhysicalOrder(Kind kind)
{
    // Ranks kinds from top to bottom, with the base cover above the base. The value 6 is reached
    // only by a value outside the enum.
    switch (kind) {
    case Kind::Cover:
        return 0;
    case Kind::AdjustingRing:
        return 1;
    case Kind::Taper:
        return 2;
    case Kind::Shaft:
        return 3;
    case Kind::BaseCover:
        return 4;
    case Kind::Base:
        return 5;
    }
    return 6;
}

// A mixed manhole's lower part is its "100" chamber: the base module with its cover and the tapers
// and shafts of 1000 mm inner diameter below the "80" shaft.
bool InLowerPart(const TElevationModule& m)
{
    // Tapers and shafts belong to the lower part when their lower diameter is 1000 mm or more.
    // Covers and adjusting rings never do.
    switch (m.Kind) {
    case Kind::Base:
    case Kind::BaseCover:
        return true;
    case Kind::Taper:
    case Kind::Shaft:
        return m.LowerDiameter >= 1000;
    default:
        return false;
    }
}

bool ReadManholeRow(Dataset& ds, int manholeID, TElevationData& data, bool& found, Prompter& prompter)
{
    // found is reset first, so a query that returns no row reads as not found.
    found = false;
    const QString sql = FormatSQL(QStringLiteral("SELECT megnev, bszint, fszint, szintkul, effszintkul, rendszer, "
                                                 "alsoreszmag, fenekelemnelkul, monolitfenekmagassag FROM akna "
                                                 "WHERE azon=%d"),
                                  manholeID);
    return ForEachRow(ds, sql, prompter, [&](const Dataset& row) {
        found = true;
        data.Name = row.field(QStringLiteral("megnev")).asString();
        const Field surface = row.field(QStringLiteral("bszint"));
        const Field flow = row.field(QStringLiteral("fszint"));
        // The levels are optional: a null column leaves the optional empty, and a value is rounded
        // half up to 2 decimals.
        if (!surface.isNull()) data.SurfaceLevel = RoundHalfUp(surface.asFloat(), 2);
        if (!flow.isNull()) data.FlowLevel = RoundHalfUp(flow.asFloat(), 2);
        data.LevelDiff = row.field(QStringLiteral("szintkul")).asInteger();
        data.EffLevelDiff = row.field(QStringLiteral("effszintkul")).asInteger();
        data.System = row.field(QStringLiteral("rendszer")).asString();
        data.LowerPartHeight = row.field(QStringLiteral("alsoreszmag")).asInteger();
        // Only the stored "I" counts as without a base module. The monolithic base height is read
        // only then and is 0 otherwise.
        data.WithoutBaseModule = row.field(QStringLiteral("fenekelemnelkul")).asString() == QLatin1String("I");
        data.MonolithicBaseHeight =
            data.WithoutBaseModule ? row.field(QStringLiteral("monolitfenekmagassag")).asInteger() : 0;
    });
}

// The stack rows with the catalogue's dimensions. Customer covers are stored with their thickness
// appended to the code and in cseatm (as every cover's height is), so they find no catalogue row.
bool ReadStackRows(Dataset& ds, int manholeID, TElevationData& data, Prompter& prompter)
{
    const QString sql = FormatSQL(
        QStringLiteral("SELECT a.tipuskod, a.elemkod, a.displaytipuskod, a.db, a.cseatm, e.magassag, e.alsoatm, "
                       "e.felsoatm, e.falvtg FROM aknaelem a LEFT JOIN elem e ON e.tipuskod=a.tipuskod AND "
                       "e.elemkod=a.elemkod WHERE a.aknaazon=%d AND a.tipuskod IN ('%s', '%s', '%s', '%s', '%s', "
                       "'%s') ORDER BY a.azon"),
        manholeID, QStringLiteral("AF"), QStringLiteral("SZGY"), QStringLiteral("ASZ"), QStringLiteral("AGY"),
        QStringLiteral("AFE"), QStringLiteral("AFEF"));
    return ForEachRow(ds, sql, prompter, [&](const Dataset& row) {
        const QString type = row.field(QStringLiteral("tipuskod")).asString();
        TElevationModule m;
        // The query's IN list admits only the six types KindOfType maps, so a kind is always
        // found.
        m.Kind = *KindOfType(type);
        m.TypeCode = type;
        QString displayType = row.field(QStringLiteral("displaytipuskod")).asString();
        // An empty display type falls back to the stored type code.
        if (displayType.isEmpty()) displayType = type;
        m.Code = DisplayModuleCode(displayType + QLatin1Char(' ') + row.field(QStringLiteral("elemkod")).asString());
        const Field stored = row.field(QStringLiteral("cseatm"));
        const bool cover = m.Kind == Kind::Cover || m.Kind == Kind::BaseCover;
        // A cover takes its height from cseatm when it is set, because customer covers find no
        // catalogue row. Every other piece takes the catalogue's magassag.
        m.Height = cover && !stored.isNull() ? stored.asInteger() : row.field(QStringLiteral("magassag")).asInteger();
        m.LowerDiameter = row.field(QStringLiteral("alsoatm")).asInteger();
        m.UpperDiameter = row.field(QStringLiteral("felsoatm")).asInteger();
        m.WallWidth = row.field(QStringLiteral("falvtg")).asInteger();
        // A count of 0 or less still adds one piece. Each copy is pushed separately, so each gets
        // its own rectangle in the layout.
        const int pieces = std::max(1, row.field(QStringLiteral("db")).asInteger());
        for (int k = 0; k < pieces; ++k)
            data.Modules.push_back(m);
    });
}

// Upper part before lower part, each in the order the pieces stand; within a type the stored order.
void OrderStack(TElevationData& data)
{
    // LowerPart is set only for mixed manholes. In the others every piece is in the upper part and
    // the sort orders by kind alone.
    for (auto& m : data.Modules)
        m.LowerPart = data.IsMixed() && InLowerPart(m);
    // stable_sort keeps the stored order among pieces of the same part and kind, so several shafts
    // stay as stored.
    std::stable_sort(data.Modules.begin(), data.Modules.end(),
                     [](const TElevationModule& a, const TElevationModule& b) {
                         // Upper-part pieces come before lower-part pieces.
                         if (a.LowerPart != b.LowerPart) return !a.LowerPart;
                         return PhysicalOrder(a.Kind) < PhysicalOrder(b.Kind);
                     });
}

} // namespace

int TElevationData::StackHeight() const
{
    // Starts at the monolithic base. A base cover adds nothing because it lies within the base's
    // height, and a base adds its height less its wall. Cover 100, shaft 1000 and base 1200 with
    // wall 150 give 100 + 1000 + 1050 = 2150.
    int height = MonolithicBaseHeight;
    for (const auto& m : Modules) {
        if (m.Kind == Kind::BaseCover) continue;
        height += m.Height - (m.Kind == Kind::Base ? m.WallWidth : 0);
    }
    return height;
}

int TElevationData::SurfaceHeight() const
{
    // A level difference of 0 or less falls back to the stack's own height.
    return LevelDiff > 0 ? LevelDiff : StackHeight();
}

int TElevationData::LowerPartStackHeight() const
{
    int height = 0;
    // Sums as StackHeight does, but only over lower-part pieces and without the monolithic base.
    for (const auto& m : Modules)
        if (m.LowerPart && m.Kind != Kind::BaseCover) height += m.Height - (m.Kind == Kind::Base ? m.WallWidth : 0);
    return height;
}

void SetElevationStack(TElevationData& data, const TModuleList& modules)
{
    // Both lists are rebuilt from empty, so a second call replaces the earlier stack.
    data.Modules.clear();
    data.Connectors.clear();
    for (const auto& module : modules) {
        const QString type = module->TypeCode();
        const int pieces = std::max(1, static_cast<int>(module->Count));
        // Connectors join no stack. Each copy of a counted connector gets its own row, numbered 1
        // upward in list order.
        if (const auto* pcu = dynamic_cast<const TPCUModule*>(module.get())) {
            for (int k = 0; k < pieces; ++k)
                data.Connectors.push_back({static_cast<int>(data.Connectors.size()) + 1, pcu->Code, pcu->LowerDiameter,
                                           pcu->FallHeight, pcu->DirAngle});
            continue;
        }
        const std::optional<Kind> kind = KindOfType(type);
        // Modules of types KindOfType does not map are left out of the drawing.
        if (!kind) continue;
        TElevationModule m;
        m.Kind = *kind;
        m.TypeCode = type;
        const QString displayType = module->DisplayTypeCode.isEmpty() ? type : module->DisplayTypeCode;
        m.Code = DisplayModuleCode(displayType + QLatin1Char(' ') + module->Code);
        // Only main modules give a wall width, and only main and cover modules give a height;
        // every other module keeps 0.
        if (const auto* main = dynamic_cast<const TMainModule*>(module.get())) {
            m.Height = main->Height;
            m.WallWidth = main->WallWidth;
        } else if (const auto* cover = dynamic_cast<const TCoverModule*>(module.get())) {
            m.Height = cover->Height;
        }
        m.LowerDiameter = module->LowerDiameter;
        m.UpperDiameter = module->UpperDiameter;
        for (int k = 0; k < pieces; ++k)
            data.Modules.push_back(m);
    }
    OrderStack(data);
}

bool QueryElevationData(Datasets& ds, int manholeAzon, TElevationData& data, Prompter& prompter)
{
    // Starts from empty data, so no value of an earlier manhole survives a read.
    data = TElevationData{};
    data.ManholeID = manholeAzon;
    bool found = false;
    // A failed query and a missing manhole row both return false.
    if (!ReadManholeRow(ds.dsCom2, manholeAzon, data, found, prompter) || !found) return false;
    if (!ReadStackRows(ds.dsCom2, manholeAzon, data, prompter)) return false;
    OrderStack(data);
    Dataset& connectors = ds.dsCom2;
    CatalogueContext ctx{connectors, prompter};
    TModuleList pcus;
    // The "VA" system reads 2 connector rows; the others read 4.
    const int rows = data.System == QLatin1String("VA") ? 2 : 4;
    if (!QueryManholePCUList(ctx, pcus, manholeAzon, rows)) return false;
    // Rows are numbered 1 upward in the order the connectors were read.
    int row = 0;
    for (const auto& module : pcus) {
        const auto& pcu = static_cast<const TPCUModule&>(*module);
        data.Connectors.push_back({++row, pcu.Code, pcu.LowerDiameter, pcu.FallHeight, pcu.DirAngle});
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Layout

namespace {

const QColor Concrete(214, 214, 210);
const QColor CoverColour(150, 150, 150);
const QColor BaseCoverColour(180, 180, 176);
const QColor PipeFill(170, 200, 235);
const QColor PipeLine(30, 80, 150);
const QColor FlowColour(30, 80, 150);
const QColor GroundColour(120, 85, 40);
const QColor LeaderColour(110, 110, 110);

constexpr int DefaultCoverFrame = 100; // mm each side of a cover's opening
// The horizontal scale may be at most three times smaller than the vertical one.
constexpr double kMaxNarrowing = 3;
constexpr double kStackShare = 0.2; // of the width, kept for the stack between the label columns
constexpr int DefaultOpening = 625; // mm, when a customer cover gives no diameter

QString Metres(double value)
{
    // Two decimals in the user's locale.
    return QLocale().toString(value, 'f', 2);
}
QString Centimetres(int mm)
{
    // Millimetres shown as centimetres with one decimal: 1255 gives 125.5.
    return QLocale().toString(mm / 10.0, 'f', 1);
}

int InnerDiameter(const TElevationModule& m)
{
    return std::max(m.LowerDiameter, m.UpperDiameter);
}

// The inner diameter of a piece, or of its nearest neighbour when the catalogue gives none.
int EffectiveInner(const std::vector<TElevationModule>& modules, size_t i)
{
    // Falls back to the next piece below that has an upper diameter, then the nearest piece above
    // that has a lower diameter, then 625 mm.
    if (InnerDiameter(modules[i]) > 0) return InnerDiameter(modules[i]);
    for (size_t k = i + 1; k < modules.size(); ++k)
        if (modules[k].UpperDiameter > 0) return modules[k].UpperDiameter;
    for (size_t k = i; k-- > 0;)
        if (modules[k].LowerDiameter > 0) return modules[k].LowerDiameter;
    return DefaultOpening;
}

int Wall(const TElevationModule& m)
{
    if (m.WallWidth > 0) return m.WallWidth;
    // A missing wall width becomes 100 mm for covers and adjusting rings and 90 mm for every other
    // kind.
    return m.Kind == Kind::Cover || m.Kind == Kind::AdjustingRing ? DefaultCoverFrame : 90;
}

int OuterWidth(const std::vector<TElevationModule>& modules, size_t i)
{
    return EffectiveInner(modules, i) + 2 * Wall(modules[i]);
}

QString ConnectorName(const TElevationConnector& c)
{
    // An inflow is numbered by its row less one.
    return c.IsOutflow() ? GetResString(ElevationTexts::stxtelevoutflow)
                         : Format(GetResString(ElevationTexts::stxtelevinflow), c.Row - 1);
}

// Two lines: which pipe and how wide; how high it enters and from where.
QString ConnectorLabel(const TElevationConnector& c)
{
    // Only inflows append their direction angle after the fall.
    return Format(GetResString(ElevationTexts::stxtelevpipe), ConnectorName(c), c.Diameter) + QLatin1Char('\n') +
           Format(GetResString(ElevationTexts::stxtelevfall), c.FallHeight) +
           (c.IsOutflow() ? QString() : QStringLiteral(", %1°").arg(c.DirAngle));
}

// Consecutive equal pieces share one label.
struct TPieceGroup {
    size_t first = 0;
    size_t count = 0;
};

// Only adjacent pieces merge: equal code, height and kind split into separate groups when another
// piece stands between them.
std::vector<TPieceGroup> GroupPieces(const std::vector<TElevationModule>& modules)
{
    std::vector<TPieceGroup> groups;
    for (size_t i = 0; i < modules.size(); ++i) {
        const auto& m = modules[i];
        if (!groups.empty()) {
            const auto& prev = modules[groups.back().first];
            if (prev.Code == m.Code && prev.Height == m.Height && prev.Kind == m.Kind) {
                ++groups.back().count;
                continue;
            }
        }
        groups.push_back({i, 1});
    }
    return groups;
}

QString GroupLabel(const TElevationModule& m, size_t count)
{
    const QString text = QStringLiteral("%1  %2 mm").arg(m.Code).arg(m.Height);
    // With a count above 1, the count and "×" precede the code and height.
    return count > 1 ? QStringLiteral("%1 × %2").arg(count).arg(text) : text;
}

QString LowerPartLabel(const TElevationData& data)
{
    // The stored lower part height is used when positive; otherwise the stacked height of the
    // lower-part pieces is used.
    const int height = data.LowerPartHeight > 0 ? data.LowerPartHeight : data.LowerPartStackHeight();
    return Format(GetResString(ElevationTexts::stxtelevlower), Centimetres(height));
}

// A label of a side column: its text, where it wants to sit and what its leader line points at.
struct TLabel {
    QString text;
    double wantedY = 0; // centre
    QPointF target;
    double y = 0; // placed centre
    bool leader = true;
    QColor colour = Qt::black;
};

int LineCount(const QString& text)
{
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

// Keeps the labels in order of wantedY, without overlapping (a label of n lines takes n × lineHeight),
// inside [top, bottom].
void SpreadLabels(std::vector<TLabel>& labels, double lineHeight, double top, double bottom)
{
    // Sorting by wanted centre fixes the order in the column, and stable_sort keeps tied labels in
    // the order they were added.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const TLabel& a, const TLabel& b) { return a.wantedY < b.wantedY; });
    const auto half = [&](const TLabel& label) { return LineCount(label.text) * lineHeight / 2; };
    // A downward pass pushes each label below the previous one. With line height 12 and top 0, two
    // one-line labels both wanting 100 end at 100 and 112. An upward pass then lifts labels above
    // the bottom, and it wins when the column is too short.
    double next = top;
    for (auto& label : labels) {
        label.y = std::max(label.wantedY, next + half(label));
        next = label.y + half(label);
    }
    double limit = bottom;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        it->y = std::min(it->y, limit - half(*it));
        limit = it->y - half(*it);
    }
}

double StubLength(int maxOuter)
{
    // Pipe stubs reach beyond the widest piece by at least 250 mm, or by a quarter of its width
    // when that is more.
    return std::max(250.0, 0.25 * maxOuter);
}

struct TSideLabels {
    std::vector<TLabel> left;
    std::vector<TLabel> right;
};

double WidestText(const QFontMetricsF& metrics, const QStringList& texts)
{
    // Measures each line of a multi-line text on its own.
    double widest = 0;
    for (const auto& text : texts)
        for (const auto& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The same texts CollectLabels puts in the left column, measured so that the column is wide enough
// for them.
QStringList LeftTexts(const TElevationData& data)
{
    QStringList texts;
    if (data.SurfaceLevel) texts << Format(GetResString(ElevationTexts::stxtelevsurface), Metres(*data.SurfaceLevel));
    if (data.FlowLevel) texts << Format(GetResString(ElevationTexts::stxtelevflow), Metres(*data.FlowLevel));
    if (data.IsMixed()) texts << GetResString(ElevationTexts::stxtelevupper) << LowerPartLabel(data);
    for (const auto& c : data.Connectors)
        if (!c.IsOutflow()) texts << ConnectorLabel(c);
    return texts;
}

// The same texts CollectLabels puts in the right column: piece groups, the outflow and the
// monolithic base.
QStringList RightTexts(const TElevationData& data)
{
    QStringList texts;
    for (const auto& g : GroupPieces(data.Modules))
        texts << GroupLabel(data.Modules[g.first], g.count);
    for (const auto& c : data.Connectors)
        if (c.IsOutflow()) texts << ConnectorLabel(c);
    if (data.WithoutBaseModule)
        texts << Format(GetResString(ElevationTexts::stxtelevmonolithic), data.MonolithicBaseHeight);
    return texts;
}

QFont LabelFont(const QRectF& area)
{
    QFont font;
    // The text size follows the area: the smaller of height/48 and width/34, kept between 9 and 15
    // pixels. An area 600 high and 340 wide gives 10.
    const double pixels = std::clamp(std::min(area.height() / 48.0, area.width() / 34.0), 9.0, 15.0);
    font.setPixelSize(static_cast<int>(pixels));
    return font;
}

QString TitleText(const TElevationData& data)
{
    using namespace ManholeTexts;
    QString system = data.System;
    // The system code is replaced by the caption whose resource name is "SCapMhSys_" followed by
    // the code. An unmatched code is shown as it stands.
    for (const ResString* caption : {&SCapMhSys_80, &SCapMhSys_100, &SCapMhSys_AK, &SCapMhSys_VA})
        if (QLatin1String(caption->name) == QLatin1String("SCapMhSys_") + data.System) system = GetResString(*caption);
    // The height shown is the effective level difference plus the monolithic base, in centimetres.
    return Format(GetResString(ElevationTexts::stxtelevtitle), data.Name, system,
                  Centimetres(data.EffLevelDiff + data.MonolithicBaseHeight));
}

// The title on one line when it fits, else broken at its separators into as few lines as fit.
QStringList TitleLines(const TElevationData& data, const QFontMetricsF& metrics, double width)
{
    const QString title = TitleText(data);
    if (metrics.horizontalAdvance(title) <= width) return {title};
    const QString separator = QStringLiteral("  -  ");
    QStringList lines;
    // Parts are joined greedily while the line still fits. A part wider than the width on its own
    // still gets a line of its own.
    for (const QString& part : title.split(separator)) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + separator + part) <= width)
            lines.back() += separator + part;
        else
            lines << part;
    }
    return lines;
}

QFont TitleFont(const QFont& font)
{
    QFont bold(font);
    bold.setBold(true);
    return bold;
}

// A point on a piece's right edge for its leader line that no outflow pipe covers, if there is one.
double ClearOfPipes(const TElevationData& data, const TElevationLayout& layout, double y, double top, double bottom)
{
    // layout.Pipes holds one rectangle per connector in the same order, so the indices match.
    for (size_t i = 0; i < data.Connectors.size(); ++i) {
        const QRectF& pipe = layout.Pipes[i];
        // Only outflow pipes are considered, since they lie on the right beside the piece labels.
        // A y within 2 pixels of the pipe counts as covered.
        if (!data.Connectors[i].IsOutflow() || y < pipe.top() - 2 || y > pipe.bottom() + 2) continue;
        // The point moves to the middle of the room above the pipe when that room exceeds 3
        // pixels, otherwise below it. With no room either way, y is kept.
        if (pipe.top() - 3 > top) return (top + pipe.top()) / 2;
        if (pipe.bottom() + 3 < bottom) return (pipe.bottom() + bottom) / 2;
    }
    return y;
}

TSideLabels CollectLabels(const TElevationData& data, const TElevationLayout& layout, const QRectF& area)
{
    TSideLabels labels;
    const double h = layout.FontPixels;
    double sectionLeft = layout.CentreX;
    // The leftmost piece edge, where the level and part labels point.
    for (const auto& r : layout.Modules)
        sectionLeft = std::min(sectionLeft, r.left());
    // Level labels wait 0.6 line above the surface line and below the flow line. They get a leader
    // only if spreading moves them.
    if (data.SurfaceLevel)
        labels.left.push_back({Format(GetResString(ElevationTexts::stxtelevsurface), Metres(*data.SurfaceLevel)),
                               layout.SurfaceY - 0.6 * h, QPointF(sectionLeft, layout.SurfaceY), 0, false,
                               GroundColour});
    if (data.FlowLevel)
        labels.left.push_back({Format(GetResString(ElevationTexts::stxtelevflow), Metres(*data.FlowLevel)),
                               layout.FlowY + 0.6 * h, QPointF(sectionLeft, layout.FlowY), 0, false, FlowColour});
    if (data.IsMixed() && layout.PartDividerY >= 0) {
        labels.left.push_back({GetResString(ElevationTexts::stxtelevupper), layout.PartDividerY - h / 2,
                               QPointF(sectionLeft, layout.PartDividerY), 0, false, Qt::darkGray});
        labels.left.push_back({LowerPartLabel(data), layout.PartDividerY + h / 2,
                               QPointF(sectionLeft, layout.PartDividerY), 0, false, Qt::darkGray});
    }
    for (size_t i = 0; i < data.Connectors.size(); ++i) {
        const auto& c = data.Connectors[i];
        const QRectF& pipe = layout.Pipes[i];
        const QPointF end =
            c.IsOutflow() ? QPointF(pipe.right(), pipe.center().y()) : QPointF(pipe.left(), pipe.center().y());
        (c.IsOutflow() ? labels.right : labels.left)
            .push_back({ConnectorLabel(c), pipe.center().y(), end, 0, true, PipeLine});
    }
    for (const auto& g : GroupPieces(data.Modules)) {
        const QRectF& first = layout.Modules[g.first];
        const QRectF& last = layout.Modules[g.first + g.count - 1];
        // A group's label aims at the middle of its pieces: pieces spanning 100 to 300 give 200.
        const double mid = (first.top() + last.bottom()) / 2;
        labels.right.push_back({GroupLabel(data.Modules[g.first], g.count), mid,
                                QPointF(first.right(), ClearOfPipes(data, layout, mid, first.top(), last.bottom()))});
    }
    if (!layout.MonolithicBase.isEmpty())
        labels.right.push_back({Format(GetResString(ElevationTexts::stxtelevmonolithic), data.MonolithicBaseHeight),
                                layout.MonolithicBase.center().y(),
                                QPointF(layout.MonolithicBase.right(), layout.MonolithicBase.center().y())});
    // Both columns spread below the title block.
    const double top = area.top() + layout.TitleHeight;
    SpreadLabels(labels.left, h, top, area.bottom());
    SpreadLabels(labels.right, h, top, area.bottom());
    return labels;
}

struct TLabelColumns {
    QRectF left;
    QRectF right;
};

// The columns beside the section and its pipes, one line height away from them.
TLabelColumns LabelColumns(const TElevationLayout& layout, const QRectF& area)
{
    double sectionLeft = layout.CentreX;
    double sectionRight = layout.CentreX;
    for (const auto& r : layout.Modules) {
        sectionLeft = std::min(sectionLeft, r.left());
        sectionRight = std::max(sectionRight, r.right());
    }
    for (const auto& p : layout.Pipes) {
        sectionLeft = std::min(sectionLeft, p.left());
        sectionRight = std::max(sectionRight, p.right());
    }
    // The columns keep one line height away from the pieces and pipes, and 2 pixels from the
    // area's sides.
    const double gap = layout.FontPixels;
    return {QRectF(QPointF(area.left() + 2, area.top()), QPointF(sectionLeft - gap, area.bottom())),
            QRectF(QPointF(sectionRight + gap, area.top()), QPointF(area.right() - 2, area.bottom()))};
}

TElevationLabel PlacedLabel(const TLabel& label, const QRectF& column, bool alignRight, const QFontMetricsF& metrics)
{
    const QStringList lines = label.text.split(QLatin1Char('\n'));
    double width = 0;
    for (const auto& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The height counts whole lines, and the rectangle is centred on the placed y.
    const double height = static_cast<double>(lines.size()) * metrics.height();
    const double x = alignRight ? column.right() - width : column.left();
    return {label.text, QRectF(x, label.y - height / 2, width, height), column};
}

} // namespace

TElevationLayout LayoutManholeElevation(const QRectF& area, const TElevationData& data)
{
    TElevationLayout layout;
    const QFont font = LabelFont(area);
    const QFontMetricsF metrics(font);
    const QFontMetricsF titleMetrics(TitleFont(font));
    // The label font's line height serves as the gap unit throughout the layout.
    layout.FontPixels = metrics.height();
    const QStringList title = TitleLines(data, titleMetrics, area.width() - 4);
    // The title block takes its lines plus 0.6 line, and the first line starts 0.3 line down.
    layout.TitleHeight = (static_cast<double>(title.size()) + 0.6) * titleMetrics.height();
    for (int i = 0; i < title.size(); ++i) {
        const double width = titleMetrics.horizontalAdvance(title[i]);
        const double y = area.top() + 0.3 * titleMetrics.height() + i * titleMetrics.height();
        layout.Labels.push_back(
            {title[i], QRectF(area.center().x() - width / 2, y, width, titleMetrics.height()), area});
    }
    // Without pieces only the title is laid out, and DrawManholeElevation then shows its empty
    // text.
    if (data.Modules.empty()) return layout;

    const auto& modules = data.Modules;
    int maxOuter = 0;
    for (size_t i = 0; i < modules.size(); ++i)
        maxOuter = std::max(maxOuter, OuterWidth(modules, i));
    const bool pipes = !data.Connectors.empty();
    const double stub = pipes ? StubLength(maxOuter) : 0;
    const double widthMM = maxOuter + 2 * stub;
    // The floor is the wall width of the last base module in the list. The drawn height adds it
    // below the flow line and is at least 1 mm, so the scale's division never has a zero divisor.
    int floor = 0;
    for (const auto& m : modules)
        if (m.Kind == Kind::Base) floor = m.WallWidth;
    // From the higher of surface and cover down to the base module's floor.
    const double heightMM = std::max(1, std::max(data.StackHeight(), data.SurfaceHeight()) + floor);

    const double gap = metrics.height();
    // The labels beside the stack take what they need as long as the stack keeps a fifth of the
    // width; a narrower area shares what is left between them.
    double leftColumn = WidestText(metrics, LeftTexts(data));
    double rightColumn = WidestText(metrics, RightTexts(data));
    // Four gaps and a fifth of the width are reserved, and the columns share what is left in
    // proportion. With width 1000 and gap 15 the room is 740, so columns of 500 and 300 shrink to
    // 462.5 and 277.5.
    const double room = std::max(0.0, area.width() - 4 * gap - kStackShare * area.width());
    if (leftColumn + rightColumn > room) {
        const double share = room / (leftColumn + rightColumn);
        leftColumn *= share;
        rightColumn *= share;
    }
    // The box leaves 1.3 lines below the title and one line at the bottom.
    const double top = area.top() + layout.TitleHeight + 1.3 * metrics.height();
    const double bottom = area.bottom() - metrics.height();
    const QRectF box(QPointF(area.left() + leftColumn + 2 * gap, top),
                     QPointF(area.right() - rightColumn - 2 * gap, bottom));
    // Heights fill the box, all to one scale; widths keep the same scale unless the box is too narrow
    // for them (a panel beside a form), where the stack is drawn narrower rather than smaller.
    const double widthScale = std::max(0.0, box.width() / widthMM);
    // Narrowed at most threefold: beyond that the heights take less of the box.
    layout.Scale = std::min(std::max(0.0, box.height() / heightMM), kMaxNarrowing * widthScale);
    // The vertical scale fills the box's height but is at most three times the width scale, and
    // the horizontal scale never exceeds it. A box 150 wide and 600 high for 1500 × 2000 mm gives
    // a width scale of 0.1, so the vertical scale is 0.3 and the stack is drawn three times
    // narrower.
    layout.HorizontalScale = std::min(layout.Scale, widthScale);
    layout.CentreX = box.center().x();
    // Every height is placed from the flow line, which lies at the bottom of the taller of the
    // stack height and the surface height.
    layout.FlowY = box.top() + std::max(data.StackHeight(), data.SurfaceHeight()) * layout.Scale;
    layout.SurfaceY = layout.YAboveFlow(data.SurfaceHeight());
    layout.CoverTopY = layout.YAboveFlow(data.StackHeight());

    const double s = layout.Scale;
    const double hs = layout.HorizontalScale;
    layout.Modules.resize(modules.size());
    // Pieces stack downward from the cover's top in list order, so the list must run top to bottom
    // as OrderStack leaves it.
    double y = layout.CoverTopY;
    std::vector<size_t> pendingBaseCovers;
    for (size_t i = 0; i < modules.size(); ++i) {
        const double width = OuterWidth(modules, i) * hs;
        const double height = modules[i].Height * s;
        // A base cover does not advance y. Its rectangle is redone at the base's width once the
        // base below it is placed.
        if (modules[i].Kind == Kind::BaseCover) {
            pendingBaseCovers.push_back(i);
            layout.Modules[i] = QRectF(layout.CentreX - width / 2, y, width, height);
            continue;
        }
        layout.Modules[i] = QRectF(layout.CentreX - width / 2, y, width, height);
        if (modules[i].Kind == Kind::Base) {
            // The cover of a base module lies inside the top of the base module's height.
            for (size_t k : pendingBaseCovers)
                layout.Modules[k] =
                    QRectF(layout.Modules[i].left(), y, layout.Modules[i].width(), modules[k].Height * s);
            pendingBaseCovers.clear();
        }
        // The first lower-part piece placed sets the divider between the upper and lower part.
        if (modules[i].LowerPart && layout.PartDividerY < 0) layout.PartDividerY = y;
        y += height;
    }
    // The monolithic base takes the width of the last piece and is placed by its height above the
    // flow line.
    if (data.WithoutBaseModule && data.MonolithicBaseHeight > 0) {
        const QRectF& last = layout.Modules.back();
        layout.MonolithicBase = QRectF(last.left(), layout.YAboveFlow(data.MonolithicBaseHeight), last.width(),
                                       data.MonolithicBaseHeight * s);
    }

    // The pipes leave through the lowest piece: the outflow to the right, the inflows to the left.
    const QRectF& lowest = layout.MonolithicBase.isEmpty() ? layout.Modules.back() : layout.MonolithicBase;
    // A pipe's bottom sits its fall above the flow line, and its height is its diameter, at least
    // 1 mm, at the vertical scale. The outflow starts inside the right wall; an inflow starts a
    // stub's length left of the lowest piece.
    for (const auto& c : data.Connectors) {
        const double invert = layout.YAboveFlow(c.FallHeight);
        const double diameter = std::max(1, c.Diameter) * s;
        // Every pipe uses the wall width of the last module in the list.
        const double wall = modules.back().WallWidth * hs;
        const double length = stub * hs + wall;
        const double x = c.IsOutflow() ? lowest.right() - wall : lowest.left() - stub * hs;
        layout.Pipes.emplace_back(x, invert - diameter, length, diameter);
    }

    // The placed labels, title included, let ElevationMinimumWidth test them; DrawManholeElevation
    // collects the side labels again for drawing.
    const TSideLabels labels = CollectLabels(data, layout, area);
    const TLabelColumns columns = LabelColumns(layout, area);
    for (const auto& label : labels.left)
        layout.Labels.push_back(PlacedLabel(label, columns.left, true, metrics));
    for (const auto& label : labels.right)
        layout.Labels.push_back(PlacedLabel(label, columns.right, false, metrics));
    return layout;
}

int ElevationMinimumWidth(const TElevationData& data, double height)
{
    constexpr int kStep = 10;
    constexpr int kWidest = 4000;
    // Widths from 120 upward in steps of 10 are tried until every label is whole. From 4000 the
    // search stops and returns 4000.
    for (int width = 120; width < kWidest; width += kStep) {
        const TElevationLayout layout = LayoutManholeElevation(QRectF(0, 0, width, height), data);
        if (std::all_of(layout.Labels.begin(), layout.Labels.end(),
                        [](const TElevationLabel& label) { return label.Whole(); }))
            return width;
    }
    return kWidest;
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

QPen OutlinePen()
{
    return QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// A ring or shaft: the two walls in section around the open inside.
void DrawWalls(QPainter& painter, const QRectF& outer, double wall)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Concrete);
    painter.drawRect(outer);
    painter.setBrush(Qt::white);
    // The inside is painted white over the concrete, which leaves the two walls.
    painter.drawRect(outer.adjusted(wall, 0, -wall, 0));
    painter.setPen(OutlinePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer);
    painter.drawLine(QPointF(outer.left() + wall, outer.top()), QPointF(outer.left() + wall, outer.bottom()));
    painter.drawLine(QPointF(outer.right() - wall, outer.top()), QPointF(outer.right() - wall, outer.bottom()));
}

void DrawTaper(QPainter& painter, const QRectF& outer, const TElevationModule& m, double scale)
{
    const double cx = outer.center().x();
    const double wall = Wall(m) * scale;
    // The wider diameter is drawn at the bottom, whichever end it belongs to.
    const double lower = std::max(m.LowerDiameter, m.UpperDiameter) * scale / 2;
    const double upper = std::min(m.LowerDiameter, m.UpperDiameter) * scale / 2;
    const double t = outer.top();
    const double b = outer.bottom();
    const QPolygonF left{QPointF(cx - upper - wall, t), QPointF(cx - upper, t), QPointF(cx - lower, b),
                         QPointF(cx - lower - wall, b)};
    const QPolygonF right{QPointF(cx + upper, t), QPointF(cx + upper + wall, t), QPointF(cx + lower + wall, b),
                          QPointF(cx + lower, b)};
    // Antialiasing is on only for the slanted walls. The state is restored before the straight
    // joints are drawn.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(OutlinePen());
    painter.setBrush(Concrete);
    painter.drawPolygon(left);
    painter.drawPolygon(right);
    painter.restore();
    // The joints above and below, drawn crisp like every other piece.
    painter.setPen(OutlinePen());
    painter.drawLine(QPointF(cx - upper - wall, t), QPointF(cx + upper + wall, t));
    painter.drawLine(QPointF(cx - lower - wall, b), QPointF(cx + lower + wall, b));
}

void DrawBase(QPainter& painter, const QRectF& outer, double wall, double floor)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Concrete);
    painter.drawRect(outer);
    // The floor is the wall width at the vertical scale, so the open inside ends that far above
    // the bottom.
    const QRectF inside(QPointF(outer.left() + wall, outer.top()),
                        QPointF(outer.right() - wall, outer.bottom() - floor));
    painter.setBrush(Qt::white);
    painter.drawRect(inside);
    painter.setPen(OutlinePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer);
    // The inner outline is left open at the top, where the piece above continues.
    painter.drawPolyline(QPolygonF{inside.topLeft(), inside.bottomLeft(), inside.bottomRight(), inside.topRight()});
}

void DrawSlab(QPainter& painter, const QRectF& outer, const QColor& colour, double opening)
{
    painter.setPen(OutlinePen());
    painter.setBrush(colour);
    painter.drawRect(outer);
    if (opening > 0) {
        const QRectF hole(outer.center().x() - opening / 2, outer.top(), opening, outer.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The opening is blanked one pixel short at top and bottom, so the slab's outline stays
        // visible there.
        painter.drawRect(hole.adjusted(0, 1, 0, -1));
        painter.setPen(OutlinePen());
        painter.drawLine(hole.topLeft(), hole.bottomLeft());
        painter.drawLine(hole.topRight(), hole.bottomRight());
    }
}

void DrawModules(QPainter& painter, const TElevationData& data, const TElevationLayout& layout)
{
    const auto& modules = data.Modules;
    // Base modules first, so that the cover lying in their top is drawn over them.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < modules.size(); ++i) {
            const auto& m = modules[i];
            const QRectF& r = layout.Modules[i];
            // Pass 0 draws every piece except base covers; pass 1 draws only base covers.
            if ((m.Kind == Kind::BaseCover) != (pass == 1)) continue;
            switch (m.Kind) {
            case Kind::Cover:
                DrawSlab(painter, r, CoverColour, 0);
                break;
            case Kind::AdjustingRing:
            case Kind::Shaft:
                DrawWalls(painter, r, Wall(m) * layout.HorizontalScale);
                break;
            case Kind::Taper:
                DrawTaper(painter, r, m, layout.HorizontalScale);
                break;
            case Kind::Base:
                DrawBase(painter, r, m.WallWidth * layout.HorizontalScale, m.WallWidth * layout.Scale);
                break;
            case Kind::BaseCover: {
                // A base cover's opening is the inner diameter of the piece above it. A base cover
                // first in the list gets no opening.
                const double opening = i > 0 ? EffectiveInner(modules, i - 1) * layout.HorizontalScale : 0;
                DrawSlab(painter, r, BaseCoverColour, opening);
                break;
            }
            }
        }
    }
    // Drawn after the pieces, hatched with a dashed outline.
    if (!layout.MonolithicBase.isEmpty()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(QBrush(QColor(140, 140, 140), Qt::BDiagPattern));
        painter.drawRect(layout.MonolithicBase);
    }
}

void DrawPipes(QPainter& painter, const TElevationData& data, const TElevationLayout& layout)
{
    painter.setPen(QPen(PipeLine, 1));
    painter.setBrush(PipeFill);
    for (size_t i = 0; i < data.Connectors.size(); ++i)
        painter.drawRect(layout.Pipes[i]);
}

void DrawLevelLines(QPainter& painter, const TElevationData& data, const TElevationLayout& layout, const QRectF& area)
{
    const double left = area.left();
    const double right = area.right();
    painter.setPen(QPen(GroundColour, 1, Qt::DashDotLine));
    painter.drawLine(QPointF(left, layout.SurfaceY), QPointF(right, layout.SurfaceY));
    painter.setPen(QPen(FlowColour, 1, Qt::DashLine));
    painter.drawLine(QPointF(left, layout.FlowY), QPointF(right, layout.FlowY));
    if (data.IsMixed() && layout.PartDividerY >= 0) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter.drawLine(QPointF(left, layout.PartDividerY), QPointF(right, layout.PartDividerY));
    }
}

void DrawLabelColumn(QPainter& painter, std::vector<TLabel>& labels, const QRectF& column, bool alignRight)
{
    // Uses the painter's current font, which DrawManholeElevation has set to the label font.
    const QFontMetricsF metrics(painter.font());
    for (const auto& label : labels) {
        const QStringList lines = label.text.split(QLatin1Char('\n'));
        double width = 0;
        for (const auto& line : lines)
            width =
                std::max(width, metrics.horizontalAdvance(metrics.elidedText(line, Qt::ElideRight, column.width())));
        const QPointF anchor(alignRight ? column.right() + 3 : column.left() - 3, label.y);
        // A leader is drawn when the label asks for one, or when spreading moved it more than a
        // pixel from where it wanted to sit.
        if (label.leader || std::abs(label.y - label.wantedY) > 1) {
            painter.setPen(QPen(LeaderColour, 1));
            // The line runs out from the text, bends halfway across to a knee 8 pixels short of
            // the target, and ends at the target.
            const QPointF knee(alignRight ? label.target.x() - 8 : label.target.x() + 8, label.target.y());
            const double bend = (anchor.x() + knee.x()) / 2;
            painter.drawPolyline(
                QPolygonF{anchor, QPointF(bend, anchor.y()), QPointF(bend, knee.y()), knee, label.target});
        }
        painter.setPen(label.colour);
        // The first baseline centres the block of lines on label.y.
        double baseline = label.y - static_cast<double>(lines.size()) * metrics.height() / 2 + metrics.ascent();
        for (const auto& line : lines) {
            // A line wider than the column is cut with an ellipsis at its right end.
            const QString text = metrics.elidedText(line, Qt::ElideRight, column.width());
            const double x = alignRight ? column.right() - metrics.horizontalAdvance(text) : column.left();
            painter.drawText(QPointF(x, baseline), text);
            baseline += metrics.height();
        }
    }
}

} // namespace

void DrawManholeElevation(QPainter& painter, const QRectF& area, const TElevationData& data)
{
    painter.save();
    painter.setClipRect(area);
    // Antialiasing is off so that straight edges stay crisp; only text and the taper walls are
    // smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, Qt::white);
    const QFont font = LabelFont(area);
    // The layout's first labels are the title lines, laid out with the same bold font and width as
    // below, so their rectangles match the lines drawn.
    const TElevationLayout layout = LayoutManholeElevation(area, data);

    // The title's lines are the first labels of the layout.
    painter.setFont(TitleFont(font));
    painter.setPen(Qt::black);
    const QFontMetricsF titleMetrics(painter.font());
    const QStringList title = TitleLines(data, titleMetrics, area.width() - 4);
    for (int i = 0; i < title.size() && i < static_cast<int>(layout.Labels.size()); ++i)
        painter.drawText(layout.Labels[static_cast<size_t>(i)].Rect, Qt::AlignCenter, title[i]);
    painter.setFont(font);
    if (data.Modules.empty()) {
        painter.drawText(area, Qt::AlignCenter, GetResString(ElevationTexts::stxtelevempty));
        painter.restore();
        return;
    }

    // The pipes pass through the wall, the levels run across the open inside.
    DrawModules(painter, data, layout);
    // Level lines are drawn over the pieces, and the pipes over both.
    DrawLevelLines(painter, data, layout, area);
    DrawPipes(painter, data, layout);

    TSideLabels labels = CollectLabels(data, layout, area);
    const TLabelColumns columns = LabelColumns(layout, area);
    DrawLabelColumn(painter, labels.left, columns.left, true);
    DrawLabelColumn(painter, labels.right, columns.right, false);
    painter.restore();
}

} // namespace kelvada
