// The summary list document on a small fixture project whose quantities, masses, prices and groups
// are computed by hand (tests/fixtures/documents.sql): module rows and totals for project, section
// and manhole nodes, second-currency totals, the consignation groups with their connections, holes,
// pictures and manhole lists, XML specials typed by the user, and a layout of one page per table.

#include "documents/docpictures.h"
#include "documents/documentfonts.h"
#include "documents/modulelist.h"
#include "documents/printmargins.h"
#include "documents/sumlistdoc.h"
#include "documents/tableprinter.h"
#include "documents/xmltext.h"
#include "engines.h"
#include "pricing/currencies.h"
#include "scriptedprompter.h"
#include "shell/resources.h"
#include "testdatabase.h"

#include <QDomDocument>
#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;

namespace {

// US English locale, so numbers come out with comma thousands separators and dot decimals, as in
// "919,000" and "15,063.00" in the expected rows.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// The names list holds the path from the project down to the node, one name per level, which the
// PROJECT:/SECTION:/MANHOLE: rows echo.
TDocNode Node(TRecordLevel level, int id, int projectID, const QStringList& names)
{
    return TDocNode{level, id, projectID, names};
}

// Only direct children with the tag, in document order; Descendants below walks the whole subtree
// instead.
QList<QDomElement> Children(const QDomElement& parent, const QString& tag)
{
    QList<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        list << e;
    return list;
}

// elementsByTagName searches every descendant in document order, so rows and columns inside nested
// tables are included.
QList<QDomElement> Descendants(const QDomElement& parent, const QString& tag)
{
    QList<QDomElement> list;
    const QDomNodeList nodes = parent.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i)
        list << nodes.at(i).toElement();
    return list;
}

// The texts of a row's own columns, joined by "|".
QString RowText(const QDomElement& row)
{
    QStringList texts;
    // col.text() joins all text below the column, so a column holding a nested table contributes
    // that table's texts run together as one field.
    for (const QDomElement& col : Children(row, QStringLiteral("col")))
        texts << col.text();
    return texts.join(QLatin1Char('|'));
}

// The row whose first column reads `label`, anywhere in the table.
QDomElement RowByLabel(const QDomElement& table, const QString& label)
{
    for (const QDomElement& row : Descendants(table, QStringLiteral("row"))) {
        const QDomElement first = row.firstChildElement(QStringLiteral("col"));
        // A first column with child elements (a nested table) never matches, so only plain-text
        // labels are found; with no match a null element is returned, and RowText on it yields an
        // empty string.
        if (!first.isNull() && first.firstChildElement().isNull() && first.text() == label) return row;
    }
    return {};
}

// The parsed document together with its top-level tables, the direct table children of the root
// element.
struct Parsed {
    QDomDocument doc;
    QList<QDomElement> tables;
};

Parsed Parse(const QStringList& lines)
{
    Parsed parsed;
    QString error;
    int line = 0;
    // A parse failure is only logged with its message and line; the document stays empty, tables
    // is empty, and the table-count checks in the tests then fail.
    if (!parsed.doc.setContent(lines.join(QLatin1Char('\n')), &error, &line)) qWarning() << error << line;
    parsed.tables = Children(parsed.doc.documentElement(), QStringLiteral("table"));
    return parsed;
}

// Module rows of the module list table: framed rows of size 9 that are not bold.
QStringList ModuleRows(const QDomElement& table)
{
    QStringList rows;
    // Only direct rows of the table; rows of nested tables are never counted as module rows.
    for (const QDomElement& row : Children(table, QStringLiteral("row")))
        if (row.attribute(QStringLiteral("fontSize")) == QLatin1String("9") &&
            !row.hasAttribute(QStringLiteral("fontStyleBold")))
            rows << RowText(row);
    return rows;
}

QString TotalText(const QDomElement& table)
{
    // section(..., 1) keeps every field after the label, so "Total:|919,000 [Ft]" gives "919,000
    // [Ft]", and a total spread over several columns keeps its inner '|'.
    return RowText(RowByLabel(table, QStringLiteral("Total:"))).section(QLatin1Char('|'), 1);
}

} // namespace

// All tests share one fixture database and currency table made in initTestCase; the scripted
// prompter keeps its expectations across tests, so a test that sets some must clear them.
class TestSumListDoc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void moduleList_data();
    void moduleList();
    void consignationGroups_data();
    void consignationGroups();
    void customerBlockKeepsTypedText();
    void withoutConsignationPages();
    void eachTableFitsOnePage();
    void failedQueryGivesNoDocument();
    void aggregates();
    void xmlEscape_data();
    void xmlEscape();

