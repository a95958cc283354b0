// kelvada-cli gensection --db FILE --template-manhole ID --levels FILE.csv

#include "bulkcommands.h"
#include "commandline.h"
#include "consoleprompter.h"
#include "projects/gensection.h"

namespace kelvada {

int RunGenSectionCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TBulkCommandLine line(
        QStringLiteral("gensection"),
        QStringLiteral("usage: kelvada-cli gensection --db FILE --template-manhole ID --levels FILE.csv\n"
                       "Replaces the template manhole by the manholes of the level file, each generated with the\n"
                       "template's parameters, in one transaction. Lines: name;level difference [cm] or\n"
                       "name;surface level;flow level [m], separated by \";\", \",\" or tabs, decimal comma or\n"
                       "point, header line optional, at most 100 lines.\n"));
    line.parser.addOption(
        {QStringLiteral("template-manhole"), QStringLiteral("template manhole id"), QStringLiteral("ID")});
    line.parser.addOption({QStringLiteral("levels"), QStringLiteral("level table"), QStringLiteral("FILE")});
    try {
        if (line.parse(args)) {
            out << line.help();
            return kExitOk;
        }
        Datasets datasets;
        line.openDatabase(datasets);
        const int manhole = line.requiredNumber(QStringLiteral("template-manhole"));
        const QString levels = line.required(QStringLiteral("levels"));
        const QLocale c = QLocale::c();
        std::vector<TGenSctRow> rows;
        QString error;
        if (!ReadLevelFile(levels, rows, error, c)) throw CommandUsageError{QString(error).replace('|', ' ')};
        ConsolePrompter prompter(err);
        TGenSctTemplate tmpl;
        if (!QueryGenSctTemplate(datasets.dsCom, manhole, tmpl, prompter))
            throw CommandUsageError{QStringLiteral("no manhole %1").arg(manhole)};
        const TGridFault fault = CheckGenSctRows(rows, tmpl, c);
        if (!fault.ok) {
            err << "kelvada-cli gensection: line " << fault.row + 1 << ": " << fault.message << "\n";
            return kExitFailed;
        }
        SilentProgress progress;
        if (!GenSection(datasets.dsCom, tmpl, rows, prompter, progress, c)) return kExitFailed;
        out << "generated " << rows.size() << " manholes\n";
        return kExitOk;
    } catch (const CommandUsageError& error) {
        return line.usageError(err, error);
    }
}

} // namespace kelvada
