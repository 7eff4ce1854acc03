// The bodies of the scene's and the properties' entry points (<quorvel/scene.h>, and the compute and bounding-box
// reads of <quorvel/compute.h>), which the exported functions and the Python module both call. Each forwards to one
// scene or property operation; around it, this is the boundary a caller's handles cross: a handle that is not live
// is refused before it reaches an operation that would read its components, and an exception from below becomes the
// entry point's failure value and an error line on the "Scene" channel.
#include "scene/scene_entry_points.h"

#include "foundation/boundary.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/bounding_boxes.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/hierarchy.h"
#include "scene/listing.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"
#include "scene/properties/property_connections.h"
#include "scene/removal.h"
#include "scene/scale_conversions.h"
#include "scene/selection.h"
#include "scene/solver_check.h"
#include "scene/symmetry_search.h"
#include "scene/text_forms.h"

#include <algorithm>
#include <spdlog/logger.h>
#include <sstream>
#include <utility>

namespace Scene = Quorvel::Scene;
namespace Properties = Quorvel::Properties;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

namespace {

// The three name reads return this text for a dead handle, for an entity without a name component
// and after an exception, so the text alone does not tell these cases apart.
constexpr const char* kMissingName = "<Missing QvNameComponent>";

spdlog::logger& logger() {
    return *Quorvel::Logging::get(QvLoggingName::kScene);
}

std::string describe(QvEntity entity) {
    std::ostringstream text;
    text << entity;
    return text.str();
}

// Runs the operation; an exception becomes the failure value and an error line naming the entry point.
template <class Result, class Body> Result guarded(const char* entry, Result failure, Body&& body) noexcept {
    // Result is deduced from the failure value alone, so that argument must already have the entry
    // point's return type. This is why callers write std::string(kMissingName) and
    // std::uint64_t{0}: a bare 0 would make Result an int and narrow a 64-bit index on its way
    // out. Since the function is noexcept, an exception that still got past the boundary helper
    // would end the process.
    return Quorvel::Boundary::guarded(QvLoggingName::kScene, entry, failure, std::forward<Body>(body));
}

// Live in the registry, soft-removed or not; a refusal is logged.
bool live(const char* entry, QvEntity entity) {
    // Scene::valid would be too strict here: it would refuse soft-removed entities, whose name,
    // flags and hierarchy stay within reach of the entry points that call this.
    if (QvRegistry.valid(entity))
        return true;
    logger().warn("{}: {} is not a live entity", entry, describe(entity));
    return false;
}

// A null scene stands for the current scene; any other must be a live solver.
bool sceneOrNull(const char* entry, QvEntity scene) {
    // Null is let through before the kind is asked for, so it logs no warning. This function only
    // decides whether the handle may go on; replacing null by the current scene is the caller's
    // task.
    if (scene == QvNull)
        return true;
    if (Quorvel::Archetypes::archetype(scene) == kSolver)
        return true;
    logger().warn("{}: {} is not a solver", entry, describe(scene));
    return false;
}

// Matrix reads: the identity, and kFailure through the status, when the operation throws.
template <class Body> Matrix4d readMatrix(const char* entry, QvStatus* status, Body&& body) noexcept {
    // The status pointer may be null, as the reads without a status parameter pass it. Where an
    // entry point has one, its body hands the same pointer to the scene operation, so a read that
    // fails without throwing can report through it too.
    return Quorvel::Boundary::guardedRead(QvLoggingName::kScene, entry, status, Matrix4d{}, std::forward<Body>(body));
}

// The read is a plain function pointer, which works because the name, path and shortest-path reads
// share one signature. Both tests must come before the call: try_get is only asked about a live
// entity, and the read only sees entities that own a name component. Unlike live(), a refusal here
// logs nothing.
std::string nameText(QvEntity entity, std::string (*read)(QvEntity)) {
    if (!QvRegistry.valid(entity) || QvRegistry.try_get<QvNameComponent>(entity) == nullptr)
        return kMissingName;
    return read(entity);
}

} // namespace

