// The marker kind: one simulated rigid body bound to an animated transform of the host, with a collision shape,
// mass and material, a joint to its parent marker with limits and a drive, and at most one solver. A marker's
// outputs are small integer states whose job is to be made dirty by their inputs and, when pulled, to copy the
// inputs, converted and clamped, into the marker's components, where the solver, post-processing, the physics
// backend and the renderer find them. "startState" gathers the states and holds the marker's entity value, so a
// solver pulling its members' start states reads their entities. Main thread only.
//
// The states live in their own files: marker_states.cpp (initial, runtime, transform and limit state) and
// marker_mesh.cpp (the mesh state and the output geometry).
#pragma once

#include "scene/archetype_base.h"

#include <quorvel/host_interface.h>

namespace Quorvel {

class QvMarker final : public QvKindArchetype<kMarker> {
public:
    // Connects the handlers of scale, parent and removed updates; constructing the object again (a restarted core)
    // replaces them rather than doubling them.
    QvMarker();

    // A marker entity with every component its states, the solver and the renderer read, its change flags raised,
    // and its physics handles. Components whose own default differs from what the template's defaults compute to
    // start with the computed value, so a marker reads the same before and after its first compute.
    QvEntity create(const std::string& name) const override;
    // "inputGeometry" and "hardGeometry" switch "cookInputGeometry" on; "parentMarker" reparents under its source
    // when that is a marker, under the root otherwise.
    void onPropertyConnected(QvPropertyConnectedEvent event) const override;
    // "inputGeometry" and "hardGeometry" switch "cookInputGeometry" off; "parentMarker" reparents under the root.
    void onPropertyDisconnected(QvPropertyDisconnectedEvent event) const override;
    // The state outputs store the status of their computation as their value and give it; "startState" gives
    // kIgnored for a marker disabled in the interface (leaving its value) and kSuccess otherwise; every other
    // property kIgnored, with nothing written. A null host throws std::runtime_error, as a missing property does.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;

    // What only matters when the simulation (re)starts: material, mass, collision, display and the runtime
    // settings. kSuccess.
    QvStatus computeInitialState(QvEntity entity) const;
    // The settings that may change, or be animated, while the simulation runs. kSuccess.
    QvStatus computeRuntimeState(QvEntity entity) const;
    // The animated input matrix without its scale, and the scale when it moved by more than 1 % on an axis (the
    // mesh state follows it then). kSuccess.
    QvStatus computeTransformState(QvEntity entity) const;
    // The joint to the valid, enabled parent and its limits; a root marker keeps a joint only with root stiffness.
    // Always kIgnored.
    QvStatus computeLimitState(QvEntity entity) const;
    // The shape components from the shape properties, clamped, and, for a mesh, its convex pieces (taken back from
    // the stored output geometry when the marker does not cook); a mesh without pieces becomes a magenta sphere.
    // Raises the mesh flags, and the parent marker's when either is a tapered capsule. kSuccess.
    QvStatus computeMeshState(QvEntity entity) const;
    // The cooked hulls of the marker packed into its "outputGeometry"; without hulls a stored geometry stays
    // (kSuccess) and an empty one gives kIgnored.
    QvStatus computeOutputGeometry(QvEntity entity, QvProperty* outputGeometry) const;

    // The installed host every read goes through; std::runtime_error when none is installed.
    static Host::Interface& requireHost(Host::Interface* host);
};

} // namespace Quorvel
