#pragma once
// A pipe network turned into manholes: each structure becomes a manhole with the template manhole's
// design parameters, its levels from the rim and the outflow's invert, and its connectors from its
// pipes (row 1 the outflow, rows 2 to 4 the inflows in the order of the file), each with its fall
// height and its direction angle in the dial's convention. A structure that cannot be built is kept
// with the reason; the preview holds the generated stack of every accepted one, so storing it
// (networkimport.h) generates nothing again and stores exactly what was shown.

#include "manhole/generator.h"
#include "manhole/manholevalues.h"
#include "projects/gensection.h"
#include "projects/networkfile.h"
#include "projects/sectiongeometry.h"

#include <memory>

namespace kelvada {

class Progress;

// Levels beyond this (m) are no levels: their difference in centimetres would not fit an integer.
inline constexpr double kMaxNetworkLevel = 99999.99;
// Positions beyond this (m) are no positions on earth in any grid.
inline constexpr double kMaxNetworkCoordinate = 1.0e9;
inline constexpr int kMaxPipeDiameterMM = 10000;

// A user's choice of connector: pipes of this material (any case) and diameter (0: any) take the
// catalogue connector of this code; "LYUK" and "HOZOTT" take the pipe's diameter.
struct TConnectorMapEntry {
    QString material;
    int diameter = 0;
    QString code;
    friend bool operator==(const TConnectorMapEntry&, const TConnectorMapEntry&) = default;
};
using TConnectorMap = std::vector<TConnectorMapEntry>;

// Lines of "material;diameter;connector code" (separators as in the level tables; a diameter of "*"
// or empty matches any diameter; a header line first is skipped). False with the line in error.
bool ParseConnectorMap(const QString& text, TConnectorMap& map, QString& error);
bool ReadConnectorMapFile(const QString& fileName, TConnectorMap& map, QString& error);
// The map as lines of a connector map file, cells quoted; and as one settings value (the key
// kConnectorMapSetting of "settings.cfg"), lines joined with their breaks and backslashes escaped.
inline constexpr char kConnectorMapSetting[] = "NetworkConnectorMap";
QString ConnectorMapText(const TConnectorMap& map);
QString ConnectorMapSettingText(const TConnectorMap& map);
// An unreadable value gives an empty map.
TConnectorMap ConnectorMapFromSetting(const QString& value);

// The connector code a pipe of this material and diameter (mm) takes: the map first, then the
// plastic pipes (PVC, PP, PE, PVC-U, KG) to "KG" + diameter and the concrete ones (concrete, RCP,
// beton) to "B" + diameter. Empty when neither knows the material.
QString ConnectorCodeFor(const TConnectorMap& map, const QString& material, int diameter);

// The direction angle of an inflow in degrees, clockwise seen from above, from the direction of the
// outflow pipe (towards the downstream structure) to the direction of the inflow pipe (towards the
// upstream structure): 90 lies on the left of the outflow drawn at the bottom, 180 straight through.
// Directions are (northing, easting) differences. Not rounded; in [0, 360).
double PlanAngle(double outNorthing, double outEasting, double inNorthing, double inEasting);
// Rounded half up to a multiple of 5, 360 taken as 0.
int RoundedDirAngle(double degrees);

// The template manhole and what the new manholes and the new section take from it.
struct TNetworkTemplate {
    TGenSctTemplate manhole;
    bool autoCalcRings = false;
    bool ladder = false;
    QString manufacturer;
    QString weightLimit; // the section's values as stored
    QString ladderCount;
    QString sectionLadder;
    std::unique_ptr<TModule> cover;
    std::unique_ptr<TModule> taper;
    std::unique_ptr<TModule> base;
    TModuleList holes;
    // The connectors the manufacturer offers for the template's system.
    TModuleList connectors;
};

// Reads the template; false after the query error box (or for a manhole that does not exist).
bool ReadNetworkTemplate(Dataset& ds, int manholeID, TNetworkTemplate& tmpl, Prompter& prompter);

struct TNetworkConnector {
    QString pipe;
    QString code;
    int diameter = 0; // mm
    int fall = 0;     // mm
    int angle = 0;    // degrees
};

struct TNetworkManhole {
    QString name;
    // Empty when the structure becomes a manhole.
    QString reason;
    bool accepted() const { return reason.isEmpty(); }
    bool hasLevels = false;
    double surfaceLevel = 0; // m, two decimals
    double flowLevel = 0;    // m, two decimals
    int levelDiff = 0;       // mm
    std::vector<TNetworkConnector> connectors;
    // The stack of an accepted structure, connectors and hole appended and merged.
    GenerateManholeResult generated;
    int rubberRings = 0;
};

struct TNetworkPreview {
    QString network;
    // One for each structure of the network, in its order.
    std::vector<TNetworkManhole> manholes;
    // The network's structures (in the same order) and pipes, kept with the section when it is stored.
    TSectionGeometry geometry;
    int acceptedCount() const;
};

// Every structure of the network, converted, checked as the manhole page checks and generated as
// section generation generates (the template's modules, then a free base module, then a free taper and
// base module). False only on a database failure (its box shown).
bool PreviewNetwork(Dataset& ds, const TPipeNetwork& network, const TNetworkTemplate& tmpl, const TConnectorMap& map,
                    Prompter& prompter, Progress& progress, TNetworkPreview& preview);

} // namespace kelvada
