#pragma once
// The bulk operations on projects from the command line: export, import, gensection, convert and
// copy-project. Each runs the same core operation as the window, in one transaction. Exit codes: 0
// success, 1 the operation failed (its message on standard error, the database unchanged), 2 bad
// arguments.

#include <QStringList>
#include <QTextStream>

namespace kelvada {

int RunExportCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int RunImportCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int RunGenSectionCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int RunConvertCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int RunCopyProjectCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kelvada
