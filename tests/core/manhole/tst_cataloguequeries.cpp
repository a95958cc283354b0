// The selection queries of the catalogue, the small record queries, the printed base module code,
// the mass of stored rows, and storing and reading back the modules of a manhole.

#include "engines.h"
#include "manhole/basemodulecover.h"
#include "manhole/cataloguequeries.h"
#include "manhole/pcurows.h"
#include "manhole/storedmodules.h"
#include "manholehelpers.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

// Runs the catalogue queries against one database that initTestCase builds for the whole class.
// Each slot makes its own ScriptedPrompter and CatalogueContext over the shared dsCom dataset, so
// messages expected in one slot never carry over into another.
class TestCatalogueQueries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Releasing db_ here closes the shared database after the last slot. ds() must not be called
    // once this has run.
    void cleanupTestCase() { db_.reset(); }

    void usableModules_data();
    void usableModules();
    void usableModulesFillsObjects();
    void unknownTypeCodeIsRejected();
    void databaseErrorShowsQueryBox();
    void allowedModules();
    void simpleQueries();
    void displayCSEInfo_data();
    void displayCSEInfo();
    void weightInfo_data();
    void weightInfo();
    void storeAndReadBack();

private:
    // db_ is only set between initTestCase and cleanupTestCase, so every slot that uses this
    // accessor depends on that order.
    Dataset& ds() { return db_->datasets().dsCom; }
    std::unique_ptr<TestDatabase> db_;
};

void TestCatalogueQueries::initTestCase()
{
    // The inserts below are added on top of the manhole_gen.sql script. They give the data-driven
    // rows the edge cases the expected code lists depend on.
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("manhole_gen.sql")});
    // Each elem row tests one filter. C80 is a cover with a system. C0 is a cover without
    // diameters. TN has no wall width. T80H has a ladder ('I'). T80E is only selectable ('I').
    // T80HEAVY weighs 6000, above the 5000 limit. AKS is an AK shaft. B800K has a cunette. BANY
    // has no system and rubber ('G') jointing. VBH is a system 100 base with cunette and system_va
    // 'H'. The csatoltelem rows link C160 to T600 and TN by 'AF-ASZ' but to T80 by 'XX'. NODISPLAY
    // has only a weight.
    db_->exec(QStringLiteral(
        "INSERT INTO elem (tipuskod, elemkod, rendszer, hagcso, illesztes, kunet, system_va, falvtg, tomeg, magassag, "
        "alsoatm, felsoatm, csakvalaszthato) VALUES "
        "('AF', 'C80', '80', NULL, NULL, NULL, NULL, NULL, 100, 160, 625, 625, 'N'),"
        "('AF', 'C0', NULL, NULL, NULL, NULL, NULL, NULL, 100, 160, NULL, NULL, 'N'),"
        "('ASZ', 'TN', '100', NULL, 'C', NULL, NULL, NULL, 400, 600, 1000, 625, 'N'),"
        "('ASZ', 'T80N', '80', NULL, 'C', NULL, NULL, NULL, 300, 600, 800, 625, 'N'),"
        "('ASZ', 'T80H', '80', 'I', 'C', NULL, NULL, 90, 300, 600, 800, 625, 'N'),"
        "('ASZ', 'T80E', '80', 'N', 'C', NULL, NULL, 90, 300, 600, 800, 625, 'I'),"
        "('ASZ', 'T80HEAVY', '80', 'N', 'C', NULL, NULL, 90, 6000, 600, 800, 625, 'N'),"
        "('AGY', 'AKS', 'AK', 'N', 'C', NULL, NULL, 90, 300, 500, 1000, 1000, 'N'),"
        "('AFE', 'B800K', '100', NULL, NULL, 'I', NULL, 90, 800, 800, 1000, 1000, 'N'),"
        "('AFE', 'BANY', NULL, NULL, 'G', 'N', NULL, 90, 800, 900, 1000, 1000, 'N'),"
        "('AFE', 'VBH', '100', NULL, 'C', 'I', 'H', 70, 300, 900, 500, 500, 'N');"
        "INSERT INTO gyartoelem (gyartokod, tipuskod, elemkod) SELECT 'M1', tipuskod, elemkod FROM elem WHERE elemkod "
        "IN ('C80', 'C0', 'TN', 'T80N', 'T80H', 'T80E', 'T80HEAVY', 'AKS', 'B800K', 'BANY', 'VBH');"
        "INSERT INTO csatoltelem VALUES ('AF', 'C160', 'ASZ', 'T600', 'AF-ASZ'), ('AF', 'C160', 'ASZ', 'TN', "
        "'AF-ASZ'), ('AF', 'C160', 'ASZ', 'T80', 'XX');"
        "INSERT INTO elem (tipuskod, elemkod, tomeg) VALUES ('EGY', 'NODISPLAY', 1);"));
}