namespace Quorvel::Entry {

// The returned handle doubles as the status, and an exception during creation comes back as
// QvNull.
QvEntity sceneCreate(QvArchetype kind, const std::string& name, QvEntity parent) {
    return guarded("QvSceneCreate", QvNull, [&] { return Scene::create(kind, name, parent); });
}

QvEntity sceneDuplicate(QvEntity entity) {
    return guarded("QvSceneDuplicate", QvNull, [&] { return Scene::duplicate(entity); });
}

// No live() test is needed, because Scene::remove checks the handle itself and answers kFailure
// for a dead one. Its kIgnored for default or already removed entities passes through unchanged.
QvStatus sceneRemove(QvEntity entity) {
    return guarded("QvSceneRemove", kFailure, [&] { return Scene::remove(entity); });
}

// Scene::unremove checks against the registry and not with Scene::valid, since a removed entity is
// exactly what it expects.
QvStatus sceneUnremove(QvEntity entity) {
    return guarded("QvSceneUnremove", kFailure, [&] { return Scene::unremove(entity); });
}

QvStatus sceneDestroy(QvEntity entity) {
    return guarded("QvSceneDestroy", kFailure, [&] { return Scene::destroy(entity); });
}

QvStatus sceneClear() {
    return guarded("QvSceneClear", kFailure, [] { return Scene::clear(); });
}

// False means either that the entity is not removed or that the query threw; only the second
// leaves an error line.
bool sceneRemoved(QvEntity entity) {
    return guarded("QvSceneRemoved", false, [&] { return Scene::isRemoved(entity); });
}

bool sceneValid(QvEntity entity) {
    return guarded("QvSceneValid", false, [&] { return Scene::valid(entity); });
}

// As the negation of sceneValid, this always gives the opposite answer: when the validity query
// throws, sceneValid returns false and this returns true.
bool sceneInvalid(QvEntity entity) {
    return !sceneValid(entity);
}

bool sceneIsDefault(QvEntity entity) {
    return guarded("QvSceneIsDefault", false, [&] { return Scene::isDefault(entity); });
}

bool sceneIsInternal(QvEntity entity) {
    return guarded("QvSceneIsInternal", false, [&] { return Scene::isInternal(entity); });
}

QvStatus sceneSetInternal(QvEntity entity) {
    // The live() test sits inside the guarded body, so an exception from the check or from its
    // logging is caught as well. The setters for the permanent, transient and initialised marks
    // and for the name are built the same way.
    return guarded("QvSceneSetInternal", kFailure,
                   [&] { return live("QvSceneSetInternal", entity) ? Scene::setInternal(entity) : kFailure; });
}

bool sceneIsPermanent(QvEntity entity) {
    return guarded("QvSceneIsPermanent", false, [&] { return Scene::isPermanent(entity); });
}

QvStatus sceneSetPermanent(QvEntity entity) {
    return guarded("QvSceneSetPermanent", kFailure,
                   [&] { return live("QvSceneSetPermanent", entity) ? Scene::setPermanent(entity) : kFailure; });
}

bool sceneIsTransient(QvEntity entity) {
    return guarded("QvSceneIsTransient", false, [&] { return Scene::isTransient(entity); });
}

QvStatus sceneSetTransient(QvEntity entity) {
    return guarded("QvSceneSetTransient", kFailure,
                   [&] { return live("QvSceneSetTransient", entity) ? Scene::setTransient(entity) : kFailure; });
}

bool sceneIsInitialised(QvEntity entity) {
    return guarded("QvSceneIsInitialised", false, [&] { return Scene::isInitialised(entity); });
}

QvStatus sceneSetInitialised(QvEntity entity) {
    return guarded("QvSceneSetInitialised", kFailure,
                   [&] { return live("QvSceneSetInitialised", entity) ? Scene::setInitialised(entity) : kFailure; });
}

QvStatus sceneSetEnabled(QvEntity entity, bool enabled) {
    return guarded("QvSceneSetEnabled", kFailure, [&] {
        if (!live("QvSceneSetEnabled", entity))
            return kFailure;
        // A live handle is not enough, because an entity made outside the scene operations can
        // lack this component. The test follows live() because try_get may only be asked about a
        // live entity.
        if (QvRegistry.try_get<QvEnabledComponent>(entity) == nullptr) {
            logger().warn("QvSceneSetEnabled: {} has no enabled state", describe(entity));
            return kFailure;
        }
        return Scene::setEnabled(entity, enabled);
    });
}

// An entity without the two switches (made outside the scene operations) counts as disabled.
bool sceneIsEnabled(QvEntity entity) {
    // The && chain fixes the order: liveness, then the presence of both components, and only then
    // Scene::isEnabled, which is therefore never called for an entity that lacks a switch. An
    // entity with just one of the two reads as disabled, and no refusal is logged.
    return guarded("QvSceneIsEnabled", false, [&] {
        return QvRegistry.valid(entity) && QvRegistry.try_get<QvEnabledComponent>(entity) != nullptr &&
               QvRegistry.try_get<QvUIEnabledComponent>(entity) != nullptr && Scene::isEnabled(entity);
    });
}

bool sceneEnabled(QvEntity entity) {
    return sceneIsEnabled(entity);
}

// Being a plain negation, it reports a dead handle, a missing switch and an exception all as
// disabled.
bool sceneIsDisabled(QvEntity entity) {
    return !sceneIsEnabled(entity);
}

bool sceneDisabled(QvEntity entity) {
    return !sceneIsEnabled(entity);
}

QvStatus sceneGetEvaluationStatus(QvEntity entity) {
    return guarded("QvSceneGetEvaluationStatus", kFailure, [&] { return Scene::getEvaluationStatus(entity); });
}

std::string sceneGetName(QvEntity entity) {
    return guarded("QvSceneGetName", std::string(kMissingName), [&] { return nameText(entity, &Scene::getName); });
}

std::string sceneGetPath(QvEntity entity) {
    return guarded("QvSceneGetPath", std::string(kMissingName), [&] { return nameText(entity, &Scene::getPath); });
}

std::string sceneGetShortestPath(QvEntity entity) {
    return guarded("QvSceneGetShortestPath", std::string(kMissingName),
                   [&] { return nameText(entity, &Scene::getShortestPath); });
}

QvStatus sceneSetName(QvEntity entity, const std::string& name) {
    return guarded("QvSceneSetName", kFailure,
                   [&] { return live("QvSceneSetName", entity) ? Scene::setName(entity, name) : kFailure; });
}

QvEntity sceneFindByName(const std::string& name, QvArchetype mask) {
    return guarded("QvSceneFindByName", QvNull, [&] { return Scene::findByName(name, mask); });
}

QvEntity sceneGetParent(QvEntity entity) {
    return guarded("QvSceneGetParent", QvNull, [&] { return Scene::getParent(entity); });
}

// Derived from the parent alone, so an entity counts as a root exactly when sceneGetParent gives
// QvNull.
bool sceneIsRoot(QvEntity entity) {
    return sceneGetParent(entity) == QvNull;
}

QvStatus sceneSetParent(QvEntity child, QvEntity parent) {
    return guarded("QvSceneSetParent", kFailure, [&] { return Scene::setParent(child, parent); });
}

std::vector<QvEntity> sceneGetChildren(QvEntity entity) {
    return guarded("QvSceneGetChildren", std::vector<QvEntity>{}, [&] {
        // A refused handle and an entity without children both give an empty vector; the warning
        // marks the refusal.
        return live("QvSceneGetChildren", entity) ? Scene::getChildren(entity) : std::vector<QvEntity>{};
    });
}

std::vector<QvEntity> sceneGetRoots(QvEntity owner) {
    return guarded("QvSceneGetRoots", std::vector<QvEntity>{}, [&] { return Scene::roots(owner); });
}

QvEntity sceneGetRoot(QvEntity entity) {
    return guarded("QvSceneGetRoot", QvNull, [&] { return Scene::root(entity); });
}

QvEntity sceneGetGroup(QvEntity entity) {
    return guarded("QvSceneGetGroup", QvNull, [&] { return Scene::getGroup(entity); });
}

QvEntity sceneGetCharacter(QvEntity entity) {
    return guarded("QvSceneGetCharacter", QvNull, [&] { return Scene::getCharacter(entity); });
}

std::vector<QvEntity> sceneFindBranch(QvEntity entity, bool includeSelf) {
    return guarded("QvSceneFindBranch", std::vector<QvEntity>{}, [&] {
        return live("QvSceneFindBranch", entity) ? Scene::findBranch(entity, includeSelf) : std::vector<QvEntity>{};
    });
}

std::vector<QvEntity> sceneFindHierarchy(QvEntity entity) {
    return guarded("QvSceneFindHierarchy", std::vector<QvEntity>{}, [&] {
        return live("QvSceneFindHierarchy", entity) ? Scene::findHierarchy(entity) : std::vector<QvEntity>{};
    });
}

std::vector<QvEntity> sceneFindParenthood(QvEntity entity) {
    return guarded("QvSceneFindParenthood", std::vector<QvEntity>{}, [&] {
        return live("QvSceneFindParenthood", entity) ? Scene::findParenthood(entity) : std::vector<QvEntity>{};
    });
}

std::vector<QvEntity> sceneFindMembers(QvEntity owner, QvArchetype mask, bool enabledOnly) {
    return guarded("QvSceneFindMembers", std::vector<QvEntity>{},
                   [&] { return Scene::findMembers(owner, mask, enabledOnly); });
}

std::vector<QvEntity> sceneFindMemberOf(QvEntity entity, QvArchetype mask) {
    return guarded("QvSceneFindMemberOf", std::vector<QvEntity>{}, [&] { return Scene::findMemberOf(entity, mask); });
}

bool sceneIsMemberOf(QvEntity entity, QvEntity owner) {
    return guarded("QvSceneIsMemberOf", false, [&] { return Scene::isMemberOf(entity, owner); });
}

QvStatus sceneAssign(QvEntity member, QvEntity owner) {
    return guarded("QvSceneAssign", kFailure, [&] {
        // The || stops at the first dead handle, so at most one warning is logged: with both
        // handles dead, it names the member and says nothing of the owner.
        if (!live("QvSceneAssign", member) || !live("QvSceneAssign", owner))
            return kFailure;
        return Scene::assign(member, owner);
    });
}

QvStatus sceneUnassign(QvEntity member, QvEntity owner) {
    return guarded("QvSceneUnassign", kFailure, [&] {
        if (!live("QvSceneUnassign", member) || !live("QvSceneUnassign", owner))
            return kFailure;
        return Scene::unassign(member, owner);
    });
}

QvEntity sceneFindSymmetrical(QvEntity entity, QvSymmetryAxis axis) {
    return guarded("QvSceneFindSymmetrical", QvNull, [&] {
        // A refused handle and a search that throws both end as QvNull, the first with a warning
        // and the second with an error line.
        return live("QvSceneFindSymmetrical", entity) ? Scene::findSymmetrical(entity, axis) : QvNull;
    });
}

std::vector<QvEntity> sceneGetScenes(QvEntity entity) {
    return guarded("QvSceneGetScenes", std::vector<QvEntity>{}, [&] { return Scene::getScenes(entity); });
}

std::vector<QvEntity> sceneLs(QvArchetype mask, bool includeDefaults) {
    return guarded("QvSceneLs", std::vector<QvEntity>{}, [&] { return Scene::ls(mask, includeDefaults); });
}

// Uses the same lookup with which sceneSetCurrentIndex resolves a null scene, so the two agree on
// the solver.
QvEntity getCurrentScene() {
    return guarded("QvGetCurrentScene", QvNull, [] { return Scene::findCurrentScene(); });
}

// The scene operation stores any handle; a marker stored as the current scene would then be handed to every
// operation that expects a solver, so only solvers (or null, for the default) get through.
QvStatus setCurrentScene(QvEntity entity) {
    return guarded("QvSetCurrentScene", kFailure, [&] {
        // Null is tested first, so validSolver is asked only about real handles, and null goes
        // straight on to Scene::setCurrentScene.
        if (entity != QvNull && !Quorvel::Boundary::validSolver(QvLoggingName::kScene, "QvSetCurrentScene", entity))
            return kFailure;
        return Scene::setCurrentScene(entity);
    });
}

// After an exception the result is 0, which can also be a real frame, so only the error line shows
// the failure. The simulation frame and its target are read the same way.
int sceneGetCurrentFrame(QvEntity scene) {
    return guarded("QvSceneGetCurrentFrame", 0, [&] { return Scene::getCurrentFrame(scene); });
}

QvStatus sceneSetCurrentFrame(int frame, QvEntity scene) {
    return guarded("QvSceneSetCurrentFrame", kFailure, [&] { return Scene::setCurrentFrame(frame, scene); });
}

std::uint64_t sceneGetCurrentIndex(QvEntity scene) {
    return guarded("QvSceneGetCurrentIndex", std::uint64_t{0}, [&] {
        // The clamp has to come before the cast, since a negative index converted directly to
        // std::uint64_t would wrap: -1 would become 18446744073709551615. With the clamp, -1 gives
        // 0 and 12 stays 12.
        return static_cast<std::uint64_t>(std::max<std::int32_t>(0, Scene::getCurrentIndex(scene)));
    });
}

// The scene operation needs the solver itself.
QvStatus sceneSetCurrentIndex(std::uint64_t index, QvEntity scene) {
    return guarded("QvSceneSetCurrentIndex", kFailure, [&] {
        // The check must precede the lookup: a handle that is no solver is refused here, while
        // null passes and is replaced by the result of findCurrentScene. The frame setters, by
        // contrast, hand a null scene on as it is.
        if (!sceneOrNull("QvSceneSetCurrentIndex", scene))
            return kFailure;
        const QvEntity solver = scene == QvNull ? Scene::findCurrentScene() : scene;
        return Scene::setCurrentIndex(index, solver);
    });
}

int sceneGetSimulationFrame(QvEntity scene) {
    return guarded("QvSceneGetSimulationFrame", 0, [&] { return Scene::getSimulationFrame(scene); });
}

QvStatus sceneSetSimulationFrame(int frame, QvEntity scene) {
    return guarded("QvSceneSetSimulationFrame", kFailure, [&] { return Scene::setSimulationFrame(frame, scene); });
}

int sceneGetSimulationFrameTarget(QvEntity scene) {
    return guarded("QvSceneGetSimulationFrameTarget", 0, [&] { return Scene::getSimulationFrameTarget(scene); });
}

QvStatus sceneSetSimulationFrameTarget(int frame, QvEntity scene) {
    return guarded("QvSceneSetSimulationFrameTarget", kFailure,
                   [&] { return Scene::setSimulationFrameTarget(frame, scene); });
}

QvStatus select(QvEntity entity, bool add) {
    return guarded("QvSelect", kFailure, [&] { return Scene::select(entity, add); });
}

QvStatus deselect(QvEntity entity) {
    return guarded("QvDeselect", kFailure, [&] { return Scene::deselect(entity); });
}

QvStatus deselectAll() {
    return guarded("QvDeselectAll", kFailure, [] { return Scene::deselectAll(); });
}

std::vector<QvEntity> sceneGetSelection(QvArchetype mask) {
    return guarded("QvSceneGetSelection", std::vector<QvEntity>{}, [&] { return Scene::getSelection(mask); });
}

// The vector is taken by value and moved on, so a caller that passes a temporary pays for no copy
// here. The lambda captures it by reference and leaves it moved-from, so nothing may read it after
// the call.
QvStatus sceneSetSelection(std::vector<QvEntity> entities) {
    return guarded("QvSceneSetSelection", kFailure, [&] { return Scene::setSelection(std::move(entities)); });
}

// The kUnselected state is also the answer when the query throws.
QvSelectionState sceneGetSelectionState(QvEntity entity) {
    return guarded("QvSceneGetSelectionState", QvSelectionState::kUnselected,
                   [&] { return Scene::getSelectionState(entity); });
}

// The scene's read already returns a copy; keeping it here hands out a reference that no eviction, buffer change or
// destruction can invalidate.
const Matrix4d& animationGetMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    // There is one slot per thread, shared by all entities and scenes, so the next call on the
    // same thread overwrites what an earlier reference shows. After reading entity A and then
    // entity B, both references show B's matrix. A caller that needs both must copy the first
    // before the second call.
    thread_local Matrix4d latest;
    // After an exception readMatrix returns the identity, so the slot never keeps the previous
    // entity's matrix as if it belonged to this one.
    latest = readMatrix("QvAnimationGetMatrix", status, [&] { return Scene::animationMatrix(entity, scene, status); });
    return latest;
}