private:
    // Builds with the shared database, prompter and currencies; cons adds the consignation tables,
    // showSKK asks for the second-currency total.
    bool build(const TDocNode& node, bool cons, QStringList& lines, bool showSKK = false);
    std::unique_ptr<TestDatabase> db_;
    TCurrencyTable currencies_;
    ScriptedPrompter prompter_;
};

void TestSumListDoc::initTestCase()
{
    // Resources and document fonts are registered before any document is built or laid out.
    InitResources();
    RegisterDocumentFonts();
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
    // Currencies are read once from the fixture; three are expected, matching the Ft, Sk and €
    // signs seen in the rows.
    LoadCurrencies(db_->dsCom(), currencies_, prompter_);
    QCOMPARE(currencies_.count(), 3);
}

bool TestSumListDoc::build(const TDocNode& node, bool cons, QStringList& lines, bool showSKK)
{
    // A fixed date and locale make the DATE: field and every number in the output predictable.
    TSumListContext ctx{db_->dsCom(), prompter_, currencies_, showSKK, kEnglish, QDate(2024, 3, 5)};
    return GenSumListDoc(ctx, node, cons, lines);
}

void TestSumListDoc::moduleList_data()
{
    QTest::addColumn<TDocNode>("node");
    QTest::addColumn<bool>("showSKK");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("path");

    // Quantities summed over the node's manholes; the agreed S1000 price is 5000 below the list.
    QTest::newRow("project") << Node(TRecordLevel::Project, 1, 1, {"Alpha"}) << false
                             << QStringList{"AF C625|4|20,000|80,000",
                                            "AF CUSTOM 150|1|0|0",
                                            "SZGY R50|2|3,000|6,000",
                                            "ASZ T600|3|40,000|120,000",
                                            "AGY S1000|3|50,000|150,000",
                                            "AGY S500|2|30,000|60,000",
                                            "AFE B800/CSE300, 160 /ÁTF|3|90,000|270,000",
                                            "AFE BH/CSE300|1|120,000|120,000",
                                            "CSE K160|3|5,000|15,000",
                                            "CSE K300|4|7,000|28,000",
                                            "AFEF F1|1|50,000|50,000",
                                            "AFLY HOLE|1|8,000|8,000",
                                            "EGY RUBBER RING|8|500|4,000",
                                            "EGY LADDER|2|4,000|8,000"}
                             << QStringLiteral("919,000 [Ft]") << QStringList{"PROJECT:|Alpha"};
    // Section S1 only: AF C625 drops from 4 to 3, and 663,500 is the sum of its ten row totals
    // (60,000 + 6,000 + 120,000 + ... + 8,000).
    QTest::newRow("section") << Node(TRecordLevel::Section, 1, 1, {"Alpha", "S1"}) << false
                             << QStringList{"AF C625|3|20,000|60,000",     "SZGY R50|2|3,000|6,000",
                                            "ASZ T600|3|40,000|120,000",   "AGY S1000|2|50,000|100,000",
                                            "AGY S500|2|30,000|60,000",    "AFE B800/CSE300, 160 /ÁTF|3|90,000|270,000",
                                            "CSE K160|3|5,000|15,000",     "CSE K300|3|7,000|21,000",
                                            "EGY RUBBER RING|7|500|3,500", "EGY LADDER|2|4,000|8,000"}
                             << QStringLiteral("663,500 [Ft]") << QStringList{"PROJECT:|Alpha", "SECTION:|S1"};
    // A single manhole: 20,000 + 40,000 + 60,000 + 90,000 + 5,000 + 7,000 + 1,500 = 223,500.
    QTest::newRow("manhole") << Node(TRecordLevel::Manhole, 3, 1, {"Alpha", "S1", "M10"}) << false
                             << QStringList{"AF C625|1|20,000|20,000",    "ASZ T600|1|40,000|40,000",
                                            "AGY S500|2|30,000|60,000",   "AFE B800/CSE300, 160 /ÁTF|1|90,000|90,000",
                                            "CSE K160|1|5,000|5,000",     "CSE K300|1|7,000|7,000",
                                            "EGY RUBBER RING|3|500|1,500"}
                             << QStringLiteral("223,500 [Ft]")
                             << QStringList{"PROJECT:|Alpha", "SECTION:|S1", "MANHOLE:|M10"};
    // 30126 Sk at 30.126 Sk per euro.
    QTest::newRow("koruna with euro") << Node(TRecordLevel::Project, 2, 2, {"Beta"}) << false
                                      << QStringList{"AGY S500|2|15,063.00|30,126.00"}
                                      << QStringLiteral("30,126.00 [Sk] / 1,000.00 [€]")
                                      << QStringList{"PROJECT:|Beta"};
    // A euro project without showSKK shows one currency only.
    QTest::newRow("euro") << Node(TRecordLevel::Project, 3, 3, {"Gamma"}) << false
                          << QStringList{"AGY S500|1|100.50|100.50"} << QStringLiteral("100.50 [€]")
                          << QStringList{"PROJECT:|Gamma"};
    // 100.50 x 30.126 = 3027.663
    QTest::newRow("euro with koruna") << Node(TRecordLevel::Project, 3, 3, {"Gamma"}) << true
                                      << QStringList{"AGY S500|1|100.50|100.50"}
                                      << QStringLiteral("100.50 [€] / 3,027.66 [Sk]") << QStringList{"PROJECT:|Gamma"};
    // A project without modules has no module rows and a total of 0 without decimals.
    QTest::newRow("no modules") << Node(TRecordLevel::Project, 4, 4, {"Empty"}) << false << QStringList{}
                                << QStringLiteral("0 [Ft]") << QStringList{"PROJECT:|Empty"};
}

