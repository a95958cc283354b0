// The connection dial and the cover picture: their lengths at the design size and at smaller sizes,
// and the pixels a person sees; the on-the-fly picture IDs of the documents.

#include "documents/docpictures.h"
#include "manhole/connectiondial.h"
#include "manhole/coverpicture.h"

#include <QTest>

using namespace kelvada;

namespace {

// A white RGB32 square means that the Dark and White checks see only what the drawer adds.
QImage Blank(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Draws a dial on a fresh white square with a bold 9-point font and the label "I".
QImage Dial(int side, const QList<int>& angles)
{
    QImage image = Blank(side);
    QPainter painter(&image);
    QFont font(QStringLiteral("Garamond"));
    font.setPointSize(9);
    font.setBold(true);
    DrawConnectionDial(painter, side, angles, font, QStringLiteral("I"));
    return image;
}

QImage Cover(int side, int diameter, int top, int left)
{
    QImage image = Blank(side);
    QPainter painter(&image);
    DrawCoverPicture(painter, side, diameter, top, left);
    return image;
}

// Grey below 100 counts as ink and grey above 245 as paper. An antialiased edge pixel can be
// neither, so points are chosen clear of edges or squarely on lines.
bool Dark(const QImage& image, QPoint at)
{
    return qGray(image.pixel(at)) < 100;
}
bool White(const QImage& image, QPoint at)
{
    return qGray(image.pixel(at)) > 245;
}

// Counts dark pixels in a square of side 2·half+1 around the centre, so half 30 scans 61×61 = 3721
// pixels. The tests keep the square inside the image.
int DarkPixelsAround(const QImage& image, QPoint centre, int half)
{
    int count = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y) {
        for (int x = centre.x() - half; x <= centre.x() + half; ++x)
            count += Dark(image, QPoint(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

class TestDocPictures : public QObject {
    Q_OBJECT

private slots:
    void dialLengths_data();
    void dialLengths();
    void arrowRoundsTiesToEven_data();
    void arrowRoundsTiesToEven();
    void markerPositions_data();
    void markerPositions();
    void dialPixels_data();
    void dialPixels();
    void emptyListHasNoArrow();
    void coverLengths_data();
    void coverLengths();
    void coverPixels_data();
    void coverPixels();
    void pictureIDs_data();
    void pictureIDs();
    void drawerSizes_data();
    void drawerSizes();
    void drawerPictures();
};

// The lengths shrink with the side. The font resolution is the side's share of 300 ppi:
// 307·300/919 ≈ 100.2 gives 100, and 123 gives 40. At 123 pixels the pen width reaches 0.
void TestDocPictures::dialLengths_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("lengths"); // R, r, pen, t, font resolution
    QTest::newRow("919") << 919 << QList<int>{336, 19, 3, 34, 300};
    QTest::newRow("460 (150 dpi)") << 460 << QList<int>{168, 9, 2, 17, 150};
    QTest::newRow("307 (100 dpi)") << 307 << QList<int>{112, 6, 1, 11, 100};
    QTest::newRow("123") << 123 << QList<int>{45, 3, 0, 5, 40};
}

void TestDocPictures::dialLengths()
{
    QFETCH(int, side);
    QFETCH(QList<int>, lengths);
    const TDialGeometry g(side);
    // The centre is the integer half of the side, so 919 gives 459.
    QCOMPARE(g.center, side / 2);
    QCOMPARE((QList<int>{g.radius, g.markerRadius, g.penWidth, g.tickLength, g.fontPPI}), lengths);
}

void TestDocPictures::arrowRoundsTiesToEven_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<QPoint>>("arrow");
    // The stem's half-width is R/18 rounded half to even. At 919, 336/18 ≈ 18.67 gives 19, so the
    // stem runs from x 440 to 478 around 459. At 123, 2.5 gives 2, so the stem runs from 59 to 63
    // around 61, where rounding half up would give 58 and 64.
    QTest::newRow("919") << 919 << QList<QPoint>{{459, 870}, {422, 832}, {440, 832}, {440, 758},
                                                 {478, 758}, {478, 832}, {496, 832}};
    // R = 45: R / 18 = 2.5 rounds to 2, not 3.
    QTest::newRow("123") << 123
                         << QList<QPoint>{{61, 116}, {56, 111}, {59, 111}, {59, 101}, {63, 101}, {63, 111}, {66, 111}};
}

void TestDocPictures::arrowRoundsTiesToEven()
{
    QFETCH(int, side);
    QFETCH(QList<QPoint>, arrow);
    QCOMPARE(TDialGeometry(side).Arrow(), arrow);
}

// Angle 0 points down, and angles turn clockwise on screen: 90 is left, 180 is up and 270 is
// right. Markers sit on the circle, at distance R from the centre. Labels sit further in, at 279
// pixels at 919 and 94 at 307. At 45°, 336·0.7071 ≈ 237.6 gives 238 and 279·0.7071 ≈ 197.3 gives
// 197.
void TestDocPictures::markerPositions_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QPoint>("marker");
    QTest::addColumn<QPoint>("label");
    QTest::newRow("919, 90 is left") << 919 << 90 << QPoint(123, 459) << QPoint(180, 459);
    QTest::newRow("919, 270 is right") << 919 << 270 << QPoint(795, 459) << QPoint(738, 459);
    QTest::newRow("919, 180 is up") << 919 << 180 << QPoint(459, 123) << QPoint(459, 180);
    QTest::newRow("919, 45") << 919 << 45 << QPoint(459 - 238, 459 + 238) << QPoint(459 - 197, 459 + 197);
    QTest::newRow("307, 90") << 307 << 90 << QPoint(41, 153) << QPoint(59, 153);
    QTest::newRow("307, 270") << 307 << 270 << QPoint(265, 153) << QPoint(247, 153);
}

void TestDocPictures::markerPositions()
{
    QFETCH(int, side);
    QFETCH(int, angle);
    QFETCH(QPoint, marker);
    QFETCH(QPoint, label);
    const TDialGeometry g(side);
    QCOMPARE(g.Marker(angle), marker);
    QCOMPARE(g.MarkerLabel(angle), label);
}

void TestDocPictures::dialPixels_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("919") << 919;
    QTest::newRow("307") << 307;
}

void TestDocPictures::dialPixels()
{
    QFETCH(int, side);
    const TDialGeometry g(side);
    const QImage image = Dial(side, {0, 90, 270});
    const int c = g.center;
    const int R = g.radius;
    // Filled markers on the left (90) and on the right (270).
    QVERIFY(Dark(image, g.Marker(90)));
    QVERIFY(Dark(image, g.Marker(270)));
    // None at the top, and the outflow (angle 0) has the arrow instead of a marker: its stem is
    // white inside.
    const int off = g.markerRadius / 2 + 1;
    QVERIFY(White(image, QPoint(c + off, c - R + off)));
    QVERIFY(White(image, QPoint(c + off, c + R - off)));
    // At the top the circle is a plain line.
    QVERIFY(Dark(image, QPoint(c + off, c - R)));
    QVERIFY(White(image, QPoint(c + off, c - R - g.markerRadius)));
    // The labels of the two markers stand inside the circle; the degree labels outside.
    QVERIFY(DarkPixelsAround(image, g.MarkerLabel(90), g.markerRadius) > 0);
    QVERIFY(DarkPixelsAround(image, g.MarkerLabel(270), g.markerRadius) > 0);
    // The degree labels are expected at about 1.2·R. (12·R+5)/10 rounds half up: at 919 it gives
    // (4032+5)/10 = 403, the same offset that emptyListHasNoArrow probes.
    QVERIFY(DarkPixelsAround(image, QPoint(c + (12 * R + 5) / 10, c), R / 10) > 0);
    QVERIFY(DarkPixelsAround(image, QPoint(c, c - (12 * R + 5) / 10), R / 10) > 0);
}

void TestDocPictures::emptyListHasNoArrow()
{
    const QImage with = Dial(919, {0});
    const QImage without = Dial(919, {});
    // Points on the arrow's outline: the stem's left side below the circle and its top edge.
    for (const QPoint at : {QPoint(440, 820), QPoint(445, 758), QPoint(459, 868)}) {
        QVERIFY2(Dark(with, at), qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        QVERIFY(White(without, at));
    }
    // The circle and the labels are still drawn.
    QVERIFY(Dark(without, QPoint(459 + 10, 459 - 336)));
    QVERIFY(DarkPixelsAround(without, QPoint(459 + 403, 459), 30) > 0);
}

void TestDocPictures::coverLengths_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("lengths"); // h, g, pen
    QTest::addColumn<QRect>("hole");         // for 600 mm, 400 from top, 600 from left
    // The cover square reaches from origin to middle+half on both axes: 9 to 909 at 919 and 3 to
    // 303 at 307. A 600 mm hole is 300 pixels wide at 919 and 100 at 307.
    QTest::newRow("919") << 919 << QList<int>{450, 9, 4} << QRect(QPoint(159, 59), QPoint(459, 359));
    QTest::newRow("307") << 307 << QList<int>{150, 3, 2} << QRect(QPoint(53, 20), QPoint(153, 120));
}

void TestDocPictures::coverLengths()
{
    QFETCH(int, side);
    QFETCH(QList<int>, lengths);
    QFETCH(QRect, hole);
    const TCoverGeometry g(side, 600, 400, 600);
    QCOMPARE((QList<int>{g.half, g.origin, g.penWidth}), lengths);
    QCOMPARE(g.cover, QRect(QPoint(g.origin, g.origin), QPoint(side / 2 + g.half, side / 2 + g.half)));
    QVERIFY(g.hasHole);
    QCOMPARE(g.hole, hole);
    // A zero diameter, a zero distance from the top or a zero distance from the left each remove
    // the hole.
    QVERIFY(!TCoverGeometry(side, 600, 0, 600).hasHole);
    QVERIFY(!TCoverGeometry(side, 0, 400, 600).hasHole);
    QVERIFY(!TCoverGeometry(side, 600, 400, 0).hasHole);
}

void TestDocPictures::coverPixels_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("919") << 919;
    QTest::newRow("307") << 307;
}

