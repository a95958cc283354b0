/*
 * Builds and runs the catalogue statements that pick the usable modules for each type code, and
 * the small reads for project, section and manhole settings and for the mass and code texts of a
 * manhole. The selection statements receive every filter as a formatted literal. Booleans are
 * first turned into the catalogue's letter codes by Y, J and V, so each rule is decided inside SQL
 * by comparing literals. Lists are filled row by row through ForEachRow and CreateModule and
 * emptied again on any failure.
 */
#include "manhole/cataloguequeries.h"

#include "db/sqltext.h"

namespace kelvada {

namespace {

// Sort key for a NULL alsoatm in the ORDER BY clauses below, which puts rows without a lower
// diameter after all the others.
constexpr int MAXINT = 2147483647;

// "I" or "N", the same letters that QueryFlag reads back as true or false.
QString Y(bool b)
{
    return b ? QStringLiteral("I") : QStringLiteral("N");
}
// "G" for rubber jointing and "C" otherwise, compared with e.illesztes.
QString J(bool rubber)
{
    return rubber ? QStringLiteral("G") : QStringLiteral("C");
}
// "H" or "N", compared with SYSTEM_VA in the "AFE" statement.
QString V(bool sandTrap)
{
    return sandTrap ? QStringLiteral("H") : QStringLiteral("N");
}

const QString VA = QStringLiteral("VA");
const QString AK = QStringLiteral("AK");

bool QueryFlag(CatalogueContext& ctx, const QString& sql, bool& flag)
{
    QString value;
    const bool ok = QueryCatalogueString(ctx, sql, value);
    // flag is true only when the read succeeds and returns exactly "I"; a failure shows the error
    // box and gives false.
    flag = ok && value == QLatin1String("I");
    return ok;
}

} // namespace

void ReadModuleRow(const Dataset& ds, TModule& module)
{
    module.ID = ds.field(QStringLiteral("rowid")).asInteger();
    module.Code = ds.field(QStringLiteral("elemkod")).asString();
    module.DisplayTypeCode = ds.field(QStringLiteral("DisplayTipusKod")).asString();
    module.Weight = ds.field(QStringLiteral("tomeg")).asInteger();
    module.LowerDiameter = ds.field(QStringLiteral("alsoatm")).asInteger();
    module.UpperDiameter = ds.field(QStringLiteral("felsoatm")).asInteger();
    // Main modules get height and wall width and covers get only height; any other module keeps
    // its previous values for those fields.
    if (auto* main = dynamic_cast<TMainModule*>(&module)) {
        main->Height = ds.field(QStringLiteral("magassag")).asInteger();
        main->WallWidth = ds.field(QStringLiteral("falvtg")).asInteger();
    } else if (auto* cover = dynamic_cast<TCoverModule*>(&module)) {
        cover->Height = ds.field(QStringLiteral("magassag")).asInteger();
    }
}

QString UsableModulesSQL(const QString& typeCode, bool sandTrap, bool includeOnlySelectable, bool allow800,
                         int weightLimit, bool rubberJointing, bool cunette, int wallWidth, bool ladder,
                         const QString& manufacturerCode, const QString& system)
{
    // With system "VA", only rows whose rendszer is "VA" qualify; with any other system, only rows
    // with no rendszer (or "XX") qualify.
    if (typeCode == QLatin1String("AF"))
        return FormatSQL(QStringLiteral("SELECT e.rowid, e.* FROM elem e, gyartoelem gye WHERE e.tipuskod='%s' AND "
                                        "gye.gyartokod='%s' AND coalesce(e.rendszer,'XX') = case when '%s' = '%s' "
                                        "then '%s' else 'XX' end AND e.tipuskod=gye.tipuskod AND "
                                        "e.elemkod=gye.elemkod ORDER BY IFNULL(e.alsoatm, %d), e.elemkod"),
                         typeCode, manufacturerCode, system, VA, VA, MAXINT);
    // Only the manufacturer filter applies, and rows are ordered by height.
    if (typeCode == QLatin1String("SZGY"))
        return FormatSQL(QStringLiteral("SELECT e.rowid, e.* FROM elem e, gyartoelem gye WHERE e.tipuskod='%s' AND "
                                        "gye.gyartokod='%s' AND e.tipuskod=gye.tipuskod AND e.elemkod=gye.elemkod "
                                        "ORDER BY e.magassag, e.elemkod"),
                         typeCode, manufacturerCode);
    // System "AK" admits rendszer "80" or "AK", ignores the ladder flag and needs falvtg to be
    // set; other systems need rendszer equal to system and hagcso NULL or equal to Y(ladder). Wall
    // width is free for "80", "AK" and "VA"; otherwise falvtg must equal wallWidth or be NULL.
    // Jointing must match or be NULL, and tomeg must not exceed weightLimit. System "100" without
    // allow800 drops felsoatm 800. With includeOnlySelectable every row passes; without it, only
    // rows whose csakvalaszthato is "N" pass.
    if (typeCode == QLatin1String("ASZ"))
        return FormatSQL(
            QStringLiteral("SELECT e.rowid, e.* FROM elem e, gyartoelem gye WHERE e.tipuskod='%s' AND (('%s'='%s' "
                           "AND e.rendszer='80') OR e.rendszer='%s') AND ('%s'='%s' OR e.hagcso IS NULL OR "
                           "e.hagcso='%s') AND (e.illesztes='%s' or e.illesztes IS NULL) AND ('%s' IN ('%s', '%s', "
                           "'%s') OR e.falvtg=%d OR e.falvtg IS NULL) AND ('%s'<>'%s' OR e.falvtg IS NOT NULL) AND "
                           "e.tomeg<=%d AND ('%s'<>'%s' OR %d=%d OR e.felsoatm<>800) AND gye.gyartokod='%s' AND "
                           "e.tipuskod=gye.tipuskod AND e.elemkod=gye.elemkod AND(('%s' = '%s') OR "
                           "(e.csakvalaszthato='%s')) ORDER BY e.magassag, e.elemkod"),
            typeCode, system, AK, system, system, AK, Y(ladder), J(rubberJointing), system, QStringLiteral("80"), AK,
            VA, wallWidth, system, AK, weightLimit, system, QStringLiteral("100"), allow800 ? 1 : 0, 1,
            manufacturerCode, Y(includeOnlySelectable), QStringLiteral("I"), QStringLiteral("N"));
    // Every filter is exact here, since rendszer, hagcso, illesztes and falvtg must all match;
    // with system "AK" the statement yields no rows at all.
    if (typeCode == QLatin1String("AGY"))
        return FormatSQL(QStringLiteral("SELECT e.rowid, e.* FROM elem e, gyartoelem gye WHERE e.tipuskod='%s' AND "
                                        "('%s'<>'%s' AND e.rendszer='%s') AND (e.hagcso='%s') AND e.illesztes='%s' "
                                        "AND (e.falvtg=%d) AND e.tomeg<=%d AND gye.gyartokod='%s' AND "
                                        "e.tipuskod=gye.tipuskod AND e.elemkod=gye.elemkod ORDER BY e.magassag, "
                                        "e.elemkod"),
                         typeCode, system, AK, system, Y(ladder), J(rubberJointing), wallWidth, weightLimit,
                         manufacturerCode);
    // Reads from elem_v. System "AK" admits rendszer "100", "AK" or NULL, and other systems except
    // "VA" admit their own rendszer or NULL. "VA" needs SYSTEM_VA equal to V(sandTrap). kunet must
    // equal Y(cunette), and a NULL illesztes counts as matching the jointing.
    if (typeCode == QLatin1String("AFE"))
        return FormatSQL(
            QStringLiteral("SELECT e.rowid, e.* FROM elem_v e, gyartoelem gye WHERE e.tipuskod='%s' AND (('%s'='%s' "
                           "AND e.rendszer='%s') OR  ('%s'<>'%s' AND e.rendszer='%s') OR ('%s'<>'%s' AND e.rendszer "
                           "is NULL) OR ('%s'='%s' and ('%s' = e.SYSTEM_VA))) AND e.kunet='%s' AND "
                           "coalesce(e.illesztes,'%s')='%s' AND e.tomeg<=%d AND gye.gyartokod='%s' AND "
                           "e.tipuskod=gye.tipuskod AND e.elemkod=gye.elemkod ORDER BY e.magassag, e.elemkod"),
            typeCode, system, AK, QStringLiteral("100"), system, VA, system, system, VA, system, VA, V(sandTrap),
            Y(cunette), J(rubberJointing), J(rubberJointing), weightLimit, manufacturerCode);
    // Ordered like "AF", but without any system filter.
    if (typeCode == QLatin1String("AFLY"))
        return FormatSQL(QStringLiteral("SELECT e.rowid, e.* FROM elem e, gyartoelem gye WHERE e.tipuskod='%s' AND "
                                        "gye.gyartokod='%s' AND e.tipuskod=gye.tipuskod AND e.elemkod=gye.elemkod "
                                        "ORDER BY IFNULL(e.alsoatm, %d), e.elemkod"),
                         typeCode, manufacturerCode, MAXINT);
    // With system "VA", any rendszer passes but SYSTEM_VA must be "I"; otherwise rendszer must be
    // NULL (or "XX") and SYSTEM_VA is not checked.
    if (typeCode == QLatin1String("CSE"))
        return FormatSQL(
            QStringLiteral("SELECT e.rowid, e.* FROM elem e, gyartoelem gye WHERE e.tipuskod='%s' AND "
                           "gye.gyartokod='%s' AND e.tipuskod=gye.tipuskod AND e.elemkod=gye.elemkod AND "
                           "ifnull(e.rendszer,'XX') = CASE WHEN '%s'='%s' THEN ifnull(e.rendszer,'XX') ELSE 'XX' END "
                           "AND ifnull(E.SYSTEM_VA,'X') = CASE WHEN '%s'='%s' THEN '%s' ELSE ifnull(E.SYSTEM_VA,'X') "
                           "END ORDER BY IFNULL(e.alsoatm, %d), e.elemkod"),
            typeCode, manufacturerCode, system, VA, system, VA, QStringLiteral("I"), MAXINT);
    // An unknown type code gives an empty statement, which QueryUsableModules turns into false.
    return {};
}

bool QueryUsableModules(CatalogueContext& ctx, TModuleList& list, const QString& typeCode, bool sandTrap,
                        bool includeOnlySelectable, bool allow800, int weightLimit, bool rubberJointing, bool cunette,
                        int wallWidth, bool ladder, const QString& manufacturerCode, const QString& system)
{
    list.clear();
    const QString sql = UsableModulesSQL(typeCode, sandTrap, includeOnlySelectable, allow800, weightLimit,
                                         rubberJointing, cunette, wallWidth, ladder, manufacturerCode, system);
    if (sql.isEmpty()) return false;
    const bool ok = ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& ds) {
        // CreateModule picks the concrete class from the type code, so ReadModuleRow fills the
        // fields that class has.
        auto module = CreateModule(typeCode);
        ReadModuleRow(ds, *module);
        list.push_back(std::move(module));
    });
    // Rows read before a failure are dropped, so callers get either the full list or an empty one.
    if (!ok) list.clear();
    return ok;
}

