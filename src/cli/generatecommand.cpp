// kelvada-cli generate: the manhole generator from the command line, for batch use and for checking
// stacks without windows. It runs what saving the manhole page runs: the page's check, the
// generation, the connectors appended outflow first, then the hole, then equal modules merged. Exit
// codes: 0 generated, 1 generation failed or the database cannot be read, 2 bad arguments (including
// values the manhole page's check refuses).

#include "cli/commands.h"
#include "cli/consoleprompter.h"
#include "db/sqltext.h"
#include "manhole/cataloguequeries.h"
#include "manhole/checkmanhole.h"
#include "manhole/generator.h"
#include "manhole/pcurows.h"

#include <optional>

namespace kelvada {

namespace {

// A bad argument: printed with the usage hint, exit code 2.
[[noreturn]] void Usage(const QString& message)
{
    throw CommandUsageError{message};
}

// The database could not be read; its query error has been shown. Exit code 1.
[[noreturn]] void DatabaseFailure()
{
    throw CommandFailure{QStringLiteral("the database cannot be read")};
}

// The options as typed, before any check. Optional numbers tell a missing option apart from an
// explicit 0, so ParseOptions can require --weight-limit, --level-diff and --wall even when their
// value is 0.
struct Options {
    QString db;
    QString manufacturer;
    std::optional<int> weightLimit;
    QString system;
    std::optional<int> levelDiff;
    std::optional<int> lowerPart;
    std::optional<int> wall;
    QString jointing;
    bool cunette = false;
    bool sandTrap = false;
    bool ladder = false;
    std::optional<int> withoutBase;
    QString cover;
    std::optional<int> coverHeight;
    QString taper;
    QString base;
    QStringList connectors;
    QString hole;
    bool json = false;
};

// Parses in base 10 only, so "012" gives 12 while "1e3", "0x10", "-5" and values beyond the int
// range are usage errors naming the option.
int ParseMM(const QString& option, const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0) Usage(QStringLiteral("%1 needs a non-negative whole number, got \"%2\"").arg(option, text));
    return value;
}

// The options as given; a bad number is a usage error naming its option.
Options ParseOptions(const QCommandLineParser& parser)
{
    Options o;
    // QCommandLineParser::value returns the last value of a repeated option. For example,
    // "--system 80 --system VA" gives VA.
    const auto text = [&](const char* name) { return parser.value(QLatin1String(name)); };
    // Parses every occurrence of a repeated number option, so a bad earlier value is still
    // refused, and the last value is the one kept.
    const auto number = [&](const char* name) {
        std::optional<int> value;
        for (const QString& given : parser.values(QLatin1String(name)))
            value = ParseMM(QStringLiteral("--") + QLatin1String(name), given);
        return value;
    };
    o.db = text("db");
    o.manufacturer = text("manufacturer");
    o.weightLimit = number("weight-limit");
    o.system = text("system");
    o.levelDiff = number("level-diff");
    o.lowerPart = number("lower-part");
    o.wall = number("wall");
    o.jointing = text("jointing");
    o.cunette = parser.isSet(QStringLiteral("cunette"));
    o.sandTrap = parser.isSet(QStringLiteral("sand-trap"));
    o.ladder = parser.isSet(QStringLiteral("ladder"));
    o.withoutBase = number("without-base");
    o.cover = text("cover");
    o.coverHeight = number("cover-height");
    o.taper = text("taper");
    o.base = text("base");
    o.connectors = parser.values(QStringLiteral("connector"));
    o.hole = text("hole");
    o.json = parser.isSet(QStringLiteral("json"));
    const auto require = [](bool present, const char* option) {
        if (!present) Usage(QStringLiteral("%1 is required").arg(QLatin1String(option)));
    };
    // The seven required options are checked in this order, so only the first one missing is
    // reported.
    require(!o.db.isEmpty(), "--db");
    require(!o.manufacturer.isEmpty(), "--manufacturer");
    require(o.weightLimit.has_value(), "--weight-limit");
    require(!o.system.isEmpty(), "--system");
    require(o.levelDiff.has_value(), "--level-diff");
    require(o.wall.has_value(), "--wall");
    require(!o.jointing.isEmpty(), "--jointing");
    static const QStringList systems{QStringLiteral("80"), QStringLiteral("100"), QStringLiteral("AK"),
                                     QStringLiteral("VA")};
    if (!systems.contains(o.system))
        Usage(QStringLiteral("--system must be 80, 100, AK or VA, got \"%1\"").arg(o.system));
    if (o.jointing != QLatin1String("C") && o.jointing != QLatin1String("G"))
        Usage(QStringLiteral("--jointing must be C (flanged) or G (rubber), got \"%1\"").arg(o.jointing));
    if (o.system == QLatin1String("AK") && !o.lowerPart)
        Usage(QStringLiteral("--lower-part is required for system AK"));
    // The wall widths offered per system: 80 and AK take only 90, 100 takes 90 or 120, and VA
    // takes only 70. For example, "--system 80 --wall 120" is refused.
    QList<int> walls{90};
    if (o.system == QLatin1String("VA")) walls = {70};
    if (o.system == QLatin1String("100")) walls = {90, 120};
    if (!walls.contains(*o.wall))
        Usage(QStringLiteral("--wall %1 is not offered in system %2").arg(*o.wall).arg(o.system));
    // Connector rows are counted as given, including empty "-" rows, so "--system VA" with three
    // --connector options is refused.
    const int maxRows = o.system == QLatin1String("VA") ? 2 : 4;
    if (o.connectors.size() > maxRows)
        Usage(QStringLiteral("system %1 takes at most %2 connector rows").arg(o.system).arg(maxRows));
    // A monolithic base has no base module to hold connectors. The check on the number of rows
    // above still runs first.
    if (o.withoutBase && !o.connectors.isEmpty())
        Usage(QStringLiteral("--connector cannot be used with --without-base (connectors sit in the base module)"));
    if (o.coverHeight && o.cover.isEmpty()) Usage(QStringLiteral("--cover-height needs --cover"));
    return o;
}

// The module of a selection list with the given code, or a usage error naming the list.
const TModule* FindModule(const TModuleList& list, const QString& code, const char* what)
{
    // Returns the first module with a matching code. The pointer points into the list, so the list
    // must outlive its use, which is why Selection keeps every list. An unknown code lists the
    // codes offered, or "none" for an empty list.
    for (const auto& module : list)
        if (module->Code == code) return module.get();
    QStringList offered;
    for (const auto& module : list)
        offered << module->Code;
    Usage(QStringLiteral("unknown %1 code \"%2\" (offered: %3)")
              .arg(QLatin1String(what), code,
                   offered.isEmpty() ? QStringLiteral("none") : offered.join(QStringLiteral(", "))));
}

// Fills the list with the usable modules of one type. Each filter applies only to the types that
// use it: sand trap and cunette only to AFE, the weight limit and rubber jointing to AFE and ASZ,
// and the wall width and ladder only to ASZ. Other types get 0 or false. A failed query ends the
// command with exit code 1.
void QueryList(CatalogueContext& ctx, TModuleList& list, const QString& type, const Options& o,
               bool includeOnlySelectable)
{
    const bool rubber = o.jointing == QLatin1String("G");
    if (!QueryUsableModules(ctx, list, type, type == QLatin1String("AFE") && o.sandTrap, includeOnlySelectable, false,
                            type == QLatin1String("AFE") || type == QLatin1String("ASZ") ? *o.weightLimit : 0,
                            (type == QLatin1String("AFE") || type == QLatin1String("ASZ")) && rubber,
                            type == QLatin1String("AFE") && o.cunette, type == QLatin1String("ASZ") ? *o.wall : 0,
                            type == QLatin1String("ASZ") && o.ladder, o.manufacturer, o.system))
        DatabaseFailure();
}

// Only these cover codes take their thickness from --cover-height. For every other cover, that
// option is accepted but not used.
bool IsCustomerCover(const QString& code)
{
    return code == QLatin1String("MEGRENDELOI") || code == QLatin1String("MEGRENDELOI 32x32") ||
           code == QLatin1String("MEGRENDELOI 48x48");
}

// Exactly count fields are needed, and empty fields are kept. For example, "EGYEDI:::" splits into
// "EGYEDI" and three empty strings, which is four fields. "A:B:C" is refused when four are needed.
QStringList SplitFields(const QString& text, const char* option, int count)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != count)
        Usage(QStringLiteral("%1 needs %2 fields separated by \":\", got \"%3\"")
                  .arg(QLatin1String(option))
                  .arg(count)
                  .arg(text));
    return parts;
}

