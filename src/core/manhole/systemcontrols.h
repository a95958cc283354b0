#pragma once
// What the choice of a manhole system decides on the page: the systems offered (only "100" when a
// ladder is needed), the wall widths, the number of connector rows, which controls of the system
// specific group take input, whether the jointing is fixed to flanged, the caption of the taper list
// and the jointing a wall width implies.

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvada {

// The codes of the systems offered, in list order.
QStringList SystemCodes(bool standardOnly);
// The wall widths of a system (mm), in list order.
QList<int> WallWidths(const QString& system);

struct TSystemControls {
    // Connector rows in use: 2 in the sinkhole system, otherwise 4.
    int PCURowCount = 4;
    // The taper list holds the sinkhole's upper modules ("Upper Module:").
    bool UpperModuleCaption = false;
    // The jointing is flanged as soon as the system is chosen.
    bool FlangedOnChoice = false;
    // Only the wall width and the sand trap of the system specific group take input (sinkhole).
    bool WallAndSludgePitOnly = false;
    // The lower part height (mixed manhole) and the without-base-module controls (all others).
    bool LowerPart = false;
    bool WithoutBaseModule = true;
    // The sinkhole always has a cunette, and its upper module is chosen by the generator.
    bool CunetteForced = false;
    bool TaperSelectable = true;
    // Base module and taper lists, and the angles of the inflow rows, take input.
    bool ModuleListsEnabled = true;
    bool InflowAnglesEnabled = true;
    // The generator tops the stack up with adjusting rings (not in the sinkhole system).
    bool UsesAdjustingRings = true;
};

TSystemControls SystemControlsFor(const QString& system);

enum class TJointing { None, Flanged, Rubber };
// The jointing a wall width implies: in "100" 90 mm is flanged and any other width rubber; the other
// systems keep the current jointing.
TJointing JointingForWall(const QString& system, int wallWidth, TJointing current);

} // namespace kelvada
