/*
 * Serves the catalogue maintenance view. It lists element types and, per country, the
 * manufacturers; it builds and runs the module grid query of one manufacturer and type; and it
 * changes one list price. Captions come from resource string families keyed by country, type or
 * column set. A price change is checked against maintenance mode and the value limits, rounded for
 * the manufacturer's currency, then recorded in karbantartottar and written to gyartoelem in one
 * transaction.
 */
#include "pricing/cataloguemaintenance.h"

#include "db/sqltext.h"
#include "manhole/manholetexts.h"
#include "pricing/currencies.h"
#include "pricing/manufacturers.h"
#include "pricing/pricingstrings.h"
#include "shell/appsettings.h"
#include "shell/captionorder.h"
#include "shell/exceptions.h"
#include "shell/prompter.h"
#include "shell/rounding.h"
#include "shell/valuereaders.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kelvada {

namespace {

struct TGridColumns {
    const char* columns;
    const char* order;
};

const QHash<QString, TGridColumns>& GridColumns()
{
    // Per type code, the columns shown after the combined code and the ORDER BY of the grid; a
    // type outside this table gets no query.
    static const QHash<QString, TGridColumns> columns{
        {QStringLiteral("AFE"),
         {"e.rendszer, e.alsoatm, e.falvtg, e.magassag, e.tomeg, gye.listaar, e.megj",
          "e.alsoatm, e.magassag, e.elemkod"}},
        {QStringLiteral("AGY"),
         {"e.rendszer, e.alsoatm, e.falvtg, e.magassag, e.tomeg, gye.listaar, e.megj",
          "e.alsoatm, e.magassag, e.falvtg, e.elemkod"}},
        {QStringLiteral("ASZ"),
         {"e.rendszer, e.alsoatm, e.felsoatm, e.falvtg, e.magassag, e.tomeg, gye.listaar, e.megj",
          "e.alsoatm, e.felsoatm, e.magassag, e.elemkod"}},
        {QStringLiteral("CSE"), {"e.alsoatm, gye.listaar, e.megj", "e.alsoatm, e.elemkod"}},
        {QStringLiteral("SZGY"),
         {"e.alsoatm, e.falvtg, e.magassag, e.tomeg, gye.listaar, e.megj", "e.alsoatm, e.magassag, e.elemkod"}},
        {QStringLiteral("AF"),
         {"e.alsoatm, e.magassag, e.tomeg, gye.listaar, e.megj", "e.alsoatm, e.magassag, e.elemkod"}},
        {QStringLiteral("AFEF"),
         {"e.alsoatm, e.magassag, e.tomeg, gye.listaar, e.megj", "e.alsoatm, e.magassag, e.elemkod"}},
        {QStringLiteral("EGY"), {"gye.listaar, e.megj", "e.elemkod"}},
    };
    return columns;
}

// The section passed to every GetFamilyString call of this file.
const QString kAppConsts = QStringLiteral("AppConsts");

} // namespace

QString CountryCaption(const QString& countryCode)
{
    return GetFamilyString(PricingStrings::CountryNames, kAppConsts, QStringLiteral("SCapCtryName_") + countryCode);
}

QString TypeCaption(const QString& typeCode)
{
    return GetFamilyString(ManholeTexts::TypeNames, kAppConsts, QStringLiteral("SCapTypeName_") + typeCode);
}

bool QueryMtBranch(Dataset& ds, Prompter& prompter, TMtBranch& branch)
{
    // Reset first, so a failed query leaves a partly filled branch rather than the caller's old
    // data.
    branch = {};
    // In the order of the codes on either engine: a server table has no row order of its own.
    if (!ForEachRow(ds, QStringLiteral("SELECT kod FROM elemtipus ORDER BY kod"), prompter,
                    [&](Dataset& row) { branch.typeCodes << row[QStringLiteral("kod")].asString(); }))
        return false;
    if (!ForEachRow(ds,
                    QStringLiteral("SELECT o.kod FROM orszag o, (SELECT DISTINCT orszagkod FROM gyarto) gyo WHERE "
                                   "o.kod=gyo.orszagkod ORDER BY o.kod"),
                    prompter, [&](Dataset& row) {
                        const QString code = row[QStringLiteral("kod")].asString();
                        // Each country starts with no manufacturers; they are filled per country
                        // below.
                        branch.countries.append(TMtCountry{code, CountryCaption(code), {}});
                    }))
        return false;
    // Re-sorted by caption; the stable sort keeps the code order of countries with equal captions.
    std::stable_sort(branch.countries.begin(), branch.countries.end(), [](const TMtCountry& a, const TMtCountry& b) {
        return CompareCaptions(a.caption, b.caption) < 0;
    });
    for (TMtCountry& country : branch.countries) {
        const QString sql = FormatSQL(
            QStringLiteral("SELECT kod, megnev FROM gyarto WHERE orszagkod='%s' ORDER BY megnev"), country.code);
        // Any failing manufacturer query ends the walk with false.
        if (!ForEachRow(ds, sql, prompter, [&](Dataset& row) {
                country.manufacturers.append(
                    TMtManufacturer{row[QStringLiteral("kod")].asString(), row[QStringLiteral("megnev")].asString()});
            }))
            return false;
    }
    return true;
}

