// kelvada-cli elevation --db FILE --manhole ID --png OUT [--svg OUT] [--size WIDTHxHEIGHT]
// Writes the elevation drawing of one stored manhole as a PNG picture and/or an SVG drawing. Exit
// code 1 for an unknown manhole, an unreadable database or an unwritable output (nothing written then).

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "db/sqltext.h"
#include "manhole/elevationdrawing.h"
#include "shell/wholefile.h"

#include <QImage>
#include <QSvgGenerator>

namespace kelvada {

namespace {

struct ElevationOptions {
    QString db;
    int manhole = 0;
    QString png;
    QString svg;
    QSize size{800, 1000};
};

QSize ReadSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false;
    bool okH = false;
    QSize size;
    if (parts.size() == 2) size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    if (!okW || !okH || size.width() < 200 || size.height() < 200 || size.width() > 10000 || size.height() > 10000)
        throw CommandUsageError{
            QStringLiteral("--size needs WIDTHxHEIGHT between 200 and 10000 pixels, got \"%1\"").arg(text)};
    return size;
}

ElevationOptions ReadOptions(const QCommandLineParser& parser)
{
    const QString db = QStringLiteral("db");
    const QString manhole = QStringLiteral("manhole");
    const QString png = QStringLiteral("png");
    const QString svg = QStringLiteral("svg");
    const QString size = QStringLiteral("size");
    if (!parser.isSet(db)) throw CommandUsageError{QStringLiteral("--db is required")};
    if (!parser.isSet(manhole)) throw CommandUsageError{QStringLiteral("--manhole is required")};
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
    if (parser.isSet(size)) o.size = ReadSize(parser.value(size));
    RequireDatabaseFile(o.db);
    return o;
}

bool WritePng(const TElevationData& data, const ElevationOptions& o, QIODevice& file)
{
    QImage image(o.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawManholeElevation(painter, QRectF(QPointF(0, 0), o.size), data);
    }
    return image.save(&file, "PNG");
}

bool WriteSvg(const TElevationData& data, const ElevationOptions& o, QIODevice& file)
{
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(o.size);
    generator.setViewBox(QRect(QPoint(0, 0), o.size));
    generator.setResolution(96);
    generator.setTitle(data.Name);
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    DrawManholeElevation(painter, QRectF(QPointF(0, 0), o.size), data);
    return painter.end();
}

// Writes every requested file; each replaces its target only when it was written whole.
bool WriteOutputs(const TElevationData& data, const ElevationOptions& o, QTextStream& err)
{
    struct Output {
        QString path;
        bool (*write)(const TElevationData&, const ElevationOptions&, QIODevice&);
    };
    for (const Output& output : {Output{o.png, WritePng}, Output{o.svg, WriteSvg}}) {
        if (output.path.isEmpty()) continue;
        TWholeFileWriter file(output.path);
        // The writer keeps the first failed write, which the SVG generator does not report.
        if (!file.open() || !output.write(data, o, *file.device()) || !file.commit()) {
            file.cancel(QStringLiteral("The drawing could not be made."));
            err << file.result().message << "\n";
            return false;
        }
    }
    return true;
}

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
    const ElevationOptions o = ReadOptions(options);
    Datasets datasets;
    datasets.setDatabaseFile(o.db);
    ConsolePrompter prompter(io.err);
    int stored = 0;
    if (!QueryInteger(datasets.dsCom2, FormatSQL(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%d"), o.manhole),
                      stored, prompter))
        return CommandOutcome::Failed;
    if (stored == 0) throw CommandFailure{QStringLiteral("no manhole with the identifier %1").arg(o.manhole)};
    TElevationData data;
    if (!QueryElevationData(datasets, o.manhole, data, prompter)) return CommandOutcome::Failed;
    if (!WriteOutputs(data, o, io.err)) return CommandOutcome::Failed;
    io.out << data.Name << ": " << data.Modules.size() << " modules, " << data.Connectors.size() << " connectors\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeElevationCommand()
{
    return std::make_unique<ElevationCommand>();
}

} // namespace kelvada
