// The connector rules against a base module, reading connector and hole rows, and the page check.

#include "engines.h"
#include "manhole/basemodulecover.h"
#include "manhole/checkmanhole.h"
#include "manhole/checkpcumodules.h"
#include "manhole/pcurows.h"
#include "manholehelpers.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

// Checks the connector and hole rules. Connector types loaded by Rows are kept in types_, which
// never shrinks. The raw pointers in the row inputs therefore stay valid for the rest of the run.
class TestChecks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("manhole_gen.sql")}); }
    void cleanupTestCase() { db_.reset(); }

    void checkPCUModules_data();
    void checkPCUModules();
    void generatorUseSkipsPageRulesAndShowsNothing();
    void getPCUModules_data();
    void getPCUModules();
    void getBMCModules_data();
    void getBMCModules();
    void attachments_data();
    void attachments();
    void checkManhole_data();
    void checkManhole();

private:
    // Rows "CODE:DM:FALL:ANGLE;..." ("-" for an empty row) with connector types of the fixture.
    std::vector<PCURowInput> Rows(const QString& text);
    Dataset& ds() { return db_->datasets().dsCom; }
    std::unique_ptr<TestDatabase> db_;
    std::vector<std::unique_ptr<TModule>> types_;
};

// Empty parts are skipped, so "" gives no rows at all, while "-" gives one default-constructed
// (empty) row. Every other row needs four ':' fields. The diameter, fall and angle stay as raw
// text so that their validation is what gets tested.
std::vector<PCURowInput> TestChecks::Rows(const QString& text)
{
    std::vector<PCURowInput> rows;
    for (const QString& row : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (row == QLatin1String("-")) {
            rows.push_back({});
            continue;
        }
        const QStringList f = row.split(QLatin1Char(':'));
        // The code is always loaded as a CSE module, and ownership goes to types_ before its
        // pointer is placed in the row.
        types_.push_back(LoadModule(ds(), QStringLiteral("CSE"), f[0]));
        rows.push_back({types_.back().get(), f[1], f[2], f[3]});
    }
    return rows;
}

