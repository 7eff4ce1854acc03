/*
 * Computes an entity's matrices from two sources: components on the entity itself, and per-frame
 * samples in buffers on its scene. The animation, rest, output and simulation readers share one
 * buffer lookup, and the scaled, shape and final matrices are built on top of the rest matrix.
 * Failure is told through an optional status pointer alongside a returned matrix, so a caller that
 * passes null cannot tell a fallback from a real result.
 */
#include "scene/matrices.h"

#include "foundation/logging.h"
#include "foundation/math/math.h"
#include "foundation/registry/globals.h"
#include "records/geometry_description.h"
#include "records/packed_buffer.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/current_scene.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/membership.h"
#include "scene/sample_buffer_calls.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Quorvel::Scene {

namespace {

using Math::Matrix4d;

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kScene);
}

// Callers may pass null when they do not care about the outcome, so status writes in this code go
// through here.
void report(QvStatus* status, QvStatus value) {
    if (status != nullptr)
        *status = value;
}

// An entity without the component gives kFailure and a default-constructed matrix, and nothing is
// logged.
template <class Component> Matrix4d componentMatrix(QvEntity entity, QvStatus* status) {
    const auto* component = QvRegistry.try_get<Component>(entity);
    report(status, component ? kSuccess : kFailure);
    return component ? component->matrix : Matrix4d{};
}

// Negative frames fall back to the first sample: -3 gives 0 and 12 gives 12. Without the test, the
// cast to unsigned would turn -3 into a huge index.
std::uint64_t frameIndex(std::int32_t frame) {
    return frame > 0 ? static_cast<std::uint64_t>(frame) : 0;
}

// A scene without the buffer reads like one whose buffer is empty. A dead handle is told apart first: it is the
// caller's mistake, not a buffer that has yet to be filled.
template <class Buffer>
Matrix4d _getBufferMatrix(QvEntity entity, QvEntity scene, std::uint64_t index, QvStatus* status) {
    if (!QvRegistry.valid(entity)) {
        report(status, kInvalid);
        log().error("Entity {} is not alive, so it has no matrix", static_cast<std::uint32_t>(entity));
        return {};
    }
    // The buffer belongs to the scene, while the entity is the key inside each sample; swapping
    // the two arguments would still compile.
    const Buffer* buffer = QvRegistry.try_get<Buffer>(scene);
    if (buffer == nullptr || buffer->empty()) {
        report(status, kFailure);
        log().warn("Buffer was empty");
        return {};
    }
    const auto sample = sampleAt(*buffer, index);
    if (const auto found = sample->transforms.find(entity); found != sample->transforms.end()) {
        report(status, kSuccess);
        return found->second.matrix;
    }
    report(status, kFailure);
    // One line per read: a host that reads while it builds a large scene would otherwise log the whole sample each
    // time. What the sample held is for debugging.
    log().warn("Entity {} did not exist in buffer @ {}", fmt::streamed(entity), index);
    if (log().should_log(spdlog::level::debug)) {
        log().debug("These entities existed @ {}:", index);
        for (const auto& [other, record] : sample->transforms)
            log().debug(" - {}", fmt::streamed(other));
    }
    return {};
}

QvEntity sceneOrCurrent(QvEntity scene) {
    return scene == QvNull ? findCurrentScene() : scene;
}

// isEnabled is asked only when both components are present; an entity lacking either one counts as
// enabled.
bool enabled(QvEntity entity) {
    return !QvRegistry.all_of<QvEnabledComponent, QvUIEnabledComponent>(entity) || isEnabled(entity);
}

} // namespace

Matrix4d scaleMatrix(QvEntity entity, QvStatus* status) {
    return componentMatrix<QvScaleComponent>(entity, status);
}

Matrix4d originMatrix(QvEntity entity, QvStatus* status) {
    return componentMatrix<QvOriginComponent>(entity, status);
}

// Reads the sample at the buffer's own currentIndex, unlike the output and simulation readers,
// which take the index from getSampleFrame. Without a buffer the index is 0, and the lookup then
// reports the failure.
Matrix4d animationMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    const auto* buffer = QvRegistry.try_get<QvAnimationBufferComponent>(scene);
    const std::uint64_t index = buffer ? buffer->currentIndex : 0;
    return _getBufferMatrix<QvAnimationBufferComponent>(entity, scene, index, status);
}

// Solvers, environments and notes keep their rest matrix in a component, so no buffer is needed
// for them. For other kinds, rest is the entity's transform in sample 0 of the animation buffer,
// and it fails until that buffer is filled.
Matrix4d restMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    if (Archetypes::isarchetype(entity, kSolver | kEnvironment | kNote))
        return componentMatrix<QvRestComponent>(entity, status);
    return _getBufferMatrix<QvAnimationBufferComponent>(entity, scene, 0, status);
}

Matrix4d scaledRestMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    // A local status is used because the caller's pointer may be null, and the failure must be
    // seen here before anything is multiplied.
    QvStatus restStatus = kSuccess;
    const Matrix4d rest = restMatrix(entity, scene, &restStatus);
    if (restStatus != kSuccess) {
        report(status, restStatus);
        return {};
    }
    // Scale is on the right, so it acts before the rest transform. Its own status is not asked
    // for: a missing scale component does not make this function fail.
    Matrix4d scaled = rest * scaleMatrix(entity);
    Math::preTranslate(scaled, pivot(entity));
    report(status, kSuccess);
    return scaled;
}

