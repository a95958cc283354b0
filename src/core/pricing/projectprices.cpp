/*
 * Reads a project's modules with their prices, turns typed text into prices and writes the agreed
 * prices back. QueryModulesOfProject fills the TModuleInfo records that editing changes.
 * UpdatePrices stores each module as its manufacturer list price plus the difference between its
 * price and its list price.
 */
#include "pricing/projectprices.h"

#include "db/sqltext.h"
#include "shell/prompter.h"
#include "shell/resstrings.h"
#include "shell/rounding.h"

namespace kelvada {

namespace {

// Two decimals with "." whatever the locale.
QString SqlMoney(double value)
{
    // QString::number with 'f' ignores the locale, so the SQL always gets a "." decimal point and
    // exactly two decimals; 12.3 becomes 12.30.
    return QString::number(RoundHalfUp(value, 2), 'f', 2);
}

} // namespace

bool QueryModulesOfProject(Dataset& ds, std::vector<TModuleInfo>& modules, int projectID, Prompter& prompter)
{
    modules.clear();
    const bool ok = ForEachRow(
        ds, FormatSQL(QStringLiteral("SELECT * FROM projektelemar WHERE projektazon=%d"), projectID), prompter,
        [&](const Dataset& row) {
            modules.emplace_back(
                row.field(QStringLiteral("tipuskod")).asString(), row.field(QStringLiteral("elemkod")).asString(),
                row.field(QStringLiteral("menny")).asInteger(), row.field(QStringLiteral("gylistaar")).asFloat(),
                row.field(QStringLiteral("listaar")).asFloat(), row.field(QStringLiteral("ar")).asFloat());
        });
    // Rows read before an error are dropped as well, so a caller never works on a partial list.
    if (!ok) modules.clear();
    return ok;
}

QString PriceEditText(double price, const QLocale& locale)
{
    return FormatFloatMask(price, QStringLiteral("0.##"), locale);
}

bool TakeOverTypedPrice(TModuleInfo& module, const QString& text, int precision, QString& message,
                        const QLocale& locale)
{
    QLocale reader = locale;
    // Group separators are refused, so in a German locale "1.234,50" fails instead of being read
    // as 1234.5.
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(text.trimmed(), &ok);
    if (!ok || value < 0) {
        message = GetResString(AppConsts::serrinvalidvalue);
        return false;
    }
    // The price is rounded to the precision passed in, which may differ from the two decimals used
    // when storing.
    module.Price = RoundHalfUp(value, precision);
    return true;
}

bool UpdatePrices(Dataset& dsCom, int projectID, const std::vector<TModuleInfo>& modules, Prompter& prompter)
{
    try {
        Transaction transaction(dsCom);
        // Because all rows are deleted first, a module missing from the list loses its price row.
        ExecCommand(dsCom, FormatSQL(QStringLiteral("DELETE FROM ar WHERE projektazon=%d"), projectID));
        // A module with list price 100 and price 90 is stored as -10.00, so the difference can be
        // negative.
        for (const TModuleInfo& module : modules)
            ExecCommand(dsCom, FormatSQL(QStringLiteral("INSERT INTO ar VALUES (%d, '%s', '%s', %s, %s)"), projectID,
                                         module.TypeCode, module.Code, SqlRaw{SqlMoney(module.ManufacturerListPrice)},
                                         SqlRaw{SqlMoney(module.Price - module.ListPrice)}));
        transaction.commit();
        return true;
    } catch (const EDatabase& error) {
        dsCom.close();
        ShowUpdateError(prompter, error);
        return false;
    }
}

} // namespace kelvada
