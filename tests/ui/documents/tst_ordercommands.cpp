// "Export Order..." offscreen on the fixture project of tests/fixtures/documents.sql: the command
// writes the format of the chosen file type for the node it is given, asks before replacing a file,
// reports a failed write and keeps the old file, needs the agreed prices checked as the module list
// does, and the real main window's context menu runs it on the highlighted project, section or
// manhole. On a file, then on a database of the test server.

#include "engines.h"
#include "filesizelimit.h"
#include "pricing/currencies.h"
#include "scriptedprompter.h"
#include "testdatabase.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/documents/ordercommands.h"
#include "windowdatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::OnServer;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// App context the export command runs against here: datasets come from the TestDatabase, every
// message goes to the ScriptedPrompter, progress is silent and the redraw switches do nothing. The
// context keeps references to the database and the prompter, so both must outlive it;
// cleanupTestCase therefore resets the context before the database.
class TestContext final : public TAppContext {
public:
    TestContext(TestDatabase& db, ScriptedPrompter& prompter) : db_(db), prompter_(prompter)
    {
        // The currency table is filled once, here, from the database's dsCom. A context keeps the
        // rates of the database it was built on, so priceCheckNeedsARate makes a second context
        // for its changed copy.
        LoadCurrencies(db.dsCom(), currencies_, prompter);
    }
    Datasets& datasets() override { return db_.datasets(); }
    Prompter& prompter() override { return prompter_; }
    Progress& progress() override { return progress_; }
    TCurrencyTable& currencies() override { return currencies_; }
    void DisableRedraw() override {}
    void EnableRedraw() override {}
    bool redrawSuspended() const override { return false; }
    // Dialogs get a parent widget that the context owns and never shows.
    QWidget* dialogParent() override { return &parent_; }
    const QImage& ellipseGlyph() const override { return glyph_; }

private:
    TestDatabase& db_;
    ScriptedPrompter& prompter_;
    SilentProgress progress_;
    TCurrencyTable currencies_;
    QImage glyph_;
    QWidget parent_;
};

// Nodes for the direct calls. The exported scope carries the second value as its id:
// writesTheFormatOfTheFileType expects 3 for M10, and asksBeforeReplacingAFile expects level
// "project" for Alpha. The list holds the captions from the project downwards.
const TDocNode kAlpha{TRecordLevel::Project, 1, 1, {"Alpha"}};
const TDocNode kManholeM10{TRecordLevel::Manhole, 3, 1, {"Alpha", "S1", "M10"}};
// Information shown after each successful export; every call that must succeed scripts it first.
const QString kDone = QStringLiteral("Operation executed successfully.");

// Parses the whole file. Bytes that are not a JSON object give an empty object, so a broken or
// missing export fails the comparison that follows instead of stopping the run.
QJsonObject ReadJson(const QString& path)
{
    return QJsonDocument::fromJson(test::ReadBytes(path)).object();
}

// Expands the item first, then returns the first direct child whose first-column text equals the
// caption, or null when none does. Callers verify the result before they use it.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& caption)
{
    parent->setExpanded(true);
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == caption) return parent->child(i);
    return nullptr;
}

} // namespace

// The slots share one fixture database, one context, one scripted prompter and one temporary
// folder for the whole run; cleanup runs after each slot.
class TestOrderCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void writesTheFormatOfTheFileType_data();
    void writesTheFormatOfTheFileType();
    void asksBeforeReplacingAFile();
    void cancelledDialogWritesNothing();
    void failedWriteKeepsTheOldFile();
    void priceCheckNeedsARate();
    void saveDialogFileTypePicksTheFormat_data();
    void saveDialogFileTypePicksTheFormat();
    void contextMenuActsOnTheHighlightedNode();

private:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TestContext> app_;
    ScriptedPrompter prompter_;
    // Shared by the slots, so a file written by one slot is still there for the next. Slots that
    // must not meet the overwrite question remove their file first.
    QTemporaryDir dir_;
};

void TestOrderCommands::initTestCase()
{
    // Built once from the documents.sql fixture for all slots.
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
    app_ = std::make_unique<TestContext>(*db_, prompter_);
}

void TestOrderCommands::cleanupTestCase()
{
    // The context holds references to the database, so it goes first.
    app_.reset();
    db_.reset();
}

void TestOrderCommands::cleanup()
{
    // The chooser lambdas capture a finished slot's locals by reference, so the hook is emptied
    // before a later call could reach them. Then every scripted prompt must have been shown, and
    // the script is emptied for the next slot.
    OrderCommandHooks().setChooseFile({});
    QVERIFY(prompter_.allSeen());
    prompter_.clear();
}

void TestOrderCommands::writesTheFormatOfTheFileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("csv");
    // The file type decides, whatever the name ends with.
    QTest::newRow("JSON") << "alpha.json" << false;
    QTest::newRow("CSV") << "alpha.csv" << true;
    QTest::newRow("CSV under another name") << "alpha.txt" << true;
}