Matrix4d shapeMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    const auto* shape = QvRegistry.try_get<QvGeometryDescriptionComponent>(entity);
    if (shape == nullptr) {
        report(status, kFailure);
        return {};
    }
    const Math::Vector3d offset = shape->offset;
    const QvEulerRotation rotation{shape->rotation};
    // The status is whatever restMatrix reports, and the steps after it do not change it. The
    // offset goes in before the rotation; swapping the two calls would give a different matrix.
    Matrix4d matrix = restMatrix(entity, scene, status);
    Math::preTranslate(matrix, offset);
    Math::preRotate(matrix, rotation);
    return matrix;
}

// The scene is resolved once and reused, so the buffer and the sample frame come from the same
// scene even when the caller passed QvNull.
Matrix4d outputMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    scene = sceneOrCurrent(scene);
    return _getBufferMatrix<QvOutputBufferComponent>(entity, scene, frameIndex(getSampleFrame(scene)), status);
}

Matrix4d simulationMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    scene = sceneOrCurrent(scene);
    return _getBufferMatrix<QvSimulationBufferComponent>(entity, scene, frameIndex(getSampleFrame(scene)), status);
}

// The checks run from the entity to its scene, the rest matrix and the output sample, each with
// its own status. Failures up to the rest matrix return a default matrix; once rest is known, the
// later ones return it with kUninitialised, so the caller still has a usable placement.
Matrix4d finalMatrix(QvEntity entity, QvStatus* status) {
    if (!QvRegistry.valid(entity)) {
        log().warn("finalMatrix failed, because entity {} was invalid", fmt::streamed(entity));
        report(status, kInvalid);
        return {};
    }
    const std::vector<QvEntity> scenes = getScenes(entity);
    if (scenes.empty()) {
        log().warn("finalMatrix failed, because entity {} had no scene", fmt::streamed(entity));
        report(status, kSceneError);
        return {};
    }
    if (scenes.size() > 1)
        log().warn("finalMatrix undefined, because entity {} had more than 1 scene", fmt::streamed(entity));
    // With several scenes the first one listed is used after the warning, so the result depends on
    // the order getScenes gives.
    const QvEntity scene = scenes.front();
    if (!enabled(entity)) {
        log().warn("finalMatrix failed, because entity {} was disabled", fmt::streamed(entity));
        report(status, kDisabled);
        return {};
    }
    QvStatus restStatus = kSuccess;
    const Matrix4d rest = restMatrix(entity, scene, &restStatus);
    if (restStatus != kSuccess) {
        log().warn("finalMatrix failed, because the rest matrix of entity {} has failed", fmt::streamed(entity));
        report(status, kFailure);
        return {};
    }
    const auto* output = QvRegistry.try_get<QvOutputBufferComponent>(scene);
    if (output == nullptr || output->empty()) {
        log().warn("Buffer had 0 samples, this is a bug");
        report(status, kUninitialised);
        return rest;
    }
    const auto sample = sampleAt(*output, frameIndex(getSampleFrame(scene)));
    // A sample can exist in the buffer before results are written to it, so its state is tested
    // before its transforms are searched.
    if (sample->state == QvSampleState::kInitialised) {
        log().warn("finalMatrix failed, because output sample has not yet been written to");
        report(status, kUninitialised);
        return rest;
    }
    const auto found = sample->transforms.find(entity);
    if (found == sample->transforms.end()) {
        log().warn("{} did not exist, this is a bug", fmt::streamed(entity));
        report(status, kUninitialised);
        return rest;
    }
    report(status, kSuccess);
    // Scale is applied only on this success path; the rest matrix returned by the earlier exits
    // comes without it.
    return found->second.matrix * scaleMatrix(entity);
}

// A missing component gives a default vector, so scaledRestMatrix can use the result without a
// test.
Math::Vector3d pivot(QvEntity entity) {
    const auto* component = QvRegistry.try_get<QvPivotComponent>(entity);
    return component ? component->rotatePivot : Math::Vector3d{};
}

Matrix4d mapToRender(const Matrix4d& matrix, QvEntity scene) {
    scene = sceneOrCurrent(scene);
    // The scene is passed as both entity and scene: the matrix wanted is the scene's own rest,
    // applied after the given one.
    return restMatrix(scene, scene) * matrix;
}

Matrix4d mapToPhysics(const Matrix4d& matrix, QvEntity) {
    _QvWarning() << "mapToPhysics not implemented";
    return matrix;
}

Math::Vector3d shapeCenter(QvEntity entity, QvEntity scene, QvSymmetryAxis axis) {
    // The three origin axes measure from the origin matrix, other axes from the rest matrix.
    // Neither read passes a status, so a failed one continues with the default matrix.
    const bool originAxis = axis == kOriginX || axis == kOriginY || axis == kOriginZ;
    Matrix4d base = originAxis ? originMatrix(entity) : restMatrix(entity, scene);
    const auto* shape = QvRegistry.try_get<QvGeometryDescriptionComponent>(entity);
    if (shape != nullptr)
        Math::preTranslate(base, shape->offset);
    return base.translation();
}

} // namespace Quorvel::Scene
