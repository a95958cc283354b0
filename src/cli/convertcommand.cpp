// kelvada-cli convert --db FILE (--project ID | --section ID) --from-system S [--from-ladder I|N]
//     --system S --wall MM --jointing C|G [--cunette] [--ladder] [--manufacturer CODE] [--errors OUT.txt]

#include "cli/bulkcommand.h"
#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "db/sqltext.h"
#include "projects/bulkstrings.h"
#include "projects/convsection.h"
#include "shell/outputpath.h"
#include "shell/textformat.h"

namespace kelvada {

namespace {

// Gives -1 when the query fails and otherwise what the query stored in project, which starts at 0;
// the caller takes 0 to mean that no section has that id.
int ProjectOfSection(Datasets& datasets, int section, Prompter& prompter)
{
    int project = 0;
    if (!QueryInteger(datasets.dsCom,
                      FormatSQL(QStringLiteral("SELECT projektazon FROM szakasz WHERE azon=%d"), section), project,
                      prompter))
        return -1;
    return project;
}

// The bulk command that checks every argument against the database's offer and then hands the
// whole conversion to KonvSection; the options are added through declareCommandOptions, beside
// those the BulkCommand base adds.
class ConvertCommand final : public BulkCommand {
public:
    QString name() const override { return QStringLiteral("convert"); }
    QString summary() const override
    {
        return QStringLiteral("convert the manholes of a project or section to another system");
    }
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;

protected:
    QString usage() const override
    {
        return QStringLiteral(
            "usage: kelvada-cli convert --db FILE (--project ID | --section ID) --from-system S\n"
            "    [--from-ladder I|N] --system 80|100 --wall MM --jointing C|G [--cunette] [--ladder]\n"
            "    [--manufacturer CODE] [--errors OUT.txt]\n"
            "Generates the manholes of the source system anew for the target parameters in one\n"
            "transaction; manholes that cannot be generated are marked \"(!) - \" and listed (in\n"
            "OUT.txt with --errors). A project conversion may change the manufacturer within the\n"
            "country. Prints processed, converted and not converted.\n");
    }
    void declareCommandOptions(QCommandLineParser& parser) const override
    {
        parser.addOptions({{QStringLiteral("project"), QStringLiteral("project id"), QStringLiteral("ID")},
                           {QStringLiteral("section"), QStringLiteral("section id"), QStringLiteral("ID")},
                           {QStringLiteral("from-system"), QStringLiteral("source system"), QStringLiteral("S")},
                           {QStringLiteral("from-ladder"),
                            QStringLiteral("only manholes with (I) or without (N) ladder"), QStringLiteral("I|N")},
                           {QStringLiteral("system"), QStringLiteral("target system"), QStringLiteral("S")},
                           {QStringLiteral("wall"), QStringLiteral("wall width"), QStringLiteral("MM")},
                           {QStringLiteral("jointing"), QStringLiteral("C flanged, G rubber"), QStringLiteral("C|G")},
                           {QStringLiteral("cunette"), QStringLiteral("cunette")},
                           {QStringLiteral("ladder"), QStringLiteral("ladder needed")},
                           {QStringLiteral("manufacturer"), QStringLiteral("manufacturer of the same country"),
                            QStringLiteral("CODE")},
                           {QStringLiteral("errors"), QStringLiteral("error list file"), QStringLiteral("FILE")}});
    }
};

// Every argument is checked before KonvSection runs, so a usage error (exit 2) or a failed query
// (exit 1) ends the command before any manhole changes.
CommandOutcome ConvertCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    Datasets datasets;
    openDatabase(options, datasets);
    ConsolePrompter prompter(io.err);
    const bool byProject = options.isSet(QStringLiteral("project"));
    // Equal flags mean both or neither were given; exactly one of --project and --section selects
    // the scope.
    if (byProject == options.isSet(QStringLiteral("section")))
        throw CommandUsageError{QStringLiteral("give either --project or --section")};
    TConvParams p;
    int project = 0;
    if (byProject) {
        project = requiredNumber(options, QStringLiteral("project"));
    } else {
        p.sectionID = requiredNumber(options, QStringLiteral("section"));
        // A section conversion still needs the owning project, since the manufacturer list and the
        // current manufacturer below are read per project.
        project = ProjectOfSection(datasets, p.sectionID, prompter);
        if (project < 0) return CommandOutcome::Failed;
        if (project == 0) throw CommandUsageError{QStringLiteral("no section %1").arg(p.sectionID)};
    }
    p.systemFrom = required(options, QStringLiteral("from-system"));
    p.ladderFrom = options.isSet(QStringLiteral("from-ladder")) ? required(options, QStringLiteral("from-ladder"))
                                                                : QStringLiteral("A");
    if (p.ladderFrom != QLatin1String("I") && p.ladderFrom != QLatin1String("N") && p.ladderFrom != QLatin1String("A"))
        throw CommandUsageError{QStringLiteral("--from-ladder takes I or N")};
    p.systemTo = required(options, QStringLiteral("system"));
    p.ladderNeeded = options.isSet(QStringLiteral("ladder"));
    // The target must be one of the codes SystemToItems offers for the chosen ladder setting, so
    // the list of allowed systems changes with --ladder.
    bool allowed = false;
    for (const TConvChoice& choice : SystemToItems(p.ladderNeeded))
        allowed = allowed || choice.code == p.systemTo;
    if (!allowed) throw CommandUsageError{QStringLiteral("--system must be 80 or 100 (100 with --ladder)")};
    p.wallWidth = requiredNumber(options, QStringLiteral("wall"));
    // The wall width must be one that WallWidthItems lists for the target system, so a width valid
    // for one system can be refused for another.
    if (!WallWidthItems(p.systemTo).contains(p.wallWidth))
        throw CommandUsageError{
            QStringLiteral("--wall %1 is not offered for system %2").arg(p.wallWidth).arg(p.systemTo)};
    const QString jointing = required(options, QStringLiteral("jointing"));
    if (jointing != QLatin1String("C") && jointing != QLatin1String("G"))
        throw CommandUsageError{QStringLiteral("--jointing takes C or G")};
    // Only "G" sets rubber jointing; "C" leaves it false, which stands for flanged.
    p.rubberJointing = jointing == QLatin1String("G");
    p.cunette = options.isSet(QStringLiteral("cunette"));
    QList<TConvChoice> manufacturers;
    if (!QueryConvManufacturers(datasets.dsCom, project, manufacturers, prompter)) return CommandOutcome::Failed;
    // An empty list has two causes: a missing project is a usage error, while an existing project
    // without manufacturers is reported through the prompter as a failure.
    if (manufacturers.isEmpty()) {
        int exists = 0;
        if (!QueryInteger(datasets.dsCom,
                          FormatSQL(QStringLiteral("SELECT count(*) FROM projekt WHERE azon=%d"), project), exists,
                          prompter))
            return CommandOutcome::Failed;
        if (exists == 0) throw CommandUsageError{QStringLiteral("no project %1").arg(project)};
        prompter.error(GetResString(BulkStrings::serrnomanufacturer));
        return CommandOutcome::Failed;
    }
    QString current;
    if (!QueryString(datasets.dsCom, FormatSQL(QStringLiteral("SELECT gyartokod FROM projekt WHERE azon=%d"), project),
                     current, prompter))
        return CommandOutcome::Failed;
    // Without --manufacturer the project's current manufacturer is kept, so a section conversion
    // without that option passes the check below.
    p.manufacturer =
        options.isSet(QStringLiteral("manufacturer")) ? required(options, QStringLiteral("manufacturer")) : current;
    if (!byProject && p.manufacturer != current)
        throw CommandUsageError{QStringLiteral("--manufacturer changes only with --project")};
    // The manufacturer, given or current, must appear in the list of the project's country.
    bool offered = false;
    for (const TConvChoice& m : manufacturers)
        offered = offered || m.code == p.manufacturer;
    if (!offered)
        throw CommandUsageError{
            QStringLiteral("manufacturer \"%1\" is not of the project's country").arg(p.manufacturer)};

