#pragma once
// The dispatcher of kelvada-cli: finds the command named by the first argument, parses the rest with
// the command's options, answers --help, runs it and turns the outcome into the exit code. The
// executable, the tests and the fuzz target all run commands through it.

#include "cli/command.h"

#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace kelvada {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Every command, in the order of "kelvada-cli --help".
const std::vector<std::unique_ptr<CliCommand>>& CliCommands();
// The command of that name, or null.
const CliCommand* FindCliCommand(const QString& name);

// Runs "COMMAND [OPTIONS]" (the program's arguments after its own name) and returns the exit code:
// 0 done, 1 failed, 2 bad arguments. A drawing command needs a QGuiApplication.
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace kelvada
