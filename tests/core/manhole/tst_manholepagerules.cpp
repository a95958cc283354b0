// The decisions of the manhole page without windows: levels and the level difference, what a system
// enables, change detection of the page record, reading the page into the generator's parameters,
// the leftover height and the save with its notes-only path.

#include "engines.h"
#include "manhole/cataloguequeries.h"
#include "manhole/manholelevels.h"
#include "manhole/manholesave.h"
#include "manhole/systemcontrols.h"
#include "manholehelpers.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

// Registering TLevelSender with Qt's meta-type system lets it serve as a QTest data column (the
// "sender" column) and be read back with QFETCH.
Q_DECLARE_METATYPE(TLevelSender)

class TestManholePageRules : public QObject {
    Q_OBJECT

private slots:
    // Every test runs under the C locale, so texts such as "105.30", "1234.56" or "2.0 cm" parse
    // and format with a decimal point on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void levelFieldExit_data()
    {
        QTest::addColumn<QString>("levelDiff");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<int>("tag");
        QTest::addColumn<TLevelSender>("sender");
        // The three fields left after the exit are joined with "|", so a cleared field shows as an
        // empty segment: "|102.00|" means the difference and the flow were cleared.
        QTest::addColumn<QString>("expected"); // levelDiff|surface|flow
        QTest::addColumn<int>("expectedTag");
        // Worked example: 105.30 - 102.85 = 2.45, stored as the difference "245" with both levels
        // kept; the tag takes the same 245.
        QTest::newRow("both levels give the difference")
            << ""
            << "105.30"
            << "102.85" << -1 << TLevelSender::FlowLevel << "245|105.30|102.85" << 245;
        // Rounding comes before the subtraction: 105.305 rounds half up to 105.31, and 102.8 is
        // padded to 102.80, so 105.31 - 102.80 gives 251.
        QTest::newRow("levels rounded half up")
            << ""
            << "105.305"
            << "102.8" << -1 << TLevelSender::FlowLevel << "251|105.31|102.80" << 251;
        // With the flow above the surface, only the sender is cleared and the tag stays -1; the
        // next row has the same levels but SurfLevel as sender, and there the surface is cleared
        // instead.
        QTest::newRow("flow above surface clears the flow just left")
            << ""
            << "102.00"
            << "103.00" << -1 << TLevelSender::FlowLevel << "|102.00|" << -1;
        QTest::newRow("flow above surface clears the surface just left")
            << ""
            << "102.00"
            << "103.00" << -1 << TLevelSender::SurfLevel << "||103.00" << -1;
        // Equal levels count as no valid difference, like the flow above the surface: the surface,
        // which was the sender, is cleared, and the flow kept is reformatted to "100.00".
        QTest::newRow("equal levels clear the field left")
            << ""
            << "100"
            << "100" << -1 << TLevelSender::SurfLevel << "||100.00" << -1;
        // The tag holds the last difference (245); a typed "300" that differs from it wins, both
        // levels are cleared, and the tag follows the typed value.
        QTest::newRow("a typed difference clears the levels")
            << "300"
            << "105.30"
            << "102.85" << 245 << TLevelSender::LevelDiff << "300||" << 300;
        // A single level cannot give a difference, so leaving the surface with an empty flow
        // clears both levels and keeps the typed difference and its tag.
        QTest::newRow("one level beside a difference clears both")
            << "245"
            << "105.30"
            << "" << 245 << TLevelSender::SurfLevel << "245||" << 245;
        // A level that is not a number is cleared, and nothing else changes.
        QTest::newRow("letters in a level are cleared") << ""
                                                        << "abc"
                                                        << "" << -1 << TLevelSender::SurfLevel << "||" << -1;
        // With sender Other and a difference equal to the tag, nothing is recomputed or cleared.
        QTest::newRow("unchanged difference keeps the levels")
            << "245"
            << "105.30"
            << "102.85" << 245 << TLevelSender::Other << "245|105.30|102.85" << 245;
    }

    void levelFieldExit()
    {
        QFETCH(QString, levelDiff);
        QFETCH(QString, surface);
        QFETCH(QString, flow);
        QFETCH(int, tag);
        QFETCH(TLevelSender, sender);
        QFETCH(QString, expected);
        QFETCH(int, expectedTag);
        // The fields are built in the order difference, surface, flow, tag; LevelFieldExit changes
        // them in place, and the checks read them after the call.
        TLevelFields f{levelDiff, surface, flow, tag};
        LevelFieldExit(f, sender);
        QCOMPARE(f.LevelDiff + "|" + f.SurfLevel + "|" + f.FlowLevel, expected);
        QCOMPARE(f.LevelDiffTag, expectedTag);
    }

