#pragma once
// The maintenance page `pMt` and the maintenance branch of the tree: countries, manufacturers and
// module types below `tnMt`; for a module type node the read-only grid `dbgMt` of the manufacturer's
// modules with their list prices; "Modify Price..." (`bMtModPrice`) in maintenance mode.

#include <QObject>
#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kelvada::ui {

class TAppContext;

class TMaintenancePage : public QObject {
    Q_OBJECT
public:
    // Adds the grid and the price button to the page, below its header.
    TMaintenancePage(TAppContext& context, QWidget* page);

    // Builds the branch below `root` (the maintenance root); false after a query error.
    bool LoadMtNodes(QTreeWidget* tree, QTreeWidgetItem* root);
    // Relabels the country and module type nodes below `root` in the current language.
    void UpdateNodeTexts(QTreeWidgetItem* root);
    // Opens the grid of a module type node; false for a type without a grid or on a query error.
    bool QueryModules(QTreeWidgetItem* typeNode);
    // Titles, formats and widths of the grid for the node (or the one shown).
    void UpdateMtTexts(QTreeWidgetItem* typeNode = nullptr);
    // The price button follows the maintenance mode.
    void setMaintenanceMode(bool on);

    QTableWidget* dbgMt;
    QPushButton* bMtModPrice;

public slots:
    void bMtModPriceClick();

private:
    void fillGrid();
    QString currentKod() const;

    TAppContext& context_;
    QWidget* page_;
    QLabel* lMtHdr;
    QTreeWidgetItem* shownNode_ = nullptr;
};

} // namespace kelvada::ui
