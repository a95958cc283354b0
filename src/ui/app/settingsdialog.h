#pragma once
// TfSettings: the settings dialog. Page "General": confirmation before saving and the SKK totals;
// page "Language": the language files of the folder "Languages"; page "Password": in maintenance mode
// the old password, the new one twice; page "Database": this computer's file or a server (host, port,
// database, user, TLS mode), opened at the next start. OK takes the values into effect and saves
// "settings.cfg" (never a server password); a failed password step keeps the dialog open.

#include "shell/databasesetting.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;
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
    QWidget* tsDatabase;
    QRadioButton* rbDbFile;
    QRadioButton* rbDbServer;
    QLabel* lDbHost;
    QLineEdit* eDbHost;
    QLabel* lDbPort;
    QLineEdit* eDbPort;
    QLabel* lDbName;
    QLineEdit* eDbName;
    QLabel* lDbUser;
    QLineEdit* eDbUser;
    QLabel* lDbSSLMode;
    QComboBox* cbDbSSLMode;
    QLabel* lDbInfo;
    QPushButton* bOK;
    QPushButton* bCancel;

private slots:
    void bOKClick();
    void dbEngineChanged();
    void dbHostEdited();

private:
    void buildGeneralPage();
    void buildLanguagePage();
    void buildPasswordPage();
    void buildDatabasePage();
    bool applyPassword();
    void showDatabaseSetting(const TDatabaseSetting& setting);
    TDatabaseSetting typedDatabaseSetting() const;
    bool saveDatabaseSetting();

    TAppContext& context_;
    // The TLS mode follows the host until the user picks one.
    bool sslModePicked_ = false;
};

} // namespace kelvada::ui
