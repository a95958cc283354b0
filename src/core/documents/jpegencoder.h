#pragma once
// JPEG encoding of page pictures with libjpeg.

#include <QByteArray>
#include <QImage>

namespace kelvada {

// The image as a baseline JPEG of the given quality (clamped to 1..100); empty for an empty image.
QByteArray EncodeJpeg(const QImage& image, int quality);

} // namespace kelvada