void TestDocPictures::coverPixels()
{
    QFETCH(int, side);
    const TCoverGeometry g(side, 600, 400, 600);
    const QImage image = Cover(side, 600, 400, 600);
    const int middle = side / 2;
    // The square's four sides.
    QVERIFY(Dark(image, QPoint(g.origin, middle)));
    QVERIFY(Dark(image, QPoint(middle + g.half, middle)));
    QVERIFY(Dark(image, QPoint(middle, g.origin)));
    QVERIFY(Dark(image, QPoint(middle, middle + g.half)));
    // The middle of the square stays white, so the square is drawn as an outline, not filled.
    QVERIFY(White(image, QPoint(middle, middle)));
    // The hole: its ring on the left, white inside.
    const QPoint centre = g.hole.center();
    QVERIFY(Dark(image, QPoint(g.hole.left(), centre.y())));
    QVERIFY(Dark(image, QPoint(centre.x(), g.hole.top())));
    QVERIFY(White(image, centre));
    // Distance from top 0: the square without a hole.
    const QImage plain = Cover(side, 600, 0, 600);
    // Without a hole, the point where the hole's ring would be stays white, while the square's
    // side is still drawn.
    QVERIFY(White(plain, QPoint(g.hole.left(), centre.y())));
    QVERIFY(Dark(plain, QPoint(g.origin, middle)));
}