QString AllowedModulesSQL(const QString& connectionType, const QString& parentTypeCode, const QString& parentCode)
{
    return FormatSQL(QStringLiteral("select C_TIPUSKOD as TIPUSKOD, C_ELEMKOD  as ELEMKOD from "
                                    "CSATOLTELEM where KAPCSOLATTIPUS = '%s' and P_TIPUSKOD       = "
                                    "'%s' and P_ELEMKOD        = '%s'"),
                     connectionType, parentTypeCode, parentCode);
}

bool QueryAllowedModules(CatalogueContext& ctx, const QString& connectionType, const TModule* cover, TModuleList& list)
{
    list.clear();
    // Only "AF-ASZ" is handled; any other connection type returns false without running a query.
    if (connectionType != QLatin1String("AF-ASZ") || !cover) return false;
    const QString sql = AllowedModulesSQL(connectionType, cover->TypeCode(), cover->Code);
    const bool ok = ForEachRow(ctx.ds, sql, ctx.prompter, [&](const Dataset& ds) {
        // The tapers carry only their Code; all their other fields stay at their defaults.
        auto taper = std::make_unique<TTaperModule>();
        taper->Code = ds.field(QStringLiteral("ELEMKOD")).asString();
        list.push_back(std::move(taper));
    });
    if (!ok) list.clear();
    // A successful read that returns no rows still gives false.
    return ok && !list.empty();
}

