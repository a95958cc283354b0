// The profile of a flow path: the path follows the outflows to the end and stops with a note at a
// loop, a dead end, a fork or a structure without position; the stacks of a preview are those the
// store keeps; the drawing places every label whole and apart, the manholes to the scale of heights.

#include "engines.h"
#include "projects/networkimport.h"
#include "projects/profiledrawing.h"

#include "projectfixture.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

// "name:northing:easting:rim" structures and "name:from:to:fromInvert:toInvert" pipes (DN 315 PVC).
TSectionGeometry Geometry(const QStringList& structures, const QStringList& pipes)
{
    auto value = [](const QString& text) -> std::optional<double> {
        if (text.isEmpty()) return std::nullopt;
        return text.toDouble();
    };
    // Every string must hold at least four colon-separated fields, so names used here cannot
    // contain ':'. The fields are passed in the order they stand in the string, and the fifth
    // member is always 0.
    TSectionGeometry g;
    for (const QString& s : structures) {
        const QStringList f = s.split(QLatin1Char(':'));
        g.structures.push_back({f[0], value(f[1]), value(f[2]), value(f[3]), 0});
    }
    for (const QString& p : pipes) {
        // A pipe string needs five fields. The diameter and material are fixed here, so every pipe
        // built by this helper is alike apart from its ends and inverts.
        const QStringList f = p.split(QLatin1Char(':'));
        g.pipes.push_back({f[0], f[1], f[2], 315.0, QStringLiteral("PVC"), value(f[3]), value(f[4])});
    }
    return g;
}

// "name@chainage" of each station, then the note.
QStringList Describe(const TNetworkProfile& profile)
{
    QStringList lines;
    for (const TProfileStation& s : profile.stations)
        lines << QStringLiteral("%1@%2").arg(s.name).arg(s.chainage, 0, 'f', 2);
    // A path that runs to its end leaves the note empty, so its list holds only station lines.
    if (!profile.stopNote.isEmpty()) lines << profile.stopNote;
    return lines;
}

// S1 (0,0), S2 (0,40), S3 (30,80), S4 (30,120) and OUT (30,160) form the street, so the chainages
// are 40, 40+50=90, 130 and 170. S5 (60,80) lies 30 m beside S3.
const QStringList kStreet{"S1:0:0:103.5",  "S2:0:40:103.4",  "S3:30:80:103.2",
                          "S4:30:120:103", "S5:60:80:103.6", "OUT:30:160:102.5"};
// S3 receives both P2 and the side branch P5 but has only one outflow, P3, so paths from S1 and
// from S5 meet there and share S3, S4 and OUT.
const QStringList kStreetPipes{"P1:S1:S2:101:100.9", "P2:S2:S3:100.8:100.7", "P3:S3:S4:100.6:100.5",
                               "P4:S4:OUT:100.4:100.3", "P5:S5:S3:101.1:101"};

