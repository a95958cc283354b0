// The shell around the work, offscreen: the maintenance login from the menu with its lock, the
// maintenance branch and its price button, the settings dialog, a damaged settings file, a settings
// file or language file that is no regular file of bounded size, a language switch relabelling the
// main window, a dialog and a message, and the Help items. On a file, then on a database of the test
// server for the cases that read or write the database (the maintenance branch and a price, the tree
// in the collation of a language); the others concern the maintenance password of the file engine
// (a server's maintainer follows the role: tst_servermaintainerlogin) or files beside the database.

#include "db/dataset.h"
#include "db/password.h"
#include "engines.h"
#include "filesizelimit.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "strings/helpdocuments.h"
#include "strings/stringtable.h"
#include "ui/app/mainwindow.h"
#include "ui/app/settingsdialog.h"
#include "ui/common/languagetexts.h"
#include "ui/pricing/maintenancepage.h"
#include "windowdatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::OnServer;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

// The question the file engine asks at login, matched as a whole.
const QString kPasswordPrompt = QStringLiteral("Password:");
// Skip reason for tests of the file engine's password, which a server's maintainer role replaces.
const char kFileEnginePassword[] = "the file engine's maintenance password";
// Skip reason for tests that only concern files beside the database, run once on the file engine.
const char kFilesOnly[] = "settings, language and help files, alike on both engines";

// Finds the action by object name anywhere under the menu bar; null when there is none.
QAction* MenuItem(TfMain& window, const char* name)
{
    return window.menuBar()->findChild<QAction*>(QString::fromLatin1(name));
}

// WriteOnly truncates, so the file holds exactly the given bytes.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    // Returns an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first child with exactly this caption; null when the node is null or no child matches, so
// nested calls return null at the first missing level.
QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& caption)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == caption) return node->child(i);
    return nullptr;
}

QStringList ChildCaptions(const QTreeWidgetItem* node)
{
    // Captions in the tree's order, as the sorting tests compare them.
    QStringList captions;
    for (int i = 0; node && i < node->childCount(); ++i)
        captions << node->child(i)->text(0);
    return captions;
}

