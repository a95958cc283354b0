// The database access layer against a real SQLite file and a real server database: queries,
// commands, transactions, failure boxes, quoting and number conversion.

#include "db/access.h"
#include "db/pgdialect.h"
#include "db/sqltext.h"
#include "engines.h"
#include "scriptedprompter.h"
#include "servercluster.h"
#include "shell/exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;
using kelvada::test::OnServer;
using kelvada::test::ScriptedPrompter;
using kelvada::test::ServerCluster;
using Kind = ScriptedPrompter::Kind;

class TestAccess : public QObject {
    Q_OBJECT

private:
    // Holds the database files of every slot for the life of the test object; each slot's files
    // are created inside it.
    QTemporaryDir dir_;
    QString database_;
    // Recreated by init for each slot and reset in cleanup before the database is dropped, so none
    // of its connections stays open on the database being dropped.
    std::unique_ptr<Datasets> ds_;

    void createTables()
    {
        // The table names differ in case, and so do AKNA's column names; tableColumnsInLowerCase
        // relies on this to show that the column names come back in lower case whatever case the
        // schema used.
        const QString schema = QStringLiteral(
            "CREATE TABLE projekt (azon INTEGER PRIMARY KEY AUTOINCREMENT, megnev TEXT, arfolyam REAL);"
            "CREATE TABLE AKNA (PROJEKTAZON INTEGER, Azon INTEGER PRIMARY KEY AUTOINCREMENT, MegNev TEXT);");
        // One SQLite schema text serves both engines: on the server it goes through PostgresSchema
        // first.
        ExecCommand(ds_->dsCom, OnServer() ? PostgresSchema(schema) : schema);
    }

