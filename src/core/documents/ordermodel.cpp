/*
 * Builds a TOrder for a project, section or manhole node by running several queries through
 * ForEachRow and joining their rows in memory. QueryOrder reads the project and its currency, then
 * the sections, the manholes, and the module lines keyed by record, and from these derives the
 * node's module list and totals. It then hands each manhole its own lines and finally adds
 * connectors, cover holes and consignation groups through a table of pointers into those manholes.
 * The first failed step makes QueryOrder return false, leaving the order partly filled.
 * ProjectAmount and SecondAmount turn stored amounts into the order's first and second currency
 * for the writers.
 */
#include "documents/ordermodel.h"

#include "db/sqltext.h"
#include "documents/conshelper.h"
#include "manhole/catalogueaccess.h"
#include "pricing/dualtotals.h"
#include "shell/rounding.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kelvada {

namespace {

std::optional<double> OptionalFloat(const Field& field)
{
    // A null field becomes nullopt rather than 0, so writers can tell a missing value from zero.
    if (field.isNull()) return std::nullopt;
    return field.asFloat();
}

std::optional<qint64> OptionalInteger(const Field& field)
{
    if (field.isNull()) return std::nullopt;
    return field.asInt64();
}

bool IsYes(const Field& field)
{
    // Only the exact text "I" counts as yes; any other text is false.
    return field.asString() == QLatin1String("I");
}

QString Text(const Dataset& row, const char* column)
{
    return row.field(QString::fromLatin1(column)).asString();
}

// The key column of a table of records at or below the node: the record's own key in its own table.
QString RecordKeyColumn(TRecordLevel nodeLevel, TRecordLevel tableLevel)
{
    // A node whose own table is being read is matched by azon. Otherwise the table is filtered by
    // the column that ModuleListKeyColumn names for the node's level.
    return nodeLevel == tableLevel ? QStringLiteral("azon") : ModuleListKeyColumn(nodeLevel);
}

bool QueryProject(TOrderContext& ctx, int projectID, TOrderProject& project)
{
    // found turns true only when a row arrives, so an unknown project id fails even though the
    // query ran. Through the LEFT JOIN, the gyarto fields can be null.
    bool found = false;
    const QString sql = FormatSQL(QStringLiteral("SELECT p.*, gy.megnev AS gyartonev, gy.utolsoarfrissites AS "
                                                 "arfrissites FROM projekt p LEFT JOIN gyarto gy ON "
                                                 "gy.kod=p.gyartokod WHERE p.azon=%d"),
                                  projectID);
    const bool ok = ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& row) {
        found = true;
        project.id = projectID;
        project.name = Text(row, "megnev");
        project.customer = Text(row, "vevo");
        project.customerAddress = Text(row, "vevocim");
        project.transportAddress = Text(row, "szallcim");
        project.transportMode = Text(row, "szallmod");
        project.transportDate = Text(row, "szalldatum");
        project.ladderBuiltIn = IsYes(row.field(QStringLiteral("hagcso")));
        project.notes = Text(row, "megj");
        project.manufacturerCode = Text(row, "gyartokod");
        project.manufacturerName = Text(row, "gyartonev");
        project.priceListDate = Text(row, "arfrissites");
        project.currency = Text(row, "penznemkod");
        project.listPriceCurrency = Text(row, "gypenznemkod");
        project.exchangeRate = OptionalFloat(row.field(QStringLiteral("arfolyam")));
    });
    return ok && found;
}

void FillCurrency(TOrderContext& ctx, const QString& code, TOrderCurrency& currency)
{
    currency.code = code;
    currency.sign = GetCurrencyNotation(ctx.currencies, code);
    currency.precision = GetCurrencyPrecision(ctx.currencies, code);
    // The currency table and the showSKKTotal flag are stored with the currency, so SecondAmount
    // can convert amounts later without the context.
    currency.table = ctx.currencies;
    currency.showSKKTotal = ctx.showSKKTotal;
    // GetDualTotal is called with a zero amount only to learn whether a second currency is shown
    // and which one it is. When it is not shown, secondCode stays empty, and the JSON writer and
    // SecondAmount read that as no second currency.
    const TDualTotal second = GetDualTotal(0, code, ctx.showSKKTotal, ctx.currencies);
    if (!second.shown) return;
    currency.secondCode = second.currency;
    currency.secondSign = GetCurrencyNotation(ctx.currencies, second.currency);
    currency.secondPrecision = GetCurrencyPrecision(ctx.currencies, second.currency);
}

