// Twenty desks on one server database: as many kelvada-cli clients as asked (20 by default) on the
// Unix socket of a throwaway cluster (tests/support/servercluster.h), each loading, regenerating and
// saving manholes for the given time (30 s by default): every round converts the client's own
// section (three manholes, each regenerated from the catalogue and saved in one transaction), every
// third round also the section all clients share, and then raises a counter the client keeps in its
// own manhole of the shared section (read, then written, in one transaction). Prints the throughput,
// the median and 95th-percentile time of a save, and the lost updates: counters that stand below the
// number of raises their client saw committed (must be 0). Then the single-desk figures of
// bench_manholepage on the file and on the server side by side. Asserts nothing.
// Usage: bench_server [seconds] [clients] [repetitions of bench_manholepage]

#include "db/access.h"
#include "db/copydatabase.h"
#include "db/sqltext.h"
#include "servercluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace kelvada;

namespace {

constexpr int kManholesPerSection = 3;
constexpr int kSharedSection = 1;

int OwnSection(int client)
{
    return 2 + client;
}

int CounterManhole(int client)
{
    return 1 + client;
}

// A project, the shared section with one counter manhole per client, and a section of three
// manholes per client; every manhole has its cover, which the conversion keeps.
void BuildProject(Dataset& ds, int clients)
{
    Transaction write(ds);
    ExecCommand(ds, QStringLiteral("INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, "
                                   "gypenznemkod) VALUES (1, 'Bench', 'N', 'TORVA', 'HUF', 1, 'HUF')"));
    int manhole = 0;
    auto addManhole = [&](int section, const QString& note) {
        ++manhole;
        ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev, bszint, "
                                                 "fszint, szintkul, effszintkul, rendszer, falvtg, fenekelemnelkul, "
                                                 "monolitfenekmagassag, kunet, illesztes, alsoreszmag, gumigyurudb, "
                                                 "iszapfogo, gumigyuruautokalk, hagcso, megj) VALUES (1, %d, %d, "
                                                 "'MH%d', 105.30, 102.85, 2450, 2450, '100', 90, 'N', 0, 'N', 'C', "
                                                 "0, 0, 'N', 'N', 'N', '%s')"),
                                  section, manhole, manhole, note));
        ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, "
                                                 "elemkod, db) VALUES (1, %d, %d, 'AF', 'D400-625', 1)"),
                                  section, manhole));
    };
    auto addSection = [&](int section) {
        ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, "
                                                 "hagcsodb, glettdbz, hagcso) VALUES (1, %d, 'S%d', 4095, 0, 0, 'N')"),
                                  section, section));
    };
    addSection(kSharedSection);
    for (int client = 0; client < clients; ++client)
        addManhole(kSharedSection, QStringLiteral("0"));
    for (int client = 0; client < clients; ++client) {
        addSection(OwnSection(client));
        for (int i = 0; i < kManholesPerSection; ++i)
            addManhole(OwnSection(client), QString());
    }
    write.commit();
}

struct ClientFigures {
    std::vector<double> saveMs;   // one conversion of the client's section: its manholes regenerated and saved
    std::vector<double> sharedMs; // the same on the section every client converts, waiting for the others
    qint64 manholesSaved = 0;
    int failedOwnRuns = 0;
    int failedSharedRuns = 0;
    QString firstFailure;
    int raisesCommitted = 0;
    int raisesRefused = 0;
};

// One kelvada-cli conversion of a section onto the same system: each manhole is loaded, regenerated
// and saved. The time includes starting the client and connecting, as a desk's command would.
bool ConvertSection(const QString& cli, const QString& database, int section, double& ms, QString& failure)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(cli, {QStringLiteral("convert"), QStringLiteral("--db"), database, QStringLiteral("--section"),
                        QString::number(section), QStringLiteral("--from-system"), QStringLiteral("100"),
                        QStringLiteral("--system"), QStringLiteral("100"), QStringLiteral("--wall"),
                        QStringLiteral("90"), QStringLiteral("--jointing"), QStringLiteral("C")});
    const bool finished = process.waitForFinished(120000);
    ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const QByteArray output = process.readAllStandardOutput();
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
        output.contains("Not converted: 0"))
        return true;
    failure = QString::fromLocal8Bit(output + process.readAllStandardError()).simplified();
    return false;
}

// Raises the client's counter by reading it and writing it back: a write of another client that
// carried a stale copy of the row would undo it.
bool RaiseCounter(Dataset& ds, int client)
{
    try {
        Transaction write(ds);
        RunQuery(ds,
                 FormatSQL(QStringLiteral("SELECT megj FROM akna WHERE azon=%d FOR UPDATE"), CounterManhole(client)));
        const int value = ds.field(0).asString().toInt();
        ds.close();
        ExecCommand(ds, FormatSQL(QStringLiteral("UPDATE akna SET megj='%s' WHERE azon=%d"), QString::number(value + 1),
                                  CounterManhole(client)));
        write.commit();
        return true;
    } catch (const EDatabase&) {
        ds.close();
        return false;
    }
}

