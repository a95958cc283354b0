#pragma once
// A project file written from and read into a team's server database. The file stays an SQLite file,
// the same as one exported from a file database: its tables are defined as a database made from the
// schema the program was built with defines them, and the project's rows are read from the server (in
// one snapshot, which the caller holds) and written with their values bound, so a real arrives bit for
// bit. An import reads the checked file on its own read-only connection and inserts its rows into the
// server, each value spelled as a text that the server's column reads as SQLite's column would have
// kept it (or refuses).

#include "db/dataset.h"

#include <QString>
#include <QStringList>

#include <map>

namespace kelvada {

// A table of a file database made from the delivered schema.
struct FileTableLayout {
    QString definition;  // CREATE TABLE ...
    QStringList columns; // lower case, in order
};

// The layouts of the named tables; raises EDatabase.
std::map<QString, FileTableLayout> DeliveredFileTables(const QStringList& tables);

// Runs the query of the project's rows of a table on the server, in the order they were written, and
// leaves the dataset on them; raises EDatabase.
void ReadServerRows(Dataset& server, const QString& table, const QStringList& columns, const QString& projectKey,
                    int projectID);
// Writes the rows the server dataset holds into the file's table and closes the dataset; raises
// EDatabase.
void WriteServerRows(Dataset& server, Dataset& file, const QString& table, const QStringList& columns);

// Takes the project tables for the import's transaction: nobody else writes them until it ends, so the
// ids it gives stay free. Readers are not held up.
void LockProjectTables(Dataset& server, const QStringList& tables);
// The next free id of a table of the server: one above its counter or its largest id.
qint64 NextFreeServerID(Dataset& server, const QString& table);
// Inserts the rows of `SELECT sources FROM table` of the file into the server's columns `targets`;
// raises EDatabase, and ProjectFileRefused for a value no server column keeps (binary data).
void CopyFileRowsToServer(Dataset& file, Dataset& server, const QString& table, const QStringList& targets,
                          const QStringList& sources);

} // namespace kelvada
