// An upgrade as a user meets it: release N is installed (`cmake --install` into one prefix) and
// started through its launcher, a user's projects arrive in the working directory (through the
// installed kelvada-cli), then release N+1 with a changed catalogue is installed into a second prefix
// (its database built by the project's own builder with a later edition and new prices of Torva) and
// started through its launcher. The launcher leaves the user's database alone and names the delivered
// one; the program, started in-process on those files so the test can answer its question, keeps the
// projects, offers the update once, and after Yes the new prices reach the project without agreed
// prices while the agreed ones stay.

#include "filesizelimit.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "ui/app/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using namespace kelvada::ui;
using Kind = ScriptedPrompter::Kind;

namespace {

struct Result {
    int exitCode = -1;
    QString output;
};

Result Run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!env.isEmpty()) process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(300000)) return {-1, QStringLiteral("did not finish")};
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

Result Install(const QString& prefix)
{
    return Run(QStringLiteral(KELVADA_CMAKE_COMMAND),
               {QStringLiteral("--install"), QStringLiteral(KELVADA_BINARY_DIR), QStringLiteral("--prefix"), prefix});
}

QProcessEnvironment UserEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"KELVADA_HOME", "XDG_DATA_HOME", "KELVADA_PROGRAM", "KELVADA_DATA_DIR",
                             "KELVADA_TEMPLATE_DB", "KELVADA_DELIVERED_DB"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

QStringList Rows(const QString& file, const QString& sql)
{
    Dataset ds;
    ds.setDatabaseName(file);
    QStringList rows;
    RunQuery(ds, sql);
    for (; !ds.eof(); ds.next()) {
        QStringList values;
        for (int i = 0; i < ds.fieldCount(); ++i)
            values << ds.field(i).asString();
        rows << values.join(QLatin1Char('|'));
    }
    ds.close();
    return rows;
}

const QString kProjectRows =
    QStringLiteral("SELECT p.megnev, s.megnev, a.megnev, a.szintkul, e.tipuskod, e.elemkod, e.db FROM projekt p "
                   "JOIN szakasz s ON s.projektazon = p.azon JOIN akna a ON a.szakaszazon = s.azon "
                   "JOIN aknaelem e ON e.aknaazon = a.azon ORDER BY p.megnev, s.megnev, a.megnev, e.azon");
const QString kPrices = QStringLiteral(
    "SELECT m.tipuskod || ' ' || m.elemkod, m.ar FROM projektelemar m JOIN projekt p ON p.azon = m.projektazon "
    "WHERE p.megnev = '%1' ORDER BY 1");