void TestOrderCommands::writesTheFormatOfTheFileType()
{
    QFETCH(QString, name);
    QFETCH(bool, csv);
    const QString path = dir_.filePath(name);
    // An existing file would bring the overwrite question, which this slot does not script.
    QFile::remove(path);
    // The hook answers the save dialog. Path and format both come from the row, so "alpha.txt" is
    // written as CSV.
    OrderCommandHooks().setChooseFile([&] {
        return TOrderFileChoice{path, csv ? TOrderFormat::Csv : TOrderFormat::Json};
    });
    prompter_.expect(Kind::Information, kDone);
    // miExportOrderClick reports success as true.
    QVERIFY(miExportOrderClick(*app_, kManholeM10));
    const QByteArray bytes = test::ReadBytes(path);
    if (csv) {
        // A CSV export starts with a fixed byte prefix and then a header of quoted,
        // semicolon-separated column names.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"Project\";\"Section\";\"Manhole\""));
        // Counts every quoted "M10" field in the file, so one row more or fewer for the manhole
        // changes the number.
        QCOMPARE(bytes.count("\"M10\""), 7);
    } else {
        const QJsonObject order = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(order[QStringLiteral("scope")].toObject(), (QJsonObject{{"level", "manhole"}, {"id", 3}}));
    }
}

void TestOrderCommands::asksBeforeReplacingAFile()
{
    const QString path = dir_.filePath(QStringLiteral("mine.json"));
    test::WriteBytes(path, "mine");
    OrderCommandHooks().setChooseFile([&] { return TOrderFileChoice{path, TOrderFormat::Json}; });
    const QString question = QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(path);
    // First round, answered No: the export returns false, the question is checked to default to
    // No, and the file keeps its bytes.
    prompter_.expect(Kind::YesNo, question, Answer::No);
    QVERIFY(!miExportOrderClick(*app_, kAlpha));
    QCOMPARE(prompter_.messages().last().defaultButton, Answer::No);
    QCOMPARE(test::ReadBytes(path), QByteArray("mine"));
    // Second round, answered Yes: the success message follows and the file is replaced with the
    // project's order.
    prompter_.expect(Kind::YesNo, question, Answer::Yes);
    prompter_.expect(Kind::Information, kDone);
    QVERIFY(miExportOrderClick(*app_, kAlpha));
    QCOMPARE(ReadJson(path)[QStringLiteral("scope")].toObject()[QStringLiteral("level")].toString(),
             QStringLiteral("project"));
}

void TestOrderCommands::cancelledDialogWritesNothing()
{
    // The chooser answers like a cancelled dialog. No prompt is scripted, so cleanup's check finds
    // nothing pending, and the folder listing must not change.
    OrderCommandHooks().setChooseFile([] { return std::nullopt; });
    const QStringList before = test::EntriesOf(dir_.path());
    QVERIFY(!miExportOrderClick(*app_, kAlpha));
    QCOMPARE(test::EntriesOf(dir_.path()), before);
}

void TestOrderCommands::failedWriteKeepsTheOldFile()
{
    // A folder of its own, so the final listing would show any stray file that the failed write
    // leaves beside the old one.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.csv"));
    test::WriteBytes(path, "kept");
    OrderCommandHooks().setChooseFile([&] { return TOrderFileChoice{path, TOrderFormat::Csv}; });
    // The overwrite is confirmed, so the failure comes from the write itself and not from the
    // question.
    prompter_.expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(path), Answer::Yes);
    // The error joins the command's failure text and the file's reason with "\r\n". The reason is
    // the platform's text for a file over the size limit.
    prompter_.expect(
        Kind::Error,
        QStringLiteral("Operation failed.\r\nCannot write the file \"%1\": %2").arg(path, test::FileTooLargeText()));
    {
        // The limit set by test::FileSizeLimit holds only inside this block, so the writes of
        // later slots are not affected.
        test::FileSizeLimit limit(16);
        QVERIFY(!miExportOrderClick(*app_, kAlpha));
    }
    QCOMPARE(test::ReadBytes(path), QByteArray("kept"));
    // Only the old file remains.
    QCOMPARE(test::EntriesOf(folder.path()), QStringList{QStringLiteral("kept.csv")});
}

void TestOrderCommands::priceCheckNeedsARate()
{
    // One row is changed in a copy, so the shared database stays as the other slots expect it. The
    // new context loads its currencies from the copy.
    TestDatabase changed(TestDatabase::CopyOf{*db_});
    changed.exec(QStringLiteral("UPDATE orszag SET penznemkod='EUR' WHERE kod='HU'"));
    TestContext app(changed, prompter_);
    const QString path = dir_.filePath(QStringLiteral("rate.json"));
    OrderCommandHooks().setChooseFile([&] { return TOrderFileChoice{path, TOrderFormat::Json}; });
    // The price question is matched by its start and answered No. That stops the export before any
    // file is written.
    prompter_.expectPrefix(Kind::InputText, QStringLiteral("The price specification of the project is not complete"),
                           Answer::No);
    QVERIFY(!miExportOrderClick(app, kAlpha));
    QVERIFY(!QFile::exists(path));
}

