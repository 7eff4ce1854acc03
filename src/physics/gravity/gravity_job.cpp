#include "physics/gravity/gravity_job.h"

#include "foundation/logging.h"
#include "foundation/stopwatch.h"
#include "scene/names.h"

#include <spdlog/logger.h>

#include <algorithm>
#include <mutex>

namespace {

// Every job made and not yet pruned, in creation order; the physics shut-down walks it to free their worlds.
std::vector<std::weak_ptr<QvGravityFn::Impl>> sJobs;
std::mutex sJobsMutex;

} // namespace

namespace Quorvel::Gravity {

QvStatus refuse(QvStatus status, const std::string& reason) {
    Logging::get(QvLoggingName::kPhysicsSystem)->warn("Gravity job: {}", reason);
    return status;
}

std::string describe(QvEntity entity) {
    return "'" + Scene::getName(entity) + "'";
}

} // namespace Quorvel::Gravity

QvGravityFn::QvGravityFn(QvEntity solver) : impl_(std::make_shared<Impl>(solver)) {
    const std::lock_guard<std::mutex> lock(sJobsMutex);
    std::erase_if(sJobs, [](const std::weak_ptr<Impl>& job) { return job.expired(); });
    sJobs.push_back(impl_);
}

QvGravityFn::~QvGravityFn() = default;

bool QvGravityFn::step(double milliseconds) {
    if (!impl_->begun || !impl_->hasWorld())
        return true;
    // A deleted solver ends the job: its world goes now, and what it recorded stays readable.
    if (!impl_->solverAlive()) {
        impl_->release();
        return true;
    }
    const Quorvel::Stopwatch stopwatch;
    // The clock is read only between frames, so a call overruns its budget by at most one frame's work, and a
    // call with work left always advances.
    while (impl_->simulatedFrame < impl_->lastFrame) {
        impl_->simulate(impl_->simulatedFrame + 1);
        if (stopwatch.ms() >= milliseconds)
            break;
    }
    return impl_->simulatedFrame >= impl_->lastFrame;
}

bool QvGravityFn::isDone() const {
    // A job that has not begun has nothing left to do, as step answers: a loop on isDone ends as one on step does.
    if (!impl_->begun)
        return true;
    if (!impl_->hasWorld())
        return true;
    return impl_->simulatedFrame >= impl_->lastFrame;
}

int QvGravityFn::simulatedFrame() const {
    return impl_->simulatedFrame;
}

std::pair<int, int> QvGravityFn::fades(int first, int last, int fadeIn, int fadeOut) {
    // In 64 bits: the extreme frames a script may pass must not overflow the length.
    const std::int64_t length = std::max<std::int64_t>(std::int64_t{last} - first + 1, 0);
    const std::int64_t in = std::clamp<std::int64_t>(fadeIn, 0, length);
    const std::int64_t out = std::clamp<std::int64_t>(fadeOut, 0, length - in);
    return {static_cast<int>(in), static_cast<int>(out)};
}

QvStatus QvGravityFn::getPoses(int frame, std::vector<QvEntity>& markers,
                               std::vector<Quorvel::Math::Matrix4<double>>& matrices) const {
    markers.clear();
    matrices.clear();
    const Impl& job = *impl_;
    if (!job.begun || frame < job.firstFrame || frame > job.simulatedFrame)
        return kUninitialised;
    const auto index = static_cast<std::size_t>(std::int64_t{frame} - job.firstFrame);
    for (const Quorvel::Gravity::Body& body : job.bodies) {
        if (body.range < 0 || body.poses.size() < index + 1)
            continue;
        const Quorvel::Gravity::Range& range = job.ranges[static_cast<std::size_t>(body.range)];
        if (frame < range.start || frame > range.end)
            continue;
        markers.push_back(body.marker);
        matrices.push_back(body.poses[index]);
    }
    return kSuccess;
}

void QvGravityFn::releaseAll() {
    const std::lock_guard<std::mutex> lock(sJobsMutex);
    for (const std::weak_ptr<Impl>& weak : sJobs) {
        if (const std::shared_ptr<Impl> job = weak.lock())
            job->release();
    }
    sJobs.clear();
}