QString SectionsSQL(const TDocNode& node)
{
    // A project node lists all its sections by name, then by key. A section node reads its own
    // row, and a manhole node reads the one section that holds it.
    switch (node.level) {
    case TRecordLevel::Project:
        return FormatSQL(QStringLiteral("SELECT * FROM szakasz WHERE projektazon=%d ORDER BY megnev, azon"), node.id);
    case TRecordLevel::Section:
        return FormatSQL(QStringLiteral("SELECT * FROM szakasz WHERE azon=%d"), node.id);
    case TRecordLevel::Manhole:
        break;
    }
    return FormatSQL(QStringLiteral("SELECT s.* FROM szakasz s, akna a WHERE a.azon=%d AND s.azon=a.szakaszazon"),
                     node.id);
}

bool QuerySections(TOrderContext& ctx, const TDocNode& node, QList<TOrderSection>& sections)
{
    // ForEachRow's result is the only check here, so an empty result gives no sections but still
    // succeeds.
    return ForEachRow(ctx.ds, SectionsSQL(node), ctx.prompter, [&](const Dataset& row) {
        TOrderSection section;
        section.id = row.field(QStringLiteral("azon")).asInteger();
        section.name = Text(row, "megnev");
        section.weightLimit = OptionalInteger(row.field(QStringLiteral("sulykorlat")));
        section.ladders = OptionalInteger(row.field(QStringLiteral("hagcsodb")));
        section.plaster = OptionalInteger(row.field(QStringLiteral("glettdbz")));
        section.ladderBuiltIn = IsYes(row.field(QStringLiteral("hagcso")));
        section.notes = Text(row, "megj");
        sections.append(section);
    });
}

TOrderManhole ReadManhole(const Dataset& row)
{
    TOrderManhole manhole;
    manhole.id = row.field(QStringLiteral("azon")).asInteger();
    manhole.name = Text(row, "megnev");
    // Levels are rounded half up to two decimals when read, and null levels stay absent.
    const auto level = [&](const char* column) -> std::optional<double> {
        const Field field = row.field(QString::fromLatin1(column));
        if (field.isNull()) return std::nullopt;
        return RoundHalfUp(field.asFloat(), 2);
    };
    manhole.surfaceLevel = level("bszint");
    manhole.flowLevel = level("fszint");
    manhole.levelDifference = OptionalInteger(row.field(QStringLiteral("szintkul")));
    manhole.withoutBaseModule = IsYes(row.field(QStringLiteral("fenekelemnelkul")));
    // The monolithic base height is read only for a manhole without a base module and is 0
    // otherwise. It is then added to the effective level difference (350 plus 150 gives 500),
    // while a null difference stays null.
    manhole.monolithicBaseHeight =
        manhole.withoutBaseModule ? row.field(QStringLiteral("monolitfenekmagassag")).asInt64() : 0;
    manhole.effectiveLevelDifference = OptionalInteger(row.field(QStringLiteral("effszintkul")));
    if (manhole.effectiveLevelDifference) *manhole.effectiveLevelDifference += manhole.monolithicBaseHeight;
    manhole.system = Text(row, "rendszer");
    manhole.wallWidth = OptionalInteger(row.field(QStringLiteral("falvtg")));
    manhole.jointing = Text(row, "illesztes");
    // Only the system "AK" reads a lower part height; every other system leaves it absent.
    if (manhole.system == QLatin1String("AK"))
        manhole.lowerPartHeight = OptionalInteger(row.field(QStringLiteral("alsoreszmag")));
    manhole.cunette = IsYes(row.field(QStringLiteral("kunet")));
    manhole.sandTrap = IsYes(row.field(QStringLiteral("iszapfogo")));
    manhole.ladder = IsYes(row.field(QStringLiteral("hagcso")));
    manhole.rubberRings = row.field(QStringLiteral("gumigyurudb")).asInt64();
    manhole.rubberRingsCalculated = IsYes(row.field(QStringLiteral("gumigyuruautokalk")));
    manhole.notes = Text(row, "megj");
    return manhole;
}

