#pragma once
// The manufacturer and currency choices of the project page and the currency lookups.

#include "db/access.h"
#include "shell/holders.h"

#include <QList>
#include <QStringList>

namespace kelvada {

class Prompter;

// One manufacturer: its name for the list; the pair (manufacturer code, currency of its country).
struct TManufacItem {
    QString megnev;
    TStringPairHolder codes;
};

// The manufacturers grouped by country code, then by name; a query error shows its message and
// leaves the rows read so far.
bool QueryManufacturers(Dataset& ds, QList<TManufacItem>& items, Prompter& prompter);
// The distinct currency codes of all countries.
bool QueryCurrencyCodes(Dataset& ds, QStringList& codes, Prompter& prompter);

// The currency of a manufacturer's country and the currency of a project.
bool QueryCurrencyOfManufac(Dataset& ds, const QString& manufacCode, QString& currency, Prompter& prompter);
bool QueryCurrencyOfProject(Dataset& ds, int projectAzon, QString& currency, Prompter& prompter);

} // namespace kelvada
