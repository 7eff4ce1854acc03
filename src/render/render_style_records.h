// How the renderer's submit calls draw what scripts hand them: the draw-list keys (technique, layer), the
// lighting model of shaded items, the viewport's environment, and the style records by technique. The styles are
// plain values; a subclass adds the settings of its technique to the common four.
#pragma once

#include <quorvel/values.h>

#include <cstdint>

enum class QvLightingModel : std::int32_t {
    kPhong = 0,
    kPBR = 1,
    kMatcap = 2,
};

enum class QvRenderTechnique : std::int32_t {
    kShaded = 1,
    kLimits = 2,
    kWireframe = 4,
    kOutline = 8,
    kCombinedOutline = 16,
    kGhostFrames = 32,
    kImmediateFilled = 64,
};

enum class QvRenderLayer : std::int32_t {
    kInside = 0,
    kBehind = 1,
    kFront = 2,
};

enum class QvRenderEnvironment : std::int32_t {
    kConstant = 0,
    kGradient = 1,
    kEnvironmentMap = 2,
};

struct QvRenderStyle {
    QvRenderLayer layer{QvRenderLayer::kInside};
    QvColor color{1.0f, 1.0f, 1.0f, 1.0f};
    double thickness{1.0};
    double depthOffset{0.0};
};

struct QvWireframeStyle : QvRenderStyle {
    bool hiddenLines{false};
};

struct QvShadedStyle : QvRenderStyle {
    QvLightingModel lightingMode{QvLightingModel::kPhong};
    bool castShadow{true};
    bool receiveShadow{true};
    bool backfaceCulling{true};
};

struct QvFillStyle : QvRenderStyle {};

struct QvMatteStyle : QvRenderStyle {
    bool occlude{true};
};

struct QvStrokeStyle : QvRenderStyle {
    bool combined{false};
};
