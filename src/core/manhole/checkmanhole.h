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

// Rules 1 to 22 of the manhole page. Connector rows and the base module are checked against the
// catalogue; a failing catalogue read has shown its query box and fails with an empty message.
CheckManholeResult CheckManholeValues(CatalogueContext& ctx, const ManholePageValues& values);

} // namespace kelvada
