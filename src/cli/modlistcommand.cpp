// kelvada-cli modlist --db FILE (--project ID | --section ID | --manhole ID) [--json]
// The rows of the module list window (module, quantity, total mass, total height, unit and total
// price) and its aggregate mass and price, as a text table or as JSON.

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "cli/nodedocumentcommand.h"
#include "documents/modulelist.h"
#include "pricing/currencies.h"
#include "pricing/manufacturers.h"
#include "pricing/mfcurrency.h"
#include "shell/appsettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelvada {

namespace {

// A null field becomes JSON null. The field's text is tried as a 64-bit whole number first, so
// "12" gives the integer 12, while "12.5" fails that parse and is taken as the float 12.5.
QJsonValue Number(const Field& field)
{
    if (field.isNull()) return QJsonValue::Null;
    const QString text = field.asString();
    bool whole = false;
    const qint64 value = text.toLongLong(&whole);
    return whole ? QJsonValue(value) : QJsonValue(field.asFloat());
}

// The Manhole case breaks out to the final return, so any level the switch does not name is also
// reported as "manhole".
QString LevelName(TRecordLevel level)
{
    switch (level) {
    case TRecordLevel::Project:
        return QStringLiteral("project");
    case TRecordLevel::Section:
        return QStringLiteral("section");
    case TRecordLevel::Manhole:
        break;
    }
    return QStringLiteral("manhole");
}

// Each row keeps its raw numbers; the aggregates appear both as numbers and as the formatted texts
// that the table output shows.
QJsonObject ToJson(const TDocNode& node, const QList<TModListRow>& rows, const QString& currency,
                   const TCurrencyTable& currencies)
{
    QJsonArray list;
    for (const TModListRow& row : rows) {
        list.append(QJsonObject{{QStringLiteral("module"), ModCodeGetText(row.elem)},
                                {QStringLiteral("code"), row.elem},
                                {QStringLiteral("quantity"), Number(row.menny)},
                                {QStringLiteral("mass"), Number(row.osszsuly)},
                                {QStringLiteral("height"), Number(row.osszmagassag)},
                                {QStringLiteral("unitPrice"), Number(row.egysegar)},
                                {QStringLiteral("totalPrice"), Number(row.osszar)}});
    }
    // The aggregates are computed from the same rows that are listed.
    const TModListAggregates sums = ComputeModListAggregates(rows);
    // The same ShowSKKTotal setting drives the price text here and in the table output.
    const bool skk = AppSettings().ShowSKKTotal;
    return QJsonObject{{QStringLiteral("level"), LevelName(node.level)},
                       {QStringLiteral("id"), node.id},
                       {QStringLiteral("path"), QJsonArray::fromStringList(node.names)},
                       {QStringLiteral("currency"), currency},
                       {QStringLiteral("sign"), GetCurrencyNotation(currencies, currency)},
                       {QStringLiteral("rows"), list},
                       {QStringLiteral("aggregateMass"), sums.mass},
                       {QStringLiteral("aggregatePrice"), sums.price},
                       {QStringLiteral("aggregateWeightText"), AggrWeightText(sums.mass)},
                       {QStringLiteral("aggregatePriceText"), AggrPriceText(sums.price, currency, currencies, skk)}};
}

// A negative field width left-aligns the module column in 34 characters; the positive widths
// right-align the numeric columns.
void WriteTable(QTextStream& out, const TDocNode& node, const QList<TModListRow>& rows, const QString& currency,
                const TCurrencyTable& currencies)
{
    // The price column uses the currency's own precision and its header shows the currency's sign.
    const int precision = GetCurrencyPrecision(currencies, currency);
    const QString sign = GetCurrencyNotation(currencies, currency);
    out << node.names.join(QLatin1String(" / ")) << "\n";
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("Module"), -34)
               .arg(QStringLiteral("Quantity [pcs]"), 15)
               .arg(QStringLiteral("Aggr. Weight [kg]"), 18)
               .arg(QStringLiteral("Aggr. Price [%1]").arg(sign), 20)
               .arg(QStringLiteral("Aggr. Height [mm]"), 18);
    for (const TModListRow& row : rows) {
        // Quantity is printed as its raw text; mass, price and height go through the numeric and
        // currency formatting.
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(ModCodeGetText(row.elem), -34)
                   .arg(row.menny.asString(), 15)
                   .arg(NumericFieldGetText(row.osszsuly), 18)
                   .arg(CurrencyFieldGetText(row.osszar, precision), 20)
                   .arg(NumericFieldGetText(row.osszmagassag), 18);
    }
    const TModListAggregates sums = ComputeModListAggregates(rows);
    out << "Aggregate Weight: " << AggrWeightText(sums.mass) << "\n";
    out << "Aggregate Price: " << AggrPriceText(sums.price, currency, currencies, AppSettings().ShowSKKTotal) << "\n";
}

class ModListCommand final : public NodeDocumentCommand {
public:
    QString name() const override { return QStringLiteral("modlist"); }
    QString summary() const override { return QStringLiteral("the module list of a node with its aggregates"); }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    void declareDocumentOptions(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("json"), QStringLiteral("Write the list as JSON.")});
    }
};

CommandOutcome ModListCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    ConsolePrompter prompter(io.err);
    Datasets datasets;
    TDocNode node;
    // openNode has already written its message to standard error when it returns false.
    if (!openNode(options, datasets, node, io.err, prompter)) return CommandOutcome::Failed;
    TCurrencyTable currencies;
    LoadCurrencies(datasets.dsCom, currencies, prompter);
    // A failing manufacturer currency check stops the command before any list is read.
    if (!CheckMfCurrency(datasets.dsCom, currencies, node.projectID, prompter)) return CommandOutcome::Failed;
    QString currency;
    // An unknown project currency does not stop the list; "?" is shown as the currency code.
    if (!QueryCurrencyOfProject(datasets.dsCom, node.projectID, currency, prompter)) currency = QStringLiteral("?");
    QList<TModListRow> rows;
    if (!QueryModuleList(datasets.dsCom, node, rows, prompter)) return CommandOutcome::Failed;
    // JSON is written indented; without --json the text table is written.
    if (options.isSet(QStringLiteral("json")))
        io.out << QJsonDocument(ToJson(node, rows, currency, currencies)).toJson(QJsonDocument::Indented);
    else
        WriteTable(io.out, node, rows, currency, currencies);
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeModListCommand()
{
    return std::make_unique<ModListCommand>();
}

} // namespace kelvada
