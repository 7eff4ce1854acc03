// Property connections, membership and parenting. A member's "startState" feeding an owner's "inputStart" means
// membership; the member keeps a record of its owner by owner kind (solver, group, character, track, clip), and the
// owner and the member's solver have their members-changed flags raised. Connecting into a pin constraint's
// "childMarker" or "parentMarker" raises the source's constraints-changed flag. Both graphs stay free of cycles:
// an edge that would close one is refused. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>

namespace Quorvel::Scene {

// kSuccess for a new edge, kIgnored when an array destination already has it or both ends are one property,
// kFailure when a block or property is missing or the edge would close a cycle. A destination without the array
// flag first loses its inputs from properties named like the source, so reconnecting one reports kSuccess.
QV_EXPORT QvStatus connect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                           const std::string& destinationProperty);
// kSuccess for a removed edge, kIgnored when there was none, kFailure as for connect. A membership record is
// cleared even when the edge was missing.
QV_EXPORT QvStatus disconnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                              const std::string& destinationProperty);
// Connects the member's "startState" to the owner's "inputStart": kSuccess when the member belongs to the owner
// afterwards (also when it did before), kFailure when the connection could not be made.
QV_EXPORT QvStatus assign(QvEntity member, QvEntity owner);
// Clears the member's record of the owner and disconnects it; kFailure, with a warning-stream line and nothing
// changed, for an owner that is not a solver, group, character, track or clip.
QV_EXPORT QvStatus unassign(QvEntity member, QvEntity owner);
// The null entity as parent makes the child a root. kFailure, with a warning and nothing changed, when the child is
// not alive or has no scene-graph node, when a parent other than null is not alive or has no node, and when the
// new edge would close a cycle (the parent is the child or lies below it).
QV_EXPORT QvStatus setParent(QvEntity child, QvEntity parent);

// Raises the members-changed flag of the solver the member's record names, if any.
void flagSolverOf(QvEntity member);

} // namespace Quorvel::Scene
