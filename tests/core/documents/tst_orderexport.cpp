// The order files on the fixture project of tests/fixtures/documents.sql: the JSON's module lines,
// quantities, prices and totals against the module list, the connectors and cover holes against the
// stored rows, the consignation groups, names exactly as stored, the spreadsheet file line by line,
// the JSON Schema the package ships (checked by a standard validator, which must also refuse broken
// files), LibreOffice Calc reading the spreadsheet file, and files replaced only when complete.

#include "documents/conshelper.h"
#include "documents/modulelist.h"
#include "documents/ordercsv.h"
#include "documents/orderexport.h"
#include "documents/orderjson.h"
#include "documents/orderstrings.h"
#include "engines.h"
#include "filesizelimit.h"
#include "pricing/currencies.h"
#include "pricing/dualtotals.h"
#include "projectfixture.h"
#include "requiredtool.h"
#include "scriptedprompter.h"
#include "shell/rounding.h"
#include "testdatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;

namespace {

// Fixture project Alpha as a project node: id 1 in project 1, with its name as the node's name
// list.
const TDocNode kAlpha{TRecordLevel::Project, 1, 1, {"Alpha"}};
// Schema file in the source tree, passed to the validator script as its first argument.
const QString kSchema = QStringLiteral(KELVADA_SOURCE_DIR "/data/schema/kelvada-order.schema.json");

TDocNode Node(TRecordLevel level, int id, int projectID)
{
    return TDocNode{level, id, projectID, {}};
}

// Reads a node's order with currencies loaded from the same database and a fixed creation date, so
// the "created" field is the same on every run; showSKKTotal is passed through unchanged. A failed
// query fails the running test through QTest::qFail, and the order is returned as it stands.
TOrder ReadOrder(TestDatabase& db, const TDocNode& node, ScriptedPrompter& prompter, bool showSKKTotal = false)
{
    TCurrencyTable currencies;
    LoadCurrencies(db.dsCom(), currencies, prompter);
    TOrderContext ctx{db.dsCom(), prompter, currencies, showSKKTotal, QDate(2026, 3, 5)};
    TOrder order;
    if (!QueryOrder(ctx, node, order)) QTest::qFail("the order could not be read", __FILE__, __LINE__);
    return order;
}

// The order's JSON bytes parsed back; a parse error fails the test, and the caller gets
// document.object(), an empty object when the document holds no object.
QJsonObject Json(const TOrder& order)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(OrderToJson(order), &error);
    if (error.error != QJsonParseError::NoError) QTest::qFail("the JSON does not parse", __FILE__, __LINE__);
    return document.object();
}

// The node's module list, the reference that the order's lines and totals are compared with.
QList<TModListRow> ModuleList(TestDatabase& db, const TDocNode& node, ScriptedPrompter& prompter)
{
    QList<TModListRow> rows;
    if (!QueryModuleList(db.dsCom(), node, rows, prompter)) QTest::qFail("no module list", __FILE__, __LINE__);
    return rows;
}

// What the JSON must hold for a list amount: null for an empty field, otherwise the value rounded
// half up to the currency's decimal places.
QJsonValue Amount(const Field& field, int precision)
{
    return field.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(RoundHalfUp(field.asFloat(), precision));
}

// The expected second-currency amount: null for an empty field or an order without a second
// currency, otherwise the dual total of the amount in the order's currency; in the koruna project
// 30126 Sk gives 1000.
QJsonValue Second(const Field& field, const TOrderCurrency& currency)
{
    if (field.isNull() || currency.secondCode.isEmpty()) return QJsonValue::Null;
    return GetDualTotal(field.asFloat(), currency.code, currency.showSKKTotal, currency.table).amount;
}

// The lines of the JSON against the module list's rows, field by field.
void CompareLines(const QJsonArray& lines, const QList<TModListRow>& rows, const TOrderCurrency& currency,
                  const QString& where)
{
    // Sizes are checked first: QVERIFY2 returns on failure, so the loop never indexes past the
    // shorter side.
    QVERIFY2(lines.size() == rows.size(), qPrintable(where));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject line = lines[i].toObject();
        const TModListRow& row = rows[i];
        const QString at = where + QStringLiteral(" line %1").arg(i);
        // The module text must be what ModCodeGetText derives from the list's element text.
        QVERIFY2(line[QStringLiteral("module")].toString() == ModCodeGetText(row.elem), qPrintable(at));
        // The list's element text can be built from the display pair or from the stored pair of
        // type and code, so a line passes when either pair, joined by a space, equals it.
        QVERIFY2(line[QStringLiteral("displayType")].toString() + QLatin1Char(' ') +
                             line[QStringLiteral("displayCode")].toString() ==
                         row.elem ||
                     line[QStringLiteral("type")].toString() + QLatin1Char(' ') +
                             line[QStringLiteral("code")].toString() ==
                         row.elem,
                 qPrintable(at));
        // Quantities compare as integers and masses as exact doubles, since both come from the
        // same stored rows.
        QVERIFY2(line[QStringLiteral("quantity")].toInteger() == row.menny.asInt64(), qPrintable(at));
        QVERIFY2(line[QStringLiteral("mass")].toDouble() == row.osszsuly.asFloat(), qPrintable(at));
        // Prices must carry the rounding Amount applies, so a list price with more decimals than
        // the currency allows must appear rounded.
        QVERIFY2(line[QStringLiteral("unitPrice")] == Amount(row.egysegar, currency.precision), qPrintable(at));
        QVERIFY2(line[QStringLiteral("totalPrice")] == Amount(row.osszar, currency.precision), qPrintable(at));
        // Each line carries its own second total; in an order without a second currency it must be
        // null.
        QVERIFY2(line[QStringLiteral("secondTotalPrice")] == Second(row.osszar, currency), qPrintable(at));
    }
}

void CompareTotals(const QJsonObject& totals, const QList<TModListRow>& rows, const TOrderCurrency& currency,
                   const QString& where)
{
    // Sums come from the module list by ComputeModListAggregates, not from the JSON, so totals
    // that dropped or doubled a line would differ.
    const TModListAggregates sums = ComputeModListAggregates(rows);
    QVERIFY2(totals[QStringLiteral("mass")].toInteger() == sums.mass, qPrintable(where));
    // The total price is the rounded sum of the unrounded line prices.
    QVERIFY2(totals[QStringLiteral("price")].toDouble() == RoundHalfUp(sums.price, currency.precision),
             qPrintable(where));
    // The second total is converted from the unrounded sum, as Second converts one line.
    const QJsonValue second =
        currency.secondCode.isEmpty()
            ? QJsonValue(QJsonValue::Null)
            : QJsonValue(GetDualTotal(sums.price, currency.code, currency.showSKKTotal, currency.table).amount);
    QVERIFY2(totals[QStringLiteral("secondPrice")] == second, qPrintable(where));
}

QJsonArray Sections(const QJsonObject& order)
{
    // Sections sit under project.sections; a missing key yields an empty array.
    return order[QStringLiteral("project")].toObject()[QStringLiteral("sections")].toArray();
}

QJsonObject FindManhole(const QJsonObject& order, const QString& name)
{
    // Searches every section; the first manhole with the name wins, and an empty object, which
    // callers test with isEmpty, means none matched.
    for (const QJsonValue& section : Sections(order))
        for (const QJsonValue& manhole : section.toObject()[QStringLiteral("manholes")].toArray())
            if (manhole.toObject()[QStringLiteral("name")].toString() == name) return manhole.toObject();
    return {};
}

// "row code diameter fall angle" of each connector, joined by "|".
QString ConnectorsText(const QJsonArray& connectors)
{
    QStringList texts;
    for (const QJsonValue& value : connectors) {
        const QJsonObject c = value.toObject();
        // Missing keys read as 0 or an empty string, so a connector without a field still prints
        // in place, e.g. "2 K160 160 100 90".
        texts << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(c[QStringLiteral("row")].toInt())
                     .arg(c[QStringLiteral("code")].toString())
                     .arg(c[QStringLiteral("diameter")].toInt())
                     .arg(c[QStringLiteral("fallHeight")].toInt())
                     .arg(c[QStringLiteral("directionAngle")].toInt());
    }
    return texts.join(QLatin1Char('|'));
}