// Runs the same scene operation as animationGetMatrix but returns by value, so results of several
// calls can be held side by side.
Matrix4d sceneGetAnimationMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    return readMatrix("QvSceneGetAnimationMatrix", status,
                      [&] { return Scene::animationMatrix(entity, scene, status); });
}

Matrix4d sceneGetSimulationMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    return readMatrix("QvSceneGetSimulationMatrix", status,
                      [&] { return Scene::simulationMatrix(entity, scene, status); });
}

Matrix4d sceneGetOutputMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    return readMatrix("QvSceneGetOutputMatrix", status, [&] { return Scene::outputMatrix(entity, scene, status); });
}

Matrix4d sceneGetFinalMatrix(QvEntity entity, QvStatus* status) {
    return readMatrix("QvSceneGetFinalMatrix", status, [&] { return Scene::finalMatrix(entity, status); });
}

// Without a status parameter, the returned value does not tell a failed read from a matrix that
// really is the identity. Null goes both to the boundary helper and to the scene operation. The
// scale, rest, scaled rest and shape reads below follow the same pattern.
Matrix4d sceneGetOriginMatrix(QvEntity entity) {
    return readMatrix("QvSceneGetOriginMatrix", nullptr, [&] { return Scene::originMatrix(entity, nullptr); });
}

