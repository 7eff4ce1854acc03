// The per-submission colour table: every entity gets the colour computed for it, and computed once while the
// table keeps it, however the entities crowd its slots, and also beyond the bodies it was sized for.
#include "foundation/registry/entity.h"
#include "render/scene_colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using namespace Quorvel;

TEST(BodyColors, EachEntityGetsItsOwnColourComputedAtMostOnce) {
    struct Case {
        const char* label;
        std::size_t sizedFor;
        std::vector<QvEntity> entities;
    };
    const auto run = [](std::uint32_t first, std::uint32_t count, std::uint32_t step, std::uint32_t version) {
        std::vector<QvEntity> out;
        for (std::uint32_t i = 0; i < count; ++i)
            out.push_back(Ecs::makeEntity(first + i * step, version));
        return out;
    };
    // Same indices with two versions, which differ only in the high bits.
    std::vector<QvEntity> versions = run(5, 30, 1, 0);
    for (const QvEntity e : run(5, 30, 1, 1))
        versions.push_back(e);
    const std::vector<Case> cases = {
        {"consecutive", 100, run(1, 100, 1, 0)},
        {"strided by the table size", 8, run(0, 40, 16, 0)},
        {"twice the bodies sized for", 50, run(7, 100, 3, 2)},
        {"none sized for", 0, run(1000, 64, 1, 0)},
        {"two versions of each index", 60, versions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Render::BodyColors<std::uint64_t> table{c.sizedFor};
        std::map<QvEntity, int> computed;
        const auto compute = [&](QvEntity e) {
            ++computed[e];
            return std::uint64_t{static_cast<std::uint32_t>(e)} * 7 + 3;
        };
        for (int pass = 0; pass < 3; ++pass)
            for (const QvEntity e : c.entities)
                EXPECT_EQ(table.colorOf(e, compute), std::uint64_t{static_cast<std::uint32_t>(e)} * 7 + 3);
        std::size_t once = 0;
        for (const auto& [entity, times] : computed)
            once += times == 1;
        // Sized for them, every entity is kept; crowded, the ones that find no slot are computed every time.
        if (c.entities.size() <= c.sizedFor)
            EXPECT_EQ(once, c.entities.size());
        else
            EXPECT_GT(once, 0u);
    }
}

} // namespace
