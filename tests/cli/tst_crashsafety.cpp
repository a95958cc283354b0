// kelvada-cli killed with SIGKILL at random moments of its bulk and document commands: afterwards
// the database passes the integrity check and holds all or nothing of the operation, and the target
// file is either absent or complete (never half written under its name). The moments are drawn
// uniformly over the time of an uninterrupted run; KELVADA_CRASH_SEED repeats a series.

#include "projects/copying.h"
#include "projects/projectfile.h"

#include "killprocess.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace kelvada;
using namespace kelvada::test;

namespace {

constexpr int kRuns = 20;

enum class Command { Import, GenSection, Convert, SummaryPdf, Export, ImportNetwork };

// What a database holds of an operation: the rows it adds or changes.
QString Fingerprint(const QString& database)
{
    Dataset ds;
    ds.setDatabaseName(database);
    RunQuery(ds, QStringLiteral("SELECT (SELECT count(*) FROM projekt) || '/' || (SELECT count(*) FROM akna) || '/' || "
                                "(SELECT count(*) FROM aknaelem) || '/' || (SELECT group_concat(DISTINCT rendszer || "
                                "falvtg || illesztes) FROM akna) || '/' || (SELECT count(*) FROM szakasz)"));
    return ds.field(0).asString();
}

QString IntegrityCheck(const QString& database)
{
    Dataset ds;
    ds.setDatabaseName(database);
    RunQuery(ds, QStringLiteral("PRAGMA integrity_check"));
    return ds.field(0).asString();
}

// Runs the command to its end (killAfterMs < 0) or kills it after the given time; true when killed.
bool RunOrKill(const QStringList& args, qint64 killAfterMs, qint64* elapsedMs = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    process.start(QStringLiteral(KELVADA_CLI), args);
    if (!process.waitForStarted()) return false;
    timer.start();
    if (killAfterMs < 0) {
        process.waitForFinished(600000);
        if (elapsedMs) *elapsedMs = timer.elapsed();
        return false;
    }
    if (process.waitForFinished(static_cast<int>(killAfterMs))) return false;
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished();
    return true;
}

void WriteLevels(const QString& fileName, int count)
{
    QFile levels(fileName);
    levels.open(QIODevice::WriteOnly);
    for (int i = 1; i <= count; ++i)
        levels.write(QStringLiteral("K%1;%2\n").arg(i).arg(200 + i * 3).toUtf8());
}

// A CSV survey of a street of `count` manholes draining into an outfall.
void WriteNetwork(const QString& fileName, int count)
{
    QFile network(fileName);
    network.open(QIODevice::WriteOnly);
    for (int i = 0; i <= count; ++i)
        network.write(QStringLiteral("N%1;0;%2;%3\n").arg(i).arg(i * 40).arg(103.0 - i * 0.01, 0, 'f', 2).toUtf8());
    for (int i = 0; i < count; ++i)
        network.write(QStringLiteral("P%1;N%1;N%2;315;PVC;%3;%4\n")
                          .arg(i)
                          .arg(i + 1)
                          .arg(100.5 - i * 0.02, 0, 'f', 2)
                          .arg(100.49 - i * 0.02, 0, 'f', 2)
                          .toUtf8());
}

// A complete PDF ends with its trailer; a complete project file passes the integrity check and
// holds the project.
bool CompleteOutput(Command command, const QString& fileName)
{
    if (command == Command::SummaryPdf) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray data = file.readAll();
        return data.startsWith("%PDF-") && data.trimmed().endsWith("%%EOF");
    }
    Dataset ds;
    ds.setDatabaseName(fileName);
    RunQuery(ds, QStringLiteral("PRAGMA integrity_check"));
    if (ds.field(0).asString() != QLatin1String("ok")) return false;
    RunQuery(ds, QStringLiteral("SELECT count(*) FROM akna"));
    return ds.field(0).asInteger() > 0;
}

} // namespace

Q_DECLARE_METATYPE(Command)

class TestCrashSafety : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString base_;    // a project of 1,501 manholes in sections S, T and U
    QString xdb_;     // its project file
    QString levels_;  // a level table for gensection
    QString network_; // a pipe network for import-network
    int project_ = 0;
    int template_ = 0;
    int sectionS_ = 0; // the template manhole alone
    int sectionT_ = 0; // 200 manholes
    quint32 seed_ = 0;

