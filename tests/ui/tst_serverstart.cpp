// The window program at its start on the server database that the settings name: it opens it (the
// projects of the server in the tree), asks a password the server wants once per run and writes it
// nowhere, and, when the server cannot be reached, says so and offers the settings; declining ends
// the program with the settings file as it was, accepting lets the user choose again.

#include "passworduser.h"
#include "scriptedprompter.h"
#include "servercluster.h"

#include "db/copydatabase.h"
#include "db/dataset.h"
#include "db/serverlogin.h"
#include "shell/appsettings.h"
#include "shell/databasesetting.h"
#include "shell/resources.h"
#include "shell/textformat.h"
#include "ui/app/mainwindow.h"
#include "ui/app/settingsdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::test;
using namespace kelvada::ui;
using Kind = ScriptedPrompter::Kind;

namespace {

// An accented letter, single quotes and double quotes; the INSERT doubles the single quotes, and
// the tree must show the name exactly as stored on the server.
const QString kProjectName = QStringLiteral("Ár 'ajánlat' \"B\"");

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// alike.
QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The resource text up to its first colon, the part that does not depend on the server; with no
// colon, indexOf gives -1 and left(-1) returns the whole text.
QString QuestionStart()
{
    const QString text = GetResString(AppConsts::sqstserverunreachable);
    return text.left(text.indexOf(QLatin1Char(':')));
}

// Collects the captions of every second-level node under each top-level item of tvNav; the result
// is empty when the tree is not found.
QStringList ProjectNames(TfMain& window)
{
    QStringList names;
    const auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tvNav"));
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            names << tree->topLevelItem(i)->child(j)->text(0);
    return names;
}

} // namespace

// Every window of a test is kept in windows_ until cleanup(), so one test can open a second window
// in the same run.
class TestServerStart : public QObject {
    Q_OBJECT

    QString startDir_;
    // The full URI from ServerCluster; database_ is only the database name that DatabaseOfUri
    // takes from it.
    QString databaseUri_;
    QString database_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::vector<std::unique_ptr<TfMain>> windows_;

    // Fields in order: on server, the cluster's socket folder as host, no port, the test database,
    // the given user, no TLS mode.
    TDatabaseSetting serverSetting(const QString& user) const
    {
        return {true, ServerCluster::instance().socketDir(), {}, database_, user, {}};
    }

    QString settingsFile() const { return dir_->filePath(QStringLiteral("settings.cfg")); }

