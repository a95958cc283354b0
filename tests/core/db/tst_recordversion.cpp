// Two users on one database: each has a connection of its own and loads a record; the second save
// of the same loaded version is refused with who changed it and when, writes nothing, and keeps the
// caller's values; a delete of a record changed since it was loaded is refused the same way. For
// projects, sections and manholes, through the same operations the pages call.

#include "db/recordversion.h"
#include "engines.h"
#include "manhole/manholesave.h"
#include "manholehelpers.h"
#include "projects/copying.h"
#include "projects/projectrecord.h"
#include "projects/sectionrecord.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "testdatabase.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// A second program on the same file.
struct SecondUser {
    // Pointing a separate Datasets at the test's own file gives the second user its own
    // connection, so what it loads and saves carries a loaded version apart from db_'s.
    explicit SecondUser(const QString& fileName) { datasets.setDatabaseFile(fileName); }
    Datasets datasets;
};

// Joins the valtozat and modosito columns of one row with a single space; a record saved once by
// login at counter 0 reads back as "0 " followed by the login.
QString ChangedBy(TestDatabase& db, const QString& table, int azon)
{
    return db.value(QStringLiteral("SELECT valtozat || ' ' || modosito FROM %1 WHERE azon=%2").arg(table).arg(azon));
}

// The refusal names the login of whoever saved first (both users are this test's login here).
QString RefusalPrefix(Dataset& ds)
{
    // Only the start of the refusal is fixed, because the rest holds a saved time that changes
    // from run to run; tests therefore match it with expectPrefix, and refusalWording checks the
    // whole text.
    return RecordEditorName(ds) + QStringLiteral(" changed this record on ");
}

// Only the customer varies, so the vevo column shows whose save was stored; the rate "1.0000" is
// the baseline that refusedProjectSaveKeepsThePrices raises to "2.0000".
TProjectValues ProjectValues(const QString& customer)
{
    TProjectValues v;
    v.manufacCode = QStringLiteral("TORVA");
    v.customer = customer;
    v.currency = QStringLiteral("HUF");
    v.exchRate = QStringLiteral("1.0000");
    v.lpCurrency = QStringLiteral("HUF");
    return v;
}

// Positional initialization: the weight limit as text first and the plaster third, the member the
// section test reads back as glettdbz.
TSectionValues SectionValues(int weightLimit, const QString& plaster)
{
    return {QString::number(weightLimit), QStringLiteral("0"), plaster, false, QString()};
}

} // namespace

class TestRecordVersion : public QObject {
    Q_OBJECT

private:
    // Rebuilt in init and reset in cleanup, so every test slot starts from a database holding
    // exactly one project and one section.
    std::unique_ptr<TestDatabase> db_;
    // Ids handed back by the saves in init; they are zeroed before those saves because SaveProject
    // and SaveSection take the id by reference.
    int project_ = 0;
    int section_ = 0;
    // Filled by QueryMaxWeightLimit in init and fed to every SectionValues call, so section saves
    // use the value the database reports.
    int weightLimit_ = 0;

private slots:
    void init()
    {
        // With the C locale as default, any locale-dependent number text the saves produce or
        // parse is the same on every machine.
        QLocale::setDefault(QLocale::c());
        // Starts from default settings so nothing set by an earlier test leaks in; cleanup resets
        // them the same way.
        AppSettings() = TAppSettings{};
        // With save confirmation off, a save's only prompt is the success notice, which is why
        // each save below expects exactly one Information message.
        AppSettings().ConfirmSave = false;
        db_ = std::make_unique<TestDatabase>();
        project_ = section_ = 0;
        ScriptedPrompter prompter;
        QVERIFY(QueryMaxWeightLimit(db_->dsCom(), weightLimit_, prompter));
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        // The project must exist first, because the section save takes project_ as its parent.
        QVERIFY(SaveProject(db_->datasets(), ProjectValues(QStringLiteral("first")), QStringLiteral("P"), project_,
                            prompter));
        TSectionValues section = SectionValues(weightLimit_, QStringLiteral("0"));
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        QVERIFY(SaveSection(db_->datasets(), section, project_, QStringLiteral("S"), section_, prompter));
        // Fails init if any expected message was not shown.
        QVERIFY(prompter.allSeen());
    }
    void cleanup()
    {
        // The database is released before the settings are reset, the reverse of init's order.
        db_.reset();
        AppSettings() = TAppSettings{};
    }

