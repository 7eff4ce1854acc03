// What a viewport's draw lists hold for one frame: render items (one mesh instance each) kept by technique and layer,
// and polylines kept by layer. The viewport kind emplaces both lists empty; the renderer's function set fills and
// empties them, the render driver reads them. Plain values, copied by value.
#pragma once

#include "records/render_key_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct RenderItem {
    // The built-in primitive an item shows; the render driver builds one mesh slot per value at start-up.
    enum PrimitiveType : std::uint16_t {
        kNone = 0,
        kBoxWireframe = 1,
        kBoxFilled = 2,
        kBoxOutline = 3,
        kBoxShaded = 4,
        kCylinderFilled = 10,
        kCylinderOutline = 11,
        kCylinderShaded = 12,
        kCircleWireframe = 13,
        kCircleFilled = 14,
        kSquareWireframe = 15,
        kSquareFilled = 16,
        kSquareShaded = 17,
        kAnnulusFilled = 18,
        kConeWireframe = 19,
        kConeFilled = 20,
        kConeOutline = 21,
        kConeShaded = 22,
        kSphereWireframe = 23,
        kSphereFilled = 24,
        kSphereOutline = 25,
        kSphereShaded = 26,
        kHuman = 27,
    };
    static constexpr int kPrimitiveTypeCount = 28;

    // Provided, so that an item made in place in a list is not zero-filled before its fields take their defaults.
    RenderItem() noexcept {}

    // The render driver's mesh slot; -1 draws nothing.
    std::int32_t meshIndex{-1};
    // A line mesh, drawn `thickness` pixels wide and not at all at 0 or less.
    std::uint16_t isLine{1};
    PrimitiveType primitiveType{kNone};
    std::uint16_t lit{1};
    // Inverse transpose of the rotation-and-scale part of transform.
    Quorvel::Math::Matrix3<float> normalMatrix;
    Quorvel::Math::Matrix4<double> transform;
    Quorvel::Math::Matrix4<double> previousTransform;
    float thickness{1.0f};
    QvColor color{0.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t outlineGroup{0};
    std::int32_t ghostGroup{0};
    bool matte{false};
    bool occlude{true};
    bool flat{false};
    bool castShadow{true};
    bool receiveShadow{true};
    float depthOffset{0.0f};
    QvEntity entity{QvNull};
    // World space: minimum x, y, z, then maximum x, y, z.
    std::array<float, 6> bounds{};
    // Carried only: where an item is drawn is the layer key it is stored under.
    QvRenderLayer layer{QvRenderLayer::kInside};

    // Batches are sorted by mesh, so that consecutive items share one.
    friend bool operator<(const RenderItem& a, const RenderItem& b) { return a.meshIndex < b.meshIndex; }
};

struct Line {
    std::vector<Quorvel::Math::Vector3f> points;
    QvColor color{};
    // Pixels, used when widths is empty.
    std::int32_t thickness{1};
    std::vector<float> widths;
};

using QvRenderItemLists =
    std::unordered_map<QvRenderTechnique, std::unordered_map<QvRenderLayer, std::vector<RenderItem>>>;
using QvRenderLineLists = std::unordered_map<QvRenderLayer, std::vector<Line>>;
