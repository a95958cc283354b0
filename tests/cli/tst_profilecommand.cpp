// kelvada-cli profile: the profile of a flow path of an imported section written as PNG and SVG, the
// path it took, and the exit codes: 1 for a section without a network, a name the network does not
// hold and an output that cannot be written (the previous file kept), 2 for bad arguments.

#include "engines.h"
#include "filesizelimit.h"
#include "projectfixture.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace kelvada::test;

namespace {

// Outcome of one CLI run; code stays -1 on a timeout or a crash.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs kelvada-cli with the arguments, optionally under a file size limit; if it has not finished
// within two minutes, the empty Run with code -1 is returned and no output is read.
Run Cli(const QStringList& args, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    if (fileSizeLimit != 0) LimitChildFileSize(process, fileSizeLimit);
    process.start(QStringLiteral(KELVADA_CLI), args);
    Run run;
    if (!process.waitForFinished(120000)) return run;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// A street A'1 -> B;2 -> Out, and Out's outflow to a structure the file does not hold.
const char* kStreet =
    "<?xml version=\"1.0\"?>\n"
    "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\"><Units><Metric/></Units><PipeNetworks>\n"
    "<PipeNetwork name=\"Street\"><Structs>\n"
    "<Struct name=\"A&apos;1 ő\" elevRim=\"103.50\"><Center>0 0</Center><Invert elev=\"101.00\" refPipe=\"P1\"/>"
    "</Struct>\n"
    "<Struct name=\"B;2\" elevRim=\"103.40\"><Center>0 40</Center><Invert elev=\"100.90\" refPipe=\"P1\"/>"
    "<Invert elev=\"100.80\" refPipe=\"P2\"/></Struct>\n"
    "<Struct name=\"Out\" elevRim=\"103.00\"><Center>30 80</Center><Invert elev=\"100.70\" refPipe=\"P2\"/>"
    "<Invert elev=\"100.60\" refPipe=\"P3\"/></Struct>\n"
    "</Structs><Pipes>\n"
    "<Pipe name=\"P1\" refStart=\"A&apos;1 ő\" refEnd=\"B;2\"><CircPipe diameter=\"315\" material=\"PVC\"/></Pipe>\n"
    "<Pipe name=\"P2\" refStart=\"B;2\" refEnd=\"Out\"><CircPipe diameter=\"315\" material=\"PVC\"/></Pipe>\n"
    "<Pipe name=\"P3\" refStart=\"Out\" refEnd=\"River\"><CircPipe diameter=\"315\" material=\"PVC\"/></Pipe>\n"
    "</Pipes></PipeNetwork></PipeNetworks></LandXML>\n";

} // namespace

class TestProfileCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;
    // A section added directly rather than imported, so it holds no pipe network; the refusals
    // rows reach it through the OLD placeholder.
    int oldSection_ = 0;
    // Id of the section made by import-network, read from the first line of its standard output.
    int section_ = 0;

