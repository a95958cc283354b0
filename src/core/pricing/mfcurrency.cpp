/*
 * Checks, before a project's prices are used, whether its manufacturer's country has changed
 * currency since the project recorded it. CheckMfCurrency reads both currencies and counts the
 * used modules that have no price row. Only when the currencies differ and such modules exist does
 * it ask for a rate and insert converted price rows, so those modules keep prices in the recorded
 * currency. Each step stops the check as soon as it returns false.
 */
#include "pricing/mfcurrency.h"

#include "db/sqltext.h"
#include "pricing/currencies.h"
#include "pricing/pricingstrings.h"
#include "shell/prompter.h"
#include "shell/rounding.h"
#include "shell/valuereaders.h"

namespace kelvada {

namespace {

// The recorded and the current manufacturer currency of a project.
bool QueryProjectCurrencies(Dataset& ds, int projectAzon, QString& recorded, QString& current, Prompter& prompter)
{
    try {
        RunQuery(ds, FormatSQL(QStringLiteral("SELECT p.gypenznemkod, o.penznemkod FROM projekt p, gyarto gy, orszag o "
                                              "WHERE p.azon=%d AND gy.kod=p.gyartokod AND o.kod=gy.orszagkod"),
                               projectAzon));
        recorded = ds.field(0).asString();
        current = ds.field(1).asString();
        // Both paths close the dataset, so the caller gets it back closed whatever happened.
        ds.close();
        return true;
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
}

// Asks for the rate 1 current = ? recorded; false when cancelled or invalid (message shown).
bool AskRate(const QString& current, const QString& recorded, double& rate, Prompter& prompter)
{
    QString answer;
    if (!prompter.inputText(GetResString(PricingStrings::scapwarning),
                            Format(GetResString(PricingStrings::stxtmfcurrencyrate), current, recorded), answer) ||
        answer.trimmed().isEmpty())
        return false;
    double value = 0;
    // A rate that rounds to 0.0000 would freeze every price at zero.
    if (!ParseLocaleFloat(answer, value) || RoundHalfUp(value, 4) <= 0) {
        prompter.error(GetResString(AppConsts::serrinvalidvalue));
        return false;
    }
    // The stored rate is the rounded one, which matches the four decimals the INSERT writes. For
    // example, 0.03319 is kept as 0.0332.
    rate = RoundHalfUp(value, 4);
    return true;
}

} // namespace

bool CheckMfCurrency(Dataset& ds, const TCurrencyTable& currencies, int projectAzon, Prompter& prompter)
{
    QString recorded, current;
    if (!QueryProjectCurrencies(ds, projectAzon, recorded, current, prompter)) return false;
    // The recorded and current currencies match, so there is nothing to convert.
    if (recorded == current) return true;
    int unpriced = 0;
    if (!QueryInteger(
            ds,
            FormatSQL(QStringLiteral("SELECT COUNT(*) FROM nemarazottelemjegyzek WHERE projektazon=%d"), projectAzon),
            unpriced, prompter))
        return false;
    // When every used module already has a price row, no rate is asked and nothing is inserted.
    if (unpriced < 1) return true;
    double rate = 0;
    if (!AskRate(current, recorded, rate, prompter)) return false;
    try {
        // Each unpriced module gets its list price times the rate, rounded to the recorded
        // currency's precision. Adding 0.0 keeps the arithmetic in real numbers, and 1e-15 lifts
        // values that sit just below a half. The rate is written with a "." decimal point whatever
        // the user's locale, and the last column is 0.
        ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO ar SELECT projektazon, tipuskod, elemkod, "
                                                 "ROUND((listaar+0.0)*%s+1e-15, %d), 0 FROM nemarazottelemjegyzek "
                                                 "WHERE projektazon=%d"),
                                  SqlRaw{FormatFloatMask(rate, QStringLiteral("0.0000"), QLocale::c())},
                                  GetCurrencyPrecision(currencies, recorded), projectAzon));
        return true;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
}

} // namespace kelvada
