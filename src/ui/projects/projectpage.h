#pragma once
// The project page `pPrj`: its controls, filling them from a project record, reading them into
// TProjectValues, the currency field rules on leaving a field, and saving.

#include "pricing/prjcurrencyfields.h"
#include "projects/projectrecord.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class QWidget;

namespace kelvada::ui {

class TAppContext;

class TProjectPage : public QObject {
    Q_OBJECT
public:
    TProjectPage(TAppContext& app, QWidget* page);

    // Fills cbPrjManufac with the manufacturers (once at start-up).
    void LoadManufacItems();
    // Refills cbPrjCurrency with the currency codes of all countries.
    void LoadCurrencyItems();
    // Fills the page from the node's record (kept open in dsQry), or empties it for a new node.
    bool QueryProject(QTreeWidgetItem* node);
    // Inserts or updates the node's record; a new node receives its azon.
    bool SaveProject(QTreeWidgetItem* node);
    // The OnExit handler of the manufacturer, currency and rate fields (nullptr after a load).
    void PrjGenParFieldExit(QObject* sender);

    // Stops handling the fields' exits before the window goes away.
    void Shutdown();

    TProjectValues values() const;
    // Whether the page differs from the record open in dsQry.
    bool DataChanged(bool includeNotes) const;

    QWidget* pPrj;
    QGroupBox* gbPrjGenPars = nullptr;
    QComboBox* cbPrjManufac = nullptr;
    QCheckBox* cbPrjLadderNeeded = nullptr;
    QLineEdit* ePrjCustomer = nullptr;
    QLineEdit* ePrjCustAddr = nullptr;
    QLineEdit* ePrjTransAddr = nullptr;
    QLineEdit* ePrjTransDate = nullptr;
    QRadioButton* rbPrjTMCust = nullptr;
    QRadioButton* rbPrjTMManufac = nullptr;
    QComboBox* cbPrjCurrency = nullptr;
    QLineEdit* ePrjExchRate = nullptr;
    QLabel* pPrjLPCurrency = nullptr;
    QPlainTextEdit* mPrjNotes = nullptr;
    QLabel* lPrjPricesValid = nullptr;
    QLabel* lPrjPriceDate = nullptr;
    QPushButton* bSaveProject = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showValues(const TProjectValues& v);
    void resetFieldTags();
    void focusControl(const QString& name);

    TAppContext& app_;
    bool loading_ = false; // fields that lose the focus while the page is filled are not handled
    int manufacTag_ = -1;
    int currencyTag_ = -1;
};

} // namespace kelvada::ui