void TestDocPictures::pictureIDs_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("values");
    // The first letter chooses the kind: C for a dial, F for a cover, and any other letter for
    // None. The digits of a dial come in groups of three, so "000090270" gives 0, 90 and 270, and
    // in "18009" the short group "09" is dropped. The digits of a cover come in groups of four:
    // "0600", "0400", "0600".
    QTest::newRow("dial") << "C000090270" << int(TDocPictureRequest::Dial) << QList<int>{0, 90, 270};
    QTest::newRow("dial without units") << "C" << int(TDocPictureRequest::Dial) << QList<int>{};
    QTest::newRow("dial with a partial angle") << "C18009" << int(TDocPictureRequest::Dial) << QList<int>{180};
    QTest::newRow("cover") << "F060004000600" << int(TDocPictureRequest::Cover) << QList<int>{600, 400, 600};
    QTest::newRow("cover without a hole") << "F000000000000" << int(TDocPictureRequest::Cover) << QList<int>{0, 0, 0};
    QTest::newRow("other") << "X123" << int(TDocPictureRequest::None) << QList<int>{};
}

void TestDocPictures::pictureIDs()
{
    QFETCH(QString, id);
    QFETCH(int, kind);
    QFETCH(QList<int>, values);
    const TDocPictureRequest request = DecodeDocPictureID(id);
    QCOMPARE(int(request.kind), kind);
    if (request.kind == TDocPictureRequest::Cover) {
        QCOMPARE((QList<int>{request.diameter, request.top, request.left}), values);
    } else {
        QCOMPARE(request.angles, values);
    }
}

