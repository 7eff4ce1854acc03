// The packed sample buffer: frames and their states, growth, the bound on frame indices, the cache of unpacked
// samples and its eviction, samples that outlive the cache, and readers on other threads while one thread writes.
#include "sample_builders.h"

#include "records/packed_buffer.h"
#include "samples/packing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace SampleTest;
namespace Packing = Quorvel::Packing;
using Quorvel::kMaxFrameIndex;

using Payload = std::shared_ptr<const QvSimulationPayload>;

// A payload whose marker 1 sits at x = value.
Payload at(double value) {
    QvSimulationSample sample;
    sample.transforms[entity(1)] = record(pose(value, 0, 0));
    return Packing::pack(sample, nullptr);
}

double xOf(const QvSimulationSample& sample) {
    // -1 stands for a missing marker. It can't be mistaken for a position, since the payloads
    // built here use values from 0 up.
    const auto found = sample.transforms.find(entity(1));
    return found == sample.transforms.end() ? -1.0 : found->second.matrix[3][0];
}

// Frame states as letters: Initialised, Active, iNactive, Copied.
std::string statesOf(const QvSimulationBufferComponent& buffer) {
    std::string text;
    // The state's number picks the letter, so the string has to follow the order of the
    // enumeration. A buffer that reads "ANA" has an inactive frame between two active ones.
    for (std::uint64_t i = 0; i < buffer.size(); ++i)
        text += "IANC"[static_cast<int>(buffer.state(i))];
    return text;
}

// Each frame's payload as the letter of its position in `payloads`, '-' for none.
std::string payloadsOf(const QvSimulationBufferComponent& buffer, const std::vector<Payload>& payloads) {
    std::string text;
    // Compares pointers, not contents, so the result shows which frames share a payload. If the
    // list holds one payload twice the later letter wins, and a payload that isn't in the list
    // also reads as '-'.
    for (std::uint64_t i = 0; i < buffer.size(); ++i) {
        const Payload payload = buffer.payload(i);
        char letter = '-';
        for (std::size_t k = 0; k < payloads.size(); ++k)
            if (payloads[k] == payload)
                letter = static_cast<char>('a' + k);
        text += letter;
    }
    return text;
}

// Frame i holds payloads[i] in state kActive.
QvSimulationBufferComponent filled(const std::vector<Payload>& payloads) {
    // Each assign lands exactly one past the end, so the buffer grows by one frame at a time and
    // no gap has to be filled. A null payload still makes a frame.
    QvSimulationBufferComponent buffer;
    for (std::size_t i = 0; i < payloads.size(); ++i)
        buffer.assign(i, payloads[i], QvSampleState::kActive);
    return buffer;
}

// Reading an empty buffer at any index gives defaults instead of failing. Changing a state,
// copying and touching have no frame to act on, and must not create one.
TEST(PackedBuffer, ADefaultBufferReadsAsEmpty) {
    QvSimulationBufferComponent buffer;
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.state(5), QvSampleState::kInitialised);
    const auto none = buffer.at(0);
    EXPECT_EQ(buffer.at(7), none) << "one static empty sample";
    EXPECT_EQ(none->state, QvSampleState::kInitialised);
    EXPECT_TRUE(none->transforms.empty());
    EXPECT_EQ(buffer.payload(3), nullptr);
    buffer.setState(0, QvSampleState::kActive);
    buffer.copy(0, 4, QvSampleState::kActive);
    buffer.touch(3);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.touchIndex, 0u);
    // The two reads above were answered without the cache: no slot was filled and the use counter
    // did not move.
    for (std::size_t slot = 0; slot < QvSimulationBufferComponent::kCacheSlots; ++slot)
        EXPECT_EQ(buffer.slot(slot).key, nullptr);
    EXPECT_EQ(buffer.useCounter(), 0u);
}

// One operation and what it should leave behind. In `before` and `payloads` a letter names a
// payload by its place in the test's list; `states` uses the letters of statesOf. The operation is
// a plain function pointer, so the lambdas can't capture and get the extra payload as an argument.
struct Storing {
    const char* name;
    const char* before;
    void (*store)(QvSimulationBufferComponent&, const Payload& extra);
    const char* payloads;
    const char* states;
};

