/*
 * Packs and unpacks colours, turns font points into pixels and tests rectangle containment.
 */
#include "documents/tcsurface.h"

#include "shell/rounding.h"

namespace kelvada {

TTCColor ColorFromRgb(int red, int green, int blue)
{
    // Each channel is cut to its low 8 bits, so a value of 256 wraps to 0 instead of spilling into
    // the next channel.
    return (red & 0xFF) + (green & 0xFF) * 256 + (blue & 0xFF) * 65536;
}

int ColorRed(TTCColor color)
{
    return color & 0xFF;
}
int ColorGreen(TTCColor color)
{
    return (color >> 8) & 0xFF;
}
int ColorBlue(TTCColor color)
{
    return (color >> 16) & 0xFF;
}

int TTCFont::pixelHeight() const
{
    // A 10 point font at 96 pixels per inch gives 10 * 96 / 72 = 13.33, rounded to 13.
    return static_cast<int>(RoundHalfUp(static_cast<double>(size) * pixelsPerInch / 72.0));
}

bool TTCRect::contains(const TTCRect& other) const
{
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
}

} // namespace kelvada
