#pragma once
// Killing a command-line run in the middle of its transaction on a server database, the server's
// counterpart of KillWhenJournalWritten (killprocess.h): the server gives a transaction its id when
// it first writes, so a connection of another process with an id is a transaction that is writing.

#include <QString>
#include <QStringList>

namespace kelvada::test {

// Starts program with args and kills it with SIGKILL as soon as one of its connections to the
// server database (a connection URI) holds a writing transaction. False when the process ended first.
bool KillWhenServerTransactionWrites(const QString& program, const QStringList& args, const QString& uri);

// True once no other connection to the server database is left: the server has seen the killed
// client go and rolled back its transaction. False when one is still there after a minute.
bool OtherServerConnectionsGone(const QString& uri);

} // namespace kelvada::test
