// Exported entry points of the scene and its properties. Their bodies are the scene's (scene/scene_entry_points.h)
// and, for the manipulator's two, the interface's, shared with the Python module; QvSceneGetDefault alone lets its
// std::out_of_range through.
#include <quorvel/scene.h>

#include "scene/defaults.h"
#include "scene/scene_entry_points.h"
#include "ui/ui_entry_points.h"

#include <utility>

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

QvEntity QvSceneCreate(QvArchetype kind, const std::string& name, QvEntity parent) {
    return Quorvel::Entry::sceneCreate(kind, name, parent);
}

QvEntity QvSceneDuplicate(QvEntity entity) {
    return Quorvel::Entry::sceneDuplicate(entity);
}

QvStatus QvSceneRemove(QvEntity entity) {
    return Quorvel::Entry::sceneRemove(entity);
}

QvStatus QvSceneUnremove(QvEntity entity) {
    return Quorvel::Entry::sceneUnremove(entity);
}

QvStatus QvSceneDestroy(QvEntity entity) {
    return Quorvel::Entry::sceneDestroy(entity);
}

QvStatus QvSceneClear() {
    return Quorvel::Entry::sceneClear();
}

bool QvSceneRemoved(QvEntity entity) {
    return Quorvel::Entry::sceneRemoved(entity);
}

bool QvSceneValid(QvEntity entity) {
    return Quorvel::Entry::sceneValid(entity);
}

bool QvSceneInvalid(QvEntity entity) {
    return Quorvel::Entry::sceneInvalid(entity);
}

bool QvSceneIsDefault(QvEntity entity) {
    return Quorvel::Entry::sceneIsDefault(entity);
}

bool QvSceneIsInternal(QvEntity entity) {
    return Quorvel::Entry::sceneIsInternal(entity);
}

QvStatus QvSceneSetInternal(QvEntity entity) {
    return Quorvel::Entry::sceneSetInternal(entity);
}

bool QvSceneIsPermanent(QvEntity entity) {
    return Quorvel::Entry::sceneIsPermanent(entity);
}

QvStatus QvSceneSetPermanent(QvEntity entity) {
    return Quorvel::Entry::sceneSetPermanent(entity);
}

bool QvSceneIsTransient(QvEntity entity) {
    return Quorvel::Entry::sceneIsTransient(entity);
}

QvStatus QvSceneSetTransient(QvEntity entity) {
    return Quorvel::Entry::sceneSetTransient(entity);
}

bool QvSceneIsInitialised(QvEntity entity) {
    return Quorvel::Entry::sceneIsInitialised(entity);
}

QvStatus QvSceneSetInitialised(QvEntity entity) {
    return Quorvel::Entry::sceneSetInitialised(entity);
}

QvStatus QvSceneSetEnabled(QvEntity entity, bool enabled) {
    return Quorvel::Entry::sceneSetEnabled(entity, enabled);
}

bool QvSceneIsEnabled(QvEntity entity) {
    return Quorvel::Entry::sceneIsEnabled(entity);
}

bool QvSceneEnabled(QvEntity entity) {
    return Quorvel::Entry::sceneEnabled(entity);
}

bool QvSceneIsDisabled(QvEntity entity) {
    return Quorvel::Entry::sceneIsDisabled(entity);
}

bool QvSceneDisabled(QvEntity entity) {
    return Quorvel::Entry::sceneDisabled(entity);
}

QvStatus QvSceneGetEvaluationStatus(QvEntity entity) {
    return Quorvel::Entry::sceneGetEvaluationStatus(entity);
}

std::string QvSceneGetName(QvEntity entity) {
    return Quorvel::Entry::sceneGetName(entity);
}

std::string QvSceneGetPath(QvEntity entity) {
    return Quorvel::Entry::sceneGetPath(entity);
}

std::string QvSceneGetShortestPath(QvEntity entity) {
    return Quorvel::Entry::sceneGetShortestPath(entity);
}

QvStatus QvSceneSetName(QvEntity entity, const std::string& name) {
    return Quorvel::Entry::sceneSetName(entity, name);
}

QvEntity QvSceneFindByName(const std::string& name, QvArchetype mask) {
    return Quorvel::Entry::sceneFindByName(name, mask);
}

QvEntity QvSceneGetParent(QvEntity entity) {
    return Quorvel::Entry::sceneGetParent(entity);
}

bool QvSceneIsRoot(QvEntity entity) {
    return Quorvel::Entry::sceneIsRoot(entity);
}

QvStatus QvSceneSetParent(QvEntity child, QvEntity parent) {
    return Quorvel::Entry::sceneSetParent(child, parent);
}

std::vector<QvEntity> QvSceneGetChildren(QvEntity entity) {
    return Quorvel::Entry::sceneGetChildren(entity);
}

std::vector<QvEntity> QvSceneGetRoots(QvEntity owner) {
    return Quorvel::Entry::sceneGetRoots(owner);
}

QvEntity QvSceneGetRoot(QvEntity entity) {
    return Quorvel::Entry::sceneGetRoot(entity);
}

