#pragma once
// The base module cover seen from above: a square standing for 1800 mm with its one hole.

#include <QPainter>
#include <QRect>

namespace kelvada {

struct TCoverGeometry {
    TCoverGeometry(int side, int diameter, int top, int left);
    int side;
    int half;   // h
    int origin; // g
    int penWidth;
    QRect cover; // left, top, right + 1, bottom + 1 as edges of the square
    bool hasHole;
    QRect hole; // bounding rectangle of the hole, edges (x1, y1)-(x2, y2) as width and height
};

// Draws on a square of side `side` pixels; the hole's diameter and distances in millimetres.
// Without a hole when any of the three is 0.
void DrawCoverPicture(QPainter& painter, int side, int diameter, int top, int left);

} // namespace kelvada
