// QvSceneFn: a script's and the interface's view of one scene (a solver) in time: its playback frame, the recorded
// frame it shows (the current index), the simulated frame and its target, a recorded frame staged just ahead of the
// simulation, the simulated time each recorded frame covered, and a pose override shown in place of the incoming
// animation. The frame and index moves are the scene's own operations (scene/frames.h), so they refuse a scene that
// is not a solver in the same way; the time queries answer 0 or nothing for it. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

class QV_EXPORT QvSceneFn {
public:
    explicit QvSceneFn(QvEntity scene) : _scene(scene) {}

    std::int32_t getCurrentFrame() const;
    // Never below 0: a negative index is read as the start.
    std::uint64_t getCurrentIndex() const;
    std::int32_t getSimulationFrame() const;
    std::int32_t getSimulationFrameTarget() const;

    // A frame above 0 becomes the playback frame with its time; anything else returns to the start, sending
    // QvReturnToStartFrameEvent when the simulation has to start over.
    QvStatus setCurrentFrame(std::int32_t frame);
    QvStatus setCurrentIndex(std::uint64_t index);
    // Grows the buffers to the index (at most a million) and moves their read position there, keeping every frame
    // up to it usable.
    QvStatus touchCurrentIndex(std::uint64_t index);
    // kFailure for a negative frame and, in Animate Mode, for a frame before the simulation frame; kIgnored for the
    // simulation frame itself; otherwise the frame becomes the simulation frame and the current index.
    QvStatus setSimulationFrame(std::int32_t frame);
    QvStatus setSimulationFrameTarget(std::int32_t frame);
    // Shows recorded frame index on the frame after the simulation frame (state kCopied) in both buffers;
    // kFailure when there is no such earlier frame.
    QvStatus stage(std::uint64_t index);

    // Simulated seconds at the frame, the frame clamped to the simulation frame.
    double getSimulationTime(std::int32_t frame) const;
    // The recorded frame nearest the simulated time, up to the simulation frame; a tie gives the earlier frame.
    std::int32_t getSimulationFrameAt(double seconds) const;
    std::vector<double> getSimulationTimes(std::int32_t first, std::int32_t last) const;
    std::vector<float> getSimulationScales(std::int32_t first, std::int32_t last) const;

    // kFailure for lists of different lengths; two empty lists clear the override.
    QvStatus setPoseOverride(const std::vector<QvEntity>& entities,
                             const std::vector<Quorvel::Math::Matrix4d>& matrices);
    // kIgnored when no override is set.
    QvStatus clearPoseOverride();

private:
    QvEntity _scene;
};