QvEntity QvSceneGetGroup(QvEntity entity) {
    return Quorvel::Entry::sceneGetGroup(entity);
}

QvEntity QvSceneGetCharacter(QvEntity entity) {
    return Quorvel::Entry::sceneGetCharacter(entity);
}

std::vector<QvEntity> QvSceneFindBranch(QvEntity entity, bool includeSelf) {
    return Quorvel::Entry::sceneFindBranch(entity, includeSelf);
}

std::vector<QvEntity> QvSceneFindHierarchy(QvEntity entity) {
    return Quorvel::Entry::sceneFindHierarchy(entity);
}

std::vector<QvEntity> QvSceneFindParenthood(QvEntity entity) {
    return Quorvel::Entry::sceneFindParenthood(entity);
}

std::vector<QvEntity> QvSceneFindMembers(QvEntity owner, QvArchetype mask, bool enabledOnly) {
    return Quorvel::Entry::sceneFindMembers(owner, mask, enabledOnly);
}

std::vector<QvEntity> QvSceneFindMemberOf(QvEntity entity, QvArchetype mask) {
    return Quorvel::Entry::sceneFindMemberOf(entity, mask);
}

bool QvSceneIsMemberOf(QvEntity entity, QvEntity owner) {
    return Quorvel::Entry::sceneIsMemberOf(entity, owner);
}

QvStatus QvSceneAssign(QvEntity member, QvEntity owner) {
    return Quorvel::Entry::sceneAssign(member, owner);
}

QvStatus QvSceneUnassign(QvEntity member, QvEntity owner) {
    return Quorvel::Entry::sceneUnassign(member, owner);
}

QvEntity QvSceneFindSymmetrical(QvEntity entity, QvSymmetryAxis axis) {
    return Quorvel::Entry::sceneFindSymmetrical(entity, axis);
}

std::vector<QvEntity> QvSceneGetScenes(QvEntity entity) {
    return Quorvel::Entry::sceneGetScenes(entity);
}

std::vector<QvEntity> QvSceneLs(QvArchetype mask, bool includeDefaults) {
    return Quorvel::Entry::sceneLs(mask, includeDefaults);
}

QvEntity QvSceneGetDefault(QvDefault key) {
    return Quorvel::Scene::getDefault(key);
}

QvEntity QvGetCurrentScene() {
    return Quorvel::Entry::getCurrentScene();
}

QvStatus QvSetCurrentScene(QvEntity entity) {
    return Quorvel::Entry::setCurrentScene(entity);
}

int QvSceneGetCurrentFrame(QvEntity scene) {
    return Quorvel::Entry::sceneGetCurrentFrame(scene);
}

QvStatus QvSceneSetCurrentFrame(int frame, QvEntity scene) {
    return Quorvel::Entry::sceneSetCurrentFrame(frame, scene);
}

std::uint64_t QvSceneGetCurrentIndex(QvEntity scene) {
    return Quorvel::Entry::sceneGetCurrentIndex(scene);
}

QvStatus QvSceneSetCurrentIndex(std::uint64_t index, QvEntity scene) {
    return Quorvel::Entry::sceneSetCurrentIndex(index, scene);
}

int QvSceneGetSimulationFrame(QvEntity scene) {
    return Quorvel::Entry::sceneGetSimulationFrame(scene);
}

QvStatus QvSceneSetSimulationFrame(int frame, QvEntity scene) {
    return Quorvel::Entry::sceneSetSimulationFrame(frame, scene);
}

int QvSceneGetSimulationFrameTarget(QvEntity scene) {
    return Quorvel::Entry::sceneGetSimulationFrameTarget(scene);
}

QvStatus QvSceneSetSimulationFrameTarget(int frame, QvEntity scene) {
    return Quorvel::Entry::sceneSetSimulationFrameTarget(frame, scene);
}

QvStatus QvSelect(QvEntity entity, bool add) {
    return Quorvel::Entry::select(entity, add);
}

QvStatus QvDeselect(QvEntity entity) {
    return Quorvel::Entry::deselect(entity);
}

QvStatus QvDeselectAll() {
    return Quorvel::Entry::deselectAll();
}

std::vector<QvEntity> QvSceneGetSelection(QvArchetype mask) {
    return Quorvel::Entry::sceneGetSelection(mask);
}

QvStatus QvSceneSetSelection(std::vector<QvEntity> entities) {
    return Quorvel::Entry::sceneSetSelection(std::move(entities));
}

QvSelectionState QvSceneGetSelectionState(QvEntity entity) {
    return Quorvel::Entry::sceneGetSelectionState(entity);
}

const Matrix4d& QvAnimationGetMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    return Quorvel::Entry::animationGetMatrix(entity, scene, status);
}

Matrix4d QvSceneGetAnimationMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    return Quorvel::Entry::sceneGetAnimationMatrix(entity, scene, status);
}

Matrix4d QvSceneGetSimulationMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    return Quorvel::Entry::sceneGetSimulationMatrix(entity, scene, status);
}

Matrix4d QvSceneGetOutputMatrix(QvEntity entity, QvEntity scene, QvStatus* status) {
    return Quorvel::Entry::sceneGetOutputMatrix(entity, scene, status);
}

