#pragma once
// "kelvada-cli generate": the manhole generator from the command line, for batch use and for
// checking stacks without windows. It runs what saving the manhole page runs: the generation, the
// connectors appended outflow first, then the hole, then equal modules merged.

#include <QStringList>
#include <QTextStream>

namespace kelvada {

class Prompter;

// Arguments after "generate". Exit codes: 0 generated, 1 generation failed or the database cannot be
// read, 2 usage error (including values the manhole page's check refuses).
int RunGenerateCommand(const QStringList& args, QTextStream& out, QTextStream& err, Prompter& prompter);
QString GenerateCommandHelp();

} // namespace kelvada