    TConvFeedback feedback;
    if (options.isSet(QStringLiteral("errors"))) {
        const QString errorsFile = required(options, QStringLiteral("errors"));
        // A path that cannot take the list is refused before anything changes.
        if (const QString problem = OutputFileProblem(errorsFile); !problem.isEmpty()) {
            io.err << Format(GetResString(AppConsts::serrfilenotwritten), errorsFile, problem) << "\n";
            return CommandOutcome::Failed;
        }
        // Written before the commit: a list that cannot be written stops the conversion. The list's
        // name is held by the callback itself, as it is called after this block has ended.
        feedback.saveErrors = [errorsFile, &io](const QStringList& errors) {
            const TWriteResult written = SaveConvErrors(errorsFile, errors);
            if (!written) io.err << written.message << "\n";
            return written.ok();
        };
    }
    TConvResult result;
    if (!KonvSection(datasets.dsCom, project, p, result, prompter, feedback)) return CommandOutcome::Failed;
    // The unconvertible manholes go to standard error as well, one per line, whether or not
    // --errors was given.
    for (const QString& error : result.errors)
        io.err << error << "\n";
    // The summary separates its lines with '|'; each becomes a line break, so "a|b|c" prints as
    // three lines.
    io.out << QString(ConvSummaryText(result)).replace(QLatin1Char('|'), QLatin1Char('\n')) << "\n";
    return CommandOutcome::Done;
}

} // namespace

std::unique_ptr<CliCommand> MakeConvertCommand()
{
    return std::make_unique<ConvertCommand>();
}

} // namespace kelvada
