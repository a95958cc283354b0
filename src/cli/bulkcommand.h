#pragma once
// What the bulk commands (export, import, gensection, convert, copy-project) share: --db, single-dash
// words read as long options, their usage text as the help, and every bad argument reported as
// "kelvada-cli COMMAND: message" followed by that text. Each runs the same core operation as the
// window, in one transaction.

#include "cli/command.h"
#include "db/access.h"

namespace kelvada {

class BulkCommand : public CliCommand {
public:
    void declareOptions(QCommandLineParser& parser) const final;
    QString helpText(const QCommandLineParser&) const final { return usage(); }

protected:
    virtual void declareCommandOptions(QCommandLineParser& parser) const = 0;

    // The value of a required option; raises CommandUsageError.
    static QString required(const QCommandLineParser& options, const QString& name);
    // A required whole number (ids, millimetres).
    static int requiredNumber(const QCommandLineParser& options, const QString& name);
    // The database of --db, which must exist, set on every dataset.
    static void openDatabase(const QCommandLineParser& options, Datasets& datasets);
};

} // namespace kelvada
