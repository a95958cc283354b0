#include "killprocess.h"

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
        if (process.state() == QProcess::NotRunning) return false;
        const QFileInfo info(journal);
        if (info.exists() && info.size() > 0) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished();
            return true;
        }
    }
    return false;
}

} // namespace kelvada::test
