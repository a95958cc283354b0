// kelvada-cli import --db FILE --in FILE.xdb [--yes-later-version]

#include "bulkcommands.h"
#include "commandline.h"
#include "consoleprompter.h"
#include "projects/projectfile.h"
#include "shell/resources.h"

namespace kelvada {

int RunImportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TBulkCommandLine line(QStringLiteral("import"),
                          QStringLiteral("usage: kelvada-cli import --db FILE --in FILE.xdb [--yes-later-version]\n"
                                         "Reads a project file into the database in one transaction and prints the\n"
                                         "new project's id. A file of a later build is read only with\n"
                                         "--yes-later-version.\n"));
    line.parser.addOption({QStringLiteral("in"), QStringLiteral("project file"), QStringLiteral("FILE")});
    line.parser.addOption({QStringLiteral("yes-later-version"), QStringLiteral("read files of later builds")});
    try {
        if (line.parse(args)) {
            out << line.help();
            return kExitOk;
        }
        Datasets datasets;
        line.openDatabase(datasets);
        const QString file = line.required(QStringLiteral("in"));
        InitResources();
        QString buildNo, buildDate;
        if (!ReadVersionInfo(buildNo, buildDate)) {
            err << "kelvada-cli import: the version resource is missing\n";
            return kExitFailed;
        }
        ConsolePrompter prompter(err, line.parser.isSet(QStringLiteral("yes-later-version")));
        SilentProgress progress;
        int project = 0;
        if (!ImportProject(datasets, file, buildNo.toInt(), prompter, progress, &project)) return kExitFailed;
        out << project << "\n";
        return kExitOk;
    } catch (const CommandUsageError& error) {
        return line.usageError(err, error);
    }
}

} // namespace kelvada
