// The delivered database: table layout, dependent rows, key counters, the module list and price views,
// and a catalogue that serves every system of every manufacturer through the selection statements.

#include "db/access.h"
#include "db/sqltext.h"
#include "documents/modulelist.h"
#include "engines.h"
#include "manhole/basemodulecover.h"
#include "manhole/cataloguequeries.h"
#include "testdatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

using namespace kelvada;
using kelvada::test::TestDatabase;

namespace {

// Passed to UsableModulesSQL as the weight limit so that these tests check the catalogue rather
// than weight. The "minimum weight limit" catalogue row shows that the lightest ASZ, AGY and AFE
// modules all weigh under 1000.
constexpr int kNoLimit = 100000;

// What the generator asks for one manhole.
struct Selection {
    // Manufacturer code that the statements filter offers by, as in the gyartoelem rows.
    QString manufacturer;
    // System part of a variant, such as "80", "100", "AK" or "VA"; everySystemCanBeBuilt takes the
    // text before the slash.
    QString system;
    // Wall thickness. everySystemCanBeBuilt uses 70 for VA, the number after the slash otherwise,
    // and 90 when no number is given.
    int wall = 0;
    // Set only for a 120 wall in everySystemCanBeBuilt; eccentricCoverRestrictsTapers sets it
    // explicitly.
    bool rubber = false;
    bool ladder = false;
    bool cunette = false;
    bool sandTrap = false;
    // Set only on the lower half of an AK manhole, where a taper from 1000 down to 800 must be
    // found.
    bool allow800 = false;
    // When false, the statements should leave out modules flagged csakvalaszthato;
    // eccentricCoverRestrictsTapers checks both settings.
    bool onlySelectable = false;
};

// The generator's own statements, with no weight limit.
QString usableSql(const char* type, const Selection& s)
{
    // UsableModulesSQL takes its arguments in a different order from the struct's fields: type,
    // sand trap, only-selectable, 800, limit, rubber, cunette, wall, ladder, manufacturer, system.
    // Keep this call in step with that signature, because most of these are bools and a swap would
    // still compile.
    return UsableModulesSQL(QString::fromLatin1(type), s.sandTrap, s.onlySelectable, s.allow800, kNoLimit, s.rubber,
                            s.cunette, s.wall, s.ladder, s.manufacturer, s.system);
}
// Each wrapper below fixes one module type code for the same selection, so a test can ask for
// every layer of one manhole from a single Selection.
QString coverSql(const Selection& s)
{
    return usableSql("AF", s);
}
QString ringSql(const Selection& s)
{
    return usableSql("SZGY", s);
}
QString taperSql(const Selection& s)
{
    return usableSql("ASZ", s);
}
QString shaftSql(const Selection& s)
{
    return usableSql("AGY", s);
}
QString baseSql(const Selection& s)
{
    return usableSql("AFE", s);
}
QString connectorSql(const Selection& s)
{
    return usableSql("CSE", s);
}

} // namespace

int QueryLayoutNumber(Dataset& ds)
{
    RunQuery(ds, QStringLiteral("PRAGMA user_version"));
    const int number = ds.field(0).asInteger();
    ds.close();
    return number;
}

// Each test builds its own TestDatabase, and most then call insertProjects. No state is shared
// between test functions apart from these private helpers, which take the database as an argument.
class TestSchema : public QObject {
    Q_OBJECT

private:
    // Wraps any SELECT in a COUNT(*) so that a generated statement can be measured without reading
    // its rows. The derived table carries an alias because some SQL engines refuse a subquery in
    // FROM without one.
    int rows(TestDatabase& db, const QString& select)
    {
        return db.count(QStringLiteral("SELECT COUNT(*) FROM (") + select + QStringLiteral(") AS rows_"));
    }

    // Project 1 in euro with a list price currency of forint at 400: section 1 with manholes 1 and 2,
    // section 2 with manhole 3. Project 2 is a bystander.
    void insertProjects(TestDatabase& db)
    {
        // The section counts hagcsodb and glettdbz are stored as text. The module list views turn
        // '3' ladders into 3 HAGCSO rows and '0' into none. The rubber counts on the manholes (4,
        // 0, 2) feed the GUMIGYURU rows.
        db.exec(QStringLiteral(
            "INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES "
            "('P1', 'N', 'TORVA', 'EUR', 400, 'HUF'), ('P2', 'N', 'TORVA', 'HUF', 1, 'HUF');"
            "INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES "
            "(1, 'S1', '5000', '3', '2', 'N'), (1, 'S2', '5000', '0', '1', 'N'), (2, 'S3', '5000', '1', '0', 'N');"
            "INSERT INTO akna (projektazon, szakaszazon, megnev, rendszer, gumigyurudb) VALUES "
            "(1, 1, 'M1', '100', 4), (1, 1, 'M2', '100', 0), (1, 2, 'M3', '100', 2), (2, 3, 'M4', '80', 0);"));
        // Shared column list, so each data row below supplies its values in exactly this order.
        const QString insert = QStringLiteral(
            "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
            "displayelemkod, db, cseatm, bukas, iranyszog, tomeg) VALUES ");
        // Manhole 1 has two CSE rows with the same display code but different angles; the lists
        // merge them into 2*0. The SZGY row with db 0 tests that zero quantities drop out. The AFE
        // rows differ between elemkod and displayelemkod, which is what the lists group by.
        db.exec(insert + QStringLiteral(
                             "(1, 1, 1, 'AF', 'D400-625', 'AF', 'D400-625', 1, 160, NULL, NULL, 110),"
                             "(1, 1, 1, 'AGY', '100/50-120', 'AGY', '100/50-120', 2, NULL, NULL, NULL, 505),"
                             "(1, 1, 1, 'AFE', '100/100-120', 'AFE', '100/100-120/CSE300', 1, NULL, NULL, NULL, 1360),"
                             "(1, 1, 1, 'CSE', 'LYUK 200', 'CSE', 'LYUK 200', 1, 200, 0, 90, 0),"
                             "(1, 1, 1, 'CSE', 'LYUK 200', 'CSE', 'LYUK 200', 1, 200, 0, 180, 0),"
                             "(1, 1, 2, 'AGY', '100/50-120', 'AGY', '100/50-120', 1, NULL, NULL, NULL, 505),"
                             "(1, 1, 2, 'SZGY', '625/60', 'SZGY', '625/60', 0, NULL, NULL, NULL, 35),"
                             "(1, 2, 3, 'AGY', '100/50-120', 'AGY', '100/50-120', 3, NULL, NULL, NULL, 505),"
                             "(1, 2, 3, 'AFE', '100/100-120', 'AFE', '100/100-120/CSE300', 1, NULL, NULL, NULL, 1360),"
                             "(2, 3, 4, 'AGY', '80/50', 'AGY', '80/50', 1, NULL, NULL, NULL, 300);"));
        // Frozen price rows: project 1 fixes AGY 100/50-120 at list price 15000 with a difference
        // of 2.5. The project 2 row is the one that must survive the cascade in
        // deletingProjectTakesEverythingOfIt.
        db.exec(
            QStringLiteral("INSERT INTO ar VALUES (1, 'AGY', '100/50-120', 15000, 2.5), (2, 'AGY', '80/50', 1, 0)"));
    }

