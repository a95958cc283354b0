#pragma once
// The one shape of a kelvada-cli command. A command names itself, says in one line what it does,
// declares its options on a QCommandLineParser and runs on the parsed options, writing its results to
// the output stream and its messages to the error stream. It never decides an exit code: the
// dispatcher (dispatcher.h) parses, answers --help, runs the command and maps its outcome, a bad
// argument (CommandUsageError) or any failure that escapes it to 0 done, 1 failed, 2 bad arguments.
// How a command words a bad argument is its own, because batch users' scripts read those texts.

#include <QCommandLineParser>
#include <QString>
#include <QTextStream>

namespace kelvada {

// Where a command writes: its results to out, its messages to err.
struct CommandStreams {
    QTextStream& out;
    QTextStream& err;
};

// How a run ended; a failure has already written its message to err.
enum class CommandOutcome { Done, Failed };

// A bad argument or a value the command refuses: reported with the command's usage, exit code 2.
struct CommandUsageError {
    QString message;
};

// A failure the command words in one line: written as "kelvada-cli COMMAND: message", exit code 1.
struct CommandFailure {
    QString message;
};

// A database named on the command line must exist (SQLite would create a missing one): otherwise a
// bad argument, "database file "FILE" not found".
void RequireDatabaseFile(const QString& file);

class CliCommand {
public:
    virtual ~CliCommand() = default;

    virtual QString name() const = 0;
    // The line of "kelvada-cli --help".
    virtual QString summary() const = 0;
    // Drawing (fonts, painters, PDF) needs a GUI application, which runs without a screen.
    virtual bool draws() const { return false; }
    // The options; the dispatcher adds the help options after them.
    virtual void declareOptions(QCommandLineParser& parser) const = 0;
    // How many positional arguments the command takes; more are a bad argument.
    virtual qsizetype positionalArguments() const { return 0; }
    // Raises CommandUsageError for a bad argument and CommandFailure for a failure it words in one line.
    virtual CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const = 0;

    // The text of "kelvada-cli COMMAND --help".
    virtual QString helpText(const QCommandLineParser& parser) const { return parser.helpText(); }
    // Reports what the parser refused (an unknown option, a missing value, a surplus argument).
    virtual void reportParseError(QTextStream& err, const QCommandLineParser& parser,
                                  const QStringList& arguments) const;
    // Reports a bad argument: "kelvada-cli COMMAND: message" and the usage.
    virtual void reportUsageError(QTextStream& err, const QString& message) const;

protected:
    // What follows the message of a bad argument.
    virtual QString usage() const { return {}; }
};

} // namespace kelvada
