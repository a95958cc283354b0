// kelvada-cli copy-database --from FILE|URL --to FILE|URL

#include "cli/commands.h"
#include "db/access.h"
#include "db/copydatabase.h"

namespace kelvada {

namespace {

// Derives from CliCommand rather than BulkCommand and declares its own --from and --to in place of
// --db, as it works on two databases.
class CopyDatabaseCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("copy-database"); }
    QString summary() const override
    {
        return QStringLiteral("copy a whole database between a file and a server database");
    }
    void declareOptions(QCommandLineParser& parser) const override
    {
        // A single-dash word such as -from is read as --from.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption({QStringLiteral("from"),
                          QStringLiteral("the database copied (pelkom.sdb or postgresql://...)"),
                          QStringLiteral("FILE|URL")});
        parser.addOption({QStringLiteral("to"),
                          QStringLiteral("the database written: a new or empty file, or an empty server database"),
                          QStringLiteral("FILE|URL")});
    }
    // The help shows the fixed usage text whatever the parser holds.
    QString helpText(const QCommandLineParser&) const override { return usage(); }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral(
            "usage: kelvada-cli copy-database --from FILE|URL --to FILE|URL\n"
            "Copies the catalogue and every project, with their ids, from one database into another in one\n"
            "transaction: a file (pelkom.sdb) or a server database (postgresql://user@host[:port]/database).\n"
            "The target must hold no rows; a new file or a database without tables gets the schema first.\n"
            "Prints the number of tables and rows copied.\n");
    }

private:
    // An option that is missing or given with an empty value is a usage error (exit 2).
    static QString required(const QCommandLineParser& options, const QString& name)
    {
        const QString value = options.value(name);
        if (!options.isSet(name) || value.isEmpty())
            throw CommandUsageError{QStringLiteral("--%1 is required").arg(name)};
        return value;
    }
};

CommandOutcome CopyDatabaseCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    const QString from = required(options, QStringLiteral("from"));
    const QString to = required(options, QStringLiteral("to"));
    // Only the source goes through RequireDatabaseFile; the target may be a new file.
    RequireDatabaseFile(from);
    if (from == to) throw CommandUsageError{QStringLiteral("--from and --to name the same database")};
    // The two datasets are named dsExt and dsCom, and CopyDatabase takes its source and target
    // from them.
    Dataset source(QStringLiteral("dsExt"));
    source.setDatabaseName(from);
    Dataset target(QStringLiteral("dsCom"));
    target.setDatabaseName(to);
    try {
        const TCopySummary summary = CopyDatabase(source, target);
        io.out << summary.tables << " tables, " << summary.rows << " rows copied\n";
        return CommandOutcome::Done;
    } catch (const ECopyRefused& refused) {
        throw CommandFailure{refused.message() + QStringLiteral(" Nothing was written.")};
    } catch (const EDatabase& error) {
        // A right the copying user lacks (to create the team's roles, say) is the server administrator's
        // business: the server's own words name it, where the desk's message would speak of prices.
        if (IsNotPermittedError(error))
            throw CommandFailure{
                QStringLiteral("The database server refused: %1. Nothing was written.").arg(error.errorText())};
        // Line breaks of the message text become spaces so that the report stays on one console
        // line.
        throw CommandFailure{UpdateErrorText(error).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) +
                             QStringLiteral(" Nothing was written.")};
    }
}

} // namespace

std::unique_ptr<CliCommand> MakeCopyDatabaseCommand()
{
    return std::make_unique<CopyDatabaseCommand>();
}

} // namespace kelvada
