// The manhole level summary (".slk") on the fixture project of tests/fixtures/documents.sql: module
// columns, pieces per manhole and their totals, levels in metres and differences in centimetres,
// missing levels left out, SYLK escaping of names, and files that are replaced only when complete.
// Where LibreOffice is installed, the file is read back by it and compared cell by cell.

#include "documents/manholesummary.h"
#include "engines.h"
#include "requiredtool.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kelvada;
using kelvada::test::ScriptedPrompter;
using kelvada::test::TestDatabase;

namespace {

// A file that cannot be opened gives an empty list; empty lines, including the one after the final
// newline, are dropped.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Cells of one row of the file: "X=value" for each cell record of row Y.
QStringList RowCells(const QStringList& lines, int row)
{
    QStringList cells;
    // The ";X" after the row number keeps row 1 from matching the records of rows 10 to 19.
    const QString prefix = QStringLiteral("C;Y%1;X").arg(row);
    for (const QString& line : lines) {
        if (!line.startsWith(prefix)) continue;
        const QString rest = line.mid(prefix.size());
        // Only the first ";K" splits, so a value holding ";K" stays whole: "4;K\"AF C625\""
        // becomes "4=\"AF C625\"". Cells absent from the file are absent from the list, which
        // shifts later indices.
        cells << rest.section(QStringLiteral(";K"), 0, 0) + QLatin1Char('=') + rest.section(QStringLiteral(";K"), 1);
    }
    return cells;
}

// A CSV line as LibreOffice writes it (comma separated, texts quoted with doubled quotes).
QStringList ParseCsvLine(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote and a single quote ends the text;
            // outside, a comma ends the field.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so "a," gives two fields, the second empty.
    fields << field;
    return fields;
}

} // namespace

class TestManholeSummary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void projectSummary();
    void sectionSummary();
    void sylkText_data();
    void sylkText();
    void unwritableFileFails();
    void queryErrorWritesNothing();
    void readBackByLibreOffice();

private:
    // Shared by the slots that only read the fixture; slots that change data build their own
    // database.
    std::unique_ptr<TestDatabase> db_;
    // Shared by every slot, so a slot that scripts prompts clears them at its end so they do not
    // carry over.
    ScriptedPrompter prompter_;
};

void TestManholeSummary::initTestCase()
{
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
}

void TestManholeSummary::projectSummary()
{
    const QString path = db_->dir() + QStringLiteral("/alpha.slk");
    SilentProgress progress;
    QVERIFY(ExportManholeSummary(db_->dsCom(), TDocNode{TRecordLevel::Project, 1, 1, {"Alpha"}}, path, prompter_,
                                 progress));
    const QStringList lines = ReadLines(path);
    // A SYLK file starts with the ID record and ends with the E record.
    QCOMPARE(lines.first(), QStringLiteral("ID;P"));
    QCOMPARE(lines.last(), QStringLiteral("E"));
    // 14 module columns (4..17), then the four level columns.
    QCOMPARE(RowCells(lines, 1), (QStringList{"1=\"Project Name\"",
                                              "2=\"Section Name\"",
                                              "3=\"Manhole Name\"",
                                              "4=\"AF C625\"",
                                              "5=\"AF CUSTOM 150\"",
                                              "6=\"SZGY R50\"",
                                              "7=\"ASZ T600\"",
                                              "8=\"AGY S1000\"",
                                              "9=\"AGY S500\"",
                                              "10=\"AFE B800/CSE300, 160 /ÁTF\"",
                                              "11=\"AFE BH/CSE300\"",
                                              "12=\"CSE K160\"",
                                              "13=\"CSE K300\"",
                                              "14=\"AFEF F1\"",
                                              "15=\"AFLY HOLE\"",
                                              "16=\"EGY RUBBER RING\"",
                                              "17=\"EGY LADDER\"",
                                              "18=\"Surface Level [m]\"",
                                              "19=\"Flow Level [m]\"",
                                              "20=\"Spec. Level Diff. [cm]\"",
                                              "21=\"Eff. Level Diff. [cm]\""}));
    // Manholes by section and name: M1, M10, M2, B2, a1.
    QCOMPARE(RowCells(lines, 2),
             (QStringList{"1=\"Alpha\"", "2=\"S1\"", "3=\"M1\"", "4=1",       "5=0",      "6=1",    "7=1",
                          "8=1",         "9=0",      "10=1",     "11=0",      "12=1",     "13=1",   "14=0",
                          "15=0",        "16=2",     "17=0",     "18=101.50", "19=98.20", "20=330", "21=329"}));
    // Compared from the manhole name on, leaving out the first two cells.
    QCOMPARE(RowCells(lines, 3).mid(2),
             (QStringList{"3=\"M10\"", "4=1", "5=0", "6=0", "7=1", "8=0", "9=2", "10=1", "11=0", "12=1", "13=1", "14=0",
                          "15=0", "16=3", "17=0", "18=100.00", "19=97.50", "20=250", "21=246"}));
    // No surface level: no cell; 3305 mm is 330.5 cm.
    QCOMPARE(RowCells(lines, 4).mid(17), (QStringList{"19=97.25", "20=330.5", "21=329"}));
    // Without a base module the cast base counts to the effective difference: (1200 + 200) / 10.
    QCOMPARE(RowCells(lines, 5).mid(2, 1), QStringList{"3=\"B2\""});
    // With no flow level column 19 is missing, so the slice starts at 18 and goes on with 20.
    QCOMPARE(RowCells(lines, 5).mid(17), (QStringList{"18=100.00", "20=123.4", "21=140"}));
    QCOMPARE(RowCells(lines, 6).mid(2),
             (QStringList{"3=\"a1\"", "4=0", "5=1", "6=0", "7=0", "8=0", "9=0", "10=0", "11=1", "12=0", "13=1", "14=1",
                          "15=1", "16=0", "17=0", "18=99.99", "19=98.99", "20=100", "21=100"}));
    // The total row has its label in column 1, sums for the module columns 4 to 17 and no level
    // cells; e.g. column 4 is 4 and column 16 is 8 over the five manholes.
    QCOMPARE(RowCells(lines, 7), (QStringList{"1=\"Total:\"", "4=4", "5=1", "6=2", "7=3", "8=3", "9=2", "10=3", "11=1",
                                              "12=3", "13=4", "14=1", "15=1", "16=8", "17=0"}));
    QVERIFY(prompter_.allSeen());
}

