// "Import Pipe Network..." as a user meets it: the real main window offscreen, the context menu of a
// manhole node, the dialog with its plan and table, Import storing a new section that the tree then
// shows, Cancel and a refused file storing nothing. On a file, then on a database of the test server.

#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "testdatabase.h"
#include "treecaptions.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/common/navnodes.h"
#include "ui/projects/importnetworkdialog.h"
#include "ui/projects/projectcommands.h"
#include "windowdatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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

// Network "Street" has three structures (A1, A2, Out) joined by P1 from A1 to A2 and P2 from A2 to
// Out, where P2's material is Steinzeug; the empty "Yard" network makes the dialog's network list
// two entries long.
const char* kStreet =
    "<?xml version=\"1.0\"?>\n"
    "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\"><Units><Metric/></Units><PipeNetworks>\n"
    "<PipeNetwork name=\"Street\"><Structs>\n"
    "<Struct name=\"A1\" elevRim=\"103.50\"><Center>0 0</Center><Invert elev=\"101.00\" refPipe=\"P1\"/></Struct>\n"
    "<Struct name=\"A2\" elevRim=\"103.40\"><Center>0 40</Center><Invert elev=\"100.90\" refPipe=\"P1\"/><Invert "
    "elev=\"100.80\" refPipe=\"P2\"/></Struct>\n"
    "<Struct name=\"Out\" elevRim=\"103.00\"><Center>30 80</Center><Invert elev=\"100.70\" refPipe=\"P2\"/></Struct>\n"
    "</Structs><Pipes>\n"
    "<Pipe name=\"P1\" refStart=\"A1\" refEnd=\"A2\"><CircPipe diameter=\"315\" material=\"PVC\"/></Pipe>\n"
    "<Pipe name=\"P2\" refStart=\"A2\" refEnd=\"Out\"><CircPipe diameter=\"300\" material=\"Steinzeug\"/></Pipe>\n"
    "</Pipes></PipeNetwork>\n"
    "<PipeNetwork name=\"Yard\"/>\n"
    "</PipeNetworks></LandXML>\n";

} // namespace

class TestImportNetworkDialog : public QObject {
    Q_OBJECT

    // The project every case starts from, built once per engine and copied.
    std::unique_ptr<TestDatabase> fixture_;
    // Holds the copied database and street.xml, and is made the current directory for the case.
    std::unique_ptr<QTemporaryDir> dir_;
    // The case's own copy of the fixture file, placed in dir_ so that each case starts from the
    // same content.
    std::unique_ptr<WindowDatabase> db_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TfMain> window_;
    // Id returned by AddProject; every manhole path below starts at this project "P".
    int project_ = 0;
    QString network_;

    TfMain& w() { return *window_; }
    TProjectCommands& commands() { return *w().nav().commands; }
    QString database() const { return db_->name(); }

    // Builds project P with section S and manhole K1; manholeNode walks exactly this path in the
    // tree.
    void buildFixture()
    {
        fixture_ = std::make_unique<TestDatabase>();
        TestDatabase& db = *fixture_;
        project_ = AddProject(db, QStringLiteral("P"));
        const int section = AddSection(db, project_, QStringLiteral("S"));
        AddManhole(db, project_, section, QStringLiteral("K1"), 2500);
        // Copied as a file, or cloned by the server, which clones only a database without connections.
        Datasets& ds = db.datasets();
        for (Dataset* dataset : {&ds.dsCom, &ds.dsQry, &ds.dsCom2, &ds.dsCom3, &ds.dsExt})
            dataset->disconnect();
    }

    // The network file is written before the window opens, and the window must open the copy in
    // dir_, not any other database, which is verified against dsCom's database name.
    void start()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        db_ = std::make_unique<WindowDatabase>(dir_->path(), fixture_->fileName());
        network_ = dir_->filePath(QStringLiteral("street.xml"));
        QFile file(network_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kStreet);
        file.close();
        QDir::setCurrent(dir_->path());
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        QVERIFY(window_->FormCreate());
        QVERIFY(db_->openedAs(window_->datasets().dsCom.databaseName()));
        window_->show();
        // Waiting for exposure lets grabs and simulated clicks in the dialogs act on painted
        // widgets.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Expands each level before asking for its child by caption; a missing level gives the caller
    // a null item, which the tests check.
    QTreeWidgetItem* manholeNode()
    {
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* project = Child(w().tnPrj, QStringLiteral("P"));
        project->setExpanded(true);
        QTreeWidgetItem* section = Child(project, QStringLiteral("S"));
        section->setExpanded(true);
        return Child(section, QStringLiteral("K1"));
    }

