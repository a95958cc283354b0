/*
 * Copies every table of one dataset into an empty one of either engine, inside a write transaction
 * on the target. run() gives a target without tables the delivered schema and checks the layout
 * number, emptiness, tables and columns. It then copies each table in source order: it reads all
 * rows as exact SQL literals, inserts them in batches, reads the copy back to compare kinds and
 * texts, and moves the key counters. CopyDatabase wraps the whole run in one read transaction on
 * the source. Helper queries all go through QueryNumber, which closes the dataset again.
 */
#include "db/copydatabase.h"

#include "db/access.h"
#include "db/pgdialect.h"
#include "db/schematext.h"
#include "db/serverroles.h"
#include "db/sqltext.h"

#include <algorithm>

namespace kelvada {

namespace {

// Rows per INSERT: few statements, each of a size any server takes.
constexpr int kRowsPerInsert = 200;

// Takes the first column of the first row, or 0 when the query returns no rows. It closes the
// dataset so the next statement starts clean.
qint64 QueryNumber(Dataset& ds, const QString& sql)
{
    RunQuery(ds, sql);
    const qint64 value = ds.eof() ? 0 : ds.field(0).asInt64();
    ds.close();
    return value;
}

int LayoutNumber(Dataset& ds)
{
    return static_cast<int>(QueryNumber(ds, QStringLiteral("PRAGMA user_version")));
}

// A value with its kind, as a reader of either engine sees it.
QString ValueAsRead(const Field& field)
{
    // The kind's number, a colon and the text. Two values compare equal only when both the kind
    // and the text agree, so an integer 5 and a text "5" differ.
    return QString::number(static_cast<int>(field.type())) + QLatin1Char(':') + field.asString();
}

// The order rows were written in: SQLite's rowid, the server's stand-in for it, or the key.
QString RowOrder(Dataset& ds, const QStringList& columns)
{
    // A file source, or any column list that includes rowid, orders by rowid. A server table
    // without it falls back to azon, and otherwise there is no ORDER BY.
    if (!ds.isServer() || columns.contains(QStringLiteral("rowid"))) return QStringLiteral(" ORDER BY rowid");
    if (columns.contains(QStringLiteral("azon"))) return QStringLiteral(" ORDER BY azon");
    return {};
}

QStringList Columns(Dataset& ds, const QString& table)
{
    QStringList columns;
    GetTableColumns(ds, table, columns);
    return columns;
}

// The counter of a table's key: the largest key given so far (also of rows deleted since).
qint64 KeyCounter(Dataset& ds, const QString& table)
{
    // Both numbers are needed: the largest key still present may be below the counter when the
    // last rows were deleted. For example, with keys up to 40 and a counter at 45, the result is
    // 45.
    const qint64 largest = QueryNumber(
        ds, FormatSQL(QStringLiteral("SELECT coalesce(max(azon), 0) FROM %s"), SqlRaw{QuoteSQLIdentifier(table)}));
    const qint64 counter =
        ds.isServer()
            ? QueryNumber(ds, FormatSQL(QStringLiteral("SELECT coalesce((SELECT last_value FROM pg_sequences WHERE "
                                                       "schemaname || '.' || sequencename = "
                                                       "pg_get_serial_sequence('%s', 'azon')), 0)"),
                                        table))
            : QueryNumber(ds, FormatSQL(QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE "
                                                       "lower(name) = lower('%s')"),
                                        table));
    return std::max(largest, counter);
}

void SetKeyCounter(Dataset& ds, const QString& table, const QString& column, qint64 counter)
{
    // A counter of 0 means an empty table that never gave a key, so there is nothing to set.
    if (counter <= 0) return;
    if (ds.isServer()) {
        RunQuery(ds, FormatSQL(QStringLiteral("SELECT setval(pg_get_serial_sequence('%s', '%s'), %s)"), table, column,
                               SqlRaw{QString::number(counter)}));
        ds.close();
        return;
    }
    // Only azon has a sqlite_sequence entry. Any other column name returns here.
    if (column != QLatin1String("azon")) return; // SQLite's rowid follows the rows
    // The old entry is deleted first so the table ends with exactly one sequence row.
    ExecCommand(ds, FormatSQL(QStringLiteral("DELETE FROM sqlite_sequence WHERE lower(name) = lower('%s')"), table));
    ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%s', %s)"), table,
                              SqlRaw{QString::number(counter)}));
}

