// The value types that the core's graphs share with their callers: node ids, node payloads and the graph kinds.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <string>

// Defined with the property classes; the graphs only carry a pointer to it.
struct QvProperty;

// Node ids start at 1; 0 never names a node and stands for "no node".
using QvNodeId = std::uint64_t;

// What a node carries: its entity and, in the dependency graph, the entity's property it stands for (not owned).
struct _NodePayload {
    QvEntity entity{QvNull};
    QvProperty* property{nullptr};
};

// A node's payload as callers outside the core see it: the property by name.
struct QvNodePayload {
    QvEntity entity{QvNull};
    std::string property;
};

enum QvGraphType : std::uint16_t {
    kSceneGraph = 0,
    kDependencyGraph = 1,
};
