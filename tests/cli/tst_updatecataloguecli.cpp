// kelvada-cli update-catalogue as a batch user runs it: what it prints, that it writes only with
// --yes, its exit codes, the choice of --delivered-prices, and a process killed in the middle of the
// update leaving either the old or the new catalogue, never a mixture; on a file and on a server
// database (as its tables' owner), the delivered catalogue always a file.

#include "databasecontent.h"
#include "engines.h"
#include "filesizelimit.h"
#include "killprocess.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace kelvada;
using namespace kelvada::test;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

Run Cli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    Run run;
    // The wait is 120000 ms, two minutes. Output is read only after the wait, so out and err hold
    // everything the process printed until then.
    const bool finished = process.waitForFinished(120000);
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    // The exit code counts only when the process ended normally within the wait. A timeout or
    // crash leaves -1, which fails every comparison against 0, 1 or 2.
    run.code = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Puts the extra options after the fixed part. For example, Update(d, f, {"--yes"}) gives
// update-catalogue --db d --from f --yes.
QStringList Update(const QString& db, const QString& from, const QStringList& more = {})
{
    return QStringList{QStringLiteral("update-catalogue"), QStringLiteral("--db"), db, QStringLiteral("--from"), from} +
           more;
}

// Each call opens its own dataset on the file or URI and closes it before returning. It gives the
// first column of the first row as text, or an empty QString when the query returns no row.
QString Query(const QString& file, const QString& sql)
{
    Dataset ds;
    ds.setDatabaseName(file);
    RunQuery(ds, sql);
    const QString value = ds.eof() ? QString() : ds.field(0).asString();
    ds.close();
    return value;
}

// The installed edition has 126400.0 for this row and the next edition has 130000.0. The pricing
// and kill cases follow this price to tell the two catalogues apart.
const QString kPrice =
    QStringLiteral("SELECT listaar FROM gyartoelem WHERE gyartokod='TORVA' AND tipuskod='AF' AND elemkod='D400-625'");

} // namespace

class TestUpdateCatalogueCli : public QObject {
    Q_OBJECT

private:
    // The delivered database of the next edition, a file on either engine, and a database of the
    // engine at that edition.
    QTemporaryDir nextDir_;
    // Holds the catalogue at edition 2027-1. Only copies of it are used, as the installed
    // catalogue that an older delivered one must not replace.
    std::unique_ptr<TestDatabase> next_;
    // The user's database at edition 2024-1 with one project. Every case works on its own copy, so
    // an update in one row never leaves the next row at 2027-1.
    std::unique_ptr<TestDatabase> users_;
    // The delivered file built in initTestCase: the schema, the catalogue, then catalogue_next.sql
    // on top.
    QString nextFile() const { return nextDir_.filePath(QStringLiteral("next.sdb")); }

    // The database as it was: the file, or on a server no file beside.
    QStringList untouchedFolder() const
    {
        // Whatever nothing was written means for the folder: on a file, the database alone, with
        // no backup or leftover file; on a server, an empty folder.
        return OnServer() ? QStringList{} : QStringList{QStringLiteral("pelkom.sdb")};
    }

private slots:
    void initTestCase()
    {
        // The file is built only when it is absent, and is then reused as it stands.
        if (!QFileInfo::exists(nextFile())) {
            Dataset builder;
            builder.setDatabaseName(nextFile());
            // The scripts run in this order because the next edition's changes need the schema and
            // the base catalogue already in place.
            for (const char* script :
                 {KELVADA_SCHEMA_SQL, KELVADA_CATALOGUE_SQL, KELVADA_TEST_DATA "/catalogue_next.sql"}) {
                QFile file(QString::fromUtf8(script));
                QVERIFY(file.open(QIODevice::ReadOnly));
                builder.execSQL(QString::fromUtf8(file.readAll()));
            }
        }
        next_ = std::make_unique<TestDatabase>(
            QStringList{QStringLiteral(KELVADA_CATALOGUE_SQL), QStringLiteral("catalogue_next.sql")});
        next_->dsCom().disconnect();
        users_ = std::make_unique<TestDatabase>();
        // One project P, section S, manhole MH1, holding module AF B125-625. The next edition
        // withdraws that module, which is why runs() expects the line "  P / S / MH1: AF
        // B125-625".
        users_->exec(QStringLiteral(
            "INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES (1, 'P', "
            "'TORVA', "
            "'HUF', 1, 'HUF'); INSERT INTO szakasz (projektazon, azon, megnev) VALUES (1, 1, 'S'); "
            "INSERT INTO akna (projektazon, szakaszazon, azon, megnev) VALUES (1, 1, 1, 'MH1'); "
            "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
            "displayelemkod, db) VALUES (1, 1, 1, 'AF', 'B125-625', 'AF', 'B125-625', 1)"));
        users_->dsCom().disconnect();
    }

