#include "documents/orderjson.h"

#include "documents/modulelist.h"
#include "pricing/skchangeover.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kelvada {

namespace {

// Whole numbers as integers, so that a reader never sees "2.0" for a count or a mass.
QJsonValue Number(double value)
{
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kExactIntegers)
        return QJsonValue(static_cast<qint64>(value));
    return QJsonValue(value);
}

QJsonValue Number(std::optional<double> value)
{
    return value ? Number(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue Integer(std::optional<qint64> value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue OptionalText(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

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

QJsonValue TransportMode(const QString& code)
{
    if (code == QLatin1String("M")) return QStringLiteral("customer");
    if (code == QLatin1String("T")) return QStringLiteral("manufacturer");
    return QJsonValue::Null;
}

QJsonValue Jointing(const QString& code)
{
    if (code == QLatin1String("C")) return QStringLiteral("flanged");
    if (code == QLatin1String("G")) return QStringLiteral("rubber");
    return QJsonValue::Null;
}

QJsonObject Line(const TOrderLine& line, const TOrderCurrency& currency)
{
    return {{QStringLiteral("type"), line.type},
            {QStringLiteral("code"), line.code},
            {QStringLiteral("displayType"), line.displayType},
            {QStringLiteral("displayCode"), line.displayCode},
            {QStringLiteral("module"), ModCodeGetText(line.listCode)},
            {QStringLiteral("quantity"), line.quantity},
            {QStringLiteral("unitMass"), Number(line.unitMass)},
            {QStringLiteral("mass"), Number(line.mass)},
            {QStringLiteral("height"), Number(line.height)},
            {QStringLiteral("unitPrice"), Number(ProjectAmount(currency, line.unitPrice))},
            {QStringLiteral("totalPrice"), Number(ProjectAmount(currency, line.totalPrice))},
            {QStringLiteral("secondUnitPrice"), Number(SecondAmount(currency, line.unitPrice))},
            {QStringLiteral("secondTotalPrice"), Number(SecondAmount(currency, line.totalPrice))}};
}

QJsonArray Lines(const QList<TOrderLine>& lines, const TOrderCurrency& currency)
{
    QJsonArray array;
    for (const TOrderLine& line : lines)
        array.append(Line(line, currency));
    return array;
}

QJsonObject Totals(const TModListAggregates& totals, const TOrderCurrency& currency)
{
    return {{QStringLiteral("mass"), totals.mass},
            {QStringLiteral("price"), Number(ProjectAmount(currency, totals.price))},
            {QStringLiteral("secondPrice"), Number(SecondAmount(currency, totals.price))}};
}

QJsonObject Connector(const TOrderConnector& connector)
{
    return {{QStringLiteral("row"), connector.row},
            {QStringLiteral("code"), connector.code},
            {QStringLiteral("displayCode"), connector.displayCode},
            {QStringLiteral("diameter"), connector.diameter},
            {QStringLiteral("fallHeight"), connector.fallHeight},
            {QStringLiteral("directionAngle"), connector.directionAngle}};
}

QJsonObject Hole(const TOrderCoverHole& hole)
{
    return {{QStringLiteral("code"), hole.code},
            {QStringLiteral("displayCode"), hole.displayCode},
            {QStringLiteral("diameter"), hole.diameter},
            {QStringLiteral("fromTop"), hole.fromTop},
            {QStringLiteral("fromLeft"), hole.fromLeft}};
}

QJsonObject Manhole(const TOrderManhole& manhole, const TOrderCurrency& currency)
{
    QJsonArray connectors;
    for (const TOrderConnector& connector : manhole.connectors)
        connectors.append(Connector(connector));
    QJsonArray groups;
    for (const int number : manhole.consignationGroups)
        groups.append(number);
    return {{QStringLiteral("id"), manhole.id},
            {QStringLiteral("name"), manhole.name},
            {QStringLiteral("surfaceLevel"), Number(manhole.surfaceLevel)},
            {QStringLiteral("flowLevel"), Number(manhole.flowLevel)},
            {QStringLiteral("levelDifference"), Integer(manhole.levelDifference)},
            {QStringLiteral("effectiveLevelDifference"), Integer(manhole.effectiveLevelDifference)},
            {QStringLiteral("system"), OptionalText(manhole.system)},
            {QStringLiteral("wallWidth"), Integer(manhole.wallWidth)},
            {QStringLiteral("jointing"), Jointing(manhole.jointing)},
            {QStringLiteral("withoutBaseModule"), manhole.withoutBaseModule},
            {QStringLiteral("monolithicBaseHeight"), manhole.monolithicBaseHeight},
            {QStringLiteral("lowerPartHeight"), Integer(manhole.lowerPartHeight)},
            {QStringLiteral("cunette"), manhole.cunette},
            {QStringLiteral("sandTrap"), manhole.sandTrap},
            {QStringLiteral("ladder"), manhole.ladder},
            {QStringLiteral("rubberRings"), manhole.rubberRings},
            {QStringLiteral("rubberRingsCalculated"), manhole.rubberRingsCalculated},
            {QStringLiteral("notes"), manhole.notes},
            {QStringLiteral("modules"), Lines(manhole.modules, currency)},
            {QStringLiteral("totals"), Totals(manhole.totals, currency)},
            {QStringLiteral("connectors"), connectors},
            {QStringLiteral("coverHole"),
             manhole.coverHole ? QJsonValue(Hole(*manhole.coverHole)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("consignationGroups"), groups}};
}

QJsonObject Section(const TOrderSection& section, const TOrderCurrency& currency)
{
    QJsonArray manholes;
    for (const TOrderManhole& manhole : section.manholes)
        manholes.append(Manhole(manhole, currency));
    return {{QStringLiteral("id"), section.id},
            {QStringLiteral("name"), section.name},
            {QStringLiteral("weightLimit"), Integer(section.weightLimit)},
            {QStringLiteral("ladders"), Integer(section.ladders)},
            {QStringLiteral("plaster"), Integer(section.plaster)},
            {QStringLiteral("ladderBuiltIn"), section.ladderBuiltIn},
            {QStringLiteral("notes"), section.notes},
            {QStringLiteral("sectionModules"), Lines(section.sectionModules, currency)},
            {QStringLiteral("totals"), Totals(section.totals, currency)},
            {QStringLiteral("manholes"), manholes}};
}

QJsonObject Project(const TOrder& order)
{
    const TOrderProject& project = order.project;
    QJsonArray sections;
    for (const TOrderSection& section : order.sections)
        sections.append(Section(section, order.currency));
    return {{QStringLiteral("id"), project.id},
            {QStringLiteral("name"), project.name},
            {QStringLiteral("customer"), project.customer},
            {QStringLiteral("customerAddress"), project.customerAddress},
            {QStringLiteral("transportAddress"), project.transportAddress},
            {QStringLiteral("transportMode"), TransportMode(project.transportMode)},
            {QStringLiteral("transportDate"), project.transportDate},
            {QStringLiteral("ladderBuiltIn"), project.ladderBuiltIn},
            {QStringLiteral("notes"), project.notes},
            {QStringLiteral("manufacturer"), QJsonObject{{QStringLiteral("code"), project.manufacturerCode},
                                                         {QStringLiteral("name"), project.manufacturerName},
                                                         {QStringLiteral("priceListDate"), project.priceListDate}}},
            {QStringLiteral("currency"), project.currency},
            {QStringLiteral("listPriceCurrency"), project.listPriceCurrency},
            {QStringLiteral("exchangeRate"), Number(project.exchangeRate)},
            {QStringLiteral("modules"), Lines(order.modules, order.currency)},
            {QStringLiteral("totals"), Totals(order.totals, order.currency)},
            {QStringLiteral("sections"), sections}};
}

QJsonValue SecondCurrency(const TOrderCurrency& currency)
{
    if (currency.secondCode.isEmpty()) return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("code"), currency.secondCode},
                       {QStringLiteral("sign"), currency.secondSign},
                       {QStringLiteral("decimals"), currency.secondPrecision},
                       {QStringLiteral("korunaPerEuro"), SKKPerEUR}};
}

QJsonObject Group(const TOrderGroup& group)
{
    QJsonArray connectors;
    for (const TOrderConnector& connector : group.connectors)
        connectors.append(Connector(connector));
    QJsonArray holes;
    for (const TOrderCoverHole& hole : group.holes)
        holes.append(Hole(hole));
    QJsonArray ids;
    for (const int id : group.manholeIDs)
        ids.append(id);
    return {
        {QStringLiteral("number"), group.number},
        {QStringLiteral("kind"), group.coverGroup ? QStringLiteral("baseModuleCover") : QStringLiteral("baseModule")},
        {QStringLiteral("type"), group.type},
        {QStringLiteral("code"), group.code},
        {QStringLiteral("module"), ModCodeGetText(group.listCode)},
        {QStringLiteral("quantity"), group.quantity},
        {QStringLiteral("manholeNames"), QJsonArray::fromStringList(group.manholeNames)},
        {QStringLiteral("manholeIds"), ids},
        {QStringLiteral("connectors"), connectors},
        {QStringLiteral("holes"), holes}};
}

} // namespace

QByteArray OrderToJson(const TOrder& order)
{
    QJsonArray groups;
    for (const TOrderGroup& group : order.consignationGroups)
        groups.append(Group(group));
    const QJsonObject root{
        {QStringLiteral("format"), QString::fromLatin1(kOrderFormatName)},
        {QStringLiteral("version"), kOrderFormatVersion},
        {QStringLiteral("created"), order.created.toString(Qt::ISODate)},
        {QStringLiteral("scope"),
         QJsonObject{{QStringLiteral("level"), LevelName(order.node.level)}, {QStringLiteral("id"), order.node.id}}},
        {QStringLiteral("currency"), QJsonObject{{QStringLiteral("code"), order.currency.code},
                                                 {QStringLiteral("sign"), order.currency.sign},
                                                 {QStringLiteral("decimals"), order.currency.precision}}},
        {QStringLiteral("secondCurrency"), SecondCurrency(order.currency)},
        {QStringLiteral("project"), Project(order)},
        {QStringLiteral("consignationGroups"), groups}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace kelvada
