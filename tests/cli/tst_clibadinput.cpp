// kelvada-cli with bad and extreme input, run as the real executable: every refusal has its message
// and exit code, ends promptly and writes nothing.

#include "engines.h"
#include "storedcontent.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvada::test;

namespace {

// code stays -1 when the command did not finish or did not exit normally.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// The working folder is the test folder, so relative names in the arguments (def.xml, fifo,
// keep.pdf) resolve there.
Run Cli(const QStringList& arguments, const QString& workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(KELVADA_CLI), arguments);
    Run run;
    // A refusal is immediate; a command still running after this long is a fault in itself.
    if (!process.waitForFinished(30000)) {
        // The process is killed and reaped so it cannot outlive the test. err then holds the
        // timeout, so the failing check shows it.
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("still running after 30 s");
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// QFile's write-only mode truncates, so an existing file is replaced whole.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every name below the folder with the size of regular files, so that any write shows.
QStringList Snapshot(const QString& root)
{
    // Lists only the top level, without hidden entries, sorted by name. Each entry is
    // name:size:modification time in ms, with -1 as the size of anything but a regular file.
    // QDir::System is needed so that the FIFO is listed.
    QStringList entries;
    QDir dir(root);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        entries << info.fileName() + QLatin1Char(':') + QString::number(info.isFile() ? info.size() : -1) +
                       QLatin1Char(':') + QString::number(info.lastModified().toMSecsSinceEpoch());
    return entries;
}

// One table with one row and one cell. colAttributes goes after width="0", and text is the cell
// content; Table("") gives a plain cell holding x.
QByteArray Table(const QByteArray& colAttributes, const QByteArray& text = "x")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tables><table borderWidth=\"1px\" width=\"100%\"><row>"
           "<col width=\"0\" " +
           colAttributes + ">" + text + "</col></row></table></tables>\n";
}

} // namespace

class TestCliBadInput : public QObject {
    Q_OBJECT

private slots:
    void render_data();
    void render();
    void renderDecodesDeclaredEncoding();
    void generate_data();
    void generate();
    void unreadableDatabase_data();
    void unreadableDatabase();
    void outputsOverSpecialFiles_data();
    void outputsOverSpecialFiles();
};

// The render command reads no database: its cases run once, on the file engine's pass.
void TestCliBadInput::render_data()
{
    // The server pass skips the cases, so they run only once.
    if (OnServer()) QSKIP("reads no database");
    // Arguments use the folder's files: def.xml (the definition, written from `definition`), keep.pdf
    // (an existing PDF), fifo (a FIFO), and /dev/zero.
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    const QByteArray fine = Table("");
    QTest::newRow("definition from /dev/zero") << fine << "/dev/zero --pdf out.pdf"
                                               << "\"/dev/zero\" is not a regular file.";
    QTest::newRow("definition from a FIFO") << fine << "fifo --pdf out.pdf"
                                            << "\"fifo\" is not a regular file.";
    QTest::newRow("PDF over the definition") << fine << "def.xml --pdf def.xml"
                                             << "is the table definition; it is not replaced.";
    QTest::newRow("PDF over a FIFO") << fine << "def.xml --pdf fifo"
                                     << "is not a regular file; it is not replaced.";
    QTest::newRow("PDF over a device") << fine << "def.xml --pdf /dev/zero"
                                       << "\"/dev/zero\" is not a regular file; it is not replaced.";
    // --png-dir names the existing keep.pdf, so the refusal must come before the PDF is written
    // over keep.pdf.
    QTest::newRow("PNG folder is a file, PDF kept") << fine << "def.xml --pdf keep.pdf --png-dir keep.pdf"
                                                    << "is not a folder.";
    QTest::newRow("no pages") << QByteArray("<tables/>") << "def.xml --pdf keep.pdf --png-dir pages"
                              << "The document has no pages.";
    // The &#10; character reference makes two lines, so the line space is applied.
    QTest::newRow("line space of 2^30 px") << Table("lineSpace=\"1073741824px\"", "a&#10;b") << "def.xml --pdf keep.pdf"
                                           << "Invalid table definition.";
    QTest::newRow("padding of 2^30 px") << Table("padding=\"1073741824px\"") << "def.xml --pdf keep.pdf"
                                        << "Invalid table definition.";
    QTest::newRow("logo at 1 dpi") << Table("picture=\"res://prnlogo\" pictureDPI=\"1\"", "")
                                   << "def.xml --pdf keep.pdf"
                                   << "Invalid table definition.";
    // 10,000 row and col levels are opened and none is closed.
    QByteArray nested = "<tables><table borderWidth=\"0\" width=\"100%\">";
    for (int i = 0; i < 10000; ++i)
        nested += "<row><col width=\"0\">";
    QTest::newRow("10,000 nested levels") << nested << "def.xml --pdf keep.pdf"
                                          << "Invalid table definition.";
    QTest::newRow("invalid UTF-8") << Table("", "\xff\xfe") << "def.xml --pdf keep.pdf"
                                   << "Invalid table definition.\nEncountered incorrectly encoded content.";
    QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-nothing\"?><tables/>")
                                      << "def.xml --pdf keep.pdf"
                                      << "Invalid table definition.\nEncoding x-nothing is unsupported";
}

