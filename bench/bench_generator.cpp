// Measures GenerateManhole on the delivered catalogue: a typical manhole of each system with its
// connectors (three, two in the sinkhole system), per-call times and SQL statements per call.
// Usage: bench_generator [pelkom.sdb] [calls per case]

#include "db/access.h"
#include "db/sqltext.h"
#include "manhole/catalogueaccess.h"
#include "manhole/generator.h"
#include "shell/prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace kelvada;

namespace {

// Errors go to stderr and everything else is dropped. Questions are answered no or Cancel, and
// input is declined.
class CountingPrompter final : public Prompter {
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

// One measured manhole: its system, level difference, lower-part height, wall width, cunette flag,
// cover and connector codes, and one connector per entry in angles.
struct Case {
    const char* name;
    const char* system;
    int levelDiff;
    int lowerPart;
    int wall;
    bool cunette;
    const char* cover;
    const char* connector;
    std::vector<int> angles;
};

// Looks up an elem row by type and code, and returns nullptr when there is none. Height is read
// only for types derived from TCoverModule; if constexpr keeps other types from needing that
// member.
template <class T> std::unique_ptr<T> Load(Dataset& ds, const QString& type, const QString& code)
{
    RunQuery(ds,
             FormatSQL(QStringLiteral("SELECT rowid, * FROM elem WHERE tipuskod='%s' AND elemkod='%s'"), type, code));
    if (ds.eof()) return nullptr;
    auto m = std::make_unique<T>();
    m->ID = ds.field(QStringLiteral("rowid")).asInteger();
    m->Code = code;
    m->LowerDiameter = ds.field(QStringLiteral("alsoatm")).asInteger();
    m->UpperDiameter = ds.field(QStringLiteral("felsoatm")).asInteger();
    if constexpr (std::is_base_of_v<TCoverModule, T>) m->Height = ds.field(QStringLiteral("magassag")).asInteger();
    ds.close();
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QCoreApplication::applicationDirPath() + QStringLiteral("/../data/pelkom.sdb");
    // A non-numeric or non-positive count is raised to 1 call.
    const int calls = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
    if (!QFileInfo(file).isFile()) {
        QTextStream(stderr) << "database not found: " << file << "\n";
        return 2;
    }
    Dataset ds(QStringLiteral("dsCom"));
    ds.setDatabaseName(file);
    CountingPrompter prompter;
    CatalogueContext ctx{ds, prompter};

    // The VA case has two connectors; the others have three.
    const std::vector<Case> cases{
        {"80, 2.50 m", "80", 2500, 0, 90, false, "D400-625", "KG200", {0, 90, 270}},
        {"100, 3.00 m", "100", 3000, 0, 90, false, "D400-625", "KG315", {0, 90, 180}},
        {"AK, 3.50 m (lower 1.50)", "AK", 3500, 1500, 90, false, "D400-625", "KG315", {0, 90, 180}},
        {"VA, 1.60 m", "VA", 1600, 0, 70, true, "RACS32", "VA160", {0, 180}},
    };
    out << "GenerateManhole on " << file << ", manufacturer TORVA, " << calls << " calls per case\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("case"), -26)
               .arg(QStringLiteral("median ms"), 10)
               .arg(QStringLiteral("p90 ms"), 8)
               .arg(QStringLiteral("max ms"), 8)
               .arg(QStringLiteral("SQL/call"), 9)
               .arg(QStringLiteral("calls/s"), 9);
    for (const Case& c : cases) {
        // The cover is loaded once per case, while each connector is loaded fresh, because the
        // list owns a separate module object for each angle.
        auto cover = Load<TCoverModule>(ds, QStringLiteral("AF"), QLatin1String(c.cover));
        TModuleList pcus;
        int row = 0;
        for (int angle : c.angles) {
            auto pcu = Load<TPCUModule>(ds, QStringLiteral("CSE"), QLatin1String(c.connector));
            if (!pcu || !cover) {
                QTextStream(stderr) << "catalogue lacks " << c.cover << " or " << c.connector << "\n";
                return 1;
            }
            pcu->DirAngle = angle;
            // Each connector's Count gets its position in the list: 1, 2, 3.
            pcu->Count = ++row;
            pcus.push_back(std::move(pcu));
        }
        GenerateManholeParams p;
        p.PCUs = &pcus;
        p.CoverModule = cover.get();
        p.WeightLimit = 5000;
        p.Cunette = c.cunette;
        p.WallWidth = c.wall;
        p.ManufacturerCode = QStringLiteral("TORVA");
        p.LowerPartHeight = c.lowerPart;
        p.LevelDiff = c.levelDiff;
        p.System = QLatin1String(c.system);
        std::vector<double> times;
        times.reserve(static_cast<size_t>(calls));
        // The statements run by all calls of one case, divided by calls below, give the
        // SQL-per-call figure.
        const quint64 before = ds.statementCount();
        bool ok = true;
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < calls; ++i) {
            GenerateManholeResult r;
            QElapsedTimer t;
            t.start();
            // GenerateManhole is called first on every iteration, even after a failure; ok stays
            // false once any call has failed.
            ok = GenerateManhole(ctx, p, r) && ok;
            times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        // The total includes the per-call timers, so calls/s is slightly lower than the per-call
        // times suggest.
        const double seconds = static_cast<double>(total.nsecsElapsed()) / 1e9;
        const double perCall = double(ds.statementCount() - before) / calls;
        // After sorting, size / 2 is the median and size * 9 / 10 the 90th percentile; with 500
        // calls these are indexes 250 and 450, and back() is the slowest call.
        std::sort(times.begin(), times.end());
        out << QStringLiteral("%1 %2 %3 %4 %5 %6%7\n")
                   .arg(QLatin1String(c.name), -26)
                   .arg(times[times.size() / 2], 10, 'f', 3)
                   .arg(times[times.size() * 9 / 10], 8, 'f', 3)
                   .arg(times.back(), 8, 'f', 3)
                   .arg(perCall, 9, 'f', 1)
                   .arg(calls / seconds, 9, 'f', 0)
                   .arg(ok ? QString() : QStringLiteral("  (generation failed)"));
    }
    return 0;
}
