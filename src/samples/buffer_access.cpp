/*
 * Fills a table of captureless lambdas, each forwarding its arguments to one member of the buffer
 * it is given, so that a holder of the table can read, grow and touch buffers without calling
 * their members itself; no state is kept here.
 */
#include "samples/buffer_access.h"

namespace Quorvel::Samples {

QvSampleBufferAccess bufferAccess() {
    // Designated initialisers have to follow the order in which the struct declares its fields, so
    // a new entry goes at the matching place.
    return QvSampleBufferAccess{
        .animationAt = [](const QvAnimationBufferComponent& buffer, std::uint64_t index) { return buffer.at(index); },
        .simulationAt = [](const QvSimulationBufferComponent& buffer, std::uint64_t index) { return buffer.at(index); },
        .outputAt = [](const QvOutputBufferComponent& buffer, std::uint64_t index) { return buffer.at(index); },
        .simulationExtend = [](QvSimulationBufferComponent& buffer, std::uint64_t count) { buffer.extend(count); },
        .outputExtend = [](QvOutputBufferComponent& buffer, std::uint64_t count) { buffer.extend(count); },
        .simulationTouch = [](QvSimulationBufferComponent& buffer, std::uint64_t index) { buffer.touch(index); },
        .outputTouch = [](QvOutputBufferComponent& buffer, std::uint64_t index) { buffer.touch(index); },
        .simulationClamped = [](const QvSimulationBufferComponent& buffer,
                                std::uint64_t index) { return buffer.clamped(index); },
        .outputClamped = [](const QvOutputBufferComponent& buffer,
                            std::uint64_t index) { return buffer.clamped(index); },
    };
}

} // namespace Quorvel::Samples
