/*
 * Saves the manhole page. SaveManhole checks the values, asks for confirmation when the setting
 * says so, and finds the version an update may replace. If the stack-relevant state is unchanged
 * it updates only the rubber ring count and the notes; otherwise it regenerates the stack and
 * writes the akna row and its aknaelem rows in one transaction. Updates are guarded by the loaded
 * version, and an ERecordChanged refusal is shown with the user's choice passed back in the
 * outcome. Statements run on dsCom; the version lookup may also read dsQry and dsCom2.
 */
#include "manhole/manholesave.h"

#include "db/noderecords.h"
#include "db/recordstrings.h"
#include "db/recordversion.h"
#include "db/sqltext.h"
#include "manhole/cataloguequeries.h"
#include "manhole/storedmodules.h"
#include "shell/appsettings.h"
#include "shell/exceptions.h"
#include "shell/prompter.h"
#include "shell/texthelpers.h"

namespace kelvada {

namespace {

// Levels are stored with two decimals.
const QString kLevelMask = QStringLiteral("0.00");

// A step of the save that failed after showing its own message.
struct SaveAborted {};

// For these customer covers the thickness typed on the page replaces the catalogue height.
bool IsCustomerCover(const QString& code)
{
    return code == QLatin1String("MEGRENDELOI") || code == QLatin1String("MEGRENDELOI 32x32") ||
           code == QLatin1String("MEGRENDELOI 48x48");
}

// Turns a centimetre field into millimetres: "297" gives 2970; a text IntegerOrZero cannot read
// gives 0.
int CentimetresOf(const QString& text)
{
    return IntegerOrZero(text) * 10;
}

// A failed check shows its message, if any, and names the control to focus. A passed check still
// shows its notice in an error box and its warning, without stopping the save.
bool ShowCheck(Prompter& prompter, const CheckManholeResult& check, QString& focus)
{
    if (!check.Ok) {
        if (!check.Message.isEmpty()) prompter.error(check.Message);
        focus = check.Control;
        return false;
    }
    if (!check.Notice.isEmpty()) prompter.error(check.Notice);
    if (!check.Warning.isEmpty()) prompter.warning(check.Warning);
    return true;
}

// The rubber rings of an unchanged stack: typed, or counted from the stored joints.
bool StoredRings(CatalogueContext& ctx, const TManholeValues& v, int manholeID, int& rings)
{
    rings = IntegerOrZero(v.RubRingNo);
    // The typed count is kept unless rubber jointing is on with automatic counting.
    if (!v.RubberJointing || !v.AutoCalcRubRingNo) return true;
    int joints = 0;
    // Sums the quantities of taper, shaft and base rows: 1 taper, 3 shafts and 1 base give 5
    // pieces, hence 4 rings.
    if (!QueryCatalogueInteger(ctx,
                               FormatSQL(QStringLiteral("SELECT SUM(db) FROM aknaelem WHERE aknaazon=%d AND tipuskod "
                                                        "IN ('%s', '%s', '%s')"),
                                         manholeID, "ASZ", "AGY", "AFE"),
                               joints))
        return false;
    rings = joints - 1;
    return true;
}

// The refusal of a row changed since it was loaded; the choice goes to the page.
void ShowChanged(Prompter& prompter, const ERecordChanged& changed, TManholeSaveOutcome& outcome)
{
    // ShowStored is true when the user chooses to see the stored row.
    outcome.ShowStored = ShowRecordChanged(prompter, changed) == TConflictChoice::ShowStored;
}

bool UpdateRingsAndNotes(Dataset& ds, Prompter& prompter, int manholeID, int loadedVersion, int rings,
                         const QString& notes, TManholeSaveOutcome& outcome)
{
    try {
        // The update also moves the version on, and applies only where VersionCondition holds for
        // the loaded version.
        ExecGuardedCommand(ds, TRecordLevel::Manhole, manholeID,
                           FormatSQL(QStringLiteral("UPDATE akna SET gumigyurudb=%d, megj='%s', %s WHERE %s"), rings,
                                     notes, SqlRaw{NextVersionAssignments(ds)},
                                     SqlRaw{VersionCondition(manholeID, loadedVersion)}));
        return true;
    } catch (const ERecordChanged& changed) {
        ShowChanged(prompter, changed, outcome);
        return false;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
}

// The version the save may replace: the page's, else the row dsQry stands on, else the stored one
// (read beside dsCom, whose statements are the save's own).
int VersionToReplace(Datasets& datasets, const TManholeSaveTarget& t)
{
    // A negative LoadedVersion means the page has no version of its own.
    if (t.LoadedVersion >= 0) return t.LoadedVersion;
    const Dataset& q = datasets.dsQry;
    // dsQry is used only when it is open, not past its end, and standing on this manhole.
    if (q.isOpen() && !q.eof() && q.field(QStringLiteral("azon")).asInteger() == t.ManholeID) return LoadedVersion(q);
    // Otherwise the stored version is read through dsCom2, so dsCom keeps only the save's
    // statements.
    return QueryRecordChange(datasets.dsCom2, TRecordLevel::Manhole, t.ManholeID).version;
}

struct RowValues {
    QString surface;
    QString flow;
    int levelDiff = 0;
    int monolithic = 0;
    int rings = 0;
};

RowValues RowValuesOf(const TManholeValues& v, const GenerateManholeResult& generated)
{
    RowValues r;
    r.surface = ToSQLNumber(v.SurfLevel, kLevelMask);
    r.flow = ToSQLNumber(v.FlowLevel, kLevelMask);
    r.levelDiff = CentimetresOf(v.LevelDiff);
    // The monolithic base height is stored only for a manhole without base module.
    r.monolithic = v.WOBasemodule ? CentimetresOf(v.MBMHeight) : 0;
    r.rings = generated.RubberRingCount;
    // With rubber jointing and manual counting the typed count replaces the generator's.
    if (v.RubberJointing && !v.AutoCalcRubRingNo) r.rings = IntegerOrZero(v.RubRingNo);
    return r;
}

QString Jointing(const TManholeValues& v)
{
    // "G" marks rubber jointing, "C" everything else.
    return v.RubberJointing ? QStringLiteral("G") : QStringLiteral("C");
}

int InsertManholeRow(Dataset& ds, const TManholeValues& v, const TManholeSaveTarget& t, const GenerateManholeResult& g)
{
    const RowValues r = RowValuesOf(v, g);
    // Heights are written in millimetres; alsoreszmag gets the lower part's built height, which
    // stays 0 outside a mixed manhole because ClearResult sets it.
    ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, bszint, fszint, "
                                             "szintkul, effszintkul, rendszer, falvtg, "
                                             "fenekelemnelkul,monolitfenekmagassag, kunet, illesztes, alsoreszmag, "
                                             "gumigyurudb, iszapfogo, GUMIGYURUAUTOKALK, hagcso ,megj%s) VALUES (%d, "
                                             "%d, '%s', %s, %s, %d, %d, '%s', %d, '%s', %d, '%s', '%s', %d, %d, "
                                             "'%s', '%s', '%s', '%s'%s)"),
                              SqlRaw{StampInsertColumns()}, t.ProjectID, t.SectionID, t.Name, SqlRaw{r.surface},
                              SqlRaw{r.flow}, r.levelDiff, g.EffLevelDiff, v.System, v.WallWidth,
                              FlagText(v.WOBasemodule), r.monolithic, FlagText(v.Cunette), Jointing(v),
                              g.LowerPartEffHeight, r.rings, FlagText(v.SludgePit), FlagText(v.AutoCalcRubRingNo),
                              FlagText(v.Ladder), v.Notes, SqlRaw{StampInsertValues(ds)}));
    // WriteManhole treats an id of 0 as a failed insert.
    return LastInsertID(ds);
}

