/*
 * Maps the base module cover, 1800 mm square, into a square picture of the given side and draws it
 * with its hole. TCoverGeometry fixes the square's corners and the hole's bounding box in pixels.
 * DrawCoverPicture paints them inside a saved and restored painter state.
 */
#include "manhole/coverpicture.h"

#include "shell/rounding.h"

namespace kelvada {

namespace {
int RoundPixel(double value)
{
    return static_cast<int>(RoundHalfUp(value));
}
} // namespace

TCoverGeometry::TCoverGeometry(int side_, int diameter, int top, int left)
    : side(side_), half(RoundPixel(side_ * 900.0 / 919.0 / 2.0)),
      origin(side_ / 2 - RoundPixel(side_ * 900.0 / 919.0 / 2.0)), penWidth(RoundPixel(side_ / 919.0 * 3.0) + 1),
      hasHole(diameter != 0 && top != 0 && left != 0)
{
    cover = QRect(QPoint(origin, origin), QPoint(side / 2 + half, side / 2 + half));
    if (hasHole) {
        // Millimetres map to pixels at 2·half per 1800. With half 450, a 600 mm hole 900 mm from
        // the top and left gets radius 150 and centre (origin + 450, origin + 450).
        const int v = RoundPixel(RoundPixel(diameter / 2.0) / 1800.0 * 2.0 * half);
        const int x = RoundPixel(half * static_cast<double>(left) / 1800.0 * 2.0);
        const int y = RoundPixel(half * static_cast<double>(top) / 1800.0 * 2.0);
        hole = QRect(QPoint(origin + x - v, origin + y - v), QPoint(origin + x + v, origin + y + v));
    }
}

void DrawCoverPicture(QPainter& painter, int side, int diameter, int top, int left)
{
    const TCoverGeometry g(side, diameter, top, left);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, g.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    // The stored rectangles keep the two corner points; the shapes span from one to the other.
    const QRect& c = g.cover;
    painter.drawRect(QRectF(c.left(), c.top(), c.right() - c.left(), c.bottom() - c.top()));
    if (g.hasHole) {
        const QRect& h = g.hole;
        painter.drawEllipse(QRectF(h.left(), h.top(), h.right() - h.left(), h.bottom() - h.top()));
    }
    painter.restore();
}

} // namespace kelvada
