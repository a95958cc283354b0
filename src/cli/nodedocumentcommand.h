#pragma once
// What the document commands (summary, modlist, slk) share: the database file and the node (--project,
// --section or, where allowed, --manhole ID), checked before any work so that a bad id gives a clear
// message. A refused argument is reported with the options' help; a bad value in its own sentence.

#include "cli/command.h"
#include "db/access.h"
#include "documents/docnode.h"

namespace kelvada {

class Prompter;

class NodeDocumentCommand : public CliCommand {
public:
    void declareOptions(QCommandLineParser& parser) const final;
    void reportParseError(QTextStream& err, const QCommandLineParser& parser, const QStringList& arguments) const final;
    void reportUsageError(QTextStream& err, const QString& message) const final;

protected:
    virtual bool allowsManhole() const { return true; }
    virtual void declareDocumentOptions(QCommandLineParser& parser) const = 0;

    // Reads --db and exactly one node option (CommandUsageError otherwise), opens the database and
    // reads the node; false after a message on err.
    bool openNode(const QCommandLineParser& options, Datasets& datasets, TDocNode& node, QTextStream& err,
                  Prompter& prompter) const;
};

} // namespace kelvada
