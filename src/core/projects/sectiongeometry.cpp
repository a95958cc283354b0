/*
 * Turns a parsed pipe network into section geometry, writes it to the halozatakna and halozatcso
 * tables, and reads it back. SectionGeometryOf keeps the file's structures in order with no
 * manholes. It takes each pipe's two end inverts from a map keyed by (structure, pipe) built from
 * the structures' inverts. InsertSectionGeometry formats every structure, then every pipe, as a
 * VALUES tuple and sends them in batched INSERTs. QuerySectionGeometry checks both tables exist,
 * reads them back ordered by azon, and replaces the caller's geometry only when both reads
 * succeed.
 */
#include "projects/sectiongeometry.h"

#include "db/sqltext.h"
#include "db/tablepresence.h"

#include <QHash>
#include <QStringList>

namespace kelvada {

namespace {

// Many rows a statement keep the store's statements few; the bound keeps each statement short.
constexpr size_t kRowsPerInsert = 200;

// An invalid network value becomes absent rather than a number, so it ends up as NULL in the
// table.
std::optional<double> ValueOf(const TNetworkValue& value)
{
    if (!value.valid()) return std::nullopt;
    return value.value;
}

// A value as SQL text that reads back as the same double.
SqlRaw SqlValue(const std::optional<double>& value)
{
    // Seventeen significant digits round-trip every finite double: 0.1 is written as
    // 0.10000000000000001, which parses back to the same double. An absent value becomes an
    // unquoted NULL.
    return SqlRaw{value ? QString::number(*value, 'g', 17) : QStringLiteral("NULL")};
}

// Only a positive id is written as a manhole reference; 0 (no manhole) and anything below is
// stored as NULL.
SqlRaw SqlManhole(int manholeID)
{
    return SqlRaw{manholeID > 0 ? QString::number(manholeID) : QStringLiteral("NULL")};
}

std::optional<double> OptionalValue(const Field& field)
{
    // A NULL column reads back as absent, matching the NULL that SqlValue writes for an absent
    // value.
    if (field.isNull()) return std::nullopt;
    return field.asFloat();
}

// The level each structure gives for a pipe's end at it, by structure and pipe name.
QHash<QPair<QString, QString>, std::optional<double>> InvertLevels(const TPipeNetwork& network)
{
    // Keyed by (structure name, pipe name), so a pipe's two ends, at different structures, get
    // separate entries.
    QHash<QPair<QString, QString>, std::optional<double>> levels;
    for (const TNetworkStructure& s : network.structures)
        for (const TNetworkInvert& invert : s.inverts)
            levels.insert({s.name, invert.pipe}, ValueOf(invert.level)); // the first one stays
    return levels;
}

// Runs `INSERT ... VALUES` in groups of rows.
void InsertRows(Dataset& ds, const QString& head, const QStringList& rows)
{
    // The groups go in order, and mid clips the last one: 450 rows give statements of 200, 200 and
    // 50 rows, and no rows give no statement.
    for (qsizetype first = 0; first < rows.size(); first += static_cast<qsizetype>(kRowsPerInsert))
        ExecCommand(ds, head + rows.mid(first, static_cast<qsizetype>(kRowsPerInsert)).join(QStringLiteral(", ")));
}

} // namespace

TSectionGeometry SectionGeometryOf(const TPipeNetwork& network)
{
    TSectionGeometry geometry;
    geometry.structures.reserve(network.structures.size());
    for (const TNetworkStructure& s : network.structures)
        geometry.structures.push_back({s.name, ValueOf(s.northing), ValueOf(s.easting), ValueOf(s.rim), 0});
    const auto levels = InvertLevels(network);
    geometry.pipes.reserve(network.pipes.size());
    // Looks up fromInvert under (from, pipe name) and toInvert under (to, pipe name). A pair that
    // no structure lists gives an absent level, the default value of the map.
    for (const TNetworkPipe& p : network.pipes)
        geometry.pipes.push_back({p.name, p.from, p.to, ValueOf(p.diameter), p.material, levels.value({p.from, p.name}),
                                  levels.value({p.to, p.name})});
    return geometry;
}

bool HasSectionGeometryTables(Dataset& ds)
{
    // Both tables are required; a database with only one of them counts as having none.
    return HasTable(ds, QStringLiteral("halozatakna")) && HasTable(ds, QStringLiteral("halozatcso"));
}

void InsertSectionGeometry(Dataset& ds, int projectID, int sectionID, const TSectionGeometry& geometry)
{
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(geometry.structures.size()));
    // The numeric values and the manhole go in as SqlRaw, so NULL stays unquoted; names are placed
    // inside quotes.
    for (const TSectionStructure& s : geometry.structures)
        rows << FormatSQL(QStringLiteral("(%d, %d, %s, '%s', %s, %s, %s)"), projectID, sectionID,
                          SqlManhole(s.manholeID), s.name, SqlValue(s.northing), SqlValue(s.easting), SqlValue(s.rim));
    InsertRows(ds,
               QStringLiteral("INSERT INTO halozatakna (projektazon, szakaszazon, aknaazon, megnev, eszak, kelet, "
                              "bszint) VALUES "),
               rows);
    // The same list is reused for the pipe rows, which are written only after all structure rows.
    rows.clear();
    rows.reserve(static_cast<qsizetype>(geometry.pipes.size()));
    for (const TSectionPipe& p : geometry.pipes)
        rows << FormatSQL(QStringLiteral("(%d, %d, '%s', '%s', '%s', %s, '%s', %s, %s)"), projectID, sectionID, p.name,
                          p.from, p.to, SqlValue(p.diameter), p.material, SqlValue(p.fromInvert), SqlValue(p.toInvert));
    InsertRows(ds,
               QStringLiteral("INSERT INTO halozatcso (projektazon, szakaszazon, megnev, kezdet, veg, atmero, anyag, "
                              "kezdoszint, vegszint) VALUES "),
               rows);
}

