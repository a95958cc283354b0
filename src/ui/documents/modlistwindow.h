#pragma once
// TfModList: the modal, read-only module list of a project, section or manhole: module, quantity,
// total mass, total price and, for a manhole, total height, with the aggregate mass and price below.
// Columns sort by a click on their header; numbers sort as numbers. For a manhole the elevation
// drawing of its stack stands beside the list.

#include "documents/modulelist.h"
#include "manhole/elevationdrawing.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kelvada {
class TCurrencyTable;
}

namespace kelvada::ui {

class TfModList : public QDialog {
    Q_OBJECT
public:
    explicit TfModList(QWidget* parent = nullptr);

    // Fills the grid with the rows and computes the aggregates.
    void InitForm(const QList<TModListRow>& rows, bool isManhole, const QString& currency,
                  const TCurrencyTable& currencies, bool showSKKTotal);
    // Shows the manhole's elevation drawing beside the list (the window grows by its width).
    void ShowElevation(const TElevationData& elevation);

    QTableWidget* dbgMain;
    // The elevation drawing; hidden unless ShowElevation was called.
    QWidget* imgElevation;
    QWidget* pAggrBar;
    QLabel* lAggrWeight;
    QLabel* lAggrWeightVal;
    QLabel* lAggrPrice;
    QLabel* lAggrPriceVal;
    QWidget* pButtonBar;
    QPushButton* bOK;

private:
    // A column as wide as its title in the titles' bold face, with the sort indicator beside it.
    int TitleWidth(const QString& title) const;
};

} // namespace kelvada::ui