QByteArray StreetXml()
{
    // The same six structures and five pipes as kStreet and kStreetPipes, with each Center holding
    // the structure string's second and third fields. Each structure has one Invert per pipe it
    // touches, so S3 has three. Unlike the Geometry helper, P3, P4 and P5 carry other diameters
    // and materials.
    return "<?xml version=\"1.0\"?><LandXML><Units><Metric/></Units><PipeNetworks><PipeNetwork name=\"Net\"><Structs>"
           "<Struct name=\"S1\" elevRim=\"103.50\"><Center>0 0</Center><Invert refPipe=\"P1\" "
           "elev=\"101.00\"/></Struct>"
           "<Struct name=\"S2\" elevRim=\"103.40\"><Center>0 40</Center><Invert refPipe=\"P1\" elev=\"100.90\"/>"
           "<Invert refPipe=\"P2\" elev=\"100.80\"/></Struct>"
           "<Struct name=\"S3\" elevRim=\"103.20\"><Center>30 80</Center><Invert refPipe=\"P2\" elev=\"100.70\"/>"
           "<Invert refPipe=\"P5\" elev=\"101.00\"/><Invert refPipe=\"P3\" elev=\"100.60\"/></Struct>"
           "<Struct name=\"S4\" elevRim=\"103.00\"><Center>30 120</Center><Invert refPipe=\"P3\" elev=\"100.50\"/>"
           "<Invert refPipe=\"P4\" elev=\"100.40\"/></Struct>"
           "<Struct name=\"S5\" elevRim=\"103.60\"><Center>60 80</Center><Invert refPipe=\"P5\" "
           "elev=\"101.10\"/></Struct>"
           "<Struct name=\"OUT\" elevRim=\"102.50\"><Center>30 160</Center><Invert refPipe=\"P4\" elev=\"100.30\"/>"
           "</Struct></Structs><Pipes>"
           "<Pipe name=\"P1\" refStart=\"S1\" refEnd=\"S2\"><CircPipe diameter=\"315\" material=\"PVC\"/></Pipe>"
           "<Pipe name=\"P2\" refStart=\"S2\" refEnd=\"S3\"><CircPipe diameter=\"315\" material=\"PVC\"/></Pipe>"
           "<Pipe name=\"P3\" refStart=\"S3\" refEnd=\"S4\"><CircPipe diameter=\"400\" material=\"beton\"/></Pipe>"
           "<Pipe name=\"P4\" refStart=\"S4\" refEnd=\"OUT\"><CircPipe diameter=\"400\" material=\"RCP\"/></Pipe>"
           "<Pipe name=\"P5\" refStart=\"S5\" refEnd=\"S3\"><CircPipe diameter=\"200\" material=\"KG\"/></Pipe>"
           "</Pipes></PipeNetwork></PipeNetworks></LandXML>";
}

QStringList StackCodes(const TElevationData& data)
{
    // Each module becomes one code:height:lower:upper:wall string. Stacks can then be compared
    // module by module on these fields alone, and a failing QCOMPARE prints both lists.
    QStringList codes;
    for (const TElevationModule& m : data.Modules)
        codes << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(m.Code)
                     .arg(m.Height)
                     .arg(m.LowerDiameter)
                     .arg(m.UpperDiameter)
                     .arg(m.WallWidth);
    return codes;
}

} // namespace

