/*
 * Builds a longitudinal profile of a stored network by following the single outflow pipe of each
 * structure downstream from a named start. Each station's chainage adds the plan distance between
 * structure positions, and each pipe carries its inverts and length, from which the slope is
 * derived. The walk stops at the first structure with no outflow, a fork, a missing or repeated
 * structure, or a missing position, and keeps a note of the reason. Elevation stacks are attached
 * afterwards, either from stored manholes or from an accepted preview manhole at the same
 * structure index.
 */
#include "projects/networkprofile.h"

#include "projects/uniquenames.h"

#include "db/sqltext.h"
#include "projects/networkmanholes.h"
#include "projects/networkstrings.h"
#include "shell/prompter.h"
#include "shell/textformat.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <cmath>

namespace kelvada {

using namespace NetworkStrings;

std::optional<double> TProfileStation::invert() const
{
    // A station with both inverts uses the lower one. For example, an inflow at 100.30 and an
    // outflow at 100.25 give 100.25.
    if (inInvert && outInvert) return std::min(*inInvert, *outInvert);
    return inInvert ? inInvert : outInvert;
}

std::optional<double> TProfilePipe::slopePercent() const
{
    // A missing invert or a non-positive length gives no slope instead of dividing by zero.
    if (!fromInvert || !toInvert || length <= 0) return std::nullopt;
    // The slope is the drop over length in percent. For example, inverts of 100.50 and 100.20 over
    // 30 m give 1.0.
    return (*fromInvert - *toInvert) / length * 100.0;
}

namespace {

bool HasPosition(const TSectionStructure& s)
{
    return s.northing && s.easting;
}

// The pipes leaving each structure, by the structure's name.
QMultiHash<QString, size_t> Outflows(const TSectionGeometry& geometry)
{
    // A structure can appear several times, once for each pipe that leaves it, which lets the walk
    // detect a fork.
    QMultiHash<QString, size_t> outflows;
    for (size_t i = 0; i < geometry.pipes.size(); ++i)
        outflows.insert(geometry.pipes[i].from, i);
    return outflows;
}

TProfileStation StationOf(const TSectionGeometry& geometry, size_t structure, double chainage)
{
    const TSectionStructure& s = geometry.structures[structure];
    TProfileStation station;
    // The inverts are left unset here and filled by the walk from the pipes that join the station.
    station.structure = structure;
    station.name = s.name;
    station.chainage = chainage;
    station.rim = s.rim;
    station.manholeID = s.manholeID;
    return station;
}

} // namespace

bool FollowOutflows(const TSectionGeometry& geometry, const QString& start, TNetworkProfile& profile, QString& error)
{
    profile = {};
    error.clear();
    const QHash<QString, size_t> structures = UniqueNames<size_t>(geometry.structures);
    const auto first = structures.constFind(start);
    // A start name that is not among the structures is the only case that returns false. Every
    // other stop returns true with a note.
    if (first == structures.cend()) {
        error = Format(GetResString(serrprofstart), start);
        return false;
    }
    const QMultiHash<QString, size_t> outflows = Outflows(geometry);
    // Every structure reached is recorded, so a loop back to an earlier station stops the walk
    // instead of running forever.
    QSet<size_t> visited{*first};
    profile.stations.push_back(StationOf(geometry, *first, 0));
    for (;;) {
        const TSectionStructure& here = geometry.structures[profile.stations.back().structure];
        const QList<size_t> leaving = outflows.values(here.name);
        // A structure with no outflow ends the profile normally, with no stop note.
        if (leaving.isEmpty()) break;
        if (leaving.size() > 1) {
            profile.stopNote = Format(GetResString(stxtprofoutflows), here.name);
            break;
        }
        const TSectionPipe& pipe = geometry.pipes[leaving.front()];
        const auto next = structures.constFind(pipe.to);
        if (next == structures.cend()) {
            profile.stopNote = Format(GetResString(stxtprofmissing), pipe.name, pipe.to);
            break;
        }
        if (visited.contains(*next)) {
            profile.stopNote = Format(GetResString(stxtprofloop), pipe.to);
            break;
        }
        const TSectionStructure& there = geometry.structures[*next];
        if (!HasPosition(here) || !HasPosition(there)) {
            profile.stopNote = Format(GetResString(stxtprofposition), HasPosition(here) ? there.name : here.name);
            break;
        }
        // The length is the horizontal distance from the positions alone, not the distance along
        // the pipe's slope.
        const double length = std::hypot(*there.northing - *here.northing, *there.easting - *here.easting);
        // The outflow invert is set on the current station before the next one is appended.
        profile.stations.back().outInvert = pipe.fromInvert;
        profile.pipes.push_back({pipe.name, pipe.material, pipe.diameter, pipe.fromInvert, pipe.toInvert, length});
        TProfileStation station = StationOf(geometry, *next, profile.stations.back().chainage + length);
        station.inInvert = pipe.toInvert;
        profile.stations.push_back(std::move(station));
        visited.insert(*next);
    }
    return true;
}

bool AttachStoredStacks(Datasets& ds, TNetworkProfile& profile, Prompter& prompter)
{
    for (TProfileStation& station : profile.stations) {
        station.stack.reset();
        if (station.manholeID <= 0) continue;
        // Deleting a manhole unlinks its structure, so a missing one is only a database changed by hand.
        int exists = 0;
        // An existence check comes first, so a manhole removed by hand leaves the station without
        // a stack instead of failing the query.
        if (!QueryInteger(ds.dsCom2,
                          FormatSQL(QStringLiteral("SELECT count(*) FROM akna WHERE azon=%d"), station.manholeID),
                          exists, prompter))
            return false;
        if (exists == 0) continue;
        TElevationData data;
        if (!QueryElevationData(ds, station.manholeID, data, prompter)) return false;
        station.stack = std::move(data);
    }
    return true;
}

void AttachPreviewStacks(const TNetworkPreview& preview, const QString& system, bool withoutBaseModule,
                         int monolithicBaseHeight, TNetworkProfile& profile)
{
    for (TProfileStation& station : profile.stations) {
        station.stack.reset();
        // Stations are matched to preview manholes by structure index, which is valid because the
        // preview keeps the network's structure order. Indexes past the end are skipped.
        if (station.structure >= preview.manholes.size()) continue;
        const TNetworkManhole& m = preview.manholes[station.structure];
        // Refused manholes have no generated stack, so their stations stay empty.
        if (!m.accepted()) continue;
        TElevationData data;
        data.Name = m.name;
        data.System = system;
        data.SurfaceLevel = m.surfaceLevel;
        data.FlowLevel = m.flowLevel;
        data.LevelDiff = m.levelDiff;
        data.EffLevelDiff = m.generated.EffLevelDiff;
        data.LowerPartHeight = m.generated.LowerPartEffHeight;
        data.WithoutBaseModule = withoutBaseModule;
        // The monolithic base height counts only for manholes without a base module.
        data.MonolithicBaseHeight = withoutBaseModule ? monolithicBaseHeight : 0;
        SetElevationStack(data, m.generated.Modules);
        station.stack = std::move(data);
    }
}

} // namespace kelvada
