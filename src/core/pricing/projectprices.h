#pragma once
// The agreed prices of a project: the modules of a project with quantity, list price and price read
// through the view projektelemar, typed prices taken over at the currency's precision, and the
// agreed prices stored in the price table ar (one row per module, in one transaction) so that the
// documents and the module list read the agreed prices back through the same view.

#include "db/access.h"
#include "manhole/module.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace kelvada {

class Prompter;

// The modules of the project in the view's order; shows the query error and leaves the list empty.
bool QueryModulesOfProject(Dataset& ds, std::vector<TModuleInfo>& modules, int projectID, Prompter& prompter);

// The text of the price editor: at most two decimals, no grouping.
QString PriceEditText(double price, const QLocale& locale = QLocale());

// Takes over a typed price (zero allowed, not negative) rounded half up to the precision. False with
// the message ("Invalid value.") when the text is not such a number; the module keeps its price.
bool TakeOverTypedPrice(TModuleInfo& module, const QString& text, int precision, QString& message,
                        const QLocale& locale = QLocale());

// Replaces the project's price rows by one row per module: the manufacturer list price and the price
// minus the list price, both with two decimals. One transaction; a failure rolls back and shows the
// update error.
bool UpdatePrices(Dataset& dsCom, int projectID, const std::vector<TModuleInfo>& modules, Prompter& prompter);

} // namespace kelvada
