// Project files: export and import round trips with new ids, the older layouts, the later-version
// question, hostile files, and files left intact by a failed export or import; on a file database and
// on a server database, whose project files are the same.

#include "projects/projectfile.h"

#include "db/copydatabase.h"
#include "db/sqltext.h"
#include "engines.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {
// The success message each export and import shows, which every successful call in these tests is
// expected to show once.
const QString kOk = QStringLiteral("Operation executed successfully.");
// Shown after a specific error whenever an export or import is refused.
const QString kFailed = QStringLiteral("Operation failed.");
// A name holding an apostrophe, a double quote, '%', '_', ';', '&', angle brackets and an accented
// letter. It is used as project, section, manhole, structure and pipe name, so every path through
// SQL text must keep it unchanged.
const QString kOddName = QStringLiteral("Ár'\"%_;&<> ő");

// A project with two sections, manholes, module rows, a price row and the pipe network of the first
// section: its two manholes' structures, a structure without a manhole, and the pipes between them.
int BuildProject(TestDatabase& db)
{
    // On a fresh database the first call gives project 1 and sections 1 and 2. The ExportedProject
    // and BuildTarget comments rely on these numbers.
    const int p = AddProject(db, kOddName);
    const int s = AddSection(db, p, kOddName);
    // The second section gets no manholes, so the queries below meet a section with no children.
    AddSection(db, p, QStringLiteral("empty"));
    const int m1 = AddManhole(db, p, s, kOddName, 2500);
    const int m2 = AddManhole(db, p, s, QStringLiteral("MH2"), 3000);
    // The values are inserted by position, in the column order projektazon, tipuskod, elemkod,
    // gylistaar, kulonbozet.
    db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AF', 'D400-625', 100.5, -3.25)").arg(p));
    // Three structures: the first two point at the two manholes, while OUT has no manhole and no
    // northing. OUT thus carries NULLs in both a reference and a coordinate.
    db.exec(
        FormatSQL(QStringLiteral("INSERT INTO halozatakna (projektazon, szakaszazon, aknaazon, megnev, eszak, kelet, "
                                 "bszint) VALUES (%d, %d, %d, '%s', 5000000.125, 400000.5, 103.5), (%d, %d, %d, "
                                 "'MH2', 5000040, 400000.5, 103.25), (%d, %d, NULL, 'OUT', NULL, 400080, 102)"),
                  p, s, m1, kOddName, p, s, m2, p, s));
    // The first pipe is named after, and starts at, the odd name. P2 has no diameter, an empty
    // material and no end invert, so NULL and empty text must both survive the file.
    db.exec(FormatSQL(QStringLiteral("INSERT INTO halozatcso (projektazon, szakaszazon, megnev, kezdet, veg, atmero, "
                                     "anyag, kezdoszint, vegszint) VALUES (%d, %d, '%s', '%s', 'MH2', 315, 'PVC', "
                                     "101.01, 100.9), (%d, %d, 'P2', 'MH2', 'OUT', NULL, '', 100.8, NULL)"),
                      p, s, kOddName, kOddName, p, s));
    return p;
}

// The network of a project, each structure with the name of its manhole.
const QString kNetwork = QStringLiteral(
    "SELECT s.megnev, n.megnev, n.eszak, n.kelet, n.bszint, a.megnev FROM halozatakna n JOIN szakasz s ON "
    "s.azon=n.szakaszazon AND s.projektazon=n.projektazon LEFT JOIN akna a ON a.azon=n.aknaazon AND "
    "a.szakaszazon=n.szakaszazon WHERE n.projektazon=%1 ORDER BY n.azon");
// Like the network query, this selects section and pipe names and no ids, so rows from databases
// with different ids compare equal.
const QString kPipes = QStringLiteral(
    "SELECT s.megnev, c.megnev, c.kezdet, c.veg, c.atmero, c.anyag, c.kezdoszint, c.vegszint FROM halozatcso c "
    "JOIN szakasz s ON s.azon=c.szakaszazon AND s.projektazon=c.projektazon WHERE c.projektazon=%1 ORDER BY "
    "c.azon");

// Module rows are joined up through manhole, section and project by name, ordered by their own id.
// Only names, codes, counts and masses are selected.
const QString kContent = QStringLiteral(
    "SELECT p.megnev, s.megnev, a.megnev, e.tipuskod, e.elemkod, e.displayelemkod, e.db, e.tomeg FROM projekt p "
    "JOIN szakasz s ON s.projektazon=p.azon JOIN akna a ON a.szakaszazon=s.azon AND a.projektazon=p.azon JOIN "
    "aknaelem e ON e.aknaazon=a.azon AND e.szakaszazon=s.azon AND e.projektazon=p.azon WHERE p.azon=%1 ORDER BY "
    "e.azon");

// Builds a project file by hand from SQL (older layouts, hostile files).
QString MakeFile(TestDatabase& db, const QString& name, const QString& sql)
{
    // The file is created in the test database's directory.
    const QString file = db.dir() + QLatin1Char('/') + name;
    Dataset ds;
    ds.setDatabaseName(file);
    // The SQL may hold several statements separated by semicolons, as every script in these tests
    // does.
    ds.execSQL(sql);
    // The file is closed before the import opens it.
    ds.disconnect();
    return file;
}

