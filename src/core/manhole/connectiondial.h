#pragma once
// The connection dial: a circle seen from above with ticks, axes, degree labels, the outflow arrow at the
// bottom and one marker per connection at its direction angle (0 down, 90 left, 180 up, 270 right).
// All lengths scale with the side of the square picture; 919 pixels is the design size.

#include <QChar>
#include <QFont>
#include <QList>
#include <QPainter>

namespace kelvada {

// Draws on a square of side `side` pixels with its top-left corner at the painter's origin.
// `angles` are the direction angles of the pipe connector units, the outflow first. The font's point
// size is taken at round(side * 300 / 919) pixels per inch. The marker label of unit i is the inflow
// letter followed by i.
void DrawConnectionDial(QPainter& painter, int side, const QList<int>& angles, const QFont& font,
                        const QString& inflowLetter);

// The lengths of the dial, exposed for drawing and checking alike.
struct TDialGeometry {
    explicit TDialGeometry(int side);
    int side;
    int center;
    int radius;       // R
    int markerRadius; // r
    int penWidth;
    int tickLength; // t
    int fontPPI;    // resolution at which the font's point size becomes pixels
    // Centre of the marker for a direction angle.
    QPoint Marker(int angle) const;
    // Centre of the label of a marker.
    QPoint MarkerLabel(int angle) const;
    // The seven corners of the outflow arrow.
    QList<QPoint> Arrow() const;
};

} // namespace kelvada
