// Collision-group numbers: fresh ones first, released ones after, never one held twice, an error when none is left.
#include "physics/collision_groups.h"

#include "foundation/registry/globals.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <set>

using namespace Quorvel;

TEST(CollisionGroups, NumbersStayUniqueWithinTheirRangeUntilExhausted) {
    QvGlobals->ctx().insert_or_assign<QvCollisionGroupNumbers>();
    EXPECT_EQ(CollisionGroups::allocate(), 10);
    EXPECT_EQ(CollisionGroups::allocate(), 11);
    CollisionGroups::release(10);
    // A fresh number before a released one, so a deleted group's members keep no stale partner for long.
    EXPECT_EQ(CollisionGroups::allocate(), 12);
    std::set<std::int32_t> held{11, 12};
    for (int i = 13; i <= 255; ++i)
        EXPECT_TRUE(held.insert(CollisionGroups::allocate()).second);
    // Only the released 10 is left.
    EXPECT_EQ(CollisionGroups::allocate(), 10);
    CollisionGroups::release(300);
    CollisionGroups::release(7);
    QvTest::LogCapture log;
    EXPECT_EQ(CollisionGroups::allocate(), 0);
    EXPECT_TRUE(log.logged("Collision groups exhausted: every number from 10 to 255 is in use"));
    CollisionGroups::release(200);
    CollisionGroups::release(200);
    EXPECT_EQ(CollisionGroups::allocate(), 200);
    EXPECT_EQ(CollisionGroups::allocate(), 0);
}
