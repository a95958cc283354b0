#pragma once
// The manhole page as a plain record: the texts of its fields, its flags and the modules chosen in its
// lists. The page copies its controls into TManholeValues; the check, the generation and the save
// work on the record. For change detection the record is reduced to TManholeState, which names the
// chosen modules by catalogue row id and so outlives the lists they were chosen from: the state
// taken after loading is the stored record as the page shows it.

#include "manhole/checkmanhole.h"

#include <vector>

namespace kelvada {

struct TManholeValues : ManholePageValues {
    int WallWidth = 0; // 0: none chosen
    bool Ladder = false;
    bool Cunette = false;
    bool SludgePit = false;
    bool AutoCalcRubRingNo = false;
    const TModule* Taper = nullptr;
    QString Notes;
    // The base module is closed by a cover that takes a hole (the hole group is shown).
    bool HoleApplies = false;
};

struct TPCURowState {
    int TypeID = 0;
    QString Diameter;
    QString FallHeight;
    QString DirAngle;
    friend bool operator==(const TPCURowState&, const TPCURowState&) = default;
};

struct TManholeState {
    QString LevelDiff;
    QString SurfLevel;
    QString FlowLevel;
    QString System;
    int WallWidth = 0;
    bool Ladder = false;
    bool WOBasemodule = false;
    QString MBMHeight;
    bool Cunette = false;
    bool SludgePit = false;
    bool FlangedJointing = false;
    bool RubberJointing = false;
    QString LPHeight;
    int CoverID = 0;
    int TaperID = 0;
    int BaseID = 0;
    QString CoverThickness;
    std::vector<TPCURowState> PCURows;
    bool HoleApplies = false;
    int HoleTypeID = 0;
    int HoleDiameter = 0;
    int HoleTop = 0;
    int HoleLeft = 0;
    QString RubRingNo;
    bool AutoCalcRubRingNo = false;
    QString Notes;
};

TManholeState StateOf(const TManholeValues& values);

// Whether the page differs from the loaded state. The lower part counts in "AK" only, the rubber ring
// count with rubber jointing only, the hole only while the chosen base module takes one, and the notes
// (without trailing blanks and control characters) only with IncludeNotes. Without IncludeRings the
// rubber ring count is left out too: what remains are the values that change the stack.
bool ManholeStateDiffers(const TManholeState& page, const TManholeState& loaded, bool includeNotes,
                         bool includeRings = true);

// The integer of a field; 0 for an empty or invalid text.
int IntegerOrZero(const QString& text);

} // namespace kelvada