Matrix4d sceneGetScaleMatrix(QvEntity entity) {
    return readMatrix("QvSceneGetScaleMatrix", nullptr, [&] { return Scene::scaleMatrix(entity, nullptr); });
}

Matrix4d sceneGetRestMatrix(QvEntity entity, QvEntity scene) {
    return readMatrix("QvSceneGetRestMatrix", nullptr, [&] { return Scene::restMatrix(entity, scene, nullptr); });
}

Matrix4d sceneGetScaledRestMatrix(QvEntity entity, QvEntity scene) {
    return readMatrix("QvSceneGetScaledRestMatrix", nullptr,
                      [&] { return Scene::scaledRestMatrix(entity, scene, nullptr); });
}

Matrix4d sceneGetShapeMatrix(QvEntity entity, QvEntity scene) {
    return readMatrix("QvSceneGetShapeMatrix", nullptr, [&] { return Scene::shapeMatrix(entity, scene, nullptr); });
}

Vector3d sceneGetPivot(QvEntity entity) {
    // The zero vector comes back for a dead handle, after an exception and for a pivot at the
    // origin; the first two leave a log line.
    return guarded("QvSceneGetPivot", Vector3d{},
                   [&] { return live("QvSceneGetPivot", entity) ? Scene::pivot(entity) : Vector3d{}; });
}

