// The current scene: the solver that scene-wide operations act on when they are given none. It is kept in the
// manipulator record; when that holds no valid entity the default solver stands in. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

namespace Quorvel::Scene {

// Stored without a check; kFailure only when the core has not started (no manipulator record).
QV_EXPORT QvStatus setCurrentScene(QvEntity entity);
// The stored entity when it is valid (live, not soft-removed), else the default solver; throws std::out_of_range
// when there is neither.
QV_EXPORT QvEntity getCurrentScene();
// The same without throwing: QvNull when there is neither.
QV_EXPORT QvEntity findCurrentScene();

} // namespace Quorvel::Scene
