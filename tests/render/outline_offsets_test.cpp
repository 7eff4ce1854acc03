// The outline rings and their packed table: list lengths, the instance counts limited to the table's rows, the
// texels, and the single-offset widths of the line and circle generators.
#include "render/outline_offsets.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel::Renderer3D::Backend;

TEST(OutlineOffsets, SquareRingsCoverTheRingWithoutCorners) {
    const auto sets = squareOutlineOffsets();
    ASSERT_EQ(sets.size(), 20u);
    for (int r = 1; r <= 20; ++r) {
        SCOPED_TRACE(r);
        const auto& set = sets[std::size_t(r - 1)];
        EXPECT_EQ(set.size(), std::size_t(16 * r - 8));
        std::set<std::pair<int, int>> distinct;
        for (const auto& o : set) {
            EXPECT_EQ(std::max(std::abs(o[0]), std::abs(o[1])), r);
            EXPECT_FALSE(std::abs(o[0]) == r && std::abs(o[1]) == r) << "no corner";
            distinct.insert({o[0], o[1]});
        }
        EXPECT_EQ(distinct.size(), std::size_t(8 * r - 4)) << "each of the ring's 8r - 4 non-corner offsets twice";
    }
}

TEST(OutlineOffsets, CountsAreLimitedToTheTableRows) {
    struct Case {
        int thickness;
        std::uint64_t count;
    };
    // 16t - 8 copies, but the table holds 128 rows: from 9 pixels on only those are drawn.
    for (const Case& c : {Case{1, 8}, Case{2, 24}, Case{0, 8}, Case{-5, 8}, Case{8, 120}, Case{9, 128}, Case{20, 128},
                          Case{100, 128}}) {
        SCOPED_TRACE(c.thickness);
        EXPECT_EQ(getOutlineOffsetsCount(c.thickness), c.count);
    }
    EXPECT_EQ(squareOutlineOffsets()[19].size(), 312u) << "the list of thickness 20 itself is complete";
}

TEST(OutlineOffsets, PackedTable) {
    const auto& table = getPackedOutlineOffsetData();
    ASSERT_EQ(table.size(), 32768u);
    EXPECT_EQ(table[0], -1) << "thickness 1, entry 0 is (-1, 0)";
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[256], -1) << "entry 1 of thickness 1 is (-1, 0) again";
    EXPECT_EQ(table[257], 0);
    // Thickness 20, entry 127: j = -19 + 127 / 8 = -4, the last of its eight, (-j, r).
    EXPECT_EQ(table[19 * 2 + 127 * 256], 4);
    EXPECT_EQ(table[19 * 2 + 127 * 256 + 1], 20);
    for (int row = 0; row < 128; ++row)
        for (int column = 20; column < 128; ++column)
            ASSERT_EQ(table[std::size_t(column * 2 + row * 256)], 0) << "column " << column << " stays zero";
    // Rows past a thickness's list stay zero: thickness 1 has 8 entries.
    EXPECT_EQ(table[8 * 256], 0);
}

TEST(OutlineOffsets, NarrowWidthsGiveOneOffset) {
    for (const float width : {1.0f, 0.0f, -3.0f, NAN}) {
        SCOPED_TRACE(width);
        const auto line = generateLineOffsets(width);
        const auto circle = generateCircleOffsets(width);
        ASSERT_EQ(line.size(), 1u);
        ASSERT_EQ(circle.size(), 1u);
        EXPECT_EQ(line[0], (Quorvel::Math::Vector2f{0, 0}));
        EXPECT_EQ(circle[0], (Quorvel::Math::Vector2f{0, 0}));
    }
    // Width 4: h = 2, the points of the 5 x 5 grid within radius 2.
    EXPECT_EQ(generateCircleOffsets(4.0f).size(), 13u);
}

TEST(OutlineOffsets, CircularRingsSkipTheCentreAndRepeats) {
    const auto sets = circularOutlineOffsets();
    ASSERT_EQ(sets.size(), 20u);
    EXPECT_EQ(sets[0][0], (Quorvel::Math::Vector2i{1, 0}));
    for (const auto& set : sets) {
        std::set<std::pair<int, int>> distinct;
        for (const auto& o : set) {
            EXPECT_FALSE(o[0] == 0 && o[1] == 0);
            distinct.insert({o[0], o[1]});
        }
        EXPECT_GE(distinct.size(), 8u);
    }
}

} // namespace
