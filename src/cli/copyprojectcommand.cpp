// kelvada-cli copy-project --db FILE --project ID --name NAME

#include "bulkcommands.h"
#include "commandline.h"
#include "consoleprompter.h"
#include "db/noderecords.h"
#include "projects/copying.h"

namespace kelvada {

int RunCopyProjectCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TBulkCommandLine line(QStringLiteral("copy-project"),
                          QStringLiteral("usage: kelvada-cli copy-project --db FILE --project ID --name NAME\n"
                                         "Copies the project with its sections, manholes, modules and prices under a\n"
                                         "new, unused name and prints the copy's id.\n"));
    line.parser.addOption({QStringLiteral("project"), QStringLiteral("project id"), QStringLiteral("ID")});
    line.parser.addOption({QStringLiteral("name"), QStringLiteral("name of the copy"), QStringLiteral("NAME")});
    try {
        if (line.parse(args)) {
            out << line.help();
            return kExitOk;
        }
        Datasets datasets;
        line.openDatabase(datasets);
        const int project = line.requiredNumber(QStringLiteral("project"));
        const QString name = line.required(QStringLiteral("name"));
        ConsolePrompter prompter(err);
        int exists = 0;
        if (!QueryInteger(datasets.dsCom, QStringLiteral("SELECT count(*) FROM projekt WHERE azon=%1").arg(project),
                          exists, prompter))
            return kExitFailed;
        if (exists == 0) throw CommandUsageError{QStringLiteral("no project %1").arg(project)};
        if (CheckProjectNameExists(datasets.dsCom, name, prompter)) return kExitFailed;
        int copy = 0;
        if (!CopyProject(datasets.dsCom, project, name, copy, prompter)) return kExitFailed;
        out << copy << "\n";
        return kExitOk;
    } catch (const CommandUsageError& error) {
        return line.usageError(err, error);
    }
}

} // namespace kelvada
