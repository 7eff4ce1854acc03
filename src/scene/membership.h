// Read-only queries over membership and property connections, which live in the dependency graph: an entity is a
// member of an owner when its "startState" feeds the owner's "inputStart". Queries follow valid edges (both ends
// alive and not soft-removed) in the order the edges were made, unless said otherwise. A missing entity, block or
// property gives an empty list, the null entity or false. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>
#include <vector>

struct QvProperty;

namespace Quorvel::Scene {

// The members whose kind shares a bit with the mask and, when asked, that are enabled.
QV_EXPORT std::vector<QvEntity> findMembers(QvEntity owner, QvArchetype mask = kAny, bool enabledOnly = false);
// The owners whose kind shares a bit with the mask.
QV_EXPORT std::vector<QvEntity> findMemberOf(QvEntity entity, QvArchetype mask = kAny);
// Whether the entity's "startState" feeds any property of the owner.
QV_EXPORT bool isMemberOf(QvEntity entity, QvEntity owner);
// The solvers that the entity's "startState" feeds over any edge, valid or not.
QV_EXPORT std::vector<QvEntity> getScenes(QvEntity entity);
QV_EXPORT QvEntity getScene(QvEntity entity);

// The entity at the other end of the first valid incoming or outgoing edge of the named property.
QV_EXPORT QvEntity getInputConnection(QvEntity entity, const std::string& property);
QV_EXPORT QvEntity getOutputConnection(QvEntity entity, const std::string& property);
// The properties at the other ends of the valid edges of the named property; not owned.
QV_EXPORT std::vector<QvProperty*> getIncoming(QvEntity entity, const std::string& property);
QV_EXPORT std::vector<QvProperty*> getOutgoing(QvEntity entity, const std::string& property);

} // namespace Quorvel::Scene
