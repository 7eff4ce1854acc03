// Scene creation and duplication: the one way scene entities come into existence. Creation chooses a unique name,
// lets the kind's archetype object build the entity and its property block, gives the entity its scene-graph node
// (carried on the entity as an `unsigned long` component), wires the kind's own property dependencies and attaches
// the entity to the default entities its kind needs. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>

namespace Quorvel::Scene {

// The name goes through sanitisedName, then makeUniqueName (names.h), before the kind is looked up.
// The new entity, or QvNull, after "Unknown archetype '{kind}'" on the warning stream, when no archetype object is
// registered for the kind (a composite mask finds none). The parent is accepted and not applied: the entity starts
// as a root of the scene graph, and a caller that wants a parent calls setParent afterwards. A solver or clip needs
// the default entities: before start-up made them, creating one throws std::out_of_range and creates nothing. A
// kind's template that does not install throws std::runtime_error and creates nothing.
QV_EXPORT QvEntity create(QvArchetype kind, const std::string& name, QvEntity parent = QvNull);

// A new entity of the source's kind and a unique variant of its name, made by create, with the source's property
// values: dynamic properties are added to the copy, array properties are left at their defaults with a warning
// each, and a clip's animation is copied whole. Connections, parent, memberships, selection and flags are not
// copied. QvNull, with a warning, for a source that is not alive or has no kind.
QV_EXPORT QvEntity duplicate(QvEntity source);

} // namespace Quorvel::Scene
