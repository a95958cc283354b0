// The database taken away while the window is open: another program holds a write lock, or the file
// becomes read-only. A save of the project or section page then shows the update error naming the
// cause, the page keeps what the user typed, the file keeps what it had, and the same save succeeds
// once the lock is gone or the file is writable again.

#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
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

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kConfirmSave = QStringLiteral("Do you want to save changes?");
const QString kUpdated = QStringLiteral("Database updated successfully.");
constexpr uid_t kNobody = 65534;

QTreeWidgetItem* Child(const QTreeWidgetItem* node, const QString& caption)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == caption) return node->child(i);
    return nullptr;
}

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
    ~Obstruction() { release(); }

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

    void start()
    {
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
    }

    void saveWithoutAccessKeepsInputAndSucceedsLater_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<bool>("section");
        QTest::addColumn<QString>("cause");
        const QString locked = QStringLiteral("SQLITE_BUSY - database is locked");
        const QString readOnly = QStringLiteral("SQLITE_READONLY - attempt to write a readonly database");
        QTest::newRow("project, write lock") << Obstacle::WriteLock << false << locked;
        QTest::newRow("section, write lock") << Obstacle::WriteLock << true << locked;
        QTest::newRow("project, read-only file") << Obstacle::ReadOnlyFile << false << readOnly;
        QTest::newRow("section, read-only file") << Obstacle::ReadOnlyFile << true << readOnly;
    }

    void saveWithoutAccessKeepsInputAndSucceedsLater()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(bool, section);
        QFETCH(QString, cause);
        start();
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* project = Child(w().tnPrj, QStringLiteral("alpha"));
        QVERIFY(project);
        project->setExpanded(true);
        QTreeWidgetItem* node = section ? Child(project, QStringLiteral("S1")) : project;
        QVERIFY(node);
        w().tvNav->setCurrentItem(node);
        QPushButton* save = section ? w().sectionPage().bSaveSection : w().projectPage().bSaveProject;
        const QString typed = QStringLiteral("typed while 'locked'");
        if (section)
            w().sectionPage().mSctNotes->setPlainText(typed);
        else
            w().projectPage().ePrjCustomer->setText(typed);
        const auto shown = [&] {
            return section ? w().sectionPage().mSctNotes->toPlainText() : w().projectPage().ePrjCustomer->text();
        };
        const QString stored = section ? QStringLiteral("SELECT ifnull(megj, '') FROM szakasz WHERE azon=1")
                                       : QStringLiteral("SELECT ifnull(vevo, '') FROM projekt WHERE azon=1");
        const QByteArray before = [&] {
            QFile f(fileName());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        {
            Obstruction obstruction(obstacle, fileName());
            prompter()
                .expect(Kind::YesNo, kConfirmSave, Answer::Yes)
                .expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"UPDATE "));
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(prompter().allSeen());
            const QString message = prompter().messages().last().text;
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
};

QTEST_MAIN(TestLockedDatabase)
#include "tst_lockeddatabase.moc"
