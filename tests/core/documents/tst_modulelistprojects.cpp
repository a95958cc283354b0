// Module lists and orders in a database of several projects that share module codes: each list holds
// only its own project's pieces and is priced in its own project's currency, rate and price rows,
// and a project added beside the others changes none of their lists.
//
// Beside the projects of tests/fixtures/documents.sql:
//   "Delta" (TORVA like Alpha, EUR at 400 to the forint): S1/M1 with C625, 2 x S1000, B800 and two
//   rubber rings, S1/M2 with a customer sinkhole cover 180 mm thick; the section orders a ladder piece;
//   S1000 has two price rows, the later one 60000 Ft less 10.25 EUR.
//   "Epsilon" (TORVA, HUF): E/E1 with the same customer cover code 200 mm thick.
// The lists are also compared with the database's own list and price views, which define them.

#include "db/access.h"
#include "documents/modulelist.h"
#include "documents/ordermodel.h"
#include "engines.h"
#include "pricing/currencies.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;

namespace {

// Delta's project id; its single section also has id 5, so the "section" data row reuses the
// number and a project node uses kDelta both as its id and as its project.
constexpr int kDelta = 5;

// Rows for projects 5 and 6, their sections 5 and 6, manholes 8 to 10 with their pieces, and two
// S1000 price rows of project 5; the ids follow the fixture's, whose manholes run to 7 as
// listsAreTheViews_data shows. Both projects store the same customer cover code, 180 thick in
// Delta's M2 and 200 in Epsilon's E1, so a list that mixed the projects would show the wrong
// height or an extra row.
const char* const kMoreProjects = R"(
INSERT INTO projekt (azon, megnev, hagcso, gyartokod, vevo, penznemkod, arfolyam, gypenznemkod) VALUES
 (5, 'Delta', 'N', 'TORVA', 'Delta customer', 'EUR', 400, 'HUF'),
 (6, 'Epsilon', 'N', 'TORVA', 'Epsilon customer', 'HUF', 1, 'HUF');
INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES
 (5, 5, 'S1', 5000, 1, 0, 'N'), (6, 6, 'E', 5000, 0, 0, 'N');
INSERT INTO akna (projektazon, szakaszazon, azon, megnev, szintkul, effszintkul, rendszer, falvtg, kunet, illesztes,
                  gumigyurudb, fenekelemnelkul, iszapfogo) VALUES
 (5, 5, 8, 'M1', 3300, 3290, '100', 90, 'N', 'C', 2, 'N', 'N'),
 (5, 5, 9, 'M2', 500, 500, 'SVA', 90, 'N', 'C', 0, 'N', 'N'),
 (6, 6, 10, 'E1', 500, 500, 'SVA', 90, 'N', 'C', 0, 'N', 'N');
INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod, db,
                      cseatm, tomeg) VALUES
 (5, 5, 8, 'AF',  'C625',  'AF',  'C625',                  1, 160, 100),
 (5, 5, 8, 'AGY', 'S1000', 'AGY', 'S1000',                 2, NULL, 740),
 (5, 5, 8, 'AFE', 'B800',  'AFE', 'B800/CSE300, 160 /ÁTF', 1, NULL, 800),
 (5, 5, 9, 'AF',  'MEGRENDELOI 32x32', 'AF', 'MEGRENDELOI 32x32', 1, 180, 0),
 (6, 6, 10, 'AF', 'MEGRENDELOI 32x32', 'AF', 'MEGRENDELOI 32x32', 1, 200, 0);
INSERT INTO ar (projektazon, tipuskod, elemkod, gylistaar, kulonbozet) VALUES
 (5, 'AGY', 'S1000', 40000, 0), (5, 'AGY', 'S1000', 60000, -10.25);
)";

