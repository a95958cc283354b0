/*
 * Groups the manholes below a document node into consignation groups: one kind per distinct base
 * module with its connector units, another per distinct cover with its holes. GetConsHelperList
 * reads each manhole in turn through the catalogue helpers. GetConsHelperListOfNode instead reads
 * all rows of the node with a few statements into a TStoredGroupData, then builds the groups from
 * those maps. Both walk the ids from QueryManholeIDs, so groups keep the order of their first
 * manhole. Both hand every candidate to AddCandidate, which merges it into an equal group or
 * appends it.
 */
#include "documents/conshelper.h"

#include "db/sqltext.h"
#include "manhole/basemodulecover.h"
#include "manhole/pcurows.h"
#include "manhole/storedmodules.h"

#include <QHash>

#include <algorithm>
#include <map>

namespace kelvada {

namespace {

// The most connector rows a manhole has (one outflow, three inflows).
constexpr int kMaxConnectorRows = 4;

// When either side is not a TPCUModule, for example a cover hole, only the codes are compared.
// Otherwise the diameter, fall height and direction must match too: two connectors with the same
// code and diameter but DirAngle 180 and 190 are different units and so split the groups.
bool SameUnit(const TModule& a, const TModule& b)
{
    const auto* pa = dynamic_cast<const TPCUModule*>(&a);
    const auto* pb = dynamic_cast<const TPCUModule*>(&b);
    if (!pa || !pb) return a.GetCode() == b.GetCode();
    return pa->GetCode() == pb->GetCode() && pa->LowerDiameter == pb->LowerDiameter &&
           pa->FallHeight == pb->FallHeight && pa->DirAngle == pb->DirAngle;
}

// The base module group of a manhole: nullptr when it has no base module (hasBase false) or its
// connectors cannot be read.
std::unique_ptr<TConsHelper> BaseModuleCandidate(CatalogueContext& ctx, int manholeID, bool& hasBase,
                                                 bool& carriesCover)
{
    auto base = std::make_unique<TBaseModule>();
    // hasBase is set first so the caller can tell a manhole with no base module from one whose
    // connectors fail to read; in both cases nullptr is returned.
    hasBase = QueryManholeModule(ctx, *base, manholeID, TBaseModule::ClassTypeCode(), QString(), false);
    if (!hasBase) return nullptr;
    // carriesCover is known before the connectors are read, so even when they fail the caller can
    // still add the manhole's cover group.
    carriesCover = QueryConnectedBMC(ctx, base.get());
    auto candidate = std::make_unique<TConsHelper>();
    // At most kMaxConnectorRows units are read; on failure the base module is dropped with the
    // candidate.
    if (!QueryManholePCUList(ctx, candidate->Units, manholeID, kMaxConnectorRows)) return nullptr;
    candidate->BaseModule = std::move(base);
    return candidate;
}

std::unique_ptr<TConsHelper> CoverCandidate(CatalogueContext& ctx, int manholeID)
{
    auto candidate = std::make_unique<TConsHelper>();
    auto cover = std::make_unique<TBaseCoverModule>();
    // A cover read with an empty code counts as no cover, so such manholes add no cover group.
    if (!QueryManholeModule(ctx, *cover, manholeID, TBaseCoverModule::ClassTypeCode(), QString(), false) ||
        cover->Code.isEmpty())
        return nullptr;
    if (!QueryManholeBMCList(ctx, candidate->Units, manholeID)) return nullptr;
    candidate->CoverModule = std::move(cover);
    return candidate;
}

// Searches the list in order and merges the candidate into the first equal group, discarding the
// candidate. Otherwise the candidate becomes a new group with quantity 1. With manholes A, B, C
// where A equals C, the list becomes [A's group (quantity 2), B's group (quantity 1)].
void AddCandidate(TConsHelperList& list, std::unique_ptr<TConsHelper> candidate, const QString& projectName,
                  const QString& manholeName, int manholeID)
{
    for (auto& group : list) {
        if (group->IsEqual(*candidate)) {
            group->AddManholeName(manholeName);
            group->ManholeIDs.append(manholeID);
            ++group->Quantity;
            return;
        }
    }
    candidate->Quantity = 1;
    // The project name is set only when a group is created, so a group spanning several projects
    // keeps its first manhole's project.
    candidate->ProjectName = projectName;
    candidate->AddManholeName(manholeName);
    candidate->ManholeIDs.append(manholeID);
    list.push_back(std::move(candidate));
}

} // namespace

bool TConsHelper::IsEqual(const TConsHelper& other) const
{
    // Whichever module is set stands for the group; the presence check then keeps a base group
    // from ever equalling a cover group, and a group with neither module equals nothing.
    const TModule* mine = BaseModule ? BaseModule.get() : CoverModule.get();
    const TModule* theirs = other.BaseModule ? other.BaseModule.get() : other.CoverModule.get();
    if (!mine || !theirs || (BaseModule != nullptr) != (other.BaseModule != nullptr)) return false;
    if (mine->GetCode() != theirs->GetCode() || Units.size() != other.Units.size()) return false;
    // Units are compared position by position, so the same connectors in a different order make a
    // different group.
    for (size_t i = 0; i < Units.size(); ++i)
        if (!SameUnit(*Units[i], *other.Units[i])) return false;
    return true;
}

void TConsHelper::AddManholeName(const QString& name)
{
    // upper_bound places the new name after every name that compares equal without case, so names
    // differing only in case keep the order they were added in.
    const auto at =
        std::upper_bound(ManholeNames.begin(), ManholeNames.end(), name, [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    ManholeNames.insert(at, name);
}

bool QueryManholeIDs(Dataset& ds, QList<int>& ids, const TDocNode& node, Prompter& prompter)
{
    // Cleared first so the list holds only this query's ids.
    ids.clear();
    // One row a manhole, ordered by its names (the least, should its module rows name another section),
    // in a form both engines take: a server refuses to order DISTINCT rows by columns it does not select.
    const QString sql = FormatSQL(
        QStringLiteral("SELECT ae.aknaazon aknaazon FROM aknaelem ae,akna a,szakasz s,projekt p WHERE "
                       "ae.%s=%d and ae.PROJEKTAZON = p.AZON and ae.SZAKASZAZON = s.AZON and ae.AKNAAZON = a.AZON "
                       "GROUP BY ae.aknaazon order by min(p.MEGNEV),min(s.MEGNEV),min(a.MEGNEV) "),
        SqlRaw{ModuleListKeyColumn(node.level)}, node.id);
    const bool ok = ForEachRow(
        ds, sql, prompter, [&](const Dataset& row) { ids.append(row.field(QStringLiteral("aknaazon")).asInteger()); });
    // On failure the partly filled list is emptied, so callers never work from a partial set of
    // manholes.
    if (!ok) ids.clear();
    return ok;
}

bool QueryManholePath(Dataset& ds, int manholeID, QString& projectName, QString& sectionName, QString& manholeName,
                      Prompter& prompter)
{
    bool found = false;
    const QString sql = FormatSQL(
        QStringLiteral("SELECT a.megnev AS aknanev, sz.megnev AS szakasznev, p.megnev AS projektnev FROM akna a, "
                       "szakasz sz, projekt p WHERE a.azon=%d AND sz.azon=a.szakaszazon AND p.azon=a.projektazon"),
        manholeID);
    const bool ok = ForEachRow(ds, sql, prompter, [&](const Dataset& row) {
        // Only the first row is used; the inner joins give no row when the manhole, its section or
        // its project is missing, and then found stays false.
        if (found) return;
        found = true;
        projectName = row.field(QStringLiteral("projektnev")).asString();
        sectionName = row.field(QStringLiteral("szakasznev")).asString();
        manholeName = row.field(QStringLiteral("aknanev")).asString();
    });
    return ok && found;
}

bool GetConsHelperList(CatalogueContext& ctx, TConsHelperList& list, const TDocNode& node)
{
    list.clear();
    QList<int> ids;
    // A failed listing fails the whole build; every later failure only skips its manhole.
    if (!QueryManholeIDs(ctx.ds, ids, node, ctx.prompter)) return false;
    for (const int id : ids) {
        // Manholes for which QueryWOBasemodule returns true get no group.
        if (QueryWOBasemodule(ctx, id)) continue;
        QString projectName, sectionName, manholeName;
        if (!QueryManholePath(ctx.ds, id, projectName, sectionName, manholeName, ctx.prompter)) continue;
        // This "section/manhole" text is the name each group sorts and shows.
        const QString entry = sectionName + QLatin1Char('/') + manholeName;
        bool hasBase = false, carriesCover = false;
        auto base = BaseModuleCandidate(ctx, id, hasBase, carriesCover);
        // Without a base module a manhole gets no group at all, not even a cover group.
        if (!hasBase) continue;
        // base is null here when the connectors could not be read; the cover group may still
        // follow.
        if (base) AddCandidate(list, std::move(base), projectName, entry, id);
        if (!carriesCover) continue;
        if (auto cover = CoverCandidate(ctx, id)) AddCandidate(list, std::move(cover), projectName, entry, id);
    }
    return true;
}

namespace {

// What the per-manhole reads of GetConsHelperList find, read for all the manholes of a node at once.
struct TStoredGroupData {
    // The data of one manhole is keyed by its id; every map below is keyed by manhole id too.
    struct Manhole {
        QString projectName;
        QString entry; // section name + "/" + manhole name
        // True when the fenekelemnelkul column holds "I"; such manholes are skipped when groups
        // are built.
        bool withoutBase = false;
    };
    QHash<int, Manhole> manholes;
    // Only the first base module and the first cover of each manhole are kept.
    std::map<int, std::unique_ptr<TBaseModule>> bases;
    std::map<int, std::unique_ptr<TBaseCoverModule>> covers;
    // Capped at kMaxConnectorRows units for each manhole.
    std::map<int, TModuleList> connectors;
    // At most one hole for each manhole, from its first hole row.
    std::map<int, TModuleList> holes;
};

bool ReadManholePaths(CatalogueContext& ctx, const TDocNode& node, TStoredGroupData& data)
{
    // akna has no aknaazon column, so at manhole level the node id is matched against akna's own
    // azon; higher levels use the key column of their level.
    const QString key = node.level == TRecordLevel::Manhole ? QStringLiteral("azon") : ModuleListKeyColumn(node.level);
    const QString sql =
        FormatSQL(QStringLiteral("SELECT a.azon AS azon, a.megnev AS aknanev, sz.megnev AS szakasznev, p.megnev AS "
                                 "projektnev, a.fenekelemnelkul AS fenekelemnelkul FROM akna a, szakasz sz, projekt p "
                                 "WHERE a.%s=%d AND sz.azon=a.szakaszazon AND p.azon=a.projektazon"),
                  SqlRaw{key}, node.id);
    return ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& row) {
        const int id = row.field(QStringLiteral("azon")).asInteger();
        // If the joins yield a manhole twice, its first row wins.
        if (data.manholes.contains(id)) return;
        data.manholes.insert(id, {row.field(QStringLiteral("projektnev")).asString(),
                                  row.field(QStringLiteral("szakasznev")).asString() + QLatin1Char('/') +
                                      row.field(QStringLiteral("aknanev")).asString(),
                                  row.field(QStringLiteral("fenekelemnelkul")).asString() == QLatin1String("I")});
    });
}

// The first stored base module and base module cover of each manhole, as QueryManholeModule reads them.
bool ReadGroupModules(CatalogueContext& ctx, const TDocNode& node, TStoredGroupData& data)
{
    // Rows of type AF are also matched to elem_v through displayelemkod. Ordering by manhole and
    // then by aknaelem azon makes the first row of each kind the one kept.
    const QString sql = FormatSQL(
        QStringLiteral("SELECT a.aknaazon AS aknaazon, a.tipuskod as tipuskod, a.elemkod as elemkod, a.displaytipuskod "
                       "as displaytipuskod, a.cseatm as cseatm, e.rowid as rowid, a.tomeg as tomeg, e.alsoatm as "
                       "alsoatm, e.felsoatm as felsoatm, e.magassag as magassag, e.falvtg as falvtg FROM aknaelem a "
                       "INNER JOIN elem_v e ON a.tipuskod=e.tipuskod AND ((a.tipuskod='%s' AND "
                       "a.displayelemkod=e.elemkod) or (a.elemkod=e.elemkod)) WHERE a.%s=%d AND a.tipuskod IN ('%s', "
                       "'%s') ORDER BY a.aknaazon, a.azon"),
        QStringLiteral("AF"), SqlRaw{ModuleListKeyColumn(node.level)}, node.id, TBaseModule::ClassTypeCode(),
        TBaseCoverModule::ClassTypeCode());
    return ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& row) {
        const int id = row.field(QStringLiteral("aknaazon")).asInteger();
        if (row.field(QStringLiteral("tipuskod")).asString() == TBaseModule::ClassTypeCode()) {
            // A later base module row of the same manhole is ignored, as is any duplicate row that
            // the OR in the join can produce.
            if (data.bases.count(id)) return;
            auto base = std::make_unique<TBaseModule>();
            ReadStoredModuleRow(row, *base);
            data.bases[id] = std::move(base);
        } else {
            if (data.covers.count(id)) return;
            auto cover = std::make_unique<TBaseCoverModule>();
            ReadStoredModuleRow(row, *cover);
            data.covers[id] = std::move(cover);
        }
    });
}

