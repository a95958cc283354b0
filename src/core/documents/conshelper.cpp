#include "documents/conshelper.h"

#include "db/sqltext.h"
#include "manhole/basemodulecover.h"
#include "manhole/pcurows.h"
#include "manhole/storedmodules.h"

#include <algorithm>

namespace kelvada {

namespace {

// The most connector rows a manhole has (one outflow, three inflows).
constexpr int kMaxConnectorRows = 4;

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
    hasBase = QueryManholeModule(ctx, *base, manholeID, TBaseModule::ClassTypeCode(), QString(), false);
    if (!hasBase) return nullptr;
    carriesCover = QueryConnectedBMC(ctx, base.get());
    auto candidate = std::make_unique<TConsHelper>();
    if (!QueryManholePCUList(ctx, candidate->Units, manholeID, kMaxConnectorRows)) return nullptr;
    candidate->BaseModule = std::move(base);
    return candidate;
}

std::unique_ptr<TConsHelper> CoverCandidate(CatalogueContext& ctx, int manholeID)
{
    auto candidate = std::make_unique<TConsHelper>();
    auto cover = std::make_unique<TBaseCoverModule>();
    if (!QueryManholeModule(ctx, *cover, manholeID, TBaseCoverModule::ClassTypeCode(), QString(), false) ||
        cover->Code.isEmpty())
        return nullptr;
    if (!QueryManholeBMCList(ctx, candidate->Units, manholeID)) return nullptr;
    candidate->CoverModule = std::move(cover);
    return candidate;
}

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
    candidate->ProjectName = projectName;
    candidate->AddManholeName(manholeName);
    candidate->ManholeIDs.append(manholeID);
    list.push_back(std::move(candidate));
}

} // namespace

bool TConsHelper::IsEqual(const TConsHelper& other) const
{
    const TModule* mine = BaseModule ? BaseModule.get() : CoverModule.get();
    const TModule* theirs = other.BaseModule ? other.BaseModule.get() : other.CoverModule.get();
    if (!mine || !theirs || (BaseModule != nullptr) != (other.BaseModule != nullptr)) return false;
    if (mine->GetCode() != theirs->GetCode() || Units.size() != other.Units.size()) return false;
    for (size_t i = 0; i < Units.size(); ++i)
        if (!SameUnit(*Units[i], *other.Units[i])) return false;
    return true;
}

void TConsHelper::AddManholeName(const QString& name)
{
    const auto at =
        std::upper_bound(ManholeNames.begin(), ManholeNames.end(), name, [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    ManholeNames.insert(at, name);
}

bool QueryManholeIDs(Dataset& ds, QList<int>& ids, const TDocNode& node, Prompter& prompter)
{
    ids.clear();
    const QString sql = FormatSQL(
        QStringLiteral("SELECT DISTINCT ae.aknaazon aknaazon FROM aknaelem ae,akna a,szakasz s,projekt p WHERE "
                       "ae.%s=%d and ae.PROJEKTAZON = p.AZON and ae.SZAKASZAZON = s.AZON and ae.AKNAAZON = a.AZON "
                       "order by p.MEGNEV,s.MEGNEV,a.MEGNEV "),
        SqlRaw{ModuleListKeyColumn(node.level)}, node.id);
    const bool ok = ForEachRow(
        ds, sql, prompter, [&](const Dataset& row) { ids.append(row.field(QStringLiteral("aknaazon")).asInteger()); });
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
    if (!QueryManholeIDs(ctx.ds, ids, node, ctx.prompter)) return false;
    for (const int id : ids) {
        if (QueryWOBasemodule(ctx, id)) continue;
        QString projectName, sectionName, manholeName;
        if (!QueryManholePath(ctx.ds, id, projectName, sectionName, manholeName, ctx.prompter)) continue;
        const QString entry = sectionName + QLatin1Char('/') + manholeName;
        bool hasBase = false, carriesCover = false;
        auto base = BaseModuleCandidate(ctx, id, hasBase, carriesCover);
        if (!hasBase) continue;
        if (base) AddCandidate(list, std::move(base), projectName, entry, id);
        if (!carriesCover) continue;
        if (auto cover = CoverCandidate(ctx, id)) AddCandidate(list, std::move(cover), projectName, entry, id);
    }
    return true;
}

} // namespace kelvada
