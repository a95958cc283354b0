// kelvada-cli export --db FILE --project ID --out FILE.xdb

#include "bulkcommands.h"
#include "commandline.h"
#include "consoleprompter.h"
#include "projects/projectfile.h"
#include "shell/resources.h"

namespace kelvada {

int RunExportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TBulkCommandLine line(QStringLiteral("export"),
                          QStringLiteral("usage: kelvada-cli export --db FILE --project ID --out FILE.xdb\n"
                                         "Writes the project into a project file; an existing file is replaced only\n"
                                         "when the export succeeded.\n"));
    line.parser.addOption({QStringLiteral("project"), QStringLiteral("project id"), QStringLiteral("ID")});
    line.parser.addOption({QStringLiteral("out"), QStringLiteral("project file"), QStringLiteral("FILE")});
    try {
        if (line.parse(args)) {
            out << line.help();
            return kExitOk;
        }
        Datasets datasets;
        line.openDatabase(datasets);
        const int project = line.requiredNumber(QStringLiteral("project"));
        const QString file = line.required(QStringLiteral("out"));
        InitResources();
        QString buildNo, buildDate;
        if (!ReadVersionInfo(buildNo, buildDate)) {
            err << "kelvada-cli export: the version resource is missing\n";
            return kExitFailed;
        }
        ConsolePrompter prompter(err);
        SilentProgress progress;
        return ExportProject(datasets, project, file, buildNo, prompter, progress) ? kExitOk : kExitFailed;
    } catch (const CommandUsageError& error) {
        return line.usageError(err, error);
    }
}

} // namespace kelvada
