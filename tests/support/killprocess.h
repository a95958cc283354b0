#pragma once
// Killing a command-line run in the middle of its transaction, for the crash tests.

#include <QString>
#include <QStringList>

namespace kelvada::test {

// Starts program with args and kills it with SIGKILL as soon as the rollback journal of database
// holds data, that is while its transaction is writing. False when the process ended first (or did
// not start). The process is watched through waitForFinished, so its end is seen without an event loop.
bool KillWhenJournalWritten(const QString& program, const QStringList& args, const QString& database);

// The same on a server database (its URI), which keeps no journal beside it: killed as soon as another
// connection of the database holds the write lock of a row change on `table`, that is while its
// transaction is writing that table.
bool KillWhenServerTableWritten(const QString& program, const QStringList& args, const QString& database,
                                const QString& table);

} // namespace kelvada::test