// The stored connector rows of a manhole, each row as many times as its quantity.
QString StoredConnectors(TestDatabase& db, int manholeID)
{
    QStringList texts;
    // Counts the manhole's connector rows (type CSE); each row is then read alone by OFFSET in
    // azon order, the order the written connectors must follow.
    const int rows =
        db.count(QStringLiteral("SELECT COUNT(*) FROM aknaelem WHERE aknaazon=%1 AND tipuskod='CSE'").arg(manholeID));
    for (int i = 0; i < rows; ++i) {
        // One row as "quantity code diameter fall angle", the numbers cast to integers so they
        // print as the JSON's integers do.
        const QString row = db.value(QStringLiteral("SELECT db || ' ' || elemkod || ' ' || CAST(cseatm AS INTEGER) || "
                                                    "' ' || CAST(bukas AS INTEGER) || ' ' || CAST(iranyszog AS "
                                                    "INTEGER) FROM aknaelem WHERE aknaazon=%1 AND tipuskod='CSE' "
                                                    "ORDER BY azon LIMIT 1 OFFSET %2")
                                         .arg(manholeID)
                                         .arg(i));
        // The leading quantity says how many connectors this row stands for; a row of quantity 0
        // adds none.
        const int pieces = row.section(QLatin1Char(' '), 0, 0).toInt();
        // Each piece gets the next running row number and the list stops at four entries, so even
        // a quantity of 1000000000 ends at once; K300 then K160 of quantity 2 give "1 K300 300 0
        // 0|2 K160 160 100 90|3 K160 160 100 90".
        for (int p = 0; p < pieces && texts.size() < 4; ++p)
            texts << QStringLiteral("%1 %2").arg(texts.size() + 1).arg(row.section(QLatin1Char(' '), 1));
    }
    return texts.join(QLatin1Char('|'));
}

// The fields of a spreadsheet file's lines (RFC 4180: ";" between fields, quotes doubled inside
// quoted fields, line breaks allowed there).
QList<QStringList> ParseCsv(const QString& text)
{
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    // quoted is true between an opening quote and its closing quote; inside, ";" and line breaks
    // belong to the field.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character and both are consumed:
            // "a;1 ""x""" reads as a;1 "x".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            fields << field;
            lines << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last line without a final CRLF is still kept; text ending in CRLF adds no empty line.
    if (!field.isEmpty() || !fields.isEmpty()) lines << (fields << field);
    return lines;
}

// What a spreadsheet shows of a text field: a field written as a formula giving a text, ="...", shows
// that text.
QString SpreadsheetText(const QString& field)
{
    // Text shorter than three characters or not of the form ="..." is returned unchanged;
    // otherwise the wrapper is stripped and doubled quotes are undoubled, so ="007" gives 007 and
    // ="=1+1" gives =1+1.
    if (field.size() < 3 || !field.startsWith(QLatin1String("=\"")) || !field.endsWith(QLatin1Char('"'))) return field;
    return field.mid(2, field.size() - 3).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

QString CsvNumberText(double value, int decimals, QChar separator)
{
    // Fixed decimals with the point replaced by the separator: 139.75 with 2 decimals and ","
    // gives "139,75".
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), separator);
}

// The spreadsheet file's fields of a JSON line.
QStringList ExpectedCsvLine(const QStringList& names, const QJsonObject& line, int precision, int secondPrecision,
                            bool second, QChar separator)
{
    // Null prices become empty fields, not "0".
    const auto amount = [&](const QJsonValue& value, int decimals) {
        return value.isNull() ? QString() : CsvNumberText(value.toDouble(), decimals, separator);
    };
    const double mass = line[QStringLiteral("mass")].toDouble();
    // Fields follow the file's columns: the three names, type, code, module, quantity, mass, unit
    // and total price, then the second total when the order has a second currency.
    QStringList fields = names;
    fields << line[QStringLiteral("type")].toString() << line[QStringLiteral("code")].toString()
           << line[QStringLiteral("module")].toString() << QString::number(line[QStringLiteral("quantity")].toInteger())
           << (mass == std::floor(mass) ? QString::number(static_cast<qint64>(mass))
                                        : CsvNumberText(mass, 2, separator))
           << amount(line[QStringLiteral("unitPrice")], precision)
           << amount(line[QStringLiteral("totalPrice")], precision);
    if (second) fields << amount(line[QStringLiteral("secondTotalPrice")], secondPrecision);
    return fields;
}

struct ToolRun {
    // RunTool reports -1 for a process that did not exit normally.
    int code = -1;
    QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments, const QString& home = {})
{
    QProcess process;
    // With a home folder given, HOME points to it and LC_ALL is C.UTF-8, so the tool keeps its
    // user files in that folder and runs under a fixed locale.
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(env);
    }
    // Standard error is merged into the output, so a failure message carries whatever the tool
    // printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to 180000 ms, three minutes; the exit code counts only on a normal exit.
    process.waitForFinished(180000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// Validates a file against the schema with the JSON Schema validator of the Python library; the schema
// itself is checked first.
const char kValidator[] = "import json, sys, jsonschema\n"
                          "schema = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                          "jsonschema.Draft202012Validator.check_schema(schema)\n"
                          "validator = jsonschema.Draft202012Validator(schema, "
                          "format_checker=jsonschema.Draft202012Validator.FORMAT_CHECKER)\n"
                          "errors = list(validator.iter_errors(json.load(open(sys.argv[2], encoding='utf-8'))))\n"
                          "for error in errors: print(list(error.absolute_path), error.message)\n"
                          "sys.exit(1 if errors else 0)\n";

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The file is truncated first, then the whole buffer must be written; QVERIFY and QCOMPARE
    // return from this void helper on failure.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A cell of a flat OpenDocument spreadsheet: its value type, value and text.
struct Cell {
    // The cell's office:value-type, such as "string" or "float".
    QString type;
    // The cell's office:value, empty when the cell has no such attribute.
    QString value;
    // The shown text, with its paragraphs joined by line breaks.
    QString text;
};

// The rows of the first table of a flat OpenDocument spreadsheet (".fods"), repeated cells expanded.
QList<QList<Cell>> ReadFods(const QString& path)
{
    QList<QList<Cell>> rows;
    QFile file(path);
    // A file that cannot be opened gives no rows, which the caller's size check turns into a
    // failure.
    if (!file.open(QIODevice::ReadOnly)) return rows;
    QXmlStreamReader xml(&file);
    Cell cell;
    // repeat is how many columns the current cell stands for; paragraphs counts the paragraphs of
    // the current cell.
    int repeat = 1;
    int paragraphs = 0;
    bool inCell = false;
    bool inParagraph = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each row start opens an empty row; cells are appended to the last row as they end.
        if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("table:table-row")) {
            rows.append(QList<Cell>());
        } else if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("table:table-cell")) {
            const QXmlStreamAttributes a = xml.attributes();
            cell = {a.value(QLatin1String("office:value-type")).toString(),
                    a.value(QLatin1String("office:value")).toString(), QString()};
            // A missing or zero number-columns-repeated counts as 1.
            repeat = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            inCell = true;
            paragraphs = 0;
        } else if (inCell && xml.isStartElement() && xml.qualifiedName() == QLatin1String("text:p")) {
            // Paragraphs after the first are preceded by a line break, so a text with a line break
            // reads back as written.
            if (paragraphs++ > 0) cell.text += QLatin1Char('\n');
            inParagraph = true;
        } else if (inCell && xml.isStartElement() && xml.qualifiedName() == QLatin1String("text:s")) {
            // text:s stands for text:c spaces, at least one.
            cell.text +=
                QString(std::max(1, xml.attributes().value(QLatin1String("text:c")).toInt()), QLatin1Char(' '));
        } else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("text:p")) {
            inParagraph = false;
        } else if (inParagraph && xml.isCharacters()) {
            cell.text += xml.text();
        } else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("table:table-cell")) {
            // A run of 100 or more repeated cells is dropped rather than expanded, and a cell
            // before any row start adds nothing.
            if (repeat < 100 && !rows.isEmpty())
                for (int i = 0; i < repeat; ++i)
                    rows.last().append(cell);
            inCell = false;
        } else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("table:table")) {
            // Reading stops at the end of the first table.
            break;
        }
    }
    return rows;
}

