// The node payloads that the core's graphs share with their callers; node ids and graph kinds are public types.
#pragma once

#include <quorvel/scene_types.h>
#include <quorvel/types.h>

#include <string>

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
