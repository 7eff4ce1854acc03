// The finite test of the draw lists: a value that is not finite anywhere in an item or a polyline refuses it,
// whatever its place among the values tested together; the extremes of the finite values pass.
#include "render/finite_items.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;

// The value is held as a double and narrowed by the setters of float fields, so one table serves
// both widths.
struct Value {
    const char* label;
    double value;
    bool finite;
};

const std::vector<Value>& values() {
    using D = std::numeric_limits<double>;
    using F = std::numeric_limits<float>;
    // Both signs of NaN and infinity are listed, so a test on the bits has to disregard the sign.
    // The finite extremes are those of float, because they must stay finite after the narrowing;
    // the largest double would not.
    static const std::vector<Value> table = {
        {"quiet NaN", D::quiet_NaN(), false},
        {"negative NaN", -D::quiet_NaN(), false},
        {"signalling NaN", D::signaling_NaN(), false},
        {"+inf", D::infinity(), false},
        {"-inf", -D::infinity(), false},
        {"largest float", F::max(), true},
        {"lowest float", F::lowest(), true},
        {"smallest float subnormal", F::denorm_min(), true},
        {"-0", -0.0, true},
    };
    return table;
}

// Every place an item holds a number, by name, as a setter.
std::vector<std::pair<std::string, std::function<void(RenderItem&, double)>>> itemPlaces() {
    std::vector<std::pair<std::string, std::function<void(RenderItem&, double)>>> places;
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r) {
            const std::string at = "[" + std::to_string(c) + "][" + std::to_string(r) + "]";
            // The indices are captured by value because the setters are called long after these
            // loops have ended.
            places.emplace_back("transform" + at, [c, r](RenderItem& i, double v) { i.transform[c][r] = v; });
            places.emplace_back("previousTransform" + at,
                                [c, r](RenderItem& i, double v) { i.previousTransform[c][r] = v; });
        }
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            places.emplace_back("normalMatrix[" + std::to_string(c) + "][" + std::to_string(r) + "]",
                                [c, r](RenderItem& i, double v) { i.normalMatrix[c][r] = static_cast<float>(v); });
    places.emplace_back("color.r", [](RenderItem& i, double v) { i.color.r = static_cast<float>(v); });
    places.emplace_back("color.g", [](RenderItem& i, double v) { i.color.g = static_cast<float>(v); });
    places.emplace_back("color.b", [](RenderItem& i, double v) { i.color.b = static_cast<float>(v); });
    places.emplace_back("color.a", [](RenderItem& i, double v) { i.color.a = static_cast<float>(v); });
    places.emplace_back("thickness", [](RenderItem& i, double v) { i.thickness = static_cast<float>(v); });
    places.emplace_back("depthOffset", [](RenderItem& i, double v) { i.depthOffset = static_cast<float>(v); });
    for (std::size_t b = 0; b < 6; ++b)
        places.emplace_back("bounds[" + std::to_string(b) + "]",
                            [b](RenderItem& i, double v) { i.bounds[b] = static_cast<float>(v); });
    return places;
}

TEST(FiniteItems, AnItemIsRefusedForAnyValueThatIsNotFinite) {
    // The cases below change a single value of a default item, so their verdicts mean something
    // only if the default itself passes.
    ASSERT_TRUE(Render::isFinite(RenderItem{}));
    const auto places = itemPlaces();
    // The sum, 53, guards the table itself: both transforms, the normal matrix, the colour, the
    // two single floats and the bounds. A place lost from the list would otherwise go untested
    // without a failure.
    ASSERT_EQ(places.size(), 16u + 16u + 9u + 4u + 1u + 1u + 6u);
    for (const auto& [place, set] : places)
        for (const Value& v : values()) {
            // A fresh item for each case keeps a value set earlier from deciding the verdict.
            RenderItem item;
            set(item, v.value);
            EXPECT_EQ(Render::isFinite(item), v.finite) << place << " = " << v.label;
            // The check for items that keep the defaults' previous transform looks at every other place.
            EXPECT_EQ(Render::isFiniteStill(item), v.finite || place.starts_with("previousTransform"))
                << place << " = " << v.label;
        }
}

TEST(FiniteItems, ALineIsRefusedForAnyPointColourOrWidthThatIsNotFinite) {
    // One to nine points, so that the value falls on every place of the groups the points are tested in.
    for (std::size_t n = 1; n <= 9; ++n)
        for (std::size_t k = 0; k < 3 * n; ++k)
            for (const Value& v : values()) {
                Line line;
                line.points.assign(n, Math::Vector3f{1.0f, 2.0f, 3.0f});
                // Numbers the components across the points: value 7 is component 1 of point 2.
                line.points[k / 3][k % 3] = static_cast<float>(v.value);
                EXPECT_EQ(Render::isFinite(line), v.finite) << n << " points, value " << k << " = " << v.label;
            }
    for (const Value& v : values()) {
        for (int c = 0; c < 4; ++c) {
            Line line;
            // One finite point keeps the line from being empty, so a refusal can come only from
            // the colour channel under test.
            line.points = {{0.0f, 0.0f, 0.0f}};
            float* channels[] = {&line.color.r, &line.color.g, &line.color.b, &line.color.a};
            *channels[c] = static_cast<float>(v.value);
            EXPECT_EQ(Render::isFinite(line), v.finite) << "colour " << c << " = " << v.label;
        }
        Line line;
        line.points = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
        // The tested width is the last of three, so a check that stops after the first one or two
        // fails here.
        line.widths = {1.0f, 2.0f, static_cast<float>(v.value)};
        EXPECT_EQ(Render::isFinite(line), v.finite) << "width = " << v.label;
    }
    // A line without points or widths has nothing that could be refused and passes.
    EXPECT_TRUE(Render::isFinite(Line{}));
}

} // namespace
