// The exported entry points of the scene and its properties: how a host creates, names, finds, parents, connects,
// selects, flags and removes entities, reads their frames and matrices, and asks about their properties and the
// dependency graph. Every one is called on the thread that called QvInit, after a successful QvInit.
//
// Failures: a stale handle, the null entity or an entity of the wrong kind never crashes. Entry points that act
// report kFailure (or the status named below), questions answer false, entity results are QvNull, lists are empty,
// matrices are the identity and vectors zero; each refusal is logged on the "Scene" channel. No exception leaves
// these entry points, with one exception: QvSceneGetDefault throws std::out_of_range for a key without a default
// entity. A null scene argument means the current scene.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/scene_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Entities, kinds and life.

// A new entity of the kind, built by its archetype object with a unique variant of the name, in which control
// characters (NUL and newline among them), '/' and '|' become '_' and which is "_" when empty (with a warning on the
// Scene channel). The parent is accepted
// and not applied: the entity starts at the top of the hierarchy; call QvSceneSetParent to place it. QvNull for a
// kind without an archetype object (a mask of several kinds included).
QV_EXPORT QvEntity QvSceneCreate(QvArchetype kind, const std::string& name, QvEntity parent = QvNull);
// A new entity of the same kind with a unique name and copies of the property values; QvNull for a dead source.
QV_EXPORT QvEntity QvSceneDuplicate(QvEntity entity);
// Soft removal: the entity keeps its values and connections but drops out of listings, names and selection.
// kIgnored for a default entity and one already removed.
QV_EXPORT QvStatus QvSceneRemove(QvEntity entity);
// kIgnored for an entity that is not removed.
QV_EXPORT QvStatus QvSceneUnremove(QvEntity entity);
// kIgnored for a permanent entity (the default entities among them); destruction may wait for the entity's solver.
QV_EXPORT QvStatus QvSceneDestroy(QvEntity entity);
// Destroys every non-permanent entity the host does not own and resets the current scene and the selection.
QV_EXPORT QvStatus QvSceneClear();
QV_EXPORT bool QvSceneRemoved(QvEntity entity);
// Alive and not removed.
QV_EXPORT bool QvSceneValid(QvEntity entity);
QV_EXPORT bool QvSceneInvalid(QvEntity entity);
QV_EXPORT bool QvSceneIsDefault(QvEntity entity);
QV_EXPORT bool QvSceneIsInternal(QvEntity entity);
QV_EXPORT QvStatus QvSceneSetInternal(QvEntity entity);
QV_EXPORT bool QvSceneIsPermanent(QvEntity entity);
QV_EXPORT QvStatus QvSceneSetPermanent(QvEntity entity);
QV_EXPORT bool QvSceneIsTransient(QvEntity entity);
QV_EXPORT QvStatus QvSceneSetTransient(QvEntity entity);
QV_EXPORT bool QvSceneIsInitialised(QvEntity entity);
QV_EXPORT QvStatus QvSceneSetInitialised(QvEntity entity);
QV_EXPORT QvStatus QvSceneSetEnabled(QvEntity entity, bool enabled);
// Its own switch and its interface switch are on, and its group does not disable it. False for a dead handle.
QV_EXPORT bool QvSceneIsEnabled(QvEntity entity);
QV_EXPORT bool QvSceneEnabled(QvEntity entity);
QV_EXPORT bool QvSceneIsDisabled(QvEntity entity);
QV_EXPORT bool QvSceneDisabled(QvEntity entity);
// The status the entity's last evaluation stored; kFailure for an entity without a kind.
QV_EXPORT QvStatus QvSceneGetEvaluationStatus(QvEntity entity);

// Names and paths. The three getters give "<Missing QvNameComponent>" for an entity without a name, the null entity
// and dead handles included.

QV_EXPORT std::string QvSceneGetName(QvEntity entity);
QV_EXPORT std::string QvSceneGetPath(QvEntity entity);
QV_EXPORT std::string QvSceneGetShortestPath(QvEntity entity);
// Renames the entity; the name is cleaned as QvSceneCreate cleans it and made unique first.
QV_EXPORT QvStatus QvSceneSetName(QvEntity entity, const std::string& name);
// The valid entity of that name whose kind is in the mask; a removed entity is not found.
QV_EXPORT QvEntity QvSceneFindByName(const std::string& name, QvArchetype mask = kAny);

// Hierarchy, membership and queries.