void TestCliBadInput::render()
{
    QFETCH(QByteArray, definition);
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("def.xml")), definition);
    WriteFile(dir.filePath(QStringLiteral("keep.pdf")), "keep");
    // The FIFO is made for every case, before the snapshot, so it is part of before.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    const QStringList before = Snapshot(dir.path());

    // Arguments are split on spaces, so no path in the data may hold one.
    const Run run = Cli(QStringList{QStringLiteral("render")} + arguments.split(QLatin1Char(' ')), dir.path());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QString());
    // No new entry (out.pdf, a pages folder) and no changed size or time. The next two lines also
    // compare the contents.
    QCOMPARE(Snapshot(dir.path()), before);
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("keep.pdf"))), QByteArray("keep"));
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("def.xml"))), definition);
}

void TestCliBadInput::renderDecodesDeclaredEncoding()
{
    if (OnServer()) QSKIP("reads no database");
    QTemporaryDir dir;
    // The declared ISO-8859-2 must be used to read the cell's two bytes. Success is an empty
    // standard error, "1\n" on standard output, exit 0 and page-1.png.
    WriteFile(dir.filePath(QStringLiteral("def.xml")),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<tables><table borderWidth=\"1px\" width=\"100%\">"
              "<row><col width=\"0\">\xb1\xe6</col></row></table></tables>\n");
    const Run run =
        Cli({QStringLiteral("render"), QStringLiteral("def.xml"), QStringLiteral("--png-dir"), QStringLiteral("pages")},
            dir.path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("1\n"));
    QCOMPARE(run.code, 0);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("pages/page-1.png"))));
}

