// Copying manholes and projects: candidate sections by weight, the grid checks, generated names,
// complete copies with names that need quoting, and all-or-nothing on a failing statement.

#include "projects/copying.h"

#include "db/sqltext.h"
#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {
// This name mixes a quote, a double quote, LIKE wildcards, a semicolon, markup characters, a space
// and accented letters. It is used wherever a name is written.
const QString kOddName = QStringLiteral("Ár'\"%_;&<> ő");
// This is the prefix of the error shown when a write fails; the text of the failing statement
// follows it.
const QString kUpdateError = QStringLiteral("Database update error.\r\n(SQL=\"");

// What a failed copy must leave as it was: the file's bytes, or every project row of the server's
// database (it keeps no file of its own to compare).
QStringList StoredContent(TestDatabase& db)
{
    // Outside the server the file's bytes are compared as hex, so any change to the stored file
    // shows.
    if (!OnServer()) return {QString::fromLatin1(FileBytes(db.fileName()).toHex())};
    QStringList rows;
    // Rows are sorted by their first three columns, so the comparison does not depend on the order
    // in which the server returns them.
    for (const char* table : {"projekt", "szakasz", "akna", "aknaelem", "ar", "halozatakna", "halozatcso"})
        rows << Rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(QString::fromLatin1(table)));
    return rows;
}
} // namespace

