// A second program on the same database: the real kelvada-cli converts a section while this program
// holds its manhole loaded. The conversion counts as a change by its user, so this program's delete
// and rename of the version it loaded are refused and write nothing; after reading the record again
// they go through.

#include "db/recordversion.h"
#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QProcess>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

int RunCli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    const bool finished = process.waitForFinished(120000);
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestConcurrentCli : public QObject {
    Q_OBJECT

private slots:
    void conversionByAnotherProgramRefusesStaleWrites()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int m = AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        const int loaded = db.value(QStringLiteral("SELECT valtozat FROM akna WHERE azon=%1").arg(m)).toInt();
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        QCOMPARE(RunCli({"convert", "--db", db.fileName(), "--section", QString::number(s), "--from-system", "100",
                         "--system", "80", "--wall", "90", "--jointing", "C"}),
                 0);
        const QString converted = db.value(QStringLiteral("SELECT megnev FROM akna WHERE azon=%1").arg(m));
        QVERIFY(converted != QLatin1String("M1"));
        QCOMPARE(db.value(QStringLiteral("SELECT valtozat FROM akna WHERE azon=%1").arg(m)).toInt(), loaded + 1);

        ScriptedPrompter prompter;
        const QString refused = RecordEditorName(db.dsCom()) + QStringLiteral(" changed this record on ");
        prompter.expectPrefix(Kind::YesNo, refused, Answer::No);
        QCOMPARE(RenameRecord(db.dsCom(), TRecordLevel::Manhole, m, loaded, QStringLiteral("mine"), prompter),
                 TGuardedOutcome::Changed);
        prompter.expectPrefix(Kind::YesNo, refused, Answer::No);
        QCOMPARE(DeleteLoadedRecord(db.dsCom(), TRecordLevel::Manhole, m, loaded, prompter), TGuardedOutcome::Changed);
        QCOMPARE(db.value(QStringLiteral("SELECT megnev FROM akna WHERE azon=%1").arg(m)), converted);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM aknaelem WHERE aknaazon=%1").arg(m)) > 0, true);

        QCOMPARE(DeleteLoadedRecord(db.dsCom(), TRecordLevel::Manhole, m, loaded + 1, prompter), TGuardedOutcome::Done);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM akna")), 0);
        QVERIFY(prompter.allSeen());
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestConcurrentCli)
#include "tst_concurrentcli.moc"
