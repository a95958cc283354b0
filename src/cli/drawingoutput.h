#pragma once
// What the drawing commands (elevation, profile) share: the --size option and the PNG and SVG files,
// each of which replaces its target only when it was written whole.

#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTextStream>

#include <functional>

namespace kelvada {

// WIDTHxHEIGHT in pixels, from `minimum` up to 10000x10000; otherwise a usage error.
QSize ReadDrawingSize(const QString& text, QSize minimum);

using DrawInto = std::function<void(QPainter&, const QRectF&)>;

struct DrawingFiles {
    QString png; // empty: none
    QString svg; // empty: none
    QSize size;
    QString title; // of the SVG document
};

// Draws into each requested file (the PNG on white). On a failure the message goes to `err`, the
// failed file's target is left as it was and the result is false.
bool WriteDrawingFiles(const DrawingFiles& files, const DrawInto& draw, QTextStream& err);

// A message on one line of the console: the line breaks of a message box become spaces.
QString OneLine(QString message);

} // namespace kelvada
