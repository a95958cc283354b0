/*
 * Turns a template manhole and a grid of typed rows into newly generated manholes of the same
 * section. QueryGenSctTemplate reads the template row, and InitialGenSctRows seeds the grid with
 * counted names and the template's levels. GenSctEditingDone keeps each row to either a level
 * difference alone or two levels with the difference derived from them, and CheckGenSctRows
 * refuses bad rows. GenSection then reads the template's modules once, deletes the template under
 * its version, and generates and inserts one manhole per named row, all in one transaction. The
 * grid holds level differences in cm while the generator and the akna row take mm, a factor of
 * ten.
 */
#include "projects/gensection.h"

#include "db/recordversion.h"
#include "db/sqltext.h"
#include "manhole/basemodulecover.h"
#include "manhole/cataloguequeries.h"
#include "manhole/checkmanhole.h"
#include "manhole/generator.h"
#include "manhole/pcurows.h"
#include "manhole/storedmodules.h"
#include "projects/bulkstrings.h"
#include "shell/boundedfile.h"
#include "shell/prompter.h"
#include "shell/rounding.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kelvada {

namespace {

// Two decimals: the form of every level written back into the grid.
const QString LevelMask = QStringLiteral("0.00");

// Stored yes/no columns hold "I" for yes; any other text reads as no.
bool Flag(const Dataset& ds, const char* column)
{
    return ds.field(QString::fromLatin1(column)).asString() == QLatin1String("I");
}

// The inverse of Flag, for the INSERT of a generated manhole.
QString YesNo(bool value)
{
    return value ? QStringLiteral("I") : QStringLiteral("N");
}

// A whole number in 64 bits: a typed value far beyond any manhole is still read, and refused by its
// bound rather than wrapped around when it is turned into millimetres.
bool ReadWhole(const QString& text, qint64& value)
{
    bool ok = false;
    // Base 10, so a typed "010" reads as ten; surrounding spaces are accepted, and empty text
    // fails.
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// The generator builds no higher manhole than this; a level difference in centimetres.
constexpr int kMaxLevelDiffCm = kMaxLevelDiffMM / 10;

// Both ends are inclusive, so zero and negative differences are refused.
bool IsLevelDiffInRange(qint64 levelDiffCm)
{
    return levelDiffCm >= 1 && levelDiffCm <= kMaxLevelDiffCm;
}

// A level cell: a number rounded half up to two decimals.
// Absolute levels in metres lie far inside this; a larger number (or infinity) is no level, and its
// level difference in centimetres would not fit an integer.
constexpr double kMaxLevel = 99999.99;

bool IsLevelInRange(double value)
{
    return std::abs(value) <= kMaxLevel; // false for NaN too
}

// Reads in the user's locale with group separators refused, so in a comma locale "1.234,56" fails
// instead of becoming 1234.56. Empty text fails too. An accepted value is rounded half up, so
// 12.345 becomes 12.35.
bool ReadLevel(const QString& text, double& value, const QLocale& locale)
{
    bool ok = false;
    QLocale reader = locale;
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    value = reader.toDouble(text.trimmed(), &ok);
    if (ok && !IsLevelInRange(value)) ok = false;
    if (ok) value = RoundHalfUp(value, 2);
    return ok;
}

QString LevelText(double value, const QLocale& locale)
{
    return FormatFloatMask(value, LevelMask, locale);
}

// Scaling each level before subtracting and rounding half up absorbs floating error: 120.35 and
// 118.10 give 225. Both levels are bounded by kMaxLevel, so the result stays near 20 million at
// most and fits an int. Surface below flow gives a negative number; callers that need an order
// test surface - flow first.
int LevelDiffCm(double surface, double flow)
{
    return static_cast<int>(RoundHalfUp(100 * surface - 100 * flow));
}

// A level as SQL: two decimals with ".", or NULL.
QString LevelSQL(const QString& text, const QLocale& locale)
{
    // An empty or unreadable cell is stored as NULL. QString::number ignores the locale, so "12,5"
    // in a comma locale is written as 12.50.
    double value = 0;
    if (!ReadLevel(text, value, locale)) return QStringLiteral("NULL");
    return QString::number(value, 'f', 2);
}

// The template's modules and connectors, read once per run.
struct TemplateModules {
    // A module stays null when the template has none or its query fails; base also stays null for
    // a manhole without a base module.
    std::unique_ptr<TModule> cover;
    std::unique_ptr<TModule> taper;
    std::unique_ptr<TModule> base;
    // Copied into every generated manhole, together with holes.
    TModuleList pcus;
    TModuleList holes;
    bool ladder = false;
    QString manufacturer;
    int weightLimit = 0;
};

// Null when QueryManholeModule reports false, so the generator parameters then carry no module of
// that kind.
std::unique_ptr<TModule> ReadTemplateModule(CatalogueContext& ctx, int manholeID, const QString& typeCode,
                                            const QString& system)
{
    auto module = CreateModule(typeCode);
    if (!QueryManholeModule(ctx, *module, manholeID, typeCode, system, false)) return nullptr;
    return module;
}

// Failing to read the ladder, manufacturer or weight limit aborts, while a missing module only
// leaves its pointer null. The base must be read before QueryBMCHole looks at it.
bool ReadTemplateModules(CatalogueContext& ctx, const TGenSctTemplate& t, TemplateModules& m)
{
    if (!QueryManholeLadder(ctx, t.manholeID, m.ladder)) return false;
    if (!QueryManufacCode(ctx, t.projectID, m.manufacturer)) return false;
    if (!QueryWeightLimit(ctx, t.sectionID, m.weightLimit)) return false;
    m.cover = ReadTemplateModule(ctx, t.manholeID, TCoverModule::ClassTypeCode(), t.system);
    m.taper = ReadTemplateModule(ctx, t.manholeID, TTaperModule::ClassTypeCode(), t.system);
    if (!t.withoutBaseModule) m.base = ReadTemplateModule(ctx, t.manholeID, TBaseModule::ClassTypeCode(), t.system);
    // System "VA" asks for 2 PCU rows, every other system for 4.
    const int rowCount = t.system == QLatin1String("VA") ? 2 : 4;
    if (!QueryManholePCUList(ctx, m.pcus, t.manholeID, rowCount)) return false;
    // The hole list is read only when QueryBMCHole reports true for the base, which may be null; a
    // failed list read aborts.
    if (QueryBMCHole(ctx, m.base.get()) && !QueryManholeBMCList(ctx, m.holes, t.manholeID)) return false;
    return true;
}

// The generator's three attempts: the template's modules, then a free base module, then a free
// taper and base module with the messages shown.
bool GenerateRow(CatalogueContext& ctx, const TGenSctTemplate& t, const TemplateModules& m, int levelDiff,
                 GenerateManholeResult& result)
{
    GenerateManholeParams p;
    p.PCUs = &m.pcus;
    p.CoverModule = static_cast<const TCoverModule*>(m.cover.get());
    p.TaperModule = static_cast<const TTaperModule*>(m.taper.get());
    p.BaseModule = static_cast<const TBaseModule*>(m.base.get());
    p.SelectedBaseModule = m.base.get();
    p.WeightLimit = m.weightLimit;
    p.RubberJointing = t.rubberJointing;
    p.SandTrap = t.sludgePit;
    p.Cunette = t.cunette;
    p.MissingBaseHeight = t.monolithicBaseHeight;
    p.WithoutBaseModule = t.withoutBaseModule;
    p.WallWidth = t.wallWidth;
    p.Ladder = m.ladder;
    p.ManufacturerCode = m.manufacturer;
    p.LowerPartHeight = t.lowerPartHeight;
    p.LevelDiff = levelDiff;
    p.System = t.system;
    p.ShowMessages = false;
    // The first attempt is silent, so a failure here shows nothing yet.
    if (GenerateManhole(ctx, p, result)) return true;
    // Only BaseModule is cleared; SelectedBaseModule still points at the template's base.
    p.BaseModule = nullptr;
    if (GenerateManhole(ctx, p, result)) return true;
    p.TaperModule = nullptr;
    // Only the last attempt shows the generator's messages, so the user sees the final failure
    // alone.
    p.ShowMessages = true;
    return GenerateManhole(ctx, p, result);
}

// Ends a run without a further message (the generator or the module writer has shown it).
struct RunAborted {};

// The template's PCUs and holes are added to the generated stack and merged before anything is
// written. The akna row takes the template's design values, the row's name and levels, and the
// level difference in mm. The rubber ring count is stored as 0 and its automatic calculation flag
// as "N".
void InsertGeneratedManhole(CatalogueContext& ctx, const TGenSctTemplate& t, const TemplateModules& m,
                            const TGenSctRow& row, int levelDiff, GenerateManholeResult& generated,
                            const QLocale& locale)
{
    CopyModules(generated.Modules, m.pcus, false);
    CopyModules(generated.Modules, m.holes, false);
    MergeModules(generated.Modules);
    const QString sql = FormatSQL(
        QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, bszint, fszint, szintkul,effszintkul, "
                       "rendszer, falvtg, kunet, illesztes, alsoreszmag, gumigyurudb, fenekelemnelkul, "
                       "monolitfenekmagassag, iszapfogo, GUMIGYURUAUTOKALK, HAGCSO) VALUES (%d, %d, '%s', %s, %s, %d, "
                       "%d, '%s', %d, '%s', '%s', %d, %d, '%s', %d, '%s', '%s',  '%s')"),
        t.projectID, t.sectionID, row.name, SqlRaw{LevelSQL(row.surfaceLevel, locale)},
        SqlRaw{LevelSQL(row.flowLevel, locale)}, levelDiff, generated.EffLevelDiff, t.system, t.wallWidth,
        YesNo(t.cunette), t.rubberJointing ? QStringLiteral("G") : QStringLiteral("C"), generated.LowerPartEffHeight, 0,
        YesNo(t.withoutBaseModule), t.monolithicBaseHeight, YesNo(t.sludgePit), QStringLiteral("N"), YesNo(m.ladder));
    ExecCommand(ctx.ds, sql);
    // Exactly one changed row is demanded; anything else is reported as a database error so that
    // GenSection rolls the run back.
    const int manholeID = ctx.ds.changes() == 1 ? LastInsertID(ctx.ds) : 0;
    if (manholeID == 0) throw EDatabase(sql, QStringLiteral("SQLITE_ERROR - no row was inserted"));
    // The module writer has already shown its message, so the run ends without another one.
    if (!InsertManholeModules(ctx, generated.Modules, t.projectID, t.sectionID, manholeID, t.system, t.sludgePit))
        throw RunAborted{};
}

} // namespace

