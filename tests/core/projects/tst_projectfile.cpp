// Project files: export and import round trips with new ids, the older layouts, the later-version
// question, hostile files, and files left intact by a failed export or import.

#include "projects/projectfile.h"

#include "db/sqltext.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QFile>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {
const QString kOk = QStringLiteral("Operation executed successfully.");
const QString kFailed = QStringLiteral("Operation failed.");
const QString kOddName = QStringLiteral("Ár'\"%_;&<> ő");

// A project with two sections, manholes, module rows and a price row.
int BuildProject(TestDatabase& db)
{
    const int p = AddProject(db, kOddName);
    const int s = AddSection(db, p, kOddName);
    AddSection(db, p, QStringLiteral("empty"));
    AddManhole(db, p, s, kOddName, 2500);
    AddManhole(db, p, s, QStringLiteral("MH2"), 3000);
    db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AF', 'D400-625', 100.5, -3.25)").arg(p));
    return p;
}

const QString kContent = QStringLiteral(
    "SELECT p.megnev, s.megnev, a.megnev, e.tipuskod, e.elemkod, e.displayelemkod, e.db, e.tomeg FROM projekt p "
    "JOIN szakasz s ON s.projektazon=p.azon JOIN akna a ON a.szakaszazon=s.azon AND a.projektazon=p.azon JOIN "
    "aknaelem e ON e.aknaazon=a.azon AND e.szakaszazon=s.azon AND e.projektazon=p.azon WHERE p.azon=%1 ORDER BY "
    "e.azon");

// Builds a project file by hand from SQL (older layouts, hostile files).
QString MakeFile(TestDatabase& db, const QString& name, const QString& sql)
{
    const QString file = db.dir() + QLatin1Char('/') + name;
    Dataset ds;
    ds.setDatabaseName(file);
    ds.execSQL(sql);
    ds.disconnect();
    return file;
}
} // namespace

