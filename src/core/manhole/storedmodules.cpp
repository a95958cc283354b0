/*
 * Writes a manhole's module list to aknaelem and reads stored rows back into modules.
 * PrepareModule derives each row's extra dimension columns and, for customer covers and sockets,
 * extends the code in the list's own module. ManholeModuleRows formats the value tuples, and
 * InsertManholeModules executes them one by one. Reading goes the other way: ReadStoredModuleRow
 * strips a cover's appended thickness, and ReadStoredConnectorRow takes the dimensions from the
 * stored columns.
 */
#include "manhole/storedmodules.h"

#include "db/sqltext.h"
#include "manhole/cataloguequeries.h"

namespace kelvada {

namespace {

const QString SSinkhole = QStringLiteral("VA");

QString Number(int value)
{
    return QString::number(value);
}

// The literal SQL NULL, written unquoted through SqlRaw, so a column a type does not use stays
// empty.
const QString Null = QStringLiteral("NULL");

struct ExtraColumns {
    QString cseatm = Null;
    QString bukas = Null;
    QString iranyszog = Null;
};

// Per type: the code extension of customer covers and sockets, the printed code and the three
// columns of dimensions.
ExtraColumns PrepareModule(TModule& module, const QString& system, const TModuleList& modules, QString& displayCode)
{
    ExtraColumns extra;
    const QString type = module.TypeCode();
    const bool cover = type == QLatin1String("AF") || type == QLatin1String("AFEF");
    if (cover) {
        // For every cover cseatm holds its height, whether or not the code is extended.
        const int height = ModuleHeight(&module);
        const bool sinkholeCover = type == QLatin1String("AF") && system == SSinkhole;
        // In the sinkhole system only the sized customer codes of an AF cover are extended; in
        // every other case, including AFEF covers in the sinkhole system, only the plain customer
        // code is.
        const bool extend = sinkholeCover ? (module.Code == QLatin1String("MEGRENDELOI 32x32") ||
                                             module.Code == QLatin1String("MEGRENDELOI 48x48"))
                                          : module.Code == QLatin1String("MEGRENDELOI");
        // Example: an AF cover "MEGRENDELOI" of height 150 outside the sinkhole system is stored
        // as "MEGRENDELOI 150" with cseatm 150. The comparisons are exact, so a code already
        // extended by an earlier write is not extended again.
        if (extend) module.Code += QLatin1Char(' ') + Number(height);
        extra.cseatm = Number(height);
    } else if (type == QLatin1String("CSE")) {
        const auto& pcu = static_cast<const TPCUModule&>(module);
        if (module.Code == QLatin1String("LYUK") || module.Code == QLatin1String("HOZOTT")) {
            module.Code += QLatin1Char(' ') + Number(module.LowerDiameter);
            // The printed code follows the extended one: "LYUK" with diameter 300 becomes "LYUK
            // 300" in both columns.
            displayCode = module.Code;
        }
        extra = {Number(pcu.LowerDiameter), Number(pcu.FallHeight), Number(pcu.DirAngle)};
    } else if (type == QLatin1String("AFLY")) {
        const auto& hole = static_cast<const TBMCModule&>(module);
        // cseatm carries the hole diameter only for these two codes, while bukas and iranyszog are
        // filled for every hole.
        if (module.Code == QLatin1String("LYUK") || module.Code == QLatin1String("EGYEDI"))
            extra.cseatm = Number(hole.LowerDiameter);
        extra.bukas = Number(hole.FallHeight);
        extra.iranyszog = Number(hole.DirAngle);
    } else if (type == QLatin1String("AFE") && system != SSinkhole) {
        // Outside the sinkhole system a base module's printed code is replaced by what
        // QueryDisplayCSEInfo makes of it and the whole list.
        displayCode = QueryDisplayCSEInfo(modules, displayCode);
    }
    return extra;
}

bool QueryYes(CatalogueContext& ctx, const QString& sql)
{
    QString value;
    // A failed query and any value other than "I" both give false.
    return QueryCatalogueString(ctx, sql, value) && value == QLatin1String("I");
}

} // namespace

const QString kManholeModuleInsert =
    QStringLiteral("INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
                   "displayelemkod, db, cseatm, bukas, iranyszog, tomeg) VALUES ");

QStringList ManholeModuleRows(CatalogueContext& ctx, TModuleList& modules, int projectID, int sectionID, int manholeID,
                              const QString& system)
{
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(modules.size()));
    for (auto& module : modules) {
        // Taken before PrepareModule, so a cover's printed code stays its unextended catalogue
        // code; the join in QueryManholeModule finds the catalogue row through it.
        QString displayCode = module->Code;
        QString displayType = module->DisplayTypeCode;
        // Modules copied through CreateModule and Assign carry no DisplayTypeCode, so for them the
        // catalogue is asked; when it has none, the module's own type code is used.
        if (displayType.isEmpty()) QueryDisplayTypeCode(ctx, module->TypeCode(), module->Code, displayType);
        if (displayType.isEmpty()) displayType = module->TypeCode();
        const ExtraColumns extra = PrepareModule(*module, system, modules, displayCode);
        // The weight is looked up after PrepareModule, so it sees the extended code.
        const int mass = QueryWeightInfo(ctx, *module, displayType, modules);
        // Count fills the db column, which QueryManholePCUList later reads as the number of
        // pieces.
        rows << FormatSQL(QStringLiteral("(%d, %d, %d, '%s', '%s', '%s', '%s', %d, %s, %s, %s, %d)"), projectID,
                          sectionID, manholeID, module->TypeCode(), module->Code, displayType, displayCode,
                          module->Count, SqlRaw{extra.cseatm}, SqlRaw{extra.bukas}, SqlRaw{extra.iranyszog}, mass);
    }
    return rows;
}