void TestManholeSummary::sectionSummary()
{
    QStringList lines;
    SilentProgress progress;
    // Fills the lines without writing a file: rows 2 to 4 are the three manholes of S1 and row 5
    // the total.
    QVERIFY(BuildManholeSummary(db_->dsCom(), TDocNode{TRecordLevel::Section, 1, 1, {"Alpha", "S1"}}, lines, prompter_,
                                progress));
    // S500: 2 pieces in M10, none in M1 and M2, total 2.
    QVERIFY(RowCells(lines, 1).contains(QStringLiteral("8=\"AGY S500\"")));
    QStringList s500;
    for (int row = 2; row <= 5; ++row)
        for (const QString& cell : RowCells(lines, row))
            if (cell.startsWith(QLatin1String("8="))) s500 << cell;
    QCOMPARE(s500, (QStringList{"8=0", "8=2", "8=0", "8=2"}));
    QCOMPARE(RowCells(lines, 5).first(), QStringLiteral("1=\"Total:\""));
}

void TestManholeSummary::sylkText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("Fő utca") << QStringLiteral("Fő utca");
    // A semicolon is doubled, quotes are kept, and each line break, CRLF or LF alike, becomes one
    // space: "a\r\nb\nc" becomes "a b c".
    QTest::newRow("semicolon") << QStringLiteral("a;b") << QStringLiteral("a;;b");
    QTest::newRow("quotes stay") << QStringLiteral("say \"hi\";") << QStringLiteral("say \"hi\";;");
    QTest::newRow("line break") << QStringLiteral("a\r\nb\nc") << QStringLiteral("a b c");
}

void TestManholeSummary::sylkText()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(SylkText(text), written);
}

void TestManholeSummary::unwritableFileFails()
{
    // The folder does not exist, so the file cannot be created.
    const QString path = db_->dir() + QStringLiteral("/missing/folder/x.slk");
    SilentProgress progress;
    // The reason follows the standard message, before anything is queried or written.
    prompter_.expect(ScriptedPrompter::Kind::Error,
                     QStringLiteral("Operation failed.\r\nThe folder of \"%1\" does not exist.").arg(path));
    QVERIFY(!ExportManholeSummary(db_->dsCom(), TDocNode{TRecordLevel::Project, 1, 1, {"Alpha"}}, path, prompter_,
                                  progress));
    // The failure leaves no file behind.
    QVERIFY(!QFile::exists(path));
    QVERIFY(prompter_.allSeen());
    prompter_.clear();
}

