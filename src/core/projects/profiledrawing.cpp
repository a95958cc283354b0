/*
 * Lays out and paints the profile of a flow path into a rectangle. ProfileLayouter turns the area
 * and the profile into a TProfileLayout: the plot rectangle, separate vertical and horizontal
 * scales (so heights are exaggerated), each station's x, each manhole's drawn box and shrink
 * factor, the row lines of a table, and every text label with its position. It measures the
 * table's height with a probe layouter before the plot can be placed. The Draw functions only read
 * that layout. They paint the grid, ground, pipes, stations with their module stacks, the table
 * and finally the labels, each drawn over the one before.
 */
#include "projects/profiledrawing.h"

#include "projects/networkstrings.h"
#include "shell/textformat.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvada {

using namespace NetworkStrings;

namespace {

// NoteColour marks the stop note's label; the other colours fill or outline ground, concrete,
// covers, pipes and grid.
const QColor Earth(238, 229, 210);
const QColor GroundLine(120, 85, 40);
const QColor Concrete(200, 200, 196);
const QColor CoverColour(140, 140, 140);
const QColor PieceLine(70, 70, 70);
const QColor PipeFill(170, 200, 235);
const QColor PipeLine(30, 80, 150);
const QColor GridColour(215, 215, 215);
const QColor NoteColour(150, 30, 30);

// The width in mm assumed for a station with no stack, and for a stack whose pieces have no width.
constexpr int kDefaultOuterMM = 1200; // a structure without a stack
// Used for any module whose WallWidth is not positive, and for the width assumed below the first
// module.
constexpr int kDefaultWallMM = 120;
// A manhole's half width may take at most 45 % of the gap to its nearer neighbour, so two
// neighbours always keep 10 % of the gap free. Example: with stations 100 px apart, a 120 px wide
// manhole is scaled to 90 px.
constexpr double kNeighbourShare = 0.45; // of the distance to the nearest station a manhole may take

// Two decimals in the default locale's number format; every level, length and slope in the drawing
// uses this.
QString Metres(double value)
{
    return QLocale().toString(value, 'f', 2);
}

// Absent values show as a dash, so a table cell is never empty.
QString Optional(const std::optional<double>& value)
{
    return value ? Metres(*value) : QStringLiteral("-");
}

QFont LabelFont(double pixels)
{
    QFont font;
    // Rounded to whole pixels and kept at least 1, because a pixel size below 1 is not valid for
    // QFont.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// --- the stack of a manhole, bottom to top, in metres above the flow level ------------------------

struct TPieceShape {
    // Pieces are stored bottom to top, with levels in metres relative to the stack's flow level
    // and widths in mm.
    TElevationModuleKind kind = TElevationModuleKind::Shaft;
    double bottom = 0; // m above the flow level
    double top = 0;
    // The outer widths include two walls; covers keep an inner width of 0, which marks them as
    // solid.
    double lowerOuter = 0; // mm
    double upperOuter = 0;
    double lowerInner = 0;
    double upperInner = 0;
};

int Wall(const TElevationModule& m)
{
    return m.WallWidth > 0 ? m.WallWidth : kDefaultWallMM;
}

// Modules are walked in reverse, so the shapes come out bottom to top. The cursor starts at the
// monolithic base's height, so every module stands on that base.
std::vector<TPieceShape> StackShapes(const TElevationData& data)
{
    std::vector<TPieceShape> shapes;
    double cursor = data.MonolithicBaseHeight / 1000.0;
    double baseTop = 0;
    // A first module that gives no diameter is taken as 1000 mm inside, with 1240 mm outside.
    double lastInner = 1000;
    double lastOuter = 1000 + 2 * kDefaultWallMM;
    for (auto it = data.Modules.rbegin(); it != data.Modules.rend(); ++it) {
        const TElevationModule& m = *it;
        TPieceShape p;
        p.kind = m.Kind;
        // A missing lower diameter continues the width of the piece below, and a missing upper
        // diameter makes the piece straight.
        const double lower = m.LowerDiameter > 0 ? m.LowerDiameter : lastInner;
        const double upper = m.UpperDiameter > 0 ? m.UpperDiameter : lower;
        p.lowerInner = lower;
        p.upperInner = upper;
        p.lowerOuter = lower + 2.0 * Wall(m);
        p.upperOuter = upper + 2.0 * Wall(m);
        switch (m.Kind) {
        case TElevationModuleKind::Base:
            // The base's floor, as thick as its WallWidth, hangs below the flow level. Example:
            // cursor 0, Height 1000 and WallWidth 150 give a bottom of -0.15 m and a top of 0.85
            // m.
            p.bottom = cursor - m.WallWidth / 1000.0;
            p.top = cursor + (m.Height - m.WallWidth) / 1000.0;
            baseTop = p.top;
            cursor = p.top;
            break;
        case TElevationModuleKind::BaseCover:
            // Inside the top of the base module it closes.
            p.top = baseTop;
            // The base cover sits inside the base below its top and does not move the cursor, so
            // the module above starts at the base's top.
            p.bottom = baseTop - m.Height / 1000.0;
            p.lowerOuter = p.upperOuter = lastOuter;
            p.lowerInner = p.upperInner = 0;
            break;
        case TElevationModuleKind::Cover:
            p.bottom = cursor;
            p.top = cursor + m.Height / 1000.0;
            // A cover takes the outer width of the last piece that is not a cover and is drawn
            // solid.
            p.lowerOuter = p.upperOuter = lastOuter;
            p.lowerInner = p.upperInner = 0;
            cursor = p.top;
            break;
        default:
            p.bottom = cursor;
            p.top = cursor + m.Height / 1000.0;
            cursor = p.top;
            break;
        }
        // Covers do not change the running widths, so a piece above a cover continues the width of
        // the piece below the cover.
        if (m.Kind != TElevationModuleKind::Cover && m.Kind != TElevationModuleKind::BaseCover) {
            lastInner = p.upperInner;
            lastOuter = p.upperOuter;
        }
        shapes.push_back(p);
    }
    return shapes;
}

double WidestOuter(const std::vector<TPieceShape>& shapes)
{
    double widest = 0;
    for (const TPieceShape& p : shapes)
        widest = std::max({widest, p.lowerOuter, p.upperOuter});
    // Falls back to the default width when there are no pieces or every width is 0.
    return widest > 0 ? widest : kDefaultOuterMM;
}

// The lowest and highest level a station's drawing reaches.
std::pair<std::optional<double>, std::optional<double>> StationExtent(const TProfileStation& s)
{
    // Starts from the lowest invert and the rim; either may be absent.
    std::optional<double> low = s.invert();
    std::optional<double> high = s.rim;
    // A stack counts only when it has a flow level, since its pieces are placed relative to that
    // level.
    if (s.stack && s.stack->FlowLevel) {
        const double flow = *s.stack->FlowLevel;
        const auto shapes = StackShapes(*s.stack);
        // Both start at 0, so the flow level itself always lies within the extent.
        double bottom = 0;
        double top = 0;
        for (const TPieceShape& p : shapes) {
            bottom = std::min(bottom, p.bottom);
            top = std::max(top, p.top);
        }
        low = low ? std::min(*low, flow + bottom) : flow + bottom;
        high = high ? std::max(*high, flow + top) : flow + top;
        if (s.stack->SurfaceLevel) high = std::max(*high, *s.stack->SurfaceLevel);
    }
    // A one-sided extent is widened to 1 m. When neither bound is known both stay empty, and the
    // station then gets no manhole box.
    if (!low && high) low = *high - 1;
    if (low && !high) high = *low + 1;
    return {low, high};
}

// Returns the smallest of 1, 2, 5 or 10 times a power of ten that is at least span/wanted.
// Example: span 7.3 m and wanted 4 give raw 1.825, power 1, so the step is 2.
double NiceStep(double span, int wanted)
{
    const double raw = span / std::max(1, wanted);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) return factor * power;
    return 10 * power;
}

QString PipeName(const TProfilePipe& pipe)
{
    QString text = pipe.name;
    // The diameter is rounded to whole mm, for example "S12  DN 300  PVC".
    if (pipe.diameter) text += QStringLiteral("  DN %1").arg(std::lround(*pipe.diameter));
    if (!pipe.material.isEmpty()) text += QStringLiteral("  ") + pipe.material;
    return text;
}

QString PipeFigures(const TProfilePipe& pipe)
{
    QString text = Metres(pipe.length);
    if (const auto slope = pipe.slopePercent()) text += QStringLiteral("  ") + Metres(*slope) + QStringLiteral(" %");
    return text;
}

QString InvertText(const TProfileStation& s)
{
    // Both inverts are shown as "in / out" only when they differ by at least 5 mm, for example
    // "101.25 / 101.20". Otherwise the one present is shown, or a dash.
    if (s.inInvert && s.outInvert && std::abs(*s.inInvert - *s.outInvert) >= 0.005)
        return Metres(*s.inInvert) + QStringLiteral(" / ") + Metres(*s.outInvert);
    return Optional(s.inInvert ? s.inInvert : s.outInvert);
}

// Built for one run: it holds the area, the profile, and a font sized to the area. run() fills
// layout_ with everything the painters need.
class ProfileLayouter {
public:
    ProfileLayouter(const QRectF& area, const TNetworkProfile& profile)
        : area_(area), profile_(profile), font_(LabelFont(FontPixels(area))), metrics_(font_)
    {
        // The pixel size is stored so the painter can rebuild the same font, and the label
        // rectangles match the drawn text.
        layout_.FontPixels = font_.pixelSize();
        // One text line's height, used throughout as the unit for margins, gaps and row heights.
        line_ = metrics_.height();
    }
    TProfileLayout run();

private:
    static double FontPixels(const QRectF& area)
    {
        // The smaller of height/50 and width/80, kept between 9 and 15 px. Example: 800 × 600 px
        // gives min(12, 10), so 10 px.
        return std::clamp(std::min(area.height() / 50.0, area.width() / 80.0), 9.0, 15.0);
    }
    double placeTitle();
    void placeTable(double top, double captionWidth);
    void placeScales(double captionWidth);
    void placeLevelScale();
    void addHorizontal(const QString& text, const QRectF& room, Qt::Alignment align = Qt::AlignLeft);
    void addVertical(const QString& text, const QRectF& room);
    std::vector<bool> shownStations() const;
    static QString stationText(int row, const TProfileStation& s);
    bool rowAcross(int row) const;
    void placeStationAcross(const QString& text, size_t i, double y, double height);