Vector3d sceneToRenderScale(const Vector3d& value, QvEntity scene) {
    // The input itself is the failure value, so after an exception the caller gets the vector back
    // unconverted, as if the scale were 1.
    return guarded("QvSceneToRenderScale", value, [&] { return Scene::toRenderScale(value, scene); });
}

Matrix4d sceneToRenderScale(const Matrix4d& value, QvEntity scene) {
    return guarded("QvSceneToRenderScale", value, [&] { return Scene::toRenderScale(value, scene); });
}

// Undoes sceneToRenderScale for the same scene: with a scale of 4, a component of 3 becomes 12
// here and 12 becomes 3 there. At a scale of exactly 0 both vector conversions give zero, so a
// round trip loses the value.
Vector3d sceneToPhysicalScale(const Vector3d& value, QvEntity scene) {
    return guarded("QvSceneToPhysicalScale", value, [&] { return Scene::toPhysicalScale(value, scene); });
}

Matrix4d sceneToPhysicalScale(const Matrix4d& value, QvEntity scene) {
    return guarded("QvSceneToPhysicalScale", value, [&] { return Scene::toPhysicalScale(value, scene); });
}

Matrix4d sceneMapToPhysics(const Matrix4d& matrix, QvEntity scene) {
    // When the mapping throws, the matrix comes back as it was passed, still in the caller's
    // space. The error line is the only sign of it, and sceneMapToRender behaves alike.
    return guarded("QvSceneMapToPhysics", matrix, [&] { return Scene::mapToPhysics(matrix, scene); });
}

