#pragma once
// Catalogue maintenance: the maintenance branch of the tree (countries that have manufacturers, their
// manufacturers, the module types), the module grid of one manufacturer and type, and changing a
// list price, which only maintenance mode allows.

#include "db/access.h"
#include "shell/resstrings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvada {

class Prompter;
class TCurrencyTable;
struct TAppSettings;

namespace CatalogueMaintenanceTexts {
inline constexpr ResString serrnotmaintenancemode{"AppConsts", "serrnotmaintenancemode",
                                                  "List prices can be changed in maintenance mode only."};
inline constexpr ResString serrpricetoolarge{"AppConsts", "serrpricetoolarge",
                                             "Invalid value. The list price must not be greater than %s."};
} // namespace CatalogueMaintenanceTexts

struct TMtManufacturer {
    QString code;
    QString name;
};

struct TMtCountry {
    QString code;
    QString caption; // "SCapCtryName_" + code in the current language
    QList<TMtManufacturer> manufacturers;
};

struct TMtBranch {
    QStringList typeCodes;       // in the order of `elemtipus`
    QList<TMtCountry> countries; // ordered by caption
};

// Reads the branch; a query error shows its message and gives false.
bool QueryMtBranch(Dataset& ds, Prompter& prompter, TMtBranch& branch);

// The caption of a country node and of a module type node in the current language.
QString CountryCaption(const QString& countryCode);
QString TypeCaption(const QString& typeCode);

// The grid statement for a manufacturer and a module type; "" for a type without a grid.
QString ModulesQuerySQL(const QString& manufacCode, const QString& typeCode);
// Opens the grid query on `dsQry` (closing it first); false for a type without a grid or on a query
// error, which shows its message.
bool QueryModules(Dataset& dsQry, const QString& manufacCode, const QString& typeCode, Prompter& prompter);
// The grid's column titles for a type, with the sign of the list price currency.
QStringList ModuleColumnTitles(const QString& typeCode, const QString& currencySign);

// The largest list price accepted, in any currency.
inline constexpr double kMaxListPrice = 99999999.0;

// Reads a typed list price: a number, zero or more, at most kMaxListPrice; otherwise the message is
// shown and the result is false.
bool ReadListPrice(const QString& text, double& price, Prompter& prompter);

// Changes the list price of the module `kod` ("AFE TK100-60") of a manufacturer: refused outside
// maintenance mode; the price is checked, rounded half up to the precision of the manufacturer's
// currency and stored in one transaction; "Database updated successfully." on success.
bool ModifyListPrice(Dataset& dsCom, const TCurrencyTable& currencies, const TAppSettings& settings, Prompter& prompter,
                     const QString& manufacCode, const QString& kod, const QString& priceText);

} // namespace kelvada
