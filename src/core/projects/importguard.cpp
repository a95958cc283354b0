#include "projects/importguard.h"

#include "db/access.h"
#include "db/serverkeys.h"
#include "db/sqltext.h"

namespace kelvada {

namespace {

// The key by which a table's rows belong to a project.
QString ImportedProjectKey(const QString& table)
{
    return table == QLatin1String("projekt") ? QStringLiteral("azon") : QStringLiteral("projektazon");
}

// A row "t" of the table that is not as a row of the new project may be: an id that is not a whole
// number in range, a manhole outside the project's sections, a module row outside its manholes. (The
// length of every value was checked in the file; measuring it again would cost as much as the copy.)
QString FaultyRow(const ProjectFileTable& table, qint64 projectID)
{
    QStringList faults;
    for (const QString& column : ProjectFileIdColumns(table.name)) {
        const SqlRaw id{QStringLiteral("t.") + QuoteSQLIdentifier(column)};
        faults << FormatSQL(QStringLiteral("typeof(%s)<>'integer' OR %s<1 OR %s>%d"), id, id, id, kMaxProjectId);
    }
    if (table.name == QLatin1String("akna"))
        faults << FormatSQL(QStringLiteral("NOT EXISTS (SELECT 1 FROM szakasz s WHERE s.azon=t.szakaszazon AND "
                                           "s.projektazon=%d)"),
                            projectID);
    if (table.name == QLatin1String("aknaelem"))
        faults << FormatSQL(QStringLiteral("NOT EXISTS (SELECT 1 FROM akna a WHERE a.azon=t.aknaazon AND "
                                           "a.szakaszazon=t.szakaszazon AND a.projektazon=%d)"),
                            projectID);
    if (IsOptionalProjectFileTable(table.name))
        faults << FormatSQL(QStringLiteral("NOT EXISTS (SELECT 1 FROM szakasz s WHERE s.azon=t.szakaszazon AND "
                                           "s.projektazon=%d)"),
                            projectID);
    if (table.name == QLatin1String("halozatakna"))
        faults << FormatSQL(QStringLiteral("(t.aknaazon IS NOT NULL AND NOT EXISTS (SELECT 1 FROM akna a WHERE "
                                           "a.azon=t.aknaazon AND a.szakaszazon=t.szakaszazon AND a.projektazon=%d))"),
                            projectID);
    return faults.isEmpty() ? QStringLiteral("1=0") : faults.join(QStringLiteral(" OR "));
}

} // namespace

ImportGuard::ImportGuard(Dataset& ds, qint64 projectID, const std::vector<ProjectFileTable>& tables)
    : ds_(ds), projectID_(projectID), tables_(tables)
{
    for (const ProjectFileTable& table : tables_)
        before_[table.name] = {rowCount(table.name), ownRowCount(table.name), counter(table.name)};
}

qint64 ImportGuard::number(const QString& sql)
{
    RunQuery(ds_, sql);
    const qint64 value = ds_.field(0).asInt64();
    ds_.close();
    return value;
}

qint64 ImportGuard::rowCount(const QString& table)
{
    return number(FormatSQL(QStringLiteral("SELECT count(*) FROM %s"), SqlRaw{table}));
}

qint64 ImportGuard::ownRowCount(const QString& table)
{
    return number(FormatSQL(QStringLiteral("SELECT count(*) FROM %s WHERE %s=%d"), SqlRaw{table},
                            SqlRaw{ImportedProjectKey(table)}, projectID_));
}

// The table's counter; beyond the id range (or not a whole number) it reads as beyond the range.
qint64 ImportGuard::counter(const QString& table)
{
    if (ds_.isServer()) {
        if (!ProjectFileIdColumns(table).contains(QLatin1String("azon"))) return 0;
        const qint64 last = ServerKeyCounter(ds_, table);
        return last >= 0 && last <= kMaxProjectId ? last : kMaxProjectId + 1;
    }
    return number(FormatSQL(QStringLiteral("SELECT ifnull(max(CASE WHEN typeof(seq)='integer' AND seq<=%d THEN seq "
                                           "ELSE %d END), 0) FROM sqlite_sequence WHERE LOWER(name)='%s'"),
                            kMaxProjectId, kMaxProjectId + 1, table));
}

bool ImportGuard::holds()
{
    for (const ProjectFileTable& table : tables_)
        if (!tableHolds(table)) return false;
    return true;
}

// The table gained exactly the file's rows, all of them the new project's (which had none) and each
// as a row of it must be; its counter stands at the largest id. The copy only inserts, so counting
// the table's rows shows that no row of another project came. The new rows are those above the
// counter as it was, read in the order of their ids.
bool ImportGuard::tableHolds(const ProjectFileTable& table)
{
    const Before& before = before_.at(table.name);
    if (before.own != 0 || ownRowCount(table.name) != table.rows || rowCount(table.name) - before.rows != table.rows)
        return false;
    const bool keyed = ProjectFileIdColumns(table.name).contains(QLatin1String("azon"));
    const QString newRows = keyed ? FormatSQL(QStringLiteral("t.azon>%d AND "), before.seq) : QString();
    RunQuery(
        ds_,
        FormatSQL(QStringLiteral(
                      "SELECT count(*), ifnull(sum(CASE WHEN %s THEN 1 ELSE 0 END), 0), %s FROM %s t WHERE %st.%s=%d"),
                  SqlRaw{FaultyRow(table, projectID_)},
                  SqlRaw{keyed ? QStringLiteral("ifnull(max(t.azon), 0)") : QStringLiteral("0")}, SqlRaw{table.name},
                  SqlRaw{newRows}, SqlRaw{ImportedProjectKey(table.name)}, projectID_));
    const qint64 rows = ds_.field(0).asInt64();
    const qint64 faulty = ds_.field(1).asInt64();
    const qint64 largest = ds_.field(2).asInt64();
    ds_.close();
    if (rows != table.rows || faulty != 0) return false;
    if (!keyed) return true;
    // The server's counters are moved on by the import itself once the guard holds.
    const qint64 expected = table.rows == 0 || ds_.isServer() ? before.seq : largest;
    return expected <= kMaxProjectId && counter(table.name) == expected;
}

} // namespace kelvada