Matrix4d sceneMapToRender(const Matrix4d& matrix, QvEntity scene) {
    return guarded("QvSceneMapToRender", matrix, [&] { return Scene::mapToRender(matrix, scene); });
}

QvStatus sceneConnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                      const std::string& destinationProperty) {
    return guarded("QvSceneConnect", kFailure, [&] {
        // Only the handles are checked here; the property names go to Scene::connect as plain
        // text. The source is tested first, so two dead handles produce a warning about the source
        // alone.
        if (!live("QvSceneConnect", source) || !live("QvSceneConnect", destination))
            return kFailure;
        return Scene::connect(source, sourceProperty, destination, destinationProperty);
    });
}

QvStatus sceneDisconnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                         const std::string& destinationProperty) {
    return guarded("QvSceneDisconnect", kFailure, [&] {
        if (!live("QvSceneDisconnect", source) || !live("QvSceneDisconnect", destination))
            return kFailure;
        return Scene::disconnect(source, sourceProperty, destination, destinationProperty);
    });
}

// The pointers are borrowed: nothing here extends the life of the properties they point to, so use
// them before the entities or their property blocks change.
std::vector<QvProperty*> sceneGetIncoming(QvEntity entity, const std::string& property) {
    return guarded("QvSceneGetIncoming", std::vector<QvProperty*>{},
                   [&] { return Scene::getIncoming(entity, property); });
}

