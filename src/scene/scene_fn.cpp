/*
 * Moves one scene through its frames and answers questions about its recorded time. Most frame and
 * index calls pass straight to the Quorvel::Scene functions, with extra checks in
 * setSimulationFrame and a clamp in getCurrentIndex. The time queries fetch the steps component
 * through stepsOf and stop at the frame topOf allows, so times recorded past the simulation frame
 * stay out of the answers. Staging and the pose override work on components of the scene entity.
 * The object itself keeps only the handle, so each call sees the registry's present state.
 */
#include "scene/scene_fn.h"

#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "records/pose_override.h"
#include "records/solver.h"
#include "scene/frames.h"
#include "scene/modes.h"

#include <algorithm>

namespace {

using Quorvel::QvStepsComponent;

// Null stands for both a stale handle and a scene without recorded steps, so callers need one
// test. Validity comes first because the component lookup expects a live entity.
const QvStepsComponent* stepsOf(QvEntity scene) {
    return QvRegistry.valid(scene) ? QvRegistry.try_get<QvStepsComponent>(scene) : nullptr;
}

// The last recorded frame the time queries may read: the simulation frame within the recorded times.
std::size_t topOf(const QvStepsComponent& steps, std::int32_t simulationFrame) {
    // The size is made signed before the subtraction, so an empty list gives -1 instead of
    // wrapping, and the inner max keeps the clamp's bounds in order. With 5 times, simulation
    // frame 9 gives 4 and -3 gives 0. An empty list also gives 0, so callers must rule it out
    // before indexing.
    const std::int64_t last = static_cast<std::int64_t>(steps.times.size()) - 1;
    return static_cast<std::size_t>(std::clamp<std::int64_t>(simulationFrame, 0, std::max<std::int64_t>(last, 0)));
}

// Both ends are included. With bound 4, a request for -2 to 9 copies entries 0 to 4, and 3 to 1
// copies nothing. The separate size test matters for scales, whose bound is derived from the
// times.
template <class T>
std::vector<T> range(const std::vector<T>& values, std::size_t bound, std::int32_t first, std::int32_t last) {
    std::vector<T> out;
    const std::int64_t from = std::max<std::int32_t>(first, 0);
    const std::int64_t to = std::min<std::int64_t>(last, static_cast<std::int64_t>(bound));
    for (std::int64_t i = from; i <= to && i < static_cast<std::int64_t>(values.size()); ++i)
        out.push_back(values[static_cast<std::size_t>(i)]);
    return out;
}

} // namespace

std::int32_t QvSceneFn::getCurrentFrame() const {
    return Quorvel::Scene::getCurrentFrame(_scene);
}

std::uint64_t QvSceneFn::getCurrentIndex() const {
    // Clamped while still signed; cast first, -1 would become a huge index that the max could no
    // longer catch.
    return static_cast<std::uint64_t>(std::max(Quorvel::Scene::getCurrentIndex(_scene), 0));
}

std::int32_t QvSceneFn::getSimulationFrame() const {
    return Quorvel::Scene::getSimulationFrame(_scene);
}

std::int32_t QvSceneFn::getSimulationFrameTarget() const {
    return Quorvel::Scene::getSimulationFrameTarget(_scene);
}

QvStatus QvSceneFn::setCurrentFrame(std::int32_t frame) {
    return Quorvel::Scene::setCurrentFrame(frame, _scene);
}

QvStatus QvSceneFn::setCurrentIndex(std::uint64_t index) {
    return Quorvel::Scene::setCurrentIndex(index, _scene);
}

QvStatus QvSceneFn::touchCurrentIndex(std::uint64_t index) {
    return Quorvel::Scene::touchCurrentIndex(index, _scene);
}

QvStatus QvSceneFn::setSimulationFrame(std::int32_t frame) {
    // A negative frame would widen into a huge index and grow both buffers to the clamp.
    if (frame < 0)
        return kFailure;
    const std::int32_t simulated = getSimulationFrame();
    if (frame == simulated)
        return kIgnored;
    // Only Animate Mode refuses to go back: at simulation frame 20, frame 12 fails there but is
    // passed on in other modes, and 30 is passed on in all.
    if (Quorvel::Scene::getMode() == kAnimateMode && frame < simulated)
        return kFailure;
    return Quorvel::Scene::setSimulationFrame(frame, _scene);
}

QvStatus QvSceneFn::setSimulationFrameTarget(std::int32_t frame) {
    return Quorvel::Scene::setSimulationFrameTarget(frame, _scene);
}