// Every row queries manufacturer M1 with a weight limit of 5000. It compares the comma-joined
// codes in the order they come back, so each expected string also fixes the sort order.
void TestCatalogueQueries::usableModules_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("wall");
    QTest::addColumn<QString>("flags"); // any of: sandtrap, selectable, allow800, rubber, cunette, ladder
    QTest::addColumn<QString>("codes");
    // C80 is missing although its system is 80. So in 80 a cover that names a system is not
    // offered, and only covers with no system come back.
    QTest::newRow("covers in 80: NULL system only, by diameter, NULL last") << "AF"
                                                                            << "80" << 0 << ""
                                                                            << "C160,C0,MEGRENDELOI";
    QTest::newRow("covers in VA: VA only") << "AF"
                                           << "VA" << 0 << ""
                                           << "VC,VO";
    QTest::newRow("tapers in 100, wall 90") << "ASZ"
                                            << "100" << 90 << ""
                                            << "T600,TN";
    // TN has no wall width, so it still matches wall 120. T600, which is listed for wall 90, drops
    // out.
    QTest::newRow("tapers in 100, wall 120: NULL wall still offered") << "ASZ"
                                                                      << "100" << 120 << ""
                                                                      << "TN";
    QTest::newRow("tapers in 100 with Allow800") << "ASZ"
                                                 << "100" << 90 << "allow800"
                                                 << "T100-80,T600,TN";
    // T80H (ladder), T80E (only selectable) and T80HEAVY (6000 > 5000) are all filtered out here.
    // T80 and T80N remain.
    QTest::newRow("tapers in 80: ladder, selectable and weight filters") << "ASZ"
                                                                         << "80" << 90 << ""
                                                                         << "T80,T80N";
    // Asking for a ladder brings in T80H and drops T80. T80N, whose ladder field is NULL, stays in
    // both lists.
    QTest::newRow("tapers in 80 with ladder") << "ASZ"
                                              << "80" << 90 << "ladder"
                                              << "T80H,T80N";
    QTest::newRow("tapers in 80 including only-selectable") << "ASZ"
                                                            << "80" << 90 << "selectable"
                                                            << "T80,T80E,T80N";
    // In AK, T80N is dropped because its wall width is NULL. Both T80 and T80H come back although
    // the ladder flag is set.
    QTest::newRow("tapers in AK: 80 tapers with a wall width, ladder ignored") << "ASZ"
                                                                               << "AK" << 90 << "ladder"
                                                                               << "T80,T80H";
    // TN has 'C' jointing and disappears with rubber. T600 remains.
    QTest::newRow("tapers with rubber jointing: NULL jointing only") << "ASZ"
                                                                     << "100" << 90 << "rubber"
                                                                     << "T600";
    QTest::newRow("shafts in 100") << "AGY"
                                   << "100" << 90 << ""
                                   << "S250,S500,S1000";
    QTest::newRow("shafts in 100, rubber") << "AGY"
                                           << "100" << 90 << "rubber"
                                           << "S1000G";
    // AKS is an AK shaft in M1's catalogue, yet the list is empty. An empty list still counts as
    // success.
    QTest::newRow("shafts never in AK") << "AGY"
                                        << "AK" << 90 << ""
                                        << "";
    QTest::newRow("bases in 100, flanged") << "AFE"
                                           << "100" << 0 << ""
                                           << "B800,B1100,B1300";
    // BANY has no system and 'G' jointing. It appears only with rubber, sorted after B800.
    QTest::newRow("bases in 100, rubber: NULL jointing and no system") << "AFE"
                                                                       << "100" << 0 << "rubber"
                                                                       << "B800,BANY,B1100,B1300";
    // Both bases with kunet 'I' come back in system 100, including VBH, which also carries
    // system_va 'H'.
    QTest::newRow("bases with cunette") << "AFE"
                                        << "100" << 0 << "cunette"
                                        << "B800K,VBH";
    QTest::newRow("bases in AK are the 100 ones") << "AFE"
                                                  << "AK" << 0 << ""
                                                  << "B800,B1100,B1300";
    QTest::newRow("sinkhole bases without sand trap") << "AFE"
                                                      << "VA" << 0 << "cunette"
                                                      << "VB";
    // With a sand trap, VA gives VBH (system_va 'H') instead of VB.
    QTest::newRow("sinkhole bases with sand trap") << "AFE"
                                                   << "VA" << 0 << "cunette,sandtrap"
                                                   << "VBH";
    QTest::newRow("connectors outside VA") << "CSE"
                                           << "100" << 0 << ""
                                           << "K300,K500,K600,K700,HOZOTT,LYUK";
    QTest::newRow("connectors in VA") << "CSE"
                                      << "VA" << 0 << ""
                                      << "V160";
    QTest::newRow("rings of the manufacturer") << "SZGY"
                                               << "" << 0 << ""
                                               << "R50,R100";
    // A type with no matching rows returns an empty list and still succeeds.
    QTest::newRow("hole types") << "AFLY"
                                << "" << 0 << ""
                                << "";
}

