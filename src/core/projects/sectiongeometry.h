#pragma once
// The pipe network a section was imported from, kept with the section (tables halozatakna and
// halozatcso): every structure with its plan position, rim level and the manhole made of it, and every
// pipe with the structures at its ends, its diameter, material and inverts at both ends. A value the
// file did not give (or gave as no finite number) is kept as absent, names exactly as the file wrote
// them. The rows go with their section and project as the manholes do; a deleted manhole leaves its
// structure without a manhole.

#include "db/access.h"
#include "projects/networkfile.h"

#include <optional>
#include <vector>

namespace kelvada {

class Prompter;

struct TSectionStructure {
    QString name;
    std::optional<double> northing; // m
    std::optional<double> easting;  // m
    std::optional<double> rim;      // m
    int manholeID = 0;              // 0: no manhole was made of it (or it was deleted)
    friend bool operator==(const TSectionStructure&, const TSectionStructure&) = default;
};

struct TSectionPipe {
    QString name;
    QString from;                   // the upstream structure
    QString to;                     // the downstream structure
    std::optional<double> diameter; // mm
    QString material;
    std::optional<double> fromInvert; // m
    std::optional<double> toInvert;   // m
    friend bool operator==(const TSectionPipe&, const TSectionPipe&) = default;
};

struct TSectionGeometry {
    std::vector<TSectionStructure> structures;
    std::vector<TSectionPipe> pipes;
    bool empty() const { return structures.empty() && pipes.empty(); }
    friend bool operator==(const TSectionGeometry&, const TSectionGeometry&) = default;
};

// The geometry of a network as read from its file, without manholes. A pipe's invert at an end is the
// level the structure at that end gives for it (its first Invert naming the pipe).
TSectionGeometry SectionGeometryOf(const TPipeNetwork& network);

// Whether the database has the tables (a database of an earlier layout that only kelvada-cli has
// opened has none: the program brings it to the current layout at its start). Raises EDatabase.
bool HasSectionGeometryTables(Dataset& ds);

// Writes the geometry under the section, inside the caller's transaction; raises EDatabase.
void InsertSectionGeometry(Dataset& ds, int projectID, int sectionID, const TSectionGeometry& geometry);

// The geometry stored with the section, in the order it was stored (none in a database without the
// tables). False after the query error box.
bool QuerySectionGeometry(Dataset& ds, int sectionID, TSectionGeometry& geometry, Prompter& prompter);

} // namespace kelvada
