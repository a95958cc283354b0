#pragma once
// The module list of a project, section or manhole with quantities, masses, heights and prices: the
// rows of the summary document, of the module list window and of kelvada-cli modlist, and the
// aggregates shown below the window's grid.

#include "db/dataset.h"
#include "documents/docnode.h"

#include <QList>
#include <QLocale>

namespace kelvada {

class Prompter;
class TCurrencyTable;

// The module list statement of a node (columns elem, menny, osszsuly, osszmagassag, egysegar,
// osszar): the rows of the node's module list view with the prices of the project's price view,
// built from the stored rows of the node's project alone.
QString GetModListSQL(const TDocNode& node);
// The same rows with their codes as stored (tipuskod, elemkod, displaytipuskod, displayelemkod), the
// mass of one piece (tomeg) and listazon, the key of the record of listLevel they belong to: the lists
// of every manhole (listLevel Manhole) or section (Section) below the node in one statement, ordered by
// that key and then as each list is. listLevel must not lie above the node's level.
QString GetModListDetailSQL(const TDocNode& node, TRecordLevel listLevel);

struct TModListRow {
    QString elem; // type code and module code as stored (special codes untranslated)
    Field menny;
    Field osszsuly;
    Field osszmagassag;
    Field egysegar;
    Field osszar;
};

// Runs the statement; false after the query error box.
bool QueryModuleList(Dataset& ds, const TDocNode& node, QList<TModListRow>& rows, Prompter& prompter);

// Display texts of the fields: the module code with special codes in the current language; a number
// with "#,##0.##" and an amount with the currency's mask, both empty for an empty value.
QString ModCodeGetText(const QString& code);
QString NumericFieldGetText(const Field& field, const QLocale& locale = QLocale());
QString CurrencyFieldGetText(const Field& field, int precision, const QLocale& locale = QLocale());

struct TModListAggregates {
    qint64 mass = 0;  // whole masses only: a row whose mass is not a whole number counts 0
    double price = 0; // empty prices count 0
};

TModListAggregates ComputeModListAggregates(const QList<TModListRow>& rows);
// "%s [kg]" with the mass formatted "#,##0.##".
QString AggrWeightText(qint64 mass, const QLocale& locale = QLocale());
// "%s [%s]" in the project currency, extended by the second-currency amount where that applies.
QString AggrPriceText(double price, const QString& currency, const TCurrencyTable& currencies, bool showSKKTotal,
                      const QLocale& locale = QLocale());

} // namespace kelvada
