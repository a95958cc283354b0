#pragma once
// The koruna/euro changeover of the Slovak list prices, checked at every start-up.

#include "db/access.h"

namespace kelvada {

class Prompter;
class TCurrencyTable;

inline constexpr double SKKPerEUR = 30.126;

// From 2009 on, a Slovakia still on "SKK" is switched to "EUR" and the list prices of its
// manufacturers are divided by 30.126, in one transaction. There is no way back: a clock set to a
// year before 2009 changes nothing, since converting prices back and forth would corrupt them.
// False (after the update error box) when the changeover failed; start-up then stops.
bool UpdateDBSKSpecific(Dataset& ds, const TCurrencyTable& currencies, int year, Prompter& prompter);
// The same with the year of the system date.
bool UpdateDBSKSpecific(Dataset& ds, const TCurrencyTable& currencies, Prompter& prompter);

} // namespace kelvada
