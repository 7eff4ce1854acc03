/*
 * Stores a sample as a type-erased payload and casts it back on reading, which holds only for
 * payloads made by makeBufferSample.
 */
#include "scene/buffer_samples.h"

#include <utility>

namespace Quorvel::Scene {

std::shared_ptr<const void> makeBufferSample(BufferSample sample) {
    return std::make_shared<const BufferSample>(std::move(sample));
}

std::shared_ptr<const BufferSample> sampleAt(const QvPackedBuffer& buffer, std::uint64_t index) {
    static const auto kEmpty = std::make_shared<const BufferSample>();
    if (buffer.empty())
        return kEmpty;
    // The empty test above guarantees a frame to clamp to.
    const auto& payload = buffer.frames[buffer.clamped(index)].payload;
    return payload ? std::static_pointer_cast<const BufferSample>(payload) : kEmpty;
}

} // namespace Quorvel::Scene
