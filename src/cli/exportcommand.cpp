// kelvada-cli export --db FILE --project ID --out FILE.xdb

#include "cli/bulkcommand.h"
#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "projects/projectfile.h"
#include "shell/resources.h"

namespace kelvada {

namespace {

// The export command takes the usual bulk command steps from BulkCommand, and adds its own usage
// text and the --project and --out options through the two overrides below.
class ExportCommand final : public BulkCommand {
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override { return QStringLiteral("write a project file"); }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral("usage: kelvada-cli export --db FILE --project ID --out FILE.xdb\n"
                              "Writes the project into a project file; an existing file is replaced only\n"
                              "when the export succeeded.\n");
    }
    void declareCommandOptions(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("project"), QStringLiteral("project id"), QStringLiteral("ID")});
        parser.addOption({QStringLiteral("out"), QStringLiteral("project file"), QStringLiteral("FILE")});
    }
};

// Reads the database, the project id and the output path first, so bad arguments stop the command
// before any resource is loaded. The build number from the version resource goes into the file. A
// false result from ExportProject is a Failed outcome.
CommandOutcome ExportCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    Datasets datasets;
    openDatabase(options, datasets);
    const int project = requiredNumber(options, QStringLiteral("project"));
    const QString file = required(options, QStringLiteral("out"));
    // The resources must be initialised before ReadVersionInfo can find the version resource.
    // Without that resource the command throws, and no file is written.
    InitResources();
    QString buildNo, buildDate;
    if (!ReadVersionInfo(buildNo, buildDate)) throw CommandFailure{QStringLiteral("the version resource is missing")};
    ConsolePrompter prompter(io.err);
    SilentProgress progress;
    return ExportProject(datasets, project, file, buildNo, prompter, progress) ? CommandOutcome::Done
                                                                               : CommandOutcome::Failed;
}

} // namespace

std::unique_ptr<CliCommand> MakeExportCommand()
{
    return std::make_unique<ExportCommand>();
}

} // namespace kelvada
