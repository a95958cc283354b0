/*
 * Builds the four-page settings dialog and moves its values between the widgets, the application
 * context and the settings file. InitForm must run before showing: it loads the stored switches,
 * the language list, the password fields' visibility and the database setting. OK calls
 * ApplySettings, which applies the switches and language, tries the password change, then writes
 * the settings file and, only if that succeeds, the database setting. Only the password step's
 * result decides whether the dialog closes. The TLS mode box follows the host field through
 * sslModePicked_ until the user picks a mode.
 */
#include "ui/app/settingsdialog.h"

#include "db/password.h"
#include "shell/settingsfile.h"
#include "shell/textformat.h"
#include "strings/language.h"
#include "ui/common/appcontext.h"
#include "ui/common/languagetexts.h"
#include "ui/common/namedwidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvada::ui {

namespace {

// PassEditKeyPress: at most 12 characters, letters a-z in either case and digits; echoed as "*".
QLineEdit* PasswordField(const char* name, QWidget* parent)
{
    // Letters and digits only, at most 12. The validator also accepts empty text, so the field can
    // be cleared.
    auto* field = Named(new QLineEdit(parent), name);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(12);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,12}")), field));
    return field;
}

int WidestLine(const QLabel* label)
{
    int widest = 0;
    // The text is split on "\n" or "\r\n" and each line is measured in the label's own font. Two
    // margins and one pixel are added: lines of 300 and 250 px with margin 0 give 301.
    for (const QString& line : label->text().split(QRegularExpression(QStringLiteral("\\r?\\n"))))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    return widest + 2 * label->margin() + 1;
}

} // namespace

TfSettings::TfSettings(TAppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("fSettings"));
    setWindowTitle(tr("Settings"));
    pcSettings = Named(new QTabWidget(this), "pcSettings");
    // Tabs appear in the order of these calls: General, Language, Password, Database.
    buildGeneralPage();
    buildLanguagePage();
    buildPasswordPage();
    buildDatabasePage();
    bOK = Named(new QPushButton(tr("OK"), this), "bOK");
    bOK->setDefault(true);
    bCancel = Named(new QPushButton(tr("Cancel"), this), "bCancel");
    // OK closes only when ApplySettings succeeds; Cancel rejects without applying anything.
    connect(bOK, &QPushButton::clicked, this, &TfSettings::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcSettings);
    layout->addLayout(buttons);
    setMinimumWidth(480);
    // A fixed border that still grows with longer translations.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguageTexts(this);
    // The rules are broken into lines by their author; wrapping them again would leave a word alone.
    lPassInfo->setMinimumWidth(WidestLine(lPassInfo));
    lDbInfo->setMinimumWidth(WidestLine(lDbInfo));
}

void TfSettings::buildGeneralPage()
{
    tsGeneral = Named(new QWidget, "tsGeneral");
    cbConfirmSave = Named(new QCheckBox(tr("Ask for confirmation before saving"), tsGeneral), "cbConfirmSave");
    cbShowSKKTotal =
        Named(new QCheckBox(tr("Show total prices in SKK when they are in EUR, too"), tsGeneral), "cbShowSKKTotal");
    auto* layout = new QVBoxLayout(tsGeneral);
    layout->addWidget(cbConfirmSave);
    layout->addWidget(cbShowSKKTotal);
    layout->addStretch();
    pcSettings->addTab(tsGeneral, tr("General"));
}

void TfSettings::buildLanguagePage()
{
    tsLang = Named(new QWidget, "tsLang");
    lLangs = Named(new QLabel(tr("Languages available:"), tsLang), "lLangs");
    lbLangs = Named(new QListWidget(tsLang), "lbLangs");
    // Sorted display, so the order does not depend on the order the language files are listed in.
    lbLangs->setSortingEnabled(true);
    lSelLang = Named(new QLabel(tr("Please select the desired language!"), tsLang), "lSelLang");
    lSelLang->setWordWrap(true);
    auto* layout = new QVBoxLayout(tsLang);
    layout->addWidget(lLangs);
    layout->addWidget(lbLangs);
    layout->addWidget(lSelLang);
    pcSettings->addTab(tsLang, tr("Language"));
}

