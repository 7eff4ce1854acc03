#include "scene/symmetry_search.h"

#include "foundation/logging.h"
#include "foundation/math/math.h"
#include "foundation/registry/globals.h"
#include "records/geometry_description.h"
#include "scene/archetype_kinds.h"
#include "scene/current_scene.h"
#include "scene/hierarchy.h"
#include "scene/matrices.h"
#include "scene/scale_conversions.h"

#include <limits>

namespace Quorvel::Scene {

namespace {

// The coordinate the axis mirrors, or -1 for a value that names no axis.
int mirroredCoordinate(QvSymmetryAxis axis) {
    switch (axis) {
    case kWorldX:
    case kOriginX:
        return 0;
    case kWorldY:
    case kOriginY:
        return 1;
    case kWorldZ:
    case kOriginZ:
        return 2;
    default:
        return -1;
    }
}

float searchRadius(const QvSymmetry& settings, QvEntity scene) {
    return settings.radius / static_cast<float>(getSceneScale(scene));
}

} // namespace

QvEntity findSymmetrical(QvEntity marker, QvSymmetryAxis axis) {
    const QvEntity scene = findCurrentScene();
    auto* settings = QvGlobals->ctx().find<QvSymmetry>();
    if (settings == nullptr || !Archetypes::isarchetype(marker, kMarker) || !Archetypes::isarchetype(scene, kSolver))
        return QvNull;

    const float radius = searchRadius(*settings, scene);
    if (axis == kSymmetryAxisLast)
        axis = settings->axis;
    const int coordinate = mirroredCoordinate(axis);
    if (coordinate < 0) {
        _QvWarning() << "Invalid symmetry axis: '" << static_cast<std::int32_t>(axis) << "'\n";
        return QvNull;
    }

    const Math::Vector3d source = shapeCenter(marker, scene, axis);
    Math::Vector3d mirrored = source;
    mirrored[coordinate] = -mirrored[coordinate];
    settings->source = source;
    settings->center = mirrored;
    // Grown from empty rather than from the origin, so the box holds the centres seen and nothing else.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    settings->bbox = QvBoundingBox{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    Math::expand(settings->bbox, shapeCenter(marker, scene, kWorldX));

    // Only entities with a shape have a centre; the rest of the hierarchy (groups, for one) is passed over.
    std::int32_t matches = 0;
    QvEntity best = QvNull;
    double bestDistance = 0.0;
    for (const QvEntity candidate : findHierarchy(marker)) {
        if (candidate == marker || !QvRegistry.all_of<QvGeometryDescriptionComponent>(candidate))
            continue;
        const double distance = (shapeCenter(candidate, scene, axis) - mirrored).length();
        if (distance < radius) {
            ++matches;
            if (best == QvNull || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        Math::expand(settings->bbox, shapeCenter(candidate, scene, kWorldX));
    }
    settings->matches = matches;
    return best;
}

} // namespace Quorvel::Scene