void TestSumListDoc::moduleList()
{
    QFETCH(TDocNode, node);
    QFETCH(bool, showSKK);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    QFETCH(QStringList, path);
    QStringList lines;
    // cons is false, so the document must hold the module list table alone.
    QVERIFY(build(node, false, lines, showSKK));
    // The XML declaration is a line of its own, the first entry of the list.
    QCOMPARE(lines.first(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const Parsed parsed = Parse(lines);
    QCOMPARE(parsed.tables.size(), 1);
    const QDomElement table = parsed.tables.first();
    // The title row has an empty first column followed by the title.
    QCOMPARE(RowText(Children(table, QStringLiteral("row")).first()), QStringLiteral("|MODULE LIST"));
    QCOMPARE(ModuleRows(table), rows);
    QCOMPARE(TotalText(table), total);
    QStringList pathRows;
    // Only the labels present are collected, so a project node yields one path row and a manhole
    // node three.
    for (const QString& label : {QStringLiteral("PROJECT:"), QStringLiteral("SECTION:"), QStringLiteral("MANHOLE:")}) {
        const QDomElement row = RowByLabel(table, label);
        if (!row.isNull()) pathRows << RowText(row);
    }
    QCOMPARE(pathRows, path);
    // The header sign follows the fixture project's own currency (projects 1 and 4 Ft, 2 Sk, 3 €),
    // even when a second currency appears in the total.
    const QString sign = node.projectID == 1 || node.projectID == 4 ? QStringLiteral("Ft")
                         : node.projectID == 2                      ? QStringLiteral("Sk")
                                                                    : QStringLiteral("€");
    QVERIFY(!RowByLabel(table, QStringLiteral("Module")).isNull());
    QCOMPARE(RowText(RowByLabel(table, QStringLiteral("Module"))),
             QStringLiteral("Module|Quantity [pcs]|Unit Price [%1]|Total Price [%1]").arg(sign));
    // Every prompt the prompter was told to expect must have appeared; none are scripted here.
    QVERIFY(prompter_.allSeen());
}

void TestSumListDoc::consignationGroups_data()
{
    QTest::addColumn<TDocNode>("node");
    // One entry per form: module label and code, quantity, unit or hole rows, picture, caption,
    // manhole list.
    QTest::addColumn<QStringList>("forms");

    const QString m1 = QStringLiteral("BASEMODULE:|AFE B800;2 [pcs];Outflow|CSE K300|300|0|0/Inflow 1|CSE "
                                      "K160|160|100|90;C000090;Outflow;S1/M1, S1/M2");
    const QString m10 = QStringLiteral(
        "BASEMODULE:|AFE B800;1 [pcs];Outflow|CSE K300|300|0|0/Inflow 1|CSE K160|160|100|270;C000270;Outflow;S1/M10");
    // a1's base module has an outflow and no inflow, so only one unit row is expected.
    const QString a1 = QStringLiteral("BASEMODULE:|AFE BH;1 [pcs];Outflow|CSE K300|300|0|0;C000;Outflow;S2/a1");
    // A cover form lists its AFLY hole rows in place of outflow and inflow rows.
    const QString a1Cover =
        QStringLiteral("BASECOVERMODULE:|AFEF F1;1 [pcs];AFLY HOLE|300|500|700;F030005000700;BaseModule Cover;S2/a1");
    // Manholes by section and name: M1, M10, M2, then B2 (no base module: no form) and a1 with its cover.
    QTest::newRow("project") << Node(TRecordLevel::Project, 1, 1, {"Alpha"}) << QStringList{m1, m10, a1, a1Cover};
    QTest::newRow("section") << Node(TRecordLevel::Section, 1, 1, {"Alpha", "S1"}) << QStringList{m1, m10};
    QTest::newRow("manhole") << Node(TRecordLevel::Manhole, 3, 1, {"Alpha", "S1", "M10"}) << QStringList{m10};
    // B2 has no base module, so cons adds no table for it.
    QTest::newRow("no base module") << Node(TRecordLevel::Manhole, 5, 1, {"Alpha", "S2", "B2"}) << QStringList{};
    QTest::newRow("no manholes") << Node(TRecordLevel::Project, 4, 4, {"Empty"}) << QStringList{};
}

void TestSumListDoc::consignationGroups()
{
    QFETCH(TDocNode, node);
    QFETCH(QStringList, forms);
    QStringList lines;
    // The first table is the module list, so there is one table more than forms.
    QVERIFY(build(node, true, lines));
    const Parsed parsed = Parse(lines);
    QCOMPARE(parsed.tables.size(), forms.size() + 1);
    QStringList found;
    // Starts at 1 to skip the module list table.
    for (qsizetype i = 1; i < parsed.tables.size(); ++i) {
        const QDomElement table = parsed.tables[i];
        QCOMPARE(RowText(Children(table, QStringLiteral("row")).first()), QStringLiteral("|CONSIGNATION FORM"));
        // The path block names the project only.
        QCOMPARE(RowText(RowByLabel(table, QStringLiteral("PROJECT:"))), QStringLiteral("PROJECT:|Alpha"));
        // No SECTION: row on forms, even for section and manhole nodes.
        QVERIFY(RowByLabel(table, QStringLiteral("SECTION:")).isNull());
        QDomElement module = RowByLabel(table, QStringLiteral("BASEMODULE:"));
        const bool base = !module.isNull();
        // A form without a BASEMODULE: row is a cover form; base decides below which unit rows are
        // collected.
        if (!base) module = RowByLabel(table, QStringLiteral("BASECOVERMODULE:"));
        QStringList parts{
            RowText(module),
            RowText(RowByLabel(table, QStringLiteral("Qty to Manufacture:"))).section(QLatin1Char('|'), 1)};
        QStringList units;
        // Descendants also reaches rows inside nested tables, in document order.
        for (const QDomElement& row : Descendants(table, QStringLiteral("row"))) {
            const QString text = RowText(row);
            if (base && (text.startsWith(QLatin1String("Outflow|")) || text.startsWith(QLatin1String("Inflow "))))
                units << text;
            if (!base && text.startsWith(QLatin1String("AFLY"))) units << text;
        }
        parts << units.join(QLatin1Char('/'));
        QString picture;
        for (const QDomElement& col : Descendants(table, QStringLiteral("col"))) {
            const QString source = col.attribute(QStringLiteral("picture"));
            if (source.startsWith(QLatin1String("onfly://"))) {
                picture = source.mid(8);
                QCOMPARE(col.attribute(QStringLiteral("pictureMode")), QStringLiteral("center"));
            }
        }
        parts << picture;
        // The caption is the row after the picture.
        const QList<QDomElement> cols = Descendants(table, QStringLiteral("col"));
        QString caption;
        // The caption is the column right after the picture column in document order; c + 1 < size
        // keeps the lookahead in range.
        for (qsizetype c = 0; c + 1 < cols.size(); ++c)
            if (cols[c].attribute(QStringLiteral("picture")).startsWith(QLatin1String("onfly://")))
                caption = cols[c + 1].text();
        parts << caption;
        const QDomElement listLabel = RowByLabel(table, QStringLiteral("MANHOLE LIST:"));
        // The manholes are listed in the row after the label row; a missing label gives an empty
        // field.
        parts << RowText(listLabel.nextSiblingElement(QStringLiteral("row")));
        found << parts.join(QLatin1Char(';'));
        QVERIFY(!RowByLabel(table, QStringLiteral("Note! Filled in by Manufacturer!")).isNull());
        QVERIFY(!RowByLabel(table, QStringLiteral("Prod. Manager:")).isNull());
    }
    QCOMPARE(found, forms);
    QVERIFY(prompter_.allSeen());
}

void TestSumListDoc::customerBlockKeepsTypedText()
{
    QStringList lines;
    // A project name with XML specials, to see it come back through escaping.
    QVERIFY(build(Node(TRecordLevel::Project, 1, 1, {"Alpha & <Co>"}), true, lines));
    const Parsed parsed = Parse(lines);
    // The module list plus one table for each of the four forms of project 1.
    QCOMPARE(parsed.tables.size(), 5);
    for (const QDomElement& table : parsed.tables) {
        const QDomElement customer = RowByLabel(table, QStringLiteral("CUSTOMER:"));
        // The customer label row also carries the date, formatted as "yyyy. MM. dd.".
        QCOMPARE(RowText(customer), QStringLiteral("CUSTOMER:|DATE:|2024. 03. 05."));
        QCOMPARE(RowText(customer.nextSiblingElement()), QStringLiteral("Kovács & Fia <Kft.>"));
        const QDomElement address = RowByLabel(table, QStringLiteral("ADDRESS:"));
        QCOMPARE(RowText(address), QStringLiteral("ADDRESS:|DESIRED T/P DATE:|2024-05-01"));
        QCOMPARE(RowText(address.nextSiblingElement()), QStringLiteral("Fő utca 1; \"A\" épület"));
        // Transport by the manufacturer: the second box is ticked.
        const QDomElement mode = RowByLabel(table, QStringLiteral("TRANSPORT MODE:"));
        const QList<QDomElement> cols = Children(mode, QStringLiteral("col"));
        // Five columns, with the two check boxes at indexes 1 and 3.
        QCOMPARE(cols.size(), 5);
        QCOMPARE(cols[1].attribute(QStringLiteral("picture")), QStringLiteral("res://cbno"));
        QCOMPARE(cols[3].attribute(QStringLiteral("picture")), QStringLiteral("res://cbyes"));
    }
    QCOMPARE(RowText(RowByLabel(parsed.tables.first(), QStringLiteral("PROJECT:"))),
             QStringLiteral("PROJECT:|Alpha & <Co>"));
    QVERIFY(lines.join(QString()).contains(QStringLiteral("Kovács &amp; Fia &lt;Kft.&gt;")));

    // Transport by the customer ticks the first box.
    QVERIFY(build(Node(TRecordLevel::Project, 2, 2, {"Beta"}), false, lines));
    const QList<QDomElement> cols =
        Children(RowByLabel(Parse(lines).tables.first(), QStringLiteral("TRANSPORT MODE:")), QStringLiteral("col"));
    QCOMPARE(cols[1].attribute(QStringLiteral("picture")), QStringLiteral("res://cbyes"));
    QCOMPARE(cols[3].attribute(QStringLiteral("picture")), QStringLiteral("res://cbno"));
}

void TestSumListDoc::withoutConsignationPages()
{
    QStringList with, without;
    QVERIFY(build(Node(TRecordLevel::Project, 1, 1, {"Alpha"}), true, with));
    QVERIFY(build(Node(TRecordLevel::Project, 1, 1, {"Alpha"}), false, without));
    QCOMPARE(Parse(without).tables.size(), 1);
    // The module list table is the same in both.
    const qsizetype end = without.indexOf(QStringLiteral("</table>"));
    // mid(0, end + 1) includes the closing line, so the two documents must match up to and
    // including it.
    QCOMPARE(with.mid(0, end + 1), without.mid(0, end + 1));
    // Without consignation tables the document ends right after the module list with the root's
    // closing tag.
    QCOMPARE(without.last(), QStringLiteral("</tables>"));
}

void TestSumListDoc::eachTableFitsOnePage()
{
    QStringList lines;
    QVERIFY(build(Node(TRecordLevel::Project, 1, 1, {"Alpha"}), true, lines));
    TImagePrinter printer(600, 210, 297);
    TTablePrinter tp(printer);
    TDocPictureDrawer pictures;
    pictures.Attach(tp);
    SetupDocumentPrinter(tp);
    tp.SetTableDef(lines);
    // Four forms plus the module list give five tables, and each must take exactly one page.
    QCOMPARE(tp.PageCount(), 5);
}

void TestSumListDoc::failedQueryGivesNoDocument()
{
    TestDatabase broken({QStringLiteral("documents.sql")});
    // Dropping table ar makes the generator's query fail.
    broken.exec(QStringLiteral("DROP TABLE ar"));
    TSumListContext ctx{broken.dsCom(), prompter_, currencies_, false, kEnglish, QDate(2024, 3, 5)};
    // Prefilled so the test can show a failed build leaves the list empty.
    QStringList lines{QStringLiteral("old")};
    prompter_.expectPrefix(ScriptedPrompter::Kind::Error, QStringLiteral("Database query error."));
    QVERIFY(!GenSumListDoc(ctx, Node(TRecordLevel::Project, 1, 1, {"Alpha"}), true, lines));
    QVERIFY(lines.isEmpty());
    QVERIFY(prompter_.allSeen());
    // Clears expectations so later tests start with none.
    prompter_.clear();
}

void TestSumListDoc::aggregates()
{
    QList<TModListRow> rows;
    QVERIFY(QueryModuleList(db_->dsCom(), Node(TRecordLevel::Project, 1, 1, {"Alpha"}), rows, prompter_));
    // The same 14 module rows the project case of moduleList shows.
    QCOMPARE(rows.size(), 14);
    TModListAggregates sums = ComputeModListAggregates(rows);
    QCOMPARE(sums.mass, qint64(8576));
    QCOMPARE(sums.price, 919000.0);
    // Mass in kg with thousands separators and no decimals.
    QCOMPARE(AggrWeightText(sums.mass, kEnglish), QStringLiteral("8,576 [kg]"));
    QCOMPARE(AggrPriceText(sums.price, QStringLiteral("HUF"), currencies_, false, kEnglish),
             QStringLiteral("919,000 [Ft]"));
    // 30,126 Sk at 30.126 Sk per euro gives 1,000.00 €.
    QCOMPARE(AggrPriceText(30126, QStringLiteral("SKK"), currencies_, false, kEnglish),
             QStringLiteral("30,126.00 [Sk] / 1,000.00 [€]"));
    // Heights: the customer cover takes its stored thickness; connectors have none.
    QStringList heights;
    for (const TModListRow& row : rows)
        heights << NumericFieldGetText(row.osszmagassag, kEnglish);
    QCOMPARE(heights, (QStringList{"640", "150", "100", "1,800", "3,000", "1,000", "2,400", "1,000", "", "", "150", "",
                                   "", ""}));
    // A mass with decimals is left out of the aggregate; an empty price counts 0.
    rows = {TModListRow{QStringLiteral("X"),
                        {},
                        Field(QStringLiteral("osszsuly"), Field::Type::Float, 0, 12.5, "12.5"),
                        {},
                        {},
                        {}},
            TModListRow{QStringLiteral("Y"),
                        {},
                        Field(QStringLiteral("osszsuly"), Field::Type::Integer, 7, 7, "7"),
                        {},
                        {},
                        Field(QStringLiteral("osszar"), Field::Type::Float, 0, 1.25, "1.25")}};
    sums = ComputeModListAggregates(rows);
    // Only Y's integer mass of 7 counts; X's 12.5 is left out.
    QCOMPARE(sums.mass, qint64(7));
    // X's empty price counts 0, so the sum is Y's 1.25.
    QCOMPARE(sums.price, 1.25);
    const QList<TModListRow> none;
    // An empty row list gives mass 0, shown as "0 [kg]".
    QCOMPARE(AggrWeightText(ComputeModListAggregates(none).mass, kEnglish), QStringLiteral("0 [kg]"));
}

void TestSumListDoc::xmlEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << QStringLiteral("Fő utca 1") << QStringLiteral("Fő utca 1");
    // All five XML specials are replaced by their entities.
    QTest::newRow("specials") << QStringLiteral("A & B <\"C\"> 'D'")
                              << QStringLiteral("A &amp; B &lt;&quot;C&quot;&gt; &apos;D&apos;");
    // The literal is split because a hex escape takes every following hex digit, so "\x01b" would
    // be one character; the control character is dropped while the tab stays.
    QTest::newRow("control") << QStringLiteral("a\x01"
                                               "b\tc")
                             << QStringLiteral("ab\tc");
}

void TestSumListDoc::xmlEscape()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(XmlEscape(text), escaped);
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestSumListDoc)
#include "tst_sumlistdoc.moc"
