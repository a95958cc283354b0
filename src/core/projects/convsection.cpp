/*
 * Converts the manholes of a project, or of one section, from one system to another and fills the
 * choice lists of the conversion dialog. KonvSection opens one transaction, reads the project's
 * manufacturer and ladder setting, and takes the matching manholes from SelectManholes. ConvertOne
 * then generates each manhole anew and either rewrites its row and modules or marks and lists it.
 * UpdateProject runs last. A TErrorWatch sits between the catalogue readers and the caller's
 * Prompter, so that a read failure shown only as a box still stops the run with a ReadFailed
 * throw.
 */
#include "projects/convsection.h"

#include "db/recordversion.h"
#include "db/sqltext.h"
#include "manhole/cataloguequeries.h"
#include "manhole/generator.h"
#include "manhole/manholetexts.h"
#include "manhole/pcurows.h"
#include "manhole/storedmodules.h"
#include "projects/bulkstrings.h"
#include "shell/prompter.h"

namespace kelvada {

namespace {

const QString SVA = QStringLiteral("VA");
const QString SAll = QStringLiteral("A");

QString YesNoWord(bool value)
{
    return value ? QStringLiteral("I") : QStringLiteral("N");
}

// Looks the caption up among the four known resources by their name, e.g. "100" matches
// SCapMhSys_100. Any other system falls back to the AppConsts table under the same key, with the
// system code itself as the default text.
QString SystemCaption(const QString& system)
{
    static const ResString* const known[] = {&ManholeTexts::SCapMhSys_80, &ManholeTexts::SCapMhSys_100,
                                             &ManholeTexts::SCapMhSys_AK, &ManholeTexts::SCapMhSys_VA};
    for (const ResString* entry : known)
        if (QString::fromLatin1(entry->name) == QStringLiteral("SCapMhSys_") + system) return GetResString(*entry);
    return GetResString(QStringLiteral("AppConsts"), QStringLiteral("SCapMhSys_") + system, system);
}

// Passes every message on and notes whether an error box was shown: the catalogue readers report a
// failed query only through their box, and a conversion must stop on a failed read.
class TErrorWatch final : public Prompter {
public:
    explicit TErrorWatch(Prompter& inner) : inner_(inner) {}
    bool errorShown = false;
    // Sets the flag for good: nothing resets it, so after the first error box every later check in
    // the run sees it and throws.
    void error(const QString& text) override
    {
        errorShown = true;
        inner_.error(text);
    }
    void warning(const QString& text) override { inner_.warning(text); }
    void information(const QString& text) override { inner_.information(text); }
    bool askYesNo(const QString& text, Answer defaultButton) override { return inner_.askYesNo(text, defaultButton); }
    Answer askYesNoCancel(const QString& text) override { return inner_.askYesNoCancel(text); }
    bool inputText(const QString& c, const QString& p, QString& v) override { return inner_.inputText(c, p, v); }
    bool inputPassword(const QString& c, const QString& p, QString& v) override
    {
        return inner_.inputPassword(c, p, v);
    }
    void beep() override { inner_.beep(); }

private:
    Prompter& inner_;
};

// A manhole in scope, read before any of them is changed.
struct ConvManhole {
    int id = 0;
    int sectionID = 0;
    QString name;
    bool withoutBase = false;
    int monolithicBaseHeight = 0;
    int levelDiff = 0;
};

// A read failed (its box shown) or the module replacement failed: the run is rolled back.
struct ReadFailed {};
struct ReplaceFailed {};
// The error list could not be kept (its writer said why): nothing may change without it.
struct ErrorsNotSaved {};

// All rows are read into memory and the dataset is closed before any manhole is changed, so the
// same dataset can run the updates of ConvertOne without a query still open on the table.
// sectionID -1 drops the section filter. A ladderFrom of "A" equals SAll and turns the ladder
// filter off.
std::vector<ConvManhole> SelectManholes(Dataset& ds, int projectID, const TConvParams& p)
{
    std::vector<ConvManhole> manholes;
    // In the order the manholes were made on either engine: a server table has no row order of its own.
    RunQuery(ds, FormatSQL(QStringLiteral("SELECT * FROM akna WHERE ((PROJEKTAZON = %d) AND ((szakaszazon = %d) OR "
                                          "(%d = -1))AND RENDSZER='%s')  and (('%s' = '%s') or (hagcso='%s')) "
                                          "ORDER BY azon"),
                           projectID, p.sectionID, p.sectionID, p.systemFrom, p.ladderFrom, SAll, p.ladderFrom));
    for (; !ds.eof(); ds.next()) {
        ConvManhole m;
        m.id = ds.field(QStringLiteral("azon")).asInteger();
        m.sectionID = ds.field(QStringLiteral("szakaszazon")).asInteger();
        m.name = ds.field(QStringLiteral("megnev")).asString();
        m.withoutBase = ds.field(QStringLiteral("fenekelemnelkul")).asString() == QLatin1String("I");
        m.monolithicBaseHeight = ds.field(QStringLiteral("monolitfenekmagassag")).asInteger();
        m.levelDiff = ds.field(QStringLiteral("szintkul")).asInteger();
        manholes.push_back(m);
    }
    ds.close();
    return manholes;
}

// Throws ReadFailed both when the query reports failure and when an error box was shown during it,
// since the reader may report only through the box.
QString ReadString(CatalogueContext& ctx, TErrorWatch& watch, const QString& sql)
{
    QString value;
    if (!QueryCatalogueString(ctx, sql, value) || watch.errorShown) throw ReadFailed{};
    return value;
}

// Reads everything the generator needs (section name, weight limit, cover module, PCU list) before
// writing anything for this manhole, so a failed read leaves it untouched. A manhole that
// generates is rewritten and counted as converted. One that does not is renamed, listed and
// counted as failed.
void ConvertOne(CatalogueContext& ctx, TErrorWatch& watch, int projectID, const TConvParams& p, const ConvManhole& m,
                TConvResult& result)
{
    const QString sectionName =
        ReadString(ctx, watch, FormatSQL(QStringLiteral("SELECT megnev FROM szakasz WHERE AZON = %d "), m.sectionID));
    int weightLimit = 0;
    if (!QueryWeightLimit(ctx, m.sectionID, weightLimit) || watch.errorShown) throw ReadFailed{};
    TCoverModule cover;
    // A missing cover is not an error: the generator then gets a null CoverModule.
    const bool hasCover = QueryManholeModule(ctx, cover, m.id, TCoverModule::ClassTypeCode(), p.systemTo, false);
    TModuleList pcus;
    // The error flag is tested first, so an error box shown by the cover query above also stops
    // the run here.
    if (watch.errorShown || !QueryManholePCUList(ctx, pcus, m.id, 4)) throw ReadFailed{};

    GenerateManholeParams g;
    g.System = p.systemTo;
    g.LevelDiff = m.levelDiff;
    g.LowerPartHeight = 0;
    g.PartOfMixed = false;
    g.ManufacturerCode = p.manufacturer;
    g.Ladder = p.ladderNeeded;
    g.WallWidth = p.wallWidth;
    g.WithoutBaseModule = m.withoutBase;
    g.MissingBaseHeight = m.monolithicBaseHeight;
    g.Cunette = p.cunette;
    g.SandTrap = false;
    g.RubberJointing = p.rubberJointing;
    g.WeightLimit = weightLimit;
    g.CoverModule = hasCover ? &cover : nullptr;
    g.PCUs = &pcus;
    g.ShowMessages = false;
    GenerateManholeResult generated;
    // The kept PCUs are added to the generated modules and then merged. The row gets the target
    // settings, and its name is prefixed with "K-" and cut to 50 characters, e.g. "A12" becomes
    // "K-A12".
    if (GenerateManhole(ctx, g, generated)) {
        CopyModules(generated.Modules, pcus, false);
        MergeModules(generated.Modules);
        ExecCommand(
            ctx.ds,
            FormatSQL(QStringLiteral("UPDATE akna SET rendszer = '%s' , falvtg = %d , kunet = '%s', illesztes = "
                                     "'%s', alsoreszmag = %d, gumigyurudb = %d, iszapfogo = '%s', megnev = '%s', "
                                     "effszintkul = %d, hagcso = '%s', %s WHERE azon = %d"),
                      p.systemTo, p.wallWidth, YesNoWord(p.cunette),
                      p.rubberJointing ? QStringLiteral("G") : QStringLiteral("C"), generated.LowerPartEffHeight,
                      generated.RubberRingCount, QStringLiteral("N"), (QStringLiteral("K-") + m.name).left(50),
                      generated.EffLevelDiff, YesNoWord(p.ladderNeeded), SqlRaw{NextVersionAssignments(ctx.ds)}, m.id));
        // The old modules are deleted and the generated ones inserted. Either failing throws
        // ReplaceFailed, which rolls the whole run back.
        if (!DeleteManholeModules(ctx, m.id) ||
            !InsertManholeModules(ctx, generated.Modules, projectID, m.sectionID, m.id, p.systemTo, false))
            throw ReplaceFailed{};
        ++result.converted;
    } else {
        // The error line reads e.g. "Section 1 - A12->reason".
        result.errors << sectionName + QStringLiteral(" - ") + m.name + QStringLiteral("->") + generated.ErrorText;
        // The mark is added in SQL and cut to 50 characters by substr, so the name column stays
        // within 50 characters.
        ExecCommand(ctx.ds, FormatSQL(QStringLiteral("UPDATE akna SET megnev = substr('(!) - ' || megnev,1,50), %s "
                                                     "WHERE azon = %d"),
                                      SqlRaw{NextVersionAssignments(ctx.ds)}, m.id));
        ++result.failed;
    }
}

// Writes the project only for a whole-project run and only when the manufacturer or ladder choice
// differs from what the project held before the run.
void UpdateProject(CatalogueContext& ctx, int projectID, const TConvParams& p, const QString& manufacturer, bool ladder)
{
    if (p.sectionID != -1 || (manufacturer == p.manufacturer && ladder == p.ladderNeeded)) return;
    ExecCommand(ctx.ds,
                FormatSQL(QStringLiteral("UPDATE projekt SET gyartokod = '%s', hagcso = '%s', %s where azon = %d"),
                          p.manufacturer, YesNoWord(p.ladderNeeded), SqlRaw{NextVersionAssignments(ctx.ds)},
                          projectID));
}

} // namespace

bool QueryConvManufacturers(Dataset& ds, int projectID, QList<TConvChoice>& items, Prompter& prompter)
{
    items.clear();
    // Joins through gy2 and the project's own manufacturer, so only manufacturers of that
    // manufacturer's country are listed, grouped by country and then sorted by name.
    return ForEachRow(
        ds,
        FormatSQL(QStringLiteral("SELECT gy.kod, gy.megnev, o.penznemkod FROM gyarto gy, orszag o ,projekt "
                                 "p, gyarto gy2 WHERE gy.orszagkod=o.kod AND gy.orszagkod=o.kod AND "
                                 "gy.orszagkod=gy2.orszagkod AND gy2.kod=p.gyartokod AND p.azon = %d ORDER "
                                 "BY gy.orszagkod, gy.megnev"),
                  projectID),
        prompter, [&](const Dataset& row) {
            items.append({row.field(0).asString(), row.field(1).asString(), row.field(2).asString()});
        });
}

bool QueryProjectManufacName(Dataset& ds, int projectID, QString& name, Prompter& prompter)
{
    return QueryString(ds,
                       FormatSQL(QStringLiteral("SELECT gy.megnev as gyar FROM gyarto gy, projekt p WHERE "
                                                "gy.kod=p.gyartokod and p.azon= %d"),
                                 projectID),
                       name, prompter);
}

bool QueryLadderFromItems(Dataset& ds, int projectID, int sectionID, QList<TConvChoice>& items, Prompter& prompter)
{
    items.clear();
    // Manholes of system "VA" are left out, as in QuerySystemFromItems, so neither list offers
    // them.
    const bool ok = ForEachRow(
        ds,
        FormatSQL(
            QStringLiteral("select distinct hagcso as hagcso  from akna  where (projektazon=%d) and ((szakaszazon "
                           "= %d) or (%d = -1)) and (rendszer <> '%s')"),
            projectID, sectionID, sectionID, SVA),
        prompter, [&](const Dataset& row) {
            // Any value other than "I" is listed as "N".
            if (row.field(0).asString() == QLatin1String("I"))
                items.append({QStringLiteral("I"), GetResString(BulkStrings::cbwithladderfromi), {}});
            else
                items.append({QStringLiteral("N"), GetResString(BulkStrings::cbwithladderfromn), {}});
        });
    // The "A" (all) entry is added only when more than one row came back and the query succeeded.
    if (ok && items.size() > 1) items.append({SAll, GetResString(BulkStrings::cbwithladderfroma), {}});
    return ok;
}

bool QuerySystemFromItems(Dataset& ds, int projectID, int sectionID, const QString& ladderFilter,
                          QList<TConvChoice>& items, Prompter& prompter)
{
    items.clear();
    return ForEachRow(
        ds,
        FormatSQL(QStringLiteral("select distinct rendszer as rendszer  from akna  where (projektazon=%d) "
                                 "and ((szakaszazon = %d) or (%d = -1)) and (rendszer <> '%s')  and ( ('%s' "
                                 "= '%s') or (hagcso='%s'))"),
                  projectID, sectionID, sectionID, SVA, ladderFilter, SAll, ladderFilter),
        prompter, [&](const Dataset& row) {
            const QString system = row.field(0).asString();
            items.append({system, SystemCaption(system), {}});
        });
}

QList<TConvChoice> SystemToItems(bool ladderNeeded)
{
    QList<TConvChoice> items;
    // With ladders needed only "100" is offered; otherwise "80" comes first.
    if (!ladderNeeded) items.append({QStringLiteral("80"), SystemCaption(QStringLiteral("80")), {}});
    items.append({QStringLiteral("100"), SystemCaption(QStringLiteral("100")), {}});
    return items;
}

QList<int> WallWidthItems(const QString& systemTo)
{
    if (systemTo == QLatin1String("100")) return {90, 120};
    return {90};
}

// E.g. ("100", 120) gives Rubber, ("100", 90) and "80" with any width give Flanged, and every
// other pair gives None.
TJointing JointingFor(const QString& systemTo, int wallWidth)
{
    if (systemTo == QLatin1String("80")) return TJointing::Flanged;
    if (systemTo == QLatin1String("100") && wallWidth == 90) return TJointing::Flanged;
    if (systemTo == QLatin1String("100") && wallWidth == 120) return TJointing::Rubber;
    return TJointing::None;
}

bool KonvSection(Dataset& ds, int projectID, const TConvParams& p, TConvResult& result, Prompter& prompter,
                 const TConvFeedback& feedback)
{
    // The result is cleared so that counts from an earlier run cannot leak into this one.
    result = {};
    TErrorWatch watch(prompter);
    CatalogueContext ctx{ds, watch};
    try {
        Transaction transaction(ds);
        QString manufacturer;
        bool ladder = false;
        if (!QueryManufacCode(ctx, projectID, manufacturer) || !QueryProjectLadder(ctx, projectID, ladder) ||
            watch.errorShown)
            throw ReadFailed{};
        // A manhole that fails to generate does not stop the loop; only the throws of ConvertOne
        // do.
        for (const ConvManhole& m : SelectManholes(ds, projectID, p)) {
            ConvertOne(ctx, watch, projectID, p, m, result);
            if (feedback.status)
                feedback.status(
                    Format(GetResString(BulkStrings::sinfostatusbar), result.converted, result.failed, m.name));
        }
        if (!result.errors.isEmpty() && feedback.showErrors) feedback.showErrors(result.errors);
        // A missing saveErrors callback skips this step. A present one is called even with an
        // empty list, and its false rolls back all conversions.
        if (feedback.saveErrors && !feedback.saveErrors(result.errors)) throw ErrorsNotSaved{};
        UpdateProject(ctx, projectID, p, manufacturer, ladder);
        transaction.commit();
        return true;
    } catch (const ReadFailed&) {
        // ReadFailed alone gets the rolled-back message here; ReplaceFailed and ErrorsNotSaved
        // close the dataset and show nothing more.
        ds.close();
        prompter.error(GetResString(BulkStrings::serrconvrolledback));
    } catch (const ReplaceFailed&) {
        ds.close();
    } catch (const ErrorsNotSaved&) {
        ds.close();
    } catch (const EDatabase& error) {
        ds.close();
        ShowUpdateError(prompter, error);
    }
    // No conversion is kept after a rollback, so converted is zeroed. failed and errors keep what
    // the run collected.
    result.converted = 0;
    return false;
}

QString ConvSummaryText(const TConvResult& result)
{
    // The first number is everything processed, e.g. 7 converted and 2 failed give 9, 7, 2.
    return Format(GetResString(BulkStrings::sinfocoverted), result.converted + result.failed, result.converted,
                  result.failed);
}

// Each line, the last one too, gets CR LF and is written as UTF-8. An empty list writes an empty
// file.
TWriteResult SaveConvErrors(const QString& fileName, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    return WriteWholeFile(fileName, bytes);
}

} // namespace kelvada
