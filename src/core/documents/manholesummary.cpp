/*
 * Builds a SYLK spreadsheet that lists, for each manhole of a node, its pieces of each module and
 * its levels, and writes it to a file. QueryModuleColumns fixes the module columns once. Then for
 * each manhole, QueryManholeLevels, QueryManholePath and QueryManholePieces fill one row. The
 * pieces query resets each column's per-manhole count but keeps adding to its total. Both piece
 * queries build the module key with the same expression, so a piece lands in a column only when
 * the two texts match.
 */
#include "documents/manholesummary.h"

#include "db/access.h"
#include "db/sqltext.h"
#include "documents/conshelper.h"
#include "documents/docstrings.h"
#include "documents/outputfile.h"
#include "manhole/module.h"
#include "shell/prompter.h"
#include "shell/wholefile.h"

#include <QSet>

namespace kelvada {

namespace {

using namespace DocStrings;

// One module column: key is the display type code, a blank and the module code, as both queries
// build it; count holds the current manhole's pieces and total those of every manhole so far.
struct TModuleColumn {
    QString key;
    qint64 count = 0;
    qint64 total = 0;
};

// The value goes through SylkText inside quotes, e.g. row 2, column 3 and A;B give
// C;Y2;X3;K"A;;B".
QString TextCell(int row, int column, const QString& text)
{
    return QStringLiteral("C;Y%1;X%2;K\"%3\"").arg(row).arg(column).arg(SylkText(text));
}

QString IntegerCell(int row, int column, qint64 value)
{
    return QStringLiteral("C;Y%1;X%2;K%3").arg(row).arg(column).arg(value);
}

QString NumberCell(int row, int column, double value, const QString& mask)
{
    return QStringLiteral("C;Y%1;X%2;K%3").arg(row).arg(column).arg(FormatFloatMask(value, mask, QLocale::c()));
}

// Columns keep the order the rows come back in. Codes containing MEGRENDELOI or LYUK keep their
// stored elemkod, and others use displayelemkod. The result is ForEachRow's.
bool QueryModuleColumns(Dataset& ds, const TDocNode& node, QList<TModuleColumn>& columns, Prompter& prompter)
{
    const QString sql =
        FormatSQL(QStringLiteral("SELECT displaytipuskod as tipuskod, case when like('%s',elemkod) or "
                                 "like('%s',elemkod) then elemkod else displayelemkod end as elemkod "
                                 "FROM %s WHERE %s=%d"),
                  QStringLiteral("%MEGRENDELOI%"), QStringLiteral("%LYUK%"), SqlRaw{ModuleListTable(node.level)},
                  SqlRaw{ModuleListKeyColumn(node.level)}, node.id);
    QSet<QString> seen;
    return ForEachRow(ds, sql, prompter, [&](const Dataset& row) {
        const QString key = row.field(QStringLiteral("tipuskod")).asString() + QLatin1Char(' ') +
                            row.field(QStringLiteral("elemkod")).asString();
        // A module listed twice (pieces of different masses) keeps one column.
        if (seen.contains(key)) return;
        seen.insert(key);
        columns.append({key});
    });
}

struct TManholeLevels {
    Field bszint;
    Field fszint;
    Field szintkul;
    Field effszintkul;
};

// effszintkul is read with monolitfenekmagassag added, an empty value counting as 0; with no akna
// row for the ID, levels is left as passed.
bool QueryManholeLevels(Dataset& ds, int manholeID, TManholeLevels& levels, Prompter& prompter)
{
    return ForEachRow(
        ds,
        FormatSQL(QStringLiteral("SELECT bszint, fszint, szintkul, effszintkul + "
                                 "coalesce(monolitfenekmagassag,0) as effszintkul FROM akna WHERE azon=%d"),
                  manholeID),
        prompter, [&](const Dataset& row) {
            levels = {row.field(QStringLiteral("bszint")), row.field(QStringLiteral("fszint")),
                      row.field(QStringLiteral("szintkul")), row.field(QStringLiteral("effszintkul"))};
        });
}

bool QueryManholePieces(Dataset& ds, int manholeID, QList<TModuleColumn>& columns, Prompter& prompter)
{
    // Counts are zeroed because the same columns serve every manhole, while totals keep growing;
    // the caller reads count right after this call.
    for (TModuleColumn& column : columns)
        column.count = 0;
    const QString sql = FormatSQL(QStringLiteral("SELECT displaytipuskod || ' ' || case when like('%s',elemkod) or "
                                                 "like('%s',elemkod) then elemkod else displayelemkod end AS elem, "
                                                 "menny FROM aknaelemjegyzek WHERE aknaazon=%d"),
                                  QStringLiteral("%MEGRENDELOI%"), QStringLiteral("%LYUK%"), manholeID);
    return ForEachRow(ds, sql, prompter, [&](const Dataset& row) {
        const QString elem = row.field(QStringLiteral("elem")).asString();
        const qint64 pieces = row.field(QStringLiteral("menny")).asInt64();
        // Keys are unique, so the first match is the only one. A piece whose key has no column is
        // left out of count and total. E.g. two rows of one key with menny 2 and 3 give count 5.
        for (qsizetype i = columns.size() - 1; i >= 0; --i) {
            if (columns[i].key != elem) continue;
            columns[i].count += pieces;
            columns[i].total += pieces;
            break;
        }
    });
}

// An empty level leaves its cell out, so the sheet shows a blank rather than 0; e.g. szintkul 1235
// is written as 123.5 in firstColumn + 2.
void AppendLevelCells(QStringList& lines, int row, int firstColumn, const TManholeLevels& levels)
{
    if (!levels.bszint.isNull()) lines << NumberCell(row, firstColumn, levels.bszint.asFloat(), QStringLiteral("0.00"));
    if (!levels.fszint.isNull())
        lines << NumberCell(row, firstColumn + 1, levels.fszint.asFloat(), QStringLiteral("0.00"));
    // Level differences are stored in millimetres and written in centimetres.
    if (!levels.szintkul.isNull())
        lines << NumberCell(row, firstColumn + 2, levels.szintkul.asFloat() / 10, QStringLiteral("0.##"));
    if (!levels.effszintkul.isNull())
        lines << NumberCell(row, firstColumn + 3, levels.effszintkul.asFloat() / 10, QStringLiteral("0.##"));
}

} // namespace

QString SylkText(const QString& text)
{
    QString value = text;
    value.replace(QLatin1Char(';'), QLatin1String(";;"));
    // The CRLF pair goes before the lone CR and LF so it becomes one blank, not two: "A;B\r\nC"
    // gives "A;;B C".
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

bool BuildManholeSummary(Dataset& ds, const TDocNode& node, QStringList& lines, Prompter& prompter, Progress& progress)
{
    // lines is cleared at once and set only at the end, so a failed query leaves it empty.
    lines.clear();
    QList<TModuleColumn> columns;
    if (!QueryModuleColumns(ds, node, columns, prompter)) return false;
    const int n = static_cast<int>(columns.size());

    QStringList out;
    out << QStringLiteral("ID;P");
    out << TextCell(1, 1, GetResString(stxtprojectname)) << TextCell(1, 2, GetResString(stxtsectionname))
        << TextCell(1, 3, GetResString(stxtmanholename));
    // Row 1 has the names in columns 1 to 3, the modules in 4 to n + 3, then the levels: with n =
    // 2 the levels take columns 6 to 9.
    for (int i = 0; i < n; ++i)
        out << TextCell(1, i + 4, DisplayModuleCode(columns[i].key));
    out << TextCell(1, n + 4, GetResString(stxtsurfacelevel)) << TextCell(1, n + 5, GetResString(stxtflowlevel))
        << TextCell(1, n + 6, GetResString(stxtspecleveldiff)) << TextCell(1, n + 7, GetResString(stxteffleveldiff));

    QList<int> ids;
    if (!QueryManholeIDs(ds, ids, node, prompter)) return false;
    const int m = static_cast<int>(ids.size());
    {
        ProgressScope scope(progress);
        for (int j = 0; j < m; ++j) {
            // Manhole j goes below the header row; with m = 3 manholes rows 2 to 4 hold them and
            // the total row is 5.
            const int row = j + 2;
            TManholeLevels levels;
            QString projectName, sectionName, manholeName;
            // A failing query returns at once, ending the progress scope with it.
            if (!QueryManholeLevels(ds, ids[j], levels, prompter) ||
                !QueryManholePath(ds, ids[j], projectName, sectionName, manholeName, prompter) ||
                !QueryManholePieces(ds, ids[j], columns, prompter))
                return false;
            out << TextCell(row, 1, projectName) << TextCell(row, 2, sectionName) << TextCell(row, 3, manholeName);
            for (int i = 0; i < n; ++i)
                out << IntegerCell(row, i + 4, columns[i].count);
            AppendLevelCells(out, row, n + 4, levels);
            scope.step(j + 1, m);
        }
    }
    // The total row has only the label and the module totals; levels are not summed.
    out << TextCell(m + 2, 1, GetResString(stxttotal));
    for (int i = 0; i < n; ++i)
        out << IntegerCell(m + 2, i + 4, columns[i].total);
    out << QStringLiteral("E");
    lines = out;
    return true;
}

bool ExportManholeSummary(Dataset& ds, const TDocNode& node, const QString& fileName, Prompter& prompter,
                          Progress& progress)
{
    QStringList lines;
    // The file is replaced whole: never a device, a FIFO or a file with other links.
    if (const QString problem = OutputFileProblem(fileName); !problem.isEmpty()) {
        prompter.error(GetResString(AppConsts::serropfailed) + QStringLiteral("\r\n") + problem);
        return false;
    }
    if (!BuildManholeSummary(ds, node, lines, prompter, progress)) return false;
    const TWriteResult written = WriteWholeFile(fileName, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!written) {
        prompter.error(GetResString(AppConsts::serropfailed) + QStringLiteral("\r\n") + written.message);
        return false;
    }
    return true;
}

} // namespace kelvada