QString JsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Everything the page would hold: the chosen modules and the connector and hole rows.
struct Selection {
    // The lists own the queried modules. Taper and base point into tapers and bases, and the rows
    // and hole point into connectorTypes and holeTypes. The cover is a separate copy, so its
    // height can be set without changing the list.
    TModuleList covers, tapers, bases, connectorTypes, holeTypes;
    std::unique_ptr<TCoverModule> cover;
    const TTaperModule* taper = nullptr;
    const TBaseModule* base = nullptr;
    TModuleList pcus;
    std::vector<PCURowInput> rows;
    BMCHoleInput hole;
};

// The page has hole fields only while the chosen base module is closed by a base module cover that
// takes a hole; a hole given for any other base module would be dropped without a word.
void RefuseHoleWithoutCover(CatalogueContext& ctx, const Options& o, const Selection& s)
{
    if (!s.base)
        Usage(QStringLiteral("--hole needs --base: only a chosen base module can take a base module cover with a "
                             "hole"));
    if (!QueryBMCHole(ctx, s.base))
        Usage(QStringLiteral("the base module \"%1\" takes no base module cover with a hole; --hole is refused")
                  .arg(o.base));
}

void SelectModules(CatalogueContext& ctx, const Options& o, Selection& s, Prompter& prompter)
{
    if (!o.cover.isEmpty()) {
        QueryList(ctx, s.covers, QStringLiteral("AF"), o, false);
        const TModule* cover = FindModule(s.covers, o.cover, "cover");
        // A copy, so that a customer cover's typed height can be written into it.
        s.cover = TModule::CreateFrom<TCoverModule>(*cover);
        if (IsCustomerCover(o.cover)) {
            // A customer cover without --cover-height, or with 0, is refused here, before the page
            // check sees a cover of thickness 0.
            if (!o.coverHeight || *o.coverHeight == 0)
                Usage(QStringLiteral("the customer cover \"%1\" needs --cover-height MM above 0").arg(o.cover));
            s.cover->Height = *o.coverHeight;
        }
    }
    if (!o.taper.isEmpty()) {
        // Tapers are queried with only the selectable ones included, then narrowed to those the
        // AF-ASZ rule allows with the chosen cover, which may be null when no --cover is given. If
        // that query returns false, the list is left as queried.
        QueryList(ctx, s.tapers, QStringLiteral("ASZ"), o, true);
        TModuleList allowed;
        if (QueryAllowedModules(ctx, QStringLiteral("AF-ASZ"), s.cover.get(), allowed))
            std::erase_if(s.tapers, [&](const auto& t) {
                return std::none_of(allowed.begin(), allowed.end(), [&](const auto& a) { return a->Code == t->Code; });
            });
        // The cast holds because the ASZ list is taken to hold taper modules. The same applies to
        // the AFE list and base modules below.
        s.taper = static_cast<const TTaperModule*>(FindModule(s.tapers, o.taper, "taper"));
    }
    if (!o.base.isEmpty()) {
        QueryList(ctx, s.bases, QStringLiteral("AFE"), o, false);
        s.base = static_cast<const TBaseModule*>(FindModule(s.bases, o.base, "base module"));
    }
    std::vector<PCURowInput>& rows = s.rows;
    // Connector types are queried only when at least one row is given, because "-" rows alone need
    // no lookup.
    if (!o.connectors.isEmpty()) QueryList(ctx, s.connectorTypes, QStringLiteral("CSE"), o, false);
    for (const QString& text : o.connectors) {
        // An empty row keeps the positions of the rows after it. For example, "--connector -
        // --connector X::10:90" leaves the first row, the outflow, empty.
        if (text == QLatin1String("-")) {
            rows.push_back({});
            continue;
        }
        const QStringList f = SplitFields(text, "--connector", 4);
        const TModule* type = FindModule(s.connectorTypes, f[0], "connector");
        // Socket and customer connectors take the diameter as typed. A catalogue connector has a
        // fixed diameter. For example, with a LowerDiameter of 160, an empty field becomes "160",
        // "160" is accepted and "200" is refused.
        const bool typed = IsSocketCode(type->Code) || IsCustomerConnectorCode(type->Code);
        QString diameter = f[1];
        if (!typed) {
            if (diameter.isEmpty())
                diameter = QString::number(type->LowerDiameter);
            else if (diameter != QString::number(type->LowerDiameter))
                Usage(QStringLiteral("connector \"%1\" has the diameter %2, not %3")
                          .arg(f[0])
                          .arg(type->LowerDiameter)
                          .arg(diameter));
        }
        rows.push_back({type, diameter, f[2], f[3]});
    }
    // Runs even with no rows and builds the connector modules into s.pcus, which the generator
    // receives. A failure is reported with the page's control name.
    const TCheckResult read = GetPCUModules(s.pcus, rows, false, prompter);
    if (!read.Ok) Usage(QStringLiteral("connector row: %1 (%2)").arg(read.Message, read.Control));
    if (!o.hole.isEmpty()) {
        const QStringList f = SplitFields(o.hole, "--hole", 4);
        // The hole types are queried only when --hole is given.
        s.holeTypes.clear();
        QueryList(ctx, s.holeTypes, QStringLiteral("AFLY"), o, false);
        s.hole = {FindModule(s.holeTypes, f[0], "hole type"), f[1], f[2], f[3]};
        TModuleList holes;
        // The hole modules are built only to run the page's hole check and are then dropped. The
        // generator gets the hole input itself.
        const TCheckResult hole = GetBMCModules(holes, s.hole, false, prompter);
        if (!hole.Ok) Usage(QStringLiteral("hole: %1 (%2)").arg(hole.Message, hole.Control));
        // Runs after the hole fields' own check, so a badly filled hole is reported by that check
        // before the cover rule.
        RefuseHoleWithoutCover(ctx, o, s);
    }
}

