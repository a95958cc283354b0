/*
 * Serializes a queried TOrder into one JSON document through a TJsonStream that is passed down a
 * chain of writer functions. OrderToJson writes the top level and the consignation groups, Project
 * writes the sections, Section writes the manholes, and Manhole writes its connectors and module
 * lines. Each writer opens and closes exactly one object or array, so callers only place the key
 * before calling it. Amounts go through ProjectAmount and SecondAmount, so they are rounded to, or
 * converted into, the order's currencies. Optional values become null when they are absent.
 */
#include "documents/orderjson.h"

#include "documents/jsonstream.h"
#include "documents/modulelist.h"
#include "pricing/skchangeover.h"

#include <cmath>

namespace kelvada {

namespace {

// Members are written in the order of their keys (see TJsonStream).

// Whole numbers as integers, so that a reader never sees "2.0" for a count or a mass.
void Number(TJsonStream& json, double value)
{
    // From 2^53 up, a double no longer holds every whole number and the cast to qint64 could
    // overflow, so such values stay doubles. Example: 1250.0 is written as 1250, while 1250.5 or a
    // non-finite value goes to the double overload.
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kExactIntegers)
        json.value(static_cast<qint64>(value));
    else
        json.value(value);
}

// An absent value becomes null, and a present one follows the whole-number rule above.
void Number(TJsonStream& json, std::optional<double> value)
{
    if (value)
        Number(json, *value);
    else
        json.null();
}

void Integer(TJsonStream& json, std::optional<qint64> value)
{
    if (value)
        json.value(*value);
    else
        json.null();
}

// An empty text is written as null rather than as an empty string. It is used for the manhole's
// system.
void OptionalText(TJsonStream& json, const QString& text)
{
    if (text.isEmpty())
        json.null();
    else
        json.value(text);
}

const char* LevelName(TRecordLevel level)
{
    // Manhole falls through to the final return, which also catches any value outside the listed
    // cases, so every input gets a name.
    switch (level) {
    case TRecordLevel::Project:
        return "project";
    case TRecordLevel::Section:
        return "section";
    case TRecordLevel::Manhole:
        break;
    }
    return "manhole";
}

// The name of a stored code, nothing for an unknown one.
void CodeName(TJsonStream& json, const QString& code, const char* first, const char* firstName, const char* second,
              const char* secondName)
{
    // The stored code is compared exactly, case included. Example for jointing: "C" becomes
    // "flanged", while "c" or an empty code becomes null.
    if (code == QLatin1String(first))
        json.value(firstName);
    else if (code == QLatin1String(second))
        json.value(secondName);
    else
        json.null();
}

void Line(TJsonStream& json, const TOrderLine& line, const TOrderCurrency& currency)
{
    // All four price keys run the stored price through the currency helpers, so a line without a
    // price gets null in every one of them. The second-currency keys are also null when no second
    // currency is shown.
    json.beginObject();
    json.key("code").value(line.code);
    json.key("displayCode").value(line.displayCode);
    json.key("displayType").value(line.displayType);
    Number(json.key("height"), line.height);
    Number(json.key("mass"), line.mass);
    json.key("module").value(ModCodeGetText(line.listCode));
    json.key("quantity").value(line.quantity);
    Number(json.key("secondTotalPrice"), SecondAmount(currency, line.totalPrice));
    Number(json.key("secondUnitPrice"), SecondAmount(currency, line.unitPrice));
    Number(json.key("totalPrice"), ProjectAmount(currency, line.totalPrice));
    json.key("type").value(line.type);
    Number(json.key("unitMass"), line.unitMass);
    Number(json.key("unitPrice"), ProjectAmount(currency, line.unitPrice));
    json.endObject();
}

void Lines(TJsonStream& json, const QList<TOrderLine>& lines, const TOrderCurrency& currency)
{
    json.beginArray();
    for (const TOrderLine& line : lines)
        Line(json, line, currency);
    json.endArray();
}

void Totals(TJsonStream& json, const TModListAggregates& totals, const TOrderCurrency& currency)
{
    json.beginObject();
    // The mass is already a whole number summed by LineTotals, so it is written directly. Both
    // prices follow the currency rules.
    json.key("mass").value(totals.mass);
    Number(json.key("price"), ProjectAmount(currency, totals.price));
    Number(json.key("secondPrice"), SecondAmount(currency, totals.price));
    json.endObject();
}

void Connector(TJsonStream& json, const TOrderConnector& connector)
{
    json.beginObject();
    json.key("code").value(connector.code);
    json.key("diameter").value(connector.diameter);
    json.key("directionAngle").value(connector.directionAngle);
    json.key("displayCode").value(connector.displayCode);
    json.key("fallHeight").value(connector.fallHeight);
    json.key("row").value(connector.row);
    json.endObject();
}

void Connectors(TJsonStream& json, const QList<TOrderConnector>& connectors)
{
    json.beginArray();
    for (const TOrderConnector& connector : connectors)
        Connector(json, connector);
    json.endArray();
}

void Hole(TJsonStream& json, const TOrderCoverHole& hole)
{
    json.beginObject();
    json.key("code").value(hole.code);
    json.key("diameter").value(hole.diameter);
    json.key("displayCode").value(hole.displayCode);
    json.key("fromLeft").value(hole.fromLeft);
    json.key("fromTop").value(hole.fromTop);
    json.endObject();
}

void Numbers(TJsonStream& json, const QList<int>& numbers)
{
    json.beginArray();
    for (const int number : numbers)
        json.value(number);
    json.endArray();
}

void Manhole(TJsonStream& json, const TOrderManhole& manhole, const TOrderCurrency& currency)
{
    json.beginObject();
    Connectors(json.key("connectors"), manhole.connectors);
    Numbers(json.key("consignationGroups"), manhole.consignationGroups);
    // The coverHole key is always present, holding either the hole object or null.
    if (manhole.coverHole)
        Hole(json.key("coverHole"), *manhole.coverHole);
    else
        json.key("coverHole").null();
    json.key("cunette").value(manhole.cunette);
    Integer(json.key("effectiveLevelDifference"), manhole.effectiveLevelDifference);
    Number(json.key("flowLevel"), manhole.flowLevel);
    json.key("id").value(manhole.id);
    CodeName(json.key("jointing"), manhole.jointing, "C", "flanged", "G", "rubber");
    json.key("ladder").value(manhole.ladder);
    Integer(json.key("levelDifference"), manhole.levelDifference);
    Integer(json.key("lowerPartHeight"), manhole.lowerPartHeight);
    Lines(json.key("modules"), manhole.modules, currency);
    json.key("monolithicBaseHeight").value(manhole.monolithicBaseHeight);
    json.key("name").value(manhole.name);
    json.key("notes").value(manhole.notes);
    json.key("rubberRings").value(manhole.rubberRings);
    json.key("rubberRingsCalculated").value(manhole.rubberRingsCalculated);
    json.key("sandTrap").value(manhole.sandTrap);
    Number(json.key("surfaceLevel"), manhole.surfaceLevel);
    OptionalText(json.key("system"), manhole.system);
    Totals(json.key("totals"), manhole.totals, currency);
    Integer(json.key("wallWidth"), manhole.wallWidth);
    json.key("withoutBaseModule").value(manhole.withoutBaseModule);
    json.endObject();
}

void Section(TJsonStream& json, const TOrderSection& section, const TOrderCurrency& currency)
{
    json.beginObject();
    json.key("id").value(section.id);
    json.key("ladderBuiltIn").value(section.ladderBuiltIn);
    Integer(json.key("ladders"), section.ladders);
    // Manholes are written inline, in the order QueryOrder gave the section's list.
    json.key("manholes").beginArray();
    for (const TOrderManhole& manhole : section.manholes)
        Manhole(json, manhole, currency);
    json.endArray();
    json.key("name").value(section.name);
    json.key("notes").value(section.notes);
    Integer(json.key("plaster"), section.plaster);
    // The section's own pieces only; the pieces its manholes list already appear under each
    // manhole.
    Lines(json.key("sectionModules"), section.sectionModules, currency);
    Totals(json.key("totals"), section.totals, currency);
    Integer(json.key("weightLimit"), section.weightLimit);
    json.endObject();
}

void Project(TJsonStream& json, const TOrder& order)
{
    // The stored project record gives the named fields. The module list, sections and totals come
    // from the computed order instead.
    const TOrderProject& project = order.project;
    json.beginObject();
    json.key("currency").value(project.currency);
    json.key("customer").value(project.customer);
    json.key("customerAddress").value(project.customerAddress);
    // A missing exchange rate is written as null.
    Number(json.key("exchangeRate"), project.exchangeRate);
    json.key("id").value(project.id);
    json.key("ladderBuiltIn").value(project.ladderBuiltIn);
    json.key("listPriceCurrency").value(project.listPriceCurrency);
    // The manufacturer's code, name and price list date are grouped in one nested object.
    json.key("manufacturer").beginObject();
    json.key("code").value(project.manufacturerCode);
    json.key("name").value(project.manufacturerName);
    json.key("priceListDate").value(project.priceListDate);
    json.endObject();
    Lines(json.key("modules"), order.modules, order.currency);
    json.key("name").value(project.name);
    json.key("notes").value(project.notes);
    json.key("sections").beginArray();
    for (const TOrderSection& section : order.sections)
        Section(json, section, order.currency);
    json.endArray();
    Totals(json.key("totals"), order.totals, order.currency);
    json.key("transportAddress").value(project.transportAddress);
    json.key("transportDate").value(project.transportDate);
    CodeName(json.key("transportMode"), project.transportMode, "M", "customer", "T", "manufacturer");
    json.endObject();
}

void SecondCurrency(TJsonStream& json, const TOrderCurrency& currency)
{
    // Without a second currency the whole secondCurrency member is null. In that case SecondAmount
    // has also given null for every second price in the document.
    if (currency.secondCode.isEmpty()) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("code").value(currency.secondCode);
    json.key("decimals").value(currency.secondPrecision);
    // The fixed SKKPerEUR constant is written whenever a second currency is present.
    json.key("korunaPerEuro").value(SKKPerEUR);
    json.key("sign").value(currency.secondSign);
    json.endObject();
}

void Group(TJsonStream& json, const TOrderGroup& group)
{
    json.beginObject();
    json.key("code").value(group.code);
    Connectors(json.key("connectors"), group.connectors);
    json.key("holes").beginArray();
    for (const TOrderCoverHole& hole : group.holes)
        Hole(json, hole);
    json.endArray();
    // A cover group fills only holes and a base module group only connectors (see ToOrderGroup).
    // Both arrays are always written, one of them empty.
    json.key("kind").value(group.coverGroup ? "baseModuleCover" : "baseModule");
    Numbers(json.key("manholeIds"), group.manholeIDs);
    json.key("manholeNames").beginArray();
    for (const QString& name : group.manholeNames)
        json.value(name);
    json.endArray();
    json.key("module").value(ModCodeGetText(group.listCode));
    json.key("number").value(group.number);
    json.key("quantity").value(group.quantity);
    json.key("type").value(group.type);
    json.endObject();
}

// Roughly the bytes of the file, so that the buffer grows seldom.
qsizetype ExpectedSize(const TOrder& order)
{
    // Every kind of line is counted, plus four per manhole. Example: 10 project lines and one
    // section with 5 own lines and 2 manholes, each with 8 modules and 2 connectors, gives 10 + 5
    // + 2 × 14 = 43 lines, so 4096 + 512 × 43 = 26112 bytes.
    qsizetype lines = order.modules.size();
    for (const TOrderSection& section : order.sections) {
        lines += section.sectionModules.size();
        for (const TOrderManhole& manhole : section.manholes)
            lines += manhole.modules.size() + manhole.connectors.size() + 4;
    }
    return 4096 + 512 * lines;
}

} // namespace