// "elem|menny|osszsuly|osszmagassag|egysegar|osszar", "-" for an empty value.
QStringList ListTexts(const QList<TModListRow>& rows)
{
    // A null field prints as "-"; other values go through QString::number, so whole values lose
    // their decimals (2 as "2") and 279.5 stays "279.5", as the expected texts are written.
    const auto number = [](const Field& field) {
        return field.isNull() ? QStringLiteral("-") : QString::number(field.asFloat());
    };
    QStringList texts;
    // Rows keep the order QueryModuleList gives them; nothing is sorted here, so
    // listHoldsOnlyItsProject checks the order of the rows as well as their contents.
    for (const TModListRow& row : rows)
        texts << QStringList{row.elem,
                             number(row.menny),
                             number(row.osszsuly),
                             number(row.osszmagassag),
                             number(row.egysegar),
                             number(row.osszar)}
                     .join(QLatin1Char('|'));
    return texts;
}

QStringList List(TestDatabase& db, const TDocNode& node, ScriptedPrompter& prompter)
{
    QList<TModListRow> rows;
    // The failure goes through QTest::qFail because QVERIFY returns from the function and so works
    // only in functions returning void.
    if (!QueryModuleList(db.dsCom(), node, rows, prompter)) QTest::qFail("no module list", __FILE__, __LINE__);
    return ListTexts(rows);
}

// The list of a node through the views: the module list view of its level joined with the project's
// prices, sorted, without heights (a view knows no customer cover's thickness).
QStringList ViewList(TestDatabase& db, const TDocNode& node, ScriptedPrompter& prompter)
{
    // Builds each view row as "element|quantity|mass|unit price|total": the display type, then the
    // stored code for customer covers and holes or the display code otherwise; mass is piece mass
    // times quantity with a missing mass counted as 0, and prices come from the price view joined
    // on this project and all four code columns, so another project's price rows for the same
    // codes never join in. For Delta's shaft: 2 x 740 = 1480 and 2 x 139.75 = 279.5.
    const QString sql =
        QStringLiteral("SELECT j.displaytipuskod || ' ' || CASE WHEN j.elemkod LIKE '%MEGRENDELOI%' OR j.elemkod "
                       "LIKE '%LYUK%' THEN j.elemkod ELSE j.displayelemkod END, j.menny, COALESCE(j.tomeg, 0) * "
                       "j.menny, a.ar, a.ar * j.menny FROM %1 j JOIN projektelemar a ON a.projektazon=%2 AND "
                       "a.tipuskod=j.tipuskod AND a.elemkod=j.elemkod AND a.displaytipuskod=j.displaytipuskod AND "
                       "a.displayelemkod=j.displayelemkod WHERE j.%3=%4")
            .arg(ModuleListTable(node.level))
            .arg(node.projectID)
            .arg(ModuleListKeyColumn(node.level))
            .arg(node.id);
    QStringList texts;
    // Field 0 is text; fields 1 to 4 are formatted as ListTexts formats them, null as "-", so both
    // sides compare as plain strings.
    const bool ok = ForEachRow(db.dsCom(), sql, prompter, [&](const Dataset& row) {
        QStringList fields{row.field(0).asString()};
        for (int i = 1; i < 5; ++i)
            fields << (row.field(i).isNull() ? QStringLiteral("-") : QString::number(row.field(i).asFloat()));
        texts << fields.join(QLatin1Char('|'));
    });
    if (!ok) QTest::qFail("the views could not be read", __FILE__, __LINE__);
    // The query has no ORDER BY, so both sides are sorted before they are compared.
    texts.sort();
    return texts;
}

// The list's texts without their heights, sorted.
QStringList WithoutHeights(const QStringList& texts)
{
    QStringList result;
    for (const QString& text : texts) {
        QStringList fields = text.split(QLatin1Char('|'));
        // Index 3 is the height, the one field the views lack: "AGY
        // S1000|2|1480|2000|139.75|279.5" becomes "AGY S1000|2|1480|139.75|279.5".
        fields.removeAt(3);
        result << fields.join(QLatin1Char('|'));
    }
    result.sort();
    return result;
}

// The fourth member, left empty, is the node's name list.
TDocNode Node(TRecordLevel level, int id, int projectID)
{
    return TDocNode{level, id, projectID, {}};
}

} // namespace