    QRectF area_;
    // A reference to the profile, which must outlive the layouter.
    const TNetworkProfile& profile_;
    QFont font_;
    QFontMetricsF metrics_;
    double line_ = 0;
    // The fewest pixels a metre of length takes whatever the table's height (the manholes at both
    // ends take at most 30 % of the plot's width).
    double minimumPixelsPerMetre_ = 0;
    TProfileLayout layout_;
};

void ProfileLayouter::addHorizontal(const QString& text, const QRectF& room, Qt::Alignment align)
{
    // The text is cut with an ellipsis to the room's width; if nothing would remain, no label is
    // added.
    const QString shown = metrics_.elidedText(text, Qt::ElideRight, room.width());
    if (shown.isEmpty()) return;
    const double width = metrics_.horizontalAdvance(shown);
    double x = room.left();
    if (align & Qt::AlignHCenter) x = room.center().x() - width / 2;
    if (align & Qt::AlignRight) x = room.right() - width;
    // The label is one line tall and centred on the room's middle. Its room is stored too, because
    // DrawGrid uses the room to find grid lines.
    const QRectF rect(x, room.center().y() - line_ / 2, width, line_);
    layout_.Labels.push_back({shown, rect, room, false});
}

void ProfileLayouter::addVertical(const QString& text, const QRectF& room)
{
    // Upright text is cut to the room's height minus half a line and ends a quarter line above the
    // room's bottom. DrawLabel turns it to read upwards.
    const QString shown = metrics_.elidedText(text, Qt::ElideRight, room.height() - line_ / 2);
    if (shown.isEmpty()) return;
    const double length = metrics_.horizontalAdvance(shown);
    const QRectF rect(room.center().x() - line_ / 2, room.bottom() - line_ / 4 - length, line_, length);
    layout_.Labels.push_back({shown, rect, room, true});
}

// The title, how much the heights are drawn larger, and why the path stopped early.
double ProfileLayouter::placeTitle()
{
    double y = area_.top() + line_ / 2;
    const QRectF room(area_.left() + line_, y, area_.width() - 2 * line_, line_);
    // There is no title without stations, but its line is still reserved so the rows below keep
    // their places.
    if (!profile_.stations.empty())
        addHorizontal(Format(GetResString(stxtproftitle), profile_.stations.front().name, profile_.stations.back().name,
                             Metres(profile_.length())),
                      room);
    y += line_;
    // run() later writes the exaggeration note into this second line, at area top + 1.5 lines.
    y += line_; // the scale note, placed once the scales are known
    if (!profile_.stopNote.isEmpty()) {
        addHorizontal(profile_.stopNote, QRectF(room.left(), y, room.width(), line_));
        y += line_;
    }
    // Returns the top of the plot's margin, half a line below the last text.
    return y + line_ / 2;
}

// Stations whose columns do not run into the previous one's; the first and last always.
std::vector<bool> ProfileLayouter::shownStations() const
{
    const size_t n = profile_.stations.size();
    std::vector<bool> shown(n, false);
    // Greedy from the left: a station is shown when it stands at least 1.15 lines right of the
    // last shown one.
    const double gap = line_ * 1.15;
    double last = -1e300;
    for (size_t i = 0; i < n; ++i) {
        const double x = layout_.StationX[i];
        if (x - last < gap) continue;
        shown[i] = true;
        last = x;
    }
    // The last station is forced in. If the nearest shown station before it is closer than the
    // gap, that one is dropped, unless it is the first. Example: with x = 0, 20, 28 and a gap of
    // 15, station 1 is dropped and station 2 is shown.
    if (n > 0 && !shown[n - 1]) {
        for (size_t i = n - 1; i-- > 0;) {
            if (!shown[i]) continue;
            if (layout_.StationX[n - 1] - layout_.StationX[i] < gap && i > 0) shown[i] = false;
            break;
        }
        shown[n - 1] = true;
    }
    return shown;
}

// Rows 0 to 3 of the table: name, chainage, rim and invert. The pipe rows 4 and 5 are built in
// placeTable.
QString ProfileLayouter::stationText(int row, const TProfileStation& s)
{
    switch (row) {
    case 0:
        return s.name;
    case 1:
        return Metres(s.chainage);
    case 2:
        return Optional(s.rim);
    default:
        return InvertText(s);
    }
}

// A row of the stations reads across when the texts of each two neighbours fit between them (judged
// on the narrowest the stations can stand, so the table's height is known before the plot; the
// first and last text may move inwards by half its width to stay inside the plot), and upright
// otherwise.
bool ProfileLayouter::rowAcross(int row) const
{
    const auto& stations = profile_.stations;
    const size_t n = stations.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const double left = metrics_.horizontalAdvance(stationText(row, stations[i]));
        const double right = metrics_.horizontalAdvance(stationText(row, stations[i + 1]));
        // The first and last texts count in full and the inner ones by half, plus one line of gap.
        // Example: inner texts of 40 and 60 px with a 12 px line need 62 px. Ten metres at 5 px
        // per metre give only 50 px, so the row stands upright.
        const double needed = (i == 0 ? left : left / 2) + (i + 2 == n ? right : right / 2) + line_;
        if (needed > (stations[i + 1].chainage - stations[i].chainage) * minimumPixelsPerMetre_) return false;
    }
    return true;
}

