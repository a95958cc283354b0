#pragma once
// The levels of the manhole page: absolute levels in metres with two decimals, the level difference in
// whole centimetres, and what the user types into one of them does to the others. Also the height a
// stored stack leaves over against the level difference that was asked for.

#include <QString>

namespace kelvada {

// An absolute level as the page shows it: rounded half up to two decimals, "0.00" in the user's
// locale. Empty for an empty text; false when the text is not a number.
bool FormatLevelText(const QString& text, QString& formatted);

// The level difference in centimetres between two absolute levels in metres, rounded half up.
int LevelDiffFromLevels(double surface, double flow);

// The level fields of the page and the remembered level difference (tag; -1 forces a change).
struct TLevelFields {
    QString LevelDiff; // cm
    QString SurfLevel; // m
    QString FlowLevel; // m
    int LevelDiffTag = -1;
};

enum class TLevelSender { None, LevelDiff, SurfLevel, FlowLevel, Other };

// The level part of leaving a general parameter: a typed level difference replaces the absolute
// levels; both absolute levels give the level difference; a flow level not below the surface level
// clears the field just left; one absolute level beside a level difference clears both.
void LevelFieldExit(TLevelFields& fields, TLevelSender sender);

// The integer of the level difference field: -1 when empty or not a non-negative integer.
int LevelDiffValue(const QString& text);

// The height the stored stack lacks against the specified level difference (mm): the specified
// difference minus the effective one and the monolithic base.
int LeftoverHeight(int levelDiff, int effLevelDiff, int monolithicBase);
// "Leftover: 2.0 cm" in the user's locale.
QString LeftoverText(int leftover);
// Whether a leftover deserves a warning: it is larger than the smallest adjusting ring the system
// could have added (0: the system uses no rings, no warning).
bool LeftoverNeedsWarning(int leftover, int smallestRing);
// The tooltip of the warning.
QString LeftoverWarningText(int leftover, int smallestRing);

// "%.1f %s": a height in mm shown in centimetres with one decimal and the unit caption.
QString CentimetreText(int millimetres, const QString& unit);

} // namespace kelvada