void TestCliBadInput::generate_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    // The common prefix ends in a space, so each row's own options follow directly.
    const QString m1 = QStringLiteral("--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C --system 100 ");
    QTest::newRow("customer cover of the largest int")
        << m1 + "--level-diff 2000 --cover MEGRENDELOI --cover-height 2147483647 --connector K300::0:0"
        << "Invalid value. It must be between 1 and 10000. (eMnhCoverThickness)";
    QTest::newRow("monolithic base of the largest int")
        << m1 + "--level-diff 2000 --cover C160 --without-base 2147483647"
        << "The height of the monolite base modul must be greater than 0 and less than the level difference. "
           "(eMnhMBMHeight)";
    QTest::newRow("monolithic base above 10 m") << m1 + "--level-diff 20000 --cover C160 --without-base 10001"
                                                << "Invalid value. It must be between 1 and 10000. (eMnhMBMHeight)";
    QTest::newRow("level difference of the largest int")
        << m1 + "--level-diff 2147483647 --cover C160 --connector K300::0:0"
        << "Invalid value. It must be between 0 and 30000. (eMnhLevelDiff)";
    QTest::newRow("lower part as high as the level difference")
        << "--manufacturer M1 --weight-limit 5000 --wall 90 --jointing C --system AK --level-diff 2000 "
           "--lower-part 2000 --cover C160 --connector K300::0:0"
        << "The height of the lower part must be less than level difference. (eMnhLPHeight)";
    QTest::newRow("no outflow") << m1 + "--level-diff 2000 --cover C160"
                                << "No pipe connector unit specified for outflow. (cbMnhPCUType1)";
    QTest::newRow("same direction angle")
        << m1 + "--level-diff 2000 --cover C160 --connector K300::0:0 --connector K300::0:90 --connector K300::0:90"
        << "More connector units specified with the same direction angle. (eMnhPCUAngle3)";
    QTest::newRow("hole of the largest int")
        << "--manufacturer M2 --weight-limit 5000 --wall 90 --jointing C --system 100 --level-diff 2000 --cover C160 "
           "--base BH --connector K300::0:0 --hole LYUK:2147483647:2147483647:2147483647"
        << "HOLE center - Top cover edge distance is too big (eMnhMBCTD)";
    // A hole is taken only by a base module whose base module cover takes one; anywhere else it would
    // be dropped without a word.
    const QString m2 = QStringLiteral("--manufacturer M2 --weight-limit 5000 --wall 90 --jointing C --system 100 "
                                      "--level-diff 2000 --cover C160 --connector K300::0:0 ");
    QTest::newRow("hole on a base module whose cover takes none")
        << m2 + "--base BC --hole LYUK:200:300:400"
        << "the base module \"BC\" takes no base module cover with a hole; --hole is refused";
    QTest::newRow("custom hole on a base module whose cover takes none")
        << m2 + "--base BX --hole EGYEDI:::"
        << "the base module \"BX\" takes no base module cover with a hole; --hole is refused";
    QTest::newRow("hole without a base module")
        << m2 + "--hole LYUK:200:300:400"
        << "--hole needs --base: only a chosen base module can take a base module cover with a hole";
}

void TestCliBadInput::generate()
{
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    // The database is seeded from manhole_gen.sql.
    TestDatabase db(QStringList{QStringLiteral("manhole_gen.sql")});
    const QStringList before = StoredContent(db);
    const Run run = Cli(QStringList{QStringLiteral("generate"), QStringLiteral("--db"), db.fileName()} +
                            arguments.split(QLatin1Char(' ')),
                        db.dir());
    // The message must begin standard error right after the command's prefix, and every case ends
    // with 2.
    QVERIFY2(run.err.startsWith(QStringLiteral("kelvada-cli generate: ") + message), qPrintable(run.err));
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(StoredContent(db), before);
}

// A file that is no SQLite database (a server database is told apart by its URI).
void TestCliBadInput::unreadableDatabase_data()
{
    // Only the file engine has a file of its own that can be damaged.
    if (OnServer()) QSKIP("a file's own damage");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("not SQLite") << QByteArray(4096, 'x') << "file is not a database";
    // SQLite opens an empty file as an empty database, so the failure only shows at the first
    // query, on gyarto.
    QTest::newRow("empty") << QByteArray() << "no such table: gyarto";
    // The first 2048 bytes of the delivered database.
    QByteArray truncated = ReadAll(QStringLiteral(KELVADA_DELIVERED_DB));
    truncated.truncate(2048);
    QTest::newRow("truncated") << truncated << "(Error=\"SQLITE_";
}

