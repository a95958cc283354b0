/*
 * Implements the dataset: lazily opened connections per engine, queries that load their whole
 * result into a ResultSet, and commands that run every statement of a text. open() and execSQL()
 * both close the previous result, count the statement and take the server path when the name is a
 * connection URI. Otherwise they use the SQLite connection from connection(). Query rows are
 * copied into typed cells, and field() builds Field values from the cell at current_. fail() and
 * failOnServer() record the error text, drop the result and throw EDatabase with the SQL.
 */
#include "db/dataset.h"

#include "db/pgconnection.h"
#include "db/pgdialect.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace kelvada {

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Shared by all datasets and read when a connection opens, so a change affects only connections
// opened later.
std::atomic<int> busyTimeoutMs{Dataset::kDefaultBusyTimeoutMs};

} // namespace

void Dataset::setBusyTimeout(int milliseconds)
{
    // Negative values clamp to 0. For example, -5 becomes 0.
    busyTimeoutMs = std::max(0, milliseconds);
}

int Dataset::busyTimeout()
{
    return busyTimeoutMs;
}

EDatabase::EDatabase(const QString& sql, const QString& errorText)
    : std::runtime_error(errorText.toStdString()), sql_(sql), errorText_(errorText)
{
}

Field::Field(QString name, Type type, qint64 integer, double real, QString text)
    : name_(std::move(name)), type_(type), integer_(integer), real_(real), text_(std::move(text))
{
}

void Dataset::ConnectionCloser::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

void Dataset::ServerCloser::operator()(PgConnection* connection) const
{
    delete connection;
}

