/*
 * Lists, renames and deletes the project, section and manhole rows behind the tree's nodes, and
 * warns about repeated names. Every child listing goes through QueryNodeRows, which fills TNodeRow
 * from azon, megnev and, when present, the version column. The user's renames and deletes go
 * through ExecGuardedCommand with a VersionCondition, so a row changed since it was loaded becomes
 * an ERecordChanged that ShowRefusal turns into an outcome. Query and update errors are shown
 * through the prompter, and the dataset is closed on every path before returning.
 */
#include "db/noderecords.h"

#include "db/recordstrings.h"
#include "db/recordversion.h"
#include "db/sqltext.h"
#include "shell/prompter.h"

namespace kelvada {

QString RecordTable(TRecordLevel level)
{
    switch (level) {
    case TRecordLevel::Project:
        return QStringLiteral("projekt");
    case TRecordLevel::Section:
        return QStringLiteral("szakasz");
    case TRecordLevel::Manhole:
        return QStringLiteral("akna");
    }
    // Reached only for a value outside the enum; callers then get an empty table name.
    return {};
}

bool QueryNodeRows(Dataset& ds, const QString& sql, QList<TNodeRow>& rows, Prompter& prompter)
{
    rows.clear();
    // -2 means the version column has not been looked for yet and -1 means it is absent. The
    // lookup runs once, on the first row, ignoring case; if several names match, the last one
    // wins.
    int versionColumn = -2;
    const bool ok = ForEachRow(ds, sql, prompter, [&](const Dataset& row) {
        if (versionColumn == -2) {
            versionColumn = -1;
            for (int i = 0; i < row.fieldCount(); ++i)
                if (row.fieldName(i).compare(QLatin1String(kVersionColumn), Qt::CaseInsensitive) == 0)
                    versionColumn = i;
        }
        rows.append({row.field(QStringLiteral("azon")).asInteger(), row.field(QStringLiteral("megnev")).asString(),
                     versionColumn >= 0 ? row.field(versionColumn).asInteger() : 0});
    });
    // A failed query drops any rows already collected, so the caller never sees a partial list.
    if (!ok) rows.clear();
    return ok;
}

bool QueryProjects(Dataset& ds, const QString& filter, QList<TNodeRow>& rows, Prompter& prompter)
{
    // Both sides are lowered, so the match ignores case even where LIKE itself would not.
    return QueryNodeRows(
        ds,
        FormatSQL(QStringLiteral("SELECT azon, megnev, valtozat FROM projekt WHERE LOWER(megnev) LIKE LOWER('%s')"),
                  filter),
        rows, prompter);
}

bool QuerySections(Dataset& ds, int projectAzon, QList<TNodeRow>& rows, Prompter& prompter)
{
    return QueryNodeRows(
        ds, FormatSQL(QStringLiteral("SELECT azon, megnev, valtozat FROM szakasz WHERE projektazon=%d"), projectAzon),
        rows, prompter);
}

bool QueryManholes(Dataset& ds, int projectAzon, int sectionAzon, QList<TNodeRow>& rows, Prompter& prompter)
{
    return QueryNodeRows(
        ds,
        FormatSQL(QStringLiteral("SELECT azon, megnev, valtozat FROM akna WHERE projektazon=%d AND szakaszazon=%d"),
                  projectAzon, sectionAzon),
        rows, prompter);
}

bool QueryConvertedChildren(Datasets& datasets, TRecordLevel level, int azon, QList<TNodeRow>& rows, Prompter& prompter)
{
    // A project's children come from dsCom and szakasz. Every other level reads akna from dsCom2,
    // filtered only by SZAKASZAZON and not by project.
    if (level == TRecordLevel::Project)
        return QueryNodeRows(
            datasets.dsCom,
            FormatSQL(QStringLiteral("SELECT azon, megnev, valtozat FROM szakasz WHERE PROJEKTAZON = %d"), azon), rows,
            prompter);
    return QueryNodeRows(
        datasets.dsCom2,
        FormatSQL(QStringLiteral("SELECT azon, megnev, valtozat FROM akna WHERE SZAKASZAZON = %d"), azon), rows,
        prompter);
}

bool CheckUniqueNames(Dataset& ds, TRecordLevel level, int projectAzon, int sectionAzon, Prompter& prompter)
{
    QString sql;
    // A level outside the enum leaves sql empty.
    switch (level) {
    case TRecordLevel::Project:
        sql = QStringLiteral("SELECT megnev FROM projekt GROUP BY megnev HAVING COUNT(megnev)>1");
        break;
    case TRecordLevel::Section:
        sql = FormatSQL(
            QStringLiteral("SELECT megnev FROM szakasz WHERE projektazon=%d GROUP BY megnev HAVING COUNT(megnev)>1"),
            projectAzon);
        break;
    case TRecordLevel::Manhole:
        sql = FormatSQL(QStringLiteral("SELECT megnev FROM akna WHERE projektazon=%d AND szakaszazon=%d GROUP BY "
                                       "megnev HAVING COUNT(megnev)>1"),
                        projectAzon, sectionAzon);
        break;
    }
    bool duplicates = false;
    try {
        RunQuery(ds, sql);
        // Any returned row means some name repeats; the names themselves are not read.
        duplicates = !ds.eof();
        ds.close();
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
    // Duplicates only warn: the result is true either way, and false comes only from a failed
    // query.
    if (duplicates) prompter.warning(GetResString(RecordStrings::swrnidenticalnames));
    return true;
}

namespace {

TGuardedOutcome ShowRefusal(Prompter& prompter, const ERecordChanged& changed, bool deleting)
{
    // Any choice other than ShowStored is reported as Changed.
    return ShowRecordChanged(prompter, changed, deleting) == TConflictChoice::ShowStored ? TGuardedOutcome::ShowStored
                                                                                         : TGuardedOutcome::Changed;
}

} // namespace

TGuardedOutcome RenameRecord(Dataset& ds, TRecordLevel level, int azon, int loadedVersion, const QString& name,
                             Prompter& prompter)
{
    try {
        // The UPDATE sets the name and the next version values, matching only where the stored
        // version is still loadedVersion. Handlers are tried in order: a changed record is a
        // refusal, and any other database error is shown as an update error.
        ExecGuardedCommand(ds, level, azon,
                           FormatSQL(QStringLiteral("UPDATE %s SET megnev='%s', %s WHERE %s"),
                                     SqlRaw{RecordTable(level)}, name, SqlRaw{NextVersionAssignments(ds)},
                                     SqlRaw{VersionCondition(azon, loadedVersion)}));
        return TGuardedOutcome::Done;
    } catch (const ERecordChanged& changed) {
        return ShowRefusal(prompter, changed, false);
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return TGuardedOutcome::Failed;
    }
}

bool DeleteRecord(Dataset& ds, TRecordLevel level, int azon, Prompter& prompter)
{
    try {
        // No version condition: the row goes whatever its counter now is.
        ExecCommand(ds, FormatSQL(QStringLiteral("DELETE FROM %s WHERE azon=%d"), SqlRaw{RecordTable(level)}, azon));
        return true;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
}

TGuardedOutcome DeleteLoadedRecord(Dataset& ds, TRecordLevel level, int azon, int loadedVersion, Prompter& prompter)
{
    try {
        ExecGuardedCommand(ds, level, azon,
                           FormatSQL(QStringLiteral("DELETE FROM %s WHERE %s"), SqlRaw{RecordTable(level)},
                                     SqlRaw{VersionCondition(azon, loadedVersion)}));
        return TGuardedOutcome::Done;
    } catch (const ERecordChanged& changed) {
        // A row someone else has already deleted is reported with an information message instead
        // of the conflict dialog.
        if (changed.change().deleted) {
            prompter.information(GetResString(RecordVersionStrings::sinfalreadydeleted));
            return TGuardedOutcome::AlreadyGone;
        }
        return ShowRefusal(prompter, changed, true);
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return TGuardedOutcome::Failed;
    }
}

bool CheckProjectNameExists(Dataset& ds, const QString& name, Prompter& prompter)
{
    int count = 0;
    try {
        // The name is compared with "=", exactly, unlike the lowered LIKE of QueryProjects.
        RunQuery(ds, FormatSQL(QStringLiteral("SELECT count(*) as DB FROM projekt where megnev = '%s'"), name));
        count = ds.field(QStringLiteral("DB")).asInteger();
        ds.close();
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
    // A count of zero means no such project: false, with no message.
    if (count <= 0) return false;
    prompter.beep();
    prompter.warning(GetResString(RecordStrings::swrnprjnameexists));
    return true;
}

} // namespace kelvada
