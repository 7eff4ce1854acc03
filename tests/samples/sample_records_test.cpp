// The sample records: value-constructed samples, deep copies, the default transform record, and records whose every
// byte is a field, so that packing's byte comparisons see only what the fields hold.
#include "records/payload_records.h"

#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Builds T by default initialisation on storage first filled with `fill`: fields get their initialisers, anything
// the compiler leaves between them keeps the fill.
template <class T> std::array<unsigned char, sizeof(T)> madeOn(unsigned char fill) {
    // The buffer has the size and alignment of T, so the object can be built in place and its
    // bytes read back, including those that no constructor wrote.
    alignas(T) unsigned char storage[sizeof(T)];
    std::memset(storage, fill, sizeof storage);
    // There are deliberately no parentheses or braces after T: value initialisation may zero the
    // whole object first, padding included, and the fill that reveals the padding would be lost.
    T* made = ::new (static_cast<void*>(storage)) T;
    std::array<unsigned char, sizeof(T)> bytes;
    // The bytes are copied out while the object is still alive, before its destructor runs.
    std::memcpy(bytes.data(), storage, sizeof(T));
    made->~T();
    return bytes;
}

// No byte of T is padding: two records made on differently filled storage are equal byte for byte.
template <class T>::testing::AssertionResult everyByteIsAField() {
    // The two fills differ in every bit, so a byte that construction leaves alone shows up as 0x00
    // against 0xff. With a 4-byte float followed by a bool, a record takes 8 bytes and the failure
    // reads "byte 5 of 8 is padding". A field without an initialiser keeps the fill too and is
    // reported in the same way.
    const auto zeros = madeOn<T>(0x00);
    const auto ones = madeOn<T>(0xff);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        if (zeros[i] != ones[i])
            return ::testing::AssertionFailure() << "byte " << i << " of " << sizeof(T) << " is padding";
    return ::testing::AssertionSuccess();
}

// A record type that is to be compared with memcmp belongs in this list, since the comparison
// itself accepts a type with padding without complaint. The checks are EXPECT, so one failing
// record does not hide the others.
TEST(SampleRecords, RecordsComparedByteForByteHaveNoPadding) {
    EXPECT_TRUE(everyByteIsAField<QvRigidComponent>());
    EXPECT_TRUE(everyByteIsAField<QvDriveComponent>());
    EXPECT_TRUE(everyByteIsAField<QvLimitComponent>());
    EXPECT_TRUE(everyByteIsAField<QvFixedJointComponent>());
    EXPECT_TRUE(everyByteIsAField<QvDistanceJointComponent>());
    EXPECT_TRUE(everyByteIsAField<QvJointAnimation>());
    EXPECT_TRUE(everyByteIsAField<Quorvel::QvRigidStateComponent>());
    EXPECT_TRUE(everyByteIsAField<QvComComponent>());
    EXPECT_TRUE(everyByteIsAField<Quorvel::QvTransformComponent>());
    EXPECT_TRUE(everyByteIsAField<QvContactPointInfo>());
    EXPECT_TRUE(everyByteIsAField<QvFieldForce>());
    EXPECT_TRUE(everyByteIsAField<QvPackedPose>());
    EXPECT_TRUE(everyByteIsAField<QvPackedMotion>());
    EXPECT_TRUE(everyByteIsAField<QvPackedContactPoint>());
}

TEST(SampleRecords, AValueConstructedSampleIsInitialisedAndEmpty) {
    // Const objects declared without braces compile only if their type leaves no plain member
    // uninitialised, so these three declarations already test part of what the name promises.
    const QvAnimationSample animation;
    const QvSimulationSample simulation;
    const QvOutputSample output;
    // The state is compared as a number because zero is the point here: a sample that nobody has
    // filled must carry the first state and not a leftover value.
    for (const QvSampleState state : {animation.state, simulation.state, output.state})
        EXPECT_EQ(static_cast<int>(state), 0);
    EXPECT_TRUE(animation.transforms.empty() && animation.rigids.empty() && animation.drives.empty() &&
                animation.limits.empty() && animation.fixedJoints.empty() && animation.distanceJoints.empty() &&
                animation.fields.empty() && animation.jointAnimations.empty() && animation.clusterTransforms.empty());
    EXPECT_TRUE(simulation.transforms.empty() && simulation.rigidStates.empty() && simulation.contacts.empty() &&
                simulation.coms.empty() && simulation.clusterTransforms.empty());
    const QvOutputSample copied = output;
    EXPECT_TRUE(copied.transforms.empty() && copied.clusterTransforms.empty());
    // Pins the hash load limit of a fresh table, which the checks for emptiness do not show.
    EXPECT_EQ(animation.transforms.max_load_factor(), 1.0f);
}

TEST(SampleRecords, TheDefaultTransformRecordIsTwoIdentitiesAndNoMotion) {
    const Quorvel::QvTransformComponent record;
    EXPECT_EQ(record.matrix, Quorvel::Math::Matrix4<double>{});
    EXPECT_EQ(record.previousMatrix, Quorvel::Math::Matrix4<double>{});
    EXPECT_EQ(record.linearVelocity, Quorvel::Math::Vector3<double>{});
    EXPECT_EQ(record.angularVelocity, Quorvel::Math::Vector3<double>{});
    // Array equality compares the floats by value, so -0.0f would pass here although a byte
    // comparison would tell it from 0.0f.
    EXPECT_EQ(record.motionExtras, (std::array<float, 6>{}));
}

TEST(SampleRecords, CopiesAreDeepAndKeepEmptyListsAndExactBitCounts) {
    QvSimulationSample sample;
    // Creates the key with an empty list. An entity with no contacts is not the same as an absent
    // entity, and a copy has to keep that difference.
    sample.contacts[static_cast<QvEntity>(4)] = {};
    auto& cluster = sample.clusterTransforms[static_cast<QvEntity>(9)];
    cluster.pieceTransforms.resize(3);
    // 70 is a multiple of neither 8 nor 64, so a copy that rounded up to whole bytes or words
    // would report 72 or 128 bits. Bit 69, set below, is the last one and would be lost if the
    // tail were dropped.
    cluster.brokenConstraints.assign(70, false);
    cluster.brokenConstraints[69] = true;

    QvSimulationSample copy = sample;
    // An ASSERT, because the lookup with at on the next line needs the key to be there.
    ASSERT_EQ(copy.contacts.count(static_cast<QvEntity>(4)), 1u);
    EXPECT_TRUE(copy.contacts.at(static_cast<QvEntity>(4)).empty());
    // This refers into copy, so its last use has to come before copy is moved from further down.
    const auto& copied = copy.clusterTransforms.at(static_cast<QvEntity>(9));
    EXPECT_EQ(copied.brokenConstraints.size(), 70u);
    EXPECT_TRUE(copied.brokenConstraints[69]);
    // Writes through the reference into the original, after the copy was made. The copied piece
    // must still show the 0.0 it had then; a shared list would show 5.0.
    cluster.pieceTransforms[0].matrix[3][0] = 5.0;
    EXPECT_EQ(copied.pieceTransforms[0].matrix[3][0], 0.0) << "no storage shared";

    // The move has to carry the cluster over and leave both tables of the source empty, so a
    // sample that was moved from holds no stale entries.
    const QvSimulationSample moved = std::move(copy);
    EXPECT_EQ(moved.clusterTransforms.size(), 1u);
    EXPECT_TRUE(copy.contacts.empty() && copy.clusterTransforms.empty());
}

} // namespace
