#pragma once
// TfConvErrs: the manholes a conversion could not generate, one line each, savable as a ".txt" file.

#include <QDialog>

#include <functional>
#include <utility>

class QPlainTextEdit;
class QPushButton;

namespace kelvada::ui {

class TAppContext;

class TfConvErrs : public QDialog {
    Q_OBJECT
public:
    TfConvErrs(TAppContext& context, const QStringList& errors, QWidget* parent = nullptr);

    // Asks for the file (and before overwriting one) and writes the lines, ended by CR LF.
    void bSaveClick();

    QPlainTextEdit* mErrors = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bExit = nullptr;
    // Replaces the save dialog choosing the file to save into (scripts and tests).
    void setChooseFile(std::function<QString()> choose) { chooseFile_ = std::move(choose); }

private:
    TAppContext& context_;
    std::function<QString()> chooseFile_;
    QStringList errors_;
};

} // namespace kelvada::ui
