/*
 * Holds the checks and error reporting that every CLI command shares. RequireDatabaseFile vets a
 * named database, and both report functions write "kelvada-cli NAME: message" followed by the
 * command's usage.
 */
#include "cli/command.h"

#include "db/dataset.h"

#include <QFileInfo>

namespace kelvada {

void RequireDatabaseFile(const QString& file)
{
    // A server database is checked by connecting to it: its failure names the reason.
    if (IsServerDatabaseName(file)) return;
    if (!QFileInfo(file).isFile()) throw CommandUsageError{QStringLiteral("database file \"%1\" not found").arg(file)};
}

void CliCommand::reportParseError(QTextStream& err, const QCommandLineParser& parser, const QStringList&) const
{
    // With no parser text, the failure is a surplus argument. The first surplus one sits at index
    // positionalArguments(): a command taking one argument and given "a b" reports "b".
    if (!parser.errorText().isEmpty())
        reportUsageError(err, parser.errorText());
    else
        reportUsageError(err, QStringLiteral("unexpected argument \"%1\"")
                                  .arg(parser.positionalArguments().value(positionalArguments())));
}

void CliCommand::reportUsageError(QTextStream& err, const QString& message) const
{
    err << "kelvada-cli " << name() << ": " << message << "\n" << usage();
}

} // namespace kelvada