    // A new record starts at 0, stamped with its author; every save raises the counter by one.
    void newRecordsAreStampedAndSavesCount()
    {
        const QString login = RecordEditorName(db_->dsCom());
        // An empty login would make the "0 " comparisons below test nothing about the author.
        QVERIFY(!login.isEmpty());
        QCOMPARE(ChangedBy(*db_, QStringLiteral("projekt"), project_), QStringLiteral("0 ") + login);
        QCOMPARE(ChangedBy(*db_, QStringLiteral("szakasz"), section_), QStringLiteral("0 ") + login);
        QVERIFY(!db_->value(QStringLiteral("SELECT modositas FROM projekt")).isEmpty());
        ScriptedPrompter prompter;
        // Reopening before each save loads the counter the previous save left, so each save starts
        // from the current version: the first gives 1 and the second gives 2.
        for (int save = 1; save <= 2; ++save) {
            OpenProjectRecord(db_->datasets().dsQry, project_);
            prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
            QVERIFY(SaveProject(db_->datasets(), ProjectValues(QString::number(save)), QStringLiteral("P"), project_,
                                prompter));
            // No WHERE clause is needed because init created only one project.
            QCOMPARE(db_->value(QStringLiteral("SELECT valtozat FROM projekt")), QString::number(save));
        }
        QVERIFY(prompter.allSeen());
    }

    // Both users load the project; the first save wins, the second writes nothing. Yes to the
    // question asks for the stored version, No (the default) keeps the input.
    void secondProjectSaveIsRefused_data()
    {
        QTest::addColumn<bool>("showStored");
        QTest::newRow("keep the input") << false;
        QTest::newRow("show the stored version") << true;
    }
    // Both datasets load version 0 before either saves; the other user saves first and succeeds at
    // version 1, and db_'s save, still claiming version 0, must be refused.
    void secondProjectSaveIsRefused()
    {
        QFETCH(bool, showStored);
        SecondUser other(db_->fileName());
        OpenProjectRecord(db_->datasets().dsQry, project_);
        OpenProjectRecord(other.datasets.dsQry, project_);
        ScriptedPrompter prompter;
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        // SaveProject takes the id by reference, so a copy is passed and project_ stays untouched;
        // the same copy is used for both saves.
        int azon = project_;
        QVERIFY(
            SaveProject(other.datasets, ProjectValues(QStringLiteral("Bela")), QStringLiteral("P"), azon, prompter));

        prompter.expectPrefix(Kind::YesNo, RefusalPrefix(db_->dsCom()), showStored ? Answer::Yes : Answer::No);
        // Preset to KeepInput so the "show the stored version" row proves SaveProject wrote the
        // choice rather than leaving it as it was.
        TConflictChoice choice = TConflictChoice::KeepInput;
        QVERIFY(!SaveProject(db_->datasets(), ProjectValues(QStringLiteral("Anna")), QStringLiteral("P"), azon,
                             prompter, nullptr, &choice));
        QCOMPARE(choice, showStored ? TConflictChoice::ShowStored : TConflictChoice::KeepInput);
        QVERIFY(prompter.allSeen());
        const ScriptedPrompter::Message& refusal = prompter.messages().last();
        // No as default means pressing Enter keeps what the user typed.
        QCOMPARE(refusal.defaultButton, Answer::No);
        QVERIFY(refusal.text.contains(QStringLiteral("so nothing was written")));
        // "Bela 1" shows the other user's customer at counter 1; Anna's values never reached the
        // row and the counter did not move again.
        QCOMPARE(db_->value(QStringLiteral("SELECT vevo || ' ' || valtozat FROM projekt")), QStringLiteral("Bela 1"));
    }

