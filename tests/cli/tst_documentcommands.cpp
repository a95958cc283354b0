// kelvada-cli summary, modlist and slk run as a user runs them, on the fixture project of
// tests/fixtures/documents.sql: the files they write, their exit codes, and no output file left
// behind after a failure.

#include "engines.h"
#include "filesizelimit.h"
#include "requiredtool.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kelvada::test;

namespace {

// initTestCase checks that this path exists before any test runs, so a build laid out differently
// fails there and not in each test.
QString CliPath()
{
    // The build folder is the one holding the delivered database.
    return QFileInfo(QStringLiteral(KELVADA_DELIVERED_DB)).dir().filePath(QStringLiteral("../src/cli/kelvada-cli"));
}

// Holds -1 as its code unless the command ended with a normal exit, with its raw standard output
// and standard error.
struct Result {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// fileSizeLimit: when not 0, the command runs under that file size limit, so its writes beyond it fail
// as on a full disk.
Result Run(const QStringList& arguments, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    // The limit is set on the QProcess before start so that it applies to the child process and
    // not to the test.
    if (fileSizeLimit != 0) LimitChildFileSize(process, fileSizeLimit);
    process.start(CliPath(), arguments);
    // Each command may take up to 120 s. A crash yields -1 as its code below.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// A file that cannot be opened reads as an empty string, so a missing output file fails the
// content checks that follow.
QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestDocumentCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void summaryXml();
    void summaryPdf();
    void modlistJson();
    void slk();
    void failures_data();
    void failures();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void priceCheckNeedsARate();

private:
    // Built once from documents.sql and shared by every test. Output files go into its folder.
    std::unique_ptr<TestDatabase> db_;
};

void TestDocumentCommands::initTestCase()
{
    QVERIFY2(QFileInfo::exists(CliPath()), "kelvada-cli is not built");
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("documents.sql")});
}

void TestDocumentCommands::summaryXml()
{
    const QString out = db_->dir() + QStringLiteral("/alpha.xml");
    const Result result = Run({"summary", "--db", db_->fileName(), "--section", "1", "--xml", out});
    QCOMPARE(result.code, 0);
    const QString xml = Read(out);
    QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tables>\n")));
    // The summary of section 1 holds three tables. With --no-consignation below, the same file is
    // overwritten and holds one.
    QCOMPARE(xml.count(QStringLiteral("<table ")), 3);
    // The company name in the fixture contains &, < and >, which must come out as XML entities.
    QVERIFY(xml.contains(QStringLiteral("Kovács &amp; Fia &lt;Kft.&gt;")));
    QVERIFY(xml.contains(QStringLiteral("onfly://C000090")));
    QVERIFY(xml.contains(QStringLiteral("onfly://C000270")));

    const Result without =
        Run({"summary", "--db", db_->fileName(), "--section", "1", "--no-consignation", "--xml", out});
    QCOMPARE(without.code, 0);
    QCOMPARE(Read(out).count(QStringLiteral("<table ")), 1);
}

