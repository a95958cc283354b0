/*
 * Inserts projects, sections and generated manholes into a test database and reads query results
 * back as text rows, for suites that need a populated project. AddManhole runs the generator on a
 * fixed cover and one outflow module, stores the manhole row, then stores the generated modules
 * under the new id. Each Add function returns the new row's id as the largest azon of its table
 * after the insert.
 */
#include "projectfixture.h"

#include "db/sqltext.h"
#include "manhole/generator.h"
#include "manhole/storedmodules.h"
#include "manholehelpers.h"
#include "scriptedprompter.h"

#include <QFile>
#include <QTest>

namespace kelvada::test {

int AddProject(TestDatabase& db, const QString& name, const QString& ladder)
{
    db.exec(FormatSQL(QStringLiteral("INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, "
                                     "gypenznemkod) VALUES ('%s', '%s', 'TORVA', 'HUF', 1, 'HUF')"),
                      name, ladder));
    // MAX(azon) is the new row only while no row with a larger azon already exists and nothing
    // else inserts in between.
    return db.value(QStringLiteral("SELECT MAX(azon) FROM projekt")).toInt();
}

int AddSection(TestDatabase& db, int projectID, const QString& name, int weightLimit)
{
    db.exec(
        FormatSQL(QStringLiteral("INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) "
                                 "VALUES (%d, '%s', '%d', '0', '0', 'N')"),
                  projectID, name, weightLimit));
    return db.value(QStringLiteral("SELECT MAX(azon) FROM szakasz")).toInt();
}

int AddManhole(TestDatabase& db, int projectID, int sectionID, const QString& name, int levelDiff,
               const QString& system, int wallWidth, bool rubberJointing)
{
    ScriptedPrompter prompter;
    Dataset& ds = db.dsCom();
    CatalogueContext ctx{ds, prompter};
    auto cover = LoadModuleAs<TCoverModule>(ds, QStringLiteral("AF"), QStringLiteral("D400-625"));
    TModuleList pcus;
    auto outflow = LoadModuleAs<TPCUModule>(ds, QStringLiteral("CSE"), QStringLiteral("KG315"));
    // Both diameters of the outflow are set to 315 and its count to 1, whatever the catalogue row
    // gave.
    outflow->LowerDiameter = outflow->UpperDiameter = 315;
    outflow->Count = 1;
    pcus.push_back(std::move(outflow));
    GenerateManholeParams p;
    p.PCUs = &pcus;
    p.CoverModule = cover.get();
    // The weight limit of 3000, the manufacturer and the cover and outflow modules are fixed; the
    // level difference, system, wall width and jointing come from the caller.
    p.WeightLimit = 3000;
    p.RubberJointing = rubberJointing;
    p.WallWidth = wallWidth;
    p.ManufacturerCode = QStringLiteral("TORVA");
    p.LevelDiff = levelDiff;
    p.System = system;
    GenerateManholeResult r;
    // On a generator failure the test is marked failed and 0 is returned, and no akna row is
    // written.
    if (!GenerateFromPage(ctx, p, {}, r)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot generate %1: %2").arg(name, r.ErrorText)), __FILE__, __LINE__);
        return 0;
    }
    // The row takes the effective level difference, lower-part height and rubber ring count from
    // the generator's result, with jointing 'G' when rubberJointing is set and 'C' otherwise.
    db.exec(
        FormatSQL(QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, megnev, bszint, fszint, szintkul, "
                                 "effszintkul, rendszer, falvtg, kunet, illesztes, alsoreszmag, gumigyurudb, megj, "
                                 "fenekelemnelkul, monolitfenekmagassag, iszapfogo, gumigyuruautokalk, hagcso) VALUES "
                                 "(%d, %d, '%s', NULL, NULL, %d, %d, '%s', %d, 'N', '%s', %d, %d, 'notes', 'N', 0, "
                                 "'N', 'N', 'N')"),
                  projectID, sectionID, name, levelDiff, r.EffLevelDiff, system, wallWidth,
                  rubberJointing ? QStringLiteral("G") : QStringLiteral("C"), r.LowerPartEffHeight, r.RubberRingCount));
    const int id = db.value(QStringLiteral("SELECT MAX(azon) FROM akna")).toInt();
    // The modules are stored after the row because they need its id; if storing fails, the test is
    // marked failed but the id is still returned.
    if (!InsertManholeModules(ctx, r.Modules, projectID, sectionID, id, system, false))
        QTest::qFail("cannot store the modules", __FILE__, __LINE__);
    return id;
}

QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives an empty array.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QStringList Rows(TestDatabase& db, const QString& sql)
{
    QStringList rows;
    // Runs on dsCom2, a different dataset from the dsCom that AddManhole uses.
    Dataset& ds = db.datasets().dsCom2;
    try {
        RunQuery(ds, sql);
        for (; !ds.eof(); ds.next()) {
            QStringList values;
            for (int i = 0; i < ds.fieldCount(); ++i)
                values << ds.field(i).asString();
            // Each row's fields are joined with '|': for example, the values 1, "x" and an empty
            // field give "1|x|".
            rows << values.join(QLatin1Char('|'));
        }
        ds.close();
    } catch (const EDatabase& error) {
        // The dataset is closed before the test is failed, and any rows read before the error are
        // still returned.
        ds.close();
        QTest::qFail(qPrintable(error.errorText() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
    }
    return rows;
}

} // namespace kelvada::test
