#include "io/serialise_filters.h"

#include "archetypes/components/membership_components.h"
#include "archetypes/components/solver.h"
#include "scene/entity_state.h"
#include "foundation/registry/globals.h"

namespace Quorvel::Serialise {

bool isAlive(QvEntity entity) {
    // A dead handle has no components to read: like a soft-removed entity, it is not written.
    if (!Scene::valid(entity))
        return false;
    if (QvRegistry.try_get<QvSolverComponent>(entity) != nullptr)
        return true;
    const auto* scene = QvRegistry.try_get<QvSceneComponent>(entity);
    if (scene == nullptr)
        return true;
    return QvRegistry.valid(scene->entity);
}

} // namespace Quorvel::Serialise
