// Dispatcher events that Python's handler lists hear and that no other header defines yet: the renderer's frame
// and state events, the manipulator's and the solver's simulation events, the serialiser's pre-export event, and
// the few that only scripts ever receive. A sender includes this record (records may be included from the scene
// layer and every subsystem) and triggers the event on the registry context's dispatcher.
#pragma once

#include <quorvel/types.h>

#include <cstdint>

struct QvUndoInvalidated {};
struct QvRenderSaveStateEvent {};
struct QvRenderRestoreStateEvent {};
struct QvEvaluateMembersEvent {
    QvEntity entity{QvNull};
};
// A rewound solver simulates again: the simulation frame reached before going back, and the frame at which the
// simulation goes on (0 when the start state is rebuilt).
struct QvSimulationResumedEvent {
    std::int32_t fromFrame{0};
    std::int32_t toFrame{0};
};
struct QvSimulationStartedEvent {};
struct QvSimulationStoppedEvent {};
// Sent for every entity that holds an export message, before the scene document is written.
struct QvPreExportEvent {
    QvEntity entity{QvNull};
};
struct QvRendererInitialisedEvent {};
struct QvPreRenderEvent {};
struct QvPostRenderEvent {};
struct QvManipulatorEnteredEvent {};
struct QvManipulatorExitedEvent {};
struct QvPlaybackRangeChangedEvent {};