void ProfileLayouter::placeStationAcross(const QString& text, size_t i, double y, double height)
{
    const double x = layout_.StationX[i];
    const double width = metrics_.horizontalAdvance(text);
    // The text is centred on the station and kept inside the plot. The std::max keeps clamp's
    // bounds ordered when the text is wider than the plot.
    const double left =
        std::clamp(x - width / 2, layout_.Plot.left(), std::max(layout_.Plot.left(), layout_.Plot.right() - width));
    const QRectF rect(left, y + (height - line_) / 2, width, line_);
    layout_.Labels.push_back({text, rect, rect.adjusted(-1, -1, 1, 1), false});
}

void ProfileLayouter::placeTable(double top, double captionWidth)
{
    const QStringList captions{GetResString(stxtprofstation), GetResString(stxtprofchainage),
                               GetResString(stxtprofrim),     GetResString(stxtprofinvert),
                               GetResString(stxtprofpipe),    GetResString(stxtprofslope)};
    const double left = area_.left() + line_ / 2;
    double y = top;
    const std::vector<bool> shown = shownStations();
    const double column = line_;
    // Pipe rows and rows that read across are 1.4 lines tall. An upright row is as tall as its
    // widest text plus a line, and the name row is capped at 18 % of the area's height.
    auto rowHeight = [&](int row) -> double {
        if (row >= 4 || rowAcross(row)) return line_ * 1.4;
        double widest = 0;
        for (const TProfileStation& s : profile_.stations)
            widest = std::max(widest, metrics_.horizontalAdvance(stationText(row, s)));
        // Long names are cut short rather than leave no room for the drawing; figures always fit.
        return (row == 0 ? std::min(widest, area_.height() * 0.18) : widest) + line_;
    };
    for (int row = 0; row < 6; ++row) {
        const double height = rowHeight(row);
        // TableRows collects each row's top and finally the table's bottom, so it holds seven
        // values.
        layout_.TableRows.push_back(y);
        addHorizontal(captions[row], QRectF(left, y, captionWidth, height));
        // A row reading across shows every station. An upright row shows only the stations that
        // shownStations kept apart.
        if (row < 4) {
            const bool across = rowAcross(row);
            for (size_t i = 0; i < profile_.stations.size(); ++i) {
                const QString text = stationText(row, profile_.stations[i]);
                if (across)
                    placeStationAcross(text, i, y, height);
                else if (shown[i])
                    addVertical(text, QRectF(layout_.StationX[i] - column / 2, y, column, height));
            }
        } else {
            for (size_t i = 0; i < profile_.pipes.size(); ++i) {
                // pipes[i] runs from station i to station i + 1. Its texts use the space between
                // them, inset by 0.6 line on each side, and are skipped when that space is
                // narrower than "000".
                const double x0 = layout_.StationX[i] + line_ * 0.6;
                const double x1 = layout_.StationX[i + 1] - line_ * 0.6;
                if (x1 - x0 < metrics_.horizontalAdvance(QStringLiteral("000"))) continue;
                const TProfilePipe& pipe = profile_.pipes[i];
                addHorizontal(row == 4 ? PipeName(pipe) : PipeFigures(pipe), QRectF(x0, y, x1 - x0, height),
                              Qt::AlignHCenter);
            }
        }
        y += height;
    }
    layout_.TableRows.push_back(y);
}