// The stored connectors (up to the connector rows of a manhole) and the first cover hole of each
// manhole, as QueryManholePCUList and QueryManholeBMCList read them.
bool ReadGroupUnits(CatalogueContext& ctx, const TDocNode& node, TStoredGroupData& data)
{
    // The LIKE matches catalogue entries whose code is a prefix of the stored code; the doubled
    // percent sign leaves one wildcard after formatting.
    const QString sql = FormatSQL(
        QStringLiteral("SELECT a.*, e.rowid FROM aknaelem a, elem e WHERE a.%s=%d AND a.tipuskod IN ('%s', "
                       "'%s') AND e.tipuskod=a.tipuskod AND a.elemkod LIKE e.elemkod || '%%' ORDER BY "
                       "a.aknaazon, a.azon"),
        SqlRaw{ModuleListKeyColumn(node.level)}, node.id, TPCUModule::ClassTypeCode(), TBMCModule::ClassTypeCode());
    // Remembers which manholes have had their first hole row, so a first row with no pieces still
    // blocks the later ones.
    std::map<int, bool> holeRead;
    return ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& row) {
        const int id = row.field(QStringLiteral("aknaazon")).asInteger();
        // The db column is the number of pieces the row stands for.
        const int pieces = row.field(QStringLiteral("db")).asInteger();
        if (row.field(QStringLiteral("tipuskod")).asString() == TBMCModule::ClassTypeCode()) {
            // Only a manhole's first hole row counts, and only when it holds a piece.
            if (holeRead[id]) return;
            holeRead[id] = true;
            if (pieces <= 0) return;
            auto hole = std::make_unique<TBMCModule>();
            ReadStoredConnectorRow(row, *hole);
            data.holes[id].push_back(std::move(hole));
            return;
        }
        TModuleList& list = data.connectors[id];
        // Each piece becomes one unit until the manhole has kMaxConnectorRows. For example, rows
        // with db 2 and db 3 give 2 units and then 2 more, and the last piece is dropped. A db of
        // zero or less adds nothing.
        for (int k = 0; k < pieces && static_cast<int>(list.size()) < kMaxConnectorRows; ++k) {
            auto pcu = std::make_unique<TPCUModule>();
            ReadStoredConnectorRow(row, *pcu);
            list.push_back(std::move(pcu));
        }
    });
}

} // namespace

