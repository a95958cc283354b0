/*
 * Drives the maintenance page: it builds the tree branch of countries, manufacturers and module
 * types, fills a read-only grid with the modules of the chosen type and lets the list price of the
 * current module be changed. The grid keeps each value as read in the item's user data, and
 * UpdateMtTexts derives every shown text, title and width from it, so a language change relabels
 * the grid without a new query. shownNode_ ties the grid to the type node it was filled for;
 * QueryModules sets it, and UpdateMtTexts and the price button do nothing while it is null.
 */
#include "ui/pricing/maintenancepage.h"

#include "manhole/module.h"
#include "pricing/cataloguemaintenance.h"
#include "pricing/manufacturers.h"
#include "strings/stringtable.h"
#include "ui/common/appcontext.h"
#include "ui/common/navnodes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelvada::ui {

namespace {

// Width given to the first and last grid columns after the other columns are sized to their
// contents.
constexpr int kOuterColumnWidth = 175;
// Field names, compared without case, that pick the list price and module code formatting in the
// grid.
const QString kListPrice = QStringLiteral("listaar");
const QString kKod = QStringLiteral("kod");

} // namespace

// The page is the QObject parent, so this object is deleted with the page.
TMaintenancePage::TMaintenancePage(TAppContext& context, QWidget* page) : QObject(page), context_(context), page_(page)
{
    lMtHdr = page->findChild<QLabel*>(QStringLiteral("lMtHdr"));
    dbgMt = new QTableWidget(page);
    dbgMt->setObjectName(QStringLiteral("dbgMt"));
    dbgMt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMt->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMt->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgMt->verticalHeader()->hide();
    dbgMt->verticalHeader()->setDefaultSectionSize(dbgMt->fontMetrics().height() + 6);
    dbgMt->setWordWrap(false);
    // The notes column takes the room the other columns leave (at least its 175 pixels).
    dbgMt->horizontalHeader()->setStretchLastSection(true);
    bMtModPrice = new QPushButton(tr("Modify Price..."), page);
    bMtModPrice->setObjectName(QStringLiteral("bMtModPrice"));
    bMtModPrice->setEnabled(false);
    connect(bMtModPrice, &QPushButton::clicked, this, &TMaintenancePage::bMtModPriceClick);
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    // The header layout ends with a stretch: the grid takes its place.
    if (layout && layout->count() > 0 && layout->itemAt(layout->count() - 1)->spacerItem())
        delete layout->takeAt(layout->count() - 1);
    // The leading stretch keeps the price button at the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bMtModPrice);
    if (layout) {
        // Stretch factor 1 lets the grid take all the height the header and the button row leave.
        layout->addWidget(dbgMt, 1);
        layout->addLayout(buttons);
    }
}

bool TMaintenancePage::LoadMtNodes(QTreeWidget* tree, QTreeWidgetItem* root)
{
    TMtBranch branch;
    // A failed query returns before updates are switched off, so the tree is never left frozen.
    if (!QueryMtBranch(context_.datasets().dsCom, context_.prompter(), branch)) return false;
    tree->setUpdatesEnabled(false);
    for (const TMtCountry& country : branch.countries) {
        auto* countryNode = new TNavItem(country.caption);
        SetNodeCode(countryNode, country.code);
        root->addChild(countryNode);
        for (const TMtManufacturer& manufac : country.manufacturers) {
            auto* manufacNode = new TNavItem(manufac.name);
            SetNodeCode(manufacNode, manufac.code);
            countryNode->addChild(manufacNode);
            // Every manufacturer gets one node for each code of branch.typeCodes, the same list
            // for all; for example, 2 countries with 3 manufacturers each and 4 type codes add 2 +
            // 6 + 24 = 32 nodes.
            for (const QString& type : branch.typeCodes) {
                auto* typeNode = new TNavItem(TypeCaption(type));
                SetNodeCode(typeNode, type);
                manufacNode->addChild(typeNode);
            }
        }
    }
    tree->setUpdatesEnabled(true);
    return true;
}

void TMaintenancePage::UpdateNodeTexts(QTreeWidgetItem* root)
{
    if (!root) return;
    for (int c = 0; c < root->childCount(); ++c) {
        QTreeWidgetItem* country = root->child(c);
        // Manufacturer names are kept as they are; only the country and type captions are taken
        // again from their stored codes.
        country->setText(0, CountryCaption(NodeCode(country)));
        for (int m = 0; m < country->childCount(); ++m) {
            QTreeWidgetItem* manufac = country->child(m);
            for (int t = 0; t < manufac->childCount(); ++t)
                manufac->child(t)->setText(0, TypeCaption(NodeCode(manufac->child(t))));
        }
    }
    // The countries are sorted again because their new captions may come in a different order.
    root->sortChildren(0, Qt::AscendingOrder);
}

bool TMaintenancePage::QueryModules(QTreeWidgetItem* typeNode)
{
    // Cleared first, so a failed or refused query leaves an empty grid and no shown node.
    shownNode_ = nullptr;
    dbgMt->clear();
    dbgMt->setRowCount(0);
    dbgMt->setColumnCount(0);
    // A type node needs its manufacturer parent, whose code the query takes together with the type
    // code.
    if (!typeNode || !typeNode->parent()) return false;
    if (!kelvada::QueryModules(context_.datasets().dsQry, NodeCode(typeNode->parent()), NodeCode(typeNode),
                               context_.prompter()))
        return false;
    shownNode_ = typeNode;
    // The grid is filled from the query before UpdateMtTexts turns the stored values into texts.
    fillGrid();
    UpdateMtTexts(typeNode);
    // Like a data grid, the first row is current: the price button acts on it without a click.
    if (dbgMt->rowCount() > 0) dbgMt->selectRow(0);
    return true;
}

