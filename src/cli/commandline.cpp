/*
 * Parses a bulk command's arguments on its own parser with --db and -h/--help. parse returns true
 * when help was asked, so the caller shows help and checks nothing else. required, requiredNumber
 * and openDatabase raise CommandUsageError, and usageError writes the message with the usage and
 * returns kExitUsage.
 */
#include "commandline.h"

#include <QFileInfo>

namespace kelvada {

TBulkCommandLine::TBulkCommandLine(const QString& command, const QString& usage) : command_(command), usage_(usage)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(
        {QStringLiteral("db"), QStringLiteral("the Kelvada database (pelkom.sdb)"), QStringLiteral("FILE")});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this help")});
}

bool TBulkCommandLine::parse(const QStringList& args)
{
    // QCommandLineParser takes the first element as the program name, so the command name is put
    // in front of the arguments.
    if (!parser.parse(QStringList{command_} + args)) throw CommandUsageError{parser.errorText()};
    if (parser.isSet(QStringLiteral("help"))) return true;
    // No positional arguments are taken, and only the first surplus one is reported.
    if (!parser.positionalArguments().isEmpty())
        throw CommandUsageError{QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first())};
    return false;
}

QString TBulkCommandLine::required(const QString& name) const
{
    const QString value = parser.value(name);
    if (!parser.isSet(name) || value.isEmpty()) throw CommandUsageError{QStringLiteral("--%1 is required").arg(name)};
    return value;
}

int TBulkCommandLine::requiredNumber(const QString& name) const
{
    const QString text = required(name);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0)
        throw CommandUsageError{QStringLiteral("--%1 needs a non-negative whole number, got \"%2\"").arg(name, text)};
    return value;
}

void TBulkCommandLine::openDatabase(Datasets& datasets) const
{
    const QString db = required(QStringLiteral("db"));
    // A server database name is not exempted here, so only a value naming an existing file passes.
    if (!QFileInfo(db).isFile()) throw CommandUsageError{QStringLiteral("database file \"%1\" not found").arg(db)};
    datasets.setDatabaseFile(db);
}

int TBulkCommandLine::usageError(QTextStream& err, const CommandUsageError& error) const
{
    err << "kelvada-cli " << command_ << ": " << error.message << "\n" << usage_;
    // Flushed so the text is written before the caller returns the exit code.
    err.flush();
    return kExitUsage;
}

} // namespace kelvada