bool InsertManholeModules(CatalogueContext& ctx, TModuleList& modules, int projectID, int sectionID, int manholeID,
                          const QString& system, bool /*sandTrap*/)
{
    // All rows, and with them the code extensions in the list, are prepared before the first
    // insert.
    for (const QString& row : ManholeModuleRows(ctx, modules, projectID, sectionID, manholeID, system)) {
        try {
            ExecCommand(ctx.ds, kManholeModuleInsert + row);
        } catch (const EDatabase& error) {
            // Rows inserted before the failing one are left for the caller's transaction to keep
            // or roll back.
            ShowUpdateError(ctx.prompter, error);
            return false;
        }
    }
    return true;
}

bool DeleteManholeModules(CatalogueContext& ctx, int manholeID)
{
    try {
        ExecCommand(ctx.ds, FormatSQL(QStringLiteral("DELETE FROM aknaelem WHERE aknaazon=%d"), manholeID));
        return true;
    } catch (const EDatabase& error) {
        ShowUpdateError(ctx.prompter, error);
        return false;
    }
}

void ReadStoredModuleRow(const Dataset& ds, TModule& module)
{
    ReadModuleRow(ds, module);
    if (auto* cover = dynamic_cast<TCoverModule*>(&module)) {
        // A customer cover's stored code carries its thickness, which is also stored in cseatm.
        for (const char* customer : {"MEGRENDELOI 32x32", "MEGRENDELOI 48x48", "MEGRENDELOI"}) {
            if (module.Code.startsWith(QLatin1String(customer))) {
                module.Code = QLatin1String(customer);
                cover->Height = ds.field(QStringLiteral("cseatm")).asInteger();
                break;
            }
        }
    }
}

bool QueryManholeModule(CatalogueContext& ctx, TModule& module, int manholeID, const QString& typeCode,
                        const QString& system, bool useDisplayCodes)
{
    // Either column pair is aliased to tipuskod and elemkod, so ReadStoredModuleRow reads the same
    // names.
    const SqlRaw typeColumn{useDisplayCodes ? QStringLiteral("displaytipuskod") : QStringLiteral("tipuskod")};
    const SqlRaw codeColumn{useDisplayCodes ? QStringLiteral("displayelemkod") : QStringLiteral("elemkod")};
    // A stored AF cover joins the catalogue through displayelemkod, which holds its unextended
    // code; other types join through elemkod. The last condition drops only ASZ rows with alsoatm
    // 1000, and only when the system is "AK".
    const QString sql = FormatSQL(
        QStringLiteral("SELECT a.%s as tipuskod, a.%s as elemkod, a.displaytipuskod as displaytipuskod, a.cseatm as "
                       "cseatm, e.rowid as rowid, a.tomeg as tomeg, e.alsoatm as alsoatm, e.felsoatm as felsoatm, "
                       "e.magassag as magassag, e.falvtg as falvtg FROM aknaelem a INNER JOIN elem_v e ON "
                       "a.tipuskod=e.tipuskod AND ((a.tipuskod='%s' AND a.displayelemkod=e.elemkod) or "
                       "(a.elemkod=e.elemkod)) WHERE a.aknaazon=%d AND a.tipuskod='%s' AND ('%s'<>'%s' OR "
                       "'%s'<>'%s' OR alsoatm<>1000)"),
        typeColumn, codeColumn, QStringLiteral("AF"), manholeID, typeCode, typeCode, QStringLiteral("ASZ"), system,
        QStringLiteral("AK"));
    try {
        RunQuery(ctx.ds, sql);
        // No row gives false without a message; only the first row is read.
        if (ctx.ds.eof()) {
            ctx.ds.close();
            return false;
        }
        ReadStoredModuleRow(ctx.ds, module);
        ctx.ds.close();
        return true;
    } catch (const EDatabase& error) {
        ctx.ds.close();
        ShowQueryError(ctx.prompter, error);
        return false;
    }
}

QString StoredConnectorRowsSQL(int manholeID, const QString& typeCode)
{
    // The LIKE pattern is the catalogue code followed by a wildcard, so an extended stored code
    // such as "LYUK 300" still finds the row of "LYUK".
    return FormatSQL(QStringLiteral("SELECT a.*, e.rowid FROM aknaelem a, elem e WHERE a.aknaazon=%d AND "
                                    "a.tipuskod='%s' AND e.tipuskod=a.tipuskod AND a.elemkod LIKE "
                                    "e.elemkod || '%%' ORDER BY a.azon"),
                     manholeID, typeCode);
}

void ReadStoredConnectorRow(const Dataset& ds, TPCUModule& module)
{
    module.ID = ds.field(QStringLiteral("rowid")).asInteger();
    module.Code = ds.field(QStringLiteral("elemkod")).asString();
    module.DisplayTypeCode = ds.field(QStringLiteral("displaytipuskod")).asString();
    module.LowerDiameter = ds.field(QStringLiteral("cseatm")).asInteger();
    // The upper diameter mirrors the lower one as in ReadRow; Count is left as it was.
    module.UpperDiameter = module.LowerDiameter;
    module.FallHeight = ds.field(QStringLiteral("bukas")).asInteger();
    module.DirAngle = ds.field(QStringLiteral("iranyszog")).asInteger();
}

bool QueryWOBasemodule(CatalogueContext& ctx, int manholeID)
{
    return QueryYes(ctx, FormatSQL(QStringLiteral("SELECT fenekelemnelkul FROM akna a WHERE a.azon=%d"), manholeID));
}

bool QuerySludgePit(CatalogueContext& ctx, int manholeID)
{
    return QueryYes(ctx, FormatSQL(QStringLiteral("SELECT iszapfogo FROM akna a WHERE a.azon=%d"), manholeID));
}

} // namespace kelvada
