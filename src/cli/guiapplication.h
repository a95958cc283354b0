#pragma once
// Commands that draw (rendering, PDF output) run under a screenless GUI application of their own.

#include <QStringList>

#include <functional>

namespace kelvada {

// Creates the application (offscreen unless QT_QPA_PLATFORM says otherwise) and runs the command
// with the arguments after the command name.
int RunWithGuiApplication(int argc, char** argv, const std::function<int(const QStringList&)>& command);

} // namespace kelvada
