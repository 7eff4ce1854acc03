// A slot's version never wraps: a handle kept while its slot was reused 4,095 times must not come back to life as
// the slot's next entity, so the slot is retired instead.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace Quorvel::Ecs;

// Takes index 0 through every version it has; the registry holds nothing afterwards. The handle of version 0 back.
QvEntity useUpIndexZero(Registry& registry) {
    const QvEntity first = registry.create();
    QvEntity e = first;
    while (versionOf(e) < kLastVersion) {
        registry.destroy(e);
        e = registry.create();
    }
    registry.destroy(e);
    return first;
}

TEST(VersionRetirement, AStaleHandleNeverNamesALaterEntity) {
    Registry registry;
    const QvEntity kept = registry.create();
    registry.destroy(kept);
    for (int reuse = 0; reuse < 3 * 0x1000; ++reuse) {
        const QvEntity e = registry.create();
        ASSERT_NE(e, kept) << "after " << reuse << " reuses";
        ASSERT_FALSE(registry.valid(kept)) << "after " << reuse << " reuses";
        registry.destroy(e);
    }
}

TEST(VersionRetirement, ARetiredIndexIsNeitherReusedNorCounted) {
    Registry registry;
    const QvEntity first = useUpIndexZero(registry);

    EXPECT_EQ(registry.alive(), 0u);
    EXPECT_EQ(registry.current(0), QvNull);
    EXPECT_EQ(registry.create(), makeEntity(1, 0));
    EXPECT_EQ(registry.create(first), makeEntity(2, 0)) << "a hint at a retired index is an ordinary create";
    EXPECT_EQ(registry.create(makeEntity(0, 7)), makeEntity(3, 0));
    EXPECT_EQ(registry.alive(), 3u);
    EXPECT_FALSE(registry.valid(first));
}

TEST(VersionRetirement, ClearingRetiresAnEntityAtItsLastVersion) {
    Registry registry;
    QvEntity e = registry.create();
    while (versionOf(e) < kLastVersion) {
        registry.destroy(e);
        e = registry.create();
    }
    registry.create();

    registry.clear();

    EXPECT_EQ(registry.alive(), 0u);
    EXPECT_EQ(registry.current(0), QvNull);
    EXPECT_EQ(registry.create(), makeEntity(1, 1));
    EXPECT_EQ(registry.create(), makeEntity(2, 0));
}

} // namespace
