// Project records: listing with the name filter, saving new and existing projects (confirmation,
// checks, the currency-change question and its price updates in one transaction), change detection,
// renaming, deleting, duplicate names and the natural name order.

#include "db/noderecords.h"
#include "projects/naturalcompare.h"
#include "projects/projectrecord.h"
#include "shell/appsettings.h"

#include "engines.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QLocale>
#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;
using Kind = ScriptedPrompter::Kind;

namespace {

// Tests for the project record functions, run against a scratch database built from the
// records_catalogue.sql script. Each test scripts the expected prompts and answers on a
// ScriptedPrompter, calls the function under test, then checks the returned value, the rows left
// in the database and that every scripted prompt was used. InsertProject seeds rows directly with
// SQL, which keeps the setup apart from SaveProject. The kUpdated, kConfirm and kCurrencyQuestion
// texts must match the prompts word for word, because the prompter compares them exactly.
const QString kUpdated = QStringLiteral("Database updated successfully.");
const QString kConfirm = QStringLiteral("Do you want to save changes?");
const QString kCurrencyQuestion = QStringLiteral(
    "The currency settings are changed and the project already has a price specification.|Choose Yes to adjust the "
    "prices to the new exchange rate.|Choose No to reset them to list prices.");

// Builds a full set of project values with quotes, an ampersand and a line break in the text
// fields, so saving and reading back also tests SQL quoting. The rate is written with four
// decimals because that is the form ReadProjectValues gives back, which lets the round-trip test
// compare with QCOMPARE.
TProjectValues SampleValues()
{
    TProjectValues v;
    v.manufacCode = QStringLiteral("TORVA");
    v.ladderNeeded = true;
    v.customer = QStringLiteral("O'Hara & Sons");
    v.custAddr = QStringLiteral("1 Main St.");
    v.transAddr = QStringLiteral("Site 'B'");
    v.transDate = QStringLiteral("2026-05-01");
    v.transMode = QStringLiteral("T");
    v.currency = QStringLiteral("EUR");
    v.exchRate = QStringLiteral("300.0000");
    v.lpCurrency = QStringLiteral("HUF");
    v.notes = QStringLiteral("first line\nsecond 'line'");
    return v;
}

// Inserts a project row without going through SaveProject. Single quotes in the name are doubled
// to make a valid SQL literal, so "O'Brien" becomes 'O''Brien'. The rate goes in unquoted as a
// numeric literal. The new row's azon is taken to be MAX(azon), which holds only while ids
// increase.
int InsertProject(TestDatabase& db, const QString& name, const QString& rate = QStringLiteral("300"))
{
    db.exec(
        QStringLiteral("INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod, szallmod) "
                       "VALUES ('%1', 'N', 'TORVA', 'EUR', %2, 'HUF', 'M')")
            .arg(QString(name).replace(QLatin1Char('\''), QLatin1String("''")), rate));
    return db.value(QStringLiteral("SELECT MAX(azon) FROM projekt")).toInt();
}

// Sorts the megnev values so the check does not depend on the order QueryProjects returns rows in.
// QStringList::sort is case-sensitive, so "Apple" and "O'Brien..." come before "a_b".
QStringList Names(const QList<TNodeRow>& rows)
{
    QStringList names;
    for (const TNodeRow& row : rows)
        names << row.megnev;
    names.sort();
    return names;
}

} // namespace