void TestDocumentCommands::summaryPdf()
{
    const QString pdf = db_->dir() + QStringLiteral("/alpha.pdf");
    const Result result =
        Run({"summary", "--db", db_->fileName(), "--project", "1", "--pdf", pdf, "--pictures", "--dpi", "100"});
    QCOMPARE(result.code, 0);
    // The command prints the page count on standard output, and pdfinfo must report the same 5
    // pages.
    QCOMPARE(result.out.trimmed(), QByteArray("5"));
    // The macro supplies the pdfinfo path used below.
    KELVADA_REQUIRE_TOOL(pdfinfo, "pdfinfo", "poppler-utils");
    QProcess info;
    info.start(pdfinfo, {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo pads its field names with spaces, so the spacing in this text is part of the match.
    QVERIFY(text.contains(QStringLiteral("Pages:           5")));
    QVERIFY(text.contains(QStringLiteral("(A4)")));
}

void TestDocumentCommands::modlistJson()
{
    const Result result = Run({"modlist", "--db", db_->fileName(), "--project", "1", "--json"});
    QCOMPARE(result.code, 0);
    // modlist --json writes its document to standard output; nothing is written to a file.
    const QJsonObject list = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(list[QStringLiteral("currency")].toString(), QStringLiteral("HUF"));
    QCOMPARE(list[QStringLiteral("aggregateMass")].toInteger(), 8576);
    QCOMPARE(list[QStringLiteral("aggregatePrice")].toDouble(), 919000.0);
    const QJsonArray rows = list[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 14);
    // The second row shows a cover whose module and code differ, with its height as a number.
    const QJsonObject cover = rows[1].toObject();
    QCOMPARE(cover[QStringLiteral("module")].toString(), QStringLiteral("AF CUSTOM 150"));
    QCOMPARE(cover[QStringLiteral("code")].toString(), QStringLiteral("AF MEGRENDELOI 150"));
    QCOMPARE(cover[QStringLiteral("height")].toInteger(), 150);
    const QJsonObject s1000 = rows[4].toObject();
    QCOMPARE(s1000[QStringLiteral("quantity")].toInteger(), 3);
    QCOMPARE(s1000[QStringLiteral("unitPrice")].toDouble(), 50000.0);
    QCOMPARE(s1000[QStringLiteral("mass")].toInteger(), 2220);
}

void TestDocumentCommands::slk()
{
    const QString out = db_->dir() + QStringLiteral("/alpha.slk");
    const Result result = Run({"slk", "--db", db_->fileName(), "--project", "1", "--out", out});
    QCOMPARE(result.code, 0);
    // SkipEmptyParts drops the empty piece after the final newline, so last() is the closing E
    // record.
    const QStringList lines = Read(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("ID;P"));
    // A SYLK cell record: row 7, column 1, holding the text Total:.
    QVERIFY(lines.contains(QStringLiteral("C;Y7;X1;K\"Total:\"")));
    QCOMPARE(lines.last(), QStringLiteral("E"));
}

void TestDocumentCommands::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Placeholders that failures() replaces with the shared database file and the output path.
    const QString db = QStringLiteral("@db");
    const QString out = QStringLiteral("@out");
    QTest::newRow("no such project") << QStringList{"summary", "--db", db, "--project", "99", "--xml", out} << 1
                                     << QStringLiteral("There is no project with id 99");
    QTest::newRow("no such manhole") << QStringList{"modlist", "--db", db, "--manhole", "42"} << 1
                                     << QStringLiteral("There is no manhole with id 42");
    // This row names a database path that does not exist instead of @db.
    QTest::newRow("no such database") << QStringList{"slk", "--db", "/no/such.sdb", "--project", "1", "--out", out} << 1
                                      << QStringLiteral("Database file not found");
    QTest::newRow("unwritable xml") << QStringList{"summary",           "--db", db, "--project", "1", "--xml",
                                                   "/no/such/dir/x.xml"}
                                    << 1 << QStringLiteral("Cannot write");
    QTest::newRow("unwritable pdf") << QStringList{"summary",           "--db", db, "--project", "1", "--pdf",
                                                   "/no/such/dir/x.pdf"}
                                    << 1 << QStringLiteral("Cannot write the PDF file");
    // In these rows, failures at run time (no such object, unwritable path) exit with 1, and bad
    // usage (unknown or conflicting options, bad values) exits with 2.
    QTest::newRow("unwritable slk") << QStringList{"slk", "--db", db, "--project", "1", "--out", "/no/such/dir/x.slk"}
                                    << 1 << QStringLiteral("Operation failed.");
    QTest::newRow("slk of a manhole") << QStringList{"slk", "--db", db, "--manhole", "1", "--out", out} << 2
                                      << QStringLiteral("Unknown option 'manhole'");
    QTest::newRow("two nodes") << QStringList{"modlist", "--db", db, "--project", "1", "--section", "1"} << 2
                               << QStringLiteral("exactly one of");
    QTest::newRow("xml and pdf") << QStringList{"summary", "--db", db, "--project", "1", "--xml", out, "--pdf", out}
                                 << 2 << QStringLiteral("exactly one of --xml and --pdf");
    QTest::newRow("bad dpi") << QStringList{"summary", "--db", db,           "--project", "1",
                                            "--pdf",   out,    "--pictures", "--dpi",     "200"}
                             << 2 << QStringLiteral("--dpi takes 100, 150 or 300");
    QTest::newRow("bad id") << QStringList{"modlist", "--db", db, "--project", "x"} << 2
                            << QStringLiteral("Invalid project id");
}

void TestDocumentCommands::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString out = db_->dir() + QStringLiteral("/failed.out");
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@db")) argument = db_->fileName();
        if (argument == QLatin1String("@out")) argument = out;
    }
    const Result result = Run(arguments);
    QCOMPARE(result.code, code);
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    // A failed command leaves neither the output file nor any file whose name starts with
    // failed.out.
    QVERIFY(!QFile::exists(out));
    QVERIFY(QDir(db_->dir()).entryList({QStringLiteral("failed.out*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestDocumentCommands::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    // An empty text means a successful run is not checked for printed output.
    QTest::addColumn<QString>("success"); // what a successful run prints
    const QString db = QStringLiteral("@db");
    const QString out = QStringLiteral("@out");
    QTest::newRow("slk") << QStringList{"slk", "--db", db, "--project", "1", "--out", out}
                         << QStringLiteral("Operation executed successfully.");
    QTest::newRow("summary xml") << QStringList{"summary", "--db", db, "--project", "1", "--xml", out} << QString();
    QTest::newRow("summary pdf") << QStringList{"summary", "--db", db, "--project", "1", "--pdf", out}
                                 << QStringLiteral("5");
    QTest::newRow("summary picture pdf") << QStringList{"summary", "--db", db,           "--project", "1",
                                                        "--pdf",   out,    "--pictures", "--dpi",     "100"}
                                         << QStringLiteral("5");
}

void TestDocumentCommands::failedWriteKeepsTheOldFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, success);
    constexpr rlim_t kLimit = 1024;
    const QString folder = db_->dir() + QStringLiteral("/limited-") + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    const QString out = folder + QStringLiteral("/kept.out");
    const QByteArray old("the previous file\n");
    // The old content that a failed write must leave untouched.
    WriteBytes(out, old);
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@db")) argument = db_->fileName();
        if (argument == QLatin1String("@out")) argument = out;
    }
    const Result result = Run(arguments, kLimit);
    QCOMPARE(result.code, 1);
    const QString err = QString::fromUtf8(result.err);
    // The error names both the size failure and the path of the file being written.
    QVERIFY2(err.contains(FileTooLargeText()) && err.contains(out), result.err.constData());
    // A failed write must not print the success text.
    if (!success.isEmpty()) QVERIFY2(!result.out.contains(success.toUtf8()), result.out.constData());
    QCOMPARE(ReadBytes(out), old);
    // The folder holds only the original file: no partial output or leftover file remains under
    // any other name.
    QCOMPARE(EntriesOf(folder), QStringList{QStringLiteral("kept.out")});
    // Without the limit the command writes more than the limit allowed.
    const Result unlimited = Run(arguments);
    QCOMPARE(unlimited.code, 0);
    if (!success.isEmpty()) QCOMPARE(QString::fromUtf8(unlimited.out.trimmed()), success);
    // The full output is larger than the limit, so the limited run really failed while writing.
    QVERIFY(QFileInfo(out).size() > qint64(kLimit));
}

void TestDocumentCommands::priceCheckNeedsARate()
{
    // The manufacturer's country changed its currency: without a rate typed in there is no document.
    TestDatabase changed({QStringLiteral("documents.sql")});
    // The country's currency no longer matches the prices of the fixture, so the price check has
    // no rate.
    changed.exec(QStringLiteral("UPDATE orszag SET penznemkod='EUR' WHERE kod='HU'"));
    const QString out = changed.dir() + QStringLiteral("/alpha.xml");
    const Result result = Run({"summary", "--db", changed.fileName(), "--project", "1", "--xml", out});
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.contains("The price specification of the project is not complete"), result.err.constData());
    QVERIFY(!QFile::exists(out));
    // After the refusal, table ar still holds a single row.
    QCOMPARE(changed.count(QStringLiteral("SELECT COUNT(*) FROM ar")), 1);
}

KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestDocumentCommands)
#include "tst_documentcommands.moc"
