// The generator on a small catalogue where every height is known: exact stacks, effective level
// differences, lower parts, rubber rings and failure messages.

#include "engines.h"
#include "manhole/generator.h"
#include "manholehelpers.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {
// Shared first line of every failure message. %1 is the requested height in cm, taken after any
// missing base height is subtracted: 3000 mm with a 300 mm missing base gives 270. When a specific
// reason exists, it follows after "\r\n".
const QString General = QStringLiteral("Generating a %1cm high manhole according to the specified parameters failed.");
}

// Data-driven tests of GenerateManhole, GenerateFromPage and FillWithModules. They run against one
// read-only catalogue loaded from manhole_gen.sql.
class TestGenerator : public QObject {
    Q_OBJECT

private slots:
    // The generator only reads, so one database serves every case.
    void initTestCase() { db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("manhole_gen.sql")}); }
    // Drops the database after the last row, so no connection outlives the test object.
    void cleanupTestCase() { db_.reset(); }

    void generate_data();
    void generate();
    void failureShowsOneErrorBox();
    void outputHoldsCopies();
    void completionAppendsConnectorsHoleAndMerges();
    void completionFailsOnUnreadableHole();
    void fillWithModules_data();
    void fillWithModules();

private:
    // Created once in initTestCase and only read by every case.
    std::unique_ptr<TestDatabase> db_;
};

