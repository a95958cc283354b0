// Export Project... and Import Project... as a user meets them, on a file database and on a team's
// server database: the real main window offscreen, the tree's context menu, the project file on disk.

#include "db/sqltext.h"
#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "servercluster.h"
#include "shell/appsettings.h"
#include "shell/databasesetting.h"
#include "shell/resources.h"
#include "testdatabase.h"
#include "treecaptions.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/common/navnodes.h"
#include "ui/projects/projectcommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// The whole text of the information message shown after each successful export or import; the
// prompter is told to expect it before the menu item is triggered.
const QString kOk = QStringLiteral("Operation executed successfully.");
// The closing error of a refused import, expected after the message that gives the reason.
const QString kFailed = QStringLiteral("Operation failed.");
// Holds quotes, the SQL wildcards % and _, a semicolon, markup characters and accented letters, so
// the export, the import, the tree and the queries here must all carry the name unchanged; queries
// escape it with EscapeSQLText.
const QString kOddName = QStringLiteral("Ár'\"%_;&<> ő");

} // namespace

class TestProjectFileMenu : public QObject {
    Q_OBJECT

    QString startDir_;
    // start() makes this the working folder, so pelkom.sdb, settings.cfg and p.xdb all land in it;
    // cleanup() removes it last, after the start folder is restored.
    std::unique_ptr<QTemporaryDir> dir_;
    // The database the fixture project is built in; on a file engine the window works on a copy of
    // it, and on a server it opens this one.
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    // Built from *prompter_ and reset before it in cleanup().
    std::unique_ptr<TfMain> window_;

    ScriptedPrompter& prompter() { return *prompter_; }
    TfMain& w() { return *window_; }
    // The project commands of the navigation tree, where the tests replace the file choosers with
    // lambdas that return a fixed path.
    TProjectCommands& commands() { return *w().nav().commands; }

    // A project with a section holding a generated manhole, in the database the window opens: the
    // file pelkom.sdb of the working folder, or the server database named in its settings.
    void start()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        db_ = std::make_unique<TestDatabase>();
        // The returned id ties the section and the manhole to the new project.
        const int p = AddProject(*db_, kOddName);
        AddManhole(*db_, p, AddSection(*db_, p, QStringLiteral("S")), kOddName, 2500);
        // Both fixture datasets let go of the database before it is copied or opened by the
        // window.
        db_->datasets().dsCom.disconnect();
        db_->datasets().dsCom2.disconnect();
        // Set before the settings or the copy are written under relative names and before
        // FormCreate looks for them.
        QDir::setCurrent(dir_->path());
        if (OnServer()) {
            // Fields in order: on server, the cluster's socket folder as host, no port, the
            // fixture's database, user kelvada, no TLS mode.
            const TDatabaseSetting setting{true,
                                           ServerCluster::instance().socketDir(),
                                           {},
                                           DatabaseOfUri(db_->fileName()),
                                           QStringLiteral("kelvada"),
                                           {}};
            QVERIFY(SaveDatabaseSetting(QStringLiteral("settings.cfg"), setting).ok());
        } else {
            QVERIFY(QFile::copy(db_->fileName(), QStringLiteral("pelkom.sdb")));
        }
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        QVERIFY(window_->FormCreate());
        // Confirms that the window opened the engine this run is on.
        QCOMPARE(window_->datasets().dsCom.isServer(), OnServer());
        window_->show();
        // The context-menu items are then triggered on a shown, exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    QString value(const QString& sql)
    {
        Dataset ds;
        // On a file engine the window writes to the copy pelkom.sdb, not to the fixture file, so
        // the copy is the one read.
        ds.setDatabaseName(OnServer() ? db_->fileName() : dir_->filePath(QStringLiteral("pelkom.sdb")));
        RunQuery(ds, sql);
        // First column of the first row, or an empty string when the query returns no row.
        return ds.eof() ? QString() : ds.field(0).asString();
    }

