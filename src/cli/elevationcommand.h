#pragma once
// kelvada-cli elevation --db FILE --manhole ID --png OUT [--svg OUT] [--size WIDTHxHEIGHT]
// Writes the elevation drawing of one stored manhole as a PNG picture and/or an SVG drawing.

#include <QStringList>

namespace kelvada {

// Arguments after "elevation"; returns the exit code: 0 written, 1 unknown manhole, unreadable
// database or unwritable output (nothing written then), 2 usage error. Needs a QGuiApplication.
int RunElevationCommand(const QStringList& arguments);

// The whole "elevation" command from main's arguments: creates the (screenless) application and runs it.
int RunElevationMain(int argc, char** argv);

} // namespace kelvada