void TestGenerator::generate_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("system");
    // Requested level difference in mm. Failure messages print it divided by 10.
    QTest::addColumn<int>("levelDiff");
    // Height of a lower part in mm. 0 means the rows expect no lower part, so lowerEff stays 0.
    QTest::addColumn<int>("lowerPart");
    QTest::addColumn<bool>("rubber");
    QTest::addColumn<QString>("pcus"); // code:fall:angle;... (diameter of the catalogue)
    QTest::addColumn<QString>("cover");
    // A non-zero value overwrites the loaded cover's Height, so it must stay 0 whenever cover is
    // empty.
    QTest::addColumn<int>("coverHeight"); // 0: the catalogue height
    QTest::addColumn<QString>("taper");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("withoutBase"); // -1: with base module
    QTest::addColumn<bool>("ok");
    // Expected module codes from top to bottom, joined by commas. It is empty for every failing
    // row.
    QTest::addColumn<QString>("stack");
    // Level difference actually reached. It may be lower than levelDiff by a leftover too small to
    // fill, as in 2700 giving 2670.
    QTest::addColumn<int>("eff");
    QTest::addColumn<int>("lowerEff");
    QTest::addColumn<int>("rings");
    // Expected ErrorText, the short reason alone. Some failures leave it empty and only set the
    // general message.
    QTest::addColumn<QString>("reason");
    // Expected full Message: General, plus "\r\n" and the reason when there is one.
    QTest::addColumn<QString>("message");

    const QString M1 = QStringLiteral("M1");
    const QString M2 = QStringLiteral("M2");
    const QString K300 = QStringLiteral("K300:0:0");
    const QString C160 = QStringLiteral("C160");
    const QString none;
    // Cover 160 + taper 600 + base 800 with 90 floor = 1470.
    QTest::newRow("exact fit, no shafts") << M1 << "100" << 1470 << 0 << false << K300 << C160 << 0 << none << none
                                          << -1 << true << "C160,T600,B800" << 1470 << 0 << 0 << ""
                                          << "";
    // 2720 - 1470 = 1250 above the fixed stack. That is filled exactly by S250 and S1000, so no
    // rings are needed.
    QTest::newRow("rest 1250: one 250 then 1000")
        << M1 << "100" << 2720 << 0 << false << K300 << C160 << 0 << none << none << -1 << true
        << "C160,T600,S250,S1000,B800" << 2720 << 0 << 0 << ""
        << "";
    // 2700 - 1470 = 1230. One S1000 leaves 230, two R100 rings take 200, and the 30 left over make
    // eff 2670.
    QTest::newRow("rest 1230: 1000, two rings of 100, 30 left")
        << M1 << "100" << 2700 << 0 << false << K300 << C160 << 0 << none << none << -1 << true
        << "C160,R100,R100,T600,S1000,B800" << 2670 << 0 << 0 << ""
        << "";
    // 1770 - 1470 = 300 is covered by three 100 rings over the B800 base, with no shaft.
    QTest::newRow("pipes up to 500 never get the 1100 base")
        << M1 << "100" << 1770 << 0 << false << K300 << C160 << 0 << none << none << -1 << true
        << "C160,R100,R100,R100,T600,B800" << 1770 << 0 << 0 << ""
        << "";
    // With the larger pipe the 1100 base replaces the 800: 160 + 600 + 1100 - 90 = 1770, which
    // leaves nothing to fill.
    QTest::newRow("a 600 pipe takes the 1100 base")
        << M1 << "100" << 1770 << 0 << false << "K600:0:0" << C160 << 0 << none << none << -1 << true
        << "C160,T600,B1100" << 1770 << 0 << 0 << ""
        << "";
    // The 3000 left above 1470 are taken by three S1000G shafts, and the row expects 4 rubber
    // rings.
    QTest::newRow("rubber rings: cover, taper, 3 shafts, base")
        << M1 << "100" << 4470 << 0 << true << K300 << C160 << 0 << none << none << -1 << true
        << "C160,T600,S1000G,S1000G,S1000G,B800" << 4470 << 0 << 4 << ""
        << "";
    // With 1200 requested for the lower part, only 960 is reached. The missing 240 moves up into
    // the upper part, and the total reached is 2970 of 3000.
    QTest::newRow("mixed: lower part's 240 mm carried into the upper part")
        << M1 << "AK" << 3000 << 1200 << false << K300 << C160 << 0 << none << none << -1 << true
        << "C160,T80,E250,E1000,T100-80,B800" << 2970 << 960 << 0 << ""
        << "";
    // A 500 mm lower part cannot be built, so the failure reason names the lower part.
    QTest::newRow("mixed: lower part without base fails")
        << M1 << "AK" << 3000 << 500 << false << K300 << C160 << 0 << none << none << -1 << false << "" << 0 << 0 << 0
        << "Generating the lower part failed." << General.arg(300) + "\r\nGenerating the lower part failed.";
    // After 1000 of 1100 goes to the lower part, the upper part cannot be built.
    QTest::newRow("mixed: upper part too low")
        << M1 << "AK" << 1100 << 1000 << false << K300 << C160 << 0 << none << none << -1 << false << "" << 0 << 0 << 0
        << "Generating the upper part failed." << General.arg(110) + "\r\nGenerating the upper part failed.";
    // Both parts would subtract the monolithic base again: refused like any invalid combination.
    QTest::newRow("mixed without base module") << M1 << "AK" << 3000 << 1200 << false << "" << C160 << 0 << none << none
                                               << 300 << false << "" << 0 << 0 << 0 << "" << General.arg(270);
    // System VA switches on Cunette and a 70 mm wall. 1580 is reached up to 1530, and a leftover
    // of 50 is tolerated.
    QTest::newRow("sinkhole: 50 mm left is accepted, no rings")
        << M1 << "VA" << 1580 << 0 << false << ""
        << "VC" << 0 << none << none << -1 << true << "VC,VT,V500,VB" << 1530 << 0 << 0 << ""
        << "";
    // Same height with cover VO: the taper VT48 and four V100 shafts reach the same 1530.
    QTest::newRow("sinkhole: a cover without attachment rows takes the tallest taper")
        << M1 << "VA" << 1580 << 0 << false << ""
        << "VO" << 0 << none << none << -1 << true << "VO,VT48,V100,V100,V100,V100,VB" << 1530 << 0 << 0 << ""
        << "";
    // At 1600 the leftover would be 70, which is more than the tolerated 50, so generation fails
    // with only the general message.
    QTest::newRow("sinkhole: 70 mm left fails")
        << M1 << "VA" << 1600 << 0 << false << ""
        << "VC" << 0 << none << none << -1 << false << "" << 0 << 0 << 0 << "" << General.arg(160);
    // Naming a base module while asking for a monolithic base of 300 is refused. The height in the
    // message is (2000 - 300) / 10 = 170.
    QTest::newRow("base chosen without base module")
        << M1 << "100" << 2000 << 0 << false << "" << C160 << 0 << none << "B800" << 300 << false << "" << 0 << 0 << 0
        << "" << General.arg(170);
    // Without a cover there is nothing to stack, and the row expects only the general message.
    QTest::newRow("no cover") << M1 << "100" << 2000 << 0 << false << K300 << none << 0 << none << none << -1 << false
                              << "" << 0 << 0 << 0 << "" << General.arg(200);
    // The chosen taper and base alone already exceed 1400 mm.
    QTest::newRow("fixed stack higher than the level difference")
        << M1 << "100" << 1400 << 0 << false << K300 << C160 << 0 << "T600"
        << "B800" << -1 << false << "" << 0 << 0 << 0 << "Level difference is too low."
        << General.arg(140) + "\r\nLevel difference is too low.";
    // At 1000 mm no taper fits between the cover and the base.
    QTest::newRow("nothing fits under a low level difference")
        << M1 << "100" << 1000 << 0 << false << K300 << C160 << 0 << none << none << -1 << false << "" << 0 << 0 << 0
        << "No suitable taper module found." << General.arg(100) + "\r\nNo suitable taper module found.";
    // A fall height of 900 on the only connector excludes every base in the catalogue.
    QTest::newRow("fall height too big for every base")
        << M1 << "100" << 3000 << 0 << false << "K300:900:0" << C160 << 0 << none << none << -1 << false << "" << 0 << 0
        << 0 << "No suitable base module found." << General.arg(300) + "\r\nNo suitable base module found.";
    // With no base module, 300 mm is taken off the target: (2000 - 300) / 10 = 170 in any message.
    // The stack ends in S500 instead of a base and reaches 1660.
    QTest::newRow("without base module: monolithic base of 300")
        << M1 << "100" << 2000 << 0 << false << "" << C160 << 0 << none << none << 300 << true
        << "C160,R100,R100,R100,R100,T600,S500" << 1660 << 0 << 0 << ""
        << "";
    // The overridden cover height of 120 replaces 160: 120 + 600 + 710 = 1430.
    QTest::newRow("customer cover of 120") << M1 << "100" << 1430 << 0 << false << K300 << "MEGRENDELOI" << 120 << none
                                           << none << -1 << true << "MEGRENDELOI,T600,B800" << 1430 << 0 << 0 << ""
                                           << "";
    // Manufacturer M2. The base BH brings its own cover F1, which is listed right after the base
    // and needs no taper at 1070.
    QTest::newRow("base with a cover taking a hole needs no taper")
        << M2 << "100" << 1070 << 0 << false << K300 << C160 << 0 << none << "BH" << -1 << true << "C160,BH,F1" << 1070
        << 0 << 0 << ""
        << "";
    // BC's attached cover has no hole, so a taper is required, and at 1070 none fits.
    QTest::newRow("base with a cover but no hole needs a taper")
        << M2 << "100" << 1070 << 0 << false << K300 << C160 << 0 << none << "BC" << -1 << false << "" << 0 << 0 << 0
        << "No suitable taper module found." << General.arg(107) + "\r\nNo suitable taper module found.";
    // At 1670 a T600 fits above BC, and the attached cover F2 follows the base.
    QTest::newRow("base with a cover under a taper") << M2 << "100" << 1670 << 0 << false << K300 << C160 << 0 << none
                                                     << "BC" << -1 << true << "C160,T600,BC,F2" << 1670 << 0 << 0 << ""
                                                     << "";
    // The base BX names an attached cover that M2 does not offer. The reason quotes the base code.
    QTest::newRow("attached cover not offered by the manufacturer")
        << M2 << "100" << 1670 << 0 << false << K300 << C160 << 0 << none << "BX" << -1 << false << "" << 0 << 0 << 0
        << "The base module cover attached to the base module BX is not available."
        << General.arg(167) + "\r\nThe base module cover attached to the base module BX is not available.";
    // An unknown system code fails with the general message only.
    QTest::newRow("unknown system") << M1 << "XX" << 2000 << 0 << false << K300 << C160 << 0 << none << none << -1
                                    << false << "" << 0 << 0 << 0 << "" << General.arg(200);
}

