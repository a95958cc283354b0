#pragma once
// The two questions the window program answers on its command line, `--help` and `--version`, before
// any window or display exists: a user can ask them on a terminal, and the build writes the manual
// page from them. Every other argument is left to the single-instance hand-over, which ignores it.

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvada::ui {

// "kelvada 2.32": the program's name and version, as a manual page generator reads them.
QString ProgramVersionText();
// The usage of the `kelvada` command: what it does, its options, where the user's data lives.
QString ProgramHelpText();
// The text to print for the arguments (without the program's name): the help for "--help" or "-h",
// the version for "--version", whichever comes first; nothing when neither is asked for.
std::optional<QString> InformationRequested(const QStringList& arguments);

} // namespace kelvada::ui