// The next release's catalogue: a later edition in which every list price of Torva is 1,000 higher.
const char kNextCatalogue[] = "UPDATE katalogus SET kiadas = '2099-1', datum = '2099-01-01';\n"
                              "UPDATE gyartoelem SET listaar = listaar + 1000 WHERE gyartokod = 'TORVA';\n";

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitResources(); }

    void upgradeKeepsProjectsAndOffersTheNewCatalogue()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString releaseN = root.filePath(QStringLiteral("n/usr"));
        const QString releaseN1 = root.filePath(QStringLiteral("n1/usr"));
        const QString home = root.filePath(QStringLiteral("home"));
        const QString workDir = home + QStringLiteral("/.local/share/kelvada");
        const QString userDb = workDir + QStringLiteral("/pelkom.sdb");
        QVERIFY(QDir().mkpath(home));
        const QProcessEnvironment env = UserEnvironment(home);

        // Release N: installed, started once (the launcher prepares the working directory).
        Result result = Install(releaseN);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        result = Run(releaseN + QStringLiteral("/bin/kelvada"), {QStringLiteral("--prepare-only")}, env);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY(QFileInfo::exists(userDb));

        // The user's projects, designed elsewhere and read in with release N's kelvada-cli: one
        // without agreed prices, one with an agreed price for every module.
        {
            TestDatabase designed;
            const int plain = AddProject(designed, QStringLiteral("Upgrade street"));
            const int plainSection = AddSection(designed, plain, QStringLiteral("North"));
            AddManhole(designed, plain, plainSection, QStringLiteral("MH1"), 2500);
            AddManhole(designed, plain, plainSection, QStringLiteral("MH2"), 3400);
            const int agreed = AddProject(designed, QStringLiteral("Agreed"));
            AddManhole(designed, agreed, AddSection(designed, agreed, QStringLiteral("South")), QStringLiteral("MH3"),
                       2500);
            designed.exec(QStringLiteral("INSERT INTO ar SELECT projektazon, tipuskod, elemkod, listaar, -100 FROM "
                                         "nemarazottelemjegyzek WHERE projektazon = %1")
                              .arg(agreed));
            designed.dsCom().disconnect();
            for (const int project : {plain, agreed}) {
                const QString file = root.filePath(QStringLiteral("project%1.xdb").arg(project));
                const QString cli = releaseN + QStringLiteral("/bin/kelvada-cli");
                result =
                    Run(cli, {QStringLiteral("export"), QStringLiteral("--db"), designed.fileName(),
                              QStringLiteral("--project"), QString::number(project), QStringLiteral("--out"), file});
                QVERIFY2(result.exitCode == 0, qPrintable(result.output));
                result =
                    Run(cli, {QStringLiteral("import"), QStringLiteral("--db"), userDb, QStringLiteral("--in"), file});
                QVERIFY2(result.exitCode == 0, qPrintable(result.output));
            }
        }
        const QStringList projectRows = Rows(userDb, kProjectRows);
        QCOMPARE(projectRows.size() > 10, true);
        const QStringList plainPricesN = Rows(userDb, kPrices.arg(QStringLiteral("Upgrade street")));
        const QStringList agreedPricesN = Rows(userDb, kPrices.arg(QStringLiteral("Agreed")));
        QVERIFY(!plainPricesN.isEmpty());

        // Release N+1, with the changed catalogue built by the project's own database builder.
        result = Install(releaseN1);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        const QString patch = root.filePath(QStringLiteral("next.sql"));
        WriteBytes(patch, kNextCatalogue);
        const QString deliveredN1 = releaseN1 + QStringLiteral("/share/kelvada/pelkom.sdb");
        result =
            Run(QStringLiteral(KELVADA_MKDB), {deliveredN1, QStringLiteral(KELVADA_SOURCE_DIR "/data/db/schema.sql"),
                                               QStringLiteral(KELVADA_SOURCE_DIR "/data/db/catalogue.sql"), patch});
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));

        // Started through N+1's launcher: the user's database stays as it is, and the program is
        // started in the working directory with the delivered database named.
        const QByteArray userBytes = ReadBytes(userDb);
        const QString seen = root.filePath(QStringLiteral("seen"));
        const QString program = root.filePath(QStringLiteral("program.sh"));
        WriteBytes(program,
                   QStringLiteral("#!/bin/sh\nprintf '%s\\n%s\\n' \"$(pwd)\" \"$KELVADA_DELIVERED_DB\" > '%1'\n")
                       .arg(seen)
                       .toUtf8());
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment started = env;
        started.insert(QStringLiteral("KELVADA_PROGRAM"), program);
        result = Run(releaseN1 + QStringLiteral("/bin/kelvada"), {}, started);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QCOMPARE(ReadBytes(userDb), userBytes);
        const QStringList passed = QString::fromUtf8(ReadBytes(seen)).split(QLatin1Char('\n'));
        QCOMPARE(QFileInfo(passed.value(0)).canonicalFilePath(), QFileInfo(workDir).canonicalFilePath());
        QCOMPARE(QFileInfo(passed.value(1)).canonicalFilePath(), QFileInfo(deliveredN1).canonicalFilePath());

        // The program on those files: the update is offered and accepted.
        const QString startDir = QDir::currentPath();
        QDir::setCurrent(workDir);
        qputenv("KELVADA_DELIVERED_DB", passed.value(1).toLocal8Bit());
        {
            ScriptedPrompter prompter;
            prompter.expectPrefix(Kind::YesNo,
                                  QStringLiteral("A newer module catalogue is delivered with the program: edition "
                                                 "2099-1 of 2099-01-01 (yours: edition 2024-1 of 2024-03-01)."),
                                  Answer::Yes);
            prompter.expectPrefix(Kind::Information, QStringLiteral("The catalogue was updated to edition 2099-1."));
            TfMain window(prompter);
            QVERIFY(window.FormCreate());
            QVERIFY(prompter.allSeen());
        }
        // Started again: nothing more to offer.
        {
            ScriptedPrompter prompter;
            TfMain window(prompter);
            QVERIFY(window.FormCreate());
            QVERIFY(prompter.messages().isEmpty());
        }
        qunsetenv("KELVADA_DELIVERED_DB");
        QDir::setCurrent(startDir);
        AppSettings() = TAppSettings{};

        QCOMPARE(Rows(userDb, kProjectRows), projectRows);
        QVERIFY(QFileInfo::exists(userDb + QStringLiteral(".bak-2024-1")));
        QCOMPARE(Rows(userDb, kPrices.arg(QStringLiteral("Agreed"))), agreedPricesN);
        const QStringList plainPricesN1 = Rows(userDb, kPrices.arg(QStringLiteral("Upgrade street")));
        QCOMPARE(plainPricesN1.size(), plainPricesN.size());
        for (qsizetype i = 0; i < plainPricesN.size(); ++i) {
            const QStringList before = plainPricesN[i].split(QLatin1Char('|'));
            const QStringList after = plainPricesN1[i].split(QLatin1Char('|'));
            QCOMPARE(after.value(0), before.value(0));
            QCOMPARE(after.value(1).toDouble(), before.value(1).toDouble() + 1000);
        }
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
