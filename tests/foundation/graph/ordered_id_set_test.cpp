/*
 * Runs random inserts and erases on QvOrderedIdSet beside a plain vector and compares the full
 * contents after every step. Fixed tests then pin the refusal of id 0 and the place of an id that
 * returns.
 */
#include "foundation/graph/ordered_id_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using Ids = std::vector<QvOrderedIdSet::Id>;

namespace {

// Sizes below and above the point where the set starts to keep an index.
class OrderedIdSetTest : public ::testing::TestWithParam<int> {};

TEST_P(OrderedIdSetTest, BehavesLikeAnInsertionOrderedList) {
    std::mt19937 random(GetParam());
    QvOrderedIdSet set;
    Ids model;
    for (int step = 0; step < 20 * GetParam(); ++step) {
        // Ids run from 1 to twice the parameter, so 4 gives 80 steps over ids 1 to 8 and repeats
        // are frequent. Zero, which the set refuses, never comes up.
        const QvOrderedIdSet::Id id = 1 + random() % (2 * GetParam());
        const bool present = std::find(model.begin(), model.end(), id) != model.end();
        if (random() % 3 == 0) {
            EXPECT_EQ(set.erase(id), present);
            std::erase(model, id);
        } else {
            EXPECT_EQ(set.insert(id), !present);
            if (!present)
                model.push_back(id);
        }
        // Stops at the first difference, since later steps would only repeat it.
        ASSERT_EQ(set.toVector(), model) << "step " << step;
        ASSERT_EQ(set.size(), model.size());
        EXPECT_EQ(set.contains(id), std::find(model.begin(), model.end(), id) != model.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OrderedIdSetTest, ::testing::Values(4, 16, 17, 200));

TEST(OrderedIdSet, ZeroIsNeverAMember) {
    QvOrderedIdSet set;
    EXPECT_FALSE(set.insert(0));
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(set.erase(0));
    EXPECT_TRUE(set.empty());
}

TEST(OrderedIdSet, AnErasedIdComesBackAtTheEnd) {
    QvOrderedIdSet set;
    for (const QvOrderedIdSet::Id id : {5, 3, 9})
        set.insert(id);
    set.erase(5);
    set.insert(5);
    EXPECT_THAT(set.toVector(), ::testing::ElementsAre(3, 9, 5));
}

} // namespace
