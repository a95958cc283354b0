/*
 * Keeps the currency table (code mapped to sign and stored decimals), fills it from the `penznem`
 * rows and formats amounts with a mask built from a currency's decimals. LoadCurrencies must run
 * before the lookups, which fall back to "?" and 2 decimals for codes they cannot find.
 */
#include "pricing/currencies.h"

#include "db/sqltext.h"
#include "shell/prompter.h"

namespace kelvada {

void TCurrencyTable::add(const QString& code, const QString& sign, const QString& decimals)
{
    // QMap::insert overwrites, so a duplicate code keeps the sign and decimals of its last row.
    entries_.insert(code, {sign, decimals});
}

const TStringPairHolder* TCurrencyTable::find(const QString& code) const
{
    const auto it = entries_.constFind(code);
    // The pointer is valid only while the table is left unchanged.
    return it == entries_.constEnd() ? nullptr : &it.value();
}

void LoadCurrencies(Dataset& ds, TCurrencyTable& table, Prompter& prompter)
{
    table.clear();
    const bool ok = ForEachRow(
        ds, QStringLiteral("SELECT kod, jel, tjszam FROM penznem ORDER BY kod"), prompter, [&](const Dataset& row) {
            table.add(row.field(QStringLiteral("kod")).asString(), row.field(QStringLiteral("jel")).asString(),
                      row.field(QStringLiteral("tjszam")).asString());
        });
    // A query that fails midway may already have added rows; clearing leaves no partial table.
    if (!ok) table.clear();
}

QString GetCurrencyNotation(const TCurrencyTable& table, const QString& code)
{
    const TStringPairHolder* entry = table.find(code);
    return entry ? entry->first : QStringLiteral("?");
}

int GetCurrencyPrecision(const TCurrencyTable& table, const QString& code)
{
    const TStringPairHolder* entry = table.find(code);
    if (!entry) return 2;
    bool ok = false;
    // Trimming lets " 3 " read as 3; text such as "x" fails and gives 2.
    const int precision = entry->second.trimmed().toInt(&ok);
    return ok ? precision : 2;
}

QString AmountMask(int precision)
{
    QString mask = QStringLiteral("#,##0");
    // Precision 2 gives "#,##0.00"; precision 0 gives "#,##0".
    if (precision > 0) mask += QLatin1Char('.') + QString(precision, QLatin1Char('0'));
    return mask;
}

QString FormatAmount(double amount, const TCurrencyTable& table, const QString& code, const QLocale& locale)
{
    return FormatFloatMask(amount, AmountMask(GetCurrencyPrecision(table, code)), locale);
}

} // namespace kelvada
