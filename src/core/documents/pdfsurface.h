#pragma once
// TTCCanvas over a QPainter on a PDF: text, fills and sizes exactly as on any painter (TPainterSurface),
// but pictures keep what they are. A drawn picture (a dial, a cover) goes in as vectors, a loaded one
// (a logo, a picture file) at the resolution it was loaded with instead of the layout's, and a picture
// shown on many pages is handed to the painter as the same image each time, so the file holds it once.

#include "documents/paintersurface.h"

#include <QHash>

namespace kelvada {

class TPdfSurface final : public TTCCanvas {
public:
    explicit TPdfSurface(QPainter& painter);

    void setFont(const TTCFont& font) override { pixels_.setFont(font); }
    const TTCFont& font() const override { return pixels_.font(); }
    QSize textExtent(const QString& text) override { return pixels_.textExtent(text); }
    void textOut(int x, int y, const QString& text) override { pixels_.textOut(x, y, text); }
    void fillRect(const TTCRect& rect, TTCColor color) override { pixels_.fillRect(rect, color); }
    void drawPicture(int x, int y, const TPicture& picture, const TTCRect& source, TTCColor transparentColor) override;
    void stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor transparentColor) override;

private:
    // The picture's pixels at their own resolution with transparentColor made transparent; the same
    // QImage for the same picture and colour.
    const QImage& keyedOriginal(const TPicture& picture, TTCColor transparentColor);
    // Draws the whole picture over target, its own pixels or its vectors, clipped to visible.
    void drawWhole(const QRectF& target, const QRect& visible, const TPicture& picture, TTCColor transparentColor);

    QPainter& painter_;
    TPainterSurface pixels_;
    QHash<QPair<qint64, TTCColor>, QImage> keyed_;
};

} // namespace kelvada