// Null for a root, and when the parent is disabled: a disabled parent hides the hierarchy above it.
QV_EXPORT QvEntity QvSceneGetParent(QvEntity entity);
QV_EXPORT bool QvSceneIsRoot(QvEntity entity);
// The null entity as parent makes the child a root. kFailure, changing nothing, for a dead child or parent and
// for a parent that lies below the child.
QV_EXPORT QvStatus QvSceneSetParent(QvEntity child, QvEntity parent);
QV_EXPORT std::vector<QvEntity> QvSceneGetChildren(QvEntity entity);
// The root entities that are members of the owner.
QV_EXPORT std::vector<QvEntity> QvSceneGetRoots(QvEntity owner);
QV_EXPORT QvEntity QvSceneGetRoot(QvEntity entity);
QV_EXPORT QvEntity QvSceneGetGroup(QvEntity entity);
QV_EXPORT QvEntity QvSceneGetCharacter(QvEntity entity);
// Every descendant, depth first, preceded by the entity itself when asked.
QV_EXPORT std::vector<QvEntity> QvSceneFindBranch(QvEntity entity, bool includeSelf = false);
// The whole tree that holds the entity, its root first.
QV_EXPORT std::vector<QvEntity> QvSceneFindHierarchy(QvEntity entity);
// The topmost ancestor of the entity's kind and its descendants, without the entity and what lies below it.
QV_EXPORT std::vector<QvEntity> QvSceneFindParenthood(QvEntity entity);
QV_EXPORT std::vector<QvEntity> QvSceneFindMembers(QvEntity owner, QvArchetype mask = kAny, bool enabledOnly = false);
// The owners of the masked kinds that the entity is a member of.
QV_EXPORT std::vector<QvEntity> QvSceneFindMemberOf(QvEntity entity, QvArchetype mask = kAny);
QV_EXPORT bool QvSceneIsMemberOf(QvEntity entity, QvEntity owner);
// Connects the member's "startState" to the owner's "inputStart"; kSuccess also when it was a member already.
QV_EXPORT QvStatus QvSceneAssign(QvEntity member, QvEntity owner);
// kFailure for an owner that is not a solver, group, character, track or clip.
QV_EXPORT QvStatus QvSceneUnassign(QvEntity member, QvEntity owner);
// The mirror partner of a marker; QvNull when there is none or the entity is not a marker.
QV_EXPORT QvEntity QvSceneFindSymmetrical(QvEntity entity, QvSymmetryAxis axis = kSymmetryAxisLast);
// The solvers that the entity's "startState" feeds.
QV_EXPORT std::vector<QvEntity> QvSceneGetScenes(QvEntity entity);
// The entities of the masked kinds, newest first, removed ones left out, default ones only when asked for.
QV_EXPORT std::vector<QvEntity> QvSceneLs(QvArchetype mask = kAny, bool includeDefaults = false);
// Throws std::out_of_range when no default entity is registered for the key (before start-up, after shut-down).
QV_EXPORT QvEntity QvSceneGetDefault(QvDefault key);

// Current scene and frames.

// The current scene, or the default solver when none is set; QvNull before start-up.
QV_EXPORT QvEntity QvGetCurrentScene();
// Makes the solver the current scene; QvNull goes back to the default solver. kFailure, changing nothing, for a
// dead handle or an entity that is not a solver.
QV_EXPORT QvStatus QvSetCurrentScene(QvEntity entity);
// The getters give 0 and the setters kFailure for a scene that is not a solver.
QV_EXPORT int QvSceneGetCurrentFrame(QvEntity scene = QvNull);
QV_EXPORT QvStatus QvSceneSetCurrentFrame(int frame, QvEntity scene = QvNull);
QV_EXPORT std::uint64_t QvSceneGetCurrentIndex(QvEntity scene = QvNull);
QV_EXPORT QvStatus QvSceneSetCurrentIndex(std::uint64_t index, QvEntity scene = QvNull);
QV_EXPORT int QvSceneGetSimulationFrame(QvEntity scene = QvNull);
// kIgnored when unchanged.
QV_EXPORT QvStatus QvSceneSetSimulationFrame(int frame, QvEntity scene = QvNull);
QV_EXPORT int QvSceneGetSimulationFrameTarget(QvEntity scene = QvNull);
// kIgnored when unchanged.
QV_EXPORT QvStatus QvSceneSetSimulationFrameTarget(int frame, QvEntity scene = QvNull);

// Selection.

// Replaces the selection unless adding; kFailure for a dead or removed entity.
QV_EXPORT QvStatus QvSelect(QvEntity entity, bool add = false);
// kSuccess also when the entity was not selected.
QV_EXPORT QvStatus QvDeselect(QvEntity entity);
// kFailure when nothing was selected.
QV_EXPORT QvStatus QvDeselectAll();
// The selected entities of the masked kinds that are not removed, in the order of selection.
QV_EXPORT std::vector<QvEntity> QvSceneGetSelection(QvArchetype mask = kAny);
// Duplicates are dropped and the last entity leads; an empty list clears the selection.
QV_EXPORT QvStatus QvSceneSetSelection(std::vector<QvEntity> entities);
QV_EXPORT QvSelectionState QvSceneGetSelectionState(QvEntity entity);

// Matrices and scales. A read that fails gives the identity and reports through the status pointer, which may be
// null. "scene" is the solver whose buffers are read.

// The animation buffer's matrix at the current index. The reference is to storage of this entry point, one per
// thread, that the next call on the same thread overwrites: it never dangles, also when the buffers change or
// the entity goes, but it shows the matrix of the latest call. Copy it to keep it.
QV_EXPORT const Quorvel::Math::Matrix4d& QvAnimationGetMatrix(QvEntity entity, QvEntity scene,
                                                              QvStatus* status = nullptr);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetAnimationMatrix(QvEntity entity, QvEntity scene,
                                                            QvStatus* status = nullptr);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetSimulationMatrix(QvEntity entity, QvEntity scene,
                                                             QvStatus* status = nullptr);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetOutputMatrix(QvEntity entity, QvEntity scene, QvStatus* status = nullptr);
