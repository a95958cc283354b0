#pragma once
// What the document commands share: the database file and the node (--project, --section or
// --manhole ID), checked before any work so that a bad id gives a clear message.

#include "db/access.h"
#include "documents/docnode.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace kelvada {

class Prompter;

// Adds --db FILE, --project ID, --section ID and, when allowed, --manhole ID.
void AddNodeOptions(QCommandLineParser& parser, bool allowManhole);

// Exit codes of the document commands.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Reads --db and exactly one node option; opens the database and reads the node. Returns kExitDone,
// or the exit code after a message on err.
int OpenNode(const QCommandLineParser& parser, bool allowManhole, Datasets& datasets, TDocNode& node, QTextStream& err,
             Prompter& prompter);

// Parses the arguments after the command name; on a parse error prints it with the usage text.
bool ParseCommandLine(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
                      QTextStream& err);

} // namespace kelvada
