// Figures of the order files on the delivered catalogue: a project of 1,000 manholes in 20 sections
// is built as bench_documents builds it (benchproject), then its
// order is read from the database and written as JSON and as a spreadsheet file (time, SQL statements
// per manhole, file size).
// Usage: bench_order [pelkom.sdb] [manholes per section]

#include "benchproject.h"
#include "db/access.h"
#include "db/sqltext.h"
#include "documents/ordercsv.h"
#include "documents/orderjson.h"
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
using namespace kelvada::bench;

namespace {

constexpr int kSections = 20;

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
    if (!BuildBenchProject(ds, prompter, kSections, perSection)) return 1;
    QElapsedTimer timer;
    timer.start();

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
