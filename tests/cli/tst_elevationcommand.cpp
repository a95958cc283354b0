// kelvada-cli elevation: the drawing of a stored manhole written as PNG and SVG, and the refusals
// that leave no file behind.

#include "engines.h"
#include "filesizelimit.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace kelvada::test;

// Every test uses one database built from manhole_gen.sql with manhole 3 added in initTestCase.
class TestElevationCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Releases the shared database once all tests have run.
    void cleanupTestCase() { db_.reset(); }
    void writesPngAndSvg();
    void refusals_data();
    void refusals();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();

private:
    // exitCode stays -1, with out and err empty, when the command times out; it is also -1 after a
    // crash.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // fileSizeLimit: when not 0, the command runs under that file size limit, so its writes beyond it
    // fail as on a full disk.
    Run run(const QStringList& arguments, rlim_t fileSizeLimit = 0);
    std::unique_ptr<TestDatabase> db_;
};

void TestElevationCommand::initTestCase()
{
    db_ = std::make_unique<TestDatabase>(QStringList{QStringLiteral("manhole_gen.sql")});
    // Manhole 3 of project 1, section 1: surface 105.3 and bottom 101.83, a difference of 3.47 m,
    // stored as 3470.
    db_->exec(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev, bszint, fszint, szintkul, "
                             "effszintkul, rendszer, fenekelemnelkul) VALUES (1, 1, 3, 'MH 3', 105.3, 101.83, 3470, "
                             "3470, '100', 'N')"));
    // There are four module rows and two CSE connectors. The db column sums to 1+1+2+1 = 5 over
    // the modules, matching the "5 modules, 2 connectors" that is printed. The second connector
    // has 400 and 90, which appear as "fall 400 mm, 90°" in the SVG.
    db_->exec(QStringLiteral(
        "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod, "
        "db, cseatm, bukas, iranyszog, tomeg) VALUES "
        "(1, 1, 3, 'AF', 'C160', 'AF', 'C160', 1, 160, NULL, NULL, 100), "
        "(1, 1, 3, 'ASZ', 'T600', 'ASZ', 'T600', 1, NULL, NULL, NULL, 400), "
        "(1, 1, 3, 'AGY', 'S1000', 'AGY', 'S1000', 2, NULL, NULL, NULL, 740), "
        "(1, 1, 3, 'AFE', 'B800', 'AFE', 'B800', 1, NULL, NULL, NULL, 800), "
        "(1, 1, 3, 'CSE', 'K300', 'CSE', 'K300', 1, 300, 0, 0, 10), "
        "(1, 1, 3, 'CSE', 'K300', 'CSE', 'K300', 1, 300, 400, 90, 10)"));
}