// Checks module lists and orders of one project among several; plain_ holds the fixture alone and
// db_ a copy with Delta and Epsilon added, so a list read from both shows whether the new projects
// changed it.
class TestModuleListProjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void listHoldsOnlyItsProject_data();
    void listHoldsOnlyItsProject();
    void otherProjectsKeepTheirLists_data();
    void otherProjectsKeepTheirLists();
    void orderHoldsOnlyItsProject();
    void listsAreTheViews_data();
    void listsAreTheViews();

private:
    std::unique_ptr<TestDatabase> plain_;
    std::unique_ptr<TestDatabase> db_;
    ScriptedPrompter prompter_;
};

void TestModuleListProjects::initTestCase()
{
    // plain_ is not written to after this; db_ is a separate copy that alone receives the extra
    // rows.
    plain_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
    db_ = std::make_unique<TestDatabase>(TestDatabase::CopyOf{*plain_});
    db_->exec(QString::fromUtf8(kMoreProjects));
}

void TestModuleListProjects::cleanup()
{
    // Each test function must leave no scripted prompter message unseen; clearing readies the
    // prompter for the next function.
    QVERIFY(prompter_.allSeen());
    prompter_.clear();
}

void TestModuleListProjects::listHoldsOnlyItsProject_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("expected");
    // Euro prices: the forint list price over 400, rounded to cents, plus the agreed difference of the
    // later price row; the customer cover as thick as this project stores it, listed once.
    const QString cover = QStringLiteral("AF C625|1|100|160|50|50");
    // Height 180 is the thickness Delta's M2 stores; Epsilon's 200 row of the same code must not
    // show here.
    const QString customer = QStringLiteral("AF MEGRENDELOI 32x32|1|0|180|0|0");
    // The later price row sets the unit price: 60000 / 400 = 150, less 10.25 gives 139.75, and 2
    // pieces give 279.5; the earlier 40000 row would have given 100.
    const QString shaft = QStringLiteral("AGY S1000|2|1480|2000|139.75|279.5");
    const QString base = QStringLiteral("AFE B800/CSE300, 160 /ÁTF|1|800|800|225|225");
    const QString rings = QStringLiteral("EGY GUMIGYURU|2|4|-|1.25|2.5");
    // The ladder is the section's own line, so it appears at project and section level but in no
    // manhole's list.
    const QString ladder = QStringLiteral("EGY HAGCSO|1|25|-|10|10");
    // Delta has one section, so its project and section lists hold the same six rows.
    QTest::newRow("project") << 1 << kDelta << QStringList{cover, customer, shaft, base, rings, ladder};
    QTest::newRow("section") << 2 << 5 << QStringList{cover, customer, shaft, base, rings, ladder};
    // M1 stores two rubber rings, listed as the quantity-2 ring row; M2 stores none and lists only
    // its customer cover.
    QTest::newRow("manhole") << 3 << 8 << QStringList{cover, shaft, base, rings};
    QTest::newRow("manhole with a customer cover") << 3 << 9 << QStringList{customer};
}

void TestModuleListProjects::listHoldsOnlyItsProject()
{
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(QStringList, expected);
    // Levels 1, 2 and 3 are cast to TRecordLevel as project, section and manhole, as the data rows
    // name them.
    QCOMPARE(List(*db_, Node(static_cast<TRecordLevel>(level), id, kDelta), prompter_), expected);
}

void TestModuleListProjects::otherProjectsKeepTheirLists_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("projectID");
    // Nodes of the fixture's projects 1 to 4, each read before and after Delta and Epsilon are
    // added.
    QTest::newRow("Alpha") << 1 << 1 << 1;
    QTest::newRow("Alpha S1") << 2 << 1 << 1;
    QTest::newRow("Alpha S2") << 2 << 2 << 1;
    QTest::newRow("Alpha M1") << 3 << 1 << 1;
    QTest::newRow("Alpha a1") << 3 << 4 << 1;
    QTest::newRow("Beta") << 1 << 2 << 2;
    QTest::newRow("Gamma") << 1 << 3 << 3;
    QTest::newRow("Empty") << 1 << 4 << 4;
}