bool QuerySectionGeometry(Dataset& ds, int sectionID, TSectionGeometry& geometry, Prompter& prompter)
{
    // Cleared first, so a database without the tables, or a failed read, leaves the caller with
    // empty geometry.
    geometry = {};
    try {
        if (!HasSectionGeometryTables(ds)) return true;
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
    // Rows collect in a local, so a failure in the pipe query does not leave half-filled geometry
    // behind.
    TSectionGeometry read;
    // The && skips the pipe query when the structure query fails.
    const bool ok =
        ForEachRow(ds,
                   FormatSQL(QStringLiteral("SELECT megnev, eszak, kelet, bszint, aknaazon FROM halozatakna WHERE "
                                            "szakaszazon=%d ORDER BY azon"),
                             sectionID),
                   prompter,
                   [&](const Dataset& row) {
                       // The fields follow TSectionStructure's order: name, northing, easting,
                       // rim, manhole id.
                       read.structures.push_back({row.field(QStringLiteral("megnev")).asString(),
                                                  OptionalValue(row.field(QStringLiteral("eszak"))),
                                                  OptionalValue(row.field(QStringLiteral("kelet"))),
                                                  OptionalValue(row.field(QStringLiteral("bszint"))),
                                                  row.field(QStringLiteral("aknaazon")).asInteger()});
                   }) &&
        ForEachRow(ds,
                   FormatSQL(QStringLiteral("SELECT megnev, kezdet, veg, atmero, anyag, kezdoszint, vegszint FROM "
                                            "halozatcso WHERE szakaszazon=%d ORDER BY azon"),
                             sectionID),
                   prompter, [&](const Dataset& row) {
                       // The fields follow TSectionPipe's order: name, from, to, diameter,
                       // material, fromInvert, toInvert.
                       read.pipes.push_back({row.field(QStringLiteral("megnev")).asString(),
                                             row.field(QStringLiteral("kezdet")).asString(),
                                             row.field(QStringLiteral("veg")).asString(),
                                             OptionalValue(row.field(QStringLiteral("atmero"))),
                                             row.field(QStringLiteral("anyag")).asString(),
                                             OptionalValue(row.field(QStringLiteral("kezdoszint"))),
                                             OptionalValue(row.field(QStringLiteral("vegszint")))});
                   });
    if (ok) geometry = std::move(read);
    return ok;
}

} // namespace kelvada