void RunClient(const QString& cli, const QString& database, int client, int clients, qint64 durationMs,
               ClientFigures& figures)
{
    Dataset ds;
    ds.setDatabaseName(database);
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; clock.elapsed() < durationMs; ++round) {
        std::vector<int> sections{OwnSection(client)};
        if (round % 3 == client % 3) sections.push_back(kSharedSection);
        for (int section : sections) {
            double ms = 0;
            QString failure;
            if (ConvertSection(cli, database, section, ms, failure)) {
                (section == kSharedSection ? figures.sharedMs : figures.saveMs).push_back(ms);
                figures.manholesSaved += section == kSharedSection ? clients : kManholesPerSection;
            } else {
                ++(section == kSharedSection ? figures.failedSharedRuns : figures.failedOwnRuns);
                if (figures.firstFailure.isEmpty()) figures.firstFailure = failure;
            }
        }
        if (RaiseCounter(ds, client))
            ++figures.raisesCommitted;
        else
            ++figures.raisesRefused;
    }
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

QString RunPageBench(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int clients = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const QString repetitions = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("100");
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString cli = QStringLiteral(KELVADA_CLI);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pelkom.sdb"));
    if (!QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), file)) {
        QTextStream(stderr) << "cannot copy " << KELVADA_DELIVERED_DB << "\n";
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QString server = test::ServerCluster::instance().createDatabase();
    {
        Dataset from;
        from.setDatabaseName(file);
        BuildProject(from, clients);
        Dataset to;
        to.setDatabaseName(server);
        CopyDatabase(from, to);
    }

    std::vector<ClientFigures> figures(static_cast<std::size_t>(clients));
    {
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client)
            threads.emplace_back(RunClient, cli, server, client, clients, seconds * 1000,
                                 std::ref(figures[static_cast<std::size_t>(client)]));
        for (std::thread& thread : threads)
            thread.join();
    }

    std::vector<double> saves, shared;
    qint64 manholes = 0;
    int failedOwn = 0, failedShared = 0, committed = 0, refused = 0, lost = 0;
    QString firstFailure;
    Dataset check;
    check.setDatabaseName(server);
    for (int client = 0; client < clients; ++client) {
        const ClientFigures& f = figures[static_cast<std::size_t>(client)];
        saves.insert(saves.end(), f.saveMs.begin(), f.saveMs.end());
        shared.insert(shared.end(), f.sharedMs.begin(), f.sharedMs.end());
        manholes += f.manholesSaved;
        failedOwn += f.failedOwnRuns;
        failedShared += f.failedSharedRuns;
        if (firstFailure.isEmpty()) firstFailure = f.firstFailure;
        committed += f.raisesCommitted;
        refused += f.raisesRefused;
        RunQuery(check, FormatSQL(QStringLiteral("SELECT megj FROM akna WHERE azon=%d"), CounterManhole(client)));
        lost += std::abs(f.raisesCommitted - check.field(0).asString().toInt());
        check.close();
    }
    out << "Server database: " << clients << " kelvada-cli clients on the cluster's Unix socket for " << seconds
        << " s\n";
    out << QStringLiteral("section saves (convert runs)   %1 own, %2 shared; %3 manholes saved: %4 manholes/s\n")
               .arg(saves.size())
               .arg(shared.size())
               .arg(manholes)
               .arg(static_cast<double>(manholes) / static_cast<double>(seconds), 0, 'f', 1);
    out << QStringLiteral("save time, own section (3)     median %1 ms  95th percentile %2 ms\n")
               .arg(Percentile(saves, 0.5), 0, 'f', 1)
               .arg(Percentile(saves, 0.95), 0, 'f', 1);
    out << QStringLiteral("save time, shared section (%1) median %2 ms  95th percentile %3 ms\n")
               .arg(clients)
               .arg(Percentile(shared, 0.5), 0, 'f', 1)
               .arg(Percentile(shared, 0.95), 0, 'f', 1);
    out << QStringLiteral("failed runs                    %1 on own sections, %2 on the shared one\n")
               .arg(failedOwn)
               .arg(failedShared);
    if (!firstFailure.isEmpty()) out << "first failure: " << firstFailure << "\n";
    out << QStringLiteral("counter raises                 %1 committed, %2 refused (busy)\n")
               .arg(committed)
               .arg(refused);
    out << QStringLiteral("lost updates                   %1\n").arg(lost);
    out.flush();

    const QString pageBench = binDir + QStringLiteral("/bench_manholepage");
    out << "\nSingle desk, bench_manholepage (" << repetitions << " repetitions)\n-- file\n"
        << RunPageBench(pageBench, {QStringLiteral(KELVADA_DELIVERED_DB), repetitions}) << "-- server\n"
        << RunPageBench(pageBench, {QStringLiteral(KELVADA_DELIVERED_DB), repetitions, QStringLiteral("--server")});
    return lost == 0 ? 0 : 1;
}
