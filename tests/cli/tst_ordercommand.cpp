// kelvada-cli order run as a plant's night script runs it, on the fixture project of
// tests/fixtures/documents.sql: the JSON and spreadsheet files it writes, a language file giving the
// spreadsheet its header and decimal separator, its exit codes, the database left as it was, and no
// output file (or the previous one whole) after a failure.

#include "engines.h"
#include "filesizelimit.h"
#include "testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace kelvada::test;

namespace {

// Outcome of one CLI run; code stays -1 when the process did not end normally, so it never matches
// the 0, 1 or 2 the tests expect.
struct Result {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the built kelvada-cli with the given arguments and waits up to two minutes; a non-zero
// fileSizeLimit is handed to LimitChildFileSize for the child before it starts, and zero leaves
// the child unlimited.
Result Run(const QStringList& arguments, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    if (fileSizeLimit != 0) LimitChildFileSize(process, fileSizeLimit);
    process.start(QStringLiteral(KELVADA_CLI), arguments);
    process.waitForFinished(120000);
    // A crashed child reports -1 instead of its exit code; both output channels are read only
    // after the wait, so they hold everything the child printed.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// SHA-256 of the whole file, used to tell whether a run changed the database file; a file that
// cannot be opened gives an empty array.
QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestOrderCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void jsonOfEachLevel_data();
    void jsonOfEachLevel();
    void csvInTheLanguageOfAFile_data();
    void csvInTheLanguageOfAFile();
    void failures_data();
    void failures();
    void failedWriteKeepsTheOldFile();
    void priceCheckNeedsARate();

private:
    // Built once in initTestCase from documents.sql and shared by every slot, so each test writes
    // its output under the same folder and must leave the database file unchanged for the next
    // one.
    std::unique_ptr<TestDatabase> db_;
};

void TestOrderCommand::initTestCase()
{
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
}

void TestOrderCommand::jsonOfEachLevel_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("total");
    // Each row names one level of the fixture, the id passed with it, the section count expected
    // in the order and its price total.
    QTest::newRow("project") << "--project"
                             << "1" << 2 << 919000;
    // Section 2 is expected to total 120000 + 7000 + 50000 + 8000 + 20000 + 50000 + 500 = 255500.
    QTest::newRow("section") << "--section"
                             << "2" << 1 << 120000 + 7000 + 50000 + 8000 + 20000 + 50000 + 500;
    // Manhole 3 is expected to total 20000 + 40000 + 60000 + 90000 + 7000 + 5000 + 1500 = 223500,
    // with 3 * 500 as one term.
    QTest::newRow("manhole") << "--manhole"
                             << "3" << 1 << 20000 + 40000 + 60000 + 90000 + 7000 + 5000 + 3 * 500;
}

void TestOrderCommand::jsonOfEachLevel()
{
    QFETCH(QString, option);
    QFETCH(QString, id);
    QFETCH(int, sections);
    QFETCH(int, total);
    // Hashed before the run and compared after it, so any write to the database fails the row.
    const QByteArray before = FileHash(db_->fileName());
    // Every row writes to the same path, so each row reads the file its own run just replaced.
    const QString out = db_->dir() + QStringLiteral("/order.json");
    const Result result = Run({"order", "--db", db_->fileName(), option, id, "--json", out});
    QVERIFY2(result.code == 0, result.err.constData());
    // Standard output must be exactly this one line, with nothing else printed.
    QCOMPARE(result.out, QByteArray("Operation executed successfully.\n"));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject order = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(order[QStringLiteral("format")].toString(), QStringLiteral("kelvada-order"));
    // The scope id is read as an integer and must equal the id given on the command line, for each
    // of the three levels.
    QCOMPARE(order[QStringLiteral("scope")].toObject()[QStringLiteral("id")].toInt(), id.toInt());
    const QJsonObject project = order[QStringLiteral("project")].toObject();
    QCOMPARE(project[QStringLiteral("sections")].toArray().size(), sections);
    QCOMPARE(project[QStringLiteral("totals")].toObject()[QStringLiteral("price")].toInt(), total);
    // The database is only read.
    QCOMPARE(FileHash(db_->fileName()), before);
}

void TestOrderCommand::csvInTheLanguageOfAFile_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("line");
    // An empty language means no --language argument at all, so the CLI falls back to its built-in
    // English.
    QTest::newRow("built-in English") << QString() << "\"Project\";\"Section\";\"Manhole\";\"Type\";\"Code\";\"Module\""
                                      << "\"Gamma\";\"G\";\"H\";\"AGY\";\"S500\";\"AGY S500\";1;370;100.50;100.50";
    // The German file changes both the header words and the decimal separator: 100.50 becomes
    // 100,50 while the semicolon field separator stays.
    QTest::newRow("German") << QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/german.lng")
                            << "\"Projekt\";\"Abschnitt\";\"Schacht\";\"Typ\";\"Code\";\"Teil\""
                            << "\"Gamma\";\"G\";\"H\";\"AGY\";\"S500\";\"AGY S500\";1;370;100,50;100,50";
}

void TestOrderCommand::csvInTheLanguageOfAFile()
{
    QFETCH(QString, language);
    QFETCH(QString, header);
    QFETCH(QString, line);
    const QString out = db_->dir() + QStringLiteral("/gamma.csv");
    QStringList arguments{"order", "--db", db_->fileName(), "--project", "3", "--csv", out};
    // Only a non-empty language adds --language and its path.
    if (!language.isEmpty()) arguments << QStringLiteral("--language") << language;
    const Result result = Run(arguments);
    QVERIFY2(result.code == 0, result.err.constData());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must begin with the UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The three mark bytes are dropped before decoding, and lines are split on CRLF.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // Three parts mean a header, exactly one data line, and the empty string after a final CRLF,
    // so the file must end with a line break.
    QCOMPARE(lines.size(), 3);
    // Only the start of the header is compared, so further header columns do not fail the row.
    QVERIFY2(lines[0].startsWith(header), qPrintable(lines[0]));
    QCOMPARE(lines[1], line);
    QCOMPARE(lines[2], QString());
}

