// A viewport entity's records. QvViewportComponent holds the connected camera, the layout node and pixel rectangle
// that the interface and the window function set write, and the display settings that the viewport kind's compute
// copies from its properties. QvViewportRenderComponent holds what the renderer last computed for it (projection,
// render rectangle, depth offset, world box of the view frustum); QvViewportSurfaceCacheComponent the rendered
// surfaces the renderer keeps for it.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/render_types.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstdint>
#include <unordered_map>

namespace Yoga {
class Node;
}

struct QvViewportComponent {
    // The camera connected into the viewport's "cameraState"; null when none, or when what feeds it is no camera.
    QvEntity camera{QvNull};
    // Not owned.
    Yoga::Node* layoutNode{nullptr};
    // Pixels within the window, from its top-left corner.
    Quorvel::Math::Vector2i position{0, 0};
    Quorvel::Math::Vector2i size{0, 0};
    // 0 Phong, 1 PBR, 2 Matcap.
    std::int16_t lightingModel{0};
    std::int32_t lightSize{0};
    double maxRayCountMillions{0.0};
    bool denoiseImage{false};
    std::int32_t denoiseIterations{0};
    double pbrRoughness{0.0};
    double pbrMetallic{0.0};
    double lightAmbientStrength{0.0};
    double lightSpecularStrength{0.0};
    double lightDiffuseStrength{0.0};
    double exposure{1.0};
    Quorvel::Math::Vector3f lightDirection{0.0f, 0.0f, 0.0f};
    QvColor lightColor{};
    // 0 AgX, 1 Reinhard, 2 Hable, 3 Linear.
    std::int32_t tonemap{0};
    // 0 Constant, 1 Gradient, 2 Environment Map.
    std::int32_t environment{0};
    QvColor backgroundColor{};
    QvColor backgroundSky{};
    QvColor backgroundHorizon{};
    QvColor backgroundGround{};
    std::int32_t gridSubdivisions{2};
    bool gridChecker{false};
    bool drawShadows{false};
    bool drawSSAO{false};
    bool drawShaded{false};
    bool drawAnimationShaded{false};
    bool drawAnimationOutline{false};
    bool drawDefaultMaterial{false};
    bool smoothShading{false};
    bool lightFollowsCamera{false};
    bool drawHCoM{false};
    bool drawHCoMTrail{false};
    bool drawHCoMLinearMomentum{false};
    bool drawHCoMAngularMomentum{false};
};

struct QvViewportRenderComponent {
    // Column-major, GL-style clip space (depth -1 at the near plane, y up); the GPU layer converts for itself.
    Quorvel::Math::Matrix4<double> projection;
    Quorvel::Math::Vector2i size{0, 0};
    Quorvel::Math::Vector2i position{0, 0};
    float depthOffset{0.0f};
    QvBoundingBox frustumBounds{};
};

struct QvViewportSurfaceCacheComponent {
    std::unordered_map<QvSceneSurfaceType, QvSceneSurface> surfaces;
};