// The groups as text: kind, module, quantity, project, names, manhole ids and units.
QStringList GroupsText(const TConsHelperList& groups)
{
    QStringList texts;
    for (const auto& group : groups) {
        QStringList units;
        for (const auto& unit : group->Units) {
            // Each unit is read as a TPCUModule and printed as type, code, lower diameter, fall
            // height and angle.
            const auto& pcu = static_cast<const TPCUModule&>(*unit);
            units << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(pcu.TypeCode(), pcu.Code)
                         .arg(pcu.LowerDiameter)
                         .arg(pcu.FallHeight)
                         .arg(pcu.DirAngle);
        }
        QStringList ids;
        for (const int id : group->ManholeIDs)
            ids << QString::number(id);
        // A group is named by its base module, or by its cover module when it has no base module.
        const TModule& module = group->BaseModule ? *group->BaseModule : *group->CoverModule;
        // One text per group holds everything both group builders must agree on, so QCOMPARE of
        // the lists shows the first group that differs.
        texts << QStringLiteral("%1 %2 x%3 %4 [%5] [%6] [%7]")
                     .arg(module.TypeCode(), module.GetCode())
                     .arg(group->Quantity)
                     .arg(group->ProjectName, group->ManholeNames.join(QLatin1Char(',')), ids.join(QLatin1Char(',')),
                          units.join(QLatin1Char(',')));
    }
    return texts;
}

} // namespace

// Tests the order's JSON and spreadsheet files against the module list, the stored rows and the
// summary document's groups; db_ keeps the fixture unchanged, and each test that alters data works
// on a TestDatabase copy of it.
class TestOrderExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void modulesAndTotalsEqualTheModuleList_data();
    void modulesAndTotalsEqualTheModuleList();
    void knownFigures();
    void orderOfOneManholeHoldsOnlyIt();
    void connectorsAreTheStoredRows_data();
    void connectorsAreTheStoredRows();
    void consignationGroups();
    void groupsAsTheSummaryDocumentMakesThem_data();
    void groupsAsTheSummaryDocumentMakesThem();
    void groupsOfGeneratedManholes();
    void manholeAndProjectData();
    void namesExactlyAsStored_data();
    void namesExactlyAsStored();
    void csvText_data();
    void csvText();
    void csvHasTheSameLines_data();
    void csvHasTheSameLines();
    void schemaValidatesTheOutput();
    void schemaRefusesBrokenFiles_data();
    void schemaRefusesBrokenFiles();
    void libreOfficeReadsTheCsv_data();
    void libreOfficeReadsTheCsv();
    void failedWriteKeepsTheOldFile();
    void queryErrorWritesNothing();

private:
    std::unique_ptr<TestDatabase> db_;
    ScriptedPrompter prompter_;
};

void TestOrderExport::initTestCase()
{
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
}

void TestOrderExport::cleanup()
{
    // Undoes the decimal separators the spreadsheet tests set, so later tests see the default
    // strings; then every scripted prompter message must have been shown.
    ResetResStrings();
    QVERIFY(prompter_.allSeen());
    prompter_.clear();
}

void TestOrderExport::modulesAndTotalsEqualTheModuleList_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("projectID");
    QTest::addColumn<bool>("showSKKTotal");
    // Rows cover each level, a manhole without base module, a koruna project, a euro project with
    // and without koruna totals, and the sectionless project 4.
    QTest::newRow("project") << 1 << 1 << 1 << false;
    QTest::newRow("section with ladders") << 2 << 1 << 1 << false;
    QTest::newRow("section with a cover hole") << 2 << 2 << 1 << false;
    QTest::newRow("manhole") << 3 << 4 << 1 << false;
    QTest::newRow("manhole without base module") << 3 << 5 << 1 << false;
    QTest::newRow("koruna project") << 1 << 2 << 2 << false;
    QTest::newRow("euro project with koruna totals") << 1 << 3 << 3 << true;
    QTest::newRow("euro project") << 1 << 3 << 3 << false;
    QTest::newRow("project without sections") << 1 << 4 << 4 << false;
}

void TestOrderExport::modulesAndTotalsEqualTheModuleList()
{
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(int, projectID);
    QFETCH(bool, showSKKTotal);
    const TDocNode node = Node(static_cast<TRecordLevel>(level), id, projectID);
    const TOrder order = ReadOrder(*db_, node, prompter_, showSKKTotal);
    const QJsonObject json = Json(order);
    const QJsonObject project = json[QStringLiteral("project")].toObject();
    // The top-level lines and totals compare with the node's own list, whatever the node's level.
    CompareLines(project[QStringLiteral("modules")].toArray(), ModuleList(*db_, node, prompter_), order.currency,
                 QStringLiteral("order"));
    CompareTotals(project[QStringLiteral("totals")].toObject(), ModuleList(*db_, node, prompter_), order.currency,
                  QStringLiteral("order totals"));
    int manholes = 0;
    for (const QJsonValue& sectionValue : Sections(json)) {
        const QJsonObject section = sectionValue.toObject();
        const int sectionID = section[QStringLiteral("id")].toInt();
        // A manhole order holds one manhole of its section, so section totals are compared with
        // the whole section's list only for project and section orders.
        if (node.level != TRecordLevel::Manhole)
            CompareTotals(section[QStringLiteral("totals")].toObject(),
                          ModuleList(*db_, Node(TRecordLevel::Section, sectionID, projectID), prompter_),
                          order.currency, QStringLiteral("section %1").arg(sectionID));
        for (const QJsonValue& manholeValue : section[QStringLiteral("manholes")].toArray()) {
            const QJsonObject manhole = manholeValue.toObject();
            // Every manhole in the file is checked against its own list, both lines and totals.
            const TDocNode manholeNode = Node(TRecordLevel::Manhole, manhole[QStringLiteral("id")].toInt(), projectID);
            const QList<TModListRow> rows = ModuleList(*db_, manholeNode, prompter_);
            const QString where = QStringLiteral("manhole ") + manhole[QStringLiteral("name")].toString();
            CompareLines(manhole[QStringLiteral("modules")].toArray(), rows, order.currency, where);
            CompareTotals(manhole[QStringLiteral("totals")].toObject(), rows, order.currency, where);
            ++manholes;
        }
    }
    // The manholes written must be all those under the node: found by the level's key column, or
    // by the manhole's own id for a manhole, so a manhole order counts exactly one.
    const QString key = node.level == TRecordLevel::Manhole ? QStringLiteral("azon") : ModuleListKeyColumn(node.level);
    QCOMPARE(manholes, db_->count(QStringLiteral("SELECT COUNT(*) FROM akna WHERE %1=%2").arg(key).arg(id)));
}