    // Found by caption; after an import several projects share it, so the tests use this only
    // before importing.
    QTreeWidgetItem* projectNode() { return Child(w().tnPrj, kOddName); }

    // The user right-clicks the node and chooses the item.
    void choose(QTreeWidgetItem* node, const char* item)
    {
        // Sets up the menu items for the node as a right-click would; false fails the test at
        // once.
        QVERIFY(w().nav().PrepareContextMenu(node));
        QAction* action = w().nav().item(QString::fromLatin1(item));
        // A hidden or disabled item fails here instead of being triggered to no effect.
        QVERIFY(action && action->isVisible() && action->isEnabled());
        action->trigger();
    }

private slots:
    void initTestCase()
    {
        InitResources();
        // Numbers are formatted the same way on every machine.
        QLocale::setDefault(QLocale::c());
        startDir_ = QDir::currentPath();
    }

    void cleanup()
    {
        // Every message the test expected must have been shown before the window is destroyed.
        if (prompter_) QVERIFY(prompter().allSeen());
        window_.reset();
        prompter_.reset();
        db_.reset();
        // Settings go back to their defaults, so no test starts with what an earlier one changed.
        AppSettings() = TAppSettings{};
        QDir::setCurrent(startDir_);
        dir_.reset();
    }

    // The exported file is an SQLite project file; imported twice it gives two more projects of the
    // same name, each with its own manhole and modules.
    void exportAndImportTwice()
    {
        start();
        const QString file = dir_->filePath(QStringLiteral("p.xdb"));
        // Export and import use the same path, so each import reads exactly the file just
        // exported.
        commands().setChooseExportFile([&] { return file; });
        commands().setChooseImportFile([&] { return file; });
        w().tnPrj->setExpanded(true);
        prompter().expect(Kind::Information, kOk);
        choose(projectNode(), "miExportProject");
        // Every SQLite database file begins with this header text.
        QVERIFY(FileBytes(file).startsWith("SQLite format 3"));
        prompter().expect(Kind::Information, kOk).expect(Kind::Information, kOk);
        // Import is chosen on the projects root; export was chosen on the project node.
        choose(w().tnPrj, "miImportProject");
        choose(w().tnPrj, "miImportProject");
        // The original project plus the two imported ones.
        QCOMPARE(Captions(w().tnPrj), (QStringList{kOddName, kOddName, kOddName}));
        // Three distinct project ids in aknaelem: each import brought its own modules.
        QCOMPARE(value(QStringLiteral("SELECT count(DISTINCT projektazon) FROM aknaelem")), QStringLiteral("3"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM akna WHERE megnev='%1'").arg(EscapeSQLText(kOddName))),
                 QStringLiteral("3"));
    }

    // A file that is refused says why, and nothing of it is written.
    void refusedFileWritesNothing()
    {
        start();
        const QString file = dir_->filePath(QStringLiteral("p.xdb"));
        commands().setChooseExportFile([&] { return file; });
        commands().setChooseImportFile([&] { return file; });
        w().tnPrj->setExpanded(true);
        prompter().expect(Kind::Information, kOk);
        choose(projectNode(), "miExportProject");
        {
            Dataset ds;
            ds.setDatabaseName(file);
            // Every manhole row in the file now points one id past its project, an id the file
            // does not hold; the block closes the dataset before the import reads the file.
            ds.execSQL(QStringLiteral("UPDATE akna SET projektazon=projektazon+1"));
        }
        // Two errors in this order: the reason, which names the table, then the general failure.
        prompter()
            .expect(
                Kind::Error,
                QStringLiteral("The table \"akna\" of the project file holds rows that do not belong to its project."))
            .expect(Kind::Error, kFailed);
        choose(w().tnPrj, "miImportProject");
        // The tree and the database keep only the original project and its single section.
        QCOMPARE(Captions(w().tnPrj), QStringList{kOddName});
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM szakasz")), QStringLiteral("1"));
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE_WITH(QApplication, TestProjectFileMenu)
#include "tst_projectfilemenu.moc"