void TestChecks::checkPCUModules_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    // P1200: 1200 high, 120 wall, connectors 110..600, sockets up to 250, angle step 15, and for 110..400 mm
    // a distance of 30 degrees. P1200K: with cunette, no sockets.
    QTest::newRow("socket wider than allowed")
        << "100"
        << "P1200"
        << "LYUK:300:0:0" << false << "Invalid value. The allowed maximum is 250."
        << "eMnhPCUDm1";
    QTest::newRow("socket of 250 fits") << "100"
                                        << "P1200"
                                        << "LYUK:250:0:0" << true << ""
                                        << "";
    QTest::newRow("socket on a base with cunette")
        << "100"
        << "P1200K"
        << "LYUK:200:0:0" << false << "Cannot use socketed pipe connection for a base module with cunette."
        << "cbMnhPCUType1";
    QTest::newRow("fall 680 is the maximum") << "100"
                                             << "P1200"
                                             << "K300:300:680:0" << true << ""
                                             << "";
    QTest::newRow("fall 681 is too big")
        << "100"
        << "P1200"
        << "K300:300:681:0" << false << "The specified fall height (681mm) is greater than the allowed maximum (680mm)."
        << "eMnhPCUFall1";
    QTest::newRow("catalogue connector out of range")
        << "100"
        << "P1200"
        << "K700:700:0:0" << false << "Invalid value. It must be between 110 and 600."
        << "cbMnhPCUType1";
    // For this customer connector the limit is reported as 980, and 981 is rejected on the
    // diameter field.
    QTest::newRow("customer connector above the inner height")
        << "100"
        << "P1200"
        << "HOZOTT:981:0:0" << false << "Invalid value. The allowed maximum is 980."
        << "eMnhPCUDm1";
    // 500 mm is outside the 110..400 range of the distance rule, so only the 15-degree step
    // applies: 100 fails and 105 passes.
    QTest::newRow("angle 100 not a multiple of 15")
        << "100"
        << "P1200"
        << "K500:500:0:0;K500:500:0:90;K500:500:0:100" << false << "Dir angle must be in multiples of 15 degrees"
        << "eMnhPCUAngle3";
    QTest::newRow("angles 90 and 105 pass") << "100"
                                            << "P1200"
                                            << "K500:500:0:0;K500:500:0:90;K500:500:0:105" << true << ""
                                            << "";
    // The two 300 mm connectors at 90 and 105 are only 15 degrees apart, below the required 30.
    QTest::newRow("300 mm connectors closer than 30 degrees")
        << "100"
        << "P1200"
        << "K300:300:0:0;K300:300:0:90;K300:300:0:105" << false
        << "The distance of dir angles Inflow 1  and Inflow 2  must be at least 30 degrees!"
        << "eMnhPCUAngle3";
    // The 300 mm connectors sit at 0 and 120, and the 500 at 90 is not covered by the rule. So no
    // pair breaks the 30-degree distance.
    QTest::newRow("distance rule only between covered diameters")
        << "100"
        << "P1200"
        << "K300:300:0:0;K500:500:0:90;K300:300:0:120" << true << ""
        << "";
    // The empty second row is not a connector. The third row still keeps its page name "Inflow 2"
    // and its control eMnhPCUAngle3, so names and controls follow the page row, not the list
    // index.
    QTest::newRow("row 2 empty: the third row is named and focused")
        << "100"
        << "P1200"
        << "K300:300:0:0;-;K300:300:0:15" << false
        << "The distance of dir angles Outflow  and Inflow 2  must be at least 30 degrees!"
        << "eMnhPCUAngle3";
    QTest::newRow("no outflow") << "100"
                                << "P1200"
                                << "-;K300:300:0:90" << false << "No pipe connector unit specified for outflow."
                                << "cbMnhPCUType1";
    // Without rows or a base, system 80 still requires an outflow.
    QTest::newRow("no rows at all") << "80"
                                    << ""
                                    << "" << false << "No pipe connector unit specified for outflow."
                                    << "cbMnhPCUType1";
    // The result carries two texts separated by '|' and stays Ok. The notice is still shown
    // through the prompter as an error-kind message.
    QTest::newRow("sinkhole without connectors passes with the notice")
        << "VA"
        << ""
        << "" << true << "No pipe connector unit specified for manhole.|You have to drill hole on a shaft module!"
        << "cbMnhPCUType1";
    QTest::newRow("same direction angle") << "100"
                                          << ""
                                          << "K500:500:0:0;K500:500:0:180;K500:500:0:180" << false
                                          << "More connector units specified with the same direction angle."
                                          << "eMnhPCUAngle3";
    // Without a base, K700 with a fall of 9999 and an angle of 5 passes. Diameter range, fall
    // height and angle step are checked only against a base.
    QTest::newRow("without base only outflow and angles") << "100"
                                                          << ""
                                                          << "K700:700:9999:0;K700:700:0:5" << true << ""
                                                          << "";
}

void TestChecks::checkPCUModules()
{
    QFETCH(QString, system);
    QFETCH(QString, base);
    QFETCH(QString, rows);
    QFETCH(QString, message);
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    TModuleList pcus;
    // The rows are turned into connectors first with messages off. Only CheckPCUModules, called
    // with true below, may show anything.
    QVERIFY(GetPCUModules(pcus, Rows(rows), false, prompter).Ok);
    auto baseModule = base.isEmpty() ? nullptr : LoadModuleAs<TBaseModule>(ds(), QStringLiteral("AFE"), base);
    if (!message.isEmpty()) prompter.expect(Kind::Error, message);
    const TCheckResult result = CheckPCUModules(ctx, pcus, baseModule.get(), system, true);
    QTEST(result.Ok, "ok");
    QCOMPARE(result.Message, message);
    QTEST(result.Control, "control");
    // allSeen confirms that every expected error was shown. The Ok case with a message shows that
    // a notice is displayed even on success.
    QVERIFY(prompter.allSeen());
}

void TestChecks::generatorUseSkipsPageRulesAndShowsNothing()
{
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    auto base = LoadModuleAs<TBaseModule>(ds(), QStringLiteral("AFE"), QStringLiteral("P1200"));
    TModuleList pcus;
    // No outflow and two equal angles: both page rules are skipped.
    QVERIFY(GetPCUModules(pcus, Rows(QStringLiteral("-;K500:500:0:90;K500:500:0:90")), false, prompter).Ok);
    // With false, the outflow and same-angle rules are skipped, so this list passes although it
    // has no outflow and two angles of 90.
    QVERIFY(CheckPCUModules(ctx, pcus, base.get(), QStringLiteral("100"), false).Ok);
    // A catalogue rule still fails, silently, with its message and control for the caller.
    QVERIFY(GetPCUModules(pcus, Rows(QStringLiteral("K300:300:681:0")), false, prompter).Ok);
    const TCheckResult result = CheckPCUModules(ctx, pcus, base.get(), QStringLiteral("100"), false);
    QVERIFY(!result.Ok);
    QCOMPARE(result.Control, QStringLiteral("eMnhPCUFall1"));
    // No message reached the prompter, although the second check failed and returned a message and
    // a control.
    QVERIFY(prompter.messages().isEmpty());
}