void TestOrderExport::knownFigures()
{
    // Alpha's order is in forint and has no second currency.
    const QJsonObject alpha = Json(ReadOrder(*db_, kAlpha, prompter_));
    QCOMPARE(alpha[QStringLiteral("format")].toString(), QStringLiteral("kelvada-order"));
    QCOMPARE(alpha[QStringLiteral("version")].toInt(), 1);
    // The date ReadOrder's context sets.
    QCOMPARE(alpha[QStringLiteral("created")].toString(), QStringLiteral("2026-03-05"));
    QCOMPARE(alpha[QStringLiteral("secondCurrency")], QJsonValue(QJsonValue::Null));
    const QJsonObject project = alpha[QStringLiteral("project")].toObject();
    QCOMPARE(project[QStringLiteral("totals")].toObject(),
             (QJsonObject{{"mass", 8576}, {"price", 919000}, {"secondPrice", QJsonValue::Null}}));
    // The agreed price of S1000 (5000 below its list price) in all three of them.
    const QJsonObject s1000 = project[QStringLiteral("modules")].toArray()[4].toObject();
    QCOMPARE(s1000[QStringLiteral("code")].toString(), QStringLiteral("S1000"));
    QCOMPARE(s1000[QStringLiteral("quantity")].toInt(), 3);
    QCOMPARE(s1000[QStringLiteral("unitPrice")].toInt(), 50000);
    QCOMPARE(s1000[QStringLiteral("totalPrice")].toInt(), 150000);
    // Section S1 orders two ladder pieces of its own; its manholes' lines and its own make its total.
    const QJsonObject s1 = Sections(alpha)[0].toObject();
    QCOMPARE(s1[QStringLiteral("name")].toString(), QStringLiteral("S1"));
    const QJsonArray own = s1[QStringLiteral("sectionModules")].toArray();
    // S1's own modules are one ladder line of two pieces, 8000 in price and 50 in mass.
    QCOMPARE(own.size(), 1);
    QCOMPARE(own[0].toObject()[QStringLiteral("module")].toString(), QStringLiteral("EGY LADDER"));
    QCOMPARE(own[0].toObject()[QStringLiteral("quantity")].toInt(), 2);
    QCOMPARE(own[0].toObject()[QStringLiteral("totalPrice")].toInt(), 8000);
    QCOMPARE(own[0].toObject()[QStringLiteral("mass")].toInt(), 50);
    // The section total must be its own line plus its manholes' totals, nothing counted twice or
    // left out.
    double sum = own[0].toObject()[QStringLiteral("totalPrice")].toDouble();
    for (const QJsonValue& manhole : s1[QStringLiteral("manholes")].toArray())
        sum += manhole.toObject()[QStringLiteral("totals")].toObject()[QStringLiteral("price")].toDouble();
    QCOMPARE(sum, s1[QStringLiteral("totals")].toObject()[QStringLiteral("price")].toDouble());
    // S2 orders nothing of its own.
    QVERIFY(Sections(alpha)[1].toObject()[QStringLiteral("sectionModules")].toArray().isEmpty());

    // 30,126 Sk are 1,000 €, in every line and in the totals.
    const QJsonObject beta = Json(ReadOrder(*db_, Node(TRecordLevel::Project, 2, 2), prompter_));
    // secondCurrency describes the euro with its rate of 30.126 koruna.
    QCOMPARE(beta[QStringLiteral("secondCurrency")].toObject(),
             (QJsonObject{{"code", "EUR"}, {"sign", "€"}, {"decimals", 2}, {"korunaPerEuro", 30.126}}));
    const QJsonObject s500 = beta[QStringLiteral("project")].toObject()[QStringLiteral("modules")][0].toObject();
    // 30126 / 30.126 = 1000 € for the line, and its unit price, half the total, gives 500 €.
    QCOMPARE(s500[QStringLiteral("totalPrice")].toInt(), 30126);
    QCOMPARE(s500[QStringLiteral("secondTotalPrice")].toInt(), 1000);
    QCOMPARE(s500[QStringLiteral("secondUnitPrice")].toInt(), 500);
    // The project's totals equal its single line.
    QCOMPARE(beta[QStringLiteral("project")].toObject()[QStringLiteral("totals")].toObject(),
             (QJsonObject{{"mass", 740}, {"price", 30126}, {"secondPrice", 1000}}));
}

void TestOrderExport::orderOfOneManholeHoldsOnlyIt()
{
    // M1 lies in S1, which orders ladder pieces: they are the section's, not the manhole's.
    const QJsonObject json = Json(ReadOrder(*db_, Node(TRecordLevel::Manhole, 1, 1), prompter_));
    // scope records the level and id the order was made for.
    QCOMPARE(json[QStringLiteral("scope")].toObject(), (QJsonObject{{"level", "manhole"}, {"id", 1}}));
    const QJsonArray sections = Sections(json);
    QCOMPARE(sections.size(), 1);
    const QJsonObject section = sections[0].toObject();
    QCOMPARE(section[QStringLiteral("manholes")].toArray().size(), 1);
    // S1's ladder pieces stay out of a manhole's order.
    QVERIFY(section[QStringLiteral("sectionModules")].toArray().isEmpty());
    const QJsonObject totals = json[QStringLiteral("project")].toObject()[QStringLiteral("totals")].toObject();
    // With a single manhole, section, manhole and project totals are the same object.
    QCOMPARE(section[QStringLiteral("totals")].toObject(), totals);
    QCOMPARE(section[QStringLiteral("manholes")][0].toObject()[QStringLiteral("totals")].toObject(), totals);
    // The manhole's line prices add up to 216000.
    QCOMPARE(totals[QStringLiteral("price")].toInt(), 20000 + 3000 + 40000 + 50000 + 90000 + 7000 + 5000 + 2 * 500);

    // A section order holds that section only.
    const QJsonObject s2 = Json(ReadOrder(*db_, Node(TRecordLevel::Section, 2, 1), prompter_));
    QCOMPARE(Sections(s2).size(), 1);
    QCOMPARE(Sections(s2)[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("S2"));
}

void TestOrderExport::connectorsAreTheStoredRows_data()
{
    // Columns: manhole id, an SQL change applied to a copy first, the expected connectors as "row
    // code diameter fall angle" joined by "|", and the cover hole as "code diameter fromTop
    // fromLeft", empty for none.
    QTest::addColumn<int>("manhole");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("connectors");
    QTest::addColumn<QString>("hole");
    QTest::newRow("outflow and inflow") << 1 << QString() << "1 K300 300 0 0|2 K160 160 100 90" << QString();
    QTest::newRow("inflow at 270") << 3 << QString() << "1 K300 300 0 0|2 K160 160 100 270" << QString();
    QTest::newRow("with a cover hole") << 4 << QString() << "1 K300 300 0 0"
                                       << "LYUK 300 500 700";
    QTest::newRow("without base module") << 5 << QString() << QString() << QString();
    // Quantity 2 on the inflow row gives two connectors with consecutive row numbers.
    QTest::newRow("two equal inflows in one row") << 1 << "UPDATE aknaelem SET db=2 WHERE aknaazon=1 AND elemkod='K160'"
                                                  << "1 K300 300 0 0|2 K160 160 100 90|3 K160 160 100 90" << QString();
    // A huge quantity still gives at most four connectors.
    QTest::newRow("no more connectors than the page's rows")
        << 1 << "UPDATE aknaelem SET db=1000000000 WHERE aknaazon=1 AND elemkod='K160'"
        << "1 K300 300 0 0|2 K160 160 100 90|3 K160 160 100 90|4 K160 160 100 90" << QString();
    // A hole row of quantity 0 gives no cover hole.
    QTest::newRow("a hole row without a piece") << 4 << "UPDATE aknaelem SET db=0 WHERE aknaazon=4 AND tipuskod='AFLY'"
                                                << "1 K300 300 0 0" << QString();
    // A LYUK socket keeps its code with its diameter and takes the inflow's place.
    QTest::newRow("a socket with its diameter")
        << 3
        << "UPDATE aknaelem SET elemkod='LYUK 250', displayelemkod='LYUK 250', cseatm=250 WHERE aknaazon=3 AND "
           "elemkod='K160'"
        << "1 K300 300 0 0|2 LYUK 250 250 100 270" << QString();
}

void TestOrderExport::connectorsAreTheStoredRows()
{
    QFETCH(int, manhole);
    QFETCH(QString, change);
    QFETCH(QString, connectors);
    QFETCH(QString, hole);
    // Each row alters its own copy, leaving db_ as the fixture.
    TestDatabase db(TestDatabase::CopyOf{*db_});
    if (!change.isEmpty()) db.exec(change);
    // The whole project's order is read, so the manhole is checked as it appears among the others.
    const QJsonObject json = Json(ReadOrder(db, Node(TRecordLevel::Project, 1, 1), prompter_));
    QJsonObject found;
    for (const QJsonValue& section : Sections(json))
        for (const QJsonValue& m : section.toObject()[QStringLiteral("manholes")].toArray())
            if (m.toObject()[QStringLiteral("id")].toInt() == manhole) found = m.toObject();
    QVERIFY(!found.isEmpty());
    const QString written = ConnectorsText(found[QStringLiteral("connectors")].toArray());
    QCOMPARE(written, connectors);
    // The same text must follow from the stored rows, read independently; sections 0 to 3 keep at
    // most four entries.
    QCOMPARE(written, StoredConnectors(db, manhole).section(QLatin1Char('|'), 0, 3));
    const QJsonValue coverHole = found[QStringLiteral("coverHole")];
    if (hole.isEmpty()) {
        // isNull is false for a missing key, so the file must hold coverHole with the value null.
        QVERIFY(coverHole.isNull());
    } else {
        const QJsonObject h = coverHole.toObject();
        QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                     .arg(h[QStringLiteral("code")].toString())
                     .arg(h[QStringLiteral("diameter")].toInt())
                     .arg(h[QStringLiteral("fromTop")].toInt())
                     .arg(h[QStringLiteral("fromLeft")].toInt()),
                 hole);
    }
}

