#pragma once
// The hints of the manhole page's picture buttons: the dial of a connector row and the preview of
// the base module cover's hole.

#include "shell/resstrings.h"

namespace kelvada::ManholeTexts {

inline constexpr ResString shintpickangle{"AppConsts", "shintpickangle", "Pick the direction angle on the dial"};
inline constexpr ResString shintshowhole{"AppConsts", "shintshowhole", "Show the cover with its hole"};

} // namespace kelvada::ManholeTexts
