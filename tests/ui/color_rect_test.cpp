// The colour and rectangle helpers of the 2D layer against hand-computed values: packed colours truncate each
// channel alone, brightening keeps the hue and makes the colour opaque, and rectangles are strict at their edges.
#include "records/rect_records.h"

#include <quorvel/values.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The packed value holds alpha in the top byte, then blue, green and red in the lowest. In the
// first case green 0.5 x 255 = 127.5 is cut to 127 (7F), where rounding would give 80. The second
// covers input outside 0 to 1: -0.2 and NaN become 00, 2.0 becomes FF, and alpha 0.999 x 255 =
// 254.7 gives FE.
TEST(ColorHelpers, ToHexTruncatesEachChannelAlone) {
    const float nan = std::nanf("");
    struct Case {
        QvColor color;
        std::uint32_t packed;
    };
    const std::vector<Case> cases = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFF007FFFu},
        {{-0.2f, 2.0f, nan, 0.999f}, 0xFE00FF00u},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC996633u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvColor::toHex(c.color), c.packed) << std::hex << c.packed;
}

TEST(ColorHelpers, MultHelperScalesTheValueAndMakesTheColourOpaque) {
    struct Case {
        QvColor color;
        float factor;
        QvColor expected;
    };
    // The factor acts on the largest channel and the others keep their ratio to it. White times 3
    // stays at 1, so the result is capped, and black stays black under a factor of 4 although it
    // has no hue. In the case with blue above green the hue is 360 - 60 x 0.25 / 0.5 = 330.
    const std::vector<Case> cases = {
        {{0.25f, 0.5f, 0.25f, 0.3f}, 2.0f, {0.5f, 1.0f, 0.5f, 1.0f}},
        {{0.8f, 0.8f, 0.8f, 1.0f}, 0.5f, {0.4f, 0.4f, 0.4f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 0.0f}, 3.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0.5f, {0.5f, 0.5f, 0.5f, 1.0f}},
        // Red is the largest: hue 0 for green above blue, 360 - 60 x (b - g) / delta below it.
        {{0.5f, 0.25f, 0.0f, 1.0f}, 2.0f, {1.0f, 0.5f, 0.0f, 1.0f}},
        {{0.5f, 0.0f, 0.25f, 1.0f}, 1.0f, {0.5f, 0.0f, 0.25f, 1.0f}},
        // Blue is the largest: hue 240.
        {{0.1f, 0.1f, 0.4f, 1.0f}, 2.0f, {0.2f, 0.2f, 0.8f, 1.0f}},
        {{0.0f, 0.0f, 0.0f, 0.5f}, 4.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const QvColor result = c.color._multHelper(c.factor);
        SCOPED_TRACE(std::to_string(c.color.r) + " " + std::to_string(c.color.g) + " " + std::to_string(c.color.b));
        // Red, green and blue get a small tolerance for float arithmetic. Alpha must be exactly 1
        // whatever it was before, even 0.
        EXPECT_NEAR(result.r, c.expected.r, 1e-6f);
        EXPECT_NEAR(result.g, c.expected.g, 1e-6f);
        EXPECT_NEAR(result.b, c.expected.b, 1e-6f);
        EXPECT_EQ(result.a, 1.0f);
    }
}

TEST(RectHelpers, StrictContainmentAndIntersection) {
    const QvRect2D square{{0, 0}, {10, 10}};
    struct Point {
        ImVec2 point;
        bool inside;
    };
    for (const Point& p : std::vector<Point>{{{0, 5}, false},
                                             {{5, 5}, true},
                                             {{10, 5}, false},
                                             {{5, 0}, false},
                                             {{5, 10}, false},
                                             {{0.001f, 9.999f}, true}})
        EXPECT_EQ(square.contains(p.point), p.inside) << p.point.x << ", " << p.point.y;
    // With the corners swapped, a point would have to be above 10 and below 0 at once, so not even
    // the middle counts as inside.
    const QvRect2D inverted{{10, 10}, {0, 0}};
    EXPECT_FALSE(inverted.contains({5, 5}));

    struct Other {
        QvRect2D rect;
        bool intersects;
    };
    // Sharing an edge (x = 10 or x = 0) or just the corner (10, 10) is no intersection, while an
    // overlap of half a unit is, and so is a rectangle lying wholly inside.
    for (const Other& o : std::vector<Other>{{{{10, 0}, {20, 10}}, false},
                                             {{{9.5f, 9.5f}, {20, 20}}, true},
                                             {{{10, 10}, {20, 20}}, false},
                                             {{{-5, -5}, {0, 20}}, false},
                                             {{{2, 2}, {3, 3}}, true}}) {
        EXPECT_EQ(square.intersects(o.rect), o.intersects) << o.rect.topLeft.x << ", " << o.rect.topLeft.y;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(o.rect.intersects(square), o.intersects);
    }
    EXPECT_FALSE(QvRect2D{}.contains({0, 0})) << "a new rectangle is empty";
}

TEST(RectHelpers, SizeAndCenter) {
    // The second pair is the opposite corner, not a size: 6 - 2 = 4 wide, 8 - 4 = 4 high.
    const QvRect2D rect{{2, 4}, {6, 8}};
    EXPECT_EQ(rect.size().x, 4.0f);
    EXPECT_EQ(rect.size().y, 4.0f);
    EXPECT_EQ(rect.center().x, 4.0f);
    EXPECT_EQ(rect.center().y, 6.0f);
    // Near the largest float the stated form stays finite where the sum of the corners would overflow.
    const QvRect2D far{{3.0e38f, 0}, {3.2e38f, 1}};
    EXPECT_TRUE(std::isfinite(far.center().x));
    // Corner plus half the size is 3.0e38 + 0.1e38, whereas the corners add up to 6.2e38, beyond
    // the float limit of about 3.4e38.
    EXPECT_FLOAT_EQ(far.center().x, 3.1e38f);
}

} // namespace
