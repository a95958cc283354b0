/*
 * Maps a system code to the systems offered, its wall widths, the page's control settings and the
 * jointing a wall width implies; "VA" is the sinkhole system.
 */
#include "manhole/systemcontrols.h"

namespace kelvada {

QStringList SystemCodes(bool standardOnly)
{
    if (standardOnly) return {QStringLiteral("100")};
    return {QStringLiteral("80"), QStringLiteral("100"), QStringLiteral("AK"), QStringLiteral("VA")};
}

QList<int> WallWidths(const QString& system)
{
    if (system == QLatin1String("VA")) return {70};
    if (system == QLatin1String("100")) return {90, 120};
    // "80", "AK" and any unknown code offer only 90 mm.
    return {90};
}

TSystemControls SystemControlsFor(const QString& system)
{
    TSystemControls c;
    const bool sinkhole = system == QLatin1String("VA");
    c.PCURowCount = sinkhole ? 2 : 4;
    c.UpperModuleCaption = sinkhole;
    c.FlangedOnChoice = system == QLatin1String("80") || system == QLatin1String("AK") || sinkhole;
    c.WallAndSludgePitOnly = sinkhole;
    c.LowerPart = system == QLatin1String("AK");
    // Only the "AK" system loses the without-base-module controls.
    c.WithoutBaseModule = !c.LowerPart;
    c.CunetteForced = sinkhole;
    c.TaperSelectable = !sinkhole;
    c.ModuleListsEnabled = !sinkhole;
    c.InflowAnglesEnabled = !sinkhole;
    c.UsesAdjustingRings = !sinkhole;
    return c;
}

TJointing JointingForWall(const QString& system, int wallWidth, TJointing current)
{
    if (system != QLatin1String("100")) return current;
    // Example: in "100" a 120 mm wall gives rubber, while in "80" the current jointing stays.
    return wallWidth == 90 ? TJointing::Flanged : TJointing::Rubber;
}

} // namespace kelvada
