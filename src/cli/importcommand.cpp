// kelvada-cli import --db FILE --in FILE.xdb [--yes-later-version]

#include "cli/bulkcommand.h"
#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "projects/projectfile.h"
#include "shell/resources.h"

namespace kelvada {

namespace {

// Imports a project file: run opens the database, reads the file name, loads the build number from
// the version resource and hands all of it to ImportProject, which asks the prompter before
// reading a later build's file.
class ImportCommand final : public BulkCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override { return QStringLiteral("read a project file"); }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral("usage: kelvada-cli import --db FILE --in FILE.xdb [--yes-later-version]\n"
                              "Reads a project file into the database in one transaction and prints the\n"
                              "new project's id. A file of a later build is read only with\n"
                              "--yes-later-version.\n");
    }
    // --in takes a file name; --yes-later-version is a plain switch whose presence is handed to
    // the console prompter.
    void declareCommandOptions(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("in"), QStringLiteral("project file"), QStringLiteral("FILE")});
        parser.addOption({QStringLiteral("yes-later-version"), QStringLiteral("read files of later builds")});
    }
};

CommandOutcome ImportCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    Datasets datasets;
    openDatabase(options, datasets);
    const QString file = required(options, QStringLiteral("in"));
    InitResources();
    QString buildNo, buildDate;
    // The build number passed to ImportProject comes from this resource, so the command stops
    // before the project file is opened when it is missing.
    if (!ReadVersionInfo(buildNo, buildDate)) throw CommandFailure{QStringLiteral("the version resource is missing")};
    // The prompter writes its questions to standard error and is told up front whether a
    // later-version file may be accepted.
    ConsolePrompter prompter(io.err, options.isSet(QStringLiteral("yes-later-version")));
    SilentProgress progress;
    int project = 0;
    // project stays 0 unless ImportProject succeeds; on failure nothing is written to standard
    // output.
    if (!ImportProject(datasets, file, buildNo.toInt(), prompter, progress, &project)) return CommandOutcome::Failed;
    // Only the new project's id goes to standard output, so a script can capture it.
    io.out << project << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeImportCommand()
{
    return std::make_unique<ImportCommand>();
}

} // namespace kelvada
