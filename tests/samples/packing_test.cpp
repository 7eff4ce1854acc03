// Packing: what is shared with the frame before, which records stay compact, what comes back from unpacking,
// the contact cap, blending and derived output payloads.
#include "sample_builders.h"

#include "samples/packing.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace SampleTest;
namespace Packing = Quorvel::Packing;

// A table with no entries is stored as a null pointer, not as an empty object, so whoever reads a
// payload has to test each table before following it. This differs from a contact table whose
// lists are all empty: that one has keys and therefore exists.
TEST(Packing, AnEmptySamplePacksToEmptyTablesAndUnpacksToEmptyTables) {
    const auto animation = Packing::pack(QvAnimationSample{}, nullptr);
    const auto simulation = Packing::pack(QvSimulationSample{}, nullptr);
    const auto output = Packing::pack(QvOutputSample{}, nullptr);
    EXPECT_FALSE(animation->transforms || animation->rigids || animation->drives || animation->limits ||
                 animation->fixedJoints || animation->distanceJoints || animation->jointAnimations ||
                 animation->fields || animation->clusterTransforms);
    EXPECT_FALSE(simulation->transforms || simulation->rigidStates || simulation->contacts ||
                 simulation->restingContacts || simulation->coms || simulation->clusterTransforms);
    EXPECT_FALSE(output->derived || output->transforms || output->clusterTransforms || output->simulation);
    EXPECT_EQ(output->blendFactor, 1.0f);

    // The target starts with something in each of its tables, so that a table unpacking passed
    // over would still hold its old entries afterwards. Unpacking replaces and does not merge: a
    // null table in the payload must clear the table of the sample.
    QvSimulationSample filled = simulated(3);
    filled.contacts[entity(1)] = {QvContactPointInfo{}};
    filled.restingContacts[entity(1)] = {QvContactPointInfo{}};
    filled.coms[entity(1)] = QvComComponent{};
    filled.clusterTransforms[entity(9)].pieceTransforms.resize(2);
    filled.state = QvSampleState::kCopied;
    Packing::unpack(*simulation, filled);
    EXPECT_TRUE(filled.transforms.empty() && filled.rigidStates.empty() && filled.contacts.empty() &&
                filled.restingContacts.empty() && filled.coms.empty() && filled.clusterTransforms.empty());
    EXPECT_EQ(filled.state, QvSampleState::kCopied) << "unpacking leaves the state alone";
}

// Two shared pointers compare equal here only when they hold the same object, so these checks are
// about identity and not about equal contents. Sharing is decided table by table: the same sample
// packed over its own payload gets the earlier tables back, while the copied cluster table forces
// a new payload around them.
TEST(Packing, UnchangedTablesAreTheVeryObjectsOfTheFrameBefore) {
    QvSimulationSample sample = simulated(4);
    sample.contacts[entity(2)] = {QvContactPointInfo{}};
    sample.restingContacts[entity(2)] = {QvContactPointInfo{}, QvContactPointInfo{}};
    // Entity 7 lies outside the four entities of the transform table, so this table cannot borrow
    // that key list and needs one of its own. It must be shared with the next frame all the same.
    sample.coms[entity(7)] = QvComComponent{};
    sample.clusterTransforms[entity(9)].pieceTransforms.resize(3);
    const auto first = Packing::pack(sample, nullptr);
    const auto second = Packing::pack(sample, first);
    EXPECT_EQ(second->restingContacts, first->restingContacts);

    EXPECT_EQ(second->transforms, first->transforms);
    EXPECT_EQ(second->rigidStates, first->rigidStates);
    EXPECT_EQ(second->contacts, first->contacts);
    EXPECT_EQ(second->coms, first->coms) << "over entities of its own, and still shared";
    EXPECT_NE(second->clusterTransforms, first->clusterTransforms) << "the cluster table is always copied";
    EXPECT_NE(second, first);

    // Over the entities of the transform table, it takes that table's key list.
    sample.coms.clear();
    // These four entities are exactly those of the transform table. The table itself is new in the
    // third payload, since its entries changed, but its key list is the transform table's object;
    // the fourth payload then shares the whole table again.
    sample.coms[entity(1)] = QvComComponent{};
    sample.coms[entity(2)] = QvComComponent{};
    sample.coms[entity(3)] = QvComComponent{};
    sample.coms[entity(4)] = QvComComponent{};
    const auto third = Packing::pack(sample, second);
    const auto fourth = Packing::pack(sample, third);
    EXPECT_EQ(fourth->coms, third->coms);
    EXPECT_EQ(third->coms->keys, third->transforms->keys);
}

// When each table turns out to be shared, packing returns the previous payload and builds none
// around the same tables. Callers can therefore compare two payload pointers to learn that nothing
// changed. No cluster table is added to these samples, because one would be copied and make the
// payload new.
TEST(Packing, AFrameInWhichNothingChangedIsThePreviousPayloadItself) {
    QvAnimationSample animation = animated(20);
    animation.fields[entity(1)].centroids = {{Vector3d{1, 2, 3}, Vector3d{}}};
    animation.jointAnimations[entity(30)] = {0.5f};
    QvSimulationSample simulation = simulated(20);
    simulation.coms[entity(1)] = QvComComponent{};
    QvOutputSample output;
    output.transforms = simulation.transforms;

    auto a = Packing::pack(animation, nullptr);
    auto s = Packing::pack(simulation, nullptr);
    auto o = Packing::pack(output, nullptr);
    // The result is compared but not carried on, so each round packs over the very first payload
    // and must return it.
    for (int frame = 1; frame < 4; ++frame) {
        EXPECT_EQ(Packing::pack(animation, a), a);
        EXPECT_EQ(Packing::pack(simulation, s), s);
        EXPECT_EQ(Packing::pack(output, o), o);
    }
}