    // Returns "quantity*mass" for the row whose type code and display code join to code, for
    // example "2*505". The section 2 HAGCSO check expects an empty string when no row matches.
    QString listRow(TestDatabase& db, const QString& view, const QString& key, int id, const QString& code)
    {
        return db.value(QStringLiteral("SELECT menny || '*' || tomeg FROM %1 WHERE %2=%3 AND "
                                       "tipuskod || ' ' || displayelemkod = '%4'")
                            .arg(view, key)
                            .arg(id)
                            .arg(code));
    }

    // Each table and view with its columns in order ("name: column column ..."), as the engine lists them.
    static QStringList ColumnsOfFile(const QString& file)
    {
        // Opens the built file directly rather than through TestDatabase, so the listing reflects
        // only what the schema script created.
        Dataset ds;
        ds.setDatabaseName(file);
        RunQuery(ds, QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                    "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite%' "
                                    "ORDER BY m.name, p.cid"));
        return Listed(ds);
    }
    // Sorting by ordinal_position makes the server list comparable to the file's cid order;
    // table_schema restricts it to the current schema.
    static QStringList ColumnsOfServer(Dataset& ds)
    {
        // The layout number and the stand-in for SQLite's rowid are the server's own.
        RunQuery(ds, QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                    "WHERE table_schema = current_schema() AND table_name <> 'kelvada_layout' "
                                    "AND NOT (column_name = 'rowid' AND table_name IN ('elem', 'ar')) "
                                    "ORDER BY table_name, ordinal_position"));
        return Listed(ds);
    }
    // Folds (table, column) rows into one string per table. A new "name:" entry starts whenever
    // the first field changes, so the input must arrive sorted by table. For example, (ar,
    // projektazon) and (ar, tipuskod) become "ar: projektazon tipuskod". Column names are
    // lowercased so both listings compare equal regardless of case. An empty result gives an empty
    // list.
    static QStringList Listed(Dataset& ds)
    {
        QStringList tables;
        QString table;
        for (; !ds.eof(); ds.next()) {
            if (ds.field(0).asString() != table) {
                table = ds.field(0).asString();
                tables << table + QLatin1Char(':');
            }
            tables.last() += QLatin1Char(' ') + ds.field(1).asString().toLower();
        }
        ds.close();
        return tables;
    }

