#pragma once
// One connection to a PostgreSQL server through libpq, for a dataset whose database name is a
// connection URI. Statements arrive in the program's SQL (see pgdialect.h); results come back as the
// SQLite connection gives them: whole numbers, reals and texts read the same, and the error text is
// the SQLSTATE, " - " and the server's message ("42P01 - relation "x" does not exist").

#include "db/resultset.h"

#include <QSet>
#include <QString>

#include <memory>

struct pg_conn;

namespace kelvada {

class PgConnection {
public:
    // Connects and prepares the session; check ok() (the error text says why not). A statement waits
    // lockTimeoutMs for a row or table another client has locked, then fails as busy.
    PgConnection(const QString& uri, int lockTimeoutMs);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool ok() const { return ok_; }
    // Whether the server went away (or was never reached): the connection is of no further use.
    bool broken() const;
    // Inside a transaction (also a failed one that waits for its rollback).
    bool inTransaction() const;

    // One statement whose rows are loaded into result; false on failure (errorText says why).
    bool query(const QString& sql, ResultSet& result);
    // Runs a text of one or more statements to completion; false on failure.
    bool exec(const QString& sql);

    const QString& errorText() const { return errorText_; }
    qint64 lastInsertRowId() const { return lastInsertRowId_; }
    int changes() const { return changes_; }

private:
    struct Closer {
        void operator()(pg_conn* conn) const;
    };
    bool run(const QString& sql, ResultSet* result);
    bool setUpSession(int lockTimeoutMs);
    void loadKeyedTables();
    QString withReturnedKey(const QString& sql, bool& returnsKey);

    std::unique_ptr<pg_conn, Closer> conn_;
    bool ok_ = false;
    QString errorText_;
    qint64 lastInsertRowId_ = 0;
    int changes_ = 0;
    // Tables whose key `azon` the server numbers: an insert into one returns the key it gave.
    QSet<QString> keyedTables_;
    bool keyedTablesLoaded_ = false;
};

// The SQLSTATEs of a statement that gave up waiting for another client's lock, or lost a
// serialisation or deadlock race: the same as SQLite's busy, try again later.
bool IsServerBusyState(const QString& sqlState);
// A connection failure (SQLSTATE class 08, or the server shut down): the server cannot be reached.
bool IsServerConnectionState(const QString& sqlState);
// The SQLSTATE at the start of an error text ("" when the text is not one of a server).
QString ServerErrorState(const QString& errorText);

// SQLite's text of a real (fifteen significant digits, ".0" after a whole number), so a real reads
// as the same text from either engine.
QString SQLiteRealText(double value);

// libpq's message (which may run over several lines) on one line.
QString ServerMessageLine(const char* message);

} // namespace kelvada