bool QueryManufacCode(CatalogueContext& ctx, int projectID, QString& code)
{
    return QueryCatalogueString(
        ctx, FormatSQL(QStringLiteral("SELECT gyartokod FROM projekt WHERE azon=%d"), projectID), code);
}

bool QueryWeightLimit(CatalogueContext& ctx, int sectionID, int& limit)
{
    return QueryCatalogueInteger(
        ctx, FormatSQL(QStringLiteral("SELECT sulykorlat FROM szakasz WHERE azon=%d"), sectionID), limit);
}

bool QueryProjectLadder(CatalogueContext& ctx, int projectID, bool& ladder)
{
    return QueryFlag(ctx, FormatSQL(QStringLiteral("SELECT hagcso FROM projekt WHERE azon=%d"), projectID), ladder);
}

bool QuerySectionLadder(CatalogueContext& ctx, int sectionID, bool& ladder)
{
    return QueryFlag(ctx, FormatSQL(QStringLiteral("SELECT hagcso FROM szakasz WHERE azon=%d"), sectionID), ladder);
}

bool QueryManholeLadder(CatalogueContext& ctx, int manholeID, bool& ladder)
{
    return QueryFlag(ctx, FormatSQL(QStringLiteral("SELECT hagcso FROM akna WHERE azon=%d"), manholeID), ladder);
}