TEST(PackedBuffer, StoringGrowsWithCopiedFramesAndChangesOnlyTheTarget) {
    // A gap made by growth takes the payload being stored and the state kCopied, and only the
    // target gets the requested state. Storing d at 3 in an empty buffer gives "dddd" with "CCCA".
    // A source or a state index past the end means the last frame, so a copy from 9 takes c.
    const Storing cases[] = {
        {"assign_past_the_end_of_empty", "",
         [](QvSimulationBufferComponent& b, const Payload& p) { b.assign(3, p, QvSampleState::kActive); }, "dddd",
         "CCCA"},
        {"assign_inside", "abc",
         [](QvSimulationBufferComponent& b, const Payload& p) { b.assign(1, p, QvSampleState::kInactive); }, "adc",
         "ANA"},
        {"copy_past_the_end", "abc",
         [](QvSimulationBufferComponent& b, const Payload&) { b.copy(1, 6, QvSampleState::kActive); }, "abcbbbb",
         "AAACCCA"},
        {"copy_from_past_the_end", "abc",
         [](QvSimulationBufferComponent& b, const Payload&) { b.copy(9, 0, QvSampleState::kCopied); }, "cbc", "CAA"},
        {"state_past_the_end", "abc",
         [](QvSimulationBufferComponent& b, const Payload&) { b.setState(10, QvSampleState::kInactive); }, "abc",
         "AAN"},
        {"extend", "abc",
         [](QvSimulationBufferComponent& b, const Payload&) {
             // extend takes a number of frames, not an index: 5 makes three frames into five by
             // repeating the last one. The smaller request after it must not shorten the buffer.
             b.setState(2, QvSampleState::kCopied);
             b.extend(5);
             b.extend(4);
         },
         "abccc", "AACCC"},
        {"reset", "abc",
         [](QvSimulationBufferComponent& b, const Payload& p) { b.reset(2, p, QvSampleState::kInitialised); }, "dd",
         "II"},
    };
    // Four separate payloads, because frames are told apart by pointer. The last, d, is the extra
    // one that is handed to the operation.
    const std::vector<Payload> payloads{at(0), at(1), at(2), at(3)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Payload> before;
        // Turns the letters back into payloads, so "abc" becomes the first three; an empty string
        // leaves the buffer without frames.
        for (const char* letter = c.before; *letter != '\0'; ++letter)
            before.push_back(payloads[*letter - 'a']);
        QvSimulationBufferComponent buffer = filled(before);
        c.store(buffer, payloads[3]);
        EXPECT_EQ(payloadsOf(buffer, payloads), c.payloads);
        EXPECT_EQ(statesOf(buffer), c.states);
    }
}

// Without the bound, one stray index would ask for memory for every frame up to it. The size is
// one more than the highest index, since frame 0 counts too.
TEST(PackedBuffer, AnIndexBeyondTheFrameBoundIsClampedBeforeAnythingIsStored) {
    QvSimulationBufferComponent buffer;
    const Payload far = at(9);
    buffer.assign(std::uint64_t{1} << 40, far, QvSampleState::kActive);
    EXPECT_EQ(buffer.size(), kMaxFrameIndex + 1);
    EXPECT_EQ(buffer.payload(kMaxFrameIndex), far);
    EXPECT_EQ(buffer.state(kMaxFrameIndex), QvSampleState::kActive);
    // The largest 64-bit value is the hard case: adding 1 to get a size would wrap to 0, so the
    // index has to be limited before that sum.
    buffer.copy(0, ~std::uint64_t{0}, QvSampleState::kInactive);
    buffer.extend(~std::uint64_t{0});
    EXPECT_EQ(buffer.size(), kMaxFrameIndex + 1);
    EXPECT_EQ(buffer.state(kMaxFrameIndex), QvSampleState::kInactive);
    // reset takes a count, so its limit is kMaxFrameIndex + 1 and not the highest index.
    buffer.reset(~std::uint64_t{0}, far, QvSampleState::kCopied);
    EXPECT_EQ(buffer.size(), kMaxFrameIndex + 1);
}

