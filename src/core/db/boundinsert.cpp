/*
 * Prepares one parameterized INSERT for a table and its columns on a file dataset's SQLite
 * connection, then copies another dataset's current row into it by binding each field by position.
 * The statement is prepared once, in the constructor. Each insert resets it, clears the old
 * bindings, binds fields 1..n and steps it once. A unique_ptr whose deleter finalizes the
 * statement owns it. Failures raise EDatabase with the INSERT text and the file's error text.
 */
#include "db/boundinsert.h"

#include "db/sqltext.h"

#include <sqlite3.h>

namespace kelvada {

void BoundInsert::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

BoundInsert::BoundInsert(Dataset& file, const QString& table, const QStringList& columns)
    : file_(file), columns_(static_cast<int>(columns.size()))
{
    QStringList names, marks;
    for (const QString& column : columns) {
        names << QuoteSQLIdentifier(column);
        marks << QStringLiteral("?");
    }
    sql_ = FormatSQL(QStringLiteral("INSERT INTO %s (%s) VALUES (%s)"), SqlRaw{QuoteSQLIdentifier(table)},
                     SqlRaw{names.join(QStringLiteral(", "))}, SqlRaw{marks.join(QStringLiteral(", "))});
    sqlite3* db = file_.handle();
    // A server dataset has no SQLite handle, so only a file database can take a bound insert.
    if (!db) throw EDatabase(sql_, QStringLiteral("SQLITE_MISUSE - not a file database"));
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql_.toUtf8();
    const int result = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr);
    statement_.reset(statement);
    if (result != SQLITE_OK) fail();
}

BoundInsert::~BoundInsert() = default;

void BoundInsert::fail()
{
    throw EDatabase(sql_, file_.errorText());
}

void BoundInsert::bind(int index, const Field& value)
{
    sqlite3_stmt* statement = statement_.get();
    int result = SQLITE_OK;
    switch (value.type()) {
    case Field::Type::Null:
        result = sqlite3_bind_null(statement, index);
        break;
    case Field::Type::Integer:
        result = sqlite3_bind_int64(statement, index, value.asInt64());
        break;
    case Field::Type::Float:
        result = sqlite3_bind_double(statement, index, value.asFloat());
        break;
    case Field::Type::Text: {
        const QByteArray text = value.asString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray is destroyed at the
        // end of this case.
        result = sqlite3_bind_text64(statement, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case Field::Type::Blob: {
        const QByteArray bytes = value.asString().toUtf8();
        result = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                     SQLITE_TRANSIENT);
        break;
    }
    }
    if (result != SQLITE_OK) fail();
}

void BoundInsert::insertCurrentRow(const Dataset& source)
{
    sqlite3_stmt* statement = statement_.get();
    // A statement that has already been stepped must be reset before it can be bound again.
    // Clearing the bindings leaves no value of the previous row behind.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // Parameters are numbered from 1. With 3 columns, fields 0, 1 and 2 go to parameters 1, 2 and
    // 3.
    for (int i = 0; i < columns_; ++i)
        bind(i + 1, source.field(i));
    if (sqlite3_step(statement) != SQLITE_DONE) fail();
}

} // namespace kelvada
