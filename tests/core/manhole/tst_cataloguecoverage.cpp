// Coverage of the delivered catalogue: every combination of system, wall width, jointing, ladder,
// cunette and sand trap that the manhole page lets a user choose generates, for every manufacturer
// offering the system, at every level difference from the smallest one that can be built up to 6 m
// in 10 mm steps. Below the smallest value the fixed parts (cover, taper, base module less its floor)
// are higher than the level difference, which no catalogue can change.

#include "manhole/cataloguequeries.h"
#include "manhole/generator.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

using namespace kelvada;
using namespace kelvada::test;

namespace {

struct Combination {
    QString system;
    int wall;
    bool rubber;
    bool ladder;
    bool cunette;
    bool sandTrap;
    QString name() const
    {
        return QStringLiteral("%1 wall %2 %3%4%5%6")
            .arg(system)
            .arg(wall)
            .arg(rubber ? QStringLiteral("G") : QStringLiteral("C"))
            .arg(ladder ? QStringLiteral(" ladder") : QString())
            .arg(cunette ? QStringLiteral(" cunette") : QString())
            .arg(sandTrap ? QStringLiteral(" sand trap") : QString());
    }
};

// What the page offers: a ladder allows only system 100; jointing follows system and wall width;
// the sinkhole always has a cunette and may have a sand trap.
std::vector<Combination> Combinations()
{
    std::vector<Combination> all;
    for (bool cunette : {false, true}) {
        all.push_back({QStringLiteral("80"), 90, false, false, cunette, false});
        all.push_back({QStringLiteral("AK"), 90, false, false, cunette, false});
        for (bool ladder : {false, true}) {
            all.push_back({QStringLiteral("100"), 90, false, ladder, cunette, false});
            all.push_back({QStringLiteral("100"), 120, true, ladder, cunette, false});
        }
    }
    for (bool sandTrap : {false, true})
        all.push_back({QStringLiteral("VA"), 70, false, false, true, sandTrap});
    return all;
}

} // namespace

class TestCatalogueCoverage : public QObject {
    Q_OBJECT

private slots:
    void everyChoiceGenerates();
};

void TestCatalogueCoverage::everyChoiceGenerates()
{
    TestDatabase db;
    Dataset& ds = db.datasets().dsCom;
    ScriptedPrompter prompter;
    // The catalogue does not change here: its answers are read once (as a network import reads them),
    // so the twenty thousand stacks cost the generator's own work rather than the same lookups again.
    TCatalogueMemo memo;
    CatalogueContext ctx{ds, prompter, &memo};
    QStringList manufacturers;
    RunQuery(ds, QStringLiteral("SELECT kod FROM gyarto ORDER BY kod"));
    for (; !ds.eof(); ds.next())
        manufacturers << ds.field(0).asString();
    ds.close();
    QVERIFY(!manufacturers.isEmpty());

    QStringList gaps;
    QStringList notOffered;
    int generated = 0;
    for (const QString& manufacturer : manufacturers) {
        for (const Combination& c : Combinations()) {
            // The manufacturer offers the system when it offers its shafts (both kinds for a mixed manhole).
            const auto offers = [&](const QString& system) {
                return db.count(QStringLiteral("SELECT count(*) FROM elem e JOIN gyartoelem g ON g.tipuskod=e.tipuskod "
                                               "AND g.elemkod=e.elemkod WHERE g.gyartokod='%1' AND e.tipuskod='AGY' "
                                               "AND e.rendszer='%2'")
                                    .arg(manufacturer, system)) > 0;
            };
            if (c.system == QLatin1String("AK") ? !(offers(QStringLiteral("80")) && offers(QStringLiteral("100")))
                                                : !offers(c.system))
                continue;
            // A wall width whose shafts the manufacturer does not make at all is not offered by it.
            if (db.count(QStringLiteral("SELECT count(*) FROM elem e JOIN gyartoelem g ON g.tipuskod=e.tipuskod AND "
                                        "g.elemkod=e.elemkod WHERE g.gyartokod='%1' AND e.tipuskod='AGY' AND "
                                        "e.falvtg=%2")
                             .arg(manufacturer)
                             .arg(c.wall)) == 0) {
                const QString line = QStringLiteral("%1 %2 wall %3").arg(manufacturer, c.system).arg(c.wall);
                if (!notOffered.contains(line)) notOffered << line;
                continue;
            }
            TModuleList covers, connectors;
            QVERIFY(QueryUsableModules(ctx, covers, QStringLiteral("AF"), false, false, false, 0, false, false, 0,
                                       false, manufacturer, c.system));
            QVERIFY(QueryUsableModules(ctx, connectors, QStringLiteral("CSE"), false, false, false, 0, false, false, 0,
                                       false, manufacturer, c.system));
            // A catalogue cover and the smallest catalogue connector as the outflow.
            const TModule* cover = nullptr;
            for (const auto& m : covers)
                if (!m->Code.startsWith(QLatin1String("MEGRENDELOI"))) cover = cover ? cover : m.get();
            const TModule* connector = nullptr;
            for (const auto& m : connectors)
                if (m->LowerDiameter > 0) connector = connector ? connector : m.get();
            if (!cover || !connector) {
                gaps << QStringLiteral("%1 %2: no cover or connector").arg(manufacturer, c.name());
                continue;
            }
            TModuleList pcus;
            pcus.push_back(CopyModule(*connector));
            pcus.back()->Count = 1;
            GenerateManholeParams p;
            p.PCUs = &pcus;
            p.CoverModule = static_cast<const TCoverModule*>(cover);
            p.WeightLimit = 5000;
            p.RubberJointing = c.rubber;
            p.SandTrap = c.sandTrap;
            p.Cunette = c.cunette;
            p.WallWidth = c.wall;
            p.Ladder = c.ladder;
            p.ManufacturerCode = manufacturer;
            p.System = c.system;
            // A mixed manhole with the page's smallest lower part that needs no warning.
            p.LowerPartHeight = c.system == QLatin1String("AK") ? 1150 : 0;
            int first = -1;
            QList<int> failed;
            for (int level = p.LowerPartHeight + 10; level <= 6000; level += 10) {
                p.LevelDiff = level;
                GenerateManholeResult r;
                const bool ok = GenerateManhole(ctx, p, r);
                if (ok && first < 0) first = level;
                if (!ok && first >= 0) failed << level;
                generated += ok ? 1 : 0;
                if (ok && level - r.EffLevelDiff >= 100 && c.system != QLatin1String("VA"))
                    gaps << QStringLiteral("%1 %2 at %3: %4 mm left")
                                .arg(manufacturer, c.name())
                                .arg(level)
                                .arg(level - r.EffLevelDiff);
            }
            if (first < 0)
                gaps << QStringLiteral("%1 %2: nothing generates").arg(manufacturer, c.name());
            else if (!failed.isEmpty())
                gaps << QStringLiteral("%1 %2: from %3 mm, fails at %4 (%5 heights)")
                            .arg(manufacturer, c.name())
                            .arg(first)
                            .arg(failed.first())
                            .arg(failed.size());
        }
    }
    qInfo("%d stacks generated", generated);
    // The page offers every wall width of a system to every manufacturer of that system, so each
    // of them makes every wall width.
    QCOMPARE(notOffered, QStringList{});
    QVERIFY2(gaps.isEmpty(), qPrintable(gaps.join(QLatin1Char('\n'))));
    QVERIFY(prompter.messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestCatalogueCoverage)
#include "tst_cataloguecoverage.moc"