void UpdateManholeRow(Dataset& ds, const TManholeValues& v, int manholeID, int loadedVersion,
                      const GenerateManholeResult& g)
{
    const RowValues r = RowValuesOf(v, g);
    // Same values as the insert, plus the version bump and the guard on the loaded version.
    ExecGuardedCommand(ds, TRecordLevel::Manhole, manholeID,
                       FormatSQL(QStringLiteral("UPDATE akna SET bszint=%s, fszint=%s, szintkul=%d, effszintkul=%d, "
                                                "rendszer='%s', falvtg=%d, fenekelemnelkul='%s', "
                                                "monolitfenekmagassag=%d, kunet='%s', illesztes='%s', alsoreszmag=%d, "
                                                "gumigyurudb=%d, iszapfogo='%s', GUMIGYURUAUTOKALK='%s', hagcso='%s', "
                                                "megj='%s', %s WHERE %s"),
                                 SqlRaw{r.surface}, SqlRaw{r.flow}, r.levelDiff, g.EffLevelDiff, v.System, v.WallWidth,
                                 FlagText(v.WOBasemodule), r.monolithic, FlagText(v.Cunette), Jointing(v),
                                 g.LowerPartEffHeight, r.rings, FlagText(v.SludgePit), FlagText(v.AutoCalcRubRingNo),
                                 FlagText(v.Ladder), v.Notes, SqlRaw{NextVersionAssignments(ds)},
                                 SqlRaw{VersionCondition(manholeID, loadedVersion)}));
}

