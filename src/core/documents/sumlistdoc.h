#pragma once
// The summary list document of a project, section or manhole as a table definition: the module list
// with quantities and prices, then (on request) one consignation form per group of manholes that
// need the same base module with the same connections or the same base module cover with the same
// holes, each with the production block the manufacturer fills in and the picture of the connection
// directions or of the cover hole. Every inserted value is escaped for XML.

#include "documents/conshelper.h"
#include "documents/docnode.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace kelvada {

class Prompter;
class TCurrencyTable;

// The customer block's data, from the project row.
struct TCustInfo {
    QString Customer;
    QString CustomerAddress;
    QString TransportAddress;
    QString TransportMode;
    QString TransportDate;
    QString Date;
};

// What the builder needs: the dataset for its queries (dsCom), the prompter for the failure boxes,
// the currency table and the second-currency setting, the locale of the amounts and today's date.
struct TSumListContext {
    Dataset& ds;
    Prompter& prompter;
    const TCurrencyTable& currencies;
    bool showSKKTotal = false;
    QLocale locale = QLocale();
    QDate today = QDate::currentDate();
};

// Today's date as the documents print it: "2024. 03. 05.".
QString DocumentDate(const QDate& date);

// Reads the project row of the node; false with an empty record after the query error box.
bool GetCustInfo(TSumListContext& ctx, const TDocNode& node, TCustInfo& info);

// Writes the document into tableDef. False when a query failed (its box shown); tableDef is then
// empty.
bool GenSumListDoc(TSumListContext& ctx, const TDocNode& node, bool withConsPages, QStringList& tableDef);

// The on-the-fly picture of a group: "C" and three digits per connector angle, or "F" and the first
// hole's diameter, distance from top and from left in four digits each.
QString ConsPictureID(const TConsHelper& group);

} // namespace kelvada
