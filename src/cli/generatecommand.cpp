#include "manhole/generatecommand.h"

#include "db/sqltext.h"
#include "manhole/cataloguequeries.h"
#include "manhole/checkmanhole.h"
#include "manhole/generator.h"
#include "manhole/pcurows.h"

#include <QFileInfo>

#include <optional>

namespace kelvada {

namespace {

// A bad argument: printed with the usage hint, exit code 2.
struct UsageError {
    QString message;
};

[[noreturn]] void Usage(const QString& message)
{
    throw UsageError{message};
}

// The database could not be read; its query error has been shown. Exit code 1.
struct DatabaseFailure {};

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

int ParseMM(const QString& option, const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0) Usage(QStringLiteral("%1 needs a non-negative whole number, got \"%2\"").arg(option, text));
    return value;
}

Options ParseOptions(const QStringList& args)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) Usage(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--db"))
            o.db = value();
        else if (a == QLatin1String("--manufacturer"))
            o.manufacturer = value();
        else if (a == QLatin1String("--weight-limit"))
            o.weightLimit = ParseMM(a, value());
        else if (a == QLatin1String("--system"))
            o.system = value();
        else if (a == QLatin1String("--level-diff"))
            o.levelDiff = ParseMM(a, value());
        else if (a == QLatin1String("--lower-part"))
            o.lowerPart = ParseMM(a, value());
        else if (a == QLatin1String("--wall"))
            o.wall = ParseMM(a, value());
        else if (a == QLatin1String("--jointing"))
            o.jointing = value();
        else if (a == QLatin1String("--cunette"))
            o.cunette = true;
        else if (a == QLatin1String("--sand-trap"))
            o.sandTrap = true;
        else if (a == QLatin1String("--ladder"))
            o.ladder = true;
        else if (a == QLatin1String("--without-base"))
            o.withoutBase = ParseMM(a, value());
        else if (a == QLatin1String("--cover"))
            o.cover = value();
        else if (a == QLatin1String("--cover-height"))
            o.coverHeight = ParseMM(a, value());
        else if (a == QLatin1String("--taper"))
            o.taper = value();
        else if (a == QLatin1String("--base"))
            o.base = value();
        else if (a == QLatin1String("--connector"))
            o.connectors << value();
        else if (a == QLatin1String("--hole"))
            o.hole = value();
        else if (a == QLatin1String("--json"))
            o.json = true;
        else
            Usage(QStringLiteral("unknown argument \"%1\"").arg(a));
    }
    const auto require = [](bool present, const char* option) {
        if (!present) Usage(QStringLiteral("%1 is required").arg(QLatin1String(option)));
    };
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
    QList<int> walls{90};
    if (o.system == QLatin1String("VA")) walls = {70};
    if (o.system == QLatin1String("100")) walls = {90, 120};
    if (!walls.contains(*o.wall))
        Usage(QStringLiteral("--wall %1 is not offered in system %2").arg(*o.wall).arg(o.system));
    const int maxRows = o.system == QLatin1String("VA") ? 2 : 4;
    if (o.connectors.size() > maxRows)
        Usage(QStringLiteral("system %1 takes at most %2 connector rows").arg(o.system).arg(maxRows));
    if (o.withoutBase && !o.connectors.isEmpty())
        Usage(QStringLiteral("--connector cannot be used with --without-base (connectors sit in the base module)"));
    if (o.coverHeight && o.cover.isEmpty()) Usage(QStringLiteral("--cover-height needs --cover"));
    return o;
}

// The module of a selection list with the given code, or a usage error naming the list.
const TModule* FindModule(const TModuleList& list, const QString& code, const char* what)
{
    for (const auto& module : list)
        if (module->Code == code) return module.get();
    QStringList offered;
    for (const auto& module : list)
        offered << module->Code;
    Usage(QStringLiteral("unknown %1 code \"%2\" (offered: %3)")
              .arg(QLatin1String(what), code,
                   offered.isEmpty() ? QStringLiteral("none") : offered.join(QStringLiteral(", "))));
}

void QueryList(CatalogueContext& ctx, TModuleList& list, const QString& type, const Options& o,
               bool includeOnlySelectable)
{
    const bool rubber = o.jointing == QLatin1String("G");
    if (!QueryUsableModules(ctx, list, type, type == QLatin1String("AFE") && o.sandTrap, includeOnlySelectable, false,
                            type == QLatin1String("AFE") || type == QLatin1String("ASZ") ? *o.weightLimit : 0,
                            (type == QLatin1String("AFE") || type == QLatin1String("ASZ")) && rubber,
                            type == QLatin1String("AFE") && o.cunette, type == QLatin1String("ASZ") ? *o.wall : 0,
                            type == QLatin1String("ASZ") && o.ladder, o.manufacturer, o.system))
        throw DatabaseFailure{};
}

bool IsCustomerCover(const QString& code)
{
    return code == QLatin1String("MEGRENDELOI") || code == QLatin1String("MEGRENDELOI 32x32") ||
           code == QLatin1String("MEGRENDELOI 48x48");
}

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
    TModuleList covers, tapers, bases, connectorTypes, holeTypes;
    std::unique_ptr<TCoverModule> cover;
    const TTaperModule* taper = nullptr;
    const TBaseModule* base = nullptr;
    TModuleList pcus;
    std::vector<PCURowInput> rows;
    BMCHoleInput hole;
};

