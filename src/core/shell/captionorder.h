#pragma once
// The order of captions shown to the user: the collation of the language in use, without regard to
// case. The language names its locale in the string table (AppConsts.slanguagelocale, "de_DE"), so
// German lists "Österreich" before "Ungarn" and Hungarian puts its accented letters where its
// alphabet has them; a language file that names no locale keeps the one in use.

#include "shell/resstrings.h"

#include <QString>

namespace kelvada {

// Negative, zero or positive as a sorts before, with or after b.
int CompareCaptions(const QString& a, const QString& b);

namespace AppConsts {
inline constexpr ResString slanguagelocale{"AppConsts", "slanguagelocale", "en_GB"};
} // namespace AppConsts

} // namespace kelvada