QByteArray OrderToJson(const TOrder& order)
{
    // The stream is given the estimated capacity up front, and take() at the end hands back the
    // finished bytes.
    TJsonStream json(ExpectedSize(order));
    json.beginObject();
    json.key("consignationGroups").beginArray();
    for (const TOrderGroup& group : order.consignationGroups)
        Group(json, group);
    json.endArray();
    // The creation date is taken from the order, which QueryOrder sets from the context's today,
    // and written in ISO form.
    json.key("created").value(order.created.toString(Qt::ISODate));
    json.key("currency").beginObject();
    json.key("code").value(order.currency.code);
    json.key("decimals").value(order.currency.precision);
    json.key("sign").value(order.currency.sign);
    json.endObject();
    // The format name and version come from the header's constants.
    json.key("format").value(kOrderFormatName);
    // Only the key is written here, because Project takes the whole order and opens its object
    // itself.
    json.key("project");
    Project(json, order);
    json.key("scope").beginObject();
    // The scope records the node the order was queried for, as its id and level name.
    json.key("id").value(order.node.id);
    json.key("level").value(LevelName(order.node.level));
    json.endObject();
    SecondCurrency(json.key("secondCurrency"), order.currency);
    json.key("version").value(kOrderFormatVersion);
    json.endObject();
    return json.take();
}

} // namespace kelvada