TestElevationCommand::Run TestElevationCommand::run(const QStringList& arguments, rlim_t fileSizeLimit)
{
    QProcess process;
    if (fileSizeLimit != 0) LimitChildFileSize(process, fileSizeLimit);
    // The subcommand is prepended, so the tests pass only its options.
    process.start(QStringLiteral(KELVADA_CLI), QStringList{QStringLiteral("elevation")} + arguments);
    Run result;
    // After 60 s without an end, the empty result is returned.
    if (!process.waitForFinished(60000)) return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestElevationCommand::writesPngAndSvg()
{
    const QString png = db_->dir() + QStringLiteral("/mh3.png");
    const QString svg = db_->dir() + QStringLiteral("/mh3.svg");
    const Run r = run({"--db", db_->fileName(), "--manhole", "3", "--png", png, "--svg", svg, "--size", "600x900"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(r.err.isEmpty());
    QCOMPARE(r.out, QStringLiteral("MH 3: 5 modules, 2 connectors\n"));
    QImage image(png);
    // --size 600x900 sets the PNG's exact pixel size.
    QCOMPARE(image.size(), QSize(600, 900));
    // The pipes' blue and the outlines' black are there.
    int pipe = 0;
    int dark = 0;
    // Every second pixel in both directions is sampled, a quarter of the image. It counts exact
    // pipe-blue pixels and pixels with a grey value below 60.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            pipe += p == qRgb(170, 200, 235);
            dark += qGray(p) < 60;
        }
    QVERIFY(pipe > 20);
    QVERIFY(dark > 200);
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("Outflow, DN 300"));
    QVERIFY(text.contains("fall 400 mm, 90°"));
    // The surface level 105.3 is printed with two decimals.
    QVERIFY(text.contains("Surface 105.30 m"));
    QVERIFY(text.trimmed().endsWith("</svg>"));
}

void TestElevationCommand::refusals_data()
{
    // OUT stands for the output file, DB for the database, MISSING for a database file that is not there
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Bad or missing options and a database file that is not there exit with 2. A manhole that
    // does not exist and a path that cannot be written exit with 1.
    QTest::newRow("letters as id") << QStringList{"--db", "DB", "--manhole", "3x", "--png", "OUT"} << 2
                                   << "--manhole needs a positive whole number";
    QTest::newRow("negative id") << QStringList{"--db", "DB", "--manhole", "-3", "--png", "OUT"} << 2
                                 << "--manhole needs a positive whole number";
    QTest::newRow("no output") << QStringList{"--db", "DB", "--manhole", "3"} << 2 << "--png or --svg is required";
    QTest::newRow("no database file") << QStringList{"--db", "MISSING", "--manhole", "3", "--png", "OUT"} << 2
                                      << "not found";
    QTest::newRow("unknown manhole") << QStringList{"--db", "DB", "--manhole", "4", "--png", "OUT"} << 1
                                     << "no manhole with the identifier 4";
    // No folder can be created under /proc/none, so the write must fail.
    QTest::newRow("unwritable path") << QStringList{"--db", "DB", "--manhole", "3", "--png", "/proc/none/x.png"} << 1
                                     << "Cannot write";
}

void TestElevationCommand::refusals()
{
    QFETCH(QStringList, arguments);
    const QString out = db_->dir() + QStringLiteral("/kept.png");
    {
        QFile previous(out);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    for (QString& argument : arguments) {
        if (argument == QLatin1String("OUT")) argument = out;
        if (argument == QLatin1String("MISSING")) argument = db_->dir() + QStringLiteral("/missing.sdb");
        // DB is replaced wherever it occurs inside an argument; OUT and MISSING must match the
        // whole argument.
        argument.replace(QLatin1String("DB"), db_->fileName());
    }
    const Run r = run(arguments);
    QTEST(r.exitCode, "exitCode");
    QFETCH(QString, message);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The summary line goes to standard output only when a drawing was written.
    QVERIFY(r.out.isEmpty());
    // A refused run leaves the previous file as it was.
    QFile previous(out);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("previous"));
}

void TestElevationCommand::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("png") << QStringLiteral("--png");
    QTest::newRow("svg") << QStringLiteral("--svg");
}

void TestElevationCommand::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, option);
    constexpr rlim_t kLimit = 4096;
    const QString folder = db_->dir() + QStringLiteral("/limited") + option;
    QVERIFY(QDir().mkpath(folder));
    const QString out = folder + QStringLiteral("/kept");
    const QByteArray old("the previous drawing\n");
    WriteBytes(out, old);
    const QStringList arguments{"--db", db_->fileName(), "--manhole", "3", option, out};
    const Run r = run(arguments, kLimit);
    QCOMPARE(r.exitCode, 1);
    // The error names both the size failure and the path that could not be written.
    QVERIFY2(r.err.contains(FileTooLargeText()) && r.err.contains(out), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(ReadBytes(out), old);
    // No temporary or partial file is left beside the kept one.
    QCOMPARE(EntriesOf(folder), QStringList{QStringLiteral("kept")});
    // Without the limit the drawing is larger than the limit allowed.
    QCOMPARE(run(arguments).exitCode, 0);
    // The full drawing is larger than 4096 bytes, so the limited run really hit the limit.
    QVERIFY(QFileInfo(out).size() > qint64(kLimit));
}

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestElevationCommand)
#include "tst_elevationcommand.moc"
