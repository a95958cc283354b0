// Pipe networks into manholes: a street with bends and a side inflow, a junction of three inflows off
// the 5 degree grid, imperial units, a CSV survey, every reason a structure is refused; the stored
// manholes equal what the manhole page stores for the same values, and the store is one transaction.

#include "projects/networkimport.h"

#include "projects/copying.h"
#include "projects/projectfile.h"

#include "db/sqltext.h"
#include "engines.h"
#include "faultinjection.h"
#include "manhole/manholesave.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/settingsfile.h"
#include "storedcontent.h"
#include "testdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace kelvada;
using namespace kelvada::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// A structure of a hand-written network: position, rim and its pipe ends "pipe:invert[:in|out]".
struct S {
    // Written HTML-escaped as the Struct's name attribute; pipes name their ends by this same text
    // through refStart and refEnd.
    QString name;
    // Copied as elevRim without checks, so an empty string leaves the attribute out and texts such
    // as "NaN" or "1e12" reach the parser unchanged.
    QString rim;
    // "northing easting" text for the Center element; an empty string leaves the element out,
    // which the parser reports as a missing position.
    QString center;
    // Each entry is split on ':' into pipe name, elevation and optional flowDir; "Pu:" and "Pu"
    // both leave elev out, and a third part such as "out" overrides the direction the pipe's ends
    // give.
    QStringList inverts;
};
// A pipe flowing from structure `from` to structure `to`, written as a Pipe with a CircPipe; an
// empty diameter leaves that attribute out.
struct P {
    QString name;
    QString from;
    QString to;
    QString diameter;
    QString material;
};

// "northing easting" of a point at `distance` from (0, 0) in the direction `bearing` (clockwise from
// north).
QString Polar(double bearing, double distance = 50.0)
{
    // Degrees to radians; the cosine goes to northing and the sine to easting, so bearing 0 lies
    // north and 90 east: Polar(90) gives "0.000000000 50.000000000". Nine decimals keep bearings
    // such as 47.4 far inside their 5 degree step.
    const double r = bearing * std::numbers::pi / 180.0;
    return QStringLiteral("%1 %2").arg(distance * std::cos(r), 0, 'f', 9).arg(distance * std::sin(r), 0, 'f', 9);
}

// Builds one LandXML document with a single PipeNetwork named "Net", its structures first and then
// its pipes; `units` is pasted raw into the Units element, so tests can pass attributes such as
// linearUnit.
QByteArray LandXml(const QList<S>& structures, const QList<P>& pipes,
                   const QString& units = QStringLiteral("<Metric/>"))
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><LandXML><Units>") + units +
                  QStringLiteral("</Units><PipeNetworks><PipeNetwork name=\"Net\"><Structs>");
    for (const S& s : structures) {
        xml += QStringLiteral("<Struct name=\"%1\"").arg(s.name.toHtmlEscaped());
        if (!s.rim.isEmpty()) xml += QStringLiteral(" elevRim=\"%1\"").arg(s.rim);
        xml += QLatin1Char('>');
        if (!s.center.isEmpty()) xml += QStringLiteral("<Center>%1</Center>").arg(s.center);
        for (const QString& invert : s.inverts) {
            const QStringList parts = invert.split(QLatin1Char(':'));
            xml += QStringLiteral("<Invert refPipe=\"%1\"").arg(parts[0]);
            // parts.value(1) yields an empty string when there is no second part, so a bare pipe
            // name and "Pu:" both produce an Invert without elev.
            if (!parts.value(1).isEmpty()) xml += QStringLiteral(" elev=\"%1\"").arg(parts[1]);
            if (parts.size() > 2) xml += QStringLiteral(" flowDir=\"%1\"").arg(parts[2]);
            xml += QStringLiteral("/>");
        }
        xml += QStringLiteral("</Struct>");
    }
    xml += QStringLiteral("</Structs><Pipes>");
    for (const P& p : pipes) {
        xml += QStringLiteral("<Pipe name=\"%1\" refStart=\"%2\" refEnd=\"%3\"><CircPipe material=\"%4\"")
                   .arg(p.name, p.from.toHtmlEscaped(), p.to.toHtmlEscaped(), p.material);
        if (!p.diameter.isEmpty()) xml += QStringLiteral(" diameter=\"%1\"").arg(p.diameter);
        xml += QStringLiteral("/></Pipe>");
    }
    xml += QStringLiteral("</Pipes></PipeNetwork></PipeNetworks></LandXML>");
    // UTF-8 bytes, the form ParseLandXml takes, so accented names survive into the parser.
    return xml.toUtf8();
}

// "name levels diff | code:diameter:fall:angle ..." or "name: reason".
QString Describe(const TNetworkManhole& m)
{
    // A refused structure shows only its reason, which is what the expected lines of the tests
    // compare.
    if (!m.accepted()) return m.name + QStringLiteral(": ") + m.reason;
    // Levels at two decimals, then levelDiff divided by ten; the expected lines show it as rim
    // minus flow level in centimetres, so S1's 103.50 over 101.00 reads 250.
    QString text = QStringLiteral("%1 %2 %3 %4 |")
                       .arg(m.name, QString::number(m.surfaceLevel, 'f', 2), QString::number(m.flowLevel, 'f', 2))
                       .arg(m.levelDiff / 10);
    // Connectors in the preview's order, each as code:diameter:fall:angle; the tests expect the
    // outflow first with fall 0 and angle 0.
    for (const TNetworkConnector& c : m.connectors)
        text += QStringLiteral(" %1:%2:%3:%4").arg(c.code).arg(c.diameter).arg(c.fall).arg(c.angle);
    return text;
}