void TestChecks::getPCUModules_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("counts");
    // Row 2 is skipped. The two modules carry Count 1 and 3, the page row each one came from.
    QTest::newRow("rows 1 and 3") << "K300:300:0:0;-;LYUK:200:50:180"
                                  << ""
                                  << ""
                                  << "1,3";
    // The error control ends in 2, naming the page row of the empty diameter.
    QTest::newRow("empty diameter") << "K300:300:0:0;LYUK::0:90"
                                    << "Field must be filled."
                                    << "eMnhPCUDm2"
                                    << "";
    QTest::newRow("diameter 0") << "LYUK:0:0:0"
                                << "Invalid value."
                                << "eMnhPCUDm1"
                                << "";
    QTest::newRow("negative fall") << "K300:300:-1:0"
                                   << "Invalid value."
                                   << "eMnhPCUFall1"
                                   << "";
    QTest::newRow("empty angle") << "K300:300:0:"
                                 << "Field must be filled."
                                 << "eMnhPCUAngle1"
                                 << "";
    // Angle 0 is accepted for the outflow in row 1 but rejected for an inflow in row 2.
    QTest::newRow("inflow angle 0") << "K300:300:0:0;K300:300:0:0"
                                    << "Invalid value."
                                    << "eMnhPCUAngle2"
                                    << "";
    // At this stage the angle step is 5. The 15-degree step comes only from a base in
    // CheckPCUModules.
    QTest::newRow("angle 92") << "K300:300:0:0;K300:300:0:92"
                              << "The value of direction angle must be a multiple of 5."
                              << "eMnhPCUAngle2"
                              << "";
    // 360 is out of range, so a full turn must be written as 0.
    QTest::newRow("angle 360") << "K300:300:0:360"
                               << "Invalid value."
                               << "eMnhPCUAngle1"
                               << "";
}

void TestChecks::getPCUModules()
{
    QFETCH(QString, rows);
    QFETCH(QString, message);
    ScriptedPrompter prompter;
    if (!message.isEmpty()) prompter.expect(Kind::Error, message);
    TModuleList pcus;
    const TCheckResult result = GetPCUModules(pcus, Rows(rows), true, prompter);
    QCOMPARE(result.Message, message);
    QTEST(result.Control, "control");
    QStringList counts;
    for (const auto& p : pcus)
        counts << QString::number(p->Count);
    // On every failing row the list is expected empty, so one bad row leaves no modules at all.
    QTEST(counts.join(QLatin1Char(',')), "counts");
    if (!pcus.empty()) {
        // In the only passing case the last module is the LYUK socket from row 3. Its upper
        // diameter comes from the typed diameter.
        const auto& socket = static_cast<const TPCUModule&>(*pcus.back());
        QCOMPARE(socket.UpperDiameter, 200);
        QCOMPARE(socket.FallHeight, 50);
        QCOMPARE(socket.DirAngle, 180);
    }
    QVERIFY(prompter.allSeen());
}

void TestChecks::getBMCModules_data()
{
    QTest::addColumn<QString>("type");
    // The values are diameter:top distance:left distance, matching the controls eMnhMBCDm,
    // eMnhMBCTD and eMnhMBCLD.
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("holes");
    // Without a hole type nothing is produced and nothing is reported, even with every value
    // empty.
    QTest::newRow("no type: nothing") << ""
                                      << "::"
                                      << ""
                                      << "" << 0;
    QTest::newRow("hole") << "LYUK"
                          << "200:300:400"
                          << ""
                          << "" << 1;
    QTest::newRow("hole, empty diameter") << "LYUK"
                                          << ":300:400"
                                          << "Field must be filled."
                                          << "eMnhMBCDm" << 0;
    QTest::newRow("hole, diameter 0") << "LYUK"
                                      << "0:300:400"
                                      << "Invalid value."
                                      << "eMnhMBCDm" << 0;
    QTest::newRow("hole, bad left distance") << "LYUK"
                                             << "200:300:x"
                                             << "Invalid value."
                                             << "eMnhMBCLD" << 0;
    QTest::newRow("custom hole without data") << "EGYEDI"
                                              << "::"
                                              << ""
                                              << "" << 1;
    // A custom hole accepts empty values but rejects any value given, here a top distance of 5.
    QTest::newRow("custom hole with data") << "EGYEDI"
                                           << ":5:"
                                           << "Invalid value."
                                           << "eMnhMBCTD" << 0;
}

