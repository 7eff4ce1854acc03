// The collision rule over two shapes' filter words, as a table.
#include "physics/bullet/filter_shader.h"

#include <gtest/gtest.h>

using namespace Quorvel;

TEST(FilterShader, TheRuleAsATable) {
    struct Case {
        const char* what;
        // The third word is the group and the fourth the flags: 0x10800 and 0x800 differ only in
        // bit 16, part of the scene tag.
        FilterData a, b;
        // Set by groups and scene tags alone, so a pair that is merely inactive expects false here
        // and still does not collide.
        bool ignore;
        // Needs a pair that is not ignored and 0x800 on both sides; one side with only 0x400 is
        // enough to prevent it.
        bool collide;
    };
    const Case cases[] = {
        {"same non-zero group", {0, 0, 7, 0x800}, {0, 0, 7, 0x800}, true, false},
        {"different groups", {0, 0, 7, 0x800}, {0, 0, 8, 0x800}, false, true},
        {"no groups", {0, 0, 0, 0x800}, {0, 0, 0, 0x800}, false, true},
        {"group only on one side", {0, 0, 0, 0x800}, {0, 0, 5, 0x800}, false, true},
        {"CCD asked but not collide-active", {0, 0, 0, 0x400}, {0, 0, 0, 0x800}, false, false},
        {"collide-active and CCD", {0, 0, 0, 0xc00}, {0, 0, 0, 0x800}, false, true},
        {"different scene tags", {0, 0, 0, 0x10800}, {0, 0, 0, 0x800}, true, false},
        {"same scene tags", {0, 0, 0, 0x30800}, {0, 0, 0, 0x30800}, false, true},
        {"neither active", {0, 0, 0, 0}, {0, 0, 0, 0}, false, false},
        {"words 0 and 1 are not read", {9, 9, 0, 0x800}, {3, 1, 0, 0x800}, false, true},
    };
    for (const Case& c : cases) {
        // Both orders are asked because the answer must not depend on which shape comes first, as
        // with group 0 against 5.
        EXPECT_EQ(ignoreCollision(c.a, c.b), c.ignore) << c.what;
        EXPECT_EQ(ignoreCollision(c.b, c.a), c.ignore) << c.what;
        EXPECT_EQ(FilterShader(c.a, c.b), c.collide) << c.what;
        EXPECT_EQ(FilterShader(c.b, c.a), c.collide) << c.what;
    }
    EXPECT_TRUE(isCollideActive({0, 0, 0, 0x800}));
    EXPECT_FALSE(isCollideActive({0, 0, 0, 0x400}));
}
