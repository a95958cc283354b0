/*
 * Stores the accepted manholes of a network preview as a new section, inside one transaction: a
 * section row, one manhole row per accepted manhole, their module rows in batched inserts, and the
 * section geometry when its tables exist. An EDatabase before the commit leaves the transaction
 * uncommitted and is shown through the prompter. After the commit, section and manhole names are
 * checked for duplicates.
 */
#include "projects/networkimport.h"

#include "db/noderecords.h"
#include "db/sqltext.h"
#include "manhole/storedmodules.h"
#include "projects/networkstrings.h"
#include "shell/prompter.h"
#include "shell/texthelpers.h"

namespace kelvada {

namespace {

// Module rows go in multi-row statements: 450 rows are sent as 200, 200 and 50.
constexpr qsizetype kModuleRowsPerInsert = 200;

int InsertedID(Dataset& ds, const QString& sql)
{
    ExecCommand(ds, sql);
    // Exactly one changed row and a nonzero id are required; anything else throws EDatabase, so
    // the caller handles it like any other database failure.
    const int id = ds.changes() == 1 ? LastInsertID(ds) : 0;
    if (id == 0) throw EDatabase(sql, QStringLiteral("SQLITE_ERROR - no row was inserted"));
    return id;
}

int InsertSection(Dataset& ds, const TNetworkTemplate& t, const QString& name)
{
    // glettdbz is always written as "0", and megj as empty text.
    return InsertedID(ds, FormatSQL(QStringLiteral("INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, "
                                                   "glettdbz, hagcso, megj) VALUES (%d, '%s', '%s', '%s', '%s',  "
                                                   "'%s', '%s')"),
                                    t.manhole.projectID, name, t.weightLimit, t.ladderCount, QStringLiteral("0"),
                                    t.sectionLadder, QString()));
}

// The statement the manhole page writes for a new manhole, with the template's parameters.
int InsertManhole(Dataset& ds, const TNetworkTemplate& t, int sectionID, const TNetworkManhole& m)
{
    const TGenSctTemplate& v = t.manhole;
    const GenerateManholeResult& g = m.generated;
    // Levels are written raw with two decimals (101.456 becomes 101.46); the monolithic base
    // height is written only without a base module, otherwise 0.
    return InsertedID(
        ds,
        FormatSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, bszint, fszint, "
                                 "szintkul, effszintkul, rendszer, falvtg, "
                                 "fenekelemnelkul,monolitfenekmagassag, kunet, illesztes, alsoreszmag, "
                                 "gumigyurudb, iszapfogo, GUMIGYURUAUTOKALK, hagcso ,megj) VALUES (%d, "
                                 "%d, '%s', %s, %s, %d, %d, '%s', %d, '%s', %d, '%s', '%s', %d, %d, "
                                 "'%s', '%s', '%s', '%s')"),
                  v.projectID, sectionID, m.name, SqlRaw{QString::number(m.surfaceLevel, 'f', 2)},
                  SqlRaw{QString::number(m.flowLevel, 'f', 2)}, m.levelDiff, g.EffLevelDiff, v.system, v.wallWidth,
                  FlagText(v.withoutBaseModule), v.withoutBaseModule ? v.monolithicBaseHeight : 0, FlagText(v.cunette),
                  v.rubberJointing ? QStringLiteral("G") : QStringLiteral("C"), g.LowerPartEffHeight, m.rubberRings,
                  FlagText(v.sludgePit), FlagText(t.autoCalcRings), FlagText(t.ladder), QString()));
}

} // namespace

bool StoreNetworkPreview(Dataset& ds, const TNetworkTemplate& t, const TNetworkPreview& preview,
                         const QString& sectionName, Prompter& prompter, TNetworkImportResult& result)
{
    // result is cleared first, so every failed return leaves it empty.
    result = {};
    if (preview.acceptedCount() == 0) {
        prompter.error(GetResString(NetworkStrings::serrnetnothing));
        return false;
    }
    // The store writes project rows only: the catalogue answers stay true throughout.
    TCatalogueMemo memo;
    CatalogueContext ctx{ds, prompter, &memo};
    TNetworkImportResult stored;
    try {
        Transaction transaction(ds);
        stored.sectionID = InsertSection(ds, t, sectionName);
        // The geometry is copied so manhole ids can be filled in without changing the preview.
        TSectionGeometry geometry = preview.geometry;
        // The rows the manhole page would write one by one, in the same order, a few hundred at a time.
        QStringList moduleRows;
        for (size_t k = 0; k < preview.manholes.size(); ++k) {
            const TNetworkManhole& m = preview.manholes[k];
            // k keeps counting preview positions past skipped manholes, so geometry.structures[k]
            // stays matched to the manhole at the same position.
            if (!m.accepted()) continue;
            const int id = InsertManhole(ds, t, stored.sectionID, m);
            // Extending the codes as they are stored changes the list: the preview stays as shown.
            TModuleList modules;
            CopyModules(modules, m.generated.Modules, false);
            // Counts are copied back by index, which needs CopyModules to give a list of the same
            // length and order.
            for (size_t i = 0; i < modules.size(); ++i)
                modules[i]->Count = m.generated.Modules[i]->Count;
            moduleRows << ManholeModuleRows(ctx, modules, t.manhole.projectID, stored.sectionID, id, t.manhole.system);
            stored.manholes.push_back({m.name, id});
            // A manhole without a matching structure is stored without geometry.
            if (k < geometry.structures.size()) geometry.structures[k].manholeID = id;
        }
        // Batches are sent only after every manhole row exists, so each module row refers to a
        // manhole already inserted.
        for (qsizetype first = 0; first < moduleRows.size(); first += kModuleRowsPerInsert)
            ExecCommand(ds,
                        kManholeModuleInsert + moduleRows.mid(first, kModuleRowsPerInsert).join(QStringLiteral(", ")));
        if (HasSectionGeometryTables(ds)) InsertSectionGeometry(ds, t.manhole.projectID, stored.sectionID, geometry);
        transaction.commit();
    } catch (const EDatabase& error) {
        // The dataset is closed before the error is shown.
        ds.close();
        ShowUpdateError(prompter, error);
        return false;
    }
    // result is set only after the commit, so it never names rows that were not committed.
    result = std::move(stored);
    // The name checks run on the committed rows; the return value does not depend on them.
    CheckUniqueNames(ds, TRecordLevel::Section, t.manhole.projectID, 0, prompter);
    CheckUniqueNames(ds, TRecordLevel::Manhole, t.manhole.projectID, result.sectionID, prompter);
    return true;
}

} // namespace kelvada