void TestOrderExport::consignationGroups()
{
    const QJsonObject json = Json(ReadOrder(*db_, kAlpha, prompter_));
    // The forms of the summary document: M1 and M2 alike, M10 with another angle, a1's base module
    // and its cover; B2 has no base module.
    const QJsonArray groups = json[QStringLiteral("consignationGroups")].toArray();
    // The four groups, in the order the summary document forms them.
    QCOMPARE(groups.size(), 4);
    const QJsonObject first = groups[0].toObject();
    QCOMPARE(first[QStringLiteral("kind")].toString(), QStringLiteral("baseModule"));
    QCOMPARE(first[QStringLiteral("code")].toString(), QStringLiteral("B800"));
    QCOMPARE(first[QStringLiteral("quantity")].toInt(), 2);
    // manholeNames read "section/manhole".
    QCOMPARE(first[QStringLiteral("manholeNames")].toArray(), (QJsonArray{"S1/M1", "S1/M2"}));
    QCOMPARE(ConnectorsText(first[QStringLiteral("connectors")].toArray()),
             QStringLiteral("1 K300 300 0 0|2 K160 160 100 90"));
    // The fourth group is a1's base module cover with its single hole.
    const QJsonObject cover = groups[3].toObject();
    QCOMPARE(cover[QStringLiteral("kind")].toString(), QStringLiteral("baseModuleCover"));
    QCOMPARE(cover[QStringLiteral("type")].toString(), QStringLiteral("AFEF"));
    QCOMPARE(cover[QStringLiteral("holes")].toArray().size(), 1);
    QCOMPARE(cover[QStringLiteral("holes")][0].toObject()[QStringLiteral("fromLeft")].toInt(), 700);
    // Each manhole's consignationGroups holds the 1-based numbers of the groups it belongs to; B2
    // belongs to none.
    const struct {
        const char* manhole;
        QJsonArray groups;
    } members[] = {{"M1", {1}}, {"M2", {1}}, {"M10", {2}}, {"a1", {3, 4}}, {"B2", {}}};
    for (const auto& member : members)
        QCOMPARE(FindManhole(json, QString::fromUtf8(member.manhole))[QStringLiteral("consignationGroups")].toArray(),
                 member.groups);
    // A manhole's own order holds its own forms only.
    const QJsonObject a1 = Json(ReadOrder(*db_, Node(TRecordLevel::Manhole, 4, 1), prompter_));
    // In a1's own order its two groups are numbered 1 and 2.
    QCOMPARE(a1[QStringLiteral("consignationGroups")].toArray().size(), 2);
    QCOMPARE(FindManhole(a1, QStringLiteral("a1"))[QStringLiteral("consignationGroups")].toArray(), (QJsonArray{1, 2}));
}

void TestOrderExport::groupsAsTheSummaryDocumentMakesThem_data()
{
    // change holds SQL statements joined by "; "; level and id name a node of project 1.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::newRow("project") << QString() << 1 << 1;
    QTest::newRow("section") << QString() << 2 << 1;
    QTest::newRow("manhole with a cover") << QString() << 3 << 4;
    QTest::newRow("manhole without base module") << QString() << 3 << 5;
    // Four pieces on one inflow row give more connectors than a form has rows.
    QTest::newRow("more connectors than rows")
        << "UPDATE aknaelem SET db=4 WHERE aknaazon=2 AND elemkod='K160'" << 1 << 1;
    // A first hole row of quantity 0 followed by a second hole row that has a piece.
    QTest::newRow("first hole row without a piece")
        << "UPDATE aknaelem SET db=0 WHERE aknaazon=4 AND tipuskod='AFLY'; INSERT INTO aknaelem (projektazon, "
           "szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod, db, cseatm, bukas, iranyszog, "
           "tomeg) VALUES (1, 2, 4, 'AFLY', 'LYUK', 'AFLY', 'LYUK', 1, 200, 400, 400, 0)"
        << 1 << 1;
    // The base module code B999, which the row's name says the catalogue lacks.
    QTest::newRow("base module not in the catalogue")
        << "UPDATE aknaelem SET elemkod='B999' WHERE aknaazon=2 AND tipuskod='AFE'" << 1 << 1;
    // Copies a1's cover and hole rows to manhole 3 and sets its base module to BH, so two manholes
    // carry covers.
    QTest::newRow("two manholes with a cover") << "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, "
                                                  "elemkod, displaytipuskod, displayelemkod, db, cseatm, bukas, "
                                                  "iranyszog, tomeg) SELECT projektazon, szakaszazon, 3, tipuskod, "
                                                  "elemkod, displaytipuskod, displayelemkod, db, cseatm, bukas, "
                                                  "iranyszog, tomeg FROM aknaelem WHERE aknaazon=4 AND tipuskod IN "
                                                  "('AFEF', 'AFLY'); UPDATE aknaelem SET elemkod='BH' WHERE "
                                                  "aknaazon=3 AND tipuskod='AFE'"
                                               << 1 << 1;
}

