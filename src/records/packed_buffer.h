// A solver's frame-indexed sample buffers: frame i holds a shared reference to one immutable packed payload and a
// state. Readers ask for frame i and get the unpacked sample through a cache of the most recently read ones; writers
// store payloads that the sampler or the solver made. Buffers are typed on their sample and payload, so a
// payload of another kind cannot be stored or read back.
//
// What no operation does: report an error (an index past the end means the last frame, an empty buffer reads as
// the empty sample, kInitialised or the empty reference), shrink the buffer (only reset replaces its frames), or
// store a frame above kMaxFrameIndex (an index beyond it is clamped before anything is stored, so one out-of-range
// index never grows a buffer past the scene's frame bound).
//
// Threads: a sample is handed out as a shared reference to a constant object that nothing changes afterwards, so it
// stays valid and unchanged for as long as it is held, whatever later reads, writes, growth or destruction do. One
// mutex per sample kind, shared by every buffer of that kind, guards the frames and the caches: any thread may
// read (at, payload, size, empty, state) while the evaluating thread writes. The two indices are plain fields that
// only the evaluating thread reads and writes.
//
// This header is a record (data and the buffer's own accessors), included by the scene and every subsystem; the
// unpacking behind `at` lives with the samples subsystem.
#pragma once

#include <quorvel/sample_records.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct QvAnimationPayload;
struct QvSimulationPayload;
struct QvOutputPayload;

// Which of a solver's three buffer components.
enum class QvBufferType : std::int16_t {
    kAnimation = 0,
    kSimulation = 1,
    kOutput = 2,
};

namespace Quorvel {

// The highest frame index a buffer stores: the scene's frame bound, so a buffer holds at most a million and one
// frames.
inline constexpr std::uint64_t kMaxFrameIndex = 1000000;

// The polymorphic base through which the timeline's buffer functions work on any of the three buffers.
class QvBufferComponent {
public:
    // The frame whose sample counts as the buffer's current sample.
    std::uint64_t currentIndex{0};
    // The frame most recently touched.
    std::uint64_t touchIndex{0};

