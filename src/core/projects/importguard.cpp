#include "projects/importguard.h"

#include "db/access.h"
#include "db/sqltext.h"

namespace kelvada {

namespace {

// The key by which a table's rows belong to a project.
QString ProjectKey(const QString& table)
{
    return table == QLatin1String("projekt") ? QStringLiteral("azon") : QStringLiteral("projektazon");
}

} // namespace

ImportGuard::ImportGuard(Dataset& ds, qint64 projectID, const std::vector<ProjectFileTable>& tables)
    : ds_(ds), projectID_(projectID), tables_(tables)
{
    for (const ProjectFileTable& table : tables_)
        before_[table.name] = {otherRows(table.name), counter(table.name)};
}

qint64 ImportGuard::number(const QString& sql)
{
    RunQuery(ds_, sql);
    const qint64 value = ds_.field(0).asInt64();
    ds_.close();
    return value;
}

qint64 ImportGuard::otherRows(const QString& table)
{
    return number(FormatSQL(QStringLiteral("SELECT count(*) FROM %s WHERE %s IS NOT %d"), SqlRaw{table},
                            SqlRaw{ProjectKey(table)}, projectID_));
}

// The table's counter; beyond the id range (or not a whole number) it reads as beyond the range.
qint64 ImportGuard::counter(const QString& table)
{
    return number(FormatSQL(QStringLiteral("SELECT ifnull(max(CASE WHEN typeof(seq)='integer' AND seq<=%d THEN seq "
                                           "ELSE %d END), 0) FROM sqlite_sequence WHERE LOWER(name)='%s'"),
                            kMaxProjectId, kMaxProjectId + 1, table));
}

bool ImportGuard::holds()
{
    for (const ProjectFileTable& table : tables_)
        if (otherRows(table.name) != before_[table.name].others || !ownRowsHold(table)) return false;
    return parentsHold();
}

// All of the file's rows arrived, with whole-number ids in range and values within the bound, and the
// counter stands at the largest id.
bool ImportGuard::ownRowsHold(const ProjectFileTable& table)
{
    const SqlRaw key{ProjectKey(table.name)};
    const qint64 own =
        number(FormatSQL(QStringLiteral("SELECT count(*) FROM %s WHERE %s=%d"), SqlRaw{table.name}, key, projectID_));
    if (own != table.rows) return false;
    for (const QString& column : ProjectFileIdColumns(table.name)) {
        const SqlRaw id{column};
        if (number(FormatSQL(QStringLiteral("SELECT count(*) FROM %s WHERE %s=%d AND (typeof(%s)<>'integer' OR %s<1 "
                                            "OR %s>%d)"),
                             SqlRaw{table.name}, key, projectID_, id, id, id, kMaxProjectId)) > 0)
            return false;
    }
    QStringList tooLong;
    for (const QString& column : table.programColumns)
        tooLong << FormatSQL(QStringLiteral("length(%s)>%d"), SqlRaw{QuoteSQLIdentifier(column)},
                             kMaxProjectFileValueLength);
    if (!tooLong.isEmpty() &&
        number(FormatSQL(QStringLiteral("SELECT count(*) FROM %s WHERE %s=%d AND (%s)"), SqlRaw{table.name}, key,
                         projectID_, SqlRaw{tooLong.join(QStringLiteral(" OR "))})) > 0)
        return false;
    if (!ProjectFileIdColumns(table.name).contains(QLatin1String("azon"))) return true;
    const qint64 expected = table.rows == 0 ? before_[table.name].seq
                                            : number(FormatSQL(QStringLiteral("SELECT MAX(azon) FROM %s WHERE %s=%d"),
                                                               SqlRaw{table.name}, key, projectID_));
    return expected <= kMaxProjectId && counter(table.name) == expected;
}

bool ImportGuard::parentsHold()
{
    const qint64 lostManholes = number(FormatSQL(
        QStringLiteral("SELECT count(*) FROM akna a WHERE a.projektazon=%d AND NOT EXISTS (SELECT 1 FROM szakasz s "
                       "WHERE s.azon=a.szakaszazon AND s.projektazon=%d)"),
        projectID_, projectID_));
    const qint64 lostModules = number(FormatSQL(
        QStringLiteral("SELECT count(*) FROM aknaelem e WHERE e.projektazon=%d AND NOT EXISTS (SELECT 1 FROM akna a "
                       "WHERE a.azon=e.aknaazon AND a.szakaszazon=e.szakaszazon AND a.projektazon=%d)"),
        projectID_, projectID_));
    return lostManholes == 0 && lostModules == 0;
}

} // namespace kelvada
