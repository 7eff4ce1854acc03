// A solver's frame-indexed sample buffers, as far as the scene's frame operations use them: the frame list (each
// frame a shared, immutable payload with its state), the index that samplers read and the index where the last
// touch stopped.
//
// Minimal stand-in until the sample subsystem arrives: payloads are opaque, and the unpacked-sample cache with its
// `at` and `payload` reads is left out, as are `assign` and the polymorphic buffer base. What is here keeps the
// semantics the full buffer will have: no operation reports an error, an index past the end means the last frame,
// and nothing but `extend` and `copy` changes the number of frames (neither shrinks it). Main thread only.
#pragma once

#include <quorvel/sample_records.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvel {

class QvPackedBuffer {
public:
    struct Frame {
        std::shared_ptr<const void> payload;
        QvSampleState state{QvSampleState::kInitialised};
    };

    std::vector<Frame> frames;
    std::uint64_t currentIndex{0};
    std::uint64_t touchIndex{0};

    std::uint64_t size() const { return frames.size(); }
    bool empty() const { return frames.empty(); }
    // kInitialised when empty.
    QvSampleState state(std::uint64_t index) const;
    // Nothing when empty.
    void setState(std::uint64_t index, QvSampleState state);
    // Frame `to` takes the payload of frame `from` with the state; a `to` past the end first grows the buffer with
    // frames holding that payload in state kCopied. Nothing when empty.
    void copy(std::uint64_t from, std::uint64_t to, QvSampleState state);
    // Grows to `count` frames, each new one repeating the last frame, payload and state. Nothing when empty or
    // already that long.
    void extend(std::uint64_t count);
    // The index, or the last frame's for one past the end; 0 when empty.
    std::uint64_t clamped(std::uint64_t index) const {
        return index < frames.size() ? index : (empty() ? 0 : frames.size() - 1);
    }
};

} // namespace Quorvel

struct QvAnimationBufferComponent : Quorvel::QvPackedBuffer {};
struct QvSimulationBufferComponent : Quorvel::QvPackedBuffer {};
struct QvOutputBufferComponent : Quorvel::QvPackedBuffer {};
