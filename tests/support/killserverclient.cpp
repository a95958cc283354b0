/*
 * Watches a server database through pg_stat_activity, either to kill a client in the middle of its
 * writing transaction or to wait until no connection but the watcher's is listed. OtherConnections
 * counts the other backends of the current database, with an extra SQL condition appended to its
 * query, and closes the dataset so each poll starts afresh.
 */
#include "killserverclient.h"

#include "db/access.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace kelvada::test {

namespace {

int OtherConnections(Dataset& ds, const QString& condition)
{
    // The condition is appended as raw SQL text, so it must begin with " AND"; an empty string
    // counts every other connection.
    RunQuery(ds, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                "pid <> pg_backend_pid()") +
                     condition);
    const int count = ds.field(0).asInteger();
    ds.close();
    return count;
}

} // namespace

bool KillWhenServerTransactionWrites(const QString& program, const QStringList& args, const QString& uri)
{
    Dataset watcher;
    watcher.setDatabaseName(uri);
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted()) return false;
    // waitForFinished reaps the process, which state() alone never does without an event loop.
    while (!process.waitForFinished(1)) {
        if (process.state() == QProcess::NotRunning) return false;
        if (OtherConnections(watcher, QStringLiteral(" AND backend_xid IS NOT NULL")) > 0) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished();
            return true;
        }
    }
    return false;
}

bool OtherServerConnectionsGone(const QString& uri)
{
    Dataset watcher;
    watcher.setDatabaseName(uri);
    // Allows 60000 milliseconds, polling every 10 ms until then.
    const QDeadlineTimer deadline(60000);
    while (OtherConnections(watcher, QString()) > 0) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace kelvada::test