void ProfileLayouter::placeLevelScale()
{
    // The lowest visible level follows from the plot's height at the vertical scale.
    const double bottomLevel = layout_.TopLevel - layout_.Plot.height() / layout_.PixelsPerMetreY;
    // Aims at about one label per two lines, and at least two. The labels sit at multiples of the
    // step from the lowest visible level up to TopLevel.
    const double step = NiceStep(layout_.TopLevel - bottomLevel, std::max(2, int(layout_.Plot.height() / (line_ * 2))));
    const double right = layout_.Plot.left() - line_ / 2;
    for (double level = std::ceil(bottomLevel / step) * step; level <= layout_.TopLevel + 1e-9; level += step) {
        const double y = layout_.Y(level);
        // Labels are right-aligned to half a line left of the plot, in one-line rooms centred on
        // their level, which DrawGrid turns into grid lines.
        addHorizontal(Metres(level),
                      QRectF(area_.left() + line_ / 2, y - line_ / 2, right - area_.left() - line_ / 2, line_),
                      Qt::AlignRight);
    }
}

TProfileLayout ProfileLayouter::run()
{
    const double titleBottom = placeTitle();
    const QStringList captions{GetResString(stxtprofstation), GetResString(stxtprofchainage),
                               GetResString(stxtprofrim),     GetResString(stxtprofinvert),
                               GetResString(stxtprofpipe),    GetResString(stxtprofslope)};
    // The caption column is at least as wide as "99999.99", because the level scale uses the same
    // column. It is capped at a quarter of the area.
    double captionWidth = metrics_.horizontalAdvance(QStringLiteral("99999.99"));
    for (const QString& caption : captions)
        captionWidth = std::max(captionWidth, metrics_.horizontalAdvance(caption));
    captionWidth = std::min(captionWidth + line_ / 2, area_.width() * 0.25);

    const double plotLeft = area_.left() + line_ / 2 + captionWidth + line_ / 2;
    const double plotRight = area_.right() - line_;
    // Uses 70 % of the plot's width, matching the at most 30 % that the end manholes may take
    // below. Example: a 700 px plot and a 140 m path give at least 3.5 px per metre.
    minimumPixelsPerMetre_ = profile_.length() > 0 ? 0.7 * std::max(1.0, plotRight - plotLeft) / profile_.length() : 0;

    // The table's height does not depend on where the stations stand.
    const size_t n = profile_.stations.size();
    layout_.StationX.assign(n, 0);
    // The probe places the table at 0 with all stations at x = 0, so its last row line is the
    // table's height. Row heights depend on minimumPixelsPerMetre_ but not on station positions,
    // so the real table later has the same height. The probe's labels are discarded.
    ProfileLayouter probe(area_, profile_);
    probe.minimumPixelsPerMetre_ = minimumPixelsPerMetre_;
    probe.layout_.StationX.assign(n, 0);
    probe.placeTable(0, captionWidth);
    const double tableHeight = probe.layout_.TableRows.back();

    const double plotTop = titleBottom + line_;
    // The plot is at least one line tall, even when the table would fill the area.
    const double plotBottom = std::max(plotTop + line_, area_.bottom() - line_ / 2 - tableHeight - line_ / 2);
    layout_.Plot = QRectF(plotLeft, plotTop, std::max(1.0, plotRight - plotLeft), plotBottom - plotTop);

    // Levels: everything every station reaches, with a little room.
    std::optional<double> low, high;
    std::vector<double> outers(n, kDefaultOuterMM);
    for (size_t i = 0; i < n; ++i) {
        const auto [l, h] = StationExtent(profile_.stations[i]);
        if (l) low = low ? std::min(*low, *l) : *l;
        if (h) high = high ? std::max(*high, *h) : *h;
        if (profile_.stations[i].stack) outers[i] = WidestOuter(StackShapes(*profile_.stations[i].stack));
    }
    // With no known level at all, the plot shows 0 to 1 m.
    if (!low || !high) {
        low = 0;
        high = 1;
    }
    // The span is at least 0.5 m, with 8 % margin above and below. Example: levels 95 to 103 give
    // TopLevel 103.64 and 9.28 m over the plot's height.
    const double span = std::max(0.5, *high - *low);
    layout_.TopLevel = *high + span * 0.08;
    layout_.PixelsPerMetreY = layout_.Plot.height() / (span * 1.16);

    // Lengths: the path between the first and last manhole's half widths.
    const double length = profile_.length();
    // The end manholes' half widths, in pixels at the vertical scale, because manholes are drawn
    // across at the same scale as heights.
    const double firstHalf = n > 0 ? outers.front() / 2000.0 * layout_.PixelsPerMetreY : 0;
    const double lastHalf = n > 0 ? outers.back() / 2000.0 * layout_.PixelsPerMetreY : 0;
    const double usable = layout_.Plot.width() - std::min(firstHalf + lastHalf, layout_.Plot.width() * 0.3);
    layout_.PixelsPerMetreX = length > 0 ? usable / length : 0;
    // With no length, every station stands at the plot's centre and PixelsPerMetreX stays 0.
    layout_.StartX =
        length > 0 ? layout_.Plot.left() + std::min(firstHalf, layout_.Plot.width() * 0.15) : layout_.Plot.center().x();
    for (size_t i = 0; i < n; ++i)
        layout_.StationX[i] = layout_.X(profile_.stations[i].chainage);

    // Each manhole keeps its shape unless its neighbours stand too close.
    layout_.ManholeScale.assign(n, 1.0);
    layout_.Manholes.assign(n, QRectF());
    for (size_t i = 0; i < n; ++i) {
        // The room is the gap to the nearer neighbour, or the plot's width for a lone station.
        double room = layout_.Plot.width();
        if (i > 0) room = std::min(room, layout_.StationX[i] - layout_.StationX[i - 1]);
        if (i + 1 < n) room = std::min(room, layout_.StationX[i + 1] - layout_.StationX[i]);
        const double width = outers[i] / 1000.0 * layout_.PixelsPerMetreY;
        if (width > 2 * kNeighbourShare * room && width > 0)
            layout_.ManholeScale[i] = 2 * kNeighbourShare * room / width;
        const auto [l, h] = StationExtent(profile_.stations[i]);
        // The box runs from the station's highest to its lowest level. Stations with no extent get
        // an empty box, which the pipes and painters check for.
        if (l && h) {
            const double w = width * layout_.ManholeScale[i];
            layout_.Manholes[i] = QRectF(layout_.StationX[i] - w / 2, layout_.Y(*h), w, layout_.Y(*l) - layout_.Y(*h));
        }
    }

    // Example: 20 px per metre up and 4 px per metre along give "5.0". The ratio is 1 when the
    // path has no length.
    const double exaggeration = layout_.PixelsPerMetreX > 0 ? layout_.PixelsPerMetreY / layout_.PixelsPerMetreX : 1;
    addHorizontal(Format(GetResString(stxtprofscale), QLocale().toString(exaggeration, 'f', 1)),
                  QRectF(area_.left() + line_, area_.top() + line_ * 1.5, area_.width() - 2 * line_, line_));
    placeLevelScale();
    // The table is placed only now, because its texts need the stations' x positions.
    placeTable(layout_.Plot.bottom() + line_ / 2, captionWidth);
    return layout_;
}