void TestCliBadInput::unreadableDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pelkom.sdb"));
    WriteFile(file, content);
    const Run run =
        Cli({QStringLiteral("generate"), QStringLiteral("--db"), file, QStringLiteral("--manufacturer"),
             QStringLiteral("TORVA"), QStringLiteral("--weight-limit"), QStringLiteral("3000"),
             QStringLiteral("--system"), QStringLiteral("100"), QStringLiteral("--level-diff"), QStringLiteral("3500"),
             QStringLiteral("--wall"), QStringLiteral("90"), QStringLiteral("--jointing"), QStringLiteral("C"),
             QStringLiteral("--cover"), QStringLiteral("D400-625")},
            dir.path());
    QVERIFY2(run.err.contains(QStringLiteral("Database query error.")), qPrintable(run.err));
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("kelvada-cli generate: the database cannot be read")),
             qPrintable(run.err));
    // A read failure must not be reported as an unknown manufacturer.
    QVERIFY(!run.err.contains(QStringLiteral("unknown manufacturer")));
    QCOMPARE(run.code, 1);
    // The damaged file keeps its bytes.
    QCOMPARE(ReadAll(file), content);
}

// Every command that replaces a file whole refuses a target that is not a plain file of its own.
void TestCliBadInput::outputsOverSpecialFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    // Each command string ends with its output option, so the target is appended as that option's
    // value.
    const QStringList commands = {"export --project 1 --out",          "slk --project 1 --out",
                                  "summary --project 1 --xml",         "elevation --manhole 1 --png",
                                  "order --project 1 --json",          "order --section 1 --csv",
                                  "profile --section 1 --from M --png"};
    // Seven commands times three targets give 21 rows, named like "export over fifo".
    for (const QString& command : commands)
        for (const char* target : {"fifo", "linked", "folder"})
            QTest::newRow(
                qPrintable(command.section(QLatin1Char(' '), 0, 0) + QLatin1String(" over ") + QLatin1String(target)))
                << command << QString::fromLatin1(target);
}

void TestCliBadInput::outputsOverSpecialFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    TestDatabase db;
    // Project 1, section 1, manhole 1 and a halozatakna row, so the ids in the commands exist.
    db.exec(QStringLiteral("INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) "
                           "VALUES (1, 'P', 'TORVA', 'HUF', 1, 'HUF')"));
    db.exec(QStringLiteral("INSERT INTO szakasz (azon, projektazon, megnev, sulykorlat) VALUES (1, 1, 'S', 3000)"));
    db.exec(QStringLiteral("INSERT INTO akna (azon, projektazon, szakaszazon, megnev, rendszer, szintkul, "
                           "effszintkul) VALUES (1, 1, 1, 'M', '100', 2000, 2000)"));
    db.exec(QStringLiteral("INSERT INTO halozatakna (projektazon, szakaszazon, aknaazon, megnev, eszak, kelet, bszint) "
                           "VALUES (1, 1, 1, 'M', 0, 0, 102)"));
    QTemporaryDir dir;
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    WriteFile(dir.filePath(QStringLiteral("linked")), "keep");
    // "hardlink" shares "linked"'s file, so "linked" has a link count of 2 and counts as not a
    // file of its own.
    QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("linked"))).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("hardlink"))).constData()),
             0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QStringList before = Snapshot(dir.path());

    const QStringList arguments =
        QStringList{command.section(QLatin1Char(' '), 0, 0), QStringLiteral("--db"), db.fileName()} +
        command.section(QLatin1Char(' '), 1).split(QLatin1Char(' ')) + QStringList{target};
    const Run run = Cli(arguments, dir.path());
    // Either exit code is accepted, and either wording, for the non-regular targets or for the
    // hard-linked file.
    QVERIFY2(run.code == 1 || run.code == 2, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("is not a regular file")) ||
                 run.err.contains(QStringLiteral("has other hard links")),
             qPrintable(run.err));
    QCOMPARE(Snapshot(dir.path()), before);
    // "linked" still holds "keep", and so does "hardlink", which is the same file.
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("linked"))), QByteArray("keep"));
}

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestCliBadInput)
#include "tst_clibadinput.moc"