TEST(PackedBuffer, ReadsPastTheEndGiveTheLastFrameAndAFrameWithoutPayloadTheEmptySample) {
    QvSimulationBufferComponent buffer = filled({at(0), nullptr, at(2)});
    EXPECT_EQ(xOf(*buffer.at(2)), 2.0);
    // Index 99 is read as frame 2 and returns the very same sample, not an equal one unpacked
    // again.
    EXPECT_EQ(buffer.at(99), buffer.at(2));
    // A frame whose payload is null shares the empty sample with buffers that have no frames, so a
    // reader gets a usable object in both cases.
    EXPECT_EQ(buffer.at(1), QvSimulationBufferComponent{}.at(0));
    EXPECT_EQ(buffer.at(0)->state, QvSampleState::kActive);
    EXPECT_EQ(buffer.payload(50), buffer.payload(2));
}

// Two frames read in turn must not push each other out. Comparing the returned pointers proves
// that no read after the first pair unpacked anything.
TEST(PackedBuffer, ReadingTwoFramesAlternatelyUnpacksEachOnce) {
    const std::vector<Payload> payloads{at(0), at(1)};
    QvSimulationBufferComponent buffer = filled(payloads);
    const auto first = buffer.at(0);
    const auto second = buffer.at(1);
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(buffer.at(0), first);
        EXPECT_EQ(buffer.at(1), second);
    }
    EXPECT_EQ(buffer.slot(0).key, payloads[0].get()) << "a fresh buffer fills slot 0 first";
    EXPECT_EQ(buffer.slot(1).key, payloads[1].get());
    EXPECT_EQ(buffer.slot(2).key, nullptr);
    // Frame 1 was read last, so its slot carries the newest use number. This ordering is what
    // picks the slot to refill.
    EXPECT_EQ(buffer.slot(1).lastUse, buffer.useCounter());
    // Two first reads and five rounds of two make 12: a hit advances the counter just as a miss
    // does.
    EXPECT_EQ(buffer.useCounter(), 12u);
}

TEST(PackedBuffer, TheLeastRecentlyReadSlotIsRefilledAndHeldSamplesStayIntact) {
    constexpr std::size_t kSlots = QvSimulationBufferComponent::kCacheSlots;
    std::vector<Payload> payloads;
    // Runs up to and including kSlots, which makes one payload more than the cache can hold.
    for (std::size_t i = 0; i <= kSlots; ++i)
        payloads.push_back(at(static_cast<double>(i)));
    QvSimulationBufferComponent buffer = filled(payloads);
    std::vector<QvSimulationBufferComponent::SampleRef> held;
    for (std::uint64_t i = 0; i <= kSlots; ++i)
        held.push_back(buffer.at(i));
    EXPECT_EQ(buffer.slot(0).key, payloads[kSlots].get()) << "one read more than slots evicted the first";
    // Frame 0 was pushed out by the last read, so this is a miss. Slot 0 has just been refilled,
    // which leaves slot 1 as the oldest.
    const auto again = buffer.at(0);
    EXPECT_NE(again, held[0]) << "unpacked a second time";
    EXPECT_EQ(buffer.slot(1).key, payloads[0].get()) << "into the then least recently read slot";
    // The samples in `held` share ownership, so refilling their slots has to put a new object
    // there and must not overwrite the old one.
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(xOf(*held[i]), static_cast<double>(i)) << "a held sample never changes";
    EXPECT_EQ(xOf(*again), 0.0);
}

TEST(PackedBuffer, AnUnheldVictimIsRefilledInPlace) {
    QvSimulationBufferComponent buffer = filled({at(0)});
    // Keeps a bare address, not a reference that owns the sample. Holding the shared pointer would
    // count as a user and prevent the reuse under test.
    const QvSimulationSample* before = buffer.at(0).get();
    // Fills the remaining slots, one new payload each, without reading the first again. Slot 0 is
    // then the oldest and the next miss has to take it.
    for (std::size_t slot = 1; slot < QvSimulationBufferComponent::kCacheSlots; ++slot) {
        buffer.assign(0, at(static_cast<double>(slot)), QvSampleState::kActive);
        buffer.at(0);
    }
    buffer.assign(0, at(100), QvSampleState::kActive);
    const auto reused = buffer.at(0);
    EXPECT_EQ(reused.get(), before) << "nobody held slot 0's sample, so its storage was reused";
    EXPECT_EQ(xOf(*reused), 100.0);
}

