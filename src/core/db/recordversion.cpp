/*
 * Builds the SQL pieces that stamp project, section and manhole rows with a change counter, an
 * editor name and a UTC time, and runs writes that are refused when the counter has moved. A page
 * reads the counter with LoadedVersion, ends the WHERE of its UPDATE or DELETE with
 * VersionCondition, adds NextVersionAssignments to the SET list and passes the statement to
 * ExecGuardedCommand. When the statement touches no row, QueryRecordChange reads the row's current
 * stamp. That stamp travels inside ERecordChanged to ShowRecordChanged or ShowRecordChangedError,
 * which turn it into a message with the time in local time.
 */
#include "db/recordversion.h"

#include "db/sqltext.h"
#include "shell/prompter.h"
#include "shell/textformat.h"

#include <QDateTime>
#include <QTimeZone>

#include <pwd.h>
#include <unistd.h>

namespace kelvada {

namespace {

// RecordChangeTime writes stamps with this format and LocalChangeTime reads them with it, so a
// stored stamp parses back.
const QString kStoredTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString OperatingSystemLoginName()
{
    // The account entry of the effective user is tried first. The environment variables are tried
    // only when that entry is missing or its name is empty, and an empty name is returned when
    // none of them is set.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    for (const char* variable : {"LOGNAME", "USER", "USERNAME"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty()) return name;
    return {};
}

} // namespace

QString RecordEditorName(Dataset&)
{
    // Looked up once per process, on the first call, and reused for every later stamp.
    static const QString name = OperatingSystemLoginName();
    return name;
}

QString RecordChangeTime()
{
    return QDateTime::currentDateTimeUtc().toString(kStoredTimeFormat);
}

QString NextVersionAssignments(Dataset& ds)
{
    // The database raises the counter from its stored value in the same statement that the version
    // condition guards. The name and the time pass through FormatSQL's quoting.
    return FormatSQL(QStringLiteral("%s=%s+1, %s='%s', %s='%s'"), SqlRaw{QString::fromLatin1(kVersionColumn)},
                     SqlRaw{QString::fromLatin1(kVersionColumn)}, SqlRaw{QString::fromLatin1(kChangedByColumn)},
                     RecordEditorName(ds), SqlRaw{QString::fromLatin1(kChangedAtColumn)}, RecordChangeTime());
}

QString StampInsertColumns()
{
    return QStringLiteral(", %1, %2").arg(QString::fromLatin1(kChangedByColumn), QString::fromLatin1(kChangedAtColumn));
}

QString StampInsertValues(Dataset& ds)
{
    return FormatSQL(QStringLiteral(", '%s', '%s'"), RecordEditorName(ds), RecordChangeTime());
}

int LoadedVersion(const Dataset& row)
{
    return row.field(QString::fromLatin1(kVersionColumn)).asInteger();
}

ERecordChanged::ERecordChanged(TRecordLevel level, int azon, TRecordChange change)
    : std::runtime_error("record changed since it was loaded"), level_(level), azon_(azon), change_(std::move(change))
{
}

TRecordChange QueryRecordChange(Dataset& ds, TRecordLevel level, int azon)
{
    RunQuery(ds, FormatSQL(QStringLiteral("SELECT %s, %s, %s FROM %s WHERE azon=%d"),
                           SqlRaw{QString::fromLatin1(kVersionColumn)}, SqlRaw{QString::fromLatin1(kChangedByColumn)},
                           SqlRaw{QString::fromLatin1(kChangedAtColumn)}, SqlRaw{RecordTable(level)}, azon));
    TRecordChange change;
    // A missing row is reported as deleted, with version 0 and an empty name and time. The query
    // runs on the caller's dataset, which is closed again before returning.
    change.deleted = ds.eof();
    if (!change.deleted) {
        change.version = ds.field(0).asInteger();
        change.changedBy = ds.field(1).asString();
        change.changedAt = ds.field(2).asString();
    }
    ds.close();
    return change;
}

QString VersionCondition(int azon, int loadedVersion)
{
    return FormatSQL(QStringLiteral("azon=%d AND %s=%d"), azon, SqlRaw{QString::fromLatin1(kVersionColumn)},
                     loadedVersion);
}

void ExecGuardedCommand(Dataset& ds, TRecordLevel level, int azon, const QString& sql)
{
    ExecCommand(ds, sql);
    // changes() counts the rows the statement touched. Zero means the WHERE with VersionCondition
    // matched nothing, so the row's current stamp is read to tell the user why.
    if (ds.changes() > 0) return;
    throw ERecordChanged(level, azon, QueryRecordChange(ds, level, azon));
}

QString LocalChangeTime(const QString& stored)
{
    QDateTime time = QDateTime::fromString(stored, kStoredTimeFormat);
    // A stamp that does not parse is shown as stored rather than dropped.
    if (!time.isValid()) return stored;
    // fromString reads the stamp as local time. Setting the zone to UTC keeps the clock fields, so
    // the conversion then shifts them: a stored 12:00:00 shows as 14:00 where local time is UTC+2.
    time.setTimeZone(QTimeZone::utc());
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

namespace {

QString RefusalText(const TRecordChange& change, bool deleting)
{
    // An empty editor name, as on a row never stamped, is shown as the resource text for another
    // user.
    const QString who =
        change.changedBy.isEmpty() ? GetResString(RecordVersionStrings::stxtanotheruser) : change.changedBy;
    return Format(
        GetResString(deleting ? RecordVersionStrings::serrdeletechanged : RecordVersionStrings::serrrecordchanged), who,
        LocalChangeTime(change.changedAt));
}

} // namespace

TConflictChoice ShowRecordChanged(Prompter& prompter, const ERecordChanged& changed, bool deleting)
{
    const TRecordChange& change = changed.change();
    if (change.deleted) {
        // A deleted row has no stored version to show, so only the error is given and the input
        // stays.
        prompter.error(GetResString(RecordVersionStrings::serrrecorddeleted));
        return TConflictChoice::KeepInput;
    }
    const QString text =
        RefusalText(change, deleting) + QStringLiteral("\r\n\r\n") + GetResString(RecordVersionStrings::scnfshowstored);
    // No is the default answer, so confirming the prompt as offered keeps what was typed.
    return prompter.askYesNo(text, Answer::No) ? TConflictChoice::ShowStored : TConflictChoice::KeepInput;
}

void ShowRecordChangedError(Prompter& prompter, const ERecordChanged& changed)
{
    const TRecordChange& change = changed.change();
    prompter.error(change.deleted ? GetResString(RecordVersionStrings::serrrecorddeleted) : RefusalText(change, false));
}

} // namespace kelvada