TEST(Packing, OnlyTheChangedTableIsNew) {
    const QvAnimationSample still = animated(5);
    const auto first = Packing::pack(still, nullptr);
    // Each case names one edit and flags the tables that must become new objects because of it.
    // The edits are plain function pointers, so the lambdas cannot capture anything and have to
    // work on the sample passed to them.
    const struct {
        const char* name;
        void (*change)(QvAnimationSample&);
        bool transforms, rigids, drives, limits, fields;
    } cases[] = {
        {"moved", [](QvAnimationSample& s) { s.transforms[entity(3)].matrix = pose(9, 9, 9); }, true, false, false,
         false, false},
        {"friction", [](QvAnimationSample& s) { s.rigids[entity(2)].friction = 0.25f; }, false, true, false, false,
         false},
        {"drive", [](QvAnimationSample& s) { s.drives[entity(5)].worldspace = true; }, false, false, true, false,
         false},
        {"limit", [](QvAnimationSample& s) { s.limits.erase(entity(1)); }, false, false, false, true, false},
        {"field", [](QvAnimationSample& s) { s.fields[entity(1)].fieldSeed = 7; }, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy and packs it over the same first payload. Edits therefore
        // do not pile up, and a table that differs from the first payload's can only come from the
        // edit of this case.
        QvAnimationSample changed = still;
        c.change(changed);
        const auto next = Packing::pack(changed, first);
        EXPECT_EQ(next->transforms != first->transforms, c.transforms);
        EXPECT_EQ(next->rigids != first->rigids, c.rigids);
        EXPECT_EQ(next->drives != first->drives, c.drives);
        EXPECT_EQ(next->limits != first->limits, c.limits);
        EXPECT_EQ(next->fields != first->fields, c.fields);
        // A payload made partly of older tables must still unpack to the complete changed sample.
        // The transforms are not compared with the input here, since compact records come back
        // rounded to single precision and need not equal it to the bit.
        QvAnimationSample back;
        Packing::unpack(*next, back);
        EXPECT_TRUE(sameTable(back.rigids, changed.rigids));
        EXPECT_TRUE(sameTable(back.drives, changed.drives));
        EXPECT_TRUE(sameTable(back.limits, changed.limits));
        EXPECT_EQ(back.fields, changed.fields);
    }
}

// Key lists are shared separately from the tables that use them. Within a frame, tables over the
// same entities point to one list; across frames, a table whose values changed is new but still
// points to the list of the frame before.
TEST(Packing, EqualKeyListsAreOneObjectWithinAndAcrossFrames) {
    const QvSimulationSample sample = simulated(6);
    const auto first = Packing::pack(sample, nullptr);
    EXPECT_EQ(first->transforms->keys, first->rigidStates->keys);
    // The second argument changes the transforms and leaves the rigid states as they were. So the
    // transform table is new over an old key list, while the rigid state table is shared whole.
    QvSimulationSample moved = simulated(6, 0.5);
    const auto second = Packing::pack(moved, first);
    EXPECT_NE(second->transforms, first->transforms);
    EXPECT_EQ(second->transforms->keys, first->transforms->keys);
    EXPECT_EQ(second->rigidStates, first->rigidStates);
    const std::vector<QvEntity> sorted{entity(1), entity(2), entity(3), entity(4), entity(5), entity(6)};
    // Unlike the checks above, this one follows the pointer and compares contents: the list is in
    // ascending order, whatever order the sample's table hands its entries out in.
    EXPECT_EQ(*second->transforms->keys, sorted);
}

// The values with the top bit set tell the two orders apart. Read as signed numbers, 0x80000000
// and 0xfffffffe are -2147483648 and -2 and would come before 0 and 3; as unsigned numbers they
// come last.
TEST(Packing, KeysAreSortedAsUnsignedValues) {
    QvSimulationSample sample;
    for (const std::uint32_t value : {0xfffffffeu, 3u, 0x80000000u, 0u})
        sample.transforms[entity(value)] = record(pose(1, 2, 3));
    const auto packed = Packing::pack(sample, nullptr);
    const std::vector<QvEntity> expected{entity(0), entity(3), entity(0x80000000u), entity(0xfffffffeu)};
    EXPECT_EQ(*packed->transforms->keys, expected);
}

// One record to pack: its matrix, its previous matrix, and whether packing may reduce it to a
// rotation and a translation or has to keep it whole.
struct Compactness {
    const char* name;
    Matrix4d matrix;
    Matrix4d previous;
    bool compact;
};

// Changes the length of the first axis and none of the angles. A factor of 1 + 4e-6 puts the
// squared length off by about 8e-6, and 1 + 6e-6 by about 1.2e-5, so the two cases lie on either
// side of 1e-5.
Matrix4d scaledColumn(double factor) {
    Matrix4d m = pose(1, 2, 3, 30);
    m[0] = {m[0].xyz() * factor, 0.0};
    return m;
}

// Tilts the second axis towards the first, so that their dot product is the given amount. The
// squared length of the axis changes only by the square of it, 4e-10 for 2e-5, so the case fails
// on the angle and not on the length.
Matrix4d sheared(double amount) {
    Matrix4d m;
    m[1] = {amount, 1.0, 0.0, 0.0};
    return m;
}

// Puts a value into a fourth component that is zero in a rotation with a translation. With 1e-300
// it is far below anything a tolerance would notice, so the case holds only if that component is
// compared with zero exactly.
Matrix4d withBottom(double value) {
    Matrix4d m = pose(1, 2, 3);
    m[1][3] = value;
    return m;
}

// Gives the identity with one diagonal element replaced by the next double above 1, which is 1 +
// 2^-52. The previous matrix must therefore be compared with the identity exactly: a compact
// record does not store it and could not give back even this small difference. The bits are copied
// with memcpy because reading a double through an integer pointer is undefined.
Matrix4d previousOneBitOff() {
    Matrix4d m;
    double one = 1.0;
    std::uint64_t bits;
    std::memcpy(&bits, &one, sizeof bits);
    ++bits;
    std::memcpy(&m[2][2], &bits, sizeof bits);
    return m;
}

// The compact form has room only for a rotation and a single-precision translation. A record
// qualifies when its axes are of unit length and at right angles within a small tolerance, it does
// not mirror, its fourth components are exact, its previous matrix is the identity and its
// translation is finite as a float. The value 1e39 fails the last point, since a float ends near
// 3.4e38.
TEST(Packing, ARecordIsCompactOnlyWhenItIsARotationAndTranslation) {
    const Compactness cases[] = {
        {"rotation_translation", pose(1, -2, 3, 75), Matrix4d{}, true},
        {"column_within_tolerance", scaledColumn(1.0 + 4e-6), Matrix4d{}, true},
        {"column_past_tolerance", scaledColumn(1.0 + 6e-6), Matrix4d{}, false},
        {"shear_within_tolerance", sheared(9e-6), Matrix4d{}, true},
        {"shear_past_tolerance", sheared(2e-5), Matrix4d{}, false},
        {"scaled", pose(1, 2, 3) * Matrix4d::scaling({2, 1, 1}), Matrix4d{}, false},
        {"mirrored", Matrix4d::scaling({-1, 1, 1}), Matrix4d{}, false},
        {"projective_row", withBottom(1e-300), Matrix4d{}, false},
        {"previous_one_bit_off", pose(1, 2, 3), previousOneBitOff(), false},
        {"translation_beyond_float", Matrix4d::translation({1e39, 0, 0}), Matrix4d{}, false},
        {"translation_not_a_number", Matrix4d::translation({std::nan(""), 0, 0}), Matrix4d{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvSimulationSample sample;
        // An ordinary pose sits beside the odd record. It has to stay compact whatever its
        // neighbour is, which is why the table below is expected to hold one whole record and not
        // two.
        sample.transforms[entity(1)] = record(pose(5, 5, 5));
        QvTransformComponent odd = record(c.matrix);
        odd.previousMatrix = c.previous;
        sample.transforms[entity(2)] = odd;
        const auto packed = Packing::pack(sample, nullptr);
        ASSERT_EQ(packed->transforms->records.size(), c.compact ? 0u : 1u);
        QvSimulationSample back;
        Packing::unpack(*packed, back);
        const QvTransformComponent& returned = back.transforms.at(entity(2));
        if (c.compact) {
            EXPECT_TRUE(QvTest::near(returned.matrix, c.matrix, 1e-5));
            EXPECT_EQ(returned.previousMatrix, Matrix4d{});
        } else {
            // A whole record is stored together with its position in the sorted key list. Entity 2
            // comes second there, so its position is 1; unpacking relies on this number to put the
            // record back in its place.
            EXPECT_EQ(packed->transforms->records[0].first, 1u);
            EXPECT_TRUE(sameBytes(returned, odd)) << "kept whole, bit for bit";
            EXPECT_NE(Packing::pack(sample, packed)->transforms, packed->transforms)
                << "a table with a whole record is never shared";
        }
        EXPECT_TRUE(QvTest::near(back.transforms.at(entity(1)).matrix, pose(5, 5, 5), 1e-6));
    }
}

TEST(Packing, ACompactRecordComesBackRoundedToSinglePrecision) {
    QvSimulationSample sample;
    sample.transforms[entity(1)] = record(pose(0.1, 1e5 + 0.3, -7.25, 33));
    const auto packed = Packing::pack(sample, nullptr);
    QvSimulationSample back;
    Packing::unpack(*packed, back);
    const Matrix4d& m = back.transforms.at(entity(1)).matrix;
    EXPECT_EQ(m[3][0], static_cast<double>(0.1f));
    EXPECT_EQ(m[3][1], static_cast<double>(static_cast<float>(1e5 + 0.3)));
    EXPECT_EQ(m[3][2], -7.25);
    EXPECT_TRUE(QvTest::near(m, pose(0.1, 1e5 + 0.3, -7.25, 33), 1e-2));
    EXPECT_TRUE(QvTest::near(m.rotationScaling(), pose(0, 0, 0, 33).rotationScaling(), 1e-6));
    // The stored quaternion must have unit length, or the matrix rebuilt from it would be scaled.
    // The sum is formed in double, so that the check adds no single-precision error of its own.
    const auto& rotation = packed->transforms->poses[0].rotation;
    const double length = std::sqrt(double(rotation[0]) * rotation[0] + double(rotation[1]) * rotation[1] +
                                    double(rotation[2]) * rotation[2] + double(rotation[3]) * rotation[3]);
    EXPECT_NEAR(length, 1.0, 1e-7);
}

// Turning a matrix into a quaternion divides by one of the four components, so it has to pick one
// that is not near zero. The identity has w = 1. A turn of 3 radians about one axis has w =
// cos(1.5), about 0.07, and nearly all its weight on that axis. The half turn about the diagonal
// has w = 0 and x equal to y, which is a tie between two branches.
TEST(Packing, ARecordTurnedByEachBranchOfTheQuaternionConversionComesBack) {
    const Matrix4d turns[] = {
        Matrix4d{},
        Matrix4d::rotationX(Quorvel::Math::Rad<double>{3.0}),
        Matrix4d::rotationY(Quorvel::Math::Rad<double>{3.0}),
        Matrix4d::rotationZ(Quorvel::Math::Rad<double>{3.0}),
        Matrix4d::rotation(Quorvel::Math::Rad<double>{std::numbers::pi}, Vector3d{1, 1, 0}.normalized()),
    };
    for (const Matrix4d& turn : turns) {
        QvSimulationSample sample;
        sample.transforms[entity(1)] = record(turn);
        QvSimulationSample back;
        Packing::unpack(*Packing::pack(sample, nullptr), back);
        EXPECT_TRUE(QvTest::near(back.transforms.at(entity(1)).matrix, turn, 1e-6));
    }
}

// The velocities and the extra value given to one record of a table, and whether they count as
// motion. The extra value goes into the last of the six motion extras, so a check that stopped
// short of it would show.
struct Motion {
    const char* name;
    Vector3d linear;
    Vector3d angular;
    float extra;
    bool moves;
};

// A velocity component counts from 1e-14 in size and an extra value from 1e-5, with the limit
// itself included and the sign ignored. Anything smaller in a table that is otherwise still comes
// back as exact zero. NaN has to count as motion, although a plain "at least the threshold"
// comparison is false for it and would drop it silently.
TEST(Packing, MotionIsKeptOnlyAboveItsThresholds) {
    const Motion cases[] = {
        {"still", {}, {}, 0.0f, false},
        {"linear_below", {1e-15, 0, 0}, {}, 0.0f, false},
        {"linear_at", {1e-14, 0, 0}, {}, 0.0f, true},
        {"angular_below", {}, {0, -9e-15, 0}, 0.0f, false},
        {"angular_at", {}, {0, 0, -1e-14}, 0.0f, true},
        {"extra_below", {}, {}, 9e-6f, false},
        {"extra_at", {}, {}, -1e-5f, true},
        {"not_a_number", {std::nan(""), 0, 0}, {}, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvSimulationSample sample = simulated(3);
        QvTransformComponent& moving = sample.transforms.at(entity(2));
        moving.linearVelocity = c.linear;
        moving.angularVelocity = c.angular;
        moving.motionExtras[5] = c.extra;
        const auto packed = Packing::pack(sample, nullptr);
        // Motion is stored for the whole table at once: one moving record among three gives three
        // entries, so an entry's position is enough to tell which record it belongs to. A still
        // table stores none.
        EXPECT_EQ(packed->transforms->motions.size(), c.moves ? 3u : 0u) << "every record or none";
        QvSimulationSample back;
        Packing::unpack(*packed, back);
        const QvTransformComponent& returned = back.transforms.at(entity(2));
        if (!c.moves) {
            EXPECT_EQ(returned.linearVelocity, Vector3d{});
            EXPECT_EQ(returned.angularVelocity, Vector3d{});
            EXPECT_EQ(returned.motionExtras[5], 0.0f);
        } else if (!std::isnan(c.linear[0])) {
            // The tolerance leaves room for rounding to single precision: near 1e-14 that error is
            // at most about 4e-22. The NaN case is left out of these comparisons because NaN does
            // not equal itself.
            EXPECT_TRUE(QvTest::near(returned.linearVelocity, c.linear, 1e-20));
            EXPECT_TRUE(QvTest::near(returned.angularVelocity, c.angular, 1e-20));
            EXPECT_EQ(returned.motionExtras[5], c.extra);
        }
    }
}

// The counts are 16 bits wide, so a list holds at most 65535 points. Were the size just narrowed,
// 70000 would wrap to 4464 while the points of later entities were looked for in the wrong place.
TEST(Packing, ContactListsAreCappedAndEmptyListsKept) {
    QvSimulationSample sample;
    std::vector<QvContactPointInfo> many(70000);
    // Each point carries its own index as its x coordinate, which shows afterwards which points
    // survived the cap.
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i].position = {static_cast<double>(i), 0, 0};
    sample.contacts[entity(1)] = many;
    sample.contacts[entity(2)] = {};
    QvContactPointInfo flagged;
    // The flags are chosen to lose something: bit 8 of 0x119 does not survive packing and 0x19
    // comes back. The reserved value and the impulse, whose parts are exact in single precision,
    // must return unchanged.
    flagged.flags = 0x119;
    flagged.reserved = 7;
    flagged.impulse = {0.5, -0.25, 8};
    sample.contacts[entity(3)] = {flagged};

    const auto packed = Packing::pack(sample, nullptr);
    // The counts follow the sorted keys, so they belong to entities 1, 2 and 3. The zero in the
    // middle matters: without it the third list would be taken for the second entity's.
    ASSERT_EQ(packed->contacts->counts, (std::vector<std::uint16_t>{65535, 0, 1}));
    QvSimulationSample back;
    Packing::unpack(*packed, back);
    const auto& capped = back.contacts.at(entity(1));
    ASSERT_EQ(capped.size(), 65535u);
    EXPECT_EQ(capped.front().position, Vector3d{});
    EXPECT_EQ(capped.back().position, (Vector3d{65534, 0, 0})) << "the first points, not a wrapped count";
    EXPECT_TRUE(back.contacts.at(entity(2)).empty());
    const QvContactPointInfo& returned = back.contacts.at(entity(3)).at(0);
    EXPECT_EQ(returned.flags, 0x19u);
    EXPECT_EQ(returned.reserved, 7u);
    EXPECT_EQ(returned.impulse, (Vector3d{0.5, -0.25, 8}));
}

// When no list has a point, the counts are left out altogether and the keys alone say which
// entities exist. Missing counts therefore mean that each list is empty, not that the table has no
// entries; reading them by position without checking would run past the end. Such a table can
// still be shared with the next frame.
TEST(Packing, ATableOfEmptyContactListsKeepsEveryKey) {
    QvSimulationSample sample;
    sample.contacts[entity(4)] = {};
    sample.contacts[entity(5)] = {};
    const auto packed = Packing::pack(sample, nullptr);
    EXPECT_TRUE(packed->contacts->counts.empty());
    EXPECT_TRUE(packed->contacts->points.empty());
    QvSimulationSample back;
    Packing::unpack(*packed, back);
    ASSERT_EQ(back.contacts.size(), 2u);
    EXPECT_TRUE(back.contacts.at(entity(4)).empty() && back.contacts.at(entity(5)).empty());
    EXPECT_EQ(Packing::pack(sample, packed)->contacts, packed->contacts);
}

// The payload given as a base may save memory but must not influence any value. The one used here
// was packed from another number of entities at other places, and unpacking has to give the same
// tables with it as with no base at all.
TEST(Packing, ABaseOfAnotherFrameChangesOnlyTheSharing) {
    QvAnimationSample sample = animated(4);
    sample.fields[entity(2)].centroids = {{Vector3d{1, 0, 0}, Vector3d{0, 1, 0}}};
    sample.clusterTransforms[entity(8)].pieceTransforms = {record(pose(1, 0, 0)), record(pose(2, 0, 0))};
    // A previous matrix other than the identity keeps this record whole, so the comparison covers
    // whole and compact records in one table.
    sample.transforms[entity(3)].previousMatrix = Matrix4d::scaling({3, 3, 3});
    const auto unrelated = Packing::pack(animated(9, 40.0), nullptr);
    QvAnimationSample alone;
    QvAnimationSample based;
    Packing::unpack(*Packing::pack(sample, nullptr), alone);
    Packing::unpack(*Packing::pack(sample, unrelated), based);
    EXPECT_TRUE(sameTable(based.transforms, alone.transforms));
    EXPECT_TRUE(sameTable(based.rigids, alone.rigids));
    EXPECT_TRUE(sameTable(based.drives, alone.drives));
    EXPECT_TRUE(sameTable(based.limits, alone.limits));
    EXPECT_EQ(based.fields, alone.fields);
    EXPECT_TRUE(sameClusters(based.clusterTransforms, alone.clusterTransforms));
    EXPECT_TRUE(sameClusters(alone.clusterTransforms, sample.clusterTransforms));
}

// One blend factor and what the output must show for it. The enum names the side the matrix comes
// from; the flag says whether the velocities come from that same side or are zero.
struct Blend {
    const char* name;
    float factor;
    // What the record's matrix and velocities are taken from.
    enum { kAnimation, kSimulation, kHalfway } matrix;
    bool velocities;
};

// The factor is limited to the range from 0 to 1: -0.5 gives the animation's pose and not an
// extrapolated x of -5, and 2 gives the simulation's. Velocities are passed on only from a side
// that is taken whole. At -0.5 the pose is the animation's but the velocities are zero, since only
// a factor of exactly 0 hands them over. NaN ends up with the simulation.
TEST(Packing, BlendTakesAnimationSimulationOrTheWayBetween) {
    QvSimulationSample simulation;
    // The simulation record has only a linear velocity and the animation record only an angular
    // one. A velocity taken from the wrong side, or mixed from both, therefore shows up as a
    // non-zero vector where zero is expected.
    QvTransformComponent simulated = record(pose(10, 0, 0));
    simulated.linearVelocity = {1, 2, 3};
    simulated.motionExtras[0] = 4.0f;
    simulation.transforms[entity(1)] = simulated;
    QvAnimationSample animation;
    QvTransformComponent animatedRecord = record(pose(0, 0, 0));
    animatedRecord.angularVelocity = {5, 5, 5};
    animatedRecord.motionExtras[0] = 9.0f;
    animation.transforms[entity(1)] = animatedRecord;
    animation.transforms[entity(2)] = record(pose(3, 3, 3));

    const Blend cases[] = {
        {"zero", 0.0f, Blend::kAnimation, true},
        {"negative", -0.5f, Blend::kAnimation, false},
        {"half", 0.5f, Blend::kHalfway, false},
        {"one", 1.0f, Blend::kSimulation, true},
        {"two", 2.0f, Blend::kSimulation, true},
        {"not_a_number", std::numeric_limits<float>::quiet_NaN(), Blend::kSimulation, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvOutputSample output;
        Packing::blend(simulation, nullptr, &animation, c.factor, output);
        ASSERT_EQ(output.transforms.size(), 1u) << "entities only the animation has are left out";
        const QvTransformComponent& o = output.transforms.at(entity(1));
        const Matrix4d expected = c.matrix == Blend::kAnimation    ? pose(0, 0, 0)
                                  : c.matrix == Blend::kSimulation ? pose(10, 0, 0)
                                                                   : pose(5, 0, 0);
        EXPECT_TRUE(QvTest::near(o.matrix, expected, 1e-12));
        // With no previous sample the record gets its own blended matrix as the previous one, so
        // the two matrices show no movement between the frames.
        EXPECT_EQ(o.previousMatrix, o.matrix) << "no previous sample";
        EXPECT_EQ(o.motionExtras[0], 4.0f) << "always the simulation's";
        const Vector3d linear = c.velocities && c.matrix == Blend::kSimulation ? Vector3d{1, 2, 3} : Vector3d{};
        const Vector3d angular = c.velocities && c.matrix == Blend::kAnimation ? Vector3d{5, 5, 5} : Vector3d{};
        EXPECT_EQ(o.linearVelocity, linear);
        EXPECT_EQ(o.angularVelocity, angular);
    }
}

// An animation that was given but lacks the entity is not the same as no animation. The blend then
// starts from a default record, so factor 0 yields the identity and not the simulation's pose at x
// = 4.
TEST(Packing, BlendTowardsAMissingAnimationRecordStartsFromTheRestRecord) {
    QvSimulationSample simulation;
    simulation.transforms[entity(1)] = record(pose(4, 0, 0));
    const QvAnimationSample animation;
    QvOutputSample output;
    Packing::blend(simulation, nullptr, &animation, 0.0f, output);
    EXPECT_EQ(output.transforms.at(entity(1)).matrix, Matrix4d{});
}

// Previous matrices are looked up by entity, and inside a cluster by the index of the piece. The
// previous cluster has four pieces and the current one six, so pieces 4 and 5 have no counterpart
// and must fall back to their own matrix instead of reading past the end of the shorter list.
TEST(Packing, BlendTakesThePreviousMatricesFromThePreviousFrame) {
    QvSimulationSample previous;
    previous.transforms[entity(1)] = record(pose(1, 0, 0));
    auto& before = previous.clusterTransforms[entity(9)].pieceTransforms;
    for (int i = 0; i < 4; ++i)
        before.push_back(record(pose(i, 10, 0)));
    QvSimulationSample current;
    current.transforms[entity(1)] = record(pose(2, 0, 0));
    current.transforms[entity(2)] = record(pose(3, 0, 0));
    auto& cluster = current.clusterTransforms[entity(9)];
    for (int i = 0; i < 6; ++i)
        cluster.pieceTransforms.push_back(record(pose(i, 20, 0)));
    // Seventy flags are more than fit into one 64-bit word, so a copy limited to a single word
    // would come out short.
    cluster.brokenConstraints.assign(70, true);

    QvOutputSample output;
    Packing::blend(current, &previous, nullptr, 1.0f, output);
    EXPECT_EQ(output.transforms.at(entity(1)).previousMatrix, pose(1, 0, 0));
    EXPECT_EQ(output.transforms.at(entity(2)).previousMatrix, pose(3, 0, 0)) << "not in the previous frame";
    const auto& pieces = output.clusterTransforms.at(entity(9)).pieceTransforms;
    ASSERT_EQ(pieces.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pieces[i].matrix, pose(i, 20, 0));
        EXPECT_EQ(pieces[i].previousMatrix, i < 4 ? pose(i, 10, 0) : pose(i, 20, 0)) << i;
    }
    EXPECT_EQ(output.clusterTransforms.at(entity(9)).brokenConstraints.size(), 70u);
}

// A derived payload holds the payloads it was made from and the factor; the blend takes place when
// it is unpacked. The expected output is therefore blended from the unpacked samples and not from
// the original ones, whose values have not yet been rounded by packing and could differ in the
// last bits.
TEST(Packing, ADerivedPayloadUnpacksToTheBlendOfItsSamples) {
    QvSimulationSample current = simulated(5, 0.5);
    current.transforms[entity(3)].linearVelocity = {1, 0, 0};
    current.clusterTransforms[entity(9)].pieceTransforms = {record(pose(1, 1, 1))};
    const QvSimulationSample previous = simulated(5);
    const QvAnimationSample animation = animated(5);
    const auto s = Packing::pack(current, nullptr);
    const auto p = Packing::pack(previous, nullptr);
    const auto a = Packing::pack(animation, nullptr);
    QvSimulationSample currentBack, previousBack;
    QvAnimationSample animationBack;
    Packing::unpack(*s, currentBack);
    Packing::unpack(*p, previousBack);
    Packing::unpack(*a, animationBack);

    for (const float factor : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(factor);
        const auto derived = Packing::derive(s, p, a, factor);
        EXPECT_TRUE(derived->derived);
        EXPECT_EQ(derived->blendFactor, factor);
        EXPECT_EQ(derived->animation != nullptr, factor < 1.0f) << "the animation is dropped at 1";
        QvOutputSample expected, expanded;
        Packing::blend(currentBack, &previousBack, factor < 1.0f ? &animationBack : nullptr, factor, expected);
        expanded.state = QvSampleState::kCopied;
        Packing::unpack(*derived, expanded);
        EXPECT_TRUE(sameOutput(expanded, expected));
        EXPECT_EQ(expanded.state, QvSampleState::kCopied);
    }

    // Without a current simulation there are no entities to put out, even though a previous frame
    // and an animation are present. The target starts with transforms in it to show that unpacking
    // clears them.
    QvOutputSample empty = {QvSampleState::kActive, currentBack.transforms, {}};
    Packing::unpack(*Packing::derive(nullptr, p, a, 0.5f), empty);
    EXPECT_TRUE(empty.transforms.empty() && empty.clusterTransforms.empty());
}

// The earlier output is handed back only if it was derived from the same payload objects with the
// same factor; a different factor or a missing previous frame makes a new one. At factor 1 the
// animation plays no part, so passing it once and null the next time still counts as the same
// inputs.
TEST(Packing, DeriveReusesThePreviousOutputOverTheSamePayloads) {
    const auto s = Packing::pack(simulated(3), nullptr);
    const auto a = Packing::pack(animated(3), nullptr);
    const auto first = Packing::derive(s, s, a, 0.5f);
    EXPECT_EQ(Packing::derive(s, s, a, 0.5f, first), first);
    EXPECT_NE(Packing::derive(s, s, a, 0.25f, first), first);
    EXPECT_NE(Packing::derive(s, nullptr, a, 0.5f, first), first);
    const auto whole = Packing::derive(s, s, a, 1.0f);
    EXPECT_EQ(Packing::derive(s, s, nullptr, 1.0f, whole), whole) << "the animation is not kept at 1";
}

// An output can also carry its own tables instead of references to other payloads. Blending with
// no previous sample sets each previous matrix to the record's own matrix, which is not the
// identity, so all four records are stored whole. Whole records are not rounded, which is why the
// result can be compared with the input directly.
TEST(Packing, APlainOutputPayloadRoundTrips) {
    QvOutputSample output;
    Packing::blend(simulated(4, 1.0), nullptr, nullptr, 1.0f, output);
    output.clusterTransforms[entity(9)].pieceTransforms = {record(pose(1, 2, 3))};
    const auto packed = Packing::pack(output, nullptr);
    EXPECT_FALSE(packed->derived);
    EXPECT_EQ(packed->transforms->records.size(), 4u) << "blended records carry a previous matrix: kept whole";
    QvOutputSample back;
    Packing::unpack(*packed, back);
    EXPECT_TRUE(sameTable(back.transforms, output.transforms));
    EXPECT_TRUE(sameClusters(back.clusterTransforms, output.clusterTransforms));
}

// A record chosen for the way its numbers behave when they are narrowed to single precision and
// widened again. It has no expected result, because the test compares two ways of getting there.
// The extra value goes into the third motion extra.
struct Rounding {
    const char* name;
    Matrix4d matrix;
    Vector3d linear;
    Vector3d angular;
    float extra;
};

// Settling an awkward record must give exactly what its payload gives back, whether the table packs with its motion
// or not: the world takes those values back after a fetch, and a restored frame must match them to the bit.
TEST(Packing, SettlingIsBitForBitWhatPackingAndUnpackingGiveBack) {
    using Quorvel::Math::Rad;
    // These limits sit where narrowing behaves differently: the largest float still fits exactly,
    // the smallest positive double becomes a zero that keeps its sign, and the smallest positive
    // float is still representable, but only as a denormal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double floatMax = std::numeric_limits<float>::max();
    const double doubleDenormal = std::numeric_limits<double>::denorm_min();
    const double floatDenormal = std::numeric_limits<float>::denorm_min();
    const Rounding cases[] = {
        {"identity", Matrix4d{}, {}, {}, 0.0f},
        {"plain_pose", pose(0.1, 1e5 + 0.3, -7.25, 33), {1.1, -2.2, 3.3}, {0.3, 0.2, -0.1}, 0.5f},
        {"negative_zero", Matrix4d::translation({-0.0, -0.0, 0.0}), {-0.0, 0.0, -0.0}, {-0.0, -0.0, -0.0}, -0.0f},
        {"double_denormals",
         Matrix4d::translation({doubleDenormal, -doubleDenormal, 0}),
         {doubleDenormal, 0, 0},
         {0, -doubleDenormal, 0},
         0.0f},
        {"float_denormals",
         Matrix4d::translation({floatDenormal, -floatDenormal * 3, 1e-40}),
         {floatDenormal, 0, 0},
         {0, 0, -1e-40},
         std::numeric_limits<float>::denorm_min()},
        {"tiny", Matrix4d::translation({1e-30, -1e-300, 1e-50}), {1e-14, 0, -1e-300}, {0, 1e-15, 0}, 1e-5f},
        {"below_thresholds", pose(1, 2, 3, 10), {9e-15, 0, 0}, {0, -9e-15, 0}, 9e-6f},
        {"large", Matrix4d::translation({1e38, -3e38, 123456789.123}), {-1e30, 0, 1e20}, {1e10, 0, 0}, 3e38f},
        {"float_range_edge", Matrix4d::translation({floatMax, -floatMax, 0}), {floatMax, 0, 0}, {}, 0.0f},
        {"beyond_float", Matrix4d::translation({1e39, 0, 0}), {}, {}, 0.0f},
        {"velocity_beyond_float", pose(1, 2, 3), {0, -1e39, 0}, {}, 0.0f},
        {"velocity_infinite", pose(1, 2, 3), {}, {inf, 0, 0}, 0.0f},
        {"translation_not_a_number", Matrix4d::translation({nan, 0, 0}), {}, {}, 0.0f},
        {"velocity_not_a_number", pose(1, 2, 3), {0, 0, nan}, {}, 0.0f},
        {"extra_not_a_number", pose(1, 2, 3), {}, {}, std::numeric_limits<float>::quiet_NaN()},
        {"scaled", pose(1, 2, 3) * Matrix4d::scaling({2, 1, 1}), {1, 0, 0}, {}, 0.0f},
        {"mirrored", Matrix4d::scaling({-1, 1, 1}), {}, {}, 0.0f},
        {"turn_x_negative_w", Matrix4d::rotationX(Rad<double>{-3.0}), {}, {0, 0, 1}, 0.0f},
        {"turn_y_past_half", Matrix4d::rotationY(Rad<double>{3.0}), {}, {}, 0.0f},
        {"turn_z_near_full", Matrix4d::rotationZ(Rad<double>{6.28}), {}, {}, 0.0f},
        {"turn_half_about_diagonal",
         Matrix4d::rotation(Rad<double>{std::numbers::pi}, Vector3d{1, 1, 0}.normalized()),
         {},
         {},
         0.0f},
        {"turn_half_about_negative_axis",
         Matrix4d::rotation(Rad<double>{std::numbers::pi}, Vector3d{-1, 0.5, -2}.normalized()),
         {},
         {},
         0.0f},
        {"turn_small_about_odd_axis",
         Matrix4d::rotation(Rad<double>{1e-7}, Vector3d{0.3, -0.4, 0.5}.normalized()) *
             Matrix4d::translation({-1e-7, 5, 1e7}),
         {},
         {},
         0.0f},
        {"within_orthonormal_tolerance", scaledColumn(1.0 + 4e-6), {}, {}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvTransformComponent odd = record(c.matrix);
        odd.linearVelocity = c.linear;
        odd.angularVelocity = c.angular;
        odd.motionExtras[2] = c.extra;
        // Beside a still record and beside a moving one, so that both kinds of table are covered.
        for (const bool withMover : {false, true}) {
            SCOPED_TRACE(withMover ? "beside_a_mover" : "beside_a_still_record");
            QvSimulationSample sample;
            // Motion is stored for a table as a whole, so the neighbour decides how the odd record
            // is treated. The record of the case "below_thresholds" gets no motion entry beside
            // the still record, but does get one beside the mover; settling has to follow the same
            // rule.
            sample.transforms[entity(1)] = record(pose(5, 5, 5, 20));
            if (withMover)
                sample.transforms[entity(1)].linearVelocity = {0, -9.81, 0};
            sample.transforms[entity(2)] = odd;
            const auto payload = Packing::pack(sample, nullptr);
            QvSimulationSample back;
            Packing::unpack(*payload, back);
            // Settling works in place and takes the payload that was packed from this very sample.
            // It is given a copy, so that the sample and the unpacked result stay as they are.
            QvSimulationSample settled = sample;
            Packing::settle(settled, *payload);
            EXPECT_TRUE(sameTable(settled.transforms, back.transforms));
        }
    }
}

// A writer that goes on from the frame it stored settles its sample instead of unpacking the frame again.
TEST(Packing, ASettledSampleIsWhatUnpackingItsPayloadGivesBack) {
    // The entities cover the different kinds of record: entity 2 is rounded by packing, entity 3
    // is scaled and kept whole, and entity 4 moves, which gives the table its motion entries.
    QvSimulationSample sample = simulated(5);
    sample.transforms.at(entity(2)).matrix =
        Matrix4d::rotationX(Quorvel::Math::Rad<double>{0.3}) * Matrix4d::translation({0.1, 0, 0});
    sample.transforms.at(entity(3)).matrix = Matrix4d::scaling({2, 1, 1});
    sample.transforms.at(entity(4)).linearVelocity = {0.1, -9.81, 1e-20};
    sample.transforms.at(entity(4)).motionExtras = {0.1f, 0, 0, 0, 0, 1e-7f};
    // This list is two points over the cap of 65535, and its only point with a position of its own
    // is the last, at index 65536. Settling has to cut the list to the same length as packing did,
    // so that point must vanish.
    std::vector<QvContactPointInfo> many(65537);
    many.back().position = {0.1, 0.2, 0.3};
    sample.contacts[entity(1)] = many;
    sample.contacts[entity(2)] = {};
    // Each value here is changed by narrowing or is hard to compare: 1e-300 becomes 0, -1e39 is
    // outside the range of a float, 1/3 is rounded, -0.0 has a sign to keep, NaN does not equal
    // itself, and the flags have bit 8 set.
    QvContactPointInfo odd;
    odd.position = {0.1, 1e-300, -1e39};
    odd.normal = {1.0 / 3.0, 0, -0.0};
    odd.impulse = {std::nan(""), 2, 3};
    odd.flags = 0x1f9;
    odd.reserved = 3;
    sample.contacts[entity(3)] = {odd, QvContactPointInfo{}};
    sample.rigidStates[entity(1)] = {true, false};
    sample.rigidStates[entity(5)] = {false, true};
    QvComComponent com;
    com.mass = 0.1;
    sample.coms[entity(2)] = com;
    sample.clusterTransforms[entity(9)].pieceTransforms.resize(2);
    sample.clusterTransforms[entity(9)].pieceTransforms[1].matrix =
        Matrix4d::rotationY(Quorvel::Math::Rad<double>{0.1});
    sample.clusterTransforms[entity(9)].brokenConstraints = {true, false, true};

    // The order of the two rounds matters. The second one overwrites the moving record in the
    // outer sample and does not restore it, so with the still round first both rounds would run
    // without motion.
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still ? "still" : "moving");
        if (still)
            sample.transforms.at(entity(4)) = record(pose(1, 2, 3));
        const auto payload = Packing::pack(sample, nullptr);
        QvSimulationSample back;
        Packing::unpack(*payload, back);
        QvSimulationSample settled = sample;
        Packing::settle(settled, *payload);
        EXPECT_TRUE(sameTable(settled.transforms, back.transforms));
        EXPECT_TRUE(sameTable(settled.rigidStates, back.rigidStates));
        EXPECT_TRUE(sameTable(settled.coms, back.coms));
        EXPECT_TRUE(sameClusters(settled.clusterTransforms, back.clusterTransforms));
        ASSERT_EQ(settled.contacts.size(), back.contacts.size());
        for (const auto& [key, list] : back.contacts) {
            const auto& mine = settled.contacts.at(key);
            ASSERT_EQ(mine.size(), list.size());
            if (!list.empty()) {
                // Bytes are compared because NaN never equals itself and -0.0 equals 0.0, so a
                // comparison of values would fail on the first and miss the second. Empty lists
                // are skipped since their data pointer may be null, which memcmp does not allow
                // even for a length of zero.
                EXPECT_EQ(std::memcmp(mine.data(), list.data(), list.size() * sizeof(QvContactPointInfo)), 0);
            }
        }
    }
}

// Unpacking over a sample that holds a payload unpacked reads only the tables not shared with that payload, and
// gives what unpacking gives, whichever table changed (the centres of mass, which their system stores anew after the
// read-back, the case it is for) and when a table went empty.
TEST(Packing, UnpackingOverAnUnpackedPayloadIsUnpacking) {
    // Each table of the base has entries, so that every edit below leaves other tables to be
    // shared and a table can also go from filled to empty.
    QvSimulationSample base = simulated(4);
    base.transforms.at(entity(2)).linearVelocity = {0.5, 0, 0};
    base.contacts[entity(1)] = {QvContactPointInfo{}};
    base.restingContacts[entity(2)] = {QvContactPointInfo{}, QvContactPointInfo{}};
    base.rigidStates[entity(1)] = {true, false};
    base.coms[entity(1)].mass = 2.0;
    base.clusterTransforms[entity(9)].pieceTransforms.resize(1);
    const auto stored = Packing::pack(base, nullptr);

    struct Case {
        const char* name;
        void (*change)(QvSimulationSample&);
    };
    const Case cases[] = {
        {"nothing", [](QvSimulationSample&) {}},
        {"transforms", [](QvSimulationSample& s) { s.transforms.at(entity(3)).matrix = pose(1, 2, 3); }},
        {"rigid states",
         [](QvSimulationSample& s) {
             s.rigidStates[entity(2)] = {false, true};
         }},
        {"contacts",
         [](QvSimulationSample& s) {
             s.contacts[entity(1)].front().impulse = {1, 0, 0};
         }},
        {"resting contacts", [](QvSimulationSample& s) { s.restingContacts.clear(); }},
        {"centres of mass", [](QvSimulationSample& s) { s.coms[entity(1)].mass = 3.0; }},
        {"clusters", [](QvSimulationSample& s) { s.clusterTransforms.clear(); }},
        {"a body less", [](QvSimulationSample& s) { s.transforms.erase(entity(4)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvSimulationSample changed = base;
        c.change(changed);
        // Packing over the stored payload is what makes unchanged tables the same objects in both
        // payloads. Unpacking over a sample depends on that identity to tell which tables it can
        // leave alone.
        const auto payload = Packing::pack(changed, stored);
        QvSimulationSample over;
        // The sample must already hold what the stored payload unpacks to. Shared tables are not
        // read again, so starting from the original sample would leave its unrounded values in
        // them.
        Packing::unpack(*stored, over);
        Packing::unpackOver(*payload, *stored, over);
        QvSimulationSample back;
        Packing::unpack(*payload, back);
        EXPECT_TRUE(sameTable(over.transforms, back.transforms));
        EXPECT_TRUE(sameTable(over.rigidStates, back.rigidStates));
        EXPECT_TRUE(sameTable(over.coms, back.coms));
        EXPECT_TRUE(sameClusters(over.clusterTransforms, back.clusterTransforms));
        // The same checks run for both contact tables through pointers to members. The resting
        // contacts matter in the case that clears them: the new payload has no such table, and the
        // entries unpacked earlier must go.
        for (const auto tables : {&QvSimulationSample::contacts, &QvSimulationSample::restingContacts}) {
            ASSERT_EQ((over.*tables).size(), (back.*tables).size());
            for (const auto& [key, list] : back.*tables) {
                const auto& mine = (over.*tables).at(key);
                ASSERT_EQ(mine.size(), list.size());
                if (!list.empty()) {
                    EXPECT_EQ(std::memcmp(mine.data(), list.data(), list.size() * sizeof(QvContactPointInfo)), 0);
                }
            }
        }
    }
}

// Packing while settling gives the payload packing gives, sharing what it shares, and the sample settling gives.
TEST(Packing, PackingWhileSettlingIsPackingThenSettling) {
    // The scaled record is kept whole, and a table with a whole record is not shared, so the
    // transform table is new in each case below. What can differ between the cases is whether the
    // contact table is shared.
    QvSimulationSample first = simulated(5);
    first.transforms.at(entity(3)).matrix = Matrix4d::scaling({2, 1, 1});
    first.transforms.at(entity(4)).linearVelocity = {0.1, -9.81, 1e-20};
    QvContactPointInfo point;
    point.position = {0.1, 1e-300, -1e39};
    point.normal = {1.0 / 3.0, 0, -0.0};
    point.flags = 0x1f9;
    first.contacts[entity(1)] = std::vector<QvContactPointInfo>(65537, point);
    first.contacts[entity(3)] = {point, QvContactPointInfo{}};
    first.rigidStates[entity(1)] = {true, false};
    QvSimulationSample moved = first;
    moved.transforms.at(entity(2)).matrix = pose(1, 2, 3, 40);
    // Only the lists are emptied and the keys stay, so this sample has a contact table made of
    // empty lists and not a missing one.
    QvSimulationSample noContacts = first;
    for (auto& [key, list] : noContacts.contacts)
        list.clear();
    const auto previous = Packing::pack(first, nullptr);
    const auto emptyPrevious = Packing::pack(noContacts, nullptr);
    // Contacts that are what unpacking the previous payload gives back.
    QvSimulationSample kept = first;
    Packing::settle(kept, *previous);
    QvSimulationSample keptMoved = kept;
    keptMoved.transforms.at(entity(2)).matrix = pose(1, 2, 3, 40);
    // One sample and the payload to pack it over, or null for none. The sample is held by pointer
    // because the cases share the large contact lists; the samples above outlive the loop.
    struct Case {
        const char* name;
        const QvSimulationSample* sample;
        std::shared_ptr<const QvSimulationPayload> previous;
    };
    const Case cases[] = {
        {"alone", &first, nullptr},
        {"unchanged", &first, previous},
        {"kept_contacts", &kept, previous},
        {"moved", &moved, previous},
        {"moved_kept_contacts", &keptMoved, previous},
        {"no_contacts", &noContacts, emptyPrevious},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto packed = Packing::pack(*c.sample, c.previous);
        QvSimulationSample settled = *c.sample;
        Packing::settle(settled, *packed);
        // Packing while settling changes the sample it is given, so each case works on its own
        // copy. The sample called first serves two cases, and the second would otherwise start
        // from settled values.
        QvSimulationSample mine = *c.sample;
        const auto payload = Packing::packSettled(mine, c.previous);
        ASSERT_TRUE(payload);
        // What is shared is not written down as an expected value but taken from plain packing:
        // whenever that hands back an earlier object, this must too, and whenever it makes a new
        // one, so must this.
        EXPECT_EQ(payload == c.previous, packed == c.previous);
        if (c.previous) {
            EXPECT_EQ(payload->transforms == c.previous->transforms, packed->transforms == c.previous->transforms);
            EXPECT_EQ(payload->contacts == c.previous->contacts, packed->contacts == c.previous->contacts);
        }
        QvSimulationSample back;
        Packing::unpack(*payload, back);
        QvSimulationSample expected;
        Packing::unpack(*packed, expected);
        // Two results are held against the same expectation: what the new payload unpacks to, and
        // the sample that was settled on the way. A slip in only one of the two outputs would
        // otherwise pass unnoticed.
        for (const QvSimulationSample* sample : {&back, &mine}) {
            EXPECT_TRUE(sameTable(sample->transforms, expected.transforms));
            EXPECT_TRUE(sameTable(sample->rigidStates, expected.rigidStates));
            ASSERT_EQ(sample->contacts.size(), expected.contacts.size());
            for (const auto& [key, list] : expected.contacts) {
                const auto& got = sample->contacts.at(key);
                ASSERT_EQ(got.size(), list.size());
                if (!list.empty()) {
                    EXPECT_EQ(std::memcmp(got.data(), list.data(), list.size() * sizeof(QvContactPointInfo)), 0);
                }
            }
        }
        EXPECT_TRUE(sameTable(mine.transforms, settled.transforms));
    }
}

// Values for one record of a table and whether the table must then count as moving. The extra
// value goes into the first motion extra.
struct MotionCase {
    const char* name;
    Vector3d linear;
    float extra;
    bool moves;
};

// The query and the packing must agree on what motion is, so both are asked about the same table.
// Only the last of the three records is edited, so a search that gave up after the first still
// record would miss it.
TEST(Packing, ATableHasMotionWhenAnyRecordMoves) {
    const MotionCase cases[] = {
        {"still", {}, 0.0f, false},
        {"below", {-9e-15, 0, 0}, 9e-6f, false},
        {"linear_at", {0, 1e-14, 0}, 0.0f, true},
        {"extra_at", {}, -1e-5f, true},
        {"not_a_number", {0, 0, std::nan("")}, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvSimulationSample sample = simulated(3);
        sample.transforms.at(entity(3)).linearVelocity = c.linear;
        sample.transforms.at(entity(3)).motionExtras[0] = c.extra;
        EXPECT_EQ(Packing::hasMotion(sample.transforms), c.moves);
        EXPECT_EQ(!Packing::pack(sample, nullptr)->transforms->motions.empty(), c.moves);
    }
    EXPECT_FALSE(Packing::hasMotion(Quorvel::QvSampleTable<QvTransformComponent>{}));
}

} // namespace

// The resting contacts the physics backend carries between frames come back as they went in: single-precision
// values exactly, and the reserved field, which holds halves of an entity, whole.
TEST(Packing, RestingContactsComeBackBitForBit) {
    // The numbers are float literals stored in doubles, so they already have single-precision
    // values. Widened from 0.1f, the second position survives the round trip exactly, whereas a
    // plain 0.1 would come back as a slightly different number.
    QvSimulationSample sample = simulated(2);
    QvContactPointInfo first;
    first.position = {0.125f, -0.5f, 3.0e-3f};
    first.normal = {0.0, 1.0, 0.0};
    first.impulse = {2.5f, -0.25f, 1.0e-6f};
    // The value 0xfffe fills nearly all of the 16 bits, so any narrowing of this field would show.
    // The flags of a contact do lose bit 8 in packing; half of an entity kept here could not be
    // put together again after such a loss.
    first.reserved = 0xfffe;
    QvContactPointInfo second;
    second.position = {-0.0625f, 0.1f, 0.0};
    second.reserved = 0x0012;
    sample.restingContacts[entity(1)] = {first, second};
    QvSimulationSample back;
    Packing::unpack(*Packing::pack(sample, nullptr), back);
    ASSERT_EQ(back.restingContacts.at(entity(1)).size(), 2u);
    const QvContactPointInfo& a = back.restingContacts.at(entity(1))[0];
    const QvContactPointInfo& b = back.restingContacts.at(entity(1))[1];
    EXPECT_EQ(a.position, first.position);
    EXPECT_EQ(a.normal, first.normal);
    EXPECT_EQ(a.impulse, first.impulse);
    EXPECT_EQ(a.reserved, 0xfffe);
    EXPECT_EQ(b.position, second.position);
    EXPECT_EQ(b.reserved, 0x0012);
    EXPECT_TRUE(back.contacts.empty()) << "a table of its own";
}
