// Entity handles and the entity table: layout, reuse of released indices under new versions, hints.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using namespace Quorvel::Ecs;

struct Marker {
    int value{0};
};

// The version sits above the index, so a handle is version * 0x100000 + index: version 3 and index
// 5 give 0x300005. The cases cover both ends of each field, where a wrong shift or mask would let
// one spill into the other.
TEST(EntityHandle, SplitsIntoATwentyBitIndexAndATwelveBitVersion) {
    struct Case {
        std::uint32_t index, version, integral;
    };
    for (const Case& c : {Case{0, 0, 0x0}, Case{0, 1, 0x100000}, Case{5, 3, 0x300005}, Case{0xffffe, 0xffe, 0xffeffffe},
                          Case{0xfffff, 0xfff, 0xffffffff}}) {
        SCOPED_TRACE(c.integral);
        const QvEntity e = makeEntity(c.index, c.version);
        EXPECT_EQ(toIntegral(e), c.integral);
        EXPECT_EQ(indexOf(e), c.index);
        EXPECT_EQ(versionOf(e), c.version);
    }
    // The null handle combines both reserved values, so it has all 32 bits set.
    EXPECT_EQ(makeEntity(kNullIndex, kNullVersion), QvNull);
}

TEST(EntityTable, ReusesAReleasedIndexWithTheNextVersion) {
    Registry registry;
    const QvEntity first = registry.create();
    ASSERT_EQ(toIntegral(first), 0u);

    registry.destroy(first);
    const QvEntity second = registry.create();

    // Index 0 again, now at version 1, which sets the lowest bit above the index.
    EXPECT_EQ(toIntegral(second), 0x100000u);
    EXPECT_FALSE(registry.valid(first));
    EXPECT_TRUE(registry.valid(second));
    EXPECT_EQ(registry.alive(), 1u);
}

TEST(EntityTable, StartUpEntityMakesTheFirstSceneEntityReuseIndexZero) {
    Registry registry;
    // Uses up version 0 of index 0. Without it the first entity would have the integral value 0,
    // which is easily mistaken for "no entity".
    registry.destroy(registry.create());

    const QvEntity scene = registry.create();

    EXPECT_EQ(scene, makeEntity(0, 1));
    EXPECT_NE(toIntegral(scene), 0u);
    EXPECT_FALSE(registry.valid(static_cast<QvEntity>(0)));
}

TEST(EntityTable, ReusesReleasedIndicesLastReleasedFirst) {
    Registry registry;
    const QvEntity a = registry.create(), b = registry.create(), c = registry.create();
    // Released as a, c, b and handed out as b, c, a. Once the free list is empty, the next create
    // appends index 3 at version 0.
    registry.destroy(a);
    registry.destroy(c);
    registry.destroy(b);

    EXPECT_EQ(registry.create(), makeEntity(indexOf(b), 1));
    EXPECT_EQ(registry.create(), makeEntity(indexOf(c), 1));
    EXPECT_EQ(registry.create(), makeEntity(indexOf(a), 1));
    EXPECT_EQ(registry.create(), makeEntity(3, 0));
}

// Versions count up to 0xffe and never wrap (see version_retirement_test.cpp), so 0xfff is never handed out.
TEST(EntityTable, VersionsCountUpToFFEWithoutFFF) {
    Registry registry;
    QvEntity e = registry.create();
    std::vector<std::uint32_t> versions{versionOf(e)};
    // Index 0 serves versions 0 to 0xffe, which is 4095 handles. The loop makes 4098 more after
    // the first one, so the last four come from index 1 and end at version 3.
    for (int i = 0; i < 0x1002; ++i) {
        registry.destroy(e);
        e = registry.create();
        ASSERT_NE(versionOf(e), kNullVersion);
        versions.push_back(versionOf(e));
    }
    EXPECT_EQ(versions[0xffe], 0xffeu);
    EXPECT_EQ(indexOf(e), 1u) << "index 0 was retired at version 0xffe";
}

TEST(EntityTable, ReleasedSlotDoesNotValidateItsNextHandle) {
    Registry registry;
    const QvEntity e = registry.create();
    registry.destroy(e);

    // A released slot already stores the version of its next handle, so comparing versions is not
    // enough for valid: it also has to know that the slot is free.
    EXPECT_EQ(registry.current(0), makeEntity(0, 1));
    EXPECT_FALSE(registry.valid(registry.current(0)));
    EXPECT_FALSE(registry.valid(QvNull));
    // An index beyond the end of the table gives null instead of throwing.
    EXPECT_EQ(registry.current(7), QvNull);
}

