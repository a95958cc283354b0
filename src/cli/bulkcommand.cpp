/*
 * Gives the bulk commands their common option handling. declareOptions reads single-dash words as
 * long options and adds --db before the command's own options. required, requiredNumber and
 * openDatabase turn a missing or bad value into a CommandUsageError.
 */
#include "cli/bulkcommand.h"

namespace kelvada {

void BulkCommand::declareOptions(QCommandLineParser& parser) const
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(
        {QStringLiteral("db"), QStringLiteral("the Kelvada database (pelkom.sdb)"), QStringLiteral("FILE")});
    declareCommandOptions(parser);
}

QString BulkCommand::required(const QCommandLineParser& options, const QString& name)
{
    const QString value = options.value(name);
    // An option given with an empty value counts as missing.
    if (!options.isSet(name) || value.isEmpty()) throw CommandUsageError{QStringLiteral("--%1 is required").arg(name)};
    return value;
}

int BulkCommand::requiredNumber(const QCommandLineParser& options, const QString& name)
{
    const QString text = required(options, name);
    bool ok = false;
    // Parsed in base 10, so "010" is ten; text beyond the int range fails, and a negative such as
    // "-3" is refused.
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0)
        throw CommandUsageError{QStringLiteral("--%1 needs a non-negative whole number, got \"%2\"").arg(name, text)};
    return value;
}

void BulkCommand::openDatabase(const QCommandLineParser& options, Datasets& datasets)
{
    const QString db = required(options, QStringLiteral("db"));
    // Checked before setDatabaseFile, so a missing file name is refused instead of being opened.
    RequireDatabaseFile(db);
    datasets.setDatabaseFile(db);
}

} // namespace kelvada
