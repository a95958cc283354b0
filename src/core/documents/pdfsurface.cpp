/*
 * Draws document pages into a PDF painter. Text and fills pass to an inner TPainterSurface, while
 * pictures are drawn whole. Each picture is placed at its full size and clipped to the part the
 * layout asked for. A vector picture replays its drawing function scaled to the target. A bitmap
 * uses its original resolution, with its transparency keyed once per image and colour and cached
 * in keyed_.
 */
#include "documents/pdfsurface.h"

namespace kelvada {

namespace {

QImage MadeTransparent(const QImage& source, TTCColor transparentColor)
{
    // Pixels whose RGB equals the key colour get alpha 0; their alpha is ignored in the
    // comparison.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ToQColor(transparentColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
    }
    return image;
}

} // namespace

TPdfSurface::TPdfSurface(QPainter& painter) : painter_(painter), pixels_(painter) {}

const QImage& TPdfSurface::keyedOriginal(const TPicture& picture, TTCColor transparentColor)
{
    // When no original was kept, the layout's image is used instead.
    const QImage& own = picture.original.isNull() ? picture.image : picture.original;
    const QPair<qint64, TTCColor> key(own.cacheKey(), transparentColor);
    auto found = keyed_.find(key);
    if (found == keyed_.end()) found = keyed_.insert(key, MadeTransparent(own, transparentColor));
    return found.value();
}

void TPdfSurface::drawWhole(const QRectF& target, const QRect& visible, const TPicture& picture,
                            TTCColor transparentColor)
{
    painter_.save();
    // A clip is set only when the visible part does not cover the whole picture.
    if (!visible.contains(target.toAlignedRect())) painter_.setClipRect(visible, Qt::IntersectClip);
    if (picture.vector) {
        painter_.translate(target.topLeft());
        // The scale maps the picture's layout size onto the target: a picture 100 wide drawn into
        // 200 units scales by 2.
        painter_.scale(target.width() / picture.width(), target.height() / picture.height());
        picture.vector(painter_);
    } else {
        // The documents' pictures are line art (logo, check boxes): deflated, not JPEG-encoded.
        painter_.setRenderHint(QPainter::LosslessImageRendering, true);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter_.drawImage(target, keyedOriginal(picture, transparentColor));
    }
    painter_.restore();
}

void TPdfSurface::drawPicture(int x, int y, const TPicture& picture, const TTCRect& source, TTCColor transparentColor)
{
    if (picture.isEmpty() || source.width() <= 0 || source.height() <= 0) return;
    // The part `source` of the layout's picture lands at (x, y): the whole picture lies around it.
    const QRectF whole(x - source.left, y - source.top, picture.width(), picture.height());
    drawWhole(whole, QRect(x, y, source.width(), source.height()), picture, transparentColor);
}

void TPdfSurface::stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor transparentColor)
{
    if (picture.isEmpty() || dest.width() <= 0 || dest.height() <= 0) return;
    const QRect target(dest.left, dest.top, dest.width(), dest.height());
    drawWhole(target, target, picture, transparentColor);
}

} // namespace kelvada