std::vector<QvProperty*> sceneGetOutgoing(QvEntity entity, const std::string& property) {
    return guarded("QvSceneGetOutgoing", std::vector<QvProperty*>{},
                   [&] { return Scene::getOutgoing(entity, property); });
}

QvEntity sceneGetInputConnection(QvEntity entity, const std::string& property) {
    return guarded("QvSceneGetInputConnection", QvNull, [&] { return Scene::getInputConnection(entity, property); });
}

QvEntity sceneGetOutputConnection(QvEntity entity, const std::string& property) {
    return guarded("QvSceneGetOutputConnection", QvNull, [&] { return Scene::getOutputConnection(entity, property); });
}

QvStatus sceneToDot(const std::filesystem::path& path, QvGraphType type) {
    return guarded("QvSceneToDot", kFailure, [&] { return Scene::toDot(path, type); });
}

// Like the animatable, promoted and dirty queries below, this answers false when the query throws,
// so false is a firm no only if no error line came with it.
bool propertyHas(QvEntity entity, const std::string& name) {
    return guarded("QvPropertyHas", false, [&] { return Properties::hasProperty(entity, name); });
}

bool propertyIsAnimatable(QvEntity entity, const std::string& name) {
    return guarded("QvPropertyIsAnimatable", false, [&] { return Properties::isAnimatable(entity, name); });
}

