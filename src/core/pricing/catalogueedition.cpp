/*
 * Checks edition names and dates and reads a database's edition from its layout number and its
 * katalogus row.
 */
#include "pricing/catalogueedition.h"

#include "db/sqltext.h"
#include "pricing/databaselayout.h"

#include <QDate>
#include <QRegularExpression>

namespace kelvada {

bool IsValidEditionName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z._-]{1,32}$"));
    // "." and ".." fit the pattern but are refused, since the name becomes part of a file name.
    return pattern.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool IsValidEditionDate(const QString& date)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The pattern fixes only the form; QDate then refuses texts such as "9999-99-99".
    return pattern.match(date).hasMatch() && QDate::fromString(date, Qt::ISODate).isValid();
}

bool IsNewerEdition(const TCatalogueEdition& delivered, const TCatalogueEdition& installed)
{
    // Without a delivered date nothing is newer.
    if (!delivered.known()) return false;
    // Dates of the one form YYYY-MM-DD compare as texts.
    return !installed.known() || delivered.date > installed.date;
}

TCatalogueEdition QueryCatalogueEdition(Dataset& ds, const QString& schema)
{
    // A server attaches no other database: its program's tables are the connection's schema's, and
    // its layout number is read unqualified.
    const QString prefix = ds.isServer() ? QString() : QuoteSQLIdentifier(schema) + QLatin1Char('.');
    RunQuery(ds, FormatSQL(QStringLiteral("PRAGMA %suser_version"), SqlRaw{prefix}));
    // An empty result counts as layout 0, which is answered with the first edition's constants
    // without reading katalogus.
    const int layout = ds.eof() ? 0 : ds.field(0).asInteger();
    ds.close();
    if (layout == 0) return {QString::fromLatin1(kFirstEditionName), QString::fromLatin1(kFirstEditionDate)};
    RunQuery(ds, FormatSQL(QStringLiteral("SELECT CAST(kiadas AS TEXT), CAST(datum AS TEXT) FROM %skatalogus LIMIT 2"),
                           SqlRaw{prefix}));
    TCatalogueEdition edition;
    int rows = 0;
    for (; !ds.eof(); ds.next(), ++rows)
        edition = {ds.field(0).asString(), ds.field(1).asString()};
    ds.close();
    // Zero or two rows, or an invalid name or date, give an empty edition, which known() reports
    // as unknown.
    if (rows != 1 || !IsValidEditionName(edition.name) || !IsValidEditionDate(edition.date)) return {};
    return edition;
}

} // namespace kelvada