    // A price change travels in the transaction of the guarded update: refused, it is rolled back.
    void refusedProjectSaveKeepsThePrices()
    {
        // One price row belongs to the project; after the refused save, the count is checked to be
        // still 1.
        db_->exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AF', 'D400-625', 100, 10)").arg(project_));
        SecondUser other(db_->fileName());
        OpenProjectRecord(db_->datasets().dsQry, project_);
        OpenProjectRecord(other.datasets.dsQry, project_);
        ScriptedPrompter prompter;
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        int azon = project_;
        QVERIFY(
            SaveProject(other.datasets, ProjectValues(QStringLiteral("Bela")), QStringLiteral("P"), azon, prompter));
        TProjectValues rate = ProjectValues(QStringLiteral("Anna"));
        rate.exchRate = QStringLiteral("2.0000");
        // Changing the exchange rate makes the save ask its currency question first; the refusal
        // question follows it.
        prompter.expectPrefix(Kind::YesNoCancel, QStringLiteral("The currency settings are changed"), Answer::No);
        prompter.expectPrefix(Kind::YesNo, RefusalPrefix(db_->dsCom()), Answer::No);
        QVERIFY(!SaveProject(db_->datasets(), rate, QStringLiteral("P"), azon, prompter));
        QVERIFY(prompter.allSeen());
        // Neither the price row nor the stored rate (read back as "1.0") changed, so the price
        // change went back with the refused update.
        QCOMPARE(db_->count(QStringLiteral("SELECT COUNT(*) FROM ar")), 1);
        QCOMPARE(db_->value(QStringLiteral("SELECT arfolyam FROM projekt")), QStringLiteral("1.0"));
    }

    // The other user stores plaster 7 from version 0; db_'s save of plaster 3, also from version
    // 0, is refused.
    void secondSectionSaveIsRefused()
    {
        SecondUser other(db_->fileName());
        OpenSectionRecord(db_->datasets().dsQry, section_);
        OpenSectionRecord(other.datasets.dsQry, section_);
        ScriptedPrompter prompter;
        TSectionValues theirs = SectionValues(weightLimit_, QStringLiteral("7"));
        int azon = section_;
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        QVERIFY(SaveSection(other.datasets, theirs, project_, QStringLiteral("S"), azon, prompter));
        TSectionValues mine = SectionValues(weightLimit_, QStringLiteral("3"));
        prompter.expectPrefix(Kind::YesNo, RefusalPrefix(db_->dsCom()), Answer::No);
        QVERIFY(!SaveSection(db_->datasets(), mine, project_, QStringLiteral("S"), azon, prompter));
        QVERIFY(prompter.allSeen());
        // The caller's values still hold 3 after the refused call, so the page keeps what was
        // entered.
        QCOMPARE(mine.plaster, QStringLiteral("3"));
        // "7 1" is the other user's plaster at counter 1, written by the single accepted save.
        QCOMPARE(db_->value(QStringLiteral("SELECT glettdbz || ' ' || valtozat FROM szakasz")), QStringLiteral("7 1"));
    }

    // The manhole: a full save (regenerating the stack) and a notes-only save are both guarded.
    void secondManholeSaveIsRefused_data()
    {
        QTest::addColumn<bool>("notesOnly");
        QTest::newRow("regenerated stack") << false;
        QTest::newRow("notes only") << true;
    }
    void secondManholeSaveIsRefused()
    {
        QFETCH(bool, notesOnly);
        ScriptedPrompter prompter;
        auto cover = LoadModuleAs<TCoverModule>(db_->dsCom(), QStringLiteral("AF"), QStringLiteral("D400-625"));
        auto kg = LoadModule(db_->dsCom(), QStringLiteral("CSE"), QStringLiteral("KG315"));
        TManholeValues v;
        v.LevelDiff = QStringLiteral("300");
        v.System = QStringLiteral("100");
        v.WallWidthSelected = true;
        v.WallWidth = 90;
        v.FlangedJointing = true;
        v.Cover = cover.get();
        v.CoverThickness = QStringLiteral("160");
        v.PCURows = {{kg.get(), QStringLiteral("315"), QStringLiteral("0"), QStringLiteral("0")}};
        // Id 0 and no loaded state make this a first save that creates the manhole; the new id
        // comes back in outcome.ManholeID.
        TManholeSaveTarget target{project_, section_, QStringLiteral("M1"), 0, nullptr};
        TManholeSaveOutcome outcome;
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        QVERIFY(SaveManhole(db_->datasets(), prompter, v, target, outcome));
        const int manhole = outcome.ManholeID;
        // A snapshot of the state as first saved, given to the later saves as what was loaded.
        const TManholeState loaded = StateOf(v);
        // The aknaelem ids before the conflict; comparing them at the end shows the refused full
        // save did not regenerate the stack.
        const QString modules = db_->value(QStringLiteral("SELECT group_concat(azon) FROM aknaelem"));

        // The other user saves first, from the same loaded version 0.
        SecondUser other(db_->fileName());
        TManholeValues theirs = v;
        theirs.Notes = QStringLiteral("theirs");
        // Both later saves use this same target: the manhole id, the loaded snapshot and version
        // 0.
        target = {project_, section_, QStringLiteral("M1"), manhole, &loaded, 0};
        prompter.expect(Kind::Information, QStringLiteral("Database updated successfully."));
        QVERIFY(SaveManhole(other.datasets, prompter, theirs, target, outcome));

        TManholeValues mine = v;
        mine.Notes = QStringLiteral("mine");
        // Only the full-save row changes LevelDiff; the notes-only row differs from the loaded
        // state in Notes alone.
        if (!notesOnly) mine.LevelDiff = QStringLiteral("320");
        // Answering Yes must set outcome.ShowStored, which is checked next.
        prompter.expectPrefix(Kind::YesNo, RefusalPrefix(db_->dsCom()), Answer::Yes);
        QVERIFY(!SaveManhole(db_->datasets(), prompter, mine, target, outcome));
        QVERIFY(prompter.allSeen());
        QVERIFY(outcome.ShowStored);
        // The stored row keeps the other user's notes, the level value stored from LevelDiff 300
        // rather than 320, and counter 1.
        QCOMPARE(db_->value(QStringLiteral("SELECT megj || ' ' || szintkul || ' ' || valtozat FROM akna")),
                 QStringLiteral("theirs 3000 1"));
        QCOMPARE(db_->value(QStringLiteral("SELECT group_concat(azon) FROM aknaelem")), modules);
    }

