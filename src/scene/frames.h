// Each scene's frame counters and the operations that move them, and the size the sample buffers are given.
// The counters live in the solver's time record, the buffers whose current index they move in its simulation and
// output buffer components.
//
// A null scene means the current scene for the operations that say so; the others must be given a solver. Every
// operation refuses, with a warning on the Scene channel, a scene that is not a live solver carrying the records
// it needs: setters and touches answer kFailure, getters a neutral value (0, or 0.0). Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <cstdint>

// Delivered at once when a scene's current frame returns to the start and its simulation has to start over.
struct QvReturnToStartFrameEvent {
    QvEntity scene{QvNull};
};

// Delivered at once when a scene is given a new simulation frame target while it had not reached the old one.
struct QvSimulationRetargetedEvent {
    QvEntity scene{QvNull};
    std::int32_t simFrame{0};
    std::int32_t prevTarget{0};
    std::int32_t newTarget{0};
};

namespace Quorvel::Scene {

// Frames above this are clamped when the current index is touched, with the host message
// "Huge simulation frame clamped to 1 million".
inline constexpr std::uint64_t kMaxTouchedFrame = 1000000;

// The frames a sample buffer is given: endFrame - startFrame + 1 of the application state (1 when endFrame lies
// below startFrame), capped by the option "maxFrames2" when that is above 0.
QV_EXPORT std::uint64_t getBufferSize();

// These take the current scene for a null scene.
QV_EXPORT std::int32_t getCurrentFrame(QvEntity scene = QvNull);
QV_EXPORT std::int32_t getSimulationFrame(QvEntity scene = QvNull);
QV_EXPORT std::int32_t getSimulationFrameTarget(QvEntity scene = QvNull);
QV_EXPORT std::int32_t getCurrentIndex(QvEntity scene = QvNull);
// The current index in kAnimateMode, the current frame in every other mode.
QV_EXPORT std::int32_t getSampleFrame(QvEntity scene = QvNull);
// The current scene's.
QV_EXPORT std::int32_t getStartFrame();

// A frame above 0 becomes the current frame, with current time = frame * time step in single precision. Anything
// else sets both to 0 and, when the frame was not 0 already and the simulation is not cached past frame 0,
// triggers QvReturnToStartFrameEvent.
QV_EXPORT QvStatus setCurrentFrame(std::int32_t frame, QvEntity scene = QvNull);
// kIgnored when unchanged; otherwise stores the frame and touches the current index there (a negative frame
// touches index 0).
QV_EXPORT QvStatus setSimulationFrame(std::int32_t frame, QvEntity scene = QvNull);
// kIgnored when unchanged; otherwise triggers QvSimulationRetargetedEvent first when the old target lay above the
// simulation frame, then stores the frame.
QV_EXPORT QvStatus setSimulationFrameTarget(std::int32_t frame, QvEntity scene = QvNull);

// These need a solver.
// The time step; in a mode other than kAnimateMode with the realistic time method, the current minus the previous
// time in single precision, at most 16 frames' time.
QV_EXPORT double getDeltaTime(QvEntity scene);
// The solver's substeps; with the realistic time method times the frames advanced since the previous step (at
// least 1, at most 16). Never more than 4096, with a warning when a cap bites.
QV_EXPORT std::uint32_t getSubsteps(QvEntity scene);
// Makes both buffers hold the frame (clamped to kMaxTouchedFrame) and moves their current index to it: a buffer
// shorter than that grows by repeating its last frame, frames skipped going forward become copies of the frame
// where the previous touch stopped (kCopied), and going back the frames after the new one become kInactive.
QV_EXPORT QvStatus touchCurrentIndex(std::uint64_t frame, QvEntity scene);
// Moves the current indices without changing any frame: n = min(frame, simulation buffer size) becomes the time
// record's index, and each buffer's index becomes n clamped to its last frame.
QV_EXPORT QvStatus setCurrentIndex(std::uint64_t frame, QvEntity scene);

} // namespace Quorvel::Scene
