/*
 * Looks the member up in both transform tables of the solver's frame 0 sample; a solver without a
 * buffer, or with an empty one, holds nothing.
 */
#include "samples/simulation_hold.h"

#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"

namespace Quorvel::Samples {

bool simulationHolds(QvEntity solver, QvEntity member) {
    const auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    if (buffer == nullptr || buffer->empty())
        return false;
    const auto sample = buffer->at(0);
    return sample->transforms.contains(member) || sample->clusterTransforms.contains(member);
}

} // namespace Quorvel::Samples
