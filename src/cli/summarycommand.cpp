// kelvada-cli summary --db FILE (--project ID | --section ID | --manhole ID) [--no-consignation]
//     (--xml OUT.xml | --pdf OUT.pdf [--pictures [--dpi 100|150|300] [--quality 10..100]])
// The summary list document of a node, built by the same code as "Print Summary List...": written as
// the table definition the preview receives, or laid out on A4 with the preview's margins and saved
// as a PDF with text, or with --pictures as a PDF of page pictures. An output file is replaced only
// when it is complete.

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "cli/nodedocumentcommand.h"
#include "documents/documentfonts.h"
#include "documents/renderdocument.h"
#include "documents/sumlistdoc.h"
#include "pricing/currencies.h"
#include "pricing/mfcurrency.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/wholefile.h"

namespace kelvada {

namespace {

TWriteResult WriteDefinition(const QStringList& lines, const QString& fileName)
{
    return WriteWholeFile(fileName, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool ReadRange(const QCommandLineParser& parser, const QString& name, const QList<int>& allowed, int low, int high,
               int& value)
{
    if (!parser.isSet(name)) return true;
    bool ok = false;
    value = parser.value(name).toInt(&ok);
    if (!ok) return false;
    return allowed.isEmpty() ? value >= low && value <= high : allowed.contains(value);
}

class SummaryCommand final : public NodeDocumentCommand {
public:
    QString name() const override { return QStringLiteral("summary"); }
    QString summary() const override
    {
        return QStringLiteral("the summary list of a node, as its table definition or a PDF");
    }
    bool draws() const override { return true; }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    void declareDocumentOptions(QCommandLineParser& parser) const override
    {
        parser.addOption(
            {QStringLiteral("no-consignation"), QStringLiteral("Only the module list, no consignation forms.")});
        parser.addOption(
            {QStringLiteral("xml"), QStringLiteral("Write the table definition."), QStringLiteral("OUT.xml")});
        parser.addOption({QStringLiteral("pdf"), QStringLiteral("Write a PDF with text."), QStringLiteral("OUT.pdf")});
        parser.addOption(
            {QStringLiteral("pictures"), QStringLiteral("Write the PDF as JPEG page pictures (--dpi, --quality).")});
        parser.addOption({QStringLiteral("dpi"), QStringLiteral("Page picture resolution: 100, 150 or 300."),
                          QStringLiteral("DPI"), QStringLiteral("150")});
        parser.addOption({QStringLiteral("quality"), QStringLiteral("JPEG quality of the page pictures, 10..100."),
                          QStringLiteral("Q"), QStringLiteral("90")});
    }
};

CommandOutcome SummaryCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    const bool toXml = options.isSet(QStringLiteral("xml"));
    const bool toPdf = options.isSet(QStringLiteral("pdf"));
    TRenderOptions render;
    if (toXml == toPdf) throw CommandUsageError{QStringLiteral("Give exactly one of --xml and --pdf.")};
    render.pictures = options.isSet(QStringLiteral("pictures"));
    if (render.pictures && !toPdf) throw CommandUsageError{QStringLiteral("--pictures needs --pdf.")};
    // Resolution and quality shape only page pictures: a script that gives them expects pictures.
    if (!render.pictures && (options.isSet(QStringLiteral("dpi")) || options.isSet(QStringLiteral("quality"))))
        throw CommandUsageError{QStringLiteral("--dpi and --quality need --pictures.")};
    if (!ReadRange(options, QStringLiteral("dpi"), {100, 150, 300}, 0, 0, render.dpi) ||
        !ReadRange(options, QStringLiteral("quality"), {}, 10, 100, render.quality))
        throw CommandUsageError{QStringLiteral("--dpi takes 100, 150 or 300 and --quality 10..100.")};

    ConsolePrompter prompter(io.err);
    Datasets datasets;
    TDocNode node;
    if (!openNode(options, datasets, node, io.err, prompter)) return CommandOutcome::Failed;

    TCurrencyTable currencies;
    LoadCurrencies(datasets.dsCom, currencies, prompter);
    if (!CheckMfCurrency(datasets.dsCom, currencies, node.projectID, prompter)) return CommandOutcome::Failed;
    TSumListContext ctx{datasets.dsCom, prompter, currencies, AppSettings().ShowSKKTotal};
    QStringList lines;
    if (!GenSumListDoc(ctx, node, !options.isSet(QStringLiteral("no-consignation")), lines))
        return CommandOutcome::Failed;

    if (toXml) {
        const QString file = options.value(QStringLiteral("xml"));
        if (const TWriteResult written = WriteDefinition(lines, file); !written) {
            io.err << written.message << "\n";
            return CommandOutcome::Failed;
        }
        return CommandOutcome::Done;
    }
    InitResources();
    RegisterDocumentFonts();
    render.pdf = options.value(QStringLiteral("pdf"));
    SilentProgress progress;
    io.out << RenderDocument(lines, render, progress) << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeSummaryCommand()
{
    return std::make_unique<SummaryCommand>();
}

} // namespace kelvada
