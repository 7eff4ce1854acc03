// What the scene's matrix reads take from a solver's sample buffers: the sample of a frame, with one world matrix
// per entity, the drive records of pin constraints and end effectors, and whether the sample was written yet.
//
// Stand-in until the sample subsystem unpacks its own payloads: a frame's payload is this record itself, made with
// makeBufferSample. Readers get shared ownership of the sample, never a reference into a buffer or a cache, so a
// sample they hold stays intact whatever happens to the buffer afterwards. Main thread only.
#pragma once

#include "samples/packed_buffer.h"

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Quorvel::Scene {

struct BufferDrive {
    bool worldspace{false};
    Math::Matrix4<double> target;
};

struct BufferSample {
    // 0 until the sample has been written.
    std::uint16_t written{0};
    std::unordered_map<QvEntity, Math::Matrix4<double>> transforms;
    std::unordered_map<QvEntity, BufferDrive> drives;
};

// A payload for QvPackedBuffer::Frame.
std::shared_ptr<const void> makeBufferSample(BufferSample sample);

// The sample at the index, clamped to the last frame; a shared empty sample for an empty buffer or a frame
// without payload.
std::shared_ptr<const BufferSample> sampleAt(const QvPackedBuffer& buffer, std::uint64_t index);

} // namespace Quorvel::Scene