void TestChecks::getBMCModules()
{
    QFETCH(QString, type);
    QFETCH(QString, values);
    QFETCH(QString, message);
    ScriptedPrompter prompter;
    if (!message.isEmpty()) prompter.expect(Kind::Error, message);
    auto holeType = type.isEmpty() ? nullptr : LoadModule(ds(), QStringLiteral("AFLY"), type);
    const QStringList v = values.split(QLatin1Char(':'));
    TModuleList list;
    const TCheckResult result = GetBMCModules(list, {holeType.get(), v[0], v[1], v[2]}, true, prompter);
    QCOMPARE(result.Message, message);
    QTEST(result.Control, "control");
    QTEST(int(list.size()), "holes");
    if (!list.empty()) {
        QCOMPARE(list[0]->Count, 1);
        // A produced hole always has count 1 and equal upper and lower diameters.
        QCOMPARE(list[0]->UpperDiameter, list[0]->LowerDiameter);
    }
    QVERIFY(prompter.allSeen());
}

void TestChecks::attachments_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("hole");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("filledCode"); // by M2; empty: not filled
    QTest::addColumn<int>("filledHeight");
    // Filled by M2: BH has a connected cover with a hole type, giving F1 150 high. BC has one
    // without a hole type, giving F2 120 high. BX has a connected cover that M2 does not offer, so
    // filling fails. B800 has no cover.
    QTest::newRow("cover with hole type") << "BH" << true << true << "F1" << 150;
    QTest::newRow("cover without hole type") << "BC" << false << true << "F2" << 120;
    QTest::newRow("cover not offered") << "BX" << false << true << "" << 0;
    QTest::newRow("no cover") << "B800" << false << false << "" << 0;
}

void TestChecks::attachments()
{
    QFETCH(QString, base);
    QFETCH(QString, filledCode);
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    auto baseModule = LoadModuleAs<TBaseModule>(ds(), QStringLiteral("AFE"), base);
    QTEST(QueryBMCHole(ctx, baseModule.get()), "hole");
    QTEST(QueryConnectedBMC(ctx, baseModule.get()), "connected");
    TBaseCoverModule cover;
    // The fill succeeds exactly when a code is expected. On failure the cover keeps an empty code
    // and height 0.
    QCOMPARE(FillConnectedBMC(ctx, cover, baseModule.get(), QStringLiteral("M2")), !filledCode.isEmpty());
    QCOMPARE(cover.Code, filledCode);
    QTEST(int(cover.Height), "filledHeight");
    // A null base has neither a hole type nor a connected cover.
    QVERIFY(!QueryBMCHole(ctx, nullptr));
    QVERIFY(!QueryConnectedBMC(ctx, nullptr));
}