// Prints either JSON on one line or text lines. In the text form, each module line has its count
// right-aligned in 3 places, then its type code left-aligned in 5 places, then its code. For
// example, a count of 2 with type ASZ gives "  2 x ASZ   " followed by the code. A height of 0 is
// left out, and connectors add diameter/fall/angle.
void PrintResult(QTextStream& out, const Options& o, bool ok, const GenerateManholeResult& r)
{
    if (o.json) {
        if (!ok) {
            out << "{\"ok\":false,\"message\":" << JsonString(r.Message) << ",\"reason\":" << JsonString(r.ErrorText)
                << "}\n";
            return;
        }
        out << "{\"ok\":true,\"effLevelDiff\":" << r.EffLevelDiff << ",\"lowerPartEffHeight\":" << r.LowerPartEffHeight
            << ",\"rubberRings\":" << r.RubberRingCount << ",\"modules\":[";
        for (size_t i = 0; i < r.Modules.size(); ++i) {
            const TModule& m = *r.Modules[i];
            out << (i ? "," : "") << "{\"type\":" << JsonString(m.TypeCode()) << ",\"code\":" << JsonString(m.Code)
                << ",\"count\":" << m.Count << ",\"height\":" << ModuleHeight(&m) << "}";
        }
        out << "]}\n";
        return;
    }
    if (!ok) {
        // Multi-line generator messages use CRLF, and they are printed with plain newlines.
        out << "Generation failed: " << QString(r.Message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            << "\n";
        return;
    }
    out << "Effective level difference: " << r.EffLevelDiff << " mm\n";
    // The lower part is printed only for AK, while the JSON always carries it.
    if (o.system == QLatin1String("AK")) out << "Lower part: " << r.LowerPartEffHeight << " mm\n";
    out << "Rubber rings: " << r.RubberRingCount << "\n";
    for (const auto& m : r.Modules) {
        out << QStringLiteral("%1 x %2 %3").arg(m->Count, 3).arg(m->TypeCode(), -5).arg(m->Code);
        if (const int h = ModuleHeight(m.get())) out << "  " << h << " mm";
        if (const auto* pcu = dynamic_cast<const TPCUModule*>(m.get()))
            out << QStringLiteral("  %1/%2/%3").arg(pcu->LowerDiameter).arg(pcu->FallHeight).arg(pcu->DirAngle);
        out << "\n";
    }
}

// A failed count query is exit code 1. A count of 0 returns false, which the caller reports as an
// unknown manufacturer.
bool ManufacturerExists(CatalogueContext& ctx, const QString& code)
{
    int count = 0;
    if (!QueryCatalogueInteger(ctx, FormatSQL(QStringLiteral("SELECT count(*) FROM gyarto WHERE kod='%s'"), code),
                               count))
        DatabaseFailure();
    return count > 0;
}

// The check of saving the manhole page, on the values as the page would hold them (lengths in
// millimetres): the bounds of the lengths, the connector rules and the hole rules, with the page's
// messages. A failure is a bad argument naming the page's control.
void CheckAsPage(CatalogueContext& ctx, const Options& o, const Selection& s)
{
    ManholePageValues v;
    // A length unit of 1 makes the page check read the texts below as millimetres. The values are
    // passed as text, as the page's fields would hold them.
    v.LengthUnitMM = 1;
    v.LevelDiff = QString::number(*o.levelDiff);
    v.System = o.system;
    v.WallWidthSelected = true;
    v.FlangedJointing = o.jointing == QLatin1String("C");
    v.RubberJointing = o.jointing == QLatin1String("G");
    if (o.system == QLatin1String("AK")) v.LPHeight = QString::number(*o.lowerPart);
    v.Cover = s.cover.get();
    if (s.cover) v.CoverThickness = QString::number(s.cover->Height);
    v.WOBasemodule = o.withoutBase.has_value();
    if (o.withoutBase) v.MBMHeight = QString::number(*o.withoutBase);
    v.PCURows = s.rows;
    v.BaseModule = s.base;
    v.Hole = s.hole;
    const CheckManholeResult check = CheckManholeValues(ctx, v);
    if (check.Ok) return;
    // A failed check with no message is taken as a database read failure, so the exit code is 1
    // rather than 2.
    if (check.Message.isEmpty()) DatabaseFailure();
    Usage(QStringLiteral("%1 (%2)").arg(check.Message, check.Control));
}

QString GenerateCommandHelp()
{
    return QStringLiteral(
        "usage: kelvada-cli generate --db FILE --manufacturer CODE --weight-limit KG\n"
        "    --system 80|100|AK|VA --level-diff MM [--lower-part MM] --wall MM --jointing C|G\n"
        "    [--cunette] [--sand-trap] [--ladder] [--without-base MM]\n"
        "    [--cover CODE [--cover-height MM]] [--taper CODE] [--base CODE]\n"
        "    [--connector CODE:DIAMETER:FALL:ANGLE]... [--hole CODE:DIAMETER:TOP:LEFT] [--json]\n"
        "\n"
        "Generates the module stack of one manhole as saving the manhole page does: the generation,\n"
        "then the connectors (outflow first), then the base module cover hole, then equal modules\n"
        "merged into quantities. Lengths are millimetres.\n"
        "\n"
        "  --db FILE             the Kelvada database (pelkom.sdb); it must exist\n"
        "  --manufacturer CODE   the project's manufacturer (gyarto.kod)\n"
        "  --weight-limit KG     the section's weight limit: heavier tapers, shafts and bases are not used\n"
        "  --system S            80, 100, AK (100 chamber with an 80 shaft) or VA (sinkhole)\n"
        "  --level-diff MM       the level difference to build\n"
        "  --lower-part MM       the lower part of a mixed manhole (required with --system AK)\n"
        "  --wall MM             wall width: 90 in 80 and AK, 90 or 120 in 100, 70 in VA\n"
        "  --jointing C|G        C flanged, G rubber jointing (rubber rings are counted)\n"
        "  --cunette             base module with cunette\n"
        "  --sand-trap           base module with sand trap\n"
        "  --ladder              ladder needed\n"
        "  --without-base MM     no precast base module; a monolithic base of MM replaces it\n"
        "  --cover CODE          the cover module (required by the generator)\n"
        "  --cover-height MM     the typed thickness of a customer cover (MEGRENDELOI...); customer covers only\n"
        "  --taper CODE          the taper module to use\n"
        "  --base CODE           the base module to use; also the chosen base module whose cover may take a hole\n"
        "  --connector C:D:F:A   a pipe connection row: connector code, diameter (empty for a catalogue\n"
        "                        connector: its own diameter), fall height, direction angle. Rows in the\n"
        "                        order given, the first is the outflow (angle 0); \"-\" leaves a row empty.\n"
        "                        At most 4 rows, 2 in VA.\n"
        "  --hole T:D:TOP:LEFT   the hole of the base module cover: hole type code, diameter, distances of\n"
        "                        its centre from the top and left cover edges (EGYEDI: ::: empty values);\n"
        "                        only with a --base whose base module cover takes a hole\n"
        "  --json                print {\"ok\":true,\"effLevelDiff\":N,\"lowerPartEffHeight\":N,\"rubberRings\":N,\n"
        "                        \"modules\":[{\"type\":T,\"code\":C,\"count\":N,\"height\":N},...]} or\n"
        "                        {\"ok\":false,\"message\":M,\"reason\":R}\n"
        "\n"
        "Before generating, the values are checked as saving the manhole page checks them (lengths up to\n"
        "30000 mm, a cover up to 10000 mm, a monolithic base up to 10000 mm; the connector and hole rules).\n"
        "\n"
        "Exit codes: 0 generated, 1 generation failed or the database cannot be read,\n"
        "2 bad arguments, unknown codes or values the check refuses.\n");
}

// The option as typed: "--colour=red" for the option "colour".
bool NamesOption(const QString& argument, const QString& option)
{
    // Strips every leading dash, then compares the part before any "=". For example,
    // "--colour=red" and "-colour" both name "colour", while "colour" without a dash names
    // nothing.
    QString name = argument;
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return argument.startsWith(QLatin1Char('-')) && name.section(QLatin1Char('='), 0, 0) == option;
}

// What the parser refused, worded as this command has always worded it.
QString ParseErrorMessage(const QCommandLineParser& parser, const QStringList& arguments)
{
    // Echoes the first unknown option as the user typed it, value included. If no argument names
    // it, the checks below decide the message.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        for (const QString& argument : arguments)
            if (NamesOption(argument, unknown.constFirst()))
                return QStringLiteral("unknown argument \"%1\"").arg(argument);
    }
    // An empty error text means a positional argument was refused, and the first one is named.
    if (parser.errorText().isEmpty())
        return QStringLiteral("unknown argument \"%1\"").arg(parser.positionalArguments().value(0));
    // Only the last argument can miss its value.
    const QString last = arguments.value(arguments.size() - 1);
    // For example, a trailing "--db" gives "--db needs a value". A trailing "--db=" falls through
    // to the parser's own text.
    if (last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('=')))
        return QStringLiteral("%1 needs a value").arg(last);
    return parser.errorText();
}