// --- painting --------------------------------------------------------------------------------------

void DrawLabel(QPainter& painter, const TProfileLabel& label)
{
    if (!label.Vertical) {
        painter.drawText(label.Rect, Qt::AlignLeft | Qt::AlignVCenter, label.Text);
        return;
    }
    painter.save();
    painter.translate(label.Rect.center());
    painter.rotate(-90);
    // After turning -90° about the label's centre, width and height swap, so the text runs upwards
    // along the upright rectangle.
    const QRectF turned(-label.Rect.height() / 2, -label.Rect.width() / 2, label.Rect.height(), label.Rect.width());
    painter.drawText(turned, Qt::AlignLeft | Qt::AlignVCenter, label.Text);
    painter.restore();
}

void DrawGrid(QPainter& painter, const TProfileLayout& layout)
{
    painter.setPen(QPen(GridColour, 1));
    for (const TProfileLabel& label : layout.Labels) {
        // The level scale's labels stand left of the plot, one per grid line.
        if (label.Vertical || label.Rect.right() > layout.Plot.left() || label.Room.top() < layout.Plot.top() - 1 ||
            label.Room.bottom() > layout.Plot.bottom() + layout.FontPixels * 2)
            continue;
        const double y = label.Room.center().y();
        if (y >= layout.Plot.top() && y <= layout.Plot.bottom())
            painter.drawLine(QPointF(layout.Plot.left(), y), QPointF(layout.Plot.right(), y));
    }
}

