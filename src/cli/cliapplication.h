#pragma once
// The application object of kelvada-cli: a core application, or for a command that draws (fonts,
// painters, PDF) a GUI application on the screenless platform unless QT_QPA_PLATFORM names another.

#include <QCoreApplication>

#include <memory>

namespace kelvada {

// The application for the command named by argv[1].
std::unique_ptr<QCoreApplication> CreateCliApplication(int& argc, char** argv);

} // namespace kelvada
