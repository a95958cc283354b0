// Figures for a catalogue update: a catalogue of 10,000 priced modules (the delivered one grown with
// shaft modules) replaced by a next edition that changes half of the prices and withdraws and adds
// 100 modules, in a database of 1,000 stored manholes, some of which use withdrawn modules. Prints
// the time of the preview and of the update (backup of the file included) and the file size.

#include "db/access.h"
#include "db/sqltext.h"
#include "pricing/catalogueupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kelvada;

namespace {

// The gyartoelem row count the delivered catalogue is grown to.
constexpr int kPricedModules = 10000;
constexpr int kManholes = 1000;
constexpr int kRuns = 5;

int Count(Dataset& ds, const QString& sql)
{
    RunQuery(ds, sql);
    const int value = ds.field(0).asInteger();
    ds.close();
    return value;
}

// The target is removed first because QFile::copy does not overwrite an existing file. Owner
// read/write is then set so the copy can be changed.
bool Copy(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The delivered catalogue grown to kPricedModules manufacturer prices with made-up shaft modules of
// Torva ("X00001" ...).
void GrowCatalogue(Dataset& ds)
{
    // FormatSQL takes printf-style markers, so %% reaches SQLite as a single %, both in
    // printf('X%05d') and in the % modulo. The recursive CTE counts i from 1 to missing. Each i
    // gives one elem row coded like 'X00042' for i = 42, with a mass of 500 + i % 300 and a height
    // of 250 + (i % 8) * 250, which ranges from 250 to 2000. The second INSERT prices every elem
    // code starting with X at 10000 + (rowid % 5000) * 10.
    const int missing = kPricedModules - Count(ds, QStringLiteral("SELECT count(*) FROM gyartoelem"));
    ds.execSQL(FormatSQL(
        QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d)"
            "INSERT INTO elem (tipuskod, elemkod, displaytipuskod, rendszer, falvtg, tomeg, magassag, alsoatm, "
            "felsoatm, csakvalaszthato, megj) SELECT 'AGY', printf('X%%05d', i), 'AGY', '100', 120, 500 + i %% 300, "
            "250 + (i %% 8) * 250, 1000, 1000, 'I', 'Made-up shaft module' FROM n;"
            "INSERT INTO gyartoelem SELECT 'TORVA', 'AGY', elemkod, 10000 + (rowid %% 5000) * 10 FROM elem "
            "WHERE elemkod LIKE 'X%%';"
            "COMMIT;"),
        missing));
}

// The next edition: every second made-up price 3 % higher, the first 100 made-up modules withdrawn,
// 100 new ones.
void MakeNextEdition(Dataset& ds)
{
    // No FormatSQL here, so % is passed as is. Rows with an even rowid get ROUND(listaar * 1.03);
    // for example, 10000 becomes 10300. BETWEEN on the zero-padded codes selects exactly X00001 to
    // X00100. The 100 new modules are Y00001 to Y00100, all priced 20000.
    ds.execSQL(QStringLiteral(
        "BEGIN;"
        "UPDATE katalogus SET kiadas = '2027-1', datum = '2027-01-15';"
        "UPDATE gyartoelem SET listaar = ROUND(listaar * 1.03) WHERE elemkod LIKE 'X%' AND rowid % 2 = 0;"
        "DELETE FROM gyartoelem WHERE elemkod BETWEEN 'X00001' AND 'X00100';"
        "DELETE FROM elem WHERE elemkod BETWEEN 'X00001' AND 'X00100';"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
        "INSERT INTO elem (tipuskod, elemkod, displaytipuskod, rendszer, falvtg, tomeg, magassag, alsoatm, felsoatm, "
        "csakvalaszthato, megj) SELECT 'AGY', printf('Y%05d', i), 'AGY', '100', 120, 600, 500, 1000, 1000, 'I', "
        "'New shaft module' FROM n;"
        "INSERT INTO gyartoelem SELECT 'TORVA', 'AGY', elemkod, 20000 FROM elem WHERE elemkod LIKE 'Y%';"
        "COMMIT;"));
}

