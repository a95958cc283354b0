/*
 * Loads, compares, checks and saves rows of table szakasz, and takes the weight-limit bounds from
 * the module catalogue in elem. A save runs SaveSection, then CheckSection (fresh bounds, then
 * ValidateSection), an optional confirmation, and EnsureStoredSection for an existing row. It then
 * runs an INSERT or a version-guarded UPDATE, the success message and, for a new row, the name
 * check. datasets.dsQry holds the stored row: it is the reference for SectionDataChanged, and its
 * loaded version guards the update. datasets.dsCom runs the queries and commands.
 */
#include "projects/sectionrecord.h"

#include "db/noderecords.h"
#include "db/recordstrings.h"
#include "db/recordversion.h"
#include "db/sqltext.h"
#include "shell/appsettings.h"
#include "shell/exceptions.h"
#include "shell/prompter.h"
#include "shell/texthelpers.h"
#include "shell/valuereaders.h"

namespace kelvada {

namespace {

// These are the type codes in elem.tipuskod of the three module kinds that both weight-limit
// queries cover.
const QString kBase = QStringLiteral("AFE");
const QString kShaft = QStringLiteral("AGY");
const QString kTaper = QStringLiteral("ASZ");

// Drops trailing characters with a code of 32 or below, so "a \r\n" equals "a". Leading whitespace
// still counts.
QString TrimRightSection(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    return text.left(end);
}

// A required non-negative whole number.
int ReadCount(const QString& text, const QString& control)
{
    // A blank or whitespace-only text is reported as not filled, not as a number error.
    if (text.trimmed().isEmpty()) throw EFieldNotFilled(control);
    try {
        return StrToNonNegInt(text);
    } catch (ECheckFailed& failure) {
        // The conversion failure is rethrown with the control attached, so the page can focus the
        // right field.
        failure.setControl(control);
        throw;
    }
}

// Checks the fields in this order: weight limit, ladder, plaster. The first failure is thrown, and
// later fields are not checked.
void ValidateSection(TSectionValues& values, int minLimit, int maxLimit)
{
    const QString limitControl = QStringLiteral("eSctWeightLimit");
    const int limit = ReadCount(values.weightLimit, limitControl);
    if (limit < minLimit || limit > maxLimit) {
        // With bounds 500..2000, a typed 2500 becomes "2000" before ENotInInterval(500, 2000) is
        // thrown.
        values.weightLimit = QString::number(maxLimit);
        throw ENotInInterval(minLimit, maxLimit, limitControl);
    }
    // The counts are discarded; only whether ladder and plaster parse matters here.
    ReadCount(values.ladder, QStringLiteral("eSctLadder"));
    ReadCount(values.plaster, QStringLiteral("eSctPlaster"));
}

// The stored row of the page (dsQry) is the version the save may replace; it is read now only when
// no page loaded it.
bool EnsureStoredSection(Dataset& dsQry, int azon, Prompter& prompter)
{
    try {
        // Reopens only when the dataset is closed, empty or on another row. Otherwise the row the
        // page loaded stays, with its version.
        if (!dsQry.isOpen() || dsQry.eof() || dsQry.field(QStringLiteral("azon")).asInteger() != azon)
            OpenSectionRecord(dsQry, azon);
        return true;
    } catch (const EDatabase& error) {
        ShowQueryError(prompter, error);
        return false;
    }
}

} // namespace

bool QueryMaxWeightLimit(Dataset& ds, int& limit, Prompter& prompter)
{
    // The largest weight of any base, shaft or taper module: the heaviest single module.
    return QueryInteger(
        ds,
        FormatSQL(QStringLiteral("SELECT MAX(tomeg) AS MAXTOMEG FROM elem WHERE tipuskod IN ('%s','%s','%s')"), kBase,
                  kShaft, kTaper),
        limit, prompter);
}

bool QueryMinWeightLimit(Dataset& ds, int& limit, Prompter& prompter)
{
    // The inner query takes the lightest module of each type, and the outer takes the largest of
    // those. Type minima of 300, 450 and 200 give 450, the lowest limit that leaves every type a
    // module.
    return QueryInteger(ds,
                        FormatSQL(QStringLiteral("SELECT MAX(mintomeg) FROM (SELECT MIN(tomeg) AS mintomeg FROM elem "
                                                 "WHERE tipuskod IN ('%s','%s','%s') GROUP BY tipuskod)"),
                                  kBase, kShaft, kTaper),
                        limit, prompter);
}

bool QueryProjectLadderFlag(Dataset& ds, int projectAzon, bool& ladderNeeded, Prompter& prompter)
{
    QString flag;
    if (!QueryString(ds, FormatSQL(QStringLiteral("SELECT hagcso FROM projekt WHERE azon=%d"), projectAzon), flag,
                     prompter))
        return false;
    // The stored flag text is read the same way as in ReadSectionValues.
    ladderNeeded = IsFlagSet(flag);
    return true;
}

bool QuerySectionManholeCount(Dataset& ds, int sectionAzon, int& count, Prompter& prompter)
{
    return QueryInteger(ds, FormatSQL(QStringLiteral("SELECT COUNT(*) FROM akna WHERE szakaszazon=%d"), sectionAzon),
                        count, prompter);
}

bool QuerySectionDefaults(Dataset& ds, int projectAzon, TSectionValues& values, Prompter& prompter)
{
    int maxLimit = 0;
    if (!QueryMaxWeightLimit(ds, maxLimit, prompter)) return false;
    bool ladderNeeded = false;
    if (!QueryProjectLadderFlag(ds, projectAzon, ladderNeeded, prompter)) return false;
    // Aggregate order: weightLimit, ladder, plaster, ladderNeeded, notes.
    values = {QString::number(maxLimit), QStringLiteral("0"), QStringLiteral("0"), ladderNeeded, {}};
    return true;
}

void OpenSectionRecord(Dataset& dsQry, int azon)
{
    RunQuery(dsQry, FormatSQL(QStringLiteral("SELECT * FROM szakasz WHERE azon=%d"), azon));
}

TSectionValues ReadSectionValues(const Dataset& ds)
{
    auto integerText = [&](const char* name) {
        const Field f = ds.field(QString::fromLatin1(name));
        // NULL reads as empty text; otherwise the number's plain decimal text. The comparison is
        // textual, so a typed "05" against a stored 5 counts as a change.
        return f.isNull() ? QString() : QString::number(f.asInt64());
    };
    TSectionValues v;
    v.weightLimit = integerText("sulykorlat");
    v.ladder = integerText("hagcsodb");
    v.plaster = integerText("glettdbz");
    v.ladderNeeded = IsFlagSet(ds.field(QStringLiteral("hagcso")).asString());
    v.notes = ds.field(QStringLiteral("megj")).asString();
    return v;
}

bool SectionDataChanged(const TSectionValues& values, const Dataset& dsQry, bool includeNotes)
{
    const TSectionValues stored = ReadSectionValues(dsQry);
    if (values.weightLimit != stored.weightLimit || values.ladder != stored.ladder ||
        values.plaster != stored.plaster || values.ladderNeeded != stored.ladderNeeded)
        return true;
    // Notes count only when asked for, and then only up to trailing whitespace.
    return includeNotes && TrimRightSection(values.notes) != TrimRightSection(stored.notes);
}

bool CheckSection(Dataset& ds, TSectionValues& values, Prompter& prompter, QString* focusControl,
                  const std::function<void(const TSectionValues&)>& beforeMessage)
{
    int minLimit = 0, maxLimit = 0;
    // Both bounds are queried at every check. A failed query returns false before any validation.
    if (!QueryMinWeightLimit(ds, minLimit, prompter) || !QueryMaxWeightLimit(ds, maxLimit, prompter)) return false;
    try {
        ValidateSection(values, minLimit, maxLimit);
        return true;
    } catch (const ECheckFailed& failure) {
        // Runs before the error box, so the page already shows the replaced limit while the
        // message is up.
        if (beforeMessage) beforeMessage(values);
        prompter.error(failure.message());
        if (focusControl) *focusControl = failure.control();
        return false;
    }
}

bool SaveSection(Datasets& datasets, TSectionValues& values, int projectAzon, const QString& name, int& azon,
                 Prompter& prompter, QString* focusControl,
                 const std::function<void(const TSectionValues&)>& beforeMessage, TConflictChoice* conflict)
{
    // Defaults to KeepInput, so every return except a version conflict reports keeping the page's
    // input.
    if (conflict) *conflict = TConflictChoice::KeepInput;
    Dataset& ds = datasets.dsCom;
    if (!CheckSection(ds, values, prompter, focusControl, beforeMessage)) return false;
    // Declining the confirmation returns false with nothing written.
    if (AppSettings().ConfirmSave && !prompter.askYesNo(GetResString(RecordStrings::scnfsavechanges), Answer::Yes))
        return false;
    const bool isNew = azon <= 0;
    // The update's guard uses the version loaded into dsQry, so that row must be this section's
    // before the command is built.
    if (!isNew && !EnsureStoredSection(datasets.dsQry, azon, prompter)) return false;
    try {
        if (isNew)
            ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, "
                                                     "glettdbz, hagcso, megj%s) VALUES (%d, '%s', '%s', '%s', '%s',  "
                                                     "'%s', '%s'%s)"),
                                      SqlRaw{StampInsertColumns()}, projectAzon, name, values.weightLimit,
                                      values.ladder, values.plaster, FlagText(values.ladderNeeded), values.notes,
                                      SqlRaw{StampInsertValues(ds)}));
        else
            ExecGuardedCommand(
                ds, TRecordLevel::Section, azon,
                FormatSQL(QStringLiteral("UPDATE szakasz SET sulykorlat='%s', hagcsodb='%s', glettdbz='%s', "
                                         "hagcso='%s', megj='%s', %s WHERE %s"),
                          values.weightLimit, values.ladder, values.plaster, FlagText(values.ladderNeeded),
                          values.notes, SqlRaw{NextVersionAssignments(ds)},
                          SqlRaw{VersionCondition(azon, LoadedVersion(datasets.dsQry))}));
    } catch (const ERecordChanged& changed) {
        // Nothing was written; the user's choice is handed back through conflict.
        const TConflictChoice choice = ShowRecordChanged(prompter, changed);
        if (conflict) *conflict = choice;
        return false;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
    if (isNew) {
        // A zero id returns false without the success message and leaves azon unchanged.
        const int newAzon = LastInsertID(ds);
        if (newAzon == 0) return false;
        azon = newAzon;
    }
    prompter.information(GetResString(AppConsts::sinfdbupdated));
    // The name check comes only after a successful insert and its message, and uses the new azon.
    if (isNew) CheckUniqueNames(ds, TRecordLevel::Section, projectAzon, azon, prompter);
    return true;
}

} // namespace kelvada
