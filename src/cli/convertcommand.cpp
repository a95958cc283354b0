// kelvada-cli convert --db FILE (--project ID | --section ID) --from-system S [--from-ladder I|N]
//     --system S --wall MM --jointing C|G [--cunette] [--ladder] [--manufacturer CODE] [--errors OUT.txt]

#include "bulkcommands.h"
#include "commandline.h"
#include "consoleprompter.h"
#include "db/sqltext.h"
#include "projects/bulkstrings.h"
#include "projects/convsection.h"

namespace kelvada {

namespace {

int ProjectOfSection(Datasets& datasets, int section, Prompter& prompter)
{
    int project = 0;
    if (!QueryInteger(datasets.dsCom,
                      FormatSQL(QStringLiteral("SELECT projektazon FROM szakasz WHERE azon=%d"), section), project,
                      prompter))
        return -1;
    return project;
}

} // namespace

int RunConvertCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TBulkCommandLine line(
        QStringLiteral("convert"),
        QStringLiteral("usage: kelvada-cli convert --db FILE (--project ID | --section ID) --from-system S\n"
                       "    [--from-ladder I|N] --system 80|100 --wall MM --jointing C|G [--cunette] [--ladder]\n"
                       "    [--manufacturer CODE] [--errors OUT.txt]\n"
                       "Generates the manholes of the source system anew for the target parameters in one\n"
                       "transaction; manholes that cannot be generated are marked \"(!) - \" and listed (in\n"
                       "OUT.txt with --errors). A project conversion may change the manufacturer within the\n"
                       "country. Prints processed, converted and not converted.\n"));
    const QList<QCommandLineOption> options{
        {QStringLiteral("project"), QStringLiteral("project id"), QStringLiteral("ID")},
        {QStringLiteral("section"), QStringLiteral("section id"), QStringLiteral("ID")},
        {QStringLiteral("from-system"), QStringLiteral("source system"), QStringLiteral("S")},
        {QStringLiteral("from-ladder"), QStringLiteral("only manholes with (I) or without (N) ladder"),
         QStringLiteral("I|N")},
        {QStringLiteral("system"), QStringLiteral("target system"), QStringLiteral("S")},
        {QStringLiteral("wall"), QStringLiteral("wall width"), QStringLiteral("MM")},
        {QStringLiteral("jointing"), QStringLiteral("C flanged, G rubber"), QStringLiteral("C|G")},
        {QStringLiteral("cunette"), QStringLiteral("cunette")},
        {QStringLiteral("ladder"), QStringLiteral("ladder needed")},
        {QStringLiteral("manufacturer"), QStringLiteral("manufacturer of the same country"), QStringLiteral("CODE")},
        {QStringLiteral("errors"), QStringLiteral("error list file"), QStringLiteral("FILE")}};
    line.parser.addOptions(options);
    try {
        if (line.parse(args)) {
            out << line.help();
            return kExitOk;
        }
        Datasets datasets;
        line.openDatabase(datasets);
        ConsolePrompter prompter(err);
        const bool byProject = line.parser.isSet(QStringLiteral("project"));
        if (byProject == line.parser.isSet(QStringLiteral("section")))
            throw CommandUsageError{QStringLiteral("give either --project or --section")};
        TConvParams p;
        int project = 0;
        if (byProject) {
            project = line.requiredNumber(QStringLiteral("project"));
        } else {
            p.sectionID = line.requiredNumber(QStringLiteral("section"));
            project = ProjectOfSection(datasets, p.sectionID, prompter);
            if (project < 0) return kExitFailed;
            if (project == 0) throw CommandUsageError{QStringLiteral("no section %1").arg(p.sectionID)};
        }
        p.systemFrom = line.required(QStringLiteral("from-system"));
        p.ladderFrom = line.parser.isSet(QStringLiteral("from-ladder")) ? line.required(QStringLiteral("from-ladder"))
                                                                        : QStringLiteral("A");
        if (p.ladderFrom != QLatin1String("I") && p.ladderFrom != QLatin1String("N") &&
            p.ladderFrom != QLatin1String("A"))
            throw CommandUsageError{QStringLiteral("--from-ladder takes I or N")};
        p.systemTo = line.required(QStringLiteral("system"));
        p.ladderNeeded = line.parser.isSet(QStringLiteral("ladder"));
        bool allowed = false;
        for (const TConvChoice& choice : SystemToItems(p.ladderNeeded))
            allowed = allowed || choice.code == p.systemTo;
        if (!allowed) throw CommandUsageError{QStringLiteral("--system must be 80 or 100 (100 with --ladder)")};
        p.wallWidth = line.requiredNumber(QStringLiteral("wall"));
        if (!WallWidthItems(p.systemTo).contains(p.wallWidth))
            throw CommandUsageError{
                QStringLiteral("--wall %1 is not offered for system %2").arg(p.wallWidth).arg(p.systemTo)};
        const QString jointing = line.required(QStringLiteral("jointing"));
        if (jointing != QLatin1String("C") && jointing != QLatin1String("G"))
            throw CommandUsageError{QStringLiteral("--jointing takes C or G")};
        p.rubberJointing = jointing == QLatin1String("G");
        p.cunette = line.parser.isSet(QStringLiteral("cunette"));
        QList<TConvChoice> manufacturers;
        if (!QueryConvManufacturers(datasets.dsCom, project, manufacturers, prompter)) return kExitFailed;
        if (manufacturers.isEmpty()) {
            int exists = 0;
            if (!QueryInteger(datasets.dsCom,
                              FormatSQL(QStringLiteral("SELECT count(*) FROM projekt WHERE azon=%d"), project), exists,
                              prompter))
                return kExitFailed;
            if (exists == 0) throw CommandUsageError{QStringLiteral("no project %1").arg(project)};
            prompter.error(GetResString(BulkStrings::serrnomanufacturer));
            return kExitFailed;
        }
        QString current;
        if (!QueryString(datasets.dsCom,
                         FormatSQL(QStringLiteral("SELECT gyartokod FROM projekt WHERE azon=%d"), project), current,
                         prompter))
            return kExitFailed;
        p.manufacturer =
            line.parser.isSet(QStringLiteral("manufacturer")) ? line.required(QStringLiteral("manufacturer")) : current;
        if (!byProject && p.manufacturer != current)
            throw CommandUsageError{QStringLiteral("--manufacturer changes only with --project")};
        bool offered = false;
        for (const TConvChoice& m : manufacturers)
            offered = offered || m.code == p.manufacturer;
        if (!offered)
            throw CommandUsageError{
                QStringLiteral("manufacturer \"%1\" is not of the project's country").arg(p.manufacturer)};

        TConvResult result;
        if (!KonvSection(datasets.dsCom, project, p, result, prompter)) return kExitFailed;
        for (const QString& error : result.errors)
            err << error << "\n";
        if (line.parser.isSet(QStringLiteral("errors")) &&
            !SaveConvErrors(line.required(QStringLiteral("errors")), result.errors))
            err << "kelvada-cli convert: cannot write " << line.parser.value(QStringLiteral("errors")) << "\n";
        out << QString(ConvSummaryText(result)).replace(QLatin1Char('|'), QLatin1Char('\n')) << "\n";
        return kExitOk;
    } catch (const CommandUsageError& error) {
        return line.usageError(err, error);
    }
}

} // namespace kelvada
