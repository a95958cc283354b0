#pragma once
// Totals shown in a second currency: a koruna total is always followed by its euro amount; a euro
// total is followed by its koruna amount when the setting ShowSKKTotal is on.

#include <QLocale>
#include <QString>

namespace kelvada {

class TCurrencyTable;

struct TDualTotal {
    bool shown = false;
    double amount = 0; // rounded half up to the precision of `currency`
    QString currency;
};

TDualTotal GetDualTotal(double total, const QString& projectCurrency, bool showSKKTotal,
                        const TCurrencyTable& currencies);

// A document total: "amount [sign]", or "amount [sign] / second amount [second sign]".
QString DualTotalDocumentText(double total, const QString& projectCurrency, bool showSKKTotal,
                              const TCurrencyTable& currencies, const QLocale& locale = QLocale());
// A total label "... [sign]" extended to "label / second amount [second sign]" when a second
// currency applies.
QString DualTotalLabelText(const QString& label, double total, const QString& projectCurrency, bool showSKKTotal,
                           const TCurrencyTable& currencies, const QLocale& locale = QLocale());

} // namespace kelvada
