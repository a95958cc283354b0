// kelvada-cli: batch use of the core without windows.

#include "bulkcommands.h"
#include "cli/elevationcommand.h"
#include "cli/guiapplication.h"
#include "cli/modlistcommand.h"
#include "cli/rendercommand.h"
#include "cli/slkcommand.h"
#include "cli/summarycommand.h"
#include "consoleprompter.h"
#include "manhole/generatecommand.h"
#include "shell/resstrings.h"
#include "shell/wholefile.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const Usage = "usage: kelvada-cli COMMAND [OPTIONS]\n"
                          "\n"
                          "Commands:\n"
                          "  generate   generate the module stack of one manhole (kelvada-cli generate --help)\n"
                          "  render     render a table definition: render DEFINITION.xml [--pdf OUT.pdf]\n"
                          "             [--png-dir DIR] [--dpi 100|150|300] [--quality 10..100]\n"
                          "  elevation  draw the stack of a stored manhole: elevation --db FILE --manhole ID\n"
                          "             --png OUT [--svg OUT] [--size WIDTHxHEIGHT]\n"
                          "  summary    the summary list of a node: summary --db FILE (--project ID | --section ID |\n"
                          "             --manhole ID) [--no-consignation] (--xml OUT.xml | --pdf OUT.pdf\n"
                          "             [--dpi 100|150|300] [--quality 10..100])\n"
                          "  modlist    the module list of a node: modlist --db FILE (--project ID | --section ID |\n"
                          "             --manhole ID) [--json]\n"
                          "  slk        the manhole level summary: slk --db FILE (--project ID | --section ID)\n"
                          "             --out FILE.slk\n"
                          "  export        write a project file (kelvada-cli export --help)\n"
                          "  import        read a project file\n"
                          "  gensection    generate the manholes of a section from a level table\n"
                          "  convert       convert the manholes of a project or section to another system\n"
                          "  copy-project  copy a project under a new name\n"
                          "Exit codes of the bulk commands: 0 done, 1 failed (database unchanged), 2 bad arguments.\n";

// The command named by the first argument; returns its exit code.
int Run(int argc, char** argv)
{
    // Rendering draws text, so it runs under a GUI application of its own.
    if (argc > 1 && std::strcmp(argv[1], "render") == 0) return kelvada::RunRenderMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "elevation") == 0) return kelvada::RunElevationMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "summary") == 0)
        return kelvada::RunWithGuiApplication(argc, argv, kelvada::RunSummaryCommand);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err << Usage;
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << Usage;
        return 0;
    }
    if (command == QLatin1String("generate")) {
        kelvada::ConsolePrompter prompter(err);
        return kelvada::RunGenerateCommand(args, out, err, prompter);
    }
    if (command == QLatin1String("modlist")) return kelvada::RunModListCommand(args);
    if (command == QLatin1String("slk")) return kelvada::RunSlkCommand(args);
    using BulkCommand = int (*)(const QStringList&, QTextStream&, QTextStream&);
    const std::pair<const char*, BulkCommand> bulk[] = {{"export", kelvada::RunExportCommand},
                                                        {"import", kelvada::RunImportCommand},
                                                        {"gensection", kelvada::RunGenSectionCommand},
                                                        {"convert", kelvada::RunConvertCommand},
                                                        {"copy-project", kelvada::RunCopyProjectCommand}};
    for (const auto& [name, run] : bulk)
        if (command == QLatin1String(name)) return run(args, out, err);
    err << "kelvada-cli: unknown command \"" << command << "\"\n" << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    kelvada::ReportFileSizeLimitAsWriteError();
    // A request for more memory than there is ends the command with a message, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(qPrintable(kelvada::GetResString(kelvada::AppConsts::serroutofmemory) + QLatin1Char('\n')), stderr);
        return 1;
    }
}
