#include "cli/summarycommand.h"

#include "cli/consoleprompter.h"
#include "cli/nodeoptions.h"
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

} // namespace

int RunSummaryCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    AddNodeOptions(parser, true);
    parser.addOption(
        {QStringLiteral("no-consignation"), QStringLiteral("Only the module list, no consignation forms.")});
    parser.addOption({QStringLiteral("xml"), QStringLiteral("Write the table definition."), QStringLiteral("OUT.xml")});
    parser.addOption(
        {QStringLiteral("pdf"), QStringLiteral("Write a PDF of page pictures."), QStringLiteral("OUT.pdf")});
    parser.addOption({QStringLiteral("dpi"), QStringLiteral("PDF resolution: 100, 150 or 300."), QStringLiteral("DPI"),
                      QStringLiteral("150")});
    parser.addOption({QStringLiteral("quality"), QStringLiteral("JPEG quality of the PDF pages, 10..100."),
                      QStringLiteral("Q"), QStringLiteral("90")});
    if (!ParseCommandLine(parser, QStringLiteral("summary"), arguments, err)) return kExitUsage;

    const bool toXml = parser.isSet(QStringLiteral("xml"));
    const bool toPdf = parser.isSet(QStringLiteral("pdf"));
    TRenderOptions render;
    if (toXml == toPdf) {
        err << "Give exactly one of --xml and --pdf.\n";
        return kExitUsage;
    }
    if (!ReadRange(parser, QStringLiteral("dpi"), {100, 150, 300}, 0, 0, render.dpi) ||
        !ReadRange(parser, QStringLiteral("quality"), {}, 10, 100, render.quality)) {
        err << "--dpi takes 100, 150 or 300 and --quality 10..100.\n";
        return kExitUsage;
    }

    ConsolePrompter prompter(err);
    Datasets datasets;
    TDocNode node;
    if (const int code = OpenNode(parser, true, datasets, node, err, prompter); code != kExitDone) return code;

    TCurrencyTable currencies;
    LoadCurrencies(datasets.dsCom, currencies, prompter);
    if (!CheckMfCurrency(datasets.dsCom, currencies, node.projectID, prompter)) return kExitFailed;
    TSumListContext ctx{datasets.dsCom, prompter, currencies, AppSettings().ShowSKKTotal};
    QStringList lines;
    if (!GenSumListDoc(ctx, node, !parser.isSet(QStringLiteral("no-consignation")), lines)) return kExitFailed;

    if (toXml) {
        const QString file = parser.value(QStringLiteral("xml"));
        if (const TWriteResult written = WriteDefinition(lines, file); !written) {
            err << written.message << "\n";
            return kExitFailed;
        }
        return kExitDone;
    }
    InitResources();
    RegisterDocumentFonts();
    render.pdf = parser.value(QStringLiteral("pdf"));
    try {
        SilentProgress progress;
        out << RenderDocument(lines, render, progress) << "\n";
    } catch (const ETableError& e) {
        err << e.message() << "\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace kelvada
