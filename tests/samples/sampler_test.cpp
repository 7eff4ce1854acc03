// The sampler: lookups with defaults, reads between frames, packing hints, insertion, modification and touching.
#include "sample_builders.h"

#include "records/packed_buffer.h"
#include "samples/sampler.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace SampleTest;
namespace Sampler = Quorvel::Sampler;

// Gives one letter per frame, so a whole buffer can be compared with a short string. The letters
// are indexed by the numeric value of the state: 0 gives I, 1 gives A and 3 gives C. The string
// must therefore follow the order of the enum.
template <class Buffer> std::string statesOf(const Buffer& buffer) {
    std::string text;
    for (std::uint64_t i = 0; i < buffer.size(); ++i)
        text += "IANC"[static_cast<int>(buffer.state(i))];
    return text;
}

TEST(Sampler, AMissingEntityGivesTheDefaultRecordOfTheTable) {
    const QvAnimationSample sample;
    const QvTransformComponent transform = Sampler::at(sample.transforms, entity(3));
    EXPECT_EQ(transform.matrix, Matrix4d{});
    EXPECT_EQ(transform.previousMatrix, Matrix4d{});
    EXPECT_EQ(transform.linearVelocity, Vector3d{});
    EXPECT_EQ(transform.angularVelocity, Vector3d{});
    for (const float extra : transform.motionExtras)
        EXPECT_EQ(extra, 0.0f);
    EXPECT_TRUE(sameBytes(Sampler::at(sample.rigids, entity(3)), QvRigidComponent{}));
    // The default record is not all zeros: a lookup that returned zeroed memory for a missing
    // entity would give a friction of 0 here.
    EXPECT_EQ(Sampler::at(sample.rigids, entity(3)).friction, 0.8f);
    // The table belongs to a temporary sample that is gone after this statement, so the result is
    // kept as a record of its own and not as a reference.
    const QvComComponent com = Sampler::at(QvSimulationSample{}.coms, entity(3));
    EXPECT_EQ(com.com, Vector3d{});
    EXPECT_EQ(com.mass, 0.0);
    EXPECT_EQ(com.angularSpeed, 0.0);

    QvAnimationSample filled = animated(2);
    // Once the entity is present, its stored record must win over the default.
    filled.rigids[entity(2)].mass = 4.0f;
    EXPECT_EQ(Sampler::at(filled.rigids, entity(2)).mass, 4.0f);
}

// Frame f: marker 1 at x = f; marker 3 only from frame 3 on, marker 2 only up to frame 2; a rigid table that tells
// the frames apart; cluster 9 with 4 pieces up to frame 2 and 6 after.
QvAnimationBufferComponent fiveFrames() {
    // Frames go in from 0 upwards, so each index equals the size at that moment and no gap has to
    // be filled.
    QvAnimationBufferComponent buffer;
    for (std::uint64_t f = 0; f < 5; ++f) {
        QvAnimationSample sample;
        const double x = static_cast<double>(f);
        sample.transforms[entity(1)] = record(pose(x, 0, 0, 10.0 * x));
        sample.transforms[entity(f < 3 ? 2 : 3)] = record(pose(x, 5, 0));
        // The mass equals the frame number, so a read sample tells which frame its rigid table
        // came from, even when its transforms are a blend of two.
        sample.rigids[entity(1)].mass = static_cast<float>(f);
        auto& pieces = sample.clusterTransforms[entity(9)].pieceTransforms;
        // Pieces stand 10 apart, far more than the step of 1 between frames, so a mixed-up piece
        // cannot pass for a blended one.
        for (int k = 0; k < (f <= 2 ? 4 : 6); ++k)
            pieces.push_back(record(pose(x + 10.0 * k, 0, 0)));
        Sampler::insert(buffer, sample, f);
    }
    return buffer;
}

double xOf(const QvAnimationSample& sample, std::uint32_t value) {
    return sample.transforms.at(entity(value)).matrix[3][0];
}