class DatabaseCopy {
public:
    DatabaseCopy(Dataset& from, Dataset& to) : from_(from), to_(to) {}

    TCopySummary run()
    {
        // Everything written below, including a schema created here, is committed only at the end
        // of run(), after every table has been copied and checked.
        Transaction write(to_);
        if (DatabaseTables(to_).isEmpty())
            to_.execSQL(to_.isServer() ? PostgresSchema(QString::fromUtf8(DeliveredSchemaText()))
                                       : QString::fromUtf8(DeliveredSchemaText()));
        // A server's catalogue is the maintainers' from its first row on.
        if (to_.isServer()) GrantServerRoles(to_);
        const QStringList tables = DatabaseTables(from_);
        // All checks run before any row is written.
        checkTarget(tables);
        for (const QString& table : tables)
            copyTable(table);
        write.commit();
        return summary_;
    }

private:
    void checkTarget(const QStringList& tables)
    {
        const int layout = LayoutNumber(from_);
        if (LayoutNumber(to_) != layout)
            throw ECopyRefused(QStringLiteral("The databases are of different layouts (%1 and %2): start the program "
                                              "on the older one first, which brings it to the current layout.")
                                   .arg(layout)
                                   .arg(LayoutNumber(to_)));
        const QStringList targetTables = DatabaseTables(to_);
        for (const QString& table : targetTables) {
            const qint64 rows = QueryNumber(
                to_, FormatSQL(QStringLiteral("SELECT count(*) FROM %s"), SqlRaw{QuoteSQLIdentifier(table)}));
            // The first target table that holds any row stops the copy.
            if (rows > 0)
                throw ECopyRefused(QStringLiteral("The target database is not empty: the table \"%1\" holds %2 rows.")
                                       .arg(table)
                                       .arg(rows));
        }
        for (const QString& table : tables) {
            // Table names match without regard to case. Column names must match exactly, and the
            // target may have extra columns.
            if (!targetTables.contains(table, Qt::CaseInsensitive))
                throw ECopyRefused(QStringLiteral("The target database has no table \"%1\".").arg(table));
            const QStringList targetColumns = Columns(to_, table);
            for (const QString& column : Columns(from_, table))
                if (!targetColumns.contains(column))
                    throw ECopyRefused(
                        QStringLiteral("The target table \"%1\" has no column \"%2\".").arg(table, column));
        }
    }