// The manholes of the node by section key, each section's in the order of their names.
bool QueryManholes(TOrderContext& ctx, const TDocNode& node, QHash<int, QList<TOrderManhole>>& bySection)
{
    // Rows arrive sorted by name and then azon and are appended per section, so each section's
    // list keeps that order.
    const QString sql = FormatSQL(QStringLiteral("SELECT * FROM akna WHERE %s=%d ORDER BY megnev, azon"),
                                  SqlRaw{RecordKeyColumn(node.level, TRecordLevel::Manhole)}, node.id);
    return ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& row) {
        bySection[row.field(QStringLiteral("szakaszazon")).asInteger()].append(ReadManhole(row));
    });
}

// The columns of the module list statement, found once per statement: an order reads thousands of
// rows, and a lookup by name walks the column names.
struct TLineColumns {
    // Key is the last enumerator, so Key + 1 is the number of columns.
    enum Column { Type, Code, DisplayType, DisplayCode, Elem, Quantity, UnitMass, Mass, Height, UnitPrice, Price, Key };
    int index[Key + 1] = {};

    explicit TLineColumns(const Dataset& ds)
    {
        // The names must stay in the order of Column. A name missing from the statement leaves -1,
        // and a name found twice keeps its last match, compared without regard to case.
        static const char* const names[] = {"tipuskod",     "elemkod",  "displaytipuskod", "displayelemkod",
                                            "elem",         "menny",    "tomeg",           "osszsuly",
                                            "osszmagassag", "egysegar", "osszar",          "listazon"};
        for (int column = 0; column <= Key; ++column) {
            index[column] = -1;
            for (int i = 0; i < ds.fieldCount(); ++i)
                if (ds.fieldName(i).compare(QLatin1String(names[column]), Qt::CaseInsensitive) == 0) index[column] = i;
        }
    }
    // Reads a field by its cached index instead of searching by name for every row.
    Field operator()(const Dataset& row, Column column) const { return row.field(index[column]); }
};

TOrderLine ReadLine(const Dataset& row, const TLineColumns& c)
{
    TOrderLine line;
    line.type = c(row, TLineColumns::Type).asString();
    line.code = c(row, TLineColumns::Code).asString();
    line.displayType = c(row, TLineColumns::DisplayType).asString();
    line.displayCode = c(row, TLineColumns::DisplayCode).asString();
    line.listCode = c(row, TLineColumns::Elem).asString();
    line.quantity = c(row, TLineColumns::Quantity).asInt64();
    line.unitMass = c(row, TLineColumns::UnitMass).asFloat();
    line.mass = c(row, TLineColumns::Mass).asFloat();
    // Height and both prices may be null, while quantity and the masses are read as plain numbers.
    line.height = OptionalFloat(c(row, TLineColumns::Height));
    line.unitPrice = OptionalFloat(c(row, TLineColumns::UnitPrice));
    line.totalPrice = OptionalFloat(c(row, TLineColumns::Price));
    return line;
}

// The module lines of the records of one level below the node, by record key, in the module list's
// order.
using TLinesByRecord = QHash<int, QList<TOrderLine>>;

bool QueryLines(TOrderContext& ctx, const TDocNode& node, TRecordLevel listLevel, TLinesByRecord& result)
{
    // The columns are found once, from the first row, because every row of the statement has the
    // same columns. An empty result never builds them.
    std::optional<TLineColumns> columns;
    return ForEachRow(ctx.ds, GetModListDetailSQL(node, listLevel), ctx.prompter, [&](const Dataset& row) {
        if (!columns) columns.emplace(row);
        // The listazon value decides which record a line belongs to. Within each record, lines
        // keep the statement's order.
        result[(*columns)(row, TLineColumns::Key).asInteger()].append(ReadLine(row, *columns));
    });
}

// The module list window's aggregates of lines: whole masses, prices where there are any.
TModListAggregates LineTotals(const QList<TOrderLine>& lines)
{
    TModListAggregates totals;
    for (const TOrderLine& line : lines) {
        // Only whole masses count toward the total, so 120.0 and 80.5 give 120.
        if (std::isfinite(line.mass) && line.mass == std::floor(line.mass))
            totals.mass += static_cast<qint64>(line.mass);
        // Lines without a price add nothing, so a list with no prices at all totals 0.
        if (line.totalPrice) totals.price += *line.totalPrice;
    }
    return totals;
}

QString LineKey(const TOrderLine& line)
{
    // Two lines are the same module when type, code, both display codes and unit mass all match.
    // The unit mass is printed with 17 significant digits, which is enough to tell any two
    // different doubles apart.
    return QStringList{line.type, line.code, line.displayType, line.displayCode,
                       QString::number(line.unitMass, 'g', 17)}
        .join(QChar(0x1f));
}

