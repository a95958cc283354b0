// The bulk commands as a user meets them: the real main window offscreen, the context menu items of
// the tree, the dialogs filled as typed or pasted, and the result read back in the tree and the
// database. Modal dialogs are driven through the commands' setExecDialog. On a file, then on a
// database of the test server.

#include "engines.h"
#include "filesizelimit.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "testdatabase.h"
#include "treecaptions.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/common/navnodes.h"
#include "ui/pricing/pricesdialog.h"
#include "ui/projects/converrsdialog.h"
#include "ui/projects/convsctdialog.h"
#include "ui/projects/copymhdialog.h"
#include "ui/projects/gensctdialog.h"
#include "ui/projects/projectcommands.h"
#include "windowdatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// The message the scripted prompter expects after a command completes; copyProject and
// exportAndImportTwice expect it once per successful copy, export or import.
const QString kOk = QStringLiteral("Operation executed successfully.");
// A project name with an accented letter, an apostrophe, a double quote, SQL wildcard characters,
// a semicolon and markup characters; copyProject types it as the name of the copy and finds it
// again in the tree and in SQL.
const QString kOddName = QStringLiteral("Ár'\"%_;&<>");

} // namespace

// Each case calls start() to get a fresh window on its own copy of the fixture database, drives
// one command through its context menu item, and checks the tree and the database; cleanup() tears
// everything down so no state leaks into the next case.
class TestBulkDialogs : public QObject {
    Q_OBJECT

    QString startDir_;
    // The project every case starts from, built once per engine (the generator is slow) and copied.
    std::unique_ptr<TestDatabase> fixture_;
    // The per-case temporary directory; it is also the current directory while a case runs, so
    // relative files land in it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Built from the fixture's file name, so each case works on a copy and the fixture itself
    // stays unchanged.
    std::unique_ptr<WindowDatabase> db_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    // The window keeps a reference to the prompter, so the prompter must be created before the
    // window and destroyed after it, as start() and cleanup() do.
    std::unique_ptr<TfMain> window_;
    // Identifiers read from the fixture; they also hold in each copy, which is why the cases can
    // put them straight into SQL.
    int project_ = 0;
    int section_ = 0;
    int manhole_ = 0;

    // These accessors dereference without checking, so they are valid only between start() and
    // cleanup().
    ScriptedPrompter& prompter() { return *prompter_; }
    TfMain& w() { return *window_; }
    TProjectCommands& commands() { return *w().nav().commands; }

    // A project "P" with section "S" holding the generated manhole "K1", and a second section "T".
    void buildFixture()
    {
        // The fixture is replaced here, so it is rebuilt each time initTestCase runs.
        fixture_ = std::make_unique<TestDatabase>();
        TestDatabase& db = *fixture_;
        project_ = AddProject(db, QStringLiteral("P"));
        section_ = AddSection(db, project_, QStringLiteral("S"));
        AddSection(db, project_, QStringLiteral("T"));
        // K1 is the only manhole in the fixture; its identifier is kept for the copy, generate and
        // convert checks.
        manhole_ = AddManhole(db, project_, section_, QStringLiteral("K1"), 2500);
        // Copied as a file, or cloned by the server, which clones only a database without connections.
        Datasets& ds = db.datasets();
        for (Dataset* dataset : {&ds.dsCom, &ds.dsQry, &ds.dsCom2, &ds.dsCom3, &ds.dsExt})
            dataset->disconnect();
    }

    void start()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        // The copy is made before the window exists, so the window opens the copy rather than the
        // fixture.
        db_ = std::make_unique<WindowDatabase>(dir_->path(), fixture_->fileName());
        // The current directory is changed after the temporary directory exists; cleanup()
        // restores it before deleting that directory.
        QDir::setCurrent(dir_->path());
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        // If FormCreate fails, QVERIFY returns from start() and records the failure.
        QVERIFY(window_->FormCreate());
        // Checks that the window's main dataset is connected to this case's copy and not to
        // another database.
        QVERIFY(db_->openedAs(window_->datasets().dsCom.databaseName()));
        window_->show();
        // Waiting until the window is exposed makes the later context menus, key presses and
        // clicks reach real, visible widgets.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    QString value(const QString& sql)
    {
        // A separate dataset on the same database, so the value is read from what was committed
        // and not from the window's own datasets.
        Dataset ds;
        ds.setDatabaseName(db_->name());
        RunQuery(ds, sql);
        // Gives the first column of the first row, or an empty QString when the query returns no
        // rows.
        return ds.eof() ? QString() : ds.field(0).asString();
    }

