#pragma once
// The whole string table: every entry of every group with its built-in text. Entries used in code are
// declared next to their users (AppConsts::serrdbquery in shell/resstrings.h, ManholeTexts, ...); the
// table lists them, plus the entries only language files and code-keyed families reach
// ("SCapCtryName_HU", "SRefHelpFile_miUserGuide"). Language files are checked against this table, and
// the reference language file is written from it.

#include "shell/resstrings.h"

#include <QList>

namespace kelvada {

const QList<ResString>& StringTable();

// The current text of an entry of the table by group and name (without regard to case): its
// language text or built-in text; "" when the table has no such entry. For code-keyed families:
// GetTableString("AppConsts", "SCapCtryName_" + code).
QString GetTableString(const QString& group, const QString& name);

// The widget library's texts: buttons and captions of the message and input boxes.
namespace LCLStrConsts {
inline constexpr ResString rsmbyes{"LCLStrConsts", "rsMbYes", "&Yes"};
inline constexpr ResString rsmbno{"LCLStrConsts", "rsMbNo", "&No"};
inline constexpr ResString rsmbok{"LCLStrConsts", "rsMbOK", "&OK"};
inline constexpr ResString rsmbcancel{"LCLStrConsts", "rsMbCancel", "Cancel"};
} // namespace LCLStrConsts

} // namespace kelvada