struct HintCase {
    const char* name;
    // Brings the table into the state that the hinted create then meets.
    std::function<void(Registry&)> setUp;
    QvEntity hint;
    // The handle create(hint) gives, then those of the creates that follow.
    std::vector<QvEntity> created;
};

class Hint : public ::testing::TestWithParam<HintCase> {};

TEST_P(Hint, CreatesTheHintedHandleWhenItsIndexIsFree) {
    Registry registry;
    GetParam().setUp(registry);

    // Only the first create gets the hint. The plain ones after it reveal the order of the free
    // list that the hint left behind.
    std::vector<QvEntity> created{registry.create(GetParam().hint)};
    while (created.size() < GetParam().created.size()) {
        created.push_back(registry.create());
    }

    EXPECT_EQ(created, GetParam().created);
    EXPECT_TRUE(registry.valid(created.front()));
}

// Hinting index 3 in an empty table also adds indices 0, 1 and 2 to the free list in ascending
// order, so they come out as 2, 1, 0 before index 4 is appended. A hint whose index is in use, or
// which carries a reserved value, is ignored and the call acts like a plain create.
const HintCase kHints[] = {
    {"BeyondTheEndFreesTheSkippedIndicesHighestFirst",
     [](Registry&) {},
     makeEntity(3, 5),
     {makeEntity(3, 5), makeEntity(2, 0), makeEntity(1, 0), makeEntity(0, 0), makeEntity(4, 0)}},
    {"FreeIndexTakesTheHintedVersion",
     [](Registry& r) { r.destroy(r.create()); },
     makeEntity(0, 7),
     {makeEntity(0, 7), makeEntity(1, 0)}},
    {"FreeIndexInsideTheFreeListKeepsTheOthersInOrder",
     [](Registry& r) {
         const QvEntity a = r.create(), b = r.create(), c = r.create();
         // The free list now reads 2, 1, 0. Taking index 1 out of the middle has to link 2 to 0; a
         // broken link would lose index 0 or hand out index 1 twice.
         r.destroy(a);
         r.destroy(b);
         r.destroy(c);
     },
     makeEntity(1, 9),
     {makeEntity(1, 9), makeEntity(2, 1), makeEntity(0, 1), makeEntity(3, 0)}},
    {"LiveIndexFallsBackToCreate",
     [](Registry& r) { r.create(); },
     makeEntity(0, 4),
     {makeEntity(1, 0), makeEntity(2, 0)}},
    {"NullFallsBackToCreate", [](Registry&) {}, QvNull, {makeEntity(0, 0)}},
    {"ReservedVersionFallsBackToCreate", [](Registry&) {}, makeEntity(2, kNullVersion), {makeEntity(0, 0)}},
};

INSTANTIATE_TEST_SUITE_P(EntityTable, Hint, ::testing::ValuesIn(kHints),
                         [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

TEST(EntityTable, AliveCountsOnlyLiveEntities) {
    Registry registry;
    const QvEntity a = registry.create();
    // The hint also creates the free slots 1 to 3, which must not be counted as alive.
    registry.create(makeEntity(4, 0));
    EXPECT_EQ(registry.alive(), 2u);
    registry.destroy(a);
    EXPECT_EQ(registry.alive(), 1u);
}

TEST(EntityTable, ReleaseFreesAnEntityWithoutComponents) {
    Registry registry;
    const QvEntity e = registry.create();
    registry.emplace<Marker>(e);
    // Unlike destroy, release does not remove components itself, so it refuses while one is left.
    EXPECT_THROW(registry.release(e), std::logic_error);
    registry.remove<Marker>(e);

    registry.release(e);

    EXPECT_FALSE(registry.valid(e));
    EXPECT_EQ(registry.create(), makeEntity(0, 1));
}

TEST(EntityTable, RunsOutOfIndicesWithAnException) {
    Registry registry;
    // The loop takes every index below the reserved one, so the next create has none to give. The
    // failed call must leave the count of live entities unchanged.
    for (std::uint32_t i = 0; i < kNullIndex; ++i) {
        registry.create();
    }
    EXPECT_EQ(registry.current(kNullIndex - 1), makeEntity(kNullIndex - 1, 0));
    EXPECT_THROW(registry.create(), std::length_error);
    EXPECT_EQ(registry.alive(), kNullIndex);
}

} // namespace
