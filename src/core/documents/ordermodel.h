#pragma once
// An order as data: the project, section or manhole the user exports, read from the database only
// (no window), so that a plant's order, production and dispatch systems, or a script run at night,
// get the same order the documents print. Every module line is a row of the module list query, with
// the quantities and prices the module list window shows; the connectors and the cover hole are the
// stored rows; the consignation groups are those of the summary document of the same node.
//
// What an order holds follows its node: a project order every section and manhole of the project, a
// section order that section, a manhole order that manhole alone (its section without the section's
// own ladder and plaster lines). Totals are always those of the lines the order holds.

#include "documents/docnode.h"
#include "documents/modulelist.h"
#include "pricing/currencies.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvada {

class Prompter;

// One module line as the module list lists it, with its codes as stored.
struct TOrderLine {
    QString type;
    QString code;
    QString displayType;
    QString displayCode;
    // Printed type and code as the module list query gives it (special codes untranslated).
    QString listCode;
    qint64 quantity = 0;
    double unitMass = 0;
    double mass = 0;
    std::optional<double> height; // all pieces together, where the catalogue knows a height
    std::optional<double> unitPrice;
    std::optional<double> totalPrice;
};

// A pipe connector of a manhole: row 1 is the outflow, the rows after it the inflows.
struct TOrderConnector {
    int row = 0;
    QString code;
    QString displayCode;
    int diameter = 0;
    int fallHeight = 0;
    int directionAngle = 0;
};

struct TOrderCoverHole {
    QString code;
    QString displayCode;
    int diameter = 0;
    int fromTop = 0;
    int fromLeft = 0;
};

struct TOrderManhole {
    int id = 0;
    QString name;
    std::optional<double> surfaceLevel; // m, two decimals
    std::optional<double> flowLevel;
    std::optional<qint64> levelDifference; // mm, as specified
    // mm, as built: the stack, and the cast base of a manhole without a base module.
    std::optional<qint64> effectiveLevelDifference;
    QString system;
    std::optional<qint64> wallWidth;
    QString jointing; // the stored code: "C" flanged, "G" rubber
    bool withoutBaseModule = false;
    qint64 monolithicBaseHeight = 0;
    std::optional<qint64> lowerPartHeight;
    bool cunette = false;
    bool sandTrap = false;
    bool ladder = false;
    qint64 rubberRings = 0;
    bool rubberRingsCalculated = false;
    QString notes;
    QList<TOrderLine> modules;
    TModListAggregates totals;
    QList<TOrderConnector> connectors;
    std::optional<TOrderCoverHole> coverHole;
    QList<int> consignationGroups; // numbers of the groups the manhole belongs to
};

struct TOrderSection {
    int id = 0;
    QString name;
    std::optional<qint64> weightLimit;
    std::optional<qint64> ladders;
    std::optional<qint64> plaster;
    bool ladderBuiltIn = false;
    QString notes;
    QList<TOrderManhole> manholes;
    // Lines the section orders itself (ladder pieces, plaster), beyond those of its manholes.
    QList<TOrderLine> sectionModules;
    TModListAggregates totals;
};

// One consignation form: manholes with the same base module and connections, or the same base
// module cover and holes.
struct TOrderGroup {
    int number = 0; // 1, 2, ... in the order of the forms
    bool coverGroup = false;
    QString type;
    QString code;
    QString listCode; // printed type and code (special codes untranslated)
    int quantity = 0;
    QStringList manholeNames; // section name + "/" + manhole name, as the form lists them
    QList<int> manholeIDs;
    QList<TOrderConnector> connectors; // base module group
    QList<TOrderCoverHole> holes;      // cover group
};

struct TOrderProject {
    int id = 0;
    QString name;
    QString customer;
    QString customerAddress;
    QString transportAddress;
    QString transportMode; // the stored code: "M" by customer, "T" by manufacturer, empty: not chosen
    QString transportDate; // free text as typed
    bool ladderBuiltIn = false;
    QString notes;
    QString manufacturerCode;
    QString manufacturerName;
    QString priceListDate; // the manufacturer's list prices are valid from
    QString currency;
    QString listPriceCurrency;
    std::optional<double> exchangeRate;
};

// The project currency and the second currency in which totals are also given (koruna totals in
// euro; euro totals in koruna while the setting asks for them).
struct TOrderCurrency {
    QString code;
    QString sign;
    int precision = 2;
    QString secondCode; // empty: no second currency
    QString secondSign;
    int secondPrecision = 2;
    // What the second amounts are worked out from, as the documents work out their totals.
    TCurrencyTable table;
    bool showSKKTotal = false;
};

struct TOrder {
    TDocNode node;
    QDate created;
    TOrderProject project;
    TOrderCurrency currency;
    QList<TOrderSection> sections;
    // The module list of the node: what the order asks to be made.
    QList<TOrderLine> modules;
    TModListAggregates totals;
    QList<TOrderGroup> consignationGroups;
};

struct TOrderContext {
    Dataset& ds;
    Prompter& prompter;
    const TCurrencyTable& currencies;
    bool showSKKTotal = false;
    QDate today = QDate::currentDate();
};

// Reads the order of the node. False after the query error box when a query failed.
bool QueryOrder(TOrderContext& ctx, const TDocNode& node, TOrder& order);

// An amount of the project currency in the second currency, rounded half up to its decimals as the
// documents' totals are; nothing when the order has no second currency or there is no amount.
std::optional<double> SecondAmount(const TOrderCurrency& currency, std::optional<double> amount);
// An amount of the project currency rounded half up to its decimals, as the module list shows it.
std::optional<double> ProjectAmount(const TOrderCurrency& currency, std::optional<double> amount);

} // namespace kelvada