void TestManholeSummary::queryErrorWritesNothing()
{
    // A database of its own, so dropping the view leaves db_ intact for the other slots.
    TestDatabase broken({QStringLiteral("documents.sql")});
    // SQLite keeps the views that read the dropped one (they fail when read); the server drops them too.
    broken.exec(kelvada::test::OnServer() ? QStringLiteral("DROP VIEW aknaelemjegyzek CASCADE")
                                          : QStringLiteral("DROP VIEW aknaelemjegyzek"));
    const QString path = broken.dir() + QStringLiteral("/old.slk");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    SilentProgress progress;
    // Only the start is checked, since the rest of the message comes from the database engine and
    // differs between engines.
    prompter_.expectPrefix(ScriptedPrompter::Kind::Error, QStringLiteral("Database query error."));
    QVERIFY(!ExportManholeSummary(broken.dsCom(), TDocNode{TRecordLevel::Project, 1, 1, {"Alpha"}}, path, prompter_,
                                  progress));
    QVERIFY(prompter_.allSeen());
    prompter_.clear();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old content survives because the file is replaced only after the whole summary has been
    // built.
    QCOMPARE(file.readAll(), QByteArray("old"));
}

void TestManholeSummary::readBackByLibreOffice()
{
    TestDatabase db({QStringLiteral("documents.sql")});
    // Names with semicolons, quotes, & and < for the escaping and the read-back; manhole 4 is a1
    // in row 6, section 2 is S;2.
    db.exec(QStringLiteral("UPDATE akna SET megnev='a;1 \"x\"' WHERE azon=4"));
    db.exec(QStringLiteral("UPDATE szakasz SET megnev='S;2' WHERE azon=2"));
    db.exec(QStringLiteral("UPDATE projekt SET megnev='Kovács & \"Fia\"; <Kft.>' WHERE azon=1"));
    const QString path = db.dir() + QStringLiteral("/names.slk");
    SilentProgress progress;
    QVERIFY(
        ExportManholeSummary(db.dsCom(), TDocNode{TRecordLevel::Project, 1, 1, {"Alpha"}}, path, prompter_, progress));
    // The semicolon is doubled while the inner quotes stay as they are inside the surrounding
    // quotes.
    QVERIFY(ReadLines(path).contains(QStringLiteral("C;Y6;X3;K\"a;;1 \"x\"\"")));

    KELVADA_REQUIRE_TOOL(soffice, "soffice", "libreoffice-calc-nogui");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LibreOffice keeps its user profile under HOME, so the run uses the test folder rather than
    // the real home; the C.UTF-8 locale keeps number and text handling the same on every machine.
    env.insert(QStringLiteral("HOME"), db.dir());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    // The filter options ask for the comma-separated, quoted UTF-8 form that ParseCsvLine reads.
    process.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"),
                            db.dir() + QStringLiteral("/csv"), path});
    // Waits up to 180 seconds, since a cold start of LibreOffice can be slow.
    QVERIFY(process.waitForFinished(180000));
    QFile csv(db.dir() + QStringLiteral("/csv/names.csv"));
    // If no CSV was written, LibreOffice's error output is shown.
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Seven rows: the header, the five manholes and the total.
    QCOMPARE(rows.size(), 7);
    QCOMPARE(ParseCsvLine(rows[0]).mid(0, 4), (QStringList{"Project Name", "Section Name", "Manhole Name", "AF C625"}));
    // Read back by LibreOffice the names are as stored, with no doubled semicolons or quotes left
    // over.
    QCOMPARE(ParseCsvLine(rows[5]), (QStringList{"Kovács & \"Fia\"; <Kft.>",
                                                 "S;2",
                                                 "a;1 \"x\"",
                                                 "0",
                                                 "1",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "1",
                                                 "0",
                                                 "1",
                                                 "1",
                                                 "1",
                                                 "0",
                                                 "0",
                                                 "99.99",
                                                 "98.99",
                                                 "100",
                                                 "100"}));
    // M2 has no surface level, so its field is empty, while the flow level and the differences
    // follow.
    QCOMPARE(ParseCsvLine(rows[3]).mid(17), (QStringList{"", "97.25", "330.5", "329"}));
    // The total row leaves the section and manhole fields empty before its module totals.
    QCOMPARE(ParseCsvLine(rows[6]).mid(0, 5), (QStringList{"Total:", "", "", "4", "1"}));
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestManholeSummary)
#include "tst_manholesummary.moc"
