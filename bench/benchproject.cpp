/*
 * Writes the shared benchmark project into a database that holds the delivered catalogue. Load
 * reads the cover and connector rows from elem, and BuildBenchProject writes the project and its
 * sections inside one transaction. For each manhole it passes three connectors to SaveManhole,
 * which generates the stack, appends and merges the connectors and writes the akna row with its
 * module rows. The file also gives QuietPrompter its stderr messages and Seconds its conversion.
 */
#include "benchproject.h"

#include "db/access.h"
#include "db/sqltext.h"
#include "manhole/catalogueaccess.h"
#include "manhole/generator.h"
#include "manhole/storedmodules.h"

#include <cstdio>

namespace kelvada::bench {

namespace {

// Returns nullptr when no elem row matches. On success it closes the dataset after reading, so the
// next query can reuse it, and only cover types get Height from magassag.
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
    // The level difference cycles with the manhole index: index 0 gives 2000, 4 gives 3000, 8
    // gives 4000 and 9 starts again at 2000.
    p.LevelDiff = 2000 + (index % 9) * 250;
    p.System = QStringLiteral("100");
    GenerateManholeResult r;
    if (!GenerateManhole(ctx, p, r)) return false;
    CopyModules(r.Modules, pcus, false);
    MergeModules(r.Modules);
    // bszint is fixed at 100.00 and fszint is 100 minus the level difference in metres, to two
    // decimals; e.g. LevelDiff 2750 gives 97.25.
    ExecCommand(ctx.ds, FormatSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, bszint, fszint, "
                                                 "szintkul, effszintkul, rendszer, falvtg, kunet, illesztes, "
                                                 "gumigyurudb, fenekelemnelkul, iszapfogo) VALUES (1, %d, '%s', "
                                                 "100.00, %s, %d, %d, '100', 90, 'N', 'C', %d, 'N', 'N')"),
                                  section, QStringLiteral("M%1").arg(index + 1),
                                  SqlRaw{QString::number(100.0 - p.LevelDiff / 1000.0, 'f', 2)}, p.LevelDiff,
                                  r.EffLevelDiff, r.RubberRingCount));
    // LastInsertID must still name the akna row inserted just above, so no insert may come between
    // the two.
    return InsertManholeModules(ctx, r.Modules, 1, section, LastInsertID(ctx.ds), p.System, false);
}

} // namespace

void QuietPrompter::error(const QString& text)
{
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
}

void QuietPrompter::warning(const QString& text)
{
    std::fprintf(stderr, "warning: %s\n", qPrintable(text));
}

// Nanoseconds to seconds.
double Seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

bool BuildBenchProject(Dataset& ds, Prompter& prompter, int sections, int perSection)
{
    CatalogueContext ctx{ds, prompter};
    QElapsedTimer timer;
    timer.start();
    // Both are loaded before the transaction opens, so a missing cover or connector returns false
    // with nothing written.
    auto cover = Load<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("D400-625"));
    auto connector = Load<TPCUModule>(ds, QStringLiteral("CSE"), QStringLiteral("KG315"));
    if (!cover || !connector) {
        std::fprintf(stderr, "catalogue lacks D400-625 or KG315\n");
        return false;
    }
    // Everything goes into one transaction, committed at the end. A manhole whose generation fails
    // is only left out of the saved count and does not stop the build.
    Transaction transaction(ds);
    ExecCommand(ds, QStringLiteral("INSERT INTO projekt (azon, megnev, hagcso, gyartokod, vevo, vevocim, szallmod, "
                                   "szalldatum, penznemkod, arfolyam, gypenznemkod) VALUES (1, 'Bench', 'N', "
                                   "'TORVA', 'Customer & Co', 'Main street 1', 'T', '2025-01-01', 'HUF', 1, 'HUF')"));
    int saved = 0;
    for (int s = 1; s <= sections; ++s) {
        ExecCommand(ds, FormatSQL(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, "
                                                 "hagcsodb, glettdbz, hagcso) VALUES (1, %d, '%s', 5000, 1, 1, 'N')"),
                                  s, QStringLiteral("S%1").arg(s)));
        for (int m = 0; m < perSection; ++m) {
            TModuleList pcus;
            // Row 0 points at 0 degrees. Row 1 points at 90 to 165 degrees in 15-degree steps by
            // manhole. Row 2 depends on the section: s=1 gives 240, s=2 gives 210, s=3 gives 270.
            // The rows get counts 1, 2 and 3.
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
    // The saved count can be below sections × perSection when SaveManhole failed for some
    // manholes.
    std::printf("project: %d sections, %d manholes saved in %.2f s\n", sections, saved, Seconds(timer));
    return true;
}

} // namespace kelvada::bench
