// Conversion: the dialog's choice lists, converted and failed manholes with their names and modules,
// the project's manufacturer change, and a rollback of the whole run on a failing statement.

#include "projects/convsection.h"

#include "engines.h"
#include "filesizelimit.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "storedcontent.h"
#include "testdatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

class TestConvSection : public QObject {
    Q_OBJECT

private slots:
    // Each query refills the same items list, so every size check sees only the latest call's
    // choices. With one manhole and section -1, the ladder query yields exactly one choice, coded
    // N.
    void choiceLists()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        QList<TConvChoice> items;
        QVERIFY(QueryLadderFromItems(db.dsCom(), p, -1, items, prompter));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].code, QStringLiteral("N"));
        db.exec(QStringLiteral("UPDATE akna SET hagcso='I'"));
        AddManhole(db, p, s, QStringLiteral("M2"), 2500);
        QVERIFY(QueryLadderFromItems(db.dsCom(), p, s, items, prompter));
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[2].caption, QStringLiteral("All"));
        QVERIFY(QuerySystemFromItems(db.dsCom(), p, s, QStringLiteral("I"), items, prompter));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].code, QStringLiteral("100"));
        QVERIFY(QueryConvManufacturers(db.dsCom(), p, items, prompter));
        QCOMPARE(items.size(), 2); // the Hungarian manufacturers
        // SystemToItems offers a single target for true and starts with 80 for false. System 100
        // allows the wall widths 90 and 120, in that order.
        QCOMPARE(SystemToItems(true).size(), 1);
        QCOMPARE(SystemToItems(false).first().code, QStringLiteral("80"));
        QCOMPARE(WallWidthItems(QStringLiteral("100")), (QList<int>{90, 120}));
        // Jointing depends on both system and wall: 100 at 120 gives Rubber, while 90 gives
        // Flanged under either system. The converted rows below store C for system 80 at wall 90.
        QCOMPARE(JointingFor(QStringLiteral("100"), 120), TJointing::Rubber);
        QCOMPARE(JointingFor(QStringLiteral("100"), 90), TJointing::Flanged);
        QCOMPARE(JointingFor(QStringLiteral("80"), 90), TJointing::Flanged);
    }

    // Three manholes are made: one with a 49-character name, one whose name holds quote, wildcard,
    // separator and markup characters, and one that is made to fail.
    void convertsAndMarksFailures()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("Szakasz 1"));
        const QString longName = QString(49, QLatin1Char('x'));
        const int ok = AddManhole(db, p, s, longName, 2500);
        const int odd = AddManhole(db, p, s, QStringLiteral("Ár'\"%_;&<>"), 3000);
        const int bad = AddManhole(db, p, s, QStringLiteral("low"), 2500);
        // Lowering szintkul to 50 is the only difference from the first manhole, and it is what
        // makes this one fail.
        db.exec(QStringLiteral("UPDATE akna SET szintkul=50 WHERE azon=%1").arg(bad));
        // The manholes go in the order they were made, also after the first one's row was written anew
        // (which moves it to the end of a server table).
        const int other = AddProject(db, QStringLiteral("other"));
        // Moving ok to another project and back rewrites its row without changing its id, which is
        // the case the comment above describes.
        db.exec(QStringLiteral("UPDATE akna SET projektazon=%1 WHERE azon=%2").arg(other).arg(ok));
        db.exec(QStringLiteral("UPDATE akna SET projektazon=%1 WHERE azon=%2").arg(p).arg(ok));
        // This snapshot of the failing manhole's modules is compared after the run, to show that a
        // failed manhole keeps them exactly.
        const QString badModules =
            Rows(db, QStringLiteral("SELECT * FROM aknaelem WHERE aknaazon=%1").arg(bad)).join('\n');
        ScriptedPrompter prompter;
        TConvParams params;
        params.manufacturer = QStringLiteral("PANNON");
        params.systemFrom = QStringLiteral("100");
        params.systemTo = QStringLiteral("80");
        params.wallWidth = 90;
        TConvResult result;
        QStringList shown, status;
        // The status lines and the shown error list are captured; the last member is left empty.
        TConvFeedback feedback{
            [&](const QString& line) { status << line; }, [&](const QStringList& errors) { shown = errors; }, {}};
        // Two of the three manholes convert. The single error line starts with the section name, a
        // dash and the manhole name.
        QVERIFY(KonvSection(db.dsCom(), p, params, result, prompter, feedback));
        QCOMPARE(result.converted, 2);
        QCOMPARE(result.failed, 1);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("Szakasz 1 - low->")));
        QCOMPARE(status.last(), QStringLiteral("Converted : 2 , failed: 1 , Manhole : low"));
        // A converted name gets the K- prefix and is cut to 50 characters: 2 for the prefix plus
        // the first 48 of the 49 x's.
        QCOMPARE(db.value(QStringLiteral("SELECT megnev FROM akna WHERE azon=%1").arg(ok)), "K-" + longName.left(48));
        // The quote, percent, underscore, semicolon and markup characters come back unchanged
        // after the rename.
        QCOMPARE(db.value(QStringLiteral("SELECT megnev FROM akna WHERE azon=%1").arg(odd)),
                 QStringLiteral("K-Ár'\"%_;&<>"));
        // The failed manhole gets the (!) marker instead of the prefix, and its modules stay as
        // they were snapshotted.
        QCOMPARE(db.value(QStringLiteral("SELECT megnev FROM akna WHERE azon=%1").arg(bad)),
                 QStringLiteral("(!) - low"));
        QCOMPARE(Rows(db, QStringLiteral("SELECT * FROM aknaelem WHERE aknaazon=%1").arg(bad)).join('\n'), badModules);
        // Both converted manholes now hold system 80, wall 90 and jointing C, which gives one
        // distinct row.
        QCOMPARE(
            Rows(db, QStringLiteral("SELECT DISTINCT rendszer, falvtg, illesztes FROM akna WHERE azon<>%1").arg(bad)),
            QStringList{QStringLiteral("80|90|C")});
        // The converted manhole ends up with exactly one module of type CSE.
        QVERIFY(db.count(
                    QStringLiteral("SELECT count(*) FROM aknaelem WHERE aknaazon=%1 AND tipuskod='CSE'").arg(ok)) == 1);
        // The chosen manufacturer is written into the project row.
        QCOMPARE(db.value(QStringLiteral("SELECT gyartokod FROM projekt WHERE azon=%1").arg(p)),
                 QStringLiteral("PANNON"));
        // The summary joins three counts with |: 3 processed = 2 converted + 1 not converted.
        QCOMPARE(ConvSummaryText(result), QStringLiteral("Manholes processed: 3|Converted: 2|Not converted: 1"));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("errors.txt"));
        // SaveConvErrors writes UTF-8 and ends every line with CRLF, the last line included, as
        // the byte comparison shows.
        QVERIFY(SaveConvErrors(file, shown + QStringList{QStringLiteral("second")}));
        QCOMPARE(FileBytes(file), (shown[0] + QStringLiteral("\r\nsecond\r\n")).toUtf8());
    }

    // The trigger refuses the update that renames M2 to K-M2, so the run fails after M1 was
    // already updated. The stored content must still match the snapshot, which shows that M1's
    // update was undone too.
    void failingStatementRollsEverythingBack()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        AddManhole(db, p, s, QStringLiteral("M2"), 2600);
        db.exec(QStringLiteral("CREATE TRIGGER fail_mid BEFORE UPDATE ON akna WHEN NEW.megnev='K-M2' BEGIN SELECT "
                               "RAISE(ABORT, 'refused by test'); END"));
        // Both datasets are disconnected before the snapshot, and dsCom again before the
        // comparison, so both snapshots are taken with no open connection.
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        ScriptedPrompter prompter;
        // The error shown quotes the failing statement, which starts with UPDATE akna SET
        // rendszer.
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"UPDATE akna SET rendszer"));
        TConvParams params;
        params.manufacturer = QStringLiteral("TORVA");
        params.systemFrom = QStringLiteral("100");
        // Source and target system are both 100 here, with rubber jointing at wall 120, matching
        // JointingFor(100, 120) above. Each manhole is still updated, which is what lets the
        // trigger fire.
        params.systemTo = QStringLiteral("100");
        params.wallWidth = 120;
        params.rubberJointing = true;
        TConvResult result;
        QVERIFY(!KonvSection(db.dsCom(), p, params, result, prompter));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        QCOMPARE(StoredContent(db), before);
    }

    // One manhole converts and one fails, so an error list has to be saved. Here the save is made
    // to fail. The whole conversion must then roll back, and the old list file must stay intact.
    void errorListThatCannotBeWrittenRollsBack()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        const int bad = AddManhole(db, p, s, QStringLiteral("low"), 2500);
        db.exec(QStringLiteral("UPDATE akna SET szintkul=50 WHERE azon=%1").arg(bad));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("errors.txt"));
        const QByteArray old("old list\r\n");
        WriteBytes(file, old);
        TWriteResult written;
        TConvFeedback feedback;
        // The callback's result tells KonvSection whether the list was saved; returning false here
        // makes KonvSection return false.
        feedback.saveErrors = [&](const QStringList& errors) {
            // The list does not fit below the file size limit: its write fails as on a full disk.
            FileSizeLimit limit(static_cast<rlim_t>(old.size()));
            // The limit equals the 10 bytes of the old list and lasts only until the lambda
            // returns, so only this write runs under it.
            written = SaveConvErrors(file, errors);
            return written.ok();
        };
        ScriptedPrompter prompter;
        TConvParams params;
        params.manufacturer = QStringLiteral("TORVA");
        params.systemFrom = QStringLiteral("100");
        params.systemTo = QStringLiteral("80");
        params.wallWidth = 90;
        TConvResult result;
        QVERIFY(!KonvSection(db.dsCom(), p, params, result, prompter, feedback));
        // The refusal reason is the too-large text, the old bytes remain, and the folder holds no
        // other entry, so the failed write leaves no partial or extra file behind.
        QCOMPARE(written.reason, FileTooLargeText());
        QCOMPARE(FileBytes(file), old);
        QCOMPARE(EntriesOf(dir.path()), QStringList{QStringLiteral("errors.txt")});
        db.datasets().dsCom.disconnect();
        QCOMPARE(StoredContent(db), before);
    }

    // Renaming szakasz makes the reading step fail. Two errors are expected: the query error and
    // the notice that the conversion was rolled back.
    void failedReadRollsBackAndSaysSo()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        AddManhole(db, p, s, QStringLiteral("M1"), 2500);
        // The section table cannot be read any more.
        db.exec(QStringLiteral("ALTER TABLE szakasz RENAME TO szakasz_old"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        ScriptedPrompter prompter;
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database query error."));
        prompter.expect(Kind::Error,
                        QStringLiteral("The conversion was stopped and rolled back: no manhole was changed."));
        TConvParams params;
        params.manufacturer = QStringLiteral("TORVA");
        params.systemFrom = QStringLiteral("100");
        params.systemTo = QStringLiteral("80");
        params.wallWidth = 90;
        TConvResult result;
        QVERIFY(!KonvSection(db.dsCom(), p, params, result, prompter));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        // No manhole was changed: the stored content matches the snapshot taken before the run.
        QCOMPARE(StoredContent(db), before);
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestConvSection)
#include "tst_convsection.moc"
