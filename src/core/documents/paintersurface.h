#pragma once
// TTCCanvas over a QPainter: page bitmaps, printers and widgets all draw documents through it.

#include "documents/tcsurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <optional>

namespace kelvada {

// The QFont of a document font: the pixel size is fixed, so metrics do not depend on the device, and
// text is not shaped into ligatures, so every letter stays a letter of the PDF's text.
QFont ToQFont(const TTCFont& font);
QColor ToQColor(TTCColor color);

class TPainterSurface final : public TTCCanvas {
public:
    explicit TPainterSurface(QPainter& painter);

    void setFont(const TTCFont& font) override;
    const TTCFont& font() const override { return font_; }
    QSize textExtent(const QString& text) override;
    void textOut(int x, int y, const QString& text) override;
    void fillRect(const TTCRect& rect, TTCColor color) override;
    void drawPicture(int x, int y, const TPicture& picture, const TTCRect& source, TTCColor transparentColor) override;
    void stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor transparentColor) override;

private:
    const QImage& keyed(const TPicture& picture, TTCColor transparentColor);

    QPainter& painter_;
    TTCFont font_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;
    // The last picture with its transparent colour made transparent; tiles reuse it.
    qint64 keyedSource_ = 0;
    TTCColor keyedColor_ = -1;
    QImage keyedImage_;
};

// A surface for measuring text only, drawing into a 1 x 1 image.
class TMeasureSurface {
public:
    TMeasureSurface();
    TTCCanvas& canvas() { return *surface_; }

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TPainterSurface> surface_;
};

} // namespace kelvada
