// Figures for project files on both engines: a project of 1,000 manholes (100 generated-like manholes
// copied nine times each) exported from and imported into a file database and its copy on a throwaway
// server (tests/support/servercluster.h) on the cluster's Unix socket, side by side (medians of five).

#include "db/access.h"
#include "db/copydatabase.h"
#include "projects/copying.h"
#include "projects/projectfile.h"
#include "servercluster.h"
#include "shell/prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kelvada;

namespace {

// Prints errors and warnings on stderr, stays silent on information and beeps, answers every
// yes/no question with Yes and declines text and password input, so a copy or export that asks
// never stalls the run.
class QuietPrompter : public Prompter {
public:
    void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void warning(const QString& text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return true; }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

// Nanoseconds to milliseconds, e.g. 2,500,000 ns gives 2.5 ms.
double Ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Calls run with the indices 0 to 4, sorts the five times and returns the third; e.g. 9, 3, 7, 4,
// 100 sort to 3, 4, 7, 9, 100 and give 7, so one slow run does not move the figure.
template <typename Run> double Median(Run run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(run(i));
    std::sort(times.begin(), times.end());
    return times[2];
}

// Project 1: 100 manholes of two modules each, then nine copies of each.
void BuildProject(Dataset& ds, Prompter& prompter)
{
    // The rows below name project 1 and section 1 by literal id, so these two inserts are expected
    // to receive those ids.
    ds.execSQL(QStringLiteral(
        "INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES ('bench', 'N', "
        "'TORVA', 'HUF', 1, 'HUF');"
        "INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES (1, 'S', 3000, 0, 0, "
        "'N');"));
    // Module rows use %1 as their aknaazon, so manhole i must receive row id i; each manhole gets
    // one AF D400-625 cover and one CSE KG315 connector.
    for (int i = 1; i <= 100; ++i)
        ds.execSQL(QStringLiteral(
                       "INSERT INTO akna (projektazon, szakaszazon, megnev, szintkul, effszintkul, rendszer, falvtg, "
                       "kunet, illesztes, alsoreszmag, gumigyurudb, fenekelemnelkul, monolitfenekmagassag, iszapfogo, "
                       "gumigyuruautokalk, hagcso) VALUES (1, 1, 'MH%1', 2500, 2500, '100', 90, 'N', 'C', 0, 0, "
                       "'N', 0, 'N', 'N', 'N');"
                       "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
                       "displayelemkod, db, tomeg) VALUES (1, 1, %1, 'AF', 'D400-625', 'AF', 'D400-625', 1, 110);"
                       "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
                       "displayelemkod, db, cseatm, bukas, iranyszog, tomeg) VALUES (1, 1, %1, 'CSE', 'KG315', 'CSE', "
                       "'KG315', 1, 315, 0, 0, 7);")
                       .arg(i));
    // The total is not assumed here: main counts the manholes of project 1 back from the server
    // copy and prints that count.
    for (int id = 1; id <= 100; ++id)
        CopyManhole(ds, id, {{1, QStringLiteral("9"), QStringLiteral("C%1-#").arg(id), QStringLiteral("1")}}, prompter);
}

// Medians in milliseconds for one engine.
struct Figures {
    double exportMs = 0;
    double importMs = 0;
};

// Exports project 1 to xdb five times, then imports that file five times, so each import reads
// what the last export wrote; any failed run exits with 1 and no figures are printed.
Figures Measure(Datasets& datasets, const QString& xdb, Prompter& prompter, Progress& progress)
{
    Figures figures;
    figures.exportMs = Median([&](int) {
        QElapsedTimer t;
        t.start();
        if (!ExportProject(datasets, 1, xdb, QStringLiteral("86"), prompter, progress)) std::exit(1);
        return Ms(t);
    });
    figures.importMs = Median([&](int) {
        QElapsedTimer t;
        t.start();
        if (!ImportProject(datasets, xdb, 86, prompter, progress)) std::exit(1);
        return Ms(t);
    });
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Holds the database copy and both export files; QTemporaryDir removes the folder when main
    // returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pelkom.sdb"));
    if (!QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), file)) {
        std::fprintf(stderr, "cannot copy %s\n", KELVADA_DELIVERED_DB);
        return 1;
    }
    // QFile::copy carries over the source's permissions, so the copy is made owner-writable before
    // BuildProject writes to it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QuietPrompter prompter;
    SilentProgress progress;
    const QString server = test::ServerCluster::instance().createDatabase();
    {
        Dataset from;
        from.setDatabaseName(file);
        BuildProject(from, prompter);
        Dataset to;
        to.setDatabaseName(server);
        // Copies the built file database, project included, to the server, so both engines are
        // measured on the same data.
        CopyDatabase(from, to);
    }
    Datasets onFile;
    onFile.setDatabaseFile(file);
    const Figures fileFigures = Measure(onFile, dir.filePath(QStringLiteral("file.xdb")), prompter, progress);
    Datasets onServer;
    onServer.setDatabaseFile(server);
    const Figures serverFigures = Measure(onServer, dir.filePath(QStringLiteral("server.xdb")), prompter, progress);
    RunQuery(onServer.dsCom, QStringLiteral("SELECT count(*) FROM akna WHERE projektazon=1"));
    const int manholes = onServer.dsCom.field(0).asInteger();
    onServer.dsCom.close();
    // A ratio above 1 means the server is slower, e.g. an export of 120 ms against 80 ms prints
    // 1.50 x.
    std::printf("project file of %d manholes (medians of 5): export file %.1f ms, server %.1f ms (%.2f x); import "
                "file %.1f ms, server %.1f ms (%.2f x)\n",
                manholes, fileFigures.exportMs, serverFigures.exportMs, serverFigures.exportMs / fileFigures.exportMs,
                fileFigures.importMs, serverFigures.importMs, serverFigures.importMs / fileFigures.importMs);
    return 0;
}
