#include "cli/command.h"

namespace kelvada {

void CliCommand::reportParseError(QTextStream& err, const QCommandLineParser& parser, const QStringList&) const
{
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