// False when the query fails or no row has that id. The version is kept so that GenSection deletes
// the template only while it is unchanged.
bool QueryGenSctTemplate(Dataset& ds, int manholeID, TGenSctTemplate& t, Prompter& prompter)
{
    bool found = false;
    const bool ok =
        ForEachRow(ds, FormatSQL(QStringLiteral("SELECT * FROM akna WHERE azon=%d"), manholeID), prompter,
                   [&](const Dataset& row) {
                       found = true;
                       t.manholeID = manholeID;
                       t.projectID = row.field(QStringLiteral("projektazon")).asInteger();
                       t.sectionID = row.field(QStringLiteral("szakaszazon")).asInteger();
                       t.name = row.field(QStringLiteral("megnev")).asString();
                       t.levelDiff = row.field(QStringLiteral("szintkul")).asInteger();
                       const Field surface = row.field(QStringLiteral("bszint"));
                       const Field flow = row.field(QStringLiteral("fszint"));
                       // A NULL level is remembered as absent, so the grid leaves that cell empty
                       // instead of showing 0.
                       t.hasSurfaceLevel = !surface.isNull();
                       t.surfaceLevel = surface.asFloat();
                       t.hasFlowLevel = !flow.isNull();
                       t.flowLevel = flow.asFloat();
                       t.system = row.field(QStringLiteral("rendszer")).asString();
                       t.lowerPartHeight = row.field(QStringLiteral("alsoreszmag")).asInteger();
                       t.wallWidth = row.field(QStringLiteral("falvtg")).asInteger();
                       t.withoutBaseModule = Flag(row, "fenekelemnelkul");
                       t.monolithicBaseHeight = row.field(QStringLiteral("monolitfenekmagassag")).asInteger();
                       t.cunette = Flag(row, "kunet");
                       t.sludgePit = Flag(row, "iszapfogo");
                       t.rubberJointing = row.field(QStringLiteral("illesztes")).asString() == QLatin1String("G");
                       t.version = LoadedVersion(row);
                   });
    return ok && found;
}

