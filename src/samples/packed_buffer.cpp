/*
 * Keeps a list of frames that share packed payloads, and unpacks them on demand into a small cache
 * of samples. Writers such as assign, copy and touch only move payload references and states; at()
 * looks for a cached sample by payload address and state and, on a miss, unpacks into the least
 * recently used slot. Members that read or change the frames or the cache hold the mutex of their
 * sample kind. It is not recursive, so while holding it they call the Unlocked helpers and not
 * clamped().
 */
#include "records/packed_buffer.h"

#include "samples/packing.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace Quorvel {

namespace {

// One per sample kind: every buffer of a kind shares it, so unpacking is serialised per kind.
template <class Sample> std::mutex& kindMutex() {
    // One mutex also covers both sides of an assignment, so a = b and b = a on two threads cannot
    // deadlock over lock order.
    static std::mutex mutex;
    return mutex;
}

// A count, one more than the highest index: assign and copy cap an index, reset and extend cap a
// count.
constexpr std::uint64_t kMaxFrames = kMaxFrameIndex + 1;

} // namespace

template <class S, class P> QvPackedBuffer<S, P>::QvPackedBuffer() = default;

template <class S, class P>
QvPackedBuffer<S, P>::QvPackedBuffer(const QvPackedBuffer& other) : QvBufferComponent(other) {
    // The lock is needed even to read other, because its at(), though const, changes the cache.
    // Copied entries share their samples with other, so use_count() is above 1 and at() on either
    // buffer will not overwrite a sample that both hold.
    const std::lock_guard lock(kindMutex<S>());
    frames_ = other.frames_;
    cache_ = other.cache_;
    useCounter_ = other.useCounter_;
}

template <class S, class P>
QvPackedBuffer<S, P>::QvPackedBuffer(QvPackedBuffer&& other) : QvBufferComponent(std::move(other)) {
    const std::lock_guard lock(kindMutex<S>());
    // The source is left empty. useCounter_ comes along because the lastUse values in the moved
    // cache are ordered against it.
    frames_ = std::exchange(other.frames_, {});
    cache_ = std::exchange(other.cache_, {});
    useCounter_ = other.useCounter_;
}

template <class S, class P> QvPackedBuffer<S, P>& QvPackedBuffer<S, P>::operator=(const QvPackedBuffer& other) {
    if (this == &other)
        return *this;
    QvBufferComponent::operator=(other);
    // Copied aside, so that the payloads and samples this buffer drops are released outside the lock.
    std::vector<Frame> frames;
    std::array<CacheEntry, kCacheSlots> cache;
    {
        const std::lock_guard lock(kindMutex<S>());
        frames = other.frames_;
        cache = other.cache_;
        std::swap(frames_, frames);
        std::swap(cache_, cache);
        useCounter_ = other.useCounter_;
    }
    return *this;
}

template <class S, class P> QvPackedBuffer<S, P>& QvPackedBuffer<S, P>::operator=(QvPackedBuffer&& other) {
    if (this == &other)
        return *this;
    QvBufferComponent::operator=(std::move(other));
    std::vector<Frame> frames;
    std::array<CacheEntry, kCacheSlots> cache;
    {
        const std::lock_guard lock(kindMutex<S>());
        // The inner exchange empties other; the outer one hands this buffer's old frames to the
        // local list, which is destroyed after the lock is released.
        frames = std::exchange(frames_, std::exchange(other.frames_, {}));
        cache = std::exchange(cache_, std::exchange(other.cache_, {}));
        useCounter_ = other.useCounter_;
    }
    return *this;
}

template <class S, class P> QvPackedBuffer<S, P>::~QvPackedBuffer() = default;

template <class S, class P> std::uint64_t QvPackedBuffer<S, P>::size() const {
    const std::lock_guard lock(kindMutex<S>());
    return frames_.size();
}

template <class S, class P> bool QvPackedBuffer<S, P>::empty() const {
    const std::lock_guard lock(kindMutex<S>());
    return frames_.empty();
}

