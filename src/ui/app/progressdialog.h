#pragma once
// TfProgress: a small modeless window with a bar from 0 to 100 shown during long operations.

#include <QDialog>

class QProgressBar;

namespace kelvada::ui {

class TfProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfProgress(QWidget* parent);
    void setPosition(int percent);
    int position() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* pbMain;
};

} // namespace kelvada::ui
