// Reading pipe networks: LandXML as two exporters write it (prefixes, namespaces, element orders),
// units, several networks, values that are no numbers, the refusals of a document type, entities,
// too many elements and files that are no regular files; the CSV survey in one file or two.

#include "projects/networkfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kelvada;

namespace {

// A network as written by one family of exporters: default namespace, Units first, Center before
// the inverts, material on CircPipe.
const char* kExporterA = R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
  <Units><Metric linearUnit="meter" elevationUnit="meter" diameterUnit="millimeter"/></Units>
  <PipeNetworks>
    <PipeNetwork name="Main street" pipeNetType="sanitary">
      <Structs>
        <Struct name="S1" elevRim="105.30">
          <Center>1000.0 2000.0</Center>
          <Invert elev="102.85" flowDir="out" refPipe="P1"/>
        </Struct>
        <Struct name="S2" elevRim="104.90">
          <Center>1000.0 2040.0</Center>
          <Invert elev="102.60" flowDir="in" refPipe="P1"/>
          <Invert elev="102.55" flowDir="out" refPipe="P2"/>
        </Struct>
      </Structs>
      <Pipes>
        <Pipe name="P1" refStart="S1" refEnd="S2" length="40">
          <CircPipe diameter="315" material="PVC" thickness="7.7"/>
        </Pipe>
        <Pipe name="P2" refStart="S2" refEnd="S3">
          <CircPipe diameter="400" material="Concrete"/>
        </Pipe>
      </Pipes>
    </PipeNetwork>
  </PipeNetworks>
</LandXML>
)";

// Another family: a prefixed namespace, Pipes before Structs, Units after the networks, inverts
// before the centre, no flowDir (the pipe's direction decides), the material in the pipe's desc.
const char* kExporterB = R"(<?xml version="1.0"?>
<lx:LandXML xmlns:lx="http://www.landxml.org/schema/LandXML-1.1" version="1.1">
  <lx:PipeNetworks>
    <lx:PipeNetwork name="Main street">
      <lx:Pipes>
        <lx:Pipe name="P2" refStart="S2" refEnd="S3" desc="Concrete"><lx:CircPipe diameter="400"/></lx:Pipe>
        <lx:Pipe name="P1" refStart="S1" refEnd="S2" desc="PVC"><lx:CircPipe diameter="315"/></lx:Pipe>
      </lx:Pipes>
      <lx:Structs>
        <lx:Struct elevRim="105.30" name="S1">
          <lx:Invert refPipe="P1" elev="102.85"/>
          <lx:Center>1000.0 2000.0</lx:Center>
        </lx:Struct>
        <lx:Struct name="S2" elevRim="104.90">
          <lx:Invert refPipe="P1" elev="102.60"/>
          <lx:Invert refPipe="P2" elev="102.55"/>
          <lx:Center>
            1000.0   2040.0
          </lx:Center>
        </lx:Struct>
      </lx:Structs>
    </lx:PipeNetwork>
  </lx:PipeNetworks>
  <lx:Units><lx:Metric linearUnit="meter" elevationUnit="meter" diameterUnit="millimeter"/></lx:Units>
</lx:LandXML>
)";

QByteArray Network(const QByteArray& units, const QByteArray& body)
{
    return "<?xml version=\"1.0\"?><LandXML><Units>" + units + "</Units><PipeNetworks><PipeNetwork name=\"N\">" + body +
           "</PipeNetwork></PipeNetworks></LandXML>";
}

// "name rim northing easting | pipe:level:dir ..." of every structure, and "name from>to diameter
// material" of every pipe, so that two readings can be compared as text.
QStringList Describe(const TPipeNetwork& n)
{
    auto value = [](const TNetworkValue& v) {
        switch (v.state) {
        case TNetworkValue::State::Missing:
            return QStringLiteral("-");
        case TNetworkValue::State::Invalid:
            return QStringLiteral("bad");
        default:
            return QString::number(v.value, 'f', 4);
        }
    };
    QStringList lines;
    for (const TNetworkStructure& s : n.structures) {
        QString line = s.name + QLatin1Char(' ') + value(s.rim) + QLatin1Char(' ') + value(s.northing) +
                       QLatin1Char(' ') + value(s.easting);
        for (const TNetworkInvert& i : s.inverts)
            line += QStringLiteral(" %1:%2:%3")
                        .arg(i.pipe, value(i.level),
                             i.dir == TFlowDir::In    ? QStringLiteral("in")
                             : i.dir == TFlowDir::Out ? QStringLiteral("out")
                                                      : QStringLiteral("?"));
        lines << line;
    }
    QStringList pipes;
    for (const TNetworkPipe& p : n.pipes)
        pipes << QStringLiteral("%1 %2>%3 %4 %5").arg(p.name, p.from, p.to, value(p.diameter), p.material);
    pipes.sort();
    return lines + pipes;
}

} // namespace