// kManholes manholes of one project, eight module rows each; every tenth manhole uses a module that
// the next edition withdraws.
void AddManholes(Dataset& ds)
{
    // The aknaelem INSERT joins every akna row with j = 1 to 8, so each manhole gets eight rows.
    // When j = 1 and azon is divisible by 10, the code is X(1 + azon % 100), inside the withdrawn
    // X00001 to X00100; for example, azon 30 gives X00031. Every other row uses 101 + (azon * 8 +
    // j) % 9000, from X00101 to X09100, outside that range; for example, azon 1 and j = 2 give
    // X00111. So 100 of the 1,000 manholes use a withdrawn module.
    ds.execSQL(FormatSQL(
        QStringLiteral(
            "BEGIN;"
            "INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod) "
            "VALUES (1, 'Bench', 'TORVA', 'HUF', 1, 'HUF');"
            "INSERT INTO szakasz (projektazon, azon, megnev) VALUES (1, 1, 'Section');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d)"
            "INSERT INTO akna (projektazon, szakaszazon, azon, megnev, rendszer) SELECT 1, 1, i, 'MH' || i, '100' FROM "
            "n;"
            "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 8)"
            "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
            "displayelemkod, db, tomeg) SELECT 1, 1, a.azon, 'AGY', printf('X%%05d', CASE WHEN j = 1 AND a.azon %% 10 "
            "= 0 "
            "THEN 1 + a.azon %% 100 ELSE 101 + (a.azon * 8 + j) %% 9000 END), 'AGY', 'X', 1, 500 FROM akna a, k;"
            "COMMIT;"),
        kManholes));
}

// The vector is taken by value, so sorting leaves the caller's figures in run order; size / 2 is
// the middle of an odd count.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.sdb"));
    const QString next = dir.filePath(QStringLiteral("next.sdb"));
    const QString users = dir.filePath(QStringLiteral("users.sdb"));
    const QString work = dir.filePath(QStringLiteral("pelkom.sdb"));
    // The catalogue is grown once in base, and both next and users are copied from it afterwards,
    // so both share the grown catalogue. Each dataset ends at its closing brace before its file is
    // copied or used again.
    if (!Copy(QStringLiteral(KELVADA_DELIVERED_DB), base)) return 1;
    {
        Dataset ds;
        ds.setDatabaseName(base);
        GrowCatalogue(ds);
    }
    if (!Copy(base, next) || !Copy(base, users)) return 1;
    {
        Dataset ds;
        ds.setDatabaseName(next);
        MakeNextEdition(ds);
    }
    {
        Dataset ds;
        ds.setDatabaseName(users);
        AddManholes(ds);
        std::printf("catalogue: %d priced modules; database: %d manholes, %d module rows, %lld bytes\n",
                    Count(ds, QStringLiteral("SELECT count(*) FROM gyartoelem")),
                    Count(ds, QStringLiteral("SELECT count(*) FROM akna")),
                    Count(ds, QStringLiteral("SELECT count(*) FROM aknaelem")), QFileInfo(users).size());
    }

    std::vector<double> previewMs, updateMs;
    TCatalogueUpdatePreview preview;
    // Every run starts from a fresh copy of users, so each update applies the same change. Backup
    // files matching pelkom.sdb.bak-* left by an earlier run are deleted first.
    for (int run = 0; run < kRuns; ++run) {
        if (!Copy(users, work)) return 1;
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("pelkom.sdb.bak-*")}))
            QFile::remove(dir.filePath(name));
        Datasets datasets;
        datasets.setDatabaseFile(work);
        try {
            QElapsedTimer timer;
            timer.start();
            // Only the last run's preview is kept and printed. Preview and update are timed
            // separately.
            preview = PreviewCatalogueUpdate(datasets, next);
            previewMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            // ConflictChoice::KeepMine resolves conflicts between the user's data and the new
            // edition.
            UpdateCatalogue(datasets, next, ConflictChoice::KeepMine);
            updateMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        } catch (const ECatalogueRefused& refused) {
            std::fprintf(stderr, "%s\n", qPrintable(refused.reason));
            return 1;
        } catch (const EDatabase& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.errorText()));
            return 1;
        }
    }
    int up = 0;
    // Adds up the up field of every manufacturer's price change.
    for (const TManufacturerPriceChange& change : preview.prices)
        up += change.up;
    std::printf("preview: %d prices up, %lld added, %lld withdrawn, %lld manholes using a withdrawn module\n", up,
                static_cast<long long>(preview.added.size()), static_cast<long long>(preview.withdrawn.size()),
                static_cast<long long>(preview.manholes.size()));
    std::printf("preview: median %.1f ms of %d runs\n", Median(previewMs), kRuns);
    std::printf("update (backup, replace, commit): median %.1f ms, slowest %.1f ms of %d runs (goal: under 2000 ms)\n",
                Median(updateMs), *std::max_element(updateMs.begin(), updateMs.end()), kRuns);
    return 0;
}