void TestCatalogueQueries::usableModules()
{
    QFETCH(QString, type);
    QFETCH(QString, system);
    QFETCH(int, wall);
    QFETCH(QString, flags);
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    TModuleList list;
    // Splitting an empty flags string gives one empty item, so rows with "" set no flag at all.
    const auto has = [&](const char* flag) { return flags.split(QLatin1Char(',')).contains(QLatin1String(flag)); };
    QVERIFY(QueryUsableModules(ctx, list, type, has("sandtrap"), has("selectable"), has("allow800"), 5000,
                               has("rubber"), has("cunette"), wall, has("ladder"), QStringLiteral("M1"), system));
    QTEST(StackCodes(list), "codes");
    // Every returned module reports the requested type code, so the list never mixes types.
    for (const auto& m : list)
        QCOMPARE(m->TypeCode(), type);
}

// Reading VB must fill the module from its row: ID is the elem rowid, plus display type code,
// weight, height, wall width and lower diameter.
void TestCatalogueQueries::usableModulesFillsObjects()
{
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    TModuleList list;
    QVERIFY(QueryUsableModules(ctx, list, QStringLiteral("AFE"), false, false, false, 5000, false, true, 0, false,
                               QStringLiteral("M1"), QStringLiteral("VA")));
    QCOMPARE(list.size(), size_t(1));
    const auto& vb = static_cast<const TBaseModule&>(*list[0]);
    // db_->count returns the first column of the first row as an int, which here is VB's rowid.
    QCOMPARE(vb.ID, db_->count(QStringLiteral("SELECT rowid FROM elem WHERE elemkod='VB'")));
    QCOMPARE(vb.DisplayTypeCode, QStringLiteral("VAFE"));
    QCOMPARE(vb.Weight, 300);
    QCOMPARE(vb.Height, 700);
    QCOMPARE(vb.WallWidth, 70);
    QCOMPARE(vb.LowerDiameter, 500);
    // A weight limit below every base leaves the list empty; still a success.
    QVERIFY(QueryUsableModules(ctx, list, QStringLiteral("AFE"), false, false, false, 100, false, true, 0, false,
                               QStringLiteral("M1"), QStringLiteral("VA")));
    // The list held VB from the previous call and is now empty. So the query clears its output
    // list before it fills it.
    QVERIFY(list.empty());
}

void TestCatalogueQueries::unknownTypeCodeIsRejected()
{
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    TModuleList list;
    // Filling the list beforehand shows that even a rejected call clears it.
    list.push_back(std::make_unique<TShaftModule>());
    QVERIFY(!QueryUsableModules(ctx, list, QStringLiteral("EGY"), false, false, false, 0, false, false, 0, false,
                                QStringLiteral("M1"), QStringLiteral("100")));
    QVERIFY(list.empty());
}

void TestCatalogueQueries::databaseErrorShowsQueryBox()
{
    TestDatabase broken(QStringList{QStringLiteral("manhole_gen.sql")});
    // Dropping the elem_v view makes the selection query fail. The expected error prefix shows
    // that the message quotes the failing SQL.
    broken.exec(QStringLiteral("DROP VIEW elem_v"));
    ScriptedPrompter prompter;
    prompter.expectPrefix(ScriptedPrompter::Kind::Error,
                          QStringLiteral("Database query error.\r\n(SQL=\"SELECT e.rowid, e.* FROM elem_v e"));
    CatalogueContext ctx{broken.datasets().dsCom, prompter};
    TModuleList list;
    QVERIFY(!QueryUsableModules(ctx, list, QStringLiteral("AFE"), false, false, false, 5000, false, false, 0, false,
                                QStringLiteral("M1"), QStringLiteral("100")));
    // allSeen confirms that the scripted error box was actually shown, not just that the call
    // returned false.
    QVERIFY(prompter.allSeen());
}