void DrawGround(QPainter& painter, const TProfileLayout& layout, const TNetworkProfile& profile)
{
    QPolygonF ground;
    // The ground joins the rims of the stations that have one. It is carried flat to both plot
    // edges and filled down to the plot's bottom.
    for (size_t i = 0; i < profile.stations.size(); ++i)
        if (profile.stations[i].rim) ground << QPointF(layout.StationX[i], layout.Y(*profile.stations[i].rim));
    if (ground.isEmpty()) return;
    ground.prepend(QPointF(layout.Plot.left(), ground.front().y()));
    ground << QPointF(layout.Plot.right(), ground.back().y());
    QPolygonF earth = ground;
    earth << layout.Plot.bottomRight() << layout.Plot.bottomLeft();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Earth);
    painter.drawPolygon(earth);
    painter.setPen(QPen(GroundLine, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(ground);
}

void DrawPipes(QPainter& painter, const TProfileLayout& layout, const TNetworkProfile& profile)
{
    for (size_t i = 0; i < profile.pipes.size(); ++i) {
        const TProfilePipe& pipe = profile.pipes[i];
        // A pipe is drawn only with both inverts. Its level is interpolated linearly between its
        // two stations' x positions.
        if (!pipe.fromInvert || !pipe.toInvert) continue;
        const double xa = layout.StationX[i];
        const double xb = layout.StationX[i + 1];
        const auto levelAt = [&](double x) {
            return xb > xa ? *pipe.fromInvert + (*pipe.toInvert - *pipe.fromInvert) * (x - xa) / (xb - xa)
                           : *pipe.fromInvert;
        };
        // The pipe is cut at the manhole boxes' edges, so it reaches each box's wall and not its
        // centre. It is skipped when the boxes overlap.
        const double x0 = std::max(xa, layout.Manholes[i].isEmpty() ? xa : layout.Manholes[i].right());
        const double x1 = std::min(xb, layout.Manholes[i + 1].isEmpty() ? xb : layout.Manholes[i + 1].left());
        if (x1 <= x0) continue;
        // The pipe's height is its diameter in metres at the vertical scale. Without a diameter it
        // is a flat line at the invert.
        const double rise = pipe.diameter ? *pipe.diameter / 1000.0 : 0;
        QPolygonF shape;
        shape << QPointF(x0, layout.Y(levelAt(x0))) << QPointF(x1, layout.Y(levelAt(x1)))
              << QPointF(x1, layout.Y(levelAt(x1) + rise)) << QPointF(x0, layout.Y(levelAt(x0) + rise));
        painter.setPen(QPen(PipeLine, 1.5));
        painter.setBrush(PipeFill);
        painter.drawPolygon(shape);
    }
}

void DrawStack(QPainter& painter, const TProfileLayout& layout, size_t i, const TProfileStation& station)
{
    const TElevationData& data = *station.stack;
    if (!data.FlowLevel) return;
    const double flow = *data.FlowLevel;
    // Converts mm across into pixels, using the vertical scale and the manhole's shrink factor
    // from the layout.
    const double scale = layout.PixelsPerMetreY * layout.ManholeScale[i] / 1000.0; // px per mm across
    const double x = layout.StationX[i];
    const auto shapes = StackShapes(data);
    // The monolithic base is drawn 1.2 times the widest piece, from its height above the flow
    // level to 0.15 m below it, under the modules.
    if (data.MonolithicBaseHeight > 0) {
        const double w = 1.2 * WidestOuter(shapes) * scale;
        painter.setPen(QPen(PieceLine, 1));
        painter.setBrush(Concrete);
        painter.drawRect(QRectF(QPointF(x - w / 2, layout.Y(flow + data.MonolithicBaseHeight / 1000.0)),
                                QPointF(x + w / 2, layout.Y(flow - 0.15))));
    }
    for (const TPieceShape& p : shapes) {
        const double yb = layout.Y(flow + p.bottom);
        const double yt = layout.Y(flow + p.top);
        QPolygonF outer;
        outer << QPointF(x - p.lowerOuter * scale / 2, yb) << QPointF(x + p.lowerOuter * scale / 2, yb)
              << QPointF(x + p.upperOuter * scale / 2, yt) << QPointF(x - p.upperOuter * scale / 2, yt);
        const bool cover = p.kind == TElevationModuleKind::Cover || p.kind == TElevationModuleKind::BaseCover;
        painter.setPen(QPen(PieceLine, 1));
        painter.setBrush(cover ? CoverColour : Concrete);
        painter.drawPolygon(outer);
        // Covers have no opening; every other piece gets a white opening with its two inner walls
        // drawn.
        if (p.lowerInner <= 0) continue;
        // The opening; the base module's floor stays solid below the flow level.
        const double innerBottom = p.kind == TElevationModuleKind::Base ? layout.Y(flow) : yb;
        QPolygonF inner;
        inner << QPointF(x - p.lowerInner * scale / 2, innerBottom)
              << QPointF(x + p.lowerInner * scale / 2, innerBottom) << QPointF(x + p.upperInner * scale / 2, yt)
              << QPointF(x - p.upperInner * scale / 2, yt);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(inner);
        painter.setPen(QPen(PieceLine, 1));
        painter.drawLine(inner[0], inner[3]);
        painter.drawLine(inner[1], inner[2]);
    }
}

void DrawStations(QPainter& painter, const TProfileLayout& layout, const TNetworkProfile& profile)
{
    for (size_t i = 0; i < profile.stations.size(); ++i) {
        const TProfileStation& station = profile.stations[i];
        // A dotted line joins each station to the bottom of the table.
        painter.setPen(QPen(GridColour, 1, Qt::DotLine));
        painter.drawLine(QPointF(layout.StationX[i], layout.Plot.bottom()),
                         QPointF(layout.StationX[i], layout.TableRows.back()));
        // Stations without a drawable stack show their extent as a dashed box, when they have one.
        if (station.stack && station.stack->FlowLevel && !station.stack->Modules.empty()) {
            DrawStack(painter, layout, i, station);
        } else if (!layout.Manholes[i].isEmpty()) {
            painter.setPen(QPen(PieceLine, 1, Qt::DashLine));
            painter.setBrush(Qt::white);
            painter.drawRect(layout.Manholes[i]);
        }
    }
}

void DrawTable(QPainter& painter, const TProfileLayout& layout, const QRectF& area)
{
    painter.setPen(QPen(PieceLine, 1));
    // One line at each row boundary, from the caption column to the plot's right edge.
    for (double y : layout.TableRows)
        painter.drawLine(QPointF(area.left() + layout.FontPixels / 2, y), QPointF(layout.Plot.right(), y));
}

} // namespace