Matrix4d QvSceneGetFinalMatrix(QvEntity entity, QvStatus* status) {
    return Quorvel::Entry::sceneGetFinalMatrix(entity, status);
}

Matrix4d QvSceneGetOriginMatrix(QvEntity entity) {
    return Quorvel::Entry::sceneGetOriginMatrix(entity);
}

Matrix4d QvSceneGetScaleMatrix(QvEntity entity) {
    return Quorvel::Entry::sceneGetScaleMatrix(entity);
}

Matrix4d QvSceneGetRestMatrix(QvEntity entity, QvEntity scene) {
    return Quorvel::Entry::sceneGetRestMatrix(entity, scene);
}

Matrix4d QvSceneGetScaledRestMatrix(QvEntity entity, QvEntity scene) {
    return Quorvel::Entry::sceneGetScaledRestMatrix(entity, scene);
}

Matrix4d QvSceneGetShapeMatrix(QvEntity entity, QvEntity scene) {
    return Quorvel::Entry::sceneGetShapeMatrix(entity, scene);
}

Vector3d QvSceneGetPivot(QvEntity entity) {
    return Quorvel::Entry::sceneGetPivot(entity);
}

Vector3d QvSceneToRenderScale(const Vector3d& value, QvEntity scene) {
    return Quorvel::Entry::sceneToRenderScale(value, scene);
}

Matrix4d QvSceneToRenderScale(const Matrix4d& value, QvEntity scene) {
    return Quorvel::Entry::sceneToRenderScale(value, scene);
}

Vector3d QvSceneToPhysicalScale(const Vector3d& value, QvEntity scene) {
    return Quorvel::Entry::sceneToPhysicalScale(value, scene);
}

Matrix4d QvSceneToPhysicalScale(const Matrix4d& value, QvEntity scene) {
    return Quorvel::Entry::sceneToPhysicalScale(value, scene);
}

Matrix4d QvSceneMapToPhysics(const Matrix4d& matrix, QvEntity scene) {
    return Quorvel::Entry::sceneMapToPhysics(matrix, scene);
}

Matrix4d QvSceneMapToRender(const Matrix4d& matrix, QvEntity scene) {
    return Quorvel::Entry::sceneMapToRender(matrix, scene);
}

QvStatus QvSceneConnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                        const std::string& destinationProperty) {
    return Quorvel::Entry::sceneConnect(source, sourceProperty, destination, destinationProperty);
}

QvStatus QvSceneDisconnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                           const std::string& destinationProperty) {
    return Quorvel::Entry::sceneDisconnect(source, sourceProperty, destination, destinationProperty);
}

std::vector<QvProperty*> QvSceneGetIncoming(QvEntity entity, const std::string& property) {
    return Quorvel::Entry::sceneGetIncoming(entity, property);
}

std::vector<QvProperty*> QvSceneGetOutgoing(QvEntity entity, const std::string& property) {
    return Quorvel::Entry::sceneGetOutgoing(entity, property);
}

QvEntity QvSceneGetInputConnection(QvEntity entity, const std::string& property) {
    return Quorvel::Entry::sceneGetInputConnection(entity, property);
}

QvEntity QvSceneGetOutputConnection(QvEntity entity, const std::string& property) {
    return Quorvel::Entry::sceneGetOutputConnection(entity, property);
}

QvStatus QvSceneToDot(const std::filesystem::path& path, QvGraphType type) {
    return Quorvel::Entry::sceneToDot(path, type);
}

bool QvPropertyHas(QvEntity entity, const std::string& name) {
    return Quorvel::Entry::propertyHas(entity, name);
}

bool QvPropertyIsAnimatable(QvEntity entity, const std::string& name) {
    return Quorvel::Entry::propertyIsAnimatable(entity, name);
}

bool QvPropertyIsPromoted(QvEntity entity, const std::string& name) {
    return Quorvel::Entry::propertyIsPromoted(entity, name);
}

bool QvPropertyIsDirty(QvEntity entity, const std::string& name) {
    return Quorvel::Entry::propertyIsDirty(entity, name);
}

std::pair<QvEntity, std::string> QvPropertyGetPayload(std::uint64_t id) {
    return Quorvel::Entry::propertyGetPayload(id);
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> QvPropertyGetEdges() {
    return Quorvel::Entry::propertyGetEdges();
}

std::vector<std::uint64_t> QvPropertyGetOutgoing(QvEntity entity, const std::string& name) {
    return Quorvel::Entry::propertyGetOutgoing(entity, name);
}

std::vector<std::uint64_t> QvPropertyGetIncoming(QvEntity entity, const std::string& name) {
    return Quorvel::Entry::propertyGetIncoming(entity, name);
}

int QvToEnum(QvEntity entity, const std::string& property, const std::string& label) {
    return Quorvel::Entry::toEnum(entity, property, label);
}

QvStatus QvManipulatorEnter() {
    return Quorvel::Entry::manipulatorEnter();
}

QvStatus QvManipulatorExit() {
    return Quorvel::Entry::manipulatorExit();
}
