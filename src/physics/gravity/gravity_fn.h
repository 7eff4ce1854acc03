// The gravity simulation's revision counter, which property events feed: an edit of a marker or a group that can
// change a gravity result raises it, so cached gravity runs know they went stale. The counter lives in the registry
// context from init on; init subscribes markDirty to the three property events, after the kinds' own handlers.
// Main thread only.
//
// Stand-in: only the dirty marking exists so far. The gravity simulation jobs (creating, stepping and showing a
// job, the solver's revision, releaseAll) are built around this counter later, and dirtyCounter() gives way to
// their revision; markClean and getShownPoses hold their places in the solver's frame step until then.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The gravity simulation's record in the registry context.
struct QvGravityRevision {
    std::uint64_t dirty{0};
};

class QvGravityFn {
public:
    // Emplaces the record and connects the property-event listeners; kFailure without a dispatcher.
    static QvStatus init();
    // Raises the counter by one when the entity is valid, is a marker or a group, the name is none of "color",
    // "displayType" and "draw…", and the entity's property of that name affects anything but "transformState".
    // Anything else, a missing block or property included, changes nothing. Never fails.
    static void markDirty(QvEntity entity, const std::string& propertyName);
    // Starts at 0 and only grows; 0 before init.
    static std::uint64_t dirtyCounter();
    // Not built yet: stamps nothing. Called on the solver after each of its computations.
    static void markClean(QvEntity entity);
    // Not built yet: kUninitialised with both lists emptied, as when no look-ahead pose is shown at the frame.
    static QvStatus getShownPoses(QvEntity solver, int frame, std::vector<QvEntity>& entities,
                                  std::vector<Quorvel::Math::Matrix4<double>>& matrices);
};