class TestProjectRecords : public QObject {
    Q_OBJECT

private slots:
    // Uses the C locale so numbers are read and formatted with a '.' decimal point on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Turns the save confirmation back on before each test, because several tests switch it off
    // through the same settings.
    void init() { AppSettings().ConfirmSave = true; }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("MH2 before MH10") << "MH2"
                                         << "MH10" << -1;
        QTest::newRow("a5b before a40b") << "a5b"
                                         << "a40b" << -1;
        QTest::newRow("A10 after A2") << "A10"
                                      << "A2" << 1;
        QTest::newRow("case ignored: a before B") << "a"
                                                  << "B" << -1;
        QTest::newRow("equal numbers compare equal") << "x01"
                                                     << "X1" << 0;
        QTest::newRow("different prefixes: text order") << "b1"
                                                        << "a2" << 1;
        QTest::newRow("last number counts") << "S1-MH9"
                                            << "S1-MH10" << -1;
        // Both numbers have 20 digits and so exceed the 64-bit integer range; the expected -1
        // holds only if the digit runs are compared without overflow.
        QTest::newRow("long numbers") << "N99999999999999999998"
                                      << "N99999999999999999999" << -1;
    }
    void naturalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = NaturalCompare(a, b);
        // Reduces the result to -1, 0 or 1, because NaturalCompare only promises a sign, not a
        // particular magnitude.
        QCOMPARE((result > 0) - (result < 0), sign);
        const int reverse = NaturalCompare(b, a);
        // Swapping the arguments must flip the sign, so the order is antisymmetric; for the equal
        // pair "x01"/"X1" both calls must return 0.
        QCOMPARE((reverse > 0) - (reverse < 0), -sign);
    }

    void filterLists_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a%: starts with a or A") << "a%" << QStringList{"Apple", "a_b", "alpha", "axb"};
        QTest::newRow("%: all") << "%" << QStringList{"Apple", "O'Brien's 50%_A&B", "a_b", "alpha", "axb", "beta"};
        // Here '_' matches any single character, so "axb" matches as well as the literal "a_b".
        QTest::newRow("_ is one character") << "a_b" << QStringList{"a_b", "axb"};
        // The quote in the filter must be escaped by QueryProjects, and the lowercase filter still
        // finds "O'Brien's", so the match ignores case.
        QTest::newRow("quote in the filter") << "o'brien%" << QStringList{"O'Brien's 50%_A&B"};
        QTest::newRow("no match") << "zz%" << QStringList{};
    }
    void filterLists()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        for (const char* name : {"alpha", "Apple", "beta", "a_b", "axb", "O'Brien's 50%_A&B"})
            InsertProject(db, QString::fromUtf8(name));
        ScriptedPrompter prompter;
        QList<TNodeRow> rows;
        QVERIFY(QueryProjects(db.dsCom(), filter, rows, prompter));
        QCOMPARE(Names(rows), expected);
        // No prompts are scripted, so a passing allSeen here shows the listing raised no message.
        QVERIFY(prompter.allSeen());
    }

    void saveNewProjectStoresEverythingAsTyped()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        ScriptedPrompter prompter;
        prompter.expect(Kind::YesNo, kConfirm, Answer::Yes).expect(Kind::Information, kUpdated);
        const QString name = QStringLiteral("O'Brien's 50%_A&B");
        int azon = 0;
        // Confirmation comes first and the success message after it; on success azon receives the
        // new row's id.
        QVERIFY(SaveProject(db.datasets(), SampleValues(), name, azon, prompter));
        QVERIFY(prompter.allSeen());
        QVERIFY(azon > 0);
        QCOMPARE(db.value(QStringLiteral("SELECT megnev FROM projekt WHERE azon=%1").arg(azon)), name);
        // The rate text "300.0000" must be stored as a SQL real, not as text; SQLite shows 300 as
        // "300.0".
        QCOMPARE(db.value(QStringLiteral("SELECT typeof(arfolyam) FROM projekt")) + QLatin1Char(':') +
                     db.value(QStringLiteral("SELECT arfolyam FROM projekt")),
                 "real:300.0");

        OpenProjectRecord(db.datasets().dsQry, azon);
        // Reopening the saved row and reading it back must give the same values, text fields and
        // line breaks included.
        QCOMPARE(ReadProjectValues(db.datasets().dsQry), SampleValues());
        // Passing true includes the notes, so the round trip must leave no change anywhere.
        QVERIFY(!ProjectDataChanged(SampleValues(), db.datasets().dsQry, true));
    }

    void transportModeNoneStoresNull()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        ScriptedPrompter prompter;
        prompter.expect(Kind::Information, kUpdated);
        // With confirmation off, the success message is the only prompt expected.
        AppSettings().ConfirmSave = false;
        TProjectValues v = SampleValues();
        v.transMode.clear();
        int azon = 0;
        QVERIFY(SaveProject(db.datasets(), v, QStringLiteral("P"), azon, prompter));
        // An empty transport mode must be saved as SQL NULL, not as an empty string.
        QCOMPARE(db.value(QStringLiteral("SELECT typeof(szallmod) FROM projekt")), "null");
        QVERIFY(prompter.allSeen());
    }

    void declinedConfirmationSavesNothing()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        ScriptedPrompter prompter;
        prompter.expect(Kind::YesNo, kConfirm, Answer::No);
        int azon = 0;
        // Answering No makes SaveProject return false, insert no row and leave azon at 0.
        QVERIFY(!SaveProject(db.datasets(), SampleValues(), QStringLiteral("P"), azon, prompter));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM projekt")), 0);
        QCOMPARE(azon, 0);
        QVERIFY(prompter.allSeen());
    }

    void duplicateNameWarnsAfterSave()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        InsertProject(db, QStringLiteral("Twin"));
        AppSettings().ConfirmSave = false;
        ScriptedPrompter prompter;
        prompter.expect(Kind::Information, kUpdated)
            .expect(Kind::Warning, QStringLiteral("There are identical names."));
        int azon = 0;
        // A duplicate name does not block the save. The "identical names" warning comes after the
        // success message, so the row has already been written when the user is warned.
        QVERIFY(SaveProject(db.datasets(), SampleValues(), QStringLiteral("Twin"), azon, prompter));
        QVERIFY(prompter.allSeen());
    }

    void checkFailures_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("control");
        const QString filled = QStringLiteral("Field must be filled.");
        const QString invalid = QStringLiteral("Invalid value.");
        QTest::newRow("no manufacturer") << "manufac"
                                         << "" << filled << "cbPrjManufac";
        QTest::newRow("no currency") << "currency"
                                     << "" << filled << "cbPrjCurrency";
        QTest::newRow("empty rate") << "rate"
                                    << "" << filled << "ePrjExchRate";
        QTest::newRow("rate not a number") << "rate"
                                           << "1.2.3" << invalid << "ePrjExchRate";
        // Zero and negative rates count as invalid values, not as missing ones.
        QTest::newRow("rate zero") << "rate"
                                   << "0" << invalid << "ePrjExchRate";
        QTest::newRow("rate negative") << "rate"
                                       << "-4" << invalid << "ePrjExchRate";
    }
    void checkFailures()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, control);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        TProjectValues v = SampleValues();
        if (field == QLatin1String("manufac")) v.manufacCode = value;
        if (field == QLatin1String("currency")) v.currency = value;
        if (field == QLatin1String("rate")) v.exchRate = value;
        ScriptedPrompter prompter;
        prompter.expect(Kind::Error, message);
        QString focus;
        int azon = 0;
        // On a failed check, SaveProject writes the name of the control to focus into focus, shows
        // one error and inserts nothing.
        QVERIFY(!SaveProject(db.datasets(), v, QStringLiteral("P"), azon, prompter, &focus));
        QCOMPARE(focus, control);
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM projekt")), 0);
        QVERIFY(prompter.allSeen());
    }

    void changeDetection_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("includeNotes");
        QTest::addColumn<bool>("changed");
        // Changing any one of these fields must count as a change even with the notes left out of
        // the comparison.
        for (const char* f :
             {"manufac", "ladder", "customer", "custAddr", "transAddr", "transDate", "mode", "currency", "rate"})
            QTest::newRow(f) << f << false << true;
        QTest::newRow("notes counted") << "notes" << true << true;
        QTest::newRow("notes ignored") << "notes" << false << false;
        // Trailing spaces and a line break added to the notes must not count as a change.
        QTest::newRow("trailing blanks of notes") << "notesBlank" << true << false;
        // "300" differs from the stored "300.0000" as text and must still count as a change, so
        // the rate is compared as typed rather than by numeric value.
        QTest::newRow("rate typed with fewer decimals") << "rateShort" << false << true;
    }
    void changeDetection()
    {
        QFETCH(QString, field);
        QFETCH(bool, includeNotes);
        QFETCH(bool, changed);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        AppSettings().ConfirmSave = false;
        ScriptedPrompter prompter;
        prompter.expect(Kind::Information, kUpdated);
        int azon = 0;
        QVERIFY(SaveProject(db.datasets(), SampleValues(), QStringLiteral("P"), azon, prompter));
        OpenProjectRecord(db.datasets().dsQry, azon);
        TProjectValues v = SampleValues();
        if (field == "manufac") v.manufacCode = "DONAU";
        if (field == "ladder") v.ladderNeeded = false;
        if (field == "customer") v.customer += "x";
        if (field == "custAddr") v.custAddr.clear();
        if (field == "transAddr") v.transAddr = "elsewhere";
        if (field == "transDate") v.transDate = "tomorrow";
        if (field == "mode") v.transMode.clear();
        if (field == "currency") v.currency = "HUF";
        if (field == "rate") v.exchRate = "301.0000";
        if (field == "rateShort") v.exchRate = "300";
        if (field == "notes") v.notes += " more";
        if (field == "notesBlank") v.notes += "  \r\n";
        // Compares the edited values with the record opened from the saved sample values.
        QCOMPARE(ProjectDataChanged(v, db.datasets().dsQry, includeNotes), changed);
    }

    // The exchange rate changes from 300 to 310 on a project with price rows.
    void currencyChange_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("differences");
        QTest::addColumn<QString>("storedRate");
        // Yes rescales each price difference by old rate over new rate: 100*300/310 = 96.77,
        // 33.33*300/310 = 32.25 and -10*300/310 = -9.68, each rounded to two decimals.
        QTest::newRow("Yes rescales") << int(Answer::Yes) << QStringList{"-9.68", "32.25", "96.77"} << "310.0";
        // No leaves the project with no ar rows at all, while the new rate is still saved.
        QTest::newRow("No resets to list prices") << int(Answer::No) << QStringList{} << "310.0";
        QTest::newRow("Cancel saves nothing")
            << int(Answer::Cancel) << QStringList{"-10.0", "33.33", "100.0"} << "300.0";
    }
    void currencyChange()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, differences);
        QFETCH(QString, storedRate);
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int azon = InsertProject(db, QStringLiteral("Priced"));
        const int other = InsertProject(db, QStringLiteral("Other"));
        // Three price rows belong to the edited project and one to another project; the last check
        // shows that only the edited project's rows are touched.
        db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AFE', 'B1', 150000, 100), (%1, 'AGY', 'S1', 30000, 33.33), "
                               "(%1, 'ASZ', 'T1', 1000, -10), (%2, 'AFE', 'B1', 150000, 100)")
                    .arg(azon)
                    .arg(other));
        OpenProjectRecord(db.datasets().dsQry, azon);
        TProjectValues v = ReadProjectValues(db.datasets().dsQry);
        QCOMPARE(v.exchRate, QStringLiteral("300.0000"));
        // Only the rate changes, so the currency question comes from the rate and not from other
        // fields.
        v.exchRate = QStringLiteral("310");

        ScriptedPrompter prompter;
        prompter.expect(Kind::YesNo, kConfirm, Answer::Yes)
            .expect(Kind::YesNoCancel, kCurrencyQuestion, static_cast<Answer>(answer));
        // The success message appears only when the save goes ahead.
        if (answer != int(Answer::Cancel)) prompter.expect(Kind::Information, kUpdated);
        int id = azon;
        QCOMPARE(SaveProject(db.datasets(), v, QStringLiteral("Priced"), id, prompter), answer != int(Answer::Cancel));
        QVERIFY(prompter.allSeen());
        QStringList stored;
        Dataset& ds = db.datasets().dsCom3;
        // Sorting by kulonbozet gives the differences lists a fixed order: ascending, negative
        // first.
        RunQuery(ds, QStringLiteral("SELECT kulonbozet FROM ar WHERE projektazon=%1 ORDER BY kulonbozet").arg(azon));
        for (; !ds.eof(); ds.next())
            stored << ds.field(0).asString();
        ds.close();
        QCOMPARE(stored, differences);
        QCOMPARE(db.value(QStringLiteral("SELECT arfolyam FROM projekt WHERE azon=%1").arg(azon)), storedRate);
        // The other project's price must stay at 100 whichever answer is given.
        QCOMPARE(db.value(QStringLiteral("SELECT kulonbozet FROM ar WHERE projektazon=%1").arg(other)), "100.0");
    }

    void changedRateWithoutPricesAsksNothing()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int azon = InsertProject(db, QStringLiteral("Plain"));
        OpenProjectRecord(db.datasets().dsQry, azon);
        TProjectValues v = ReadProjectValues(db.datasets().dsQry);
        v.exchRate = QStringLiteral("310");
        AppSettings().ConfirmSave = false;
        ScriptedPrompter prompter;
        prompter.expect(Kind::Information, kUpdated);
        int id = azon;
        // The project has no ar rows, so a changed rate raises no currency question and is just
        // saved.
        QVERIFY(SaveProject(db.datasets(), v, QStringLiteral("Plain"), id, prompter));
        QCOMPARE(db.value(QStringLiteral("SELECT arfolyam FROM projekt")), "310.0");
        QVERIFY(prompter.allSeen());
    }

    void failedUpdateRollsBackThePriceChange()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int azon = InsertProject(db, QStringLiteral("Priced"));
        db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AFE', 'B1', 150000, 100)").arg(azon));
        // The trigger makes every UPDATE on projekt fail, so the project update fails after the
        // price rows have already been rescaled in the same transaction.
        db.exec(
            QStringLiteral("CREATE TRIGGER block BEFORE UPDATE ON projekt BEGIN SELECT RAISE(ABORT, 'blocked'); END"));
        OpenProjectRecord(db.datasets().dsQry, azon);
        TProjectValues v = ReadProjectValues(db.datasets().dsQry);
        v.exchRate = QStringLiteral("310");
        AppSettings().ConfirmSave = false;
        ScriptedPrompter prompter;
        prompter.expect(Kind::YesNoCancel, kCurrencyQuestion, Answer::Yes)
            .expectPrefix(Kind::Error, QStringLiteral("Database update error.\r\n(SQL=\"UPDATE projekt SET"));
        int id = azon;
        QVERIFY(!SaveProject(db.datasets(), v, QStringLiteral("Priced"), id, prompter));
        QVERIFY(prompter.allSeen());
        // The price is still 100, so the rescaling was rolled back together with the failed
        // update.
        QCOMPARE(db.value(QStringLiteral("SELECT kulonbozet FROM ar")), "100.0");
        // The connection is usable afterwards: no transaction was left open.
        db.exec(QStringLiteral("DROP TRIGGER block"));
        // With the trigger gone, the same values save normally and the price becomes 100*300/310 =
        // 96.77, since the rollback left the stored rate at 300.
        prompter.expect(Kind::YesNoCancel, kCurrencyQuestion, Answer::Yes).expect(Kind::Information, kUpdated);
        QVERIFY(SaveProject(db.datasets(), v, QStringLiteral("Priced"), id, prompter));
        QCOMPARE(db.value(QStringLiteral("SELECT kulonbozet FROM ar")), "96.77");
    }

    void renameDeleteAndNames()
    {
        TestDatabase db({QStringLiteral("records_catalogue.sql")});
        const int a = InsertProject(db, QStringLiteral("A"));
        InsertProject(db, QStringLiteral("B"));
        db.exec(QStringLiteral("INSERT INTO szakasz (projektazon, megnev) VALUES (%1, 'S')").arg(a));
        db.exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev) VALUES (%1, 1, 'M')").arg(a));
        db.exec(QStringLiteral("INSERT INTO ar VALUES (%1, 'AFE', 'B1', 1, 1)").arg(a));
        ScriptedPrompter prompter;
        // Names "A" and "B" are distinct, so no warning is scripted and the check returns true.
        QVERIFY(CheckUniqueNames(db.dsCom(), TRecordLevel::Project, 0, 0, prompter));
        // Renames A to a name with a quote, which must be escaped in the UPDATE.
        QCOMPARE(RenameRecord(db.dsCom(), TRecordLevel::Project, a, 0, QStringLiteral("B's"), prompter),
                 TGuardedOutcome::Done);
        // After the rename no project is called "A", so the check returns false and shows nothing.
        QVERIFY(!CheckProjectNameExists(db.dsCom(), QStringLiteral("A"), prompter));
        prompter.expect(Kind::Beep, {}).expect(Kind::Warning, QStringLiteral("Project with this name already exists!"));
        // An existing name gives a beep and a warning, and the check returns true.
        QVERIFY(CheckProjectNameExists(db.dsCom(), QStringLiteral("B's"), prompter));
        QCOMPARE(RenameRecord(db.dsCom(), TRecordLevel::Project, a, 1, QStringLiteral("B"), prompter),
                 TGuardedOutcome::Done);
        prompter.expect(Kind::Warning, QStringLiteral("There are identical names."));
        // After the second rename both projects are called "B"; the check warns but still returns
        // true.
        QVERIFY(CheckUniqueNames(db.dsCom(), TRecordLevel::Project, 0, 0, prompter));
        QVERIFY(DeleteRecord(db.dsCom(), TRecordLevel::Project, a, prompter));
        // Deleting the project must also delete its szakasz, akna and ar rows. Project "B"
        // remains, so only the deleted id is counted in projekt.
        for (const char* table : {"projekt WHERE azon=1", "szakasz", "akna", "ar"})
            QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0);
        QVERIFY(prompter.allSeen());
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestProjectRecords)
#include "tst_projectrecords.moc"
