// kelvada-cli import-network --db FILE --template-manhole ID --in FILE.xml|FILE.csv [--network NAME]
//     [--section NAME] [--connector-map FILE.csv] [--strict] [--json]

#include "cli/bulkcommand.h"
#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "cli/drawingoutput.h"
#include "projects/networkimport.h"
#include "projects/networkstrings.h"
#include "shell/textformat.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelvada {

namespace {

// stored is null when nothing was stored, which gives an empty "manholes" array and a null
// "section"; "refused" comes from the preview either way. Example: with --strict and two refusals
// the output is {"section": null, "manholes": [], "refused": [two entries]}.
QJsonObject JsonOf(const TNetworkPreview& preview, const TNetworkImportResult* stored)
{
    QJsonArray manholes;
    if (stored)
        for (const TNetworkImportResult::Manhole& m : stored->manholes)
            manholes.append(QJsonObject{{QStringLiteral("name"), m.name}, {QStringLiteral("id"), m.id}});
    QJsonArray refused;
    for (const TNetworkManhole& m : preview.manholes)
        if (!m.accepted())
            refused.append(QJsonObject{{QStringLiteral("name"), m.name}, {QStringLiteral("reason"), m.reason}});
    return {{QStringLiteral("section"), stored ? QJsonValue(stored->sectionID) : QJsonValue()},
            {QStringLiteral("manholes"), manholes},
            {QStringLiteral("refused"), refused}};
}

// One line per structure the preview did not accept, such as "refused MH3: " followed by its
// reason.
void PrintRefusals(QTextStream& out, const TNetworkPreview& preview)
{
    for (const TNetworkManhole& m : preview.manholes)
        if (!m.accepted()) out << "refused " << m.name << ": " << m.reason << "\n";
}

class ImportNetworkCommand final : public BulkCommand {
public:
    QString name() const override { return QStringLiteral("import-network"); }
    QString summary() const override
    {
        return QStringLiteral("a new section of manholes from a LandXML or CSV pipe network");
    }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral(
            "usage: kelvada-cli import-network --db FILE --template-manhole ID --in FILE.xml|FILE.csv\n"
            "         [--network NAME] [--section NAME] [--connector-map FILE.csv] [--strict] [--json]\n"
            "Turns every structure of a pipe network into a manhole with the template manhole's parameters\n"
            "and stores them in one new section of the template's project, in one transaction; the template\n"
            "stays. Reads LandXML 1.0-1.2 PipeNetworks (the first network unless --network names one) or a\n"
            "CSV survey: lines name;northing;easting;rim level and name;from;to;diameter mm;material;invert\n"
            "at from;invert at to, in one file or two (--in twice), separated by \";\", \",\" or tabs. Files\n"
            "of at most 32 MB; a document type or entity declaration is refused. --connector-map holds lines\n"
            "material;diameter;connector code (diameter * for any). Prints the new section's id and a line\n"
            "per refused structure (--json: {\"section\": ID, \"manholes\": [{\"name\": N, \"id\": ID}],\n"
            "\"refused\": [{\"name\": N, \"reason\": TEXT}]}). Exit code 1 when nothing was stored: the file\n"
            "cannot be read, no network, nothing accepted, a database failure, or any refusal with --strict.\n");
    }
    void declareCommandOptions(QCommandLineParser& parser) const override
    {
        parser.addOption(
            {QStringLiteral("template-manhole"), QStringLiteral("template manhole id"), QStringLiteral("ID")});
        parser.addOption(
            {QStringLiteral("in"), QStringLiteral("network file (twice for two CSV files)"), QStringLiteral("FILE")});
        parser.addOption({QStringLiteral("network"), QStringLiteral("network of the file"), QStringLiteral("NAME")});
        parser.addOption(
            {QStringLiteral("section"), QStringLiteral("name of the new section"), QStringLiteral("NAME")});
        parser.addOption({QStringLiteral("connector-map"), QStringLiteral("material;diameter;connector code"),
                          QStringLiteral("FILE")});
        parser.addOption({QStringLiteral("strict"), QStringLiteral("store nothing when a structure is refused")});
        parser.addOption({QStringLiteral("json"), QStringLiteral("print the result as JSON")});
    }
};