// Each change is a list of Key=value items applied over the valid page built in checkManhole. A
// change such as Base= with an empty value removes that item.
void TestChecks::checkManhole_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("warning");
    QTest::newRow("valid") << "" << true << ""
                           << ""
                           << "";
    QTest::newRow("1 level difference empty") << "LevelDiff=" << false << "Field must be filled."
                                              << "eMnhLevelDiff"
                                              << "";
    QTest::newRow("2 level difference invalid") << "LevelDiff=2a" << false << "Invalid value."
                                                << "eMnhLevelDiff"
                                                << "";
    QTest::newRow("3 surface level") << "SurfLevel=x" << false << "Invalid value."
                                     << "eMnhSurfLevel"
                                     << "";
    QTest::newRow("4 flow level") << "FlowLevel=x" << false << "Invalid value."
                                  << "eMnhFlowLevel"
                                  << "";
    QTest::newRow("5 no system") << "System=" << false << "Field must be filled."
                                 << "cbMnhSystem"
                                 << "";
    QTest::newRow("6 no wall width") << "Wall=" << false << "Field must be filled."
                                     << "cbMnhWallWidth"
                                     << "";
    // Jointing= with any value other than G clears both jointing choices. The error focuses the
    // wall-width control.
    QTest::newRow("7 no jointing") << "Jointing=" << false << "Jointing type must be chosen."
                                   << "cbMnhWallWidth"
                                   << "";
    QTest::newRow("8 lower part empty") << "System=AK;LPHeight=" << false << "Field must be filled."
                                        << "eMnhLPHeight"
                                        << "";
    // 250 equals the level difference, so the lower part must be strictly less than it.
    QTest::newRow("10 lower part not below level difference")
        << "System=AK;LPHeight=250" << false << "The height of the lower part must be less than level difference."
        << "eMnhLPHeight"
        << "";
    QTest::newRow("11 rubber rings invalid") << "Jointing=G;RubRingNo=-1" << false << "Invalid value."
                                             << "eMnhRubRingNo"
                                             << "";
    // With flanged jointing, the rubber ring count is not validated, so -1 passes.
    QTest::newRow("11 flanged ignores rubber rings") << "RubRingNo=-1" << true << ""
                                                     << ""
                                                     << "";
    QTest::newRow("12 no cover") << "Cover=" << false << "Field must be filled."
                                 << "cbMnhCoverModule"
                                 << "";
    QTest::newRow("13 thickness empty") << "CoverThickness=" << false << "Field must be filled."
                                        << "eMnhCoverThickness"
                                        << "";
    QTest::newRow("15 thickness 0") << "CoverThickness=0" << false << "Invalid value."
                                    << "eMnhCoverThickness"
                                    << "";
    QTest::newRow("16 monolithic base empty") << "WOBase=;Base=" << false << "Field must be filled."
                                              << "eMnhMBMHeight"
                                              << "";
    // WOBase=250 equals the level difference and fails. The height must be greater than 0 and less
    // than it.
    QTest::newRow("18 monolithic base as high as the level difference")
        << "WOBase=250;Base=" << false
        << "The height of the monolite base modul must be greater than 0 and less than the level difference."
        << "eMnhMBMHeight"
        << "";
    // Without a base, the single empty connector row is not read, so the missing outflow is not
    // reported.
    QTest::newRow("18 without base: connectors not read") << "WOBase=30;Base=;Rows=-" << true << ""
                                                          << ""
                                                          << "";
    QTest::newRow("19 connector row") << "Rows=K300::0:0" << false << "Field must be filled."
                                      << "eMnhPCUDm1"
                                      << "";
    QTest::newRow("20 connector against base") << "Rows=K300:300:681:0" << false
                                               << "The specified fall height (681mm) is greater than the allowed "
                                                  "maximum (680mm)."
                                               << "eMnhPCUFall1"
                                               << "";
    QTest::newRow("21a no hole type") << "Base=BH" << false << "You must select a hole type for the Base Module Cover!"
                                      << "cbMnhBMCType"
                                      << "";
    QTest::newRow("21b missing diameter") << "Base=BH;Hole=LYUK::200:200" << false << "Missing hole diameter!"
                                          << "eMnhMBCDm"
                                          << "";
    // For a 200 mm hole, a top distance of 200 passes and 199 fails.
    QTest::newRow("21e top distance 200 for 200 passes") << "Base=BH;Hole=LYUK:200:200:200" << true << ""
                                                         << ""
                                                         << "";
    QTest::newRow("21e top distance 199 too small")
        << "Base=BH;Hole=LYUK:200:199:200" << false << "HOLE center - Top cover edge distance is too small"
        << "eMnhMBCTD"
        << "";
    QTest::newRow("21h left distance too big")
        << "Base=BH;Hole=LYUK:200:200:1601" << false << "HOLE center - Left cover edge distance is too big"
        << "eMnhMBCLD"
        << "";
    QTest::newRow("21 custom hole needs no values") << "Base=BH;Hole=EGYEDI:::" << true << ""
                                                    << ""
                                                    << "";
    QTest::newRow("level difference above 30 m")
        << "LevelDiff=3001" << false << "Invalid value. It must be between 0 and 3000."
        << "eMnhLevelDiff"
        << "";
    // The largest int is rejected by the range check, like 3001.
    QTest::newRow("level difference of the largest int")
        << "LevelDiff=2147483647" << false << "Invalid value. It must be between 0 and 3000."
        << "eMnhLevelDiff"
        << "";
    QTest::newRow("cover thickness above 10 m")
        << "CoverThickness=10001" << false << "Invalid value. It must be between 1 and 10000."
        << "eMnhCoverThickness"
        << "";
    QTest::newRow("monolithic base above 10 m")
        << "LevelDiff=3000;WOBase=1001;Base=" << false << "Invalid value. It must be between 1 and 1000."
        << "eMnhMBMHeight"
        << "";
    // 1000 is the upper end of 1..1000 and passes with a level difference of 3000.
    QTest::newRow("monolithic base of 10 m") << "LevelDiff=3000;WOBase=1000;Base=" << true << ""
                                             << ""
                                             << "";
    // With all three values at the largest int, the top-distance check fails first.
    QTest::newRow("21g hole of the largest int") << "Base=BH;Hole=LYUK:2147483647:2147483647:2147483647" << false
                                                 << "HOLE center - Top cover edge distance is too big"
                                                 << "eMnhMBCTD"
                                                 << "";
    // 110 still passes but fills Warning. 115 is the minimum without a warning.
    QTest::newRow("22 lower part of 110 cm") << "System=AK;LPHeight=110" << true << ""
                                             << ""
                                             << "The lower part is too low (min. 115cm).";
    QTest::newRow("22 lower part of 115 cm") << "System=AK;LPHeight=115" << true << ""
                                             << ""
                                             << "";
}

