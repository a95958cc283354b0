// kelvada-cli gensection --db FILE --template-manhole ID --levels FILE.csv

#include "cli/bulkcommand.h"
#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "projects/gensection.h"

namespace kelvada {

namespace {

// The column of the level file a grid fault points at: the level difference is column 2, or comes
// from the levels of columns 2 and 3, where the later one is named.
int FileColumn(const TGenSctRow& row, int gridColumn)
{
    // The grid counts columns from 0 and the file from 1, so grid column 1 is file column 2. When
    // the row has a surface level, its level difference comes from file columns 2 and 3, and the
    // flow level in column 3 is named.
    if (gridColumn == 1 && !row.surfaceLevel.isEmpty()) return 3;
    return gridColumn + 1;
}

class GenSectionCommand final : public BulkCommand {
public:
    QString name() const override { return QStringLiteral("gensection"); }
    QString summary() const override { return QStringLiteral("generate the manholes of a section from a level table"); }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral(
            "usage: kelvada-cli gensection --db FILE --template-manhole ID --levels FILE.csv\n"
            "Replaces the template manhole by the manholes of the level file, each generated with the\n"
            "template's parameters, in one transaction. Lines: name;level difference [cm] or\n"
            "name;surface level;flow level [m], separated by \";\", \",\" or tabs, decimal comma or\n"
            "point, header line optional (a first line without digits in its value columns), at\n"
            "most 100 lines, level differences from 1 to 3000 cm. The file must be a regular file of\n"
            "at most 1 MB.\n");
    }
    void declareCommandOptions(QCommandLineParser& parser) const override
    {
        parser.addOption(
            {QStringLiteral("template-manhole"), QStringLiteral("template manhole id"), QStringLiteral("ID")});
        parser.addOption({QStringLiteral("levels"), QStringLiteral("level table"), QStringLiteral("FILE")});
    }
};

// Errors in reading the file or an unknown template are usage errors. A row the template check
// refuses is a failure that names the file line and column. Only rows that pass every check reach
// GenSection.
CommandOutcome GenSectionCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    Datasets datasets;
    openDatabase(options, datasets);
    const int manhole = requiredNumber(options, QStringLiteral("template-manhole"));
    const QString levels = required(options, QStringLiteral("levels"));
    // The same C locale is passed to reading, checking and generating, so all three handle numbers
    // alike.
    const QLocale c = QLocale::c();
    std::vector<TGenSctRow> rows;
    // For each row, its line number in the file, so a fault is reported at the file's line even
    // when a header line was skipped.
    std::vector<int> lines;
    QString error;
    // Read errors separate their parts with "|", which are turned into spaces for the console.
    if (!ReadLevelFile(levels, rows, error, c, &lines)) throw CommandUsageError{QString(error).replace('|', ' ')};
    ConsolePrompter prompter(io.err);
    TGenSctTemplate tmpl;
    if (!QueryGenSctTemplate(datasets.dsCom, manhole, tmpl, prompter))
        throw CommandUsageError{QStringLiteral("no manhole %1").arg(manhole)};
    const TGridFault fault = CheckGenSctRows(rows, tmpl, c);
    if (!fault.ok) {
        // The fault's row indexes both rows and lines, which ReadLevelFile filled in step.
        const auto row = static_cast<size_t>(fault.row);
        throw CommandFailure{QStringLiteral("line %1, column %2: %3")
                                 .arg(QString::number(lines.at(row)),
                                      QString::number(FileColumn(rows.at(row), fault.column)), fault.message)};
    }
    SilentProgress progress;
    if (!GenSection(datasets.dsCom, tmpl, rows, prompter, progress, c)) return CommandOutcome::Failed;
    // Counts the rows of the file, one manhole per row, and is reached only when GenSection
    // succeeded.
    io.out << "generated " << rows.size() << " manholes\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeGenSectionCommand()
{
    return std::make_unique<GenSectionCommand>();
}

} // namespace kelvada