    void cleanupTestCase()
    {
        users_.reset();
        next_.reset();
    }

    // What is printed, and whether anything is written.
    void runs_data()
    {
        // The expected codes are 0 for a finished update or dry run, 1 for a run that wrote
        // nothing because --yes was missing, and 2 for contradictory options.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<QString>("says");
        QTest::newRow("dry run") << QStringList{QStringLiteral("--dry-run")} << 0 << false
                                 << "Withdrawn modules (1): AF B125-625\n";
        QTest::newRow("no --yes") << QStringList{} << 1 << false
                                  << "nothing was written; run again with --yes to update";
        QTest::newRow("--yes") << QStringList{QStringLiteral("--yes")} << 0 << true << "Updated to edition 2027-1";
        QTest::newRow("both") << QStringList{QStringLiteral("--yes"), QStringLiteral("--dry-run")} << 2 << false
                              << "--dry-run and --yes exclude each other";
    }
    void runs()
    {
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(bool, updated);
        QFETCH(QString, says);
        TestDatabase db(TestDatabase::CopyOf{*users_});
        // The content is taken before the run, to compare with what is left unwritten or with the
        // backup.
        const QStringList before = DatabaseContent(db.fileName());
        const Run run = Cli(Update(db.fileName(), nextFile(), options));
        QCOMPARE(run.code, code);
        QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
        // A usage error (code 2) is not checked for the report. Every other row must start with
        // both editions and list the affected project module.
        if (code != 2) {
            QVERIFY(run.out.startsWith(QStringLiteral("Installed catalogue: edition 2024-1 of 2024-03-01\n"
                                                      "Delivered catalogue: edition 2027-1 of 2027-01-15\n")));
            QVERIFY2(run.out.contains(QStringLiteral("  P / S / MH1: AF B125-625\n")), qPrintable(run.out));
        }
        if (updated) {
            QCOMPARE(Query(db.fileName(), QStringLiteral("SELECT kiadas FROM katalogus")), QStringLiteral("2027-1"));
            // A server's database is no file to copy beside itself.
            if (OnServer())
                QVERIFY2(run.out.endsWith(QStringLiteral("\nUpdated to edition 2027-1\n")), qPrintable(run.out));
            else
                QCOMPARE(DatabaseContent(db.fileName() + QStringLiteral(".bak-2024-1")), before);
            // The user's module row survives even though its module was withdrawn.
            QCOMPARE(Query(db.fileName(), QStringLiteral("SELECT count(*) FROM aknaelem")), QStringLiteral("1"));
        } else {
            // Without an update, neither the content nor the folder may change: no backup, journal
            // or temporary file may remain.
            QCOMPARE(DatabaseContent(db.fileName()), before);
            QCOMPARE(EntriesOf(db.dir()), untouchedFolder());
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        // KELVADA_DELIVERED_DB is at the installed edition 2024-1, so the update is a no-op with
        // code 0, not a refusal.
        QTest::newRow("same edition") << "delivered" << 0 << "The catalogue is up to date.";
        QTest::newRow("no catalogue") << "text" << 1 << "is no delivered catalogue: it cannot be read as a database";
        QTest::newRow("missing") << "missing" << 1 << "is no delivered catalogue: it does not exist";
        // An empty value adds no --from at all, which is a usage error (code 2).
        QTest::newRow("no --from") << "" << 2 << "--from is required";
    }
    void refusals()
    {
        QFETCH(QString, from);
        QFETCH(int, code);
        QFETCH(QString, says);
        TestDatabase db(TestDatabase::CopyOf{*users_});
        QStringList args{QStringLiteral("update-catalogue"), QStringLiteral("--db"), db.fileName(),
                         QStringLiteral("--yes")};
        if (from == QLatin1String("delivered"))
            args << QStringLiteral("--from") << QStringLiteral(KELVADA_DELIVERED_DB);
        if (from == QLatin1String("missing"))
            args << QStringLiteral("--from") << db.dir() + QStringLiteral("/none.sdb");
        if (from == QLatin1String("text")) {
            // The file exists but holds plain text, so it cannot be opened as a database.
            WriteBytes(db.dir() + QStringLiteral("/text.sdb"), "no database");
            args << QStringLiteral("--from") << db.dir() + QStringLiteral("/text.sdb");
        }
        const QStringList before = DatabaseContent(db.fileName());
        const Run run = Cli(args);
        QCOMPARE(run.code, code);
        QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
        // Every row, including the up-to-date one that exits 0, must leave the database as it was.
        QCOMPARE(DatabaseContent(db.fileName()), before);
    }

    // An older delivered catalogue never replaces a newer one.
    void olderCatalogueIsRefused()
    {
        // The copy is already at 2027-1. The delivered database is at 2024-1, as the "same
        // edition" row shows, so it is older and must be refused with code 1.
        TestDatabase db(TestDatabase::CopyOf{*next_});
        const QStringList before = DatabaseContent(db.fileName());
        const Run run = Cli(Update(db.fileName(), QStringLiteral(KELVADA_DELIVERED_DB), {QStringLiteral("--yes")}));
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("older than the database's")), qPrintable(run.err));
        QCOMPARE(DatabaseContent(db.fileName()), before);
    }

    void deliveredPricesWinOnlyWhenAskedFor_data()
    {
        QTest::addColumn<bool>("deliveredPrices");
        QTest::addColumn<QString>("price");
        // 128000.0 is the user's maintained price and 130000.0 the new catalogue's, so the price
        // stored afterwards shows which one won.
        QTest::newRow("yours kept") << false << "128000.0";
        QTest::newRow("--delivered-prices") << true << "130000.0";
    }
    void deliveredPricesWinOnlyWhenAskedFor()
    {
        QFETCH(bool, deliveredPrices);
        QFETCH(QString, price);
        TestDatabase db(TestDatabase::CopyOf{*users_});
        // Records a maintained price of 128000 that replaced the delivered 126400, and makes it
        // the current list price. That conflicts with the next edition's 130000.
        db.exec(QStringLiteral("INSERT INTO karbantartottar VALUES ('TORVA', 'AF', 'D400-625', 128000, 126400); "
                               "UPDATE gyartoelem SET listaar = 128000 WHERE gyartokod='TORVA' AND tipuskod='AF' AND "
                               "elemkod='D400-625'"));
        db.dsCom().disconnect();
        QStringList options{QStringLiteral("--yes")};
        if (deliveredPrices) options << QStringLiteral("--delivered-prices");
        const Run run = Cli(Update(db.fileName(), nextFile(), options));
        QCOMPARE(run.code, 0);
        // The conflict is reported in both rows, whichever price is kept.
        QVERIFY2(run.out.contains(QStringLiteral("TORVA AF D400-625: yours 128,000, new catalogue 130,000")),
                 qPrintable(run.out));
        QCOMPARE(Query(db.fileName(), kPrice), price);
    }

    // Killed once the transaction has begun writing (the file's journal holds data; on a server, the
    // update holds the write lock of the modules' rows): the file opens, passes the integrity check,
    // and holds the old catalogue with everything the user had, or the new one. The server rolls back
    // the transaction of a client that went away.
    void killedMidUpdateLeavesOldOrNew()
    {
        TestDatabase db(TestDatabase::CopyOf{*users_});
        const QStringList args = Update(db.fileName(), nextFile(), {QStringLiteral("--yes")});
        // The helper reports whether the kill landed. If the process finished first, the same
        // checks still hold against the finished update.
        const bool killed = OnServer() ? KillWhenServerTableWritten(QStringLiteral(KELVADA_CLI), args, db.fileName(),
                                                                    QStringLiteral("elem"))
                                       : KillWhenJournalWritten(QStringLiteral(KELVADA_CLI), args, db.fileName());
        qInfo("The update was %s.", killed ? "killed" : "finished before the kill");
        // The integrity check applies only to a file; "ok" is the only passing answer.
        if (!OnServer()) QCOMPARE(Query(db.fileName(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const QString edition = Query(db.fileName(), QStringLiteral("SELECT kiadas FROM katalogus"));
        const QString price = Query(db.fileName(), kPrice);
        // Only two consistent pairs pass. For example, 2027-1 together with 126400.0 would be a
        // mixture of the two catalogues and fails.
        QVERIFY2((edition == QLatin1String("2024-1") && price == QLatin1String("126400.0")) ||
                     (edition == QLatin1String("2027-1") && price == QLatin1String("130000.0")),
                 qPrintable(edition + QLatin1Char(' ') + price + (killed ? " (killed)" : " (finished)")));
        // Whichever catalogue is left, the user's single module row must still be there.
        QCOMPARE(Query(db.fileName(), QStringLiteral("SELECT count(*) FROM aknaelem")), QStringLiteral("1"));
    }
};

// The class runs once per engine; OnServer() tells the cases which engine is in use.
KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestUpdateCatalogueCli)
#include "tst_updatecataloguecli.moc"
