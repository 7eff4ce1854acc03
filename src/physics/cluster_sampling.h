// A solver's breakable clusters recorded into a simulation sample: each cluster's piece poses and velocities, its
// broken mask and its contacts. Called by the read-back of a simulated frame and by the solver's copy of animation
// into the simulation. Main thread only.
#pragma once

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <vector>

namespace Quorvel::cluster {

// For every enabled cluster of the solver (or of the list), its entry of the sample's clusterTransforms and contacts;
// a cluster with a physics state first reads its pieces back from the world, and its pieces then go on from exactly
// the poses and velocities recorded, as a rewind to this sample would place them.
void writeToSample(QvEntity solver, QvSimulationSample& sample, const std::vector<QvEntity>* clusters = nullptr);

} // namespace Quorvel::cluster
