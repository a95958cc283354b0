#pragma once
// The profile (longitudinal section) of a flow path through a pipe network: from a start structure
// along the outflows to the end. Each structure of the path is a station at its distance along the
// pipes in plan, with its rim and the inverts of the path's pipes at it, and the stack of modules of
// its manhole when it has one: the stored manhole of an imported section, or the generated stack of
// a preview. The path ends where a structure has no outflow, and stops early, with a note, where it
// would run in a loop, where a structure has several outflows, or where a pipe leads to a structure
// that is missing, named twice or has no position. profiledrawing.h draws it.

#include "manhole/elevationdrawing.h"
#include "projects/sectiongeometry.h"

#include <optional>
#include <vector>

namespace kelvada {

class Prompter;
struct TNetworkPreview;

struct TProfileStation {
    size_t structure = 0; // index in the geometry's structures
    QString name;
    double chainage = 0;             // m from the start, along the pipes in plan
    std::optional<double> rim;       // m
    std::optional<double> inInvert;  // m, the invert of the path's pipe arriving here
    std::optional<double> outInvert; // m, the invert of the path's pipe leaving here
    int manholeID = 0;
    std::optional<TElevationData> stack;
    // The lowest invert at the station, where its manhole's floor lies when it has no stack.
    std::optional<double> invert() const;
};

// The pipe from stations[i] to stations[i + 1].
struct TProfilePipe {
    QString name;
    QString material;
    std::optional<double> diameter;   // mm
    std::optional<double> fromInvert; // m
    std::optional<double> toInvert;   // m
    double length = 0;                // m in plan
    // The fall per length in percent (positive downhill); absent without both inverts or a length.
    std::optional<double> slopePercent() const;
};

struct TNetworkProfile {
    std::vector<TProfileStation> stations;
    std::vector<TProfilePipe> pipes;
    // Why the path stopped before a structure without an outflow; empty when it ran to the end.
    QString stopNote;
    double length() const { return stations.empty() ? 0 : stations.back().chainage; }
};

// The path from the structure named `start`. False with `error` when no structure (or more than one)
// has that name.
bool FollowOutflows(const TSectionGeometry& geometry, const QString& start, TNetworkProfile& profile, QString& error);

// The stored stacks of the stations' manholes (through ds.dsCom2). False after the query error box.
bool AttachStoredStacks(Datasets& ds, TNetworkProfile& profile, Prompter& prompter);

// The generated stacks of a preview of the same network (its manholes are in the order of the
// geometry's structures), with the template's system and base.
void AttachPreviewStacks(const TNetworkPreview& preview, const QString& system, bool withoutBaseModule,
                         int monolithicBaseHeight, TNetworkProfile& profile);

} // namespace kelvada