void TestOrderCommand::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Placeholders that failures() replaces with the shared database path and the output path
    // before running.
    const QString db = QStringLiteral("@db");
    const QString out = QStringLiteral("@out");
    QTest::newRow("no such manhole") << QStringList{"order", "--db", db, "--manhole", "42", "--json", out} << 1
                                     << QStringLiteral("There is no manhole with id 42");
    QTest::newRow("no such database") << QStringList{"order", "--db", "/no/such.sdb", "--project", "1", "--csv", out}
                                      << 1 << QStringLiteral("Database file not found");
    // The output sits in a folder that does not exist, so the write fails after the arguments are
    // accepted, and exit code 1 is expected.
    QTest::newRow("unwritable") << QStringList{"order", "--db", db, "--project", "1", "--json", "/no/such/dir/x.json"}
                                << 1 << QStringLiteral("Operation failed.");
    QTest::newRow("unreadable language") << QStringList{"order", "--db", db,           "--project",   "1",
                                                        "--csv", out,    "--language", "/no/such.lng"}
                                         << 1 << QStringLiteral("The language file \"/no/such.lng\" cannot be read.");
    // Exit code 2 marks refused arguments, as against 1 for failures while working.
    QTest::newRow("json and csv") << QStringList{"order", "--db", db, "--project", "1", "--json", out, "--csv", out}
                                  << 2 << QStringLiteral("Give exactly one of --json and --csv.");
    QTest::newRow("no file") << QStringList{"order", "--db", db, "--project", "1"} << 2
                             << QStringLiteral("Give exactly one of --json and --csv.");
    // Only a part of the message is matched, so the wording after it may change.
    QTest::newRow("two nodes") << QStringList{"order", "--db", db, "--project", "1", "--manhole", "1", "--json", out}
                               << 2 << QStringLiteral("exactly one of");
    QTest::newRow("bad id") << QStringList{"order", "--db", db, "--section", "x", "--json", out} << 2
                            << QStringLiteral("Invalid section id");
}

void TestOrderCommand::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    // The path the @out placeholder stands for; no row may leave a file there.
    const QString out = db_->dir() + QStringLiteral("/failed.out");
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@db")) argument = db_->fileName();
        if (argument == QLatin1String("@out")) argument = out;
    }
    const Result result = Run(arguments);
    QCOMPARE(result.code, code);
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    QVERIFY(!result.out.contains("Operation executed successfully."));
    QVERIFY(!QFile::exists(out));
    // No file whose name begins with failed.out may remain, hidden files included, so a leftover
    // partial or temporary file beside the target also fails the row.
    QVERIFY(QDir(db_->dir()).entryList({QStringLiteral("failed.out*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestOrderCommand::failedWriteKeepsTheOldFile()
{
    // File size limit in the units LimitChildFileSize takes, low enough that a whole order cannot
    // be written.
    constexpr rlim_t kLimit = 1024;
    // A fresh folder, so the list of its entries can only hold what this test and the CLI put
    // there.
    QTemporaryDir folder;
    for (const char* option : {"--json", "--csv"}) {
        const QString out = folder.filePath(QStringLiteral("kept.out"));
        const QByteArray old("the previous order\n");
        // Rewritten on each pass, because the unlimited run at the end of the previous pass
        // replaced it.
        WriteBytes(out, old);
        const QStringList arguments{"order", "--db", db_->fileName(), "--project", "1", QString::fromLatin1(option),
                                    out};
        const Result result = Run(arguments, kLimit);
        QCOMPARE(result.code, 1);
        const QString err = QString::fromUtf8(result.err);
        // The error must give both the size message and the output path.
        QVERIFY2(err.contains(FileTooLargeText()) && err.contains(out), result.err.constData());
        QCOMPARE(ReadBytes(out), old);
        // The refused write must leave no partial or temporary file next to the kept one.
        QCOMPARE(EntriesOf(folder.path()), QStringList{QStringLiteral("kept.out")});
        // Without the limit the order is larger than the limit allowed.
        QCOMPARE(Run(arguments).code, 0);
        // Shows that the limit did stop the first run: the same order, written without it, is
        // larger than 1024 bytes.
        QVERIFY(QFileInfo(out).size() > qint64(kLimit));
    }
}

void TestOrderCommand::priceCheckNeedsARate()
{
    // The manufacturer's country changed its currency: without a rate typed in there is no order.
    TestDatabase changed({QStringLiteral("documents.sql")});
    // Changed in a database of its own, so the shared fixture stays as the other slots expect it.
    changed.exec(QStringLiteral("UPDATE orszag SET penznemkod='EUR' WHERE kod='HU'"));
    const QString out = changed.dir() + QStringLiteral("/alpha.json");
    const Result result = Run({"order", "--db", changed.fileName(), "--project", "1", "--json", out});
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.contains("The price specification of the project is not complete"), result.err.constData());
    QVERIFY(!QFile::exists(out));
    // Exactly one ar row is expected after the refused run, so the command did not add any.
    QCOMPARE(changed.count(QStringLiteral("SELECT COUNT(*) FROM ar")), 1);
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestOrderCommand)
#include "tst_ordercommand.moc"
