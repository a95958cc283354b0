/*
 * Reads what the project page offers: the manufacturer list, the distinct currency codes, and
 * single currency values for a manufacturer or a project. Each function passes the prompter to the
 * shared query helper and returns that helper's success flag.
 */
#include "pricing/manufacturers.h"

#include "db/sqltext.h"
#include "shell/prompter.h"

namespace kelvada {

bool QueryManufacturers(Dataset& ds, QList<TManufacItem>& items, Prompter& prompter)
{
    // The list is cleared first, so after a failure it holds only rows read by this call.
    items.clear();
    return ForEachRow(ds,
                      QStringLiteral("SELECT gy.kod, gy.megnev, o.penznemkod FROM gyarto gy, orszag o WHERE "
                                     "gy.orszagkod=o.kod ORDER BY gy.orszagkod, gy.megnev"),
                      prompter, [&](const Dataset& row) {
                          // Column 1 is the name shown in the list. Columns 0 and 2, the
                          // manufacturer code and its country's currency, are kept together as the
                          // pair.
                          items.append({row.field(1).asString(), {row.field(0).asString(), row.field(2).asString()}});
                      });
}

bool QueryCurrencyCodes(Dataset& ds, QStringList& codes, Prompter& prompter)
{
    codes.clear();
    return ForEachRow(ds, QStringLiteral("SELECT DISTINCT penznemkod FROM orszag ORDER BY penznemkod"), prompter,
                      [&](const Dataset& row) { codes << row.field(0).asString(); });
}

bool QueryCurrencyOfManufac(Dataset& ds, const QString& manufacCode, QString& currency, Prompter& prompter)
{
    // The currency is reached through the manufacturer's country. The answer is therefore the
    // country's current currency, not the one recorded on a project.
    return QueryString(
        ds,
        FormatSQL(
            QStringLiteral("SELECT o.penznemkod FROM gyarto gy, orszag o WHERE gy.kod='%s' AND o.kod=gy.orszagkod"),
            manufacCode),
        currency, prompter);
}

bool QueryCurrencyOfProject(Dataset& ds, int projectAzon, QString& currency, Prompter& prompter)
{
    return QueryString(ds, FormatSQL(QStringLiteral("SELECT penznemkod FROM projekt WHERE azon=%d"), projectAzon),
                       currency, prompter);
}

} // namespace kelvada