// Each sample carries its state, so a cached one can serve several frames only if both payload and
// state agree. Looking it up by payload alone would hand frame 2 a sample marked active.
TEST(PackedBuffer, TheStateIsPartOfTheCacheKey) {
    const Payload shared = at(4);
    QvSimulationBufferComponent buffer = filled({shared, shared, shared});
    buffer.setState(2, QvSampleState::kCopied);
    EXPECT_EQ(buffer.at(0), buffer.at(1)) << "same payload, same state: one sample";
    const auto copied = buffer.at(2);
    EXPECT_NE(copied, buffer.at(0));
    EXPECT_EQ(copied->state, QvSampleState::kCopied);

    // Held across the state change, so the test can see that the old sample is left as it was
    // while the frame gets a new one.
    const auto active = buffer.at(1);
    buffer.setState(1, QvSampleState::kInactive);
    const auto inactive = buffer.at(1);
    EXPECT_NE(inactive, active) << "a cached frame whose state changed is unpacked again";
    EXPECT_EQ(inactive->state, QvSampleState::kInactive);
    EXPECT_EQ(active->state, QvSampleState::kActive) << "the sample already handed out keeps its state";
}

// The cache looks at the payload, not at the frame number, so ten frames that share one payload
// and one state need a single slot.
TEST(PackedBuffer, ADerivedPayloadSharedByManyFramesIsExpandedOnce) {
    const auto simulation = at(3);
    const auto animation = Packing::pack(animated(1), nullptr);
    const auto derived = Packing::derive(simulation, simulation, animation, 0.5f);
    QvOutputBufferComponent buffer;
    for (std::uint64_t i = 0; i < 10; ++i)
        buffer.assign(i, derived, QvSampleState::kActive);
    const auto expanded = buffer.at(0);
    for (std::uint64_t i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.at(i), expanded);
    EXPECT_EQ(buffer.slot(0).key, derived.get());
    EXPECT_EQ(buffer.slot(1).key, nullptr) << "one expansion for all ten frames";
    EXPECT_EQ(expanded->transforms.size(), 1u);
}

// A copy takes over the frames and the cached samples by sharing them, so reading frame 1 from it
// returns the same object. The use counters are compared before that read, since any read through
// the copy would advance its own counter.
TEST(PackedBuffer, CopiesShareFramesAndSamplesAndAMovedFromBufferIsEmpty) {
    QvSimulationBufferComponent buffer = filled({at(0), at(1)});
    buffer.currentIndex = 1;
    buffer.touchIndex = 1;
    const auto cached = buffer.at(1);
    QvSimulationBufferComponent copy = buffer;
    EXPECT_EQ(copy.useCounter(), buffer.useCounter());
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.payload(0), buffer.payload(0));
    EXPECT_EQ(copy.at(1), cached);
    EXPECT_EQ(copy.currentIndex, 1u);

    QvSimulationBufferComponent moved = std::move(buffer);
    EXPECT_EQ(moved.size(), 2u);
    // Reading the moved-from buffer is intended: it must be a valid, empty buffer that can be
    // assigned to again, as the next line does.
    EXPECT_TRUE(buffer.empty());
    buffer = copy;
    EXPECT_EQ(buffer.at(1), cached);
    copy = std::move(moved);
    EXPECT_EQ(copy.payload(1), buffer.payload(1));
}

// Works through base pointers only. The two empty buffers ignore both calls. The filled one grows
// from "AA" to "AAN" by the copy and becomes "CAN" by the state change; state 9 then reads its
// last frame.
TEST(PackedBuffer, TheBaseReachesEveryBufferKind) {
    QvAnimationBufferComponent animation;
    QvSimulationBufferComponent simulation = filled({at(1), at(2)});
    QvOutputBufferComponent output;
    Quorvel::QvBufferComponent* buffers[] = {&animation, &simulation, &output};
    for (Quorvel::QvBufferComponent* base : buffers) {
        base->copy(0, 2, QvSampleState::kInactive);
        base->setState(0, QvSampleState::kCopied);
    }
    EXPECT_EQ(statesOf(simulation), "CAN");
    EXPECT_TRUE(animation.empty() && output.empty());
    EXPECT_EQ(buffers[1]->state(9), QvSampleState::kInactive);
}

