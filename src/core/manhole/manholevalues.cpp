/*
 * Reduces the page record to a TManholeState and compares two such states; this is how a save
 * tells a notes or rubber-ring change from one that reshapes the stack. StateOf copies the texts
 * and flags, names each module by its catalogue row id and reads the hole fields as integers.
 * ManholeStateDiffers then compares field by field, under rules that depend on the system, the
 * jointing and the hole flag.
 */
#include "manhole/manholevalues.h"

#include "shell/exceptions.h"
#include "shell/valuereaders.h"

namespace kelvada {

namespace {

int IdOf(const TModule* module)
{
    // A missing module gives 0, so an empty choice compares equal to another empty choice.
    return module ? module->ID : 0;
}

QString TrimRight(const QString& text)
{
    qsizetype end = text.size();
    // Cuts every trailing character with a code of 32 or less, spaces and control characters
    // alike: "note \r\n" gives "note".
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    return text.left(end);
}

} // namespace

int IntegerOrZero(const QString& text)
{
    try {
        // A text that StrToNonNegInt rejects with EInvalidValue also gives 0, so an invalid hole
        // field compares equal to an empty one.
        return text.isEmpty() ? 0 : StrToNonNegInt(text);
    } catch (const EInvalidValue&) {
        return 0;
    }
}

TManholeState StateOf(const TManholeValues& v)
{
    TManholeState s;
    s.LevelDiff = v.LevelDiff;
    s.SurfLevel = v.SurfLevel;
    s.FlowLevel = v.FlowLevel;
    s.System = v.System;
    s.WallWidth = v.WallWidth;
    s.Ladder = v.Ladder;
    s.WOBasemodule = v.WOBasemodule;
    s.MBMHeight = v.MBMHeight;
    s.Cunette = v.Cunette;
    s.SludgePit = v.SludgePit;
    s.FlangedJointing = v.FlangedJointing;
    s.RubberJointing = v.RubberJointing;
    s.LPHeight = v.LPHeight;
    s.CoverID = IdOf(v.Cover);
    s.TaperID = IdOf(v.Taper);
    s.BaseID = IdOf(v.BaseModule);
    s.CoverThickness = v.CoverThickness;
    for (const PCURowInput& row : v.PCURows)
        s.PCURows.push_back({IdOf(row.Type), row.Diameter, row.FallHeight, row.DirAngle});
    s.HoleApplies = v.HoleApplies;
    s.HoleTypeID = IdOf(v.Hole.HoleType);
    s.HoleDiameter = IntegerOrZero(v.Hole.Diameter);
    s.HoleTop = IntegerOrZero(v.Hole.TopDistance);
    s.HoleLeft = IntegerOrZero(v.Hole.LeftDistance);
    s.RubRingNo = v.RubRingNo;
    s.AutoCalcRubRingNo = v.AutoCalcRubRingNo;
    s.Notes = v.Notes;
    return s;
}

bool ManholeStateDiffers(const TManholeState& p, const TManholeState& l, bool includeNotes, bool includeRings)
{
    if (p.LevelDiff != l.LevelDiff || p.SurfLevel != l.SurfLevel || p.FlowLevel != l.FlowLevel ||
        p.System != l.System || p.WallWidth != l.WallWidth || p.Ladder != l.Ladder ||
        p.WOBasemodule != l.WOBasemodule || p.MBMHeight != l.MBMHeight || p.Cunette != l.Cunette ||
        p.SludgePit != l.SludgePit || p.FlangedJointing != l.FlangedJointing || p.RubberJointing != l.RubberJointing ||
        p.CoverID != l.CoverID || p.TaperID != l.TaperID || p.BaseID != l.BaseID ||
        p.CoverThickness != l.CoverThickness || p.PCURows != l.PCURows || p.AutoCalcRubRingNo != l.AutoCalcRubRingNo)
        return true;
    if (p.System == QLatin1String("AK") && p.LPHeight != l.LPHeight) return true;
    // Uses the page's own HoleApplies, so while it is off, values left in the hidden hole fields
    // never count as a change.
    if (p.HoleApplies && (p.HoleTypeID != l.HoleTypeID || p.HoleDiameter != l.HoleDiameter || p.HoleTop != l.HoleTop ||
                          p.HoleLeft != l.HoleLeft))
        return true;
    // A change of RubberJointing itself is already caught above. Here only the ring count is
    // compared, and only while the page uses rubber jointing.
    if (includeRings && p.RubberJointing && p.RubRingNo != l.RubRingNo) return true;
    return includeNotes && TrimRight(p.Notes) != TrimRight(l.Notes);
}

} // namespace kelvada