void TestGenerator::generate()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, system);
    QFETCH(int, levelDiff);
    QFETCH(int, lowerPart);
    QFETCH(bool, rubber);
    QFETCH(QString, pcus);
    QFETCH(QString, cover);
    QFETCH(int, coverHeight);
    QFETCH(QString, taper);
    QFETCH(QString, base);
    QFETCH(int, withoutBase);

    // All modules in this file are loaded from the dsCom dataset of the shared database.
    Dataset& ds = db_->datasets().dsCom;
    TModuleList connectors;
    int row = 0;
    // Each spec is code:fall:angle. Count gets the 1-based position in the list, so a generator
    // that kept Count would fail the check at the end.
    for (const QString& spec : pcus.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = spec.split(QLatin1Char(':'));
        auto pcu = LoadModuleAs<TPCUModule>(ds, QStringLiteral("CSE"), f[0]);
        pcu->FallHeight = f[1].toInt();
        pcu->DirAngle = f[2].toInt();
        pcu->Count = ++row;
        connectors.push_back(std::move(pcu));
    }
    auto coverModule = cover.isEmpty() ? nullptr : LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), cover);
    // Applied only after loading, so the override wins over the catalogue height.
    if (coverHeight) coverModule->Height = coverHeight;
    auto taperModule = taper.isEmpty() ? nullptr : LoadModuleAs<TTaperModule>(ds, QStringLiteral("ASZ"), taper);
    auto baseModule = base.isEmpty() ? nullptr : LoadModuleAs<TBaseModule>(ds, QStringLiteral("AFE"), base);

    GenerateManholeParams p;
    p.PCUs = &connectors;
    p.BaseModule = baseModule.get();
    // The same module is passed as both the base and the selected base.
    p.SelectedBaseModule = baseModule.get();
    p.TaperModule = taperModule.get();
    p.CoverModule = coverModule.get();
    p.WeightLimit = 5000;
    p.RubberJointing = rubber;
    p.Cunette = system == QLatin1String("VA");
    // The -1 sentinel becomes WithoutBaseModule false with a missing height of 0. Any value of 0
    // or more switches the flag on and is used as the height.
    p.WithoutBaseModule = withoutBase >= 0;
    p.MissingBaseHeight = std::max(withoutBase, 0);
    // Sinkhole rows (VA) use a 70 mm wall and all others 90. This is the amount taken off the base
    // height, as in 800 - 90 = 710 in the exact-fit row.
    p.WallWidth = system == QLatin1String("VA") ? 70 : 90;
    p.ManufacturerCode = manufacturer;
    p.LowerPartHeight = lowerPart;
    p.LevelDiff = levelDiff;
    p.System = system;

    ScriptedPrompter prompter;
    CatalogueContext ctx{ds, prompter};
    GenerateManholeResult r;
    const bool ok = GenerateManhole(ctx, p, r);
    QTEST(ok, "ok");
    QTEST(StackCodes(r.Modules), "stack");
    QTEST(r.EffLevelDiff, "eff");
    QTEST(r.LowerPartEffHeight, "lowerEff");
    QTEST(r.RubberRingCount, "rings");
    QTEST(r.ErrorText, "reason");
    QTEST(r.Message, "message");
    // Output modules must come back with an empty DisplayTypeCode and a Count of zero, whatever
    // was set on the inputs.
    for (const auto& m : r.Modules) {
        QVERIFY(m->DisplayTypeCode.isEmpty());
        QCOMPARE(m->Count, 0);
    }
    // No prompts are scripted and ShowMessages is left unset, so this checks the prompter against
    // its empty script.
    QVERIFY(prompter.allSeen());
}

