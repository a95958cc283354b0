// Section generation: the initial names, the grid's editing rules and checks, the level tables read
// from a spreadsheet or CSV file (and the files refused), and the generation itself (template
// replaced, all or nothing, never deleted for nothing).

#include "projects/gensection.h"

#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "storedcontent.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {
// Parsing and formatting use the C locale, so levels are shown with a decimal point. Decimal
// commas in files are still read, as the level tables show.
const QLocale C = QLocale::c();
// This is the grid's message for a level difference outside 1..3000 cm. kLevelDiffRange is the
// import's form, which adds the line and column.
const QString kBeyondBound = QStringLiteral("Invalid value. It must be between 1 and 3000.");
const QString kLevelDiffRange =
    QStringLiteral("Line %1, column %2: invalid value. The level difference must be between 1 and 3000 cm."
                   "|Nothing was imported.");

QString BeyondBoundAt(int line, int column)
{
    return kLevelDiffRange.arg(line).arg(column);
}

// Builds a grid row: the name is read as UTF-8 and the numbers as Latin-1; both levels default to
// empty.
TGenSctRow Row(const char* name, const char* diff, const char* surface = "", const char* flow = "")
{
    return {QString::fromUtf8(name), QString::fromLatin1(diff), QString::fromLatin1(surface),
            QString::fromLatin1(flow)};
}
} // namespace

Q_DECLARE_METATYPE(TGenSctRow)
Q_DECLARE_METATYPE(std::vector<TGenSctRow>)

class TestGenSection : public QObject {
    Q_OBJECT

    // The rows (name|diff|surface|flow) or the error of the current level table.
    void compareLevelTable()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QString, error);
        std::vector<TGenSctRow> read;
        QString message;
        // ParseLevelTable succeeds exactly when no error is expected. Every failing case expects
        // an empty row list, so nothing read may remain after a refusal.
        QCOMPARE(ParseLevelTable(text, read, message, C), error.isEmpty());
        QCOMPARE(message, error);
        QStringList got;
        // Each row read is joined as name|diff|surface|flow for the comparison.
        for (const TGenSctRow& r : read)
            got << QStringList{r.name, r.levelDiff, r.surfaceLevel, r.flowLevel}.join(QLatin1Char('|'));
        QCOMPARE(got, rows);
    }