    virtual ~QvBufferComponent() = default;
    virtual std::uint64_t size() const = 0;
    virtual bool empty() const = 0;
    // kInitialised when empty, else the state of the frame at the index clamped to the last frame.
    virtual QvSampleState state(std::uint64_t index) const = 0;
    // Nothing when empty; an index past the end changes the last frame.
    virtual void setState(std::uint64_t index, QvSampleState state) = 0;
    // Nothing when empty; else frame `to` takes the payload of frame `from` (clamped to the last frame) with the
    // state, a `to` past the end first growing the buffer with frames holding that payload in state kCopied.
    virtual void copy(std::uint64_t from, std::uint64_t to, QvSampleState state) = 0;

protected:
    QvBufferComponent() = default;
    QvBufferComponent(const QvBufferComponent&) = default;
    QvBufferComponent(QvBufferComponent&&) = default;
    QvBufferComponent& operator=(const QvBufferComponent&) = default;
    QvBufferComponent& operator=(QvBufferComponent&&) = default;
};

template <class Sample, class Payload> class QvPackedBuffer : public QvBufferComponent {
public:
    using SampleType = Sample;
    using PayloadType = Payload;
    using SampleRef = std::shared_ptr<const Sample>;
    using PayloadRef = std::shared_ptr<const Payload>;

    // Room for what a viewport reads per drawn frame (the current frames, past and future ghosts, a trail of 20),
    // which a smaller cache would unpack again on every drawn frame.
    static constexpr std::size_t kCacheSlots = 64;

    // What one cache slot holds, as seen from outside: the payload it was unpacked from (null when free), the frame
    // state it was unpacked for, and the use count of its last hit or fill (0 when free).
    struct SlotView {
        const Payload* key{nullptr};
        QvSampleState state{QvSampleState::kInitialised};
        std::uint64_t lastUse{0};
    };

    QvPackedBuffer();
    // Copies share the payloads and the cached samples; a moved-from buffer has no frames.
    QvPackedBuffer(const QvPackedBuffer& other);
    QvPackedBuffer(QvPackedBuffer&& other);
    QvPackedBuffer& operator=(const QvPackedBuffer& other);
    QvPackedBuffer& operator=(QvPackedBuffer&& other);
    ~QvPackedBuffer() override;

    std::uint64_t size() const override;
    bool empty() const override;
    QvSampleState state(std::uint64_t index) const override;
    void setState(std::uint64_t index, QvSampleState state) override;
    void copy(std::uint64_t from, std::uint64_t to, QvSampleState state) override;

    // The unpacked sample of the frame at the index clamped to the last frame, with the frame's state; one shared
    // empty sample per kind when the buffer is empty or the frame has no payload. A hit scans the slots and does
    // not allocate; a miss unpacks into the least recently used slot, reusing its sample's storage when nobody
    // else holds that sample. Frames sharing a payload and a state share one cached sample.
    SampleRef at(std::uint64_t index) const;
    // The payload of the frame at the index clamped to the last frame; empty when the buffer is.
    PayloadRef payload(std::uint64_t index) const;
    // Frame `index` (at most kMaxFrameIndex) takes the payload with the state; an index past the end first grows
    // the buffer with frames holding the same payload in state kCopied. Works on an empty buffer too.
    void assign(std::uint64_t index, PayloadRef payload, QvSampleState state);
    // Replaces every frame: `count` frames (at most kMaxFrameIndex + 1), each holding the payload with the state.
    void reset(std::uint64_t count, const PayloadRef& payload, QvSampleState state);
    // Grows to `count` frames (at most kMaxFrameIndex + 1), each new one repeating the last frame, payload and
    // state. Nothing when empty or already that long.
    void extend(std::uint64_t count);
    // Moves both indices to the index clamped to the last frame, keeping the frame states consistent with the
    // move: going back past the touched frame marks every later frame kInactive; going forward by more than one
    // frame fills the frames in between with copies of the touched frame in state kCopied. Nothing when empty.
    void touch(std::uint64_t index);
    // The index, or the last frame's for one past the end; 0 when empty.
    std::uint64_t clamped(std::uint64_t index) const;

    SlotView slot(std::size_t slot) const;
    // Incremented on every cached read, never reset.
    std::uint64_t useCounter() const;

private:
    struct Frame {
        PayloadRef payload;
        QvSampleState state{QvSampleState::kInitialised};
    };
    struct CacheEntry {
        // The address of payload; null in a free slot.
        const Payload* key{nullptr};
        // Keeps the payload alive while cached, so its address cannot name another payload.
        PayloadRef payload;
        QvSampleState state{QvSampleState::kInitialised};
        std::uint64_t lastUse{0};
        // Made on the slot's first fill; replaced, never changed, while a reader holds it.
        std::shared_ptr<Sample> sample;
    };

    std::uint64_t clampedUnlocked(std::uint64_t index) const;
    void growUnlocked(std::uint64_t index, const PayloadRef& payload);

    std::vector<Frame> frames_;
    mutable std::array<CacheEntry, kCacheSlots> cache_;
    mutable std::uint64_t useCounter_{0};
};

extern template class QvPackedBuffer<QvAnimationSample, QvAnimationPayload>;
extern template class QvPackedBuffer<QvSimulationSample, QvSimulationPayload>;
extern template class QvPackedBuffer<QvOutputSample, QvOutputPayload>;

} // namespace Quorvel

struct QvAnimationBufferComponent : Quorvel::QvPackedBuffer<QvAnimationSample, QvAnimationPayload> {};
struct QvSimulationBufferComponent : Quorvel::QvPackedBuffer<QvSimulationSample, QvSimulationPayload> {};
struct QvOutputBufferComponent : Quorvel::QvPackedBuffer<QvOutputSample, QvOutputPayload> {};
