/*
 * Checks that computeMedian returns the middle value and leaves the caller's array sorted in
 * ascending order, with an empty array giving not-a-number.
 */
#include "foundation/math/median.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Quorvel::Math::computeMedian;

struct MedianCase {
    const char* name;
    std::vector<double> values;
    double median;
    std::vector<double> sorted;
};

class Median : public ::testing::TestWithParam<MedianCase> {};

TEST_P(Median, MiddleValueAndTheArraySortedInPlace) {
    // The parameter is const and computeMedian reorders its input, so it works on a copy.
    std::vector<double> values = GetParam().values;
    EXPECT_EQ(computeMedian(values.data(), values.size()), GetParam().median);
    EXPECT_EQ(values, GetParam().sorted);
}

// An even count averages the two middle values: 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
INSTANTIATE_TEST_SUITE_P(Samples, Median,
                         ::testing::Values(MedianCase{"odd", {3.0, 1.0, 2.0}, 2.0, {1.0, 2.0, 3.0}},
                                           MedianCase{"even", {4.0, 1.0, 3.0, 2.0}, 2.5, {1.0, 2.0, 3.0, 4.0}},
                                           MedianCase{"single", {-7.5}, -7.5, {-7.5}},
                                           MedianCase{
                                               "repeated", {5.0, 1.0, 5.0, 5.0, 2.0}, 5.0, {1.0, 2.0, 5.0, 5.0, 5.0}}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(Median, EmptyArrayIsNotANumber) {
    // Not-a-number compares unequal even to itself, so isnan is needed in place of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(computeMedian(nullptr, 0)));
}

} // namespace
