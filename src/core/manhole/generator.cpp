/*
 * Builds a manhole's stack of modules from the page's parameters and the catalogue.
 * GenerateManhole first takes a monolithic base off the level difference and checks the
 * parameters. It then builds a single stack (cover, taper, base module with its cover, then shafts
 * and rings filling what is left), or, for a mixed system, runs itself twice: once for a "100"
 * lower part and once for an "80" upper part over what the lower part left. Every failure inside
 * is thrown as GenerationFailed and caught only by GenerateManhole, which clears the result and
 * composes the message. GenerateFromPage adds the page's connectors and holes to a successful
 * result and merges the quantities.
 */
#include "manhole/generator.h"

#include "manhole/cataloguequeries.h"
#include "manhole/checkmanhole.h"
#include "manhole/checkpcumodules.h"
#include "manhole/manholetexts.h"
#include "shell/prompter.h"
#include "shell/textformat.h"

#include <limits>

namespace kelvada {

using namespace ManholeTexts;

namespace {

const QString S80 = QStringLiteral("80");
const QString S100 = QStringLiteral("100");
const QString SAK = QStringLiteral("AK");
const QString SVA = QStringLiteral("VA");

// Ends a generation; carries the specific message (possibly empty).
struct GenerationFailed {
    QString message;
};

// Fails with a specific text, which GenerateManhole appends on a new line after its general
// failure message.
[[noreturn]] void Fail(const ResString& text)
{
    throw GenerationFailed{GetResString(text)};
}

// Fails with no specific text, so only the general failure message with the level difference is
// shown.
[[noreturn]] void Fail()
{
    throw GenerationFailed{};
}

int H(const TModule* module)
{
    return ModuleHeight(module);
}

int WW(const TModule* module)
{
    return ModuleWallWidth(module);
}

void AddCopy(TModuleList& modules, const TModule* module)
{
    if (module) modules.push_back(CopyModule(*module));
}

// Inclusive at both ends, so zero passes and any negative length fails.
bool InRange(int value, int maximum)
{
    return value >= 0 && value <= maximum;
}

// The lengths within the bounds of the manhole check; inside them no sum of the generator leaves int.
bool LengthsValid(const GenerateManholeParams& p)
{
    return InRange(p.LevelDiff, kMaxLevelDiffMM) && InRange(p.LowerPartHeight, kMaxLevelDiffMM) &&
           (!p.WithoutBaseModule || InRange(p.MissingBaseHeight, kMaxMonolithicBaseMM)) &&
           (!p.CoverModule || InRange(p.CoverModule->Height, kMaxCoverThicknessMM));
}

// A whole manhole needs a cover, and a chosen base module contradicts "without base module". For a
// part of a mixed manhole only two shapes are accepted: an "80" part with a cover and no base, or
// a "100" part with neither cover nor taper.
bool ParametersValid(const GenerateManholeParams& p, int levelDiff)
{
    if (!LengthsValid(p)) return false;
    if (!p.PartOfMixed) {
        if (!p.CoverModule) return false;
        if (p.WithoutBaseModule && p.BaseModule) return false;
        if (p.System == SAK) {
            // The lower part must lie strictly inside the whole: with a level difference of 3000,
            // lower part heights of 0 and 3000 are both refused.
            if (p.LowerPartHeight <= 0 || p.LowerPartHeight >= levelDiff) return false;
            // Both parts would subtract the monolithic base once more; such a manhole cannot be built.
            if (p.WithoutBaseModule) return false;
        }
        return true;
    }
    if (p.System == S80) return p.CoverModule && !p.BaseModule;
    if (p.System == S100) return !p.CoverModule && !p.TaperModule && !(p.WithoutBaseModule && p.BaseModule);
    return false;
}

// The base module cover attached to the base, filled for the manufacturer; its absence from the
// manufacturer's offer fails the generation rather than leaving the stack without its cover.
void AddBaseCover(CatalogueContext& ctx, const GenerateManholeParams& p, TModuleList& modules, const TModule* base)
{
    if (!QueryConnectedBMC(ctx, base)) return;
    auto cover = CreateModule(TBaseCoverModule::ClassTypeCode());
    // The cover is created as a base cover but filled through the cover interface. A failed fill
    // names the base module's code in the message.
    if (!FillConnectedBMC(ctx, static_cast<TCoverModule&>(*cover), base, p.ManufacturerCode))
        throw GenerationFailed{Format(GetResString(serrnobmcfilled), base->Code)};
    modules.push_back(CopyModule(*cover));
}

// The lower part of a mixed manhole reduces from 1000 to 800 mm.
void KeepMixedTapers(TModuleList& tapers)
{
    std::erase_if(tapers, [](const auto& t) { return t->LowerDiameter != 1000 || t->UpperDiameter != 800; });
}

// A cover with attachment rows takes only the tapers they name (a 32x32 grate does not sit on a 48x48
// opening); the same rule limits the taper list of the manhole page.
void KeepTapersAllowedUnderCover(CatalogueContext& ctx, const TModule* cover, TModuleList& tapers)
{
    TModuleList allowed;
    // No filtering happens when there is no cover or when the attachment query returns false.
    if (!cover || !QueryAllowedModules(ctx, QStringLiteral("AF-ASZ"), cover, allowed)) return;
    // A taper stays only if some allowed row matches both its type code and its code.
    std::erase_if(tapers, [&](const auto& taper) {
        return std::none_of(allowed.begin(), allowed.end(), [&](const auto& a) {
            return a->TypeCode() == taper->TypeCode() && a->Code == taper->Code;
        });
    });
}

void QueryTapers(CatalogueContext& ctx, const GenerateManholeParams& p, TModuleList& tapers)
{
    // A failed catalogue query ends the generation with only the general message.
    if (!QueryUsableModules(ctx, tapers, QStringLiteral("ASZ"), false, false, p.PartOfMixed, p.WeightLimit,
                            p.RubberJointing, false, p.WallWidth, p.Ladder, p.ManufacturerCode, p.System))
        Fail();
    // The lower part of a mixed manhole keeps only tapers that reduce from 1000 to 800.
    if (p.PartOfMixed && p.System == S100) KeepMixedTapers(tapers);
    KeepTapersAllowedUnderCover(ctx, p.CoverModule, tapers);
}

struct StackChoice {
    const TModule* taper = nullptr;
    const TModule* base = nullptr;
};

// No base module given: the tallest taper for which a base module (or the monolithic base) fits.
StackChoice SearchTaperAndBase(CatalogueContext& ctx, const GenerateManholeParams& p, int levelDiff, TModuleList& bases,
                               TModuleList& tapers)
{
    // Base modules are queried only when the stack stands on one; the sand trap and cunette
    // options reach this query and not the taper query.
    if (!p.WithoutBaseModule) {
        if (!QueryUsableModules(ctx, bases, QStringLiteral("AFE"), p.SandTrap, false, false, p.WeightLimit,
                                p.RubberJointing, p.Cunette, 0, false, p.ManufacturerCode, p.System))
            Fail();
        // When there are connectors, bases that are too tall for the widest one, or that break the
        // connector rules, are dropped before the search.
        if (p.PCUs) FilterBasesForPCUs(ctx, bases, *p.PCUs);
        if (bases.empty()) Fail(serrnobasemodule);
    }
    // A taper chosen on the page is the only candidate. In a mixed lower part it is still dropped
    // unless it reduces from 1000 to 800, which then fails with serrnotapermodule.
    if (p.TaperModule) {
        tapers.push_back(CopyModule(*p.TaperModule));
        if (p.PartOfMixed && p.System == S100) KeepMixedTapers(tapers);
    } else {
        QueryTapers(ctx, p, tapers);
    }
    if (tapers.empty()) Fail(serrnotapermodule);
    SortModulesByHeight(tapers);
    // The list is walked from its end, so the first taper that fits after SortModulesByHeight ends
    // the search.
    for (auto it = tapers.rbegin(); it != tapers.rend(); ++it) {
        const TModule* taper = it->get();
        if (p.WithoutBaseModule) {
            // The sum is taken in 64 bits, and levelDiff already lacks the monolithic base. Cover
            // 150 and taper 600 against 700 gives 750 > 700, so the next taper is tried.
            if (static_cast<qint64>(H(p.CoverModule)) + H(taper) <= levelDiff) return {taper, nullptr};
        } else if (const TModule* base = ChooseStackModule(true, bases, taper, p.CoverModule, levelDiff)) {
            return {taper, base};
        }
    }
    // Nothing fits: the page's taper, which may be null, is returned with no base, and
    // BuildFixedParts then decides whether that is a failure.
    return {p.TaperModule, nullptr};
}

// Cover, taper (or base module cover) and base module; returns the height left for shafts and rings.
qint64 BuildFixedParts(CatalogueContext& ctx, const GenerateManholeParams& p, int levelDiff, TModuleList& modules,
                       TModuleList& bases, TModuleList& tapers)
{
    const TModule* cover = p.CoverModule;
    // Taper and base both given: no search is made, and they are added as chosen even if they
    // exceed the level difference; the negative rest is caught by GenerateStack.
    if (p.TaperModule && p.BaseModule) {
        AddCopy(modules, cover);
        AddCopy(modules, p.TaperModule);
        AddCopy(modules, p.BaseModule);
        AddBaseCover(ctx, p, modules, p.BaseModule);
        // The base's wall width is given back because its floor, as thick as its wall, lies below
        // the flow level. With levelDiff 3000, cover 150, taper 600 and base 1000 with wall 120,
        // the rest is 1370.
        return static_cast<qint64>(levelDiff) - H(cover) - H(p.TaperModule) - H(p.BaseModule) + WW(p.BaseModule);
    }
    StackChoice choice;
    // A search happens only with no base given, for a whole manhole or a "100" lower part. An "80"
    // upper part, or a given base, only picks a taper against that base.
    if (!p.BaseModule && (!p.PartOfMixed || p.System == S100)) {
        choice = SearchTaperAndBase(ctx, p, levelDiff, bases, tapers);
    } else {
        QueryTapers(ctx, p, tapers);
        // Not base mode: the tallest taper whose cover + taper + base − base wall stays within
        // levelDiff.
        choice.taper = ChooseStackModule(false, tapers, p.BaseModule, cover, levelDiff);
        choice.base = p.BaseModule;
    }
    // A missing taper is tolerated in a mixed part, and when QueryBMCHole is true for the page's
    // selected base module.
    if (!choice.taper && !p.PartOfMixed && !QueryBMCHole(ctx, p.SelectedBaseModule)) Fail(serrnotapermodule);
    // A stack that should stand on a base module needs one, with or without a taper (the lower part
    // of a mixed manhole may lack its reducer but never its base).
    if (!choice.base && (!p.PartOfMixed || p.System == S100) && !p.WithoutBaseModule) Fail(serrnobasemodule);
    AddCopy(modules, cover);
    AddCopy(modules, choice.taper);
    // Without a base module no base, base cover or wall width comes in; the monolithic base was
    // taken off in GenerateManhole.
    if (p.WithoutBaseModule) return static_cast<qint64>(levelDiff) - H(cover) - H(choice.taper);
    AddCopy(modules, choice.base);
    // AddCopy skips a null base, and the base cover is queried only for a real one.
    if (choice.base) AddBaseCover(ctx, p, modules, choice.base);
    return static_cast<qint64>(levelDiff) - H(cover) - H(choice.taper) - H(choice.base) + WW(choice.base);
}

// Systems "80", "100" and "VA", and each part of a mixed manhole.
void GenerateStack(CatalogueContext& ctx, const GenerateManholeParams& p, int levelDiff, GenerateManholeResult& r)
{
    TModuleList bases;
    TModuleList tapers;
    const qint64 fixedRest = BuildFixedParts(ctx, p, levelDiff, r.Modules, bases, tapers);
    // A negative rest means the fixed pieces alone are taller than the level difference.
    if (fixedRest < 0) Fail(serrleveldifftoolow);
    // Only a catalogue row with a negative height could leave more than the level difference.
    if (fixedRest > kMaxLevelDiffMM) Fail();
    // Here the rest lies in 0..kMaxLevelDiffMM, so the int keeps its value.
    int rest = static_cast<int>(fixedRest);
    if (rest > 0) {
        TModuleList shafts;
        if (!QueryUsableModules(ctx, shafts, QStringLiteral("AGY"), false, false, false, p.WeightLimit,
                                p.RubberJointing, false, p.WallWidth, p.Ladder, p.ManufacturerCode, p.System) ||
            shafts.empty())
            Fail();
        // Shafts go first; FillWithModules returns the height it could not fill.
        rest = FillWithModules(p.System, r.Modules, rest, shafts);
        // Rings are added only to a whole non-"VA" manhole or an "80" upper part. A "100" lower
        // part leaves its rest to the upper part, which is given the total minus what the lower
        // part built.
        if (rest > 0 && (!p.PartOfMixed || p.System == S80) && p.System != SVA) {
            TModuleList rings;
            if (!QueryUsableModules(ctx, rings, QStringLiteral("SZGY"), false, false, false, 0, false, false, 0, false,
                                    p.ManufacturerCode, QString()) ||
                rings.empty())
                Fail();
            rest = FillWithModules(p.System, r.Modules, rest, rings);
        }
        // A "VA" stack may stay short by up to 50 mm; more than that fails.
        if (p.System == SVA && rest > 50) Fail();
    }
    SortModulesByType(r.Modules);
    // The height actually built: levelDiff 3000 with rest 30 gives 2970.
    r.EffLevelDiff = levelDiff - rest;
    if (p.RubberJointing) {
        int jointed = 0;
        for (const auto& module : r.Modules)
            if (!dynamic_cast<const TCoverModule*>(module.get()) && !dynamic_cast<const TAdjModule*>(module.get()))
                ++jointed;
        // Only pieces that are neither covers nor adjusting rings take a rubber ring, one per
        // joint between neighbours, so 5 such pieces give 4 rings.
        r.RubberRingCount = jointed - 1;
    }
}

// A "100" lower part carrying the connectors and base, under an "80" upper part with cover and taper.
void GenerateMixed(CatalogueContext& ctx, const GenerateManholeParams& p, int levelDiff, GenerateManholeResult& r)
{
    // The lower part is generated recursively as a "100" stack of its own height with no cover or
    // taper. Its messages are turned off so that only the outer call reports.
    GenerateManholeParams lowerParams = p;
    lowerParams.System = S100;
    lowerParams.LevelDiff = p.LowerPartHeight;
    lowerParams.LowerPartHeight = 0;
    lowerParams.PartOfMixed = true;
    lowerParams.ShowMessages = false;
    lowerParams.TaperModule = nullptr;
    lowerParams.CoverModule = nullptr;
    GenerateManholeResult lower;
    // An empty module list counts as a failure just as a false return does.
    if (!GenerateManhole(ctx, lowerParams, lower) || lower.Modules.empty()) Fail(serrlowerpartfailed);
    r.LowerPartEffHeight = lower.EffLevelDiff;
    CopyModules(r.Modules, lower.Modules, false);

    GenerateManholeParams upperParams = p;
    upperParams.System = S80;
    // The upper part gets what the lower part actually built taken off the total, so a lower part
    // shortfall moves up: 4000 − 1950 leaves 2050 for the upper part.
    upperParams.LevelDiff = levelDiff - r.LowerPartEffHeight;
    upperParams.PartOfMixed = true;
    upperParams.ShowMessages = false;
    // The base module and the connectors belong to the lower part only.
    upperParams.BaseModule = nullptr;
    upperParams.PCUs = nullptr;
    GenerateManholeResult upper;
    if (!GenerateManhole(ctx, upperParams, upper) || upper.Modules.empty()) Fail(serrupperpartfailed);
    CopyModules(r.Modules, upper.Modules, true);
    r.EffLevelDiff = r.LowerPartEffHeight + upper.EffLevelDiff;
    // The extra ring seals the joint between the two parts.
    if (p.RubberJointing) r.RubberRingCount = lower.RubberRingCount + upper.RubberRingCount + 1;
}

// ErrorText and Message are left alone here; GenerateManhole clears them itself at its start.
void ClearResult(GenerateManholeResult& r)
{
    r.Modules.clear();
    r.EffLevelDiff = 0;
    r.RubberRingCount = 0;
    r.LowerPartEffHeight = 0;
}

} // namespace

bool GenerateManhole(CatalogueContext& ctx, const GenerateManholeParams& p, GenerateManholeResult& r)
{
    ClearResult(r);
    r.ErrorText.clear();
    r.Message.clear();
    // The monolithic base height is taken off in 64 bits and clamped to int. Out-of-range lengths
    // are then refused by ParametersValid through LengthsValid.
    const qint64 reduced =
        p.WithoutBaseModule ? static_cast<qint64>(p.LevelDiff) - p.MissingBaseHeight : static_cast<qint64>(p.LevelDiff);
    const int levelDiff =
        static_cast<int>(std::clamp<qint64>(reduced, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    try {
        if (!ParametersValid(p, levelDiff)) Fail();
        if (p.System == S80 || p.System == S100 || p.System == SVA)
            GenerateStack(ctx, p, levelDiff, r);
        else if (p.System == SAK)
            GenerateMixed(ctx, p, levelDiff, r);
        else
            Fail();
        return true;
    } catch (const GenerationFailed& failure) {
        ClearResult(r);
        r.ErrorText = failure.message;
        // The level difference is shown in whole centimetres by integer division: 2975 mm shows as
        // 297.
        r.Message = Format(GetResString(serrgenfailed), levelDiff / 10);
        if (!failure.message.isEmpty()) r.Message += QStringLiteral("\r\n") + failure.message;
        // Parts of a mixed manhole have ShowMessages false, so a failure in a part shows one box
        // from the outer call.
        if (p.ShowMessages) ctx.prompter.error(r.Message);
        return false;
    }
}

bool GenerateFromPage(CatalogueContext& ctx, const GenerateManholeParams& params, const BMCHoleInput& hole,
                      GenerateManholeResult& result)
{
    // A failed generation has already set its message and cleared the result.
    if (!GenerateManhole(ctx, params, result)) return false;
    // The page's connectors are appended only after a successful generation.
    if (params.PCUs) CopyModules(result.Modules, *params.PCUs, false);
    if (QueryBMCHole(ctx, params.SelectedBaseModule)) {
        TModuleList holes;
        const TCheckResult read = GetBMCModules(holes, hole, false, ctx.prompter);
        // A failed hole read clears the modules and passes its message in ErrorText; Message stays
        // empty from the start of GenerateManhole.
        if (!read.Ok) {
            ClearResult(result);
            result.ErrorText = read.Message;
            return false;
        }
        CopyModules(result.Modules, holes, false);
    }
    // Equal pieces are merged into quantities.
    MergeModules(result.Modules);
    return true;
}

int FillWithModules(const QString& system, TModuleList& modules, int height, TModuleList& candidates)
{
    // Outside "VA", at most one 250 mm candidate is considered. It is added once, only when the
    // part of the height below 100 is at least 50 and the height reaches 250, and it is then
    // removed from the caller's list either way, so the greedy pass never uses it. 1370 has 70
    // below 100, so it adds 250 and leaves 1120; 1320 has 20, so the 250 is only dropped.
    if (system != SVA) {
        const int below100 = height % 100;
        for (size_t i = candidates.size(); i-- > 0;) {
            if (H(candidates[i].get()) != 250) continue;
            if (below100 >= 50 && 250 <= height) {
                AddCopy(modules, candidates[i].get());
                height -= 250;
            }
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    SortModulesByHeight(candidates);
    for (auto it = candidates.rbegin(); it != candidates.rend() && height > 0; ++it) {
        const int h = H(it->get());
        // A catalogue row without height would never fill anything.
        if (h <= 0) continue;
        // Each height is used as many times as it fits before a shorter one is tried: 1120 with
        // heights 1000 and 500 takes one 1000 and returns 120.
        while (h <= height) {
            AddCopy(modules, it->get());
            height -= h;
            if (height == 0) return 0;
        }
    }
    return height;
}

// Sorts candidates in place and returns the tallest whose stack fits within limit, or null. In
// base mode the candidate is the base and other is the taper; otherwise the candidate is the taper
// and other is the base, whose wall width is given back.
const TModule* ChooseStackModule(bool baseMode, TModuleList& candidates, const TModule* other, const TModule* cover,
                                 int limit)
{
    SortModulesByHeight(candidates);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const TModule* m = it->get();
        const qint64 total = baseMode ? static_cast<qint64>(H(cover)) + H(other) + H(m) - WW(m)
                                      : static_cast<qint64>(H(cover)) + H(m) + H(other) - WW(other);
        if (total <= limit) return m;
    }
    return nullptr;
}

// The widest connector's lower diameter sets the height limit: up to 500 allows bases up to 1000
// mm, 501 to 800 allows up to 1300, and wider connectors set no height limit.
void FilterBasesForPCUs(CatalogueContext& ctx, TModuleList& bases, const TModuleList& pcus)
{
    int maxDiameter = 0;
    for (const auto& pcu : pcus)
        maxDiameter = std::max(maxDiameter, static_cast<int>(pcu->LowerDiameter));
    const QStringList captions = DefaultPCURowCaptions();
    // The list is walked from its end so that erasing a base does not shift any that are not yet
    // visited.
    for (size_t i = bases.size(); i-- > 0;) {
        const int height = H(bases[i].get());
        const bool tooTall =
            (maxDiameter <= 500 && height > 1000) || (maxDiameter > 500 && maxDiameter <= 800 && height > 1300);
        if (tooTall || !CheckPCURules(ctx, pcus, bases[i].get(), QString(), false, captions).Ok)
            bases.erase(bases.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace kelvada