    void copyTable(const QString& table)
    {
        QStringList columns = Columns(from_, table);
        // The order of the rows is kept (the last price row of a module counts), and with it their row ids.
        const bool rowIds = HasRowIdColumn(table);
        // rowid goes first in the column list. Below it is left unquoted, while every other name
        // is quoted.
        if (rowIds) columns.prepend(QStringLiteral("rowid"));
        QStringList quoted;
        for (const QString& column : columns)
            quoted << (column == QLatin1String("rowid") ? column : QuoteSQLIdentifier(column));
        const QString list = quoted.join(QStringLiteral(", "));
        const QString name = QuoteSQLIdentifier(table);
        RunQuery(from_, QStringLiteral("SELECT %1 FROM %2%3").arg(list, name, RowOrder(from_, columns)));
        QStringList values;
        std::vector<QString> rows;
        std::vector<QStringList> read;
        // The whole table is held in memory twice: as literal text for the INSERTs and as
        // ValueAsRead strings for the check afterwards.
        for (; !from_.eof(); from_.next()) {
            values.clear();
            read.emplace_back();
            for (int i = 0; i < columns.size(); ++i) {
                values << ExactSqlLiteral(from_.field(i));
                read.back() << ValueAsRead(from_.field(i));
            }
            rows.push_back(QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        from_.close();
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(name, list);
        // Each INSERT carries at most kRowsPerInsert rows. For example, 450 rows go as rows 0–199,
        // 200–399 and 400–449.
        for (size_t first = 0; first < rows.size(); first += kRowsPerInsert) {
            const size_t last = std::min(rows.size(), first + kRowsPerInsert);
            QStringList batch;
            for (size_t i = first; i < last; ++i)
                batch << rows[i];
            ExecCommand(to_, insert + batch.join(QStringLiteral(",\n")));
        }
        // The copy is read back in the same column order, sorted as the target orders it.
        checkCopied(table, QStringLiteral("SELECT %1 FROM %2%3").arg(list, name, RowOrder(to_, columns)), columns,
                    read);
        if (columns.contains(QStringLiteral("azon")))
            SetKeyCounter(to_, table, QStringLiteral("azon"), KeyCounter(from_, table));
        // The rowid counter follows the largest row id now in the target. An empty table is
        // skipped, because max() would give no number.
        if (rowIds && !rows.empty())
            SetKeyCounter(to_, table, QStringLiteral("rowid"),
                          QueryNumber(to_, QStringLiteral("SELECT max(rowid) FROM %1").arg(name)));
        ++summary_.tables;
        summary_.rows += static_cast<qint64>(rows.size());
    }

    // Reads the copy back: every value must read as it did in the source (the server would round a
    // real stored in an integer column of a file, or refuse a text there).
    void checkCopied(const QString& table, const QString& select, const QStringList& columns,
                     const std::vector<QStringList>& read)
    {
        RunQuery(to_, select);
        size_t row = 0;
        for (; !to_.eof(); to_.next(), ++row) {
            for (int i = 0; i < columns.size(); ++i) {
                const QString copied = ValueAsRead(to_.field(i));
                // A row beyond those read (read.size()) counts as a mismatch and reports an empty
                // original.
                if (row < read.size() && copied == read[row].at(i)) continue;
                const QString original = row < read.size() ? read[row].at(i) : QString();
                to_.close();
                throw ECopyRefused(QStringLiteral("The value %1 of the column \"%2\" of the table \"%3\" cannot be "
                                                  "kept exactly by the target (it reads %4 there).")
                                       .arg(original, columns.at(i), table, copied));
            }
        }
        to_.close();
        // Catches a target that returned fewer rows than were written.
        if (row != read.size()) throw ECopyRefused(QStringLiteral("The table \"%1\" was not copied whole.").arg(table));
    }

    Dataset& from_;
    Dataset& to_;
    TCopySummary summary_;
};

} // namespace

QStringList DatabaseTables(Dataset& ds)
{
    // The server lists base tables of the current schema except kelvada_layout. The file lists
    // every table whose name does not begin with sqlite. Both are sorted by name.
    RunQuery(ds, ds.isServer() ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                                "current_schema() AND table_type = 'BASE TABLE' AND table_name <> "
                                                "'kelvada_layout' ORDER BY table_name")
                               : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                                "'sqlite%' ORDER BY name"));
    QStringList tables;
    for (; !ds.eof(); ds.next())
        tables << ds.field(0).asString();
    ds.close();
    return tables;
}

TCopySummary CopyDatabase(Dataset& from, Dataset& to)
{
    // The source is read in one transaction, so every table is read as of one moment.
    Transaction read(from, TransactionLock::Deferred);
    // This must run before any query of the transaction for PostgreSQL to accept it. It gives all
    // the table reads one snapshot.
    if (from.isServer()) ExecCommand(from, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    const TCopySummary summary = DatabaseCopy(from, to).run();
    read.commit();
    return summary;
}

} // namespace kelvada
