#pragma once
// A drawing surface with exact, made-up metrics that records what is drawn, so layout numbers can be
// asserted. Every character is half the font's pixel height wide ('W' three times that), every text
// is exactly the font's pixel height tall.

#include "documents/tcsurface.h"

#include <QList>

namespace kelvada::test {

class FakeSurface final : public TTCCanvas {
public:
    struct Text {
        int x;
        int y;
        QString text;
        TTCFont font;
    };
    struct Fill {
        TTCRect rect;
        TTCColor color;
    };
    struct Picture {
        TTCRect dest;   // where it lands
        TTCRect source; // part of the picture (whole picture when stretched)
        bool stretched;
        TTCColor transparentColor;
    };

    static int CharWidth(const TTCFont& font, QChar c);

    void setFont(const TTCFont& font) override { font_ = font; }
    const TTCFont& font() const override { return font_; }
    QSize textExtent(const QString& text) override;
    void textOut(int x, int y, const QString& text) override;
    void fillRect(const TTCRect& rect, TTCColor color) override;
    void drawPicture(int x, int y, const TPicture& picture, const TTCRect& source, TTCColor transparentColor) override;
    void stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor transparentColor) override;

    void clear();
    QList<Text> texts;
    QList<Fill> fills;
    QList<Picture> pictures;

private:
    TTCFont font_;
};

} // namespace kelvada::test
