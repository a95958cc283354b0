#pragma once
// TfPrices: the agreed prices of a project. Every module of the project with its quantity, list
// price and price in the project currency; typed prices are taken over at the currency's precision
// and stored on OK, one price row per module.

#include "manhole/module.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace kelvada::ui {

class TAppContext;

class TfPrices : public QDialog {
    Q_OBJECT
public:
    TfPrices(TAppContext& context, QWidget* parent = nullptr);
    ~TfPrices() override;

    void InitForm(std::vector<TModuleInfo> modules, int projectID, const QString& currency);
    // Takes over the typed price of a row (column 3) or restores the previous one.
    void sgMainEditingDone(int row);
    // Stores the agreed prices; the dialog then closes.
    bool bOKClick();

    const std::vector<TModuleInfo>& modules() const { return modules_; }

    QTableWidget* sgMain = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    QString amount(double value) const;
    void showPrice(int row);

    TAppContext& context_;
    std::vector<TModuleInfo> modules_;
    int projectID_ = 0;
    QString currency_;
    int precision_ = 2;
    int applying_ = 0;
};

} // namespace kelvada::ui