bool QuerySmallestAdjustingRing(CatalogueContext& ctx, const QString& manufacturerCode, int& height)
{
    height = 0;
    TModuleList rings;
    // All the flags are false, weight limit and wall width are 0 and the system is empty; which of
    // these filters apply depends on the statement chosen for the ring type code.
    if (!QueryUsableModules(ctx, rings, TAdjModule::ClassTypeCode(), false, false, false, 0, false, false, 0, false,
                            manufacturerCode, QString()))
        return false;
    for (const auto& ring : rings) {
        const int h = ModuleHeight(ring.get());
        // Heights of 0 or less are skipped; for example, heights 60, 0 and 40 leave 40, and when
        // no ring is usable the result is 0 with true returned.
        if (h > 0 && (height == 0 || h < height)) height = h;
    }
    return true;
}

bool QueryMinWeightLimit(CatalogueContext& ctx, int& limit)
{
    // The largest of the per-type minimum masses of "ASZ", "AGY" and "AFE": for example, minimums
    // 300, 500 and 400 give 500. At that limit, each type that has rows keeps at least one row
    // light enough.
    return QueryCatalogueInteger(
        ctx,
        FormatSQL(QStringLiteral("SELECT MAX(mintomeg) FROM (SELECT MIN(tomeg) AS mintomeg FROM elem WHERE tipuskod "
                                 "IN ('%s','%s','%s') GROUP BY tipuskod)"),
                  QStringLiteral("ASZ"), QStringLiteral("AGY"), QStringLiteral("AFE")),
        limit);
}