// With ShowMessages on, a failure must produce exactly the one scripted Error box holding the
// combined message.
void TestGenerator::failureShowsOneErrorBox()
{
    Dataset& ds = db_->datasets().dsCom;
    auto cover = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("C160"));
    TModuleList pcus;
    GenerateManholeParams p;
    p.PCUs = &pcus;
    p.CoverModule = cover.get();
    p.WeightLimit = 5000;
    p.WallWidth = 90;
    p.ManufacturerCode = QStringLiteral("M1");
    // 1005 / 10 truncates to 100, so the message says 100cm, and no taper fits at this height.
    p.LevelDiff = 1005;
    p.System = QStringLiteral("100");
    p.ShowMessages = true;
    ScriptedPrompter prompter;
    prompter.expect(Kind::Error, General.arg(100) + QStringLiteral("\r\nNo suitable taper module found."));
    CatalogueContext ctx{ds, prompter};
    GenerateManholeResult r;
    QVERIFY(!GenerateManhole(ctx, p, r));
    QVERIFY(prompter.allSeen());
}

// The result must hold its own module objects, and the caller's modules must stay unchanged.
void TestGenerator::outputHoldsCopies()
{
    Dataset& ds = db_->datasets().dsCom;
    auto cover = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("C160"));
    auto taper = LoadModuleAs<TTaperModule>(ds, QStringLiteral("ASZ"), QStringLiteral("T600"));
    auto base = LoadModuleAs<TBaseModule>(ds, QStringLiteral("AFE"), QStringLiteral("B800"));
    GenerateManholeParams p;
    p.CoverModule = cover.get();
    p.TaperModule = taper.get();
    p.BaseModule = base.get();
    p.WeightLimit = 5000;
    p.WallWidth = 90;
    p.ManufacturerCode = QStringLiteral("M1");
    p.LevelDiff = 1470;
    p.System = QStringLiteral("100");
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds, prompter};
    GenerateManholeResult r;
    QVERIFY(GenerateManhole(ctx, p, r));
    QCOMPARE(StackCodes(r.Modules), QStringLiteral("C160,T600,B800"));
    // The first output module is a separate object from the cover passed in.
    QVERIFY(r.Modules[0].get() != cover.get());
    // The copy keeps the catalogue ID of the original base.
    QCOMPARE(r.Modules[2]->ID, base->ID);
    // The input base keeps the DisplayTypeCode set when it was loaded, even though the output
    // copies have it empty.
    QCOMPARE(base->DisplayTypeCode, QStringLiteral("AFE"));
}

