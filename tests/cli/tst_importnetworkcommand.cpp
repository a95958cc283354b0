// kelvada-cli import-network as a batch user runs it: the section's id and the refusals, the JSON
// shape, the exit codes, a file of several networks, two CSV files and a connector map; whenever it
// stores nothing (--strict, unreadable files, no network, nothing accepted) the database file is
// byte for byte what it was.

#include "engines.h"
#include "filesizelimit.h"
#include "projectfixture.h"
#include "storedcontent.h"
#include "testdatabase.h"

#include "db/sqltext.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

// Outcome of one child-process run of the command-line executable. code stays −1 when the process
// times out or does not exit normally.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Starts the built executable (KELVADA_CLI) with the given arguments, not a shell, so each list
// entry reaches it as one argument, spaces and quotes included. After 120 s without finishing, it
// returns the empty Run with code −1. Both output streams are decoded as UTF-8.
Run Cli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KELVADA_CLI), args);
    Run run;
    if (!process.waitForFinished(120000)) return run;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Two networks: a street of two manholes and an outfall (refused: no outflow), and a single manhole.
const char* kTwoNetworks =
    "<?xml version=\"1.0\"?>\n"
    "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
    "  <Units><Metric linearUnit=\"meter\" elevationUnit=\"meter\" diameterUnit=\"millimeter\"/></Units>\n"
    "  <PipeNetworks>\n"
    "    <PipeNetwork name=\"Street\">\n"
    "      <Structs>\n"
    "        <Struct name=\"A&apos;1\" elevRim=\"103.50\"><Center>0 0</Center><Invert elev=\"101.00\" flowDir=\"out\" "
    "refPipe=\"P1\"/></Struct>\n"
    "        <Struct name=\"B;2\" elevRim=\"103.40\"><Center>0 40</Center>\n"
    "          <Invert elev=\"100.90\" flowDir=\"in\" refPipe=\"P1\"/><Invert elev=\"100.80\" flowDir=\"out\" "
    "refPipe=\"P2\"/></Struct>\n"
    "        <Struct name=\"Out\" elevRim=\"103.00\"><Center>0 80</Center><Invert elev=\"100.70\" flowDir=\"in\" "
    "refPipe=\"P2\"/></Struct>\n"
    "      </Structs>\n"
    "      <Pipes>\n"
    "        <Pipe name=\"P1\" refStart=\"A&apos;1\" refEnd=\"B;2\"><CircPipe diameter=\"315\" "
    "material=\"PVC\"/></Pipe>\n"
    "        <Pipe name=\"P2\" refStart=\"B;2\" refEnd=\"Out\"><CircPipe diameter=\"12\" "
    "material=\"Steinzeug\"/></Pipe>\n"
    "      </Pipes>\n"
    "    </PipeNetwork>\n"
    "    <PipeNetwork name=\"Yard\">\n"
    "      <Structs><Struct name=\"Y1\" elevRim=\"102.00\"><Center>0 0</Center><Invert elev=\"99.50\" "
    "refPipe=\"Q\"/></Struct></Structs>\n"
    "      <Pipes><Pipe name=\"Q\" refStart=\"Y1\" refEnd=\"Z\"><CircPipe diameter=\"400\" "
    "material=\"beton\"/></Pipe></Pipes>\n"
    "    </PipeNetwork>\n"
    "  </PipeNetworks>\n"
    "</LandXML>\n";

} // namespace

// The fixture database holds the project "Town" with the section "Old" and the template manhole
// T1. Every test works on a CopyOf that fixture, so imports never touch the shared one.
class TestImportNetworkCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;
    // Id of the fixture project. Imported sections are expected to belong to it.
    int project_ = 0;
    // Id of manhole T1, passed as --template-manhole by base().
    int template_ = 0;
    // Path of kTwoNetworks written into the fixture database's directory. storesNothing also
    // substitutes it for "NET".
    QString xml_;

    // A failing QVERIFY or QCOMPARE here returns only from this helper. The failure is recorded,
    // but the calling test carries on.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Arguments shared by most runs: the command, the database file and the template manhole id.
    QStringList base(const QString& db) const
    {
        return {QStringLiteral("import-network"), QStringLiteral("--db"), db, QStringLiteral("--template-manhole"),
                QString::number(template_)};
    }

