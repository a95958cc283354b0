// The navigation tree and the project and section pages offscreen: the real main window on a copy of
// the delivered database (a file, then a database of the test server), driven by selecting nodes, typing, leaving
// fields, pressing keys and buttons, with every message answered by the scripted prompter.

#include "engines.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "treecaptions.h"
#include "ui/app/mainwindow.h"
#include "ui/app/menuitem.h"
#include "ui/app/messageprompter.h"
#include "ui/app/navtree.h"
#include "ui/common/navnodes.h"
#include "ui/projects/projectpage.h"
#include "ui/projects/sectionpage.h"
#include "windowdatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::Captions;
using kelvada::test::Child;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

// These texts are compared verbatim by the scripted prompter, so any change in the window's
// wording must be made here too.
const QString kCancelChanges = QStringLiteral("Do you want to cancel changes?");
const QString kUnsaved = QStringLiteral("There are unsaved changes.");
const QString kDelete = QStringLiteral("Are you sure you want to delete it?");
const QString kDeleteAll = QStringLiteral("Are you sure you want to delete all items?");
const QString kConfirmSave = QStringLiteral("Do you want to save changes?");
const QString kUpdated = QStringLiteral("Database updated successfully.");

// The user leaves a field: its exit handler runs.
void Leave(QWidget* field)
{
    // A synthetic focus-out sent straight to the field runs its exit handler without moving real
    // keyboard focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Collects the object names of the visible actions only, in menu order; hidden items count as
// absent, and callers sort the list before comparing.
QStringList VisibleItems(const QMenu* menu)
{
    QStringList names;
    for (const QAction* action : menu->actions())
        if (action->isVisible()) names << action->objectName();
    return names;
}

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT

    QString startDir_;
    // window_ holds prompter_ by reference, so cleanup resets the window before the prompter, and
    // both before the database and directory.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::WindowDatabase> db_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TfMain> window_;

    ScriptedPrompter& prompter() { return *prompter_; }
    TfMain& w() { return *window_; }
    // These shortcuts are valid only between start() and cleanup().
    TNavTree& nav() { return window_->nav(); }
    TProjectPage& prj() { return window_->projectPage(); }
    TSectionPage& sct() { return window_->sectionPage(); }
    QTreeWidgetItem* current() { return window_->tvNav->currentItem(); }

    // Starts the window on a copy of the delivered database with the given rows added.
    void start(const QStringList& sql = {})
    {
        // A new temporary directory per start gives each case its own database copy, so rows added
        // or deleted in one case never reach another.
        dir_ = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir_->path());
        db_ = std::make_unique<test::WindowDatabase>(dir_->path());
        // The given statements run on the copy before the window opens, so the tree loads them at
        // start.
        db_->setUp(sql);
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        QVERIFY(window_->FormCreate());
        // Confirms the window opened the copy prepared here.
        QVERIFY(db_->openedAs(window_->datasets().dsCom.databaseName()));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Reads through a separate connection, so it sees what the window committed, not what a page
    // shows; it returns the first column of the first row, or an empty string when there is no
    // row.
    QString value(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(db_->name());
        RunQuery(ds, sql);
        return ds.eof() ? QString() : ds.field(0).asString();
    }

    // Setting the current item runs the window's selection handling as a keyboard or mouse move
    // would, including its guards and questions.
    void select(QTreeWidgetItem* node) { w().tvNav->setCurrentItem(node); }
    // Asks the selection model, which can differ from the current item; the highlighting cases
    // check both.
    bool selected(QTreeWidgetItem* node)
    {
        return w().tvNav->selectionModel()->isSelected(w().tvNav->indexFromItem(node));
    }
    void key(int k) { QTest::keyClick(w().tvNav, static_cast<Qt::Key>(k)); }
    // A screenshot is written only when KELVADA_SHOTS names a folder; otherwise nothing happens.
    void shot(const QString& name)
    {
        const QByteArray folder = qgetenv("KELVADA_SHOTS");
        if (!folder.isEmpty()) w().grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + ".png");
    }

    // A project with two sections; the first section has manholes A10, A2, A1.
    static QStringList ProjectRows()
    {
        // Project 1 alpha has EUR at rate 300 and sections S1 and S2, Beta has section B-S, apex
        // has none; the manholes are inserted as A10, A2, A1, so any A1, A2, A10 order seen in the
        // tree comes from the window's natural sorting.
        return {"INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod, szallmod) "
                "VALUES (1, 'alpha', 'N', 'TORVA', 'EUR', 300, 'HUF', 'M'), (2, 'Beta', 'I', 'DONAU', 'EUR', 1, 'EUR', "
                "NULL), (3, 'apex', 'N', 'TORVA', 'HUF', 1, 'HUF', NULL)",
                "INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES "
                "(1, 1, 'S1', 4095, 0, 0, 'N'), (1, 2, 'S2', 3000, 1, 2, 'N'), (2, 3, 'B-S', 4095, 0, 0, 'I')",
                "INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (1, 1, 1, 'A10'), (1, 1, 2, 'A2'), "
                "(1, 1, 3, 'A1')"};
    }

    // Expanding the projects root loads each project's sections; returns null when a caption is
    // not found, so callers can verify the result.
    QTreeWidgetItem* expandToSection(const QString& project, const QString& section)
    {
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* p = Child(w().tnPrj, project);
        if (!p) return nullptr;
        p->setExpanded(true);
        return Child(p, section);
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QLocale::setDefault(QLocale::c());
        startDir_ = QDir::currentPath();
    }

    // Checks that every scripted message was seen before the window goes, so a question the window
    // never asked fails the case that expected it.
    void cleanup()
    {
        if (prompter_) QVERIFY(prompter().allSeen());
        window_.reset();
        prompter_.reset();
        db_.reset();
        AppSettings() = TAppSettings{};
        QDir::setCurrent(startDir_);
        dir_.reset();
    }

    void newUserCreatesEditsAndDeletesAProject()
    {
        // Starts on the delivered database with no added rows, so the projects root is empty.
        start();
        QCOMPARE(w().tnPrj->childCount(), 0);
        select(w().tnPrj);
        // A name with a quote, percent sign, underscore and ampersand checks that the name is
        // stored and shown exactly as typed.
        const QString name = QStringLiteral("O'Brien's 50%_A&B");
        prompter().expect(Kind::InputText, QStringLiteral("Name of the Project:"), Answer::Yes, name);
        key(Qt::Key_Insert);
        QTreeWidgetItem* node = current();
        // An inserted node has no node data until its page is saved; tnLastIns points at it
        // meanwhile.
        QVERIFY(node && node->text(0) == name && !HasNodeData(node));
        QCOMPARE(w().tnLastIns, node);
        QCOMPARE(w().nbUI->currentWidget(), w().pPrj);
        // Currency and rate stay disabled until a manufacturer is chosen.
        QVERIFY(!prj().cbPrjCurrency->isEnabled());
        QVERIFY(!prj().ePrjExchRate->isEnabled());

        // Choosing a manufacturer brings its country's currency; the rate is 1 and locked.
        prj().cbPrjManufac->setCurrentIndex(prj().cbPrjManufac->findText(QStringLiteral("Torva")));
        // The currency follows the manufacturer only once the combo's exit handler has run.
        Leave(prj().cbPrjManufac);
        QCOMPARE(prj().cbPrjCurrency->currentText(), QStringLiteral("HUF"));
        QCOMPARE(prj().pPrjLPCurrency->text(), QStringLiteral("HUF"));
        QCOMPARE(prj().ePrjExchRate->text(), QStringLiteral("1.0000"));
        QVERIFY(prj().cbPrjCurrency->isEnabled());
        QVERIFY(!prj().ePrjExchRate->isEnabled());
        // Another project currency opens the rate for input; a typed rate is shown with four decimals.
        prj().cbPrjCurrency->setCurrentIndex(prj().cbPrjCurrency->findText(QStringLiteral("EUR")));
        Leave(prj().cbPrjCurrency);
        QVERIFY(prj().ePrjExchRate->isEnabled());
        // Switching to another currency empties the rate and leaves it open for input.
        QCOMPARE(prj().ePrjExchRate->text(), QString());
        QTest::keyClicks(prj().ePrjExchRate, QStringLiteral("395.123456"));
        Leave(prj().ePrjExchRate);
        // 395.123456 is rounded to four decimals: 395.1235.
        QCOMPARE(prj().ePrjExchRate->text(), QStringLiteral("395.1235"));
        prj().ePrjCustomer->insert(QStringLiteral("Dún Laoghaire 'Co'"));
        shot(QStringLiteral("project-new"));

        prompter().expect(Kind::YesNo, kConfirmSave, Answer::Yes).expect(Kind::Information, kUpdated);
        QTest::mouseClick(prj().bSaveProject, Qt::LeftButton);
        // Saving gives the node its data and clears tnLastIns, so the node no longer counts as
        // new.
        QVERIFY(HasNodeData(node));
        QCOMPARE(w().tnLastIns, nullptr);
        const int azon = NodeID(node);
        // One query joins the stored columns with '|', checking name, customer, currency, the
        // rounded rate and the manufacturer at once.
        QCOMPARE(value(QStringLiteral("SELECT megnev || '|' || vevo || '|' || penznemkod || '|' || arfolyam || '|' || "
                                      "gypenznemkod || '|' || gyartokod FROM projekt WHERE azon=%1")
                           .arg(azon)),
                 QStringLiteral("O'Brien's 50%_A&B|Dún Laoghaire 'Co'|EUR|395.1235|HUF|TORVA"));
        QVERIFY(!nav().Dirty());
        // The price date label shows the manufacturer's stored utolsoarfrissites value.
        QCOMPARE(prj().lPrjPriceDate->text(), value("SELECT utolsoarfrissites FROM gyarto WHERE kod='TORVA'"));

        // Sections: created, saved with the catalogue's maximum weight limit, ordered naturally.
        for (const char* section : {"S10", "S2"}) {
            select(node);
            prompter().expect(Kind::InputText, QStringLiteral("Name of the Section:"), Answer::Yes,
                              QString::fromLatin1(section));
            // PrepareContextMenu selects the node and sets up the items; triggering an item works
            // without showing the menu.
            QVERIFY(nav().PrepareContextMenu(node));
            nav().item(QStringLiteral("miNewSection"))->trigger();
            QCOMPARE(current()->text(0), QString::fromLatin1(section));
            QCOMPARE(w().nbUI->currentWidget(), w().pSct);
            // A new section starts with 4095, 0 and 0 in these fields.
            QCOMPARE(sct().eSctWeightLimit->text(), QStringLiteral("4095"));
            QCOMPARE(sct().eSctLadder->text(), QStringLiteral("0"));
            QCOMPARE(sct().eSctPlaster->text(), QStringLiteral("0"));
            prompter().expect(Kind::YesNo, kConfirmSave, Answer::Yes).expect(Kind::Information, kUpdated);
            QTest::mouseClick(sct().bSaveSection, Qt::LeftButton);
            QVERIFY(HasNodeData(current()));
        }
        QCOMPARE(Captions(node), (QStringList{"S2", "S10"}));
        shot(QStringLiteral("section"));

        // Renaming with F2 re-sorts the siblings and stores the name.
        select(Child(node, QStringLiteral("S10")));
        // Renamed to S1', the node moves ahead of S2.
        prompter().expect(Kind::InputText, QStringLiteral("New Name:"), Answer::Yes, QStringLiteral("S1'"));
        key(Qt::Key_F2);
        QCOMPARE(Captions(node), (QStringList{"S1'", "S2"}));
        QCOMPARE(current()->text(0), QStringLiteral("S1'"));
        // The quote is doubled in the SQL literal, so 'S1''' matches the stored name S1'.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM szakasz WHERE megnev='S1'''")), QStringLiteral("1"));

        // Delete with the key: the question, then the project is selected.
        prompter().expect(Kind::YesNo, kDelete, Answer::Yes);
        // After the section is deleted, its project becomes current and the project page is shown.
        key(Qt::Key_Delete);
        QCOMPARE(Captions(node), QStringList{"S2"});
        QCOMPARE(current(), node);
        QCOMPARE(w().nbUI->currentWidget(), w().pPrj);

        // Deleting the project selects the projects root and removes its rows.
        prompter().expect(Kind::YesNo, kDelete, Answer::Yes);
        // The database held only this project's sections, so a section count of zero shows the
        // delete took its rows too.
        key(Qt::Key_Delete);
        QCOMPARE(current(), w().tnPrj);
        QCOMPARE(w().tnPrj->childCount(), 0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM szakasz")), QStringLiteral("0"));
    }

    void filterLists_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("projects");
        // "a%" matches alpha and apex but not Beta; "%" matches every project; the list is ordered
        // without regard to case.
        QTest::newRow("a%") << "a%" << QStringList{"alpha", "apex"};
        QTest::newRow("%") << "%" << QStringList{"alpha", "apex", "Beta"};
        QTest::newRow("empty answer keeps the list") << "" << QStringList{"alpha", "apex", "Beta"};
    }
    void filterLists()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, projects);
        start(ProjectRows());
        select(w().tnPrj);
        prompter().expect(Kind::InputText,
                          QStringLiteral("Filter String (\"%\" and \"_\" wildcard characters may be used):"),
                          Answer::Yes, answer);
        QVERIFY(nav().PrepareContextMenu(w().tnPrj));
        nav().item(QStringLiteral("miFilterProjects"))->trigger();
        QCOMPARE(Captions(w().tnPrj), projects);
        QCOMPARE(current(), w().tnPrj);
        // Only a non-empty filter expands the root, which loads the sections of each listed
        // project.
        if (!answer.isEmpty()) {
            QVERIFY(w().tnPrj->isExpanded());
            // Expanding loaded the sections of every listed project.
            QCOMPARE(Captions(Child(w().tnPrj, QStringLiteral("alpha"))), (QStringList{"S1", "S2"}));
        }
    }

    void contextMenuItemsByNodeKind()
    {
        start(ProjectRows());
        QTreeWidgetItem* section = expandToSection(QStringLiteral("alpha"), QStringLiteral("S1"));
        QVERIFY(section);
        section->setExpanded(true);
        // One case per node kind (projects root, project, section, manhole); separators count as
        // items, and both lists are sorted so order is not compared.
        const struct {
            QTreeWidgetItem* node;
            QStringList items;
        } cases[] = {
            {w().tnPrj, {"miNewProject", "miImportProject", "miSepA", "miFilterProjects"}},
            {section->parent(),
             {"miDelProject", "miCopyProject", "miConvProject", "miExportProject", "miSepB", "miNewSection",
              "miDelAllSections", "miSepD", "miSpecPrices", "miModList", "miSepE", "miPrintSumList",
              "miPrintSumListWoCPs", "miExportManholeSummary", "miExportOrder"}},
            {section,
             {"miDelSection", "miConvSection", "miSepC", "miNewManhole", "miDelAllManholes", "miSepD", "miModList",
              "miSepE", "miPrintSumList", "miPrintSumListWoCPs", "miExportManholeSummary", "miExportOrder"}},
            {section->child(0),
             {"miDelManhole", "miCopyManhole", "miGenSection", "miImportNetwork", "miSepD", "miModList", "miSepE",
              "miPrintSumList", "miPrintSumListWoCPs", "miExportOrder"}},
        };
        for (const auto& c : cases) {
            QVERIFY(nav().PrepareContextMenu(c.node));
            QCOMPARE(current(), c.node);
            QStringList expected = c.items;
            QStringList shown = VisibleItems(nav().pmContext);
            expected.sort();
            shown.sort();
            QCOMPARE(shown, expected);
        }
        // The maintenance root and a null node give no menu.
        QVERIFY(!nav().PrepareContextMenu(w().tnMt));
        QVERIFY(!nav().PrepareContextMenu(nullptr));
        // Items with a command are enabled; an item whose command does not exist yet is greyed.
        QVERIFY(nav().PrepareContextMenu(w().tnPrj));
        QVERIFY(nav().item(QStringLiteral("miNewProject"))->isEnabled());
        QVERIFY(nav().item(QStringLiteral("miFilterProjects"))->isEnabled());
        // An item added without a connected slot is shown but greyed by EnableWiredItems; once
        // connected it is enabled. It is deleted afterwards so it does not stay in the menu.
        TMenuItem* unwired = AddMenuItem(nav().pmContext, QStringLiteral("miNothingYet"), QStringLiteral("Nothing"));
        EnableWiredItems(nav().pmContext);
        QVERIFY(unwired->isVisible() && !unwired->isEnabled());
        connect(unwired, &QAction::triggered, this, [] {});
        EnableWiredItems(nav().pmContext);
        QVERIFY(unwired->isEnabled());
        delete unwired;

        // A real right click: the press does not move the selection, the menu selects the node.
        const QPoint at = w().tvNav->visualItemRect(section).center();
        select(w().tnPrj);
        // The right-button press alone leaves the projects root current; the context menu event
        // then selects the node under the point and opens the menu, which is polled until visible
        // and closed afterwards.
        QTest::mousePress(w().tvNav->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(current(), w().tnPrj);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w().tvNav->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w().tvNav->viewport(), &menuEvent);
        QCOMPARE(current(), section);
        QTRY_VERIFY(nav().pmContext->isVisible());
        QVERIFY(nav().item(QStringLiteral("miNewManhole"))->isVisible());
        nav().pmContext->close();
    }

    void orderingAndLazyLoading()
    {
        // The extra projects have no azon given, so the database assigns one.
        start(ProjectRows() + QStringList{"INSERT INTO projekt (megnev) VALUES ('a'), ('B')"});
        // Captions sort without regard to case.
        QCOMPARE(Captions(w().tnPrj), (QStringList{"a", "alpha", "apex", "B", "Beta"}));
        QTreeWidgetItem* alpha = Child(w().tnPrj, QStringLiteral("alpha"));
        // Loading runs one level ahead: a project has no children until the root is expanded, and
        // a section's manholes load only when its project is expanded.
        QCOMPARE(alpha->childCount(), 0);
        w().tnPrj->setExpanded(true);
        QCOMPARE(Captions(alpha), (QStringList{"S1", "S2"}));
        QCOMPARE(Child(alpha, QStringLiteral("S1"))->childCount(), 0);
        alpha->setExpanded(true);
        // The manholes come out A1, A2, A10 though inserted as A10, A2, A1.
        QCOMPARE(Captions(Child(alpha, QStringLiteral("S1"))), (QStringList{"A1", "A2", "A10"}));
        select(Child(Child(alpha, QStringLiteral("S1")), QStringLiteral("A2")));
        QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
        // Collapsing the root drops the loaded levels and selects the root.
        w().tnPrj->setExpanded(false);
        QCOMPARE(current(), w().tnPrj);
        QCOMPARE(alpha->childCount(), 0);
        w().tnPrj->setExpanded(true);
        QCOMPARE(alpha->childCount(), 2);
    }

    void newNodeGuard_data()
    {
        QTest::addColumn<bool>("cancelChanges");
        QTest::newRow("Yes removes the new node") << true;
        QTest::newRow("No keeps it selected") << false;
    }
    void newNodeGuard()
    {
        QFETCH(bool, cancelChanges);
        start(ProjectRows());
        select(w().tnPrj);
        prompter().expect(Kind::InputText, QStringLiteral("Name of the Project:"), Answer::Yes, QStringLiteral("new"));
        key(Qt::Key_Insert);
        QTreeWidgetItem* fresh = current();
        QCOMPARE(fresh->text(0), QStringLiteral("new"));
        // The new project "new" sorts among alpha, apex and Beta, giving four captions.
        QVERIFY(selected(fresh));
        // The tree refuses keys, expanding and collapsing while the node is new.
        prompter().expect(Kind::Warning, kUnsaved);
        // While the node is new, Delete only warns, and collapsing the root is refused with the
        // same warning.
        key(Qt::Key_Delete);
        prompter().expect(Kind::Warning, kUnsaved);
        w().tnPrj->setExpanded(false);
        QVERIFY(w().tnPrj->isExpanded());
        QCOMPARE(Captions(w().tnPrj).size(), 4);
        QVERIFY(selected(fresh));

        // A click on another node asks.
        QTreeWidgetItem* beta = Child(w().tnPrj, QStringLiteral("Beta"));
        // The question's answer decides the outcome: Yes removes the new node and loads Beta's
        // page, whose manufacturer comes from DONAU; No keeps the new node current and selected
        // and leaves Beta unselected.
        prompter().expect(Kind::YesNo, kCancelChanges, cancelChanges ? Answer::Yes : Answer::No);
        QTest::mouseClick(w().tvNav->viewport(), Qt::LeftButton, {}, w().tvNav->visualItemRect(beta).center());
        if (cancelChanges) {
            QCOMPARE(current(), beta);
            QCOMPARE(Captions(w().tnPrj), (QStringList{"alpha", "apex", "Beta"}));
            QCOMPARE(w().tnLastIns, nullptr);
            QCOMPARE(w().nbUI->currentWidget(), w().pPrj);
            QCOMPARE(prj().cbPrjManufac->currentText(), QStringLiteral("Donau Betonwerk"));
        } else {
            QCOMPARE(current(), fresh);
            QVERIFY(selected(fresh));
            QVERIFY(!selected(beta));
            QCOMPARE(Captions(w().tnPrj).size(), 4);
        }
    }

    void dirtyEditorGuards()
    {
        start(ProjectRows());
        QTreeWidgetItem* s2 = expandToSection(QStringLiteral("alpha"), QStringLiteral("S2"));
        select(s2);
        QCOMPARE(sct().eSctLadder->text(), QStringLiteral("1"));
        QVERIFY(!nav().Dirty());
        // The typed "5" is appended to the shown "1", giving "15".
        QTest::keyClicks(sct().eSctLadder, QStringLiteral("5"));
        QVERIFY(nav().Dirty());
        // Delete, F2 and Insert on the tree: the warning only.
        for (int k : {Qt::Key_Delete, Qt::Key_F2, Qt::Key_Insert}) {
            prompter().expect(Kind::Warning, kUnsaved);
            key(k);
        }
        // None of the three keys changed the tree.
        QCOMPARE(Captions(s2->parent()), (QStringList{"S1", "S2"}));
        // The context menu warns and asks; No shows no menu.
        prompter().expect(Kind::Warning, kUnsaved).expect(Kind::YesNo, kCancelChanges, Answer::No);
        // With the answer No the menu is not prepared, the section stays current and the edit is
        // kept.
        QVERIFY(!nav().PrepareContextMenu(w().tnPrj));
        QCOMPARE(current(), s2);
        QCOMPARE(sct().eSctLadder->text(), QStringLiteral("15"));
        // Closing the window asks; No keeps it open.
        prompter().expect(Kind::YesNo, kCancelChanges, Answer::No);
        // close() returns false when the question is answered No, and the window stays visible.
        QVERIFY(!w().close());
        QVERIFY(w().isVisible());
        // Yes to the context menu's question drops the edits.
        prompter().expect(Kind::Warning, kUnsaved).expect(Kind::YesNo, kCancelChanges, Answer::Yes);
        // Yes to the question discards the edit, reloading the field's stored value "1" and
        // clearing the dirty state.
        QVERIFY(nav().PrepareContextMenu(s2));
        QCOMPARE(sct().eSctLadder->text(), QStringLiteral("1"));
        QVERIFY(!nav().Dirty());
        // Selecting another node with clean edits asks nothing.
        select(s2->parent());
        QCOMPARE(w().nbUI->currentWidget(), w().pPrj);
    }

    void notesOnlyEditCountsAndExitDoesNotAsk()
    {
        start(ProjectRows());
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* alpha = Child(w().tnPrj, QStringLiteral("alpha"));
        select(alpha);
        // A change in the notes alone marks the page dirty, so leaving the node asks.
        QTest::keyClicks(prj().mPrjNotes, QStringLiteral("x"));
        QVERIFY(nav().Dirty());
        prompter().expect(Kind::YesNo, kCancelChanges, Answer::No);
        select(w().tnPrj);
        QCOMPARE(current(), alpha);
        // File > Exit ends without the question.
        w().miExitClick();
        QVERIFY(!w().isVisible());
    }

    void saveWithoutConfirmationAndCurrencyQuestion()
    {
        // Two price rows for project 1; with ConfirmSave off, the save asks no confirmation, only
        // the currency question.
        start(ProjectRows() + QStringList{"INSERT INTO ar VALUES (1, 'AFE', 'X', 100, 100), (1, 'AGY', 'Y', 10, -31)"});
        AppSettings().ConfirmSave = false;
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* alpha = Child(w().tnPrj, QStringLiteral("alpha"));
        select(alpha);
        // alpha's stored rate 300 is shown with four decimals; its project currency EUR differs
        // from HUF, so the rate is editable.
        QCOMPARE(prj().ePrjExchRate->text(), QStringLiteral("300.0000"));
        QVERIFY(prj().ePrjExchRate->isEnabled());
        // A project with manholes keeps its manufacturer and ladder choice.
        QVERIFY(!prj().cbPrjManufac->isEnabled());
        QVERIFY(!prj().cbPrjLadderNeeded->isEnabled());
        // alpha's stored transport mode shows as the customer option.
        QVERIFY(prj().rbPrjTMCust->isChecked());

        // Selecting all first makes the typed "310" replace the value instead of extending it.
        prj().ePrjExchRate->selectAll();
        QTest::keyClicks(prj().ePrjExchRate, QStringLiteral("310"));
        Leave(prj().ePrjExchRate);
        prompter()
            .expect(Kind::YesNoCancel,
                    QStringLiteral("The currency settings are changed and the project already has a price "
                                   "specification.|Choose Yes to adjust the prices to the new exchange rate.|Choose "
                                   "No to reset them to list prices."),
                    Answer::Yes)
            .expect(Kind::Information, kUpdated);
        QTest::mouseClick(prj().bSaveProject, Qt::LeftButton);
        // Yes scales the stored differences by old rate over new rate, 300/310: 100 becomes about
        // 96.77 and -31 becomes -30.0.
        QCOMPARE(value("SELECT group_concat(kulonbozet, ' ') FROM (SELECT kulonbozet FROM ar ORDER BY tipuskod)"),
                 QStringLiteral("96.77 -30.0"));
        QCOMPARE(value("SELECT arfolyam FROM projekt WHERE azon=1"), QStringLiteral("310.0"));
        QCOMPARE(prj().ePrjExchRate->text(), QStringLiteral("310.0000"));
        QVERIFY(!nav().Dirty());

        // A right click on the selected transport mode leaves neither chosen; saving stores NULL.
        QTest::mouseClick(prj().rbPrjTMCust, Qt::RightButton);
        QVERIFY(!prj().rbPrjTMCust->isChecked() && !prj().rbPrjTMManufac->isChecked());
        QVERIFY(nav().Dirty());
        prompter().expect(Kind::Information, kUpdated);
        QTest::mouseClick(prj().bSaveProject, Qt::LeftButton);
        // With neither option chosen the column is stored as NULL, not as an empty string.
        QCOMPARE(value("SELECT typeof(szallmod) FROM projekt WHERE azon=1"), QStringLiteral("null"));
    }

    void projectCheckFocusesTheField()
    {
        start(ProjectRows());
        w().tnPrj->setExpanded(true);
        select(Child(w().tnPrj, QStringLiteral("apex")));
        // Delete on the currency combo clears its choice to index -1.
        QTest::keyClick(prj().cbPrjCurrency, Qt::Key_Delete);
        QCOMPARE(prj().cbPrjCurrency->currentIndex(), -1);
        prompter().expect(Kind::Error, QStringLiteral("Field must be filled."));
        QTest::mouseClick(prj().bSaveProject, Qt::LeftButton);
        // The failed check puts focus on the empty field, and the stored currency stays HUF.
        QCOMPARE(QApplication::focusWidget(), prj().cbPrjCurrency);
        QCOMPARE(value("SELECT penznemkod FROM projekt WHERE azon=3"), QStringLiteral("HUF"));
    }

    void sectionWithManholesAndWeightLimitBounds()
    {
        start(ProjectRows());
        QTreeWidgetItem* s1 = expandToSection(QStringLiteral("alpha"), QStringLiteral("S1"));
        select(s1);
        // S1 has manholes, so its weight limit and ladder-needed box are locked while the ladder
        // count stays editable; S2 has none and is fully editable.
        QVERIFY(!sct().eSctWeightLimit->isEnabled());
        QVERIFY(!sct().cbSctLadderNeeded->isEnabled());
        QVERIFY(sct().eSctLadder->isEnabled());
        QTreeWidgetItem* s2 = Child(s1->parent(), QStringLiteral("S2"));
        select(s2);
        QVERIFY(sct().eSctWeightLimit->isEnabled());
        sct().eSctWeightLimit->selectAll();
        QTest::keyClicks(sct().eSctWeightLimit, QStringLiteral("244"));
        // 244 is below the allowed 245 to 4095: the error is shown, the field goes back to 4095,
        // and the stored 3000 is untouched.
        prompter().expect(Kind::Error, QStringLiteral("Invalid value. It must be between 245 and 4095."));
        QTest::mouseClick(sct().bSaveSection, Qt::LeftButton);
        QCOMPARE(sct().eSctWeightLimit->text(), QStringLiteral("4095"));
        QCOMPARE(value("SELECT sulykorlat FROM szakasz WHERE azon=2"), QStringLiteral("3000"));
        shot(QStringLiteral("section-interval"));

        // In a project with built-in ladders the ladder field is locked.
        QTreeWidgetItem* bs = Child(Child(w().tnPrj, QStringLiteral("Beta")), QStringLiteral("B-S"));
        // The weight limit edit left S2's page dirty, so moving to B-S asks; Yes discards the
        // edit.
        prompter().expect(Kind::YesNo, kCancelChanges, Answer::Yes);
        select(bs);
        QCOMPARE(current(), bs);
        QVERIFY(!sct().eSctLadder->isEnabled());
        QVERIFY(sct().cbSctLadderNeeded->isChecked());
    }

    void manholeNodesAndDeleteAll()
    {
        start(ProjectRows());
        QTreeWidgetItem* s1 = expandToSection(QStringLiteral("alpha"), QStringLiteral("S1"));
        s1->setExpanded(true);
        select(s1);
        prompter().expect(Kind::InputText, QStringLiteral("Name of the Manhole:"), Answer::Yes, QStringLiteral("A3"));
        key(Qt::Key_Insert);
        // A3 sorts between A2 and A10.
        QCOMPARE(Captions(s1), (QStringList{"A1", "A2", "A3", "A10"}));
        QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
        // Deleting the unsaved manhole removes only the node.
        prompter().expect(Kind::YesNo, kDelete, Answer::Yes);
        // An unsaved manhole has no row, so deleting it removes only the node and makes its
        // section current.
        nav().DelMenuItemClick();
        QCOMPARE(current(), s1);
        QCOMPARE(Captions(s1), (QStringList{"A1", "A2", "A10"}));
        // Escape on a manhole selects its section.
        select(s1->child(0));
        QTest::keyClick(w().tvNav, Qt::Key_Escape);
        QCOMPARE(current(), s1);

        prompter().expect(Kind::YesNo, kDeleteAll, Answer::No);
        nav().DelAllMenuItemClick();
        // No keeps all three manholes; Yes removes the nodes and their rows, and only S1 had
        // manholes, so the whole table is empty.
        QCOMPARE(s1->childCount(), 3);
        prompter().expect(Kind::YesNo, kDeleteAll, Answer::Yes);
        nav().DelAllMenuItemClick();
        QCOMPARE(s1->childCount(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM akna"), QStringLiteral("0"));
        QCOMPARE(current(), s1);
        // With its manholes gone the weight limit is editable again.
        QVERIFY(sct().eSctWeightLimit->isEnabled());
    }

    void projectOfANodeAndConvertedChildren()
    {
        start(ProjectRows());
        QTreeWidgetItem* s1 = expandToSection(QStringLiteral("alpha"), QStringLiteral("S1"));
        s1->setExpanded(true);
        int id = -1;
        for (QTreeWidgetItem* node : {s1->parent(), s1, s1->child(0)}) {
            // id is reset before each call, so a value left from the previous node cannot pass;
            // project, section and manhole all resolve to project 1, while the roots return false.
            id = -1;
            QVERIFY(nav().GetProjectIDByNode(node, id));
            QCOMPARE(id, 1);
        }
        QVERIFY(!nav().GetProjectIDByNode(w().tnPrj, id));
        QVERIFY(!nav().GetProjectIDByNode(w().tnMt, id));

        // After a conversion the children are read again in the order the database returns them.
        {
            // The rows are changed outside the window: one manhole renamed and a new one, A0,
            // added.
            Dataset ds;
            ds.setDatabaseName(db_->name());
            ds.execSQL(QStringLiteral("UPDATE akna SET megnev='A10 (!)' WHERE azon=1"));
            ds.execSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev) VALUES (1, 1, 'A0')"));
        }
        select(s1->child(1));
        // The section's children are replaced and the section becomes current with its page, since
        // the selected child was among the replaced nodes.
        QVERIFY(nav().FreshConvertedNode(s1));
        QCOMPARE(Captions(s1), (QStringList{"A10 (!)", "A2", "A1", "A0"}));
        QCOMPARE(current(), s1);
        QCOMPARE(w().nbUI->currentWidget(), w().pSct);
    }

    void failuresKeepTheTreeAsItWas()
    {
        start(ProjectRows());
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* alpha = Child(w().tnPrj, QStringLiteral("alpha"));
        {
            Dataset ds;
            ds.setDatabaseName(db_->name());
            // The trigger aborts every UPDATE on projekt, and renaming gyarto makes the project
            // page's price-date query fail.
            ds.execSQL(
                QStringLiteral("CREATE TRIGGER block BEFORE UPDATE ON projekt BEGIN SELECT RAISE(ABORT, 'no'); END"));
            ds.execSQL(QStringLiteral("ALTER TABLE gyarto RENAME TO gyarto_old"));
        }
        // Loading fails: the message, the logo page, the node stays selected.
        prompter().expectPrefix(Kind::Error,
                                QStringLiteral("Database query error.\r\n(SQL=\"SELECT UTOLSOARFRISSITES FROM GYARTO"));
        // The failed load shows the error, falls back to the logo page and keeps the node
        // selected.
        select(alpha);
        QCOMPARE(current(), alpha);
        QCOMPARE(w().nbUI->currentWidget(), w().pDummy);
        // A failing rename leaves the caption.
        prompter()
            .expect(Kind::InputText, QStringLiteral("New Name:"), Answer::Yes, QStringLiteral("omega"))
            .expectPrefix(
                Kind::Error,
                QStringLiteral(
                    "Database update error.\r\n(SQL=\"UPDATE projekt SET megnev='omega', valtozat=valtozat+1, "));
        // The rename's UPDATE is aborted by the trigger, so the caption and the order of the
        // projects stay as they were.
        key(Qt::Key_F2);
        QCOMPARE(alpha->text(0), QStringLiteral("alpha"));
        QCOMPARE(Captions(w().tnPrj), (QStringList{"alpha", "apex", "Beta"}));
    }

    void renameToTheSameNameChangesNothing()
    {
        start(ProjectRows());
        QTreeWidgetItem* s1 = expandToSection(QStringLiteral("alpha"), QStringLiteral("S1"));
        s1->setExpanded(true);
        QTreeWidgetItem* a2 = Child(s1, QStringLiteral("A2"));
        select(a2);
        prompter().expect(Kind::InputText, QStringLiteral("New Name:"), Answer::Yes, QStringLiteral("A2"));
        const QPoint at = w().tvNav->visualItemRect(a2).center();
        // A click and then a double click on the already selected node opens the rename prompt.
        QTest::mouseClick(w().tvNav->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w().tvNav->viewport(), Qt::LeftButton, {}, at);
        // Answering with the same name ends there: the input prompt is the only message, with no
        // update or warning after it.
        QCOMPARE(prompter().messages().size(), 1);
        QCOMPARE(a2->text(0), QStringLiteral("A2"));
        // A duplicate name is allowed; the warning is all.
        prompter()
            .expect(Kind::InputText, QStringLiteral("New Name:"), Answer::Yes, QStringLiteral("A1"))
            .expect(Kind::Warning, QStringLiteral("There are identical names."));
        // Renaming A2 to A1 is stored despite the warning, leaving two rows named A1; the renamed
        // node stays current.
        key(Qt::Key_F2);
        QCOMPARE(value("SELECT COUNT(*) FROM akna WHERE megnev='A1'"), QStringLiteral("2"));
        QCOMPARE(Captions(s1), (QStringList{"A1", "A1", "A10"}));
        QCOMPARE(current(), a2);
    }

    // The rows of the highlighting bug: a project with one section, two more projects below it.
    static QStringList HighlightRows()
    {
        // Two projects share the caption "Zeta 1", so only the node itself, not its caption, tells
        // them apart; Main Street 1 holds MH1 and MH2, and Main Street 2 holds MH9.
        return {"INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES "
                "(1, 'O''Brien''s works', 'TORVA', 'HUF', 1, 'HUF'), (2, 'Zeta 1', 'TORVA', 'HUF', 1, 'HUF'), "
                "(3, 'Zeta 1', 'TORVA', 'HUF', 1, 'HUF')",
                "INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES "
                "(1, 1, 'Main Street 1', 4095, 0, 0, 'N'), (1, 2, 'Main Street 2', 4095, 0, 0, 'N')",
                "INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (1, 1, 1, 'MH1'), (1, 1, 2, 'MH2'), "
                "(1, 2, 3, 'MH9')"};
    }

    void click(QTreeWidgetItem* node)
    {
        // The click lands at the centre of the node's rectangle as laid out at the moment of the
        // click, so the node must be visible.
        QTest::mouseClick(w().tvNav->viewport(), Qt::LeftButton, {}, w().tvNav->visualItemRect(node).center());
    }

    // The node a user sees highlighted is the current node, and the page shows its record.
    void verifyActedOnIsHighlighted(QTreeWidgetItem* node)
    {
        QCOMPARE(current(), node);
        // Exactly one node is selected and it is the current one; for a project or section the
        // page and the open query row must belong to that node's azon.
        QCOMPARE(w().tvNav->selectedItems(), QList<QTreeWidgetItem*>{node});
        const int level = nav().ProjectLevel(node);
        if (level == 1 || level == 2) {
            QCOMPARE(w().nbUI->currentWidget(), level == 1 ? w().pPrj : w().pSct);
            QVERIFY(w().datasets().dsQry.isOpen());
            QCOMPARE(w().datasets().dsQry.field(QStringLiteral("azon")).asInteger(), NodeID(node));
        }
    }

    // Delete removes exactly the highlighted node's record and nothing else.
    void verifyDeleteRemovesHighlighted(QTreeWidgetItem* node, const QString& table)
    {
        const int azon = NodeID(node);
        // The count is taken before deleting, so the check proves exactly one row went and it was
        // this node's; the delete question must default to No.
        const QString total = value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        prompter().expect(Kind::YesNo, kDelete, Answer::Yes);
        key(Qt::Key_Delete);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE azon=%2").arg(table).arg(azon)),
                 QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), total.toInt() - 1);
        QCOMPARE(prompter().messages().last().defaultButton, Answer::No);
    }

    void discardedNewNodeLeavesTheClickedNodeCurrent()
    {
        start(HighlightRows());
        QTreeWidgetItem* obrien = Child(w().tnPrj, QStringLiteral("O'Brien's works"));
        w().tnPrj->setExpanded(true);
        obrien->setExpanded(true);
        QTreeWidgetItem* street = Child(obrien, QStringLiteral("Main Street 1"));
        // With the other projects collapsed, the rows below O'Brien's works are the other
        // projects.
        collapseAllBut(obrien);
        // New Project from the context menu: the node "aaa" sorts first and moves every row down.
        prompter().expect(Kind::InputText, QStringLiteral("Name of the Project:"), Answer::Yes, QStringLiteral("aaa"));
        QVERIFY(nav().PrepareContextMenu(w().tnPrj));
        nav().item(QStringLiteral("miNewProject"))->trigger();
        QCOMPARE(current()->text(0), QStringLiteral("aaa"));

        prompter().expect(Kind::YesNo, kCancelChanges, Answer::Yes);
        // The click's position is computed while "aaa" is present; answering Yes removes "aaa" and
        // shifts the rows back, so another node now lies under that point, yet the clicked node
        // must become current.
        click(street);
        // The cancel question defaults to No.
        QCOMPARE(prompter().messages().last().defaultButton, Answer::No);
        QCOMPARE(Captions(w().tnPrj), (QStringList{"O'Brien's works", "Zeta 1", "Zeta 1"}));
        verifyActedOnIsHighlighted(street);
        QCOMPARE(sct().eSctWeightLimit->text(), QStringLiteral("4095"));
        // Saving acts on the shown record too: a changed weight limit lands on "Main Street 1".
        sct().eSctLadder->setText(QStringLiteral("3"));
        prompter().expect(Kind::YesNo, kConfirmSave, Answer::Yes).expect(Kind::Information, kUpdated);
        QTest::mouseClick(sct().bSaveSection, Qt::LeftButton);
        QCOMPARE(prompter().messages().at(prompter().messages().size() - 2).defaultButton, Answer::Yes);
        QCOMPARE(value("SELECT group_concat(megnev) FROM szakasz WHERE hagcsodb=3"), QStringLiteral("Main Street 1"));
        verifyActedOnIsHighlighted(street);
        verifyDeleteRemovesHighlighted(street, QStringLiteral("szakasz"));
        // Deleting the section left all three projects.
        QCOMPARE(value("SELECT COUNT(*) FROM projekt"), QStringLiteral("3"));
    }

    // Collapses every project but `keep`, so that the rows below `keep` are the other projects.
    void collapseAllBut(QTreeWidgetItem* keep)
    {
        // Passing nullptr collapses every project.
        for (int i = 0; i < w().tnPrj->childCount(); ++i)
            if (w().tnPrj->child(i) != keep) w().tnPrj->child(i)->setExpanded(false);
    }

    // Every path that removes or replaces nodes while the selection moves leaves the highlighted node
    // current, loaded, and the one Delete acts on.
    void removedNodesKeepHighlightAndCurrentTogether_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("discard a new section, click below it") << "new section";
        QTest::newRow("discard a new manhole, click below it") << "new manhole";
        QTest::newRow("discard a new project, arrow key down") << "new project by key";
        QTest::newRow("delete the last manhole of a section") << "delete last child";
        QTest::newRow("filter reloads the project list") << "filter";
        QTest::newRow("rename re-sorts the siblings") << "rename";
    }
    void removedNodesKeepHighlightAndCurrentTogether()
    {
        QFETCH(QString, path);
        start(HighlightRows());
        QTreeWidgetItem* obrien = Child(w().tnPrj, QStringLiteral("O'Brien's works"));
        w().tnPrj->setExpanded(true);
        obrien->setExpanded(true);
        QTreeWidgetItem* street1 = Child(obrien, QStringLiteral("Main Street 1"));
        QTreeWidgetItem* street2 = Child(obrien, QStringLiteral("Main Street 2"));

        QTreeWidgetItem* expected = nullptr;
        QString table;
        // "A new one" sorts ahead of its siblings, so the node clicked after discarding it is the
        // one that was below it: Main Street 2 for a section, MH2 for a manhole.
        if (path == "new section" || path == "new manhole") {
            const bool section = path == "new section";
            QTreeWidgetItem* parent = section ? obrien : street1;
            parent->setExpanded(true);
            select(parent);
            prompter().expect(Kind::InputText,
                              section ? QStringLiteral("Name of the Section:") : QStringLiteral("Name of the Manhole:"),
                              Answer::Yes, QStringLiteral("A new one"));
            key(Qt::Key_Insert);
            QCOMPARE(current()->text(0), QStringLiteral("A new one"));
            expected = section ? street2 : Child(street1, QStringLiteral("MH2"));
            table = section ? QStringLiteral("szakasz") : QStringLiteral("akna");
            prompter().expect(Kind::YesNo, kCancelChanges, Answer::Yes);
            click(expected);
        } else if (path == "new project by key") {
            // With every project collapsed, the arrow key moves off the new first project "aaa";
            // Yes removes it, and the first real project must become current.
            collapseAllBut(nullptr);
            select(w().tnPrj);
            prompter().expect(Kind::InputText, QStringLiteral("Name of the Project:"), Answer::Yes,
                              QStringLiteral("aaa"));
            key(Qt::Key_Insert);
            prompter().expect(Kind::YesNo, kCancelChanges, Answer::Yes);
            key(Qt::Key_Down);
            expected = obrien;
            table = QStringLiteral("projekt");
        } else if (path == "delete last child") {
            // MH9 is the only manhole of Main Street 2, so deleting it leaves the section current
            // with no children.
            street2->setExpanded(true);
            select(street2->child(0));
            prompter().expect(Kind::YesNo, kDelete, Answer::Yes);
            key(Qt::Key_Delete);
            QCOMPARE(street2->childCount(), 0);
            expected = street2;
            table = QStringLiteral("szakasz");
        } else if (path == "filter") {
            select(street1);
            prompter().expect(Kind::InputText,
                              QStringLiteral("Filter String (\"%\" and \"_\" wildcard characters may be used):"),
                              Answer::Yes, QStringLiteral("Zeta%"));
            QVERIFY(nav().PrepareContextMenu(w().tnPrj));
            nav().item(QStringLiteral("miFilterProjects"))->trigger();
            QCOMPARE(Captions(w().tnPrj), (QStringList{"Zeta 1", "Zeta 1"}));
            // Reloading the list makes the projects root current.
            verifyActedOnIsHighlighted(w().tnPrj);
            // The two projects share a caption, so the second one is picked by position.
            click(w().tnPrj->child(1));
            expected = w().tnPrj->child(1);
            table = QStringLiteral("projekt");
        } else if (path == "rename") {
            select(street1);
            prompter().expect(Kind::InputText, QStringLiteral("New Name:"), Answer::Yes,
                              QStringLiteral("Main Street 3"));
            key(Qt::Key_F2);
            // Main Street 3 sorts after Main Street 2, yet the same node object stays current.
            QCOMPARE(Captions(obrien), (QStringList{"Main Street 2", "Main Street 3"}));
            expected = street1;
            table = QStringLiteral("szakasz");
        }
        // Every path ends with the same two checks, including a delete that must hit the
        // highlighted record.
        verifyActedOnIsHighlighted(expected);
        verifyDeleteRemovesHighlighted(expected, table);
    }

    void questionsDefaultToTheAnswerThatLosesNothing_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<bool>("enterAnswersYes");
        QTest::newRow("save question: Yes") << int(Answer::Yes) << true;
        QTest::newRow("cancel and delete questions: No") << int(Answer::No) << false;
    }
    // Uses the real MessagePrompter; the queued lambda reads the modal box's default button and
    // presses Return, so the answer is whatever the default is. The default arrives as an int from
    // the data table and is cast back to Answer.
    void questionsDefaultToTheAnswerThatLosesNothing()
    {
        QFETCH(int, defaultButton);
        QFETCH(bool, enterAnswersYes);
        QWidget parent;
        parent.show();
        MessagePrompter boxes(&parent);
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        QTimer::singleShot(0, &parent, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownDefault = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Return);
        });
        const bool yes = boxes.askYesNo(QStringLiteral("Do you want to save changes?"), Answer(defaultButton));
        QCOMPARE(shownDefault, enterAnswersYes ? QMessageBox::Yes : QMessageBox::No);
        QCOMPARE(yes, enterAnswersYes);
    }
};

// Runs the whole class once per database engine, as in the main window cases.
KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestNavigation)
#include "tst_navigation.moc"
