// kelvada-cli profile --db FILE --section ID --from NAME --png OUT [--svg OUT] [--size WIDTHxHEIGHT]
// Writes the profile of the flow path from one structure of a section imported from a pipe network:
// along the outflows to the end, the ground, the pipes and each manhole's stored stack. Exit code 1
// for a section without a network, a name the network does not hold (once), an unreadable database
// or an unwritable output (nothing written then).

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "cli/drawingoutput.h"
#include "db/sqltext.h"
#include "projects/networkstrings.h"
#include "projects/profiledrawing.h"
#include "shell/textformat.h"

namespace kelvada {

namespace {

// The validated options; size stays 1600x900 unless --size is given.
struct ProfileOptions {
    QString db;
    int section = 0;
    QString from;
    QString png;
    QString svg;
    QSize size{1600, 900};
};

ProfileOptions ReadProfileOptions(const QCommandLineParser& parser)
{
    // Each of --db, --section and --from is required on its own, and at least one of --png and
    // --svg must be given.
    for (const char* required : {"db", "section", "from"})
        if (!parser.isSet(QLatin1String(required)))
            throw CommandUsageError{QStringLiteral("--%1 is required").arg(QLatin1String(required))};
    if (!parser.isSet(QStringLiteral("png")) && !parser.isSet(QStringLiteral("svg")))
        throw CommandUsageError{QStringLiteral("--png or --svg is required")};
    ProfileOptions o;
    o.db = parser.value(QStringLiteral("db"));
    bool ok = false;
    // Base 10 is fixed, so "010" is read as ten and "0x10" is refused.
    o.section = parser.value(QStringLiteral("section")).toInt(&ok, 10);
    if (!ok || o.section <= 0)
        throw CommandUsageError{QStringLiteral("--section needs a positive whole number, got \"%1\"")
                                    .arg(parser.value(QStringLiteral("section")))};
    o.from = parser.value(QStringLiteral("from"));
    o.png = parser.value(QStringLiteral("png"));
    o.svg = parser.value(QStringLiteral("svg"));
    if (parser.isSet(QStringLiteral("size")))
        o.size = ReadDrawingSize(parser.value(QStringLiteral("size")), QSize(400, 300));
    // Checked only after all argument checks, so usage errors are reported before a missing
    // database file.
    RequireDatabaseFile(o.db);
    return o;
}

class ProfileCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("profile"); }
    QString summary() const override
    {
        return QStringLiteral("draw the profile of a flow path of an imported pipe network as PNG or SVG");
    }
    bool draws() const override { return true; }
    void declareOptions(QCommandLineParser& parser) const override;
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral("usage: kelvada-cli profile --db FILE --section ID --from NAME --png OUT [--svg OUT] "
                              "[--size WIDTHxHEIGHT]\n");
    }
};

void ProfileCommand::declareOptions(QCommandLineParser& parser) const
{
    parser.addOptions(
        {{QStringLiteral("db"), QStringLiteral("The Kelvada database (pelkom.sdb)."), QStringLiteral("FILE")},
         {QStringLiteral("section"),
          QStringLiteral("The section's identifier (szakasz.azon), imported from a network."), QStringLiteral("ID")},
         {QStringLiteral("from"), QStringLiteral("The structure the path starts at."), QStringLiteral("NAME")},
         {QStringLiteral("png"), QStringLiteral("Write the drawing as a PNG picture."), QStringLiteral("OUT")},
         {QStringLiteral("svg"), QStringLiteral("Write the drawing as an SVG drawing."), QStringLiteral("OUT")},
         {QStringLiteral("size"), QStringLiteral("Size of the drawing in pixels (default 1600x900)."),
          QStringLiteral("WIDTHxHEIGHT")}});
}

CommandOutcome ProfileCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    const ProfileOptions o = ReadProfileOptions(options);
    Datasets datasets;
    datasets.setDatabaseFile(o.db);
    ConsolePrompter prompter(io.err);
    int sections = 0;
    // The section is counted first so that a missing section (count 0) gets its own message,
    // separate from an existing section with no network.
    if (!QueryInteger(datasets.dsCom2,
                      FormatSQL(QStringLiteral("SELECT count(*) FROM szakasz WHERE azon=%d"), o.section), sections,
                      prompter))
        return CommandOutcome::Failed;
    if (sections == 0) throw CommandFailure{QStringLiteral("no section with the identifier %1").arg(o.section)};
    TSectionGeometry geometry;
    if (!QuerySectionGeometry(datasets.dsCom2, o.section, geometry, prompter)) return CommandOutcome::Failed;
    // An existing section without structures was not imported from a network.
    if (geometry.structures.empty()) throw CommandFailure{OneLine(GetResString(NetworkStrings::serrprofnonetwork))};
    TNetworkProfile profile;
    QString error;
    // The path starts at the named structure and follows the outflows; a name the network does not
    // hold ends the command with the error on one line.
    if (!FollowOutflows(geometry, o.from, profile, error)) throw CommandFailure{OneLine(error)};
    // The manholes' stored stacks are added only after the path is known.
    if (!AttachStoredStacks(datasets, profile, prompter)) return CommandOutcome::Failed;
    // The lambda holds profile by reference and is handed to WriteDrawingFiles, which draws with
    // it into each output.
    const auto draw = [&profile](QPainter& painter, const QRectF& area) { DrawNetworkProfile(painter, area, profile); };
    // The first station's name becomes the title; an empty profile gives an empty title.
    const QString title = profile.stations.empty() ? QString() : profile.stations.front().name;
    if (!WriteDrawingFiles({o.png, o.svg, o.size, title}, draw, io.err)) return CommandOutcome::Failed;
    QStringList names;
    for (const TProfileStation& station : profile.stations)
        names << station.name;
    // Summary line such as "MH1 -> MH2 -> MH3: 84.25 m", with the length at two decimals.
    io.out << names.join(QStringLiteral(" -> ")) << ": " << QString::number(profile.length(), 'f', 2) << " m\n";
    // A note on where the path stopped, when there is one, follows on its own line.
    if (!profile.stopNote.isEmpty()) io.out << OneLine(profile.stopNote) << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeProfileCommand()
{
    return std::make_unique<ProfileCommand>();
}

} // namespace kelvada
