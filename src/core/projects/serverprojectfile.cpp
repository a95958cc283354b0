#include "projects/serverprojectfile.h"

#include "db/access.h"
#include "db/boundinsert.h"
#include "db/pgdialect.h"
#include "db/schematext.h"
#include "db/serverkeys.h"
#include "db/sqltext.h"
#include "projects/bulkstrings.h"
#include "projects/projectfilereader.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace kelvada {

namespace {

// Rows per INSERT: few statements, each of a size any server takes.
constexpr int kServerRowsPerInsert = 200;

// How a column of the server reads a text given for it.
enum class ColumnKind { Integer, Real, Text };

std::map<QString, ColumnKind> ServerColumnKinds(Dataset& server, const QString& table)
{
    RunQuery(server, FormatSQL(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE "
                                              "table_schema = current_schema() AND table_name = LOWER('%s')"),
                               table));
    std::map<QString, ColumnKind> kinds;
    for (; !server.eof(); server.next()) {
        const QString type = server.field(1).asString();
        ColumnKind kind = ColumnKind::Text;
        if (type == QLatin1String("bigint") || type == QLatin1String("integer") || type == QLatin1String("smallint"))
            kind = ColumnKind::Integer;
        else if (type == QLatin1String("double precision") || type == QLatin1String("real") ||
                 type == QLatin1String("numeric"))
            kind = ColumnKind::Real;
        kinds[server.field(0).asString().toLower()] = kind;
    }
    server.close();
    return kinds;
}

bool IsWholeInt64(double value)
{
    return std::isfinite(value) && std::trunc(value) == value && value >= -9.2233720368547758e18 &&
           value < 9.2233720368547758e18;
}

QString SqlTextLiteral(const QString& text)
{
    return FormatSQL(QStringLiteral("'%s'"), text);
}

// A value of the file for a column of the server, as SQLite's column of that type would keep it: the
// server reads the quoted text by the column's type, exactly (a real with 17 significant digits), and
// refuses what the type cannot hold, where SQLite would have kept it as it came.
QString ServerLiteral(const Field& value, ColumnKind kind, const QString& column, const QString& table)
{
    switch (value.type()) {
    case Field::Type::Null:
        return QStringLiteral("NULL");
    case Field::Type::Integer:
        return SqlTextLiteral(QString::number(value.asInt64()));
    case Field::Type::Float:
        // A text column of SQLite holds a real as SQLite's text of it; a whole-number column holds a whole
        // real as an integer.
        if (kind == ColumnKind::Text) return SqlTextLiteral(value.asString());
        if (kind == ColumnKind::Integer && IsWholeInt64(value.asFloat()))
            return SqlTextLiteral(QString::number(static_cast<qint64>(value.asFloat())));
        return SqlTextLiteral(QString::number(value.asFloat(), 'g', 17));
    case Field::Type::Text:
        return SqlTextLiteral(value.asString());
    case Field::Type::Blob:
        break;
    }
    throw ProjectFileRefused{Format(GetResString(BulkStrings::serrprojectfileblob), column, table)};
}

// One statement of rows. A failure names the table and the columns; the values of up to
// kServerRowsPerInsert rows would fill the message.
void InsertServerRows(Dataset& server, const QString& insert, const QStringList& rows)
{
    try {
        ExecCommand(server, insert + rows.join(QStringLiteral(",\n")));
    } catch (const EDatabase& error) {
        throw EDatabase(insert + QStringLiteral("..."), error.errorText());
    }
}

} // namespace

std::map<QString, FileTableLayout> DeliveredFileTables(const QStringList& tables)
{
    QTemporaryDir folder;
    if (!folder.isValid()) throw EDatabase({}, QStringLiteral("SQLITE_CANTOPEN - no temporary folder"));
    Dataset scratch;
    scratch.setDatabaseName(folder.filePath(QStringLiteral("schema.sdb")));
    std::map<QString, FileTableLayout> layouts;
    try {
        // A scratch file read once and removed: nothing of it needs to reach the disk.
        ExecCommand(scratch, QStringLiteral("PRAGMA journal_mode=OFF"));
        ExecCommand(scratch, QStringLiteral("PRAGMA synchronous=OFF"));
        scratch.execSQL(QString::fromUtf8(DeliveredSchemaText()));
        for (const QString& table : tables) {
            const QString sql = FormatSQL(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE LOWER(type)='table' AND LOWER(name)=LOWER('%s')"),
                table);
            RunQuery(scratch, sql);
            if (scratch.eof()) throw EDatabase(sql, QStringLiteral("SQLITE_ERROR - no such table: ") + table);
            FileTableLayout& layout = layouts[table];
            layout.definition = scratch.field(0).asString();
            scratch.close();
            GetTableColumns(scratch, table, layout.columns);
        }
    } catch (...) {
        scratch.disconnect();
        throw;
    }
    scratch.disconnect();
    return layouts;
}

