#pragma once
// A dataset runs one SQL text at a time on its own connection: to an SQLite file, or to a PostgreSQL
// server when the database name is a connection URI ("postgresql://..." or "postgres://..."). The
// connection opens on first use with the engine's default settings, except that it waits a while for
// another program's lock (see setBusyTimeout); a query loads its whole result into memory (results
// are small lists of catalogue and project rows) and is walked with eof()/next(). The program's SQL
// is SQLite's; a server reads it through the translations of pgdialect.h, and its values and
// failures read as SQLite's do.

#include "db/resultset.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace kelvada {
class PgConnection;
}

namespace kelvada {

// A failed prepare, step or column lookup: the statement and the connection's ErrorText.
class EDatabase : public std::runtime_error {
public:
    EDatabase(const QString& sql, const QString& errorText);
    const QString& sql() const { return sql_; }
    const QString& errorText() const { return errorText_; }

private:
    QString sql_;
    QString errorText_;
};

// One value of the current row.
class Field {
public:
    using Type = FieldType;
    Field() = default;
    Field(QString name, Type type, qint64 integer, double real, QString text);

    const QString& name() const { return name_; }
    bool isNull() const { return type_ == Type::Null; }
    Type type() const { return type_; }
    QString asString() const { return text_; }
    qint64 asInt64() const { return integer_; }
    int asInteger() const { return static_cast<int>(integer_); }
    double asFloat() const { return real_; }

private:
    QString name_;
    Type type_ = Type::Null;
    qint64 integer_ = 0;
    double real_ = 0;
    QString text_;
};

// How a dataset's connection opens its file.
enum class OpenMode {
    // The program's database and the files it writes: read and written, created when missing.
    ReadWrite,
    // A file from outside (never a server database): read only and immutable, so SQLite takes no lock and neither
    // replays,
    // checkpoints nor removes a journal or write-ahead log beside it. Reading never changes the file.
    ReadOnlyImmutable,
};

class Dataset {
public:
    // Another program (a command-line run, a second window) may hold the database's write lock for a
    // moment; a statement waits this long for it before it fails with SQLITE_BUSY.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    // For connections opened from now on (the tests shorten the wait).
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    explicit Dataset(QString name = {});
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& name() const { return name_; }
    // Changing the file or the mode closes the connection; the next use opens the new file. A
    // connection URI names a server database (IsServerDatabaseName); the mode then does not apply.
    void setDatabaseName(const QString& fileName, OpenMode mode = OpenMode::ReadWrite);
    const QString& databaseName() const { return fileName_; }
    bool isServer() const;

    void setSQL(const QString& sql) { sql_ = sql; }
    const QString& sql() const { return sql_; }

    // Runs the SQL text as a query and loads all rows; positions on the first row.
    void open();
    void close();
    bool isOpen() const { return open_; }
    bool eof() const { return !open_ || current_ >= result_.rows.size(); }
    void next();
    int recordCount() const { return static_cast<int>(result_.rows.size()); }

    int fieldCount() const { return static_cast<int>(result_.columns.size()); }
    QString fieldName(int index) const;
    // Column of the current row by name (case-insensitive) or position; raises EDatabase when absent.
    Field field(const QString& name) const;
    Field field(int index) const;
    Field operator[](const QString& name) const { return field(name); }

    // Prepares and runs the SQL text to completion (all its statements).
    void execSQL();
    void execSQL(const QString& sql);

    // Name of the connection's last result code, " - ", and SQLite's message; for a server the
    // SQLSTATE, " - " and the server's message.
    QString errorText() const;
    qint64 lastInsertRowId();
    int changes();
    // Statements run on this dataset (queries and commands), for measuring the cost of operations.
    quint64 statementCount() const { return statements_; }
    // Closes the connection (and drops the result); the next use reopens it.
    void disconnect();
    // The SQLite connection, opened when needed: for installing SQLite callbacks (the tests install an
    // authorizer that makes a chosen statement fail). Null for a server database.
    sqlite3* handle() { return isServer() ? nullptr : connection(); }

private:
    sqlite3* connection();
    PgConnection& serverConnection();
    void openOnServer();
    void execOnServer();
    [[noreturn]] void failOnServer();
    void followFileWritability();
    [[noreturn]] void fail();
    Field makeField(int index) const;

    QString name_;
    QString fileName_;
    OpenMode mode_ = OpenMode::ReadWrite;
    QString sql_;
    struct ConnectionCloser {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, ConnectionCloser> db_;
    struct ServerCloser {
        void operator()(PgConnection* connection) const;
    };
    std::unique_ptr<PgConnection, ServerCloser> server_;
    // The server's answer to the last statement (also when the connection could not be made).
    QString serverError_;
    // A transaction was open when the server went away: its statements fail until it is ended, so no
    // statement of it runs on a new connection outside the transaction.
    bool serverTransaction_ = false;
    int lastResult_ = 0;
    bool open_ = false;
    ResultSet result_;
    size_t current_ = 0;
    quint64 statements_ = 0;
};

// Whether a database name is a PostgreSQL connection URI (a server database) rather than a file.
bool IsServerDatabaseName(const QString& name);

// Symbolic name of an SQLite result code as the C interface spells it.
QString ResultCodeName(int code);

// The URI under which SQLite opens a file: its absolute path, percent-encoded, so that no file name is
// read as a URI of its own, followed by the query when one is given ("mode=ro&immutable=1"). Every
// connection opens its file by URI, so ATTACH takes URIs too.
QString SQLiteFileUri(const QString& fileName, const QString& query = {});
// The query of a file from outside that is only read.
inline constexpr char kReadOnlyImmutable[] = "mode=ro&immutable=1";

} // namespace kelvada
