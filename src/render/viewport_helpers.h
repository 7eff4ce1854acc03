// Questions about drawing in a viewport that hosts and the renderer ask: where a world point lands in a viewport,
// how a transform's axes face the viewport's camera, how large overlay shapes are drawn for an entity, and which
// kinds of items to draw for a scene. They read components and registry-context values and change nothing; none
// reports failure. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

// Which kinds of scene items a viewport draws for one scene; 16 one-byte flags in a fixed order. The unnamed
// entries keep their constant values (reserved0 and reserved1 true, the others false).
struct QvViewportDrawables {
    bool shapes{false};
    bool limits{false};
    bool constraints{false};
    bool reserved0{true};
    bool reserved1{true};
    bool trajectories{false};
    bool reserved2{false};
    bool reserved3{false};
    bool coms{false};
    bool fields{false};
    bool buffer{false};
    bool hierarchy{false};
    bool contacts{false};
    bool inertia{false};
    bool ghosts{false};
    bool reserved4{false};
};

namespace Quorvel::Render {

// The point's pixel position in the viewport, as the viewport's world-to-pixel mapping gives it; for the
// four-component form w is ignored.
Math::Vector2d worldToViewport(const Math::Vector3d& point, QvEntity viewport);
Math::Vector2d worldToViewport(const Math::Vector4d& point, QvEntity viewport);

// Each unit axis of the matrix dotted with the unit z axis of the viewport camera's transform: 1 along it, -1
// against it, 0 across the view. (0, 0, 0) when the viewport or its camera is not a live entity, or either lacks
// its record.
Math::Vector3d getViewAxis(const Math::Matrix4d& matrix, QvEntity viewport);

// The option "scale", times the entity's drawable scale when it has a drawable record. 1 before start-up.
double getDrawScale(QvEntity entity);

// Shapes, constraints and trajectories need both the scene's flag and the global option; limits need the scene's
// and the option's modes to be non-zero and, in build mode, the manipulator's limit switch; the other named flags
// are the scene's own. A scene without drawing settings, or a core without its option cache, draws none of the
// named kinds.
QvViewportDrawables consolidateViewportDrawables(QvEntity scene);

} // namespace Quorvel::Render
