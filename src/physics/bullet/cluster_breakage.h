// Breakage of a cluster's glue joints between substeps. Under "Force" the world breaks a joint itself once its
// force or torque passes the joint's limits; under "Impulse" the joints' force and torque are summed over the frame
// and a joint breaks once that impulse reaches its limit times the frame's time. A break can propagate: the piece
// with fewer remaining joints detaches whole. The cluster's broken mask is authoritative and never un-breaks a joint
// here; only recreating the joints does. Main thread, after a substep's step.
#pragma once

#include <quorvel/types.h>

#include <vector>

namespace Quorvel::cluster {

// After each substep of dt seconds, for the solver's enabled clusters (the given ones, or its members).
void updateBreakage(QvEntity solver, double dt, const std::vector<QvEntity>* clusters = nullptr);
// The same with the frame's time (seconds, the solver's time multiplier applied) known to the caller.
void updateBreakage(QvEntity solver, double dt, float frameTime, const std::vector<QvEntity>* clusters);
// The mask the world's joints show (broken or switched off), applied.
void updateConstraintBrokenState(QvEntity cluster);
// Merges the mask into the cluster's with propagation, switches the joints and updates the collision groups.
void applyBrokenMask(QvEntity cluster, const std::vector<bool>& mask);

// The solver's enabled clusters, or the given list's enabled clusters.
std::vector<QvEntity> enabledClusters(QvEntity solver, const std::vector<QvEntity>* clusters);

} // namespace Quorvel::cluster