void TfSettings::buildPasswordPage()
{
    tsPass = Named(new QWidget, "tsPass");
    lLogin = Named(new QLabel(tr("Login as maintainer to modify the password."), tsPass), "lLogin");
    lLogin->setWordWrap(true);
    lOldPass = Named(new QLabel(tr("Old Password:"), tsPass), "lOldPass");
    eOldPass = PasswordField("eOldPass", tsPass);
    lNewPass = Named(new QLabel(tr("New Password:"), tsPass), "lNewPass");
    eNewPass = PasswordField("eNewPass", tsPass);
    lNewPassAgain = Named(new QLabel(tr("New Password Again:"), tsPass), "lNewPassAgain");
    eNewPassAgain = PasswordField("eNewPassAgain", tsPass);
    // The "\r\n" is the author's line break that WidestLine measures across.
    lPassInfo = Named(new QLabel(tr("The password must be alphanumeric, min. 4 and max. 12\r\ncharacters long. "
                                    "The password is case insensitive."),
                                 tsPass),
                      "lPassInfo");
    lPassInfo->setWordWrap(true);
    auto* fields = new QFormLayout;
    fields->addRow(lOldPass, eOldPass);
    fields->addRow(lNewPass, eNewPass);
    fields->addRow(lNewPassAgain, eNewPassAgain);
    auto* layout = new QVBoxLayout(tsPass);
    layout->addWidget(lLogin);
    layout->addLayout(fields);
    layout->addWidget(lPassInfo);
    layout->addStretch();
    pcSettings->addTab(tsPass, tr("Password"));
}

void TfSettings::buildDatabasePage()
{
    tsDatabase = Named(new QWidget, "tsDatabase");
    rbDbFile = Named(new QRadioButton(tr("This computer's file"), tsDatabase), "rbDbFile");
    rbDbServer = Named(new QRadioButton(tr("A server"), tsDatabase), "rbDbServer");
    auto* engines = new QButtonGroup(tsDatabase);
    engines->addButton(rbDbFile);
    engines->addButton(rbDbServer);
    lDbHost = Named(new QLabel(tr("Host:"), tsDatabase), "lDbHost");
    eDbHost = Named(new QLineEdit(tsDatabase), "eDbHost");
    lDbPort = Named(new QLabel(tr("Port:"), tsDatabase), "lDbPort");
    eDbPort = Named(new QLineEdit(tsDatabase), "eDbPort");
    // Digits only, up to five of them; empty is accepted.
    eDbPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), eDbPort));
    lDbName = Named(new QLabel(tr("Database:"), tsDatabase), "lDbName");
    eDbName = Named(new QLineEdit(tsDatabase), "eDbName");
    lDbUser = Named(new QLabel(tr("User:"), tsDatabase), "lDbUser");
    eDbUser = Named(new QLineEdit(tsDatabase), "eDbUser");
    lDbSSLMode = Named(new QLabel(tr("TLS mode:"), tsDatabase), "lDbSSLMode");
    cbDbSSLMode = Named(new QComboBox(tsDatabase), "cbDbSSLMode");
    // libpq's own words for the modes, the same in every language.
    cbDbSSLMode->addItems(SSLModes());
    MarkAsData(cbDbSSLMode);
    lDbInfo = Named(new QLabel(tr("The password is read from ~/.pgpass or asked once per run; it is never "
                                  "stored.\r\nThe database chosen is opened at the next start."),
                               tsDatabase),
                    "lDbInfo");
    lDbInfo->setWordWrap(true);
    for (QLineEdit* field : {eDbHost, eDbName, eDbUser})
        field->setMaxLength(255);
    // The two buttons are exclusive in one group, so rbDbServer toggles whenever either one is
    // chosen, and this single connection covers both.
    connect(rbDbServer, &QRadioButton::toggled, this, &TfSettings::dbEngineChanged);
    // textEdited fires only on the user's typing, not on setText in showDatabaseSetting, so
    // loading a stored host does not reset the TLS mode.
    connect(eDbHost, &QLineEdit::textEdited, this, &TfSettings::dbHostEdited);
    // activated fires only on the user's choice, not on setCurrentText, so automatic changes never
    // set the flag.
    connect(cbDbSSLMode, &QComboBox::activated, this, [this] { sslModePicked_ = true; });
    auto* fields = new QFormLayout;
    fields->addRow(lDbHost, eDbHost);
    fields->addRow(lDbPort, eDbPort);
    fields->addRow(lDbName, eDbName);
    fields->addRow(lDbUser, eDbUser);
    fields->addRow(lDbSSLMode, cbDbSSLMode);
    auto* layout = new QVBoxLayout(tsDatabase);
    layout->addWidget(rbDbFile);
    layout->addWidget(rbDbServer);
    layout->addLayout(fields);
    layout->addWidget(lDbInfo);
    layout->addStretch();
    pcSettings->addTab(tsDatabase, tr("Database"));
}