// The number of pixel rows from the first to the last that hold ink (a dark pixel).
int InkHeight(const QImage& image)
{
    int first = -1;
    int last = -1;
    // A row counts as soon as any pixel in it has gray below 128; the break skips the rest of that
    // row.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    // For example, ink on rows 3 through 9 gives 9 - 3 + 1 = 7; an image with no ink gives 0.
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

// One temporary folder serves all tests; enterWorkDir empties it at the start of each.
class TestShellWindows : public QObject {
    Q_OBJECT

private:
    QTemporaryDir workDir_;
    QString startDir_;
    // The database the window finds in the working folder; openedAs checks that the window opened
    // this one.
    std::unique_ptr<test::WindowDatabase> db_;

    void enterWorkDir()
    {
        QDir::setCurrent(workDir_.path());
        // Also removes System entries, which include FIFOs and links to devices left by earlier
        // rows.
        for (const QString& name : QDir().entryList(QDir::Files | QDir::System))
            QFile::remove(name);
        // An earlier row may leave a folder named settings.cfg, which the file removal above does
        // not reach.
        QDir(QStringLiteral("settings.cfg")).removeRecursively();
        QDir(QStringLiteral("Languages")).removeRecursively();
        // Built only after the folder is emptied, so each test starts on a fresh database.
        db_ = std::make_unique<test::WindowDatabase>(workDir_.path());
    }

    // On a server the maintainer role lets the user in without a password.
    void login(TfMain& window, ScriptedPrompter& prompter)
    {
        // The file engine asks for its password; on a server nothing is expected and the trigger
        // alone logs in.
        if (!OnServer())
            prompter.expect(Kind::InputPassword, kPasswordPrompt, Answer::Yes, QStringLiteral("torva2024"));
        MenuItem(window, "miLogin")->trigger();
    }

    // The module type node "Cover Modules" of Torva.
    QTreeWidgetItem* torvaCovers(TfMain& window)
    {
        // Country, maker, module type; null if any of the three captions is missing.
        return Child(Child(Child(window.tnMt, QStringLiteral("Hungary")), QStringLiteral("Torva")),
                     QStringLiteral("Cover Modules"));
    }

private slots:
    void initTestCase()
    {
        InitResources();
        startDir_ = QDir::currentPath();
    }

    void cleanup()
    {
        // Settings, resource strings and loaded language texts are reset, so a language switched
        // in one test does not carry over to the next.
        AppSettings() = TAppSettings{};
        ResetResStrings();
        LanguageTexts().clear();
        QDir::setCurrent(startDir_);
        db_.reset();
    }

    void loginFromTheMenuEntersMaintenanceMode()
    {
        if (OnServer()) QSKIP(kFileEnginePassword);
        enterWorkDir();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        // The price button starts disabled, before any login.
        QVERIFY(!window.maintenancePage().bMtModPrice->isEnabled());
        // Cancel and an empty answer do nothing.
        prompter.expect(Kind::InputPassword, kPasswordPrompt, Answer::No);
        MenuItem(window, "miLogin")->trigger();
        // Yes with an empty answer.
        prompter.expect(Kind::InputPassword, kPasswordPrompt, Answer::Yes, QString());
        MenuItem(window, "miLogin")->trigger();
        QVERIFY(!AppSettings().MaintenanceMode);
        login(window, prompter);
        QVERIFY(AppSettings().MaintenanceMode);
        // The title gains the maintenance suffix once the login succeeds.
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvada v2.32 - Maintenance Mode"));
        QVERIFY(!MenuItem(window, "miLogin")->isVisible());
        // The separator beside the login item is hidden along with it.
        QVERIFY(!MenuItem(window, "miSep1")->isVisible());
        QVERIFY(window.maintenancePage().bMtModPrice->isEnabled());
        QVERIFY(prompter.allSeen());
    }

    void threeWrongPasswordsLockTheMenuLogin()
    {
        if (OnServer()) QSKIP(kFileEnginePassword);
        enterWorkDir();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        for (int i = 0; i < 3; ++i) {
            // Three wrong guesses, each one answered with the invalid-password error.
            prompter.expect(Kind::InputPassword, kPasswordPrompt, Answer::Yes, QStringLiteral("guess%1").arg(i));
            prompter.expect(Kind::Error, QStringLiteral("Invalid password."));
            MenuItem(window, "miLogin")->trigger();
        }
        // The fourth try is refused before a password is asked for.
        prompter.expectPrefix(Kind::Error, QStringLiteral("Too many wrong passwords. Please wait "));
        MenuItem(window, "miLogin")->trigger();
        QVERIFY(!AppSettings().MaintenanceMode);
        QVERIFY(prompter.allSeen());
    }

    void maintenanceBranchAndPriceButton()
    {
        enterWorkDir();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        QVERIFY(db_->openedAs(window.datasets().dsCom.databaseName()));
        QStringList countries;
        // Country nodes under the maintenance root, in the order the tree shows them.
        for (int i = 0; i < window.tnMt->childCount(); ++i)
            countries << window.tnMt->child(i)->text(0);
        QCOMPARE(countries, (QStringList{QStringLiteral("Austria"), QStringLiteral("Hungary"), QStringLiteral("Poland"),
                                         QStringLiteral("Romania"), QStringLiteral("Slovakia")}));
        QTreeWidgetItem* covers = torvaCovers(window);
        QVERIFY(covers);
        // Torva has nine module types.
        QCOMPARE(covers->parent()->childCount(), 9);
        window.tvNav->setCurrentItem(covers);
        // Selecting a module type node brings up the maintenance page.
        QCOMPARE(window.nbUI->currentWidget(), window.pMt);
        QTableWidget* grid = window.maintenancePage().dbgMt;
        QVERIFY(grid->rowCount() > 0);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Code"));
        // The fifth column holds the list price in forints.
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("List Price [Ft]"));
        QCOMPARE(window.pMt->findChild<QLabel*>(QStringLiteral("lMtHdr"))->text(), QStringLiteral("Cover Modules"));
        int row = -1;
        // The last row whose code matches is kept.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == QStringLiteral("AF D400-625")) row = r;
        QVERIFY(row >= 0);
        // The unformatted price is kept in UserRole, apart from the display text.
        QCOMPARE(grid->item(row, 4)->data(Qt::UserRole).toDouble(), 126400.0);
        // Forint amounts are shown without decimals.
        QVERIFY(!grid->item(row, 4)->text().contains(QLocale().decimalPoint()));
        // Outside maintenance mode the button is disabled.
        QVERIFY(!window.maintenancePage().bMtModPrice->isEnabled());
        login(window, prompter);
        grid->selectRow(row);
        // The price question is answered 99999, followed by the message that the database was
        // updated.
        prompter.expect(Kind::InputText, QStringLiteral("New Price:"), Answer::Yes, QStringLiteral("99999"));
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        // Acts on the row selected above.
        QTest::mouseClick(window.maintenancePage().bMtModPrice, Qt::LeftButton);
        int after = -1;
        // After the update the row is looked up again by its code rather than by its old index.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == QStringLiteral("AF D400-625")) after = r;
        QCOMPARE(grid->item(after, 4)->data(Qt::UserRole).toDouble(), 99999.0);
        // A project node detaches the grid again; the maintenance nodes have no unsaved state.
        window.tvNav->setCurrentItem(window.tnPrj);
        // The placeholder page takes the grid's place.
        QCOMPARE(window.nbUI->currentWidget(), window.pDummy);
        QVERIFY(prompter.allSeen());
    }

    void damagedSettingsFileIsReportedAndKept()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        enterWorkDir();
        // A valid section and entry followed by a line of control bytes that is no entry.
        const QByteArray damaged("[Settings]\nConfirmSave=0\n\x01\x02 not an entry\n");
        WriteFile(QStringLiteral("settings.cfg"), damaged);
        ScriptedPrompter prompter;
        // Matched by prefix; the message starts with the file's name and the word damaged.
        prompter.expectPrefix(Kind::Error, QStringLiteral("The settings file \"settings.cfg\" is damaged"));
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        // ConfirmSave is on although the file says 0, so none of the damaged file's entries is
        // taken.
        QVERIFY(AppSettings().ConfirmSave);
        // The damaged file is left exactly as it was.
        QCOMPARE(ReadFile(QStringLiteral("settings.cfg")), damaged);
        // Saving from the dialog replaces it.
        TfSettings dialog(window, &window);
        dialog.InitForm();
        dialog.cbConfirmSave->setChecked(false);
        QVERIFY(dialog.ApplySettings());
        // Saving from the dialog writes the file anew with the new value.
        QVERIFY(ReadFile(QStringLiteral("settings.cfg")).contains("ConfirmSave=0"));
        QVERIFY(prompter.allSeen());
    }

    // A FIFO in the place of the settings file kept the window from appearing, a link to /dev/zero
    // ended the program. The window starts with the defaults, says why, and never replaces the thing.
    void refusedSettingsFileIsReportedAndNeverReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("oversized file") << "large";
    }
    void refusedSettingsFileIsReportedAndNeverReplaced()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        QFETCH(QString, kind);
        enterWorkDir();
        const QString settings = QStringLiteral("settings.cfg");
        // 64 KiB of semicolons after a valid header, more than the 64 KB the message names.
        const QByteArray large = "[Settings]\nConfirmSave=0\n" + QByteArray(64 * 1024, ';');
        // mkfifo returns 0 on success; the mode 0600 gives the owner read and write.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo("settings.cfg", 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), settings));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(settings));
        else
            WriteFile(settings, large);
        ScriptedPrompter prompter;
        // The whole text, with the CRLF between its two sentences.
        prompter.expect(Kind::Error, QStringLiteral("The settings file \"settings.cfg\" is not a regular file of at "
                                                    "most 64 KB.\r\nThe default settings are used; the file is left "
                                                    "as it is."));
        TfMain window(prompter);
        // The start goes through to the window.
        QVERIFY(window.FormCreate());
        // The defaults are in force.
        QVERIFY(AppSettings().ConfirmSave);
        TfSettings dialog(window, &window);
        dialog.InitForm();
        dialog.cbConfirmSave->setChecked(false);
        // Saving is refused with its own message, yet ApplySettings still reports success below.
        prompter.expect(Kind::Error, QStringLiteral("The settings could not be saved to the file \"settings.cfg\".\r\n"
                                                    "Not a regular file of at most 64 KB"));
        QVERIFY(dialog.ApplySettings());
        QVERIFY(prompter.allSeen());
        struct stat info {};
        // lstat, unlike stat, does not follow the link, so the entry itself is inspected.
        QCOMPARE(::lstat("settings.cfg", &info), 0);
        if (kind == QLatin1String("fifo")) QVERIFY(S_ISFIFO(info.st_mode));
        if (kind == QLatin1String("zero")) QCOMPARE(QFile::symLinkTarget(settings), QStringLiteral("/dev/zero"));
        if (kind == QLatin1String("folder")) QVERIFY(S_ISDIR(info.st_mode));
        // Each kind is still what it was: FIFO, link, folder, or the large file with its bytes
        // unchanged.
        if (kind == QLatin1String("large")) QCOMPARE(ReadFile(settings), large);
    }

    // Only language files the reader takes are offered; one named in the settings that is a FIFO or a
    // device leaves the built-in texts instead of blocking the start.
    void languageListOffersOnlyReadableFiles()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        enterWorkDir();
        QVERIFY(QDir().mkpath(QStringLiteral("Languages")));
        // The only readable language file; the three entries below carry the same extension but
        // are no regular files.
        WriteFile(QStringLiteral("Languages/testlang.lng"), "[Resources]\nappconsts.scapprj=Projekty\n");
        QCOMPARE(::mkfifo("Languages/fifo.lng", 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("Languages/zero.lng")));
        QVERIFY(QDir().mkpath(QStringLiteral("Languages/folder.lng")));
        // Each of the two unreadable ones is named in turn as the language at start.
        for (const char* name : {"fifo", "zero"}) {
            WriteFile(QStringLiteral("settings.cfg"), "[Settings]\nLanguage=" + QByteArray(name) + "\n");
            ScriptedPrompter prompter;
            TfMain window(prompter);
            QVERIFY2(window.FormCreate(), name);
            // The built-in English caption remains.
            QCOMPARE(window.tnPrj->text(0), QStringLiteral("Projects"));
            QVERIFY(AppSettings().Language.isEmpty());
            TfSettings dialog(window, &window);
            dialog.InitForm();
            // The list offers testlang alone.
            QCOMPARE(dialog.lbLangs->count(), 1);
            QCOMPARE(dialog.lbLangs->item(0)->text(), QStringLiteral("testlang"));
        }
    }

    void settingsOkSaysWhenTheFileCannotBeSaved()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        enterWorkDir();
        const QByteArray old("[Settings]\nConfirmSave=1\n");
        WriteFile(QStringLiteral("settings.cfg"), old);
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        TfSettings dialog(window, &window);
        dialog.InitForm();
        dialog.cbConfirmSave->setChecked(false);
        // The folder's entries before the save, so that a temporary file left behind would show up
        // below.
        const QStringList before = test::EntriesOf(QDir::currentPath());
        prompter.expect(Kind::Error,
                        QStringLiteral("The settings could not be saved to the file \"settings.cfg\".\r\n") +
                            test::FileTooLargeText());
        {
            // The new text does not fit below the file size limit: the write fails as on a full disk.
            test::FileSizeLimit limit(static_cast<rlim_t>(old.size()));
            dialog.bOK->click();
        }
        QVERIFY(prompter.allSeen());
        QCOMPARE(ReadFile(QStringLiteral("settings.cfg")), old);
        // No new entries are left in the folder.
        QCOMPARE(test::EntriesOf(QDir::currentPath()), before);
        // The choice still holds for this run.
        QVERIFY(!AppSettings().ConfirmSave);
    }

    void settingsDialogPasswordPage()
    {
        if (OnServer()) QSKIP(kFileEnginePassword);
        enterWorkDir();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        {
            TfSettings dialog(window, &window);
            dialog.InitForm();
            // Before a login, the login label shows and the old-password field and the password
            // info stay hidden.
            QVERIFY(!dialog.lLogin->isHidden());
            QVERIFY(dialog.eOldPass->isHidden());
            QVERIFY(dialog.lPassInfo->isHidden());
            // Twelve characters at most, typed hidden.
            QCOMPARE(dialog.eNewPass->maxLength(), 12);
            QCOMPARE(dialog.eNewPass->echoMode(), QLineEdit::Password);
        }
        login(window, prompter);
        TfSettings dialog(window, &window);
        dialog.InitForm();
        // After a login the page turns around: the label is hidden and the old-password field
        // shows.
        QVERIFY(dialog.lLogin->isHidden());
        QVERIFY(!dialog.eOldPass->isHidden());
        // Only letters and digits can be typed.
        QTest::keyClicks(dialog.eNewPass, QStringLiteral("ab-c d1"));
        QCOMPARE(dialog.eNewPass->text(), QStringLiteral("abcd1"));
        // New password without the old one: the check fails, the dialog stays open.
        dialog.eNewPassAgain->setText(QStringLiteral("abcd1"));
        // A new password given without the old one is refused with this error.
        prompter.expect(Kind::Error, QStringLiteral("Invalid password."));
        QVERIFY(!dialog.ApplySettings());
        dialog.eOldPass->setText(QStringLiteral("torva2024"));
        dialog.eNewPassAgain->setText(QStringLiteral("abcd2"));
        // With the old password right, a different repetition is refused.
        prompter.expect(Kind::Error, QStringLiteral("The passwords don't match."));
        QVERIFY(!dialog.ApplySettings());
        // Passwords ignore case, so the repetition may use other cases, as the login may.
        dialog.eNewPassAgain->setText(QStringLiteral("ABCD1"));
        QVERIFY(dialog.ApplySettings());
        QVERIFY(CheckPassword(window.datasets().dsCom, prompter, QStringLiteral("ABCD1")));
        QVERIFY(CheckPassword(window.datasets().dsCom, prompter, QStringLiteral("abcd1")));
        // Changes the password back to torva2024, given in other cases throughout.
        dialog.eOldPass->setText(QStringLiteral("Abcd1"));
        dialog.eNewPass->setText(QStringLiteral("Torva2024"));
        dialog.eNewPassAgain->setText(QStringLiteral("tORVA2024"));
        QVERIFY(dialog.ApplySettings());
        QVERIFY(CheckPassword(window.datasets().dsCom, prompter, QStringLiteral("torva2024")));
        // The settings were saved on every try.
        QVERIFY(QFile::exists(QStringLiteral("settings.cfg")));
        QVERIFY(prompter.allSeen());
    }

    void languageSwitchRelabelsWindowDialogAndMessages()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        enterWorkDir();
        QVERIFY(QDir().mkpath(QStringLiteral("Languages")));
        // P in [Common] fills the <P> placeholders: <P> adatai gives Projekt adatai, and <P>ek
        // gives Projektek.
        WriteFile(QStringLiteral("Languages/testlang.lng"),
                  "[Common]\nP=Projekt\n[Captions]\nfMain.lPrjHdr=<P> adatai\nfMain.mMain.miLogin=&Belépés\n"
                  "fSettings.bOK=Rendben\nfSettings.fSettings=Beállítások\nfSettings.tsLang=Nyelv\n"
                  "[Resources]\nappconsts.sinfdbupdated=Mentve.\nappconsts.scapprj=<P>ek\n"
                  "appconsts.scapctryname_hu=Magyarország\nappconsts.scapmaintenancemode=Karbantartás\n");
        // This file names only the login item's caption.
        WriteFile(QStringLiteral("Languages/second.lng"), "[Captions]\nfMain.mMain.miLogin=Second\n");
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        auto* header = window.pPrj->findChild<QLabel*>(QStringLiteral("lPrjHdr"));
        const QString englishHeader = header->text();
        {
            TfSettings dialog(window, &window);
            dialog.InitForm();
            QCOMPARE(dialog.lbLangs->count(), 2);
            // second sits at row 0 and testlang at row 1.
            QCOMPARE(dialog.lbLangs->item(1)->text(), QStringLiteral("testlang"));
            dialog.lbLangs->setCurrentRow(1);
            QVERIFY(dialog.ApplySettings());
        }
        QCOMPARE(AppSettings().Language, QStringLiteral("testlang"));
        QCOMPARE(header->text(), QStringLiteral("Projekt adatai"));
        QCOMPARE(MenuItem(window, "miLogin")->text(), QStringLiteral("&Belépés"));
        QCOMPARE(window.tnPrj->text(0), QStringLiteral("Projektek"));
        QVERIFY(Child(window.tnMt, QStringLiteral("Magyarország")));
        // Resource strings come from the language too, not just captions.
        QCOMPARE(GetResString(AppConsts::sinfdbupdated), QStringLiteral("Mentve."));
        QVERIFY(ReadFile(QStringLiteral("settings.cfg")).contains("Language=testlang"));
        // A dialog created afterwards takes the language's captions.
        TfSettings later(window, &window);
        QCOMPARE(later.bOK->text(), QStringLiteral("Rendben"));
        QCOMPARE(later.windowTitle(), QStringLiteral("Beállítások"));
        QCOMPARE(later.pcSettings->tabText(1), QStringLiteral("Nyelv"));
        // A caption the file does not name stays in English.
        QCOMPARE(later.bCancel->text(), QStringLiteral("Cancel"));
        // A second language overrides only what it names.
        later.InitForm();
        later.lbLangs->setCurrentRow(0);
        QVERIFY(later.ApplySettings());
        QCOMPARE(MenuItem(window, "miLogin")->text(), QStringLiteral("Second"));
        // The header keeps testlang's text rather than going back to englishHeader.
        QCOMPARE(header->text(), QStringLiteral("Projekt adatai"));
        QVERIFY(englishHeader != header->text());
        // Maintenance mode caption in the language.
        login(window, prompter);
        // The maintenance suffix is taken from the language.
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvada v2.32 - Karbantartás"));
        QVERIFY(prompter.allSeen());
    }

    void languageNamedAtStartIsLoaded()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        enterWorkDir();
        QVERIFY(QDir().mkpath(QStringLiteral("Languages")));
        WriteFile(QStringLiteral("Languages/testlang.lng"), "[Resources]\nappconsts.scapprj=Projekty\n");
        // Other settings in the same file are read along with the language.
        WriteFile(QStringLiteral("settings.cfg"), "[Settings]\nLanguage=testlang\nShowSKKTotal=1\n");
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        QCOMPARE(window.tnPrj->text(0), QStringLiteral("Projekty"));
        QCOMPARE(AppSettings().Language, QStringLiteral("testlang"));
        QVERIFY(AppSettings().ShowSKKTotal);
    }

    void missingLanguageKeepsBuiltInTexts()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        enterWorkDir();
        // A language for which no file exists.
        WriteFile(QStringLiteral("settings.cfg"), "[Settings]\nLanguage=klingon\n");
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        QCOMPARE(window.tnPrj->text(0), QStringLiteral("Projects"));
        // The name is dropped from the settings, and the built-in texts stay.
        QVERIFY(AppSettings().Language.isEmpty());
    }

    // Tree captions sort in the collation of the language in use, from the start and again after a
    // switch; every row is tall enough for the accents of capitals.
    void treeFollowsTheLanguage()
    {
        enterWorkDir();
        {
            QStringList rows;
            int azon = 1;
            // Ids from 1; Ö sorts differently in English and Hungarian, which the checks below
            // tell apart.
            for (const QString& name : {QStringLiteral("Zala"), QStringLiteral("Ödön"), QStringLiteral("Ország")})
                rows << QStringLiteral("INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, "
                                       "gypenznemkod, szallmod) VALUES (%1, '%2', 'N', 'TORVA', 'HUF', 1, 'HUF', 'M')")
                            .arg(azon++)
                            .arg(name);
            db_->setUp(rows);
        }
        QVERIFY(QDir().mkpath(QStringLiteral("Languages")));
        // The delivered language files are copied from the source tree into the working folder.
        for (const QString& language :
             {QStringLiteral("german"), QStringLiteral("hungarian"), QStringLiteral("slovak")})
            QVERIFY(
                QFile::copy(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/") + language + QStringLiteral(".lng"),
                            QStringLiteral("Languages/") + language + QStringLiteral(".lng")));
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        QVERIFY(db_->openedAs(window.datasets().dsCom.databaseName()));
        // Opens the dialog, selects the one list item whose text is exactly the language, and
        // applies it.
        const auto choose = [&window](const QString& language) {
            TfSettings dialog(window, &window);
            dialog.InitForm();
            const auto items = dialog.lbLangs->findItems(language, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            dialog.lbLangs->setCurrentItem(items.first());
            QVERIFY(dialog.ApplySettings());
        };
        // English: an accent does not move a letter.
        QCOMPARE(ChildCaptions(window.tnPrj), (QStringList{"Ödön", "Ország", "Zala"}));
        QCOMPARE(ChildCaptions(window.tnMt), (QStringList{"Austria", "Hungary", "Poland", "Romania", "Slovakia"}));
        choose(QStringLiteral("german"));
        // German names, sorted in German.
        QCOMPARE(ChildCaptions(window.tnMt), (QStringList{"Österreich", "Polen", "Rumänien", "Slowakei", "Ungarn"}));
        // Hungarian: "Ö" is a letter of its own, after "O".
        choose(QStringLiteral("hungarian"));
        QCOMPARE(ChildCaptions(window.tnPrj), (QStringList{"Ország", "Ödön", "Zala"}));
        QCOMPARE(ChildCaptions(window.tnMt),
                 (QStringList{"Ausztria", "Lengyelország", "Magyarország", "Románia", "Szlovákia"}));
        // Slovak: the maintenance root is "Údržba"; its row shows the accent whole.
        choose(QStringLiteral("slovak"));
        QCOMPARE(window.tnMt->text(0), QStringLiteral("Údržba"));
        // The window is sized, shown and exposed so that the rows are really painted.
        window.resize(1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tnMt->setExpanded(true);
        // Unselected rows: the text on the view's plain background.
        window.tvNav->setCurrentItem(nullptr);
        window.tvNav->clearSelection();
        // The maintenance root and its first child.
        for (QTreeWidgetItem* node : {window.tnMt, window.tnMt->child(0)}) {
            const QRect row = window.tvNav->visualItemRect(node);
            QVERIFY(!row.isEmpty());
            // Only the row's own rectangle is grabbed, so any ink cut off at its edges is missing.
            const QImage shown = window.tvNav->viewport()->grab(row).toImage();
            // Four row heights tall with the baseline halfway down, so the same text drawn here in
            // the tree's font cannot be cut off.
            QImage unclipped(row.width() + 20, 4 * row.height(), QImage::Format_RGB32);
            unclipped.fill(Qt::white);
            {
                QPainter painter(&unclipped);
                painter.setFont(window.tvNav->font());
                painter.setPen(Qt::black);
                painter.drawText(QPointF(4, 2 * row.height()), node->text(0));
            }
            // The row shown must hold at least as many rows of ink as the unclipped text; fewer
            // means the top of an accent was cut off.
            QVERIFY2(InkHeight(shown) >= InkHeight(unclipped),
                     qPrintable(QStringLiteral("%1: %2 of %3 rows of ink in a row of %4 px")
                                    .arg(node->text(0))
                                    .arg(InkHeight(shown))
                                    .arg(InkHeight(unclipped))
                                    .arg(row.height())));
        }
        QVERIFY(prompter.allSeen());
    }

    // Without settings and language files the built-in English names the delivered documents: a
    // missing one is named in the message, and one the system has no program for is reported too.
    void helpItemsWithoutLanguageFile_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::newRow("documents missing") << false;
        QTest::newRow("documents the system cannot open") << true;
    }

    void helpItemsWithoutLanguageFile()
    {
        if (OnServer()) QSKIP(kFilesOnly);
        QFETCH(bool, delivered);
        enterWorkDir();
        // No settings file, so the built-in English names the documents.
        QVERIFY(!QFile::exists(QStringLiteral("settings.cfg")));
        // Any help folder from an earlier row is removed first.
        QDir(QStringLiteral("help")).removeRecursively();
        if (delivered) {
            // The offscreen platform has no program to open documents with.
            QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
            // Each delivered document is written at its path, creating its folder first.
            for (const THelpDocument& document : DeliveredHelpDocuments()) {
                QVERIFY(QDir().mkpath(QFileInfo(QString::fromLatin1(document.path)).path()));
                WriteFile(QString::fromLatin1(document.path), "<html><body>Help</body></html>\n");
            }
        }
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        const QStringList items{"miUserGuide", "miTechRef",      "miAppRef",     "miSys80FJ",  "miSys100FJ",
                                "miSys100RJ",  "miSys100FJLD",   "miSys100RJLD", "miSysMxdFJ", "miBaseFlow",
                                "miBaseEnd",   "miSinkBaseFlow", "miSinkBaseEnd"};
        // One menu item for each delivered document.
        QCOMPARE(items.size(), DeliveredHelpDocuments().size());
        for (const QString& name : items) {
            QAction* item = MenuItem(window, qPrintable(name));
            QVERIFY2(item, qPrintable(name));
            const QString path = DeliveredHelpDocument(name);
            QVERIFY2(!path.isEmpty(), qPrintable(name));
            // The real request goes to the platform, which has nothing to open the document with.
            if (delivered)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                       "does not support QPlatformServices::openDocument")));
            prompter.expect(Kind::Error,
                            delivered ? QStringLiteral("The system could not open the document \"%1\".").arg(path)
                                      : QStringLiteral("The file \"%1\" does not exist.").arg(path));
            item->trigger();
        }
        QVERIFY(prompter.allSeen());
        // The help folder is removed again, so no later test finds it.
        QDir(QStringLiteral("help")).removeRecursively();
    }
};

KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestShellWindows)
#include "tst_shellwindows.moc"