// The second project of a database of its own, exported: its ids (project 2, sections 3 and 4,
// manholes 3 and 4) are not those of the importing database's rows.
struct ExportedProject {
    TestDatabase source;
    int id = 0;
    QString file;
    // Building the project twice makes the exported one the second, so its ids differ from the
    // first-built ids of a fresh target.
    ExportedProject()
    {
        BuildProject(source);
        id = BuildProject(source);
        file = source.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        // The export is expected to show only the success message.
        prompter.expect(Kind::Information, kOk);
        // The file is exported as made by version "86", the same version every import here passes
        // as its own.
        if (!ExportProject(source.datasets(), id, file, QStringLiteral("86"), prompter, progress))
            QTest::qFail("cannot export the project", __FILE__, __LINE__);
    }
    // A copy of the file changed by SQL, in which %P stands for the file's project id.
    QString edited(const QString& name, const QString& sql) const
    {
        // Every edit starts again from the untouched export, so the cases never affect each other.
        const QString copy = source.dir() + QLatin1Char('/') + name;
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier case is
        // removed first.
        QFile::remove(copy);
        if (!QFile::copy(file, copy)) QTest::qFail("cannot copy the project file", __FILE__, __LINE__);
        Dataset ds;
        ds.setDatabaseName(copy);
        try {
            // %P becomes the file's project id, 2, so a script can name the file's own project.
            ds.execSQL(QString(sql).replace(QStringLiteral("%P"), QString::number(id)));
        } catch (const EDatabase& error) {
            // A script that fails to apply fails the test with the database's message and the
            // script. A case then cannot pass because its edit never happened.
            QTest::qFail(qPrintable(error.errorText() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        }
        ds.disconnect();
        return copy;
    }
};

// The database a file is imported into: a project of its own (project 1, sections 1 and 2, manholes 1
// and 2, a price row) and one more section, so the next section id (4) lies above the file's first.
void BuildTarget(TestDatabase& target)
{
    // The target gets project 1, sections 1 and 2, and then section 3, so the file's section ids 3
    // and 4 collide with the target's and must be renumbered.
    const int p = BuildProject(target);
    AddSection(target, p, QStringLiteral("extra"));
    // Both connections are closed before the tests copy this database.
    target.datasets().dsCom.disconnect();
    target.datasets().dsCom2.disconnect();
}

// The counter of a table's key: SQLite's sequence, the server's identity column.
QString KeyCounterQuery(const QString& table)
{
    // PostgreSQL gives NULL for a sequence never used, and SQLite keeps no sqlite_sequence row for
    // a table that never had a row, so both branches turn that case into 0. The table name is
    // inserted as it stands.
    return OnServer() ? QStringLiteral("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence('%1', "
                                       "'azon')::regclass), 0)")
                            .arg(table)
                      : QStringLiteral("SELECT ifnull(max(seq), 0) FROM sqlite_sequence WHERE name='%1'").arg(table);
}

// What a refused import must leave as it was: the file's bytes, or every project row and key counter
// of the server's database (it keeps no file of its own to compare).
QStringList StoredContent(TestDatabase& db)
{
    // On a file database the whole file, as hex, is the snapshot, so any byte written by a refused
    // import fails the comparison.
    if (!OnServer()) return {QString::fromLatin1(FileBytes(db.fileName()).toHex())};
    QStringList content;
    for (const QString& table : ProjectFileTables()) {
        // Sorting on the first three columns gives both snapshots the same row order, however the
        // server returns them.
        content << Rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(table));
        // The price table has no id column and hence no key counter, so none is recorded for it.
        if (table != QLatin1String("ar")) content << db.value(KeyCounterQuery(table));
    }
    return content;
}

// Imports a file that must be refused with `message`: nothing else is shown but "Operation failed."
// (when `failed`), and the database is the same to the byte.
void ExpectRefused(TestDatabase& target, const QString& file, const QString& message, bool failed = true)
{
    // Both connections are closed first, so the snapshot reads the database as it is on disk.
    target.datasets().dsCom.disconnect();
    target.datasets().dsCom2.disconnect();
    const QStringList before = StoredContent(target);
    ScriptedPrompter prompter;
    SilentProgress progress;
    // The specific message must come first, then "Operation failed." unless the caller turns it
    // off. Any other message fails allSeen.
    prompter.expect(Kind::Error, message);
    if (failed) prompter.expect(Kind::Error, kFailed);
    // Starting from -1 proves the import writes 0 on refusal rather than leaving the value alone.
    int imported = -1;
    QVERIFY(!ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
    QVERIFY(prompter.allSeen());
    QCOMPARE(imported, 0);
    // The import may have reopened this connection, so it is closed again before the second
    // snapshot.
    target.datasets().dsCom.disconnect();
    QVERIFY(StoredContent(target) == before);
}

// Every table's counter is the largest id it gave: an import moves none further than its rows need.
void ExpectSequencesAtLargestIds(TestDatabase& db)
{
    // Each table's counter is compared with its largest id, so a counter moved past the rows it
    // holds shows up.
    for (const QString& table : ProjectFileTables()) {
        // The price table has no key counter.
        if (table == QLatin1String("ar")) continue;
        // A table without rows has no counter, or one at 0 once a copy inserted nothing into it.
        QCOMPARE(db.value(KeyCounterQuery(table)),
                 db.value(QStringLiteral("SELECT ifnull(MAX(azon), 0) FROM %1").arg(table)));
    }
}

const QString kForeign =
    QStringLiteral("The table \"%1\" of the project file holds rows that do not belong to its project.");
// The upper bound 2147483647 is 2^31 - 1, the largest signed 32-bit integer, so an id of 0, -1,
// 2^31, a real or a text all fall outside it.
const QString kBadId = QStringLiteral("The column \"%1\" of the table \"%2\" in the project file holds an id that is "
                                      "not a whole number from 1 to 2147483647.");
const QString kNotOwnTable =
    QStringLiteral("The table \"%1\" of the project file is not defined as this program defines it.");
// The message covers characters for text and bytes for binary data. The bound cases show a
// 4000-character text of 8000 bytes still passes.
const QString kLongValue = QStringLiteral("The column \"%1\" of the table \"%2\" in the project file holds a value of "
                                          "more than 4000 characters or bytes.");
// Given when ids that are each within bounds would, once renumbered after the target's counter, go
// beyond 2^31 - 1. It is also given when the counter already stands at or beyond it.
const QString kNoRoom = QStringLiteral(
    "The ids of the table \"%1\" would go beyond 2147483647: the project cannot be imported into this database.");
const QString kNotProjectFile = QStringLiteral("The file \"%1\" is not a project file.");

// Reals at the edges of what a text of fifteen digits keeps: each must arrive to the last bit.
const QStringList kExactReals{"0.30000000000000004",     "0.1",
                              "0.33333333333333331",     "5000000.125",
                              "2.2250738585072014e-308", "4.9406564584124654e-324",
                              "1.7976931348623157e+308", "-123456.78901234567"};

void AddExactReals(TestDatabase& db, int projectID)
{
    // The reals go in as pairs, one row each: four rows with element codes that are the odd name
    // followed by 0, 2, 4 and 6.
    for (int k = 0; k < kExactReals.size(); k += 2)
        db.exec(
            FormatSQL(QStringLiteral("INSERT INTO ar (projektazon, tipuskod, elemkod, gylistaar, kulonbozet) VALUES "
                                     "(%d, 'AF', '%s', %s, %s)"),
                      projectID, kOddName + QString::number(k), SqlRaw{kExactReals[k]}, SqlRaw{kExactReals[k + 1]}));
}

// The rows of a query, each value with its kind and a real to the last bit.
QStringList TypedRows(Dataset& ds, const QString& sql)
{
    QStringList rows;
    RunQuery(ds, sql);
    for (; !ds.eof(); ds.next()) {
        QStringList values;
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const Field field = ds.field(i);
            // QString::number with 'g' and 17 significant digits writes any double so that it
            // reads back to the same bits. Two reals that differ in the last bit therefore compare
            // unequal here.
            const QString value =
                field.type() == Field::Type::Float ? QString::number(field.asFloat(), 'g', 17) : field.asString();
            // The type's number goes before each value, so a real and a text with the same digits
            // differ. 2 is the number the export test's filter expects for a real.
            values << QString::number(static_cast<int>(field.type())) + QLatin1Char(':') + value;
        }
        rows << values.join(QLatin1Char('|'));
    }
    // The dataset is closed so the caller can run its next query on it.
    ds.close();
    return rows;
}

// A project file as a whole: its objects with their definitions, and every table's rows in order.
QStringList ProjectFileContent(const QString& file)
{
    Dataset ds;
    // The file is opened read-only and immutable, so reading it writes nothing beside it.
    ds.setDatabaseName(file, OpenMode::ReadOnlyImmutable);
    // The schema rows hold each object's SQL text, so two files differ here if any table, index or
    // trigger is defined differently.
    QStringList content =
        TypedRows(ds, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
    QStringList tables;
    RunQuery(ds, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    for (; !ds.eof(); ds.next())
        tables << ds.field(0).asString();
    ds.close();
    for (const QString& table : tables)
        content << table << TypedRows(ds, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    ds.disconnect();
    return content;
}

// A file database with the content of a server database.
void CopyToFile(TestDatabase& server, const QString& file)
{
    // The server's command connection is closed before the copy.
    server.datasets().dsCom.disconnect();
    Dataset from, to;
    from.setDatabaseName(server.fileName());
    to.setDatabaseName(file);
    // The copy gives a file database whose content matches the server's, for a side-by-side export
    // or import.
    CopyDatabase(from, to);
    from.disconnect();
    to.disconnect();
}
} // namespace

class TestProjectFile : public QObject {
    Q_OBJECT

    // Built once: the exported project the hostile files are made from, and the database they are
    // imported into (each case imports into a copy of it).
    std::unique_ptr<ExportedProject> exported_;
    // target_ is the database the hostile files are imported into.
    std::unique_ptr<TestDatabase> target_;

private slots:
    void initTestCase()
    {
        // Built once here, so each data row works on a copy instead of exporting and building
        // again.
        exported_ = std::make_unique<ExportedProject>();
        target_ = std::make_unique<TestDatabase>();
        BuildTarget(*target_);
    }
    // A project file exported from a server database holds what one exported from a file database of
    // the same content holds: the same tables, defined alike, the same rows, every real to the last bit.
    void serverExportEqualsFileExport()
    {
        // On a file database there is no server export to compare with.
        if (!OnServer()) QSKIP("compares a server database's project file with its file copy's");
        TestDatabase server;
        BuildProject(server);
        // The second project has id 2, as in ExportedProject.
        const int p = BuildProject(server);
        AddExactReals(server, p);
        const QString copy = server.dir() + QStringLiteral("/copy.sdb");
        CopyToFile(server, copy);
        Datasets file;
        file.setDatabaseFile(copy);
        ScriptedPrompter prompter;
        SilentProgress progress;
        // Two exports, each expected to show the success message once.
        prompter.expect(Kind::Information, kOk).expect(Kind::Information, kOk);
        const QString fromServer = server.dir() + QStringLiteral("/server.xdb");
        const QString fromFile = server.dir() + QStringLiteral("/file.xdb");
        QVERIFY(ExportProject(server.datasets(), p, fromServer, QStringLiteral("86"), prompter, progress));
        QVERIFY(ExportProject(file, p, fromFile, QStringLiteral("86"), prompter, progress));
        QVERIFY(prompter.allSeen());
        const QStringList content = ProjectFileContent(fromServer);
        // The two files must match line by line, schema text included.
        QCOMPARE(content, ProjectFileContent(fromFile));
        // The two reals of a pair are the last two columns of a price row, so "|2:a|2:b" finds
        // exactly the row that kept both values to the last bit.
        for (int k = 0; k < kExactReals.size(); k += 2) {
            const QString reals = QStringLiteral("|2:%1|2:%2")
                                      .arg(QString::number(kExactReals[k].toDouble(), 'g', 17),
                                           QString::number(kExactReals[k + 1].toDouble(), 'g', 17));
            QVERIFY2(content.filter(reals).size() == 1, qPrintable(reals));
        }
        // Each row the odd name appears in is one content line, nine of them in all.
        QCOMPARE(content.filter(kOddName).size(), 9);
    }

    // A project file imported into a server database gives the rows an import into a file database of
    // the same content gives, with the same ids.
    void serverImportEqualsFileImport()
    {
        if (!OnServer()) QSKIP("compares an import into a server database with one into its file copy");
        TestDatabase source;
        // Here the source holds a single project with id 1.
        const int p = BuildProject(source);
        AddExactReals(source, p);
        const QString xdb = source.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        // One export and two imports, each expected to show the success message once.
        prompter.expect(Kind::Information, kOk).expect(Kind::Information, kOk).expect(Kind::Information, kOk);
        QVERIFY(ExportProject(source.datasets(), p, xdb, QStringLiteral("86"), prompter, progress));
        // The server target starts as a copy of target_, and its file copy is taken before either
        // import, so both imports start from the same content.
        TestDatabase server(TestDatabase::CopyOf{*target_});
        const QString copy = server.dir() + QStringLiteral("/copy.sdb");
        CopyToFile(server, copy);
        Datasets file;
        file.setDatabaseFile(copy);
        int intoServer = 0, intoFile = 0;
        QVERIFY(ImportProject(server.datasets(), xdb, 86, prompter, progress, &intoServer));
        QVERIFY(ImportProject(file, xdb, 86, prompter, progress, &intoFile));
        QVERIFY(prompter.allSeen());
        // Both imports must hand out the same new project id.
        QCOMPARE(intoServer, intoFile);
        for (const QString& table : ProjectFileTables()) {
            QStringList columns;
            // Columns come from the file copy, so both sides select the same columns in the same
            // order.
            GetTableColumns(file.dsCom, table, columns);
            const QString sql =
                QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4 ORDER BY %5")
                    .arg(columns.join(QStringLiteral(", ")), table,
                         table == QLatin1String("projekt") ? QStringLiteral("azon") : QStringLiteral("projektazon"))
                    .arg(intoServer)
                    .arg(table == QLatin1String("ar") ? QStringLiteral("rowid") : QStringLiteral("azon"));
            const QStringList rows = TypedRows(server.datasets().dsCom2, sql);
            // Each table must have rows in the imported project, so no table passes by being empty
            // on both sides.
            QVERIFY(!rows.isEmpty());
            QCOMPARE(rows, TypedRows(file.dsCom2, sql));
        }
        ExpectSequencesAtLargestIds(server);
        // The server must find the stored real equal to the literal parsed again from its text,
        // which holds only if the import kept every bit.
        QCOMPARE(server.count(QStringLiteral("SELECT count(*) FROM ar WHERE projektazon=%1 AND gylistaar=%2")
                                  .arg(intoServer)
                                  .arg(kExactReals[0])),
                 1);
    }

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
        // The target already holds a project with ids of its own, so the imported rows have to
        // take new ones.
        const int existing = BuildProject(target);
        for (int round = 0; round < 2; ++round) {
            // Each round imports the same file again and must add a second, separate project with
            // the same content.
            prompter.expect(Kind::Information, kOk);
            int imported = 0;
            QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
            QVERIFY(imported > existing);
            // kContent selects names and codes, not ids, so the renumbered rows can be compared
            // with the source's.
            QCOMPARE(Rows(target, kContent.arg(imported)), Rows(source, kContent.arg(p)));
            // The network comes with its section, each structure with its own manhole.
            QCOMPARE(Rows(target, kNetwork.arg(imported)).size(), 3);
            QCOMPARE(Rows(target, kNetwork.arg(imported)), Rows(source, kNetwork.arg(p)));
            QCOMPARE(Rows(target, kPipes.arg(imported)).size(), 2);
            QCOMPARE(Rows(target, kPipes.arg(imported)), Rows(source, kPipes.arg(p)));
            // Both sections arrive, including the one without manholes.
            QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM szakasz WHERE projektazon=%1").arg(imported)),
                     2);
            // The price row keeps its exact values in the new project.
            QCOMPARE(Rows(target, QStringLiteral("SELECT tipuskod, elemkod, gylistaar, kulonbozet FROM ar WHERE "
                                                 "projektazon=%1")
                                      .arg(imported)),
                     QStringList{QStringLiteral("AF|D400-625|100.5|-3.25")});
        }
        // The existing project and two imports give three projects with the odd name.
        // EscapeSQLText doubles its apostrophe for the literal.
        QCOMPARE(
            target.count(QStringLiteral("SELECT count(*) FROM projekt WHERE megnev='%1'").arg(EscapeSQLText(kOddName))),
            3);
        QVERIFY(prompter.allSeen());
    }

    // The file carries who changed each record last and when, and its counter; an imported record is
    // new to the database it joins, so its counter starts again at 0.
    void changeCountersStartAgainOnImport()
    {
        TestDatabase source;
        const int p = BuildProject(source);
        // Every row of the three tables gets change counter 5, an editor name with an apostrophe
        // (doubled for the SQL literal) and a fixed change time.
        for (const char* table : {"projekt", "szakasz", "akna"})
            source.exec(QStringLiteral("UPDATE %1 SET valtozat=5, modosito='Éva O''Neil', "
                                       "modositas='2026-01-02 03:04:05'")
                            .arg(QString::fromLatin1(table)));
        const QString file = source.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        // One export and one import, each expected to show the success message once.
        prompter.expect(Kind::Information, kOk).expect(Kind::Information, kOk);
        QVERIFY(ExportProject(source.datasets(), p, file, QStringLiteral("86"), prompter, progress));
        {
            // The exported file is read-only and immutable, and it is closed before the import
            // reads it.
            Dataset exported;
            exported.setDatabaseName(file, OpenMode::ReadOnlyImmutable);
            // The counter and editor are joined into one field, so a single value shows both were
            // written to the file.
            RunQuery(exported, QStringLiteral("SELECT valtozat || '|' || modosito FROM akna"));
            QCOMPARE(exported.field(0).asString(), QStringLiteral("5|Éva O'Neil"));
            exported.close();
        }
        TestDatabase target;
        BuildProject(target);
        int imported = 0;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        const QString id = QString::number(imported);
        // DISTINCT folds the rows of each table into one line, so every row must have counter 0
        // while keeping the editor and change time from the file.
        for (const char* table : {"projekt WHERE azon=", "szakasz WHERE projektazon=", "akna WHERE projektazon="})
            QCOMPARE(Rows(target, QStringLiteral("SELECT DISTINCT valtozat, modosito, modositas FROM ") +
                                      QString::fromLatin1(table) + id),
                     QStringList{QStringLiteral("0|Éva O'Neil|2026-01-02 03:04:05")});
        QVERIFY(prompter.allSeen());
    }

    void emptyTablesStartAtOne()
    {
        TestDatabase source;
        // A project with no sections, manholes or price rows, so every table but the project's own
        // is empty in the file.
        const int p = AddProject(source, QStringLiteral("P"));
        const QString file = source.dir() + QStringLiteral("/p.xdb");
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk).expect(Kind::Information, kOk);
        QVERIFY(ExportProject(source.datasets(), p, file, QStringLiteral("86"), prompter, progress));
        // The target is a new, empty database.
        TestDatabase target;
        int imported = -1;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        // On a database whose tables never had rows, the first id given is 1.
        QCOMPARE(imported, 1);
        QCOMPARE(target.value(QStringLiteral("SELECT MIN(azon) FROM projekt")), QStringLiteral("1"));
    }