// The position of a module type in the module lists: covers, rings, tapers, shafts, base modules,
// connectors, base module covers, holes, then the rest.
int TypeOrder(const QString& type)
{
    static const QStringList order{QStringLiteral("AF"),   QStringLiteral("SZGY"), QStringLiteral("ASZ"),
                                   QStringLiteral("AGY"),  QStringLiteral("AFE"),  QStringLiteral("CSE"),
                                   QStringLiteral("AFEF"), QStringLiteral("AFLY")};
    // Every unlisted type shares the position after the last listed one: "AF" gets 0 and any other
    // type 8.
    const qsizetype index = order.indexOf(type);
    return index < 0 ? static_cast<int>(order.size()) : static_cast<int>(index);
}

// The project's module list from its sections' lists, as the project list is made from the section
// lists: equal modules (codes and mass of a piece) summed, every amount the piece's times the sum, in
// the lists' order (texts compared as the database compares them, by their UTF-8 bytes).
QList<TOrderLine> ProjectLines(const TLinesByRecord& sectionLines)
{
    QList<TOrderLine> lines;
    QHash<QString, qsizetype> byKey;
    QHash<QString, std::optional<double>> pieceHeight;
    // Sections are walked in key order, so the first section holding a module fixes its first-seen
    // position and its piece values.
    QList<int> sections = sectionLines.keys();
    std::sort(sections.begin(), sections.end());
    for (const int section : sections) {
        for (const TOrderLine& line : sectionLines.value(section)) {
            const QString key = LineKey(line);
            const auto found = byKey.constFind(key);
            if (found == byKey.constEnd()) {
                byKey.insert(key, lines.size());
                lines.append(line);
                // The first copy starts at quantity 0, so the addition below counts it once, like
                // every later copy.
                lines.last().quantity = 0;
                // The piece height is the first line's height divided by its quantity, so 900 over
                // 3 pieces is 300. With no height, or with quantity 0, the merged height stays
                // absent.
                pieceHeight.insert(key, line.height && line.quantity > 0
                                            ? std::optional<double>(*line.height / static_cast<double>(line.quantity))
                                            : std::nullopt);
            }
            lines[byKey.value(key)].quantity += line.quantity;
        }
    }
    for (TOrderLine& line : lines) {
        const double quantity = static_cast<double>(line.quantity);
        // Mass, height and total price are rebuilt from the piece values and the summed quantity,
        // replacing the first section's figures. Example: a unit price of 40 for 5 pieces gives
        // 200.
        line.mass = line.unitMass * quantity;
        const std::optional<double> height = pieceHeight.value(LineKey(line));
        line.height = height ? std::optional<double>(*height * quantity) : std::nullopt;
        line.totalPrice = line.unitPrice ? std::optional<double>(*line.unitPrice * quantity) : std::nullopt;
    }
    // stable_sort keeps the first-seen order among lines that tie on type position and both
    // display texts.
    std::stable_sort(lines.begin(), lines.end(), [](const TOrderLine& a, const TOrderLine& b) {
        const int ta = TypeOrder(a.type), tb = TypeOrder(b.type);
        if (ta != tb) return ta < tb;
        const QByteArray da = a.displayType.toUtf8(), db = b.displayType.toUtf8();
        if (da != db) return da < db;
        return a.displayCode.toUtf8() < b.displayCode.toUtf8();
    });
    return lines;
}

// The pieces of a section's list that none of its manholes holds: the section's own ladder pieces and
// plaster packs, with the section list's unit price.
QList<TOrderLine> SectionOwnLines(const QList<TOrderLine>& sectionLines, const QList<TOrderManhole>& manholes)
{
    QHash<QString, qint64> inManholes;
    // Each module's quantity is summed over all the section's manholes, keyed like the section
    // list.
    for (const TOrderManhole& manhole : manholes)
        for (const TOrderLine& line : manhole.modules)
            inManholes[LineKey(line)] += line.quantity;
    QList<TOrderLine> own;
    for (const TOrderLine& line : sectionLines) {
        // taken is used up as the section lines consume it, so when a key appears on two section
        // lines, the manholes' pieces come off the first line before the second.
        qint64& taken = inManholes[LineKey(line)];
        // Examples: a section line of 5 with 3 in the manholes leaves 2 and uses up all 3. With 7
        // in the manholes it leaves 0, and the remaining 2 stay for a later line with the same
        // key.
        const qint64 left = line.quantity - std::min(taken, line.quantity);
        taken -= line.quantity - left;
        if (left <= 0) continue;
        TOrderLine part = line;
        part.quantity = left;
        part.mass = line.unitMass * static_cast<double>(left);
        // Height and price are scaled from the line's per-piece values to the pieces left. Mass
        // comes from the unit mass.
        if (line.height && line.quantity > 0)
            part.height = *line.height / static_cast<double>(line.quantity) * static_cast<double>(left);
        if (line.unitPrice) part.totalPrice = *line.unitPrice * static_cast<double>(left);
        own.append(part);
    }
    return own;
}