class TestCopying : public QObject {
    Q_OBJECT

private slots:
    // While it has its stack modules, the manhole is offered only the section made with 3000, not
    // the one made with 100.
    void candidateSectionsCarryTheHeaviestModule()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        const int p = AddProject(db, QStringLiteral("P"));
        const int light = AddSection(db, p, QStringLiteral("light"), 100);
        const int heavy = AddSection(db, p, QStringLiteral("heavy"), 3000);
        const int mh = AddManhole(db, p, heavy, QStringLiteral("MH1"), 2500);
        QList<TSectionChoice> sections;
        QVERIFY(QuerySectionsByManhole(db.dsCom(), sections, p, mh, prompter));
        QCOMPARE(sections.size(), 1);
        QCOMPARE(sections[0].azon, heavy);
        // A manhole without stack modules fits every section, listed in the order they were made, also
        // after the first one's row was written anew (which moves it to the end of a server table).
        db.exec(QStringLiteral("DELETE FROM aknaelem WHERE aknaazon=%1").arg(mh));
        const int other = AddProject(db, QStringLiteral("other"));
        // Moving light to another project and back rewrites its row. It must still be listed
        // first, in creation order.
        db.exec(QStringLiteral("UPDATE szakasz SET projektazon=%1 WHERE azon=%2").arg(other).arg(light));
        db.exec(QStringLiteral("UPDATE szakasz SET projektazon=%1 WHERE azon=%2").arg(p).arg(light));
        QVERIFY(QuerySectionsByManhole(db.dsCom(), sections, p, mh, prompter));
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections[0].azon, light);
        QCOMPARE(sections[1].azon, heavy);
    }

    // Each row gives the second grid row's copy count, name format and initial number. column is
    // the expected fault column (-1 for none), and message is its text.
    void gridChecks_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid") << "3"
                               << "MH-#"
                               << "7" << -1 << "";
        // 1000 copies is the largest count accepted; 1001 is refused with the range in the
        // message.
        QTest::newRow("1000 copies") << "1000"
                                     << "#"
                                     << "1" << -1 << "";
        QTest::newRow("empty count") << ""
                                     << "#"
                                     << "1" << 1 << "Field must be filled.";
        QTest::newRow("negative") << "-1"
                                  << "#"
                                  << "1" << 1 << "Invalid value.";
        QTest::newRow("not a number") << "x"
                                      << "#"
                                      << "1" << 1 << "Invalid value.";
        QTest::newRow("1001 copies") << "1001"
                                     << "#"
                                     << "1" << 1 << "Invalid value. It must be between 0 and 1000.";
        // The format must hold exactly one #: both none and two are refused in column 2.
        QTest::newRow("no #") << "1"
                              << "MH"
                              << "1" << 2 << "Invalid value.";
        QTest::newRow("two #") << "1"
                               << "#-#"
                               << "1" << 2 << "Invalid value.";
        // An empty or negative initial number is refused in column 3.
        QTest::newRow("empty initial") << "1"
                                       << "#"
                                       << "" << 3 << "Field must be filled.";
        QTest::newRow("negative initial") << "1"
                                          << "#"
                                          << "-3" << 3 << "Invalid value.";
    }
    void gridChecks()
    {
        QFETCH(QString, copies);
        QFETCH(QString, format);
        QFETCH(QString, initial);
        QFETCH(int, column);
        QFETCH(QString, message);
        // The first row asks for 0 copies and is always valid, so any fault found is in row index
        // 1.
        std::vector<TCopyMhRow> rows{{1, QStringLiteral("0"), QStringLiteral("#"), QStringLiteral("1")},
                                     {2, copies, format, initial}};
        const TGridFault fault = CheckCopyMhRows(rows);
        // A fault is reported exactly when a column is expected; a valid grid ends the check here.
        QCOMPARE(fault.ok, column < 0);
        if (column < 0) return;
        QCOMPARE(fault.row, 1);
        QCOMPARE(fault.column, column);
        QCOMPARE(fault.message, message);
    }

    // S1 asks for 0 copies and S2 for 3 starting at 7. The # in the format takes the running
    // number, giving MH-7, MH-8 and MH-9 followed by the odd name.
    void copiesGetNamesAndModules()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s1 = AddSection(db, p, QStringLiteral("S1"));
        const int s2 = AddSection(db, p, QStringLiteral("S2"));
        const int mh = AddManhole(db, p, s1, QStringLiteral("MH1"), 2500);
        // These are the source's modules in creation order, over the columns a copy must keep.
        const QStringList modules =
            Rows(db, QStringLiteral("SELECT tipuskod, elemkod, displaytipuskod, displayelemkod, "
                                    "db, cseatm, bukas, iranyszog, tomeg FROM aknaelem WHERE "
                                    "aknaazon=%1 ORDER BY azon")
                         .arg(mh));
        std::vector<TCopyMhRow> rows{{s1, QStringLiteral("0"), QStringLiteral("#"), QStringLiteral("1")},
                                     {s2, QStringLiteral("3"), QStringLiteral("MH-#") + kOddName, QStringLiteral("7")}};
        QVERIFY(CopyManhole(db.dsCom(), mh, rows, prompter));
        QCOMPARE(Rows(db, QStringLiteral("SELECT megnev FROM akna WHERE szakaszazon=%1 ORDER BY azon").arg(s2)),
                 QStringList({QStringLiteral("MH-7") + kOddName, QStringLiteral("MH-8") + kOddName,
                              QStringLiteral("MH-9") + kOddName}));
        // The first copy, which has the lowest id in S2, must have the same modules in the same
        // order.
        const QString copy = db.value(QStringLiteral("SELECT MIN(azon) FROM akna WHERE szakaszazon=%1").arg(s2));
        QCOMPARE(
            Rows(db, QStringLiteral("SELECT tipuskod, elemkod, displaytipuskod, displayelemkod, db, cseatm, bukas, "
                                    "iranyszog, tomeg FROM aknaelem WHERE aknaazon=%1 ORDER BY azon")
                         .arg(copy)),
            modules);
        // All three copies have their modules in S2 under project p, so the count is 3 times the
        // source's module count.
        QCOMPARE(
            db.count(
                QStringLiteral("SELECT count(*) FROM aknaelem WHERE szakaszazon=%1 AND projektazon=%2").arg(s2).arg(p)),
            3 * modules.size());
    }

    // The project is named with the odd name. It has a section with two manholes, an empty
    // section, a price row with a fractional and a negative number, and a pipe network of two
    // structures and one pipe.
    void copyProjectTakesEverything()
    {
        TestDatabase db;
        ScriptedPrompter prompter;
        const int p = AddProject(db, kOddName);
        const int s1 = AddSection(db, p, kOddName);
        AddSection(db, p, QStringLiteral("empty section"));
        const int m1 = AddManhole(db, p, s1, kOddName, 2500);
        AddManhole(db, p, s1, QStringLiteral("MH2"), 3100);
        db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AF', 'D400-625', 100.5, -3.25)").arg(p));
        // The section's pipe network: its first manhole's structure, one without a manhole, a pipe.
        db.exec(FormatSQL(QStringLiteral("INSERT INTO halozatakna (projektazon, szakaszazon, aknaazon, megnev, eszak, "
                                         "kelet, bszint) VALUES (%d, %d, %d, '%s', 0.1, 2.5, 103.25), (%d, %d, NULL, "
                                         "'Out', NULL, 40, 102)"),
                          p, s1, m1, kOddName, p, s1));
        db.exec(FormatSQL(QStringLiteral("INSERT INTO halozatcso (projektazon, szakaszazon, megnev, kezdet, veg, "
                                         "atmero, anyag, kezdoszint, vegszint) VALUES (%d, %d, 'P1', '%s', 'Out', "
                                         "315, 'PVC', 101.01, NULL)"),
                          p, s1, kOddName));
        int copy = 0;
        // The copy gets a new, higher id, reported through copy, and the given name.
        QVERIFY(CopyProject(db.dsCom(), p, kOddName + QStringLiteral("_m"), copy, prompter));
        QVERIFY(copy > p);
        QCOMPARE(db.value(QStringLiteral("SELECT megnev FROM projekt WHERE azon=%1").arg(copy)), kOddName + "_m");
        // Each query leaves out the ids and compares names and values, so the copy must match the
        // source row for row in creation order.
        const QString sections = QStringLiteral("SELECT megnev, sulykorlat, hagcso FROM szakasz WHERE projektazon=%1 "
                                                "ORDER BY azon");
        QCOMPARE(Rows(db, sections.arg(copy)), Rows(db, sections.arg(p)));
        const QString manholes =
            QStringLiteral("SELECT s.megnev, a.megnev, a.szintkul, a.effszintkul, a.rendszer, a.megj FROM akna a JOIN "
                           "szakasz s ON s.azon=a.szakaszazon WHERE a.projektazon=%1 ORDER BY a.azon");
        QCOMPARE(Rows(db, manholes.arg(copy)), Rows(db, manholes.arg(p)));
        const QString modules = QStringLiteral(
            "SELECT a.megnev, e.tipuskod, e.elemkod, e.displayelemkod, e.db, e.tomeg FROM aknaelem e JOIN akna a ON "
            "a.azon=e.aknaazon AND a.szakaszazon=e.szakaszazon WHERE e.projektazon=%1 ORDER BY e.azon");
        QCOMPARE(Rows(db, modules.arg(copy)), Rows(db, modules.arg(p)));
        // The price row keeps 100.5 and -3.25 exactly.
        QCOMPARE(Rows(db, QStringLiteral("SELECT tipuskod, elemkod, gylistaar, kulonbozet FROM ar WHERE projektazon=%1")
                              .arg(copy)),
                 QStringList{QStringLiteral("AF|D400-625|100.5|-3.25")});
        // The network goes with its section, each structure with the copy of its manhole.
        const QString structures = QStringLiteral(
            "SELECT s.megnev, n.megnev, n.eszak, n.kelet, n.bszint, a.megnev FROM halozatakna n JOIN szakasz s ON "
            "s.azon=n.szakaszazon AND s.projektazon=n.projektazon LEFT JOIN akna a ON a.azon=n.aknaazon AND "
            "a.szakaszazon=n.szakaszazon WHERE n.projektazon=%1 ORDER BY n.azon");
        // Both structures are copied, including the one without a manhole.
        QCOMPARE(Rows(db, structures.arg(copy)).size(), 2);
        QCOMPARE(Rows(db, structures.arg(copy)), Rows(db, structures.arg(p)));
        // Exactly one structure of the copy joins a manhole that also belongs to the copy. So the
        // link follows the copied manhole instead of pointing back to m1.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM halozatakna n JOIN akna a ON a.azon=n.aknaazon WHERE "
                                         "n.projektazon=%1 AND a.projektazon=%1")
                              .arg(copy)),
                 1);
        const QString pipes = QStringLiteral("SELECT s.megnev, c.megnev, c.kezdet, c.veg, c.atmero, c.anyag, "
                                             "c.kezdoszint, c.vegszint FROM halozatcso c JOIN szakasz s ON "
                                             "s.azon=c.szakaszazon WHERE c.projektazon=%1 ORDER BY c.azon");
        // The single pipe is copied with its section name, ends, diameter, material and levels,
        // the NULL end level included.
        QCOMPARE(Rows(db, pipes.arg(copy)).size(), 1);
        QCOMPARE(Rows(db, pipes.arg(copy)), Rows(db, pipes.arg(p)));
    }

    void failingStatementLeavesTheDatabaseUnchanged_data()
    {
        QTest::addColumn<bool>("project");
        QTest::newRow("copy manhole") << false;
        QTest::newRow("copy project") << true;
    }
    // With two manholes present, the trigger refuses the first module insert made while akna holds
    // 4 rows. When copying MH1 twice, the first copy brings the count to 3 and its modules go in;
    // the second brings it to 4 and its first module is refused. When copying the project, MH1's
    // copy brings the count to 3 and MH2's copy to 4, whose first module is then refused.
    void failingStatementLeavesTheDatabaseUnchanged()
    {
        QFETCH(bool, project);
        TestDatabase db;
        const int p = AddProject(db, QStringLiteral("P"));
        const int s = AddSection(db, p, QStringLiteral("S"));
        const int mh = AddManhole(db, p, s, QStringLiteral("MH1"), 2500);
        AddManhole(db, p, s, QStringLiteral("MH2"), 2500);
        // The second manhole copy (or the second manhole of the project copy) fails.
        db.exec(QStringLiteral("CREATE TRIGGER fail_mid BEFORE INSERT ON aknaelem WHEN (SELECT count(*) FROM akna) = "
                               "4 BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QStringList before = StoredContent(db);
        ScriptedPrompter prompter;
        // The two paths write their module inserts in different letter case, so the expected
        // statement prefix depends on the case being run.
        prompter.expectPrefix(Kind::Error, kUpdateError + (project ? "insert into AKNAELEM" : "INSERT INTO aknaelem"));
        if (project) {
            int copy = 0;
            QVERIFY(!CopyProject(db.dsCom(), p, QStringLiteral("copy"), copy, prompter));
        } else {
            std::vector<TCopyMhRow> rows{{s, QStringLiteral("2"), QStringLiteral("C#"), QStringLiteral("1")}};
            QVERIFY(!CopyManhole(db.dsCom(), mh, rows, prompter));
        }
        QVERIFY(prompter.allSeen());
        // The trigger's own message reaches the first error shown.
        QVERIFY(prompter.messages().first().text.contains(QStringLiteral("refused by test")));
        db.datasets().dsCom.disconnect();
        // The modules and manholes written before the refusal are gone: the stored content equals
        // the snapshot.
        QCOMPARE(StoredContent(db), before);
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestCopying)
#include "tst_copying.moc"
