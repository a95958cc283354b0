// kelvada-cli slk --db FILE (--project ID | --section ID) --out FILE.slk
// The manhole level summary of "Export Manhole Level Summary...", written as a SYLK file.

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "cli/nodedocumentcommand.h"
#include "documents/manholesummary.h"
#include "shell/resstrings.h"

namespace kelvada {

namespace {

// Opening the database and finding the node come from NodeDocumentCommand; this command adds only
// --out and writes the manhole level summary of the node.
class SlkCommand final : public NodeDocumentCommand {
public:
    QString name() const override { return QStringLiteral("slk"); }
    QString summary() const override
    {
        return QStringLiteral("the manhole level summary of a project or section as a SYLK file");
    }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    // Returning false tells the base class that a manhole is no node for this command, which takes
    // a project or a section.
    bool allowsManhole() const override { return false; }
    void declareDocumentOptions(QCommandLineParser& parser) const override
    {
        parser.addOption(
            {QStringLiteral("out"), QStringLiteral("The SYLK file to write."), QStringLiteral("FILE.slk")});
    }
};

CommandOutcome SlkCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    const QString file = options.value(QStringLiteral("out"));
    // Checked before anything is opened, so a missing output file is a usage error.
    if (file.isEmpty()) throw CommandUsageError{QStringLiteral("The output file is missing (--out FILE.slk).")};
    ConsolePrompter prompter(io.err);
    Datasets datasets;
    TDocNode node;
    // openNode reports its own failure on io.err, so only the outcome is returned here.
    if (!openNode(options, datasets, node, io.err, prompter)) return CommandOutcome::Failed;
    SilentProgress progress;
    // Questions and messages go through the prompter to io.err, so stdout gets nothing but the
    // success line below.
    if (!ExportManholeSummary(datasets.dsCom, node, file, prompter, progress)) return CommandOutcome::Failed;
    io.out << GetResString(AppConsts::sinfopexecuted) << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeSlkCommand()
{
    return std::make_unique<SlkCommand>();
}

} // namespace kelvada