TEST(Sampler, AnInterpolatedReadLiesBetweenTheFrameBeforeAndTheFrame) {
    const QvAnimationBufferComponent buffer = fiveFrames();
    // Here x is the expected position of marker 1 and mass the frame that the other tables must
    // come from. A fraction of exactly 0 returns the whole frame before, so index 3 gives x = 2
    // and mass 2. A fraction of -0.5 is limited to the same pose, yet the other tables are those
    // of frame 3. An index at or past the size reads the last frame unblended: index 5 at one half
    // gives 4, not 3.5.
    const struct {
        const char* name;
        std::uint64_t index;
        double fraction;
        double x;
        float mass;
    } cases[] = {
        {"fraction_0_is_the_frame_before", 3, 0.0, 2.0, 2.0f},
        {"fraction_1_is_the_frame", 3, 1.0, 3.0, 3.0f},
        {"halfway", 3, 0.5, 2.5, 3.0f},
        {"quarter", 3, 0.25, 2.25, 3.0f},
        {"index_0_any_fraction", 0, 0.5, 0.0, 0.0f},
        {"index_0_fraction_0", 0, 0.0, 0.0, 0.0f},
        {"at_the_end", 5, 0.5, 4.0, 4.0f},
        {"past_the_end", 50, 0.0, 4.0, 4.0f},
        {"not_a_number_counts_as_1", 3, std::nan(""), 3.0, 3.0f},
        {"below_0_gives_the_frame_before", 3, -0.5, 2.0, 3.0f},
        {"above_1_gives_the_frame", 3, 1.5, 3.0, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QvAnimationSample sample = Sampler::at(buffer, c.index, c.fraction);
        EXPECT_NEAR(xOf(sample, 1), c.x, 1e-6);
        EXPECT_EQ(sample.rigids.at(entity(1)).mass, c.mass) << "the other tables are one frame's";
    }
    const QvAnimationSample half = Sampler::at(buffer, 3, 0.5);
    // Marker 1 is turned by 20 degrees in frame 2 and by 30 in frame 3, so halfway means 25.
    // Averaging the matrix elements would not do: it shrinks the rotation part by cos 5°, about
    // 0.996, an error far above the tolerance.
    EXPECT_TRUE(QvTest::near(half.transforms.at(entity(1)).matrix, pose(2.5, 0, 0, 25), 1e-5));
    EXPECT_EQ(half.state, QvSampleState::kActive);
}

TEST(Sampler, OnlyWhatBothFramesHoldIsInterpolated) {
    const QvAnimationBufferComponent buffer = fiveFrames();
    // Index 3 at one half blends frames 2 and 3, the very pair between which marker 2 gives way to
    // marker 3 and the cluster grows from 4 to 6 pieces.
    const QvAnimationSample half = Sampler::at(buffer, 3, 0.5);
    EXPECT_EQ(half.transforms.count(entity(2)), 0u) << "only in the frame before";
    EXPECT_NEAR(xOf(half, 3), 3.0, 1e-6) << "only in the frame: its own matrix";
    const auto& pieces = half.clusterTransforms.at(entity(9)).pieceTransforms;
    // The size must be that of frame 3, and the loop below indexes up to 5, hence ASSERT.
    ASSERT_EQ(pieces.size(), 6u);
    // Pieces 0 to 3 exist in both frames and are blended, so piece 1 lies at 12.5. Pieces 4 and 5
    // have no partner in frame 2 and keep their own place: piece 5 stays at 53.
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(pieces[k].matrix[3][0], (k < 4 ? 2.5 : 3.0) + 10.0 * k, 1e-4) << k;
}

TEST(Sampler, AnEmptyBufferReadsAsTheDefaultSample) {
    const QvAnimationBufferComponent buffer;
    // With no frame to fall back on, neither the index nor the fraction matters, and the read must
    // not fail.
    for (const std::uint64_t index : {0u, 1u, 7u}) {
        const QvAnimationSample sample = Sampler::at(buffer, index, 0.5);
        EXPECT_EQ(sample.state, QvSampleState::kInitialised);
        EXPECT_TRUE(sample.transforms.empty());
    }
}

TEST(Sampler, TheHintIsThePayloadOfTheFrameBefore) {
    QvSimulationBufferComponent buffer;
    EXPECT_EQ(Sampler::hint(buffer, 1), nullptr);
    // Packed without a base, so each frame has a payload of its own and the pointer comparisons
    // below identify a frame without doubt.
    for (std::uint64_t f = 0; f < 3; ++f)
        buffer.assign(f, Quorvel::Packing::pack(simulated(2, static_cast<double>(f)), nullptr), QvSampleState::kActive);
    EXPECT_EQ(Sampler::hint(buffer, 0), nullptr);
    // The comparison is of pointers: the hint is the very payload stored in the buffer, not an
    // equal copy. Index 3 equals the size and is where the next frame would be appended, so it
    // still has a frame before it; index 4 would leave a gap and gets none.
    EXPECT_EQ(Sampler::hint(buffer, 1), buffer.payload(0));
    EXPECT_EQ(Sampler::hint(buffer, 3), buffer.payload(2)) << "at the size: the last frame";
    EXPECT_EQ(Sampler::hint(buffer, 4), nullptr) << "past it: none";
}

TEST(Sampler, InsertPacksAgainstTheFrameBeforeAndFillsGaps) {
    QvAnimationBufferComponent buffer;
    const QvAnimationSample still = animated(3);
    Sampler::insert(buffer, still, 0);
    Sampler::insert(buffer, still, 1);
    // Packing an unchanged sample against its predecessor hands back the same payload object, so a
    // still scene costs no second copy.
    EXPECT_EQ(buffer.payload(1), buffer.payload(0)) << "nothing changed: the frame before itself";
    // The buffer holds 2 frames at this point, so inserting at 4 leaves frames 2 and 3 open. They
    // take the payload of the new frame and the copied state, while frame 4 itself is active.
    Sampler::insert(buffer, still, 4);
    EXPECT_EQ(statesOf(buffer), "AACCA");
    EXPECT_EQ(buffer.payload(2), buffer.payload(4));
    EXPECT_EQ(buffer.payload(3), buffer.payload(4));
    EXPECT_NE(buffer.payload(4), buffer.payload(1)) << "no frame before it: packed without a base";
    // The rigid tables have equal contents but are separate objects: without a base there was
    // nothing to share them with.
    EXPECT_NE(buffer.payload(4)->rigids, buffer.payload(1)->rigids);
    // Inserting is not touching, so neither index moves, even though three frames were added past
    // them.
    EXPECT_EQ(buffer.currentIndex, 0u);
    EXPECT_EQ(buffer.touchIndex, 0u);
}

TEST(Sampler, ModifyRepacksOneFrameInItsOwnState) {
    QvSimulationBufferComponent buffer;
    // Frame 2 is given the copied state on purpose, to show that modifying it does not turn it
    // active.
    for (std::uint64_t f = 0; f < 4; ++f)
        buffer.assign(f, Quorvel::Packing::pack(simulated(2, static_cast<double>(f)), nullptr),
                      f == 2 ? QvSampleState::kCopied : QvSampleState::kActive);
    const auto later = buffer.payload(3);
    // Holds on to the unpacked sample across the modification. The callback must be given a copy,
    // since other readers may hold this same sample.
    const auto cached = buffer.at(2);
    Sampler::modify(buffer, 2, [](QvSimulationSample& sample) { sample.coms[entity(1)].mass = 7.0; });
    EXPECT_EQ(buffer.state(2), QvSampleState::kCopied);
    EXPECT_EQ(buffer.at(2)->coms.at(entity(1)).mass, 7.0);
    EXPECT_TRUE(cached->coms.empty()) << "the cached sample itself is never changed";
    EXPECT_EQ(buffer.payload(3), later);

    // With 4 frames, index 40 falls back to frame 3: the buffer does not grow, and the erased
    // marker is missing from the last frame.
    Sampler::modify(buffer, 40, [](QvSimulationSample& sample) { sample.transforms.erase(entity(2)); });
    EXPECT_EQ(buffer.size(), 4u);
    EXPECT_EQ(buffer.at(3)->transforms.count(entity(2)), 0u) << "past the end: the last frame";
    EXPECT_EQ(buffer.state(3), QvSampleState::kActive);

    QvSimulationBufferComponent empty;
    bool called = false;
    // An empty buffer has no last frame to fall back on, so the callback is not called and no
    // frame is created.
    Sampler::modify(empty, 0, [&](QvSimulationSample&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(empty.empty());
}

TEST(Sampler, AThrowingModificationLeavesTheBufferAsItWas) {
    QvSimulationBufferComponent buffer;
    buffer.assign(0, Quorvel::Packing::pack(simulated(2), nullptr), QvSampleState::kActive);
    const auto before = buffer.payload(0);
    EXPECT_THROW(Sampler::modify(buffer, 0,
                                 [](QvSimulationSample& sample) {
                                     // The sample is changed before the throw, so the test would
                                     // notice a modification that worked on the stored frame
                                     // directly. Because the new payload is stored after the
                                     // callback has returned, the exception leaves the old one in
                                     // place.
                                     sample.transforms.clear();
                                     throw std::runtime_error("refused");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(buffer.payload(0), before);
}

// One row of the table below: touch first, then second, and compare the result. In payloads, the
// digit at position f names the frame whose original payload now sits in frame f; states is the
// string that statesOf gives; index is where both indices must end.
struct Touch {
    const char* name;
    std::uint64_t first;
    std::uint64_t second;
    const char* payloads;
    const char* states;
    std::uint64_t index;
};

TEST(Sampler, TouchingForwardFillsTheGapAndBackwardRetiresWhatLiesAhead) {
    // Forward from 2 to 6, frames 3 to 5 take the payload of frame 2 and become copied, while
    // frame 6 keeps its own. Backward from 6 to 4, the payloads stay and the states of frames 5 to
    // 9 change. A target of 20 is limited to the last frame, 9, so from 7 the gap is just frame 8.
    const Touch cases[] = {
        {"forward", 2, 6, "0122226789", "AAACCCAAAA", 6},
        {"backward", 6, 4, "0123456789", "AAAAANNNNN", 4},
        {"next_frame", 6, 7, "0123456789", "AAAAAAAAAA", 7},
        {"same_frame", 6, 6, "0123456789", "AAAAAAAAAA", 6},
        {"forward_past_the_end", 7, 20, "0123456779", "AAAAAAAACA", 9},
        {"backward_to_0", 5, 0, "0123456789", "ANNNNNNNNN", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvAnimationBufferComponent buffer;
        std::vector<QvAnimationBufferComponent::PayloadRef> payloads;
        for (std::uint64_t f = 0; f < 10; ++f) {
            // Each payload is packed without a base from a different x, so the ten pointers are
            // distinct and a frame matches at most one of them. The vector also keeps payloads
            // alive that touching replaces in the buffer.
            payloads.push_back(Quorvel::Packing::pack(animated(1, static_cast<double>(f)), nullptr));
            buffer.assign(f, payloads.back(), QvSampleState::kActive);
        }
        // Sets the starting point so that the first touch is on the same frame and neither fills
        // nor retires anything. What the row checks is then the work of the second touch alone.
        buffer.touchIndex = c.first;
        EXPECT_EQ(Sampler::touch(buffer, c.first), kSuccess);
        EXPECT_EQ(Sampler::touch(buffer, c.second), kSuccess);
        std::string text;
        for (std::uint64_t f = 0; f < buffer.size(); ++f)
            for (std::size_t k = 0; k < payloads.size(); ++k)
                if (payloads[k] == buffer.payload(f))
                    text += static_cast<char>('0' + k);
        EXPECT_EQ(text, c.payloads);
        EXPECT_EQ(statesOf(buffer), c.states);
        EXPECT_EQ(buffer.currentIndex, c.index);
        EXPECT_EQ(buffer.touchIndex, c.index);
        EXPECT_EQ(buffer.size(), 10u);
    }
}

TEST(Sampler, TouchingAnEmptyBufferLeavesItsIndices) {
    QvAnimationBufferComponent buffer;
    // Two different nonzero values, so a reset to 0, a jump to 7 or one index copied over the
    // other would each be noticed. The result is kIgnored and not kSuccess, which lets a caller
    // tell that nothing was touched.
    buffer.currentIndex = 3;
    buffer.touchIndex = 2;
    EXPECT_EQ(Sampler::touch(buffer, 7), kIgnored);
    EXPECT_EQ(buffer.currentIndex, 3u);
    EXPECT_EQ(buffer.touchIndex, 2u);
}

} // namespace
