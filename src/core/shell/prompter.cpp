/*
 * Shows done of total as a percentage rounded half up; a total of zero or less shows 100.
 */
#include "shell/prompter.h"

#include "shell/rounding.h"

namespace kelvada {

void ProgressScope::step(int done, int total)
{
    progress_.setPosition(total > 0 ? static_cast<int>(RoundHalfUp(100.0 * done / total)) : 100);
}

} // namespace kelvada
