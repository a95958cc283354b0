/*
 * Checks a manhole's pipe connector units against each other and against the chosen base module.
 * The base module's diameter range, socket limit, angle step and per-diameter minimum angular
 * distances are read from the catalogue. CheckPCURules keeps only the connectors from the module
 * list, applies the outflow rule, then CheckAgainstBase, then the same-angle rule. CheckPCUModules
 * wraps it and shows any non-empty message through the prompter. Each failure names the control of
 * the offending row, built from the row number held in Count.
 */
#include "manhole/checkpcumodules.h"

#include "db/sqltext.h"
#include "manhole/manholetexts.h"
#include "manhole/pcurows.h"
#include "shell/prompter.h"
#include "shell/textformat.h"

#include <optional>

namespace kelvada {

using namespace ManholeTexts;

namespace {

QString RowControl(const char* name, int row)
{
    // A control name is the base name followed by the row number: "eMnhPCUAngle" with row 3 gives
    // "eMnhPCUAngle3".
    return QLatin1String(name) + QString::number(row);
}

QString RowName(const QStringList& captions, int row)
{
    // Rows count from 1. A row beyond the captions gets an empty name, because QStringList::value
    // returns a default string when out of range.
    QString caption = captions.value(row - 1);
    return caption.replace(QLatin1Char(':'), QLatin1Char(' '));
}

struct BaseLimits {
    int minDm = 0;
    int maxDm = 0;
    int maxHoleDm = 0;
    // Starting step of 5 degrees; ReadBaseLimits overwrites it from the catalogue.
    int step = 5;
};

bool ReadBaseLimits(CatalogueContext& ctx, const TModule& base, BaseLimits& limits)
{
    const auto read = [&](const char* column, int& value) {
        return QueryCatalogueInteger(
            ctx,
            FormatSQL(QStringLiteral("SELECT %s FROM elem WHERE tipuskod='%s' AND elemkod='%s'"),
                      SqlRaw{QLatin1String(column)}, base.TypeCode(), base.Code),
            value);
    };
    // The four limits are read in order and the first failed read stops the rest. The coalesce
    // makes a null step 5.
    return read("minkgatm", limits.minDm) && read("maxkgatm", limits.maxDm) && read("maxlyukatm", limits.maxHoleDm) &&
           read("coalesce(ISZLEPESKOZ,5)", limits.step);
}

// The minimum angular distance for a connector diameter on the base module, when a rule covers it.
std::optional<int> StepOf(CatalogueContext& ctx, const TModule& base, int diameter)
{
    const SqlRaw d{QString::number(diameter)};
    int count = 0;
    // A failed count, or a diameter that no ISZKORLAT row covers, gives no step, so that connector
    // takes part in no distance check.
    if (!QueryCatalogueInteger(ctx,
                               FormatSQL(QStringLiteral("SELECT count(*) FROM ISZKORLAT WHERE tipuskod='%s' AND "
                                                        "elemkod='%s' and %s between ATMEROTOL and ATMEROIG"),
                                         base.TypeCode(), base.Code, d),
                               count, false) ||
        count <= 0)
        return std::nullopt;
    // A null step in the matching row reads as 0, which the distance check treats as no
    // requirement from this side.
    int step = 0;
    if (!QueryCatalogueInteger(ctx,
                               FormatSQL(QStringLiteral("SELECT coalesce(ISZLEPESKOZ,0) FROM ISZKORLAT WHERE "
                                                        "tipuskod='%s' AND elemkod='%s' and %s between ATMEROTOL and "
                                                        "ATMEROIG"),
                                         base.TypeCode(), base.Code, d),
                               step, false))
        return std::nullopt;
    return step;
}

// The rules of one connector against the base module (socket, customer, catalogue range, fall, step).
std::optional<TCheckResult> CheckConnector(const TPCUModule& c, const TMainModule& base, const BaseLimits& limits)
{
    // Count holds the row number used to name the control to focus.
    const int row = c.Count;
    if (IsSocketCode(c.Code)) {
        // A base module whose maximum hole diameter is 0 takes no socket. Otherwise that maximum
        // caps the socket's diameter.
        if (limits.maxHoleDm == 0)
            return TCheckResult::Failure(GetResString(serrnosocketcunette), RowControl("cbMnhPCUType", row));
        if (c.LowerDiameter > limits.maxHoleDm)
            return TCheckResult::Failure(Format(GetResString(serrallowedmax), limits.maxHoleDm),
                                         RowControl("eMnhPCUDm", row));
    } else if (IsCustomerConnectorCode(c.Code)) {
        // A customer connector may reach the base's inner height, which is its height less the
        // wall and 100: 1200 − 150 − 100 = 950.
        const int innerHeight = base.Height - base.WallWidth - 100;
        if (static_cast<qint64>(c.LowerDiameter) > innerHeight)
            return TCheckResult::Failure(Format(GetResString(serrallowedmax), innerHeight),
                                         RowControl("eMnhPCUDm", row));
    } else if (c.LowerDiameter < limits.minDm || c.LowerDiameter > limits.maxDm) {
        // Every other connector must lie within the base module's catalogue diameter range, and
        // the range is named in the message.
        return TCheckResult::Failure(Format(GetResString(AppConsts::serrnotininterval), limits.minDm, limits.maxDm),
                                     RowControl("cbMnhPCUType", row));
    }
    // In 64 bits: the diameter is typed and may be as large as an int holds.
    const qint64 maxFall = static_cast<qint64>(base.Height) - base.WallWidth - c.LowerDiameter - 100;
    // The fall may use only the height left above the pipe: height 1200, wall 150 and diameter 300
    // allow a fall of at most 650.
    if (c.FallHeight > maxFall)
        return TCheckResult::Failure(Format(GetResString(serrfalltoobig), c.FallHeight, maxFall),
                                     RowControl("eMnhPCUFall", row));
    // The direction angle must be a multiple of the base module's step; a step of 0 lifts this
    // rule.
    if (limits.step != 0 && c.DirAngle % limits.step != 0)
        return TCheckResult::Failure(Format(GetResString(serrdiranglemultiple), limits.step),
                                     RowControl("eMnhPCUAngle", row));
    return std::nullopt;
}

std::optional<TCheckResult> CheckAgainstBase(CatalogueContext& ctx, const std::vector<const TPCUModule*>& pcus,
                                             const TMainModule& base, const QStringList& captions)
{
    BaseLimits limits;
    if (!ReadBaseLimits(ctx, base, limits)) return TCheckResult::Failure({}, {});
    // Each connector's step is read at most once and only when first needed, because the pair
    // checks ask for the same connector's step again.
    std::vector<std::optional<int>> steps(pcus.size());
    std::vector<bool> stepsRead(pcus.size(), false);
    const auto stepOf = [&](size_t i) {
        if (!stepsRead[i]) {
            steps[i] = StepOf(ctx, base, pcus[i]->LowerDiameter);
            stepsRead[i] = true;
        }
        return steps[i];
    };
    // Row i is checked alone and then against each later row. A pair failure at i is therefore
    // reported before the single-row rules of later rows are reached.
    for (size_t i = 0; i < pcus.size(); ++i) {
        const TPCUModule& c = *pcus[i];
        if (auto failure = CheckConnector(c, base, limits)) return failure;
        const auto cStep = stepOf(i);
        if (!cStep) continue;
        for (size_t k = i + 1; k < pcus.size(); ++k) {
            const auto kStep = stepOf(k);
            if (!kStep) continue;
            // The distance is the plain difference of the two angles without wrapping past 360, so
            // 350 and 10 are 340 apart.
            const int distance = std::abs(c.DirAngle - pcus[k]->DirAngle);
            int violated = 0;
            // The earlier row's required distance is tried first, and a zero step on one side
            // defers to the other. With steps 30 and 45 and angles 90 and 120, the distance 30 is
            // not below 30 but is below 45, so 45 is reported.
            if (*cStep > 0 && distance < *cStep)
                violated = *cStep;
            else if (*kStep > 0 && distance < *kStep)
                violated = *kStep;
            // The message names both rows, and the later row's angle field takes the focus.
            if (violated > 0)
                return TCheckResult::Failure(Format(GetResString(serrdirangledistance), RowName(captions, c.Count),
                                                    RowName(captions, pcus[k]->Count), violated),
                                             RowControl("eMnhPCUAngle", pcus[k]->Count));
        }
    }
    return std::nullopt;
}

} // namespace

TCheckResult CheckPCURules(CatalogueContext& ctx, const TModuleList& list, const TModule* baseModule,
                           const QString& system, bool pageRules, const QStringList& captions)
{
    std::vector<const TPCUModule*> pcus;
    // Only TPCUModule entries are kept, in list order; every other module is ignored.
    for (const auto& module : list)
        if (const auto* pcu = dynamic_cast<const TPCUModule*>(module.get())) pcus.push_back(pcu);
    // With page rules the first connector must be row 1. If it is not, every system fails except
    // "VA", which passes with Ok true and the message as a notice.
    if (pageRules && (pcus.empty() || pcus.front()->Count != 1)) {
        if (system != QLatin1String("VA"))
            return TCheckResult::Failure(GetResString(serrnooutflow), QStringLiteral("cbMnhPCUType1"));
        return {true, GetResString(serrnopcuva), QStringLiteral("cbMnhPCUType1")};
    }
    // The base module rules apply only when the base module is a TMainModule.
    if (const auto* base = dynamic_cast<const TMainModule*>(baseModule))
        if (auto failure = CheckAgainstBase(ctx, pcus, *base, captions)) return *failure;
    if (pageRules) {
        // Every pair is compared once, from the last row backwards, and the later row of the first
        // equal pair found is named.
        for (size_t k = pcus.size(); k-- > 1;)
            for (size_t j = k; j-- > 0;)
                if (pcus[j]->DirAngle == pcus[k]->DirAngle)
                    return TCheckResult::Failure(GetResString(serrsamedirangle),
                                                 RowControl("eMnhPCUAngle", pcus[k]->Count));
    }
    return {};
}

QStringList DefaultPCURowCaptions()
{
    return {GetResString(scappcuoutflow), GetResString(scappcuinflow1), GetResString(scappcuinflow2),
            GetResString(scappcuinflow3)};
}

TCheckResult CheckPCUModules(CatalogueContext& ctx, const TModuleList& pcus, const TModule* baseModule,
                             const QString& system, bool showMessages, const QStringList& rowCaptions)
{
    TCheckResult result = CheckPCURules(ctx, pcus, baseModule, system, showMessages, rowCaptions);
    // A passing result that carries a notice is shown as well.
    if (showMessages && !result.Message.isEmpty()) ctx.prompter.error(result.Message);
    return result;
}

} // namespace kelvada