    // A delete of the loaded version is refused when someone saved since; a save of a record someone
    // deleted writes nothing (no row comes back); a delete of a record already deleted is told.
    void deleteAgainstEdit()
    {
        SecondUser other(db_->fileName());
        // The manhole is inserted directly, with no version given; the rename at version 0
        // returning Done shows the row starts at 0.
        db_->exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (%1, %2, 9, 'M')")
                      .arg(project_)
                      .arg(section_));
        ScriptedPrompter prompter;
        // The other user's rename from version 0 succeeds and raises the row to version 1.
        QCOMPARE(RenameRecord(other.datasets.dsCom, TRecordLevel::Manhole, 9, 0, QStringLiteral("M-renamed"), prompter),
                 TGuardedOutcome::Done);
        prompter.expectPrefix(Kind::YesNo, RecordEditorName(db_->dsCom()) + QStringLiteral(" changed this record on "),
                              Answer::No);
        // A delete still claiming version 0 is refused with Changed, and the rename stays stored.
        QCOMPARE(DeleteLoadedRecord(db_->dsCom(), TRecordLevel::Manhole, 9, 0, prompter), TGuardedOutcome::Changed);
        QVERIFY(prompter.messages().last().text.contains(QStringLiteral("so it was not deleted")));
        QCOMPARE(db_->value(QStringLiteral("SELECT megnev FROM akna WHERE azon=9")), QStringLiteral("M-renamed"));

