// Flags through which the scene's membership operations tell an owner that its members or a marker that its
// constraints changed. Writers set them true with an update signal; the owning kinds react to that signal and
// clear them when they have rebuilt.
#pragma once

// On solvers and groups.
struct QvMembersChangedComponent {
    bool value{false};
};

// On markers: set when the marker is connected to or disconnected from a pin constraint's "childMarker" or
// "parentMarker".
struct QvConstraintsChangedComponent {
    bool value{false};
};