template <class S, class P> QvSampleState QvPackedBuffer<S, P>::state(std::uint64_t index) const {
    const std::lock_guard lock(kindMutex<S>());
    return frames_.empty() ? QvSampleState::kInitialised : frames_[clampedUnlocked(index)].state;
}

// The payload stays, but a sample cached under the former state no longer matches, so the next
// at() looks for or unpacks another.
template <class S, class P> void QvPackedBuffer<S, P>::setState(std::uint64_t index, QvSampleState state) {
    const std::lock_guard lock(kindMutex<S>());
    if (!frames_.empty())
        frames_[clampedUnlocked(index)].state = state;
}

template <class S, class P> void QvPackedBuffer<S, P>::copy(std::uint64_t from, std::uint64_t to, QvSampleState state) {
    // Declared before the lock and therefore destroyed after it, so that a replaced payload losing
    // its last reference is freed outside the mutex.
    PayloadRef released;
    const std::lock_guard lock(kindMutex<S>());
    if (frames_.empty())
        return;
    to = std::min(to, kMaxFrameIndex);
    // Taken before growing: growth may move the frame list.
    PayloadRef payload = frames_[clampedUnlocked(from)].payload;
    // With 3 frames, copy(1, 5, s) adds frames 3 to 5 with frame 1's payload as kCopied; frame 5
    // then gets state s.
    growUnlocked(to, payload);
    released = std::exchange(frames_[to].payload, std::move(payload));
    frames_[to].state = state;
}

template <class S, class P> auto QvPackedBuffer<S, P>::at(std::uint64_t index) const -> SampleRef {
    static const SampleRef none = std::make_shared<const S>();
    const std::lock_guard lock(kindMutex<S>());
    if (frames_.empty())
        return none;
    const Frame& frame = frames_[clampedUnlocked(index)];
    if (!frame.payload)
        return none;
    const P* key = frame.payload.get();
    for (CacheEntry& entry : cache_) {
        // The state is part of the match because it is written into the sample: one payload used
        // in two states takes two slots.
        if (entry.key == key && entry.state == frame.state) {
            entry.lastUse = ++useCounter_;
            return entry.sample;
        }
    }
    // A slot whose unpacking failed has lastUse 0, below that of any filled slot, as the counter
    // is raised before it is stored; it is therefore reused first.
    CacheEntry* victim = &cache_[0];
    for (CacheEntry& entry : cache_)
        if (entry.lastUse < victim->lastUse)
            victim = &entry;
    // Free until the unpacking has succeeded, so that a throw leaves no slot claiming a payload it does not hold.
    victim->key = nullptr;
    victim->lastUse = 0;
    // A sample that a caller still holds must not change, so the slot drops it and gets a new one.
    // At a count of 1 the slot is the sole owner, and the mutex keeps at() from handing out
    // another reference meanwhile.
    if (victim->sample && victim->sample.use_count() == 1) {
        // No reader holds the sample any more; their last reads happen before its reuse.
        std::atomic_thread_fence(std::memory_order_acquire);
    } else {
        victim->sample = std::make_shared<S>();
    }
    Packing::unpack(*frame.payload, *victim->sample);
    victim->sample->state = frame.state;
    // Holding the payload keeps its address from being given to a new payload, which would then
    // match the key and return the wrong sample.
    victim->payload = frame.payload;
    victim->key = key;
    victim->state = frame.state;
    victim->lastUse = ++useCounter_;
    return victim->sample;
}

template <class S, class P> auto QvPackedBuffer<S, P>::payload(std::uint64_t index) const -> PayloadRef {
    const std::lock_guard lock(kindMutex<S>());
    return frames_.empty() ? PayloadRef{} : frames_[clampedUnlocked(index)].payload;
}

