#pragma once
// TfCopyMh: copies of one manhole into the sections that can carry it. One grid row per candidate
// section: number of copies, name format with one "#", initial value of the running number.

#include "projects/copying.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace kelvada::ui {

class TAppContext;

class TfCopyMh : public QDialog {
    Q_OBJECT
public:
    TfCopyMh(TAppContext& context, QWidget* parent = nullptr);

    void InitForm(const QList<TSectionChoice>& sections, int manholeID);
    // Shows the first fault and puts the cursor on its cell.
    bool CheckForm();
    // CheckForm, then the copies; the dialog closes when they are written.
    void bOKClick();

    QTableWidget* sgMain = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    std::vector<TCopyMhRow> rows() const;

    TAppContext& context_;
    int manholeID_ = 0;
};

} // namespace kelvada::ui
