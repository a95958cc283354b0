#include "cli/slkcommand.h"

#include "cli/consoleprompter.h"
#include "cli/nodeoptions.h"
#include "documents/manholesummary.h"
#include "shell/resstrings.h"

namespace kelvada {

int RunSlkCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    AddNodeOptions(parser, false);
    parser.addOption({QStringLiteral("out"), QStringLiteral("The SYLK file to write."), QStringLiteral("FILE.slk")});
    if (!ParseCommandLine(parser, QStringLiteral("slk"), arguments, err)) return kExitUsage;
    const QString file = parser.value(QStringLiteral("out"));
    if (file.isEmpty()) {
        err << "The output file is missing (--out FILE.slk).\n";
        return kExitUsage;
    }
    ConsolePrompter prompter(err);
    Datasets datasets;
    TDocNode node;
    if (const int code = OpenNode(parser, false, datasets, node, err, prompter); code != kExitDone) return code;
    SilentProgress progress;
    if (!ExportManholeSummary(datasets.dsCom, node, file, prompter, progress)) return kExitFailed;
    out << GetResString(AppConsts::sinfopexecuted) << "\n";
    return kExitDone;
}

} // namespace kelvada
