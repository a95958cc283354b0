#include "pricing/manufacturers.h"

#include "db/sqltext.h"
#include "shell/prompter.h"

namespace kelvada {

bool QueryManufacturers(Dataset& ds, QList<TManufacItem>& items, Prompter& prompter)
{
    items.clear();
    try {
        RunQuery(ds, QStringLiteral("SELECT gy.kod, gy.megnev, o.penznemkod FROM gyarto gy, orszag o WHERE "
                                    "gy.orszagkod=o.kod ORDER BY gy.orszagkod, gy.megnev"));
        for (; !ds.eof(); ds.next())
            items.append({ds.field(1).asString(), {ds.field(0).asString(), ds.field(2).asString()}});
        ds.close();
        return true;
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
}

bool QueryCurrencyCodes(Dataset& ds, QStringList& codes, Prompter& prompter)
{
    codes.clear();
    try {
        RunQuery(ds, QStringLiteral("SELECT DISTINCT penznemkod FROM orszag ORDER BY penznemkod"));
        for (; !ds.eof(); ds.next()) codes << ds.field(0).asString();
        ds.close();
        return true;
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
}

bool QueryCurrencyOfManufac(Dataset& ds, const QString& manufacCode, QString& currency, Prompter& prompter)
{
    return QueryString(
        ds,
        FormatSQL(QStringLiteral("SELECT o.penznemkod FROM gyarto gy, orszag o WHERE gy.kod='%s' AND o.kod=gy.orszagkod"),
                  manufacCode),
        currency, prompter);
}

bool QueryCurrencyOfProject(Dataset& ds, int projectAzon, QString& currency, Prompter& prompter)
{
    return QueryString(ds, FormatSQL(QStringLiteral("SELECT penznemkod FROM projekt WHERE azon=%d"), projectAzon),
                       currency, prompter);
}

} // namespace kelvada
