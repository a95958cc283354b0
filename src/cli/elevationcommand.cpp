#include "cli/elevationcommand.h"

#include "consoleprompter.h"
#include "db/sqltext.h"
#include "manhole/elevationdrawing.h"
#include "shell/wholefile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>
#include <QTextStream>

#include <optional>

namespace kelvada {

namespace {

struct ElevationOptions {
    QString db;
    int manhole = 0;
    QString png;
    QString svg;
    QSize size{800, 1000};
};

// The usage error's text, or nothing when the arguments are complete.
std::optional<QString> ParseOptions(QCommandLineParser& parser, const QStringList& arguments, ElevationOptions& o)
{
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The Kelvada database (pelkom.sdb)."),
                                QStringLiteral("FILE"));
    const QCommandLineOption manhole(QStringLiteral("manhole"), QStringLiteral("The manhole's identifier (akna.azon)."),
                                     QStringLiteral("ID"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Write the drawing as a PNG picture."),
                                 QStringLiteral("OUT"));
    const QCommandLineOption svg(QStringLiteral("svg"), QStringLiteral("Write the drawing as an SVG drawing."),
                                 QStringLiteral("OUT"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Size of the drawing in pixels (default 800x1000)."),
                                  QStringLiteral("WIDTHxHEIGHT"));
    parser.addOptions({db, manhole, png, svg, size});
    parser.addHelpOption();
    if (!parser.parse(QStringList{QStringLiteral("kelvada-cli elevation")} + arguments)) return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst());
    if (!parser.isSet(db)) return QStringLiteral("--db is required");
    if (!parser.isSet(manhole)) return QStringLiteral("--manhole is required");
    if (!parser.isSet(png) && !parser.isSet(svg)) return QStringLiteral("--png or --svg is required");
    o.db = parser.value(db);
    bool ok = false;
    o.manhole = parser.value(manhole).toInt(&ok, 10);
    if (!ok || o.manhole <= 0)
        return QStringLiteral("--manhole needs a positive whole number, got \"%1\"").arg(parser.value(manhole));
    o.png = parser.value(png);
    o.svg = parser.value(svg);
    if (parser.isSet(size)) {
        const QStringList parts = parser.value(size).split(QLatin1Char('x'));
        bool okW = false;
        bool okH = false;
        if (parts.size() == 2) o.size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
        if (!okW || !okH || o.size.width() < 200 || o.size.height() < 200 || o.size.width() > 10000 ||
            o.size.height() > 10000)
            return QStringLiteral("--size needs WIDTHxHEIGHT between 200 and 10000 pixels, got \"%1\"")
                .arg(parser.value(size));
    }
    if (!QFileInfo(o.db).isFile()) return QStringLiteral("database file \"%1\" not found").arg(o.db);
    return std::nullopt;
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

} // namespace

int RunElevationCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    ElevationOptions o;
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        ParseOptions(parser, {}, o);
        out << parser.helpText();
        return 0;
    }
    if (const auto usage = ParseOptions(parser, arguments, o)) {
        err << "kelvada-cli elevation: " << *usage << "\n"
            << "usage: kelvada-cli elevation --db FILE --manhole ID --png OUT [--svg OUT] [--size WIDTHxHEIGHT]\n";
        return 2;
    }
    Datasets datasets;
    datasets.setDatabaseFile(o.db);
    ConsolePrompter prompter(err);
    int stored = 0;
    if (!QueryInteger(datasets.dsCom2, FormatSQL(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%d"), o.manhole),
                      stored, prompter))
        return 1;
    if (stored == 0) {
        err << "kelvada-cli elevation: no manhole with the identifier " << o.manhole << "\n";
        return 1;
    }
    TElevationData data;
    if (!QueryElevationData(datasets, o.manhole, data, prompter)) return 1;
    if (!WriteOutputs(data, o, err)) return 1;
    out << data.Name << ": " << data.Modules.size() << " modules, " << data.Connectors.size() << " connectors\n";
    return 0;
}

namespace {

// Standard error carries the command's own messages; Qt's note about a missing runtime folder of a
// screenless session is not one of them.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
    QTextStream(stderr) << qFormatLogMessage(type, context, message) << "\n";
}

} // namespace

int RunElevationMain(int argc, char** argv)
{
    // Drawing needs fonts and painters but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(FilterQtMessages);
    QGuiApplication app(argc, argv);
    return RunElevationCommand(app.arguments().mid(2));
}

} // namespace kelvada
