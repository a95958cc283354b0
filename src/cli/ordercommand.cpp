// kelvada-cli order --db FILE (--project ID | --section ID | --manhole ID) (--json OUT | --csv OUT)
//     [--language FILE.lng]
// The order of a node as data for a plant's systems: JSON in the "kelvada-order" format, or a
// spreadsheet file. The database is only read; the file is replaced only when it is complete. A
// language file gives the spreadsheet file its header texts and decimal separator.

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "cli/nodedocumentcommand.h"
#include "documents/orderexport.h"
#include "pricing/currencies.h"
#include "pricing/mfcurrency.h"
#include "shell/appsettings.h"
#include "shell/resstrings.h"
#include "strings/language.h"

namespace kelvada {

namespace {

class OrderCommand final : public NodeDocumentCommand {
public:
    QString name() const override { return QStringLiteral("order"); }
    QString summary() const override
    {
        return QStringLiteral("the order of a node as a JSON or spreadsheet (CSV) file");
    }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    void declareDocumentOptions(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("json"), QStringLiteral("Write the order as JSON."), QStringLiteral("OUT")});
        parser.addOption(
            {QStringLiteral("csv"), QStringLiteral("Write the order as a spreadsheet file."), QStringLiteral("OUT")});
        parser.addOption({QStringLiteral("language"),
                          QStringLiteral("A language file for the spreadsheet's header and decimal separator."),
                          QStringLiteral("FILE.lng")});
    }
};

// Applies the texts of a language file; false after a message when it cannot be read.
bool ApplyLanguage(const QString& fileName, QTextStream& err)
{
    TLanguageFile language;
    if (!ReadLanguageFile(fileName, language)) {
        err << "The language file \"" << fileName << "\" cannot be read.\n";
        return false;
    }
    ApplyResourceStrings(language.resources);
    return true;
}

CommandOutcome OrderCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    const bool toJson = options.isSet(QStringLiteral("json"));
    const bool toCsv = options.isSet(QStringLiteral("csv"));
    if (toJson == toCsv) throw CommandUsageError{QStringLiteral("Give exactly one of --json and --csv.")};
    const QString file = options.value(toJson ? QStringLiteral("json") : QStringLiteral("csv"));
    if (file.isEmpty()) throw CommandUsageError{QStringLiteral("The output file name is empty.")};

    ConsolePrompter prompter(io.err);
    if (options.isSet(QStringLiteral("language")) && !ApplyLanguage(options.value(QStringLiteral("language")), io.err))
        return CommandOutcome::Failed;
    Datasets datasets;
    TDocNode node;
    if (!openNode(options, datasets, node, io.err, prompter)) return CommandOutcome::Failed;
    TCurrencyTable currencies;
    LoadCurrencies(datasets.dsCom, currencies, prompter);
    if (!CheckMfCurrency(datasets.dsCom, currencies, node.projectID, prompter)) return CommandOutcome::Failed;
    TOrderContext ctx{datasets.dsCom, prompter, currencies, AppSettings().ShowSKKTotal};
    if (!ExportOrder(ctx, node, toJson ? TOrderFormat::Json : TOrderFormat::Csv, file)) return CommandOutcome::Failed;
    io.out << GetResString(AppConsts::sinfopexecuted) << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeOrderCommand()
{
    return std::make_unique<OrderCommand>();
}

} // namespace kelvada
