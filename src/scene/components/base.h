// The components that every entity made by an archetype object carries from its first moment.
#pragma once

#include <quorvel/types.h>

#include <cstdint>

struct QvEnabledComponent {
    bool value{true};
};

// The entity's host property "enabled" as last read.
struct QvUIEnabledComponent {
    bool value{true};
};

// True while the entity is soft-removed.
struct QvRemovedComponent {
    bool value{false};
};

struct QvImportId {
    std::int32_t value{-1};
};

struct QvEvaluationComponent {
    QvStatus status{kIgnored};
    QvDirty dirty{QvDirty::kAny};
};
