/*
 * Resamples a picture by drawing it smoothly onto a white RGB32 image of the new size. Nothing
 * changes when the two resolutions are equal or either is not positive.
 */
#include "documents/picturescale.h"

#include "shell/rounding.h"

#include <QPainter>

namespace kelvada {

void ScalePicture(TPicture& picture, int fromDPI, int toDPI)
{
    if (fromDPI == toDPI || fromDPI <= 0 || toDPI <= 0) return;
    const int width = ConvertResolution(picture.width(), toDPI, fromDPI);
    const int height = ConvertResolution(picture.height(), toDPI, fromDPI);
    QImage scaled(width, height, QImage::Format_RGB32);
    scaled.fill(Qt::white);
    if (!picture.isEmpty() && width > 0 && height > 0) {
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(0, 0, width, height), picture.image);
    }
    // Only the first scaling records the original, so later calls keep the unscaled picture.
    if (picture.original.isNull()) picture.original = picture.image;
    picture.image = scaled;
    picture.transparent = true;
    picture.transparentColor = clWhite;
}

} // namespace kelvada