    // The engine's words for a statement on a table that does not exist.
    static QString NoSuchTable(const QString& table)
    {
        // The expected error text is the engine's code, then " - ", then the engine's message, the
        // same on both engines. Tests append it to the query and update box layouts.
        return OnServer() ? QStringLiteral("42P01 - relation \"%1\" does not exist").arg(table)
                          : QStringLiteral("SQLITE_ERROR - no such table: %1").arg(table);
    }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        // Each slot starts on a new, empty database with only the two tables from createTables.
        database_ = kelvada::test::NewEmptyDatabase(dir_.path());
        ds_ = std::make_unique<Datasets>();
        ds_->setDatabaseFile(database_);
        createTables();
    }

    void cleanup()
    {
        ds_.reset();
        kelvada::test::DropDatabase(database_);
        // The busy timeout is set through a static call, so the 200 ms that lockedWriteIsBusy sets
        // would otherwise carry over into every later slot.
        Dataset::setBusyTimeout(Dataset::kDefaultBusyTimeoutMs);
    }

    void queryIntegerCountsZeroRows()
    {
        ScriptedPrompter prompter;
        // Starts at -1 so that a helper which leaves the value untouched cannot pass as a count of
        // 0.
        int count = -1;
        QVERIFY(
            QueryInteger(ds_->dsCom, QStringLiteral("SELECT COUNT(*) FROM akna WHERE projektazon=1"), count, prompter));
        QCOMPARE(count, 0);
        // QueryInteger closes the dataset after reading, unlike RunQuery, which leaves it open on
        // the first row.
        QVERIFY(!ds_->dsCom.isOpen());
    }

    void failingQueryShowsQueryBox()
    {
        ScriptedPrompter prompter;
        prompter.expect(Kind::Error, QStringLiteral("Database query error.\r\n(SQL=\"SELECT a FROM x\")\r\n"
                                                    "(Error=\"%1\")")
                                         .arg(NoSuchTable(QStringLiteral("x"))));
        // Starts as "stale" to show that a failed QueryString empties the value rather than
        // leaving the old text.
        QString value = QStringLiteral("stale");
        QVERIFY(!QueryString(ds_->dsCom, QStringLiteral("SELECT a FROM x"), value, prompter));
        QVERIFY(value.isEmpty());
        QVERIFY(!ds_->dsCom.isOpen());
        // allSeen fails the slot if the expected error box was never shown.
        QVERIFY(prompter.allSeen());
    }

    void failingCommandGivesUpdateText()
    {
        try {
            // ExecCommand shows no box; it throws EDatabase. UpdateErrorText then builds the
            // update box text in the same layout as the query box, with "update" in place of
            // "query".
            ExecCommand(ds_->dsCom, QStringLiteral("DELETE FROM x"));
            QFAIL("no failure raised");
        } catch (const EDatabase& error) {
            QCOMPARE(UpdateErrorText(error), QStringLiteral("Database update error.\r\n(SQL=\"DELETE FROM x\")\r\n"
                                                            "(Error=\"%1\")")
                                                 .arg(NoSuchTable(QStringLiteral("x"))));
        }
    }

    void columnsByNameAndPosition()
    {
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev, arfolyam) VALUES ('A', 1.5)"));
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev, arfolyam) VALUES ('B', NULL)"));
        Dataset& ds = ds_->dsCom;
        // RunQuery leaves the dataset open on the first record, so the close below is needed.
        RunQuery(ds, QStringLiteral("SELECT azon, megnev, arfolyam FROM projekt ORDER BY azon"));
        QCOMPARE(ds.recordCount(), 2);
        // Lookup by name ignores case ("MEGNEV" finds megnev), and positions count from 0
        // (field(2) is arfolyam). fieldName returns the name as the query spelled it.
        QCOMPARE(ds.field(QStringLiteral("MEGNEV")).asString(), QStringLiteral("A"));
        QCOMPARE(ds.field(2).asFloat(), 1.5);
        QCOMPARE(ds.fieldName(1), QStringLiteral("megnev"));
        QVERIFY(!ds.field(QStringLiteral("arfolyam")).isNull());
        ds.next();
        QVERIFY(ds.field(QStringLiteral("arfolyam")).isNull());
        // A NULL column reads as an empty string through asString.
        QCOMPARE(ds.field(QStringLiteral("arfolyam")).asString(), QString());
        ds.next();
        QVERIFY(ds.eof());
        // An unknown column name throws EDatabase instead of returning an empty field.
        QVERIFY_THROWS_EXCEPTION(EDatabase, ds.field(QStringLiteral("nosuchcolumn")));
        ds.close();
    }

    void floatsIgnoreTheLocale()
    {
        const QLocale saved;
        // The Hungarian default locale uses a comma as its decimal sign, so reading 300.25
        // correctly shows that float conversion does not go through the default locale.
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev, arfolyam) VALUES ('A', 300.25)"));
        RunQuery(ds_->dsCom, QStringLiteral("SELECT arfolyam FROM projekt"));
        QCOMPARE(ds_->dsCom.field(0).asFloat(), 300.25);
        ds_->dsCom.close();
        QLocale::setDefault(saved);
    }

    void quotedTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        // Each row stresses the quoting differently: single and double quotes, a text made only of
        // a doubled quote, a statement that would end the insert early if left unquoted, non-ASCII
        // letters, and % directives that FormatSQL must not expand a second time.
        QTest::newRow("quotes and symbols") << QStringLiteral("O'Brien's \"A&B\" 50%");
        QTest::newRow("doubled quote") << QStringLiteral("''");
        QTest::newRow("injection") << QStringLiteral("x'); DROP TABLE projekt; --");
        QTest::newRow("accents") << QStringLiteral("Árvíztűrő tükörfúrógép");
        QTest::newRow("printf directives") << QStringLiteral("%s %d %%");
    }

    void quotedTextsRoundTrip()
    {
        QFETCH(QString, name);
        ScriptedPrompter prompter;
        // For the round trip to hold, FormatSQL must fill %s so that the text, inside the
        // statement's quotes, is stored exactly as given.
        ExecCommand(ds_->dsCom, FormatSQL(QStringLiteral("INSERT INTO projekt (megnev) VALUES ('%s')"), name));
        const int id = LastInsertID(ds_->dsCom);
        QString stored;
        QVERIFY(QueryString(ds_->dsCom, FormatSQL(QStringLiteral("SELECT megnev FROM projekt WHERE azon=%d"), id),
                            stored, prompter));
        QCOMPARE(stored, name);
        int found = 0;
        // The second query uses the same quoting in a comparison. The count of exactly 1 also
        // shows that the injection row neither dropped the table nor added rows.
        QVERIFY(QueryInteger(ds_->dsCom,
                             FormatSQL(QStringLiteral("SELECT count(*) as DB FROM projekt where megnev = '%s'"), name),
                             found, prompter));
        QCOMPARE(found, 1);
    }

    void lastInsertIdFollowsAutoincrement()
    {
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('a')"));
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('b')"));
        // LastInsertID returns the azon of the row just inserted: 2 after two inserts into the
        // empty table.
        QCOMPARE(LastInsertID(ds_->dsCom), 2);
        ExecCommand(ds_->dsCom, QStringLiteral("DELETE FROM projekt WHERE azon=2"));
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('c')"));
        // AUTOINCREMENT does not reuse the deleted id 2, so the next id is 3.
        QCOMPARE(LastInsertID(ds_->dsCom), 3);
        // Ids beyond 31 bits: a negative low word gives 0, otherwise the low 31 bits.
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (azon, megnev) VALUES (4294967295, 'd')"));
        // 4294967295 is all ones in its low 32 bits, which read as a signed word give -1, so the
        // result is 0.
        QCOMPARE(LastInsertID(ds_->dsCom), 0);
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (azon, megnev) VALUES (4294967296 + 7, 'e')"));
        // 4294967296 + 7 has 7 in its low word, so 7 comes back.
        QCOMPARE(LastInsertID(ds_->dsCom), 7);
    }

    void tableColumnsInLowerCase()
    {
        // Starts with "stale" to show that GetTableColumns replaces the list instead of appending
        // to it.
        QStringList columns{QStringLiteral("stale")};
        GetTableColumns(ds_->dsCom, QStringLiteral("AKNA"), columns);
        // The names come back in the table's column order and in lower case, even though the table
        // was named "AKNA" and its columns were declared in mixed case.
        QCOMPARE(columns, (QStringList{"projektazon", "azon", "megnev"}));
        QVERIFY(!ds_->dsCom.isOpen());
        QVERIFY_THROWS_EXCEPTION(EDatabase, GetTableColumns(ds_->dsCom, QStringLiteral("nosuch"), columns));
        // A failed lookup leaves the list empty, not holding the earlier columns.
        QVERIFY(columns.isEmpty());
    }

    void transactionRollsBackOnFailure()
    {
        try {
            // The Transaction is destroyed during stack unwinding, before the catch runs, and
            // because commit was never reached it rolls back the first insert.
            Transaction transaction(ds_->dsCom);
            ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('kept?')"));
            ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO nosuch VALUES (1)"));
            transaction.commit();
            QFAIL("no failure raised");
        } catch (const EDatabase& error) {
            // error.sql() holds the statement that failed, not the first statement of the
            // transaction.
            QCOMPARE(error.sql(), QStringLiteral("INSERT INTO nosuch VALUES (1)"));
        }
        ScriptedPrompter prompter;
        int count = -1;
        QVERIFY(QueryInteger(ds_->dsCom, QStringLiteral("SELECT COUNT(*) FROM projekt"), count, prompter));
        QCOMPARE(count, 0);
    }

    void datasetsHaveTheirOwnConnections()
    {
        // An open transaction on dsCom is invisible to dsCom2 until committed.
        BeginTransaction(ds_->dsCom);
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('a')"));
        ScriptedPrompter prompter;
        int count = -1;
        // dsCom2 runs on its own connection, so the uncommitted row on dsCom is not counted.
        QVERIFY(QueryInteger(ds_->dsCom2, QStringLiteral("SELECT COUNT(*) FROM projekt"), count, prompter));
        QCOMPARE(count, 0);
        // BeginTransaction and CommitTransaction pair explicitly here, where the Transaction
        // object in the slots above commits or rolls back by scope.
        CommitTransaction(ds_->dsCom);
        QVERIFY(QueryInteger(ds_->dsCom2, QStringLiteral("SELECT COUNT(*) FROM projekt"), count, prompter));
        QCOMPARE(count, 1);
    }

    // A write that another connection's open transaction keeps waiting past the busy timeout is told
    // in words; the holder's work is untouched and the same write succeeds once it has finished.
    void lockedWriteIsBusy()
    {
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('a')"));
        // 200 ms keeps the refused write quick; cleanup restores the default.
        Dataset::setBusyTimeout(200);
        ds_->dsCom.disconnect();
        ds_->dsCom2.disconnect();
        // dsCom2 now holds an open write transaction with an uncommitted update of row 1, which
        // blocks any other writer.
        BeginTransaction(ds_->dsCom2);
        ExecCommand(ds_->dsCom2, QStringLiteral("UPDATE projekt SET megnev='held' WHERE azon=1"));
        try {
            Transaction transaction(ds_->dsCom);
            ExecCommand(ds_->dsCom, QStringLiteral("UPDATE projekt SET megnev='mine' WHERE azon=1"));
            transaction.commit();
            QFAIL("the locked write was not refused");
        } catch (const EDatabase& error) {
            // IsBusyError recognises the timeout, and the update box then shows the
            // serrdbbusyupdate resource text instead of the SQL/Error layout.
            QVERIFY2(IsBusyError(error), qPrintable(error.errorText()));
            QCOMPARE(UpdateErrorText(error), GetResString(AppConsts::serrdbbusyupdate));
        }
        // Committing releases the lock. The same update from dsCom then succeeds and overwrites
        // "held", which dsCom2 reads back as "mine".
        CommitTransaction(ds_->dsCom2);
        ExecCommand(ds_->dsCom, QStringLiteral("UPDATE projekt SET megnev='mine' WHERE azon=1"));
        ScriptedPrompter prompter;
        QString name;
        QVERIFY(QueryString(ds_->dsCom2, QStringLiteral("SELECT megnev FROM projekt WHERE azon=1"), name, prompter));
        QCOMPARE(name, QStringLiteral("mine"));
    }

    // The server goes away in the middle of a save: the server rolls the transaction back, the
    // statement that finds it gone fails with the words for it (not on a new connection outside the
    // transaction), and the next action connects again.
    void serverGoneMidTransactionWritesNothing()
    {
        // Stopping the server needs the server engine; SQLite runs skip this slot.
        if (!OnServer()) QSKIP("a server that goes away");
        // Committed before the transaction starts, so it must survive the rollback.
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('kept')"));
        {
            Transaction transaction(ds_->dsCom);
            ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('half')"));
            ServerCluster::instance().stop();
            // The restart drops the connection that held the open transaction with the 'half' row.
            ServerCluster::instance().start();
            // Each statement up to the end of the transaction fails alike, also one that is tried after
            // the failure, and so does the commit.
            for (const QString& sql :
                 {QStringLiteral("INSERT INTO projekt (megnev) VALUES ('rest')"),
                  QStringLiteral("INSERT INTO projekt (megnev) VALUES ('more')"), QStringLiteral("COMMIT")}) {
                try {
                    ExecCommand(ds_->dsCom, sql);
                    QFAIL(qPrintable(sql + QStringLiteral(" ran without its transaction")));
                } catch (const EDatabase& error) {
                    QVERIFY2(IsUnreachableError(error), qPrintable(error.errorText()));
                    // The update box shows the serrdbunreachableupdate resource text rather than
                    // the SQL and the server's words.
                    QCOMPARE(UpdateErrorText(error), GetResString(AppConsts::serrdbunreachableupdate));
                }
            }
        }
        // The Transaction has left scope uncommitted. This read opens a new connection and finds
        // only the row committed before the transaction.
        ScriptedPrompter prompter;
        QString names;
        QVERIFY(
            QueryString(ds_->dsCom, QStringLiteral("SELECT group_concat(megnev, ',') FROM projekt"), names, prompter));
        QCOMPARE(names, QStringLiteral("kept"));
    }

    // While the server is down every read says so in words; once it is back the same read succeeds.
    void serverDownIsToldInWords()
    {
        if (!OnServer()) QSKIP("a server that goes away");
        // Disconnecting first makes the query below open a new connection while the server is
        // stopped.
        ds_->dsCom.disconnect();
        ServerCluster::instance().stop();
        ScriptedPrompter prompter;
        // A read that cannot reach the server shows the serrdbunreachablequery resource text
        // instead of the query error layout.
        prompter.expect(Kind::Error, GetResString(AppConsts::serrdbunreachablequery));
        int count = -1;
        QVERIFY(!QueryInteger(ds_->dsCom, QStringLiteral("SELECT COUNT(*) FROM projekt"), count, prompter));
        ServerCluster::instance().start();
        // No new box is expected, so a successful read after the restart must show nothing.
        QVERIFY(QueryInteger(ds_->dsCom, QStringLiteral("SELECT COUNT(*) FROM projekt"), count, prompter));
        QCOMPARE(count, 0);
        QVERIFY(prompter.allSeen());
    }

    // Numbers read alike from both engines: whole numbers, reals with SQLite's text, sums of whole
    // numbers as whole numbers, comparisons as 0 and 1.
    void valuesReadAlike_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("real");
        QTest::newRow("integer") << "7" << int(Field::Type::Integer) << "7" << 7.0;
        // Both engines must give the text "300.0" for a whole real, as SQLite does, not "300".
        QTest::newRow("whole real") << "CAST(300 AS REAL)" << int(Field::Type::Float) << "300.0" << 300.0;
        QTest::newRow("real") << "arfolyam" << int(Field::Type::Float) << "1.1" << 1.1;
        QTest::newRow("sum") << "SUM(azon)" << int(Field::Type::Integer) << "1" << 1.0;
        QTest::newRow("comparison") << "(azon = 1)" << int(Field::Type::Integer) << "1" << 1.0;
        // asFloat of a non-numeric text such as "none" reads as 0.
        QTest::newRow("ifnull") << "IFNULL(megnev, 'none')" << int(Field::Type::Text) << "none" << 0.0;
        QTest::newRow("round") << "ROUND(arfolyam * 3 + 1e-15, 2)" << int(Field::Type::Float) << "3.3" << 3.3;
        // The table holds 'abc' in lower case, so a count of 1 shows that LIKE ignores case on
        // both engines.
        QTest::newRow("like ignores case")
            << "(SELECT count(*) FROM akna WHERE megnev LIKE 'AB%')" << int(Field::Type::Integer) << "1" << 1.0;
    }
    void valuesReadAlike()
    {
        QFETCH(QString, expression);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(double, real);
        // One projekt row (azon 1, megnev NULL, arfolyam 1.1) and one AKNA row, so each expression
        // gives one value.
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev, arfolyam) VALUES (NULL, 1.1)"));
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO AKNA (projektazon, megnev) VALUES (1, 'abc')"));
        // Grouping by every column lets one statement shape hold both plain column expressions and
        // SUM on both engines, and still returns the single row.
        RunQuery(ds_->dsCom, QStringLiteral("SELECT %1 FROM projekt GROUP BY azon, megnev, arfolyam").arg(expression));
        const Field field = ds_->dsCom.field(0);
        QCOMPARE(field.asString(), text);
        QCOMPARE(field.asFloat(), real);
        QCOMPARE(int(field.type()), type);
        // Calling asString, asFloat and type() on the same field checks all three reads of one
        // value.
        ds_->dsCom.close();
    }

    void attachAndDetach()
    {
        if (OnServer()) QSKIP("a file's own behaviour");
        // The apostrophe in the file name makes AttachDatabase quote the path correctly.
        const QString other = dir_.filePath(QStringLiteral("it's other.xdb"));
        // Removed first so that the attach has to create the file.
        QFile::remove(other);
        AttachDatabase(ds_->dsCom, other, QStringLiteral("ext"));
        ExecCommand(ds_->dsCom, QStringLiteral("CREATE TABLE ext.t (a INTEGER); INSERT INTO ext.t VALUES (5)"));
        ScriptedPrompter prompter;
        int value = 0;
        QVERIFY(QueryInteger(ds_->dsCom, QStringLiteral("SELECT a FROM ext.t"), value, prompter));
        QCOMPARE(value, 5);
        DetachDatabase(ds_->dsCom, QStringLiteral("ext"));
        // Detaching leaves the attached file on disk.
        QVERIFY(QFile::exists(other));
    }

    // Every connection opens its file by URI: a name that reads like a URI names a file all the same,
    // and ATTACH takes a URI with its query.
    void fileNamesAreNames_data()
    {
        QTest::addColumn<QString>("name");
        // Read as a URI, this name would open an in-memory database. The isFile check below shows
        // it became a file of that name instead.
        QTest::newRow("uri-like") << "file:x.sdb?mode=memory";
        // Percent signs, spaces, '#', '?', an apostrophe and a non-ASCII letter are all characters
        // a file URI must escape.
        QTest::newRow("escapes") << "a%41 b#c?d ő's.sdb";
    }
    void fileNamesAreNames()
    {
        if (OnServer()) QSKIP("a file's own behaviour");
        QFETCH(QString, name);
        const QString file = dir_.filePath(name);
        Dataset ds;
        ds.setDatabaseName(file);
        ExecCommand(ds, QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (7)"));
        ds.disconnect();
        QVERIFY(QFileInfo(file).isFile());
        // SQLiteFileUri builds the URI with the read-only immutable query that ATTACH receives.
        AttachDatabase(ds_->dsCom, SQLiteFileUri(file, QString::fromLatin1(kReadOnlyImmutable)), QStringLiteral("ext"));
        ScriptedPrompter prompter;
        int value = 0;
        QVERIFY(QueryInteger(ds_->dsCom, QStringLiteral("SELECT a FROM ext.t"), value, prompter));
        QCOMPARE(value, 7);
        DetachDatabase(ds_->dsCom, QStringLiteral("ext"));
    }

    // A file from outside opened read only and immutable is never written, not even by a statement
    // that tries.
    void readOnlyImmutableNeverWrites()
    {
        if (OnServer()) QSKIP("a file's own behaviour");
        // Closes dsCom's connection before the file's bytes are captured. The read below finds the
        // projekt table that init created, which shows this file is the slot's database.
        ds_->dsCom.disconnect();
        const QString file = dir_.filePath(QStringLiteral("t.sdb"));
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The file's bytes before the attempt, compared byte for byte at the end to show nothing
        // was written.
        const QByteArray before = original.readAll();
        original.close();
        Dataset ds;
        ds.setDatabaseName(file, OpenMode::ReadOnlyImmutable);
        ScriptedPrompter prompter;
        int count = -1;
        QVERIFY(QueryInteger(ds, QStringLiteral("SELECT count(*) FROM projekt"), count, prompter));
        QCOMPARE(count, 0);
        try {
            ExecCommand(ds, QStringLiteral("INSERT INTO projekt (megnev) VALUES ('x')"));
            QFAIL("the insert was not refused");
        } catch (const EDatabase& error) {
            // SQLite refuses the insert with SQLITE_READONLY, and that code starts the error text.
            QVERIFY2(error.errorText().startsWith(QLatin1String("SQLITE_READONLY")), qPrintable(error.errorText()));
        }
        ds.disconnect();
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY(original.readAll() == before);
    }

    void resultCodeNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // SQLite's result codes map to their symbolic names; a code without a name, such as 77,
        // gives the fallback text.
        QTest::newRow("ok") << 0 << "SQLITE_OK";
        QTest::newRow("busy") << 5 << "SQLITE_BUSY";
        QTest::newRow("constraint") << 19 << "SQLITE_CONSTRAINT";
        QTest::newRow("notadb") << 26 << "SQLITE_NOTADB";
        QTest::newRow("row") << 100 << "SQLITE_ROW";
        QTest::newRow("done") << 101 << "SQLITE_DONE";
        QTest::newRow("unknown") << 77 << "Unknow Return Value";
    }

    void resultCodeNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(ResultCodeName(code), name);
    }

    void toSqlNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("sql");
        QTest::newRow("empty") << "hu_HU"
                               << ""
                               << "0.0000"
                               << "NULL";
        // The comma is parsed as the Hungarian decimal sign, and the mask "0.0000" sets four
        // decimals.
        QTest::newRow("comma locale") << "hu_HU"
                                      << "1,5"
                                      << "0.0000"
                                      << "1.5000";
        QTest::newRow("point locale") << "en_US"
                                      << "300.25"
                                      << "0.0000"
                                      << "300.2500";
        // Rounds half up on the decimal text: 1.005 becomes 1.01, even though the double nearest
        // to 1.005 lies just below it.
        QTest::newRow("half up") << "en_US"
                                 << "1.005"
                                 << "0.00"
                                 << "1.01";
        // Half rounds toward the larger value: -2.5 becomes -2, not -3.
        QTest::newRow("negative half up") << "en_US"
                                          << "-2.5"
                                          << "0"
                                          << "-2";
        QTest::newRow("integer mask") << "hu_HU"
                                      << "12"
                                      << "0"
                                      << "12";
    }

    void toSqlNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(QString, sql);
        const QLocale saved;
        // The default locale is restored before QCOMPARE, so a failing row cannot leave the locale
        // changed for later rows.
        QLocale::setDefault(QLocale(locale));
        const QString result = ToSQLNumber(text, mask);
        QLocale::setDefault(saved);
        QCOMPARE(result, sql);
    }

    void toSqlNumberRejectsText()
    {
        // Trailing letters make the text invalid: EInvalidValue is thrown rather than the number
        // part being used.
        QVERIFY_THROWS_EXCEPTION(EInvalidValue, ToSQLNumber(QStringLiteral("1x"), QStringLiteral("0.00")));
    }

    void formatColumnNumber()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev, arfolyam) VALUES ('a', 1234.005)"));
        ExecCommand(ds_->dsCom, QStringLiteral("INSERT INTO projekt (megnev, arfolyam) VALUES ('b', NULL)"));
        RunQuery(ds_->dsCom, QStringLiteral("SELECT arfolyam FROM projekt ORDER BY azon"));
        // 1234.005 with two decimals rounds half up to 1234.01, written with the Hungarian decimal
        // comma.
        QCOMPARE(FormatColumnNumber(ds_->dsCom.field(0), QStringLiteral("0.00"), 2), QStringLiteral("1234,01"));
        // With one decimal, 1234.005 gives 1234.0, and the optional '#' digit drops the zero. The
        // thousands separator is taken from QLocale() instead of written out, because the expected
        // text depends on that locale's character.
        QCOMPARE(FormatColumnNumber(ds_->dsCom.field(0), QStringLiteral("#,##0.##"), 1),
                 QLocale().groupSeparator().prepend(QLatin1Char('1')) + QStringLiteral("234"));
        ds_->dsCom.next();
        // A NULL column formats as an empty string.
        QCOMPARE(FormatColumnNumber(ds_->dsCom.field(0), QStringLiteral("0.00"), 2), QString());
        ds_->dsCom.close();
        QLocale::setDefault(saved);
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestAccess)
#include "tst_access.moc"
