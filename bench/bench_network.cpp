// Measures the pipe network import on the delivered catalogue: a street of N structures (every fifth
// with a side inflow from a short branch) written as LandXML, parsed, previewed (every structure
// converted, checked and generated) and stored in one transaction into a fresh copy of the database,
// for N = 1,000, 2,000 and 4,000, beside 1,000 calls of the generator alone for the same kind of
// manhole. Usage: bench_network [pelkom.sdb [SIZES]], SIZES a comma-separated list of structure counts
// (1000,2000,4000 by default; a profiler runs 1000 alone).

#include "db/access.h"
#include "db/sqltext.h"
#include "manhole/cataloguequeries.h"
#include "manhole/generator.h"
#include "manhole/storedmodules.h"
#include "projects/networkimport.h"
#include "shell/prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

using namespace kelvada;

namespace {

// Prompter for an unattended run: errors go to stderr, warnings, information and beeps are
// dropped, and every question or input request is refused. Any step that would ask the user
// therefore takes its refusing path instead of blocking.
class QuietPrompter final : public Prompter {
public:
    void error(const QString& text) override { QTextStream(stderr) << "error: " << text << "\n"; }
    void warning(const QString&) override {}
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return false; }
    Answer askYesNoCancel(const QString&) override { return Answer::Cancel; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

// Converts the timer's nanoseconds to milliseconds as a double, which keeps the fractions of a
// millisecond that elapsed() would round away.
double Ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A street of `count` structures: main line M0, M1, ... flowing east, and for every fifth main
// structure a branch structure north of it; the last main structure drains into an outfall.
QByteArray Street(int count)
{
    QString structs;
    QString pipes;
    // About a sixth of the count becomes branch structures and the rest main ones. For count 1000
    // that is 166 branches and 834 mains, plus the outfall M834 added after the loop, so the XML
    // holds count + 1 structures.
    const int branches = count / 6;
    const int mains = count - branches;
    int branch = 0;
    for (int i = 0; i < mains; ++i) {
        // Inverts fall 0.02 per structure eastwards, from 100 + mains * 0.02 at M0 (116.68 for
        // 1000) down to 100.02 at the last main. Rims sit 2.4 m above the invert plus 0 to 1.04 m,
        // cycling with i % 9.
        const double invert = 100.0 + (mains - i) * 0.02;
        const double rim = invert + 2.4 + (i % 9) * 0.13;
        QString inverts;
        // The inflow from the previous main pipe enters 0.01 above this structure's outflow
        // invert. M0 has no inflow.
        if (i > 0)
            inverts += QStringLiteral("<Invert refPipe=\"m%1\" elev=\"%2\" flowDir=\"in\"/>")
                           .arg(i - 1)
                           .arg(invert + 0.01, 0, 'f', 3);
        // Main structures 4, 9, 14 and so on take a branch inflow 0.3 above their outflow. The
        // guard stops at the precomputed branch count: for 834 mains, i = 4 … 829 gives exactly
        // 166.
        if (i % 5 == 4 && branch < branches) {
            inverts += QStringLiteral("<Invert refPipe=\"b%1\" elev=\"%2\" flowDir=\"in\"/>")
                           .arg(branch)
                           .arg(invert + 0.3, 0, 'f', 3);
            // The branch structure's single outflow is 0.35 above the main's invert, so pipe b
            // falls 0.05 into the main. Its rim is 0.2 above the main's rim, and its first
            // coordinate cycles through 30, 34 and 38.
            structs += QStringLiteral("<Struct name=\"B%1\" elevRim=\"%2\"><Center>%3 %4</Center>"
                                      "<Invert refPipe=\"b%1\" elev=\"%5\" flowDir=\"out\"/></Struct>")
                           .arg(branch)
                           .arg(rim + 0.2, 0, 'f', 2)
                           .arg(30.0 + (i % 3) * 4, 0, 'f', 2)
                           .arg(i * 40.0 + 5, 0, 'f', 2)
                           .arg(invert + 0.35, 0, 'f', 3);
            // Branch pipe bN runs from BN into the main structure of this iteration. Its diameter
            // is 200, against 315 on the main line.
            pipes += QStringLiteral("<Pipe name=\"b%1\" refStart=\"B%1\" refEnd=\"M%2\"><CircPipe diameter=\"200\" "
                                    "material=\"PVC\"/></Pipe>")
                         .arg(branch)
                         .arg(i);
            ++branch;
        }
        // The outflow invert is appended after any inflows, so every main structure lists its
        // inverts as in, in, out.
        inverts +=
            QStringLiteral("<Invert refPipe=\"m%1\" elev=\"%2\" flowDir=\"out\"/>").arg(i).arg(invert, 0, 'f', 3);
        // A gentle zigzag gives bends of a few degrees either way.
        structs += QStringLiteral("<Struct name=\"M%1\" elevRim=\"%2\"><Center>%3 %4</Center>%5</Struct>")
                       .arg(i)
                       .arg(rim, 0, 'f', 2)
                       .arg((i % 2) * 6.0, 0, 'f', 2)
                       .arg(i * 40.0, 0, 'f', 2)
                       .arg(inverts);
        // Pipe mi always runs to M(i+1). For the last main this is M(mains), which exists only
        // because of the outfall appended after the loop.
        pipes += QStringLiteral("<Pipe name=\"m%1\" refStart=\"M%1\" refEnd=\"M%2\"><CircPipe diameter=\"315\" "
                                "material=\"PVC\"/></Pipe>")
                     .arg(i)
                     .arg(i + 1);
    }
    // The outfall has a fixed rim of 101 and no Invert elements; it only receives the last main
    // pipe.
    structs += QStringLiteral("<Struct name=\"M%1\" elevRim=\"101\"><Center>0 %2</Center></Struct>")
                   .arg(mains)
                   .arg(mains * 40.0, 0, 'f', 2);
    // All structures and pipes go into one PipeNetwork named "Street" in metric units. main
    // previews only the first parsed network.
    return (QStringLiteral("<?xml version=\"1.0\"?><LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">"
                           "<Units><Metric/></Units><PipeNetworks><PipeNetwork name=\"Street\"><Structs>") +
            structs + QStringLiteral("</Structs><Pipes>") + pipes +
            QStringLiteral("</Pipes></PipeNetwork></PipeNetworks></LandXML>"))
        .toUtf8();
}

// A project, a section and a template manhole of system "100" with a KG315 outflow.
int AddTemplate(Dataset& ds, Prompter& prompter)
{
    // The project row is inserted first because its key, read back with LastInsertID, is needed
    // for the section and the manhole rows.
    ExecCommand(ds,
                QStringLiteral("INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) "
                               "VALUES ('Bench', 'N', 'TORVA', 'HUF', 1, 'HUF')"));
    const int project = LastInsertID(ds);
    ExecCommand(ds,
                FormatSQL(QStringLiteral("INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, glettdbz, "
                                         "hagcso) VALUES (%d, 'S', '3000', '0', '0', 'N')"),
                          project));
    const int section = LastInsertID(ds);
    CatalogueContext ctx{ds, prompter};
    TModuleList covers, connectors;
    // Covers ("AF") are queried with weight limit 3000 and wall width 90, and connectors ("CSE")
    // with zeros there. Both are for manufacturer TORVA and system "100", the same values later
    // given to the generator.
    QueryUsableModules(ctx, covers, QStringLiteral("AF"), false, false, false, 3000, false, false, 90, false,
                       QStringLiteral("TORVA"), QStringLiteral("100"));
    QueryUsableModules(ctx, connectors, QStringLiteral("CSE"), false, false, false, 0, false, false, 0, false,
                       QStringLiteral("TORVA"), QStringLiteral("100"));
    TModuleList pcus;
    // Every KG315 connector in the list is copied with Count set to 1. The copies become the
    // generator's PCU list.
    for (const auto& c : connectors)
        if (c->Code == QLatin1String("KG315")) {
            auto pcu = CopyModule(*c);
            pcu->Count = 1;
            pcus.push_back(std::move(pcu));
        }
    const TCoverModule* cover = nullptr;
    // If several covers have the code D400-625, the last one in the list is used.
    for (const auto& c : covers)
        if (c->Code == QLatin1String("D400-625")) cover = static_cast<const TCoverModule*>(c.get());
    GenerateManholeParams p;
    p.PCUs = &pcus;
    p.CoverModule = cover;
    p.WeightLimit = 3000;
    p.WallWidth = 90;
    p.ManufacturerCode = QStringLiteral("TORVA");
    p.LevelDiff = 2500;
    p.System = QStringLiteral("100");
    GenerateManholeResult r;
    // A missing cover, a missing KG315 or a failed generation returns 0. main treats 0 as "cannot
    // make the template".
    if (!cover || pcus.empty() || !GenerateFromPage(ctx, p, {}, r)) return 0;
    // The manhole row stores the requested level difference of 2500 and the effective one the
    // generator returned.
    ExecCommand(ds,
                FormatSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, szintkul, effszintkul, "
                                         "rendszer, falvtg, kunet, illesztes, alsoreszmag, gumigyurudb, "
                                         "fenekelemnelkul, monolitfenekmagassag, iszapfogo, gumigyuruautokalk, "
                                         "hagcso) VALUES (%d, %d, 'T', 2500, %d, '100', 90, 'N', 'C', 0, 0, 'N', "
                                         "0, 'N', 'N', 'N')"),
                          project, section, r.EffLevelDiff));
    const int id = LastInsertID(ds);
    // The generated modules are stored under the new manhole, where ReadNetworkTemplate reads them
    // back as the network template.
    InsertManholeModules(ctx, r.Modules, project, section, id, QStringLiteral("100"), false);
    return id;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Without an argument, the database path comes from the KELVADA_DELIVERED_DB build definition.
    const QString delivered = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KELVADA_DELIVERED_DB);
    // Exit code 2 means no database was found. Template or parse failures later return 1.
    if (!QFileInfo(delivered).isFile()) {
        QTextStream(stderr) << "database not found: " << delivered << "\n";
        return 2;
    }
    QuietPrompter prompter;
    QTemporaryDir dir;
    out << "structures  accepted  parse ms  preview ms  store ms  total ms  ms/structure  statements/structure\n";
    // This stays 0, and the last line prints 0.000, when 1000 is not among the sizes.
    double perStructure1000 = 0;
    QList<int> counts{1000, 2000, 4000};
    // Entries of SIZES that are not positive integers are dropped. For example, "500,x,-3,2000"
    // runs 500 and 2000. A SIZES argument with no valid entry runs nothing.
    if (argc > 2) {
        counts.clear();
        for (const QString& size : QString::fromLocal8Bit(argv[2]).split(QLatin1Char(',')))
            if (const int count = size.toInt(); count > 0) counts << count;
    }
    for (const int count : counts) {
        // Each size works on its own fresh copy of the delivered database, so rows stored by one
        // size never affect the next. The copy is made owner-writable.
        const QString file = dir.filePath(QStringLiteral("bench%1.sdb").arg(count));
        QFile::copy(delivered, file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        Dataset ds(QStringLiteral("dsCom"));
        ds.setDatabaseName(file);
        const int templateID = AddTemplate(ds, prompter);
        TNetworkTemplate tmpl;
        if (templateID == 0 || !ReadNetworkTemplate(ds, templateID, tmpl, prompter)) {
            QTextStream(stderr) << "cannot make the template\n";
            return 1;
        }
        const QByteArray xml = Street(count);
        // The statement count is taken after the template is built, so the per-structure statement
        // figure covers only parse, preview and store.
        const quint64 statements = ds.statementCount();
        QElapsedTimer total;
        total.start();
        QElapsedTimer t;
        t.start();
        const TNetworkFile network = ParseLandXml(xml);
        const double parse = Ms(t);
        if (!network.ok()) {
            QTextStream(stderr) << network.error << "\n";
            return 1;
        }
        t.restart();
        SilentProgress progress;
        TNetworkPreview preview;
        // Only the first parsed network is previewed and stored.
        PreviewNetwork(ds, network.networks.front(), tmpl, {}, prompter, progress, preview);
        const double previewMs = Ms(t);
        t.restart();
        TNetworkImportResult result;
        StoreNetworkPreview(ds, tmpl, preview, QStringLiteral("Street"), prompter, result);
        const double store = Ms(t);
        const double all = Ms(total);
        // Per-structure figures divide by the parsed structure count, not by the requested count.
        const auto structures = static_cast<double>(network.networks.front().structures.size());
        if (count == 1000) perStructure1000 = all / structures;
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                   .arg(static_cast<int>(structures), 10)
                   .arg(preview.acceptedCount(), 8)
                   .arg(parse, 8, 'f', 1)
                   .arg(previewMs, 10, 'f', 1)
                   .arg(store, 8, 'f', 1)
                   .arg(all, 8, 'f', 1)
                   .arg(all / structures, 12, 'f', 3)
                   .arg(static_cast<double>(ds.statementCount() - statements) / structures, 20, 'f', 1);

        // The generator-only comparison runs once, for size 1000, reusing that run's template
        // modules and the level differences the preview computed.
        if (count == 1000) {
            // The generator alone, for the first structures' manholes with the template's modules.
            CatalogueContext ctx{ds, prompter};
            TModuleList pcus;
            for (const auto& c : tmpl.connectors)
                if (c->Code == QLatin1String("KG315")) {
                    auto pcu = CopyModule(*c);
                    pcu->Count = 1;
                    pcus.push_back(std::move(pcu));
                }
            GenerateManholeParams p;
            p.PCUs = &pcus;
            p.CoverModule = static_cast<const TCoverModule*>(tmpl.cover.get());
            p.TaperModule = static_cast<const TTaperModule*>(tmpl.taper.get());
            p.BaseModule = static_cast<const TBaseModule*>(tmpl.base.get());
            p.SelectedBaseModule = tmpl.base.get();
            p.WeightLimit = 3000;
            p.WallWidth = 90;
            p.ManufacturerCode = QStringLiteral("TORVA");
            p.System = QStringLiteral("100");
            QElapsedTimer g;
            g.start();
            int failed = 0;
            // Each call takes the level difference of manhole i from the preview when it is
            // positive, and otherwise the template's 2500.
            for (int i = 0; i < 1000; ++i) {
                p.LevelDiff = preview.manholes[static_cast<size_t>(i)].levelDiff > 0
                                  ? preview.manholes[static_cast<size_t>(i)].levelDiff
                                  : 2500;
                GenerateManholeResult r;
                if (!GenerateManhole(ctx, p, r)) ++failed;
            }
            const double generator = Ms(g);
            // The ratio divides the whole import time for 1000 by the time of 1000 generator
            // calls.
            out << QStringLiteral("1000 generator calls alone: %1 ms (%2 failed); parse, preview and store take %3 "
                                  "times as long\n")
                       .arg(generator, 0, 'f', 1)
                       .arg(failed)
                       .arg(all / generator, 0, 'f', 2);
        }
    }
    out << QStringLiteral("per structure at 1,000: %1 ms\n").arg(perStructure1000, 0, 'f', 3);
    return 0;
}