struct OptionSpec {
    const char* name;
    const char* value; // null for a switch
};

// The table declareOptions turns into parser options. A null value makes the option a switch. No
// descriptions are given, because helpText supplies the whole help.
const OptionSpec kOptions[] = {
    {"db", "FILE"},           {"manufacturer", "CODE"}, {"weight-limit", "KG"}, {"system", "S"},
    {"level-diff", "MM"},     {"lower-part", "MM"},     {"wall", "MM"},         {"jointing", "C|G"},
    {"cunette", nullptr},     {"sand-trap", nullptr},   {"ladder", nullptr},    {"without-base", "MM"},
    {"cover", "CODE"},        {"cover-height", "MM"},   {"taper", "CODE"},      {"base", "CODE"},
    {"connector", "C:D:F:A"}, {"hole", "T:D:TOP:LEFT"}, {"json", nullptr}};

class GenerateCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("generate"); }
    QString summary() const override { return QStringLiteral("generate the module stack of one manhole"); }
    void declareOptions(QCommandLineParser& parser) const override;
    CommandOutcome run(const QCommandLineParser& options, CommandStreams& io) const override;
    // The options are described in the help text, with their rules.
    QString helpText(const QCommandLineParser&) const override { return GenerateCommandHelp(); }
    void reportParseError(QTextStream& err, const QCommandLineParser& parser,
                          const QStringList& arguments) const override
    {
        reportUsageError(err, ParseErrorMessage(parser, arguments));
    }