private slots:
    void initTestCase()
    {
        bool fromEnv = false;
        // Printed as unsigned, so read back as unsigned: half of all seeds lie above the int range.
        seed_ = qEnvironmentVariable("KELVADA_CRASH_SEED").toUInt(&fromEnv);
        if (!fromEnv) seed_ = QRandomGenerator::global()->generate();
        qInfo("KELVADA_CRASH_SEED=%u", seed_);

        TestDatabase db;
        ScriptedPrompter prompter;
        project_ = AddProject(db, QStringLiteral("big"));
        const int s = sectionS_ = AddSection(db, project_, QStringLiteral("S"));
        template_ = AddManhole(db, project_, s, QStringLiteral("M0"), 2500);
        const int t = sectionT_ = AddSection(db, project_, QStringLiteral("T"));
        const int u = AddSection(db, project_, QStringLiteral("U"));
        const int other = AddManhole(db, project_, t, QStringLiteral("N0"), 3000);
        QVERIFY(CopyManhole(db.dsCom(), other,
                            {{t, QStringLiteral("199"), QStringLiteral("N#"), QStringLiteral("1")},
                             {u, QStringLiteral("1300"), QStringLiteral("U#"), QStringLiteral("1")}},
                            prompter));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        base_ = dir_.filePath(QStringLiteral("base.sdb"));
        QVERIFY(QFile::copy(db.fileName(), base_));
        xdb_ = dir_.filePath(QStringLiteral("big.xdb"));
        SilentProgress progress;
        prompter.expect(ScriptedPrompter::Kind::Information, QStringLiteral("Operation executed successfully."));
        QVERIFY(ExportProject(db.datasets(), project_, xdb_, QStringLiteral("86"), prompter, progress));
        levels_ = dir_.filePath(QStringLiteral("levels.csv"));
        WriteLevels(levels_, 100);
        network_ = dir_.filePath(QStringLiteral("network.csv"));
        WriteNetwork(network_, 200);
    }

    void killedAtRandomMoments_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("import") << Command::Import;
        QTest::newRow("gensection") << Command::GenSection;
        QTest::newRow("convert") << Command::Convert;
        QTest::newRow("summary --pdf") << Command::SummaryPdf;
        QTest::newRow("export") << Command::Export;
        QTest::newRow("import-network") << Command::ImportNetwork;
    }

    void killedAtRandomMoments()
    {
        QFETCH(Command, command);
        QRandomGenerator random(seed_ + static_cast<quint32>(command));
        const QString work = dir_.filePath(QStringLiteral("work"));
        QDir(work).removeRecursively();
        QVERIFY(QDir().mkpath(work));
        const QString database = work + QStringLiteral("/pelkom.sdb");
        const QString output =
            work + (command == Command::SummaryPdf ? QStringLiteral("/out.pdf") : QStringLiteral("/out.xdb"));
        QStringList args;
        switch (command) {
        case Command::Import:
            args = {"import", "--db", database, "--in", xdb_};
            break;
        case Command::GenSection:
            args = {"gensection", "--db", database, "--template-manhole", QString::number(template_),
                    "--levels",   levels_};
            break;
        case Command::Convert:
            args = {"convert",       "--db",       database,   "--section", QString::number(sectionT_),
                    "--from-system", "100",        "--system", "100",       "--wall",
                    "120",           "--jointing", "G"};
            break;
        case Command::SummaryPdf:
            args = {"summary", "--db", database,     "--section", QString::number(sectionS_),
                    "--pdf",   output, "--pictures", "--dpi",     "100"};
            break;
        case Command::Export:
            args = {"export", "--db", database, "--project", QString::number(project_), "--out", output};
            break;
        case Command::ImportNetwork:
            args = {"import-network",           "--db", database, "--template-manhole",
                    QString::number(template_), "--in", network_};
            break;
        }

        // One uninterrupted run gives the state after the operation and its duration.
        const QString before = Fingerprint(base_);
        QVERIFY(QFile::copy(base_, database));
        qint64 duration = 0;
        RunOrKill(args, -1, &duration);
        const QString after = Fingerprint(database);
        if (command == Command::SummaryPdf || command == Command::Export) {
            QCOMPARE(after, before);
            QVERIFY(CompleteOutput(command, output));
        } else {
            QVERIFY(after != before);
        }

        int killed = 0;
        int nothing = 0;
        int inTransaction = 0;
        for (int run = 0; run < kRuns; ++run) {
            QFile::remove(database);
            QFile::remove(database + QStringLiteral("-journal"));
            QFile::remove(output);
            QVERIFY(QFile::copy(base_, database));
            const qint64 moment = random.bounded(static_cast<int>(duration * 5 / 4) + 1);
            const QString at = QStringLiteral("run %1 killed after %2 ms").arg(run).arg(moment);
            if (RunOrKill(args, moment)) ++killed;
            // A hot journal left behind: the process died inside its transaction.
            if (QFileInfo(database + QStringLiteral("-journal")).size() > 0) ++inTransaction;
            QCOMPARE(IntegrityCheck(database), QStringLiteral("ok"));
            const QString state = Fingerprint(database);
            QVERIFY2(state == before || state == after, qPrintable(at + QStringLiteral(": ") + state));
            if (state == before) ++nothing;
            if (QFileInfo::exists(output)) QVERIFY2(CompleteOutput(command, output), qPrintable(at));
        }
        qInfo("%d of %d runs killed (uninterrupted run %lld ms), %d inside the transaction; %d left the database as it "
              "was",
              killed, kRuns, duration, inTransaction, nothing);
        // A quarter of the moments lie past the end of an uninterrupted run, so twenty runs without a
        // single kill mean the runs were never interrupted at all.
        QVERIFY2(killed > 0, "no run was killed");
        if (command == Command::SummaryPdf || command == Command::Export) return;

        // The moment that matters most, whether or not a random one hit it: inside the transaction.
        QFile::remove(database);
        QFile::remove(database + QStringLiteral("-journal"));
        QVERIFY(QFile::copy(base_, database));
        QVERIFY2(KillWhenJournalWritten(QStringLiteral(KELVADA_CLI), args, database),
                 "the command ended before its transaction was seen writing");
        QCOMPARE(IntegrityCheck(database), QStringLiteral("ok"));
        QCOMPARE(Fingerprint(database), before);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