void TestCatalogueQueries::allowedModules()
{
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    TModuleList list;
    auto cover = LoadModule(ds(), QStringLiteral("AF"), QStringLiteral("C160"));
    // Only the relations named 'AF-ASZ' from C160 count, so T80 (linked by 'XX') is left out. The
    // result holds ASZ modules.
    QVERIFY(QueryAllowedModules(ctx, QStringLiteral("AF-ASZ"), cover.get(), list));
    QCOMPARE(StackCodes(list), QStringLiteral("T600,TN"));
    QCOMPARE(list[0]->TypeCode(), QStringLiteral("ASZ"));
    // A null source module makes the call fail.
    QVERIFY(!QueryAllowedModules(ctx, QStringLiteral("AF-ASZ"), nullptr, list));
    auto other = LoadModule(ds(), QStringLiteral("AF"), QStringLiteral("VO"));
    // VO has no relation, so the call fails and leaves the output list empty.
    QVERIFY(!QueryAllowedModules(ctx, QStringLiteral("AF-ASZ"), other.get(), list));
    QVERIFY(list.empty());
}

void TestCatalogueQueries::simpleQueries()
{
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    QString code;
    QVERIFY(QueryManufacCode(ctx, 1, code));
    QCOMPARE(code, QStringLiteral("M1"));
    int limit = 0;
    QVERIFY(QueryWeightLimit(ctx, 1, limit));
    QCOMPARE(limit, 5000);
    bool ladder = true;
    QVERIFY(QueryProjectLadder(ctx, 1, ladder));
    // ladder was set to true beforehand, so a false value here proves the query wrote it.
    QVERIFY(!ladder);
    QVERIFY(QuerySectionLadder(ctx, 1, ladder));
    QVERIFY(ladder);
    QVERIFY(QueryMinWeightLimit(ctx, limit));
    QCOMPARE(limit, 300); // the lightest base module (VB, VBH) is the heaviest of the three minimums
    QVERIFY(QueryMaxWeightLimit(ctx, limit));
    QCOMPARE(limit, 6000);
    QString display;
    QVERIFY(QueryDisplayTypeCode(ctx, QStringLiteral("ASZ"), QStringLiteral("VT"), display));
    QCOMPARE(display, QStringLiteral("VAF"));
    // NODISPLAY has no display type code, so the lookup falls back to its own type code EGY and
    // still succeeds.
    QVERIFY(QueryDisplayTypeCode(ctx, QStringLiteral("EGY"), QStringLiteral("NODISPLAY"), display));
    QCOMPARE(display, QStringLiteral("EGY"));
}

// The display text is the base code plus connector data. With no connectors, "ISZAPFOG" is
// appended. With one, "/CSE" and its diameter follow. With more, only the first and last diameters
// count: equal ones give "2x", different ones are joined by ", ", and then " /ÁTF" is added.
void TestCatalogueQueries::displayCSEInfo_data()
{
    QTest::addColumn<QString>("diameters");
    QTest::addColumn<QString>("display");
    QTest::newRow("none") << ""
                          << "B800ISZAPFOG";
    QTest::newRow("one") << "300"
                         << "B800/CSE300";
    QTest::newRow("300 and 300") << "300,300"
                                 << "B800/CSE 2x300 /ÁTF";
    // The two diameters appear compared as text, the greater text first. So 1000 and 800 print as
    // "800, 1000", because "800" sorts after "1000", while 500 and 300 print as "500, 300".
    QTest::newRow("1000 then 800: text order") << "1000,800"
                                               << "B800/CSE800, 1000 /ÁTF";
    QTest::newRow("500 then 300") << "500,300"
                                  << "B800/CSE500, 300 /ÁTF";
    // The middle 500 is ignored. Only 300 (first) and 200 (last) appear.
    QTest::newRow("first and last count") << "300,500,200"
                                          << "B800/CSE300, 200 /ÁTF";
}

