// Section records: weight limit bounds from the catalogue, the defaults of a new section, the check
// with its interval message, saving, change detection and deleting with the manholes.

#include "db/noderecords.h"
#include "projects/sectionrecord.h"
#include "shell/appsettings.h"

#include "engines.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// The information text that each successful SaveSection is expected to show. The tests script it
// after every save, including both saves in the duplicate-name test.
const QString kUpdated = QStringLiteral("Database updated successfully.");

// Inserts one projekt row with the given hagcso value and returns its azon as MAX(azon). This
// gives the new row only because each test inserts projects one after another into a database of
// its own.
int InsertProject(TestDatabase& db, const QString& ladder)
{
    db.exec(QStringLiteral("INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES "
                           "('P', '%1', 'TORVA', 'HUF', 1, 'HUF')")
                .arg(ladder));
    return db.value(QStringLiteral("SELECT MAX(azon) FROM projekt")).toInt();
}

} // namespace

// Each slot builds its own TestDatabase from records_catalogue.sql, so rows inserted by one slot
// never reach another. The keys 1, 2 and 3 used in childrenAndDeletion depend on this.
class TestSectionRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function. Clearing ConfirmSave means a save asks no
    // YesNo question unless the test turns it back on, as saveNewThenUpdate does.
    void init() { AppSettings().ConfirmSave = false; }

    void weightLimitBoundsComeFromTheCatalogue()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        ScriptedPrompter prompter;
        int low = 0, high = 0;
        // Both values start at 0, so the comparisons below pass only if the queries really fill
        // them.
        QVERIFY(QueryMinWeightLimit(db.dsCom(), low, prompter));
        QVERIFY(QueryMaxWeightLimit(db.dsCom(), high, prompter));
        // The lightest base module is 1500 kg; the cover module (5000 kg) does not count.
        QCOMPARE(low, 1500);
        // These bounds, 1500 and 2400, reappear in the interval message in check_data and as the
        // default limit "2400" in newSectionDefaults.
        QCOMPARE(high, 2400);
    }

    void newSectionDefaults_data()
    {
        QTest::addColumn<QString>("projectLadder");
        QTest::addColumn<bool>("ladderNeeded");
        // A project whose hagcso is "I" gives new sections ladderNeeded true; "N" gives false.
        QTest::newRow("project with built-in ladders") << "I" << true;
        QTest::newRow("project without") << "N" << false;
    }
    void newSectionDefaults()
    {
        QFETCH(QString, projectLadder);
        QFETCH(bool, ladderNeeded);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int project = InsertProject(db, projectLadder);
        ScriptedPrompter prompter;
        TSectionValues v;
        // A non-empty notes value shows that QuerySectionDefaults overwrites every field, so notes
        // must come back empty rather than keep "stale".
        v.notes = QStringLiteral("stale");
        QVERIFY(QuerySectionDefaults(db.dsCom(), project, v, prompter));
        // The default weight limit is the catalogue maximum, 2400, and ladder and plaster start at
        // "0". ladderNeeded is copied from the project's hagcso.
        QCOMPARE(v, (TSectionValues{"2400", "0", "0", ladderNeeded, {}}));
    }

    void check_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("ladder");
        QTest::addColumn<QString>("plaster");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("control");
        // limitAfter is the weight-limit text after CheckSection returns. A value outside the
        // range (1499 or 2401) is replaced by the maximum, 2400. Empty or non-numeric text stays
        // as typed.
        QTest::addColumn<QString>("limitAfter");
        const QString filled = QStringLiteral("Field must be filled.");
        const QString invalid = QStringLiteral("Invalid value.");
        const QString interval = QStringLiteral("Invalid value. It must be between 1500 and 2400.");
        // Both bounds are inclusive: 1500 and 2400 are accepted.
        QTest::newRow("valid at the minimum") << "1500"
                                              << "0"
                                              << "3"
                                              << ""
                                              << ""
                                              << "1500";
        QTest::newRow("valid at the maximum") << "2400"
                                              << "2"
                                              << "0"
                                              << ""
                                              << ""
                                              << "2400";
        QTest::newRow("limit empty") << ""
                                     << "0"
                                     << "0" << filled << "eSctWeightLimit"
                                     << "";
        QTest::newRow("limit not a number") << "12a"
                                            << "0"
                                            << "0" << invalid << "eSctWeightLimit"
                                            << "12a";
        // One below the minimum still fails. The text is swapped for 2400, and the message names
        // the whole range.
        QTest::newRow("one below the minimum") << "1499"
                                               << "0"
                                               << "0" << interval << "eSctWeightLimit"
                                               << "2400";
        QTest::newRow("one above the maximum") << "2401"
                                               << "0"
                                               << "0" << interval << "eSctWeightLimit"
                                               << "2400";
        // Every row breaks exactly one field and keeps the weight limit valid at 2000, so the
        // expected focus is that field's control.
        QTest::newRow("ladder empty") << "2000"
                                      << ""
                                      << "0" << filled << "eSctLadder"
                                      << "2000";
        // A negative ladder count is rejected as invalid; a decimal plaster value such as "1.5" is
        // rejected the same way.
        QTest::newRow("ladder negative") << "2000"
                                         << "-1"
                                         << "0" << invalid << "eSctLadder"
                                         << "2000";
        QTest::newRow("plaster empty") << "2000"
                                       << "0"
                                       << "" << filled << "eSctPlaster"
                                       << "2000";
        QTest::newRow("plaster decimal") << "2000"
                                         << "0"
                                         << "1.5" << invalid << "eSctPlaster"
                                         << "2000";
    }
    void check()
    {
        QFETCH(QString, limit);
        QFETCH(QString, ladder);
        QFETCH(QString, plaster);
        QFETCH(QString, message);
        QFETCH(QString, control);
        QFETCH(QString, limitAfter);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        ScriptedPrompter prompter;
        // Only failing rows script a prompt: one Error carrying the row's message.
        if (!message.isEmpty()) prompter.expect(Kind::Error, message);
        TSectionValues v{limit, ladder, plaster, false, {}};
        QString focus;
        // The sentinel stays in place if the callback never runs, so a failing row that skipped
        // the callback fails the check after the call.
        QString shownWithMessage = QStringLiteral("<not called>");
        // CheckSection can rewrite v.weightLimit and sets focus to the failing control's name. The
        // callback receives the values as shown while the message is up; for "1499" it sees
        // "2400".
        const bool ok = CheckSection(db.dsCom(), v, prompter, &focus,
                                     [&](const TSectionValues& shown) { shownWithMessage = shown.weightLimit; });
        QCOMPARE(ok, message.isEmpty());
        // For valid rows focus stays empty.
        QCOMPARE(focus, control);
        QCOMPARE(v.weightLimit, limitAfter);
        // The page shows the replaced limit while the message is up.
        if (!ok) QCOMPARE(shownWithMessage, limitAfter);
        QVERIFY(prompter.allSeen());
    }

    void saveNewThenUpdate()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int project = InsertProject(db, QStringLiteral("N"));
        AppSettings().ConfirmSave = true;
        ScriptedPrompter prompter;
        // With ConfirmSave on, a save first asks the YesNo question (answered Yes here) and only
        // then reports kUpdated.
        prompter.expect(Kind::YesNo, QStringLiteral("Do you want to save changes?"), Answer::Yes)
            .expect(Kind::Information, kUpdated);
        // Both the notes "it's" and the name "S'1" contain a single quote, so they must survive
        // being written to and read back from the database.
        TSectionValues v{"2000", "3", "4", true, "it's"};
        // An azon of 0 makes SaveSection insert a new row and write the new key back into azon.
        int azon = 0;
        QVERIFY(SaveSection(db.datasets(), v, project, QStringLiteral("S'1"), azon, prompter));
        QVERIFY(azon > 0);
        // typeof(sulykorlat) being integer shows that the limit text "2000" is stored as a number,
        // not as text.
        QCOMPARE(
            db.value(QStringLiteral("SELECT megnev || '|' || typeof(sulykorlat) || '|' || projektazon FROM szakasz")),
            QStringLiteral("S'1|integer|%1").arg(project));
        OpenSectionRecord(db.datasets().dsQry, azon);
        // After OpenSectionRecord loads the row into dsQry, ReadSectionValues must return exactly
        // what was saved.
        QCOMPARE(ReadSectionValues(db.datasets().dsQry), v);
        QVERIFY(!SectionDataChanged(v, db.datasets().dsQry, true));
        TSectionValues edited = v;
        // With the last argument true, a trailing space in notes ("it's ") counts as no change,
        // but "it's x" does. With false, notes are not compared at all, while a different
        // ladderNeeded still counts.
        edited.notes += QStringLiteral(" ");
        QVERIFY(!SectionDataChanged(edited, db.datasets().dsQry, true));
        edited.notes += QStringLiteral("x");
        QVERIFY(SectionDataChanged(edited, db.datasets().dsQry, true));
        QVERIFY(!SectionDataChanged(edited, db.datasets().dsQry, false));
        edited = v;
        edited.ladderNeeded = false;
        QVERIFY(SectionDataChanged(edited, db.datasets().dsQry, false));

        prompter.expect(Kind::YesNo, QStringLiteral("Do you want to save changes?"), Answer::Yes)
            .expect(Kind::Information, kUpdated);
        // A non-zero azon makes the save an update of that row. The key stays the same, the name
        // "ignored" is not written (megnev stays S'1), and hagcso follows ladderNeeded false to
        // "N".
        int same = azon;
        QVERIFY(SaveSection(db.datasets(), edited, project, QStringLiteral("ignored"), same, prompter));
        QCOMPARE(same, azon);
        QCOMPARE(db.value(QStringLiteral("SELECT megnev || '|' || hagcso FROM szakasz")), "S'1|N");
        QVERIFY(prompter.allSeen());
    }

    void duplicateSectionNameWarnsOnlyWithinTheProject()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int p1 = InsertProject(db, QStringLiteral("N"));
        const int p2 = InsertProject(db, QStringLiteral("N"));
        // Section S exists only in project p2 before the first save.
        db.exec(QStringLiteral("INSERT INTO szakasz (projektazon, megnev) VALUES (%1, 'S')").arg(p2));
        ScriptedPrompter prompter;
        prompter.expect(Kind::Information, kUpdated);
        TSectionValues v{"2000", "0", "0", false, {}};
        int azon = 0;
        // Saving S into p1 shows no warning, because the only other S belongs to another project.
        QVERIFY(SaveSection(db.datasets(), v, p1, QStringLiteral("S"), azon, prompter));
        // Saving a second S into p2 shows the update message first and then the warning. The save
        // still succeeds.
        prompter.expect(Kind::Information, kUpdated)
            .expect(Kind::Warning, QStringLiteral("There are identical names."));
        azon = 0;
        QVERIFY(SaveSection(db.datasets(), v, p2, QStringLiteral("S"), azon, prompter));
        QVERIFY(prompter.allSeen());
    }

    void childrenAndDeletion()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int project = InsertProject(db, QStringLiteral("N"));
        // In the fresh database S1 and S2 get azon 1 and 2. The akna rows MH10, MH2 and X get 1, 2
        // and 3, and the aknaelem rows hang under akna 1 and 3.
        db.exec(QStringLiteral("INSERT INTO szakasz (projektazon, megnev) VALUES (%1, 'S1'), (%1, 'S2')").arg(project));
        db.exec(QStringLiteral(
                    "INSERT INTO akna (projektazon, szakaszazon, megnev) VALUES (%1, 1, 'MH10'), (%1, 1, 'MH2'), "
                    "(%1, 2, 'X')")
                    .arg(project));
        db.exec(QStringLiteral("INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod) VALUES "
                               "(%1, 1, 1, 'AFE', 'B1'), (%1, 2, 3, 'AFE', 'B1')")
                    .arg(project));
        ScriptedPrompter prompter;
        QList<TNodeRow> rows;
        // The same list is refilled by each query: after QueryManholes it holds 2 rows, not 4.
        QVERIFY(QuerySections(db.dsCom(), project, rows, prompter));
        QCOMPARE(rows.size(), 2);
        QVERIFY(QueryManholes(db.dsCom(), project, 1, rows, prompter));
        QCOMPARE(rows.size(), 2);
        int count = -1;
        QVERIFY(QuerySectionManholeCount(db.dsCom(), 1, count, prompter));
        QCOMPARE(count, 2);
        // Deleting akna 2 (MH2) leaves only MH10 under szakasz 1.
        QVERIFY(DeleteRecord(db.dsCom(), TRecordLevel::Manhole, 2, prompter));
        QCOMPARE(db.count("SELECT COUNT(*) FROM akna WHERE szakaszazon=1"), 1);
        // Deleting szakasz 1 also removes its remaining akna MH10 and that akna's aknaelem row.
        // Only X and its element under szakasz 2 are left.
        QVERIFY(DeleteRecord(db.dsCom(), TRecordLevel::Section, 1, prompter));
        QCOMPARE(db.count("SELECT COUNT(*) FROM akna"), 1);
        QCOMPARE(db.count("SELECT COUNT(*) FROM aknaelem"), 1);
        // At Project level the only remaining child is S2.
        QVERIFY(QueryConvertedChildren(db.datasets(), TRecordLevel::Project, project, rows, prompter));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().megnev, QStringLiteral("S2"));
        QVERIFY(prompter.allSeen());
    }

    void failuresShowTheirMessage()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        // Without the szakasz table, both the query and the delete fail.
        db.exec(QStringLiteral("DROP TABLE szakasz"));
        ScriptedPrompter prompter;
        // expectPrefix compares only the start of the message: the kind of error and the SQL text.
        // Whatever follows is not compared.
        prompter.expectPrefix(
            Kind::Error, QStringLiteral("Database query error.\r\n(SQL=\"SELECT azon, megnev, valtozat FROM szakasz"));
        QList<TNodeRow> rows;
        QVERIFY(!QuerySections(db.dsCom(), 1, rows, prompter));
        prompter.expectPrefix(Kind::Error,
                              QStringLiteral("Database update error.\r\n(SQL=\"DELETE FROM szakasz WHERE azon=1\")"));
        // A failed delete shows "update error" where a failed query showed "query error", and it
        // returns false.
        QVERIFY(!DeleteRecord(db.dsCom(), TRecordLevel::Section, 1, prompter));
        QVERIFY(prompter.allSeen());
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestSectionRecords)
#include "tst_sectionrecords.moc"