// The stored connectors and cover holes of the manholes below the node, as the manhole page reads
// them: a stored row stands for as many identical connectors as its quantity, up to the page's four
// rows (a damaged quantity cannot make millions); the first hole row is the hole when it holds a piece.
bool QueryUnits(TOrderContext& ctx, const TDocNode& node, QHash<int, TOrderManhole*>& manholes)
{
    constexpr int kConnectorRows = 4;
    // holeRead holds the manholes whose first AFLY row was seen. Later hole rows of such a manhole
    // are ignored, even when that first row held no piece.
    QSet<int> holeRead;
    const QString sql = FormatSQL(
        QStringLiteral("SELECT aknaazon, tipuskod, elemkod, displayelemkod, db, cseatm, bukas, iranyszog FROM "
                       "aknaelem WHERE %s=%d AND tipuskod IN ('%s', '%s') ORDER BY aknaazon, azon"),
        SqlRaw{ModuleListKeyColumn(node.level)}, node.id, QStringLiteral("CSE"), QStringLiteral("AFLY"));
    // Rows are ordered by manhole and then azon, so "first hole row" and the connector order
    // follow the stored order.
    return ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& row) {
        TOrderManhole* manhole = manholes.value(row.field(QStringLiteral("aknaazon")).asInteger());
        // Rows of manholes missing from the pointer table are skipped.
        if (!manhole) return;
        const int diameter = static_cast<int>(row.field(QStringLiteral("cseatm")).asInt64());
        const int second = static_cast<int>(row.field(QStringLiteral("bukas")).asInt64());
        const int third = static_cast<int>(row.field(QStringLiteral("iranyszog")).asInt64());
        const qint64 pieces = row.field(QStringLiteral("db")).asInt64();
        if (Text(row, "tipuskod") == QLatin1String("AFLY")) {
            if (holeRead.contains(manhole->id)) return;
            holeRead.insert(manhole->id);
            if (pieces > 0)
                manhole->coverHole =
                    TOrderCoverHole{Text(row, "elemkod"), Text(row, "displayelemkod"), diameter, second, third};
            return;
        }
        // Connector numbers run from 1 across all rows of the manhole and stop at four. Example:
        // rows with 3 and then 2 pieces give connectors 1 to 4, and the fifth piece is dropped.
        for (qint64 i = 0; i < pieces && manhole->connectors.size() < kConnectorRows; ++i) {
            const int number = static_cast<int>(manhole->connectors.size()) + 1;
            manhole->connectors.append(
                {number, Text(row, "elemkod"), Text(row, "displayelemkod"), diameter, second, third});
        }
    });
}

TOrderGroup ToOrderGroup(const TConsHelper& helper, int number)
{
    TOrderGroup group;
    group.number = number;
    // A helper without a base module is a cover group, and this code then expects CoverModule to
    // be set, because its type and codes are used.
    group.coverGroup = helper.BaseModule == nullptr;
    const TModule& module = helper.BaseModule ? *helper.BaseModule : *helper.CoverModule;
    group.type = module.TypeCode();
    group.code = module.Code;
    group.listCode = module.GetCode();
    group.quantity = helper.Quantity;
    group.manholeNames = helper.ManholeNames;
    group.manholeIDs = helper.ManholeIDs;
    for (size_t i = 0; i < helper.Units.size(); ++i) {
        // Every unit is read as a TPCUModule. In a cover group it becomes a hole; otherwise it
        // becomes a connector numbered from 1 in the units' order. Both code fields take the
        // unit's Code.
        const auto& unit = static_cast<const TPCUModule&>(*helper.Units[i]);
        if (group.coverGroup)
            group.holes.append({unit.Code, unit.Code, unit.LowerDiameter, unit.FallHeight, unit.DirAngle});
        else
            group.connectors.append(
                {static_cast<int>(i) + 1, unit.Code, unit.Code, unit.LowerDiameter, unit.FallHeight, unit.DirAngle});
    }
    return group;
}

