/*
 * Compares the dense id set with std::set over a long random run of inserts and erases, then
 * checks iteration and lookups at hand-picked ids.
 */
#include "foundation/graph/dense_id_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using Ids = std::vector<QvDenseIdSet::Id>;

namespace {

TEST(DenseIdSet, BehavesLikeAnOrderedSet) {
    // The fixed seed makes a failing step repeatable. With 300 ids over 5000 steps, repeated
    // inserts and erases of absent ids turn up as well.
    std::mt19937 random(7);
    QvDenseIdSet set;
    std::set<QvDenseIdSet::Id> model;
    for (int step = 0; step < 5000; ++step) {
        const QvDenseIdSet::Id id = random() % 300;
        if (random() % 3 == 0)
            EXPECT_EQ(set.erase(id), model.erase(id) == 1);
        else
            EXPECT_EQ(set.insert(id), model.insert(id).second);
        ASSERT_EQ(Ids(set.begin(), set.end()), Ids(model.begin(), model.end())) << "step " << step;
        ASSERT_EQ(set.size(), model.size());
        EXPECT_EQ(set.contains(id), model.contains(id));
    }
}

TEST(DenseIdSet, IteratesAcrossWordBoundariesAndEmptyWords) {
    QvDenseIdSet set;
    // Inserted out of order to show that iteration sorts; 63/64 and 127/128 sit on either side of
    // a 64-bit word boundary, and 640 leaves empty words before it.
    for (const QvDenseIdSet::Id id : {640u, 64u, 63u, 0u, 128u, 127u})
        set.insert(id);
    EXPECT_THAT(set, ::testing::ElementsAre(0, 63, 64, 127, 128, 640));
    set.erase(640);
    EXPECT_THAT(set, ::testing::ElementsAre(0, 63, 64, 127, 128));
    EXPECT_FALSE(set.contains(100000));
    EXPECT_FALSE(set.erase(100000));
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(set.begin() == set.end());
}

} // namespace
