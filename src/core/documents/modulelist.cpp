#include "documents/modulelist.h"

#include "db/access.h"
#include "db/sqltext.h"
#include "manhole/module.h"
#include "pricing/currencies.h"
#include "pricing/dualtotals.h"

#include <cmath>

namespace kelvada {

namespace {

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
            "SELECT kj.displaytipuskod || ' ' || case when like('%s',kj.elemkod) or like('%s',kj.elemkod) then "
            "kj.elemkod else kj.displayelemkod end AS elem,\r\nkj.menny AS menny, \r\ntomeg*kj.menny AS osszsuly, "
            "\r\nmagassag*kj.menny AS osszmagassag, \r\nar AS egysegar, \r\nar*kj.menny AS osszar") +
            outerDetail +
            QStringLiteral(" \r\nFROM (SELECT ej.tipuskod AS tipuskod, ej.elemkod AS elemkod,ej.displaytipuskod AS "
                           "displaytipuskod, ej.displayelemkod AS displayelemkod, \r\nmenny, ifnull(tomeg,0) as tomeg, "
                           "IFNULL(ej.magassag, ae.cseatm) AS magassag") +
            middleDetail +
            QStringLiteral(" \r\nFROM (SELECT j.tipuskod AS tipuskod, j.elemkod AS elemkod,j.displaytipuskod AS "
                           "displaytipuskod, j.displayelemkod AS displayelemkod, \r\nmenny,j.tomeg as tomeg, "
                           "magassag") +
            innerDetail +
            QStringLiteral(
                " \r\nFROM %s j LEFT JOIN elem e \r\nON j.tipuskod=e.tipuskod AND \r\nj.elemkod=e.elemkod "
                "\r\nWHERE j.%s=%d) ej LEFT JOIN \r\n(SELECT DISTINCT tipuskod, elemkod, cseatm \r\nFROM aknaelem "
                "\r\nWHERE tipuskod='%s' AND \r\nelemkod LIKE '%s%%') ae \r\nON ej.tipuskod=ae.tipuskod AND "
                "\r\nej.elemkod=ae.elemkod) kj INNER JOIN \r\nprojektelemar a \r\nON kj.tipuskod=a.tipuskod AND "
                "\r\nkj.elemkod=a.elemkod and kj.displaytipuskod=a.displaytipuskod AND "
                "kj.displayelemkod=a.displayelemkod \r\nWHERE a.projektazon=%d"
                // The lists are ordered by module type and printed code; the join alone does not keep it.
                " \r\nORDER BY ") +
            orderDetail +
            QStringLiteral("CASE kj.tipuskod WHEN 'AF' THEN 0 WHEN 'SZGY' THEN 1 WHEN 'ASZ' THEN 2 WHEN 'AGY' "
                           "THEN 3 WHEN 'AFE' THEN 4 WHEN 'CSE' THEN 5 WHEN 'AFEF' THEN 6 WHEN 'AFLY' THEN 7 ELSE "
                           "8 END, kj.displaytipuskod, kj.displayelemkod"),
        QStringLiteral("%MEGRENDELOI%"), QStringLiteral("%LYUK%"), SqlRaw{ModuleListTable(listLevel)},
        SqlRaw{ModuleListKeyColumn(node.level)}, node.id, QStringLiteral("AF"), QStringLiteral("MEGRENDELOI"),
        node.projectID);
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
