/*
 * Turns the shared options of the document commands, --db and one node option, into an open
 * database and a read node. declareOptions adds the shared options and then each subclass's own
 * through declareDocumentOptions; a subclass's run then calls openNode. A bad argument is thrown
 * as CommandUsageError, while a missing database file or an absent node is written to err and
 * reported by returning false.
 */
#include "cli/nodedocumentcommand.h"

#include "db/dataset.h"

#include <QFileInfo>

namespace kelvada {

namespace {

// Option name, the record level it looks up, and the noun used in messages.
struct NodeOption {
    const char* name;
    TRecordLevel level;
    const char* noun;
};

const NodeOption kNodeOptions[] = {{"project", TRecordLevel::Project, "project"},
                                   {"section", TRecordLevel::Section, "section"},
                                   {"manhole", TRecordLevel::Manhole, "manhole"}};

} // namespace

void NodeDocumentCommand::declareOptions(QCommandLineParser& parser) const
{
    parser.addOption({QStringLiteral("db"), QStringLiteral("The database file."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("project"), QStringLiteral("A project by its id."), QStringLiteral("ID")});
    parser.addOption({QStringLiteral("section"), QStringLiteral("A section by its id."), QStringLiteral("ID")});
    if (allowsManhole())
        parser.addOption({QStringLiteral("manhole"), QStringLiteral("A manhole by its id."), QStringLiteral("ID")});
    declareDocumentOptions(parser);
}

// Empty error text means the parser accepted the options but a positional argument was left over;
// the first such argument is quoted, and the help text follows either message.
void NodeDocumentCommand::reportParseError(QTextStream& err, const QCommandLineParser& parser, const QStringList&) const
{
    err << (parser.errorText().isEmpty()
                ? QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().value(0))
                : parser.errorText())
        << "\n"
        << parser.helpText();
}

void NodeDocumentCommand::reportUsageError(QTextStream& err, const QString& message) const
{
    err << message << "\n";
}

bool NodeDocumentCommand::openNode(const QCommandLineParser& options, Datasets& datasets, TDocNode& node,
                                   QTextStream& err, Prompter& prompter) const
{
    const QString file = options.value(QStringLiteral("db"));
    if (file.isEmpty()) throw CommandUsageError{QStringLiteral("The database file is missing (--db FILE).")};
    const NodeOption* chosen = nullptr;
    int given = 0;
    // Every set option is counted, so --project together with --section gives given = 2 and a
    // usage error; the manhole row is skipped when the command does not allow it.
    for (const NodeOption& option : kNodeOptions) {
        if (!allowsManhole() && option.level == TRecordLevel::Manhole) continue;
        if (options.isSet(QString::fromLatin1(option.name))) {
            chosen = &option;
            ++given;
        }
    }
    if (given != 1)
        throw CommandUsageError{allowsManhole()
                                    ? QStringLiteral("Give exactly one of --project, --section and --manhole.")
                                    : QStringLiteral("Give exactly one of --project and --section.")};
    bool ok = false;
    const QString text = options.value(QString::fromLatin1(chosen->name));
    const int id = text.toInt(&ok);
    // Rejects text that is not a whole number, such as "abc", and ids of zero or below.
    if (!ok || id <= 0)
        throw CommandUsageError{QStringLiteral("Invalid %1 id \"%2\".").arg(QLatin1String(chosen->noun), text)};
    // SQLite would create a missing file; a document is never made from an empty database.
    if (!IsServerDatabaseName(file) && !QFileInfo(file).isFile()) {
        err << "Database file not found: \"" << file << "\".\n";
        return false;
    }
    // The database is named only after every argument check has passed.
    datasets.setDatabaseFile(file);
    switch (QueryDocNode(datasets.dsCom, chosen->level, id, node, prompter)) {
    case TDocNodeLookup::Found:
        return true;
    case TDocNodeLookup::NotFound:
        err << "There is no " << chosen->noun << " with id " << id << " in \"" << file << "\".\n";
        return false;
    // No message is written here; the lookup's failure yields false.
    case TDocNodeLookup::Failed:
        break;
    }
    return false;
}

} // namespace kelvada