private slots:
    // The fixture is seeded and its own connection closed before any test copies it or starts a
    // child process on a copy.
    void initTestCase()
    {
        db_ = std::make_unique<TestDatabase>();
        project_ = AddProject(*db_, QStringLiteral("Town"));
        const int section = AddSection(*db_, project_, QStringLiteral("Old"), 2800);
        template_ = AddManhole(*db_, project_, section, QStringLiteral("T1"), 3000);
        db_->dsCom().close();
        xml_ = db_->dir() + QStringLiteral("/net.xml");
        write(xml_, kTwoNetworks);
    }

    // Without --network, only the first network in the file ("Street") is imported. Standard
    // output is the new section id, then one "refused <name>: <reason>" line per refused
    // structure. A'1 is the only stored manhole: B;2 fails on P2's material and Out on its missing
    // outflow. The section takes the network's name and the template's project, and &apos; is
    // stored as a plain quote.
    void storesTheFirstNetwork()
    {
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const Run run = Cli(base(db.fileName()) + QStringList{"--in", xml_});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const int section = lines[0].toInt();
        QVERIFY(section > 0);
        QCOMPARE(lines[1],
                 QStringLiteral("refused B;2: The material \"Steinzeug\" of the pipe \"P2\" maps to no connector."));
        QCOMPARE(lines[2], QStringLiteral("refused Out: The structure has no outflow pipe."));
        QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT megnev, projektazon FROM szakasz WHERE azon=%d"), section)),
                 QStringList{QStringLiteral("Street|%1").arg(project_)});
        QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT megnev FROM akna WHERE szakaszazon=%d"), section)),
                 QStringList{"A'1"});
    }

    // The map's row "Steinzeug;*;HOZOTT" matches that material at any diameter, so B;2 is accepted
    // and two manholes are stored. --section names the section, with its quotes kept.
    void jsonWithMapNetworkAndSection()
    {
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const QString map = db.dir() + QStringLiteral("/map.csv");
        write(map, "material;diameter;code\nSteinzeug;*;HOZOTT\n");
        const Run run = Cli(base(db.fileName()) +
                            QStringList{"--in", xml_, "--connector-map", map, "--section", "Main \"1\"", "--json"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const int section = json.value(QStringLiteral("section")).toInt();
        QVERIFY(section > 0);
        const QJsonArray manholes = json.value(QStringLiteral("manholes")).toArray();
        QCOMPARE(manholes.size(), 2);
        QCOMPARE(manholes[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("B;2"));
        const int id = manholes[1].toObject().value(QStringLiteral("id")).toInt();
        // manholes[1] is B;2. Its id must point to a manhole stored in the section named by
        // --section.
        QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT a.megnev, s.megnev FROM akna a JOIN szakasz s ON "
                                                   "s.azon=a.szakaszazon WHERE a.azon=%d"),
                                    id)),
                 QStringList{"B;2|Main \"1\""});
        // The mapped customer's connector takes the pipe's diameter.
        QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT elemkod, cseatm FROM aknaelem WHERE aknaazon=%d AND "
                                                   "tipuskod='CSE' ORDER BY azon"),
                                    id)),
                 (QStringList{"HOZOTT 12|12.0", "KG315|315.0"}));
        QCOMPARE(json.value(QStringLiteral("refused")).toArray(),
                 (QJsonArray{QJsonObject{{"name", "Out"}, {"reason", "The structure has no outflow pipe."}}}));
        // QJsonObject keeps its keys sorted, so this comparison also proves the object has no
        // other keys.
        QCOMPARE(json.keys(), (QStringList{"manholes", "refused", "section"}));

        // A second import into the same copy picks the "Yard" network by name. Y1 is accepted and
        // nothing is refused, although its invert has no flowDir and its pipe Q ends at Z, which
        // is not in the file.
        const Run yard = Cli(base(db.fileName()) + QStringList{"--in", xml_, "--network", "Yard", "--json"});
        QVERIFY2(yard.code == 0, qPrintable(yard.err));
        const QJsonObject yardJson = QJsonDocument::fromJson(yard.out.toUtf8()).object();
        QCOMPARE(yardJson.value(QStringLiteral("refused")).toArray(), QJsonArray{});
        QCOMPARE(yardJson.value(QStringLiteral("manholes")).toArray().size(), 1);
    }

    // A network read from two CSV files. The structures file has a header row and uses decimal
    // commas; the pipes file has no header. The section is named after the structures file's base
    // name, "survey". K2 has only an inflow, so it is refused.
    void twoCsvFiles()
    {
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const QString structures = db.dir() + QStringLiteral("/survey.csv");
        const QString pipes = db.dir() + QStringLiteral("/pipes.csv");
        write(structures, "name;northing;easting;rim\nK1;0;0;103,50\nK2;0;40;103,40\n");
        write(pipes, "P1;K1;K2;315;PVC;101,00;100,90\n");
        const Run run = Cli(base(db.fileName()) + QStringList{"--in", structures, "--in", pipes});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const int section = run.out.section(QLatin1Char('\n'), 0, 0).toInt();
        QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT megnev FROM szakasz WHERE azon=%d"), section)),
                 QStringList{"survey"});
        QCOMPARE(run.out, QStringLiteral("%1\nrefused K2: The structure has no outflow pipe.\n").arg(section));
    }

    // Nothing stored: exit code 1 and the database file unchanged to the byte.
    void storesNothing_data()
    {
        // The arguments may hold the placeholders NET (the LandXML file) and DIR (the copy's
        // directory). The expected standard error may also hold DIR. storesNothing replaces both
        // before running.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Under --strict, any refusal stops storing. The refused lines still go to standard
        // output, and the count of refused structures (2) goes to standard error.
        QTest::newRow("strict")
            << QStringList{"--in", "NET", "--strict"}
            << "refused B;2: The material \"Steinzeug\" of the pipe \"P2\" maps to no "
               "connector.\nrefused Out: The structure has no outflow pipe.\n"
            << "kelvada-cli import-network: 2 structures refused; with --strict nothing was stored\n";
        // In the JSON form, the refusals are listed, manholes is empty and section is null.
        QTest::newRow("strict json")
            << QStringList{"--in", "NET", "--strict", "--json", "--network", "Street"}
            << "{\"manholes\":[],\"refused\":[{\"name\":\"B;2\",\"reason\":\"The material \\\"Steinzeug\\\" of the "
               "pipe \\\"P2\\\" maps to no connector.\"},{\"name\":\"Out\",\"reason\":\"The structure has no "
               "outflow pipe.\"}],\"section\":null}\n"
            << "kelvada-cli import-network: 2 structures refused; with --strict nothing was stored\n";
        QTest::newRow("no such network") << QStringList{"--in", "NET", "--network", "Nowhere"} << ""
                                         << "kelvada-cli import-network: The file holds no pipe network named "
                                            "\"Nowhere\". Nothing was imported.\n";
        QTest::newRow("missing file") << QStringList{"--in", "DIR/none.xml"} << ""
                                      << "kelvada-cli import-network: The file \"DIR/none.xml\" does not exist.\n";
        QTest::newRow("a folder") << QStringList{"--in", "DIR"} << ""
                                  << "kelvada-cli import-network: The file \"DIR\" is not a regular file of at most "
                                     "32 MB. Nothing was imported.\n";
        QTest::newRow("entities") << QStringList{"--in", "DIR/bomb.xml"} << ""
                                  << "kelvada-cli import-network: Line 2: the file declares a document type or "
                                     "entities, which are never read. Nothing was imported.\n";
        // outfall.csv holds the structure O and the pipe P from X into O, so O has no outflow.
        // This error is reported with the prefix "error:", and its two sentences are joined by
        // "|".
        QTest::newRow("nothing accepted")
            << QStringList{"--in", "DIR/outfall.csv"} << "refused O: The structure has no outflow pipe.\n"
            << "error: No structure of the network can become a manhole.|Nothing was "
               "imported.\n";
        QTest::newRow("bad connector map")
            << QStringList{"--in", "NET", "--connector-map", "DIR/badmap.csv"} << ""
            << "kelvada-cli import-network: Line 1 of the connector map: expected material;diameter;connector code. "
               "Nothing was imported.\n";
    }
    // The input files are written into each copy's directory before the placeholders are replaced.
    // The copy's connection is closed before StoredContent takes its snapshot. Every row must exit
    // with 1, print exactly the expected output and errors, and leave the stored content as it
    // was.
    void storesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, err);
        TestDatabase db(TestDatabase::CopyOf{*db_});
        write(db.dir() + QStringLiteral("/bomb.xml"),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
              "<LandXML><PipeNetworks><PipeNetwork name=\"&b;\"/></PipeNetworks></LandXML>");
        write(db.dir() + QStringLiteral("/outfall.csv"), "O;0;0;100\nP;X;O;315;PVC;99;98\n");
        write(db.dir() + QStringLiteral("/badmap.csv"), "PVC;315\n");
        arguments.replaceInStrings(QStringLiteral("NET"), xml_);
        arguments.replaceInStrings(QStringLiteral("DIR"), db.dir());
        err.replace(QStringLiteral("DIR"), db.dir());
        db.dsCom().close();
        const QStringList before = StoredContent(db);
        const Run run = Cli(base(db.fileName()) + arguments);
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
        QCOMPARE(StoredContent(db), before);
    }

    // A database that cannot grow (a full disk): the update error, exit code 1, the file unchanged.
    void databaseFailure()
    {
        // The server writes its own files: a limit on the client's file size does not reach them.
        if (OnServer()) QSKIP("a full disk under the file");
        // The copy's connection is closed before its bytes are read and the child writes.
        TestDatabase db(TestDatabase::CopyOf{*db_});
        db.dsCom().close();
        const QString network = db.dir() + QStringLiteral("/long.csv");
        QByteArray csv;
        // 301 structures, N0 to N300, each 40 apart, with rims falling by 0.01 (N1 is at 102.99).
        // The numbers are formatted with decimal points.
        for (int i = 0; i <= 300; ++i)
            csv += QStringLiteral("N%1;0;%2;%3\n").arg(i).arg(i * 40).arg(103.0 - i * 0.01, 0, 'f', 2).toUtf8();
        // 300 pipes chain N_i to N_{i+1}, with inverts of 100.50 − 0.02·i at the start and 0.01
        // lower at the end. For example, P1 runs N1 to N2 from 100.48 to 100.47. The network is
        // long enough for storing it to need a larger database file.
        for (int i = 0; i < 300; ++i)
            csv += QStringLiteral("P%1;N%1;N%2;315;PVC;%3;%4\n")
                       .arg(i)
                       .arg(i + 1)
                       .arg(100.5 - i * 0.02, 0, 'f', 2)
                       .arg(100.49 - i * 0.02, 0, 'f', 2)
                       .toUtf8();
        write(network, csv);
        const QByteArray before = FileBytes(db.fileName());
        QProcess process;
        // The child may not write a file larger than the database is now, so any growth of the
        // file fails. The test expects exit 1, an error starting with "Database update error." and
        // identical bytes.
        LimitChildFileSize(process, static_cast<rlim_t>(before.size()));
        process.start(QStringLiteral(KELVADA_CLI), base(db.fileName()) + QStringList{"--in", network});
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.startsWith(QStringLiteral("error: Database update error.")), qPrintable(err));
        QCOMPARE(FileBytes(db.fileName()), before);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no input") << QStringList{"--template-manhole", "1"} << "--in is required";
        QTest::newRow("no template") << QStringList{"--in", "x.xml"} << "--template-manhole is required";
        QTest::newRow("bad template id") << QStringList{"--template-manhole", "x", "--in", "x.xml"}
                                         << "--template-manhole needs a non-negative whole number, got \"x\"";
        QTest::newRow("no such manhole") << QStringList{"--template-manhole", "999", "--in", "x.xml"}
                                         << "no manhole 999";
    }
    // Runs without base(), so each row supplies its own --template-manhole and --in. Exit code 2,
    // an empty standard output, and a standard error whose first line is exactly the prefix plus
    // the message. Manhole 999 does not exist in the fixture.
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const Run run = Cli(QStringList{"import-network", "--db", db.fileName()} + arguments);
        QCOMPARE(run.code, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(QStringLiteral("kelvada-cli import-network: ") + message + QLatin1Char('\n')),
                 qPrintable(run.err));
    }
};

KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestImportNetworkCommand)
#include "tst_importnetworkcommand.moc"
