#include "documents/modulelist.h"

#include "db/access.h"
#include "db/sqltext.h"
#include "manhole/module.h"
#include "pricing/currencies.h"
#include "pricing/dualtotals.h"

#include <cmath>
#include <optional>

namespace kelvada {

namespace {

// The module lists are built here from the stored rows of the node's project, not read from the list
// and price views: SQLite cannot narrow a view that groups to one project before it groups, so every
// view would total the whole database, twice for the prices, for each list. The rows and prices are
// those of the views (aknaelemjegyzek, szakaszelemjegyzek, projektelemjegyzek, projektelemar): a row
// per distinct module with its quantity and the mass of one piece, rubber rings per manhole, ladder
// pieces and plaster packs per section, quantities of 0 left out.

// "alias.key=id" for the node's key in a table of records at or below it, narrowed to the node's
// project as well, so that an index on the project serves and nothing of another project comes in.
// A table of the node's own level has the node's key in azon.
QString NodeFilter(const TDocNode& node, const QString& alias, std::optional<TRecordLevel> tableLevel)
{
    const QString key = node.level == tableLevel ? QStringLiteral("azon") : ModuleListKeyColumn(node.level);
    return FormatSQL(QStringLiteral("%s.%s=%d AND %s.projektazon=%d"), SqlRaw{alias}, SqlRaw{key}, node.id,
                     SqlRaw{alias}, node.projectID);
}

// The rubber rings of each manhole at or below the node, a row of its list where it has any.
QString RubberRingsSQL(const TDocNode& node, bool withManhole)
{
    return FormatSQL(QStringLiteral("SELECT a.projektazon, a.szakaszazon, %s'%s', '%s', COALESCE(e.displaytipuskod, "
                                    "'%s'), '%s', CAST(a.gumigyurudb AS INTEGER), COALESCE(e.tomeg, 0) FROM akna a "
                                    "LEFT JOIN elem e ON e.tipuskod='%s' AND e.elemkod='%s' WHERE "
                                    "CAST(a.gumigyurudb AS INTEGER) > 0 AND %s"),
                     SqlRaw{withManhole ? QStringLiteral("a.azon, ") : QString()}, "EGY", "GUMIGYURU", "EGY",
                     "GUMIGYURU", "EGY", "GUMIGYURU",
                     SqlRaw{NodeFilter(node, QStringLiteral("a"), TRecordLevel::Manhole)});
}

// The rows of aknaelemjegyzek of the manholes at or below the node.
QString ManholeRowsSQL(const TDocNode& node)
{
    return FormatSQL(
        QStringLiteral("SELECT ae.projektazon AS projektazon, ae.szakaszazon AS szakaszazon, ae.aknaazon AS "
                       "aknaazon, ae.tipuskod AS tipuskod, ae.elemkod AS elemkod, ae.displaytipuskod AS "
                       "displaytipuskod, ae.displayelemkod AS displayelemkod, SUM(ae.db) AS menny, ae.tomeg AS tomeg "
                       "FROM aknaelem ae WHERE ae.db > 0 AND %s GROUP BY ae.projektazon, ae.szakaszazon, "
                       "ae.aknaazon, ae.tipuskod, ae.elemkod, ae.displaytipuskod, ae.displayelemkod, ae.tomeg UNION "
                       "ALL %s"),
        SqlRaw{NodeFilter(node, QStringLiteral("ae"), std::nullopt)}, SqlRaw{RubberRingsSQL(node, true)});
}

// Every stored piece and the rubber rings of the manholes at or below the node, ungrouped: a section
// list groups these at once rather than the manholes' lists, which sum the same pieces.
QString ManholePiecesSQL(const TDocNode& node)
{
    return FormatSQL(QStringLiteral("SELECT ae.projektazon AS projektazon, ae.szakaszazon AS szakaszazon, "
                                    "ae.tipuskod AS tipuskod, ae.elemkod AS elemkod, ae.displaytipuskod AS "
                                    "displaytipuskod, ae.displayelemkod AS displayelemkod, ae.db AS menny, ae.tomeg "
                                    "AS tomeg FROM aknaelem ae WHERE ae.db > 0 AND %s UNION ALL %s"),
                     SqlRaw{NodeFilter(node, QStringLiteral("ae"), std::nullopt)}, SqlRaw{RubberRingsSQL(node, false)});
}

// A section's own row of szakaszelemjegyzek: its ladder pieces or plaster packs.
QString SectionPiecesSQL(const TDocNode& node, const char* code, const char* quantityColumn)
{
    return FormatSQL(QStringLiteral("SELECT s.projektazon, s.azon, '%s', '%s', COALESCE(e.displaytipuskod, '%s'), "
                                    "'%s', CAST(s.%s AS INTEGER), COALESCE(e.tomeg, 0) FROM szakasz s LEFT JOIN "
                                    "elem e ON e.tipuskod='%s' AND e.elemkod='%s' WHERE CAST(s.%s AS INTEGER) > 0 "
                                    "AND %s"),
                     "EGY", code, "EGY", code, SqlRaw{QString::fromLatin1(quantityColumn)}, "EGY", code,
                     SqlRaw{QString::fromLatin1(quantityColumn)},
                     SqlRaw{NodeFilter(node, QStringLiteral("s"), TRecordLevel::Section)});
}

QString LadderAndPlasterSQL(const TDocNode& node)
{
    return SectionPiecesSQL(node, "HAGCSO", "hagcsodb") + QStringLiteral(" UNION ALL ") +
           SectionPiecesSQL(node, "GLETT", "glettdbz");
}

// The rows of szakaszelemjegyzek of the sections at or below the node: the manholes' pieces summed,
// then the ladder pieces and plaster packs each in a row of their own.
QString SectionRowsSQL(const TDocNode& node)
{
    return FormatSQL(QStringLiteral("SELECT m.projektazon AS projektazon, m.szakaszazon AS szakaszazon, m.tipuskod "
                                    "AS tipuskod, m.elemkod AS elemkod, m.displaytipuskod AS displaytipuskod, "
                                    "m.displayelemkod AS displayelemkod, SUM(m.menny) AS menny, m.tomeg AS tomeg "
                                    "FROM (%s) m GROUP BY m.projektazon, m.szakaszazon, m.tipuskod, m.elemkod, "
                                    "m.displaytipuskod, m.displayelemkod, m.tomeg UNION ALL %s"),
                     SqlRaw{ManholePiecesSQL(node)}, SqlRaw{LadderAndPlasterSQL(node)});
}

// The rows of projektelemjegyzek of the node's project: every piece, ladders and plaster included,
// summed.
QString ProjectRowsSQL(const TDocNode& node)
{
    return FormatSQL(QStringLiteral("SELECT s.projektazon AS projektazon, s.tipuskod AS tipuskod, s.elemkod AS "
                                    "elemkod, s.displaytipuskod AS displaytipuskod, s.displayelemkod AS "
                                    "displayelemkod, SUM(s.menny) AS menny, s.tomeg AS tomeg FROM (%s UNION ALL %s) s "
                                    "GROUP BY s.projektazon, s.tipuskod, s.elemkod, s.displaytipuskod, "
                                    "s.displayelemkod, s.tomeg"),
                     SqlRaw{ManholePiecesSQL(node)}, SqlRaw{LadderAndPlasterSQL(node)});
}

QString ListRowsSQL(const TDocNode& node, TRecordLevel listLevel)
{
    switch (listLevel) {
    case TRecordLevel::Project:
        return ProjectRowsSQL(node);
    case TRecordLevel::Section:
        return SectionRowsSQL(node);
    case TRecordLevel::Manhole:
        break;
    }
    return ManholeRowsSQL(node);
}

// The agreed price (ar) of every module the project stores, as projektelemar gives it: the list price
// frozen in the module's last written price row, else the manufacturer's current one (exact code
// first, else the longest catalogue code followed by a blank), in the project currency (divided by
// the rate, rounded half up to the currency's decimals), plus the agreed difference. A price depends
// on the module's codes alone, so one row per module serves every printed code of it. DISTINCT keeps
// the prices a table of their own, worked out once per module rather than once per list row.
QString ProjectPricesSQL(int projectID)
{
    return FormatSQL(
        QStringLiteral(
            "SELECT DISTINCT c.tipuskod AS tipuskod, c.elemkod AS elemkod, ROUND(CAST((CASE WHEN r.projektazon IS NULL "
            "THEN (SELECT g.listaar FROM gyartoelem g WHERE g.gyartokod = p.gyartokod AND g.tipuskod = c.tipuskod "
            "AND (g.elemkod = c.elemkod OR substr(c.elemkod, 1, length(g.elemkod) + 1) = g.elemkod || ' ') "
            "ORDER BY length(g.elemkod) DESC LIMIT 1) ELSE r.gylistaar END + 0.0) / p.arfolyam + 1e-15 AS NUMERIC), "
            "COALESCE(CAST(pn.tjszam AS INTEGER), 2)) + COALESCE(r.kulonbozet, 0) AS ar FROM (SELECT DISTINCT "
            "tipuskod, elemkod FROM aknaelem WHERE projektazon=%d AND db > 0 UNION SELECT '%s', '%s' UNION SELECT "
            "'%s', '%s' UNION SELECT '%s', '%s') c INNER JOIN projekt p ON p.azon=%d LEFT JOIN penznem pn ON "
            "pn.kod = p.penznemkod LEFT JOIN ar r ON r.rowid = (SELECT MAX(r2.rowid) FROM ar r2 WHERE "
            "r2.projektazon=%d AND r2.tipuskod = c.tipuskod AND r2.elemkod = c.elemkod)"),
        projectID, "EGY", "GUMIGYURU", "EGY", "HAGCSO", "EGY", "GLETT", projectID, projectID);
}

// The module list statement. With a detail level the rows also carry their codes as stored, the mass
// of one piece and the key (listazon) of the record of that level they belong to, and are ordered by
// that key first: one statement gives the lists of every manhole or section below the node.
QString ModListSQL(const TDocNode& node, const TRecordLevel* detail)
{
    const QString outerDetail =
        detail ? QStringLiteral(", kj.tipuskod AS tipuskod, kj.elemkod AS elemkod, kj.displaytipuskod AS "
                                "displaytipuskod, kj.displayelemkod AS displayelemkod, kj.tomeg AS tomeg, "
                                "kj.listazon AS listazon")
               : QString();
    const QString middleDetail = detail ? QStringLiteral(", ej.listazon AS listazon") : QString();
    const QString innerDetail =
        detail ? QStringLiteral(", j.%1 AS listazon").arg(ModuleListKeyColumn(*detail)) : QString();
    const QString orderDetail = detail ? QStringLiteral("kj.listazon, ") : QString();
    const TRecordLevel listLevel = detail ? *detail : node.level;
    return FormatSQL(
        QStringLiteral(
            "SELECT kj.displaytipuskod || ' ' || CASE WHEN kj.elemkod LIKE '%s' OR kj.elemkod LIKE '%s' THEN "
            "kj.elemkod ELSE kj.displayelemkod END AS elem,\r\nkj.menny AS menny, \r\ntomeg*kj.menny AS osszsuly, "
            "\r\nmagassag*kj.menny AS osszmagassag, \r\nar AS egysegar, \r\nar*kj.menny AS osszar") +
            outerDetail +
            QStringLiteral(" \r\nFROM (SELECT ej.tipuskod AS tipuskod, ej.elemkod AS elemkod,ej.displaytipuskod AS "
                           "displaytipuskod, ej.displayelemkod AS displayelemkod, \r\nmenny, COALESCE(tomeg,0) as "
                           "tomeg, COALESCE(ej.magassag, ae.cseatm) AS magassag") +
            middleDetail +
            QStringLiteral(" \r\nFROM (SELECT j.tipuskod AS tipuskod, j.elemkod AS elemkod,j.displaytipuskod AS "
                           "displaytipuskod, j.displayelemkod AS displayelemkod, \r\nmenny,j.tomeg as tomeg, "
                           "magassag") +
            innerDetail +
            QStringLiteral(
                // A customer cover's height is the one stored with its code in this project.
                " \r\nFROM (%s) j LEFT JOIN elem e \r\nON j.tipuskod=e.tipuskod AND \r\nj.elemkod=e.elemkod) ej "
                "LEFT JOIN \r\n(SELECT DISTINCT tipuskod, elemkod, cseatm \r\nFROM aknaelem \r\nWHERE projektazon=%d "
                "AND tipuskod='%s' AND \r\nelemkod LIKE '%s%%') ae \r\nON ej.tipuskod=ae.tipuskod AND "
                "\r\nej.elemkod=ae.elemkod) kj INNER JOIN \r\n(%s) a \r\nON kj.tipuskod=a.tipuskod AND "
                "\r\nkj.elemkod=a.elemkod"
                // The lists are ordered by module type and printed code; the join alone does not keep it.
                " \r\nORDER BY ") +
            orderDetail +
            QStringLiteral("CASE kj.tipuskod WHEN 'AF' THEN 0 WHEN 'SZGY' THEN 1 WHEN 'ASZ' THEN 2 WHEN 'AGY' "
                           "THEN 3 WHEN 'AFE' THEN 4 WHEN 'CSE' THEN 5 WHEN 'AFEF' THEN 6 WHEN 'AFLY' THEN 7 ELSE "
                           "8 END, kj.displaytipuskod, kj.displayelemkod"),
        QStringLiteral("%MEGRENDELOI%"), QStringLiteral("%LYUK%"), SqlRaw{ListRowsSQL(node, listLevel)}, node.projectID,
        QStringLiteral("AF"), QStringLiteral("MEGRENDELOI"), SqlRaw{ProjectPricesSQL(node.projectID)});
}

} // namespace

QString GetModListSQL(const TDocNode& node)
{
    return ModListSQL(node, nullptr);
}

QString GetModListDetailSQL(const TDocNode& node, TRecordLevel listLevel)
{
    return ModListSQL(node, &listLevel);
}

bool QueryModuleList(Dataset& ds, const TDocNode& node, QList<TModListRow>& rows, Prompter& prompter)
{
    rows.clear();
    const bool ok = ForEachRow(ds, GetModListSQL(node), prompter, [&](const Dataset& row) {
        rows.append({row.field(QStringLiteral("elem")).asString(), row.field(QStringLiteral("menny")),
                     row.field(QStringLiteral("osszsuly")), row.field(QStringLiteral("osszmagassag")),
                     row.field(QStringLiteral("egysegar")), row.field(QStringLiteral("osszar"))});
    });
    if (!ok) rows.clear();
    return ok;
}

QString ModCodeGetText(const QString& code)
{
    return DisplayModuleCode(code);
}

QString NumericFieldGetText(const Field& field, const QLocale& locale)
{
    if (field.isNull()) return {};
    return FormatFloatMask(field.asFloat(), QStringLiteral("#,##0.##"), locale);
}

QString CurrencyFieldGetText(const Field& field, int precision, const QLocale& locale)
{
    if (field.isNull()) return {};
    return FormatFloatMask(field.asFloat(), AmountMask(precision), locale);
}

namespace {

// The value as a whole number; 0 when it is empty or has decimals.
qint64 WholeNumber(const Field& field)
{
    if (field.isNull()) return 0;
    bool ok = false;
    const QString text = field.asString().trimmed();
    const qint64 whole = text.toLongLong(&ok);
    if (ok) return whole;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value != std::floor(value)) return 0;
    return static_cast<qint64>(value);
}

} // namespace

TModListAggregates ComputeModListAggregates(const QList<TModListRow>& rows)
{
    TModListAggregates aggregates;
    for (const TModListRow& row : rows) {
        aggregates.mass += WholeNumber(row.osszsuly);
        if (!row.osszar.isNull()) aggregates.price += row.osszar.asFloat();
    }
    return aggregates;
}

QString AggrWeightText(qint64 mass, const QLocale& locale)
{
    return Format(QStringLiteral("%s [kg]"),
                  FormatFloatMask(static_cast<double>(mass), QStringLiteral("#,##0.##"), locale));
}

QString AggrPriceText(double price, const QString& currency, const TCurrencyTable& currencies, bool showSKKTotal,
                      const QLocale& locale)
{
    const QString label = Format(QStringLiteral("%s [%s]"), FormatAmount(price, currencies, currency, locale),
                                 GetCurrencyNotation(currencies, currency));
    return DualTotalLabelText(label, price, currency, showSKKTotal, currencies, locale);
}

} // namespace kelvada