// The world matrix from the entity's scene's output buffer with its scale.
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetFinalMatrix(QvEntity entity, QvStatus* status = nullptr);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetOriginMatrix(QvEntity entity);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetScaleMatrix(QvEntity entity);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetRestMatrix(QvEntity entity, QvEntity scene);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetScaledRestMatrix(QvEntity entity, QvEntity scene);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneGetShapeMatrix(QvEntity entity, QvEntity scene);
// The zero vector for an entity without a pivot.
QV_EXPORT Quorvel::Math::Vector3d QvSceneGetPivot(QvEntity entity);
// By the solver's scene scale: physical = render x scale; an entity that is not a solver converts with 1.
QV_EXPORT Quorvel::Math::Vector3d QvSceneToRenderScale(const Quorvel::Math::Vector3d& value, QvEntity scene);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneToRenderScale(const Quorvel::Math::Matrix4d& value, QvEntity scene);
QV_EXPORT Quorvel::Math::Vector3d QvSceneToPhysicalScale(const Quorvel::Math::Vector3d& value, QvEntity scene);
QV_EXPORT Quorvel::Math::Matrix4d QvSceneToPhysicalScale(const Quorvel::Math::Matrix4d& value, QvEntity scene);
// Not implemented by the core: gives the matrix back unchanged; the scene is not used.
QV_EXPORT Quorvel::Math::Matrix4d QvSceneMapToPhysics(const Quorvel::Math::Matrix4d& matrix, QvEntity scene);
// The scene's rest matrix times the matrix.
QV_EXPORT Quorvel::Math::Matrix4d QvSceneMapToRender(const Quorvel::Math::Matrix4d& matrix, QvEntity scene);

// Connections and properties.

// kIgnored when already connected; kFailure for a missing entity or property, or an edge that would close a cycle.
QV_EXPORT QvStatus QvSceneConnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                                  const std::string& destinationProperty);
// kIgnored when there was no such connection.
QV_EXPORT QvStatus QvSceneDisconnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                                     const std::string& destinationProperty);
// The properties at the other ends of the property's connections. The core owns them: a pointer is good until its
// entity is destroyed.
QV_EXPORT std::vector<QvProperty*> QvSceneGetIncoming(QvEntity entity, const std::string& property);
QV_EXPORT std::vector<QvProperty*> QvSceneGetOutgoing(QvEntity entity, const std::string& property);
// The entity whose property feeds this one, or that this one feeds; QvNull when unconnected.
QV_EXPORT QvEntity QvSceneGetInputConnection(QvEntity entity, const std::string& property);
QV_EXPORT QvEntity QvSceneGetOutputConnection(QvEntity entity, const std::string& property);
// Writes the scene graph or the dependency graph as Graphviz dot text through an atomic replacement: the file is
// either left as it was or holds the whole new text, a symbolic link keeps pointing at the file it names, and
// kFailure, touching nothing, comes for a path that holds a NUL byte, for a target that is not a regular file (a
// device, FIFO, socket or folder) and when the file cannot be written.
QV_EXPORT QvStatus QvSceneToDot(const std::filesystem::path& path, QvGraphType type);
QV_EXPORT bool QvPropertyHas(QvEntity entity, const std::string& name);
QV_EXPORT bool QvPropertyIsAnimatable(QvEntity entity, const std::string& name);
QV_EXPORT bool QvPropertyIsPromoted(QvEntity entity, const std::string& name);
// Whether the property's dependency-graph node waits for evaluation.
QV_EXPORT bool QvPropertyIsDirty(QvEntity entity, const std::string& name);
// The entity and property name of a dependency-graph node; {QvNull, ""} for an id that names no node.
QV_EXPORT std::pair<QvEntity, std::string> QvPropertyGetPayload(std::uint64_t id);
// The connections between properties of different entities as (source, destination) node ids, leaving out those
// of default and internal entities.
QV_EXPORT std::vector<std::pair<std::uint64_t, std::uint64_t>> QvPropertyGetEdges();
// The node ids that the property feeds, or that feed it.
QV_EXPORT std::vector<std::uint64_t> QvPropertyGetOutgoing(QvEntity entity, const std::string& name);
QV_EXPORT std::vector<std::uint64_t> QvPropertyGetIncoming(QvEntity entity, const std::string& name);
// The value of a field of an Enum property; 0 when the property is not an Enum or has no such field.
QV_EXPORT int QvToEnum(QvEntity entity, const std::string& property, const std::string& label);

// Manipulator: requests to turn it on or off, delivered at once while a script executes and otherwise at the start of
// the next frame step. Always kSuccess.
QV_EXPORT QvStatus QvManipulatorEnter();
QV_EXPORT QvStatus QvManipulatorExit();