QvStatus QvSceneFn::stage(std::uint64_t index) {
    if (!QvRegistry.valid(_scene))
        return kFailure;
    auto* simulation = QvRegistry.try_get<QvSimulationBufferComponent>(_scene);
    auto* output = QvRegistry.try_get<QvOutputBufferComponent>(_scene);
    // Both buffers are found before either is written, so a missing one leaves the other
    // unchanged.
    if (simulation == nullptr || output == nullptr)
        return kFailure;
    // Widened before adding, so the largest 32-bit frame does not overflow. At simulation frame 10
    // the slot written is 11, and indices 0 to 10 can be staged.
    const std::int64_t next = std::int64_t{getSimulationFrame()} + 1;
    if (next <= 0 || index >= static_cast<std::uint64_t>(next))
        return kFailure;
    static_cast<Quorvel::QvBufferComponent&>(*simulation).copy(index, next, QvSampleState::kCopied);
    static_cast<Quorvel::QvBufferComponent&>(*output).copy(index, next, QvSampleState::kCopied);
    return kSuccess;
}

double QvSceneFn::getSimulationTime(std::int32_t frame) const {
    const QvStepsComponent* steps = stepsOf(_scene);
    if (steps == nullptr || steps->times.empty())
        return 0.0;
    // Must come before the min below, where a negative frame converted to size_t would be huge and
    // select the last time instead of the first.
    if (frame < 0)
        return steps->times[0];
    return steps->times[std::min<std::size_t>(frame, topOf(*steps, getSimulationFrame()))];
}

std::int32_t QvSceneFn::getSimulationFrameAt(double seconds) const {
    const QvStepsComponent* steps = stepsOf(_scene);
    if (steps == nullptr || steps->times.empty())
        return 0;
    const std::vector<double>& times = steps->times;
    const std::size_t top = topOf(*steps, getSimulationFrame());
    // Finds the first time not below seconds, which relies on times that never decrease. The
    // negated test also matches when seconds is NaN, giving frame 0.
    const auto found =
        std::find_if(times.begin(), times.begin() + top + 1, [seconds](double t) { return !(t < seconds); });
    if (found == times.begin() + top + 1)
        return static_cast<std::int32_t>(top);
    const auto i = static_cast<std::size_t>(found - times.begin());
    // Leaves before times[i - 1] would read in front of the list.
    if (i == 0)
        return 0;
    // With times 0.0 and 0.5, 0.375 is nearer the later one and gives frame 1, while 0.25 is a tie
    // and gives frame 0.
    return static_cast<std::int32_t>(seconds - times[i - 1] > times[i] - seconds ? i : i - 1);
}

std::vector<double> QvSceneFn::getSimulationTimes(std::int32_t first, std::int32_t last) const {
    const QvStepsComponent* steps = stepsOf(_scene);
    if (steps == nullptr || steps->times.empty())
        return {};
    return range(steps->times, topOf(*steps, getSimulationFrame()), first, last);
}

std::vector<float> QvSceneFn::getSimulationScales(std::int32_t first, std::int32_t last) const {
    const QvStepsComponent* steps = stepsOf(_scene);
    if (steps == nullptr || steps->times.empty())
        return {};
    return range(steps->scales, topOf(*steps, getSimulationFrame()), first, last);
}

QvStatus QvSceneFn::setPoseOverride(const std::vector<QvEntity>& entities,
                                    const std::vector<Quorvel::Math::Matrix4d>& matrices) {
    if (entities.size() != matrices.size() || !QvRegistry.valid(_scene))
        return kFailure;
    if (entities.empty())
        return clearPoseOverride();
    auto& override_ = QvRegistry.get_or_emplace<Quorvel::QvPoseOverrideComponent>(_scene);
    // A new override replaces the old one whole, so entities absent from this call lose theirs. An
    // entity listed twice keeps its last matrix.
    override_.matrices.clear();
    for (std::size_t i = 0; i < entities.size(); ++i)
        override_.matrices[entities[i]] = matrices[i];
    return kSuccess;
}

QvStatus QvSceneFn::clearPoseOverride() {
    if (!QvRegistry.valid(_scene) || QvRegistry.try_get<Quorvel::QvPoseOverrideComponent>(_scene) == nullptr)
        return kIgnored;
    QvRegistry.remove<Quorvel::QvPoseOverrideComponent>(_scene);
    return kSuccess;
}