bool IsServerDatabaseName(const QString& name)
{
    return name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

bool Dataset::isServer() const
{
    return IsServerDatabaseName(fileName_);
}

Dataset::Dataset(QString name) : name_(std::move(name)) {}

Dataset::~Dataset() = default;

void Dataset::setDatabaseName(const QString& fileName, OpenMode mode)
{
    // Setting the same name and mode again keeps the open connection and its result.
    if (fileName == fileName_ && mode == mode_) return;
    disconnect();
    fileName_ = fileName;
    mode_ = mode;
}

void Dataset::disconnect()
{
    close();
    db_.reset();
    server_.reset();
    serverTransaction_ = false;
}

// A connection the server dropped is made again for the next statement, unless a transaction was
// open on it: then the statements up to its end fail, as they would have on the old connection.
PgConnection& Dataset::serverConnection()
{
    // A broken connection is replaced only outside a transaction. Inside one, the broken
    // connection stays, so its statements keep failing until the transaction ends.
    if (server_ && server_->broken() && !serverTransaction_) server_.reset();
    if (!server_) {
        server_.reset(new PgConnection(fileName_, busyTimeoutMs));
        if (!server_->ok()) {
            serverError_ = server_->errorText();
            server_.reset();
            // The failed connection is dropped, so the next statement tries to connect again.
            throw EDatabase(sql_, serverError_);
        }
    }
    return *server_;
}

void Dataset::failOnServer()
{
    serverError_ = server_->errorText();
    static const QRegularExpression ending(QStringLiteral("^\\s*(ROLLBACK|COMMIT|END)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // When a statement that ends a transaction fails on a broken connection, the transaction is
    // over. Clearing the flag lets the next statement reconnect.
    if (server_->broken() && sql_.contains(ending)) serverTransaction_ = false;
    close();
    throw EDatabase(sql_, serverError_);
}

void Dataset::openOnServer()
{
    PgConnection& server = serverConnection();
    if (!server.query(PostgresStatement(sql_), result_)) {
        result_.clear();
        failOnServer();
    }
    // The server's transaction state is recorded after every statement; serverConnection() reads
    // it when the connection breaks.
    serverTransaction_ = server.inTransaction();
    open_ = true;
    current_ = 0;
}

void Dataset::execOnServer()
{
    PgConnection& server = serverConnection();
    if (!server.exec(PostgresStatement(sql_))) failOnServer();
    serverTransaction_ = server.inTransaction();
}

sqlite3* Dataset::connection()
{
    if (!db_) {
        sqlite3* raw = nullptr;
        const bool readOnly = mode_ == OpenMode::ReadOnlyImmutable;
        const QString uri = SQLiteFileUri(fileName_, readOnly ? QString::fromLatin1(kReadOnlyImmutable) : QString());
        const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                   : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
        // SQLite may return a handle even when opening fails. It is kept just long enough for
        // errorText() to read its message, then dropped.
        lastResult_ = sqlite3_open_v2(uri.toUtf8().constData(), &raw, flags, nullptr);
        db_.reset(raw);
        if (lastResult_ != SQLITE_OK) {
            const QString error = errorText();
            db_.reset();
            throw EDatabase(sql_, error);
        }
        sqlite3_busy_timeout(raw, busyTimeoutMs);
    }
    return db_.get();
}

// A connection keeps the access it was opened with: one opened before the file became read-only
// would still write into it, and one opened while it was read-only would refuse every write after it
// became writable again. Outside a transaction the connection is reopened when the file's
// writability changed, so SQLite refuses or accepts the command as the file is now
// ("SQLITE_READONLY - attempt to write a readonly database"). Never inside a transaction: closing
// the connection would roll it back.
void Dataset::followFileWritability()
{
    // The check applies only to a read-write file connection that exists and is outside a
    // transaction: a zero from sqlite3_get_autocommit means a transaction is open.
    if (isServer() || mode_ != OpenMode::ReadWrite || !db_ || !sqlite3_get_autocommit(db_.get())) return;
    const QFileInfo file(fileName_);
    if (!file.exists()) return;
    const bool readOnly = sqlite3_db_readonly(db_.get(), "main") == 1;
    // The connection and the file agree when a read-only connection meets a non-writable file, or
    // a writable connection meets a writable file. Only a mismatch drops the connection, and
    // connection() reopens it.
    if (readOnly != file.isWritable()) return;
    db_.reset();
}

void Dataset::fail()
{
    const QString error = errorText();
    close();
    throw EDatabase(sql_, error);
}

void Dataset::open()
{
    close();
    ++statements_;
    if (isServer()) return openOnServer();
    sqlite3* db = connection();
    const QByteArray text = sql_.toUtf8();
    sqlite3_stmt* raw = nullptr;
    // Only the first statement of the text is prepared. Any tail after it is ignored by open(),
    // unlike execSQL().
    lastResult_ = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, nullptr);
    Statement stmt(raw);
    if (lastResult_ != SQLITE_OK) fail();
    if (!stmt) {
        // An empty text: an empty result.
        open_ = true;
        return;
    }
    const int count = sqlite3_column_count(stmt.get());
    for (int i = 0; i < count; ++i)
        result_.columns << QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
    while ((lastResult_ = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::vector<ResultCell> row(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ResultCell& cell = row[static_cast<size_t>(i)];
            switch (sqlite3_column_type(stmt.get(), i)) {
            case SQLITE_NULL:
                // continue skips reading the values, so a null cell keeps its default integer,
                // real and text.
                cell.type = FieldType::Null;
                continue;
            case SQLITE_INTEGER:
                cell.type = FieldType::Integer;
                break;
            case SQLITE_FLOAT:
                cell.type = FieldType::Float;
                break;
            case SQLITE_TEXT:
                cell.type = FieldType::Text;
                break;
            default:
                cell.type = FieldType::Blob;
                break;
            }
            // Every non-null cell also gets its integer, real and text forms, so asInt64(),
            // asFloat() and asString() work for any kind.
            cell.integer = sqlite3_column_int64(stmt.get(), i);
            cell.real = sqlite3_column_double(stmt.get(), i);
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i));
            cell.text = QString::fromUtf8(chars, sqlite3_column_bytes(stmt.get(), i));
        }
        result_.rows.push_back(std::move(row));
    }
    if (lastResult_ != SQLITE_DONE) {
        // Rows loaded before a failing step are discarded, so a failed query never leaves a
        // partial result.
        result_.clear();
        fail();
    }
    open_ = true;
    current_ = 0;
}

void Dataset::close()
{
    open_ = false;
    result_.clear();
    current_ = 0;
}

void Dataset::next()
{
    if (current_ < result_.rows.size()) ++current_;
}

QString Dataset::fieldName(int index) const
{
    return result_.columns.value(index);
}

Field Dataset::makeField(int index) const
{
    // Past the last row, or on a closed dataset, the field reads as Null under its column name
    // instead of failing.
    if (eof()) return Field(result_.columns.value(index), Field::Type::Null, 0, 0, {});
    const ResultCell& cell = result_.rows[current_][static_cast<size_t>(index)];
    return Field(result_.columns.at(index), cell.type, cell.integer, cell.real, cell.text);
}

Field Dataset::field(const QString& name) const
{
    for (int i = 0; i < result_.columns.size(); ++i)
        if (result_.columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return makeField(i);
    throw EDatabase(sql_, QStringLiteral("Field '%1' not found").arg(name));
}

Field Dataset::field(int index) const
{
    if (index < 0 || index >= result_.columns.size())
        throw EDatabase(sql_, QStringLiteral("Field index %1 out of range").arg(index));
    return makeField(index);
}

void Dataset::execSQL(const QString& sql)
{
    sql_ = sql;
    execSQL();
}

void Dataset::execSQL()
{
    close();
    ++statements_;
    if (isServer()) return execOnServer();
    // Writability is checked before every command, but not before queries, because only writes
    // depend on it.
    followFileWritability();
    sqlite3* db = connection();
    const QByteArray text = sql_.toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        // tail advances past each statement. The loop ends when the whole text has been prepared
        // and run.
        lastResult_ = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &raw, &tail);
        Statement stmt(raw);
        if (lastResult_ != SQLITE_OK) fail();
        if (!stmt) continue; // whitespace or a comment
        // Rows a statement returns are stepped through and dropped.
        while ((lastResult_ = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (lastResult_ != SQLITE_DONE) fail();
    }
}

QString Dataset::errorText() const
{
    if (isServer()) return serverError_;
    // Before any connection exists, the code and message come from lastResult_ alone.
    const int code = db_ ? sqlite3_errcode(db_.get()) : lastResult_;
    const char* message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(lastResult_);
    return ResultCodeName(code) + QStringLiteral(" - ") + QString::fromUtf8(message);
}

qint64 Dataset::lastInsertRowId()
{
    // Without a server connection yet there has been no insert, so the result is 0. The SQLite
    // path instead opens its connection.
    if (isServer()) return server_ ? server_->lastInsertRowId() : 0;
    return sqlite3_last_insert_rowid(connection());
}

int Dataset::changes()
{
    if (isServer()) return server_ ? server_->changes() : 0;
    return sqlite3_changes(connection());
}

QString SQLiteFileUri(const QString& fileName, const QString& query)
{
    // No name: SQLite's private temporary database.
    if (fileName.isEmpty()) return fileName;
    QString path = QDir::fromNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    QString uri = QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    if (!query.isEmpty()) uri += QLatin1Char('?') + query;
    return uri;
}

QString ResultCodeName(int code)
{
    static const char* const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE",    "SQLITE_NOTADB",  "SQLITE_NOTICE",   "SQLITE_WARNING",
    };
    // The table is indexed by the primary codes 0 to 28. SQLITE_ROW (100) and SQLITE_DONE (101)
    // are handled separately, and any other code gets the fixed text.
    if (code >= 0 && code < static_cast<int>(std::size(names))) return QString::fromLatin1(names[code]);
    if (code == SQLITE_ROW) return QStringLiteral("SQLITE_ROW");
    if (code == SQLITE_DONE) return QStringLiteral("SQLITE_DONE");
    return QStringLiteral("Unknow Return Value");
}

} // namespace kelvada