protected:
    QString usage() const override { return QStringLiteral("Try \"kelvada-cli generate --help\".\n"); }
};

void GenerateCommand::declareOptions(QCommandLineParser& parser) const
{
    // Reads "-db" as the long option "db" rather than as the letters d and b, which would
    // otherwise come out as unknown options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionSpec& option : kOptions)
        parser.addOption({QString::fromLatin1(option.name), QString(),
                          option.value ? QString::fromLatin1(option.value) : QString()});
}

// The order keeps every usage error ahead of generation: options, database file, manufacturer,
// module selection, then the page check. Only a generator failure gives Failed after that.
CommandOutcome GenerateCommand::run(const QCommandLineParser& options, CommandStreams& io) const
{
    const Options o = ParseOptions(options);
    RequireDatabaseFile(o.db);
    ConsolePrompter prompter(io.err);
    Dataset ds(QStringLiteral("dsCom"));
    ds.setDatabaseName(o.db);
    CatalogueContext ctx{ds, prompter};
    if (!ManufacturerExists(ctx, o.manufacturer))
        Usage(QStringLiteral("unknown manufacturer \"%1\"").arg(o.manufacturer));
    Selection s;
    SelectModules(ctx, o, s, prompter);
    CheckAsPage(ctx, o, s);

    GenerateManholeParams p;
    p.PCUs = &s.pcus;
    p.BaseModule = s.base;
    p.TaperModule = s.taper;
    p.CoverModule = s.cover.get();
    p.WeightLimit = *o.weightLimit;
    p.RubberJointing = o.jointing == QLatin1String("G");
    p.SandTrap = o.sandTrap;
    p.Cunette = o.cunette;
    p.WithoutBaseModule = o.withoutBase.has_value();
    // 0 when there is no --without-base, and the generator is told so by the flag above.
    p.MissingBaseHeight = o.withoutBase.value_or(0);
    p.WallWidth = *o.wall;
    p.Ladder = o.ladder;
    p.ManufacturerCode = o.manufacturer;
    // A --lower-part given for a system other than AK passes the checks but is not used.
    p.LowerPartHeight = o.system == QLatin1String("AK") ? *o.lowerPart : 0;
    p.LevelDiff = *o.levelDiff;
    p.System = o.system;
    // The chosen base is passed both as the module to use and as the selected module.
    p.SelectedBaseModule = s.base;
    GenerateManholeResult r;
    const bool ok = GenerateFromPage(ctx, p, s.hole, r);
    // Falls back to the error text, so a failure never prints an empty message. In the JSON,
    // message and reason are then the same.
    if (!ok && r.Message.isEmpty()) r.Message = r.ErrorText;
    PrintResult(io.out, o, ok, r);
    return ok ? CommandOutcome::Done : CommandOutcome::Failed;
}

} // namespace

std::unique_ptr<CliCommand> MakeGenerateCommand()
{
    return std::make_unique<GenerateCommand>();
}

} // namespace kelvada