// The row and its modules in one transaction; the new id only once everything is committed.
bool WriteManhole(Dataset& ds, Prompter& prompter, const TManholeValues& v, const TManholeSaveTarget& t,
                  int loadedVersion, GenerateManholeResult& g, TManholeSaveOutcome& outcome)
{
    CatalogueContext ctx{ds, prompter};
    try {
        // The commit comes only after the row and every module are written; any throw leaves it
        // uncommitted.
        Transaction transaction(ds);
        int id = t.ManholeID;
        if (id <= 0) {
            id = InsertManholeRow(ds, v, t, g);
            // SaveAborted is used for steps that have already shown their own message.
            if (id == 0) throw SaveAborted{};
        } else {
            UpdateManholeRow(ds, v, id, loadedVersion, g);
            // An existing row's modules are deleted and replaced with the new list.
            if (!DeleteManholeModules(ctx, id)) throw SaveAborted{};
        }
        if (!InsertManholeModules(ctx, g.Modules, t.ProjectID, t.SectionID, id, v.System, v.SludgePit))
            throw SaveAborted{};
        transaction.commit();
        // The id reaches the outcome only after the commit.
        outcome.ManholeID = id;
        return true;
    } catch (const SaveAborted&) {
        return false;
    } catch (const ERecordChanged& changed) {
        ShowChanged(prompter, changed, outcome);
        return false;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
}

} // namespace

GenerateManholeParams GenerateParamsOf(const TManholeValues& v, const QString& manufacturerCode, int weightLimit,
                                       const TCoverModule* cover, const TModuleList* pcus)
{
    GenerateManholeParams p;
    p.PCUs = pcus;
    // dynamic_cast gives null when the page's module is not of that type, which the generator then
    // treats as not chosen.
    p.BaseModule = dynamic_cast<const TBaseModule*>(v.BaseModule);
    p.TaperModule = dynamic_cast<const TTaperModule*>(v.Taper);
    p.CoverModule = cover;
    p.WeightLimit = weightLimit;
    p.RubberJointing = v.RubberJointing;
    p.SandTrap = v.SludgePit;
    p.Cunette = v.Cunette;
    p.WithoutBaseModule = v.WOBasemodule;
    p.MissingBaseHeight = v.WOBasemodule ? CentimetresOf(v.MBMHeight) : 0;
    p.WallWidth = v.WallWidth;
    p.Ladder = v.Ladder;
    p.ManufacturerCode = manufacturerCode;
    p.PartOfMixed = false;
    // A lower part height is passed only for the mixed "AK" system; 0 for any other.
    p.LowerPartHeight = v.System == QLatin1String("AK") ? CentimetresOf(v.LPHeight) : 0;
    p.LevelDiff = CentimetresOf(v.LevelDiff);
    p.System = v.System;
    p.ShowMessages = true;
    p.SelectedBaseModule = v.BaseModule;
    return p;
}

