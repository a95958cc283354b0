/*
 * Validates the manhole page's values in a fixed order and turns the first rule that fails into a
 * CheckManholeResult holding its message and the control to focus. CheckFields runs the plain
 * field rules by throwing exceptions, and CheckManholeValues catches them as ECheckFailed and
 * converts them. The connector rules, the base module rules and the cover hole rule run only when
 * a base module is used. A lower part below its minimum in the "AK" system sets a warning and does
 * not fail the check.
 */
#include "manhole/checkmanhole.h"

#include "manhole/checkpcumodules.h"
#include "manhole/manholetexts.h"
#include "shell/exceptions.h"
#include "shell/textformat.h"
#include "shell/valuereaders.h"

namespace kelvada {

namespace {

using namespace ManholeTexts;

// A required non-negative integer field.
int RequiredInt(const QString& text, const QString& control)
{
    // Empty text fails as not filled. Any text that StrToNonNegInt rejects is rethrown as
    // EInvalidValue naming this control, so the page focuses the right field.
    if (text.isEmpty()) throw EFieldNotFilled(control);
    try {
        return StrToNonNegInt(text);
    } catch (const EInvalidValue&) {
        throw EInvalidValue(control);
    }
}

// A value of the field in its unit, at most `maximum` millimetres.
void CheckUpperBound(int value, int minimum, int maximumMM, int unitMM, const QString& control)
{
    // Integer division turns the millimetre bound into a bound in the field's unit: 30000 mm with
    // a unit of 10 lets the field hold at most 3000.
    const int maximum = maximumMM / unitMM;
    if (value > maximum) throw ENotInInterval(minimum, maximum, control);
}

void CheckOptionalNumber(const QString& text, const QString& control)
{
    // Non-empty text only has to parse as a locale number; the parsed value is discarded.
    double value = 0;
    if (!text.isEmpty() && !ParseLocaleFloat(text, value)) throw EInvalidValue(control);
}

// The integer of a hole field; an empty or invalid text counts as 0.
int HoleValue(const QString& text)
{
    // Trimmed text that toInt cannot read, including empty text, gives 0, which CheckHole treats
    // as not filled.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Rules 1 to 18: the fields of the page.
void CheckFields(const ManholePageValues& v, int& levelDiff, int& lowerPart)
{
    // Keeps the division in CheckUpperBound valid: a unit of 0 or less counts as 1 mm.
    const int unit = std::max(1, v.LengthUnitMM);
    levelDiff = RequiredInt(v.LevelDiff, QStringLiteral("eMnhLevelDiff"));
    CheckUpperBound(levelDiff, 0, kMaxLevelDiffMM, unit, QStringLiteral("eMnhLevelDiff"));
    CheckOptionalNumber(v.SurfLevel, QStringLiteral("eMnhSurfLevel"));
    CheckOptionalNumber(v.FlowLevel, QStringLiteral("eMnhFlowLevel"));
    if (v.System.isEmpty()) throw EFieldNotFilled(QStringLiteral("cbMnhSystem"));
    if (!v.WallWidthSelected) throw EFieldNotFilled(QStringLiteral("cbMnhWallWidth"));
    if (!v.FlangedJointing && !v.RubberJointing)
        throw ECheckFailed(GetResString(serrjointingtype), QStringLiteral("cbMnhWallWidth"));
    // Only the "AK" system reads a lower part, whose height must be strictly below the level
    // difference; for other systems lowerPart stays at the caller's 0.
    if (v.System == QLatin1String("AK")) {
        lowerPart = RequiredInt(v.LPHeight, QStringLiteral("eMnhLPHeight"));
        if (lowerPart >= levelDiff)
            throw EInvalidValue(GetResString(serrlowerparttoohigh), QStringLiteral("eMnhLPHeight"));
    }
    // The ring number is optional. When it is given with rubber jointing it must be a non-negative
    // integer, but its value is not kept.
    if (v.RubberJointing && !v.RubRingNo.isEmpty()) RequiredInt(v.RubRingNo, QStringLiteral("eMnhRubRingNo"));
    if (!v.Cover) throw EFieldNotFilled(QStringLiteral("cbMnhCoverModule"));
    const int coverThickness = RequiredInt(v.CoverThickness, QStringLiteral("eMnhCoverThickness"));
    // RequiredInt accepts 0, so a zero thickness is refused here. The bound is already in
    // millimetres, so the unit passed is 1.
    if (coverThickness == 0) throw EInvalidValue(QStringLiteral("eMnhCoverThickness"));
    CheckUpperBound(coverThickness, 1, kMaxCoverThicknessMM, 1, QStringLiteral("eMnhCoverThickness"));
    if (v.WOBasemodule) {
        const int height = RequiredInt(v.MBMHeight, QStringLiteral("eMnhMBMHeight"));
        // The monolithic base height must lie strictly between 0 and the level difference, both in
        // the field's unit.
        if (height <= 0 || height >= levelDiff)
            throw EInvalidValue(GetResString(serrmbmheight), QStringLiteral("eMnhMBMHeight"));
        CheckUpperBound(height, 1, kMaxMonolithicBaseMM, unit, QStringLiteral("eMnhMBMHeight"));
    }
}

// Rule 21: the hole of a base module cover.
void CheckHole(const BMCHoleInput& hole)
{
    if (!hole.HoleType) throw ECheckFailed(GetResString(serrbmctype), QStringLiteral("cbMnhBMCType"));
    // Only the hole type "LYUK" carries a diameter and distances; any other chosen type passes.
    if (hole.HoleType->Code != QLatin1String("LYUK")) return;
    const int dm = HoleValue(hole.Diameter);
    const int td = HoleValue(hole.TopDistance);
    const int ld = HoleValue(hole.LeftDistance);
    const auto notFilled = [](const ResString& text, const char* control) {
        return ECheckFailed(GetResString(text), QLatin1String(control));
    };
    if (dm == 0) throw notFilled(serrbmcdm, "eMnhMBCDm");
    if (td == 0) throw notFilled(serrbmctd, "eMnhMBCTD");
    if (ld == 0) throw notFilled(serrbmcld, "eMnhMBCLD");
    // The hole's centre must stay half the diameter plus 100 away from each edge of the 1800
    // square. With diameter 600 the margin is 400, so each distance must lie between 400 and 1400.
    const double margin = dm / 2.0 + 100;
    if (td < margin) throw ECheckFailed(GetResString(serrbmctdsmall), QStringLiteral("eMnhMBCTD"));
    if (ld < margin) throw ECheckFailed(GetResString(serrbmcldsmall), QStringLiteral("eMnhMBCLD"));
    if (td + margin > 1800) throw ECheckFailed(GetResString(serrbmctdbig), QStringLiteral("eMnhMBCTD"));
    if (ld + margin > 1800) throw ECheckFailed(GetResString(serrbmcldbig), QStringLiteral("eMnhMBCLD"));
}

} // namespace

CheckManholeResult CheckManholeValues(CatalogueContext& ctx, const ManholePageValues& values)
{
    CheckManholeResult result;
    // Marks the shared result as failed, fills in the message and control, and returns a copy, so
    // every early return below has the same shape.
    const auto fail = [&result](const QString& message, const QString& control) {
        result.Ok = false;
        result.Message = message;
        result.Control = control;
        return result;
    };
    int levelDiff = 0;
    int lowerPart = 0;
    try {
        CheckFields(values, levelDiff, lowerPart);
    } catch (const ECheckFailed& failure) {
        return fail(failure.message(), failure.control());
    }
    // The connector rules and the hole rule apply only with a base module; a monolithic base skips
    // them.
    if (!values.WOBasemodule) {
        TModuleList pcus;
        // A failed read of the connector rows ends the check with the read's own message and
        // control.
        const TCheckResult read = GetPCUModules(pcus, values.PCURows, false, ctx.prompter);
        if (!read.Ok) return fail(read.Message, read.Control);
        const QStringList captions = values.PCURowCaptions.isEmpty() ? DefaultPCURowCaptions() : values.PCURowCaptions;
        // All rules of the page; the page shows the message itself.
        const TCheckResult pcuCheck = CheckPCURules(ctx, pcus, values.BaseModule, values.System, true, captions);
        if (!pcuCheck.Ok) return fail(pcuCheck.Message, pcuCheck.Control);
        // A passing check can still carry a message, such as the no-outflow case of "VA"; it
        // becomes a notice rather than a failure.
        if (!pcuCheck.Message.isEmpty()) {
            result.Notice = pcuCheck.Message;
            result.NoticeControl = pcuCheck.Control;
        }
        // The hole rule runs only when QueryBMCHole is true for the chosen base module.
        if (QueryBMCHole(ctx, values.BaseModule)) {
            try {
                CheckHole(values.Hole);
            } catch (const ECheckFailed& failure) {
                return fail(failure.message(), failure.control());
            }
        }
    }
    if (values.System == QLatin1String("AK")) {
        // The minimum is in centimetres: 60 without a base module, 115 with one. It is compared in
        // millimetres in 64 bits, so 11 with unit 10 gives 110 < 1150, which sets the warning
        // without failing.
        const int minimum = values.WOBasemodule ? 60 : 115;
        if (static_cast<qint64>(lowerPart) * std::max(1, values.LengthUnitMM) < minimum * 10LL)
            result.Warning = Format(GetResString(swrnlowparttoolow), minimum);
    }
    return result;
}

} // namespace kelvada
