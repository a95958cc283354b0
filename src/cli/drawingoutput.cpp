/*
 * Makes the drawing files of the drawing commands and parses their size option. WriteDrawingFiles
 * runs the same draw callback once per requested file, the PNG first and then the SVG, each
 * through a TWholeFileWriter that is opened, written and committed, or cancelled on the first
 * failure. It stops at the first failure, so a PNG already committed stays when the SVG then
 * fails.
 */
#include "cli/drawingoutput.h"

#include "cli/command.h"
#include "shell/wholefile.h"

#include <QImage>
#include <QStringList>
#include <QSvgGenerator>

namespace kelvada {

namespace {

// The largest accepted width or height in pixels; ReadDrawingSize refuses anything beyond it.
constexpr int kLargestSide = 10000;

bool WritePng(const DrawingFiles& files, const DrawInto& draw, QIODevice& device)
{
    // The picture has no alpha channel, so it is filled white before drawing.
    QImage image(files.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is ended by the end of this block, before the image is saved.
        QPainter painter(&image);
        draw(painter, QRectF(QPointF(0, 0), files.size));
    }
    return image.save(&device, "PNG");
}

bool WriteSvg(const DrawingFiles& files, const DrawInto& draw, QIODevice& device)
{
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(files.size);
    generator.setViewBox(QRect(QPoint(0, 0), files.size));
    generator.setResolution(96);
    generator.setTitle(files.title);
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    draw(painter, QRectF(QPointF(0, 0), files.size));
    return painter.end();
}

} // namespace

QSize ReadDrawingSize(const QString& text, QSize minimum)
{
    // "800x1000" gives 800 by 1000; "800x" or "1x2x3" leave a flag false and end in the usage
    // error below.
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false;
    bool okH = false;
    QSize size;
    if (parts.size() == 2) size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    if (!okW || !okH || size.width() < minimum.width() || size.height() < minimum.height() ||
        size.width() > kLargestSide || size.height() > kLargestSide)
        throw CommandUsageError{QStringLiteral("--size needs WIDTHxHEIGHT of %1x%2 to %3x%3 pixels, got \"%4\"")
                                    .arg(minimum.width())
                                    .arg(minimum.height())
                                    .arg(kLargestSide)
                                    .arg(text)};
    return size;
}

bool WriteDrawingFiles(const DrawingFiles& files, const DrawInto& draw, QTextStream& err)
{
    struct Output {
        QString path;
        bool (*write)(const DrawingFiles&, const DrawInto&, QIODevice&);
    };
    // A path left empty skips its format; both may be skipped, and then the result is true with
    // nothing written.
    for (const Output& output : {Output{files.png, WritePng}, Output{files.svg, WriteSvg}}) {
        if (output.path.isEmpty()) continue;
        TWholeFileWriter file(output.path);
        // The writer keeps the first failed write, which the SVG generator does not report.
        if (!file.open() || !output.write(files, draw, *file.device()) || !file.commit()) {
            file.cancel(QStringLiteral("The drawing could not be made."));
            err << file.result().message << "\n";
            return false;
        }
    }
    return true;
}

QString OneLine(QString message)
{
    // Both '|' and CRLF become single spaces.
    return message.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

} // namespace kelvada
