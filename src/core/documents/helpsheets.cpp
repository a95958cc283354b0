/*
 * Builds the Help menu's HTML sheets from the module catalogue in the database. HelpSheets holds a
 * fixed list of sheets, each a file name, title, description and SQL condition on `elem e`.
 * SheetSQL wraps that condition into one ordered query. HelpSheetHtml walks the rows through
 * ForEachRow, opening a heading and table whenever the type code changes. WriteHelpSheets writes
 * every sheet in list order and stops at the first failure, leaving files already written in
 * place. QuerySheetModules runs the same query and keeps only the combined codes.
 */
#include "documents/helpsheets.h"

#include "db/access.h"
#include "manhole/manholetexts.h"
#include "manhole/module.h"
#include "shell/prompter.h"
#include "shell/resstrings.h"
#include "shell/wholefile.h"

#include <QDir>

namespace kelvada {

namespace {

// The six type codes the per-system sheets are limited to. kTypeOrder also ranks 'CSE', 'AFLY' and
// 'EGY', which only sheets with their own condition, such as the "1=1" reference, can reach.
const QString kMainTypes = QStringLiteral("e.tipuskod IN ('AF','SZGY','ASZ','AGY','AFE','AFEF')");
// The module types in the order the catalogue lists them (the stack's from the top, then the
// connectors' and the others): named, since a server table has no row order of its own to sort by.
const QString kTypeOrder = QStringLiteral("CASE e.tipuskod WHEN 'AF' THEN 1 WHEN 'SZGY' THEN 2 WHEN 'ASZ' THEN 3 "
                                          "WHEN 'AGY' THEN 4 WHEN 'AFE' THEN 5 WHEN 'CSE' THEN 6 WHEN 'AFEF' THEN 7 "
                                          "WHEN 'AFLY' THEN 8 WHEN 'EGY' THEN 9 END");

// `systems` goes into the IN list unchanged, so the caller passes it already quoted, e.g.
// "'AK','80','100'". An empty jointing or ladder code adds no filter. A row with NULL in a
// filtered column matches every sheet. For example, ("'100'", "C", "N") yields "... e.rendszer IN
// ('100') OR e.rendszer IS NULL) AND (e.illesztes='C' OR ...) AND (e.hagcso='N' OR ...) AND
// e.tomeg>0". The final clause drops modules with no positive mass.
QString SystemCondition(const QString& systems, const QString& jointing, const QString& ladder)
{
    QString where = kMainTypes + QStringLiteral(" AND (e.rendszer IN (%1) OR e.rendszer IS NULL)").arg(systems);
    if (!jointing.isEmpty()) where += QStringLiteral(" AND (e.illesztes='%1' OR e.illesztes IS NULL)").arg(jointing);
    if (!ladder.isEmpty()) where += QStringLiteral(" AND (e.hagcso='%1' OR e.hagcso IS NULL)").arg(ladder);
    return where + QStringLiteral(" AND e.tomeg>0");
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Every cell text is HTML-escaped. A numeric cell gets class "n", which kStyle right-aligns.
QString Cell(const QString& text, bool number = false)
{
    return (number ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + Escaped(text) +
           QStringLiteral("</td>");
}

// The correlated subquery joins gyartoelem to gyarto for each module and joins the names with ", "
// into the column gyartok. The join on elemtipus drops modules whose type code has no elemtipus
// row. The type rank comes first in the ORDER BY, so the rows of each ranked type arrive together,
// as HelpSheetHtml's grouping needs. A type absent from the CASE ranks NULL, and its place follows
// the database's NULL ordering.
QString SheetSQL(const THelpSheet& sheet)
{
    return QStringLiteral("SELECT e.tipuskod, e.elemkod, e.rendszer, e.illesztes, e.hagcso, e.kunet, e.magassag, "
                          "e.alsoatm, e.felsoatm, e.falvtg, e.tomeg, e.megj, "
                          "(SELECT group_concat(gy.megnev, ', ') FROM gyartoelem gye, gyarto gy WHERE "
                          "gye.tipuskod=e.tipuskod AND gye.elemkod=e.elemkod AND gy.kod=gye.gyartokod) AS gyartok "
                          "FROM elem e, elemtipus t WHERE t.kod=e.tipuskod AND (%1) "
                          "ORDER BY %2, e.alsoatm, e.felsoatm, e.magassag, e.falvtg, e.elemkod")
        .arg(sheet.where, kTypeOrder);
}

// "C" and "G" are the only named codes; any other value, empty included, prints as "any".
QString JointingText(const QString& code)
{
    if (code == QLatin1String("C")) return QStringLiteral("flanged");
    if (code == QLatin1String("G")) return QStringLiteral("rubber");
    return QStringLiteral("any");
}

// "I" means yes and "N" means no; anything else, empty included, prints as "any".
QString YesNoAny(const QString& code)
{
    if (code == QLatin1String("I")) return QStringLiteral("yes");
    if (code == QLatin1String("N")) return QStringLiteral("no");
    return QStringLiteral("any");
}

const char kStyle[] =
    "body{font-family:sans-serif;margin:2em;color:#222}h1{font-size:1.5em}h2{font-size:1.15em;margin-top:1.5em}"
    "table{border-collapse:collapse}td,th{border:1px solid #999;padding:.2em .5em}th{background:#eee}"
    "td.n{text-align:right}p.src{color:#666;font-size:.9em}";

} // namespace

// A function-local static, built once on the first call; C++ makes that first initialisation
// thread-safe. The reference sheet's "1=1" has neither the type limit nor the mass filter. The
// base sheets keep NULL systems next to non-'VA' ones, because `<>` against NULL is never true.
const QList<THelpSheet>& HelpSheets()
{
    static const QList<THelpSheet> sheets{
        {QStringLiteral("techref.html"), QStringLiteral("Technical Reference: the module catalogue"),
         QStringLiteral("Every module of the delivered catalogue by module type, with the manufacturers that offer "
                        "it."),
         QStringLiteral("1=1")},
        {QStringLiteral("sys80fj.html"), QStringLiteral("System 80, flanged jointing"),
         QStringLiteral("Manholes of inner diameter 800 mm with flanged (C) jointing."),
         SystemCondition(QStringLiteral("'80'"), QStringLiteral("C"), {})},
        {QStringLiteral("sys100fj.html"), QStringLiteral("System 100, flanged jointing"),
         QStringLiteral("Manholes of inner diameter 1000 mm with flanged (C) jointing, without ladder rungs."),
         SystemCondition(QStringLiteral("'100'"), QStringLiteral("C"), QStringLiteral("N"))},
        {QStringLiteral("sys100rj.html"), QStringLiteral("System 100, rubber jointing"),
         QStringLiteral("Manholes of inner diameter 1000 mm with rubber ring (G) jointing, without ladder rungs."),
         SystemCondition(QStringLiteral("'100'"), QStringLiteral("G"), QStringLiteral("N"))},
        {QStringLiteral("sys100fjld.html"), QStringLiteral("System 100, flanged jointing with ladder"),
         QStringLiteral("Manholes of inner diameter 1000 mm with flanged (C) jointing and built-in ladder rungs."),
         SystemCondition(QStringLiteral("'100'"), QStringLiteral("C"), QStringLiteral("I"))},
        {QStringLiteral("sys100rjld.html"), QStringLiteral("System 100, rubber jointing with ladder"),
         QStringLiteral("Manholes of inner diameter 1000 mm with rubber ring (G) jointing and built-in ladder rungs."),
         SystemCondition(QStringLiteral("'100'"), QStringLiteral("G"), QStringLiteral("I"))},
        {QStringLiteral("sysmxdfj.html"), QStringLiteral("Mixed system with chamber, flanged jointing"),
         QStringLiteral("A chamber of system 100 below a shaft of system 80, flanged (C) jointing: the modules of both "
                        "systems and of the mixed system."),
         SystemCondition(QStringLiteral("'AK','80','100'"), QStringLiteral("C"), {})},
        {QStringLiteral("baseflow.html"), QStringLiteral("Flow-through base modules"),
         QStringLiteral("Base modules with cunette (the flow runs through the base)."),
         QStringLiteral("e.tipuskod='AFE' AND e.kunet='I' AND (e.rendszer<>'VA' OR e.rendszer IS NULL)")},
        {QStringLiteral("baseend.html"), QStringLiteral("End base modules"),
         QStringLiteral("Base modules without cunette."),
         QStringLiteral("e.tipuskod='AFE' AND e.kunet='N' AND (e.rendszer<>'VA' OR e.rendszer IS NULL)")},
        {QStringLiteral("sinkbaseflow.html"), QStringLiteral("Flow-through sinkhole base modules"),
         QStringLiteral("Base modules of the water sinking system without sand trap."),
         QStringLiteral("e.tipuskod='AFE' AND e.rendszer='VA' AND e.system_va='N'")},
        {QStringLiteral("sinkbaseend.html"), QStringLiteral("End sinkhole base modules"),
         QStringLiteral("Base modules of the water sinking system with sand trap."),
         QStringLiteral("e.tipuskod='AFE' AND e.rendszer='VA' AND e.system_va='H'")},
    };
    return sheets;
}

bool QuerySheetModules(Dataset& ds, const THelpSheet& sheet, QStringList& codes, Prompter& prompter)
{
    // Cleared first, so the list never holds codes from an earlier sheet.
    codes.clear();
    return ForEachRow(ds, SheetSQL(sheet), prompter, [&](Dataset& row) {
        // Same "type code, space, module code" form that HelpSheetHtml passes to
        // DisplayModuleCode.
        codes << row[QStringLiteral("tipuskod")].asString() + QLatin1Char(' ') +
                     row[QStringLiteral("elemkod")].asString();
    });
}

bool HelpSheetHtml(Dataset& ds, const THelpSheet& sheet, QString& html, Prompter& prompter)
{
    QString body;
    QString currentType;
    int rows = 0;
    const bool ok = ForEachRow(ds, SheetSQL(sheet), prompter, [&](Dataset& row) {
        const QString type = row[QStringLiteral("tipuskod")].asString();
        // A change of type closes the previous table, if any, and opens a new heading and table.
        // currentType starts empty, so the first row only opens a table.
        if (type != currentType) {
            if (!currentType.isEmpty()) body += QStringLiteral("</table>\n");
            currentType = type;
            // The heading's name comes from the type-name family under the key "SCapTypeName_"
            // followed by the type code, with the raw code shown after it in parentheses.
            body += QStringLiteral("<h2>") +
                    Escaped(GetFamilyString(ManholeTexts::TypeNames, QStringLiteral("AppConsts"),
                                            QStringLiteral("SCapTypeName_") + type)) +
                    QStringLiteral(" (") + Escaped(type) +
                    QStringLiteral(")</h2>\n<table>\n<tr><th>Code</th>"
                                   "<th>System</th><th>Jointing</th><th>Ladder</th>"
                                   "<th>Height [mm]</th><th>Inner Dm. [mm]</th>"
                                   "<th>Upper Dm. [mm]</th><th>Wallwidth [mm]</th>"
                                   "<th>Mass [kg]</th><th>Note</th>"
                                   "<th>Manufacturers</th></tr>\n");
        }
        // An empty system is shown as "any", matching the NULL-matches-all rule of
        // SystemCondition.
        const QString system = row[QStringLiteral("rendszer")].asString();
        body += QStringLiteral("<tr>") +
                Cell(DisplayModuleCode(type + QLatin1Char(' ') + row[QStringLiteral("elemkod")].asString())) +
                Cell(system.isEmpty() ? QStringLiteral("any") : system) +
                Cell(JointingText(row[QStringLiteral("illesztes")].asString())) +
                Cell(YesNoAny(row[QStringLiteral("hagcso")].asString())) +
                Cell(row[QStringLiteral("magassag")].asString(), true) +
                Cell(row[QStringLiteral("alsoatm")].asString(), true) +
                Cell(row[QStringLiteral("felsoatm")].asString(), true) +
                Cell(row[QStringLiteral("falvtg")].asString(), true) +
                Cell(row[QStringLiteral("tomeg")].asString(), true) + Cell(row[QStringLiteral("megj")].asString()) +
                Cell(row[QStringLiteral("gyartok")].asString()) + QStringLiteral("</tr>\n");
        ++rows;
    });
    // On a failed query `html` is left untouched.
    if (!ok) return false;
    // Closes the table of the last type; with no rows nothing was opened.
    if (!currentType.isEmpty()) body += QStringLiteral("</table>\n");
    // currentType stays empty when no row came, so replacing the whole body leaves no unclosed
    // table.
    if (rows == 0) body = QStringLiteral("<p>The catalogue has no module of this kind.</p>\n");
    // The .arg binds only to the literal it follows, so a "%1" inside the escaped title or
    // description is never replaced by the row count.
    html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           Escaped(sheet.title) + QStringLiteral("</title>\n<style>") + QString::fromLatin1(kStyle) +
           QStringLiteral("</style>\n</head>\n<body>\n<h1>") + Escaped(sheet.title) + QStringLiteral("</h1>\n<p>") +
           Escaped(sheet.description) +
           QStringLiteral("</p>\n<p class=\"src\">Written from the delivered module catalogue when the program was "
                          "built; %1 modules. Heights, diameters and wall widths in millimetres, masses in "
                          "kilograms.</p>\n")
               .arg(rows) +
           body + QStringLiteral("</body>\n</html>\n");
    return true;
}

bool WriteHelpSheets(Dataset& ds, const QString& folder, Prompter& prompter)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) return false;
    for (const THelpSheet& sheet : HelpSheets()) {
        QString html;
        if (!HelpSheetHtml(ds, sheet, html, prompter)) return false;
        // Written as UTF-8, matching the page's meta charset.
        const TWriteResult written = WriteWholeFile(QDir(folder).filePath(sheet.fileName), html.toUtf8());
        if (!written) {
            // The write failure's own message follows the generic "operation failed" text on a new
            // line.
            prompter.error(GetResString(AppConsts::serropfailed) + QStringLiteral("\r\n") + written.message);
            return false;
        }
    }
    return true;
}

} // namespace kelvada