class TestNetworkFile : public QObject {
    Q_OBJECT

private slots:
    void twoExportersReadAlike()
    {
        const TNetworkFile a = ParseLandXml(kExporterA);
        const TNetworkFile b = ParseLandXml(kExporterB);
        QVERIFY2(a.ok(), qPrintable(a.error));
        QVERIFY2(b.ok(), qPrintable(b.error));
        QCOMPARE(a.names(), QStringList{"Main street"});
        const QStringList expected{
            "S1 105.3000 1000.0000 2000.0000 P1:102.8500:out",
            "S2 104.9000 1000.0000 2040.0000 P1:102.6000:in P2:102.5500:out",
            "P1 S1>S2 315.0000 PVC",
            "P2 S2>S3 400.0000 Concrete",
        };
        QCOMPARE(Describe(a.networks.front()), expected);
        // Without flowDir the direction is left to the pipe, which the conversion reads.
        QStringList fromB = Describe(b.networks.front());
        fromB.replaceInStrings(QStringLiteral(":?"), QStringLiteral(""));
        QStringList withoutDirs = expected;
        withoutDirs.replaceInStrings(QStringLiteral(":out"), QStringLiteral(""));
        withoutDirs.replaceInStrings(QStringLiteral(":in"), QStringLiteral(""));
        QCOMPARE(fromB, withoutDirs);
    }

    void units_data()
    {
        QTest::addColumn<QByteArray>("units");
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QString>("pipe");
        QTest::newRow("metric defaults") << QByteArray("<Metric/>") << "S 100.0000 10.0000 20.0000 P:90.0000:?"
                                         << "P S>T 12.0000 PVC";
        QTest::newRow("imperial defaults: feet and inches")
            << QByteArray("<Imperial/>") << "S 30.4800 3.0480 6.0960 P:27.4320:?"
            << "P S>T 304.8000 PVC";
        QTest::newRow("US survey foot")
            << QByteArray(
                   "<Imperial linearUnit=\"USSurveyFoot\" elevationUnit=\"USSurveyFoot\" diameterUnit=\"inch\"/>")
            << "S 30.4801 3.0480 6.0960 P:27.4321:?"
            << "P S>T 304.8000 PVC";
        QTest::newRow("millimetres and centimetres")
            << QByteArray(
                   "<Metric linearUnit=\"millimeter\" elevationUnit=\"centimeter\" diameterUnit=\"centimeter\"/>")
            << "S 1.0000 0.0100 0.0200 P:0.9000:?"
            << "P S>T 120.0000 PVC";
    }
    void units()
    {
        QFETCH(QByteArray, units);
        QFETCH(QString, structure);
        QFETCH(QString, pipe);
        const QByteArray body = "<Structs><Struct name=\"S\" elevRim=\"100\"><Center>10 20</Center>"
                                "<Invert elev=\"90\" refPipe=\"P\"/></Struct></Structs>"
                                "<Pipes><Pipe name=\"P\" refStart=\"S\" refEnd=\"T\"><CircPipe diameter=\"12\" "
                                "material=\"PVC\"/></Pipe></Pipes>";
        const TNetworkFile file = ParseLandXml(Network(units, body));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(Describe(file.networks.front()), (QStringList{structure, pipe}));
    }

    void severalNetworks()
    {
        const TNetworkFile file = ParseLandXml(
            "<LandXML><PipeNetworks><PipeNetwork name=\"North\"><Structs><Struct name=\"A\"/></Structs></PipeNetwork>"
            "<PipeNetwork name=\"South\"><Structs><Struct name=\"B\"/><Struct name=\"C\"/></Structs></PipeNetwork>"
            "</PipeNetworks></LandXML>");
        QVERIFY(file.ok());
        QCOMPARE(file.names(), (QStringList{"North", "South"}));
        QCOMPARE(file.find(QString())->name, QStringLiteral("North"));
        QCOMPARE(file.find(QStringLiteral("South"))->structures.size(), size_t(2));
        QVERIFY(!file.find(QStringLiteral("East")));
    }