void TfSettings::dbEngineChanged()
{
    const bool server = rbDbServer->isChecked();
    // In file mode the server fields are only disabled; their contents stay and
    // typedDatabaseSetting still saves them.
    for (QWidget* widget : std::initializer_list<QWidget*>{lDbHost, eDbHost, lDbPort, eDbPort, lDbName, eDbName,
                                                           lDbUser, eDbUser, lDbSSLMode, cbDbSSLMode})
        widget->setEnabled(server);
}

void TfSettings::dbHostEdited()
{
    // Once the user has picked a mode, editing the host leaves it alone.
    if (!sslModePicked_) cbDbSSLMode->setCurrentText(DefaultSSLMode(eDbHost->text()));
}

void TfSettings::showDatabaseSetting(const TDatabaseSetting& setting)
{
    (setting.onServer ? rbDbServer : rbDbFile)->setChecked(true);
    eDbHost->setText(setting.host);
    eDbPort->setText(setting.port);
    eDbName->setText(setting.database);
    eDbUser->setText(setting.user);
    // The box shows the effective mode, which can differ from the stored sslMode.
    cbDbSSLMode->setCurrentText(EffectiveSSLMode(setting));
    // Counts as picked only when the stored mode is a known one and differs from the host's
    // default. A stored mode equal to that default, or an unknown one, gives false, so later host
    // edits move the mode again.
    sslModePicked_ = SSLModes().contains(setting.sslMode) && setting.sslMode != DefaultSSLMode(setting.host);
    // Called directly because on a first showing choosing rbDbFile does not toggle rbDbServer, and
    // the server fields would otherwise stay enabled.
    dbEngineChanged();
}

TDatabaseSetting TfSettings::typedDatabaseSetting() const
{
    TDatabaseSetting setting;
    setting.onServer = rbDbServer->isChecked();
    // Text fields are trimmed; the TLS mode comes from the fixed list and is taken as it stands.
    setting.host = eDbHost->text().trimmed();
    setting.port = eDbPort->text().trimmed();
    setting.database = eDbName->text().trimmed();
    setting.user = eDbUser->text().trimmed();
    setting.sslMode = cbDbSSLMode->currentText();
    return setting;
}

bool TfSettings::saveDatabaseSetting()
{
    const QString fileName = QString::fromLatin1(kSettingsFile);
    const TWriteResult saved = SaveDatabaseSetting(fileName, typedDatabaseSetting());
    // The error shows the file name, then the reason from the write on a new line.
    if (!saved)
        context_.prompter().error(Format(GetResString(AppConsts::serrsettingsnotsaved), fileName) +
                                  QStringLiteral("\r\n") + saved.reason);
    return saved.ok();
}

