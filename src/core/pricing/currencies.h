#pragma once
// The currency table of the running program (code -> sign and number of decimals), loaded once at
// start-up, and the display of amounts in a currency.

#include "db/access.h"
#include "shell/holders.h"

#include <QLocale>
#include <QMap>
#include <QString>

namespace kelvada {

class Prompter;

// Keyed by currency code; the pair holds the sign (`jel`) and the decimals as stored (`tjszam`).
class TCurrencyTable {
public:
    void clear() { entries_.clear(); }
    void add(const QString& code, const QString& sign, const QString& decimals);
    bool contains(const QString& code) const { return entries_.contains(code); }
    const TStringPairHolder* find(const QString& code) const;
    int count() const { return static_cast<int>(entries_.size()); }

private:
    QMap<QString, TStringPairHolder> entries_;
};

// Fills the table from `penznem`; a query error shows its message and leaves the table empty.
void LoadCurrencies(Dataset& ds, TCurrencyTable& table, Prompter& prompter);

// The sign of a currency; "?" for a code that is not in the table.
QString GetCurrencyNotation(const TCurrencyTable& table, const QString& code);
// The decimals of a currency; 2 for a code not in the table or a stored value that is not a number.
int GetCurrencyPrecision(const TCurrencyTable& table, const QString& code);

// "#,##0" followed by "." and `precision` zeros (no point for precision 0).
QString AmountMask(int precision);
// An amount with the mask of its currency, in the given locale.
QString FormatAmount(double amount, const TCurrencyTable& table, const QString& code,
                     const QLocale& locale = QLocale());

} // namespace kelvada