    // A value that is no finite number never reaches a computation: it is kept as invalid.
    void valuesThatAreNoNumbers_data()
    {
        QTest::addColumn<QByteArray>("rim");
        QTest::addColumn<QByteArray>("center");
        QTest::addColumn<QByteArray>("diameter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("infinite rim") << QByteArray("INF") << QByteArray("1 2") << QByteArray("300")
                                      << "S bad 1.0000 2.0000|P S>T 300.0000 PVC";
        QTest::newRow("nan rim") << QByteArray("NaN") << QByteArray("1 2") << QByteArray("300")
                                 << "S bad 1.0000 2.0000|P S>T 300.0000 PVC";
        QTest::newRow("missing rim") << QByteArray() << QByteArray("1 2") << QByteArray("300")
                                     << "S - 1.0000 2.0000|P S>T 300.0000 PVC";
        QTest::newRow("one coordinate") << QByteArray("1") << QByteArray("7") << QByteArray("300")
                                        << "S 1.0000 bad bad|P S>T 300.0000 PVC";
        QTest::newRow("text diameter") << QByteArray("1") << QByteArray("1 2") << QByteArray("DN300")
                                       << "S 1.0000 1.0000 2.0000|P S>T bad PVC";
        // Finite in the file, infinite once turned into millimetres.
        QTest::newRow("diameter overflowing its unit")
            << QByteArray("1") << QByteArray("1 2") << QByteArray("1e307") << "S 1.0000 1.0000 2.0000|P S>T bad PVC";
    }
    void valuesThatAreNoNumbers()
    {
        QFETCH(QByteArray, rim);
        QFETCH(QByteArray, center);
        QFETCH(QByteArray, diameter);
        QFETCH(QString, expected);
        QByteArray structure = "<Struct name=\"S\"";
        if (!rim.isEmpty()) structure += " elevRim=\"" + rim + "\"";
        structure += "><Center>" + center + "</Center></Struct>";
        const TNetworkFile file = ParseLandXml(Network(
            "<Metric diameterUnit=\"meter\"/>", "<Structs>" + structure +
                                                    "</Structs><Pipes><Pipe name=\"P\" refStart=\"S\" refEnd=\"T\">"
                                                    "<CircPipe material=\"PVC\" diameter=\"" +
                                                    diameter + "\"/></Pipe></Pipes>"));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QStringList got = Describe(file.networks.front());
        // The file gives the diameter in metres.
        got.replaceInStrings(QStringLiteral("300000.0000"), QStringLiteral("300.0000"));
        QCOMPARE(got.join(QLatin1Char('|')), expected);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        const QString dtd = QStringLiteral(
            "Line %1: the file declares a document type or entities, which are never read.|Nothing was imported.");
        QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n"
                                                   "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
                                                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                                                   "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                                                   "]>\n<LandXML><PipeNetworks><PipeNetwork name=\"&d;\"/>"
                                                   "</PipeNetworks></LandXML>")
                                     << dtd.arg(7);
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                          "<LandXML><PipeNetworks><PipeNetwork name=\"&x;\"/></PipeNetworks></LandXML>")
            << dtd.arg(2);
        QTest::newRow("external document type")
            << QByteArray("<!DOCTYPE LandXML SYSTEM \"http://example.invalid/landxml.dtd\">\n<LandXML/>") << dtd.arg(1);
        QTest::newRow("undeclared entity")
            << QByteArray("<LandXML><PipeNetworks><PipeNetwork name=\"&x;\"/></PipeNetworks></LandXML>")
            << "Line 1, column 45: the file is not well-formed XML (Entity 'x' not declared.).|Nothing was imported.";
        QTest::newRow("not closed") << QByteArray("<LandXML><PipeNetworks><PipeNetwork name=\"N\">")
                                    << "Line 1, column 45: the file is not well-formed XML (Premature end of "
                                       "document.).|Nothing was imported.";
        QTest::newRow("no network") << QByteArray("<LandXML><Surfaces/></LandXML>")
                                    << "The file holds no pipe network.|Nothing was imported.";
        QTest::newRow("unknown unit") << Network("<Metric linearUnit=\"furlong\"/>", "")
                                      << "The unit \"furlong\" is not known.|Nothing was imported.";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        const TNetworkFile file = ParseLandXml(xml);
        QCOMPARE(file.error, error);
        QVERIFY(file.networks.empty());
    }

    void elementsAreCounted()
    {
        QByteArray xml = "<LandXML><PipeNetworks><PipeNetwork name=\"N\"><Structs>";
        const QByteArray element = "<a/>";
        // Four elements are already open.
        xml += element.repeated(kMaxNetworkElements - 4);
        const QByteArray end = "</Structs></PipeNetwork></PipeNetworks></LandXML>";
        QVERIFY(ParseLandXml(xml + end).ok());
        const TNetworkFile refused = ParseLandXml(xml + element + end);
        QCOMPARE(refused.error, QStringLiteral("The file holds more than 1000000 elements.|Nothing was imported."));
    }

    void csvSurvey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("error");
        const QStringList street{
            "S1 105.3000 1000.0000 2000.0000 P1:102.8500:out",
            "S2 104.9000 1000.0000 2040.0000 P1:102.6000:in P2:102.5500:out",
            "P1 S1>S2 315.0000 PVC",
            "P2 S2>S3 400.0000 beton",
        };
        QTest::newRow("two blocks with headers")
            << "name;northing;easting;rim\nS1;1000;2000;105.30\nS2;1000;2040;104,90\n\n"
               "pipe;from;to;diameter;material;invert from;invert to\nP1;S1;S2;315;PVC;102.85;102.60\n"
               "P2;S2;S3;400;beton;102,55;102.40\n"
            << street << "";
        QTest::newRow("pipes first, tabs, no headers")
            << "P1\tS1\tS2\t315\tPVC\t102.85\t102.60\r\nP2\tS2\tS3\t400\tbeton\t102.55\t102.40\r\n"
               "S1\t1000\t2000\t105.30\r\nS2\t1000\t2040\t104.90\r\n"
            << street << "";
        QTest::newRow("missing rim kept as missing")
            << "S1;1000;2000;\nP1;S1;S2;315;PVC;102.85;102.60\n"
            << QStringList{"S1 - 1000.0000 2000.0000 P1:102.8500:out", "P1 S1>S2 315.0000 PVC"} << "";
        QTest::newRow("names kept exactly") << "\"Ak\"\"na; 1\";0;0;1\n"
                                            << QStringList{"Ak\"na; 1 1.0000 0.0000 0.0000"} << "";
        QTest::newRow("bad number") << "S1;1000;2000;10x\n"
                                    << QStringList{}
                                    << "Line 1, column 4: \"10x\" is not a valid value.|Nothing was imported.";
        QTest::newRow("infinity is no number")
            << "S1;1000;2000;inf\n"
            << QStringList{} << "Line 1, column 4: \"inf\" is not a valid value.|Nothing was imported.";
        QTest::newRow("a header in the middle is a bad line")
            << "S1;1000;2000;100\nname;northing;easting;rim\n"
            << QStringList{} << "Line 2, column 2: \"northing\" is not a valid value.|Nothing was imported.";
        QTest::newRow("wrong column count")
            << "P1;S1;S2;315;PVC;102.85;102.60;1\n"
            << QStringList{}
            << "Line 1: expected a structure (name;northing;easting;rim level) or a pipe "
               "(name;from;to;diameter;material;invert at from;invert at to).|Nothing was imported.";
    }
    void csvSurvey()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        const TNetworkFile file = ParseNetworkCsv(text, QStringLiteral("survey"));
        QCOMPARE(file.error, error);
        if (!error.isEmpty()) {
            QVERIFY(file.networks.empty());
            return;
        }
        QCOMPARE(file.networks.front().name, QStringLiteral("survey"));
        QCOMPARE(Describe(file.networks.front()), expected);
    }

    void filesFromDisk()
    {
        QTemporaryDir dir;
        const QString xml = dir.filePath(QStringLiteral("street.xml"));
        const QString structures = dir.filePath(QStringLiteral("street.csv"));
        const QString pipes = dir.filePath(QStringLiteral("pipes.csv"));
        auto write = [](const QString& name, const QByteArray& bytes) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        };
        write(xml, QByteArray("\xEF\xBB\xBF") + kExporterA);
        write(structures, "S1;1000;2000;105.30\nS2;1000;2040;104.90\n");
        write(pipes, "P1;S1;S2;315;PVC;102.85;102.60\nP2;S2;S3;400;Concrete;102.55;102.40\n");
        const TNetworkFile fromXml = ReadNetworkFiles({xml});
        QVERIFY2(fromXml.ok(), qPrintable(fromXml.error));
        const TNetworkFile fromCsv = ReadNetworkFiles({structures, pipes});
        QVERIFY2(fromCsv.ok(), qPrintable(fromCsv.error));
        QCOMPARE(fromCsv.networks.front().name, QStringLiteral("street"));
        QCOMPARE(Describe(fromCsv.networks.front()), Describe(fromXml.networks.front()));

        QCOMPARE(ReadNetworkFiles({dir.path()}).error,
                 QStringLiteral("The file \"%1\" is not a regular file of at most 32 MB.|Nothing was imported.")
                     .arg(dir.path()));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(
            ReadNetworkFiles({fifo}).error,
            QStringLiteral("The file \"%1\" is not a regular file of at most 32 MB.|Nothing was imported.").arg(fifo));
        const QString large = dir.filePath(QStringLiteral("large.xml"));
        {
            QFile f(large);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kMaxNetworkFileSize + 1));
        }
        QVERIFY(ReadNetworkFiles({large}).error.contains(QStringLiteral("at most 32 MB")));
        QCOMPARE(ReadNetworkFiles({dir.filePath(QStringLiteral("none.xml"))}).error,
                 QStringLiteral("The file \"%1\" does not exist.").arg(dir.filePath(QStringLiteral("none.xml"))));
    }
};

QTEST_GUILESS_MAIN(TestNetworkFile)
#include "tst_networkfile.moc"
