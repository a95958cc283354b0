// kelvada-cli profile --db FILE --section ID --from NAME --png OUT [--svg OUT] [--size WIDTHxHEIGHT]
// Writes the profile of the flow path from one structure of a section imported from a pipe network:
// along the outflows to the end, the ground, the pipes and each manhole's stored stack. Exit code 1
// for a section without a network, a name the network does not hold (once), an unreadable database
// or an unwritable output (nothing written then).

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "db/sqltext.h"
#include "projects/networkstrings.h"
#include "projects/profiledrawing.h"
#include "shell/textformat.h"
#include "shell/wholefile.h"

#include <QSvgGenerator>

namespace kelvada {

namespace {

struct ProfileOptions {
    QString db;
    int section = 0;
    QString from;
    QString png;
    QString svg;
    QSize size{1600, 900};
};

QSize ReadSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false;
    bool okH = false;
    QSize size;
    if (parts.size() == 2) size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    if (!okW || !okH || size.width() < 400 || size.height() < 300 || size.width() > 10000 || size.height() > 10000)
        throw CommandUsageError{
            QStringLiteral("--size needs WIDTHxHEIGHT of 400x300 to 10000x10000 pixels, got \"%1\"").arg(text)};
    return size;
}

ProfileOptions ReadOptions(const QCommandLineParser& parser)
{
    for (const char* required : {"db", "section", "from"})
        if (!parser.isSet(QLatin1String(required)))
            throw CommandUsageError{QStringLiteral("--%1 is required").arg(QLatin1String(required))};
    if (!parser.isSet(QStringLiteral("png")) && !parser.isSet(QStringLiteral("svg")))
        throw CommandUsageError{QStringLiteral("--png or --svg is required")};
    ProfileOptions o;
    o.db = parser.value(QStringLiteral("db"));
    bool ok = false;
    o.section = parser.value(QStringLiteral("section")).toInt(&ok, 10);
    if (!ok || o.section <= 0)
        throw CommandUsageError{QStringLiteral("--section needs a positive whole number, got \"%1\"")
                                    .arg(parser.value(QStringLiteral("section")))};
    o.from = parser.value(QStringLiteral("from"));
    o.png = parser.value(QStringLiteral("png"));
    o.svg = parser.value(QStringLiteral("svg"));
    if (parser.isSet(QStringLiteral("size"))) o.size = ReadSize(parser.value(QStringLiteral("size")));
    RequireDatabaseFile(o.db);
    return o;
}

bool WritePng(const TNetworkProfile& profile, const ProfileOptions& o, QIODevice& file)
{
    return NetworkProfileImage(profile, o.size).save(&file, "PNG");
}

bool WriteSvg(const TNetworkProfile& profile, const ProfileOptions& o, QIODevice& file)
{
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(o.size);
    generator.setViewBox(QRect(QPoint(0, 0), o.size));
    generator.setResolution(96);
    generator.setTitle(profile.stations.empty() ? QString() : profile.stations.front().name);
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    DrawNetworkProfile(painter, QRectF(QPointF(0, 0), o.size), profile);
    return painter.end();
}

// Each file replaces its target only when it was written whole.
bool WriteOutputs(const TNetworkProfile& profile, const ProfileOptions& o, QTextStream& err)
{
    struct Output {
        QString path;
        bool (*write)(const TNetworkProfile&, const ProfileOptions&, QIODevice&);
    };
    for (const Output& output : {Output{o.png, WritePng}, Output{o.svg, WriteSvg}}) {
        if (output.path.isEmpty()) continue;
        TWholeFileWriter file(output.path);
        if (!file.open() || !output.write(profile, o, *file.device()) || !file.commit()) {
            file.cancel(QStringLiteral("The drawing could not be made."));
            err << file.result().message << "\n";
            return false;
        }
    }
    return true;
}

QString OneLine(QString message)
{
    return message.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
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
    const ProfileOptions o = ReadOptions(options);
    Datasets datasets;
    datasets.setDatabaseFile(o.db);
    ConsolePrompter prompter(io.err);
    int sections = 0;
    if (!QueryInteger(datasets.dsCom2,
                      FormatSQL(QStringLiteral("SELECT count(*) FROM szakasz WHERE azon=%d"), o.section), sections,
                      prompter))
        return CommandOutcome::Failed;
    if (sections == 0) throw CommandFailure{QStringLiteral("no section with the identifier %1").arg(o.section)};
    TSectionGeometry geometry;
    if (!QuerySectionGeometry(datasets.dsCom2, o.section, geometry, prompter)) return CommandOutcome::Failed;
    if (geometry.structures.empty()) throw CommandFailure{OneLine(GetResString(NetworkStrings::serrprofnonetwork))};
    TNetworkProfile profile;
    QString error;
    if (!FollowOutflows(geometry, o.from, profile, error)) throw CommandFailure{OneLine(error)};
    if (!AttachStoredStacks(datasets, profile, prompter)) return CommandOutcome::Failed;
    if (!WriteOutputs(profile, o, io.err)) return CommandOutcome::Failed;
    QStringList names;
    for (const TProfileStation& station : profile.stations)
        names << station.name;
    io.out << names.join(QStringLiteral(" -> ")) << ": " << QString::number(profile.length(), 'f', 2) << " m\n";
    if (!profile.stopNote.isEmpty()) io.out << OneLine(profile.stopNote) << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeProfileCommand()
{
    return std::make_unique<ProfileCommand>();
}

} // namespace kelvada
