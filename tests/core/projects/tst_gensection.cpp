// Section generation: the initial names, the grid's editing rules and checks, the level tables read
// from a spreadsheet or CSV file, and the generation itself (template replaced, all or nothing).

#include "projects/gensection.h"

#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {
const QLocale C = QLocale::c();

TGenSctRow Row(const char* name, const char* diff, const char* surface = "", const char* flow = "")
{
    return {QString::fromUtf8(name), QString::fromLatin1(diff), QString::fromLatin1(surface),
            QString::fromLatin1(flow)};
}
} // namespace

Q_DECLARE_METATYPE(TGenSctRow)

class TestGenSection : public QObject {
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QStringList>("expected"); // rows 1, 2, 3, 100
        QTest::newRow("K9") << "K9" << QStringList{"K9", "K10", "K11", "K108"};
        QTest::newRow("leading zeros") << "MH-07" << QStringList{"MH-07", "MH-08", "MH-09", "MH-106"};
        QTest::newRow("suffix") << "A12b" << QStringList{"A12b", "A13b", "A14b", "A111b"};
        QTest::newRow("no digits") << "Akna" << QStringList{"Akna", "", "", ""};
    }
    void names()
    {
        QFETCH(QString, tmpl);
        QFETCH(QStringList, expected);
        const QStringList names = GenSctNames(tmpl);
        QCOMPARE(names.size(), 100);
        QCOMPARE((QStringList{names[0], names[1], names[2], names[99]}), expected);
        QCOMPARE(names[92], tmpl == QLatin1String("MH-07") ? QStringLiteral("MH-99") : names[92]);
    }

    void editingRules_data()
    {
        QTest::addColumn<TGenSctRow>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<TGenSctRow>("expected");
        QTest::newRow("diff alone") << Row("K", "150") << 1 << Row("K", "150");
        QTest::newRow("diff not a number") << Row("K", "1x", "3.00", "1.00") << 1 << Row("K", "");
        QTest::newRow("diff matching levels")
            << Row("K", "200", "3.00", "1.00") << 1 << Row("K", "200", "3.00", "1.00");
        QTest::newRow("diff against levels") << Row("K", "150", "3.00", "1.00") << 1 << Row("K", "150");
        QTest::newRow("levels give diff") << Row("K", "", "105.206", "102") << 2 << Row("K", "321", "105.21", "102");
        QTest::newRow("flow rounded") << Row("K", "", "105.20", "102.004") << 3 << Row("K", "320", "105.20", "102.00");
        QTest::newRow("surface not above flow") << Row("K", "", "100", "102.00") << 2 << Row("K", "", "", "102.00");
        QTest::newRow("equal levels") << Row("K", "", "100.00", "100") << 3 << Row("K", "", "100.00", "");
        QTest::newRow("level not a number") << Row("K", "", "abc", "") << 2 << Row("K", "", "", "");
        QTest::newRow("one level with diff") << Row("K", "150", "3", "") << 2 << Row("K", "150");
    }
    void editingRules()
    {
        QFETCH(TGenSctRow, row);
        QFETCH(int, column);
        QFETCH(TGenSctRow, expected);
        GenSctEditingDone(row, column, C);
        QCOMPARE(row, expected);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<TGenSctRow>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("fine") << "100" << Row("K", "150") << -1 << "";
        QTest::newRow("unnamed row ignored") << "100" << Row("", "x") << -1 << "";
        QTest::newRow("named row without values") << "100" << Row("K", "") << -1 << "";
        QTest::newRow("zero") << "100" << Row("K", "0") << 1 << "Invalid value.";
        QTest::newRow("levels without diff") << "100" << Row("K", "", "1.00") << 2 << "Invalid value.";
        QTest::newRow("AK lower part") << "AK" << Row("K", "150") << 1
                                       << "The height of the lower part must be less than level difference.";
        QTest::newRow("AK fine") << "AK" << Row("K", "151") << -1 << "";
    }
    void checks()
    {
        QFETCH(QString, system);
        QFETCH(TGenSctRow, row);
        QFETCH(int, column);
        QFETCH(QString, message);
        TGenSctTemplate t;
        t.system = system;
        t.lowerPartHeight = 1500;
        const TGridFault fault = CheckGenSctRows({Row("A", "200"), row}, t, C);
        QCOMPARE(fault.ok, column < 0);
        if (column < 0) return;
        QCOMPARE(fault.row, 1);
        QCOMPARE(fault.column, column);
        QCOMPARE(fault.message, message);
    }

    void levelTables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows"); // name|diff|surface|flow
        QTest::addColumn<QString>("error");
        QTest::newRow("semicolons, decimal comma, header")
            << "Name;Surface;Flow\r\nK1;105,20;102,00\r\nK2;104,5;101,25\r\n"
            << QStringList{"K1|320|105.20|102.00", "K2|325|104.50|101.25"} << "";
        QTest::newRow("commas, decimal point")
            << "K1,105.20,102.00\nK2,150" << QStringList{"K1|320|105.20|102.00", "K2|150||"} << "";
        QTest::newRow("spreadsheet paste") << "K1\t150\t\t\nK2\t210\n\n" << QStringList{"K1|150||", "K2|210||"} << "";
        QTest::newRow("quoted name") << "\"K;1\",150" << QStringList{"K;1|150||"} << "";
        QTest::newRow("bad level") << "K1;105,20;102,00\nK2;10x;101" << QStringList{}
                                   << "Line 2, column 2: \"10x\" is not a valid value.|Nothing was imported.";
        QTest::newRow("level beyond any level")
            << "K1;1e300;100" << QStringList{}
            << "Line 1, column 2: \"1e300\" is not a valid value.|Nothing was imported.";
        QTest::newRow("flow level beyond any level")
            << "K1;100;-100000" << QStringList{}
            << "Line 1, column 3: \"-100000\" is not a valid value.|Nothing was imported.";
        QTest::newRow("infinite level") << "K1;100;-inf" << QStringList{}
                                        << "Line 1, column 3: \"-inf\" is not a valid value.|Nothing was imported.";
        QTest::newRow("bad difference") << "h1;h2\nK1;1.5" << QStringList{}
                                        << "Line 2, column 2: \"1.5\" is not a valid value.|Nothing was imported.";
        QTest::newRow("surface below flow")
            << "K1;100;102" << QStringList{}
            << "Line 1, column 3: the surface level must be above the flow level.|Nothing was imported.";
        QTest::newRow("four columns") << "K1;1;2;3" << QStringList{}
                                      << "Line 1: expected a name and a level difference, or a name, a surface and a "
                                         "flow level.|Nothing was imported.";
    }
    void levelTables()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QString, error);
        std::vector<TGenSctRow> read;
        QString message;
        QCOMPARE(ParseLevelTable(text, read, message, C), error.isEmpty());
        QCOMPARE(message, error);
        QStringList got;
        for (const TGenSctRow& r : read)
            got << QStringList{r.name, r.levelDiff, r.surfaceLevel, r.flowLevel}.join(QLatin1Char('|'));
        QCOMPARE(got, rows);
    }

    void generationReplacesTheTemplate()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        SilentProgress progress;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int other = AddManhole(db, p, s, QStringLiteral("other"), 2000);
        const int t = AddManhole(db, p, s, QStringLiteral("K9"), 2500);
        TGenSctTemplate tmpl;
        QVERIFY(QueryGenSctTemplate(db.dsCom(), t, tmpl, prompter));
        std::vector<TGenSctRow> rows = InitialGenSctRows(tmpl, C);
        QCOMPARE(rows[0], Row("K9", "250"));
        rows[1].surfaceLevel = QStringLiteral("105.20");
        rows[1].flowLevel = QStringLiteral("102.00");
        GenSctEditingDone(rows[1], 3, C);
        rows[2].name = QStringLiteral("Ár'\"%_;&<>");
        rows[2].levelDiff = QStringLiteral("180");
        QVERIFY(CheckGenSctRows(rows, tmpl, C).ok);
        QVERIFY(GenSection(db.dsCom(), tmpl, rows, prompter, progress, C));
        QCOMPARE(
            Rows(db, QStringLiteral("SELECT megnev, szintkul, bszint, fszint, rendszer, gumigyurudb, megj FROM akna "
                                    "WHERE szakaszazon=%1 AND azon<>%2 ORDER BY azon")
                         .arg(s)
                         .arg(other)),
            (QStringList{"K9|2500|||100|0|", "K10|3200|105.2|102.0|100|0|", "Ár'\"%_;&<>|1800|||100|0|"}));
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%1").arg(t)), 0);
        // Each manhole has its stack (with the template's outflow connector).
        QCOMPARE(db.count(QStringLiteral("SELECT count(DISTINCT aknaazon) FROM aknaelem WHERE tipuskod='CSE' AND "
                                         "elemkod='KG315' AND szakaszazon=%1")
                              .arg(s)),
                 4);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM aknaelem WHERE aknaazon=%1").arg(t)), 0);
    }

    void ungenerableRowWritesNothing()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QByteArray before = FileBytes(db.fileName());
        ScriptedPrompter prompter;
        SilentProgress progress;
        TGenSctTemplate tmpl;
        QVERIFY(QueryGenSctTemplate(db.dsCom(), t, tmpl, prompter));
        prompter.expectPrefix(Kind::Error, QStringLiteral("Generating a 5cm high manhole"));
        QVERIFY(!GenSection(db.dsCom(), tmpl, {Row("K1", "300"), Row("K2", "5")}, prompter, progress));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        QCOMPARE(FileBytes(db.fileName()), before);
    }

    void failingStatementLeavesTheFileUnchanged()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        db.exec(QStringLiteral("CREATE TRIGGER fail_mid BEFORE INSERT ON akna WHEN NEW.megnev='K3' BEGIN SELECT "
                               "RAISE(ABORT, 'refused by test'); END"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QByteArray before = FileBytes(db.fileName());
        ScriptedPrompter prompter;
        SilentProgress progress;
        TGenSctTemplate tmpl;
        QVERIFY(QueryGenSctTemplate(db.dsCom(), t, tmpl, prompter));
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"INSERT INTO akna"));
        QVERIFY(
            !GenSection(db.dsCom(), tmpl, {Row("K1", "300"), Row("K2", "310"), Row("K3", "320")}, prompter, progress));
        QVERIFY(prompter.allSeen());
        QVERIFY(prompter.messages().first().text.contains(QStringLiteral("K3")));
        db.datasets().dsCom.disconnect();
        QCOMPARE(FileBytes(db.fileName()), before);
    }
};

QTEST_GUILESS_MAIN(TestGenSection)
#include "tst_gensection.moc"