void TestCatalogueQueries::displayCSEInfo()
{
    QFETCH(QString, diameters);
    TModuleList modules;
    modules.push_back(std::make_unique<TShaftModule>());
    for (const QString& d : diameters.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto pcu = std::make_unique<TPCUModule>();
        pcu->LowerDiameter = d.toInt();
        modules.push_back(std::move(pcu));
        // Hole modules placed between the connectors must not be counted. The leading shaft module
        // is skipped as well.
        modules.push_back(std::make_unique<TBMCModule>()); // holes are not connectors
    }
    QTEST(QueryDisplayCSEInfo(modules, QStringLiteral("B800")), "display");
    // Á takes two bytes in UTF-8, so this proves the source file's ÁTF literals were read as
    // UTF-8.
    QCOMPARE(QStringLiteral("ÁTF").toUtf8().size(), 4);
}

void TestCatalogueQueries::weightInfo_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("connectors");
    QTest::addColumn<int>("weight");
    // For VB, a second V160 connector raises the weight from 300 to 340. B800 with two connectors
    // stays at its own 800.
    QTest::newRow("sinkhole base without sand trap, one connector") << "VB" << 1 << 300;
    QTest::newRow("sinkhole base without sand trap, two connectors") << "VB" << 2 << 340;
    QTest::newRow("standard base, two connectors") << "B800" << 2 << 800;
}

void TestCatalogueQueries::weightInfo()
{
    QFETCH(QString, base);
    QFETCH(int, connectors);
    ScriptedPrompter prompter;
    CatalogueContext ctx{ds(), prompter};
    TModuleList modules;
    modules.push_back(LoadModule(ds(), QStringLiteral("AFE"), base));
    for (int i = 0; i < connectors; ++i)
        modules.push_back(LoadModule(ds(), QStringLiteral("CSE"), QStringLiteral("V160")));
    QTEST(QueryWeightInfo(ctx, *modules[0], modules[0]->DisplayTypeCode, modules), "weight");
    TPCUModule socket;
    socket.Code = QStringLiteral("LYUK 300");
    // A "LYUK 300" socket queried as CSE weighs 0, whatever the rest of the stack holds.
    QCOMPARE(QueryWeightInfo(ctx, socket, QStringLiteral("CSE"), modules), 0);
}