// Each slot builds its own profile from strings or from a test database. No state is shared
// between slots.
class TestNetworkProfile : public QObject {
    Q_OBJECT

private slots:
    // Any code that formats or parses numbers through the default QLocale now uses the C locale's
    // '.' decimal point and no group separators, whatever the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void followsTheOutflows_data()
    {
        QTest::addColumn<QStringList>("structures");
        QTest::addColumn<QStringList>("pipes");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("expected");
        // The chainages are those worked out beside kStreet. OUT has no outflow, so the path ends
        // there without a note.
        QTest::newRow("street from its head")
            << kStreet << kStreetPipes << "S1"
            << QStringList{"S1@0.00", "S2@40.00", "S3@90.00", "S4@130.00", "OUT@170.00"};
        // From S5 the path meets the street at S3 after 30 m, then adds 40 m twice.
        QTest::newRow("side branch joins the street")
            << kStreet << kStreetPipes << "S5" << QStringList{"S5@0.00", "S3@30.00", "S4@70.00", "OUT@110.00"};
        // A start with no outflow yields a single station at 0 and no pipe.
        QTest::newRow("the outfall alone") << kStreet << kStreetPipes << "OUT" << QStringList{"OUT@0.00"};
        // A(0,0), B(0,3) and C(4,3): B to C is 4 m and C to A is 5 m, giving 9. The next pipe, P1,
        // would lead back to B, so the path keeps three stations and two pipes and ends with the
        // note.
        QTest::newRow("loop") << QStringList{"A:0:0:10", "B:0:3:10", "C:4:3:10"}
                              << QStringList{"P1:A:B:8:7.9", "P2:B:C:7.8:7.7", "P3:C:A:7.6:7.5"} << "B"
                              << QStringList{"B@0.00", "C@4.00", "A@9.00",
                                             "The path returns to \"B\" and stops before it."};
        // B is still reached at 3 m. Only the pipe to the absent "Nowhere" ends the path.
        QTest::newRow("dead end") << QStringList{"A:0:0:10", "B:0:3:10"}
                                  << QStringList{"P1:A:B:8:7.9", "P2:B:Nowhere:7.8:7.7"} << "A"
                                  << QStringList{"A@0.00", "B@3.00",
                                                 "The pipe \"P2\" leads to \"Nowhere\", which is missing from the "
                                                 "network or not unique; the path stops there."};
        // Two structures share the name B, so P1's end is not unique. The path keeps only A, and
        // the note gives the same wording as for a missing structure.
        QTest::newRow("name twice ahead")
            << QStringList{"A:0:0:10", "B:0:3:10", "B:0:6:10"} << QStringList{"P1:A:B:8:7.9"} << "A"
            << QStringList{"A@0.00", "The pipe \"P1\" leads to \"B\", which is missing from the "
                                     "network or not unique; the path stops there."};
        // A has two outgoing pipes, and the path stops on A itself rather than picking one of
        // them.
        QTest::newRow("fork") << QStringList{"A:0:0:10", "B:0:3:10", "C:4:0:10"}
                              << QStringList{"P1:A:B:8:7.9", "P2:A:C:8:7.9"} << "A"
                              << QStringList{"A@0.00", "\"A\" has more than one outflow pipe; the path stops there."};
        // B has a rim but empty northing and easting, so it has no position. The path stops before
        // B without adding it.
        QTest::newRow("no position") << QStringList{"A:0:0:10", "B:::10"} << QStringList{"P1:A:B:8:7.9"} << "A"
                                     << QStringList{"A@0.00",
                                                    "The structure \"B\" has no position; the path stops there."};
        // The name contains an apostrophe, double quotes, a semicolon and an accented letter, and
        // it must come through unchanged in both the station list and the lookup by start name.
        // A(0,0) to B(0,5) gives 5 m.
        QTest::newRow("names with quotes and accents")
            << QStringList{"Ak'na \"1\"; ő:0:0:10", "B:0:5:10"} << QStringList{"Cső:Ak'na \"1\"; ő:B:8:7.9"}
            << "Ak'na \"1\"; ő" << QStringList{"Ak'na \"1\"; ő@0.00", "B@5.00"};
    }
    void followsTheOutflows()
    {
        QFETCH(QStringList, structures);
        QFETCH(QStringList, pipes);
        QFETCH(QString, start);
        QFETCH(QStringList, expected);
        TNetworkProfile profile;
        QString error;
        QVERIFY(FollowOutflows(Geometry(structures, pipes), start, profile, error));
        QCOMPARE(Describe(profile), expected);
        // This holds for paths stopped by a note too: each station but the last leaves by exactly
        // one kept pipe.
        QCOMPARE(profile.pipes.size(), profile.stations.size() - 1);
    }

    void pipesCarryTheirInvertsAndSlopes()
    {
        TNetworkProfile profile;
        QString error;
        // Starting at S2 makes P2 the first pipe, and S3 the second station.
        QVERIFY(FollowOutflows(Geometry(kStreet, kStreetPipes), QStringLiteral("S2"), profile, error));
        QCOMPARE(profile.pipes.front().name, QStringLiteral("P2"));
        QCOMPARE(*profile.pipes.front().fromInvert, 100.8);
        QCOMPARE(*profile.pipes.front().toInvert, 100.7);
        // P2 runs from (0,40) to (30,80): sqrt(30² + 40²) = 50 m.
        QCOMPARE(profile.pipes.front().length, 50.0);
        // The slope is (100.8 - 100.7) / 50 × 100 = 0.2 %. A tolerance is used because the
        // subtraction is not exact in binary floating point.
        QVERIFY(qAbs(*profile.pipes.front().slopePercent() - 0.2) < 1e-9);
        // S3: P2 arrives at 100.70 and P3 leaves at 100.60.
        QCOMPARE(*profile.stations[1].inInvert, 100.7);
        QCOMPARE(*profile.stations[1].outInvert, 100.6);
        // Here the station's invert is 100.6, the outgoing value and the lower of the two.
        QCOMPARE(*profile.stations[1].invert(), 100.6);
    }

