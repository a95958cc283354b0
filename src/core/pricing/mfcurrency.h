#pragma once
// Keeping a project's exchange rate valid after its manufacturer's country changed currency.

#include "db/access.h"

namespace kelvada {

class Prompter;
class TCurrencyTable;

// When the currency recorded for the project differs from the current currency of its manufacturer
// and some used modules have no price row, asks for the rate between the two and freezes their
// current list prices, converted into the recorded currency, as price rows. False cancels the
// caller (a failure, an empty answer, or an invalid rate; messages shown).
bool CheckMfCurrency(Dataset& ds, const TCurrencyTable& currencies, int projectAzon, Prompter& prompter);

} // namespace kelvada
