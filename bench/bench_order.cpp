// Figures of the order files on the delivered catalogue: a project of 1,000 manholes in 20 sections
// is built through the generator and the stored-module writer, as bench_documents builds it, then its
// order is read from the database and written as JSON and as a spreadsheet file (time, SQL statements
// per manhole, file size).
// Usage: bench_order [pelkom.sdb] [manholes per section]

#include "db/access.h"
#include "db/sqltext.h"
#include "documents/ordercsv.h"
#include "documents/orderjson.h"
#include "manhole/catalogueaccess.h"
#include "manhole/generator.h"
#include "manhole/storedmodules.h"
#include "pricing/currencies.h"
#include "shell/prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace kelvada;

namespace {

constexpr int kSections = 20;

class QuietPrompter final : public Prompter {
public:
    void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void warning(const QString& text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return false; }
    Answer askYesNoCancel(const QString&) override { return Answer::Cancel; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

double Seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

template <class T> std::unique_ptr<T> Load(Dataset& ds, const QString& type, const QString& code)
{
    RunQuery(ds,
             FormatSQL(QStringLiteral("SELECT rowid, * FROM elem WHERE tipuskod='%s' AND elemkod='%s'"), type, code));
    if (ds.eof()) return nullptr;
    auto m = std::make_unique<T>();
    m->ID = ds.field(QStringLiteral("rowid")).asInteger();
    m->Code = code;
    m->DisplayTypeCode = ds.field(QStringLiteral("displaytipuskod")).asString();
    m->LowerDiameter = ds.field(QStringLiteral("alsoatm")).asInteger();
    m->UpperDiameter = ds.field(QStringLiteral("felsoatm")).asInteger();
    if constexpr (std::is_base_of_v<TCoverModule, T>) m->Height = ds.field(QStringLiteral("magassag")).asInteger();
    ds.close();
    return m;
}

// One manhole saved as the manhole page saves it: generated stack, connectors appended outflow
// first, equal modules merged, the akna row and its module rows written.
bool SaveManhole(CatalogueContext& ctx, const TCoverModule& cover, const TModuleList& pcus, int section, int index)
{
    GenerateManholeParams p;
    p.PCUs = &pcus;
    p.CoverModule = &cover;
    p.WeightLimit = 5000;
    p.WallWidth = 90;
    p.ManufacturerCode = QStringLiteral("TORVA");
    p.LevelDiff = 2000 + (index % 9) * 250;
    p.System = QStringLiteral("100");
    GenerateManholeResult r;
    if (!GenerateManhole(ctx, p, r)) return false;
    CopyModules(r.Modules, pcus, false);
    MergeModules(r.Modules);
    ExecCommand(ctx.ds, FormatSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, bszint, fszint, "
                                                 "szintkul, effszintkul, rendszer, falvtg, kunet, illesztes, "
                                                 "gumigyurudb, fenekelemnelkul, iszapfogo) VALUES (1, %d, '%s', "
                                                 "100.00, %s, %d, %d, '100', 90, 'N', 'C', %d, 'N', 'N')"),
                                  section, QStringLiteral("M%1").arg(index + 1),
                                  SqlRaw{QString::number(100.0 - p.LevelDiff / 1000.0, 'f', 2)}, p.LevelDiff,
                                  r.EffLevelDiff, r.RubberRingCount));
    return InsertManholeModules(ctx, r.Modules, 1, section, LastInsertID(ctx.ds), p.System, false);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QCoreApplication::applicationDirPath() + QStringLiteral("/../data/pelkom.sdb");
    const int perSection = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    if (!QFileInfo(source).isFile()) {
        std::fprintf(stderr, "database not found: %s\n", qPrintable(source));
        return 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.sdb"));
    QFile::copy(source, file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    Dataset ds(QStringLiteral("dsCom"));
    ds.setDatabaseName(file);
    QuietPrompter prompter;
    CatalogueContext ctx{ds, prompter};

    // The project, its sections and manholes; connection angles vary so that the forms group.
    QElapsedTimer timer;
    timer.start();
    auto cover = Load<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("D400-625"));
    auto connector = Load<TPCUModule>(ds, QStringLiteral("CSE"), QStringLiteral("KG315"));
    if (!cover || !connector) {
        std::fprintf(stderr, "catalogue lacks D400-625 or KG315\n");
        return 1;
    }
    {
        Transaction transaction(ds);
        ExecCommand(ds,
                    QStringLiteral("INSERT INTO projekt (azon, megnev, hagcso, gyartokod, vevo, vevocim, szallmod, "
                                   "szalldatum, penznemkod, arfolyam, gypenznemkod) VALUES (1, 'Bench', 'N', "
                                   "'TORVA', 'Customer & Co', 'Main street 1', 'T', '2025-01-01', 'HUF', 1, 'HUF')"));
        int saved = 0;
        for (int s = 1; s <= kSections; ++s) {
            ExecCommand(ds,
                        FormatSQL(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, "
                                                 "hagcsodb, glettdbz, hagcso) VALUES (1, %d, '%s', 5000, 1, 1, 'N')"),
                                  s, QStringLiteral("S%1").arg(s)));
            for (int m = 0; m < perSection; ++m) {
                TModuleList pcus;
                const int angles[] = {0, 90 + (m % 6) * 15, 270 - (s % 3) * 30};
                for (int row = 0; row < 3; ++row) {
                    auto pcu = std::make_unique<TPCUModule>();
                    pcu->Assign(*connector);
                    pcu->DisplayTypeCode = connector->DisplayTypeCode;
                    pcu->DirAngle = angles[row];
                    pcu->Count = row + 1;
                    pcus.push_back(std::move(pcu));
                }
                if (SaveManhole(ctx, *cover, pcus, s, m)) ++saved;
            }
        }
        transaction.commit();
        std::printf("project: %d sections, %d manholes saved in %.2f s\n", kSections, saved, Seconds(timer));
    }