// GenerateFromPage builds the stack, then appends the connectors and the hole read from the page
// fields.
void TestGenerator::completionAppendsConnectorsHoleAndMerges()
{
    Dataset& ds = db_->datasets().dsCom;
    auto cover = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("C160"));
    auto base = LoadModuleAs<TBaseModule>(ds, QStringLiteral("AFE"), QStringLiteral("BH"));
    auto holeType = LoadModule(ds, QStringLiteral("AFLY"), QStringLiteral("LYUK"));
    TModuleList pcus;
    for (int row : {1, 2, 3}) {
        auto pcu = LoadModuleAs<TPCUModule>(ds, QStringLiteral("CSE"), QStringLiteral("K300"));
        // Row 1 differs from the others, so it stays on its own, while rows 2 and 3 are expected
        // to merge into "K300*2".
        pcu->DirAngle = row == 1 ? 0 : 90; // rows 2 and 3 are equal
        pcu->Count = row;
        pcus.push_back(std::move(pcu));
    }
    GenerateManholeParams p;
    p.PCUs = &pcus;
    p.CoverModule = cover.get();
    p.BaseModule = base.get();
    p.SelectedBaseModule = base.get();
    p.WeightLimit = 5000;
    p.WallWidth = 90;
    p.ManufacturerCode = QStringLiteral("M2");
    p.LevelDiff = 1070;
    p.System = QStringLiteral("100");
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds, prompter};
    GenerateManholeResult r;
    // The three strings are read as the hole's lower diameter, fall height and direction angle, in
    // that order.
    QVERIFY(GenerateFromPage(ctx, p, {holeType.get(), "200", "300", "400"}, r));
    QCOMPARE(StackCodes(r.Modules), QStringLiteral("C160,BH,F1,K300,K300*2,LYUK"));
    const auto& outflow = static_cast<const TPCUModule&>(*r.Modules[3]);
    // The connector that differs from the rest keeps angle 0 and comes first among the connectors.
    QCOMPARE(outflow.DirAngle, 0);
    const auto& hole = static_cast<const TBMCModule&>(*r.Modules[5]);
    QCOMPARE(hole.TypeCode(), QStringLiteral("AFLY"));
    QCOMPARE(hole.LowerDiameter, 200);
    QCOMPARE(hole.FallHeight, 300);
    QCOMPARE(hole.DirAngle, 400);
    // F1, the cover attached to base BH, sits at index 2 and keeps its height of 150.
    QCOMPARE(static_cast<const TCoverModule&>(*r.Modules[2]).Height, 150);
}

