// One-byte flags through which the solver's members tell each other and the renderer that something must be
// rebuilt. Raising a flag sets it true and publishes the storage's update signal, so connected handlers run at once;
// consumers clear it the same way. The drawable's flag is drawable.h's; a new physics scene's, solver.h's.
#pragma once

// Both set by scale updates; the mesh compute sets the first.
struct QvMeshChangedComponent {
    bool value{false};
    bool reserved0{false};
};

// Raised by the marker's limit state and by post-processing; limit drawing reacts.
struct QvJointChangedComponent {
    bool value{false};
};

// On markers: set when the marker is connected to or disconnected from a pin constraint's "childMarker" or
// "parentMarker".
struct QvConstraintsChangedComponent {
    bool value{false};
};

// Raised by scale updates; the solver's start state clears it.
struct QvScaleChangedComponent {
    bool value{false};
};

// On solvers and groups: raised by topology changes of the scene graph; the solver's start state runs the
// membership update.
struct QvMembersChangedComponent {
    bool value{false};
};

// On solvers: raised by membership updates; the start state recomputes the roots.
struct QvRootChangedComponent {
    bool value{false};
};

// On solvers: raised by membership updates; the solver marks its buffers dirty.
struct QvBufferChangedComponent {
    bool value{false};
};

// On solvers, raised by their creation only.
struct QvFieldsChangedComponent {
    bool value{false};
};

namespace Quorvel {

// On solvers: raised by each computed frame; the renderer reacts.
struct QvSolverChangedComponent {
    bool value{false};
};

} // namespace Quorvel