void TfSettings::InitForm()
{
    const TAppSettings& settings = context_.settings();
    cbConfirmSave->setChecked(settings.ConfirmSave);
    cbShowSKKTotal->setChecked(settings.ShowSKKTotal);
    lbLangs->clear();
    // Cleared first so opening the dialog again does not list the languages twice.
    lbLangs->addItems(AvailableLanguages(QString::fromLatin1(kLanguagesFolder)));
    // MatchFixedString without MatchCaseSensitive ignores case. Nothing is selected when the
    // stored language is empty or not found.
    const auto current = lbLangs->findItems(settings.Language, Qt::MatchFixedString);
    if (!settings.Language.isEmpty() && !current.isEmpty()) lbLangs->setCurrentItem(current.first());
    const bool maintenance = settings.MaintenanceMode;
    // Without maintenance mode only the login hint shows.
    for (QWidget* widget : std::initializer_list<QWidget*>{lOldPass, eOldPass, lNewPass, eNewPass, lNewPassAgain,
                                                           eNewPassAgain, lPassInfo})
        widget->setVisible(maintenance);
    lLogin->setVisible(!maintenance);
    // Cleared so text typed in an earlier opening does not carry over; all three empty makes
    // applyPassword skip the password step.
    eOldPass->clear();
    eNewPass->clear();
    eNewPassAgain->clear();
    showDatabaseSetting(ReadDatabaseSetting(QString::fromLatin1(kSettingsFile)));
}

bool TfSettings::ApplySettings()
{
    TAppSettings& settings = context_.settings();
    settings.ConfirmSave = cbConfirmSave->isChecked();
    settings.ShowSKKTotal = cbShowSKKTotal->isChecked();
    const QListWidgetItem* selected = lbLangs->currentItem();
    // A current item can exist without a selection, and no selection clears the language. A new
    // name is stored only if it differs ignoring case and its file loads; a failed load keeps the
    // old name.
    if (selected && lbLangs->selectionModel()->hasSelection()) {
        const QString name = selected->text();
        if (name.compare(settings.Language, Qt::CaseInsensitive) != 0 && context_.LoadLanguage(GetLanguageFile(name)))
            settings.Language = name;
    } else {
        settings.Language.clear();
    }
    // The password step runs before anything is saved, but its result is only returned at the end.
    // A false result keeps the dialog open even though the switches and language are already
    // applied and saved.
    const bool passwordOk = applyPassword();
    const QString fileName = QString::fromLatin1(kSettingsFile);
    // If the settings file cannot be written, the database setting is not written either.
    if (const TWriteResult saved = SaveConfig(fileName, settings); !saved) {
        context_.prompter().error(Format(GetResString(AppConsts::serrsettingsnotsaved), fileName) +
                                  QStringLiteral("\r\n") + saved.reason);
        return passwordOk;
    }
    // Its result is not used, so a failed database save does not keep the dialog open.
    saveDatabaseSetting();
    return passwordOk;
}

bool TfSettings::applyPassword()
{
    // All three fields empty means no change was asked for, which counts as success.
    if (eOldPass->text().isEmpty() && eNewPass->text().isEmpty() && eNewPassAgain->text().isEmpty()) return true;
    Dataset& dsCom = context_.datasets().dsCom;
    // The old password is checked first, then the two new entries are compared, and only then is
    // the password changed, so a wrong old password stops before the comparison.
    if (!CheckPassword(dsCom, context_.prompter(), eOldPass->text())) return false;
    if (!SameTypedPassword(eNewPass->text(), eNewPassAgain->text())) {
        context_.prompter().error(GetResString(AppConsts::serrpasswordmismatch));
        return false;
    }
    return ChangePassword(dsCom, context_.prompter(), eNewPass->text());
}

void TfSettings::bOKClick()
{
    if (ApplySettings()) accept();
}

} // namespace kelvada::ui
