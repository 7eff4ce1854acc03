#include "samples/packed_buffer.h"

namespace Quorvel {

QvSampleState QvPackedBuffer::state(std::uint64_t index) const {
    return empty() ? QvSampleState::kInitialised : frames[clamped(index)].state;
}

void QvPackedBuffer::setState(std::uint64_t index, QvSampleState state) {
    if (!empty())
        frames[clamped(index)].state = state;
}

void QvPackedBuffer::copy(std::uint64_t from, std::uint64_t to, QvSampleState state) {
    if (empty())
        return;
    // Taken before growing: growth may reallocate the frame list.
    std::shared_ptr<const void> payload = frames[clamped(from)].payload;
    if (to >= frames.size())
        frames.resize(to + 1, Frame{payload, QvSampleState::kCopied});
    frames[to] = Frame{std::move(payload), state};
}

void QvPackedBuffer::extend(std::uint64_t count) {
    if (empty() || count <= frames.size())
        return;
    const Frame last = frames.back();
    frames.resize(count, last);
}

} // namespace Quorvel
