// The database taken away while the window is open: another program holds a write lock, or the file
// becomes read-only. A save waits a while for another program's lock and goes on when it is released
// in time; held longer, the save says in words that another program is changing the database. A
// read-only file gives the update error naming the cause. Either way the page keeps what the user
// typed, the file keeps what it had, and the same save succeeds once the obstacle is gone.
// File engine only: its subject is the SQLite file itself (its lock, its permissions, its bytes); a
// server's lock and refusal on the manhole page are in tst_manholepage, a server that goes away in
// tst_access.

#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "treecaptions.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/projects/projectpage.h"
#include "ui/projects/sectionpage.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::Child;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kConfirmSave = QStringLiteral("Do you want to save changes?");
const QString kUpdated = QStringLiteral("Database updated successfully.");
const QString kBusy = QStringLiteral("Another program is changing the database at the moment, so nothing was "
                                     "written.\r\nWhat you entered is kept: try again when the other program has "
                                     "finished.");
constexpr uid_t kNobody = 65534;

enum class Obstacle { WriteLock, ReadOnlyFile };

// Takes write access to the database file away from the window while it lives.
class Obstruction {
public:
    Obstruction(Obstacle obstacle, const QString& fileName) : obstacle_(obstacle), fileName_(fileName)
    {
        if (obstacle_ == Obstacle::WriteLock) {
            locker_.setDatabaseName(fileName_);
            locker_.execSQL(QStringLiteral("BEGIN IMMEDIATE"));
            return;
        }
        ::chmod(QFile::encodeName(fileName_).constData(), 0444);
        // Root writes into read-only files: the process gives up its identity (keeping root as the
        // saved id to come back) so that the file's permissions apply to it as to a user.
        if (::geteuid() == 0) dropped_ = ::setresuid(kNobody, kNobody, 0) == 0;
    }
    ~Obstruction()
    {
        if (releaser_.joinable())
            releaser_.join();
        else
            release();
    }

    // Another program that finishes its change a moment later, while this one waits for the lock.
    void releaseAfter(std::chrono::milliseconds pause)
    {
        releaser_ = std::thread([this, pause] {
            std::this_thread::sleep_for(pause);
            release();
        });
    }

    void release()
    {
        if (obstacle_ == Obstacle::WriteLock) {
            locker_.disconnect(); // closing the connection ends its transaction
            return;
        }
        if (dropped_ && ::setresuid(0, 0, 0) == 0) dropped_ = false;
        ::chmod(QFile::encodeName(fileName_).constData(), 0644);
    }

private:
    Obstacle obstacle_;
    QString fileName_;
    Dataset locker_;
    bool dropped_ = false;
    std::thread releaser_;
};

} // namespace

Q_DECLARE_METATYPE(Obstacle)

class TestLockedDatabase : public QObject {
    Q_OBJECT

    QString startDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TfMain> window_;

    ScriptedPrompter& prompter() { return *prompter_; }
    TfMain& w() { return *window_; }
    QString fileName() const { return dir_->path() + QStringLiteral("/pelkom.sdb"); }

