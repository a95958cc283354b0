/*
 * Free-function form of the document commands' node handling. A caller adds the options with
 * AddNodeOptions, parses with ParseCommandLine and then calls OpenNode, which checks --db and the
 * single node option, opens the database and reads the node. Results are exit codes: kExitUsage
 * for bad arguments and kExitFailed for a missing file, an absent node or a failed lookup.
 */
#include "cli/nodeoptions.h"

#include <QFileInfo>

namespace kelvada {

namespace {

struct NodeOption {
    const char* name;
    TRecordLevel level;
    const char* noun;
};

const NodeOption kNodeOptions[] = {{"project", TRecordLevel::Project, "project"},
                                   {"section", TRecordLevel::Section, "section"},
                                   {"manhole", TRecordLevel::Manhole, "manhole"}};

} // namespace

void AddNodeOptions(QCommandLineParser& parser, bool allowManhole)
{
    parser.addOption({QStringLiteral("db"), QStringLiteral("The database file."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("project"), QStringLiteral("A project by its id."), QStringLiteral("ID")});
    parser.addOption({QStringLiteral("section"), QStringLiteral("A section by its id."), QStringLiteral("ID")});
    if (allowManhole)
        parser.addOption({QStringLiteral("manhole"), QStringLiteral("A manhole by its id."), QStringLiteral("ID")});
}

bool ParseCommandLine(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
                      QTextStream& err)
{
    parser.setApplicationDescription(QString());
    // QCommandLineParser takes the first item as the program name, so "kelvada-cli <command>" is
    // prepended; no positional arguments are declared, so any leftover one is refused.
    if (parser.parse(QStringList{QStringLiteral("kelvada-cli ") + command} + arguments) &&
        parser.positionalArguments().isEmpty())
        return true;
    err << (parser.errorText().isEmpty()
                ? QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().value(0))
                : parser.errorText())
        << "\n"
        << parser.helpText();
    // Flushed so the message reaches standard error before the caller returns its exit code.
    err.flush();
    return false;
}

int OpenNode(const QCommandLineParser& parser, bool allowManhole, Datasets& datasets, TDocNode& node, QTextStream& err,
             Prompter& prompter)
{
    const QString file = parser.value(QStringLiteral("db"));
    if (file.isEmpty()) {
        err << "The database file is missing (--db FILE).\n";
        return kExitUsage;
    }
    const NodeOption* chosen = nullptr;
    int given = 0;
    // Same counting as in NodeDocumentCommand: two node options give given = 2 and kExitUsage.
    for (const NodeOption& option : kNodeOptions) {
        if (!allowManhole && option.level == TRecordLevel::Manhole) continue;
        if (parser.isSet(QString::fromLatin1(option.name))) {
            chosen = &option;
            ++given;
        }
    }
    if (given != 1) {
        err << (allowManhole ? "Give exactly one of --project, --section and --manhole.\n"
                             : "Give exactly one of --project and --section.\n");
        return kExitUsage;
    }
    bool ok = false;
    const QString text = parser.value(QString::fromLatin1(chosen->name));
    const int id = text.toInt(&ok);
    if (!ok || id <= 0) {
        err << "Invalid " << chosen->noun << " id \"" << text << "\".\n";
        return kExitUsage;
    }
    // SQLite would create a missing file; a document is never made from an empty database.
    if (!QFileInfo(file).isFile()) {
        err << "Database file not found: \"" << file << "\".\n";
        return kExitFailed;
    }
    datasets.setDatabaseFile(file);
    switch (QueryDocNode(datasets.dsCom, chosen->level, id, node, prompter)) {
    case TDocNodeLookup::Found:
        return kExitDone;
    case TDocNodeLookup::NotFound:
        err << "There is no " << chosen->noun << " with id " << id << " in \"" << file << "\".\n";
        return kExitFailed;
    case TDocNodeLookup::Failed:
        break;
    }
    return kExitFailed;
}

} // namespace kelvada