    // The first write truncates any earlier file and leaves a settings section with ConfirmSave=1;
    // SaveDatabaseSetting then adds the database entries to the same file.
    void chooseInSettings(const TDatabaseSetting& setting)
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\nConfirmSave=1\n");
        file.close();
        QVERIFY(SaveDatabaseSetting(settingsFile(), setting).ok());
    }

    TfMain& newWindow()
    {
        // The window is built with the shared prompter, so every message of every window is
        // checked against one script.
        windows_.push_back(std::make_unique<TfMain>(*prompter_));
        return *windows_.back();
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QLocale::setDefault(QLocale::c());
        startDir_ = QDir::currentPath();
        // The delivered database copied to the server, with a project of its own.
        databaseUri_ = ServerCluster::instance().createDatabase();
        database_ = DatabaseOfUri(databaseUri_);
        {
            Dataset from;
            from.setDatabaseName(QStringLiteral(KELVADA_DELIVERED_DB));
            Dataset to;
            to.setDatabaseName(databaseUri_);
            CopyDatabase(from, to);
            // Project id 1 with a known name, so a test can tell that the tree was read from the
            // server.
            to.execSQL(QStringLiteral(
                           "INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) "
                           "VALUES (1, '%1', 'N', 'TORVA', 'HUF', 1, 'HUF')")
                           .arg(QString(kProjectName).replace(QLatin1Char('\''), QStringLiteral("''"))));
        }
        // The password user gets access to the copied tables, so a login as that user can fill the
        // tree.
        GrantTablesTo(databaseUri_, ClusterPasswordUser().name);
    }

    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // Each test gets a fresh, empty working folder, where the settings and any pelkom.sdb go.
        QDir::setCurrent(dir_->path());
        prompter_ = std::make_unique<ScriptedPrompter>();
    }

    void cleanup()
    {
        // Every expected message must have been shown before the windows are destroyed.
        if (prompter_) QVERIFY(prompter_->allSeen());
        windows_.clear();
        prompter_.reset();
        // Drops the password kept in memory for the password user, so the next test is asked for
        // it again.
        ForgetServerPassword(ServerDatabaseUri(serverSetting(ClusterPasswordUser().name)));
        AppSettings() = TAppSettings{};
        // The start folder is restored before the temporary folder is removed.
        QDir::setCurrent(startDir_);
        dir_.reset();
    }

    void opensTheServerDatabaseTheSettingsName()
    {
        // Nothing is expected of the prompter here, so the kelvada user must log in without any
        // question.
        chooseInSettings(serverSetting(QStringLiteral("kelvada")));
        TfMain& window = newWindow();
        QVERIFY(window.FormCreate());
        // The window's URI is exactly the one ServerDatabaseUri builds from the same settings.
        QCOMPARE(window.datasets().dsCom.databaseName(), ServerDatabaseUri(serverSetting(QStringLiteral("kelvada"))));
        QVERIFY2(ProjectNames(window).contains(kProjectName), qPrintable(ProjectNames(window).join(QLatin1Char('|'))));
        // No file was made beside the settings.
        QVERIFY(!QFile::exists(QStringLiteral("pelkom.sdb")));
    }

    void passwordIsAskedOncePerRunAndWrittenNowhere()
    {
        const PasswordUser& user = ClusterPasswordUser();
        chooseInSettings(serverSetting(user.name));
        // Exactly one password question, its text formatted with the user and the database,
        // answered Yes with the password.
        prompter_->expect(Kind::InputPassword,
                          Format(GetResString(AppConsts::sinpserverpassword), user.name, database_), Answer::Yes,
                          user.password);
        TfMain& first = newWindow();
        QVERIFY(first.FormCreate());
        QVERIFY(ProjectNames(first).contains(kProjectName));
        // A second window of the same run logs in with the password in memory.
        TfMain& second = newWindow();
        QVERIFY(second.FormCreate());
        QVERIFY(ProjectNames(second).contains(kProjectName));
        // One message in all, for two windows opened one after the other.
        QCOMPARE(prompter_->messages().size(), 1);
        // Every file in the working folder, hidden ones included, is searched for the password's
        // UTF-8 bytes; the failure names the file.
        for (const QString& name : QDir::current().entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!ReadFile(name).contains(user.password.toUtf8()), qPrintable(name));
    }

    void unreachableServerDeclinedEndsWithTheSettingsKept()
    {
        // An empty temporary folder as host: a socket folder where no server listens.
        QTemporaryDir nowhere;
        chooseInSettings({true, nowhere.path(), {}, database_, QStringLiteral("kelvada"), {}});
        const QByteArray before = ReadFile(settingsFile());
        // Matched by prefix because the rest of the question holds the server's details.
        prompter_->expectPrefix(Kind::YesNo, QuestionStart(), Answer::No);
        QVERIFY(!newWindow().FormCreate());
        // Yes is the default button, even though the user answers No.
        QCOMPARE(prompter_->messages().first().defaultButton, Answer::Yes);
        QVERIFY2(prompter_->messages().first().text.contains(nowhere.path()),
                 qPrintable(prompter_->messages().first().text));
        // Declining leaves the settings file the same byte for byte.
        QCOMPARE(ReadFile(settingsFile()), before);
    }

    // The page "Database": the server's details written to the settings, never a password; the TLS
    // mode follows the host until the user picks one.
    void settingsPageKeepsTheServersDetails()
    {
        auto& window = newWindow();
        // The window starts on a file copy that is given owner read and write permission, whatever
        // the delivered file had.
        QVERIFY(QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), QStringLiteral("pelkom.sdb")));
        QFile::setPermissions(QStringLiteral("pelkom.sdb"), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(window.FormCreate());
        TfSettings dialog(window, &window);
        dialog.InitForm();
        QVERIFY(dialog.rbDbFile->isChecked());
        QVERIFY(!dialog.eDbHost->isEnabled());
        // Clicked at x 5, near the left edge where the radio button's indicator is drawn.
        QTest::mouseClick(dialog.rbDbServer, Qt::LeftButton, {}, QPoint(5, dialog.rbDbServer->height() / 2));
        QVERIFY(dialog.eDbHost->isEnabled());
        QTest::keyClicks(dialog.eDbHost, QStringLiteral("db.plant.example"));
        // A host other than localhost selects verify-full; typing localhost below selects prefer.
        QCOMPARE(dialog.cbDbSSLMode->currentText(), QStringLiteral("verify-full"));
        dialog.eDbHost->clear();
        QTest::keyClicks(dialog.eDbHost, QStringLiteral("localhost"));
        QCOMPARE(dialog.cbDbSSLMode->currentText(), QStringLiteral("prefer"));
        QTest::keyClicks(dialog.eDbPort, QStringLiteral("54x33"));
        // Only digits are taken, so 54x33 becomes 5433.
        QCOMPARE(dialog.eDbPort->text(), QStringLiteral("5433"));
        dialog.eDbName->setText(QStringLiteral("Ár 'ajánlat'"));
        QTest::keyClicks(dialog.eDbUser, QStringLiteral("eva@office"));
        dialog.cbDbSSLMode->setCurrentText(QStringLiteral("require"));
        // setCurrentText alone does not emit activated; emitting it marks the mode as the user's
        // pick, so the host edit below no longer changes it.
        emit dialog.cbDbSSLMode->activated(dialog.cbDbSSLMode->currentIndex());
        QTest::keyClicks(dialog.eDbHost, QStringLiteral(".example"));
        QCOMPARE(dialog.cbDbSSLMode->currentText(), QStringLiteral("require"));
        QVERIFY(dialog.ApplySettings());
        // The host is localhost with .example typed after it.
        const TDatabaseSetting expected{true,
                                        QStringLiteral("localhost.example"),
                                        QStringLiteral("5433"),
                                        QStringLiteral("Ár 'ajánlat'"),
                                        QStringLiteral("eva@office"),
                                        QStringLiteral("require")};
        QCOMPARE(ReadDatabaseSetting(settingsFile()), expected);
        // No text containing pass, in any case, appears in the saved file.
        QVERIFY(!ReadFile(settingsFile()).toLower().contains("pass"));
        // The next opening shows what was kept; the running window still works on its file.
        TfSettings again(window, &window);
        again.InitForm();
        QVERIFY(again.rbDbServer->isChecked());
        QCOMPARE(again.eDbName->text(), expected.database);
        QCOMPARE(again.cbDbSSLMode->currentText(), QStringLiteral("require"));
        // Applying the settings does not move the running window off its file.
        QCOMPARE(window.datasets().dsCom.databaseName(), QStringLiteral("pelkom.sdb"));
    }

    void unreachableServerOffersTheSettings()
    {
        QTemporaryDir nowhere;
        chooseInSettings({true, nowhere.path(), {}, database_, QStringLiteral("kelvada"), {}});
        QVERIFY(QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), QStringLiteral("pelkom.sdb")));
        QFile::setPermissions(QStringLiteral("pelkom.sdb"), QFile::ReadOwner | QFile::WriteOwner);
        prompter_->expectPrefix(Kind::YesNo, QuestionStart(), Answer::Yes);
        // The user goes back to this computer's file in the settings that open.
        bool shown = false;
        // FormCreate does not return while the settings dialog is open, so a timer polling every
        // 20 ms finds the modal dialog and answers it.
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<TfSettings*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer.stop();
            // Records that the dialog opened on the server page with the unreachable host filled
            // in.
            shown = dialog->rbDbServer->isChecked() && dialog->eDbHost->text() == nowhere.path();
            dialog->rbDbFile->setChecked(true);
            dialog->bOK->click();
        });
        timer.start();
        TfMain& window = newWindow();
        QVERIFY(window.FormCreate());
        QVERIFY(shown);
        // After the user's choice the window opens the file in the working folder.
        QCOMPARE(window.datasets().dsCom.databaseName(), QStringLiteral("pelkom.sdb"));
        const TDatabaseSetting kept = ReadDatabaseSetting(settingsFile());
        // The file choice is saved, while the server host and database stay in the file for a
        // later switch back.
        QVERIFY(!kept.onServer);
        QCOMPARE(kept.host, nowhere.path());
        QCOMPARE(kept.database, database_);
    }
};

QTEST_MAIN(TestServerStart)
#include "tst_serverstart.moc"