    // The window's connections wait this long for another program's lock.
    void start(int busyTimeoutMs)
    {
        Dataset::setBusyTimeout(busyTimeoutMs);
        dir_ = std::make_unique<QTemporaryDir>();
        // Readable by the identity the read-only case gives up to.
        ::chmod(QFile::encodeName(dir_->path()).constData(), 0755);
        QDir::setCurrent(dir_->path());
        QVERIFY(QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), QStringLiteral("pelkom.sdb")));
        QFile::setPermissions(QStringLiteral("pelkom.sdb"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        {
            Dataset ds;
            ds.setDatabaseName(QStringLiteral("pelkom.sdb"));
            ds.execSQL(QStringLiteral(
                "INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES "
                "(1, 'alpha', 'N', 'TORVA', 'HUF', 1, 'HUF')"));
            ds.execSQL(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, "
                                      "hagcso) VALUES (1, 1, 'S1', 4095, 0, 0, 'N')"));
        }
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        QVERIFY(window_->FormCreate());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    QString value(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(fileName());
        RunQuery(ds, sql);
        return ds.eof() ? QString() : ds.field(0).asString();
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
        AppSettings() = TAppSettings{};
        QDir::setCurrent(startDir_);
        dir_.reset();
        Dataset::setBusyTimeout(Dataset::kDefaultBusyTimeoutMs);
    }

    // Selects the project or its section and types into the page; the save button of the page.
    QPushButton* typeIntoPage(bool section, const QString& typed)
    {
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* project = Child(w().tnPrj, QStringLiteral("alpha"));
        if (!project) return nullptr;
        project->setExpanded(true);
        QTreeWidgetItem* node = section ? Child(project, QStringLiteral("S1")) : project;
        if (!node) return nullptr;
        w().tvNav->setCurrentItem(node);
        if (section)
            w().sectionPage().mSctNotes->setPlainText(typed);
        else
            w().projectPage().ePrjCustomer->setText(typed);
        return section ? w().sectionPage().bSaveSection : w().projectPage().bSaveProject;
    }

    static QString storedSQL(bool section)
    {
        return section ? QStringLiteral("SELECT ifnull(megj, '') FROM szakasz WHERE azon=1")
                       : QStringLiteral("SELECT ifnull(vevo, '') FROM projekt WHERE azon=1");
    }

    void saveWithoutAccessKeepsInputAndSucceedsLater_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<bool>("section");
        QTest::addColumn<QString>("cause");
        // The message of a lock held past the wait is the words alone; a read-only file names its cause.
        const QString readOnly = QStringLiteral("SQLITE_READONLY - attempt to write a readonly database");
        QTest::newRow("project, write lock") << Obstacle::WriteLock << false << QString();
        QTest::newRow("section, write lock") << Obstacle::WriteLock << true << QString();
        QTest::newRow("project, read-only file") << Obstacle::ReadOnlyFile << false << readOnly;
        QTest::newRow("section, read-only file") << Obstacle::ReadOnlyFile << true << readOnly;
    }

    void saveWithoutAccessKeepsInputAndSucceedsLater()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(bool, section);
        QFETCH(QString, cause);
        // A short wait: the lock is held until after the save.
        start(100);
        const QString typed = QStringLiteral("typed while 'locked'");
        QPushButton* save = typeIntoPage(section, typed);
        QVERIFY(save);
        QTreeWidgetItem* node = w().tvNav->currentItem();
        const auto shown = [&] {
            return section ? w().sectionPage().mSctNotes->toPlainText() : w().projectPage().ePrjCustomer->text();
        };
        const QString stored = storedSQL(section);
        const QByteArray before = [&] {
            QFile f(fileName());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        {
            Obstruction obstruction(obstacle, fileName());
            prompter().expect(Kind::YesNo, kConfirmSave, Answer::Yes);
            if (cause.isEmpty())
                prompter().expect(Kind::Error, kBusy);
            else
                prompter().expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"UPDATE "));
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(prompter().allSeen());
            const QString message = prompter().messages().last().text;
            if (!cause.isEmpty())
                QVERIFY2(message.endsWith(QStringLiteral("(Error=\"") + cause + QStringLiteral("\")")),
                         qPrintable(message));
            // The page keeps the input and stays dirty; the node stays selected.
            QCOMPARE(shown(), typed);
            QVERIFY(w().nav().Dirty());
            QCOMPARE(w().tvNav->currentItem(), node);
            obstruction.release();
        }
        {
            QFile f(fileName());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == before);
        }

        // The same click once the obstacle is gone.
        prompter().expect(Kind::YesNo, kConfirmSave, Answer::Yes).expect(Kind::Information, kUpdated);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(prompter().allSeen());
        QCOMPARE(value(stored), typed);
        QVERIFY(!w().nav().Dirty());
    }

    // Another program finishes its change while the save waits for the lock: the save goes on and
    // succeeds as if nothing had happened.
    void lockReleasedWhileTheSaveWaits_data()
    {
        QTest::addColumn<bool>("section");
        QTest::newRow("project") << false;
        QTest::newRow("section") << true;
    }

    void lockReleasedWhileTheSaveWaits()
    {
        QFETCH(bool, section);
        // Far longer than the other program needs, so that only a save that does not wait fails.
        start(120000);
        const QString typed = QStringLiteral("typed while another program writes");
        QPushButton* save = typeIntoPage(section, typed);
        QVERIFY(save);
        {
            Obstruction obstruction(Obstacle::WriteLock, fileName());
            prompter().expect(Kind::YesNo, kConfirmSave, Answer::Yes).expect(Kind::Information, kUpdated);
            obstruction.releaseAfter(std::chrono::milliseconds(500));
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(prompter().allSeen());
        }
        QCOMPARE(value(storedSQL(section)), typed);
        QVERIFY(!w().nav().Dirty());
    }
};

QTEST_MAIN(TestLockedDatabase)
#include "tst_lockeddatabase.moc"
