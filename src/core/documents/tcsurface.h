#pragma once
// The drawing vocabulary of the document engine. Table cells measure and draw themselves only through
// TTCCanvas, so the same layout code runs on a page bitmap, a printer and, in tests, on a surface with
// made-up metrics. Colours are stored as red + green * 256 + blue * 65536, sizes in device pixels.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace kelvada {

using TTCColor = int;

inline constexpr TTCColor clBlack = 0;
inline constexpr TTCColor clWhite = 0xFFFFFF;

TTCColor ColorFromRgb(int red, int green, int blue);
int ColorRed(TTCColor color);
int ColorGreen(TTCColor color);
int ColorBlue(TTCColor color);

// A font as the documents describe it: the point size becomes pixels at pixelsPerInch.
struct TTCFont {
    QString name;
    int size = 10;
    TTCColor color = clBlack;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int pixelsPerInch = 96;

    // Character height in pixels: size * pixelsPerInch / 72, rounded.
    int pixelHeight() const;
    bool operator==(const TTCFont&) const = default;
};

// Rectangle given by its edges; right and bottom are exclusive.
struct TTCRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(const TTCRect& other) const;
    bool operator==(const TTCRect&) const = default;
};

// A picture shown in a cell. When transparent, its pixels of transparentColor are not drawn.
// `image` is the picture at the resolution of the layout and sets its size. A surface without a pixel
// grid of its own (a PDF) draws `vector` instead when there is one, else `original`.
struct TPicture {
    QImage image;
    bool transparent = false;
    TTCColor transparentColor = clWhite;
    // The picture as loaded, before it was scaled to a resolution; null when `image` is that picture.
    QImage original;
    // Draws the picture in the pixel coordinates of `image`; empty for a picture made of pixels only.
    std::function<void(QPainter&)> vector;

    bool isEmpty() const { return image.isNull() || image.width() == 0 || image.height() == 0; }
    int width() const { return image.width(); }
    int height() const { return image.height(); }
};

// The drawing surface: fill, text extent, text out, draw and stretch a picture.
class TTCCanvas {
public:
    virtual ~TTCCanvas() = default;
    virtual void setFont(const TTCFont& font) = 0;
    virtual const TTCFont& font() const = 0;
    // Width and height of the text drawn in the current font.
    virtual QSize textExtent(const QString& text) = 0;
    // Draws the text in the current font and its colour with its top-left corner at (x, y), no background.
    virtual void textOut(int x, int y, const QString& text) = 0;
    virtual void fillRect(const TTCRect& rect, TTCColor color) = 0;
    // Draws the part `source` of the picture at (x, y); pixels of transparentColor stay unpainted.
    virtual void drawPicture(int x, int y, const TPicture& picture, const TTCRect& source,
                             TTCColor transparentColor) = 0;
    // Stretches the whole picture over dest; pixels of transparentColor stay unpainted.
    virtual void stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor transparentColor) = 0;
};

} // namespace kelvada