// Works on the last run of digits. "A-09x" gives prefix "A-", run "09" and suffix "x", so the
// names are "A-09x", "A-10x", … "A-108x": the width only pads and never cuts, so a longer number
// grows past it.
QStringList GenSctNames(const QString& templateName)
{
    QStringList names;
    qsizetype last = templateName.size() - 1;
    while (last >= 0 && !templateName.at(last).isDigit())
        --last;
    // Without any digit only the first name is filled; the other 99 stay empty, and empty names
    // are never generated.
    if (last < 0) {
        names << templateName;
        while (names.size() < kGenSctRowCount)
            names << QString();
        return names;
    }
    qsizetype first = last;
    while (first > 0 && templateName.at(first - 1).isDigit())
        --first;
    const QString prefix = templateName.left(first);
    const QString suffix = templateName.mid(last + 1);
    const QString run = templateName.mid(first, last - first + 1);
    // A run too long for a number counts from its last 18 digits, keeping the others as they are.
    const qsizetype keep = std::max<qsizetype>(0, run.size() - 18);
    const QString fixed = run.left(keep);
    const QString digits = run.mid(keep);
    // At most 18 digits fit a 64-bit unsigned number with room for the 99 added below.
    const qulonglong start = digits.toULongLong();
    for (int i = 0; i < kGenSctRowCount; ++i)
        names << prefix + fixed +
                     QStringLiteral("%1").arg(start + static_cast<qulonglong>(i), static_cast<int>(digits.size()), 10,
                                              QLatin1Char('0')) +
                     suffix;
    return names;
}

