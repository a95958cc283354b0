#pragma once
// TTCCanvas over a QPainter: page bitmaps, printers and widgets all draw documents through it.

#include "documents/tcsurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <QHash>

#include <memory>
#include <vector>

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
    // A font as measured (its colour aside) with the widths of the texts measured in it. A document
    // measures the same texts over and over ("Gg" for every line height, the labels of every form,
    // each text once to lay it out and again to draw it), and QFontMetrics lays a text out anew for
    // each measurement.
    struct MeasuredFont {
        MeasuredFont(const TTCFont& measuredFont, const QFont& measuredQFont, QPaintDevice* device);
        TTCFont font;
        QFont qfont;
        QFontMetrics metrics;
        int height = 0;
        int ascent = 0;
        QHash<QString, int> widths;
    };
    MeasuredFont& measured(const TTCFont& font);
    const QImage& keyed(const TPicture& picture, TTCColor transparentColor);

    QPainter& painter_;
    TTCFont font_;
    std::vector<std::unique_ptr<MeasuredFont>> fonts_;
    MeasuredFont* current_ = nullptr;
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