void SelectModules(CatalogueContext& ctx, const Options& o, Selection& s, Prompter& prompter)
{
    if (!o.cover.isEmpty()) {
        QueryList(ctx, s.covers, QStringLiteral("AF"), o, false);
        const TModule* cover = FindModule(s.covers, o.cover, "cover");
        s.cover = TModule::CreateFrom<TCoverModule>(*cover);
        if (IsCustomerCover(o.cover)) {
            if (!o.coverHeight || *o.coverHeight == 0)
                Usage(QStringLiteral("the customer cover \"%1\" needs --cover-height MM above 0").arg(o.cover));
            s.cover->Height = *o.coverHeight;
        }
    }
    if (!o.taper.isEmpty()) {
        QueryList(ctx, s.tapers, QStringLiteral("ASZ"), o, true);
        TModuleList allowed;
        if (QueryAllowedModules(ctx, QStringLiteral("AF-ASZ"), s.cover.get(), allowed))
            std::erase_if(s.tapers, [&](const auto& t) {
                return std::none_of(allowed.begin(), allowed.end(), [&](const auto& a) { return a->Code == t->Code; });
            });
        s.taper = static_cast<const TTaperModule*>(FindModule(s.tapers, o.taper, "taper"));
    }
    if (!o.base.isEmpty()) {
        QueryList(ctx, s.bases, QStringLiteral("AFE"), o, false);
        s.base = static_cast<const TBaseModule*>(FindModule(s.bases, o.base, "base module"));
    }
    std::vector<PCURowInput>& rows = s.rows;
    if (!o.connectors.isEmpty()) QueryList(ctx, s.connectorTypes, QStringLiteral("CSE"), o, false);
    for (const QString& text : o.connectors) {
        if (text == QLatin1String("-")) {
            rows.push_back({});
            continue;
        }
        const QStringList f = SplitFields(text, "--connector", 4);
        const TModule* type = FindModule(s.connectorTypes, f[0], "connector");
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
    const TCheckResult read = GetPCUModules(s.pcus, rows, false, prompter);
    if (!read.Ok) Usage(QStringLiteral("connector row: %1 (%2)").arg(read.Message, read.Control));
    if (!o.hole.isEmpty()) {
        const QStringList f = SplitFields(o.hole, "--hole", 4);
        s.holeTypes.clear();
        QueryList(ctx, s.holeTypes, QStringLiteral("AFLY"), o, false);
        s.hole = {FindModule(s.holeTypes, f[0], "hole type"), f[1], f[2], f[3]};
        TModuleList holes;
        const TCheckResult hole = GetBMCModules(holes, s.hole, false, prompter);
        if (!hole.Ok) Usage(QStringLiteral("hole: %1 (%2)").arg(hole.Message, hole.Control));
    }
}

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
        out << "Generation failed: " << QString(r.Message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            << "\n";
        return;
    }
    out << "Effective level difference: " << r.EffLevelDiff << " mm\n";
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

bool ManufacturerExists(CatalogueContext& ctx, const QString& code)
{
    int count = 0;
    if (!QueryCatalogueInteger(ctx, FormatSQL(QStringLiteral("SELECT count(*) FROM gyarto WHERE kod='%s'"), code),
                               count))
        throw DatabaseFailure{};
    return count > 0;
}

// The check of saving the manhole page, on the values as the page would hold them (lengths in
// millimetres): the bounds of the lengths, the connector rules and the hole rules, with the page's
// messages. A failure is a bad argument naming the page's control.
void CheckAsPage(CatalogueContext& ctx, const Options& o, const Selection& s)
{
    ManholePageValues v;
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
    if (check.Message.isEmpty()) throw DatabaseFailure{};
    Usage(QStringLiteral("%1 (%2)").arg(check.Message, check.Control));
}

} // namespace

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
        "                        its centre from the top and left cover edges (EGYEDI: ::: empty values)\n"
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

int RunGenerateCommand(const QStringList& args, QTextStream& out, QTextStream& err, Prompter& prompter)
{
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << GenerateCommandHelp();
        return 0;
    }
    try {
        const Options o = ParseOptions(args);
        if (!QFileInfo(o.db).isFile()) Usage(QStringLiteral("database file \"%1\" not found").arg(o.db));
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
        p.MissingBaseHeight = o.withoutBase.value_or(0);
        p.WallWidth = *o.wall;
        p.Ladder = o.ladder;
        p.ManufacturerCode = o.manufacturer;
        p.LowerPartHeight = o.system == QLatin1String("AK") ? *o.lowerPart : 0;
        p.LevelDiff = *o.levelDiff;
        p.System = o.system;
        p.SelectedBaseModule = s.base;
        GenerateManholeResult r;
        const bool ok = GenerateFromPage(ctx, p, s.hole, r);
        if (!ok && r.Message.isEmpty()) r.Message = r.ErrorText;
        PrintResult(out, o, ok, r);
        return ok ? 0 : 1;
    } catch (const UsageError& error) {
        err << "kelvada-cli generate: " << error.message << "\n"
            << "Try \"kelvada-cli generate --help\".\n";
        return 2;
    } catch (const DatabaseFailure&) {
        err << "kelvada-cli generate: the database cannot be read\n";
        return 1;
    } catch (const EDatabase& error) {
        err << "kelvada-cli generate: database error: " << error.errorText() << "\n";
        return 1;
    }
}

} // namespace kelvada