void TestOrderExport::groupsAsTheSummaryDocumentMakesThem()
{
    QFETCH(QString, change);
    QFETCH(int, level);
    QFETCH(int, id);
    TestDatabase db(TestDatabase::CopyOf{*db_});
    // Statements run one at a time, split at "; "; none of the changes holds "; " inside a
    // statement.
    for (const QString& statement : change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        db.exec(statement);
    CatalogueContext ctx{db.dsCom(), prompter_};
    const TDocNode node = Node(static_cast<TRecordLevel>(level), id, 1);
    TConsHelperList perManhole, ofNode;
    // GetConsHelperList and GetConsHelperListOfNode, run on the same node, must form the same
    // groups in the same order.
    QVERIFY(GetConsHelperList(ctx, perManhole, node));
    QVERIFY(GetConsHelperListOfNode(ctx, ofNode, node));
    QCOMPARE(GroupsText(ofNode), GroupsText(perManhole));
}

void TestOrderExport::groupsOfGeneratedManholes()
{
    // Manholes of the delivered catalogue, through the real generator; angles and levels differ.
    TestDatabase db;
    const int project = test::AddProject(db, QStringLiteral("Generated"));
    for (int s = 0; s < 2; ++s) {
        const int section = test::AddSection(db, project, QStringLiteral("S%1").arg(s));
        for (int m = 0; m < 6; ++m)
            test::AddManhole(db, project, section, QStringLiteral("M%1").arg(m), 2000 + 250 * (m % 3));
    }
    // Connectors of manholes whose id is a multiple of 4 are turned to 90, so the manholes cannot
    // all share one group.
    db.exec(QStringLiteral("UPDATE aknaelem SET iranyszog=90 WHERE tipuskod='CSE' AND aknaazon % 4 = 0"));
    CatalogueContext ctx{db.dsCom(), prompter_};
    const TDocNode node = Node(TRecordLevel::Project, project, project);
    TConsHelperList perManhole, ofNode;
    QVERIFY(GetConsHelperList(ctx, perManhole, node));
    QVERIFY(GetConsHelperListOfNode(ctx, ofNode, node));
    // At least two groups, so the comparison also covers their order.
    QVERIFY(perManhole.size() >= 2);
    QCOMPARE(GroupsText(ofNode), GroupsText(perManhole));
}

void TestOrderExport::manholeAndProjectData()
{
    const QJsonObject json = Json(ReadOrder(*db_, kAlpha, prompter_));
    const QJsonObject project = json[QStringLiteral("project")].toObject();
    // "&", "<" and quotes in the customer must arrive in the JSON unchanged.
    QCOMPARE(project[QStringLiteral("customer")].toString(), QStringLiteral("Kovács & Fia <Kft.>"));
    QCOMPARE(project[QStringLiteral("customerAddress")].toString(), QStringLiteral("Fő utca 1; \"A\" épület"));
    QCOMPARE(project[QStringLiteral("transportMode")].toString(), QStringLiteral("manufacturer"));
    QCOMPARE(project[QStringLiteral("transportDate")].toString(), QStringLiteral("2024-05-01"));
    QCOMPARE(project[QStringLiteral("manufacturer")].toObject()[QStringLiteral("code")].toString(),
             QStringLiteral("TORVA"));
    // Alpha's currency is the forint, at rate 1.
    QCOMPARE(project[QStringLiteral("exchangeRate")].toDouble(), 1.0);
    // Sections and manholes by name, as the documents list them.
    QStringList names;
    for (const QJsonValue& section : Sections(json))
        for (const QJsonValue& manhole : section.toObject()[QStringLiteral("manholes")].toArray())
            names << manhole.toObject()[QStringLiteral("name")].toString();
    // Within a section, manholes follow their names compared as text, so M10 comes before M2 and
    // B2 before a1.
    QCOMPARE(names, (QStringList{"M1", "M10", "M2", "B2", "a1"}));

    const QJsonObject m1 = FindManhole(json, QStringLiteral("M1"));
    QCOMPARE(m1[QStringLiteral("surfaceLevel")].toDouble(), 101.5);
    QCOMPARE(m1[QStringLiteral("flowLevel")].toDouble(), 98.2);
    QCOMPARE(m1[QStringLiteral("levelDifference")].toInt(), 3300);
    QCOMPARE(m1[QStringLiteral("effectiveLevelDifference")].toInt(), 3290);
    QCOMPARE(m1[QStringLiteral("system")].toString(), QStringLiteral("100"));
    QCOMPARE(m1[QStringLiteral("wallWidth")].toInt(), 90);
    QCOMPARE(m1[QStringLiteral("jointing")].toString(), QStringLiteral("flanged"));
    QCOMPARE(m1[QStringLiteral("rubberRings")].toInt(), 2);
    // An empty lower part height is written as null.
    QCOMPARE(m1[QStringLiteral("lowerPartHeight")], QJsonValue(QJsonValue::Null));
    // M2 has no surface level, which is written as null.
    QVERIFY(FindManhole(json, QStringLiteral("M2"))[QStringLiteral("surfaceLevel")].isNull());
    // Without a base module the cast base belongs to the level difference as built.
    const QJsonObject b2 = FindManhole(json, QStringLiteral("B2"));
    QCOMPARE(b2[QStringLiteral("withoutBaseModule")].toBool(), true);
    QCOMPARE(b2[QStringLiteral("monolithicBaseHeight")].toInt(), 200);
    QCOMPARE(b2[QStringLiteral("effectiveLevelDifference")].toInt(), 1400);
}

void TestOrderExport::namesExactlyAsStored_data()
{
    // Each row renames project 1, section 2 and manhole 4 with text a spreadsheet or the file
    // format could misread: separators, quotes, accents, CRLF, a tab, formula and number
    // lookalikes.
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("manhole");
    QTest::newRow("quotes and semicolons") << "Kovács & \"Fia\"; <Kft.>"
                                           << "S;2"
                                           << "a;1 \"x\"";
    QTest::newRow("accents") << "Žilina–Łódź"
                             << "Árvíztűrő tükörfúrógép"
                             << "Šachta č. 5";
    QTest::newRow("line break and blanks") << "  two\r\nlines "
                                           << "tab\there"
                                           << "\"\"";
    QTest::newRow("formula-like") << "=1+1"
                                  << "+A1"
                                  << "-2;@x";
    QTest::newRow("number-like") << "007"
                                 << "TRUE"
                                 << "1e5";
    QTest::newRow("formula with a line break") << "=A1\nB"
                                               << "@"
                                               << "1.5";
}

void TestOrderExport::namesExactlyAsStored()
{
    QFETCH(QString, project);
    QFETCH(QString, section);
    QFETCH(QString, manhole);
    TestDatabase db(TestDatabase::CopyOf{*db_});
    // Single quotes are doubled for the SQL literal; replace works on a QString copy, so the data
    // row's value stays as written.
    db.exec(QStringLiteral("UPDATE projekt SET megnev='%1' WHERE azon=1").arg(QString(project).replace("'", "''")));
    db.exec(QStringLiteral("UPDATE szakasz SET megnev='%1' WHERE azon=2").arg(QString(section).replace("'", "''")));
    db.exec(QStringLiteral("UPDATE akna SET megnev='%1' WHERE azon=4").arg(QString(manhole).replace("'", "''")));
    const TOrder order = ReadOrder(db, kAlpha, prompter_);

    const QJsonObject json = Json(order);
    QCOMPARE(json[QStringLiteral("project")].toObject()[QStringLiteral("name")].toString(), project);
    QStringList sections;
    for (const QJsonValue& value : Sections(json))
        if (value.toObject()[QStringLiteral("id")].toInt() == 2)
            sections << value.toObject()[QStringLiteral("name")].toString();
    // Section 2 appears once, under its new name.
    QCOMPARE(sections, QStringList{section});
    // The manhole is found under its new name.
    QVERIFY(!FindManhole(json, manhole).isEmpty());

    const QByteArray csv = OrderToCsv(order, QLatin1Char('.'));
    // The file starts with the UTF-8 byte order mark, which is cut off before parsing.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> lines = ParseCsv(QString::fromUtf8(csv.mid(3)));
    int found = 0;
    // The header is skipped; project 1 has no second currency, so each line must have ten fields.
    for (const QStringList& fields : lines.mid(1)) {
        QCOMPARE(fields.size(), 10);
        // Every line carries the project's name.
        QCOMPARE(SpreadsheetText(fields[0]), project);
        // The renamed manhole's lines must also carry the renamed section.
        if (SpreadsheetText(fields[2]) == manhole) {
            QCOMPARE(SpreadsheetText(fields[1]), section);
            ++found;
        }
    }
    // The manhole has exactly as many lines in the spreadsheet file as module lines in the JSON.
    QCOMPARE(found, FindManhole(json, manhole)[QStringLiteral("modules")].toArray().size());
}

void TestOrderExport::csvText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Each row gives a text and the field CsvText must write for it: every field is quoted, and
    // text a spreadsheet could read as a formula, number, date or truth value becomes the formula
    // ="..." inside the quotes, its quotes doubled once for the formula and again for the field;
    // MH-007 stays plain.
    QTest::newRow("plain") << "M1"
                           << "\"M1\"";
    QTest::newRow("quotes and semicolon") << "a;1 \"x\""
                                          << "\"a;1 \"\"x\"\"\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("formula") << "=1+1"
                             << "\"=\"\"=1+1\"\"\"";
    QTest::newRow("formula with quotes") << "=HYPERLINK(\"x\")"
                                         << "\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\"";
    QTest::newRow("leading zeros") << "007"
                                   << "\"=\"\"007\"\"\"";
    QTest::newRow("date") << "1/2"
                          << "\"=\"\"1/2\"\"\"";
    QTest::newRow("truth value") << "false"
                                 << "\"=\"\"false\"\"\"";
    QTest::newRow("letters and digits") << "MH-007"
                                        << "\"MH-007\"";
    // Text with a line break is written as a plain quoted field, even when it starts with "=".
    QTest::newRow("line break") << "=a\r\nb"
                                << "\"=a\r\nb\"";
}

