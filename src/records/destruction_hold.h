// Held while a solver's frame hands its events to instrument code, which runs inside the frame's own loops over its
// members, its physics world and its plan: until the hold is let go the scene refuses to destroy an entity or to be
// cleared, since the frame still reads what that would take apart. A registry-context value made at start-up; the
// deliveries take and release it (physics/instrument_receiver.h). Main thread only.
#pragma once

#include <string>

struct QvDestructionHold {
    int depth{0};
    // What holds it, for the refusal: "the instrument 'journal'".
    std::string holder;
};
