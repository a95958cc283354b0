#pragma once
// TfSettings: the settings dialog. Page "General": confirmation before saving and the SKK totals;
// page "Language": the language files of the folder "Languages"; page "Password": in maintenance mode
// the old password, the new one twice. OK takes the values into effect and saves "settings.cfg"; a
// failed password step keeps the dialog open.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace kelvada::ui {

class TAppContext;

class TfSettings : public QDialog {
    Q_OBJECT
public:
    TfSettings(TAppContext& context, QWidget* parent);

    void InitForm();
    // Takes the dialog's values into effect; false keeps the dialog open.
    bool ApplySettings();

    QTabWidget* pcSettings;
    QWidget* tsGeneral;
    QWidget* tsLang;
    QWidget* tsPass;
    QCheckBox* cbConfirmSave;
    QCheckBox* cbShowSKKTotal;
    QLabel* lLangs;
    QListWidget* lbLangs;
    QLabel* lSelLang;
    QLabel* lLogin;
    QLabel* lOldPass;
    QLineEdit* eOldPass;
    QLabel* lNewPass;
    QLineEdit* eNewPass;
    QLabel* lNewPassAgain;
    QLineEdit* eNewPassAgain;
    QLabel* lPassInfo;
    QPushButton* bOK;
    QPushButton* bCancel;

private slots:
    void bOKClick();

private:
    void buildGeneralPage();
    void buildLanguagePage();
    void buildPasswordPage();
    bool applyPassword();

    TAppContext& context_;
};

} // namespace kelvada::ui