// A street: S1 -> S2 (bend) -> S3 (side inflow from S5) -> S4 -> OUT.
QList<S> StreetStructures()
{
    // Positions are northing then easting: S1 to S2 runs east, S2 to S3 turns north-east, S3 to
    // OUT runs east again, and S5 lies 30 north of S3. OUT has only an inflow and so is refused.
    return {
        {"S1", "103.50", "0 0", {"P1:101.00:out"}},
        {"S2", "103.40", "0 40", {"P1:100.90:in", "P2:100.80:out"}},
        {"S3", "103.20", "30 80", {"P2:100.70:in", "P5:101.00:in", "P3:100.60:out"}},
        {"S4", "103.00", "30 120", {"P3:100.50:in", "P4:100.40:out"}},
        {"S5", "103.60", "60 80", {"P5:101.10:out"}},
        {"OUT", "102.50", "30 160", {"P4:100.30:in"}},
    };
}
// Materials are spelled in mixed forms on purpose: "PVC", "pvc-u" and "KG" map to KG codes, and
// "Concrete" and "RCP" map to B codes.
QList<P> StreetPipes()
{
    return {
        {"P1", "S1", "S2", "315", "PVC"},  {"P2", "S2", "S3", "315", "pvc-u"}, {"P3", "S3", "S4", "400", "Concrete"},
        {"P4", "S4", "OUT", "400", "RCP"}, {"P5", "S5", "S3", "200", "KG"},
    };
}
// Flow level is the outflow's invert and each fall is the inflow invert above it in millimetres:
// S3 gets 100.70 - 100.60 = 100 for P2 and 101.00 - 100.60 = 400 for P5. Angles are rounded to the
// 5 degree grid: 216.87 becomes 215 and 143.13 becomes 145.
const QStringList kStreet{
    "S1 103.50 101.00 250 | KG315:315:0:0",
    // Outflow towards S3 (bearing 53.13), inflow from S1 (bearing 270): 216.87 clockwise.
    "S2 103.40 100.80 260 | KG315:315:0:0 KG315:315:100:215",
    // Outflow east; S2 lies at bearing 233.13 (143.13 clockwise), S5 north (270).
    "S3 103.20 100.60 260 | B400:400:0:0 KG315:315:100:145 KG200:200:400:270",
    "S4 103.00 100.40 260 | B400:400:0:0 B400:400:100:180",
    "S5 103.60 101.10 250 | KG200:200:0:0",
    "OUT: The structure has no outflow pipe.",
};

// One line per manhole in the preview's order, which for these networks follows the order of the
// structures in the file.
QStringList DescribeAll(const TNetworkPreview& preview)
{
    QStringList lines;
    for (const TNetworkManhole& m : preview.manholes)
        lines << Describe(m);
    return lines;
}

} // namespace

// Lets QTest::addColumn carry the structure and pipe lists as row data in refusals_data.
Q_DECLARE_METATYPE(QList<S>)
Q_DECLARE_METATYPE(QList<P>)

class TestNetworkImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;
    // Ids set once in initTestCase on the shared database; every test that writes works on a copy
    // of that database, so these ids stay valid in it.
    int project_ = 0;
    int section_ = 0;
    // The manhole ReadNetworkTemplate reads the template from on each preview and each store.
    int template_ = 0;

    // Reads the template from the given database, so a test that works on a copy sees the template
    // as it stands in that copy.
    TNetworkTemplate readTemplate(TestDatabase& db)
    {
        ScriptedPrompter prompter;
        TNetworkTemplate t;
        if (!ReadNetworkTemplate(db.dsCom(), template_, t, prompter)) QTest::qFail("no template", __FILE__, __LINE__);
        return t;
    }

    // Previews only the first network of the file; an empty `map` leaves only the built-in
    // material rules, as in the imperial test's second case.
    TNetworkPreview preview(TestDatabase& db, const TNetworkFile& file, const TConnectorMap& map = {})
    {
        ScriptedPrompter prompter;
        SilentProgress progress;
        const TNetworkTemplate t = readTemplate(db);
        TNetworkPreview p;
        if (!file.ok()) QTest::qFail(qPrintable(file.error), __FILE__, __LINE__);
        if (!PreviewNetwork(db.dsCom(), file.networks.front(), t, map, prompter, progress, p))
            QTest::qFail("preview failed", __FILE__, __LINE__);
        return p;
    }