void TestModuleListProjects::otherProjectsKeepTheirLists()
{
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(int, projectID);
    const TDocNode node = Node(static_cast<TRecordLevel>(level), id, projectID);
    const QStringList before = List(*plain_, node, prompter_);
    // Only project 4, which has no sections, may list nothing; an empty list elsewhere would let
    // the comparison pass without checking anything.
    QVERIFY(!before.isEmpty() || projectID == 4);
    QCOMPARE(List(*db_, node, prompter_), before);
}

void TestModuleListProjects::orderHoldsOnlyItsProject()
{
    TCurrencyTable currencies;
    LoadCurrencies(db_->dsCom(), currencies, prompter_);
    // The false flag is showSKKTotal, and the date is fixed so the order does not depend on the
    // day the test runs.
    TOrderContext ctx{db_->dsCom(), prompter_, currencies, false, QDate(2026, 3, 5)};
    TOrder order;
    // A project node carries the project id both as its id and as its project.
    QVERIFY(QueryOrder(ctx, Node(TRecordLevel::Project, kDelta, kDelta), order));
    QCOMPARE(order.currency.code, QStringLiteral("EUR"));
    QCOMPARE(order.sections.size(), 1);
    QCOMPARE(order.sections[0].id, 5);
    QStringList manholes;
    for (const TOrderManhole& manhole : order.sections[0].manholes)
        manholes << manhole.name + QLatin1Char('=') + QString::number(manhole.totals.price);
    // M1's total is 50 + 279.5 + 225 + 2.5 = 557 euro; M2 holds only the customer cover, priced 0.
    QCOMPARE(manholes, (QStringList{"M1=557", "M2=0"}));
    QStringList lines;
    for (const TOrderLine& line : order.modules)
        lines << line.code + QLatin1Char('=') + QString::number(line.quantity) + QLatin1Char('x') +
                     QString::number(line.unitPrice.value_or(-1));
    QCOMPARE(lines, (QStringList{"C625=1x50", "MEGRENDELOI 32x32=1x0", "S1000=2x139.75", "B800=1x225",
                                 "GUMIGYURU=2x1.25", "HAGCSO=1x10"}));
    // 100 + 1480 + 800 + 4 + 25 = 2409: the manholes' pieces plus the section's ladder.
    QCOMPARE(order.totals.mass, qint64(2409));
    // 557 + 0 + 10 for the ladder gives 567.
    QCOMPARE(order.totals.price, 567.0);
    // The ladder is kept apart as the section's own module, not inside a manhole.
    QCOMPARE(order.sections[0].sectionModules.size(), 1);
    QCOMPARE(order.sections[0].sectionModules[0].code, QStringLiteral("HAGCSO"));
}

void TestModuleListProjects::listsAreTheViews_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("projectID");
    // Every project, section and manhole id of both data sets; the arrays give the project of each
    // section and manhole by id, so section 5 and manholes 8 and 9 are Delta's and section 6 and
    // manhole 10 Epsilon's.
    for (int project = 1; project <= 6; ++project)
        QTest::addRow("project %d", project) << 1 << project << project;
    const int sectionProjects[] = {1, 1, 2, 3, 5, 6};
    for (int section = 1; section <= 6; ++section)
        QTest::addRow("section %d", section) << 2 << section << sectionProjects[section - 1];
    const int manholeProjects[] = {1, 1, 1, 1, 1, 2, 3, 5, 5, 6};
    for (int manhole = 1; manhole <= 10; ++manhole)
        QTest::addRow("manhole %d", manhole) << 3 << manhole << manholeProjects[manhole - 1];
}

void TestModuleListProjects::listsAreTheViews()
{
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(int, projectID);
    const TDocNode node = Node(static_cast<TRecordLevel>(level), id, projectID);
    const QStringList expected = ViewList(*db_, node, prompter_);
    // Only the sectionless project 4 may come back empty from the views.
    QVERIFY(!expected.isEmpty() || projectID == 4);
    // The list side drops its heights and is sorted to match the texts ViewList builds.
    QCOMPARE(WithoutHeights(List(*db_, node, prompter_)), expected);
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestModuleListProjects)
#include "tst_modulelistprojects.moc"