        // Deleted by the other user: my rename writes nothing, my delete is told it is gone.
        QCOMPARE(DeleteLoadedRecord(other.datasets.dsCom, TRecordLevel::Manhole, 9, 1, prompter),
                 TGuardedOutcome::Done);
        prompter.expectPrefix(Kind::Error, QStringLiteral("Another user deleted this record"));
        // A rename of the deleted row writes nothing; it shows an error and reports Changed rather
        // than Done.
        QCOMPARE(RenameRecord(db_->dsCom(), TRecordLevel::Manhole, 9, 1, QStringLiteral("again"), prompter),
                 TGuardedOutcome::Changed);
        prompter.expect(Kind::Information, QStringLiteral("Another user has already deleted this record."));
        // Deleting a row that is already gone is only told with an Information message and returns
        // AlreadyGone, not a question.
        QCOMPARE(DeleteLoadedRecord(db_->dsCom(), TRecordLevel::Manhole, 9, 1, prompter), TGuardedOutcome::AlreadyGone);
        QCOMPARE(db_->count(QStringLiteral("SELECT COUNT(*) FROM akna")), 0);
        QVERIFY(prompter.allSeen());
    }

    void sectionAndProjectDeletesAreGuarded_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("section") << int(TRecordLevel::Section);
        QTest::newRow("project") << int(TRecordLevel::Project);
    }
    void sectionAndProjectDeletesAreGuarded()
    {
        QFETCH(int, level);
        const auto recordLevel = static_cast<TRecordLevel>(level);
        // Each data row picks the id of the level it tests, so both levels run the same steps.
        const int azon = recordLevel == TRecordLevel::Project ? project_ : section_;
        SecondUser other(db_->fileName());
        ScriptedPrompter prompter;
        QCOMPARE(RenameRecord(other.datasets.dsCom, recordLevel, azon, 0, QStringLiteral("theirs"), prompter),
                 TGuardedOutcome::Done);
        prompter.expectPrefix(Kind::YesNo, RefusalPrefix(db_->dsCom()), Answer::No);
        // Refused at version 0, so the row count stays 1; the delete at version 1 right after it
        // expects no prompt and removes the row.
        QCOMPARE(DeleteLoadedRecord(db_->dsCom(), recordLevel, azon, 0, prompter), TGuardedOutcome::Changed);
        QCOMPARE(db_->count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(RecordTable(recordLevel))), 1);
        QCOMPARE(DeleteLoadedRecord(db_->dsCom(), recordLevel, azon, 1, prompter), TGuardedOutcome::Done);
        QCOMPARE(db_->count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(RecordTable(recordLevel))), 0);
        QVERIFY(prompter.allSeen());
    }

    // A copy is a new record: counter 0, stamped by whoever copied it, whatever its original's counter.
    void copiesStartAtZero()
    {
        db_->exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (%1, %2, 9, 'M')")
                      .arg(project_)
                      .arg(section_));
        // All three tables get counter 4 and another author, so copies showing counter 0 and login
        // prove neither value was carried over from the original.
        for (const char* table : {"projekt", "szakasz", "akna"})
            db_->exec(QStringLiteral("UPDATE %1 SET valtozat=4, modosito='Éva', modositas='2026-01-01 00:00:00'")
                          .arg(QString::fromLatin1(table)));
        ScriptedPrompter prompter;
        int copy = 0;
        // CopyProject hands back the new project's id in copy; the section query below finds the
        // copy's sections through it.
        QVERIFY(CopyProject(db_->dsCom(), project_, QStringLiteral("P2"), copy, prompter));
        QVERIFY(CopyManhole(db_->dsCom(), 9,
                            {{section_, QStringLiteral("1"), QStringLiteral("C#"), QStringLiteral("1")}}, prompter));
        const QString login = RecordEditorName(db_->dsCom());
        QCOMPARE(db_->value(QStringLiteral("SELECT valtozat || ' ' || modosito FROM projekt WHERE azon=%1").arg(copy)),
                 QStringLiteral("0 ") + login);
        QCOMPARE(db_->value(QStringLiteral("SELECT group_concat(valtozat || ' ' || modosito, ',') FROM szakasz WHERE "
                                           "projektazon=%1")
                                .arg(copy)),
                 QStringLiteral("0 ") + login);
        // Two manhole rows other than 9 are expected, each at counter 0 and stamped with login.
        QCOMPARE(db_->value(QStringLiteral("SELECT group_concat(valtozat || ' ' || modosito, ',') FROM akna WHERE "
                                           "azon<>9")),
                 QStringLiteral("0 %1,0 %1").arg(login));
        QVERIFY(prompter.allSeen());
    }

    // The time is stored in UTC and told in local time; an unknown author is "Another user".
    void refusalWording()
    {
        ScriptedPrompter prompter;
        // An empty author makes the text start with "Another user"; the time is given as a UTC
        // string.
        const ERecordChanged changed(TRecordLevel::Manhole, 1,
                                     {false, 3, QString(), QStringLiteral("2026-12-13 02:50:00")});
        // The expected local time is derived the same way, from UTC to this machine's zone at
        // minute precision, so the text matches in any time zone.
        QDateTime utc =
            QDateTime::fromString(QStringLiteral("2026-12-13 02:50:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        utc.setTimeZone(QTimeZone::utc());
        const QString local = utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        prompter.expect(
            Kind::YesNo,
            QStringLiteral("Another user changed this record on %1, after you opened it, so nothing was "
                           "written.\r\nWhat you entered is kept on the page.\r\n\r\nDo you want to see the "
                           "stored version instead?")
                .arg(local),
            Answer::No);
        // Answering No gives KeepInput, matching the question's default.
        QCOMPARE(ShowRecordChanged(prompter, changed), TConflictChoice::KeepInput);
        QVERIFY(prompter.allSeen());
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestRecordVersion)
#include "tst_recordversion.moc"