    void unknownStartIsRefused_data()
    {
        QTest::addColumn<QString>("start");
        // A missing name, an empty name and a duplicated name all give the same refusal.
        QTest::newRow("missing") << "S9";
        QTest::newRow("empty") << "";
        QTest::newRow("twice") << "S2";
    }
    void unknownStartIsRefused()
    {
        QFETCH(QString, start);
        QStringList structures = kStreet;
        // This second S2 at (1,1) makes "S2" ambiguous. It does not affect the other two rows.
        structures << QStringLiteral("S2:1:1:100");
        TNetworkProfile profile;
        QString error;
        QVERIFY(!FollowOutflows(Geometry(structures, kStreetPipes), start, profile, error));
        QCOMPARE(error, QStringLiteral("The network has no structure named \"%1\", or more than one.").arg(start));
        // On refusal the profile must be left without stations as well as the call returning
        // false.
        QVERIFY(profile.stations.empty());
    }

    // The preview's stacks are those the store keeps: the profile before and after storing is the same.
    void previewStacksAreTheStoredOnes()
    {
        // Save confirmation is switched off before anything is stored. The scripted prompter below
        // is given no expected messages.
        AppSettings().ConfirmSave = false;
        TestDatabase db;
        const int project = AddProject(db, QStringLiteral("Town"));
        const int section = AddSection(db, project, QStringLiteral("Old"), 2800);
        // ReadNetworkTemplate takes the import template from this manhole, and its system and base
        // settings feed AttachPreviewStacks.
        const int manhole = AddManhole(db, project, section, QStringLiteral("T1"), 3000);
        ScriptedPrompter prompter;
        SilentProgress progress;
        TNetworkTemplate t;
        QVERIFY(ReadNetworkTemplate(db.dsCom(), manhole, t, prompter));
        const TNetworkFile file = ParseLandXml(StreetXml());
        QVERIFY(file.ok());
        TNetworkPreview preview;
        // Preview the first network of the parsed file with empty options. The preview's geometry
        // is what the "before" profile follows.
        QVERIFY(PreviewNetwork(db.dsCom(), file.networks.front(), t, {}, prompter, progress, preview));
        TNetworkProfile before;
        QString error;
        QVERIFY(FollowOutflows(preview.geometry, QStringLiteral("S1"), before, error));
        // Stacks are computed from the preview alone, before anything is written to the database.
        AttachPreviewStacks(preview, t.manhole.system, t.manhole.withoutBaseModule, t.manhole.monolithicBaseHeight,
                            before);
        TNetworkImportResult result;
        // Storing creates a section named "Street". Its id, read back from the result, is the only
        // link to the stored geometry.
        QVERIFY(StoreNetworkPreview(db.dsCom(), t, preview, QStringLiteral("Street"), prompter, result));
        TSectionGeometry stored;
        QVERIFY(QuerySectionGeometry(db.dsCom(), result.sectionID, stored, prompter));
        TNetworkProfile after;
        QVERIFY(FollowOutflows(stored, QStringLiteral("S1"), after, error));
        // The "after" profile takes its stacks from the stored records, not from the preview, so
        // equal stacks show the store kept what was previewed.
        QVERIFY(AttachStoredStacks(db.datasets(), after, prompter));
        QCOMPARE(Describe(after), Describe(before));
        QCOMPARE(after.stations.size(), size_t(5));
        for (size_t i = 0; i < after.stations.size(); ++i) {
            const bool accepted = i + 1 < after.stations.size(); // the outfall has no outflow
            // The outfall has a stack neither in the preview nor in the store.
            QCOMPARE(bool(before.stations[i].stack), accepted);
            QCOMPARE(bool(after.stations[i].stack), accepted);
            if (!accepted) continue;
            // Stacks must have modules, so the comparisons below cannot pass on two empty stacks.
            QVERIFY(!before.stations[i].stack->Modules.empty());
            QCOMPARE(StackCodes(*after.stations[i].stack), StackCodes(*before.stations[i].stack));
            QCOMPARE(after.stations[i].stack->FlowLevel, before.stations[i].stack->FlowLevel);
            QCOMPARE(after.stations[i].stack->StackHeight(), before.stations[i].stack->StackHeight());
        }
        QVERIFY(prompter.allSeen());
    }

