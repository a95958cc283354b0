// JSON written straight into a buffer must be byte for byte what QJsonDocument writes of the same
// values (texts with every kind of character, numbers, empty and nested containers), and the order
// files written with it must be Qt's indented form of themselves: members in the order of their keys.

#include "documents/jsonstream.h"
#include "documents/orderjson.h"
#include "engines.h"
#include "pricing/currencies.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;

namespace {

// QJsonObject keeps its members sorted by key, so every test writes its keys to the stream in that
// order for the comparison to hold.
QByteArray QtForm(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

class TestJsonStream : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void numbers_data();
    void numbers();
    void containers();
    void orderFilesAreQtsForm_data();
    void orderFilesAreQtsForm();
};

void TestJsonStream::texts_data()
{
    QTest::addColumn<QString>("text");
    // A null QString, the text with no characters at all.
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("S1000");
    QTest::newRow("quotes and backslash") << QStringLiteral("a \"b\" \\ c / d");
    QTest::newRow("named controls") << QStringLiteral("\b\f\n\r\t");
    // The first and last characters of the control range and the one past printable ASCII, none
    // with a short escape; whatever Qt writes for each, the stream must write the same.
    QTest::newRow("other controls") << QString::fromUtf8("\x01\x1f\x7f", 3);
    QTest::newRow("accents and specials") << QStringLiteral("Kovács & Fia <Kft.>; \"A\" épület");
    QTest::newRow("three byte") << QStringLiteral("€ 東京");
    // A four-byte UTF-8 sequence, which QString holds as two UTF-16 units.
    QTest::newRow("pair") << QString::fromUtf8("\xF0\x9F\x9A\xA7 M1");
    // Unpaired surrogates at the start, at the end of a text and as its last unit, where the
    // stream finds no following unit to pair with; each must come out as Qt writes it.
    QTest::newRow("lone high half") << QString(QChar(0xD83D)) + QStringLiteral("x");
    QTest::newRow("lone low half") << QStringLiteral("x") + QString(QChar(0xDE80));
    QTest::newRow("high half at the end") << QStringLiteral("x") + QString(QChar(0xD83D));
}

void TestJsonStream::texts()
{
    QFETCH(QString, text);
    TJsonStream json;
    json.beginObject();
    // The same text as an object member and twice in an array checks escaping in both places and
    // the separator between array elements.
    json.key("a").value(text);
    json.key("b").beginArray();
    json.value(text);
    json.value(text);
    json.endArray();
    json.endObject();
    QCOMPARE(json.take(), QtForm(QJsonObject{{"a", text}, {"b", QJsonArray{text, text}}}));
}

void TestJsonStream::numbers_data()
{
    QTest::addColumn<double>("real");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("price") << 139.75 << qint64(0);
    // Besides the real number, the whole column covers zero, negatives, two to the power 53 (where
    // doubles stop holding every integer) and both limits of qint64.
    QTest::newRow("tenth") << 0.1 << qint64(-1);
    QTest::newRow("third") << 1.0 / 3.0 << qint64(2409);
    QTest::newRow("small") << 1e-7 << qint64(9007199254740992);
    QTest::newRow("large") << 1e21 << std::numeric_limits<qint64>::max();
    QTest::newRow("negative") << -2.5 << std::numeric_limits<qint64>::min();
    QTest::newRow("rate") << 30.126 << qint64(30);
    // JSON has no form for NaN or infinity, so the stream must fall back to whatever Qt writes for
    // them.
    QTest::newRow("not a number") << std::nan("") << qint64(7);
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(7);
}

void TestJsonStream::numbers()
{
    QFETCH(double, real);
    QFETCH(qint64, whole);
    TJsonStream json;
    json.beginObject();
    json.key("flag").value(true);
    json.key("none").null();
    json.key("off").value(false);
    json.key("real").value(real);
    // The remainder keeps the sign of the dividend: 9007199254740992 gives 40992 and the qint64
    // minimum gives -75808, so the int overload sees negatives too.
    json.key("small").value(static_cast<int>(whole % 100000));
    json.key("whole").value(whole);
    json.endObject();
    QCOMPARE(json.take(), QtForm(QJsonObject{{"flag", true},
                                             {"none", QJsonValue::Null},
                                             {"off", false},
                                             {"real", real},
                                             {"small", static_cast<int>(whole % 100000)},
                                             {"whole", whole}}));
}

// Empty containers, containers nested inside arrays and an array following an object in the same
// array check that commas and indentation are right after each closing bracket.
void TestJsonStream::containers()
{
    TJsonStream json;
    json.beginObject();
    json.key("a").beginArray();
    json.endArray();
    json.key("b").beginObject();
    json.endObject();
    json.key("c").beginArray();
    json.beginObject();
    json.key("d").beginArray();
    json.beginArray();
    json.value(1);
    json.endArray();
    json.beginObject();
    json.endObject();
    json.endArray();
    json.endObject();
    // An array right after an object in the same array needs a comma and the indentation of the
    // outer level.
    json.beginArray();
    json.endArray();
    json.endArray();
    json.key("e").value("end");
    json.endObject();
    const QJsonObject qt{{"a", QJsonArray{}},
                         {"b", QJsonObject{}},
                         {"c", QJsonArray{QJsonObject{{"d", QJsonArray{QJsonArray{1}, QJsonObject{}}}}, QJsonArray{}}},
                         {"e", "end"}};
    QCOMPARE(json.take(), QtForm(qt));
}

void TestJsonStream::orderFilesAreQtsForm_data()
{
    // level is the integer value of TRecordLevel; id is the node's record and projectID the
    // project it belongs to.
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("projectID");
    QTest::addColumn<bool>("showSKKTotal");
    QTest::newRow("project") << 1 << 1 << 1 << false;
    QTest::newRow("section") << 2 << 2 << 1 << false;
    QTest::newRow("manhole") << 3 << 4 << 1 << false;
    QTest::newRow("koruna project") << 1 << 2 << 2 << false;
    QTest::newRow("euro project with koruna totals") << 1 << 3 << 3 << true;
    QTest::newRow("project without sections") << 1 << 4 << 4 << false;
}

void TestJsonStream::orderFilesAreQtsForm()
{
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(int, projectID);
    QFETCH(bool, showSKKTotal);
    TestDatabase db({QStringLiteral("documents.sql")});
    ScriptedPrompter prompter;
    TCurrencyTable currencies;
    LoadCurrencies(db.dsCom(), currencies, prompter);
    // A fixed date keeps the written order independent of the day the test runs.
    TOrderContext ctx{db.dsCom(), prompter, currencies, showSKKTotal, QDate(2026, 3, 5)};
    TOrder order;
    QVERIFY(QueryOrder(ctx, TDocNode{static_cast<TRecordLevel>(level), id, projectID, {}}, order));
    const QByteArray json = OrderToJson(order);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Parsing and rewriting with Qt gives the canonical form; equality means the file is already
    // valid JSON with sorted keys, Qt's indentation and Qt's number forms.
    QCOMPARE(json, parsed.toJson(QJsonDocument::Indented));
    QVERIFY(prompter.allSeen());
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestJsonStream)
#include "tst_jsonstream.moc"