bool GenerateManholeFromValues(CatalogueContext& ctx, const TManholeValues& v, const QString& manufacturerCode,
                               int weightLimit, GenerateManholeResult& result)
{
    std::unique_ptr<TCoverModule> cover;
    // The cover is copied, so a customer cover's typed thickness changes the copy and not the
    // page's module.
    if (v.Cover) {
        cover = TModule::CreateFrom<TCoverModule>(*v.Cover);
        if (IsCustomerCover(cover->Code)) cover->Height = IntegerOrZero(v.CoverThickness);
    }
    TModuleList pcus;
    // Connector rows that cannot be read stop the save before generating.
    if (!GetPCUModules(pcus, v.PCURows, false, ctx.prompter).Ok) return false;
    const GenerateManholeParams params = GenerateParamsOf(v, manufacturerCode, weightLimit, cover.get(), &pcus);
    return GenerateFromPage(ctx, params, v.Hole, result);
}

bool SaveManhole(Datasets& datasets, Prompter& prompter, const TManholeValues& v, const TManholeSaveTarget& t,
                 TManholeSaveOutcome& outcome)
{
    Dataset& ds = datasets.dsCom;
    CatalogueContext ctx{ds, prompter};
    outcome = {};
    // A failed check ends the save, leaving the control to focus in the outcome.
    if (!ShowCheck(prompter, CheckManholeValues(ctx, v), outcome.FocusControl)) return false;
    // Confirmation is asked only when AppSettings().ConfirmSave is set.
    if (AppSettings().ConfirmSave && !prompter.askYesNo(GetResString(RecordStrings::scnfsavechanges), Answer::Yes))
        return false;
    const bool isNew = t.ManholeID <= 0;
    int loadedVersion = 0;
    if (!isNew) {
        try {
            // An error reading the version is shown as a query error and ends the save.
            loadedVersion = VersionToReplace(datasets, t);
        } catch (const EDatabase& error) {
            ShowQueryError(prompter, error);
            return false;
        }
    }
    // An existing, loaded manhole whose stack state is unchanged keeps its stored modules; only
    // rings and notes are written.
    if (!isNew && t.Loaded && !ManholeStateDiffers(StateOf(v), *t.Loaded, false, false)) {
        int rings = 0;
        if (!StoredRings(ctx, v, t.ManholeID, rings)) return false;
        if (!UpdateRingsAndNotes(ds, prompter, t.ManholeID, loadedVersion, rings, v.Notes, outcome)) return false;
        outcome.NotesOnly = true;
        outcome.ManholeID = t.ManholeID;
    } else {
        QString manufacturer;
        int weightLimit = 0;
        // The manufacturer of the project and the weight limit of the section select the catalogue
        // modules for the generator.
        if (!QueryManufacCode(ctx, t.ProjectID, manufacturer) || !QueryWeightLimit(ctx, t.SectionID, weightLimit))
            return false;
        GenerateManholeResult generated;
        if (!GenerateManholeFromValues(ctx, v, manufacturer, weightLimit, generated)) return false;
        if (!WriteManhole(ds, prompter, v, t, loadedVersion, generated, outcome)) return false;
    }
    // Both paths end with the same information box.
    prompter.information(GetResString(AppConsts::sinfdbupdated));
    // Only a new row is passed to CheckUniqueNames, after the save has already succeeded.
    if (isNew) CheckUniqueNames(ds, TRecordLevel::Manhole, t.ProjectID, t.SectionID, prompter);
    return true;
}

} // namespace kelvada