bool GetConsHelperListOfNode(CatalogueContext& ctx, TConsHelperList& list, const TDocNode& node)
{
    list.clear();
    QList<int> ids;
    TStoredGroupData data;
    // Any failed statement returns false with the list still empty, since nothing has been added
    // yet.
    if (!QueryManholeIDs(ctx.ds, ids, node, ctx.prompter) || !ReadManholePaths(ctx, node, data) ||
        !ReadGroupModules(ctx, node, data) || !ReadGroupUnits(ctx, node, data))
        return false;
    // Whether a base module carries a cover depends on its code alone.
    QHash<QString, bool> carriesCover;
    // Walking the ids from QueryManholeIDs gives the same group order as GetConsHelperList.
    for (const int id : ids) {
        const auto manhole = data.manholes.constFind(id);
        if (manhole == data.manholes.constEnd() || manhole->withoutBase) continue;
        const auto base = data.bases.find(id);
        if (base == data.bases.end()) continue;
        // QueryConnectedBMC runs once for each distinct base code; later manholes with that code
        // reuse the cached answer.
        if (!carriesCover.contains(base->second->Code))
            carriesCover.insert(base->second->Code, QueryConnectedBMC(ctx, base->second.get()));
        const bool withCover = carriesCover.value(base->second->Code);
        // Each manhole's rows are taken once, so they move into its groups.
        auto baseGroup = std::make_unique<TConsHelper>();
        // operator[] gives an empty list when the manhole has no connector rows, so such a base
        // group has no units.
        baseGroup->Units = std::move(data.connectors[id]);
        // The map entry is left empty; each id appears once in ids, so it is not read again.
        baseGroup->BaseModule = std::move(base->second);
        AddCandidate(list, std::move(baseGroup), manhole->projectName, manhole->entry, id);
        if (!withCover) continue;
        const auto cover = data.covers.find(id);
        // As in CoverCandidate, a cover with an empty code adds no group.
        if (cover == data.covers.end() || cover->second->Code.isEmpty()) continue;
        auto coverGroup = std::make_unique<TConsHelper>();
        // The hole list may be empty when the manhole's first hole row had no pieces.
        coverGroup->Units = std::move(data.holes[id]);
        coverGroup->CoverModule = std::move(cover->second);
        AddCandidate(list, std::move(coverGroup), manhole->projectName, manhole->entry, id);
    }
    return true;
}

} // namespace kelvada
