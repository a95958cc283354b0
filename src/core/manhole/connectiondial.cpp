/*
 * Computes the connection dial's geometry from the picture's side and draws the dial.
 * TDialGeometry derives the radius, marker size, pen width, tick length and font resolution
 * against a design side of 919. DrawConnectionDial uses these to paint the circle, 36 ticks, the
 * dashed axes, the outflow arrow, the degree labels and one marker per direction angle. The
 * painter's state is saved and restored around the drawing.
 */
#include "manhole/connectiondial.h"

#include "shell/rounding.h"

#include <QFontMetrics>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace kelvada {

namespace {

int Round(double value)
{
    // Halves round up here. RoundEven is used only for the arrow.
    return static_cast<int>(RoundHalfUp(value));
}
// The arrow alone rounds ties to even.
int RoundEven(double value)
{
    // nearbyint follows the current rounding mode, which by default rounds ties to even, so 2.5
    // gives 2.
    return static_cast<int>(std::nearbyint(value));
}

void DrawCentredText(QPainter& painter, QPoint centre, const QString& text, bool opaque)
{
    const QFontMetrics metrics(painter.font(), painter.device());
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    const int left = centre.x() - width / 2;
    const int top = centre.y() - height / 2;
    // An opaque label first blanks its box white, so ticks and the circle do not show through the
    // text.
    if (opaque) painter.fillRect(QRect(left, top, width, height), Qt::white);
    painter.drawText(left, top + metrics.ascent(), text);
}

} // namespace

TDialGeometry::TDialGeometry(int side_)
    : side(side_), center(side_ / 2), radius(Round(side_ * 336.0 / 919.0)),
      markerRadius(Round(Round(side_ * 336.0 / 919.0) / 18.0)), penWidth(Round(side_ / 919.0 * 3.0)),
      tickLength(Round(Round(side_ * 336.0 / 919.0) / 10.0)), fontPPI(Round(side_ * 300.0 / 919.0))
{
}

QPoint TDialGeometry::Marker(int angle) const
{
    // 270 − angle puts angle 0 straight below the centre, and y is subtracted because screen y
    // grows downward. For angle 0, phi is 270°, which gives (center, center + radius).
    const double phi = qDegreesToRadians(270.0 - angle);
    return QPoint(center + Round(radius * std::cos(phi)), center - Round(radius * std::sin(phi)));
}

QPoint TDialGeometry::MarkerLabel(int angle) const
{
    const double phi = qDegreesToRadians(270.0 - angle);
    // The label sits three marker radii inward from the marker, along the same ray.
    const double distance = radius - 3.0 * markerRadius;
    return QPoint(center + Round(distance * std::cos(phi)), center - Round(distance * std::sin(phi)));
}

QList<QPoint> TDialGeometry::Arrow() const
{
    const int c = center;
    const int b = center + radius;
    const double r = radius;
    const int n9 = RoundEven(r / 9.0);
    const int n18 = RoundEven(r / 18.0);
    // The tip lies 2r/9 below the circle's bottom and the head's corners lie r/9 below it. The
    // shaft is r/18 to each side and runs from r/9 below the circle to r/9 above it.
    return {QPoint(c, b + RoundEven(2.0 * r / 9.0)),
            QPoint(c - n9, b + n9),
            QPoint(c - n18, b + n9),
            QPoint(c - n18, b - n9),
            QPoint(c + n18, b - n9),
            QPoint(c + n18, b + n9),
            QPoint(c + n9, b + n9)};
}

void DrawConnectionDial(QPainter& painter, int side, const QList<int>& angles, const QFont& font,
                        const QString& inflowLetter)
{
    const TDialGeometry g(side);
    const int c = g.center;
    const int R = g.radius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The width is clamped at 0, which Qt draws as a one-pixel cosmetic pen.
    QPen pen(Qt::black, std::max(g.penWidth, 0), Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    QFont textFont(font);
    // A font sized in pixels reports a point size of −1, so 9 points is used instead. The pixel
    // size is points × fontPPI / 72, and at least 1.
    const int pointSize = font.pointSize() > 0 ? font.pointSize() : 9;
    textFont.setPixelSize(std::max(1, pointSize * g.fontPPI / 72));
    painter.setFont(textFont);

    painter.drawEllipse(QRectF(c - R, c - R, 2.0 * R, 2.0 * R));

    for (int i = 0; i < 36; ++i) {
        const double a = qDegreesToRadians(i * 10.0);
        const double inner = R - g.tickLength / 2.0;
        const double outer = R + g.tickLength / 2.0;
        // Every third tick, one every 30 degrees, uses the full pen; the others are one pixel
        // wide.
        pen.setWidth(i % 3 == 0 ? g.penWidth : 1);
        painter.setPen(pen);
        painter.drawLine(QPoint(c + Round(inner * std::cos(a)), c + Round(inner * std::sin(a))),
                         QPoint(c + Round(outer * std::cos(a)), c + Round(outer * std::sin(a))));
    }

    QPen axisPen(Qt::black, 1, Qt::DashDotLine);
    painter.setPen(axisPen);
    painter.drawLine(QPoint(c - R, c), QPoint(c + R, c));
    painter.drawLine(QPoint(c, c - R), QPoint(c, c + R));
    pen.setWidth(g.penWidth);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);

    // The arrow is drawn only when at least one angle is given.
    if (!angles.isEmpty()) painter.drawPolygon(QPolygon(g.Arrow()));

    for (int a = 30; a <= 330; a += 30) {
        // Labels sit at 1.2 R. The text 360 − a places each number where a marker with that
        // direction angle would stand: a = 90 lands on the right and reads 270, as Marker(270)
        // does.
        const double rad = qDegreesToRadians(90.0 - a);
        const QPoint at(c + Round(1.2 * R * std::cos(rad)), c + Round(1.2 * R * std::sin(rad)));
        DrawCentredText(painter, at, QString::number(360 - a) + QStringLiteral(" ") + QChar(0x00B0), true);
    }

    painter.setBrush(Qt::black);
    const int r = g.markerRadius;
    for (int i = 0; i < angles.size(); ++i) {
        const int v = angles[i];
        // Angles outside 1 to 359 get no marker but still take an index, so the labels number the
        // connections by their position in the list.
        if (v <= 0 || v >= 360) continue;
        const QPoint m = g.Marker(v);
        painter.drawEllipse(QRectF(m.x() - r, m.y() - r, 2.0 * r + 1, 2.0 * r + 1));
        DrawCentredText(painter, g.MarkerLabel(v), inflowLetter.left(1) + QString::number(i), false);
    }
    painter.restore();
}

} // namespace kelvada