void TestOrderCommands::saveDialogFileTypePicksTheFormat_data()
{
    QTest::addColumn<int>("fileType"); // position in the dialog's list of file types
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("csv");
    // A name without a suffix gets the suffix of the selected file type. A typed suffix is kept,
    // and the format still follows the file type.
    QTest::newRow("JSON, name without suffix") << 0 << "night"
                                               << "night.json" << false;
    QTest::newRow("CSV, name without suffix") << 1 << "night"
                                              << "night.csv" << true;
    QTest::newRow("CSV, name with another suffix") << 1 << "night.txt"
                                                   << "night.txt" << true;
}

void TestOrderCommands::saveDialogFileTypePicksTheFormat()
{
    if (OnServer()) QSKIP("no database in it");
    QFETCH(int, fileType);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(bool, csv);
    QTemporaryDir folder;
    QWidget parent;
    bool answered = false;
    // The real dialog, answered as a user answers it once it is shown.
    QTimer::singleShot(0, [&] {
        // The timer fires inside the dialog's own event loop. If the active modal widget is not a
        // QFileDialog, nothing is answered and the check of answered fails.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{"Order as JSON (*.json)", "Order for spreadsheets (CSV) (*.csv)"}));
        dialog->setDirectory(folder.path());
        dialog->selectNameFilter(dialog->nameFilters().at(fileType));
        // selectNameFilter changes the filter without sending the signal that a user's choice
        // sends, so the signal is emitted here for the code that listens to it.
        emit dialog->filterSelected(dialog->nameFilters().at(fileType));
        dialog->selectFile(typed);
        answered = true;
        // accept is reached through QDialog, where it is public; the call still runs the file
        // dialog's own override, which settles the chosen file.
        static_cast<QDialog*>(dialog)->accept();
    });
    // cleanup emptied the hook, so chooseFile opens the real dialog that the timer answers.
    const std::optional<TOrderFileChoice> choice = OrderCommandHooks().chooseFile(&parent);
    QVERIFY(answered);
    QVERIFY(choice);
    QCOMPARE(QFileInfo(choice->fileName).fileName(), chosen);
    QCOMPARE(choice->format == TOrderFormat::Csv, csv);
}

void TestOrderCommands::contextMenuActsOnTheHighlightedNode()
{
    // The window runs with the work folder as its current directory, where test::WindowDatabase
    // places its database. The start folder is restored at the end.
    const QString startDir = QDir::currentPath();
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    // The server clones only a database without connections; the suite's connections open again on use.
    Datasets& datasets = db_->datasets();
    for (Dataset* ds : {&datasets.dsCom, &datasets.dsQry, &datasets.dsCom2, &datasets.dsCom3, &datasets.dsExt})
        ds->disconnect();
    const test::WindowDatabase database(work.path(), db_->fileName());
    {
        ScriptedPrompter prompter;
        auto window = std::make_unique<TfMain>(prompter);
        QVERIFY(window->FormCreate());
        // The window must have opened that copy and not another database.
        QVERIFY(database.openedAs(window->datasets().dsCom.databaseName()));
        window->show();
        window->tnPrj->setExpanded(true);
        QTreeWidgetItem* alpha = Child(window->tnPrj, QStringLiteral("Alpha"));
        QVERIFY(alpha);
        QTreeWidgetItem* s2 = Child(alpha, QStringLiteral("S2"));
        QVERIFY(s2);
        QTreeWidgetItem* a1 = Child(s2, QStringLiteral("a1"));
        QVERIFY(a1);
        const QString path = work.filePath(QStringLiteral("order.json"));
        OrderCommandHooks().setChooseFile([&] { return TOrderFileChoice{path, TOrderFormat::Json}; });
        // Each node, with the level and id that its export must carry in the scope.
        const struct {
            QTreeWidgetItem* node;
            const char* level;
            int id;
        } cases[] = {{alpha, "project", 1}, {s2, "section", 2}, {a1, "manhole", 4}};
        for (const auto& c : cases) {
            // The node is highlighted first and the menu is then prepared for it; the action is
            // looked up by its object name.
            window->tvNav->setCurrentItem(c.node);
            QVERIFY(window->nav().PrepareContextMenu(c.node));
            QAction* action = window->nav().item(QStringLiteral("miExportOrder"));
            QVERIFY(action);
            QVERIFY(action->isVisible());
            QVERIFY(action->isEnabled());
            QCOMPARE(action->text(), QStringLiteral("Export Order..."));
            // Every case writes the same path, so the file is removed to avoid the overwrite
            // question.
            QFile::remove(path);
            prompter.expect(Kind::Information, kDone);
            action->trigger();
            // The window's own prompter is checked after each case, because cleanup checks only
            // the slots' shared prompter.
            QVERIFY(prompter.allSeen());
            QCOMPARE(ReadJson(path)[QStringLiteral("scope")].toObject(),
                     (QJsonObject{{"level", QString::fromLatin1(c.level)}, {"id", c.id}}));
        }
        // The navigation is shut down while the window still exists.
        window->nav().Shutdown();
    }
    QDir::setCurrent(startDir);
}

KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestOrderCommands)
#include "tst_ordercommands.moc"
