/*
 * Draws documents through a QPainter, turning document fonts and colours into Qt's and caching
 * what is costly to recompute. Each font that differs in more than its colour is measured once and
 * kept in fonts_. setFont points current_ at that entry, and textExtent and textOut both read it,
 * so the constructor's setFont is what lets them run at all. Widths are cached per font, and the
 * last picture keyed for transparency is kept so that repeated tiles of the same image and colour
 * skip the pixel pass. TMeasureSurface puts the same surface over a 1 x 1 image, for measuring
 * without a real device.
 */
#include "documents/paintersurface.h"

#include <algorithm>

namespace kelvada {

QFont ToQFont(const TTCFont& font)
{
    QFont result;
    if (!font.name.isEmpty()) result.setFamily(font.name);
    // The size is held to at least 1 pixel, because QFont takes only a positive pixel size.
    result.setPixelSize(std::max(1, font.pixelHeight()));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeout);
    // Latin text unshaped: a ligature ("fi", "ft", "ffi") is one glyph that a PDF cannot map back to
    // its letters, so "office" would not be found in the document's text. Layout, screen, paper and
    // PDF all measure the same unshaped text.
    result.setStyleStrategy(QFont::PreferNoShaping);
    return result;
}

QColor ToQColor(TTCColor color)
{
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

namespace {

// Texts longer than this are measured each time: a long line's prefixes, measured while it is
// wrapped, would fill the cache with copies of it.
constexpr qsizetype kCachedTextLength = 256;
// Past this many texts of one font the cache starts afresh, so memory stays bounded.
constexpr qsizetype kCachedTexts = 65536;

// Compares the fonts with b's colour replaced by a's, so fonts that differ only in colour share
// one measured entry and one width cache.
bool SameMetrics(const TTCFont& a, const TTCFont& b)
{
    TTCFont recoloured = b;
    recoloured.color = a.color;
    return a == recoloured;
}

} // namespace

// height and ascent read metrics, which is declared before them and so is built first.
TPainterSurface::MeasuredFont::MeasuredFont(const TTCFont& measuredFont, const QFont& measuredQFont,
                                            QPaintDevice* device)
    : font(measuredFont), qfont(measuredQFont), metrics(measuredQFont, device), height(metrics.height()),
      ascent(metrics.ascent())
{
}

TPainterSurface::TPainterSurface(QPainter& painter) : painter_(painter)
{
    // Starting with a default font means current_ is set before any text is measured or drawn.
    setFont(TTCFont{});
}

TPainterSurface::MeasuredFont& TPainterSurface::measured(const TTCFont& font)
{
    // Searches the fonts seen so far one by one. Each entry is allocated on its own, so current_
    // stays valid when the vector grows.
    for (const auto& known : fonts_)
        if (SameMetrics(known->font, font)) return *known;
    fonts_.push_back(std::make_unique<MeasuredFont>(font, ToQFont(font), painter_.device()));
    return *fonts_.back();
}

void TPainterSurface::setFont(const TTCFont& font)
{
    // The lookup is skipped only when current_ exists and the font is unchanged. A change of
    // colour alone still updates font_, which textOut uses for its pen, and it finds the same
    // measured entry.
    if (current_ && font == font_) return;
    font_ = font;
    current_ = &measured(font);
}

QSize TPainterSurface::textExtent(const QString& text)
{
    MeasuredFont& font = *current_;
    // A 300-character text is measured each time and never stored.
    if (text.size() > kCachedTextLength) return QSize(font.metrics.horizontalAdvance(text), font.height);
    const auto known = font.widths.constFind(text);
    if (known != font.widths.constEnd()) return QSize(known.value(), font.height);
    const int width = font.metrics.horizontalAdvance(text);
    // At 65536 cached texts the whole table is dropped before the new width goes in; no single
    // entries are evicted.
    if (font.widths.size() >= kCachedTexts) font.widths.clear();
    font.widths.insert(text, width);
    return QSize(width, font.height);
}

void TPainterSurface::textOut(int x, int y, const QString& text)
{
    painter_.setFont(current_->qfont);
    painter_.setPen(ToQColor(font_.color));
    // Document y is the top of the text line; adding the ascent gives the baseline that drawText
    // expects.
    painter_.drawText(x, y + current_->ascent, text);
}

void TPainterSurface::fillRect(const TTCRect& rect, TTCColor color)
{
    // Rectangles with no width or height, or with inverted sides, draw nothing.
    if (rect.width() <= 0 || rect.height() <= 0) return;
    painter_.fillRect(QRect(rect.left, rect.top, rect.width(), rect.height()), ToQColor(color));
}

const QImage& TPainterSurface::keyed(const TPicture& picture, TTCColor transparentColor)
{
    // Only one keyed image is cached. A match on both the source's cacheKey and the colour returns
    // it without touching any pixels.
    if (keyedSource_ == picture.image.cacheKey() && keyedColor_ == transparentColor) return keyedImage_;
    QImage image = picture.image.convertToFormat(QImage::Format_ARGB32);
    // The alpha byte is masked off, so only RGB is compared, and a pixel that matches becomes
    // fully transparent (0).
    const QRgb key = ToQColor(transparentColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
    }
    keyedSource_ = picture.image.cacheKey();
    keyedColor_ = transparentColor;
    keyedImage_ = image;
    return keyedImage_;
}

void TPainterSurface::drawPicture(int x, int y, const TPicture& picture, const TTCRect& source,
                                  TTCColor transparentColor)
{
    if (picture.isEmpty() || source.width() <= 0 || source.height() <= 0) return;
    painter_.drawImage(QPoint(x, y), keyed(picture, transparentColor),
                       QRect(source.left, source.top, source.width(), source.height()));
}

void TPainterSurface::stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor transparentColor)
{
    if (picture.isEmpty() || dest.width() <= 0 || dest.height() <= 0) return;
    // save and restore keep the smooth-scaling hint from carrying over to later drawing on the
    // same painter.
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawImage(QRect(dest.left, dest.top, dest.width(), dest.height()), keyed(picture, transparentColor));
    painter_.restore();
}

// The painter is created after image_ and the surface after the painter. Members are destroyed in
// reverse order, so the surface goes before the painter it refers to.
TMeasureSurface::TMeasureSurface() : image_(1, 1, QImage::Format_RGB32)
{
    painter_ = std::make_unique<QPainter>(&image_);
    surface_ = std::make_unique<TPainterSurface>(*painter_);
}

} // namespace kelvada
