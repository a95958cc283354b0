// The installed program as a packager and a user meet it: `cmake --install` into a temporary prefix,
// the launcher preparing a fresh user's working directory (the delivered database copied only when
// the user has none, the delivered language files and help refreshed beside the user's own) and the
// desktop files passing their validators when those are installed.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Exit code and merged output of one child process; -1 stands for one that did not finish or did
// not exit normally.
struct Result {
    int exitCode = -1;
    QString output;
};

// An empty environment is not set on the process, so the child then gets the test's own.
Result Run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess process;
    // Merged channels put stderr into the output too, which the QVERIFY2 messages print on
    // failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!env.isEmpty()) process.setProcessEnvironment(env);
    process.start(program, args);
    // Waits at most 300000 ms, five minutes; a hang becomes a failure with its own text instead of
    // blocking the suite.
    if (!process.waitForFinished(300000)) return {-1, QStringLiteral("did not finish")};
    // A crash gives -1, so it never matches an expected exit code such as 0 or 1.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

QByteArray FileHash(const QString& fileName)
{
    QFile file(fileName);
    // An unreadable file gives an empty array, which no 32-byte SHA-256 digest equals.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    // The marker makes a missing file fail a QCOMPARE even against expected empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool WriteFile(const QString& fileName, const QByteArray& data)
{
    // Parent folders such as Languages and help/pictures are made first; the result is true only
    // when every byte was written.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// An environment of a user who has never started the program.
QProcessEnvironment FreshUser(const QString& home)
{
    // Starts from the test's environment so PATH and the like stay, then drops the program's own
    // variables so the launcher has only HOME to go by.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KELVADA_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("KELVADA_PROGRAM"));
    env.remove(QStringLiteral("KELVADA_DATA_DIR"));
    env.remove(QStringLiteral("KELVADA_TEMPLATE_DB"));
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

} // namespace

// QtTest runs the private slots in declaration order after initTestCase; every test uses the one
// installation made there.
class TestInstall : public QObject {
    Q_OBJECT

private:
    // The installation lives under this folder and is removed with the test object.
    QTemporaryDir prefixDir_;
    QString prefix_;

    QString installed(const QString& relative) const { return prefix_ + QLatin1Char('/') + relative; }
    QString launcher() const { return installed(QStringLiteral("bin/kelvada")); }

private slots:
    void initTestCase()
    {
        QVERIFY(prefixDir_.isValid());
        // A prefix ending in /usr gives the installed tree the relative layout the rows below
        // expect, e.g. bin/kelvada and share/kelvada.
        prefix_ = prefixDir_.path() + QStringLiteral("/usr");
        // cmake --install copies the build in KELVADA_BINARY_DIR into the prefix; its output
        // becomes the failure message.
        const Result install =
            Run(QStringLiteral(KELVADA_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(KELVADA_BINARY_DIR), QStringLiteral("--prefix"), prefix_});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void installsProgramDataAndDesktopFiles_data()
    {
        // path is relative to the prefix; executable says whether the execute bit must be set, so
        // a data file marked executable fails as well.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("launcher") << "bin/kelvada" << true;
        QTest::newRow("command line") << "bin/kelvada-cli" << true;
        QTest::newRow("program") << "libexec/kelvada/kelvada" << true;
        QTest::newRow("delivered database") << "share/kelvada/pelkom.sdb" << false;
        QTest::newRow("order file schema") << "share/kelvada/kelvada-order.schema.json" << false;
        QTest::newRow("desktop launcher") << "share/applications/kelvada.desktop" << false;
        QTest::newRow("metainfo") << "share/metainfo/io.kelvada.Kelvada.metainfo.xml" << false;
        QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/kelvada.svg" << false;
        // The documents' faces are inside the programs; their licence asks for its text to go with them.
        QTest::newRow("regular face licence") << "share/doc/kelvada/KelvadaGaramond-Regular.licence.txt" << false;
        QTest::newRow("italic face licence") << "share/doc/kelvada/KelvadaGaramond-Italic.licence.txt" << false;
        QTest::newRow("manual page") << "share/man/man1/kelvada.1.gz" << false;
        QTest::newRow("manual page of the command line") << "share/man/man1/kelvada-cli.1.gz" << false;
        QTest::newRow("README") << "share/doc/kelvada/README" << false;
        QTest::newRow("copyright") << "share/doc/kelvada/copyright" << false;
        QTest::newRow("changelog") << "share/doc/kelvada/changelog.gz" << false;
        QTest::newRow("help through the documentation folder") << "share/doc/kelvada/html/userguide.html" << false;
        QTest::newRow("doc-base") << "share/doc-base/kelvada-userguide" << false;
    }

    void installsProgramDataAndDesktopFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo info(installed(path));
        QVERIFY2(info.isFile(), qPrintable(path));
        // A file that exists but is empty fails here.
        QVERIFY(info.size() > 0);
        QCOMPARE(info.isExecutable(), executable);
    }

    void installsTheDeliveredDatabaseAsBuilt()
    {
        // Equal SHA-256 digests show the installed database is byte for byte the one in the
        // build's data folder.
        QCOMPARE(FileHash(installed(QStringLiteral("share/kelvada/pelkom.sdb"))),
                 FileHash(QStringLiteral(KELVADA_BINARY_DIR "/data/pelkom.sdb")));
    }

    void installedCommandLineRuns()
    {
        // The installed command line runs on the installed database, so this checks both as the
        // installation left them.
        const QString db = installed(QStringLiteral("share/kelvada/pelkom.sdb"));
        const Result result =
            Run(installed(QStringLiteral("bin/kelvada-cli")), {QStringLiteral("modlist"), QStringLiteral("--db"), db,
                                                               QStringLiteral("--project"), QStringLiteral("999999")});
        // An unknown project is a failure of the command (1), not a usage error or a crash.
        QCOMPARE(result.exitCode, 1);
        // --help, given without a database, must exit 0.
        QCOMPARE(Run(installed(QStringLiteral("bin/kelvada-cli")), {QStringLiteral("--help")}).exitCode, 0);
    }

    // Where the working directory is: KELVADA_HOME, else XDG_DATA_HOME/kelvada, else
    // ~/.local/share/kelvada.
    void launcherPreparesTheWorkingDirectory_data()
    {
        // variable is the one set for the row (none for the default); relativeWorkDir is where the
        // working directory must then be, below the temporary home.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("relativeWorkDir");
        QTest::newRow("default") << QString() << ".local/share/kelvada";
        QTest::newRow("XDG_DATA_HOME") << "XDG_DATA_HOME"
                                       << "xdg/kelvada";
        QTest::newRow("KELVADA_HOME") << "KELVADA_HOME"
                                      << "mine";
    }

    void launcherPreparesTheWorkingDirectory()
    {
        QFETCH(QString, variable);
        QFETCH(QString, relativeWorkDir);
        QTemporaryDir home;
        QProcessEnvironment env = FreshUser(home.path());
        // FreshUser removed both variables, so each row sets at most one and tests one step of the
        // order: the XDG row expects home/xdg/kelvada.
        if (variable == QLatin1String("XDG_DATA_HOME")) env.insert(variable, home.path() + QStringLiteral("/xdg"));
        if (variable == QLatin1String("KELVADA_HOME")) env.insert(variable, home.path() + QStringLiteral("/mine"));
        const QString workDir = home.path() + QLatin1Char('/') + relativeWorkDir;

        // Each row has its own empty home, so this is a user's first start.
        const Result first = Run(launcher(), {QStringLiteral("--prepare-only")}, env);
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        const QString userDb = workDir + QStringLiteral("/pelkom.sdb");
        // Equal digests show the user's database is a full copy of the installed one.
        QCOMPARE(FileHash(userDb), FileHash(installed(QStringLiteral("share/kelvada/pelkom.sdb"))));
        // No .part file may remain beside the copied database.
        QVERIFY(!QFileInfo::exists(userDb + QStringLiteral(".part")));
    }

    // The two questions the program answers on a terminal (and the manual page is written from) need
    // no display and leave the user's home as it was.
    void launcherAnswersHelpAndVersionWithoutPreparing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("answerStart");
        // answerStart is only the start of the answer the launcher must print.
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << "Usage: kelvada [--prepare-only]\n";
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << "Usage: kelvada [--prepare-only]\n";
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << "kelvada 2.";
        // --help must be answered also when it follows --prepare-only.
        QTest::newRow("after --prepare-only") << QStringList{QStringLiteral("--prepare-only"), QStringLiteral("--help")}
                                              << "Usage: kelvada [--prepare-only]\n";
    }

    void launcherAnswersHelpAndVersionWithoutPreparing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, answerStart);
        QTemporaryDir home;
        QProcessEnvironment env = FreshUser(home.path());
        // The platform and display variables are removed, so these answers are checked with no
        // display available.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const Result result = Run(launcher(), args, env);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY2(result.output.startsWith(answerStart), qPrintable(result.output));
        // Hidden entries are listed too, so even a created .local folder makes the home non-empty
        // and fails the test.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The delivered language files and help documents belong to the program: each is refreshed over
    // its namesake, also when the user changed it. Files the user added (a translation made from
    // english.lng, notes beside the help) stay as they are.
    void launcherKeepsTheUsersFilesAndRefreshesTheDeliveredOnes()
    {
        QTemporaryDir home;
        const QProcessEnvironment env = FreshUser(home.path());
        const QString workDir = home.path() + QStringLiteral("/.local/share/kelvada");
        // A user's database with made-up content; it must come through both runs unchanged, so the
        // delivered one must not be copied over it.
        QVERIFY(WriteFile(workDir + QStringLiteral("/pelkom.sdb"), "the user's projects"));
        // settings.cfg must still exist after each run.
        QVERIFY(WriteFile(workDir + QStringLiteral("/settings.cfg"), "[Settings]\n"));
        // Files the user added in the delivered folders; each must keep its content.
        const QMap<QString, QByteArray> usersOwn{
            {QStringLiteral("Languages/mytranslation.lng"), "[Common]\n; made from english.lng\n"},
            {QStringLiteral("help/notes.html"), "<p>my notes</p>"},
            {QStringLiteral("help/pictures/mine.png"), "not a picture"},
        };
        for (auto it = usersOwn.begin(); it != usersOwn.end(); ++it)
            QVERIFY(WriteFile(workDir + QLatin1Char('/') + it.key(), it.value()));

        // The delivered folders of a copy of the installation, so the test knows their content.
        QTemporaryDir copy;
        // The test expects the launcher run from copyPrefix/bin to take its delivered files from
        // copyPrefix/share/kelvada, which holds only the installed database and the files below.
        const QString copyPrefix = copy.path() + QStringLiteral("/usr");
        QVERIFY(QDir().mkpath(copyPrefix + QStringLiteral("/bin")));
        QVERIFY(QFile::copy(launcher(), copyPrefix + QStringLiteral("/bin/kelvada")));
        const QString shareDir = copyPrefix + QStringLiteral("/share/kelvada");
        QVERIFY(QDir().mkpath(shareDir));
        QVERIFY(QFile::copy(installed(QStringLiteral("share/kelvada/pelkom.sdb")),
                            shareDir + QStringLiteral("/pelkom.sdb")));
        // Delivered files with short known contents, so their copies can be compared byte for
        // byte.
        const QMap<QString, QByteArray> delivered{
            {QStringLiteral("Languages/english.lng"), "[Common]\n"},
            {QStringLiteral("help/userguide.html"), "<html></html>"},
            {QStringLiteral("help/pictures/window.png"), "a picture"},
        };
        for (auto it = delivered.begin(); it != delivered.end(); ++it)
            QVERIFY(WriteFile(shareDir + QLatin1Char('/') + it.key(), it.value()));

        // Two runs: the first prepares over the user's files; at the end of each, two delivered
        // files are edited, so the second run must bring back english.lng's delivered "[Common]"
        // line.
        for (int run = 0; run < 2; ++run) {
            const Result result =
                Run(copyPrefix + QStringLiteral("/bin/kelvada"), {QStringLiteral("--prepare-only")}, env);
            QVERIFY2(result.exitCode == 0, qPrintable(result.output));
            // The user's database is not replaced in either run.
            QCOMPARE(ReadFile(workDir + QStringLiteral("/pelkom.sdb")), QByteArray("the user's projects"));
            QVERIFY(QFileInfo::exists(workDir + QStringLiteral("/settings.cfg")));
            for (auto it = usersOwn.begin(); it != usersOwn.end(); ++it)
                QCOMPARE(ReadFile(workDir + QLatin1Char('/') + it.key()), it.value());
            for (auto it = delivered.begin(); it != delivered.end(); ++it) {
                // Each delivered file has the delivered content, whether it was missing (first
                // run) or edited (second run).
                QCOMPARE(ReadFile(workDir + QLatin1Char('/') + it.key()), it.value());
                // Nor may a .part file remain beside it.
                QVERIFY(!QFileInfo::exists(workDir + QLatin1Char('/') + it.key() + QStringLiteral(".part")));
            }
            // The user edits a delivered file; the next start brings the delivered one back.
            QVERIFY(WriteFile(workDir + QStringLiteral("/Languages/english.lng"), "[Common]\n; my edits\n"));
            QVERIFY(WriteFile(workDir + QStringLiteral("/help/pictures/window.png"), "edited"));
        }
    }

    void desktopFilesValidate_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("path");
        QTest::newRow("desktop-file-validate")
            << "desktop-file-validate" << QStringList() << "share/applications/kelvada.desktop";
        QTest::newRow("appstreamcli") << "appstreamcli"
                                      << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")}
                                      << "share/metainfo/io.kelvada.Kelvada.metainfo.xml";
    }

    void desktopFilesValidate()
    {
        QFETCH(QString, validator);
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        // findExecutable searches PATH and gives an empty string when the validator is not there.
        const QString program = QStandardPaths::findExecutable(validator);
        // A missing validator fails the test instead of skipping it.
        QVERIFY2(!program.isEmpty(),
                 qPrintable(validator +
                            QStringLiteral(" is not installed (desktop-file-utils, appstream); ./test installs it")));
        // args is the row's own copy, so << puts the installed file last on the validator's
        // command line.
        const Result result = Run(program, args << installed(path));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    }
};

// The tests only start child processes and read files, so a QCoreApplication without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