bool QueryMaxWeightLimit(CatalogueContext& ctx, int& limit)
{
    // The heaviest row of the same three types, so a limit at or above this value filters none of
    // them by mass.
    return QueryCatalogueInteger(
        ctx,
        FormatSQL(QStringLiteral("SELECT MAX(tomeg) AS MAXTOMEG FROM elem WHERE tipuskod IN ('%s','%s','%s')"),
                  QStringLiteral("ASZ"), QStringLiteral("AGY"), QStringLiteral("AFE")),
        limit);
}

bool QueryDisplayTypeCode(CatalogueContext& ctx, const QString& typeCode, const QString& code, QString& displayTypeCode)
{
    // IFNULL falls back to the plain type code when the row has no display code.
    return QueryCatalogueString(ctx,
                                FormatSQL(QStringLiteral("SELECT IFNULL(DISPLAYTIPUSKOD,TIPUSKOD) AS DISPLAYTIPUSKOD "
                                                         "FROM elem WHERE tipuskod = '%s' AND elemkod= '%s'"),
                                          typeCode, code),
                                displayTypeCode);
}

int QueryWeightInfo(CatalogueContext& ctx, const TModule& module, const QString& displayTypeCode,
                    const TModuleList& modules)
{
    int weight = 0;
    // showError is false here and below, so every failure is silent; the ifnull subquery also
    // gives 0 when the module has no row.
    if (!QueryCatalogueInteger(ctx,
                               FormatSQL(QStringLiteral("SELECT ifnull((SELECT TOMEG FROM elem WHERE tipuskod = '%s' "
                                                        "AND elemkod= '%s'),0)"),
                                         module.TypeCode(), module.Code),
                               weight, false))
        weight = 0;
    // The extra mass applies only for display type "VAFE", a system_va of "N" and more than one
    // connector.
    if (displayTypeCode != QLatin1String("VAFE")) return weight;
    QString variant;
    if (!QueryCatalogueString(ctx,
                              FormatSQL(QStringLiteral("SELECT system_va FROM elem_v WHERE tipuskod='%s' AND   "
                                                       "elemkod='%s'"),
                                        module.TypeCode(), module.Code),
                              variant, false) ||
        variant != QLatin1String("N"))
        return weight;
    int connectors = 0;
    for (const auto& m : modules)
        if (m->TypeCode() == TPCUModule::ClassTypeCode()) ++connectors;
    if (connectors <= 1) return weight;
    int extra = 0;
    if (!QueryCatalogueInteger(
            ctx,
            FormatSQL(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='%s'"), QStringLiteral("VAFENEKTULSULY")),
            extra, false))
        extra = 0;
    // Example: a mass of 1200, two connectors and a dictionary value of 150 give 1350; a failed
    // dictionary read adds 0.
    return weight + extra;
}

QString QueryDisplayCSEInfo(const TModuleList& modules, const QString& code)
{
    // Without any connector, "ISZAPFOG" is appended to the code with no separator.
    QString suffix = QStringLiteral("ISZAPFOG");
    QString first;
    for (const auto& module : modules) {
        if (module->TypeCode() != TPCUModule::ClassTypeCode()) continue;
        if (first.isEmpty()) {
            first = QString::number(module->LowerDiameter);
            suffix = QStringLiteral("/CSE") + first;
            continue;
        }
        // Each later connector rebuilds the suffix from the first connector and itself only, so
        // with three connectors the middle one does not appear.
        const QString current = QString::number(module->LowerDiameter);
        // Example: two connectors of 500 give code + "/CSE 2x500 /ÁTF"; different diameters are
        // listed in the order their QString comparison gives.
        if (current == first)
            suffix = QStringLiteral("/CSE 2x") + first + QStringLiteral(" /ÁTF");
        else if (first > current)
            suffix = QStringLiteral("/CSE") + first + QStringLiteral(", ") + current + QStringLiteral(" /ÁTF");
        else
            suffix = QStringLiteral("/CSE") + current + QStringLiteral(", ") + first + QStringLiteral(" /ÁTF");
    }
    return code + suffix;
}

} // namespace kelvada
