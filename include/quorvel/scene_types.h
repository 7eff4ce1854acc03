// The scene enumerations and graph ids that the scene and property entry points take and give back.
#pragma once

#include <cstdint>

// The property record of the core; hosts only hold pointers to it and pass them back.
struct QvProperty;

// Dependency-graph and scene-graph node ids start at 1; 0 never names a node and stands for "no node".
using QvNodeId = std::uint64_t;

enum QvGraphType : std::uint16_t {
    kSceneGraph = 0,
    kDependencyGraph = 1,
};

// The mirror planes of the symmetry search: world axes, or the axes of the marker's origin.
enum QvSymmetryAxis : std::int32_t {
    kWorldX = 0,
    kWorldY = 1,
    kWorldZ = 2,
    kOriginX = 3,
    kOriginY = 4,
    kOriginZ = 5,
    // Use the axis stored in the symmetry settings.
    kSymmetryAxisLast = 6,
};

enum class QvSelectionState : std::uint16_t {
    kUnselected = 0,
    kLead = 1,
    kActive = 2,
    kActiveChild = 3,
};