QString ModulesQuerySQL(const QString& manufacCode, const QString& typeCode)
{
    const auto found = GridColumns().constFind(typeCode);
    if (found == GridColumns().constEnd()) return {};
    // The kod column joins type and element code with one space, which is the same key
    // ModifyListPrice matches with tipuskod || ' ' || elemkod.
    return FormatSQL(QStringLiteral("SELECT e.tipuskod || ' ' || e.elemkod AS kod, %s FROM elem e, gyartoelem gye "
                                    "WHERE gye.gyartokod='%s' AND gye.tipuskod='%s' AND e.tipuskod=gye.tipuskod AND "
                                    "e.elemkod=gye.elemkod ORDER BY %s"),
                     SqlRaw{QString::fromLatin1(found->columns)}, manufacCode, typeCode,
                     SqlRaw{QString::fromLatin1(found->order)});
}

bool QueryModules(Dataset& dsQry, const QString& manufacCode, const QString& typeCode, Prompter& prompter)
{
    // Closed first, so a previous grid result never stays open, even when the type has no query.
    dsQry.close();
    const QString sql = ModulesQuerySQL(manufacCode, typeCode);
    // An unknown type returns false without a message.
    if (sql.isEmpty()) return false;
    try {
        RunQuery(dsQry, sql);
        return true;
    } catch (const EDatabase& error) {
        dsQry.close();
        ShowQueryError(prompter, error);
        return false;
    }
}

QStringList ModuleColumnTitles(const QString& typeCode, const QString& currencySign)
{
    QStringList titles;
    for (const QString& title :
         GetFamilyString(PricingStrings::ColumnNames, kAppConsts, QStringLiteral("SCapColNames_") + typeCode)
             .split(QLatin1Char(',')))
        titles << QString(title.trimmed()).replace(QStringLiteral("%s"), currencySign);
    return titles;
}

bool ReadListPrice(const QString& text, double& price, Prompter& prompter)
{
    try {
        price = StrToNonNegFloat(text, true);
    } catch (const EInvalidValue& error) {
        prompter.error(error.message());
        return false;
    }
    // Non-finite values are refused with the generic invalid-value message.
    if (!std::isfinite(price)) {
        prompter.error(GetResString(AppConsts::serrinvalidvalue));
        return false;
    }
    // The limit in the message is shown without decimals, in the user's locale.
    if (price > kMaxListPrice) {
        prompter.error(Format(GetResString(CatalogueMaintenanceTexts::serrpricetoolarge),
                              QLocale().toString(kMaxListPrice, 'f', 0)));
        return false;
    }
    return true;
}

bool ModifyListPrice(Dataset& dsCom, const TCurrencyTable& currencies, const TAppSettings& settings, Prompter& prompter,
                     const QString& manufacCode, const QString& kod, const QString& priceText)
{
    // Nothing is read or written outside maintenance mode.
    if (!settings.MaintenanceMode) {
        prompter.error(GetResString(CatalogueMaintenanceTexts::serrnotmaintenancemode));
        return false;
    }
    double price = 0;
    if (!ReadListPrice(priceText, price, prompter)) return false;
    QString currency;
    if (!QueryCurrencyOfManufac(dsCom, manufacCode, currency, prompter)) return false;
    // Rounded half up at the precision of the manufacturer's currency; the text written below
    // always carries two decimals.
    const double rounded = RoundHalfUp(price, GetCurrencyPrecision(currencies, currency));
    const QString sql = FormatSQL(
        QStringLiteral("UPDATE gyartoelem SET listaar=%s WHERE gyartokod='%s' AND tipuskod || ' ' || elemkod='%s'"),
        SqlRaw{QString::number(rounded, 'f', 2)}, manufacCode, kod);
    // Recorded with the delivered price it replaces (the first one, when changed again), so that a
    // catalogue update keeps the change or lets the user choose the delivered price.
    const QString record = FormatSQL(
        QStringLiteral("INSERT INTO karbantartottar (gyartokod, tipuskod, elemkod, listaar, szallitottar) "
                       "SELECT gyartokod, tipuskod, elemkod, %s, listaar FROM gyartoelem WHERE gyartokod='%s' AND "
                       "tipuskod || ' ' || elemkod='%s' "
                       "ON CONFLICT (gyartokod, tipuskod, elemkod) DO UPDATE SET listaar=excluded.listaar"),
        SqlRaw{QString::number(rounded, 'f', 2)}, manufacCode, kod);
    try {
        Transaction transaction(dsCom);
        // The record runs before the update, so its SELECT still reads the delivered price from
        // gyartoelem. On a conflict only listaar changes, so the first szallitottar stays.
        ExecCommand(dsCom, record);
        ExecCommand(dsCom, sql);
        // Unless exactly one gyartoelem row was updated, the change is refused.
        if (dsCom.changes() != 1) {
            prompter.error(GetResString(AppConsts::serropfailed));
            return false; // rolled back by the guard
        }
        transaction.commit();
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
        return false;
    }
    // The confirmation is shown only after the commit.
    prompter.information(GetResString(AppConsts::sinfdbupdated));
    return true;
}

} // namespace kelvada