void TMaintenancePage::fillGrid()
{
    // Reads from the dataset's current record to its end; the row count is taken from recordCount
    // beforehand.
    Dataset& dsQry = context_.datasets().dsQry;
    dbgMt->setColumnCount(dsQry.fieldCount());
    dbgMt->setRowCount(dsQry.recordCount());
    int row = 0;
    for (; !dsQry.eof(); dsQry.next(), ++row)
        for (int column = 0; column < dsQry.fieldCount(); ++column) {
            auto* cell = new QTableWidgetItem;
            // Only the raw value is stored here; the shown text is set by UpdateMtTexts.
            cell->setData(Qt::UserRole, dsQry.field(column).asString());
            dbgMt->setItem(row, column, cell);
        }
}

void TMaintenancePage::UpdateMtTexts(QTreeWidgetItem* typeNode)
{
    // Without a node, the node last shown is refreshed, as after a language change.
    QTreeWidgetItem* node = typeNode ? typeNode : shownNode_;
    if (!node || !shownNode_ || !node->parent()) return;
    if (lMtHdr) lMtHdr->setText(node->text(0));
    Dataset& dsQry = context_.datasets().dsQry;
    if (!dsQry.isOpen()) return;
    QString currency;
    // The currency is the manufacturer's (the node's parent) and serves both for the sign in the
    // titles and for the price format.
    QueryCurrencyOfManufac(context_.datasets().dsCom, NodeCode(node->parent()), currency, context_.prompter());
    const QString sign = GetCurrencyNotation(context_.currencies(), currency);
    const QStringList titles = ModuleColumnTitles(NodeCode(node), sign);
    for (int column = 0; column < dbgMt->columnCount(); ++column) {
        const QString field = dsQry.fieldName(column);
        // Columns beyond the titles from ModuleColumnTitles are headed by their field names: with
        // 5 fields and 3 titles, columns 3 and 4 show field names.
        dbgMt->setHorizontalHeaderItem(column, new QTableWidgetItem(column < titles.size() ? titles[column] : field));
        for (int row = 0; row < dbgMt->rowCount(); ++row) {
            QTableWidgetItem* cell = dbgMt->item(row, column);
            const QString stored = cell->data(Qt::UserRole).toString();
            if (field.compare(kKod, Qt::CaseInsensitive) == 0) {
                cell->setText(DisplayModuleCode(stored));
            } else if (field.compare(kListPrice, Qt::CaseInsensitive) == 0) {
                // An empty stored price stays empty instead of being formatted as zero.
                cell->setText(stored.isEmpty() ? QString()
                                               : FormatAmount(stored.toDouble(), context_.currencies(), currency));
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                cell->setText(stored);
            }
        }
    }
    dbgMt->resizeColumnsToContents();
    if (dbgMt->columnCount() > 0) {
        // Set after the resize to contents, so these two widths replace the sizes just measured.
        dbgMt->setColumnWidth(0, kOuterColumnWidth);
        dbgMt->setColumnWidth(dbgMt->columnCount() - 1, kOuterColumnWidth);
    }
    if (!typeNode) dbgMt->viewport()->update();
}

void TMaintenancePage::setMaintenanceMode(bool on)
{
    // The constructor leaves the button disabled until maintenance mode turns it on.
    bMtModPrice->setEnabled(on);
}

QString TMaintenancePage::currentKod() const
{
    const int row = dbgMt->currentRow();
    if (row < 0 || row >= dbgMt->rowCount()) return {};
    const QTableWidgetItem* cell = dbgMt->item(row, 0);
    // Returns the stored value of column 0, not its shown text, so the code keeps its raw form for
    // ModifyListPrice; the result is empty when no row is current or the cell is missing.
    return cell ? cell->data(Qt::UserRole).toString() : QString();
}

void TMaintenancePage::bMtModPriceClick()
{
    Dataset& dsQry = context_.datasets().dsQry;
    // Nothing happens without a shown grid that holds at least one record and one row.
    if (!shownNode_ || !dsQry.isOpen() || dsQry.recordCount() == 0 || dbgMt->rowCount() == 0) return;
    const QString kod = currentKod();
    if (kod.isEmpty()) return;
    QString price;
    // A cancelled prompt or an empty input leaves the price unchanged.
    if (!context_.prompter().inputText(GetTableString(QStringLiteral("AppConsts"), QStringLiteral("scapmodpricedlg")),
                                       GetTableString(QStringLiteral("AppConsts"), QStringLiteral("stxtmodpricedlg")),
                                       price) ||
        price.isEmpty())
        return;
    // The node and the row are taken before the change because QueryModules clears the grid and
    // shownNode_.
    QTreeWidgetItem* node = shownNode_;
    const int row = dbgMt->currentRow();
    if (!ModifyListPrice(context_.datasets().dsCom, context_.currencies(), context_.settings(), context_.prompter(),
                         NodeCode(node->parent()), kod, price))
        return;
    // The grid is queried again to show the new price, and the previous row is selected again,
    // clamped to the new last row: row 7 in a grid of 5 rows selects row 4.
    if (QueryModules(node)) dbgMt->selectRow(qMin(row, dbgMt->rowCount() - 1));
}

} // namespace kelvada::ui
