// The per-solver centre-of-mass system as the solver keeps it: a registry component of every solver, made with the
// solver and flagged for a rebuild whenever the solver's markers change. It models every hierarchy of the solver's
// enabled markers (a root marker without an enabled parent and its enabled marker descendants; a disabled marker
// cuts its subtree off, and its enabled children root hierarchies of their own) as a multibody tree, and after
// every recorded frame writes each hierarchy's centre of mass and momenta into that frame's simulation sample,
// keyed by its root marker. A lone marker is no hierarchy.
#pragma once

#include "physics/multibody/multibody.h"

#include <quorvel/com_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Quorvel {

struct QvComLink {
    // The marker's scene-graph parent when the model was built.
    QvEntity parent{QvNull};
    QvEntity child{QvNull};
    int jointIndex{0};
};

struct QvComHierarchy {
    Multibody::MultiBody multiBody;
    Multibody::MultiBodyConfig config;
    // Root first, depth-first pre-order.
    std::vector<QvEntity> bodies;
    // One per non-root marker, in the order its joint was added.
    std::vector<QvComLink> links;
    QvComComponent result;
};

struct QvComSystem {
    // The model must be rebuilt before its next update.
    bool needsReset{true};
    QvEntity solver{QvNull};
    // Keyed by root marker.
    std::unordered_map<QvEntity, QvComHierarchy> hierarchies{};

    // Rebuilds the hierarchies from the solver's enabled markers. kFailure leaves the hierarchies built before it
    // and clears the flag all the same: the next change of the markers flags it again, not every frame.
    QvStatus reset();
    // Rebuilds when flagged, then computes every hierarchy's results from the simulation sample at the frame (the
    // last frame for a frame past it).
    QvStatus update(std::int32_t frame);
    // The sample's centre-of-mass table replaced by one record per hierarchy. Nothing on an empty buffer.
    QvStatus fetch(std::int32_t frame);
};

} // namespace Quorvel
