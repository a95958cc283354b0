#pragma once
// The program writes SQLite's SQL. A server database reads it through these translations, so the
// templates stay one text for both engines.

#include <QString>

namespace kelvada {

// One text of statements in the server's dialect: IFNULL becomes COALESCE, LIKE compares without
// regard to case as SQLite's does (ILIKE), BEGIN IMMEDIATE a plain BEGIN (the server locks rows, not
// the file), and the layout number SQLite keeps in PRAGMA user_version is read from and written to
// the table kelvada_layout. Quoted texts and names are never touched.
QString PostgresStatement(const QString& sql);

// The server's schema made from the SQLite schema text (data/db/schema.sql): the same tables, columns
// and views; AUTOINCREMENT keys numbered by the server (identity columns that still take the ids a
// copy gives), INTEGER as bigint, REAL as double precision and VARCHAR as text (SQLite keeps every
// value exactly, so the server must not round or cut any), triggers as trigger functions, the user_version as the table
// kelvada_layout, a rowid column (numbered in the order rows arrive, as SQLite's) for the tables
// whose rowid the program reads, and ROUND of a real as SQLite rounds.
QString PostgresSchema(const QString& sqliteSchema);

// The tables whose rowid the program reads (catalogue rows by row id, the last price row of a module).
bool HasRowIdColumn(const QString& table);

} // namespace kelvada
