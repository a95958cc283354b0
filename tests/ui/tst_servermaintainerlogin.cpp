// File > Login as Maintainer on a team's server database: the maintainer role decides and no
// password is asked; a user without the role is told so and stays out of maintenance mode. The window
// starts on the file and its datasets are then pointed at the server copy of the same database (the
// window opens only the file so far).

#include "db/copydatabase.h"
#include "scriptedprompter.h"
#include "servercluster.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "ui/app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::ScriptedPrompter;
using kelvada::test::ServerCluster;
using Kind = ScriptedPrompter::Kind;

class TestServerMaintainerLogin : public QObject {
    Q_OBJECT

    QTemporaryDir workDir_;
    QString startDir_;
    QString server_;

private slots:
    void initTestCase()
    {
        InitResources();
        startDir_ = QDir::currentPath();
        QDir::setCurrent(workDir_.path());
        QVERIFY(QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), QStringLiteral("pelkom.sdb")));
        QFile::setPermissions(QStringLiteral("pelkom.sdb"), QFile::ReadOwner | QFile::WriteOwner);
        server_ = ServerCluster::instance().createDatabase();
        Dataset from;
        from.setDatabaseName(QStringLiteral("pelkom.sdb"));
        Dataset to;
        to.setDatabaseName(server_);
        CopyDatabase(from, to);
        ExecCommand(to, QStringLiteral("CREATE ROLE anna LOGIN IN ROLE kelvada_user"));
        ExecCommand(to, QStringLiteral("CREATE ROLE mara LOGIN IN ROLE kelvada_maintainer"));
    }

    void cleanup() { AppSettings() = TAppSettings{}; }

    void cleanupTestCase()
    {
        QDir::setCurrent(startDir_);
        ServerCluster::instance().dropDatabase(kelvada::test::DatabaseOfUri(server_));
    }

    void loginFollowsTheRole_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("maintainer");
        QTest::newRow("user") << QStringLiteral("anna") << false;
        QTest::newRow("maintainer") << QStringLiteral("mara") << true;
    }
    void loginFollowsTheRole()
    {
        QFETCH(QString, user);
        QFETCH(bool, maintainer);
        ScriptedPrompter prompter;
        TfMain window(prompter);
        QVERIFY(window.FormCreate());
        QString uri = server_;
        uri.replace(QStringLiteral("user=kelvada"), QStringLiteral("user=") + user);
        window.datasets().setDatabaseFile(uri);
        // No password is asked: the scripted prompter fails on any question it was not told of.
        if (!maintainer)
            prompter.expect(Kind::Error,
                            QStringLiteral("Your database user is not a maintainer of the price list on the database "
                                           "server (role \"kelvada_maintainer\"), so maintenance mode is not "
                                           "available."));
        auto* login = window.menuBar()->findChild<QAction*>(QStringLiteral("miLogin"));
        QVERIFY(login);
        login->trigger();
        QCOMPARE(AppSettings().MaintenanceMode, maintainer);
        QCOMPARE(login->isVisible(), !maintainer);
        QVERIFY(prompter.allSeen());
    }
};

QTEST_MAIN(TestServerMaintainerLogin)
#include "tst_servermaintainerlogin.moc"