private slots:
    // Names come from the template's digits: row n adds n-1 to them, keeps their width with
    // leading zeros and keeps any text after them. A template without digits names only the first
    // row.
    void names_data()
    {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QStringList>("expected"); // rows 1, 2, 3, 100
        // For K9, row 100 gets 9 + 99 = 108.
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
        // For MH-07, the 93rd name is 7 + 92 = 99, the last that fits two digits; row 100 grows to
        // 106.
        QCOMPARE(names[92], tmpl == QLatin1String("MH-07") ? QStringLiteral("MH-99") : names[92]);
    }

    // column is the cell just edited: 1 is the level difference, 2 the surface level and 3 the
    // flow level.
    void editingRules_data()
    {
        QTest::addColumn<TGenSctRow>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<TGenSctRow>("expected");
        QTest::newRow("diff alone") << Row("K", "150") << 1 << Row("K", "150");
        // A difference that is not a number clears itself and both levels.
        QTest::newRow("diff not a number") << Row("K", "1x", "3.00", "1.00") << 1 << Row("K", "");
        // 3.00 - 1.00 m is 200 cm, so the levels stay. With 150 the values disagree, and the
        // levels are cleared.
        QTest::newRow("diff matching levels")
            << Row("K", "200", "3.00", "1.00") << 1 << Row("K", "200", "3.00", "1.00");
        QTest::newRow("diff against levels") << Row("K", "150", "3.00", "1.00") << 1 << Row("K", "150");
        // Editing the surface rounds it to 105.21 and derives 105.206 - 102 = 3.206 m, rounded to
        // 321 cm. The flow level was not edited and stays as typed.
        QTest::newRow("levels give diff") << Row("K", "", "105.206", "102") << 2 << Row("K", "321", "105.21", "102");
        // Editing the flow rounds it to 102.00, and 105.20 - 102.00 gives 320 cm.
        QTest::newRow("flow rounded") << Row("K", "", "105.20", "102.004") << 3 << Row("K", "320", "105.20", "102.00");
        // A surface that is not above the flow clears the edited cell and derives no difference;
        // equal levels do the same to an edited flow.
        QTest::newRow("surface not above flow") << Row("K", "", "100", "102.00") << 2 << Row("K", "", "", "102.00");
        QTest::newRow("equal levels") << Row("K", "", "100.00", "100") << 3 << Row("K", "", "100.00", "");
        QTest::newRow("level not a number") << Row("K", "", "abc", "") << 2 << Row("K", "", "", "");
        // Editing one level while the other is empty clears it and keeps the typed difference.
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
        // A row without a name is skipped whatever it holds, and a named row with no values
        // passes.
        QTest::newRow("unnamed row ignored") << "100" << Row("", "x") << -1 << "";
        QTest::newRow("named row without values") << "100" << Row("K", "") << -1 << "";
        // Zero is refused. Levels without a difference are refused in the surface column.
        QTest::newRow("zero") << "100" << Row("K", "0") << 1 << "Invalid value.";
        QTest::newRow("levels without diff") << "100" << Row("K", "", "1.00") << 2 << "Invalid value.";
        // For system AK, the difference times 10 must exceed the template's lower part height of
        // 1500. So 150 cm gives 1500 and is refused, while 151 gives 1510 and passes.
        QTest::newRow("AK lower part") << "AK" << Row("K", "150") << 1
                                       << "The height of the lower part must be less than level difference.";
        QTest::newRow("AK fine") << "AK" << Row("K", "151") << -1 << "";
        // The generator's bound: a 30 m manhole at most, in centimetres.
        QTest::newRow("at the bound") << "100" << Row("K", "3000") << -1 << "";
        QTest::newRow("beyond the bound") << "100" << Row("K", "3001") << 1 << kBeyondBound;
        // Times 10 these wrap around an int: to 3002 mm and to -10 mm.
        QTest::newRow("wraps to a small manhole") << "100" << Row("K", "1288490489") << 1 << kBeyondBound;
        QTest::newRow("wraps to a negative manhole") << "100" << Row("K", "2147483647") << 1 << kBeyondBound;
        QTest::newRow("AK wraps below the lower part") << "AK" << Row("K", "1288490489") << 1 << kBeyondBound;
        // A number too large for any integer is refused as an invalid value, not with the bound
        // message.
        QTest::newRow("beyond any integer") << "100" << Row("K", "99999999999999999999") << 1 << "Invalid value.";
        // 130.01 - 100.00 m is 3001 cm, which is reported at the flow column. 130.00 - 100.00 is
        // exactly 3000 and passes.
        QTest::newRow("levels beyond the bound") << "100" << Row("K", "3000", "130.01", "100.00") << 3 << kBeyondBound;
        QTest::newRow("levels at the bound") << "100" << Row("K", "3000", "130.00", "100.00") << -1 << "";
    }
    void checks()
    {
        QFETCH(QString, system);
        QFETCH(TGenSctRow, row);
        QFETCH(int, column);
        QFETCH(QString, message);
        // Only the template's system and lower part height are set; every other field keeps its
        // default.
        TGenSctTemplate t;
        t.system = system;
        t.lowerPartHeight = 1500;
        // The valid first row A|200 comes before the tested row, so faults are reported at row
        // index 1.
        const TGridFault fault = CheckGenSctRows({Row("A", "200"), row}, t, C);
        QCOMPARE(fault.ok, column < 0);
        if (column < 0) return;
        QCOMPARE(fault.row, 1);
        QCOMPARE(fault.column, column);
        QCOMPARE(fault.message, message);
    }

    // Each text is parsed as a whole file, giving rows as name|diff|surface|flow or an error whose
    // parts are joined with |.
    void levelTables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows"); // name|diff|surface|flow
        QTest::addColumn<QString>("error");
        // This case uses semicolons and decimal commas after a header. 105.20 - 102.00 gives 320
        // cm and 104.5 - 101.25 gives 325. The levels are rewritten with a point and two decimals.
        QTest::newRow("semicolons, decimal comma, header")
            << "Name;Surface;Flow\r\nK1;105,20;102,00\r\nK2;104,5;101,25\r\n"
            << QStringList{"K1|320|105.20|102.00", "K2|325|104.50|101.25"} << "";
        // A line with one value gives a difference; a line with two gives a surface and a flow
        // level. Level cells that are not given stay empty.
        QTest::newRow("commas, decimal point")
            << "K1,105.20,102.00\nK2,150" << QStringList{"K1|320|105.20|102.00", "K2|150||"} << "";
        // Tab-separated pasting with trailing empty cells and blank lines still gives two rows.
        QTest::newRow("spreadsheet paste") << "K1\t150\t\t\nK2\t210\n\n" << QStringList{"K1|150||", "K2|210||"} << "";
        // A quoted name may contain the separator.
        QTest::newRow("quoted name") << "\"K;1\",150" << QStringList{"K;1|150||"} << "";
        // One bad value refuses the whole table; the error gives its 1-based line and column.
        QTest::newRow("bad level") << "K1;105,20;102,00\nK2;10x;101" << QStringList{}
                                   << "Line 2, column 2: \"10x\" is not a valid value.|Nothing was imported.";
        // Huge, out-of-range and infinite levels are refused as invalid values instead of becoming
        // differences.
        QTest::newRow("level beyond any level")
            << "K1;1e300;100" << QStringList{}
            << "Line 1, column 2: \"1e300\" is not a valid value.|Nothing was imported.";
        QTest::newRow("flow level beyond any level")
            << "K1;100;-100000" << QStringList{}
            << "Line 1, column 3: \"-100000\" is not a valid value.|Nothing was imported.";
        QTest::newRow("infinite level") << "K1;100;-inf" << QStringList{}
                                        << "Line 1, column 3: \"-inf\" is not a valid value.|Nothing was imported.";
        // The difference must be a whole number of centimetres, so 1.5 is refused.
        QTest::newRow("bad difference") << "Name;Diff\nK1;1.5" << QStringList{}
                                        << "Line 2, column 2: \"1.5\" is not a valid value.|Nothing was imported.";
        // A surface below the flow level is refused at the flow column.
        QTest::newRow("surface below flow")
            << "K1;100;102" << QStringList{}
            << "Line 1, column 3: the surface level must be above the flow level.|Nothing was imported.";
        // A line must have two or three cells; four are refused.
        QTest::newRow("four columns") << "K1;1;2;3" << QStringList{}
                                      << "Line 1: expected a name and a level difference, or a name, a surface and a "
                                         "flow level.|Nothing was imported.";
    }
    void levelTables() { compareLevelTable(); }

    // A first line is a header only when none of its value cells could be a number; a data line taken
    // for a header would silently lose its manhole. A table without any manhole is refused.
    void levelTableHeaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("error");
        // A first line with a mistyped number, an exponent or a thousands separator is read as
        // data. So the file is refused instead of losing that manhole as a header.
        QTest::newRow("letter O for zero") << "MH-01;3OO\nMH-02;250" << QStringList{}
                                           << "Line 1, column 2: \"3OO\" is not a valid value.|Nothing was imported.";
        QTest::newRow("exponent") << "A;3e2" << QStringList{}
                                  << "Line 1, column 2: \"3e2\" is not a valid value.|Nothing was imported.";
        QTest::newRow("thousands separator")
            << "K1;1.234,50;1.200,00" << QStringList{}
            << "Line 1, column 2: \"1.234,50\" is not a valid value.|Nothing was imported.";
        // A header whose value cell holds a digit is taken as data and refused. One with only
        // signs and units is skipped as a header.
        QTest::newRow("digits in the header") << "Name;Level 1;Level 2\nK1;105;102" << QStringList{}
                                              << "Line 1, column 2: \"Level 1\" is not a valid value.|Nothing was "
                                                 "imported.";
        QTest::newRow("header with signs and units") << "Manhole;+/- [cm]\nK1;150" << QStringList{"K1|150||"} << "";
        // A header alone, an empty text or blank lines only give no manhole, and the file is
        // refused.
        QTest::newRow("header only") << "Name;Level difference\r\n"
                                     << QStringList{} << "The file holds no manhole.|Nothing was imported.";
        QTest::newRow("empty") << "" << QStringList{} << "The file holds no manhole.|Nothing was imported.";
        QTest::newRow("blank lines") << "\n \r\n\t\n"
                                     << QStringList{} << "The file holds no manhole.|Nothing was imported.";
        // The generator's bound, with the line and column.
        QTest::newRow("difference wrapping to 3002 mm")
            << "K1;150\nBIG;1288490489" << QStringList{} << BeyondBoundAt(2, 2);
        QTest::newRow("difference wrapping to -1 cm") << "A;2147483647" << QStringList{} << BeyondBoundAt(1, 2);
        QTest::newRow("difference beyond the bound") << "Name;Diff\nA;3001" << QStringList{} << BeyondBoundAt(2, 2);
        QTest::newRow("difference at the bound") << "A;3000" << QStringList{"A|3000||"} << "";
        // 130,01 - 100 m is 3001 cm, refused at column 3; 130 - 100 gives exactly 3000.
        QTest::newRow("levels beyond the bound") << "A;130,01;100" << QStringList{} << BeyondBoundAt(1, 3);
        QTest::newRow("levels at the bound") << "A;130;100" << QStringList{"A|3000|130.00|100.00"} << "";
    }
    void levelTableHeaders() { compareLevelTable(); }

    // The template K9, made with 2500, sits beside another manhole in the same section.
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
        // The initial rows start with the template's own name and its 2500 shown as 250. Row 1
        // gets levels through the same editing step as the grid, and row 2 is renamed to the odd
        // name.
        std::vector<TGenSctRow> rows = InitialGenSctRows(tmpl, C);
        QCOMPARE(rows[0], Row("K9", "250"));
        rows[1].surfaceLevel = QStringLiteral("105.20");
        rows[1].flowLevel = QStringLiteral("102.00");
        // Editing the flow column derives 105.20 - 102.00 = 320 cm.
        GenSctEditingDone(rows[1], 3, C);
        rows[2].name = QStringLiteral("Ár'\"%_;&<>");
        rows[2].levelDiff = QStringLiteral("180");
        QVERIFY(CheckGenSctRows(rows, tmpl, C).ok);
        // Three rows have a name and a difference, and three manholes are written. The stored
        // szintkul is ten times the centimetres: 250 to 2500, 320 to 3200 and 180 to 1800.
        QVERIFY(GenSection(db.dsCom(), tmpl, rows, prompter, progress, C));
        QCOMPARE(
            Rows(db, QStringLiteral("SELECT megnev, szintkul, bszint, fszint, rendszer, gumigyurudb, megj FROM akna "
                                    "WHERE szakaszazon=%1 AND azon<>%2 ORDER BY azon")
                         .arg(s)
                         .arg(other)),
            (QStringList{"K9|2500|||100|0|", "K10|3200|105.2|102.0|100|0|", "Ár'\"%_;&<>|1800|||100|0|"}));
        // The template's own row is gone; K9 now has another id, and no modules remain under the
        // old id.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%1").arg(t)), 0);
        // Each manhole has its stack (with the template's outflow connector).
        QCOMPARE(db.count(QStringLiteral("SELECT count(DISTINCT aknaazon) FROM aknaelem WHERE tipuskod='CSE' AND "
                                         "elemkod='KG315' AND szakaszazon=%1")
                              .arg(s)),
                 4);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM aknaelem WHERE aknaazon=%1").arg(t)), 0);
    }

    // Another user changed the template after the dialog read it: nothing is generated, the template
    // stays.
    void changedTemplateWritesNothing()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        ScriptedPrompter prompter;
        SilentProgress progress;
        TGenSctTemplate tmpl;
        QVERIFY(QueryGenSctTemplate(db.dsCom(), t, tmpl, prompter));
        {
            // A separate Dataset on the same file changes szintkul after the template was read. It
            // also raises valtozat and records who changed the row.
            Dataset other;
            other.setDatabaseName(db.fileName());
            other.execSQL(QStringLiteral("UPDATE akna SET szintkul=2600, valtozat=valtozat+1, modosito='Éva', "
                                         "modositas='2026-12-13 02:50:00' WHERE azon=%1")
                              .arg(t));
        }
        // The error names the other writer, and only the template row remains, with that writer's
        // 2600.
        prompter.expectPrefix(Kind::Error, QStringLiteral("Éva changed this record on "));
        QVERIFY(!GenSection(db.dsCom(), tmpl, {Row("K1", "300"), Row("K2", "310")}, prompter, progress));
        QVERIFY(prompter.allSeen());
        QCOMPARE(Rows(db, QStringLiteral("SELECT azon, szintkul FROM akna")),
                 QStringList{QStringLiteral("%1|2600").arg(t)});
    }

    void ungenerableRowWritesNothing()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        ScriptedPrompter prompter;
        SilentProgress progress;
        TGenSctTemplate tmpl;
        QVERIFY(QueryGenSctTemplate(db.dsCom(), t, tmpl, prompter));
        // A 5 cm row follows a valid one, and its refusal must undo the first row as well.
        prompter.expectPrefix(Kind::Error, QStringLiteral("Generating a 5cm high manhole"));
        QVERIFY(!GenSection(db.dsCom(), tmpl, {Row("K1", "300"), Row("K2", "5")}, prompter, progress));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        QCOMPARE(StoredContent(db), before);
    }

    // The template goes only when a manhole replaces it.
    void noGenerableRowKeepsTheTemplate_data()
    {
        // In each case nothing can be generated, so the stored content must stay as it was,
        // template included.
        QTest::addColumn<std::vector<TGenSctRow>>("rows");
        QTest::addColumn<QString>("message");
        const QString nothing = QStringLiteral(
            "No manhole to generate: no named row has a level difference.|The template manhole was kept.");
        QTest::newRow("no rows") << std::vector<TGenSctRow>{} << nothing;
        // A difference made only of a space counts as none.
        QTest::newRow("named rows without levels") << std::vector<TGenSctRow>{Row("K1", ""), Row("K2", " ")} << nothing;
        QTest::newRow("levels without names") << std::vector<TGenSctRow>{Row("", "300")} << nothing;
        // Beyond the generator's bound: refused, not wrapped into a 3002 mm manhole.
        QTest::newRow("difference beyond the bound")
            << std::vector<TGenSctRow>{Row("K1", "300"), Row("BIG", "1288490489")} << kBeyondBound;
    }
    void noGenerableRowKeepsTheTemplate()
    {
        QFETCH(std::vector<TGenSctRow>, rows);
        QFETCH(QString, message);
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        ScriptedPrompter prompter;
        SilentProgress progress;
        TGenSctTemplate tmpl;
        QVERIFY(QueryGenSctTemplate(db.dsCom(), t, tmpl, prompter));
        prompter.expect(Kind::Error, message);
        QVERIFY(!GenSection(db.dsCom(), tmpl, rows, prompter, progress, C));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        QCOMPARE(StoredContent(db), before);
    }

    // Level files are read only when they are regular files of bounded size: a FIFO would block for
    // ever, /dev/zero would fill the memory.
    void levelFiles_data()
    {
        // kind selects what is put at the path: a FIFO, a link to /dev/zero, a folder, a file one
        // byte over kMaxLevelFileSize, nothing, or a small valid table.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error"); // %1: the path
        const QString refused =
            QStringLiteral("The file \"%1\" is not a regular file of at most 1024 KB.|Nothing was imported.");
        QTest::newRow("FIFO") << "fifo" << refused;
        QTest::newRow("link to /dev/zero") << "zero" << refused;
        QTest::newRow("folder") << "folder" << refused;
        QTest::newRow("oversized file") << "large" << refused;
        QTest::newRow("missing") << "missing" << QStringLiteral("The file \"%1\" does not exist.");
        QTest::newRow("fine") << "fine" << QString();
    }
    void levelFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("levels.csv"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("levels.csv")));
        } else if (kind != QLatin1String("missing")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Name;Diff\n\nK1;150\nK2;160\n");
            if (kind == QLatin1String("large")) QVERIFY(file.resize(kMaxLevelFileSize + 1));
        }
        // rows and lines start with stale content, so the test sees them replaced on success and
        // emptied on failure.
        std::vector<TGenSctRow> rows{Row("old", "1")};
        std::vector<int> lines{7};
        QString message;
        // ReadLevelFile succeeds exactly when no error is expected, and its message names the
        // path.
        QCOMPARE(ReadLevelFile(path, rows, message, C, &lines), error.isEmpty());
        QCOMPARE(message, error.isEmpty() ? QString() : error.arg(path));
        if (error.isEmpty()) {
            QCOMPARE(rows, (std::vector<TGenSctRow>{Row("K1", "150"), Row("K2", "160")}));
            QCOMPARE(lines, (std::vector<int>{3, 4}));
        } else {
            QVERIFY(rows.empty());
            QVERIFY(lines.empty());
        }
    }

    void failingStatementLeavesTheFileUnchanged()
    {
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int t = AddManhole(db, p, s, QStringLiteral("K1"), 2500);
        // The trigger refuses the insert of K3, so K1 and K2 are written before the refusal and
        // must be undone too.
        db.exec(QStringLiteral("CREATE TRIGGER fail_mid BEFORE INSERT ON akna WHEN NEW.megnev='K3' BEGIN SELECT "
                               "RAISE(ABORT, 'refused by test'); END"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        ScriptedPrompter prompter;
        SilentProgress progress;
        TGenSctTemplate tmpl;
        QVERIFY(QueryGenSctTemplate(db.dsCom(), t, tmpl, prompter));
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"INSERT INTO akna"));
        QVERIFY(
            !GenSection(db.dsCom(), tmpl, {Row("K1", "300"), Row("K2", "310"), Row("K3", "320")}, prompter, progress));
        QVERIFY(prompter.allSeen());
        // The error text names the refused row K3.
        QVERIFY(prompter.messages().first().text.contains(QStringLiteral("K3")));
        db.datasets().dsCom.disconnect();
        QCOMPARE(StoredContent(db), before);
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestGenSection)
#include "tst_gensection.moc"