void TestCatalogueQueries::storeAndReadBack()
{
    TestDatabase db(QStringList{QStringLiteral("manhole_gen.sql")});
    Dataset& ds = db.datasets().dsCom;
    // Manhole 7 is stored with system 100, fenekelemnelkul 'N' and iszapfogo 'I'.
    // QueryWOBasemodule and QuerySludgePit read these two flags back at the end.
    db.exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, rendszer, fenekelemnelkul, iszapfogo) "
                           "VALUES (1, 1, 7, '100', 'N', 'I')"));
    TModuleList modules;
    auto cover = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("MEGRENDELOI"));
    cover->Height = 150;
    // The cover is given a height of 150 and an empty display type code. The stored row shows the
    // display type code becomes AF and the code becomes "MEGRENDELOI 150".
    cover->DisplayTypeCode.clear();
    modules.push_back(std::move(cover));
    modules.push_back(LoadModule(ds, QStringLiteral("ASZ"), QStringLiteral("T600")));
    modules.push_back(LoadModule(ds, QStringLiteral("AFE"), QStringLiteral("BH")));
    auto bmc = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AFEF"), QStringLiteral("F1"));
    modules.push_back(std::move(bmc));
    auto socket = LoadModuleAs<TPCUModule>(ds, QStringLiteral("CSE"), QStringLiteral("LYUK"));
    socket->LowerDiameter = socket->UpperDiameter = 300;
    socket->FallHeight = 20;
    modules.push_back(std::move(socket));
    auto pcu = LoadModuleAs<TPCUModule>(ds, QStringLiteral("CSE"), QStringLiteral("K300"));
    pcu->DirAngle = 90;
    modules.push_back(std::move(pcu));
    auto hole = LoadModuleAs<TBMCModule>(ds, QStringLiteral("AFLY"), QStringLiteral("LYUK"));
    hole->LowerDiameter = hole->UpperDiameter = 200;
    hole->FallHeight = 300;
    hole->DirAngle = 400;
    modules.push_back(std::move(hole));
    for (auto& m : modules)
        m->Count = 1;
    // modules[5] is K300. Its count of 2 is stored in db and later read back as two separate K300
    // entries.
    modules[5]->Count = 2;

    ScriptedPrompter prompter;
    CatalogueContext ctx{ds, prompter};
    QVERIFY(InsertManholeModules(ctx, modules, 1, 1, 7, QStringLiteral("100"), false));
    QCOMPARE(modules[0]->Code, QStringLiteral("MEGRENDELOI 150"));
    // Each stored row is flattened to type;code;display type;display
    // code;count;diameter;fall;angle;weight. Numbers are cast to integer text and NULL becomes
    // "-". Rows are ordered by azon, which follows the insertion order.
    const QString rows = db.value(QStringLiteral(
        "SELECT group_concat(r, ' | ') FROM (SELECT tipuskod || ';' || elemkod || ';' || displaytipuskod || ';' || "
        "displayelemkod || ';' || db || ';' || ifnull(cast(cast(cseatm AS INTEGER) AS TEXT), '-') || ';' || "
        "ifnull(cast(cast(bukas AS INTEGER) AS TEXT), '-') || ';' || ifnull(cast(cast(iranyszog AS INTEGER) AS TEXT), "
        "'-') || ';' || tomeg AS r "
        "FROM aknaelem WHERE aknaazon=7 ORDER BY azon)"));
    // BH's display code reads "2x300" because its first connector (LYUK 300) and last one (K300)
    // both have diameter 300, regardless of K300's count. The F1 cover stores 150 as its diameter.
    QCOMPARE(rows, QStringLiteral("AF;MEGRENDELOI 150;AF;MEGRENDELOI;1;150;-;-;0 | ASZ;T600;ASZ;T600;1;-;-;-;400 | "
                                  "AFE;BH;AFE;BH/CSE 2x300 /ÁTF;1;-;-;-;900 | AFEF;F1;AFEF;F1;1;150;-;-;500 | "
                                  "CSE;LYUK 300;CSE;LYUK 300;1;300;20;0;0 | CSE;K300;CSE;K300;2;300;0;90;10 | "
                                  "AFLY;LYUK;AFLY;LYUK;1;200;300;400;0"));

    TCoverModule stored;
    QVERIFY(QueryManholeModule(ctx, stored, 7, QStringLiteral("AF"), QStringLiteral("100"), false));
    // Reading the cover back strips the " 150" suffix and returns the height as a separate field.
    QCOMPARE(stored.Code, QStringLiteral("MEGRENDELOI"));
    QCOMPARE(stored.Height, 150);
    TBaseModule base;
    QVERIFY(QueryManholeModule(ctx, base, 7, QStringLiteral("AFE"), QStringLiteral("100"), false));
    QCOMPARE(base.Code, QStringLiteral("BH"));
    QCOMPARE(base.Height, 1000);
    QCOMPARE(base.WallWidth, 90);
    TShaftModule none;
    // No AGY module was stored, so the lookup reports failure.
    QVERIFY(!QueryManholeModule(ctx, none, 7, QStringLiteral("AGY"), QStringLiteral("100"), false));

    TModuleList pcus;
    // The last argument caps the entries. 4 returns all three (K300 expanded to two), and 2
    // returns only the first two.
    QVERIFY(QueryManholePCUList(ctx, pcus, 7, 4));
    QCOMPARE(StackCodes(pcus), QStringLiteral("LYUK 300,K300,K300"));
    // The read-back socket's ID is the catalogue rowid of CSE LYUK, not a row matching the stored
    // code "LYUK 300".
    QCOMPARE(pcus[0]->ID, db.count(QStringLiteral("SELECT rowid FROM elem WHERE tipuskod='CSE' AND elemkod='LYUK'")));
    QCOMPARE(static_cast<const TPCUModule&>(*pcus[2]).DirAngle, 90);
    QVERIFY(QueryManholePCUList(ctx, pcus, 7, 2));
    QCOMPARE(pcus.size(), size_t(2));
    TModuleList holes;
    QVERIFY(QueryManholeBMCList(ctx, holes, 7));
    QCOMPARE(holes.size(), size_t(1));
    QCOMPARE(static_cast<const TBMCModule&>(*holes[0]).DirAngle, 400);

    // fenekelemnelkul 'N' gives false, and iszapfogo 'I' gives true.
    QVERIFY(!QueryWOBasemodule(ctx, 7));
    QVERIFY(QuerySludgePit(ctx, 7));
    QVERIFY(DeleteManholeModules(ctx, 7));
    QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM aknaelem WHERE aknaazon=7")), 0);
}

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestCatalogueQueries)
#include "tst_cataloguequeries.moc"