// An empty diameter field makes completion fail before anything is returned, with no error box.
void TestGenerator::completionFailsOnUnreadableHole()
{
    Dataset& ds = db_->datasets().dsCom;
    auto cover = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("C160"));
    auto base = LoadModuleAs<TBaseModule>(ds, QStringLiteral("AFE"), QStringLiteral("BH"));
    auto holeType = LoadModule(ds, QStringLiteral("AFLY"), QStringLiteral("LYUK"));
    TModuleList pcus;
    GenerateManholeParams p;
    p.PCUs = &pcus;
    p.CoverModule = cover.get();
    p.BaseModule = base.get();
    p.SelectedBaseModule = base.get();
    p.WeightLimit = 5000;
    p.WallWidth = 90;
    p.ManufacturerCode = QStringLiteral("M2");
    p.LevelDiff = 1070;
    p.System = QStringLiteral("100");
    ScriptedPrompter prompter; // no box: the page check has refused such a hole before
    CatalogueContext ctx{ds, prompter};
    GenerateManholeResult r;
    QVERIFY(!GenerateFromPage(ctx, p, {holeType.get(), "", "300", "400"}, r));
    // On this failure no partial stack is left in the result.
    QVERIFY(r.Modules.empty());
    QCOMPARE(r.ErrorText, QStringLiteral("Field must be filled."));
}

void TestGenerator::fillWithModules_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("heights");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("used");
    QTest::addColumn<int>("rest");
    // FillWithModules returns the height it could not fill and appends the modules it used to the
    // list.
    QTest::newRow("1250") << "100"
                          << "250,500,1000" << 1250 << "250,1000" << 0;
    // 1230 takes one 1000. The remaining 230 is smaller than any candidate, so it is returned as
    // rest.
    QTest::newRow("1230") << "100"
                          << "250,500,1000" << 1230 << "1000" << 230;
    QTest::newRow("250 alone, remainder 50") << "100"
                                             << "250,500,1000" << 250 << "250" << 0;
    // Under system 80 the only candidate, 250, is used once: 550 - 250 leaves 300.
    QTest::newRow("only one 250") << "80"
                                  << "250" << 550 << "250" << 300;
    // For VA the 850 is filled largest first: 500, 250 and 100.
    QTest::newRow("sinkhole takes 250 in turn") << "VA"
                                                << "100,250,500" << 850 << "500,250,100" << 0;
    // The zero-height candidate is never used, and 300 is filled by three 100s.
    QTest::newRow("a height of 0 is skipped") << "100"
                                              << "0,100" << 300 << "100,100,100" << 0;
}

void TestGenerator::fillWithModules()
{
    QFETCH(QString, system);
    QFETCH(QString, heights);
    QFETCH(int, height);
    TModuleList candidates;
    // Each candidate is a bare shaft whose Code equals its height string, so the used list can be
    // compared by height.
    for (const QString& h : heights.split(QLatin1Char(','))) {
        auto shaft = std::make_unique<TShaftModule>();
        shaft->Height = h.toInt();
        shaft->Code = h;
        candidates.push_back(std::move(shaft));
    }
    TModuleList modules;
    // rest is the part of height that FillWithModules returned unfilled.
    const int rest = FillWithModules(system, modules, height, candidates);
    QStringList used;
    for (const auto& m : modules)
        used << m->Code;
    QTEST(used.join(QLatin1Char(',')), "used");
    QTEST(rest, "rest");
}

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestGenerator)
#include "tst_generator.moc"
