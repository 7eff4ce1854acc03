// How the scene's frame operations reach the solver's sample buffers, whose unpacking and storing are the samples
// subsystem's, above the scene: the composition root puts the buffers' operations into the registry context at
// start-up. The scene includes the buffers' header for their types and their own accessors only; every operation
// that needs the samples subsystem's code goes through this record (scene/sample_buffer_calls.h).
#pragma once

#include "records/packed_buffer.h"

#include <cstdint>
#include <memory>

struct QvSampleBufferAccess {
    // The unpacked sample of the frame at the index clamped to the last frame (QvPackedBuffer::at).
    std::shared_ptr<const QvAnimationSample> (*animationAt)(const QvAnimationBufferComponent& buffer,
                                                            std::uint64_t index){nullptr};
    std::shared_ptr<const QvSimulationSample> (*simulationAt)(const QvSimulationBufferComponent& buffer,
                                                              std::uint64_t index){nullptr};
    std::shared_ptr<const QvOutputSample> (*outputAt)(const QvOutputBufferComponent& buffer,
                                                      std::uint64_t index){nullptr};
    // Growth, the index move and the clamp of the two buffers a scene's frame moves (QvPackedBuffer::extend, touch
    // and clamped).
    void (*simulationExtend)(QvSimulationBufferComponent& buffer, std::uint64_t count){nullptr};
    void (*outputExtend)(QvOutputBufferComponent& buffer, std::uint64_t count){nullptr};
    void (*simulationTouch)(QvSimulationBufferComponent& buffer, std::uint64_t index){nullptr};
    void (*outputTouch)(QvOutputBufferComponent& buffer, std::uint64_t index){nullptr};
    std::uint64_t (*simulationClamped)(const QvSimulationBufferComponent& buffer, std::uint64_t index){nullptr};
    std::uint64_t (*outputClamped)(const QvOutputBufferComponent& buffer, std::uint64_t index){nullptr};
};