private slots:
    void initTestCase()
    {
        // Fixes the default locale for the whole run, so number texts do not depend on the
        // machine's settings.
        QLocale::setDefault(QLocale::c());
        // A process-wide setting, so it holds for every test that follows.
        AppSettings().ConfirmSave = false;
        db_ = std::make_unique<TestDatabase>();
        project_ = AddProject(*db_, QStringLiteral("Town"));
        // The stored section in storedInOneNewSection shows 2800 and the hagcsodb value of 3 set
        // on the next line, the values this section carries.
        section_ = AddSection(*db_, project_, QStringLiteral("Old street"), 2800);
        db_->exec(FormatSQL(QStringLiteral("UPDATE szakasz SET hagcsodb='3' WHERE azon=%d"), section_));
        template_ = AddManhole(*db_, project_, section_, QStringLiteral("T1"), 3000);
    }

    void directionAngles_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("rounded");
        // Rounding goes to the nearest multiple of five with halves going up, so 92.5 gives 95 and
        // 92.49 gives 90.
        QTest::newRow("on the grid") << 90.0 << 90;
        QTest::newRow("below the half") << 92.49 << 90;
        QTest::newRow("half up") << 92.5 << 95;
        QTest::newRow("just above zero") << 2.4 << 0;
        QTest::newRow("half to five") << 2.5 << 5;
        // 357.5 rounds up to 360, which wraps to 0; the refusals treat a rounded 0 as an invalid
        // inflow angle.
        QTest::newRow("round to 360 is 0") << 357.5 << 0;
        QTest::newRow("just below 360") << 357.4 << 355;
    }
    void directionAngles()
    {
        QFETCH(double, degrees);
        QFETCH(int, rounded);
        QCOMPARE(RoundedDirAngle(degrees), rounded);
    }

    // The dial's convention: the outflow drawn at the bottom, 90 on the left, 180 straight through.
    void planAngles_data()
    {
        // Both bearings are clockwise from north; the expected angle is the inflow's bearing minus
        // the outflow's, taken modulo 360. For example, outflow 270 and inflow 180 give -90, which
        // becomes 270.
        QTest::addColumn<double>("outBearing");
        QTest::addColumn<double>("inBearing");
        QTest::addColumn<double>("angle");
        QTest::newRow("straight through") << 0.0 << 180.0 << 180.0;
        QTest::newRow("from the right of the flow") << 0.0 << 90.0 << 90.0;
        QTest::newRow("from the left of the flow") << 0.0 << 270.0 << 270.0;
        QTest::newRow("outflow west, inflow south") << 270.0 << 180.0 << 270.0;
        QTest::newRow("outflow south, inflow east") << 180.0 << 90.0 << 270.0;
    }
    void planAngles()
    {
        QFETCH(double, outBearing);
        QFETCH(double, inBearing);
        QFETCH(double, angle);
        // Bearings become unit vectors in (north, east) order, the same convention Polar uses; the
        // tolerance allows for rounding in the trigonometry.
        const double o = outBearing * std::numbers::pi / 180.0;
        const double i = inBearing * std::numbers::pi / 180.0;
        QVERIFY(std::abs(PlanAngle(std::cos(o), std::sin(o), std::cos(i), std::sin(i)) - angle) < 1e-9);
    }

    // Built-in rules ignore case, so "pp", "PVC" and "PVC-U" give KG plus the diameter, and
    // "Beton" and "rcp" give B plus the diameter. A material no rule knows gives an empty code.
    void connectorCodes_data()
    {
        QTest::addColumn<QString>("material");
        QTest::addColumn<int>("diameter");
        QTest::addColumn<QString>("code");
        QTest::newRow("PVC") << "PVC" << 315 << "KG315";
        QTest::newRow("pp any case") << "pp" << 200 << "KG200";
        QTest::newRow("PVC-U") << "PVC-U" << 160 << "KG160";
        QTest::newRow("beton") << "Beton" << 400 << "B400";
        QTest::newRow("RCP") << "rcp" << 600 << "B600";
        QTest::newRow("unknown") << "Steinzeug" << 300 << "";
        // The map row "steinzeug;250" matches "Steinzeug" regardless of case, but only at 250,
        // which is why the row above at 300 still gets no code.
        QTest::newRow("map by diameter") << "Steinzeug" << 250 << "LYUK";
        QTest::newRow("map any diameter") << "GRP" << 500 << "HOZOTT";
        // A map row takes precedence over the built-in rule: PVC at 305 would otherwise become
        // KG305.
        QTest::newRow("map overrides PVC") << "PVC" << 305 << "KG315";
        // GRP has both a "*" row and a 600 row; the exact diameter is chosen, so 600 gives B600,
        // while 500 falls back to HOZOTT.
        QTest::newRow("exact diameter wins over any") << "GRP" << 600 << "B600";
    }
    void connectorCodes()
    {
        QFETCH(QString, material);
        QFETCH(int, diameter);
        QFETCH(QString, code);
        TConnectorMap map;
        QString error;
        // The first line is a header and is accepted; "*" in the diameter column matches every
        // diameter.
        QVERIFY(ParseConnectorMap(QStringLiteral("material;diameter;code\nGRP;*;HOZOTT\nsteinzeug;250;LYUK\n"
                                                 "PVC;305;KG315\nGRP;600;B600\n"),
                                  map, error));
        QCOMPARE(ConnectorCodeFor(map, material, diameter), code);
    }

    void connectorMapRefused()
    {
        TConnectorMap map;
        QString error;
        // The second line's diameter "big" is not a number. The whole parse fails and the map
        // stays empty, although the first line was valid.
        QVERIFY(!ParseConnectorMap(QStringLiteral("PVC;315;KG315\nPVC;big;KG400\n"), map, error));
        // Lines are counted from one; the '|' separates the parts of the message the program
        // shows.
        QCOMPARE(error, QStringLiteral("Line 2 of the connector map: expected material;diameter;connector code."
                                       "|Nothing was imported."));
        QVERIFY(map.empty());
    }

    // The map kept in "settings.cfg" beside the other settings, whatever its cells hold.
    void connectorMapRemembered()
    {
        // Writes a settings file that already holds other entries, then checks that the map is
        // stored as one entry beside them and that those entries still read back.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.cfg"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Settings]\nConfirmSave=0\nLanguage=german\n");
        }
        // The material holds a quote, a semicolon, a space, a backslash and an 'n', so the entry
        // text must escape cell content to read back the same map.
        const TConnectorMap map{{"Stein\"zeug; \\n", 300, "LYUK"}, {"GRP", 0, "HOZOTT"}};
        const QString key = QString::fromLatin1(kConnectorMapSetting);
        QVERIFY(SaveConfigEntry(file, key, ConnectorMapSettingText(map)).ok());
        QCOMPARE(ConnectorMapFromSetting(ReadConfigEntry(file, key)), map);
        TAppSettings settings;
        QString language;
        // The other settings survive the save: Language still reads "german" and ConfirmSave stays
        // off.
        QCOMPARE(ReadConfig(file, settings, language), ConfigStatus::Read);
        QCOMPARE(language, QStringLiteral("german"));
        QVERIFY(!settings.ConfirmSave);
        // A damaged file stays as it is.
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not an entry\n");
        }
        // The save reports success, yet a file it cannot parse as entries keeps its bytes
        // unchanged, and reading the entry from it gives an empty map.
        QVERIFY(SaveConfigEntry(file, key, ConnectorMapSettingText(map)).ok());
        QCOMPARE(FileBytes(file), QByteArray("not an entry\n"));
        QVERIFY(ConnectorMapFromSetting(ReadConfigEntry(file, key)).empty());
    }

    void street()
    {
        // Five of the six structures are accepted; OUT is refused for having no outflow.
        const TNetworkPreview p = preview(*db_, ParseLandXml(LandXml(StreetStructures(), StreetPipes())));
        QCOMPARE(DescribeAll(p), kStreet);
        QCOMPARE(p.acceptedCount(), 5);
        // Every accepted structure has its stack, connectors appended.
        for (const TNetworkManhole& m : p.manholes)
            QCOMPARE(m.generated.Modules.empty(), !m.accepted());
    }

    // The same street as a two-table CSV separated by a blank line. Inverts come from each pipe's
    // from and to ends rather than per structure, S1's rim uses a decimal comma, and P5 is listed
    // before P3, yet the lines equal kStreet.
    void csvSurveyEqualsLandXml()
    {
        const QString csv = QStringLiteral(
            "name;northing;easting;rim\nS1;0;0;103,50\nS2;0;40;103.40\nS3;30;80;103.20\nS4;30;120;103.00\n"
            "S5;60;80;103.60\nOUT;30;160;102.50\n\n"
            "pipe;from;to;diameter;material;invert from;invert to\n"
            "P1;S1;S2;315;PVC;101.00;100.90\nP2;S2;S3;315;pvc-u;100.80;100.70\nP5;S5;S3;200;KG;101.10;101.00\n"
            "P3;S3;S4;400;Concrete;100.60;100.50\nP4;S4;OUT;400;RCP;100.40;100.30\n");
        QCOMPARE(DescribeAll(preview(*db_, ParseNetworkCsv(csv, QStringLiteral("street")))), kStreet);
    }

    // Rows follow the inverts' order; every angle lies off the 5 degree grid.
    void junctionOfThreeInflows()
    {
        // J drains north to D; A, B and C lie 50 away at 47.4, 93.1 and 271.9 degrees. The inflows
        // are listed as PB, PC, then PA, with the outflow PD between them.
        const QList<S> structures{
            {"J", "102.00", "0 0", {"PB:99.60:in", "PC:99.50:in", "PD:99.50:out", "PA:99.80:in"}},
            {"D", "101.50", Polar(0), {}},
            {"A", "102.50", Polar(47.4), {}},
            {"B", "102.50", Polar(93.1), {}},
            {"C", "102.50", Polar(271.9), {}},
        };
        const QList<P> pipes{{"PD", "J", "D", "315", "PVC"},
                             {"PA", "A", "J", "200", "PVC"},
                             {"PB", "B", "J", "160", "PVC"},
                             {"PC", "C", "J", "250", "PVC"}};
        const TNetworkPreview p = preview(*db_, ParseLandXml(LandXml(structures, pipes)));
        // The outflow comes first, then the inflows in invert order. PB: 99.60 - 99.50 = 100 and
        // 93.1 rounds to 95. PC: fall 0, 271.9 rounds to 270. PA: 99.80 - 99.50 = 300, 47.4 rounds
        // to 45. The level difference is 102.00 - 99.50, shown as 250.
        QCOMPARE(Describe(p.manholes.front()),
                 QStringLiteral("J 102.00 99.50 250 | KG315:315:0:0 KG160:160:100:95 KG250:250:0:270 "
                                "KG200:200:300:45"));
    }

    void imperialUnits()
    {
        // Feet of 0.3048 m and inches: 12" pipes are 304.8 mm, which the map gives a KG315 connector.
        const QList<S> structures{
            {"A", "340.00", "0 0", {"P1:330.00:out", "P0:331.00:in"}},
            {"B", "339.00", "0 100", {"P1:329.00:in"}},
            {"Z", "341.00", "0 -100", {"P0:331.50:out"}},
        };
        // "12" is read in inches, so both pipes are 304.8 mm and appear in the map lookup as 305.
        const QList<P> pipes{{"P1", "A", "B", "12", "PVC"}, {"P0", "Z", "A", "12", "PVC"}};
        const TNetworkFile file = ParseLandXml(LandXml(structures, pipes, QStringLiteral("<Imperial/>")));
        TConnectorMap map;
        QString error;
        // The only map row turns PVC at 305 into KG315, whose connector the catalogue has.
        QVERIFY(ParseConnectorMap(QStringLiteral("PVC;305;KG315"), map, error));
        // 340 ft = 103.632 m, 330 ft = 100.584 m, 331 ft - 330 ft = 304.8 mm.
        QCOMPARE(Describe(preview(*db_, file, map).manholes.front()),
                 QStringLiteral("A 103.63 100.58 305 | KG315:315:0:0 KG315:315:305:180"));
        // Without the map, the built-in PVC rule forms KG305 from the rounded diameter, and the
        // catalogue has no such connector, so A is refused.
        QCOMPARE(Describe(preview(*db_, file).manholes.front()),
                 QStringLiteral("A: The catalogue offers no connector \"KG305\" for the pipe \"P1\"."));
    }

    void refusals_data()
    {
        QTest::addColumn<QList<S>>("structures");
        QTest::addColumn<QList<P>>("pipes");
        QTest::addColumn<QString>("reason");
        // X sits at the origin; D lies 50 north and receives X's outflow Pd, and U lies 50 east
        // and feeds X through Pu. Only X's reason is checked.
        const S d{"D", "102", Polar(0), {}};
        const S u{"U", "102", Polar(90), {}};
        const QList<S> ends{d, u};
        const P pd{"Pd", "X", "D", "315", "PVC"};
        const P pu{"Pu", "U", "X", "200", "PVC"};
        // Builds the structure under test, X, with a rim of 103.00 at the origin unless a row
        // overrides either value.
        auto x = [](const QStringList& inverts, const QString& rim = QStringLiteral("103.00"),
                    const QString& center = QStringLiteral("0 0")) {
            return S{"X", rim, center, inverts};
        };
        // Outflow invert 100.00 and inflow 100.20. No flowDir is given, so each direction comes
        // from the pipe's ends.
        const QStringList both{"Pd:100.00", "Pu:100.20"};
        QTest::newRow("no outflow") << (ends + QList<S>{x({"Pu:100.20"})}) << QList<P>{pu}
                                    << "The structure has no outflow pipe.";
        // Pu runs from U into X, but the explicit "out" on its invert makes it a second outflow
        // beside Pd.
        QTest::newRow("two outflows") << (ends + QList<S>{x({"Pd:100.00", "Pu:100.20:out"})}) << QList<P>{pd, pu}
                                      << "The structure has more than one outflow pipe.";
        QTest::newRow("four inflows") << (ends +
                                          QList<S>{x({"Pd:100.00", "Pu:100.2", "Pu2:100.2", "Pu3:100.2", "Pu4:100.2"})})
                                      << QList<P>{pd,
                                                  pu,
                                                  {"Pu2", "U", "X", "200", "PVC"},
                                                  {"Pu3", "U", "X", "200", "PVC"},
                                                  {"Pu4", "U", "X", "200", "PVC"}}
                                      << "The structure has more than 3 inflows.";
        QTest::newRow("inflow below the outflow") << (ends + QList<S>{x({"Pd:100.00", "Pu:99.99"})}) << QList<P>{pd, pu}
                                                  << "The inflow \"Pu\" lies below the outflow.";
        // U at bearing 2.4 with the outflow due north gives a plan angle of 2.4, which rounds to
        // 0.
        QTest::newRow("angle rounds to 0") << QList<S>{d, {"U", "102", Polar(2.4), {}}, x(both)} << QList<P>{pd, pu}
                                           << "The inflow \"Pu\" enters at an angle that rounds to 0 degrees.";
        QTest::newRow("no diameter") << (ends + QList<S>{x(both)}) << QList<P>{{"Pd", "X", "D", "", "PVC"}, pu}
                                     << "The pipe \"Pd\" has no valid diameter.";
        // "1e9" parses as a number but lies beyond any pipe, so it gets the same reason as an
        // empty diameter.
        QTest::newRow("diameter beyond any pipe")
            << (ends + QList<S>{x(both)}) << QList<P>{{"Pd", "X", "D", "1e9", "PVC"}, pu}
            << "The pipe \"Pd\" has no valid diameter.";
        QTest::newRow("unknown material")
            << (ends + QList<S>{x(both)}) << QList<P>{pd, {"Pu", "U", "X", "200", "Steinzeug"}}
            << "The material \"Steinzeug\" of the pipe \"Pu\" maps to no connector.";
        // PVC at 300 forms the code KG300, which the catalogue does not have.
        QTest::newRow("no such connector") << (ends + QList<S>{x(both)}) << QList<P>{{"Pd", "X", "D", "300", "PVC"}, pu}
                                           << "The catalogue offers no connector \"KG300\" for the pipe \"Pd\".";
        QTest::newRow("reference names nothing")
            << (ends + QList<S>{x({"Pd:100.00", "Nope:100.2"})}) << QList<P>{pd, pu}
            << "The pipe \"Nope\" is missing from the network or not unique.";
        QTest::newRow("pipe name not unique") << (ends + QList<S>{x(both)}) << QList<P>{pd, pu, pd}
                                              << "The pipe \"Pd\" is missing from the network or not unique.";
        // Pw exists and is unique, but it runs from U to D, so X's invert refers to a pipe that
        // does not touch X.
        QTest::newRow("pipe elsewhere") << (ends + QList<S>{x({"Pd:100.00", "Pw:100.2"})})
                                        << QList<P>{pd, pu, {"Pw", "U", "D", "200", "PVC"}}
                                        << "The pipe \"Pw\" does not end at this structure.";
        // U is left out of the structures, so Pu's start names nothing.
        QTest::newRow("structure names nothing")
            << QList<S>{d, x(both)} << QList<P>{pd, pu}
            << "The pipe \"Pu\" leads to the structure \"U\", which is missing from the network or not unique.";
        QTest::newRow("no position") << (ends + QList<S>{x(both, "103.00", "")}) << QList<P>{pd, pu}
                                     << "The position of the structure \"X\" is missing or not a valid number.";
        QTest::newRow("position not finite") << (ends + QList<S>{x(both, "103.00", "INF 0")}) << QList<P>{pd, pu}
                                             << "The position of the structure \"X\" is missing or not a valid number.";
        // D at the origin coincides with X, so the outflow pipe has no horizontal length and no
        // bearing.
        QTest::newRow("no direction") << QList<S>{{"D", "102", "0 0", {}}, u, x(both)} << QList<P>{pd, pu}
                                      << "The pipe \"Pd\" has no direction in plan.";
        QTest::newRow("rim missing") << (ends + QList<S>{x(both, "")}) << QList<P>{pd, pu}
                                     << "The rim level is missing or not a valid number.";
        QTest::newRow("rim not finite") << (ends + QList<S>{x(both, "NaN")}) << QList<P>{pd, pu}
                                        << "The rim level is missing or not a valid number.";
        // "1e12" parses as a number but is refused like a missing rim.
        QTest::newRow("rim beyond any level") << (ends + QList<S>{x(both, "1e12")}) << QList<P>{pd, pu}
                                              << "The rim level is missing or not a valid number.";
        QTest::newRow("invert missing") << (ends + QList<S>{x({"Pd:100.00", "Pu:"})}) << QList<P>{pd, pu}
                                        << "The invert of the pipe \"Pu\" is missing or not a valid number.";
        // A rim of 100.004 is refused, although it lies 0.004 above the outflow invert of 100.00.
        QTest::newRow("rim not above the outflow") << (ends + QList<S>{x(both, "100.004")}) << QList<P>{pd, pu}
                                                   << "The rim level is not above the invert of the outflow.";
        // A rim of 130.01 over the 100.00 outflow gives a level difference of 3001, just past the
        // 3000 bound of the manhole page's check.
        QTest::newRow("the page's check") << (ends + QList<S>{x(both, "130.01")}) << QList<P>{pd, pu}
                                          << "Invalid value. It must be between 0 and 3000.";
        // A rim of 100.50 leaves 50 between rim and outflow; the preview passes on the generator's
        // own failure text as the reason.
        QTest::newRow("the generator")
            << (ends + QList<S>{x(both, "100.50")}) << QList<P>{pd, pu}
            << "Generating a 50cm high manhole according to the specified parameters failed. "
               "No suitable taper module found.";
    }
    void refusals()
    {
        QFETCH(QList<S>, structures);
        QFETCH(QList<P>, pipes);
        QFETCH(QString, reason);
        const TNetworkPreview p = preview(*db_, ParseLandXml(LandXml(structures, pipes)));
        // The structures D and U are refused too, since they have no outflow, so the test looks up
        // X by name.
        const auto x = std::find_if(p.manholes.begin(), p.manholes.end(),
                                    [](const TNetworkManhole& m) { return m.name == QLatin1String("X"); });
        QVERIFY(x != p.manholes.end());
        QCOMPARE(x->reason, reason);
    }

    // The same structure typed into a new manhole of the page and saved stores the same rows.
    void storedAsThePageStores()
    {
        // Works on a copy, so the stored rows and the extra section never reach the shared
        // database.
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const TNetworkTemplate t = readTemplate(db);
        const TNetworkPreview p = preview(db, ParseLandXml(LandXml(StreetStructures(), StreetPipes())));
        ScriptedPrompter prompter;
        TNetworkImportResult result;
        QVERIFY(StoreNetworkPreview(db.dsCom(), t, p, QStringLiteral("Street"), prompter, result));
        // OUT is the only refused structure and it comes last, so result.manholes[i] matches
        // p.manholes[i] for each i below five.
        QCOMPARE(result.manholes.size(), size_t(5));
        // A separate section keeps the typed manholes apart from the imported ones.
        const int pageSection = AddSection(db, project_, QStringLiteral("Typed"), 2800);
        const QString manholeColumns = QStringLiteral(
            "bszint, fszint, szintkul, effszintkul, rendszer, falvtg, fenekelemnelkul, monolitfenekmagassag, kunet, "
            "illesztes, alsoreszmag, gumigyurudb, iszapfogo, GUMIGYURUAUTOKALK, hagcso, megj");
        const QString moduleColumns =
            QStringLiteral("tipuskod, elemkod, displaytipuskod, displayelemkod, db, cseatm, bukas, iranyszog, tomeg");
        for (size_t i = 0; i < result.manholes.size(); ++i) {
            const TNetworkManhole& m = p.manholes[i];
            QCOMPARE(result.manholes[i].name, m.name);
            TManholeValues v;
            // The same levelDiff divided by ten that Describe prints, given to the page as text.
            v.LevelDiff = QString::number(m.levelDiff / 10);
            v.SurfLevel = QString::number(m.surfaceLevel, 'f', 2);
            v.FlowLevel = QString::number(m.flowLevel, 'f', 2);
            v.System = t.manhole.system;
            v.WallWidth = t.manhole.wallWidth;
            v.WallWidthSelected = true;
            v.FlangedJointing = !t.manhole.rubberJointing;
            v.RubberJointing = t.manhole.rubberJointing;
            v.Cover = t.cover.get();
            // The cast is to a reference, so a cover of any other type throws std::bad_cast and
            // the test fails.
            v.CoverThickness = QString::number(dynamic_cast<const TCoverModule&>(*t.cover).Height);
            v.Taper = t.taper.get();
            v.BaseModule = t.base.get();
            v.Ladder = t.ladder;
            for (const TNetworkConnector& c : m.connectors) {
                // Each connector's code is looked up among the template's connector modules, as
                // picking the type on the page would be.
                const auto type = std::find_if(t.connectors.begin(), t.connectors.end(),
                                               [&](const auto& module) { return module->Code == c.code; });
                QVERIFY(type != t.connectors.end());
                v.PCURows.push_back(
                    {type->get(), QString::number(c.diameter), QString::number(c.fall), QString::number(c.angle)});
            }
            TManholeSaveTarget target{project_, pageSection, m.name, 0, nullptr};
            TManholeSaveOutcome outcome;
            ScriptedPrompter page;
            // SaveManhole reports success through an information prompt, which the script must
            // expect.
            page.expect(Kind::Information, QStringLiteral("Database updated successfully."));
            QVERIFY(SaveManhole(db.datasets(), page, v, target, outcome));
            const int imported = result.manholes[i].id;
            QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT %s FROM akna WHERE azon=%d"), SqlRaw{manholeColumns},
                                        imported)),
                     Rows(db, FormatSQL(QStringLiteral("SELECT %s FROM akna WHERE azon=%d"), SqlRaw{manholeColumns},
                                        outcome.ManholeID)));
            const QString modules = QStringLiteral("SELECT %s FROM aknaelem WHERE aknaazon=%d ORDER BY azon");
            const QStringList importedModules = Rows(db, FormatSQL(modules, SqlRaw{moduleColumns}, imported));
            // Guards against the comparison passing on two empty module lists.
            QVERIFY(!importedModules.isEmpty());
            QCOMPARE(importedModules, Rows(db, FormatSQL(modules, SqlRaw{moduleColumns}, outcome.ManholeID)));
        }
    }

    void storedInOneNewSection()
    {
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const TNetworkTemplate t = readTemplate(db);
        // Names with quotes, semicolons and accents, and one name twice.
        QList<S> structures = StreetStructures();
        // A name with a quote, a semicolon, quotation marks and an accent tests escaping on the
        // way into the database.
        structures[0].name = QStringLiteral("Ak'na; \"1\" Ő");
        // Index 4 is S5, so the network now holds two structures named S4.
        structures[4].name = QStringLiteral("S4");
        QList<P> pipes = StreetPipes();
        pipes[0].from = structures[0].name;
        // P5 now starts at "S4", which names two structures.
        pipes[4].from = QStringLiteral("S4");
        const TNetworkPreview p = preview(db, ParseLandXml(LandXml(structures, pipes)));
        // S3's pipes lead to a name that is no longer unique.
        QCOMPARE(
            p.manholes[2].reason,
            QStringLiteral(
                "The pipe \"P3\" leads to the structure \"S4\", which is missing from the network or not unique."));
        // S3 and OUT are refused. Both S4 structures are accepted, so duplicate names still reach
        // the store.
        QCOMPARE(p.acceptedCount(), 4);
        ScriptedPrompter prompter;
        // The store warns about the repeated name and goes on.
        prompter.expect(Kind::Warning, QStringLiteral("There are identical names."));
        TNetworkImportResult result;
        QVERIFY(StoreNetworkPreview(db.dsCom(), t, p, QStringLiteral("Main; 'street'"), prompter, result));
        QVERIFY(prompter.allSeen());
        // The new section carries the given name, plus 2800 and hagcsodb 3 as set on the
        // template's section in initTestCase.
        QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT megnev, sulykorlat, hagcsodb, glettdbz, hagcso FROM szakasz "
                                                   "WHERE azon=%d"),
                                    result.sectionID)),
                 QStringList{"Main; 'street'|2800|3|0|N"});
        QCOMPARE(Rows(db, FormatSQL(QStringLiteral("SELECT megnev FROM akna WHERE szakaszazon=%d ORDER BY azon"),
                                    result.sectionID)),
                 (QStringList{"Ak'na; \"1\" Ő", "S2", "S4", "S4"}));
        // The template stays.
        QCOMPARE(db.count(FormatSQL(QStringLiteral("SELECT COUNT(*) FROM akna WHERE azon=%d"), template_)), 1);
    }

    // The network is kept with the section exactly as the file gave it, each accepted structure with
    // its manhole; it goes with its section and project, and a deleted manhole leaves its structure.
    void networkKeptWithTheSection()
    {
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const TNetworkTemplate t = readTemplate(db);
        QList<S> structures = StreetStructures();
        // The same awkward name as in storedInOneNewSection, here also checked in the stored
        // geometry.
        structures[0].name = QStringLiteral("Ak'na; \"1\" Ő");
        // Values that only a full-precision copy keeps, and one missing.
        structures[1].center = QStringLiteral("0.30000000000000004 40.1");
        structures[1].rim = QStringLiteral("103.40000000000001");
        // OUT loses its position; the geometry stores it as absent rather than as zero.
        structures[5].center.clear();
        QList<P> pipes = StreetPipes();
        pipes[0].from = structures[0].name;
        pipes[0].name = QStringLiteral("Cső 'a'; 1");
        // Both ends of the renamed pipe must use the new name, or S1 and S2 would point to a pipe
        // that does not exist.
        structures[0].inverts = QStringList{pipes[0].name + QStringLiteral(":101.00:out")};
        structures[1].inverts[0] = pipes[0].name + QStringLiteral(":100.90:in");
        // P4 has no diameter, so S4 is refused. Its structure and the pipe are still kept in the
        // geometry.
        pipes[3].diameter.clear();
        const TNetworkFile file = ParseLandXml(LandXml(
            structures, pipes,
            QStringLiteral("<Imperial linearUnit=\"foot\" elevationUnit=\"meter\" diameterUnit=\"millimeter\"/>")));
        const TNetworkPreview p = preview(db, file);
        ScriptedPrompter prompter;
        TNetworkImportResult result;
        QVERIFY(StoreNetworkPreview(db.dsCom(), t, p, QStringLiteral("Street"), prompter, result));

        // Expected geometry straight from the parsed file; only the manhole ids are added by hand
        // below.
        TSectionGeometry expected = SectionGeometryOf(file.networks.front());
        QCOMPARE(expected.structures.size(), size_t(6));
        QCOMPARE(expected.pipes.size(), size_t(5));
        size_t stored = 0;
        for (size_t i = 0; i < p.manholes.size(); ++i)
            if (p.manholes[i].accepted()) expected.structures[i].manholeID = result.manholes[stored++].id;
        QVERIFY(stored > 0);
        QCOMPARE(expected.structures[0].name, structures[0].name);
        QCOMPARE(*expected.structures[1].northing, 0.30000000000000004 * 0.3048);
        QVERIFY(!expected.structures[5].northing);
        QCOMPARE(*expected.structures[1].rim, 103.40000000000001);
        QCOMPARE(*expected.pipes[0].fromInvert, 101.00);
        QCOMPARE(*expected.pipes[0].toInvert, 100.90);
        QVERIFY(!expected.pipes[3].diameter);
        TSectionGeometry read;
        QVERIFY(QuerySectionGeometry(db.dsCom(), result.sectionID, read, prompter));
        QVERIFY(read == expected);

        // Deleting a manhole keeps its structure row; the read geometry then shows manhole id 0
        // for it.
        db.exec(FormatSQL(QStringLiteral("DELETE FROM akna WHERE azon=%d"), result.manholes[0].id));
        QVERIFY(QuerySectionGeometry(db.dsCom(), result.sectionID, read, prompter));
        expected.structures[0].manholeID = 0;
        QVERIFY(read == expected);
        // Deleting the section removes its structures and pipes from halozatakna and halozatcso.
        db.exec(FormatSQL(QStringLiteral("DELETE FROM szakasz WHERE azon=%d"), result.sectionID));
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM halozatakna")), 0);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM halozatcso")), 0);

        QVERIFY(StoreNetworkPreview(db.dsCom(), t, p, QStringLiteral("Street"), prompter, result));
        // All six structures are stored, the refused ones included.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM halozatakna")), 6);
        // Deleting the project also removes the network rows of its sections.
        db.exec(FormatSQL(QStringLiteral("DELETE FROM projekt WHERE azon=%d"), project_));
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM halozatakna")), 0);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM halozatcso")), 0);
        QVERIFY(prompter.allSeen());
    }

    // A database of the layout before the networks, which only kelvada-cli has opened (the program
    // brings it to the current layout at its start): imports, copies and project files work as before,
    // without networks.
    void databaseWithoutNetworkTables()
    {
        TestDatabase db(TestDatabase::CopyOf{*db_});
        // Drops the network tables and their triggers and sets the older user_version, giving a
        // database in the layout that predates networks.
        for (const char* sql : {"DROP TRIGGER szakasz_delete_halozat", "DROP TRIGGER akna_delete_halozat",
                                "DROP TABLE halozatakna", "DROP TABLE halozatcso", "PRAGMA user_version = 1"})
            db.exec(QString::fromLatin1(sql));
        const TNetworkTemplate t = readTemplate(db);
        const TNetworkPreview p = preview(db, ParseLandXml(LandXml(StreetStructures(), StreetPipes())));
        ScriptedPrompter prompter;
        TNetworkImportResult result;
        QVERIFY(StoreNetworkPreview(db.dsCom(), t, p, QStringLiteral("Street"), prompter, result));
        QCOMPARE(result.manholes.size(), size_t(5));
        TSectionGeometry read;
        QVERIFY(QuerySectionGeometry(db.dsCom(), result.sectionID, read, prompter));
        // With no network tables, the query succeeds and returns empty geometry.
        QVERIFY(read.empty());
        int copy = 0;
        // Copying, exporting and importing the project, which now holds the imported manholes,
        // must each reproduce its manhole count.
        QVERIFY(CopyProject(db.dsCom(), project_, QStringLiteral("Copy"), copy, prompter));
        const QString count = QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=%1");
        QCOMPARE(db.count(count.arg(copy)), db.count(count.arg(project_)));
        SilentProgress progress;
        const QString file = db.dir() + QStringLiteral("/old.xdb");
        prompter.expect(Kind::Information, QStringLiteral("Operation executed successfully."));
        QVERIFY(ExportProject(db.datasets(), project_, file, QStringLiteral("86"), prompter, progress));
        prompter.expect(Kind::Information, QStringLiteral("Operation executed successfully."));
        int imported = 0;
        QVERIFY(ImportProject(db.datasets(), file, 86, prompter, progress, &imported));
        QCOMPARE(db.count(count.arg(imported)), db.count(count.arg(project_)));
        QVERIFY(prompter.allSeen());
    }

    void nothingAcceptedStoresNothing()
    {
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const TNetworkTemplate t = readTemplate(db);
        // The only structure's inflow starts at A, which the file does not contain, so OUT is
        // refused and nothing is accepted.
        const TNetworkPreview p = preview(
            db, ParseLandXml(LandXml({{"OUT", "102", "0 0", {"P:100:in"}}}, {{"P", "A", "OUT", "315", "PVC"}})));
        // Snapshot of the whole stored content, compared after the refused store to show that
        // nothing was written.
        const QStringList before = StoredContent(db);
        ScriptedPrompter prompter;
        prompter.expect(Kind::Error,
                        QStringLiteral("No structure of the network can become a manhole.|Nothing was imported."));
        TNetworkImportResult result;
        QVERIFY(!StoreNetworkPreview(db.dsCom(), t, p, QStringLiteral("Empty"), prompter, result));
        QCOMPARE(StoredContent(db), before);
    }

    // Whichever write fails, the database stays as it was, and the failure is shown once.
    void everyFailedWriteRollsBack()
    {
        // The writes are refused through the file's authorizer (faultinjection.h), which the server lacks.
        if (OnServer()) QSKIP("refuses writes through the SQLite authorizer");
        TestDatabase db(TestDatabase::CopyOf{*db_});
        const TNetworkTemplate t = readTemplate(db);
        const TNetworkPreview p = preview(db, ParseLandXml(LandXml(StreetStructures(), StreetPipes())));
        // Counted on a separate copy, so the database the faults run against is still untouched.
        int writes = 0;
        {
            TestDatabase counted(TestDatabase::CopyOf{*db_});
            ScriptedPrompter prompter;
            TNetworkImportResult result;
            // A fault at position 0 counts the writes without refusing any of them.
            WriteFault count(counted.dsCom(), 0);
            QVERIFY(StoreNetworkPreview(counted.dsCom(), t, p, QStringLiteral("Street"), prompter, result));
            writes = count.writes();
        }
        // The section, five manholes, their module rows, the network's structures and pipes, the commit.
        QCOMPARE(writes, 10);
        // Closed before the snapshot and again after each failed store, so each comparison reads
        // the database through a fresh connection in the same state.
        db.dsCom().close();
        const QStringList before = StoredContent(db);
        // Fails each write in turn, from the first through the commit, and each time expects the
        // error, an unset section id and unchanged content.
        for (int n = 1; n <= writes; ++n) {
            ScriptedPrompter prompter;
            TNetworkImportResult result;
            WriteFault fault(db.dsCom(), n);
            prompter.expectPrefix(Kind::Error, QStringLiteral("Database update error."));
            QVERIFY(!StoreNetworkPreview(db.dsCom(), t, p, QStringLiteral("Street"), prompter, result));
            QVERIFY2(fault.fired(), qPrintable(QString::number(n)));
            QVERIFY(prompter.allSeen());
            QCOMPARE(result.sectionID, 0);
            db.dsCom().close();
            QCOMPARE(StoredContent(db), before);
        }
    }
};

// Runs every test once for each database engine; everyFailedWriteRollsBack skips itself on the
// server engine.
KELVADA_TEST_MAIN_ON_EACH_ENGINE(TestNetworkImport)
#include "tst_networkimport.moc"
