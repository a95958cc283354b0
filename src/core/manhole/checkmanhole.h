#pragma once
// The check of the manhole page before saving, as a function of the page's values: the rules run in
// order and the first failure gives its message and the control to focus. The page reads its
// controls into ManholePageValues, shows what the result says and focuses the control.

#include "manhole/basemodulecover.h"
#include "manhole/catalogueaccess.h"
#include "manhole/checkresult.h"
#include "manhole/pcurows.h"

#include <QStringList>

namespace kelvada {

// Lengths no real manhole reaches, in millimetres; larger values are refused by the check, so that no
// sum of the generator leaves int: the level difference, the thickness of a cover and the height of
// a monolithic base.
inline constexpr int kMaxLevelDiffMM = 30000;
inline constexpr int kMaxCoverThicknessMM = 10000;
inline constexpr int kMaxMonolithicBaseMM = 10000;

struct ManholePageValues {
    QString LevelDiff; // eMnhLevelDiff (cm)
    QString SurfLevel; // eMnhSurfLevel (m)
    QString FlowLevel; // eMnhFlowLevel (m)
    QString System;    // code of the selected cbMnhSystem item; empty: none
    bool WallWidthSelected = false;
    bool FlangedJointing = false;
    bool RubberJointing = false;
    QString LPHeight;  // eMnhLPHeight (cm)
    QString RubRingNo; // eMnhRubRingNo
    const TModule* Cover = nullptr;
    QString CoverThickness; // eMnhCoverThickness (mm)
    bool WOBasemodule = false;
    QString MBMHeight; // eMnhMBMHeight (cm)
    std::vector<PCURowInput> PCURows;
    const TModule* BaseModule = nullptr; // selected in cbMnhBaseModule
    BMCHoleInput Hole;
    QStringList PCURowCaptions; // empty: the default captions
    // Millimetres per unit of LevelDiff, LPHeight and MBMHeight: 10 on the page (centimetres), 1 where
    // they are typed in millimetres (the command line).
    int LengthUnitMM = 10;
};

struct CheckManholeResult {
    bool Ok = true;
    // The failure: message (error box) and the control to focus.
    QString Message;
    QString Control;
    // A message shown as an error box without failing the check (a sinkhole without outflow).
    QString Notice;
    QString NoticeControl;
    // The warning shown after a passed check (a mixed manhole's lower part below the minimum).
    QString Warning;
};

// Rules 1 to 22 of the manhole page, with the bounds above ("Invalid value. It must be between %d
// and %d." in the field's unit). Connector rows and the base module are checked against the
// catalogue; a failing catalogue read has shown its query box and fails with an empty message.
CheckManholeResult CheckManholeValues(CatalogueContext& ctx, const ManholePageValues& values);

} // namespace kelvada
