/*
 * Turns a parsed pipe network into previewed manholes. Connector maps are parsed from text or a
 * size-bounded file, written back as file text or as one escaped setting value, and consulted by
 * ConnectorCodeFor before the built-in plastic and concrete codes. ReadNetworkTemplate gathers the
 * template manhole's parameters, modules and offered connectors. PreviewNetwork then runs one
 * StructureConverter over every structure. The converter sorts the structure's pipes, derives
 * levels, connectors, falls and angles, checks them with the manhole page's rules and generates
 * the stack. A failed check throws a Refusal that PreviewNetwork records as the structure's
 * reason, while a database exception ends the whole preview.
 */
#include "projects/networkmanholes.h"

#include "projects/uniquenames.h"

#include "db/sqltext.h"
#include "manhole/basemodulecover.h"
#include "manhole/cataloguequeries.h"
#include "manhole/checkmanhole.h"
#include "manhole/checkpcumodules.h"
#include "manhole/manholelevels.h"
#include "manhole/pcurows.h"
#include "manhole/storedmodules.h"
#include "projects/bulkstrings.h"
#include "projects/networkstrings.h"
#include "shell/boundedfile.h"
#include "shell/prompter.h"
#include "shell/rounding.h"
#include "shell/textformat.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <numbers>

namespace kelvada {

using namespace NetworkStrings;

// ---------------------------------------------------------------------------------------------
// Connector map

namespace {

// A connector map is a short table; the bound only keeps stray files out.
constexpr qint64 kMaxConnectorMapSize = 1024 * 1024;

// Compares trimmed and case-insensitively, so " pvc " matches "PVC". Only the material is trimmed,
// not the listed names.
bool IsOneOf(const QString& material, std::initializer_list<const char*> names)
{
    const QString key = material.trimmed();
    for (const char* name : names)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A first line counts as a header only if it has three fields and a non-empty middle field with no
// digit that is not "*". For example, "material;diameter;code" is skipped, but "mat;dn300;code" is
// read as data and then fails as a line in error.
bool IsMapHeader(const QStringList& fields)
{
    return fields.size() == 3 &&
           !std::any_of(fields[1].begin(), fields[1].end(), [](QChar c) { return c.isDigit(); }) &&
           fields[1] != QLatin1String("*") && !fields[1].isEmpty();
}

} // namespace

bool ParseConnectorMap(const QString& text, TConnectorMap& map, QString& error)
{
    // Both outputs are cleared first, so a failed parse leaves an empty map rather than a partial
    // or stale one.
    map.clear();
    error.clear();
    // Entries collect here and move into the map only after the last line has been accepted.
    TConnectorMap read;
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool first = true;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // A UTF-8 byte order mark can only lead the text, so it is stripped from the first line
        // alone.
        if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList fields = SplitLevelTableLine(line);
        // Only the first non-blank line can be a header. Any later header-like line is parsed as
        // data.
        const bool header = first && IsMapHeader(fields);
        first = false;
        if (header) continue;
        bool ok = fields.size() == 3 && !fields[0].isEmpty() && !fields[2].isEmpty();
        int diameter = 0;
        // An empty or "*" diameter keeps 0, meaning any diameter. For example, "Beton;*;B" gives
        // {Beton, 0, B}, while "PVC;200;KG200" gives diameter 200.
        if (ok && !fields[1].isEmpty() && fields[1] != QLatin1String("*")) {
            diameter = fields[1].toInt(&ok);
            // Diameters outside 1..kMaxPipeDiameterMM are rejected like unparsable text, so a
            // stored non-zero diameter is always in that range.
            ok = ok && diameter >= 1 && diameter <= kMaxPipeDiameterMM;
        }
        if (!ok) {
            // The message gives the 1-based line number, counting blank lines, so it matches what
            // an editor shows.
            error = Format(GetResString(serrnetmapline), i + 1);
            return false;
        }
        read.push_back({fields[0], diameter, fields[2]});
    }
    map = std::move(read);
    return true;
}

bool ReadConnectorMapFile(const QString& fileName, TConnectorMap& map, QString& error)
{
    map.clear();
    // The file is read only up to kMaxConnectorMapSize (1 MiB). The refusal message reports the
    // bound as 1024 KB.
    const BoundedFile file = ReadBoundedFile(fileName, kMaxConnectorMapSize);
    switch (file.status) {
    case BoundedFileStatus::Read:
        // The bytes are decoded as UTF-8 before parsing. The parse sets error itself, so this
        // branch returns directly instead of breaking out.
        return ParseConnectorMap(QString::fromUtf8(file.bytes), map, error);
    case BoundedFileStatus::Missing:
        error = Format(GetResString(BulkStrings::serrfilenotexists), fileName);
        break;
    case BoundedFileStatus::NotRegular:
    case BoundedFileStatus::TooLarge:
        error = Format(GetResString(BulkStrings::serrlevelfilerefused), fileName,
                       static_cast<int>(kMaxConnectorMapSize / 1024));
        break;
    case BoundedFileStatus::Unreadable:
        error = Format(GetResString(BulkStrings::serrlevelfileunreadable), fileName);
        break;
    }
    return false;
}

namespace {

QString Quoted(QString cell)
{
    // Embedded quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QString ConnectorMapText(const TConnectorMap& map)
{
    QString text;
    for (const TConnectorMapEntry& e : map)
        text += Quoted(e.material) + QLatin1Char(';') +
                (e.diameter > 0 ? QString::number(e.diameter) : QStringLiteral("*")) + QLatin1Char(';') +
                Quoted(e.code) + QLatin1Char('\n');
    return text;
}

QString ConnectorMapSettingText(const TConnectorMap& map)
{
    QString text = ConnectorMapText(map);
    // Backslashes must be escaped before line breaks are replaced, otherwise the backslash of each
    // inserted "\n" would be doubled as well.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

TConnectorMap ConnectorMapFromSetting(const QString& value)
{
    QString text;
    // Undoes ConnectorMapSettingText: "\n" becomes a line break and a backslash before any other
    // character yields that character. A lone trailing backslash is kept as it is.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            text += value.at(i + 1) == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : value.at(i + 1);
            ++i;
        } else {
            text += value.at(i);
        }
    }
    TConnectorMap map;
    QString error;
    // A value that no longer parses gives an empty map and no error, as the header promises.
    if (!ParseConnectorMap(text, map, error)) map.clear();
    return map;
}

QString ConnectorCodeFor(const TConnectorMap& map, const QString& material, int diameter)
{
    const QString key = material.trimmed();
    // An entry for the diameter wins over one for any diameter, whatever their order.
    const TConnectorMapEntry* anyDiameter = nullptr;
    // Materials are compared trimmed and without case. Of several any-diameter entries, the first
    // one in the map is used.
    for (const TConnectorMapEntry& entry : map) {
        if (entry.material.trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        if (entry.diameter == diameter) return entry.code.trimmed();
        if (entry.diameter == 0 && !anyDiameter) anyDiameter = &entry;
    }
    if (anyDiameter) return anyDiameter->code.trimmed();
    // The built-in codes apply only when no map entry names the material. For example, PVC at 200
    // mm gives "KG200" and concrete at 300 mm gives "B300".
    if (IsOneOf(key, {"PVC", "PP", "PE", "PVC-U", "KG"})) return QStringLiteral("KG%1").arg(diameter);
    if (IsOneOf(key, {"concrete", "RCP", "beton"})) return QStringLiteral("B%1").arg(diameter);
    return {};
}

// ---------------------------------------------------------------------------------------------
// Plan angles

double PlanAngle(double outNorthing, double outEasting, double inNorthing, double inEasting)
{
    // Bearings count clockwise from north, as seen from above.
    const double radians = std::atan2(inEasting, inNorthing) - std::atan2(outEasting, outNorthing);
    // The difference of the two bearings is converted to degrees. For an outflow pointing north
    // (1, 0) and an inflow pointing east (0, 1), atan2 gives pi/2 - 0, which is 90 degrees, and an
    // inflow pointing south (-1, 0) gives 180 degrees.
    double degrees = radians * 180.0 / std::numbers::pi;
    degrees = std::fmod(degrees, 360.0);
    // fmod keeps the sign, so negatives are lifted into range. An outflow pointing east and an
    // inflow pointing north give -90, which becomes 270.
    if (degrees < 0) degrees += 360.0;
    // A tiny negative difference plus 360 can round to exactly 360.0, which is folded to 0 to keep
    // the result in [0, 360).
    return degrees >= 360.0 ? 0.0 : degrees;
}

int RoundedDirAngle(double degrees)
{
    // Rounds to the nearest step of 5 degrees. For example, 2.5 becomes 0.5 steps, rounds to 1
    // step and gives 5 degrees.
    const int rounded = static_cast<int>(RoundHalfUp(degrees / 5.0)) * 5;
    // The double modulo maps any multiple of 5 into 0..355 and folds 360 to 0. For example, 357.6
    // rounds to 72 steps, which is 360 and then 0.
    return ((rounded % 360) + 360) % 360;
}

// ---------------------------------------------------------------------------------------------
// The template

namespace {

std::unique_ptr<TModule> ReadStoredModule(CatalogueContext& ctx, int manholeID, const QString& typeCode,
                                          const QString& system)
{
    auto module = CreateModule(typeCode);
    // Returns null when the query finds no stored module of this type, so the template's cover,
    // taper and base pointers may each be empty.
    if (!QueryManholeModule(ctx, *module, manholeID, typeCode, system, false)) return nullptr;
    return module;
}

bool ReadTemplateSection(CatalogueContext& ctx, int sectionID, TNetworkTemplate& t)
{
    bool found = false;
    const bool ok = ForEachRow(
        ctx.ds, FormatSQL(QStringLiteral("SELECT sulykorlat, hagcsodb, hagcso FROM szakasz WHERE azon=%d"), sectionID),
        ctx.prompter, [&](const Dataset& row) {
            found = true;
            // The section's values are kept as the stored text so that the new section can copy
            // them unchanged.
            t.weightLimit = row.field(QStringLiteral("sulykorlat")).asString();
            t.ladderCount = row.field(QStringLiteral("hagcsodb")).asString();
            t.sectionLadder = row.field(QStringLiteral("hagcso")).asString();
        });
    // False both on a query error and when the template's section row does not exist.
    return ok && found;
}

} // namespace

bool ReadNetworkTemplate(Dataset& ds, int manholeID, TNetworkTemplate& t, Prompter& prompter)
{
    CatalogueContext ctx{ds, prompter};
    TGenSctTemplate& m = t.manhole;
    // This must run first: it fills the project, section and system that the later reads use.
    if (!QueryGenSctTemplate(ds, manholeID, m, prompter)) return false;
    QString autoCalc;
    if (!QueryCatalogueString(
            ctx, FormatSQL(QStringLiteral("SELECT GUMIGYURUAUTOKALK FROM akna WHERE azon=%d"), manholeID), autoCalc))
        return false;
    // The automatic ring calculation counts as on only when the stored flag is exactly "I".
    t.autoCalcRings = autoCalc == QLatin1String("I");
    if (!QueryManholeLadder(ctx, manholeID, t.ladder)) return false;
    // The manufacturer code is needed before the connector query, which is restricted to that
    // manufacturer and the template's system.
    if (!QueryManufacCode(ctx, m.projectID, t.manufacturer)) return false;
    if (!ReadTemplateSection(ctx, m.sectionID, t)) return false;
    t.cover = ReadStoredModule(ctx, manholeID, TCoverModule::ClassTypeCode(), m.system);
    t.taper = ReadStoredModule(ctx, manholeID, TTaperModule::ClassTypeCode(), m.system);
    // The base module is read only when the template manhole has one. Otherwise t.base stays null.
    if (!m.withoutBaseModule) t.base = ReadStoredModule(ctx, manholeID, TBaseModule::ClassTypeCode(), m.system);
    if (QueryBMCHole(ctx, t.base.get()) && !QueryManholeBMCList(ctx, t.holes, manholeID)) return false;
    // The offered "CSE" modules become t.connectors, which is the only list that
    // catalogueConnector searches for pipe codes.
    return QueryUsableModules(ctx, t.connectors, QStringLiteral("CSE"), false, false, false, 0, false, false, 0, false,
                              t.manufacturer, m.system);
}

// ---------------------------------------------------------------------------------------------
// Structures into manholes

int TNetworkPreview::acceptedCount() const
{
    // Counts the manholes whose reason is empty.
    return static_cast<int>(
        std::count_if(manholes.begin(), manholes.end(), [](const TNetworkManhole& m) { return m.accepted(); }));
}

namespace {

// A structure that cannot become a manhole, and why.
struct Refusal {
    // Thrown rather than returned, so a check deep inside the converter can abandon the whole
    // structure at once. An empty reason means a failed catalogue read whose box has already been
    // shown.
    QString reason;
};

[[noreturn]] void Refuse(const QString& reason)
{
    // Marked noreturn so that callers can use a looked-up value right after the check without a
    // null path.
    throw Refusal{reason};
}

bool IsLevel(const TNetworkValue& v)
{
    // The bound keeps the later centimetre difference within an int.
    return v.valid() && std::abs(v.value) <= kMaxNetworkLevel;
}

bool IsPosition(const TNetworkStructure& s)
{
    return s.northing.valid() && s.easting.valid() && std::abs(s.northing.value) <= kMaxNetworkCoordinate &&
           std::abs(s.easting.value) <= kMaxNetworkCoordinate;
}

// One pipe at the structure: the pipe, its invert here, and the structure at its other end.
struct PipeEnd {
    // Points into network_.pipes, so the network must outlive any PipeEnd.
    const TNetworkPipe* pipe = nullptr;
    TNetworkValue level;
    // The name of the structure at the pipe's far end, which otherEnd resolves for the angle.
    QString other;
};

class StructureConverter {
public:
    StructureConverter(CatalogueContext& ctx, const TPipeNetwork& network, const TNetworkTemplate& tmpl,
                       const TConnectorMap& map)
        : ctx_(ctx), network_(network), tmpl_(tmpl), map_(map), pipes_(UniqueNames<qsizetype>(network.pipes)),
          structures_(UniqueNames<qsizetype>(network.structures))
    {
    }
    // Fills the manhole or raises Refusal; EDatabase passes through.
    void convert(const TNetworkStructure& s, TNetworkManhole& m);

private:
    void sortPipes(const TNetworkStructure& s, PipeEnd& outflow, std::vector<PipeEnd>& inflows) const;
    TNetworkConnector connectorOf(const PipeEnd& end) const;
    const TModule* catalogueConnector(const QString& code) const;
    int angleOf(const TNetworkStructure& s, const PipeEnd& outflow, const PipeEnd& inflow) const;
    const TNetworkStructure& otherEnd(const PipeEnd& end) const;
    void checkAndGenerate(TNetworkManhole& m);
    bool generate(const TModuleList& pcus, int levelDiff, GenerateManholeResult& result);

    CatalogueContext& ctx_;
    const TPipeNetwork& network_;
    const TNetworkTemplate& tmpl_;
    const TConnectorMap& map_;
    QHash<QString, qsizetype> pipes_;
    QHash<QString, qsizetype> structures_;
};

int MaxInflows(const TNetworkTemplate& t)
{
    // The "VA" system allows one inflow and every other system allows three, so a manhole has at
    // most 2 or 4 connector rows.
    return t.manhole.system == QLatin1String("VA") ? 1 : 3;
}

void StructureConverter::sortPipes(const TNetworkStructure& s, PipeEnd& outflow, std::vector<PipeEnd>& inflows) const
{
    int outflows = 0;
    for (const TNetworkInvert& invert : s.inverts) {
        const auto found = pipes_.constFind(invert.pipe);
        // An invert naming a pipe that is not in the network refuses the structure.
        if (found == pipes_.cend()) Refuse(Format(GetResString(stxtnetpipe), invert.pipe));
        const TNetworkPipe& pipe = network_.pipes[static_cast<size_t>(*found)];
        const bool starts = pipe.from == s.name;
        const bool ends = pipe.to == s.name;
        if (!starts && !ends) Refuse(Format(GetResString(stxtnetpipeend), pipe.name));
        TFlowDir dir = invert.dir;
        // An invert without a stated direction takes it from the pipe's geometry: the pipe leaving
        // here is the outflow. A pipe that both starts and ends here counts as leaving.
        if (dir == TFlowDir::Unknown) dir = starts ? TFlowDir::Out : TFlowDir::In;
        PipeEnd end{&pipe, invert.level, starts ? pipe.to : pipe.from};
        if (dir == TFlowDir::Out) {
            ++outflows;
            // With several outflows the last one would be kept, but the structure is refused below
            // anyway, so exactly one survives.
            outflow = end;
        } else {
            // Inflows keep the order of the inverts in the file, which becomes connector rows 2 to
            // 4.
            inflows.push_back(end);
        }
    }
    if (outflows == 0) Refuse(GetResString(stxtnetnooutflow));
    if (outflows > 1) Refuse(GetResString(stxtnetoutflows));
    if (static_cast<int>(inflows.size()) > MaxInflows(tmpl_))
        Refuse(Format(GetResString(stxtnetinflows), MaxInflows(tmpl_)));
}

const TModule* StructureConverter::catalogueConnector(const QString& code) const
{
    for (const auto& module : tmpl_.connectors)
        if (module->Code.compare(code, Qt::CaseInsensitive) == 0) return module.get();
    return nullptr;
}

TNetworkConnector StructureConverter::connectorOf(const PipeEnd& end) const
{
    const TNetworkPipe& pipe = *end.pipe;
    // The accepted range [0.5, kMaxPipeDiameterMM + 0.5) rounds to 1..kMaxPipeDiameterMM. For
    // example, 199.6 becomes 200.
    if (!pipe.diameter.valid() || pipe.diameter.value < 0.5 || pipe.diameter.value >= kMaxPipeDiameterMM + 0.5)
        Refuse(Format(GetResString(stxtnetdiameter), pipe.name));
    TNetworkConnector c;
    c.pipe = pipe.name;
    c.diameter = static_cast<int>(RoundHalfUp(pipe.diameter.value));
    const QString code = ConnectorCodeFor(map_, pipe.material, c.diameter);
    // A material known neither to the map nor to the built-in codes refuses the structure, naming
    // both the material and the pipe.
    if (code.isEmpty()) Refuse(Format(GetResString(stxtnetmaterial), pipe.material, pipe.name));
    const TModule* connector = catalogueConnector(code);
    if (!connector) Refuse(Format(GetResString(stxtnetconnector), code, pipe.name));
    // The catalogue's own spelling of the code is stored, whatever case the map used.
    c.code = connector->Code;
    // A catalogue connector has its own diameter; a socket or a customer's connector takes the pipe's.
    if (!IsSocketCode(c.code) && !IsCustomerConnectorCode(c.code)) c.diameter = connector->LowerDiameter;
    return c;
}

const TNetworkStructure& StructureConverter::otherEnd(const PipeEnd& end) const
{
    const auto found = structures_.constFind(end.other);
    // The far end must exist and have a valid position, because the angle needs its direction.
    if (found == structures_.cend()) Refuse(Format(GetResString(stxtnetstructure), end.pipe->name, end.other));
    const TNetworkStructure& other = network_.structures[static_cast<size_t>(*found)];
    if (!IsPosition(other)) Refuse(Format(GetResString(stxtnetposition), other.name));
    return other;
}

int StructureConverter::angleOf(const TNetworkStructure& s, const PipeEnd& outflow, const PipeEnd& inflow) const
{
    const TNetworkStructure& down = otherEnd(outflow);
    const TNetworkStructure& up = otherEnd(inflow);
    // Directions are offsets from this structure to the neighbours, downstream for the outflow and
    // upstream for the inflow.
    const double outN = down.northing.value - s.northing.value;
    const double outE = down.easting.value - s.easting.value;
    const double inN = up.northing.value - s.northing.value;
    const double inE = up.easting.value - s.easting.value;
    // A neighbour at the same position gives no direction, so the angle cannot be measured.
    if (outN == 0 && outE == 0) Refuse(Format(GetResString(stxtnetdirection), outflow.pipe->name));
    if (inN == 0 && inE == 0) Refuse(Format(GetResString(stxtnetdirection), inflow.pipe->name));
    const int angle = RoundedDirAngle(PlanAngle(outN, outE, inN, inE));
    // An angle that rounds to 0, for example 2.4 degrees, would put the inflow on the outflow's
    // own line, so it is refused.
    if (angle == 0) Refuse(Format(GetResString(stxtnetangle), inflow.pipe->name));
    return angle;
}

void StructureConverter::convert(const TNetworkStructure& s, TNetworkManhole& m)
{
    m.name = s.name;
    PipeEnd outflow;
    std::vector<PipeEnd> inflows;
    // The pipes are sorted first, so that the level checks below can name the outflow and inflow
    // pipes.
    sortPipes(s, outflow, inflows);
    if (!IsLevel(s.rim)) Refuse(GetResString(stxtnetnorim));
    if (!IsLevel(outflow.level)) Refuse(Format(GetResString(stxtnetinvert), outflow.pipe->name));
    for (const PipeEnd& inflow : inflows)
        if (!IsLevel(inflow.level)) Refuse(Format(GetResString(stxtnetinvert), inflow.pipe->name));
    // The levels as the page holds them: two decimals, the difference in whole centimetres.
    m.surfaceLevel = RoundHalfUp(s.rim.value, 2);
    m.flowLevel = RoundHalfUp(outflow.level.value, 2);
    m.hasLevels = true;
    const int levelDiffCm = LevelDiffFromLevels(m.surfaceLevel, m.flowLevel);
    // A rim at or below the outflow invert leaves no depth for a manhole.
    if (levelDiffCm <= 0) Refuse(GetResString(stxtnetrim));
    // The depth is stored in millimetres as whole centimetres times 10. For example, a rim of
    // 102.46 and an outflow of 100.00, if that yields 246 cm, give 2460.
    m.levelDiff = levelDiffCm * 10;
    // The outflow is always row 1, so inflow i lands at connectors[i + 1] when the angles are set
    // below.
    m.connectors.push_back(connectorOf(outflow));
    for (const PipeEnd& inflow : inflows) {
        TNetworkConnector c = connectorOf(inflow);
        // The fall uses the unrounded inverts in millimetres. For example, an inflow at 100.35 and
        // an outflow at 100.004 give 346.
        c.fall = static_cast<int>(RoundHalfUp((inflow.level.value - outflow.level.value) * 1000.0));
        if (c.fall < 0) Refuse(Format(GetResString(stxtnetbelow), inflow.pipe->name));
        m.connectors.push_back(std::move(c));
    }
    // The structure's own position is needed only for angles, so a structure with just an outflow
    // may lack one.
    if (!inflows.empty() && !IsPosition(s)) Refuse(Format(GetResString(stxtnetposition), s.name));
    for (size_t i = 0; i < inflows.size(); ++i)
        m.connectors[i + 1].angle = angleOf(s, outflow, inflows[i]);
    // Runs last, once every connector row is complete, because the page checks all of them
    // together.
    checkAndGenerate(m);
}

// The generator's three attempts, as section generation makes them. The template's base module is
// given only when the connectors fit it: a given base module is not checked against them.
bool StructureConverter::generate(const TModuleList& pcus, int levelDiff, GenerateManholeResult& result)
{
    const TNetworkTemplate& t = tmpl_;
    GenerateManholeParams p;
    p.PCUs = &pcus;
    p.CoverModule = static_cast<const TCoverModule*>(t.cover.get());
    p.TaperModule = static_cast<const TTaperModule*>(t.taper.get());
    p.BaseModule = static_cast<const TBaseModule*>(t.base.get());
    p.SelectedBaseModule = t.base.get();
    // QString::toInt gives 0 for text that is not a number, so a non-numeric stored limit reaches
    // the generator as 0.
    p.WeightLimit = t.weightLimit.toInt();
    p.RubberJointing = t.manhole.rubberJointing;
    p.SandTrap = t.manhole.sludgePit;
    p.Cunette = t.manhole.cunette;
    p.MissingBaseHeight = t.manhole.monolithicBaseHeight;
    p.WithoutBaseModule = t.manhole.withoutBaseModule;
    p.WallWidth = t.manhole.wallWidth;
    p.Ladder = t.ladder;
    p.ManufacturerCode = t.manufacturer;
    p.LowerPartHeight = t.manhole.lowerPartHeight;
    p.LevelDiff = levelDiff;
    p.System = t.manhole.system;
    // The generator shows no boxes, so a failed attempt only leaves its message in the result for
    // the Refusal.
    p.ShowMessages = false;
    const bool baseFits =
        p.BaseModule && CheckPCURules(ctx_, pcus, p.BaseModule, p.System, false, DefaultPCURowCaptions()).Ok;
    // Each later attempt frees one more module. The result keeps what the last attempt wrote, so a
    // total failure reports the third attempt's message.
    if (baseFits && GenerateManhole(ctx_, p, result)) return true;
    p.BaseModule = nullptr;
    if (GenerateManhole(ctx_, p, result)) return true;
    p.TaperModule = nullptr;
    return GenerateManhole(ctx_, p, result);
}

void StructureConverter::checkAndGenerate(TNetworkManhole& m)
{
    const TNetworkTemplate& t = tmpl_;
    // The page's values, lengths in its centimetres, so that a refusal reads as the page words it.
    ManholePageValues v;
    // levelDiff is whole centimetres times 10, so dividing by 10 is exact and gives the page's
    // centimetre text.
    v.LevelDiff = QString::number(m.levelDiff / 10);
    v.System = t.manhole.system;
    v.WallWidthSelected = t.manhole.wallWidth > 0;
    v.RubberJointing = t.manhole.rubberJointing;
    v.FlangedJointing = !t.manhole.rubberJointing;
    // The template's lower part height is converted from millimetres to the page's centimetres.
    v.LPHeight = QString::number(t.manhole.lowerPartHeight / 10);
    v.Cover = t.cover.get();
    if (const auto* cover = dynamic_cast<const TCoverModule*>(t.cover.get()))
        v.CoverThickness = QString::number(cover->Height);
    v.WOBasemodule = t.manhole.withoutBaseModule;
    if (v.WOBasemodule) v.MBMHeight = QString::number(t.manhole.monolithicBaseHeight / 10);
    for (const TNetworkConnector& c : m.connectors)
        v.PCURows.push_back({catalogueConnector(c.code), QString::number(c.diameter), QString::number(c.fall),
                             QString::number(c.angle)});
    const CheckManholeResult check = CheckManholeValues(ctx_, v);
    if (!check.Ok) Refuse(check.Message);
    TModuleList pcus;
    // Without a base module there are no connector modules to read, so pcus stays empty for the
    // generator.
    if (!v.WOBasemodule) {
        const TCheckResult read = GetPCUModules(pcus, v.PCURows, false, ctx_.prompter);
        if (!read.Ok) Refuse(read.Message);
    }
    GenerateManholeResult& g = m.generated;
    if (!generate(pcus, m.levelDiff, g))
        Refuse(QString(g.Message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    // The connector modules and then the template's holes are appended to the generated stack and
    // merged into one list, so the preview stores exactly what will be written.
    CopyModules(g.Modules, pcus, false);
    CopyModules(g.Modules, t.holes, false);
    MergeModules(g.Modules);
    // Typed rings are none: with rubber jointing and no automatic count the page would store 0.
    m.rubberRings = t.manhole.rubberJointing && !t.autoCalcRings ? 0 : g.RubberRingCount;
}

} // namespace

bool PreviewNetwork(Dataset& ds, const TPipeNetwork& network, const TNetworkTemplate& tmpl, const TConnectorMap& map,
                    Prompter& prompter, Progress& progress, TNetworkPreview& preview)
{
    // The preview is reset first, so a false return leaves only the structures handled before the
    // failure.
    preview = {};
    preview.network = network.name;
    // The geometry is taken from the whole network, including refused structures, so the stored
    // section keeps every structure and pipe.
    preview.geometry = SectionGeometryOf(network);
    // The catalogue stays as it is while the network is previewed.
    TCatalogueMemo memo;
    // The memo is shared by every structure in this run, so repeated catalogue reads are answered
    // from it.
    CatalogueContext ctx{ds, prompter, &memo};
    StructureConverter converter(ctx, network, tmpl, map);
    ProgressScope scope(progress);
    const int total = static_cast<int>(network.structures.size());
    try {
        for (int i = 0; i < total; ++i) {
            TNetworkManhole m;
            try {
                converter.convert(network.structures[static_cast<size_t>(i)], m);
            } catch (const Refusal& refusal) {
                // A check without a message is a catalogue read that failed and has shown its box.
                if (refusal.reason.isEmpty()) return false;
                m.reason = refusal.reason;
                // A refusal may come after generation has started, so the partial stack is cleared
                // to keep a refused manhole without modules.
                m.generated = {};
            }
            preview.manholes.push_back(std::move(m));
            // One progress step is counted per structure, accepted or refused.
            scope.step(i + 1, total);
        }
    } catch (const EDatabase& error) {
        // A database error stops the whole preview after showing its box, unlike a refusal, which
        // affects only one structure.
        ShowQueryError(prompter, error);
        return false;
    }
    return true;
}

} // namespace kelvada
