// kelvada-cli render DEFINITION.xml [--pdf OUT.pdf [--pictures]] [--png-dir DIR] [--dpi 150] [--quality 90]
// Lays a table definition out on an A4 portrait printer with the preview's margins and page numbers,
// writes it as PDF (with text, or of page pictures with --pictures) and/or one PNG per page, and
// prints the page count. --dpi sets the PNG pages and the page pictures, --quality the page pictures
// only: given where nothing takes them they are a bad argument rather than silently ignored. An
// invalid definition is a failure (exit code 1) with the table printer's message.

#include "cli/commands.h"
#include "documents/definitionfile.h"
#include "documents/documentfonts.h"
#include "documents/renderdocument.h"
#include "shell/resources.h"

namespace kelvada {

namespace {

// One of the allowed values, or a bad argument.
int ReadChoice(const QCommandLineParser& options, const QString& name, int low, int high, const QList<int>& allowed,
               int fallback)
{
    if (!options.isSet(name)) return fallback;
    bool ok = false;
    const int value = options.value(name).toInt(&ok);
    if (!ok || value < low || value > high || (!allowed.isEmpty() && !allowed.contains(value)))
        throw CommandUsageError{QStringLiteral("--%1 does not take \"%2\"").arg(name, options.value(name))};
    return value;
}

class RenderCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("render"); }
    QString summary() const override { return QStringLiteral("render a table definition to PDF or PNG pages"); }
    bool draws() const override { return true; }
    qsizetype positionalArguments() const override { return 1; }
    void declareOptions(QCommandLineParser& parser) const override;
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;
    // Every bad argument gets the usage line first, then what was wrong.
    void reportUsageError(QTextStream& err, const QString& message) const override
    {
        err << "usage: kelvada-cli render DEFINITION.xml [--pdf OUT.pdf [--pictures]] [--png-dir DIR] "
               "[--dpi 100|150|300] [--quality 10..100]\n";
        if (!message.isEmpty()) err << "kelvada-cli render: " << message << "\n";
    }
};

void RenderCommand::declareOptions(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("DEFINITION.xml"), QStringLiteral("The table definition."));
    parser.addOptions(
        {{QStringLiteral("pdf"), QStringLiteral("Write the document as a PDF file with text."),
          QStringLiteral("OUT.pdf")},
         {QStringLiteral("pictures"), QStringLiteral("Write the PDF as JPEG page pictures (--dpi, --quality).")},
         {QStringLiteral("png-dir"), QStringLiteral("Write one PNG picture per page into the folder."),
          QStringLiteral("DIR")},
         {QStringLiteral("dpi"), QStringLiteral("Resolution of the pages: 100, 150 or 300 (default 150)."),
          QStringLiteral("DPI")},
         {QStringLiteral("quality"), QStringLiteral("JPEG quality of the PDF page pictures, 10..100 (default 90)."),
          QStringLiteral("Q")}});
}

CommandOutcome RenderCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    TRenderOptions render;
    render.pdf = options.value(QStringLiteral("pdf"));
    render.pngDir = options.value(QStringLiteral("png-dir"));
    render.pictures = options.isSet(QStringLiteral("pictures"));
    if (render.pictures && render.pdf.isEmpty()) throw CommandUsageError{QStringLiteral("--pictures needs --pdf")};
    if (options.isSet(QStringLiteral("quality")) && !render.pictures)
        throw CommandUsageError{QStringLiteral("--quality needs --pictures")};
    if (options.isSet(QStringLiteral("dpi")) && !render.pictures && render.pngDir.isEmpty())
        throw CommandUsageError{QStringLiteral("--dpi needs --pictures or --png-dir")};
    render.dpi = ReadChoice(options, QStringLiteral("dpi"), 100, 300, {100, 150, 300}, render.dpi);
    render.quality = ReadChoice(options, QStringLiteral("quality"), 10, 100, {}, render.quality);
    render.definitionFile = options.positionalArguments().value(0);
    if (render.definitionFile.isEmpty()) throw CommandUsageError{QStringLiteral("the definition is missing")};
    if (render.pdf.isEmpty() && render.pngDir.isEmpty())
        throw CommandUsageError{QStringLiteral("--pdf or --png-dir is required")};
    const QStringList definition = ReadDefinitionFile(render.definitionFile);
    InitResources();
    RegisterDocumentFonts();
    SilentProgress progress;
    io.out << RenderDocument(definition, render, progress) << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeRenderCommand()
{
    return std::make_unique<RenderCommand>();
}

} // namespace kelvada