// Readers on their own threads read and hold samples while one writer grows the buffer, replaces frames, changes
// states and touches it. Every payload holds two markers at one value, so a torn or changed sample shows.
TEST(PackedBuffer, ReadersOnOtherThreadsWhileOneThreadWrites) {
    const auto payloadOf = [](double value) {
        QvSimulationSample sample;
        sample.transforms[entity(1)] = record(pose(value, 0, 0));
        sample.transforms[entity(2)] = record(pose(value, 1, 0));
        return Packing::pack(sample, nullptr);
    };
    const auto consistent = [](const QvSimulationSample& sample, double& value) {
        // An empty sample counts as consistent and is given the value -1, so the later comparison
        // of held samples has a number for it as well.
        if (sample.transforms.empty()) {
            value = -1.0;
            return true;
        }
        value = sample.transforms.at(entity(1)).matrix[3][0];
        return sample.transforms.size() == 2 && sample.transforms.at(entity(2)).matrix[3][0] == value;
    };

    QvSimulationBufferComponent buffer;
    // Frame 0 is stored before any reader starts. The readers count a null payload or a size of 0
    // as a failure, which an empty buffer would give them at once.
    buffer.assign(0, payloadOf(0), QvSampleState::kActive);
    constexpr int kReaders = 4;
    constexpr int kWrites = 3000;
    std::atomic<bool> done{false};
    // The readers only count, and the test thread checks the total once they have all ended.
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            std::vector<std::pair<QvSimulationBufferComponent::SampleRef, double>> held;
            std::uint64_t index = static_cast<std::uint64_t>(r);
            // Reads at least 2000 times and goes on until the writer has finished, so reading
            // overlaps the writes however the threads are scheduled.
            for (int reads = 0; reads < 2000 || !done.load(); ++reads) {
                // Spreads the reads over frames below 600: reader 0 visits 3, 24, 171 and 0, and
                // then starts over. An index past the current end is allowed, as it reads the last
                // frame.
                index = (index * 7 + 3) % 600;
                const auto sample = buffer.at(index);
                double value = 0.0;
                if (!consistent(*sample, value))
                    failures.fetch_add(1);
                if (buffer.payload(index) == nullptr || buffer.size() == 0)
                    failures.fetch_add(1);
                // Keeps up to 64 samples alive and then replaces them one by one, so the writer
                // and the cache work while older samples are still in use.
                if (held.size() < 64)
                    held.emplace_back(sample, value);
                else
                    held[index % held.size()] = {sample, value};
            }
            // Looks at the held samples again after the writes. A value that differs from the one
            // noted at the read means that a sample changed after it was handed out.
            for (const auto& [sample, value] : held) {
                double now = 0.0;
                if (!consistent(*sample, now) || now != value)
                    failures.fetch_add(1);
            }
        });
    }
    for (int w = 1; w <= kWrites; ++w) {
        const std::uint64_t index = static_cast<std::uint64_t>(w % 500);
        // The offset w / 30 rises to 100, so later passes over the same 500 indices replace other
        // frames and keep growing the buffer.
        buffer.assign(index + static_cast<std::uint64_t>(w / 30), payloadOf(w), QvSampleState::kActive);
        buffer.setState(index, w % 2 ? QvSampleState::kCopied : QvSampleState::kActive);
        if (w % 97 == 0)
            buffer.touch(index);
        if (w % 89 == 0)
            buffer.copy(index, index + 40, QvSampleState::kCopied);
    }
    // Must come before the joins: the readers loop until they see the flag, so joining first would
    // wait forever.
    done.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    // Write 499 alone stores at 499 + 16 = 515, so the buffer has at least 516 frames by the end.
    EXPECT_GE(buffer.size(), 500u);
}

} // namespace
