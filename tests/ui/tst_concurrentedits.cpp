// Another program changes the records this window shows: the real main window offscreen on a copy of
// the delivered database, a second connection as the other user. A save of a record changed since its
// page was loaded writes nothing, says who and when, and keeps what was typed unless the user asks for
// the stored version; a delete is refused the same way; F5 shows the records others added and
// deleted, keeping the highlighted record where it still exists.

#include "engines.h"
#include "manhole/manholesave.h"
#include "manholehelpers.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "treecaptions.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/common/navnodes.h"
#include "ui/manhole/manholepage.h"
#include "ui/projects/projectpage.h"
#include "ui/projects/sectionpage.h"
#include "windowdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::Captions;
using kelvada::test::Child;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kUpdated = QStringLiteral("Database updated successfully.");
const QString kDelete = QStringLiteral("Are you sure you want to delete it?");
const QString kColleague = QStringLiteral("Kovács Éva");
const QString kRefused = kColleague + QStringLiteral(" changed this record on ");

// A manhole of the delivered catalogue stored as the page stores it.
void StoreManhole(const QString& file)
{
    Datasets datasets;
    datasets.setDatabaseFile(file);
    auto cover = test::LoadModuleAs<TCoverModule>(datasets.dsCom, QStringLiteral("AF"), QStringLiteral("D400-625"));
    auto kg = test::LoadModule(datasets.dsCom, QStringLiteral("CSE"), QStringLiteral("KG315"));
    TManholeValues v;
    v.LevelDiff = QStringLiteral("300");
    v.System = QStringLiteral("100");
    v.WallWidthSelected = true;
    v.WallWidth = 90;
    v.FlangedJointing = true;
    v.Cover = cover.get();
    v.CoverThickness = QStringLiteral("160");
    v.PCURows = {{kg.get(), QStringLiteral("315"), QStringLiteral("0"), QStringLiteral("0")}};
    v.Notes = QStringLiteral("stored");
    ScriptedPrompter prompter;
    prompter.expect(Kind::Information, kUpdated);
    TManholeSaveTarget target{1, 1, QStringLiteral("M1"), 0, nullptr};
    TManholeSaveOutcome outcome;
    QVERIFY(SaveManhole(datasets, prompter, v, target, outcome));
    QVERIFY(prompter.allSeen());
}

} // namespace

class TestConcurrentEdits : public QObject {
    Q_OBJECT

    QString startDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TfMain> window_;

    ScriptedPrompter& prompter() { return *prompter_; }
    TfMain& w() { return *window_; }
    QTreeWidgetItem* current() { return window_->tvNav->currentItem(); }
    // The delivered database as a file, or on the server named in the settings the window reads at its
    // start.
    std::unique_ptr<test::WindowDatabase> db_;
    QString file() const { return db_->name(); }