// Only the first row takes the template's values. The stored difference in mm is divided by 10
// with truncation, so 2255 mm shows as "225".
std::vector<TGenSctRow> InitialGenSctRows(const TGenSctTemplate& t, const QLocale& locale)
{
    std::vector<TGenSctRow> rows(kGenSctRowCount);
    const QStringList names = GenSctNames(t.name);
    for (int i = 0; i < kGenSctRowCount; ++i)
        rows[static_cast<size_t>(i)].name = names.value(i);
    TGenSctRow& first = rows.front();
    first.levelDiff = QString::number(t.levelDiff / 10);
    // Levels stored as NULL leave their cells empty.
    if (t.hasSurfaceLevel) first.surfaceLevel = LevelText(RoundHalfUp(t.surfaceLevel, 2), locale);
    if (t.hasFlowLevel) first.flowLevel = LevelText(RoundHalfUp(t.flowLevel, 2), locale);
    return rows;
}

// Column 1 is the level difference and columns 2 and 3 are surface and flow; any other column is
// ignored.
void GenSctEditingDone(TGenSctRow& row, int column, const QLocale& locale)
{
    double surface = 0, flow = 0;
    if (column == 1) {
        qint64 levelDiff = 0;
        // An empty or unreadable difference empties the whole row apart from its name.
        if (!ReadWhole(row.levelDiff, levelDiff)) {
            row.levelDiff.clear();
            row.surfaceLevel.clear();
            row.flowLevel.clear();
            return;
        }
        const bool levels = ReadLevel(row.surfaceLevel, surface, locale) && ReadLevel(row.flowLevel, flow, locale);
        // Levels are kept only when they still give exactly the typed difference.
        if (!levels || LevelDiffCm(surface, flow) != levelDiff) {
            row.surfaceLevel.clear();
            row.flowLevel.clear();
        }
        return;
    }
    if (column != 2 && column != 3) return;
    QString& edited = column == 2 ? row.surfaceLevel : row.flowLevel;
    if (!edited.trimmed().isEmpty()) {
        double value = 0;
        // The edited level is rewritten in the locale's two-decimal form, or emptied when it is
        // unreadable.
        edited = ReadLevel(edited, value, locale) ? LevelText(value, locale) : QString();
    }
    const bool hasSurface = ReadLevel(row.surfaceLevel, surface, locale);
    const bool hasFlow = ReadLevel(row.flowLevel, flow, locale);
    if (hasSurface && hasFlow) {
        // A surface not above its flow level drops the cell just edited. Otherwise the difference
        // is derived: 120,35 and 118,10 give "225".
        if (surface - flow <= 0)
            edited.clear();
        else
            row.levelDiff = QString::number(LevelDiffCm(surface, flow));
    } else if (!row.levelDiff.trimmed().isEmpty()) {
        row.surfaceLevel.clear();
        row.flowLevel.clear();
    }
}

