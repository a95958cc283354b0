// kelvada-cli update-catalogue --db FILE --from NEW.sdb [--dry-run] [--yes] [--delivered-prices]

#include "cli/bulkcommand.h"
#include "cli/commands.h"
#include "pricing/catalogueupdate.h"

#include <limits>

namespace kelvada {

namespace {

// Opening the database and reading required options come from BulkCommand; run always prints a
// preview first and writes only with --yes.
class UpdateCatalogueCommand final : public BulkCommand {
public:
    QString name() const override { return QStringLiteral("update-catalogue"); }
    QString summary() const override { return QStringLiteral("replace the catalogue by a newer delivered one"); }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral(
            "usage: kelvada-cli update-catalogue --db FILE --from NEW.sdb [--dry-run] [--yes] [--delivered-prices]\n"
            "Compares the catalogue of the database with the delivered database NEW.sdb and prints what\n"
            "changes: list prices up and down per manufacturer, modules added and withdrawn, the stored\n"
            "manholes that use a withdrawn module, and the prices changed in maintenance mode that the new\n"
            "catalogue changes. Only with --yes is the catalogue replaced: the database is first copied to\n"
            "FILE.bak-EDITION, then, in one transaction, the catalogue tables are replaced while projects,\n"
            "sections, manholes, agreed prices, the maintenance password and the prices changed in\n"
            "maintenance mode are kept (with --delivered-prices the new catalogue's prices win where the\n"
            "two differ). A server database (--db postgresql://...) is not copied: the update is one\n"
            "transaction of the server, allowed to a maintainer of the price list only. --dry-run only prints.\n"
            "Exit codes: 0 updated, printed (--dry-run) or already up to date; 1 not updated (no --yes,\n"
            "an older catalogue, a file that is no catalogue, a failure: the database is unchanged);\n"
            "2 bad arguments.\n");
    }
    void declareCommandOptions(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("from"), QStringLiteral("the delivered database"), QStringLiteral("NEW.sdb")});
        parser.addOption({QStringLiteral("dry-run"), QStringLiteral("only print what changes")});
        parser.addOption({QStringLiteral("yes"), QStringLiteral("update")});
        parser.addOption({QStringLiteral("delivered-prices"),
                          QStringLiteral("the new prices win over prices changed in maintenance mode")});
    }
};

// The reason and description texts use "\r\n" breaks, as the resource strings do, so they are
// turned into plain newlines for the console.
QString Plain(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

CommandOutcome UpdateCatalogueCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    Datasets datasets;
    openDatabase(options, datasets);
    const QString from = required(options, QStringLiteral("from"));
    const bool dryRun = options.isSet(QStringLiteral("dry-run"));
    const bool yes = options.isSet(QStringLiteral("yes"));
    // Giving both is a usage error (exit code 2) rather than letting one of them win.
    if (dryRun && yes) throw CommandUsageError{QStringLiteral("--dry-run and --yes exclude each other")};
    TCatalogueUpdatePreview preview;
    // A refused preview, such as a file that is no catalogue, becomes a failure with its reason;
    // nothing has been written at this point.
    try {
        preview = PreviewCatalogueUpdate(datasets, from);
    } catch (const ECatalogueRefused& refused) {
        throw CommandFailure{Plain(refused.reason)};
    }
    io.out << "Installed catalogue: edition " << preview.installed.name << " of " << preview.installed.date << "\n"
           << "Delivered catalogue: edition " << preview.delivered.name << " of " << preview.delivered.date << "\n";
    // A delivered catalogue that is not newer succeeds only when its date equals the installed
    // one; any other date counts as older and fails without writing.
    if (!IsNewerEdition(preview.delivered, preview.installed)) {
        if (preview.delivered.date == preview.installed.date) {
            io.out << "The catalogue is up to date.\n";
            return CommandOutcome::Done;
        }
        io.err << "kelvada-cli update-catalogue: the delivered catalogue is older than the database's; nothing was "
                  "written\n";
        return CommandOutcome::Failed;
    }
    io.out << Plain(DescribeCatalogueUpdate(preview, std::numeric_limits<int>::max())) << "\n";
    // --dry-run ends here with success, after the description.
    if (dryRun) return CommandOutcome::Done;
    // Without --yes the description is printed, but exit code 1 tells a script that nothing was
    // written.
    if (!yes) {
        io.err << "kelvada-cli update-catalogue: nothing was written; run again with --yes to update\n";
        return CommandOutcome::Failed;
    }
    // By default prices changed in maintenance mode are kept; --delivered-prices lets the new
    // catalogue's prices win where the two differ.
    const ConflictChoice choice =
        options.isSet(QStringLiteral("delivered-prices")) ? ConflictChoice::TakeDelivered : ConflictChoice::KeepMine;
    try {
        // The update is given the delivered file again, not the preview.
        const TCatalogueUpdateResult result = UpdateCatalogue(datasets, from, choice);
        io.out << "Updated to edition " << preview.delivered.name;
        // An empty backup name means no copy was made, as with a server database.
        if (result.backupFile.isEmpty())
            io.out << "\n";
        else
            io.out << "; the database as it was is saved as " << result.backupFile << "\n";
    } catch (const ECatalogueRefused& refused) {
        // A refusal during the update keeps its reason and adds that the database was not changed.
        throw CommandFailure{refused.reason + QStringLiteral(" The database is unchanged.")};
    } catch (const EDatabase& error) {
        // A server that refuses a user who is no maintainer says so in words, as the window does.
        if (IsNotPermittedError(error)) throw CommandFailure{Plain(UpdateErrorText(error))};
        // Any other database error reaches the caller unchanged.
        throw;
    }
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeUpdateCatalogueCommand()
{
    return std::make_unique<UpdateCatalogueCommand>();
}

} // namespace kelvada
