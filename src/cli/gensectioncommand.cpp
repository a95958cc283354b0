// kelvada-cli gensection --db FILE --template-manhole ID --levels FILE.csv

#include "bulkcommands.h"
#include "commandline.h"
#include "consoleprompter.h"
#include "projects/gensection.h"

namespace kelvada {

namespace {

// The column of the level file a grid fault points at: the level difference is column 2, or comes
// from the levels of columns 2 and 3, where the later one is named.
int FileColumn(const TGenSctRow& row, int gridColumn)
{
    if (gridColumn == 1 && !row.surfaceLevel.isEmpty()) return 3;
    return gridColumn + 1;
}

} // namespace

int RunGenSectionCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TBulkCommandLine line(
        QStringLiteral("gensection"),
        QStringLiteral("usage: kelvada-cli gensection --db FILE --template-manhole ID --levels FILE.csv\n"
                       "Replaces the template manhole by the manholes of the level file, each generated with the\n"
                       "template's parameters, in one transaction. Lines: name;level difference [cm] or\n"
                       "name;surface level;flow level [m], separated by \";\", \",\" or tabs, decimal comma or\n"
                       "point, header line optional (a first line without digits in its value columns), at\n"
                       "most 100 lines, level differences from 1 to 3000 cm. The file must be a regular file of\n"
                       "at most 1 MB.\n"));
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
        std::vector<int> lines;
        QString error;
        if (!ReadLevelFile(levels, rows, error, c, &lines)) throw CommandUsageError{QString(error).replace('|', ' ')};
        ConsolePrompter prompter(err);
        TGenSctTemplate tmpl;
        if (!QueryGenSctTemplate(datasets.dsCom, manhole, tmpl, prompter))
            throw CommandUsageError{QStringLiteral("no manhole %1").arg(manhole)};
        const TGridFault fault = CheckGenSctRows(rows, tmpl, c);
        if (!fault.ok) {
            const auto row = static_cast<size_t>(fault.row);
            err << "kelvada-cli gensection: line " << lines.at(row) << ", column "
                << FileColumn(rows.at(row), fault.column) << ": " << fault.message << "\n";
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