namespace {

// Surface and flow level both given, further apart than any manhole reaches.
bool LevelsBeyondBound(const TGenSctRow& row, const QLocale& locale)
{
    // False unless both levels read; a single level is reported by CheckGenSctRows instead.
    double surface = 0, flow = 0;
    return ReadLevel(row.surfaceLevel, surface, locale) && ReadLevel(row.flowLevel, flow, locale) &&
           LevelDiffCm(surface, flow) > kMaxLevelDiffCm;
}

QString LevelDiffIntervalText()
{
    // The message names the interval from 1 to the bound in cm.
    return Format(GetResString(AppConsts::serrnotininterval), 1, kMaxLevelDiffCm);
}

// A row that becomes a manhole: named, with a level difference (the check has read it).
bool IsGenerableRow(const TGenSctRow& row)
{
    return !row.name.isEmpty() && !row.levelDiff.trimmed().isEmpty();
}

} // namespace

// Unnamed rows are skipped whatever they hold. The checks run in order (readable whole number,
// bound, levels, lower part), and the first fault wins.
TGridFault CheckGenSctRows(const std::vector<TGenSctRow>& rows, const TGenSctTemplate& t, const QLocale& locale)
{
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TGenSctRow& row = rows[static_cast<size_t>(r)];
        if (row.name.isEmpty()) continue;
        if (!row.levelDiff.trimmed().isEmpty()) {
            qint64 levelDiff = 0;
            if (!ReadWhole(row.levelDiff, levelDiff) || levelDiff < 1)
                return {false, r, 1, GetResString(AppConsts::serrinvalidvalue)};
            if (!IsLevelDiffInRange(levelDiff)) return {false, r, 1, LevelDiffIntervalText()};
            if (LevelsBeyondBound(row, locale)) return {false, r, 3, LevelDiffIntervalText()};
            // For system "AK" the lower part height in mm must stay below the difference: 1500 mm
            // against 150 cm is refused.
            if (t.system == QLatin1String("AK") && t.lowerPartHeight >= levelDiff * 10)
                return {false, r, 1, GetResString(BulkStrings::serrinvalidlpheight)};
        } else if (!row.surfaceLevel.trimmed().isEmpty()) {
            return {false, r, 2, GetResString(AppConsts::serrinvalidvalue)};
        } else if (!row.flowLevel.trimmed().isEmpty()) {
            return {false, r, 3, GetResString(AppConsts::serrinvalidvalue)};
        }
    }
    return {};
}

bool GenSection(Dataset& ds, const TGenSctTemplate& t, const std::vector<TGenSctRow>& rows, Prompter& prompter,
                Progress& progress, const QLocale& locale)
{
    // The rows are checked here too, so that no caller can hand over a value the generator's bound
    // would not hold; the dialog and the command line have checked them already.
    if (const TGridFault fault = CheckGenSctRows(rows, t, locale); !fault.ok) {
        prompter.error(fault.message);
        return false;
    }
    // The template is deleted only for the manholes that replace it.
    if (std::none_of(rows.begin(), rows.end(), IsGenerableRow)) {
        prompter.error(GetResString(BulkStrings::serrgensctnorows));
        return false;
    }
    // Template modules are read before the transaction opens, so a read failure leaves the
    // database untouched.
    CatalogueContext ctx{ds, prompter};
    TemplateModules modules;
    if (!ReadTemplateModules(ctx, t, modules)) return false;
    ProgressScope scope(progress);
    try {
        Transaction transaction(ds);
        // The delete carries the version read with the template. A changed record ends in the
        // ERecordChanged handler below.
        ExecGuardedCommand(
            ds, TRecordLevel::Manhole, t.manholeID,
            FormatSQL(QStringLiteral("DELETE FROM akna WHERE %s"), SqlRaw{VersionCondition(t.manholeID, t.version)}));
        const int total = static_cast<int>(rows.size());
        for (int r = 0; r < total; ++r) {
            const TGenSctRow& row = rows[static_cast<size_t>(r)];
            qint64 levelDiffCm = 0;
            // Unnamed rows and rows without a difference are skipped but still count for progress.
            if (IsGenerableRow(row) && ReadWhole(row.levelDiff, levelDiffCm)) {
                // cm to mm: 225 becomes 2250. The check keeps the value within the bound, so it
                // fits an int.
                const int levelDiff = static_cast<int>(levelDiffCm * 10);
                GenerateManholeResult generated;
                if (!GenerateRow(ctx, t, modules, levelDiff, generated)) throw RunAborted{};
                InsertGeneratedManhole(ctx, t, modules, row, levelDiff, generated, locale);
            }
            scope.step(r + 1, total);
        }
        // The single commit point; each handler below returns before reaching it, after closing
        // the dataset.
        transaction.commit();
        return true;
    } catch (const RunAborted&) {
        ds.close();
        return false;
    } catch (const ERecordChanged& changed) {
        ds.close();
        ShowRecordChangedError(prompter, changed);
        return false;
    } catch (const EDatabase& error) {
        ds.close();
        ShowUpdateError(prompter, error);
        return false;
    }
}