    TCurrencyTable currencies;
    LoadCurrencies(ds, currencies, prompter);
    const TDocNode node{TRecordLevel::Project, 1, 1, {QStringLiteral("Bench")}};
    const int manholes = kSections * perSection;
    TOrderContext context{ds, prompter, currencies};
    // Processor time beside the wall clock: on a shared machine the wall clock also counts the others.
    const auto cpuSeconds = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
    TOrder order;
    const quint64 before = ds.statementCount();
    timer.restart();
    double cpu = cpuSeconds();
    const bool ok = QueryOrder(context, node, order);
    const double readTime = Seconds(timer);
    const double readCpu = cpuSeconds() - cpu;
    const double statements = double(ds.statementCount() - before) / manholes;
    timer.restart();
    cpu = cpuSeconds();
    const QByteArray json = OrderToJson(order);
    const double jsonTime = Seconds(timer);
    const double jsonCpu = cpuSeconds() - cpu;
    timer.restart();
    cpu = cpuSeconds();
    const QByteArray csv = OrderToCsv(order, QLatin1Char(','));
    const double csvTime = Seconds(timer);
    const double csvCpu = cpuSeconds() - cpu;
    std::printf("order of %d manholes: read %.3f s, processor %.3f s (%.2f statements per manhole)%s\n", manholes,
                readTime, readCpu, statements, ok ? "" : "  (failed)");
    std::printf("order JSON: %.3f s in all, processor %.3f s (writing %.3f s), %lld KiB\n", readTime + jsonTime,
                readCpu + jsonCpu, jsonTime, static_cast<long long>(json.size() / 1024));
    std::printf("order CSV:  %.3f s in all, processor %.3f s (writing %.3f s), %lld KiB\n", readTime + csvTime,
                readCpu + csvCpu, csvTime, static_cast<long long>(csv.size() / 1024));
    return ok ? 0 : 1;
}
