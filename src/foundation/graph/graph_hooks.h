// What the graphs need to know about the entities in their payloads, which only the scene can tell. The graphs
// come before the scene's entity functions, so the scene fills these in when it sets the graphs up; a hook left
// empty gives the answer written beside it, which keeps a graph usable on its own.
#pragma once

#include "foundation/graph/graph_types.h"

#include <functional>
#include <string>

struct QvGraphHooks {
    // Alive in the registry and not soft-removed (Scene::valid). Empty: every entity is valid.
    std::function<bool(QvEntity)> valid;
    // Alive in the registry, soft-removed or not; the dot writers label only such entities. Empty: all are alive.
    std::function<bool(QvEntity)> alive;
    // The entity's scene name. Empty: the handle's number.
    std::function<std::string(QvEntity)> name;
    // The entity's kind, which picks its fill colour in the scene-graph text. Empty: kNone.
    std::function<QvArchetype(QvEntity)> archetype;
    // A property's name, the label of its node in the dependency-graph text. Empty: an empty name.
    std::function<std::string(const QvProperty&)> propertyName;
    // The core's version text (QvVersionString), written at the top of the dependency-graph text.
    std::string version;
};
