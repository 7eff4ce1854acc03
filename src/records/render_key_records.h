// The keys of a viewport's draw lists (technique, layer), the lighting model of shaded items and the viewport's
// environment.
#pragma once

#include <cstdint>

enum class QvLightingModel : std::int16_t {
    kPhong = 0,
    kPBR = 1,
    kMatcap = 2,
};

enum class QvRenderTechnique : std::int16_t {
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