// Spaces are removed and a comma becomes a point. The pattern allows a sign and digits with an
// optional fraction, or a leading point, but no exponent or grouping, so "1.234,5" becomes
// "1.234.5" and is refused. " 12,345 " becomes 12.35 in the locale's form.
QString NormalizeDecimalText(const QString& text, int decimals, const QLocale& locale)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(' '));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(plain).hasMatch()) return {};
    const double value = RoundHalfUp(plain.toDouble(), decimals);
    QString mask = QStringLiteral("0");
    if (decimals > 0) mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return FormatFloatMask(value, mask, locale);
}

namespace {

// The separator of a line: a tab, else ";", else "," (outside quoted text).
QChar LevelSeparator(const QString& line)
{
    bool quoted = false;
    bool semicolon = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\t'))
            return c;
        else if (!quoted && c == QLatin1Char(';'))
            semicolon = true;
    }
    return semicolon ? QLatin1Char(';') : QLatin1Char(',');
}

// The cells of a line; a cell in double quotes may hold the separator, and "" stands for ".
QStringList SplitLevelLine(const QString& line)
{
    const QChar separator = LevelSeparator(line);
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    // Trailing empty cells of a spreadsheet line are no columns.
    while (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

// Thrown by ReadLevelLine to stop ParseLevelTable at the first bad line.
struct LevelLineFault {
    QString message;
};

// Two cells give a row with a difference alone, three cells give a row with levels and a derived
// difference, and any other count is refused. The bad-value message quotes the cell's own text.
TGenSctRow ReadLevelLine(const QStringList& fields, int lineNo, const QLocale& locale)
{
    auto bad = [&](int column) {
        return LevelLineFault{
            Format(GetResString(BulkStrings::serrlevelvalue), lineNo, column, fields.value(column - 1))};
    };
    auto beyondBound = [&](int column) {
        return LevelLineFault{
            Format(GetResString(BulkStrings::serrleveldiffrange), lineNo, column, 1, kMaxLevelDiffCm)};
    };
    TGenSctRow row;
    row.name = fields.value(0);
    if (row.name.isEmpty()) throw bad(1);
    if (fields.size() == 2) {
        qint64 levelDiff = 0;
        if (!ReadWhole(fields[1], levelDiff) || levelDiff < 1) throw bad(2);
        if (!IsLevelDiffInRange(levelDiff)) throw beyondBound(2);
        row.levelDiff = QString::number(levelDiff);
        return row;
    }
    if (fields.size() != 3) throw LevelLineFault{Format(GetResString(BulkStrings::serrlevelcolumns), lineNo)};
    const QLocale c = QLocale::c();
    const QString surfaceText = NormalizeDecimalText(fields[1], 2, c);
    if (surfaceText.isEmpty()) throw bad(2);
    const QString flowText = NormalizeDecimalText(fields[2], 2, c);
    if (flowText.isEmpty()) throw bad(3);
    const double surface = surfaceText.toDouble();
    if (!IsLevelInRange(surface)) throw bad(2);
    const double flow = flowText.toDouble();
    if (!IsLevelInRange(flow)) throw bad(3);
    // The surface must lie above the flow level, as in the grid.
    if (surface - flow <= 0) throw LevelLineFault{Format(GetResString(BulkStrings::serrlevelorder), lineNo, 3)};
    if (LevelDiffCm(surface, flow) > kMaxLevelDiffCm) throw beyondBound(3);
    // Levels are stored in the user's locale so that the grid rules read them like typed cells.
    // "K1;120,35;118,10" gives a difference of "225".
    row.surfaceLevel = LevelText(surface, locale);
    row.flowLevel = LevelText(flow, locale);
    row.levelDiff = QString::number(LevelDiffCm(surface, flow));
    return row;
}

// A value cell that might be meant as a number, in any form a spreadsheet or a typo gives it ("3OO",
// "3e2", "1.234,5", "-2"): anything with a digit.
bool CouldBeLevelNumber(const QString& field)
{
    return std::any_of(field.begin(), field.end(), [](QChar c) { return c.isDigit(); });
}

// A first line is a header only when none of its value cells could be a number. A data line taken
// for a header would be lost without a word, and with it the manhole it names.
bool IsHeaderLine(const QStringList& fields)
{
    // "Name;Diff" is a header, but so is "K1;abc". Only the first non-blank line is tested.
    return fields.size() >= 2 && std::none_of(fields.begin() + 1, fields.end(), CouldBeLevelNumber);
}

} // namespace

QStringList SplitLevelTableLine(const QString& line)
{
    return SplitLevelLine(line);
}

// Lines end with "\n", with an optional "\r" before it. A byte-order mark on the first line is
// dropped. Blank lines are skipped but still counted, so reported numbers are 1-based positions in
// the text.
bool ParseLevelTable(const QString& text, std::vector<TGenSctRow>& rows, QString& error, const QLocale& locale,
                     std::vector<int>* lineNumbers)
{
    rows.clear();
    error.clear();
    if (lineNumbers) lineNumbers->clear();
    std::vector<TGenSctRow> read;
    std::vector<int> readLines;
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool first = true;
    try {
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
            if (line.trimmed().isEmpty()) continue;
            const QStringList fields = SplitLevelLine(line);
            // The header test applies only to the first non-blank line.
            const bool header = first && IsHeaderLine(fields);
            first = false;
            if (header) continue;
            read.push_back(ReadLevelLine(fields, i + 1, locale));
            readLines.push_back(i + 1);
        }
    } catch (const LevelLineFault& fault) {
        error = fault.message;
        return false;
    }
    if (read.empty()) {
        error = GetResString(BulkStrings::serrlevelnorows);
        return false;
    }
    // More than the grid's 100 rows is refused as a whole rather than cut.
    if (static_cast<int>(read.size()) > kGenSctRowCount) {
        error = Format(GetResString(BulkStrings::serrleveltoomany), kGenSctRowCount);
        return false;
    }
    // rows and lineNumbers are filled only on success.
    rows = std::move(read);
    if (lineNumbers) *lineNumbers = std::move(readLines);
    return true;
}

bool ReadLevelFile(const QString& fileName, std::vector<TGenSctRow>& rows, QString& error, const QLocale& locale,
                   std::vector<int>* lineNumbers)
{
    rows.clear();
    if (lineNumbers) lineNumbers->clear();
    // The file is read within the size bound before any decoding.
    const BoundedFile file = ReadBoundedFile(fileName, kMaxLevelFileSize);
    switch (file.status) {
    case BoundedFileStatus::Read:
        // The bytes are decoded as UTF-8.
        return ParseLevelTable(QString::fromUtf8(file.bytes), rows, error, locale, lineNumbers);
    case BoundedFileStatus::Missing:
        error = Format(GetResString(BulkStrings::serrfilenotexists), fileName);
        break;
    case BoundedFileStatus::NotRegular:
    case BoundedFileStatus::TooLarge:
        // The message gives the bound in KiB; both a non-regular file and an oversized one get it.
        error = Format(GetResString(BulkStrings::serrlevelfilerefused), fileName,
                       static_cast<int>(kMaxLevelFileSize / 1024));
        break;
    case BoundedFileStatus::Unreadable:
        error = Format(GetResString(BulkStrings::serrlevelfileunreadable), fileName);
        break;
    }
    return false;
}

} // namespace kelvada