void TestDocPictures::drawerSizes_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("drawn");
    // The size is 919 scaled by dpi/300. 919·150/300 = 459.5 gives 460 both reported and drawn.
    // 919·100/300 ≈ 306.33 is reported as 306 but drawn as 307, and 294.08 at 96 dpi gives 294 and
    // 295.
    QTest::newRow("300") << 300 << 919 << 919;
    QTest::newRow("150") << 150 << 460 << 460;
    QTest::newRow("100") << 100 << 306 << 307;
    QTest::newRow("96") << 96 << 294 << 295;
}

void TestDocPictures::drawerSizes()
{
    QFETCH(int, dpi);
    QFETCH(int, reported);
    QFETCH(int, drawn);
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    TDocPictureDrawer drawer;
    const TPicture* picture = nullptr;
    QSize size;
    // When the call only measures (the argument is true), it returns the size and leaves picture
    // null.
    drawer.DrawPicture(tp, QStringLiteral("C000"), dpi, true, picture, size);
    QCOMPARE(size, QSize(reported, reported));
    QVERIFY(picture == nullptr);
    // When it draws, picture points into the drawer's own LastPicture. White is the transparent
    // colour, so the paper under the picture shows through.
    drawer.DrawPicture(tp, QStringLiteral("C000"), dpi, false, picture, size);
    QVERIFY(picture == &drawer.LastPicture());
    QCOMPARE(picture->image.size(), QSize(drawn, drawn));
    QVERIFY(picture->transparent);
    QCOMPARE(picture->transparentColor, clWhite);
}

void TestDocPictures::drawerPictures()
{
    TImagePrinter printer(300, 210, 297);
    TTablePrinter tp(printer);
    TDocPictureDrawer drawer;
    // Attach routes tp's OnDrawPicture to this drawer, so the calls below go through the printer
    // just as a document's pictures would.
    drawer.Attach(tp);
    const TPicture* picture = nullptr;
    QSize size;
    tp.OnDrawPicture(tp, QStringLiteral("C000090270"), 150, false, picture, size);
    // A dial at 150 dpi is 460 pixels wide, so the geometry must be built for 460 to find its
    // markers.
    const TDialGeometry dial(460);
    QVERIFY(Dark(picture->image, dial.Marker(90)));
    QVERIFY(Dark(picture->image, dial.Marker(270)));
    tp.OnDrawPicture(tp, QStringLiteral("F060004000600"), 300, false, picture, size);
    const TCoverGeometry cover(919, 600, 400, 600);
    QVERIFY(Dark(picture->image, QPoint(cover.hole.left(), cover.hole.center().y())));
    QVERIFY(White(picture->image, cover.hole.center()));
    // Another first letter: nothing but a white picture for an unknown kind.
    tp.OnDrawPicture(tp, QStringLiteral("Z"), 300, false, picture, size);
    QCOMPARE(picture->image.size(), QSize(919, 919));
    // 459,123 is the top of a dial's circle at 919. It stays white because a picture of an unknown
    // kind is left blank.
    QVERIFY(White(picture->image, QPoint(459, 123)));
}

// Unlike the GUI-less server tests, this runs under an application object that can draw text into
// images, which the dial's labels need.
QTEST_MAIN(TestDocPictures)
#include "tst_docpictures.moc"