    QTreeWidgetItem* projectNode() { return Child(w().tnPrj, QStringLiteral("P")); }
    QTreeWidgetItem* sectionNode()
    {
        // Both ancestors are expanded before "S" is looked up; convertProjectListsAndSavesFailures
        // and exportAndImportTwice likewise expand tnPrj before they use the project node.
        w().tnPrj->setExpanded(true);
        projectNode()->setExpanded(true);
        return Child(projectNode(), QStringLiteral("S"));
    }

    // The user right-clicks the node and chooses the item.
    void choose(QTreeWidgetItem* node, const char* item)
    {
        // QVERIFY in this helper returns only from choose() and records the failure; the calling
        // case then goes on and fails on its own later checks.
        QVERIFY(w().nav().PrepareContextMenu(node));
        QAction* action = w().nav().item(QString::fromLatin1(item));
        // An item that is hidden or disabled for this node fails here instead of being triggered.
        QVERIFY(action && action->isVisible() && action->isEnabled());
        // trigger() runs the command synchronously: modal dialogs go through the setExecDialog
        // hook and prompts go through the scripted prompter, so the whole command has finished
        // when choose() returns.
        action->trigger();
    }

private slots:
    void initTestCase()
    {
        InitResources();
        // The C locale keeps Qt's default number formatting the same on every machine; the
        // currency formatting checked in specifyPrices is then the only variable.
        QLocale::setDefault(QLocale::c());
        startDir_ = QDir::currentPath();
        buildFixture();
    }

    void cleanupTestCase() { fixture_.reset(); }

    // The order matters: the window goes before the prompter it references, the database before
    // its directory, and the current directory is restored before the temporary directory is
    // removed.
    void cleanup()
    {
        // allSeen() is checked only when a case got as far as creating a prompter, so a case that
        // failed in start() does not crash here.
        if (prompter_) QVERIFY(prompter().allSeen());
        window_.reset();
        prompter_.reset();
        db_.reset();
        // Resets the global settings to their defaults, so a setting changed by one case cannot
        // affect the next.
        AppSettings() = TAppSettings{};
        QDir::setCurrent(startDir_);
        dir_.reset();
    }