bool propertyIsPromoted(QvEntity entity, const std::string& name) {
    return guarded("QvPropertyIsPromoted", false, [&] { return Properties::isPromoted(entity, name); });
}

bool propertyIsDirty(QvEntity entity, const std::string& name) {
    return guarded("QvPropertyIsDirty", false, [&] { return Properties::isDirty(entity, name); });
}

std::pair<QvEntity, std::string> propertyGetPayload(std::uint64_t id) {
    return guarded("QvPropertyGetPayload", std::pair<QvEntity, std::string>{QvNull, std::string{}}, [&] {
        QvNodePayload payload = Properties::getPayload(id);
        // The payload is a local copy, so moving its string out leaves the graph's own record
        // intact.
        return std::pair<QvEntity, std::string>{payload.entity, std::move(payload.property)};
    });
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> propertyGetEdges() {
    using Edges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    return guarded("QvPropertyGetEdges", Edges{}, [] {
        const auto edges = Properties::getEdges();
        // Copying into a vector of 64-bit pairs hides the container type that getEdges uses and
        // gives the caller a snapshot, which connections made later do not change.
        return Edges(edges.begin(), edges.end());
    });
}

// Gives node ids where sceneGetOutgoing gives property pointers; propertyGetPayload turns such an
// id back into its entity and property name.
std::vector<std::uint64_t> propertyGetOutgoing(QvEntity entity, const std::string& name) {
    return guarded("QvPropertyGetOutgoing", std::vector<std::uint64_t>{},
                   [&] { return Properties::getOutgoing(entity, name); });
}

std::vector<std::uint64_t> propertyGetIncoming(QvEntity entity, const std::string& name) {
    return guarded("QvPropertyGetIncoming", std::vector<std::uint64_t>{},
                   [&] { return Properties::getIncoming(entity, name); });
}

int toEnum(QvEntity entity, const std::string& property, const std::string& label) {
    // The value is narrowed to int for the caller. After an exception it is 0, which does not show
    // by itself that the lookup failed.
    return guarded("QvToEnum", 0, [&] { return static_cast<int>(Properties::toEnum(entity, property, label)); });
}

QvStatus compute(QvEntity entity, const std::string& property) {
    return guarded("QvCompute", kFailure, [&] { return Quorvel::Scene::compute(entity, property); });
}

// After an exception the caller receives a default-constructed box, with no status beside it.
QvBoundingBox computeBoundingBox(QvEntity entity) {
    return guarded("QvComputeBoundingBox", QvBoundingBox{}, [&] { return Quorvel::Scene::computeBoundingBox(entity); });
}

QvBoundingBox computeOrientedBoundingBox(QvEntity entity, Matrix4d& orientation) {
    // The orientation is captured by reference, so what the computation writes reaches the caller
    // directly, next to the returned box. The reset at the start of the body keeps a matrix left
    // over from an earlier call from being taken for this entity's orientation.
    return guarded("QvComputeOrientedBoundingBox", QvBoundingBox{}, [&] {
        // The identity stays if the computation throws before writing it.
        orientation = {};
        return Quorvel::Scene::computeOrientedBoundingBox(entity, orientation);
    });
}

} // namespace Quorvel::Entry