TProfileLayout LayoutNetworkProfile(const QRectF& area, const TNetworkProfile& profile)
{
    // The layout depends only on the area and the profile, so it can be computed without painting.
    return ProfileLayouter(area, profile).run();
}

void DrawNetworkProfile(QPainter& painter, const QRectF& area, const TNetworkProfile& profile)
{
    // The order matters: the grid lies under the ground and pipes, the manholes cover the pipes'
    // ends, and the labels come last on top.
    const TProfileLayout layout = LayoutNetworkProfile(area, profile);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);
    DrawGrid(painter, layout);
    painter.save();
    // Ground and pipes are clipped to the plot; the stations and the table may reach beyond it.
    painter.setClipRect(layout.Plot);
    DrawGround(painter, layout, profile);
    DrawPipes(painter, layout, profile);
    painter.restore();
    DrawStations(painter, layout, profile);
    DrawTable(painter, layout, area);
    painter.setFont(LabelFont(layout.FontPixels));
    painter.setPen(Qt::black);
    for (const TProfileLabel& label : layout.Labels) {
        // The stop note's label is found by its text and drawn in NoteColour.
        painter.setPen(!profile.stopNote.isEmpty() && label.Text == profile.stopNote ? NoteColour : Qt::black);
        DrawLabel(painter, label);
    }
    painter.restore();
}

QImage NetworkProfileImage(const TNetworkProfile& profile, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawNetworkProfile(painter, QRectF(QPointF(0, 0), size), profile);
    // The painter is ended before the image is returned, so all drawing is finished.
    painter.end();
    return image;
}

} // namespace kelvada
