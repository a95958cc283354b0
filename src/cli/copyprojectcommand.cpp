// kelvada-cli copy-project --db FILE --project ID --name NAME

#include "cli/bulkcommand.h"
#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "db/noderecords.h"
#include "db/sqltext.h"
#include "projects/copying.h"

namespace kelvada {

namespace {

// Checks that the project exists and that the new name is unused, then copies with CopyProject and
// prints the new id.
class CopyProjectCommand final : public BulkCommand {
public:
    QString name() const override { return QStringLiteral("copy-project"); }
    QString summary() const override { return QStringLiteral("copy a project under a new name"); }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral("usage: kelvada-cli copy-project --db FILE --project ID --name NAME\n"
                              "Copies the project with its sections, manholes, modules and prices under a\n"
                              "new, unused name and prints the copy's id.\n");
    }
    void declareCommandOptions(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("project"), QStringLiteral("project id"), QStringLiteral("ID")});
        parser.addOption({QStringLiteral("name"), QStringLiteral("name of the copy"), QStringLiteral("NAME")});
    }
};

// Steps run in order: open the database, read the options, check the source project (a missing one
// is a usage error), check the name, and only then copy.
CommandOutcome CopyProjectCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    Datasets datasets;
    openDatabase(options, datasets);
    const int project = requiredNumber(options, QStringLiteral("project"));
    const QString name = required(options, QStringLiteral("name"));
    ConsolePrompter prompter(io.err);
    int exists = 0;
    if (!QueryInteger(datasets.dsCom, FormatSQL(QStringLiteral("SELECT count(*) FROM projekt WHERE azon=%d"), project),
                      exists, prompter))
        return CommandOutcome::Failed;
    if (exists == 0) throw CommandUsageError{QStringLiteral("no project %1").arg(project)};
    // A true result from CheckProjectNameExists ends the command as failed before anything is
    // copied.
    if (CheckProjectNameExists(datasets.dsCom, name, prompter)) return CommandOutcome::Failed;
    int copy = 0;
    if (!CopyProject(datasets.dsCom, project, name, copy, prompter)) return CommandOutcome::Failed;
    // Only the new project's id goes to standard output, so a script can read it directly.
    io.out << copy << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeCopyProjectCommand()
{
    return std::make_unique<CopyProjectCommand>();
}

} // namespace kelvada
