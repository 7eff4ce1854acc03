// Membership records: which solver, group, character, clip or track an entity belongs to, the null entity when none.
// Every kind that can be a member carries the records of the owner kinds it can join, so that connections write
// them in place.
#pragma once

#include <quorvel/types.h>

struct QvSceneComponent {
    QvEntity entity{QvNull};
};

struct QvGroupComponent {
    QvEntity entity{QvNull};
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

// A group's interface settings.
struct QvGroupUIComponent {
    bool disabledGroupDisablesMarkers{false};
};