    void labelsShowWholeAndApart_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("structures");
        QTest::addColumn<QStringList>("pipes");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("allNames");
        // Forty structures 3 m apart: upright labels, thinned out where they would touch.
        QStringList dense, densePipes;
        // Manhole i stands at the second coordinate i × 3 with rim 103 - 0.01·i. Pipe i runs from
        // Manhole i-1 to Manhole i. For i = 1 the string is "P1:Manhole 0:Manhole 1:101:100.99",
        // so each pipe falls 2 cm and each manhole 1 cm. The 39 pipes end at chainage 117.
        for (int i = 0; i < 40; ++i) {
            dense << QStringLiteral("Manhole %1:0:%2:%3").arg(i).arg(i * 3).arg(103.0 - i * 0.01);
            if (i > 0)
                densePipes << QStringLiteral("P%1:Manhole %2:Manhole %1:%3:%4")
                                  .arg(i)
                                  .arg(i - 1)
                                  .arg(101.0 - (i - 1) * 0.02)
                                  .arg(101.0 - i * 0.02 + 0.01);
        }
        QTest::newRow("1600x900") << QSize(1600, 900) << kStreet << kStreetPipes << "S1" << true;
        QTest::newRow("1280x800 from the branch") << QSize(1280, 800) << kStreet << kStreetPipes << "S5" << true;
        QTest::newRow("small") << QSize(640, 400) << kStreet << kStreetPipes << "S1" << true;
        // A short, wide area: the plot must still take more than 0.3 × 250 = 75 px of height.
        QTest::newRow("dialog's view") << QSize(1060, 250) << kStreet << kStreetPipes << "S1" << true;
        QTest::newRow("one structure") << QSize(800, 500) << kStreet << kStreetPipes << "OUT" << true;
        // Three metres between stations leaves too little room for every upright name, so only the
        // first and last names must show.
        QTest::newRow("dense") << QSize(1280, 800) << dense << densePipes << "Manhole 0" << false;
    }
    void labelsShowWholeAndApart()
    {
        QFETCH(QSize, size);
        QFETCH(QStringList, structures);
        QFETCH(QStringList, pipes);
        QFETCH(QString, start);
        QFETCH(bool, allNames);
        TNetworkProfile profile;
        QString error;
        QVERIFY(FollowOutflows(Geometry(structures, pipes), start, profile, error));
        const QRectF area(QPointF(0, 0), size);
        const TProfileLayout layout = LayoutNetworkProfile(area, profile);
        // At least one label must exist, so the checks below cannot pass on an empty layout.
        QVERIFY(!layout.Labels.empty());
        // Each label must be whole and lie inside the area given to the layout. The label's text
        // is printed if it is not.
        for (const TProfileLabel& label : layout.Labels)
            QVERIFY2(label.Whole() && area.contains(label.Rect), qPrintable(label.Text));
        // Every pair is checked once. One rectangle is shrunk by half a pixel on each side, so
        // labels that only touch along an edge still pass.
        for (size_t i = 0; i < layout.Labels.size(); ++i)
            for (size_t k = i + 1; k < layout.Labels.size(); ++k)
                QVERIFY2(!layout.Labels[i].Rect.adjusted(0.5, 0.5, -0.5, -0.5).intersects(layout.Labels[k].Rect),
                         qPrintable(layout.Labels[i].Text + QStringLiteral(" / ") + layout.Labels[k].Text));
        // Every structure's name shows, or, where they stand too close, the first and the last.
        const auto named = [&](const QString& name) {
            // A name counts as shown only when a label's text equals it exactly.
            return std::any_of(layout.Labels.begin(), layout.Labels.end(),
                               [&](const TProfileLabel& l) { return l.Text == name; });
        };
        for (size_t i = 0; i < profile.stations.size(); ++i)
            if (allNames || i == 0 || i + 1 == profile.stations.size())
                QVERIFY2(named(profile.stations[i].name), qPrintable(profile.stations[i].name));
        // Stations in order, each at its distance, inside the plot with its rim.
        for (size_t i = 0; i < profile.stations.size(); ++i) {
            // StationX holds one x per station, and it must agree with the layout's own
            // chainage-to-x mapping.
            QVERIFY(qAbs(layout.StationX[i] - layout.X(profile.stations[i].chainage)) < 1e-9);
            // Every station in these rows has a rim, so dereferencing it is safe here. The point
            // must fall inside the plot rectangle.
            QVERIFY(layout.Plot.contains(QPointF(layout.StationX[i], layout.Y(*profile.stations[i].rim))));
        }
        // The table leaves the drawing a good part of the height.
        QVERIFY2(layout.Plot.height() > 0.3 * size.height(), qPrintable(QString::number(layout.Plot.height())));
    }

    // A manhole is as wide as its widest piece (here the base module, 1000 + 2 × 150 mm) at the scale of heights,
    // unless its neighbours stand closer than that; its outline spans its floor to its rim.
    void manholesToScale()
    {
        TNetworkProfile profile;
        QString error;
        QVERIFY(FollowOutflows(Geometry(kStreet, kStreetPipes), QStringLiteral("S1"), profile, error));
        TElevationData stack;
        stack.System = QStringLiteral("100");
        stack.FlowLevel = 101.0;
        stack.SurfaceLevel = 103.5;
        // The shaft is 1000 + 2 × 120 = 1240 mm wide and the cover 625 mm, so the base's 1300 mm
        // is the widest piece.
        stack.Modules = {{TElevationModuleKind::Cover, "AF", "AF D400", 150, 625, 625, 0, false},
                         {TElevationModuleKind::Shaft, "AGY", "AGY 100/100", 1000, 1000, 1000, 120, false},
                         {TElevationModuleKind::Base, "AFE", "AFE 100", 1200, 1000, 1000, 150, false}};
        // Only S1 gets a stack. The other stations stay without one.
        profile.stations[0].stack = stack;
        const TProfileLayout layout = LayoutNetworkProfile(QRectF(0, 0, 1600, 900), profile);
        // S2 lies 40 m away, far more than the manhole's 1.30 m, so S1 is drawn at full scale.
        QCOMPARE(layout.ManholeScale[0], 1.0);
        const QRectF outline = layout.Manholes[0];
        // The width uses the vertical scale, PixelsPerMetreY, not the horizontal distance scale.
        QVERIFY(qAbs(outline.width() - 1.30 * layout.PixelsPerMetreY) < 1e-6);
        // From the floor (150 mm below the flow level) to the rim.
        QVERIFY(qAbs(outline.bottom() - layout.Y(101.0 - 0.15)) < 1e-6);
        // The stack's surface level and S1's rim are both 103.5, so this check does not tell which
        // of them sets the top.
        QVERIFY(qAbs(outline.top() - layout.Y(103.5)) < 1e-6);
        // Squeezed between neighbours 2 m apart, it takes at most 90 % of that.
        TNetworkProfile close;
        // A and B lie 2 m apart on one pipe, which is closer than the manhole would need at the
        // vertical scale.
        QVERIFY(FollowOutflows(Geometry({"A:0:0:103.5", "B:0:2:103.4"}, {"P:A:B:101:100.98"}), QStringLiteral("A"),
                               close, error));
        close.stations[0].stack = stack;
        const TProfileLayout squeezed = LayoutNetworkProfile(QRectF(0, 0, 1600, 900), close);
        // The bound is 90 % of the pixel gap between the two stations, plus a small tolerance for
        // rounding.
        QVERIFY(squeezed.Manholes[0].width() <= 0.9 * (squeezed.StationX[1] - squeezed.StationX[0]) + 1e-6);
    }

    void drawsOnAnImage()
    {
        TNetworkProfile profile;
        QString error;
        QVERIFY(FollowOutflows(Geometry(kStreet, kStreetPipes), QStringLiteral("S1"), profile, error));
        // Draws the profile from S1 into an 800 × 500 image.
        const QImage image = NetworkProfileImage(profile, QSize(800, 500));
        QCOMPARE(image.size(), QSize(800, 500));
        // Something besides white was drawn: the ground, the pipes, the labels.
        int coloured = 0;
        // Sampling every fourth pixel in both directions gives 200 × 125 = 25000 samples, so more
        // than 1000 coloured ones means over 4 % of them are not white.
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) ++coloured;
        QVERIFY(coloured > 1000);
    }
};

// The test class is run once on each engine, through the GUI form of the test main.
KELVADA_TEST_GUI_MAIN_ON_EACH_ENGINE(TestNetworkProfile)
#include "tst_networkprofile.moc"