    // Prepares the node's context menu, then requires the Import action to be visible and enabled
    // before triggering it; the tests rely on the dialog hook having run once trigger returns.
    void choose(QTreeWidgetItem* node)
    {
        QVERIFY(w().nav().PrepareContextMenu(node));
        QAction* action = w().nav().item(QStringLiteral("miImportNetwork"));
        QVERIFY(action && action->isVisible() && action->isEnabled());
        action->trigger();
    }

private slots:
    void initTestCase() { buildFixture(); }
    void cleanupTestCase() { fixture_.reset(); }

    void init()
    {
        // Every case starts from default settings with ConfirmSave turned off.
        AppSettings() = TAppSettings{};
        AppSettings().ConfirmSave = false;
        start();
    }
    void cleanup()
    {
        // Every prompt the case expected must have been shown; prompter_ is null only if start
        // failed before creating it.
        if (prompter_) QVERIFY(prompter_->allSeen());
        // The window was given the prompter by reference, so it is destroyed before the prompter,
        // and both before the database copy.
        window_.reset();
        prompter_.reset();
        db_.reset();
    }

    void importShowsThePreviewAndStoresASection()
    {
        QTreeWidgetItem* manhole = manholeNode();
        QVERIFY(manhole);
        // Replaces the file dialog: choosing a file always yields street.xml.
        commands().setChooseNetworkFiles([this] { return QStringList{network_}; });
        bool ran = false;
        // Replaces the modal run of the dialog; the hook's return value stands in as the dialog's
        // result.
        commands().setExecDialog([&](QDialog& d) {
            auto& dialog = static_cast<TfImportNetwork&>(d);
            dialog.show();
            // If the dialog never appears the hook returns 0 with ran still false, so the case
            // fails after choose.
            if (!QTest::qWaitForWindowExposed(&dialog)) return 0;
            dialog.bImpNetFile->click();
            // The checks sit in an immediately called void lambda because a failing QCOMPARE
            // returns from its enclosing function, which must not be the int-returning hook; ran
            // is set only when every check passed.
            [&] {
                QCOMPARE(dialog.cbImpNetNetwork->count(), 2);
                // The section name defaults to the first network's name.
                QCOMPARE(dialog.eImpNetSection->text(), QStringLiteral("Street"));
                QCOMPARE(dialog.sgImpNetStructures->rowCount(), 3);
                // Row 1 is A2; column 8 holds its refusal reason because P2's material has no
                // connector mapping.
                QCOMPARE(dialog.sgImpNetStructures->item(1, 8)->text(),
                         QStringLiteral("The material \"Steinzeug\" of the pipe \"P2\" maps to no connector."));
                QCOMPARE(dialog.sgImpNetStructures->item(0, 4)->text(), QStringLiteral("KG315 315 mm, 0 mm, 0°"));
                // The plan: A1 accepted, A2 refused.
                const QImage plan = dialog.pbImpNetPlan->grab().toImage();
                // structurePoint gives a structure's position on the plan by table row, where the
                // pixel colour is sampled.
                QPointF a1, a2;
                QVERIFY(dialog.pbImpNetPlan->structurePoint(0, a1));
                QVERIFY(dialog.pbImpNetPlan->structurePoint(1, a2));
                QCOMPARE(plan.pixelColor(a1.toPoint()), TNetworkPlan::AcceptedColor());
                QCOMPARE(plan.pixelColor(a2.toPoint()), TNetworkPlan::RefusedColor());
                // The profile runs from the head of the street, with the stack generated for A1 only.
                QCOMPARE(dialog.cbImpNetProfileFrom->count(), 3);
                QCOMPARE(dialog.cbImpNetProfileFrom->currentText(), QStringLiteral("A1"));
                {
                    const TNetworkProfile& profile = dialog.pbImpNetProfile->profile();
                    QCOMPARE(profile.stations.size(), size_t(3));
                    QCOMPARE(profile.stations[2].name, QStringLiteral("Out"));
                    QVERIFY(profile.stations[0].stack && !profile.stations[0].stack->Modules.empty());
                    QVERIFY(!profile.stations[1].stack);
                }
                // Picking a structure in the table starts the profile there.
                dialog.sgImpNetStructures->setCurrentCell(1, 0);
                QCOMPARE(dialog.cbImpNetProfileFrom->currentText(), QStringLiteral("A2"));
                QCOMPARE(dialog.pbImpNetProfile->profile().stations.size(), size_t(2));
                // Switches to the profile page; its grab must have the widget's own size.
                dialog.pcImpNetView->setCurrentIndex(1);
                QCOMPARE(dialog.pbImpNetProfile->grab().size(), dialog.pbImpNetProfile->size());
                // A connector map entry accepts A2 once the preview runs again.
                dialog.sgImpNetMap->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Steinzeug")));
                dialog.sgImpNetMap->setItem(0, 1, new QTableWidgetItem(QStringLiteral("*")));
                dialog.sgImpNetMap->setItem(0, 2, new QTableWidgetItem(QStringLiteral("LYUK")));
                QCOMPARE(dialog.sgImpNetMap->rowCount(), 2);
                // OK stays disabled after the map edit until the preview runs again.
                QVERIFY(!dialog.bOK->isEnabled());
                dialog.bImpNetPreview->click();
                QCOMPARE(dialog.sgImpNetStructures->item(1, 8)->text(), QString());
                // A2 is now accepted, giving two accepted structures, the same two manholes the
                // query finds after Import.
                QCOMPARE(dialog.preview().acceptedCount(), 2);
                // The new preview's profile shows A2's stack too.
                QCOMPARE(dialog.cbImpNetProfileFrom->currentText(), QStringLiteral("A1"));
                QVERIFY(dialog.pbImpNetProfile->profile().stations[1].stack);
                QVERIFY(dialog.bOK->isEnabled());
                // The apostrophes check that the name is stored as typed; the query below doubles
                // them for SQL.
                dialog.eImpNetSection->setText(QStringLiteral("Main 'street'"));
                ran = true;
            }();
            dialog.bOK->click();
            return dialog.result();
        });
        choose(manhole);
        QVERIFY(ran);
        QTreeWidgetItem* current = w().tvNav->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), QStringLiteral("Main 'street'"));
        // A separate dataset on the same database reads what Import stored, independent of the
        // window's datasets.
        Dataset ds;
        ds.setDatabaseName(database());
        RunQuery(ds, QStringLiteral("SELECT COUNT(*) FROM akna a JOIN szakasz s ON s.azon=a.szakaszazon WHERE "
                                    "s.megnev='Main ''street'''"));
        QCOMPARE(ds.field(0).asInteger(), 2);
        // The map is remembered for the next import.
        TfImportNetwork again(w(), nullptr);
        // A newly constructed dialog reads back the remembered map, where the "*" typed above is
        // stored as 0.
        QCOMPARE(again.connectorMap(), (TConnectorMap{{"Steinzeug", 0, "LYUK"}}));
        // Remembered entries are shown with the empty trailing row again, so two rows for one
        // entry.
        QCOMPARE(again.sgImpNetMap->rowCount(), 2);
    }

    void cancelStoresNothing()
    {
        commands().setChooseNetworkFiles([this] { return QStringList{network_}; });
        commands().setExecDialog([&](QDialog& d) {
            auto& dialog = static_cast<TfImportNetwork&>(d);
            // The dialog is not shown here; loading the file and cancelling needs no exposed
            // window.
            dialog.bImpNetFile->click();
            dialog.bCancel->click();
            return dialog.result();
        });
        // The database copy is compared byte for byte, so any write on Cancel fails the case.
        const QByteArray before = db_->content();
        choose(manholeNode());
        QCOMPARE(db_->content(), before);
    }

    void refusedFileIsReported()
    {
        const QString bomb = dir_->filePath(QStringLiteral("bomb.xml"));
        QFile file(bomb);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A document type declaring an entity, which the reader refuses before any network is
        // read.
        file.write("<!DOCTYPE x [<!ENTITY a \"aa\">]><LandXML/>");
        file.close();
        // The one error the prompter expects; cleanup fails the case if it was not shown.
        prompter_->expect(Kind::Error, QStringLiteral("Line 1: the file declares a document type or entities, which "
                                                      "are never read.|Nothing was imported."));
        commands().setChooseNetworkFiles([bomb] { return QStringList{bomb}; });
        bool disabled = false;
        commands().setExecDialog([&](QDialog& d) {
            auto& dialog = static_cast<TfImportNetwork&>(d);
            dialog.bImpNetFile->click();
            // After the refusal OK is disabled and the file field stays empty.
            disabled = !dialog.bOK->isEnabled() && dialog.eImpNetFile->text().isEmpty();
            dialog.bCancel->click();
            return dialog.result();
        });
        const QByteArray before = db_->content();
        choose(manholeNode());
        QVERIFY(disabled);
        QCOMPARE(db_->content(), before);
    }
};

// Runs every case once per engine, calling initTestCase each time, which is why the fixture is
// rebuilt per engine.
KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestImportNetworkDialog)
#include "tst_importnetworkdialog.moc"