void TestOrderExport::csvText()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvText(text), field);
    // The field must read back: parsed as one line and unwrapped by SpreadsheetText it gives the
    // text again, e.g. "=""=1+1""" parses to ="=1+1", then to =1+1.
    const QList<QStringList> parsed = ParseCsv(field + QStringLiteral("\r\n"));
    QCOMPARE(parsed.size(), 1);
    QCOMPARE(SpreadsheetText(parsed[0].value(0)), text);
}

void TestOrderExport::csvHasTheSameLines_data()
{
    QTest::addColumn<int>("projectID");
    QTest::addColumn<QString>("separator");
    // Three projects, forint with both separators, and koruna with a second currency.
    QTest::newRow("forint, point") << 1 << ".";
    QTest::newRow("forint, comma") << 1 << ",";
    QTest::newRow("koruna with euro, comma") << 2 << ",";
    QTest::newRow("euro, point") << 3 << ".";
}

void TestOrderExport::csvHasTheSameLines()
{
    QFETCH(int, projectID);
    QFETCH(QString, separator);
    // The language gives the separator (and a text that is no separator counts as ".").
    SetResString(QStringLiteral("AppConsts"), QStringLiteral("sorderdecimalsep"), separator);
    // The file's separator is the first character of that string.
    QCOMPARE(OrderCsvDecimalSeparator(), separator[0]);
    const TOrder order = ReadOrder(*db_, Node(TRecordLevel::Project, projectID, projectID), prompter_);
    const QByteArray bytes = OrderFileContent(order, TOrderFormat::Csv);
    // The file starts with the UTF-8 byte order mark and ends its last line with CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QStringList> lines = ParseCsv(QString::fromUtf8(bytes.mid(3)));
    // A second currency adds an eleventh column with its total.
    const bool second = !order.currency.secondCode.isEmpty();
    QStringList header{"Project",
                       "Section",
                       "Manhole",
                       "Type",
                       "Code",
                       "Module",
                       "Quantity [pcs]",
                       "Aggr. Weight [kg]",
                       QStringLiteral("Unit Price [%1]").arg(order.currency.sign),
                       QStringLiteral("Total Price [%1]").arg(order.currency.sign)};
    if (second) header << QStringLiteral("Total Price [%1]").arg(order.currency.secondSign);
    QCOMPARE(lines.value(0), header);

    const QJsonObject json = Json(order);
    const QString projectName = json[QStringLiteral("project")].toObject()[QStringLiteral("name")].toString();
    // Expected lines are built from the JSON: for each section its manholes' lines, then its own
    // lines with an empty manhole field.
    QList<QStringList> expected{header};
    double total = 0;
    for (const QJsonValue& sectionValue : Sections(json)) {
        const QJsonObject section = sectionValue.toObject();
        const QString sectionName = section[QStringLiteral("name")].toString();
        for (const QJsonValue& manholeValue : section[QStringLiteral("manholes")].toArray()) {
            const QJsonObject manhole = manholeValue.toObject();
            for (const QJsonValue& line : manhole[QStringLiteral("modules")].toArray()) {
                expected << ExpectedCsvLine({projectName, sectionName, manhole[QStringLiteral("name")].toString()},
                                            line.toObject(), order.currency.precision, order.currency.secondPrecision,
                                            second, separator[0]);
                // Line totals are added up to check that each line appears exactly once.
                total += line.toObject()[QStringLiteral("totalPrice")].toDouble();
            }
        }
        for (const QJsonValue& line : section[QStringLiteral("sectionModules")].toArray()) {
            expected << ExpectedCsvLine({projectName, sectionName, QString()}, line.toObject(),
                                        order.currency.precision, order.currency.secondPrecision, second, separator[0]);
            total += line.toObject()[QStringLiteral("totalPrice")].toDouble();
        }
    }
    QCOMPARE(lines, expected);
    // Every line of the project is there once: the lines add up to the project's total.
    QCOMPARE(total,
             json[QStringLiteral("project")].toObject()[QStringLiteral("totals")][QStringLiteral("price")].toDouble());
}

void TestOrderExport::schemaValidatesTheOutput()
{
    KELVADA_REQUIRE_TOOL(python3, "python3", "python3-jsonschema");
    QTemporaryDir dir;
    // Cases cover each level, both second-currency setups and the sectionless project.
    const struct {
        const char* name;
        TDocNode node;
        bool showSKKTotal;
    } cases[] = {{"project", kAlpha, false},
                 {"section", Node(TRecordLevel::Section, 1, 1), false},
                 {"manhole", Node(TRecordLevel::Manhole, 4, 1), false},
                 {"koruna", Node(TRecordLevel::Project, 2, 2), false},
                 {"euro", Node(TRecordLevel::Project, 3, 3), true},
                 {"empty", Node(TRecordLevel::Project, 4, 4), false}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".json"));
        // Each order is written to a temporary file, the validator's second argument.
        WriteFile(path, OrderToJson(ReadOrder(*db_, c.node, prompter_, c.showSKKTotal)));
        const ToolRun run = RunTool(python3, {QStringLiteral("-c"), QString::fromLatin1(kValidator), kSchema, path});
        // Exit code 0 means a valid schema and a file without errors; the output, one line of path
        // and message per error, becomes the failure text.
        QVERIFY2(run.code == 0, qPrintable(QString::fromLatin1(c.name) + QStringLiteral(": ") + run.output));
    }
}

// The subject is the schema: the order it starts from is read once, on the file engine's pass.
void TestOrderExport::schemaRefusesBrokenFiles_data()
{
    // On the server engine the rows are skipped, so each broken file is checked once.
    if (kelvada::test::OnServer()) QSKIP("the schema's own checks");
    QTest::addColumn<QString>("change");
    // Each row breaks Alpha's order in one way: a required field removed, a price turned into
    // text, an unknown key, another version, connector row 0, an impossible date.
    QTest::newRow("a line without its quantity") << "quantity";
    QTest::newRow("a price as text") << "price text";
    QTest::newRow("an unknown key") << "unknown key";
    QTest::newRow("another version") << "version";
    QTest::newRow("a connector row 0") << "row 0";
    QTest::newRow("a date that is none") << "date";
}

