// The scene's and the properties' entry points, one definition for the exported functions of <quorvel/scene.h>
// (and the compute and bounding-box reads of <quorvel/compute.h>) and for the Python module. Each is named after its
// exported function (see foundation/boundary.h) and behaves as documented there: stale handles, wrong kinds and a
// core that is not running give the failure value; nothing throws. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/scene_types.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Quorvel::Entry {

// Names the one archetype to make. The same QvArchetype type comes back as mask in the searches
// below, where it selects among existing entities.
QvEntity sceneCreate(QvArchetype kind, const std::string& name, QvEntity parent);
QvEntity sceneDuplicate(QvEntity entity);
QvStatus sceneRemove(QvEntity entity);
// Takes the handle that was given to sceneRemove, so a caller that may undo a removal has to keep
// it. sceneDestroy has no such reverse call in this header.
QvStatus sceneUnremove(QvEntity entity);
QvStatus sceneDestroy(QvEntity entity);
QvStatus sceneClear();
bool sceneRemoved(QvEntity entity);
bool sceneValid(QvEntity entity);
bool sceneInvalid(QvEntity entity);
// Can be read but not set through these entry points: the mark is given at start-up, where
// scene_system.cpp calls setDefault on the entities it creates.
bool sceneIsDefault(QvEntity entity);
bool sceneIsInternal(QvEntity entity);
// Has no value argument, and neither do the setters for permanent, transient and initialised, so a
// call cannot pass false to take a mark back. Of these states only enabled is set with a bool.
QvStatus sceneSetInternal(QvEntity entity);
bool sceneIsPermanent(QvEntity entity);
QvStatus sceneSetPermanent(QvEntity entity);
bool sceneIsTransient(QvEntity entity);
QvStatus sceneSetTransient(QvEntity entity);
bool sceneIsInitialised(QvEntity entity);
QvStatus sceneSetInitialised(QvEntity entity);
QvStatus sceneSetEnabled(QvEntity entity, bool enabled);
bool sceneIsEnabled(QvEntity entity);
bool sceneEnabled(QvEntity entity);
bool sceneIsDisabled(QvEntity entity);
bool sceneDisabled(QvEntity entity);
// The status is the answer itself, so a failure value may also come from a stale handle. Check
// sceneValid first where the two must be told apart.
QvStatus sceneGetEvaluationStatus(QvEntity entity);
std::string sceneGetName(QvEntity entity);
std::string sceneGetPath(QvEntity entity);
std::string sceneGetShortestPath(QvEntity entity);
QvStatus sceneSetName(QvEntity entity, const std::string& name);
QvEntity sceneFindByName(const std::string& name, QvArchetype mask);
QvEntity sceneGetParent(QvEntity entity);
bool sceneIsRoot(QvEntity entity);
QvStatus sceneSetParent(QvEntity child, QvEntity parent);
std::vector<QvEntity> sceneGetChildren(QvEntity entity);
std::vector<QvEntity> sceneGetRoots(QvEntity owner);
QvEntity sceneGetRoot(QvEntity entity);
QvEntity sceneGetGroup(QvEntity entity);
QvEntity sceneGetCharacter(QvEntity entity);
std::vector<QvEntity> sceneFindBranch(QvEntity entity, bool includeSelf);
std::vector<QvEntity> sceneFindHierarchy(QvEntity entity);
std::vector<QvEntity> sceneFindParenthood(QvEntity entity);
std::vector<QvEntity> sceneFindMembers(QvEntity owner, QvArchetype mask, bool enabledOnly);
std::vector<QvEntity> sceneFindMemberOf(QvEntity entity, QvArchetype mask);
bool sceneIsMemberOf(QvEntity entity, QvEntity owner);
// The member comes first and the owner second, the order start-up also uses when it assigns a clip
// to its track and the track to an instrument.
QvStatus sceneAssign(QvEntity member, QvEntity owner);
QvStatus sceneUnassign(QvEntity member, QvEntity owner);
QvEntity sceneFindSymmetrical(QvEntity entity, QvSymmetryAxis axis);
std::vector<QvEntity> sceneGetScenes(QvEntity entity);
std::vector<QvEntity> sceneLs(QvArchetype mask, bool includeDefaults);
// Start-up ends by making the default solver current, so a script need not call setCurrentScene
// before its first read.
QvEntity getCurrentScene();
QvStatus setCurrentScene(QvEntity entity);
int sceneGetCurrentFrame(QvEntity scene);
QvStatus sceneSetCurrentFrame(int frame, QvEntity scene);
std::uint64_t sceneGetCurrentIndex(QvEntity scene);
// The index is unsigned while frames are signed, so test the sign before converting one to the
// other: frame -1 passed here would become 18446744073709551615.
QvStatus sceneSetCurrentIndex(std::uint64_t index, QvEntity scene);
int sceneGetSimulationFrame(QvEntity scene);
QvStatus sceneSetSimulationFrame(int frame, QvEntity scene);
int sceneGetSimulationFrameTarget(QvEntity scene);
QvStatus sceneSetSimulationFrameTarget(int frame, QvEntity scene);
QvStatus select(QvEntity entity, bool add);
QvStatus deselect(QvEntity entity);
QvStatus deselectAll();
std::vector<QvEntity> sceneGetSelection(QvArchetype mask);
QvStatus sceneSetSelection(std::vector<QvEntity> entities);
QvSelectionState sceneGetSelectionState(QvEntity entity);
// Returns a reference where the matrix reads below return values, so the caller does not own the
// result and should copy it if it must survive later changes to the scene. A matrix has no spare
// value to mean failure, so status carries the outcome.
const Math::Matrix4d& animationGetMatrix(QvEntity entity, QvEntity scene, QvStatus* status);
Math::Matrix4d sceneGetAnimationMatrix(QvEntity entity, QvEntity scene, QvStatus* status);
Math::Matrix4d sceneGetSimulationMatrix(QvEntity entity, QvEntity scene, QvStatus* status);
Math::Matrix4d sceneGetOutputMatrix(QvEntity entity, QvEntity scene, QvStatus* status);
Math::Matrix4d sceneGetFinalMatrix(QvEntity entity, QvStatus* status);
Math::Matrix4d sceneGetOriginMatrix(QvEntity entity);
Math::Matrix4d sceneGetScaleMatrix(QvEntity entity);
Math::Matrix4d sceneGetRestMatrix(QvEntity entity, QvEntity scene);
Math::Matrix4d sceneGetScaledRestMatrix(QvEntity entity, QvEntity scene);
Math::Matrix4d sceneGetShapeMatrix(QvEntity entity, QvEntity scene);
Math::Vector3d sceneGetPivot(QvEntity entity);
Math::Vector3d sceneToRenderScale(const Math::Vector3d& value, QvEntity scene);
Math::Matrix4d sceneToRenderScale(const Math::Matrix4d& value, QvEntity scene);
Math::Vector3d sceneToPhysicalScale(const Math::Vector3d& value, QvEntity scene);
Math::Matrix4d sceneToPhysicalScale(const Math::Matrix4d& value, QvEntity scene);
Math::Matrix4d sceneMapToPhysics(const Math::Matrix4d& matrix, QvEntity scene);
Math::Matrix4d sceneMapToRender(const Math::Matrix4d& matrix, QvEntity scene);
QvStatus sceneConnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                      const std::string& destinationProperty);
QvStatus sceneDisconnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                         const std::string& destinationProperty);
// Entries are addresses of properties, not copies, so one is usable only while its property
// exists. propertyGetIncoming answers with ids instead.
std::vector<QvProperty*> sceneGetIncoming(QvEntity entity, const std::string& property);
std::vector<QvProperty*> sceneGetOutgoing(QvEntity entity, const std::string& property);
QvEntity sceneGetInputConnection(QvEntity entity, const std::string& property);
QvEntity sceneGetOutputConnection(QvEntity entity, const std::string& property);
QvStatus sceneToDot(const std::filesystem::path& path, QvGraphType type);
bool propertyHas(QvEntity entity, const std::string& name);
bool propertyIsAnimatable(QvEntity entity, const std::string& name);
bool propertyIsPromoted(QvEntity entity, const std::string& name);
bool propertyIsDirty(QvEntity entity, const std::string& name);
// Turns an id, as listed by propertyGetOutgoing and propertyGetIncoming or paired in
// propertyGetEdges, back into its entity and property name.
std::pair<QvEntity, std::string> propertyGetPayload(std::uint64_t id);
std::vector<std::pair<std::uint64_t, std::uint64_t>> propertyGetEdges();
std::vector<std::uint64_t> propertyGetOutgoing(QvEntity entity, const std::string& name);
std::vector<std::uint64_t> propertyGetIncoming(QvEntity entity, const std::string& name);
int toEnum(QvEntity entity, const std::string& property, const std::string& label);
QvStatus compute(QvEntity entity, const std::string& property);
QvBoundingBox computeBoundingBox(QvEntity entity);
// Gives two results: the box is returned and the orientation goes through the reference, so the
// caller must pass a matrix variable; a temporary does not bind to it.
QvBoundingBox computeOrientedBoundingBox(QvEntity entity, Math::Matrix4d& orientation);

} // namespace Quorvel::Entry
