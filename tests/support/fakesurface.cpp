/*
 * Drawing calls append entries to the public lists, and text is measured with fixed widths per
 * character.
 */
#include "fakesurface.h"

namespace kelvada::test {

int FakeSurface::CharWidth(const TTCFont& font, QChar c)
{
    // With a pixel height of 20 the unit is 10, so "AW" measures 10 + 30 = 40 wide; an odd height
    // rounds the unit down.
    const int unit = font.pixelHeight() / 2;
    return c == QLatin1Char('W') ? 3 * unit : unit;
}

QSize FakeSurface::textExtent(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += CharWidth(font_, c);
    return QSize(width, font_.pixelHeight());
}

void FakeSurface::textOut(int x, int y, const QString& text)
{
    texts.append(Text{x, y, text, font_});
}

void FakeSurface::fillRect(const TTCRect& rect, TTCColor color)
{
    fills.append(Fill{rect, color});
}

void FakeSurface::drawPicture(int x, int y, const TPicture&, const TTCRect& source, TTCColor transparentColor)
{
    // The destination takes the source's size, so an unstretched picture is recorded one-to-one.
    pictures.append(Picture{TTCRect{x, y, x + source.width(), y + source.height()}, source, false, transparentColor});
}

void FakeSurface::stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor transparentColor)
{
    pictures.append(Picture{dest, TTCRect{0, 0, picture.width(), picture.height()}, true, transparentColor});
}

void FakeSurface::clear()
{
    texts.clear();
    fills.clear();
    pictures.clear();
}

} // namespace kelvada::test