template <class S, class P>
void QvPackedBuffer<S, P>::assign(std::uint64_t index, PayloadRef payload, QvSampleState state) {
    PayloadRef released;
    const std::lock_guard lock(kindMutex<S>());
    index = std::min(index, kMaxFrameIndex);
    // Unlike copy, this also works on an empty buffer: assign(2, p, s) makes frames 0 and 1 with p
    // as kCopied, and frame 2 with p in state s.
    growUnlocked(index, payload);
    released = std::exchange(frames_[index].payload, std::move(payload));
    frames_[index].state = state;
}

template <class S, class P>
void QvPackedBuffer<S, P>::reset(std::uint64_t count, const PayloadRef& payload, QvSampleState state) {
    // Built before the lock is taken and, after the swap, holding the old frames until it is
    // released. The cache can stay as it is, since its entries match by the address of a payload
    // they keep alive.
    std::vector<Frame> frames(std::min(count, kMaxFrames), Frame{payload, state});
    const std::lock_guard lock(kindMutex<S>());
    std::swap(frames_, frames);
}

template <class S, class P> void QvPackedBuffer<S, P>::extend(std::uint64_t count) {
    const std::lock_guard lock(kindMutex<S>());
    count = std::min(count, kMaxFrames);
    if (frames_.empty() || count <= frames_.size())
        return;
    const Frame last = frames_.back();
    frames_.resize(count, last);
}

template <class S, class P> void QvPackedBuffer<S, P>::touch(std::uint64_t index) {
    const std::lock_guard lock(kindMutex<S>());
    if (frames_.empty())
        return;
    // Clamping comes first, so touch never adds a frame; to reach a new one, extend has to run
    // before it.
    index = clampedUnlocked(index);
    const std::uint64_t last = touchIndex;
    // Going back makes the later frames inactive: with touchIndex 6, touch(4) marks frame 5 and
    // all after it, whose payloads stay.
    if (index < last) {
        for (std::uint64_t j = index + 1; j < frames_.size(); ++j)
            frames_[j].state = QvSampleState::kInactive;
    } else if (index > last && index - last > 1) {
        // A jump forward fills the gap: with touchIndex 2, touch(6) gives frames 3 to 5 the
        // payload of frame 2 and leaves frame 6 itself alone.
        const PayloadRef source = frames_[clampedUnlocked(last)].payload;
        for (std::uint64_t k = last + 1; k < index; ++k)
            frames_[k] = Frame{source, QvSampleState::kCopied};
    }
    currentIndex = index;
    touchIndex = index;
}

template <class S, class P> std::uint64_t QvPackedBuffer<S, P>::clamped(std::uint64_t index) const {
    const std::lock_guard lock(kindMutex<S>());
    return clampedUnlocked(index);
}

template <class S, class P> auto QvPackedBuffer<S, P>::slot(std::size_t slot) const -> SlotView {
    const std::lock_guard lock(kindMutex<S>());
    if (slot >= kCacheSlots)
        return {};
    const CacheEntry& entry = cache_[slot];
    return {entry.key, entry.state, entry.lastUse};
}

template <class S, class P> std::uint64_t QvPackedBuffer<S, P>::useCounter() const {
    const std::lock_guard lock(kindMutex<S>());
    return useCounter_;
}

template <class S, class P> std::uint64_t QvPackedBuffer<S, P>::clampedUnlocked(std::uint64_t index) const {
    // The caller holds the lock. Without the empty case, size() - 1 would wrap round to a huge
    // value and let the index through.
    return frames_.empty() ? 0 : std::min<std::uint64_t>(index, frames_.size() - 1);
}

template <class S, class P> void QvPackedBuffer<S, P>::growUnlocked(std::uint64_t index, const PayloadRef& payload) {
    if (index >= frames_.size())
        frames_.resize(index + 1, Frame{payload, QvSampleState::kCopied});
}

// The member bodies are visible only here, so a further sample kind needs its own line, and an
// unpack overload in Packing for at().
template class QvPackedBuffer<QvAnimationSample, QvAnimationPayload>;
template class QvPackedBuffer<QvSimulationSample, QvSimulationPayload>;
template class QvPackedBuffer<QvOutputSample, QvOutputPayload>;

} // namespace Quorvel