    // Arguments shared by the profile runs on the imported section, starting the path at the
    // structure named by from.
    QStringList base(const QString& from) const
    {
        return {QStringLiteral("profile"),
                QStringLiteral("--db"),
                db_->fileName(),
                QStringLiteral("--section"),
                QString::number(section_),
                QStringLiteral("--from"),
                from};
    }

private slots:
    void initTestCase()
    {
        db_ = std::make_unique<TestDatabase>();
        const int project = AddProject(*db_, QStringLiteral("Town"));
        oldSection_ = AddSection(*db_, project, QStringLiteral("Old"), 2800);
        const int tmpl = AddManhole(*db_, project, oldSection_, QStringLiteral("T1"), 3000);
        // Closed before the child process opens the same database file.
        db_->dsCom().close();
        const QString xml = db_->dir() + QStringLiteral("/street.xml");
        QFile file(xml);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kStreet);
        file.close();
        // Imports the street, using the manhole just added as the template for the new manholes.
        const Run run =
            Cli({"import-network", "--db", db_->fileName(), "--template-manhole", QString::number(tmpl), "--in", xml});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Takes the first output line; text that is not a number gives 0 and fails the check that
        // follows.
        section_ = run.out.section(QLatin1Char('\n'), 0, 0).toInt();
        QVERIFY(section_ > 0);
    }
    void cleanupTestCase() { db_.reset(); }

    void writesPngAndSvg()
    {
        const QString png = db_->dir() + QStringLiteral("/p.png");
        const QString svg = db_->dir() + QStringLiteral("/p.svg");
        // The start name is the XML name A&apos;1 ő after unescaping, so it tests an apostrophe
        // and a non-ASCII letter, and B;2 along the path tests a semicolon.
        const Run run =
            Cli(base(QStringLiteral("A'1 ő")) + QStringList{"--png", png, "--svg", svg, "--size", "1200x700"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        // The length follows from the centres: A (0,0) to B (0,40) is 40 m, and B to Out (30,80)
        // is the square root of 30² + 40² = 50 m, giving 90.00 m; the stop at River is reported on
        // standard output while standard error stays empty.
        QCOMPARE(run.out, QStringLiteral("A'1 ő -> B;2 -> Out: 90.00 m\nThe pipe \"P3\" leads to \"River\", which is "
                                         "missing from the network or not unique; the path stops there.\n"));
        // The PNG must have exactly the pixel size given with --size.
        QCOMPARE(QImage(png).size(), QSize(1200, 700));
        QFile drawing(svg);
        QVERIFY(drawing.open(QIODevice::ReadOnly));
        const QByteArray text = drawing.readAll();
        QVERIFY(text.contains("<svg"));
        // The structure name must appear in the SVG text.
        QVERIFY(text.contains("B;2"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // SECTION, OLD and OUT are placeholders that refusals() replaces before the run.
        QTest::newRow("unknown name") << QStringList{"--section", "SECTION", "--from", "Z", "--png", "OUT"} << 1
                                      << "The network has no structure named \"Z\", or more than one.";
        QTest::newRow("section without a network")
            << QStringList{"--section", "OLD", "--from", "T1", "--png", "OUT"} << 1
            << "The section keeps no pipe network: only sections imported from a pipe network have one.";
        QTest::newRow("no such section") << QStringList{"--section", "999", "--from", "Out", "--png", "OUT"} << 1
                                         << "no section with the identifier 999";
        QTest::newRow("no start") << QStringList{"--section", "SECTION", "--png", "OUT"} << 2 << "--from is required";
        QTest::newRow("no output") << QStringList{"--section", "SECTION", "--from", "Out"} << 2
                                   << "--png or --svg is required";
        QTest::newRow("section not a number") << QStringList{"--section", "x", "--from", "Out", "--png", "OUT"} << 2
                                              << "--section needs a positive whole number";
        // A size that is too small is refused as a bad argument with exit code 2, not as a drawing
        // failure.
        QTest::newRow("size too small") << QStringList{"--section", "SECTION", "--from", "Out",
                                                       "--png",     "OUT",     "--size", "10x10"}
                                        << 2 << "--size needs WIDTHxHEIGHT";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Written again before each row; every refusal, whether exit 1 or 2, must leave these
        // bytes as they are.
        const QString out = db_->dir() + QStringLiteral("/kept.png");
        {
            QFile previous(out);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("previous");
        }
        for (QString& argument : arguments) {
            if (argument == QLatin1String("OUT")) argument = out;
            if (argument == QLatin1String("SECTION")) argument = QString::number(section_);
            if (argument == QLatin1String("OLD")) argument = QString::number(oldSection_);
        }
        const Run run = Cli(QStringList{"profile", "--db", db_->fileName()} + arguments);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refused run prints nothing to standard output.
        QCOMPARE(run.out, QString());
        QFile previous(out);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("previous"));
    }

    void failedWriteKeepsTheOldFile()
    {
        // A folder of its own, so the list of its entries can only hold the kept file.
        const QString folder = db_->dir() + QStringLiteral("/limited");
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + QStringLiteral("/kept.png");
        {
            QFile previous(out);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("the previous drawing\n");
        }
        // Starts at B;2 and gives a 4096-byte limit, which the written PNG must exceed for the run
        // to fail.
        const Run run = Cli(base(QStringLiteral("B;2")) + QStringList{"--png", out}, 4096);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(FileTooLargeText()) && run.err.contains(out), qPrintable(run.err));
        // No partial or temporary file may remain beside the kept drawing.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.png")});
        QFile previous(out);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("the previous drawing\n"));
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestProfileCommand)
#include "tst_profilecommand.moc"
