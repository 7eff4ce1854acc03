// Membership and hierarchy references: which solver, group, character, clip or track an entity belongs to, its root
// and children, and its place among its solver's members; the null entity when none. Every kind that can be a
// member carries the records of the owner kinds it can join, so that connections write them in place. The parent
// reference is parent.h's.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

// The solver the entity belongs to; solvers themselves hold null until assigned.
struct QvSceneComponent {
    QvEntity entity{QvNull};
};

struct QvGroupComponent {
    QvEntity entity{QvNull};
};

// The root marker of the marker's hierarchy; of a character, its root marker.
struct QvRootComponent {
    QvEntity entity{QvNull};
};

// The child markers.
struct QvChildrenComponent {
    std::vector<QvEntity> entities;
};

struct QvCharacterComponent {
    QvEntity entity{QvNull};
};

struct QvClipMembershipComponent {
    QvEntity entity{QvNull};
};

struct QvTrackMembershipComponent {
    QvEntity entity{QvNull};
};

// The entity's place among its solver's non-removed members, dense from 0; an entity that lost its solver keeps its
// last value.
struct QvOrderComponent {
    std::uint32_t value{0};
};

// Emplaced on every marker; nothing reads it.
struct QvCurrentFrame {
    std::int32_t value{0};
};