CommandOutcome ImportNetworkCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    Datasets datasets;
    openDatabase(options, datasets);
    const int manhole = requiredNumber(options, QStringLiteral("template-manhole"));
    // Called only for its presence check; the values are read on the next line because --in may
    // appear twice for the two-file CSV form.
    required(options, QStringLiteral("in"));
    const QStringList files = options.values(QStringLiteral("in"));
    // An explicit but empty --section is a usage error instead of falling back to the network or
    // file name further down.
    if (options.isSet(QStringLiteral("section")) && options.value(QStringLiteral("section")).isEmpty())
        throw CommandUsageError{QStringLiteral("--section needs a name")};
    ConsolePrompter prompter(io.err);
    TNetworkTemplate tmpl;
    // The template is read before any file, and a missing manhole counts as a usage error because
    // its id came from the command line.
    if (!ReadNetworkTemplate(datasets.dsCom, manhole, tmpl, prompter))
        throw CommandUsageError{QStringLiteral("no manhole %1").arg(manhole)};

    TConnectorMap map;
    QString error;
    // The connector map is optional; a map that cannot be read stops the command before the
    // network files are opened.
    if (options.isSet(QStringLiteral("connector-map")) &&
        !ReadConnectorMapFile(options.value(QStringLiteral("connector-map")), map, error))
        throw CommandFailure{OneLine(error)};
    // All --in files are read together; a failure's text is flattened to one line for the error
    // message.
    const TNetworkFile file = ReadNetworkFiles(files);
    if (!file.ok()) throw CommandFailure{OneLine(file.error)};
    const QString networkName = options.value(QStringLiteral("network"));
    // Without --network the name is empty; the usage text says the first network of the file is
    // then taken.
    const TPipeNetwork* network = file.find(networkName);
    if (!network) throw CommandFailure{OneLine(Format(GetResString(NetworkStrings::serrnetnotfound), networkName))};

    SilentProgress progress;
    TNetworkPreview preview;
    // The preview decides for each structure whether it is accepted; nothing is stored yet.
    if (!PreviewNetwork(datasets.dsCom, *network, tmpl, map, prompter, progress, preview))
        return CommandOutcome::Failed;
    const bool json = options.isSet(QStringLiteral("json"));
    // Example: 12 previewed structures of which 10 are accepted give refused = 2.
    const int refused = static_cast<int>(preview.manholes.size()) - preview.acceptedCount();
    // Checked before storing, so with --strict no section is created when any structure is
    // refused; the refusals are still printed before the failure is thrown.
    if (options.isSet(QStringLiteral("strict")) && refused > 0) {
        if (json)
            io.out << QJsonDocument(JsonOf(preview, nullptr)).toJson(QJsonDocument::Compact) << "\n";
        else
            PrintRefusals(io.out, preview);
        throw CommandFailure{QStringLiteral("%1 structures refused; with --strict nothing was stored").arg(refused)};
    }
    // Name fallback: --section, then the network's name, then the first file's complete base name,
    // so "north.main.xml" gives "north.main".
    QString section = options.value(QStringLiteral("section"));
    if (section.isEmpty()) section = network->name;
    if (section.isEmpty()) section = QFileInfo(files.front()).completeBaseName();
    TNetworkImportResult stored;
    // When storing fails the text output still lists the refusals so the user sees them; JSON
    // output prints nothing then.
    if (!StoreNetworkPreview(datasets.dsCom, tmpl, preview, section, prompter, stored)) {
        if (!json) PrintRefusals(io.out, preview);
        return CommandOutcome::Failed;
    }
    // JSON puts the section id, stored manholes and refusals into one compact line; text output
    // prints the section id on the first line and then the refusals.
    if (json) {
        io.out << QJsonDocument(JsonOf(preview, &stored)).toJson(QJsonDocument::Compact) << "\n";
    } else {
        io.out << stored.sectionID << "\n";
        PrintRefusals(io.out, preview);
    }
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeImportNetworkCommand()
{
    return std::make_unique<ImportNetworkCommand>();
}

} // namespace kelvada