    void start()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir_->path());
        db_ = std::make_unique<test::WindowDatabase>(dir_->path());
        {
            Dataset ds;
            ds.setDatabaseName(file());
            ds.execSQL(QStringLiteral(
                "INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod, vevo) "
                "VALUES (1, 'P', 'N', 'TORVA', 'HUF', 1, 'HUF', 'stored')"));
            ds.execSQL(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, "
                                      "hagcso) VALUES (1, 1, 'S', 4095, 0, 0, 'N')"));
        }
        AppSettings().ConfirmSave = false;
        StoreManhole(file());
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        QVERIFY(window_->FormCreate());
        QVERIFY(db_->openedAs(window_->datasets().dsCom.databaseName()));
        window_->resize(1280, 800);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The other user, on a connection of its own.
    void otherUser(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(file());
        ds.execSQL(sql);
    }
    // The other user saves a record as this program does: the counter goes up, the stamp is theirs.
    void otherUserSaves(const QString& table, const QString& assignments, int azon)
    {
        otherUser(QStringLiteral("UPDATE %1 SET %2, valtozat=valtozat+1, modosito='%3', modositas='2026-12-13 "
                                 "02:50:00' WHERE azon=%4")
                      .arg(table, assignments, kColleague)
                      .arg(azon));
    }

    QString value(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(file());
        RunQuery(ds, sql);
        return ds.eof() ? QString() : ds.field(0).asString();
    }

    QTreeWidgetItem* node(const QStringList& path)
    {
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* n = w().tnPrj;
        for (const QString& caption : path) {
            n = Child(n, caption);
            if (!n) return nullptr;
            n->setExpanded(true);
        }
        return n;
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QLocale::setDefault(QLocale::c());
        startDir_ = QDir::currentPath();
    }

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

    // The manhole page: the refusal keeps the typed notes (No, the default); asked again, Yes shows
    // the stored version.
    void manholeSaveRefusedKeepsTheInput()
    {
        start();
        w().tvNav->setCurrentItem(node({"P", "S", "M1"}));
        QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
        TManholePage& page = w().manholePage();
        otherUserSaves(QStringLiteral("akna"), QStringLiteral("megj='theirs'"), 1);
        page.eMnhNotes->setPlainText(QStringLiteral("mine"));
        prompter().expectPrefix(Kind::YesNo, kRefused, Answer::No);
        QTest::mouseClick(page.bSaveManhole, Qt::LeftButton);
        QCOMPARE(prompter().messages().last().defaultButton, Answer::No);
        QCOMPARE(page.eMnhNotes->toPlainText(), QStringLiteral("mine"));
        QVERIFY(w().nav().Dirty());
        QCOMPARE(value(QStringLiteral("SELECT megj || ' ' || valtozat FROM akna")), QStringLiteral("theirs 1"));

        prompter().expectPrefix(Kind::YesNo, kRefused, Answer::Yes);
        QTest::mouseClick(page.bSaveManhole, Qt::LeftButton);
        QCOMPARE(page.eMnhNotes->toPlainText(), QStringLiteral("theirs"));
        QVERIFY(!w().nav().Dirty());
        // The stored version is the loaded one now: the next save goes through.
        page.eMnhNotes->setPlainText(QStringLiteral("mine again"));
        prompter().expect(Kind::Information, kUpdated);
        QTest::mouseClick(page.bSaveManhole, Qt::LeftButton);
        QCOMPARE(value(QStringLiteral("SELECT megj || ' ' || valtozat FROM akna")), QStringLiteral("mine again 2"));
    }

    void projectAndSectionSavesRefused()
    {
        start();
        QTreeWidgetItem* sectionNode = node({"P", "S"});
        w().tvNav->setCurrentItem(node({"P"}));
        TProjectPage& prj = w().projectPage();
        otherUserSaves(QStringLiteral("projekt"), QStringLiteral("vevo='theirs'"), 1);
        prj.ePrjCustomer->setText(QStringLiteral("mine"));
        prompter().expectPrefix(Kind::YesNo, kRefused, Answer::No);
        QTest::mouseClick(prj.bSaveProject, Qt::LeftButton);
        QCOMPARE(prj.ePrjCustomer->text(), QStringLiteral("mine"));
        QCOMPARE(value(QStringLiteral("SELECT vevo FROM projekt")), QStringLiteral("theirs"));

        // Leaving the refused input for the section drops it, as leaving any unsaved input does.
        prompter().expect(Kind::YesNo, QStringLiteral("Do you want to cancel changes?"), Answer::Yes);
        w().tvNav->setCurrentItem(sectionNode);
        TSectionPage& sct = w().sectionPage();
        otherUserSaves(QStringLiteral("szakasz"), QStringLiteral("glettdbz=7"), 1);
        sct.eSctPlaster->setText(QStringLiteral("3"));
        prompter().expectPrefix(Kind::YesNo, kRefused, Answer::Yes);
        QTest::mouseClick(sct.bSaveSection, Qt::LeftButton);
        QCOMPARE(sct.eSctPlaster->text(), QStringLiteral("7"));
        QCOMPARE(value(QStringLiteral("SELECT glettdbz FROM szakasz")), QStringLiteral("7"));
    }

    // Delete against an edit, then F5: the others' new records appear, their deleted ones go, and the
    // highlighted record stays highlighted (or its section when it is gone).
    void deleteRefusedAndRefreshShowsOthers()
    {
        start();
        QTreeWidgetItem* manhole = node({"P", "S", "M1"});
        w().tvNav->setCurrentItem(manhole);
        otherUserSaves(QStringLiteral("akna"), QStringLiteral("megj='theirs'"), 1);
        prompter().expect(Kind::YesNo, kDelete, Answer::Yes);
        prompter().expectPrefix(Kind::YesNo, kRefused, Answer::No);
        QTest::keyClick(w().tvNav, Qt::Key_Delete);
        QVERIFY(prompter().messages().last().text.contains(QStringLiteral("so it was not deleted")));
        QCOMPARE(current(), manhole);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM akna")), QStringLiteral("1"));

        otherUser(QStringLiteral("INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) "
                                 "VALUES (2, 'Q', 'TORVA', 'HUF', 1, 'HUF')"));
        otherUser(
            QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat) VALUES (1, 2, 'T', 4095)"));
        otherUser(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (1, 1, 7, 'M0')"));
        otherUser(QStringLiteral("UPDATE akna SET megnev='M1 renamed' WHERE azon=1"));
        QTest::keyClick(w().tvNav, Qt::Key_F5);
        QCOMPARE(Captions(w().tnPrj), (QStringList{"P", "Q"}));
        QTreeWidgetItem* project = Child(w().tnPrj, QStringLiteral("P"));
        QCOMPARE(Captions(project), (QStringList{"S", "T"}));
        QTreeWidgetItem* section = Child(project, QStringLiteral("S"));
        QCOMPARE(Captions(section), (QStringList{"M0", "M1 renamed"}));
        QCOMPARE(current(), Child(section, QStringLiteral("M1 renamed")));
        QCOMPARE(NodeID(current()), 1);
        QCOMPARE(w().manholePage().eMnhNotes->toPlainText(), QStringLiteral("theirs"));

        // Seen now: the delete goes through.
        prompter().expect(Kind::YesNo, kDelete, Answer::Yes);
        QTest::keyClick(w().tvNav, Qt::Key_Delete);
        QCOMPARE(Captions(section), QStringList{"M0"});

        // The highlighted record deleted by the other user: F5 highlights its section.
        w().tvNav->setCurrentItem(Child(section, QStringLiteral("M0")));
        otherUser(QStringLiteral("DELETE FROM akna WHERE azon=7"));
        QTest::keyClick(w().tvNav, Qt::Key_F5);
        QCOMPARE(Captions(section), QStringList{});
        QCOMPARE(current(), section);
        QCOMPARE(w().nbUI->currentWidget(), w().pSct);
    }

    // Unsaved input is never thrown away by F5.
    void refreshRefusedWhileDirty()
    {
        start();
        w().tvNav->setCurrentItem(node({"P"}));
        w().projectPage().ePrjCustomer->setText(QStringLiteral("typed"));
        prompter().expect(Kind::Warning, QStringLiteral("There are unsaved changes."));
        QTest::keyClick(w().tvNav, Qt::Key_F5);
        QCOMPARE(w().projectPage().ePrjCustomer->text(), QStringLiteral("typed"));
    }
};

KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestConcurrentEdits)
#include "tst_concurrentedits.moc"