bool QueryGroups(TOrderContext& ctx, const TDocNode& node, TOrder& order, QHash<int, TOrderManhole*>& manholes)
{
    CatalogueContext catalogue{ctx.ds, ctx.prompter};
    TConsHelperList helpers;
    if (!GetConsHelperListOfNode(catalogue, helpers, node)) return false;
    for (const auto& helper : helpers) {
        // Groups are numbered from 1 in the helper list's order. Each listed manhole found in the
        // table gets that number, and ids missing from the table are skipped.
        const TOrderGroup group = ToOrderGroup(*helper, static_cast<int>(order.consignationGroups.size()) + 1);
        for (const int id : group.manholeIDs)
            if (TOrderManhole* manhole = manholes.value(id)) manhole->consignationGroups.append(group.number);
        order.consignationGroups.append(group);
    }
    return true;
}

} // namespace

bool QueryOrder(TOrderContext& ctx, const TDocNode& node, TOrder& order)
{
    // The order is reset first, so a reused TOrder keeps nothing from an earlier query.
    order = TOrder{};
    order.node = node;
    order.created = ctx.today;
    // The project is read for every node level, by node.projectID.
    if (!QueryProject(ctx, node.projectID, order.project)) return false;
    FillCurrency(ctx, order.project.currency, order.currency);

    QHash<int, QList<TOrderManhole>> manholesBySection;
    TLinesByRecord manholeLines, sectionLines;
    if (!QuerySections(ctx, node, order.sections) || !QueryManholes(ctx, node, manholesBySection) ||
        !QueryLines(ctx, node, TRecordLevel::Manhole, manholeLines))
        return false;
    // For a manhole node the section-level lines are never queried, so its section gets no own
    // lines.
    const bool wholeSections = node.level != TRecordLevel::Manhole;
    if (wholeSections && !QueryLines(ctx, node, TRecordLevel::Section, sectionLines)) return false;
    // The lines of a section or manhole are its module list already; a project's list sums its sections'.
    if (node.level == TRecordLevel::Project)
        order.modules = ProjectLines(sectionLines);
    else
        order.modules = (node.level == TRecordLevel::Section ? sectionLines : manholeLines).value(node.id);
    // The totals are those of the node's own module list.
    order.totals = LineTotals(order.modules);

    // The pointers aim into each section's manholes list. Neither that list nor order.sections may
    // grow or be reassigned until QueryUnits and QueryGroups have run.
    QHash<int, TOrderManhole*> manholeByID;
    for (TOrderSection& section : order.sections) {
        section.manholes = manholesBySection.value(section.id);
        for (TOrderManhole& manhole : section.manholes) {
            manhole.modules = manholeLines.value(manhole.id);
            manhole.totals = LineTotals(manhole.modules);
            manholeByID.insert(manhole.id, &manhole);
        }
        if (wholeSections) {
            const QList<TOrderLine> lines = sectionLines.value(section.id);
            section.sectionModules = SectionOwnLines(lines, section.manholes);
            // Section totals sum the whole section list, manholes' pieces included, while
            // sectionModules keeps only the remainder.
            section.totals = LineTotals(lines);
        } else {
            // For a manhole node, the one section carries the manhole's totals.
            section.totals = order.totals;
        }
    }
    // Units are read before groups, and both write into the manholes through the pointer table.
    return QueryUnits(ctx, node, manholeByID) && QueryGroups(ctx, node, order, manholeByID);
}

std::optional<double> ProjectAmount(const TOrderCurrency& currency, std::optional<double> amount)
{
    // A present amount is rounded half up to the order currency's decimals.
    if (!amount) return std::nullopt;
    return RoundHalfUp(*amount, currency.precision);
}

std::optional<double> SecondAmount(const TOrderCurrency& currency, std::optional<double> amount)
{
    // Null when there is no amount or no second currency. Otherwise GetDualTotal converts from the
    // order's currency, using the table and flag that FillCurrency stored.
    if (!amount || currency.secondCode.isEmpty()) return std::nullopt;
    return GetDualTotal(*amount, currency.code, currency.showSKKTotal, currency.table).amount;
}

} // namespace kelvada
