/*
 * Runs a command-line program and kills it with SIGKILL once it is seen writing. For a file
 * database, that is when the "-journal" file beside it is non-empty. For a server database, that
 * is when another backend holds a granted RowExclusiveLock on the named table. Both functions poll
 * between one-millisecond waits, so the check repeats until the process ends or is killed.
 */
#include "killprocess.h"

#include "db/access.h"
#include "db/sqltext.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace kelvada::test {

bool KillWhenJournalWritten(const QString& program, const QStringList& args, const QString& database)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted()) return false;
    const QString journal = database + QStringLiteral("-journal");
    // waitForFinished reaps the process, which state() alone never does without an event loop.
    while (!process.waitForFinished(1)) {
        // A process that ended between waits finished before it could be caught, which is reported
        // as false.
        if (process.state() == QProcess::NotRunning) return false;
        const QFileInfo info(journal);
        if (info.exists() && info.size() > 0) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            // Waiting after the kill reaps the process, so it is gone before the caller looks at
            // the database.
            process.waitForFinished();
            return true;
        }
    }
    return false;
}

bool KillWhenServerTableWritten(const QString& program, const QStringList& args, const QString& database,
                                const QString& table)
{
    Dataset watcher;
    watcher.setDatabaseName(database);
    const QString writing =
        FormatSQL(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE "
                                 "l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) AND "
                                 "c.relname = '%s' AND l.mode = 'RowExclusiveLock' AND l.granted AND l.pid <> "
                                 "pg_backend_pid()"),
                  table);
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted()) return false;
    while (!process.waitForFinished(1)) {
        if (process.state() == QProcess::NotRunning) return false;
        // Counts only locks held by backends other than the watcher's own, on this table of the
        // current database. The dataset is closed after each read so that the next poll runs the
        // query anew.
        RunQuery(watcher, writing);
        const bool written = watcher.field(0).asInteger() > 0;
        watcher.close();
        if (written) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished();
            return true;
        }
    }
    return false;
}

} // namespace kelvada::test