class TestProjectFile : public QObject {
    Q_OBJECT

private slots:
    void roundTripTwice()
    {
        TestDatabase source;
        const int p = BuildProject(source);
        const QString file = source.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        QVERIFY(ExportProject(source.datasets(), p, file, QStringLiteral("86"), prompter, progress));

        TestDatabase target;
        const int existing = BuildProject(target);
        for (int round = 0; round < 2; ++round) {
            prompter.expect(Kind::Information, kOk);
            int imported = 0;
            QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
            QVERIFY(imported > existing);
            QCOMPARE(Rows(target, kContent.arg(imported)), Rows(source, kContent.arg(p)));
            QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM szakasz WHERE projektazon=%1").arg(imported)),
                     2);
            QCOMPARE(Rows(target, QStringLiteral("SELECT tipuskod, elemkod, gylistaar, kulonbozet FROM ar WHERE "
                                                 "projektazon=%1")
                                      .arg(imported)),
                     QStringList{QStringLiteral("AF|D400-625|100.5|-3.25")});
        }
        QCOMPARE(
            target.count(QStringLiteral("SELECT count(*) FROM projekt WHERE megnev='%1'").arg(EscapeSQLText(kOddName))),
            3);
        QVERIFY(prompter.allSeen());
    }

    void emptyTablesStartAtOne()
    {
        TestDatabase source;
        const int p = AddProject(source, QStringLiteral("P"));
        const QString file = source.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk).expect(Kind::Information, kOk);
        QVERIFY(ExportProject(source.datasets(), p, file, QStringLiteral("86"), prompter, progress));
        TestDatabase target;
        int imported = -1;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        QCOMPARE(imported, 1);
        QCOMPARE(target.value(QStringLiteral("SELECT MIN(azon) FROM projekt")), QStringLiteral("1"));
    }

    void failedExportKeepsTheExistingFile()
    {
        TestDatabase db;
        const int p = BuildProject(db);
        const QString file = db.dir() + QStringLiteral("/p.xdb");
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the user's file");
        existing.close();
        db.exec(QStringLiteral("CREATE VIEW broken AS SELECT 1")); // harmless
        db.exec(QStringLiteral("DROP TABLE ar"));
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database query error.")).expect(Kind::Error, kFailed);
        QVERIFY(!ExportProject(db.datasets(), p, file, QStringLiteral("86"), prompter, progress));
        QVERIFY(prompter.allSeen());
        QCOMPARE(FileBytes(file), QByteArray("the user's file"));
        QCOMPARE(QDir(db.dir()).entryList(QDir::Files | QDir::Hidden).size(), 2); // database and the user's file
    }

    void olderLayouts_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("projekt");
        QTest::addColumn<QString>("szakasz");
        QTest::addColumn<QString>("akna");
        QTest::addColumn<QString>("aknaelem");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QStringList>("expected");
        const QString p13 =
            "azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev, hagcso, gyartokod, vevo, vevocim, szallcim, "
            "szallmod, szalldatum, penznemkod, arfolyam, gypenznemkod, megj";
        const QString p10 =
            "azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev, hagcso, gyartokod, vevo, vevocim, szallcim, "
            "szallmod, szalldatum, megj";
        const QString s8 =
            "projektazon, azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev, sulykorlat, hagcsodb, glettdbz, megj, hagcso";
        const QString s7 =
            "projektazon, azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev, sulykorlat, hagcsodb, glettdbz, megj";
        const QString a20 =
            "projektazon, szakaszazon, azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev, bszint, fszint, "
            "szintkul, effszintkul, rendszer, falvtg, kunet, illesztes, alsoreszmag, gumigyurudb, megj, "
            "fenekelemnelkul, monolitfenekmagassag, iszapfogo, gumigyuruautokalk, hagcso";
        const QString a15 = "projektazon, szakaszazon, azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev, bszint, fszint, "
                            "szintkul, effszintkul, rendszer, falvtg, kunet, illesztes, alsoreszmag, gumigyurudb, megj";
        const QString e13 = "projektazon, szakaszazon, aknaazon, azon INTEGER PRIMARY KEY AUTOINCREMENT, tipuskod, "
                            "elemkod, displaytipuskod, displayelemkod, db, cseatm, bukas, iranyszog, tomeg";
        const QString e10 = "projektazon, szakaszazon, aknaazon, azon INTEGER PRIMARY KEY AUTOINCREMENT, tipuskod, "
                            "elemkod, db, cseatm, bukas, iranyszog";
        const QString r5 = "projektazon, tipuskod, elemkod, gylistaar, kulonbozet";
        const QString r4 = "projektazon, tipuskod, elemkod, gylistaar";
        QTest::newRow("build 68") << 68 << p10 << s7 << a15 << e10 << r4
                                  << QStringList{"HUF|1.0|HUF|notes", "I", "N|N|0|I|N", "AF|X|AF|X|0", "0.0"};
        QTest::newRow("build 79") << 79 << p13 << s7 << a15 << e10 << r5
                                  << QStringList{"EUR|2.0|EUR|notes", "I", "N|N|0|I|N", "AF|X|AF|X|0", "1.5"};
        QTest::newRow("build 83") << 83 << p13 << s7 << a20 << e13 << r5
                                  << QStringList{"EUR|2.0|EUR|notes", "I", "I|I|150|I|N|I", "AF|X|AFD|XD|33", "1.5"};
        QTest::newRow("current") << 86 << p13 << s8 << a20 << e13 << r5
                                 << QStringList{"EUR|2.0|EUR|notes", "N", "I|I|150|I|N|I", "AF|X|AFD|XD|33", "1.5"};
    }
    void olderLayouts()
    {
        QFETCH(int, version);
        QFETCH(QString, projekt);
        QFETCH(QString, szakasz);
        QFETCH(QString, akna);
        QFETCH(QString, aknaelem);
        QFETCH(QString, ar);
        QFETCH(QStringList, expected);
        TestDatabase db;
        const int existing = BuildProject(db);
        auto values = [](const QString& columns, const QString& table) {
            QStringList v;
            for (const QString& c : columns.split(QStringLiteral(", "))) {
                const QString name = c.section(QLatin1Char(' '), 0, 0);
                static const QMap<QString, QString> known{{"azon", "7"},
                                                          {"projektazon", "7"},
                                                          {"szakaszazon", "7"},
                                                          {"aknaazon", "7"},
                                                          {"megnev", "'N'"},
                                                          {"hagcso", "'I'"},
                                                          {"penznemkod", "'EUR'"},
                                                          {"arfolyam", "2"},
                                                          {"gypenznemkod", "'EUR'"},
                                                          {"megj", "'notes'"},
                                                          {"tipuskod", "'AF'"},
                                                          {"elemkod", "'X'"},
                                                          {"displaytipuskod", "'AFD'"},
                                                          {"displayelemkod", "'XD'"},
                                                          {"tomeg", "33"},
                                                          {"kulonbozet", "1.5"},
                                                          {"fenekelemnelkul", "'I'"},
                                                          {"monolitfenekmagassag", "150"},
                                                          {"iszapfogo", "'I'"},
                                                          {"gumigyuruautokalk", "'N'"}};
                v << known.value(name, QStringLiteral("1"));
            }
            if (table == QLatin1String("szakasz") && columns.contains("hagcso")) v.last() = "'N'";
            if (table == QLatin1String("akna") && columns.contains("gumigyuruautokalk")) v.last() = "'I'";
            return QStringLiteral("INSERT INTO %1 VALUES (%2);").arg(table, v.join(", "));
        };
        QString sql = QStringLiteral("CREATE TABLE szotar (kulcs TEXT PRIMARY KEY, ertek TEXT); INSERT INTO szotar "
                                     "VALUES ('verzio', '%1');")
                          .arg(version);
        const QList<QPair<QString, QString>> tables{
            {"projekt", projekt}, {"szakasz", szakasz}, {"akna", akna}, {"aknaelem", aknaelem}, {"ar", ar}};
        for (const auto& [table, columns] : tables)
            sql += QStringLiteral("CREATE TABLE %1 (%2);").arg(table, columns) + values(columns, table);
        const QString file = MakeFile(db, QStringLiteral("old.xdb"), sql);
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        int imported = 0;
        QVERIFY(ImportProject(db.datasets(), file, 86, prompter, progress, &imported));
        QVERIFY(imported > existing);
        const QString id = QString::number(imported);
        QCOMPARE((QStringList{
                     Rows(db, "SELECT penznemkod, arfolyam, gypenznemkod, megj FROM projekt WHERE azon=" + id).value(0),
                     Rows(db, "SELECT hagcso FROM szakasz WHERE projektazon=" + id).value(0),
                     Rows(db, "SELECT fenekelemnelkul, iszapfogo, monolitfenekmagassag, hagcso, gumigyuruautokalk, "
                              "hagcso FROM akna WHERE projektazon=" +
                                  id)
                         .value(0)
                         .section('|', 0, version <= 79 ? 4 : 5),
                     Rows(db, "SELECT tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg FROM aknaelem WHERE "
                              "projektazon=" +
                                  id)
                         .value(0),
                     Rows(db, "SELECT kulonbozet FROM ar WHERE projektazon=" + id).value(0)}),
                 expected);
        // Every reference points at the new parents.
        QCOMPARE(db.count("SELECT count(*) FROM aknaelem e JOIN akna a ON a.azon=e.aknaazon JOIN szakasz s ON "
                          "s.azon=a.szakaszazon WHERE e.projektazon=" +
                          id + " AND s.projektazon=" + id),
                 1);
    }

    void laterVersionAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void laterVersionAsks()
    {
        QFETCH(bool, yes);
        TestDatabase db;
        const int p = BuildProject(db);
        const QString file = db.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        QVERIFY(ExportProject(db.datasets(), p, file, QStringLiteral("90"), prompter, progress));
        prompter.expect(Kind::YesNo,
                        "The project to import was exported by a later version of this application.|Are you sure "
                        "you want to continue?",
                        yes ? Answer::Yes : Answer::No);
        if (yes) prompter.expect(Kind::Information, kOk);
        QCOMPARE(ImportProject(db.datasets(), file, 86, prompter, progress), yes);
        QVERIFY(prompter.allSeen());
        QCOMPARE(prompter.messages()[1].defaultButton, Answer::No);
        QCOMPARE(db.count("SELECT count(*) FROM projekt"), yes ? 2 : 1);
    }

    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason");
        const QString base = "CREATE TABLE szotar (kulcs, ertek); INSERT INTO szotar VALUES ('verzio','86');"
                             "CREATE TABLE szakasz (projektazon, azon, megnev); CREATE TABLE akna (projektazon, azon);"
                             "CREATE TABLE aknaelem (projektazon, azon); CREATE TABLE ar (projektazon, tipuskod);";
        QTest::newRow("view") << base + "CREATE TABLE t (x); CREATE VIEW projekt AS SELECT 1 AS azon;"
                              << "the project file holds the view \"projekt\"";
        QTest::newRow("trigger") << base + "CREATE TABLE projekt (azon, megnev); CREATE TRIGGER t AFTER INSERT ON "
                                           "projekt BEGIN DELETE FROM ar; END;"
                                 << "the project file holds the trigger \"t\"";
        QTest::newRow("missing table") << base << "the project file has no table \"projekt\"";
        QTest::newRow("no version") << "CREATE TABLE szotar (kulcs, ertek); CREATE TABLE projekt (azon); CREATE TABLE "
                                       "szakasz (azon); CREATE TABLE akna (azon); CREATE TABLE aknaelem (azon); CREATE "
                                       "TABLE ar (projektazon);"
                                    << "the project file has no valid version entry";
    }
    void hostileFilesAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        TestDatabase db;
        BuildProject(db);
        const QString file = MakeFile(db, QStringLiteral("bad.xdb"), sql);
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QByteArray before = FileBytes(db.fileName());
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error.")).expect(Kind::Error, kFailed);
        QVERIFY(!ImportProject(db.datasets(), file, 86, prompter, progress));
        QVERIFY(prompter.allSeen());
        QVERIFY2(prompter.messages()[0].text.contains(reason), qPrintable(prompter.messages()[0].text));
        db.datasets().dsCom.disconnect();
        QCOMPARE(FileBytes(db.fileName()), before);
    }

    void hostileColumnNamesAreNotCopied()
    {
        TestDatabase db;
        const int p = BuildProject(db);
        const QString file = db.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        QVERIFY(ExportProject(db.datasets(), p, file, QStringLiteral("86"), prompter, progress));
        Dataset ds;
        ds.setDatabaseName(file);
        ds.execSQL(QStringLiteral("ALTER TABLE projekt ADD COLUMN \"megj) SELECT 1; DROP TABLE elem; --\" TEXT"));
        ds.disconnect();
        prompter.expect(Kind::Information, kOk);
        QVERIFY(ImportProject(db.datasets(), file, 86, prompter, progress));
        QVERIFY(db.count(QStringLiteral("SELECT count(*) FROM elem")) > 0);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM projekt")), 2);
    }

    void failingStatementLeavesTheFileUnchanged()
    {
        TestDatabase db;
        const int p = BuildProject(db);
        const QString file = db.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        QVERIFY(ExportProject(db.datasets(), p, file, QStringLiteral("86"), prompter, progress));
        db.exec(QStringLiteral("CREATE TRIGGER fail_mid BEFORE INSERT ON aknaelem BEGIN SELECT RAISE(ABORT, 'refused "
                               "by test'); END"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        const QByteArray before = FileBytes(db.fileName());
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"INSERT INTO main.aknaelem"))
            .expect(Kind::Error, kFailed);
        QVERIFY(!ImportProject(db.datasets(), file, 86, prompter, progress));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        QCOMPARE(FileBytes(db.fileName()), before);
    }
};

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