    void copyProject()
    {
        start();
        w().tnPrj->setExpanded(true);
        prompter().expect(Kind::YesNo, QStringLiteral("Are you sure you want to copy it?"), Answer::Yes);
        // The answer Yes, together with kOddName, stands for the user typing the name and pressing
        // OK.
        prompter().expect(Kind::InputText, QStringLiteral("Name of the copy Project:"), Answer::Yes, kOddName);
        prompter().expect(Kind::Information, kOk);
        choose(projectNode(), "miCopyProject");
        QTreeWidgetItem* copy = Child(w().tnPrj, kOddName);
        QVERIFY(copy);
        QCOMPARE(Captions(copy), (QStringList{"S", "T"}));
        // Inside the SQL literal the apostrophe of kOddName is doubled; a count of 1 means K1 was
        // copied into the new project.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM akna a JOIN projekt p ON p.azon=a.projektazon WHERE "
                                      "p.megnev='Ár''\"%_;&<>'")),
                 QStringLiteral("1"));
        // The copy confirmation has No as its default button.
        QCOMPARE(prompter().messages().first().defaultButton, Answer::No);
        // The same name again: warned, nothing copied.
        prompter().expect(Kind::YesNo, QStringLiteral("Are you sure you want to copy it?"), Answer::Yes);
        prompter().expect(Kind::InputText, QStringLiteral("Name of the copy Project:"), Answer::Yes, kOddName);
        // A duplicate name gives a beep followed by the warning, in that order.
        prompter().expect(Kind::Beep, {});
        prompter().expect(Kind::Warning, QStringLiteral("Project with this name already exists!"));
        choose(projectNode(), "miCopyProject");
        // A count of 2 (the original and the first copy) shows that the second attempt created no
        // project.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM projekt")), QStringLiteral("2"));
    }

    void copyManhole()
    {
        start();
        QTreeWidgetItem* manhole = Child(sectionNode(), QStringLiteral("K1"));
        w().nav().SelectNode(manhole);
        // The hook takes the place of the modal exec() and its return value is used as the
        // dialog's result; returning Rejected early makes the later tree checks fail instead of
        // hanging.
        commands().setExecDialog([](QDialog& dialog) {
            auto& d = static_cast<TfCopyMh&>(dialog);
            if (d.sgMain->rowCount() != 2) return int(QDialog::Rejected);
            // 1001 is just above the range 0 to 1000 given in the error expected below.
            d.sgMain->item(1, 1)->setText(QStringLiteral("1001"));
            // bOKClick is called directly so that the refusal can be checked and the dialog stays
            // open for the corrected input.
            d.bOKClick(); // refused: the cursor goes to the faulty cell
            if (d.sgMain->currentRow() != 1 || d.sgMain->currentColumn() != 1) return int(QDialog::Rejected);
            // Three copies named from the pattern MH-# with numbering starting at 7 give MH-7,
            // MH-8 and MH-9, which the captions check below expects.
            d.sgMain->item(1, 1)->setText(QStringLiteral("3"));
            d.sgMain->item(1, 2)->setText(QStringLiteral("MH-#"));
            d.sgMain->item(1, 3)->setText(QStringLiteral("7"));
            d.bOK->click();
            return d.result();
        });
        prompter().expect(Kind::Error, QStringLiteral("Invalid value. It must be between 0 and 1000."));
        choose(manhole, "miCopyManhole");
        QTreeWidgetItem* other = Child(projectNode(), QStringLiteral("T"));
        QCOMPARE(Captions(other), (QStringList{"MH-7", "MH-8", "MH-9"}));
        // After the copy, the highlight stays on the source section.
        QCOMPARE(w().tvNav->currentItem(), sectionNode());
        // Each copy gets as many elements as K1 has, so with n elements on K1 the rows outside
        // section S must number 3n.
        QCOMPARE(
            value(QStringLiteral("SELECT count(*) FROM aknaelem WHERE szakaszazon<>%1").arg(section_)),
            QString::number(
                3 * value(QStringLiteral("SELECT count(*) FROM aknaelem WHERE aknaazon=%1").arg(manhole_)).toInt()));
    }

    void generateSectionFromPastedRowsAndCsv()
    {
        start();
        QTreeWidgetItem* manhole = Child(sectionNode(), QStringLiteral("K1"));
        w().nav().SelectNode(manhole);
        const QString bad = dir_->filePath(QStringLiteral("bad.csv"));
        const QString good = dir_->filePath(QStringLiteral("good.csv"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The bad file differs from the good one only in the second field of its third line,
            // where the error expected below points.
            f.write("Name;Surface;Flow\nA1;105,20;102,00\nA2;1O4,00;101,00\n");
            QFile g(good);
            QVERIFY(g.open(QIODevice::WriteOnly));
            g.write("Name;Surface;Flow\nA1;105,20;102,00\nA2;104,00;101,00\n");
        }
        QStringList afterCsv;
        commands().setExecDialog([&](QDialog& dialog) {
            auto& d = static_cast<TfGenSct&>(dialog);
            // K2 is the name the dialog proposes in row 1 before any import; it is checked again
            // after the bad import to show that nothing was taken from that file.
            if (d.sgMain->item(1, 0)->text() != QLatin1String("K2")) return int(QDialog::Rejected);
            d.setChooseLevelFile([&] { return bad; });
            d.bImportLevels->click();
            if (d.sgMain->item(1, 0)->text() != QLatin1String("K2")) return int(QDialog::Rejected);
            d.setChooseLevelFile([&] { return good; });
            d.bImportLevels->click();
            // Saves the grid as the good import left it; the values are compared after the
            // command, because a QCOMPARE inside the hook would return only from the lambda.
            afterCsv = {d.sgMain->item(1, 0)->text(), d.sgMain->item(1, 1)->text(), d.sgMain->item(2, 0)->text()};
            // Two more rows pasted from a spreadsheet below them, with a decimal comma.
            d.sgMain->setCurrentCell(2, 0);
            // Tab-separated rows ending in CRLF, as a spreadsheet copies them; B1 leaves its
            // second field empty and uses a decimal comma.
            d.PasteRows(QStringLiteral("B1\t\t103,5\t101\r\nB2\t250\r\n"));
            d.bOK->click();
            return d.result();
        });
        prompter().expect(Kind::Error,
                          QStringLiteral("Line 3, column 2: \"1O4,00\" is not a valid value.|Nothing was imported."));
        choose(manhole, "miGenSection");
        QCOMPARE(afterCsv, (QStringList{"A2", "300", ""}));
        // After the command, the generated manholes A1, A2, B1 and B2 are the only children of
        // section S.
        QCOMPARE(Captions(sectionNode()), (QStringList{"A1", "A2", "B1", "B2"}));
        QCOMPARE(value(QStringLiteral("SELECT group_concat(szintkul) FROM (SELECT szintkul FROM akna WHERE "
                                      "szakaszazon=%1 ORDER BY azon)")
                           .arg(section_)),
                 QStringLiteral("3200,3000,2500,2500"));
        // K1's own record no longer exists after the section is generated.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%1").arg(manhole_)), QStringLiteral("0"));
    }

    void convertProjectListsAndSavesFailures()
    {
        start();
        // A second manhole too low for any stack.
        {
            Dataset ds;
            ds.setDatabaseName(db_->name());
            // A level difference of 40 on system 100 puts this manhole in the "Not converted"
            // count of the summary.
            ds.execSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, szintkul, rendszer, hagcso) "
                                      "VALUES (%1, %2, 'low', 40, '100', 'N')")
                           .arg(project_)
                           .arg(section_));
        }
        const QString errorsFile = dir_->filePath(QStringLiteral("errors.txt"));
        // An empty errors.txt already exists, so each save asks whether to overwrite it (the two
        // YesNo prompts expected below).
        QFile existing(errorsFile);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QStringList listed;
        commands().setExecDialog([&](QDialog& dialog) {
            auto& d = static_cast<TfConvSct&>(dialog);
            // The dialog must open with source system 100 and manufacturer Torva taken from the
            // project; otherwise the case rejects it.
            if (d.cbSystemFrom->currentText() != QLatin1String("100") ||
                d.cbManufac->currentText() != QLatin1String("Torva"))
                return int(QDialog::Rejected);
            // The target system is chosen by item data rather than by display text.
            d.cbSystemTo->setCurrentIndex(d.cbSystemTo->findData(QStringLiteral("80")));
            // The hook receives the error list in place of the dialog's own display; the list is
            // kept so it can be compared with the written file.
            d.setShowErrors([&](const QStringList& errors) {
                listed = errors;
                TfConvErrs errorsDialog(w(), errors);
                errorsDialog.setChooseFile([&] { return errorsFile; });
                {
                    // Beyond the file size limit the list cannot be written, as on a full disk: the
                    // reason is shown and the old file stays.
                    FileSizeLimit limit(8);
                    // The limit applies only inside this block, so the second save below runs
                    // without it.
                    errorsDialog.bSave->click();
                }
                // The failed write leaves the old, empty file as it was.
                QCOMPARE(FileBytes(errorsFile), QByteArray());
                // Among the directory's entries, only errors.txt contains "errors", so no partly
                // written or temporary file is left behind.
                QCOMPARE(EntriesOf(dir_->path()).filter(QStringLiteral("errors")), QStringList{"errors.txt"});
                errorsDialog.bSave->click();
            });
            d.bOK->click();
            return d.result();
        });
        prompter().expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(errorsFile),
                          Answer::Yes);
        prompter().expect(Kind::Error, QStringLiteral("Operation failed.\r\nCannot write the file \"%1\": %2")
                                           .arg(errorsFile, FileTooLargeText()));
        prompter().expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(errorsFile),
                          Answer::Yes);
        prompter().expect(Kind::Beep, {});
        // Two manholes were processed: K1 converted and "low" not converted.
        prompter().expect(Kind::Information, QStringLiteral("Manholes processed: 2|Converted: 1|Not converted: 1"));
        w().tnPrj->setExpanded(true);
        choose(projectNode(), "miConvProject");
        QCOMPARE(listed.size(), 1);
        QVERIFY(listed[0].startsWith(QStringLiteral("S - low->")));
        // The saved file holds exactly the single listed error, followed by CRLF.
        QCOMPARE(QString::fromUtf8(FileBytes(errorsFile)), listed[0] + QStringLiteral("\r\n"));
        // The unconverted manhole is marked with "(!)" and the converted one is shown as K-K1.
        QCOMPARE(Captions(sectionNode()), (QStringList{"(!) - low", "K-K1"}));
        // K1's system has changed from 100 to the chosen 80.
        QCOMPARE(value(QStringLiteral("SELECT rendszer FROM akna WHERE azon=%1").arg(manhole_)), QStringLiteral("80"));
    }

    void exportAndImportTwice()
    {
        start();
        const QString file = dir_->filePath(QStringLiteral("p.xdb"));
        // Both hooks return the same path, so the imports read back the file that the export
        // wrote.
        commands().setChooseExportFile([&] { return file; });
        commands().setChooseImportFile([&] { return file; });
        w().tnPrj->setExpanded(true);
        prompter().expect(Kind::Information, kOk);
        choose(projectNode(), "miExportProject");
        QVERIFY(QFile::exists(file));
        // One success message is expected for each of the two imports.
        prompter().expect(Kind::Information, kOk).expect(Kind::Information, kOk);
        choose(w().tnPrj, "miImportProject");
        choose(w().tnPrj, "miImportProject");
        // An import keeps the project's name, so three projects named P appear.
        QCOMPARE(Captions(w().tnPrj), (QStringList{"P", "P", "P"}));
        QVERIFY(w().tnPrj->isExpanded());
        // Each of the three projects has element rows of its own.
        QCOMPARE(value(QStringLiteral("SELECT count(DISTINCT projektazon) FROM aknaelem")), QStringLiteral("3"));
        // Exporting over the file asks first; No keeps it.
        prompter().expect(Kind::YesNo, QStringLiteral("The file \"%1\" already exists. Overwrite ?").arg(file),
                          Answer::No);
        choose(projectNode(), "miExportProject");
        // The overwrite question has No as its default button.
        QCOMPARE(prompter().messages().last().defaultButton, Answer::No);
    }

    // A project whose manufacturer is not in the catalogue (an imported project of another installation)
    // is not offered for conversion; the user is told why.
    void convertWithoutManufacturerSaysWhy()
    {
        start();
        {
            Dataset ds;
            ds.setDatabaseName(db_->name());
            // Clearing the manufacturer is enough to make the command refuse before its dialog
            // opens.
            ds.execSQL(QStringLiteral("UPDATE projekt SET gyartokod=NULL WHERE azon=%1").arg(project_));
        }
        commands().setExecDialog([](QDialog&) {
            // Reaching the dialog at all fails the case.
            QTest::qFail("the conversion dialog opened", __FILE__, __LINE__);
            return static_cast<int>(QDialog::Rejected);
        });
        prompter().expect(Kind::Error, QStringLiteral("The project has no manufacturer."));
        w().tnPrj->setExpanded(true);
        choose(projectNode(), "miConvProject");
    }

    // A chosen file that is not a regular file, or not a project file, says so and imports nothing.
    void importOfNoProjectFileSaysWhy()
    {
        start();
        const QString empty = dir_->filePath(QStringLiteral("empty.xdb"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // /dev/null exists but is a device, which gives the "not a regular file" error.
        QString chosen = QStringLiteral("/dev/null");
        commands().setChooseImportFile([&] { return chosen; });
        prompter().expect(Kind::Error, QStringLiteral("The file \"/dev/null\" is not a regular file."));
        choose(w().tnPrj, "miImportProject");
        // The lambda captures chosen by reference, so the second import sees this new path.
        chosen = empty;
        prompter()
            .expect(Kind::Error, QStringLiteral("The file \"%1\" is not a project file.").arg(empty))
            .expect(Kind::Error, QStringLiteral("Operation failed."));
        choose(w().tnPrj, "miImportProject");
        // Neither attempt added a project to the one in the fixture.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM projekt")), QStringLiteral("1"));
    }

    // The user types into a cell and the dialog goes without the cell being left: the open editor
    // commits its text while the dialog is destroyed, which must not call into the part of the
    // dialog that is already gone (the sanitizer run reports such a call).
    void closingWithAnOpenCellEditor_data()
    {
        // The context menu item to trigger, and the grid column of the cell to edit in row 0.
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("column");
        QTest::newRow("generate the section") << "miGenSection" << 1;
        QTest::newRow("specify prices") << "miSpecPrices" << 3;
    }

    void closingWithAnOpenCellEditor()
    {
        QFETCH(QString, item);
        QFETCH(int, column);
        start();
        bool typed = false;
        commands().setExecDialog([&](QDialog& dialog) {
            auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("sgMain"));
            // Rejecting when no grid named sgMain exists, or when it has no rows, leaves typed
            // false, so the final QVERIFY fails.
            if (!grid || grid->rowCount() == 0) return int(QDialog::Rejected);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            grid->setFocus();
            grid->setCurrentCell(0, column);
            grid->editItem(grid->item(0, column));
            auto* editor = grid->viewport()->findChild<QLineEdit*>();
            if (!editor) return int(QDialog::Rejected);
            editor->setFocus();
            QTest::keyClicks(editor, QStringLiteral("7"));
            // typed records that the editor really had focus, so the case reached the state it
            // sets out to test.
            typed = editor->hasFocus();
            // Returning while the editor is still open with "7" typed makes the dialog get
            // destroyed with the edit uncommitted.
            return int(QDialog::Rejected);
        });
        QTreeWidgetItem* node = projectNode();
        // Generating a section needs K1 selected; price specification works from the project node.
        if (item == QLatin1String("miGenSection")) {
            node = Child(sectionNode(), QStringLiteral("K1"));
            w().nav().SelectNode(node);
        }
        choose(node, qPrintable(item));
        QVERIFY(typed);
    }

    void specifyPrices()
    {
        start();
        w().tnPrj->setExpanded(true);
        QString typedBack;
        commands().setExecDialog([&](QDialog& dialog) {
            auto& d = static_cast<TfPrices&>(dialog);
            if (d.sgMain->rowCount() < 3) return int(QDialog::Rejected);
            // The invalid text is refused with the error expected below, and the previous price is
            // shown again.
            d.sgMain->item(0, 3)->setText(QStringLiteral("12x")); // refused, previous price shown again
            d.sgMain->item(1, 3)->setText(QStringLiteral("1234.567"));
            // Reads the cell back after it has been reformatted: 1234.567 is rounded to 1235 with
            // no decimals and shown with grouping as "1,235".
            typedBack = d.sgMain->item(1, 3)->text();
            d.bOK->click();
            return d.result();
        });
        prompter().expect(Kind::Error, QStringLiteral("Invalid value."));
        choose(projectNode(), "miSpecPrices");
        // HUF has no decimals.
        QCOMPARE(typedBack, QStringLiteral("1,235"));
        // One stored project price exists for each price row of the project.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ar WHERE projektazon=%1").arg(project_)),
                 value(QStringLiteral("SELECT count(*) FROM projektelemar WHERE projektazon=%1").arg(project_)));
        // The second stored price, read with OFFSET 1, is the rounded 1235 and not the typed
        // 1234.567.
        QCOMPARE(
            value(QStringLiteral("SELECT ar FROM projektelemar WHERE projektazon=%1 LIMIT 1 OFFSET 1").arg(project_))
                .toDouble(),
            1235.0);
    }
};

// Runs every case once on each engine, so initTestCase builds a separate fixture for each one.
KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestBulkDialogs)
#include "tst_bulkdialogs.moc"
