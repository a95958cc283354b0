#pragma once
// Shared parsing of the bulk commands: a QCommandLineParser with --db, bad arguments reported with
// the usage line and exit code 2.

#include "db/access.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace kelvada {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A bad argument; the message is printed with the command's usage.
struct CommandUsageError {
    QString message;
};

class TBulkCommandLine {
public:
    TBulkCommandLine(const QString& command, const QString& usage);
    QCommandLineParser parser;
    // Parses args (without the command name); raises CommandUsageError. True when --help was given.
    bool parse(const QStringList& args);
    // The value of a required option.
    QString required(const QString& name) const;
    // A required whole number (ids, millimetres).
    int requiredNumber(const QString& name) const;
    // The database of --db, which must exist, set on every dataset.
    void openDatabase(Datasets& datasets) const;
    // Prints the usage error; gives kExitUsage.
    int usageError(QTextStream& err, const CommandUsageError& error) const;
    QString help() const { return usage_; }

private:
    QString command_;
    QString usage_;
};

} // namespace kelvada
