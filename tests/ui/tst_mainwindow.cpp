// The main window offscreen: start-up checks, caption, tree roots, pages, keys, progress, about box,
// key filters and the single-instance hand-over. The window's cases run on a copy of the delivered
// database as a file, then on the test server.

#include "engines.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "ui/app/mainwindow.h"
#include "ui/app/progressdialog.h"
#include "ui/app/singleinstance.h"
#include "ui/common/keyfilters.h"
#include "windowdatabase.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::OnServer;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // The directory lives as long as the test object, so every case shares it;
    // enterWorkDirWithDatabase places a new database in it each time, and cleanup drops db_ so no
    // case sees another's database object.
    QTemporaryDir workDir_;
    QString startDir_;
    std::unique_ptr<test::WindowDatabase> db_;

    // A working directory with the delivered database.
    void enterWorkDirWithDatabase()
    {
        // The current directory is entered first because the window looks for pelkom.sdb by a
        // relative name, as the missing-database case shows with an empty directory.
        QDir::setCurrent(workDir_.path());
        db_ = std::make_unique<test::WindowDatabase>(workDir_.path());
    }

private slots:
    // startDir_ is recorded once so that cleanup can step back out of the temporary directories
    // before they are removed.
    void initTestCase()
    {
        InitResources();
        startDir_ = QDir::currentPath();
    }

    // Settings go back to their defaults here because cases such as maintenanceModeCaption and
    // aboutShowsPaddedBuildNumber change MaintenanceMode and Language on the shared AppSettings().
    void cleanup()
    {
        db_.reset();
        AppSettings() = TAppSettings{};
        QDir::setCurrent(startDir_);
    }

    // Skipped on the server engine; an empty temporary directory holds no pelkom.sdb, so
    // FormCreate fails after the one expected error, sets a non-zero exit code and never shows the
    // window.
    void missingDatabaseStopsWithNonZeroCode()
    {
        if (OnServer()) QSKIP("a file's own behaviour (a server that cannot be reached: tst_serverstart)");
        QTemporaryDir empty;
        QDir::setCurrent(empty.path());
        ScriptedPrompter prompter;
        prompter.expect(Kind::Error, QStringLiteral("Database file not found. (pelkom.sdb)"));
        TfMain window(prompter);
        QVERIFY(!window.FormCreate());
        QVERIFY(window.exitCode() != 0);
        QVERIFY(!window.isVisible());
        QVERIFY(prompter.allSeen());
    }

    void startsWithCaptionRootsAndLogoPage()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        // Confirms the window's common dataset points at the database this case prepared, not at
        // one found elsewhere.
        QVERIFY(db_->openedAs(window.datasets().dsCom.databaseName()));
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvada v2.32"));
        QCOMPARE(window.objectName(), QStringLiteral("fMain"));
        QCOMPARE(window.minimumSize(), QSize(760, 540));
        QCOMPARE(window.tvNav->topLevelItemCount(), 2);
        QCOMPARE(window.tvNav->topLevelItem(0), window.tnMt);
        QCOMPARE(window.tnMt->text(0), QStringLiteral("Maintenance"));
        QCOMPARE(window.tvNav->topLevelItem(1), window.tnPrj);
        QCOMPARE(window.tnPrj->text(0), QStringLiteral("Projects"));
        // Before any node is selected, the stacked widget shows the logo page.
        QCOMPARE(window.nbUI->currentWidget(), window.pDummy);
        auto* logo = window.findChild<QLabel*>(QStringLiteral("imgAppLogo"));
        QVERIFY(logo && !logo->pixmap().isNull());
        // Each action must exist by object name; the name is the failure message, so a missing
        // item is reported by name.
        for (const char* name : {"miLogin", "miExit", "miSettings", "miUserGuide", "miTechRef", "miAppRef", "miSys80",
                                 "miSys100", "miSysMxd", "miSysWS", "miAbout"})
            QVERIFY2(window.findChild<QAction*>(QString::fromLatin1(name)), name);
        for (const char* page : {"pDummy", "pPrj", "pSct", "pMnh", "pMt"})
            QVERIFY2(window.findChild<QWidget*>(QString::fromLatin1(page)), page);
        QVERIFY(prompter.allSeen());
    }

    void maintenanceModeCaption()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        // The setting is changed after FormCreate, so GetAppTitle must read it each time it is
        // called rather than only at start.
        AppSettings().MaintenanceMode = true;
        QCOMPARE(window.GetAppTitle(), QStringLiteral("Kelvada v2.32 - Maintenance Mode"));
    }

    void escapeLeavesAManholeForItsSection()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Nodes without data: a project, a section and a manhole.
        auto* project = new QTreeWidgetItem(window.tnPrj, QStringList{QStringLiteral("P")});
        auto* section = new QTreeWidgetItem(project, QStringList{QStringLiteral("S")});
        auto* manhole = new QTreeWidgetItem(section, QStringList{QStringLiteral("M")});
        // With tnLastIns cleared, no node counts as newly inserted, so Escape is handled only by
        // the node's level.
        window.tnLastIns = nullptr;
        {
            // Blocking the tree's signals moves the current item without the window reacting, so
            // no page tries to load these nodes, which have no data.
            QSignalBlocker block(window.tvNav);
            window.tvNav->setCurrentItem(section);
        }
        // Escape on a section leaves it current; on a manhole it moves up to the section.
        QTest::keyClick(window.tvNav, Qt::Key_Escape);
        QCOMPARE(window.tvNav->currentItem(), section);
        {
            QSignalBlocker block(window.tvNav);
            window.tvNav->setCurrentItem(manhole);
        }
        QTest::keyClick(window.tvNav, Qt::Key_Escape);
        QCOMPARE(window.tvNav->currentItem(), section);
    }

    void exitEndsWithoutAsking()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter; // any question would fail the test
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        window.show();
        // Exit closes the window directly: closing() is set and the window is hidden, and the
        // prompter saw no question.
        window.miExitClick();
        QVERIFY(window.closing());
        QVERIFY(!window.isVisible());
    }

    void redrawComesBackOnDeactivation()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        // Redraw is suspended until an activation change event arrives, which turns updates back
        // on.
        window.DisableRedraw();
        QVERIFY(window.redrawSuspended());
        QVERIFY(!window.updatesEnabled());
        QEvent deactivate(QEvent::ActivationChange);
        QApplication::sendEvent(&window, &deactivate);
        QVERIFY(!window.redrawSuspended());
        QVERIFY(window.updatesEnabled());
    }

    void progressWindowLivesBetweenBeginAndEnd()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        // No progress window exists until a ProgressScope opens one; step(i, n) shows a rounded
        // percentage, 1 of 3 giving 33 and 2 of 3 (66.7) giving 67, and leaving the scope removes
        // the window.
        QVERIFY(!window.progressWindow());
        {
            ProgressScope scope(window.progress());
            QVERIFY(window.progressWindow() && window.progressWindow()->isVisible());
            QCOMPARE(window.progressWindow()->position(), 0);
            scope.step(1, 3);
            QCOMPARE(window.progressWindow()->position(), 33);
            scope.step(2, 3);
            QCOMPARE(window.progressWindow()->position(), 67);
        }
        QVERIFY(!window.progressWindow());
    }

    void aboutShowsPaddedBuildNumber()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        // The about box's labels are checked with the language set to Hungarian.
        AppSettings().Language = QStringLiteral("Hungarian");
        bool checked = false;
        // miAboutClick blocks in the modal dialog, so the checks are queued to run inside its
        // event loop; accept() ends the dialog so the call returns, and checked proves the lambda
        // ran.
        QTimer::singleShot(0, this, [&] {
            auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(about);
            // The build number is shown after a # and padded with zeros to four digits.
            QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lBuildNo"))->text(), QStringLiteral("#0086"));
            QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lAppName"))->text(), QStringLiteral("Kelvada\nv2.32"));
            QVERIFY(
                about->findChild<QLabel*>(QStringLiteral("lDisclaimer"))->text().contains(QStringLiteral("program")));
            QVERIFY(about->findChild<QLabel*>(QStringLiteral("lSupport"))->text().startsWith(QStringLiteral("Term")));
            QCOMPARE(about->size(), QSize(318, 368));
            checked = true;
            about->accept();
        });
        window.miAboutClick();
        QVERIFY(checked);
    }

    void helpItemWithoutDocumentReportsMissingFile()
    {
        enterWorkDirWithDatabase();
        ScriptedPrompter prompter;
        // The work directory holds no help folder, so the user guide item reports the missing file
        // instead of opening it.
        prompter.expect(Kind::Error, QStringLiteral("The file \"help/userguide.html\" does not exist."));
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        window.findChild<QAction*>(QStringLiteral("miUserGuide"))->trigger();
        QVERIFY(prompter.allSeen());
    }

    void keyFilters()
    {
        if (OnServer()) QSKIP("no database in it");
        // The numeric filter lets only digits through: "1a2-,.3" becomes "123", and Backspace
        // still edits.
        QLineEdit numeric;
        NumericFieldKeyPress(&numeric);
        QTest::keyClicks(&numeric, QStringLiteral("1a2-,.3"));
        QCOMPARE(numeric.text(), QStringLiteral("123"));
        QTest::keyClick(&numeric, Qt::Key_Backspace);
        QCOMPARE(numeric.text(), QStringLiteral("12"));

        // Under the Hungarian locale the decimal separator is a comma: from "-1.,5;x" the point,
        // semicolon and letter are refused, leaving "-1,5"; the previous default locale is
        // restored afterwards.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        QLineEdit decimal;
        FloatFieldKeyPress(&decimal);
        QTest::keyClicks(&decimal, QStringLiteral("-1.,5;x"));
        QCOMPARE(decimal.text(), QStringLiteral("-1,5"));
        QLocale::setDefault(saved);
    }

    void secondStartHandsOver()
    {
        if (OnServer()) QSKIP("no database in it");
        // The process id in the key keeps parallel runs of this binary from reaching each other's
        // listener.
        const QString key = QStringLiteral("tst_mainwindow-%1").arg(QCoreApplication::applicationPid());
        SingleInstance running(key);
        QVERIFY(running.listen());
        SingleInstance second(key);
        QVERIFY(second.handOverToRunning({QStringLiteral("kelvada"), QStringLiteral("--x")}));
        // The hand-over arrives through the event loop, so the count is polled until it reaches
        // one; an instance whose key has no listener gets false.
        QTRY_COMPARE(running.receivedCount(), 1);
        SingleInstance alone(key + QStringLiteral("-other"));
        QVERIFY(!alone.handOverToRunning({}));
    }
};

// Runs the whole class once per database engine; OnServer() tells the cases which engine is
// active.
KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestMainWindow)
#include "tst_mainwindow.moc"
