#pragma once
// The elevation drawing of a stored manhole: a vertical section through its stack of modules, to
// scale. QueryElevationData reads what the drawing needs (the akna row, its aknaelem rows and the
// catalogue's dimensions of each module); LayoutManholeElevation places everything in an area and
// DrawManholeElevation paints it with any QPainter (widget, image, SVG), so the manhole page, the
// module list window and kelvada-cli show the same picture.
//
// The surface lies the specified level difference above the flow level and the stack's top the
// height it builds, so what the modules leave over shows between the surface line and the cover.
// Heights are counted as the generator counts them: the cover, rings, taper and shafts with their
// full height, the base module above its floor (the floor, as thick as its wall, lies below the flow
// level) and the base module cover not at all: it is drawn inside the top of the base module it closes.
// Heights are always to scale and fill the area; widths are drawn to the same scale unless the area is
// too narrow for them (a panel beside the page's controls): then they are narrowed, at most to a third
// of the heights' scale, and the heights take less of the area.

#include "db/access.h"
#include "manhole/module.h"
#include "shell/resstrings.h"

#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace kelvada {

class Prompter;

enum class TElevationModuleKind { Cover, AdjustingRing, Taper, Shaft, Base, BaseCover };

// One piece of the stack (a stored row with a quantity of 2 gives two pieces).
struct TElevationModule {
    TElevationModuleKind Kind = TElevationModuleKind::Shaft;
    QString TypeCode;       // "AF", "SZGY", "ASZ", "AGY", "AFE", "AFEF"
    QString Code;           // the code as the user reads it ("AGY 100/100-90", "AF CUSTOM 150")
    int Height = 0;         // mm
    int LowerDiameter = 0;  // inner diameter at the bottom, mm (0 when the catalogue gives none)
    int UpperDiameter = 0;  // inner diameter at the top, mm
    int WallWidth = 0;      // mm; for a base module also the thickness of its floor
    bool LowerPart = false; // mixed manhole: the piece belongs to the lower ("100") part
};

// A pipe connection of the base module.
struct TElevationConnector {
    int Row = 1;        // 1 the outflow, 2 and up the inflows
    QString Code;       // connector code ("KG315", "LYUK 300")
    int Diameter = 0;   // mm
    int FallHeight = 0; // height of the pipe's invert above the flow level, mm
    int DirAngle = 0;   // degrees
    bool IsOutflow() const { return Row == 1; }
};

struct TElevationData {
    int ManholeID = 0;
    QString Name;
    QString System;                     // "80", "100", "AK", "VA"
    std::optional<double> SurfaceLevel; // m
    std::optional<double> FlowLevel;    // m
    int LevelDiff = 0;                  // specified, mm
    int EffLevelDiff = 0;               // built by the modules, mm
    int LowerPartHeight = 0;            // mixed manhole: the height built for the lower part, mm
    bool WithoutBaseModule = false;
    int MonolithicBaseHeight = 0;                // mm, the cast base replacing the base module
    std::vector<TElevationModule> Modules;       // top to bottom; a mixed manhole's upper part first
    std::vector<TElevationConnector> Connectors; // outflow first

    bool IsMixed() const { return System == QLatin1String("AK"); }
    // The height the pieces fill from the top of the cover down to the flow level, mm.
    int StackHeight() const;
    // The height of the surface above the flow level, mm: the specified level difference, or the
    // stack's when none is known.
    int SurfaceHeight() const;
    // The mixed manhole's lower part as the pieces build it (above the base module's floor), mm.
    int LowerPartStackHeight() const;
};

// The pieces and connectors of a generated stack not stored yet (the module list as the generator and
// the page's connectors leave it, quantities merged), as QueryElevationData gives a stored one. The
// caller sets the name, system and levels first: the system decides a mixed manhole's parts.
void SetElevationStack(TElevationData& data, const TModuleList& modules);

// Reads manhole manholeAzon into data (through ds.dsCom2). False after the query error box when a
// statement fails, and false without a message when there is no such manhole.
bool QueryElevationData(Datasets& ds, int manholeAzon, TElevationData& data, Prompter& prompter);

// A text of the drawing: its lines ("\n" between them), the rectangle the whole text takes and the
// column it stands in. A text wider than its column is cut short with "…" when drawn.
struct TElevationLabel {
    QString Text;
    QRectF Rect;
    QRectF Room;
    bool Whole() const { return Room.contains(Rect); }
};

// Where each part of the drawing goes, in the coordinates of the area given.
struct TElevationLayout {
    double Scale = 0;                    // pixels per millimetre of height: the heights fill the area
    double HorizontalScale = 0;          // pixels per millimetre of width: Scale, or less when the area is narrow
    double CentreX = 0;                  // the manhole axis
    double SurfaceY = 0;                 // the surface level: the level difference above the flow level
    double CoverTopY = 0;                // top of the cover; below the surface by what the modules leave over
    double FlowY = 0;                    // the flow level
    double FontPixels = 0;               // size of the labels
    double TitleHeight = 0;              // the title's lines above the drawing
    std::vector<QRectF> Modules;         // outer outline of each piece of data.Modules (same order)
    std::vector<QRectF> Pipes;           // each connector's pipe stub outside the wall (same order)
    double PartDividerY = -1;            // mixed manhole: the joint between upper and lower part; -1 otherwise
    QRectF MonolithicBase;               // empty unless the manhole has no base module
    std::vector<TElevationLabel> Labels; // the title first, then the levels, pipes and pieces
    // The y of a height (mm) above the flow level.
    double YAboveFlow(double mm) const { return FlowY - mm * Scale; }
};

// The labels' font follows the size of the area, so the same call in a test gives the drawing's layout.
TElevationLayout LayoutManholeElevation(const QRectF& area, const TElevationData& data);

// The narrowest area of this height in which every label of the drawing shows whole (the stack keeps a
// fifth of the width); the labels' font follows the area, so this is found by trying widths.
int ElevationMinimumWidth(const TElevationData& data, double height);

// Draws the section into area: white background, the outline of each piece with its code and height,
// the cover at the top, the surface and flow levels (metres) when known, the connectors at their fall
// heights with their diameters, and for a mixed manhole the joint of the two parts.
void DrawManholeElevation(QPainter& painter, const QRectF& area, const TElevationData& data);

namespace ElevationTexts {
inline constexpr ResString stxtelevoutflow{"AppConsts", "stxtelevoutflow", "Outflow"};
inline constexpr ResString stxtelevinflow{"AppConsts", "stxtelevinflow", "Inflow %d"};
inline constexpr ResString stxtelevpipe{"AppConsts", "stxtelevpipe", "%s, DN %d"};
inline constexpr ResString stxtelevfall{"AppConsts", "stxtelevfall", "fall %d mm"};
inline constexpr ResString stxtelevsurface{"AppConsts", "stxtelevsurface", "Surface %s m"};
inline constexpr ResString stxtelevflow{"AppConsts", "stxtelevflow", "Flow %s m"};
inline constexpr ResString stxtelevupper{"AppConsts", "stxtelevupper", "Upper part (80)"};
inline constexpr ResString stxtelevlower{"AppConsts", "stxtelevlower", "Lower part (100): %s cm"};
inline constexpr ResString stxtelevmonolithic{"AppConsts", "stxtelevmonolithic", "Monolithic base, %d mm"};
inline constexpr ResString stxtelevtitle{"AppConsts", "stxtelevtitle", "%s  -  %s  -  %s cm"};
inline constexpr ResString stxtelevempty{"AppConsts", "stxtelevempty", "No modules stored."};
} // namespace ElevationTexts

} // namespace kelvada