    void levelDiffValue()
    {
        // LevelDiffValue returns -1 for empty, negative or non-numeric text, the same "no value"
        // marker used by the tags in the table above.
        QCOMPARE(LevelDiffValue(QStringLiteral("245")), 245);
        QCOMPARE(LevelDiffValue(QString()), -1);
        QCOMPARE(LevelDiffValue(QStringLiteral("-5")), -1);
        QCOMPARE(LevelDiffValue(QStringLiteral("2x")), -1);
    }

    void systemControls_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("flanged");
        QTest::addColumn<bool>("lowerPart");
        QTest::addColumn<bool>("sinkhole");
        QTest::addColumn<QList<int>>("walls");
        // Each row is a system code with the PCU row count, three flags and the wall widths it
        // allows; only "VA" has the sinkhole column set and 2 rows.
        QTest::newRow("80") << "80" << 4 << true << false << false << QList<int>{90};
        QTest::newRow("100") << "100" << 4 << false << false << false << QList<int>{90, 120};
        QTest::newRow("AK") << "AK" << 4 << true << true << false << QList<int>{90};
        QTest::newRow("VA") << "VA" << 2 << true << false << true << QList<int>{70};
    }

    void systemControls()
    {
        QFETCH(QString, system);
        QFETCH(int, rows);
        QFETCH(bool, flanged);
        QFETCH(bool, lowerPart);
        QFETCH(bool, sinkhole);
        QFETCH(QList<int>, walls);
        const TSystemControls c = SystemControlsFor(system);
        QCOMPARE(c.PCURowCount, rows);
        QCOMPARE(c.FlangedOnChoice, flanged);
        QCOMPARE(c.LowerPart, lowerPart);
        // Flags are tied in pairs: the base module is left out exactly when there is no lower
        // part, and the sinkhole column sets two flags and clears two others.
        QCOMPARE(c.WithoutBaseModule, !lowerPart);
        QCOMPARE(c.UpperModuleCaption, sinkhole);
        QCOMPARE(c.CunetteForced, sinkhole);
        QCOMPARE(c.TaperSelectable, !sinkhole);
        QCOMPARE(c.UsesAdjustingRings, !sinkhole);
        QCOMPARE(WallWidths(system), walls);
    }

    void systemsAndJointing()
    {
        // With true only "100" is offered; with false all four codes come, in this order.
        QCOMPARE(SystemCodes(true), QStringList{"100"});
        QCOMPARE(SystemCodes(false), (QStringList{"80", "100", "AK", "VA"}));
        // For system "100" the wall decides the jointing whatever is passed in: 90 forces flanged
        // and 120 forces rubber. System "80" keeps the value passed.
        QCOMPARE(JointingForWall("100", 90, TJointing::Rubber), TJointing::Flanged);
        QCOMPARE(JointingForWall("100", 120, TJointing::Flanged), TJointing::Rubber);
        QCOMPARE(JointingForWall("80", 90, TJointing::Rubber), TJointing::Rubber);
    }

    void changeDetection_data()
    {
        // change names the single edit made after the loaded state is taken; withNotes is the
        // expected result when notes count, and stackOnly is the expected result when neither
        // notes nor rubber rings count.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("withNotes");
        QTest::addColumn<bool>("stackOnly");
        QTest::newRow("nothing") << "" << false << false;
        QTest::newRow("notes") << "notes" << true << false;
        QTest::newRow("trailing blanks of notes") << "blanks" << false << false;
        QTest::newRow("rings with rubber jointing") << "rings" << true << false;
        QTest::newRow("lower part outside AK") << "lowerpart" << false << false;
        QTest::newRow("level difference") << "leveldiff" << true << true;
        QTest::newRow("a connector angle") << "angle" << true << true;
        QTest::newRow("hole while it applies") << "hole" << true << true;
        QTest::newRow("auto calculation flag") << "autocalc" << true << true;
    }

    void changeDetection()
    {
        QFETCH(QString, change);
        QFETCH(bool, withNotes);
        QFETCH(bool, stackOnly);
        TManholeValues v;
        v.LevelDiff = "245";
        v.System = "100";
        v.RubberJointing = true;
        v.RubRingNo = "3";
        v.Notes = "n";
        v.HoleApplies = true;
        v.Hole.Diameter = "300";
        v.PCURows = {{nullptr, "315", "0", "0"}, {nullptr, "200", "0", "90"}};
        // StateOf takes a snapshot of the page values; the page is compared with this snapshot
        // after at most one edit.
        const TManholeState loaded = StateOf(v);
        if (change == "notes") v.Notes = "other";
        // Trailing blanks and a line break added to the notes never count as a change, even when
        // notes are compared.
        if (change == "blanks") v.Notes = "n  \r\n";
        if (change == "rings") v.RubRingNo = "4";
        // The lower part height is set while the system is "100", and no comparison below sees it.
        if (change == "lowerpart") v.LPHeight = "100";
        if (change == "leveldiff") v.LevelDiff = "246";
        if (change == "angle") v.PCURows[1].DirAngle = "95";
        if (change == "hole") v.Hole.Diameter = "301";
        if (change == "autocalc") v.AutoCalcRubRingNo = true;
        const TManholeState page = StateOf(v);
        // The third argument makes notes count and the fourth makes the rubber ring number count:
        // "rings" is seen only when the fourth is true, and "notes" only when the third is true.
        QCOMPARE(ManholeStateDiffers(page, loaded, false, true), stackOnly || change == "rings");
        QCOMPARE(ManholeStateDiffers(page, loaded, true, true), withNotes);
        QCOMPARE(ManholeStateDiffers(page, loaded, false, false), stackOnly);
    }

    void leftover()
    {
        // LeftoverHeight subtracts the second and third arguments from the first: 2450 - 2430 - 0
        // = 20, and 2450 - 2000 - 400 = 50. The values are tenths of a centimetre, so 20 reads
        // "2.0 cm".
        QCOMPARE(LeftoverHeight(2450, 2430, 0), 20);
        QCOMPARE(LeftoverHeight(2450, 2000, 400), 50);
        QCOMPARE(LeftoverText(20), QStringLiteral("Leftover: 2.0 cm"));
        // A warning needs a leftover strictly above the limit (60 no, 61 yes), and a limit of 0
        // turns it off even for 500. The warning text shows the limit 60 as "6.0 cm".
        QVERIFY(!LeftoverNeedsWarning(60, 60));
        QVERIFY(LeftoverNeedsWarning(61, 60));
        QVERIFY(!LeftoverNeedsWarning(500, 0));
        QVERIFY(LeftoverWarningText(100, 60).contains(QStringLiteral("6.0 cm")));
        // CentimetreText divides by ten, keeps one decimal and appends the unit after a space:
        // 2455 gives "245.5 [cm]".
        QCOMPARE(CentimetreText(2455, "[cm]"), QStringLiteral("245.5 [cm]"));
    }

    void smallestRing()
    {
        test::TestDatabase db;
        ScriptedPrompter prompter;
        CatalogueContext ctx{db.dsCom(), prompter};
        int height = -1;
        // The query also succeeds for a manufacturer without rings; the height is then reset to 0
        // instead of keeping the earlier 60.
        QVERIFY(QuerySmallestAdjustingRing(ctx, "TORVA", height));
        QCOMPARE(height, 60);
        QVERIFY(QuerySmallestAdjustingRing(ctx, "NOBODY", height));
        QCOMPARE(height, 0);
    }

    // The page's values as the generator's parameters: centimetres times ten, a customer cover's typed
    // thickness, the lower part only in "AK", the monolithic base only without base module.
    void generateParams()
    {
        test::TestDatabase db;
        auto cover = test::LoadModuleAs<TCoverModule>(db.dsCom(), "AF", "MEGRENDELOI");
        TManholeValues v;
        v.LevelDiff = "245";
        v.System = "100";
        v.LPHeight = "100";
        v.WallWidth = 120;
        v.RubberJointing = true;
        v.WOBasemodule = true;
        v.MBMHeight = "30";
        v.Cover = cover.get();
        v.CoverThickness = "150";
        // "245" becomes 2450 (times ten). LPHeight "100" is dropped because the system is "100",
        // not "AK", and MBMHeight "30" becomes 300 because WOBasemodule is set.
        const GenerateManholeParams p = GenerateParamsOf(v, "TORVA", 4095, nullptr, nullptr);
        QCOMPARE(p.LevelDiff, 2450);
        QCOMPARE(p.LowerPartHeight, 0);
        QCOMPARE(p.MissingBaseHeight, 300);
        QVERIFY(p.WithoutBaseModule && p.RubberJointing && p.ShowMessages && !p.PartOfMixed);
        // The wall width is passed through unscaled.
        QCOMPARE(p.WallWidth, 120);
        v.System = "AK";
        v.WOBasemodule = false;
        // Changing to "AK" with the base module on makes the lower part count (100 gives 1000) and
        // drops the monolithic base height to 0.
        const GenerateManholeParams mixed = GenerateParamsOf(v, "TORVA", 4095, nullptr, nullptr);
        QCOMPARE(mixed.LowerPartHeight, 1000);
        QCOMPARE(mixed.MissingBaseHeight, 0);
    }

    // Saving: a new manhole is inserted with its modules in one go; a notes-only change writes one
    // statement and leaves the modules alone; a failing write leaves nothing half stored.
    void saveAndNotesOnly()
    {
        test::TestDatabase db;
        // These project and section rows are the ones the save target below points to as 1 and 1.
        db.exec("INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES "
                "(1, 'P', 'N', 'TORVA', 'HUF', 1, 'HUF')");
        db.exec("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES (1, 1, "
                "'S', 4095, 0, 0, 'N')");
        ScriptedPrompter prompter;
        // With ConfirmSave on, every save asks first, so each save below scripts the YesNo
        // question. The settings are reset to defaults at the end of the test.
        AppSettings().ConfirmSave = true;
        auto cover = test::LoadModuleAs<TCoverModule>(db.dsCom(), "AF", "D400-625");
        auto kg = test::LoadModule(db.dsCom(), "CSE", "KG315");
        TManholeValues v;
        v.LevelDiff = "300";
        v.System = "100";
        v.WallWidthSelected = true;
        v.WallWidth = 90;
        v.FlangedJointing = true;
        v.Cover = cover.get();
        v.CoverThickness = "160";
        v.PCURows = {{kg.get(), "315", "0", "0"}};
        // The quotes in the notes and in the name "M'1" show that both are stored intact; the next
        // query reads them back joined.
        v.Notes = "O'Brien";
        // An ID of 0 and no loaded state make this a new manhole, inserted together with its
        // modules.
        TManholeSaveTarget target{1, 1, "M'1", 0, nullptr};
        TManholeSaveOutcome outcome;
        prompter.expect(Kind::YesNo, "Do you want to save changes?", Answer::Yes);
        prompter.expect(Kind::Information, "Database updated successfully.");
        QVERIFY(SaveManhole(db.datasets(), prompter, v, target, outcome));
        // The insert yields a positive ID and is never reported as notes-only.
        QVERIFY(outcome.ManholeID > 0 && !outcome.NotesOnly);
        QCOMPARE(db.value("SELECT megnev || megj FROM akna"), QStringLiteral("M'1O'Brien"));
        const QString modules = db.value("SELECT group_concat(azon) FROM aknaelem");
        QVERIFY(!modules.isEmpty());

        // The snapshot of what was just saved becomes the loaded state, so a change to the notes
        // alone takes the notes-only path.
        const TManholeState loaded = StateOf(v);
        v.Notes = "changed";
        target = {1, 1, "M'1", outcome.ManholeID, &loaded};
        prompter.expect(Kind::YesNo, "Do you want to save changes?", Answer::Yes);
        prompter.expect(Kind::Information, "Database updated successfully.");
        const quint64 before = db.dsCom().statementCount();
        QVERIFY(SaveManhole(db.datasets(), prompter, v, target, outcome));
        QVERIFY(outcome.NotesOnly);
        // The statement counter proves that exactly one statement ran, and the module list read
        // next is identical to before.
        QCOMPARE(db.dsCom().statementCount() - before, quint64(1));
        QCOMPARE(db.value("SELECT group_concat(azon) FROM aknaelem"), modules);
        QCOMPARE(db.value("SELECT megj FROM akna"), QStringLiteral("changed"));

        // "No" to the question stores nothing.
        v.LevelDiff = "310";
        prompter.expect(Kind::YesNo, "Do you want to save changes?", Answer::No);
        QVERIFY(!SaveManhole(db.datasets(), prompter, v, target, outcome));
        QCOMPARE(db.value("SELECT szintkul FROM akna"), QStringLiteral("3000"));

        // A write that fails rolls back: the row and its modules stay as they were.
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON aknaelem BEGIN SELECT RAISE(ABORT, 'refused'); END");
        prompter.expect(Kind::YesNo, "Do you want to save changes?", Answer::Yes);
        prompter.expectPrefix(Kind::Error, "Database update error.");
        QVERIFY(!SaveManhole(db.datasets(), prompter, v, target, outcome));
        QCOMPARE(db.value("SELECT szintkul FROM akna"), QStringLiteral("3000"));
        QCOMPARE(db.value("SELECT group_concat(azon) FROM aknaelem"), modules);
        // allSeen checks that every scripted prompt was consumed.
        QVERIFY(prompter.allSeen());
        // Restoring default settings keeps ConfirmSave from carrying over into the other tests.
        AppSettings() = TAppSettings{};
    }

    void checkFailureNamesTheControl()
    {
        test::TestDatabase db;
        ScriptedPrompter prompter;
        TManholeValues v;
        // "12a" is not a valid difference; the save stops at validation, names eMnhLevelDiff as
        // the control to focus, and no akna row is written.
        v.LevelDiff = "12a";
        TManholeSaveTarget target{1, 1, "M", 0, nullptr};
        TManholeSaveOutcome outcome;
        prompter.expect(Kind::Error, "Invalid value.");
        QVERIFY(!SaveManhole(db.datasets(), prompter, v, target, outcome));
        QCOMPARE(outcome.FocusControl, QStringLiteral("eMnhLevelDiff"));
        QCOMPARE(db.count("SELECT count(*) FROM akna"), 0);
    }
};

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestManholePageRules)
#include "tst_manholepagerules.moc"
