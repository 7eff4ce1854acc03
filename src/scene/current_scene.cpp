#include "scene/current_scene.h"

#include "foundation/registry/globals.h"
#include "records/manipulator_records.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"

namespace Quorvel::Scene {

namespace {
// Looked up at each call rather than kept: the context record may be replaced, and the lookup is an index.
QvEntity storedScene() {
    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    return manipulator != nullptr ? manipulator->solverEntity : QvNull;
}
} // namespace

QvStatus setCurrentScene(QvEntity entity) {
    auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    if (manipulator == nullptr)
        return kFailure;
    manipulator->solverEntity = entity;
    return kSuccess;
}

QvEntity getCurrentScene() {
    const QvEntity stored = storedScene();
    return valid(stored) ? stored : getDefault(QvDefault::kScene);
}

QvEntity findCurrentScene() {
    const QvEntity stored = storedScene();
    return valid(stored) ? stored : findDefault(QvDefault::kScene);
}

} // namespace Quorvel::Scene