void TestChecks::checkManhole()
{
    QFETCH(QString, change);
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    auto cover = LoadModuleAs<TCoverModule>(ds(), QStringLiteral("AF"), QStringLiteral("C160"));
    // base is held so a Base= change can replace or drop it while v.BaseModule points at the
    // current module.
    std::unique_ptr<TModule> base = LoadModule(ds(), QStringLiteral("AFE"), QStringLiteral("P1200"));
    // holeType keeps the hole type loaded for Hole= alive, because v.Hole holds only its pointer.
    std::unique_ptr<TModule> holeType;
    ManholePageValues v;
    // The baseline passes on its own: level difference 250, system 100 with a wall width, flanged
    // jointing, cover C160 160 thick, K300 connectors at 0 and 90 degrees, and base P1200.
    v.LevelDiff = QStringLiteral("250");
    v.SurfLevel = QStringLiteral("105.30");
    v.FlowLevel = QStringLiteral("102.85");
    v.System = QStringLiteral("100");
    v.WallWidthSelected = true;
    v.FlangedJointing = true;
    v.Cover = cover.get();
    v.CoverThickness = QStringLiteral("160");
    v.PCURows = Rows(QStringLiteral("K300:300:0:0;K300:300:0:90"));
    v.BaseModule = base.get();
    for (const QString& item : change.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        // The value is everything after the first '=', so "Key=" gives an empty value.
        const QString value = item.section(QLatin1Char('='), 1);
        if (key == QLatin1String("LevelDiff"))
            v.LevelDiff = value;
        else if (key == QLatin1String("SurfLevel"))
            v.SurfLevel = value;
        else if (key == QLatin1String("FlowLevel"))
            v.FlowLevel = value;
        else if (key == QLatin1String("System"))
            v.System = value;
        else if (key == QLatin1String("Wall"))
            v.WallWidthSelected = false;
        else if (key == QLatin1String("Jointing")) {
            // Both jointing choices are cleared first, and only G sets rubber again.
            v.FlangedJointing = false;
            v.RubberJointing = value == QLatin1String("G");
        } else if (key == QLatin1String("LPHeight"))
            v.LPHeight = value;
        else if (key == QLatin1String("RubRingNo"))
            v.RubRingNo = value;
        else if (key == QLatin1String("Cover"))
            v.Cover = nullptr;
        else if (key == QLatin1String("CoverThickness"))
            v.CoverThickness = value;
        else if (key == QLatin1String("WOBase")) {
            // Any WOBase item switches to a monolithic base, even with an empty height.
            v.WOBasemodule = true;
            v.MBMHeight = value;
        } else if (key == QLatin1String("Base")) {
            base = value.isEmpty() ? nullptr : LoadModule(ds(), QStringLiteral("AFE"), value);
            v.BaseModule = base.get();
        } else if (key == QLatin1String("Rows"))
            v.PCURows = Rows(value);
        else if (key == QLatin1String("Hole")) {
            const QStringList f = value.split(QLatin1Char(':'));
            holeType = LoadModule(ds(), QStringLiteral("AFLY"), f[0]);
            v.Hole = {holeType.get(), f[1], f[2], f[3]};
        }
    }
    const CheckManholeResult result = CheckManholeValues(ctx, v);
    QTEST(result.Ok, "ok");
    QTEST(result.Message, "message");
    QTEST(result.Control, "control");
    QTEST(result.Warning, "warning");
    // Failing cases included, nothing reaches the prompter, so CheckManholeValues reports only
    // through Message, Control and Warning.
    QVERIFY(prompter.messages().isEmpty());
}

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestChecks)
#include "tst_checks.moc"
