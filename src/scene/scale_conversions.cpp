/*
 * Reads a solver's scene scale and applies it to vectors and matrices, asking getSceneScale once
 * per conversion. With a scale of 0.5, a render length of 20 becomes a physical length of 10, and
 * 10 / 0.5 gives 20 again.
 */
#include "scene/scale_conversions.h"

#include "foundation/math/math.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"

namespace Quorvel::Scene {

double getSceneScale(QvEntity entity) {
    if (!Archetypes::isarchetype(entity, kSolver))
        return 1.0;
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(entity);
    return settings ? static_cast<double>(settings->sceneScale) : 1.0;
}

Math::Vector3d toRenderScale(const Math::Vector3d& value, QvEntity entity) {
    const double scale = getSceneScale(entity);
    // The exact comparison guards the division, which would give infinities or NaN for a zero
    // scale; small and negative scales still divide.
    return scale == 0.0 ? Math::Vector3d{} : value / scale;
}

Math::Vector3d toPhysicalScale(const Math::Vector3d& value, QvEntity entity) {
    const double scale = getSceneScale(entity);
    return scale == 0.0 ? Math::Vector3d{} : value * scale;
}

Math::Matrix4d toRenderScale(const Math::Matrix4d& value, QvEntity entity) {
    Math::Matrix4d converted = value;
    Math::toApplicationScale(&converted, getSceneScale(entity));
    return converted;
}

Math::Matrix4d toPhysicalScale(const Math::Matrix4d& value, QvEntity entity) {
    const double scale = getSceneScale(entity);
    return scale == 0.0 ? Math::Matrix4d{} : Math::toPhysicalScale(value, scale);
}

} // namespace Quorvel::Scene