void ReadServerRows(Dataset& server, const QString& table, const QStringList& columns, const QString& projectKey,
                    int projectID)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << QuoteSQLIdentifier(column);
    // A file's rows are written in the order of their row ids: the server keeps that order in its rowid
    // column, and in the key where the row id is the key.
    QString order;
    if (HasRowIdColumn(table))
        order = QStringLiteral(" ORDER BY rowid");
    else if (columns.contains(QStringLiteral("azon")))
        order = QStringLiteral(" ORDER BY azon");
    RunQuery(server,
             FormatSQL(QStringLiteral("SELECT %s FROM %s WHERE %s=%d%s"), SqlRaw{quoted.join(QStringLiteral(", "))},
                       SqlRaw{QuoteSQLIdentifier(table)}, SqlRaw{projectKey}, projectID, SqlRaw{order}));
}

void WriteServerRows(Dataset& server, Dataset& file, const QString& table, const QStringList& columns)
{
    try {
        BoundInsert insert(file, table, columns);
        for (; !server.eof(); server.next())
            insert.insertCurrentRow(server);
    } catch (...) {
        server.close();
        throw;
    }
    server.close();
}

void LockProjectTables(Dataset& server, const QStringList& tables)
{
    QStringList quoted;
    for (const QString& table : tables)
        quoted << QuoteSQLIdentifier(table);
    ExecCommand(server, FormatSQL(QStringLiteral("LOCK TABLE %s IN EXCLUSIVE MODE"),
                                  SqlRaw{quoted.join(QStringLiteral(", "))}));
}

qint64 NextFreeServerID(Dataset& server, const QString& table)
{
    RunQuery(server,
             FormatSQL(QStringLiteral("SELECT coalesce(max(azon), 0) FROM %s"), SqlRaw{QuoteSQLIdentifier(table)}));
    const qint64 largest = server.field(0).asInt64();
    server.close();
    const qint64 counter = ServerKeyCounter(server, table);
    if (counter < 0 || counter >= kMaxProjectId || largest >= kMaxProjectId)
        throw ProjectFileRefused{Format(GetResString(BulkStrings::serrnofreeids), table, kMaxProjectId)};
    return std::max(largest, counter) + 1;
}

void CopyFileRowsToServer(Dataset& file, Dataset& server, const QString& table, const QStringList& targets,
                          const QStringList& sources)
{
    const std::map<QString, ColumnKind> kinds = ServerColumnKinds(server, table);
    std::vector<ColumnKind> columnKinds;
    for (const QString& target : targets) {
        const auto kind = kinds.find(target.toLower());
        columnKinds.push_back(kind == kinds.end() ? ColumnKind::Text : kind->second);
    }
    const QString insert = FormatSQL(QStringLiteral("INSERT INTO %s (%s) VALUES "), SqlRaw{QuoteSQLIdentifier(table)},
                                     SqlRaw{targets.join(QStringLiteral(", "))});
    QStringList rows, values;
    try {
        RunQuery(file, FormatSQL(QStringLiteral("SELECT %s FROM %s"), SqlRaw{sources.join(QStringLiteral(", "))},
                                 SqlRaw{QuoteSQLIdentifier(table)}));
        for (; !file.eof(); file.next()) {
            values.clear();
            for (int i = 0; i < targets.size(); ++i)
                values << ServerLiteral(file.field(i), columnKinds[static_cast<size_t>(i)], targets[i], table);
            rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (rows.size() < kServerRowsPerInsert) continue;
            InsertServerRows(server, insert, rows);
            rows.clear();
        }
        file.close();
    } catch (...) {
        file.close();
        throw;
    }
    if (!rows.isEmpty()) InsertServerRows(server, insert, rows);
}

} // namespace kelvada