private slots:
    // The server's schema is made from the file's: the same tables and views with the same columns in
    // the same order (copying and exporting insert by position), and the same layout number.
    void serverSchemaMirrorsTheFile()
    {
        // Runs only when the tests target the server engine; on the file engine there is nothing
        // to compare against.
        if (!kelvada::test::OnServer()) QSKIP("compares the server's schema with the file's");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("schema.sdb"));
        {
            Dataset builder;
            builder.setDatabaseName(file);
            // KELVADA_SCHEMA_SQL names the schema script. If it cannot be opened, the test fails
            // here rather than comparing against an empty file.
            QFile schema(QStringLiteral(KELVADA_SCHEMA_SQL));
            QVERIFY(schema.open(QIODevice::ReadOnly));
            builder.execSQL(QString::fromUtf8(schema.readAll()));
        }
        TestDatabase server;
        const QStringList expected = ColumnsOfFile(file);
        // Guards against a vacuous pass, since two empty listings would otherwise compare equal.
        QVERIFY(expected.size() > 20);
        QCOMPARE(ColumnsOfServer(server.dsCom()), expected);
        Dataset fileDs;
        fileDs.setDatabaseName(file);
        QCOMPARE(QueryLayoutNumber(server.dsCom()), QueryLayoutNumber(fileDs));
    }

    // Expected column order per table and view, space separated. Order matters here, not just
    // membership, and elem_v differs from elem by a leading rowid column.
    void tableColumnsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("projekt")
            << "projekt"
            << "azon megnev hagcso gyartokod vevo vevocim szallcim szallmod szalldatum penznemkod arfolyam "
               "gypenznemkod megj valtozat modosito modositas";
        QTest::newRow("szakasz")
            << "szakasz"
            << "projektazon azon megnev sulykorlat hagcsodb glettdbz megj hagcso valtozat modosito "
               "modositas";
        QTest::newRow("akna")
            << "akna"
            << "projektazon szakaszazon azon megnev bszint fszint szintkul effszintkul rendszer falvtg kunet "
               "illesztes alsoreszmag gumigyurudb megj fenekelemnelkul monolitfenekmagassag iszapfogo "
               "gumigyuruautokalk hagcso valtozat modosito modositas";
        QTest::newRow("aknaelem")
            << "aknaelem"
            << "projektazon szakaszazon aknaazon azon tipuskod elemkod displaytipuskod displayelemkod db cseatm "
               "bukas iranyszog tomeg";
        QTest::newRow("ar") << "ar"
                            << "projektazon tipuskod elemkod gylistaar kulonbozet";
        QTest::newRow("szotar") << "szotar"
                                << "kulcs ertek";
        QTest::newRow("elem")
            << "elem"
            << "tipuskod elemkod displaytipuskod rendszer hagcso illesztes kunet system_va falvtg tomeg magassag "
               "alsoatm felsoatm minkgatm maxkgatm maxlyukatm iszlepeskoz csakvalaszthato megj";
        QTest::newRow("elem_v")
            << "elem_v"
            << "rowid tipuskod elemkod displaytipuskod rendszer hagcso illesztes kunet system_va falvtg tomeg "
               "magassag alsoatm felsoatm minkgatm maxkgatm maxlyukatm iszlepeskoz csakvalaszthato megj";
        QTest::newRow("gyartoelem") << "gyartoelem"
                                    << "gyartokod tipuskod elemkod listaar";
        QTest::newRow("gyarto") << "gyarto"
                                << "kod megnev orszagkod utolsoarfrissites";
        QTest::newRow("orszag") << "orszag"
                                << "kod megnev penznemkod";
        QTest::newRow("penznem") << "penznem"
                                 << "kod jel tjszam megnev";
        QTest::newRow("elemtipus") << "elemtipus"
                                   << "kod megnev";
        QTest::newRow("csatoltelem") << "csatoltelem"
                                     << "p_tipuskod p_elemkod c_tipuskod c_elemkod kapcsolattipus";
        QTest::newRow("iszkorlat") << "iszkorlat"
                                   << "tipuskod elemkod atmerotol atmeroig iszlepeskoz";
        QTest::newRow("aknaelemjegyzek")
            << "aknaelemjegyzek"
            << "projektazon szakaszazon aknaazon tipuskod elemkod displaytipuskod displayelemkod menny tomeg";
        QTest::newRow("szakaszelemjegyzek")
            << "szakaszelemjegyzek"
            << "projektazon szakaszazon tipuskod elemkod displaytipuskod displayelemkod menny tomeg";
        QTest::newRow("projektelemjegyzek")
            << "projektelemjegyzek"
            << "projektazon tipuskod elemkod displaytipuskod displayelemkod menny tomeg";
        QTest::newRow("nemarazottelemjegyzek") << "nemarazottelemjegyzek"
                                               << "projektazon tipuskod elemkod listaar";
        QTest::newRow("projektelemar")
            << "projektelemar"
            << "projektazon tipuskod elemkod displaytipuskod displayelemkod menny gylistaar listaar ar";
    }

    // GetTableColumns fills actual in the engine's column order. Joining it with spaces makes the
    // result comparable to one row of the data table.
    void tableColumnsInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        TestDatabase db;
        QStringList actual;
        GetTableColumns(db.dsCom(), table, actual);
        QCOMPARE(actual.join(QLatin1Char(' ')), columns);
    }

    // Only membership is checked for aknaelem_va, because
    // moduleListsCarryQuantitiesAndOtherModules relies on its aknaazon and db columns.
    void aknaelemVaHasManholeAndCount()
    {
        TestDatabase db;
        QStringList actual;
        GetTableColumns(db.dsCom(), QStringLiteral("aknaelem_va"), actual);
        QVERIFY(actual.contains(QStringLiteral("aknaazon")));
        QVERIFY(actual.contains(QStringLiteral("db")));
    }

    void deletingProjectTakesEverythingOfIt()
    {
        TestDatabase db;
        insertProjects(db);
        // Only project 1 is deleted. Each dependent table keeps exactly one project 2 row (S3, M4,
        // its AGY row and its price row), which shows the delete did not spill into the bystander.
        db.exec(QStringLiteral("DELETE FROM projekt WHERE azon=1"));
        for (const char* table : {"szakasz", "akna", "aknaelem", "ar"}) {
            QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE projektazon=1").arg(table)), 0);
            QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE projektazon=2").arg(table)), 1);
        }
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM projektelemar WHERE projektazon=1")), 0);
    }

    void deletingSectionTakesItsManholesAndModules()
    {
        TestDatabase db;
        insertProjects(db);
        // Before the delete, the project total for AGY 100/50-120 is 2 + 1 + 3 = 6, over manholes
        // 1, 2 and 3.
        QCOMPARE(db.value(QStringLiteral("SELECT menny FROM projektelemjegyzek WHERE projektazon=1 AND "
                                         "elemkod='100/50-120'")),
                 QStringLiteral("6"));
        // Removing section 2 takes manhole 3 and its 3 shafts, leaving 2 + 1 = 3. Rubber rings
        // fall from 4 + 2 to 4, and plaster from 2 + 1 to 2.
        db.exec(QStringLiteral("DELETE FROM szakasz WHERE azon=2"));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM akna WHERE szakaszazon=2")), 0);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM aknaelem WHERE szakaszazon=2")), 0);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM akna WHERE szakaszazon=1")), 2);
        QCOMPARE(db.value(QStringLiteral("SELECT menny FROM projektelemjegyzek WHERE projektazon=1 AND "
                                         "elemkod='100/50-120'")),
                 QStringLiteral("3"));
        QCOMPARE(db.value(QStringLiteral("SELECT menny FROM projektelemjegyzek WHERE projektazon=1 AND "
                                         "elemkod='GUMIGYURU'")),
                 QStringLiteral("4"));
        QCOMPARE(db.value(QStringLiteral("SELECT menny FROM projektelemjegyzek WHERE projektazon=1 AND "
                                         "elemkod='GLETT'")),
                 QStringLiteral("2"));

        // Deleting manhole 1 must leave the two aknaelem rows of manhole 2 in the same section,
        // including the zero-quantity ring.
        db.exec(QStringLiteral("DELETE FROM akna WHERE azon=1"));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM aknaelem WHERE aknaazon=1")), 0);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM aknaelem WHERE aknaazon=2")), 2);
    }

    // One insert per keyed table, using the fewest columns each insert needs.
    void deletedHighestKeyIsNotReused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("projekt") << "projekt"
                                 << "INSERT INTO projekt (megnev) VALUES ('x')";
        QTest::newRow("szakasz") << "szakasz"
                                 << "INSERT INTO szakasz (projektazon, megnev) VALUES (1, 'x')";
        QTest::newRow("akna") << "akna"
                              << "INSERT INTO akna (projektazon, szakaszazon, megnev) VALUES (1, 1, 'x')";
        QTest::newRow("aknaelem")
            << "aknaelem"
            << "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, db) VALUES (1, 1, 1, 1)";
    }

    // Two inserts, then the highest azon is deleted. The next insert must get highest + 1; for
    // example, keys 1 and 2 with 2 deleted must yield 3, not 2 again. MAX(azon) is read through
    // count because it returns a single integer.
    void deletedHighestKeyIsNotReused()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        TestDatabase db;
        db.exec(insert);
        db.exec(insert);
        const int highest = db.count(QStringLiteral("SELECT MAX(azon) FROM ") + table);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE azon=%2").arg(table).arg(highest));
        db.exec(insert);
        QCOMPARE(db.count(QStringLiteral("SELECT MAX(azon) FROM ") + table), highest + 1);
    }

    // The expected numbers are traced from insertProjects. Manhole 1 lists AF, AGY, AFE, the
    // merged CSE and GUMIGYURU, which gives 5 rows. Manhole 2's ring has db 0, so only its AGY row
    // remains.
    void moduleListsCarryQuantitiesAndOtherModules()
    {
        TestDatabase db;
        insertProjects(db);
        // Manhole: equal rows are summed, the rubber rings join, a zero quantity is left out.
        QCOMPARE(listRow(db, "aknaelemjegyzek", "aknaazon", 1, "CSE LYUK 200"), QStringLiteral("2*0"));
        QCOMPARE(listRow(db, "aknaelemjegyzek", "aknaazon", 1, "AGY 100/50-120"), QStringLiteral("2*505"));
        QCOMPARE(listRow(db, "aknaelemjegyzek", "aknaazon", 1, "EGY GUMIGYURU"), QStringLiteral("4*3"));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM aknaelemjegyzek WHERE aknaazon=2")), 1);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM aknaelemjegyzek WHERE aknaazon=1")), 5);
        // Section: ladders and plaster of the section; a count of '0' gives no row.
        QCOMPARE(listRow(db, "szakaszelemjegyzek", "szakaszazon", 1, "AGY 100/50-120"), QStringLiteral("3*505"));
        QCOMPARE(listRow(db, "szakaszelemjegyzek", "szakaszazon", 1, "EGY HAGCSO"), QStringLiteral("3*8"));
        QCOMPARE(listRow(db, "szakaszelemjegyzek", "szakaszazon", 1, "EGY GLETT"), QStringLiteral("2*5"));
        QCOMPARE(listRow(db, "szakaszelemjegyzek", "szakaszazon", 2, "EGY HAGCSO"), QString());
        // Project: sums over its sections only.
        QCOMPARE(listRow(db, "projektelemjegyzek", "projektazon", 1, "AGY 100/50-120"), QStringLiteral("6*505"));
        QCOMPARE(listRow(db, "projektelemjegyzek", "projektazon", 1, "AFE 100/100-120/CSE300"),
                 QStringLiteral("2*1360"));
        QCOMPARE(listRow(db, "projektelemjegyzek", "projektazon", 1, "EGY GUMIGYURU"), QStringLiteral("6*3"));
        QCOMPARE(listRow(db, "projektelemjegyzek", "projektazon", 1, "EGY GLETT"), QStringLiteral("3*5"));
        QCOMPARE(listRow(db, "projektelemjegyzek", "projektazon", 1, "EGY HAGCSO"), QStringLiteral("3*8"));
        // The total mass adds quantity times mass over every row. The connectors weigh 0 and so
        // add nothing, while the single cover adds 110.
        QCOMPARE(db.count(QStringLiteral("SELECT SUM(menny*tomeg) FROM projektelemjegyzek WHERE projektazon=1")),
                 110 + 6 * 505 + 2 * 1360 + 6 * 3 + 3 * 5 + 3 * 8);
        // Module count: the stack pieces, not the connectors.
        QCOMPARE(db.count(QStringLiteral("SELECT SUM(db) FROM aknaelem_va WHERE aknaazon=1")), 4);
    }

    void piecesOfDifferentMassKeepExactTotals()
    {
        TestDatabase db;
        insertProjects(db);
        // Two pieces share a code but weigh 245 and 280. The project list must keep the total 245
        // + 280 = 525 rather than multiply one mass by 2, while the price view must merge them
        // into one row of quantity 2.
        db.exec(QStringLiteral(
            "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
            "displayelemkod, db, tomeg) VALUES (1, 1, 2, 'AFE', 'VA50/50N', 'VAFE', 'VA50/50N', 1, 245), "
            "(1, 2, 3, 'AFE', 'VA50/50N', 'VAFE', 'VA50/50N', 1, 280)"));
        QCOMPARE(db.count(QStringLiteral("SELECT SUM(menny*tomeg) FROM projektelemjegyzek WHERE projektazon=1 "
                                         "AND elemkod='VA50/50N'")),
                 525);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM projektelemar WHERE projektazon=1 AND "
                                         "elemkod='VA50/50N'")),
                 1);
        QCOMPARE(db.count(QStringLiteral("SELECT menny FROM projektelemar WHERE projektazon=1 AND "
                                         "elemkod='VA50/50N'")),
                 2);
    }

    void pricesFollowFrozenAndCurrentListPrices()
    {
        TestDatabase db;
        insertProjects(db);
        // Reads one numeric column of projektelemar for project 1, picking the row by type code
        // and display code.
        auto price = [&](const QString& code, const char* column) {
            return db
                .value(QStringLiteral("SELECT %1 FROM projektelemar WHERE projektazon=1 AND "
                                      "tipuskod || ' ' || displayelemkod='%2'")
                           .arg(column, code))
                .toDouble();
        };
        // Catalogue list prices are read back from gyartoelem instead of being hard-coded, so the
        // test follows catalogue updates. The check below that both are positive keeps the
        // comparisons from passing on zeros.
        const double baseList =
            db.value(QStringLiteral("SELECT listaar FROM gyartoelem WHERE gyartokod='TORVA' AND elemkod='100/100-120'"))
                .toDouble();
        const double socketList =
            db
                .value(QStringLiteral(
                    "SELECT listaar FROM gyartoelem WHERE gyartokod='TORVA' AND tipuskod='CSE' AND elemkod='LYUK'"))
                .toDouble();
        QVERIFY(baseList > 0 && socketList > 0);
        // Frozen: the price row's list price and difference.
        QCOMPARE(price("AGY 100/50-120", "gylistaar"), 15000.0);
        QCOMPARE(price("AGY 100/50-120", "listaar"), 37.5);
        QCOMPARE(price("AGY 100/50-120", "ar"), 40.0);
        QCOMPARE(price("AGY 100/50-120", "menny"), 6.0);
        // Current: the manufacturer's list price, in euro, two decimals.
        QCOMPARE(price("AFE 100/100-120/CSE300", "gylistaar"), baseList);
        // An unfrozen price is the catalogue price divided by the rate, rounded half up to cents.
        // For example, 100000 / 400 gives 250.00.
        QCOMPARE(price("AFE 100/100-120/CSE300", "listaar"), std::floor(baseList / 400 * 100 + 0.5) / 100);
        QCOMPARE(price("AFE 100/100-120/CSE300", "ar"), price("AFE 100/100-120/CSE300", "listaar"));
        // A socket with its diameter appended is priced as a socket.
        QCOMPARE(price("CSE LYUK 200", "gylistaar"), socketList);
        QVERIFY(price("EGY HAGCSO", "ar") > 0);

        // Unpriced modules: one row per code, not the frozen one.
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM nemarazottelemjegyzek WHERE projektazon=1")), 6);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM nemarazottelemjegyzek WHERE projektazon=1 AND "
                                         "elemkod='100/50-120'")),
                 0);
        QCOMPARE(db.value(QStringLiteral("SELECT listaar FROM nemarazottelemjegyzek WHERE projektazon=1 AND "
                                         "elemkod='LYUK 200'"))
                     .toDouble(),
                 socketList);

        // Freezing the rest and writing agreed prices back reads back unchanged.
        db.exec(QStringLiteral("INSERT INTO ar SELECT projektazon, tipuskod, elemkod, ROUND((listaar+0.0)*1+1e-15, 0),"
                               " 0 FROM nemarazottelemjegyzek WHERE projektazon=1"));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM nemarazottelemjegyzek WHERE projektazon=1")), 0);
        const double list = price("CSE LYUK 200", "listaar");
        // The difference is chosen so that the list price plus the difference gives the agreed
        // 99.99. For example, a listaar of 1.25 gives a difference of 98.74. Both are written with
        // two decimals.
        db.exec(QStringLiteral("INSERT INTO ar VALUES (1, 'CSE', 'LYUK 200', %1, %2)")
                    .arg(socketList, 0, 'f', 2)
                    .arg(99.99 - list, 0, 'f', 2));
        QCOMPARE(price("CSE LYUK 200", "ar"), 99.99);
    }

    void forintPricesHaveNoDecimals()
    {
        TestDatabase db;
        insertProjects(db);
        // With forint as the project currency and a rate of 0.3, the frozen 15000 becomes 15000 /
        // 0.3 = 50000. The catalogue base price must also come out whole, which fits the 0
        // decimals that the "currencies" row gives HUF.
        db.exec(QStringLiteral("UPDATE projekt SET penznemkod='HUF', arfolyam=0.3 WHERE azon=1"));
        const double value = db.value(QStringLiteral("SELECT listaar FROM projektelemar WHERE projektazon=1 AND "
                                                     "elemkod='100/50-120'"))
                                 .toDouble();
        QCOMPARE(value, 50000.0);
        const double base = db.value(QStringLiteral("SELECT listaar FROM projektelemar WHERE projektazon=1 AND "
                                                    "elemkod='100/100-120'"))
                                .toDouble();
        QCOMPARE(base, std::floor(base));
    }

    void moduleListDocumentQueryRuns()
    {
        TestDatabase db;
        insertProjects(db);
        // The module list window's own statement, for a node of each level of project 1.
        auto list = [](TRecordLevel level, int id) { return GetModListSQL(TDocNode{level, id, 1, {}}); };
        // The counts match the views: 5 rows for manhole 1. Section 1 and project 1 both have 7
        // rows, because manhole 2 adds no new code and section 2 adds none either.
        QCOMPARE(rows(db, list(TRecordLevel::Manhole, 1)), 5);
        QCOMPARE(rows(db, list(TRecordLevel::Section, 1)), 7);
        QCOMPARE(rows(db, list(TRecordLevel::Project, 1)), 7);
        QCOMPARE(
            db.count(QStringLiteral("SELECT SUM(osszsuly) FROM (") + list(TRecordLevel::Project, 1) + QLatin1Char(')')),
            110 + 6 * 505 + 2 * 1360 + 6 * 3 + 3 * 5 + 3 * 8);
        // osszar for AGY 100/50-120 is the quantity times the price, 6 * 40 = 240.
        QCOMPARE(db.value(QStringLiteral("SELECT osszar FROM (") + list(TRecordLevel::Project, 1) +
                          QStringLiteral(") WHERE elem='AGY 100/50-120'"))
                     .toDouble(),
                 240.0);
    }

    // Catalogue ------------------------------------------------------------------------------------

    void catalogueReferenceData_data()
    {
        // Each row pairs a query that returns a single value with its expected text, so one slot
        // checks many catalogue invariants.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("countries") << "SELECT group_concat(kod || '=' || penznemkod, ' ') FROM "
                                      "(SELECT * FROM orszag ORDER BY kod)"
                                   << "AT=EUR HR=EUR HU=HUF PL=PLN RO=RON SK=EUR";
        QTest::newRow("currencies") << "SELECT group_concat(kod || '=' || tjszam, ' ') FROM "
                                       "(SELECT * FROM penznem WHERE jel <> '' ORDER BY kod)"
                                    << "EUR=2 HUF=0 PLN=2 RON=2 SKK=2";
        QTest::newRow("module types") << "SELECT group_concat(kod, ' ') FROM (SELECT kod FROM elemtipus ORDER BY kod)"
                                      << "AF AFE AFEF AFLY AGY ASZ CSE EGY SZGY";
        QTest::newRow("torva") << "SELECT COUNT(*) FROM gyarto WHERE megnev='Torva'"
                               << "1";
        QTest::newRow("manufacturers") << "SELECT COUNT(*) >= 5 FROM gyarto"
                                       << "1";
        QTest::newRow("manufacturer countries") << "SELECT COUNT(DISTINCT orszagkod) >= 4 FROM gyarto"
                                                << "1";
        QTest::newRow("two in one country") << "SELECT MAX(n) >= 2 FROM (SELECT COUNT(*) n FROM gyarto "
                                               "GROUP BY orszagkod)"
                                            << "1";
        QTest::newRow("price dates") << "SELECT COUNT(*) FROM gyarto WHERE utolsoarfrissites IS NULL OR "
                                        "utolsoarfrissites NOT GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]'"
                                     << "0";
        QTest::newRow("offers are catalogue rows")
            << "SELECT COUNT(*) FROM gyartoelem g LEFT JOIN elem e ON "
               "e.tipuskod=g.tipuskod AND e.elemkod=g.elemkod WHERE e.elemkod IS NULL"
            << "0";
        QTest::newRow("prices") << "SELECT COUNT(*) FROM gyartoelem WHERE listaar IS NULL OR listaar < 0 OR "
                                   "(listaar = 0 AND elemkod NOT LIKE 'MEGRENDELOI%')"
                                << "0";
        QTest::newRow("forint prices whole")
            << "SELECT COUNT(*) FROM gyartoelem g, gyarto gy WHERE "
               "gy.kod=g.gyartokod AND gy.orszagkod='HU' AND g.listaar <> ROUND(g.listaar)"
            << "0";
        QTest::newRow("only-selectable flag") << "SELECT COUNT(*) FROM elem WHERE csakvalaszthato NOT IN ('I','N') OR "
                                                 "csakvalaszthato IS NULL"
                                              << "0";
        QTest::newRow("no sockets with cunette") << "SELECT COUNT(*) FROM elem WHERE tipuskod='AFE' AND kunet='I' "
                                                    "AND maxlyukatm <> 0"
                                                 << "0";
        // Distinct AFE angle steps in ascending order; a NULL step is shown as the word NULL so it
        // can appear in the joined text.
        QTest::newRow("angle steps")
            << "SELECT group_concat(IFNULL(CAST(s AS TEXT), 'NULL'), ' ') FROM (SELECT DISTINCT "
               "iszlepeskoz s FROM elem WHERE tipuskod='AFE' ORDER BY 1)"
            << "NULL 5 15";
        // True only when iszkorlat has rows and every row's diameter range is not reversed.
        QTest::newRow("angle rules")
            << "SELECT COUNT(DISTINCT elemkod) > 0 AND MIN(CASE WHEN atmerotol <= atmeroig THEN 1 ELSE 0 END) = 1 "
               "FROM iszkorlat"
            << "1";
        QTest::newRow("adjusting rings") << "SELECT group_concat(magassag, ' ') FROM (SELECT magassag FROM elem "
                                            "WHERE tipuskod='SZGY' ORDER BY 1)"
                                         << "60 80 100";
        QTest::newRow("shaft heights") << "SELECT group_concat(magassag, ' ') FROM (SELECT DISTINCT magassag FROM "
                                          "elem WHERE tipuskod='AGY' AND rendszer<>'VA' ORDER BY 1)"
                                       << "250 500 750 1000";
        QTest::newRow("base heights") << "SELECT MIN(magassag) || '-' || MAX(magassag) FROM elem WHERE "
                                         "tipuskod='AFE' AND rendszer IS NOT 'VA'"
                                      << "800-1500";
        QTest::newRow("sinkhole shafts fill to 50 mm") << "SELECT MIN(magassag) FROM elem WHERE tipuskod='AGY' AND "
                                                          "rendszer='VA'"
                                                       << "50";
        // Fails for any AFE whose height is above 1000 with a largest connector of 500 or less, or
        // above 1300 with a largest connector of 800 or less.
        QTest::newRow("every base height can be chosen") << "SELECT COUNT(*) FROM elem WHERE tipuskod='AFE' AND "
                                                            "((maxkgatm <= 500 AND magassag > 1000) OR "
                                                            "(maxkgatm <= 800 AND magassag > 1300))"
                                                         << "0";
        QTest::newRow("connectors") << "SELECT MIN(alsoatm) || '-' || MAX(alsoatm) FROM elem WHERE tipuskod='CSE' "
                                       "AND rendszer IS NULL"
                                    << "110-1000";
        QTest::newRow("sinkhole bases") << "SELECT group_concat(DISTINCT system_va) FROM (SELECT system_va FROM "
                                           "elem WHERE displaytipuskod='VAFE' ORDER BY 1)"
                                        << "H,N";
        QTest::newRow("special codes") << "SELECT COUNT(*) FROM elem WHERE tipuskod || ' ' || elemkod IN "
                                          "('AF MEGRENDELOI', 'AF MEGRENDELOI 32x32', 'AF MEGRENDELOI 48x48', "
                                          "'CSE LYUK', 'CSE HOZOTT', 'EGY GLETT', 'EGY GUMIGYURU', 'EGY HAGCSO', "
                                          "'AFLY LYUK', 'AFLY EGYEDI')"
                                       << "10";
        // Each manufacturer must offer all six general special codes, so the inner count has to be
        // exactly 6.
        QTest::newRow("every maker has the general specials")
            << "SELECT COUNT(*) FROM gyarto gy WHERE (SELECT "
               "COUNT(*) FROM gyartoelem g WHERE g.gyartokod=gy.kod AND g.tipuskod || ' ' || g.elemkod IN "
               "('AF MEGRENDELOI', 'CSE LYUK', 'CSE HOZOTT', 'EGY GLETT', 'EGY GUMIGYURU', 'EGY HAGCSO')) <> 6"
            << "0";
        // Every maker offering VAF32 must also offer at least one of the three listed cover codes.
        QTest::newRow("sinkhole makers have sinkhole covers")
            << "SELECT COUNT(*) FROM gyartoelem g WHERE "
               "g.elemkod='VAF32' AND NOT EXISTS (SELECT 1 FROM gyartoelem c WHERE c.gyartokod=g.gyartokod AND "
               "c.elemkod IN ('MEGRENDELOI 32x32', 'MEGRENDELOI 48x48', 'RACS32'))"
            << "0";
        QTest::newRow("minimum weight limit") << "SELECT MAX(mintomeg) < 1000 FROM (SELECT MIN(tomeg) AS mintomeg "
                                                 "FROM elem WHERE tipuskod IN ('ASZ','AGY','AFE') GROUP BY tipuskod)"
                                              << "1";
        QTest::newRow("sinkhole extra mass") << "SELECT CAST(ertek AS INTEGER) > 0 FROM szotar WHERE "
                                                "kulcs='VAFENEKTULSULY'"
                                             << "1";
    }

    void catalogueReferenceData()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        TestDatabase db;
        QCOMPARE(db.value(sql), expected);
    }

    void maintenancePasswordIsStored()
    {
        // The first maintenance password is "torva2024": after the first "0" the stored form holds the sum
        // of the alphabet positions of its characters times powers of 37.
        TestDatabase db;
        // The stored form is 20 characters. The check below takes the text after its first '0' and
        // compares it with a number computed here.
        const QString stored = db.value(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='jszkod'"));
        QCOMPARE(stored.size(), 20);
        const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
        // Each character weighs its position in alphabet plus one, times 37 to the power of its
        // index, so the first character counts once. A character missing from alphabet gets
        // indexOf -1 and adds 0. A 9-character input stays far below the qint64 range.
        qint64 number = 0;
        qint64 power = 1;
        for (QChar c : QStringLiteral("torva2024")) {
            number += (alphabet.indexOf(c) + 1) * power;
            power *= 37;
        }
        QCOMPARE(stored.mid(stored.indexOf(QLatin1Char('0')) + 1), QString::number(number));
    }

    // Systems each manufacturer must support: "a/b" means system a with wall b, a bare number uses
    // wall 90, and AK and VA have no wall part.
    void everySystemCanBeBuilt_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("systems");
        QTest::newRow("Torva") << "TORVA"
                               << "80 100/90 100/120 AK VA";
        QTest::newRow("Pannon") << "PANNON"
                                << "80 100/90 100/120 AK";
        QTest::newRow("Donau") << "DONAU"
                               << "80 100/90 100/120 AK";
        QTest::newRow("Tatra") << "TATRA"
                               << "80 100/90 100/120 AK VA";
        QTest::newRow("Betpol") << "BETPOL"
                                << "100/90 100/120 VA";
        QTest::newRow("Carpat") << "CARPAT"
                                << "80 100/90 100/120 AK";
    }

    // Every module list the generator asks for is non-empty, for every ladder, cunette and sand trap
    // setting the page allows; mixed manholes find the reducer under their 80 part.
    void everySystemCanBeBuilt()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, systems);
        TestDatabase db;
        // Parsing examples: "100/120" gives system 100 with wall 120 and rubber on. "80" gives
        // wall 0, then 90. "AK" also falls to 90, and "VA" is fixed at 70.
        for (const QString& variant : systems.split(QLatin1Char(' '))) {
            Selection s;
            s.manufacturer = manufacturer;
            s.system = variant.section(QLatin1Char('/'), 0, 0);
            s.wall = s.system == QLatin1String("VA") ? 70 : variant.section(QLatin1Char('/'), 1, 1).toInt();
            if (s.wall == 0) s.wall = 90;
            s.rubber = s.wall == 120;
            // The two flag bits cover every combination. Bit 1 means a ladder on system 100 or a
            // sand trap on VA. Bit 2 means a cunette, which VA always has.
            for (int flags = 0; flags < 4; ++flags) {
                s.ladder = (flags & 1) && s.system == QLatin1String("100");
                s.cunette = (flags & 2) || s.system == QLatin1String("VA");
                s.sandTrap = (flags & 1) && s.system == QLatin1String("VA");
                const QString what =
                    manufacturer + QLatin1Char(' ') + variant + QStringLiteral(" flags ") + QString::number(flags);
                QVERIFY2(rows(db, coverSql(s)) > 0, qPrintable(what));
                QVERIFY2(rows(db, connectorSql(s)) > 0, qPrintable(what));
                QVERIFY2(rows(db, baseSql(s)) > 0, qPrintable(what));
                // A mixed manhole is built as a 100 lower half, which needs a taper from 1000 to
                // 800 and so sets allow800, under an 80 upper half. Each half needs its own tapers
                // and shafts. The loop continues because the single-system checks below do not
                // apply.
                if (s.system == QLatin1String("AK")) {
                    Selection lower = s, upper = s;
                    lower.system = QStringLiteral("100");
                    lower.allow800 = true;
                    upper.system = QStringLiteral("80");
                    QVERIFY2(rows(db, QStringLiteral("SELECT * FROM (") + taperSql(lower) +
                                          QStringLiteral(") WHERE alsoatm=1000 AND felsoatm=800")) > 0,
                             qPrintable(what));
                    QVERIFY2(rows(db, shaftSql(lower)) > 0, qPrintable(what));
                    QVERIFY2(rows(db, taperSql(upper)) > 0, qPrintable(what));
                    QVERIFY2(rows(db, shaftSql(upper)) > 0, qPrintable(what));
                    QVERIFY2(rows(db, ringSql(s)) > 0, qPrintable(what));
                    continue;
                }
                QVERIFY2(rows(db, taperSql(s)) > 0, qPrintable(what));
                QVERIFY2(rows(db, shaftSql(s)) > 0, qPrintable(what));
                // VA takes no adjusting rings. The other single systems must offer rings, but no
                // taper ending in 800.
                if (s.system != QLatin1String("VA")) {
                    QVERIFY2(rows(db, ringSql(s)) > 0, qPrintable(what));
                    // Tapers ending in 800 serve only the mixed manhole.
                    QVERIFY2(rows(db, QStringLiteral("SELECT * FROM (") + taperSql(s) +
                                          QStringLiteral(") WHERE felsoatm=800")) == 0,
                             qPrintable(what));
                }
            }
        }
    }

    void everyConnectorFitsSomeBase()
    {
        TestDatabase db;
        // Counts connectors that no base of the same manufacturer can take. A base fits when the
        // connector diameter lies within the base's min and max, both parts are VA or both are
        // not, and height minus wall minus diameter minus 100 is not negative. For example, 1000 -
        // 90 - 500 - 100 = 310 fits. The expected result is 0.
        QCOMPARE(db.count(QStringLiteral(
                     "SELECT COUNT(*) FROM gyartoelem gc, elem c WHERE c.tipuskod='CSE' AND c.alsoatm IS NOT NULL "
                     "AND gc.tipuskod=c.tipuskod AND gc.elemkod=c.elemkod AND NOT EXISTS (SELECT 1 FROM gyartoelem gb, "
                     "elem b WHERE gb.gyartokod=gc.gyartokod AND b.tipuskod='AFE' AND gb.tipuskod=b.tipuskod AND "
                     "gb.elemkod=b.elemkod AND c.alsoatm BETWEEN b.minkgatm AND b.maxkgatm AND "
                     "(IFNULL(b.rendszer, '')='VA') = (IFNULL(c.rendszer, '')='VA') AND "
                     "b.magassag - b.falvtg - c.alsoatm - 100 >= 0)")),
                 0);
    }

    void sinkholeCoversChooseTheirUpperModule()
    {
        TestDatabase db;
        // Each listed maker must return exactly 4 VA covers when only-selectable modules are
        // allowed.
        for (const char* maker : {"TORVA", "TATRA", "BETPOL"}) {
            Selection s;
            s.manufacturer = QString::fromLatin1(maker);
            s.system = QStringLiteral("VA");
            s.wall = 70;
            s.onlySelectable = true;
            // The cover list is read through dsQry by column name and closed afterwards, so the
            // dataset is free for the rows calls inside the loop.
            RunQuery(db.datasets().dsQry, coverSql(s));
            QStringList covers;
            for (; !db.datasets().dsQry.eof(); db.datasets().dsQry.next())
                covers << db.datasets().dsQry.field(QStringLiteral("elemkod")).asString();
            db.datasets().dsQry.close();
            QCOMPARE(covers.size(), 4);
            for (const QString& cover : covers) {
                // For each cover, the AF-ASZ rule must allow exactly one module. That module must
                // also be among the usable tapers, so every cover leads to exactly one taper.
                const QString allowed = AllowedModulesSQL(QStringLiteral("AF-ASZ"), QStringLiteral("AF"), cover);
                QCOMPARE(rows(db, allowed), 1);
                QCOMPARE(rows(db, QStringLiteral("SELECT * FROM (") + taperSql(s) + QStringLiteral(") t, (") + allowed +
                                      QStringLiteral(") a WHERE t.tipuskod=a.tipuskod AND t.elemkod=a.elemkod")),
                         1);
            }
        }
    }

    void eccentricCoverRestrictsTapers()
    {
        TestDatabase db;
        // The aggregate fills the first five fields in order: manufacturer, system 100, wall 120,
        // rubber and ladder.
        Selection s{QStringLiteral("TORVA"), QStringLiteral("100"), 120, true, true};
        s.onlySelectable = true;
        const QString allowed =
            AllowedModulesSQL(QStringLiteral("AF-ASZ"), QStringLiteral("AF"), QStringLiteral("D400-EX"));
        QVERIFY(rows(db, allowed) > 0);
        // Joining the usable tapers with the ones the D400-EX cover allows leaves exactly one, but
        // only while only-selectable modules are included.
        QCOMPARE(rows(db, QStringLiteral("SELECT * FROM (") + taperSql(s) + QStringLiteral(") t, (") + allowed +
                              QStringLiteral(") a WHERE t.tipuskod=a.tipuskod AND t.elemkod=a.elemkod")),
                 1);
        // The generator itself never picks an only-selectable taper.
        s.onlySelectable = false;
        QCOMPARE(rows(db, QStringLiteral("SELECT * FROM (") + taperSql(s) + QStringLiteral(") t, (") + allowed +
                              QStringLiteral(") a WHERE t.tipuskod=a.tipuskod AND t.elemkod=a.elemkod")),
                 0);
    }

    void baseModuleCoversAndHoles_data()
    {
        // Each row gives a base code, the cover it must carry (empty for none), and whether that
        // cover takes a hole module.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<bool>("hole");
        QTest::newRow("cover with hole") << "150/130"
                                         << "FL150-LY" << true;
        QTest::newRow("cover with hole, cunette") << "150/130K"
                                                  << "FL150-LY" << true;
        QTest::newRow("cover without hole") << "150/150"
                                            << "FL150-100" << false;
        QTest::newRow("no cover") << "100/100-120"
                                  << "" << false;
    }

    void baseModuleCoversAndHoles()
    {
        QFETCH(QString, base);
        QFETCH(QString, cover);
        QFETCH(bool, hole);
        TestDatabase db;
        // The attachment statement's first field is the attached type code: AFEF for a base with a
        // cover, or an empty result for a base without one, which ends the test early.
        QCOMPARE(db.value(AttachmentSQL(QStringLiteral("AFE"), base)),
                 cover.isEmpty() ? QString() : QStringLiteral("AFEF"));
        if (cover.isEmpty()) return;
        QCOMPARE(db.value(QStringLiteral("SELECT c_elemkod FROM (") + AttachmentSQL(QStringLiteral("AFE"), base) +
                          QLatin1Char(')')),
                 cover);
        // The cover in turn must attach AFLY exactly when the row expects a hole.
        QCOMPARE(db.value(AttachmentSQL(QStringLiteral("AFEF"), cover)), hole ? QStringLiteral("AFLY") : QString());
        // Whoever offers the base offers its cover (and hole types when it takes a hole).
        const QString makers =
            QStringLiteral("SELECT gyartokod FROM gyartoelem WHERE tipuskod='AFE' AND elemkod='%1'").arg(base);
        // At least two makers must offer the base, so the checks below compare against more than
        // one offer.
        QVERIFY(rows(db, makers) >= 2);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM (%1) m WHERE NOT EXISTS (SELECT 1 FROM gyartoelem g "
                                         "WHERE g.gyartokod=m.gyartokod AND g.tipuskod='AFEF' AND g.elemkod='%2')")
                              .arg(makers, cover)),
                 0);
        // With a hole, each such maker must offer both AFLY codes, LYUK and EGYEDI, so the count
        // per maker must be exactly 2.
        if (hole)
            QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM (%1) m WHERE (SELECT COUNT(*) FROM gyartoelem g "
                                             "WHERE g.gyartokod=m.gyartokod AND g.tipuskod='AFLY' AND g.elemkod IN "
                                             "('LYUK', 'EGYEDI')) <> 2")
                                  .arg(makers)),
                     0);
    }
};

// Each test function creates its own TestDatabase, so running the class against more than one
// engine shares no data between runs.
KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestSchema)
#include "tst_schema.moc"