void TestOrderExport::schemaRefusesBrokenFiles()
{
    QFETCH(QString, change);
    KELVADA_REQUIRE_TOOL(python3, "python3", "python3-jsonschema");
    // Alpha's valid order is the start; only the change the row names is applied.
    QJsonObject json = Json(ReadOrder(*db_, kAlpha, prompter_));
    QJsonObject project = json[QStringLiteral("project")].toObject();
    QJsonArray modules = project[QStringLiteral("modules")].toArray();
    QJsonObject line = modules[0].toObject();
    if (change == QLatin1String("quantity")) line.remove(QStringLiteral("quantity"));
    if (change == QLatin1String("price text")) line[QStringLiteral("unitPrice")] = QStringLiteral("20000");
    if (change == QLatin1String("unknown key")) line[QStringLiteral("colour")] = QStringLiteral("grey");
    if (change == QLatin1String("version")) json[QStringLiteral("version")] = 2;
    if (change == QLatin1String("date")) json[QStringLiteral("created")] = QStringLiteral("2026-13-45");
    // QJsonObject and QJsonArray hold values, so each changed part is written back into its
    // parent, innermost first, up to the document.
    modules[0] = line;
    project[QStringLiteral("modules")] = modules;
    if (change == QLatin1String("row 0")) {
        QJsonArray sections = project[QStringLiteral("sections")].toArray();
        QJsonObject section = sections[0].toObject();
        QJsonArray manholes = section[QStringLiteral("manholes")].toArray();
        QJsonObject manhole = manholes[0].toObject();
        QJsonArray connectors = manhole[QStringLiteral("connectors")].toArray();
        QJsonObject connector = connectors[0].toObject();
        connector[QStringLiteral("row")] = 0;
        connectors[0] = connector;
        manhole[QStringLiteral("connectors")] = connectors;
        manholes[0] = manhole;
        section[QStringLiteral("manholes")] = manholes;
        sections[0] = section;
        project[QStringLiteral("sections")] = sections;
    }
    json[QStringLiteral("project")] = project;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.json"));
    WriteFile(path, QJsonDocument(json).toJson());
    const ToolRun run = RunTool(python3, {QStringLiteral("-c"), QString::fromLatin1(kValidator), kSchema, path});
    // Exit code 1 is what the validator script returns after listing errors.
    QVERIFY2(run.code == 1, qPrintable(run.output));
}

void TestOrderExport::libreOfficeReadsTheCsv_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("language"); // LibreOffice's language id of the import
    QTest::newRow("English") << "."
                             << "1033";
    QTest::newRow("German") << ","
                            << "1031";
}

void TestOrderExport::libreOfficeReadsTheCsv()
{
    QFETCH(QString, separator);
    QFETCH(QString, language);
    KELVADA_REQUIRE_TOOL(soffice, "soffice", "libreoffice-calc-nogui");
    TestDatabase db(TestDatabase::CopyOf{*db_});
    // Project 2, its section 3 and manhole 6 get a name with quotes and ";", a formula-like name
    // and a name with leading zeros.
    db.exec(QStringLiteral("UPDATE projekt SET megnev='Kovács & \"Fia\"; <Kft.>' WHERE azon=2"));
    db.exec(QStringLiteral("UPDATE szakasz SET megnev='=1+1' WHERE azon=3"));
    db.exec(QStringLiteral("UPDATE akna SET megnev='007' WHERE azon=6"));
    // The export's decimal separator matches the language the spreadsheet imports with.
    SetResString(QStringLiteral("AppConsts"), QStringLiteral("sorderdecimalsep"), separator);
    TCurrencyTable currencies;
    LoadCurrencies(db.dsCom(), currencies, prompter_);
    TOrderContext ctx{db.dsCom(), prompter_, currencies, false};
    const QString csv = db.dir() + QStringLiteral("/beta.csv");
    // The file is written by ExportOrder, just as a user would get it.
    QVERIFY(ExportOrder(ctx, Node(TRecordLevel::Project, 2, 2), TOrderFormat::Csv, csv));

    // Opened as a user opens it: ";" between fields, UTF-8, the language of the numbers.
    const ToolRun run = RunTool(soffice,
                                {QStringLiteral("--headless"),
                                 QStringLiteral("--infilter=Text - txt - csv (StarCalc):59,34,76,1,,%1").arg(language),
                                 QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"),
                                 db.dir() + QStringLiteral("/read"), csv},
                                db.dir());
    const QList<QList<Cell>> rows = ReadFods(db.dir() + QStringLiteral("/read/beta.fods"));
    // Fewer than two rows means the conversion did not succeed; its output becomes the failure
    // message.
    QVERIFY2(rows.size() >= 2, qPrintable(run.output));
    QStringList header;
    for (const Cell& cell : rows[0])
        header << cell.text;
    // Eleven headers, the last for the second currency.
    QCOMPARE(header.mid(0, 11),
             (QStringList{"Project", "Section", "Manhole", "Type", "Code", "Module", "Quantity [pcs]",
                          "Aggr. Weight [kg]", "Unit Price [Sk]", "Total Price [Sk]", "Total Price [€]"}));
    const QList<Cell>& line = rows[1];
    QVERIFY(line.size() >= 11);
    // The first six cells must be text, so no name or code was read as a formula, number or date.
    for (int i : {0, 1, 2, 3, 4, 5})
        QCOMPARE(line[i].type, QStringLiteral("string"));
    QCOMPARE(line[0].text, QStringLiteral("Kovács & \"Fia\"; <Kft.>"));
    QCOMPARE(line[1].text, QStringLiteral("=1+1"));
    QCOMPARE(line[2].text, QStringLiteral("007"));
    QCOMPARE(line[4].text, QStringLiteral("S500"));
    // Numbers are read as numbers with their exact values.
    const QStringList values{"2", "740", "15063", "30126", "1000"};
    for (int i = 0; i < values.size(); ++i) {
        // Quantity 2, mass 740, unit price 15063 and total 30126 in koruna, and 1000 in euro
        // (30126 / 30.126).
        QCOMPARE(line[6 + i].type, QStringLiteral("float"));
        QCOMPARE(line[6 + i].value, values[i]);
    }
}

void TestOrderExport::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alpha.json"));
    // An existing file that a failed export must leave exactly as it is.
    test::WriteBytes(path, "mine");
    TCurrencyTable currencies;
    LoadCurrencies(db_->dsCom(), currencies, prompter_);
    TOrderContext ctx{db_->dsCom(), prompter_, currencies, false};
    // The expected error names the path and the too-large text.
    prompter_.expect(
        ScriptedPrompter::Kind::Error,
        QStringLiteral("Operation failed.\r\nCannot write the file \"%1\": %2").arg(path, test::FileTooLargeText()));
    {
        // The size limit lasts for this block only; the order's JSON does not fit in 64 bytes, so
        // the write fails.
        test::FileSizeLimit limit(64);
        QVERIFY(!ExportOrder(ctx, kAlpha, TOrderFormat::Json, path));
    }
    QCOMPARE(test::ReadBytes(path), QByteArray("mine"));
    // No other entry is left in the folder, so no partial or temporary file survives.
    QCOMPARE(test::EntriesOf(dir.path()), QStringList{QStringLiteral("alpha.json")});

    const QString missing = dir.filePath(QStringLiteral("no/such/alpha.csv"));
    prompter_.expect(ScriptedPrompter::Kind::Error,
                     QStringLiteral("Operation failed.\r\nThe folder of \"%1\" does not exist.").arg(missing));
    // A folder that does not exist is refused with its own message, and no file appears.
    QVERIFY(!ExportOrder(ctx, kAlpha, TOrderFormat::Csv, missing));
    QVERIFY(!QFile::exists(missing));

    // With the limit gone, the same export succeeds and replaces the old content with a JSON
    // object.
    QVERIFY(ExportOrder(ctx, kAlpha, TOrderFormat::Json, path));
    QVERIFY(QJsonDocument::fromJson(test::ReadBytes(path)).isObject());
}

void TestOrderExport::queryErrorWritesNothing()
{
    TestDatabase broken(TestDatabase::CopyOf{*db_});
    // Without the price table ar the order query fails.
    broken.exec(QStringLiteral("DROP TABLE ar"));
    const QString path = broken.dir() + QStringLiteral("/old.csv");
    test::WriteBytes(path, "old");
    TCurrencyTable currencies;
    LoadCurrencies(broken.dsCom(), currencies, prompter_);
    TOrderContext ctx{broken.dsCom(), prompter_, currencies, false};
    // Only the start of the error message is checked.
    prompter_.expectPrefix(ScriptedPrompter::Kind::Error, QStringLiteral("Database query error."));
    QVERIFY(!ExportOrder(ctx, kAlpha, TOrderFormat::Csv, path));
    // The old file keeps its content after the failed query.
    QCOMPARE(test::ReadBytes(path), QByteArray("old"));
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestOrderExport)
#include "tst_orderexport.moc"