    void failedExportKeepsTheExistingFile()
    {
        TestDatabase db;
        const int p = BuildProject(db);
        const QString file = db.dir() + QStringLiteral("/p.xdb");
        // A file already stands where the export will write, with content a correct export would
        // replace.
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the user's file");
        existing.close();
        db.exec(QStringLiteral("CREATE VIEW broken AS SELECT 1")); // harmless
        // Dropping the price table makes the export's query on it fail partway.
        db.exec(QStringLiteral("DROP TABLE ar"));
        ScriptedPrompter prompter;
        SilentProgress progress;
        // Only the start of the query error is fixed. The rest, holding the SQL and the engine's
        // message, may vary.
        prompter.expectPrefix(Kind::Error, QStringLiteral("Database query error.")).expect(Kind::Error, kFailed);
        QVERIFY(!ExportProject(db.datasets(), p, file, QStringLiteral("86"), prompter, progress));
        QVERIFY(prompter.allSeen());
        // The failed export must leave the earlier file as it was, byte for byte.
        QCOMPARE(FileBytes(file), QByteArray("the user's file"));
        // The database (a file's) and the user's file.
        QCOMPARE(QDir(db.dir()).entryList(QDir::Files | QDir::Hidden).size(), OnServer() ? 1 : 2);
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
        // p10 lacks the three currency columns that p13 has. s8 adds hagcso to s7, a20 adds five
        // columns to a15, e13 adds the two display codes and tomeg to e10, and r5 adds kulonbozet
        // to r4.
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
        // With no currency columns the project arrives with HUF, a rate of 1.0 and HUF. Module
        // rows lacking display codes and mass get the codes themselves and 0, and a price row
        // without kulonbozet gets 0.0.
        QTest::newRow("build 68") << 68 << p10 << s7 << a15 << e10 << r4
                                  << QStringList{"HUF|1.0|HUF|notes", "I", "N|N|0|I|N", "AF|X|AF|X|0", "0.0"};
        // The currency columns and kulonbozet now come from the file, while manhole and module
        // rows still get the values a missing column is given.
        QTest::newRow("build 79") << 79 << p13 << s7 << a15 << e10 << r5
                                  << QStringList{"EUR|2.0|EUR|notes", "I", "N|N|0|I|N", "AF|X|AF|X|0", "1.5"};
        // The manhole and module columns of a20 and e13 now come from the file, as in the current
        // layout.
        QTest::newRow("build 83") << 83 << p13 << s7 << a20 << e13 << r5
                                  << QStringList{"EUR|2.0|EUR|notes", "I", "I|I|150|I|N|I", "AF|X|AFD|XD|33", "1.5"};
        // The one change from build 83 is s8's hagcso column, which keeps its own 'N' instead of
        // arriving as 'I'.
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
        // The first word of each column definition is its name. Every id and parent id is 7, so
        // each table's single row points at the row above it, and any column without a known value
        // gets 1.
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
            // s8 ends with hagcso, so the section's value becomes 'N' rather than the map's 'I',
            // which tells a kept value from one filled in.
            if (table == QLatin1String("szakasz") && columns.contains("hagcso")) v.last() = "'N'";
            if (table == QLatin1String("akna") && columns.contains("gumigyuruautokalk")) v.last() = "'I'";
            return QStringLiteral("INSERT INTO %1 VALUES (%2);").arg(table, v.join(", "));
        };
        // The version entry in szotar is what the import reads to pick the layout.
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
        // The database already holds a project, so the file's ids of 7 must be replaced.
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
        // The records of a file without change counters start at 0, changed by nobody known.
        for (const char* table : {"projekt WHERE azon=", "szakasz WHERE projektazon=", "akna WHERE projektazon="})
            QCOMPARE(
                Rows(db, QStringLiteral("SELECT valtozat, modosito IS NULL FROM ") + QString::fromLatin1(table) + id)
                    .value(0),
                QStringLiteral("0|1"));
        // Every reference points at the new parents.
        QCOMPARE(db.count("SELECT count(*) FROM aknaelem e JOIN akna a ON a.azon=e.aknaazon JOIN szakasz s ON "
                          "s.azon=a.szakaszazon WHERE e.projektazon=" +
                          id + " AND s.projektazon=" + id),
                 1);
    }

    // Files written before sections kept their pipe network lack its tables: read as a project without
    // networks.
    void fileWithoutNetworkTables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("neither table") << "DROP TABLE halozatakna; DROP TABLE halozatcso";
        QTest::newRow("no pipes") << "DROP TABLE halozatcso";
    }
    void fileWithoutNetworkTables()
    {
        QFETCH(QString, sql);
        // Each case drops the tables from a fresh copy of the exported file.
        const QString file = exported_->edited(QStringLiteral("before.xdb"), sql);
        TestDatabase target(TestDatabase::CopyOf{*target_});
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        int imported = 0;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        QCOMPARE(Rows(target, kContent.arg(imported)), Rows(exported_->source, kContent.arg(exported_->id)));
        // When only the pipes table is dropped, the three structures still arrive.
        QCOMPARE(Rows(target, kNetwork.arg(imported)).size(), sql.contains("halozatakna") ? 0 : 3);
        QCOMPARE(Rows(target, kPipes.arg(imported)).size(), 0);
        // The counters of the two network tables must still match their rows, including when no
        // rows were imported into them.
        ExpectSequencesAtLargestIds(target);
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
        // A file made by version "90" is newer than the importing version 86.
        QVERIFY(ExportProject(db.datasets(), p, file, QStringLiteral("90"), prompter, progress));
        // A yes/no question, answered here by the data row.
        prompter.expect(Kind::YesNo,
                        "The project to import was exported by a later version of this application.|Are you sure "
                        "you want to continue?",
                        yes ? Answer::Yes : Answer::No);
        // Only after a yes does the import run and show the success message.
        if (yes) prompter.expect(Kind::Information, kOk);
        QCOMPARE(ImportProject(db.datasets(), file, 86, prompter, progress), yes);
        QVERIFY(prompter.allSeen());
        // Message 0 is the export's success message, so message 1 is the question, whose default
        // button must be No.
        QCOMPARE(prompter.messages()[1].defaultButton, Answer::No);
        // A no leaves only the project built at the start of the test.
        QCOMPARE(db.count("SELECT count(*) FROM projekt"), yes ? 2 : 1);
    }

    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // Every table a project file needs is present except projekt, and each row adds or
        // replaces it in its own way.
        const QString base = "CREATE TABLE szotar (kulcs, ertek); INSERT INTO szotar VALUES ('verzio','86');"
                             "CREATE TABLE szakasz (projektazon, azon, megnev); CREATE TABLE akna (projektazon, azon);"
                             "CREATE TABLE aknaelem (projektazon, azon); CREATE TABLE ar (projektazon, tipuskod);";
        // The refusal names the view projekt, not the unknown table t.
        QTest::newRow("view") << base + "CREATE TABLE t (x); CREATE VIEW projekt AS SELECT 1 AS azon;"
                              << "The project file holds \"projekt\", which is not part of a project file.";
        // A trigger on projekt is refused by its name before any row is copied.
        QTest::newRow("trigger") << base + "CREATE TABLE projekt (azon, megnev); CREATE TRIGGER t AFTER INSERT ON "
                                           "projekt BEGIN DELETE FROM ar; END;"
                                 << "The project file holds \"t\", which is not part of a project file.";
        // With no projekt object at all, the file is not taken for a project file.
        QTest::newRow("missing table") << base << kNotProjectFile;
        // The version table exists but has no entry for the version.
        QTest::newRow("no version") << "CREATE TABLE szotar (kulcs, ertek); CREATE TABLE projekt (azon INTEGER "
                                       "PRIMARY KEY); CREATE TABLE szakasz (azon INTEGER PRIMARY KEY, projektazon); "
                                       "CREATE TABLE akna (azon INTEGER PRIMARY KEY, projektazon, szakaszazon); "
                                       "CREATE TABLE aknaelem (azon INTEGER PRIMARY KEY, projektazon, szakaszazon, "
                                       "aknaazon); CREATE TABLE ar (projektazon);"
                                    << kNotProjectFile;
        // A version entry that is not a number counts as no project file.
        QTest::newRow("version not a number") << "CREATE TABLE szotar (kulcs, ertek); INSERT INTO szotar VALUES "
                                                 "('verzio', 'x86'); CREATE TABLE projekt (azon INTEGER PRIMARY KEY); "
                                                 "CREATE TABLE szakasz (azon INTEGER PRIMARY KEY, projektazon); CREATE "
                                                 "TABLE akna (azon INTEGER PRIMARY KEY, projektazon, szakaszazon); "
                                                 "CREATE TABLE aknaelem (azon INTEGER PRIMARY KEY, projektazon, "
                                                 "szakaszazon, aknaazon); CREATE TABLE ar (projektazon);"
                                              << kNotProjectFile;
        // The tables have their key columns, but szakasz lacks its project reference, and the
        // message names that column.
        QTest::newRow("section without its project")
            << "CREATE TABLE szotar (kulcs, ertek); INSERT INTO szotar VALUES ('verzio', '86'); CREATE TABLE projekt "
               "(azon INTEGER PRIMARY KEY); CREATE TABLE szakasz (azon INTEGER PRIMARY KEY, megnev); CREATE TABLE akna "
               "(azon INTEGER PRIMARY KEY, projektazon, szakaszazon); CREATE TABLE aknaelem (azon INTEGER PRIMARY KEY, "
               "projektazon, szakaszazon, aknaazon); CREATE TABLE ar (projektazon);"
            << "The table \"szakasz\" of the project file lacks the column \"projektazon\".";
    }
    void hostileFilesAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        TestDatabase db;
        BuildProject(db);
        const QString file = MakeFile(db, QStringLiteral("bad.xdb"), sql);
        // Messages with a %1 place get the file's path.
        ExpectRefused(db, file, message.contains(QLatin1String("%1")) ? message.arg(file) : message);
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
        // The column name holds a quote, a parenthesis, a statement dropping the elem table and a
        // comment mark. If pasted into the import's SQL without quoting, it would end the column
        // list and run the drop.
        ds.execSQL(QStringLiteral("ALTER TABLE projekt ADD COLUMN \"megj) SELECT 1; DROP TABLE elem; --\" TEXT"));
        ds.disconnect();
        prompter.expect(Kind::Information, kOk);
        // The file with this extra column is still imported.
        QVERIFY(ImportProject(db.datasets(), file, 86, prompter, progress));
        // The elem table still exists and holds rows, so the column name was never run as SQL.
        QVERIFY(db.count(QStringLiteral("SELECT count(*) FROM elem")) > 0);
        // The project built here and the imported one.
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
        // The trigger aborts every insert into aknaelem, so the import fails after it has written
        // its project, section and manhole rows.
        db.exec(QStringLiteral("CREATE TRIGGER fail_mid BEFORE INSERT ON aknaelem BEGIN SELECT RAISE(ABORT, 'refused "
                               "by test'); END"));
        db.datasets().dsCom.disconnect();
        db.datasets().dsCom2.disconnect();
        // The snapshot is taken with both connections closed.
        const QStringList before = StoredContent(db);
        // The engines name the table differently: the server quotes it, while SQLite prefixes
        // main.
        prompter
            .expectPrefix(Kind::Error,
                          OnServer() ? QStringLiteral("Database update error.\r\n(SQL=\"INSERT INTO \"aknaelem\"")
                                     : QStringLiteral("Database update error.\r\n(SQL=\"INSERT INTO main.aknaelem"))
            .expect(Kind::Error, kFailed);
        QVERIFY(!ImportProject(db.datasets(), file, 86, prompter, progress));
        QVERIFY(prompter.allSeen());
        db.datasets().dsCom.disconnect();
        // Everything the import wrote before the failing insert must be undone.
        QCOMPARE(StoredContent(db), before);
    }

    // Each file holds one project and its own rows, or is refused with nothing written: rows that name
    // another project, ids that are no whole numbers in 1..2^31-1, tables that compute their values,
    // values and tables beyond the bounds.
    void hostileProjectFiles_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // In the exported file MIN is the section named with the odd name (3) and MAX the empty
        // section (4).
        const QString firstSection = QStringLiteral("(SELECT MIN(azon) FROM szakasz)");
        const QString emptySection = QStringLiteral("(SELECT MAX(azon) FROM szakasz)");
        // Project 1 is not the file's project, which is 2, but it is the target's existing
        // project.
        QTest::newRow("section of another project")
            << "UPDATE szakasz SET projektazon=1 WHERE azon=" + firstSection << kForeign.arg("szakasz");
        QTest::newRow("manhole of another project") << "UPDATE akna SET projektazon=1" << kForeign.arg("akna");
        // Section 1 is not among the file's sections 3 and 4.
        QTest::newRow("manhole in a section outside the file")
            << "UPDATE akna SET szakaszazon=1" << kForeign.arg("akna");
        QTest::newRow("module row of a manhole outside the file")
            << "UPDATE aknaelem SET aknaazon=1" << kForeign.arg("aknaelem");
        // The module rows move to section 4 while their manholes stay in section 3.
        QTest::newRow("module row under another section than its manhole")
            << "UPDATE aknaelem SET szakaszazon=" + emptySection << kForeign.arg("aknaelem");
        QTest::newRow("module row of another project")
            << "UPDATE aknaelem SET projektazon=1" << kForeign.arg("aknaelem");
        QTest::newRow("structure of another project")
            << "UPDATE halozatakna SET projektazon=1" << kForeign.arg("halozatakna");
        QTest::newRow("structure in a section outside the file")
            << "UPDATE halozatakna SET szakaszazon=1" << kForeign.arg("halozatakna");
        // Only structures with a manhole are changed, so OUT keeps its NULL.
        QTest::newRow("structure's manhole outside the file")
            << "UPDATE halozatakna SET aknaazon=1 WHERE aknaazon IS NOT NULL" << kForeign.arg("halozatakna");
        // The structures move to section 4 while their manholes stay in section 3.
        QTest::newRow("structure's manhole in another section")
            << "UPDATE halozatakna SET szakaszazon=" + emptySection + " WHERE aknaazon IS NOT NULL"
            << kForeign.arg("halozatakna");
        // A text manhole reference in a structure is reported as a foreign row, not as a bad id.
        QTest::newRow("structure's manhole as text")
            << "UPDATE halozatakna SET aknaazon='x'||aknaazon WHERE aknaazon IS NOT NULL"
            << kForeign.arg("halozatakna");
        QTest::newRow("pipe in a section outside the file")
            << "UPDATE halozatcso SET szakaszazon=1" << kForeign.arg("halozatcso");
        QTest::newRow("pipe's section id as a real number")
            << "UPDATE halozatcso SET szakaszazon=3.5" << kBadId.arg("szakaszazon", "halozatcso");
        // The pipes table is replaced by a view over the structures table.
        QTest::newRow("network table as a view")
            << "DROP TABLE halozatcso; CREATE VIEW halozatcso AS SELECT * FROM halozatakna"
            << "The project file holds \"halozatcso\", which is not part of a project file.";
        QTest::newRow("price row of another project")
            << "INSERT INTO ar VALUES (1, 'AF', 'D400-625', 1, 0)" << kForeign.arg("ar");
        // Both the children moved to id 0 and the price row for project 1 are wrong, but the
        // refusal names the first bad id met, the section's project id 0.
        QTest::newRow("children moved to id 0, a price row for the existing project")
            << "UPDATE szakasz SET projektazon=0; UPDATE akna SET projektazon=0, szakaszazon=0; UPDATE aknaelem SET "
               "projektazon=0, szakaszazon=0, aknaazon=0; INSERT INTO ar VALUES (1, 'AF', 'D400-625', 1, 0)"
            << kBadId.arg("projektazon", "szakasz");
        // A second project, id 3, beside the file's own.
        QTest::newRow("two projects") << "INSERT INTO projekt (azon, megnev) VALUES (%P+1, 'second')"
                                      << "The project file holds 2 projects; a project file holds exactly one.";
        QTest::newRow("no project") << "DELETE FROM projekt"
                                    << "The project file holds 0 projects; a project file holds exactly one.";
        // Ids that are not whole numbers, or beyond 32 bits.
        QTest::newRow("project id NULL")
            << "CREATE TABLE p2 AS SELECT * FROM projekt; DROP TABLE projekt; ALTER TABLE p2 RENAME TO projekt; "
               "UPDATE projekt SET azon=NULL"
            << kNotOwnTable.arg("projekt");
        // The section table is rebuilt so that its project column can hold NULL. Only the NULL id
        // is refused here, whereas the projekt table copied with CREATE TABLE AS above is refused
        // for its definition.
        QTest::newRow("section's project id NULL")
            << "CREATE TABLE s2 (projektazon INTEGER, azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev TEXT, sulykorlat "
               "INTEGER, hagcsodb INTEGER, glettdbz INTEGER, megj VARCHAR(250), hagcso TEXT, valtozat INTEGER NOT NULL "
               "DEFAULT 0, modosito TEXT, modositas TEXT); INSERT INTO s2 SELECT * "
               "FROM szakasz; DROP TABLE szakasz; ALTER TABLE s2 RENAME TO szakasz; UPDATE szakasz SET projektazon=NULL"
            << kBadId.arg("projektazon", "szakasz");
        // The manhole's section id becomes the text 'x3'.
        QTest::newRow("section id as text") << "UPDATE akna SET szakaszazon='x3'" << kBadId.arg("szakaszazon", "akna");
        QTest::newRow("manhole id as a real number")
            << "UPDATE aknaelem SET aknaazon=3.5" << kBadId.arg("aknaazon", "aknaelem");
        // A one-byte blob where a whole number belongs.
        QTest::newRow("project id as a blob") << "UPDATE ar SET projektazon=x'02'" << kBadId.arg("projektazon", "ar");
        QTest::newRow("negative project id") << "UPDATE ar SET projektazon=-1" << kBadId.arg("projektazon", "ar");
        // Fits in 64 bits but not in 1..2^31-1.
        QTest::newRow("section id of 63 bits")
            << "UPDATE szakasz SET azon=9223372036854775806 WHERE azon=" + emptySection
            << kBadId.arg("azon", "szakasz");
        // 2147483648 is 2^31, one above the bound.
        QTest::newRow("section id of 2^31")
            << "UPDATE szakasz SET azon=2147483648 WHERE azon=" + emptySection << kBadId.arg("azon", "szakasz");
        // 2147483647 itself is allowed, but the gaps between ids are kept on import. The target's
        // next section id 4 plus the gap 2147483647 - 3 goes beyond the bound.
        QTest::newRow("new section ids beyond 2^31-1")
            << "UPDATE szakasz SET azon=2147483647 WHERE azon=" + emptySection << kNoRoom.arg("szakasz");
        // Tables that compute their values, and values beyond the bound.
        QTest::newRow("generated notes")
            << "ALTER TABLE projekt DROP COLUMN megj; ALTER TABLE projekt ADD COLUMN megj AS (zeroblob(10000000))"
            << kNotOwnTable.arg("projekt");
        // Adds a generated column the program's table does not have.
        QTest::newRow("generated extra column")
            << "ALTER TABLE aknaelem ADD COLUMN extra AS (zeroblob(10000000))" << kNotOwnTable.arg("aknaelem");
        // The rebuilt price table computes kulonbozet itself and stores it.
        QTest::newRow("stored generated column")
            << "CREATE TABLE r2 (projektazon INTEGER NOT NULL, tipuskod TEXT NOT NULL, elemkod TEXT NOT NULL, "
               "gylistaar REAL, kulonbozet REAL AS (length(zeroblob(1000))) STORED); INSERT INTO r2 (projektazon, "
               "tipuskod, elemkod, gylistaar) SELECT projektazon, tipuskod, elemkod, gylistaar FROM ar; DROP TABLE "
               "ar; ALTER TABLE r2 RENAME TO ar"
            << kNotOwnTable.arg("ar");
        // The version table becomes a virtual full-text table holding a valid version entry.
        QTest::newRow("virtual table")
            << "DROP TABLE szotar; CREATE VIRTUAL TABLE szotar USING fts5(kulcs, ertek); INSERT INTO szotar VALUES "
               "('verzio', '86')"
            << kNotOwnTable.arg("szotar");
        // hex of 2001 zero bytes gives 4002 characters, cut to 4001: one above the bound.
        QTest::newRow("text of 4001 characters")
            << "UPDATE akna SET megnev=substr(hex(zeroblob(2001)), 1, 4001)" << kLongValue.arg("megnev", "akna");
        // A blob one byte over the bound.
        QTest::newRow("blob of 4001 bytes")
            << "UPDATE projekt SET megj=zeroblob(4001)" << kLongValue.arg("megj", "projekt");
        QTest::newRow("blob of 50 MB") << "UPDATE ar SET kulonbozet=zeroblob(50000000)"
                                       << kLongValue.arg("kulonbozet", "ar");
        // hex of a million bytes gives two million characters.
        QTest::newRow("text of 2 MB") << "UPDATE akna SET megj=hex(zeroblob(1000000))"
                                      << kLongValue.arg("megj", "akna");
        // The version value in szotar is made longer than the bound.
        QTest::newRow("long version entry")
            << "UPDATE szotar SET ertek=printf('%.5000c', '8')" << kLongValue.arg("ertek", "szotar");
    }
    void hostileProjectFiles()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // The same file name serves every row, because edited removes the earlier copy first.
        const QString file = exported_->edited(QStringLiteral("hostile.xdb"), sql);
        // Each row imports into its own fresh copy of the target.
        TestDatabase target(TestDatabase::CopyOf{*target_});
        ExpectRefused(target, file, message);
    }

    // Files at the edge of the bounds, and of a newer build, are read whole.
    void projectFilesAtTheBounds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        // hex of 2000 zero bytes gives exactly 4000 characters, the largest text allowed.
        QTest::newRow("text of 4000 characters")
            << "UPDATE akna SET megj=substr(hex(zeroblob(2000)), 1, 4000)"
            << "SELECT length(megj), typeof(megj) FROM akna WHERE projektazon=%1 LIMIT 1"
            << "4000|text";
        // Each '0' becomes 'ő', two bytes in UTF-8: 4000 characters in 8000 bytes, still accepted
        // because text is measured in characters.
        QTest::newRow("4000 characters of two bytes")
            << "UPDATE projekt SET megj=replace(hex(zeroblob(2000)), '0', 'ő')"
            << (OnServer() ? "SELECT length(megj), octet_length(megj) FROM projekt WHERE azon=%1"
                           : "SELECT length(megj), length(CAST(megj AS BLOB)) FROM projekt WHERE azon=%1")
            << "4000|8000";
        // Moving section 4 to 1000 opens a gap of 997 after section 3, and the imported ids must
        // keep that gap.
        QTest::newRow("gaps between the ids")
            << "UPDATE szakasz SET azon=1000 WHERE azon=(SELECT MAX(azon) FROM szakasz)"
            << "SELECT group_concat(azon - (SELECT MIN(azon) FROM szakasz WHERE projektazon=%1)) FROM szakasz WHERE "
               "projektazon=%1"
            << "0,997";
        // A column no current table has, with a default value, must not stop the import of both
        // manholes.
        QTest::newRow("a column of a newer build") << "ALTER TABLE akna ADD COLUMN ujoszlop TEXT DEFAULT 'x'"
                                                   << "SELECT count(*) FROM akna WHERE projektazon=%1"
                                                   << "2";
    }
    void projectFilesAtTheBounds()
    {
        QFETCH(QString, sql);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        const QString file = exported_->edited(QStringLiteral("edge.xdb"), sql);
        TestDatabase target(TestDatabase::CopyOf{*target_});
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        int imported = 0;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        // target_ holds project 1, so the import becomes project 2.
        QCOMPARE(imported, 2);
        QCOMPARE(Rows(target, check.arg(imported)), QStringList{expected});
        // Both projects come from BuildProject, so equal module counts show no module rows were
        // lost.
        QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM aknaelem WHERE projektazon=1")),
                 target.count(QStringLiteral("SELECT count(*) FROM aknaelem WHERE projektazon=2")));
        ExpectSequencesAtLargestIds(target);
    }

    // The copy is checked before its commit: a row written outside the new project, or a counter moved
    // beyond the largest id given, rolls the whole import back.
    void strayingCopyIsRolledBack_data()
    {
        // A trigger that each row installs in the target before importing the unchanged export.
        QTest::addColumn<QString>("trigger");
        // (The server's counters move on only after the copy: a stray row takes an id of its own there.)
        QTest::newRow("a section for the existing project")
            << (OnServer()
                    ? "AFTER INSERT ON akna BEGIN INSERT INTO szakasz (azon, projektazon, megnev) VALUES "
                      "(900, 1, 'stray') ON CONFLICT DO NOTHING; END"
                    : "AFTER INSERT ON akna BEGIN INSERT INTO szakasz (projektazon, megnev) VALUES (1, 'stray'); "
                      "END");
        // On a price-row insert, the existing project's first module row is moved into the project
        // being imported.
        QTest::newRow("a module row of the existing project changed")
            << "AFTER INSERT ON ar BEGIN UPDATE aknaelem SET projektazon=NEW.projektazon WHERE azon=(SELECT MIN(azon) "
               "FROM aknaelem); END";
        // The import's last module row is moved under manhole 1, which belongs to the existing
        // project.
        QTest::newRow("a module row under another manhole")
            << "AFTER INSERT ON ar BEGIN UPDATE aknaelem SET aknaazon=1 WHERE azon=(SELECT MAX(azon) FROM aknaelem); "
               "END";
        // Moves the section counter well past the largest section id while the import runs.
        QTest::newRow("a counter moved further")
            << (OnServer()
                    ? "AFTER INSERT ON ar BEGIN PERFORM setval(pg_get_serial_sequence('szakasz', 'azon'), "
                      "1000); END"
                    : "AFTER INSERT ON ar BEGIN UPDATE sqlite_sequence SET seq=seq+1000 WHERE name='szakasz'; END");
    }
    void strayingCopyIsRolledBack()
    {
        QFETCH(QString, trigger);
        TestDatabase target(TestDatabase::CopyOf{*target_});
        target.exec(QStringLiteral("CREATE TRIGGER stray ") + trigger);
        // The whole import, the trigger's changes included, must be undone, and the database must
        // match its snapshot.
        ExpectRefused(
            target, exported_->file,
            QStringLiteral("The import was rolled back: not every row it wrote belonged to the new project."));
    }

    // Binary data where the program keeps text: a file database keeps it as it came; a server's text
    // column cannot, so the server refuses the file and nothing of it is written.
    void binaryValue()
    {
        // Both manholes' notes become a two-byte blob.
        const QString file =
            exported_->edited(QStringLiteral("blob.xdb"), QStringLiteral("UPDATE akna SET megj=x'00ff'"));
        TestDatabase target(TestDatabase::CopyOf{*target_});
        if (OnServer()) {
            ExpectRefused(target, file,
                          QStringLiteral("The column \"megj\" of the table \"akna\" in the project file holds binary "
                                         "data, which a server database does not keep there."));
            return;
        }
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        int imported = 0;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        // The file database keeps both values as blobs.
        QCOMPARE(
            target.count(
                QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=%1 AND typeof(megj)='blob'").arg(imported)),
            2);
    }

    // A text where the program keeps whole numbers: a file database keeps it; the server's column
    // refuses it, the statement is named without its rows' values, and nothing is written.
    void textInAWholeNumberColumn()
    {
        // Both manholes get a word where a whole number is kept.
        const QString file =
            exported_->edited(QStringLiteral("text.xdb"), QStringLiteral("UPDATE akna SET szintkul='deep'"));
        TestDatabase target(TestDatabase::CopyOf{*target_});
        target.datasets().dsCom.disconnect();
        target.datasets().dsCom2.disconnect();
        // The snapshot is taken with both connections closed.
        const QStringList before = StoredContent(target);
        ScriptedPrompter prompter;
        SilentProgress progress;
        // The error must start with the INSERT into akna and its column list.
        if (OnServer())
            prompter
                .expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"INSERT INTO \"akna\" ("))
                .expect(Kind::Error, kFailed);
        else
            prompter.expect(Kind::Information, kOk);
        int imported = 0;
        QCOMPARE(ImportProject(target.datasets(), file, 86, prompter, progress, &imported), !OnServer());
        QVERIFY(prompter.allSeen());
        if (OnServer()) {
            // The statement is shown with its values replaced by "...".
            QVERIFY(prompter.messages()[0].text.contains(QLatin1String(") VALUES ...\"")));
            // MH2 is one of the imported manholes' names, so it must not appear in the message.
            QVERIFY(!prompter.messages()[0].text.contains(QLatin1String("MH2")));
            target.datasets().dsCom.disconnect();
            QCOMPARE(StoredContent(target), before);
        } else {
            // SQLite's flexible typing keeps the text in the column.
            QCOMPARE(
                target.count(
                    QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=%1 AND szintkul='deep'").arg(imported)),
                2);
        }
    }

    // Another desk in the middle of a save holds the project tables: the import waits for it as for any
    // lock, then says so and writes nothing.
    void importMeetsAnotherDesksSave()
    {
        // The busy timeout drops to 300 ms for this test, so the import gives up quickly. The
        // destructor restores the earlier value on every way out of the test.
        struct ShortWait {
            int before = Dataset::busyTimeout();
            ShortWait() { Dataset::setBusyTimeout(300); }
            ~ShortWait() { Dataset::setBusyTimeout(before); }
        } wait;
        TestDatabase target(TestDatabase::CopyOf{*target_});
        target.datasets().dsCom.disconnect();
        target.datasets().dsCom2.disconnect();
        Dataset otherDesk;
        otherDesk.setDatabaseName(target.fileName());
        // The second connection holds an open write transaction with a pending change to manhole 1
        // while the import runs.
        otherDesk.execSQL(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
        otherDesk.execSQL(QStringLiteral("UPDATE akna SET megj='theirs' WHERE azon=1"));
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter
            .expect(Kind::Error,
                    QStringLiteral("Another program is changing the database at the moment, so nothing was "
                                   "written.\r\nWhat you entered is kept: try again when the other program "
                                   "has finished."))
            .expect(Kind::Error, kFailed);
        // The import waits up to the short timeout, then reports the lock and writes nothing.
        QVERIFY(!ImportProject(target.datasets(), exported_->file, 86, prompter, progress));
        QVERIFY(prompter.allSeen());
        // The other connection's change is rolled back only after the import has given up.
        otherDesk.execSQL(QStringLiteral("ROLLBACK"));
        otherDesk.disconnect();
        // Only the target's own project exists.
        QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM projekt")), 1);
    }

    void tableOfTooManyRows()
    {
        // A recursive CTE adds a million price rows with codes X1 to X1000000. With the row
        // BuildProject wrote, the table holds 1000001, one over the limit.
        const QString file = exported_->edited(
            QStringLiteral("rows.xdb"), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                                       "WHERE i < 1000000) INSERT INTO ar SELECT %P, 'AF', 'X' || i, "
                                                       "1, 0 FROM n"));
        TestDatabase target(TestDatabase::CopyOf{*target_});
        ExpectRefused(target, file,
                      QStringLiteral("The table \"ar\" of the project file holds more than 1000000 rows."));
    }

    // A database whose counter is already beyond 32 bits, or at the end of them, takes no project.
    void exhaustedCounters_data()
    {
        QTest::addColumn<QString>("seq");
        QTest::newRow("63 bits") << "9223372036854775806";
        QTest::newRow("2^31-1") << "2147483647";
    }
    void exhaustedCounters()
    {
        QFETCH(QString, seq);
        TestDatabase target(TestDatabase::CopyOf{*target_});
        // The manhole counter is set on the target copy: through the sequence on the server,
        // through sqlite_sequence in a file.
        if (OnServer())
            target.value(QStringLiteral("SELECT setval(pg_get_serial_sequence('akna', 'azon'), %1)").arg(seq));
        else
            target.exec(QStringLiteral("UPDATE sqlite_sequence SET seq=%1 WHERE name='akna'").arg(seq));
        // At 2^31 - 1 the next manhole id would already be 2^31.
        ExpectRefused(target, exported_->file, kNoRoom.arg("akna"));
    }

    void filesThatAreNoProjectFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A file of no bytes.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("projekt;szakasz;akna\n");
        // The 16-byte SQLite header string followed by 4000 filler bytes: it looks like a database
        // at first but is not one.
        QTest::newRow("damaged database") << QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x7f');
    }
    void filesThatAreNoProjectFiles()
    {
        QFETCH(QByteArray, content);
        TestDatabase target(TestDatabase::CopyOf{*target_});
        // The file name contains spaces.
        const QString file = target.dir() + QStringLiteral("/not a project.xdb");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        ExpectRefused(target, file, kNotProjectFile.arg(file));
        // The refusal must not write to the rejected file either.
        QCOMPARE(FileBytes(file), content);
    }

    // A sparse file: large, but no disk space taken.
    void oversizedFileIsRefused()
    {
        TestDatabase target(TestDatabase::CopyOf{*target_});
        const QString file = target.dir() + QStringLiteral("/huge.xdb");
        // Remove any earlier copy, since QFile::copy does not overwrite.
        QFile::remove(file);
        QVERIFY(QFile::copy(exported_->file, file));
        QFile huge(file);
        // One byte over 1024 MB (1024 × 1024 × 1024 bytes).
        QVERIFY(huge.resize(qint64(1024) * 1024 * 1024 + 1));
        ExpectRefused(
            target, file,
            QStringLiteral("The file \"%1\" is larger than 1024 MB, more than a project file holds.").arg(file));
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("file");
        // A device, not a regular file.
        QTest::newRow("device") << "/dev/null";
        // An empty entry stands for the target's own directory.
        QTest::newRow("folder") << "";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, file);
        TestDatabase target(TestDatabase::CopyOf{*target_});
        if (file.isEmpty()) file = target.dir();
        // Here the message stands alone, without "Operation failed." after it.
        ExpectRefused(target, file, QStringLiteral("The file \"%1\" is not a regular file.").arg(file), false);
    }

    // A file in write-ahead log mode with its log beside it: the log's content is read, and neither
    // file is changed (no checkpoint, no removed log, no shared-memory file beside them).
    void writeAheadLogIsReadButNotFolded()
    {
        // The file is switched to write-ahead log mode in a copy of the export.
        const QString written =
            exported_->edited(QStringLiteral("written.xdb"), QStringLiteral("PRAGMA journal_mode=WAL"));
        const QString file = exported_->source.dir() + QStringLiteral("/wal.xdb");
        QFile::remove(file);
        // Leftovers of an earlier run are removed, since QFile::copy does not overwrite.
        QFile::remove(file + QStringLiteral("-wal"));
        {
            Dataset writer;
            writer.setDatabaseName(written);
            writer.execSQL(QStringLiteral("PRAGMA journal_mode=WAL"));
            // With automatic checkpoints off, the update stays in the -wal file and is not moved
            // into the main file.
            writer.execSQL(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            writer.execSQL(QStringLiteral("UPDATE projekt SET megnev='from the log'"));
            // The file as it is handed over while its writer still has it open.
            QVERIFY(QFile::copy(written, file));
            QVERIFY(QFile::copy(written + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
            // The writer is closed only after both files have been copied, so the copies hold the
            // update in the log alone.
            writer.disconnect();
        }
        const QByteArray fileBefore = FileBytes(file);
        const QByteArray logBefore = FileBytes(file + QStringLiteral("-wal"));
        // The log must hold something, or the name check below would prove nothing.
        QVERIFY(logBefore.size() > 0);
        TestDatabase target(TestDatabase::CopyOf{*target_});
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        int imported = 0;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        // The name can come only from the log, so the import read it.
        QCOMPARE(target.value(QStringLiteral("SELECT megnev FROM projekt WHERE azon=%1").arg(imported)),
                 QStringLiteral("from the log"));
        QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=%1").arg(imported)), 2);
        QVERIFY(FileBytes(file) == fileBefore);
        QVERIFY(FileBytes(file + QStringLiteral("-wal")) == logBefore);
        // A -shm file beside the copy would show the import opened it as a shared WAL database.
        QVERIFY(!QFile::exists(file + QStringLiteral("-shm")));
    }

    // A file name that reads like a URI, or has characters a URI escapes, names the file itself.
    void fileNamesAreTakenAsNames()
    {
        // The name holds a scheme-like "file:", a "?mode=memory" query, a '#' fragment, a '%'
        // escape, a space, an accented letter and an apostrophe, all parts a URI would read
        // specially.
        const QString file = exported_->source.dir() + QStringLiteral("/file:a?mode=memory#b%41 ő's.xdb");
        QFile::remove(file);
        QVERIFY(QFile::copy(exported_->file, file));
        TestDatabase target(TestDatabase::CopyOf{*target_});
        ScriptedPrompter prompter;
        SilentProgress progress;
        prompter.expect(Kind::Information, kOk);
        int imported = 0;
        QVERIFY(ImportProject(target.datasets(), file, 86, prompter, progress, &imported));
        // Both manholes arrive, so the file on disk was read rather than an in-memory database.
        QCOMPARE(target.count(QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=%1").arg(imported)), 2);
    }
};

// The test class is run once on each engine, file and server alike.
KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestProjectFile)
#include "tst_projectfile.moc"
