#pragma once
// kelvada-cli render DEFINITION.xml [--pdf OUT.pdf] [--png-dir DIR] [--dpi 150] [--quality 90]
// Lays a table definition out on an A4 portrait printer with the preview's margins and page numbers,
// writes it as PDF and/or one PNG per page, and prints the page count.

#include <QStringList>

namespace kelvada {

// Arguments after "render"; returns the exit code (0 done, 1 invalid definition or failure, 2 usage).
// Needs a QGuiApplication.
int RunRenderCommand(const QStringList& arguments);

// The whole "render" command from main's arguments: creates the (screenless) application and runs it.
int RunRenderMain(int argc, char** argv);

} // namespace kelvada
