#include "pricing/skchangeover.h"

#include "db/serverroles.h"
#include "db/sqltext.h"
#include "pricing/currencies.h"
#include "shell/prompter.h"

#include <QDate>

namespace kelvada {

namespace {
const QString kSlovakia = QStringLiteral("SK");
const QString kEuro = QStringLiteral("EUR");
const QString kKoruna = QStringLiteral("SKK");
} // namespace

bool UpdateDBSKSpecific(Dataset& ds, const TCurrencyTable& currencies, int year, Prompter& prompter)
{
    QString current;
    if (!QueryString(ds, FormatSQL(QStringLiteral("SELECT penznemkod FROM orszag WHERE kod='%s'"), kSlovakia), current,
                     prompter))
        return false;
    if (year < 2009 || current != kKoruna) return true;
    // On a team's server the list prices are the maintainers' to change: a user's start leaves the
    // changeover to the next start of a maintainer, where the server would refuse it and stop the program.
    if (ds.isServer() && !IsServerMaintainer(ds)) return true;

    const QString divisor = FormatFloatMask(SKKPerEUR, QStringLiteral("0.0000"), QLocale::c());
    try {
        Transaction transaction(ds);
        ExecCommand(ds,
                    FormatSQL(QStringLiteral("UPDATE orszag SET penznemkod='%s' WHERE kod='%s'"), kEuro, kSlovakia));
        ExecCommand(ds,
                    // The rows are picked by their manufacturer, not by rowid: a server table has none.
                    FormatSQL(QStringLiteral("UPDATE gyartoelem SET listaar=ROUND((listaar+0.0)/%s+1e-15, %d) WHERE "
                                             "gyartokod IN (SELECT gy.kod FROM orszag o, gyarto gy WHERE o.kod='%s' "
                                             "AND gy.orszagkod=o.kod)"),
                              SqlRaw{divisor}, GetCurrencyPrecision(currencies, kEuro), kSlovakia));
        transaction.commit();
        return true;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
}

bool UpdateDBSKSpecific(Dataset& ds, const TCurrencyTable& currencies, Prompter& prompter)
{
    return UpdateDBSKSpecific(ds, currencies, QDate::currentDate().year(), prompter);
}

} // namespace kelvada
