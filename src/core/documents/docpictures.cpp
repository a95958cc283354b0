/*
 * Decodes on-the-fly picture IDs into dial or cover requests and draws them for a TTablePrinter
 * through its OnDrawPicture callback. DrawPicture always reports the square size. When the picture
 * is needed, it prepares the shared bitmap and stores a vector callback that draws the request,
 * which also paints the bitmap for raster output. The returned pointer refers to picture_, so
 * every call replaces the previous picture.
 */
#include "documents/docpictures.h"

#include "documents/paintersurface.h"
#include "documents/picturescale.h"
#include "manhole/connectiondial.h"
#include "manhole/coverpicture.h"
#include "shell/rounding.h"

namespace kelvada {

namespace {

int ChunkValue(const QString& chunk)
{
    bool ok = false;
    // The chunk is trimmed, so " 45" reads as 45; text that is not a number reads as 0.
    const int value = chunk.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

TDocPictureRequest DecodeDocPictureID(const QString& id)
{
    TDocPictureRequest request;
    if (id.startsWith(QLatin1Char('C'))) {
        request.kind = TDocPictureRequest::Dial;
        // Angles are read in three-character steps from index 1, and a trailing piece shorter than
        // three is ignored: "C000090" gives [0, 90] and "C00009" gives [0].
        for (qsizetype at = 1; at + 3 <= id.size() && request.angles.size() < kMaxDialAngles; at += 3)
            request.angles.append(ChunkValue(id.mid(at, 3)));
    } else if (id.startsWith(QLatin1Char('F'))) {
        request.kind = TDocPictureRequest::Cover;
        // The fields are fixed at four characters: "F030001000120" gives diameter 300, top 100 and
        // left 120. A field missing from a shorter ID reads as 0, and any other first letter
        // leaves the kind None.
        request.diameter = ChunkValue(id.mid(1, 4));
        request.top = ChunkValue(id.mid(5, 4));
        request.left = ChunkValue(id.mid(9, 4));
    }
    return request;
}

int DocPictureSize(int dpi)
{
    // At 600 dpi this is 1838 and at 96 dpi 294, from 294.08 rounded.
    return ConvertResolution(919, dpi, 300);
}

void TDocPictureDrawer::Attach(TTablePrinter& printer)
{
    printer.OnDrawPicture = [this](TTablePrinter& sender, const QString& id, int dpi, bool onlyNeedsSize,
                                   const TPicture*& picture,
                                   QSize& size) { DrawPicture(sender, id, dpi, onlyNeedsSize, picture, size); };
}

void TDocPictureDrawer::DrawPicture(TTablePrinter& sender, const QString& id, int dpi, bool onlyNeedsSize,
                                    const TPicture*& picture, QSize& size)
{
    const int side = DocPictureSize(dpi);
    size = QSize(side, side);
    // A size-only request leaves picture_ as it was.
    if (onlyNeedsSize) return;

    // Above 100 dpi the drawing starts from a 919 px bitmap at 300 dpi, otherwise from 307 px at
    // 100 dpi, and is then brought to the requested dpi.
    const bool fine = dpi > 100;
    const int baseSide = fine ? 919 : 307;
    const int baseDPI = fine ? 300 : 100;
    picture_.transparent = true;
    picture_.transparentColor = clWhite;
    if (sender.VectorOutput) {
        // Only the size of the bitmap counts: the surface draws the vectors.
        const int scaledSide = ConvertResolution(baseSide, dpi, baseDPI);
        picture_.image = QImage(scaledSide, scaledSide, QImage::Format_Mono);
        picture_.image.fill(0);
    } else {
        picture_.image = QImage(baseSide, baseSide, QImage::Format_RGB32);
        picture_.image.fill(Qt::white);
        ScalePicture(picture_, baseDPI, dpi);
    }
    picture_.original = QImage();

    const TDocPictureRequest request = DecodeDocPictureID(id);
    QFont font = ToQFont(sender.Font());
    font.setPointSize(std::max(1, sender.Font().size));
    font.setBold(true);
    // The side is taken after scaling, so the drawing fits the final bitmap.
    const int pictureSide = picture_.width();
    // The dial and the cover are drawings: a PDF keeps them as vectors, a bitmap gets them painted.
    picture_.vector = [request, font, pictureSide, letter = InflowLetter](QPainter& painter) {
        if (request.kind == TDocPictureRequest::Dial) {
            DrawConnectionDial(painter, pictureSide, request.angles, font, letter);
        } else if (request.kind == TDocPictureRequest::Cover) {
            DrawCoverPicture(painter, pictureSide, request.diameter, request.top, request.left);
        }
    };
    if (!sender.VectorOutput) {
        QPainter painter(&picture_.image);
        picture_.vector(painter);
    }
    picture = &picture_;
}

} // namespace kelvada
