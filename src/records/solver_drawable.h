// A solver's drawing settings, filled from the solver's properties of the same names when the solver reads its
// state from the host. The unnamed entries keep their place and defaults; what they stand for is the renderer's.
#pragma once

#include <quorvel/values.h>

#include <cstdint>

struct QvSolverDrawableComponent {
    float drawVelocityScale{1.0f};
    float drawLimitScale{1.0f};
    float drawLineWidth{1.0f};
    float reserved0{1.0f};
    float drawDepth{0.0f};
    bool drawShapes{true};
    bool drawConstraints{true};
    bool drawDrives{true};
    bool drawHierarchy{false};
    bool drawDestinations{false};
    bool drawVelocities{false};
    bool drawTrajectories{false};
    bool drawFields{true};
    bool drawGhosts{false};
    bool drawComs{false};
    bool reserved1{false};
    bool reserved2{false};
    bool drawContacts{false};
    bool drawBuffer{false};
    bool reserved3{false};
    bool drawPopulations{false};
    bool drawInertia{false};
    // 0 Never, 1 Selected, 2 Always.
    std::int16_t drawLimits{1};
    std::int32_t drawGhostsPast{3};
    std::int32_t drawGhostsFuture{3};
    std::int32_t drawGhostsIncrement{5};
    QvColor drawGhostsPastColor{0.449f, 0.659f, 1.0f, 1.0f};
    QvColor drawGhostsFutureColor{0.255f, 0.071f, 0.071f, 1.0f};
    // Its alpha is the property "fluidSurfaceTint" clamped to 0..1.
    QvColor fluidSurfaceColor{0.1f, 0.45f, 0.9f, 0.25f};
    std::int16_t drawGhostsDisplayType{0};
    // At least 1.
    std::int32_t drawFieldIterations{10};
    float drawFieldScale{1.0f};
    std::int16_t drawMode{0};
};
