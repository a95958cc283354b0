#pragma once
// The drawing of a flow path's profile (networkprofile.h): the ground line through the rims, the pipes
// at their inverts with their slopes, each manhole to scale with the boundaries of its modules, and
// under it a table of the structures' names, distances, rims and inverts and of the pipes' names,
// diameters, lengths and slopes. Heights are drawn larger than lengths (the title says how much): a
// path is tens or hundreds of metres long and a few metres deep. A manhole is drawn with the scale of
// the heights across as well, so it keeps its true shape, narrowed only where its neighbours stand
// too close. Labels that would run into each other are left out (the first and last structure always
// show); names too long for their column are cut short with "…". LayoutNetworkProfile gives the
// placement of everything, DrawNetworkProfile paints it with any QPainter (image, SVG, widget).

#include "projects/networkprofile.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace kelvada {

struct TProfileLabel {
    QString Text; // as drawn (cut short when it did not fit)
    QRectF Rect;  // the area the text takes, in the drawing's coordinates
    QRectF Room;  // the cell it stands in
    bool Vertical = false;
    bool Whole() const { return Room.contains(Rect); }
};

struct TProfileLayout {
    QRectF Plot;                // the levels' drawing
    double PixelsPerMetreX = 0; // lengths
    double PixelsPerMetreY = 0; // heights, and a manhole's width
    double StartX = 0;          // x of distance 0
    double TopLevel = 0;        // the level at Plot.top()
    double FontPixels = 0;
    std::vector<double> StationX;      // each station's axis
    std::vector<double> ManholeScale;  // each station's narrowing of its manhole's width (1: to scale)
    std::vector<QRectF> Manholes;      // each station's outline (empty without a stack or levels)
    std::vector<TProfileLabel> Labels; // title lines, level scale, table captions and cells
    std::vector<double> TableRows;     // the tops of the table's rows and the bottom of the last
    double X(double chainage) const { return StartX + chainage * PixelsPerMetreX; }
    double Y(double level) const { return Plot.top() + (TopLevel - level) * PixelsPerMetreY; }
};

TProfileLayout LayoutNetworkProfile(const QRectF& area, const TNetworkProfile& profile);

void DrawNetworkProfile(QPainter& painter, const QRectF& area, const TNetworkProfile& profile);

// The drawing as an image of that size on white.
QImage NetworkProfileImage(const TNetworkProfile& profile, const QSize& size);

} // namespace kelvada
