// kelvada-cli elevation --db FILE --manhole ID --png OUT [--svg OUT] [--size WIDTHxHEIGHT]
// Writes the elevation drawing of one stored manhole as a PNG picture and/or an SVG drawing. Exit
// code 1 for an unknown manhole, an unreadable database or an unwritable output (nothing written then).

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "cli/drawingoutput.h"
#include "db/sqltext.h"
#include "manhole/elevationdrawing.h"

#include <QImage>

namespace kelvada {

namespace {

// The parsed arguments of the elevation command; without --size the drawing is 800 by 1000 pixels.
struct ElevationOptions {
    QString db;
    int manhole = 0;
    QString png;
    QString svg;
    QSize size{800, 1000};
};

// Missing options are refused first, then a manhole id that is not a positive decimal number (such
// as "0" or "12a"), then a bad size with a 200x200 minimum; RequireDatabaseFile runs last, after
// every argument was read.
ElevationOptions ReadElevationOptions(const QCommandLineParser& parser)
{
    const QString db = QStringLiteral("db");
    const QString manhole = QStringLiteral("manhole");
    const QString png = QStringLiteral("png");
    const QString svg = QStringLiteral("svg");
    const QString size = QStringLiteral("size");
    if (!parser.isSet(db)) throw CommandUsageError{QStringLiteral("--db is required")};
    if (!parser.isSet(manhole)) throw CommandUsageError{QStringLiteral("--manhole is required")};
    // Either output alone is enough; both may be given.
    if (!parser.isSet(png) && !parser.isSet(svg)) throw CommandUsageError{QStringLiteral("--png or --svg is required")};
    ElevationOptions o;
    o.db = parser.value(db);
    bool ok = false;
    o.manhole = parser.value(manhole).toInt(&ok, 10);
    if (!ok || o.manhole <= 0)
        throw CommandUsageError{
            QStringLiteral("--manhole needs a positive whole number, got \"%1\"").arg(parser.value(manhole))};
    o.png = parser.value(png);
    o.svg = parser.value(svg);
    if (parser.isSet(size)) o.size = ReadDrawingSize(parser.value(size), QSize(200, 200));
    RequireDatabaseFile(o.db);
    return o;
}

// draws() returns true, so the dispatcher refuses to run it outside a QGuiApplication.
class ElevationCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("elevation"); }
    QString summary() const override { return QStringLiteral("draw the stack of a stored manhole as PNG or SVG"); }
    bool draws() const override { return true; }
    void declareOptions(QCommandLineParser& parser) const override;
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral(
            "usage: kelvada-cli elevation --db FILE --manhole ID --png OUT [--svg OUT] [--size WIDTHxHEIGHT]\n");
    }
};

void ElevationCommand::declareOptions(QCommandLineParser& parser) const
{
    parser.addOptions(
        {{QStringLiteral("db"), QStringLiteral("The Kelvada database (pelkom.sdb)."), QStringLiteral("FILE")},
         {QStringLiteral("manhole"), QStringLiteral("The manhole's identifier (akna.azon)."), QStringLiteral("ID")},
         {QStringLiteral("png"), QStringLiteral("Write the drawing as a PNG picture."), QStringLiteral("OUT")},
         {QStringLiteral("svg"), QStringLiteral("Write the drawing as an SVG drawing."), QStringLiteral("OUT")},
         {QStringLiteral("size"), QStringLiteral("Size of the drawing in pixels (default 800x1000)."),
          QStringLiteral("WIDTHxHEIGHT")}});
}

CommandOutcome ElevationCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    const ElevationOptions o = ReadElevationOptions(options);
    Datasets datasets;
    datasets.setDatabaseFile(o.db);
    ConsolePrompter prompter(io.err);
    int stored = 0;
    // An unknown manhole is a CommandFailure, exit 1, rather than a usage error, since the
    // arguments themselves were well formed.
    if (!QueryInteger(datasets.dsCom2, FormatSQL(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%d"), o.manhole),
                      stored, prompter))
        return CommandOutcome::Failed;
    if (stored == 0) throw CommandFailure{QStringLiteral("no manhole with the identifier %1").arg(o.manhole)};
    TElevationData data;
    if (!QueryElevationData(datasets, o.manhole, data, prompter)) return CommandOutcome::Failed;
    // data is captured by reference; it outlives the callback, which WriteDrawingFiles uses only
    // before it returns.
    const auto draw = [&data](QPainter& painter, const QRectF& area) { DrawManholeElevation(painter, area, data); };
    // The manhole's name becomes the title of the SVG document.
    if (!WriteDrawingFiles({o.png, o.svg, o.size, data.Name}, draw, io.err)) return CommandOutcome::Failed;
    // A line such as "A1: 5 modules, 3 connectors" is printed only after every requested file was
    // written.
    io.out << data.Name << ": " << data.Modules.size() << " modules, " << data.Connectors.size() << " connectors\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeElevationCommand()
{
    return std::make_unique<ElevationCommand>();
}

} // namespace kelvada
