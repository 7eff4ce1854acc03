// Showing a job in its solver. What the solver shows is a number: 0 for its keys, otherwise the generation of the job
// in place. The solver's fetch stores the number it used, so a script can tell, without computing anything, whether
// the solver would show something else now (another job, playback started or stopped, a setting changed).
#include "physics/gravity/gravity_shown.h"
#include "physics/gravity/gravity_job.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "scene/context.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/modes.h"

#include <exception>

namespace {

using Quorvel::Gravity::ShownJob;

// A solver setting through the host. A host that cannot answer (a Python host without the property, say) counts as
// answering `otherwise`; nothing is logged, since the solver's fetch asks on every frame.
bool hostFlag(QvEntity solver, const char* name, bool otherwise) {
    Quorvel::Host::Interface* host = Quorvel::Host::getInterface();
    if (host == nullptr)
        return otherwise;
    try {
        return host->getBoolean(solver, name);
    } catch (const std::exception&) {
        return otherwise;
    }
}

// Shown while the host plays, or at any time with "showSimulation" on, and only by a solver that does not simulate
// by itself. A setting the host cannot read shows nothing rather than overriding the keys.
std::uint64_t shownNow(QvEntity solver, const ShownJob& shown) {
    if (shown.job == nullptr)
        return 0;
    const auto* context = QvGlobals->ctx().find<QvContext>();
    if (context != nullptr && context->isPlugin && Quorvel::Scene::getMode() != kAnimateMode)
        return 0;
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    const bool playing = application != nullptr && application->isPlaying && !application->isScrubbing;
    if (!playing && !hostFlag(solver, "showSimulation", false))
        return 0;
    if (hostFlag(solver, "solverEnabled", true))
        return 0;
    return shown.generation;
}

} // namespace

QvStatus QvGravityFn::show() {
    const QvEntity solver = impl_->solver;
    if (!Quorvel::Scene::valid(solver))
        return kFailure;
    ShownJob& shown = QvRegistry.get_or_emplace<ShownJob>(solver);
    if (shown.job == impl_)
        return kIgnored;
    // The job shown before goes with its last reference.
    shown.job = impl_;
    ++shown.generation;
    return kSuccess;
}

QvStatus QvGravityFn::hide(QvEntity solver) {
    if (!Quorvel::Scene::valid(solver))
        return kFailure;
    ShownJob* shown = QvRegistry.try_get<ShownJob>(solver);
    if (shown == nullptr || shown->job == nullptr)
        return kIgnored;
    shown->job.reset();
    return kSuccess;
}

QvStatus QvGravityFn::getShownPoses(QvEntity solver, int frame, std::vector<QvEntity>& markers,
                                    std::vector<Quorvel::Math::Matrix4<double>>& matrices) {
    markers.clear();
    matrices.clear();
    ShownJob* shown = Quorvel::Scene::valid(solver) ? QvRegistry.try_get<ShownJob>(solver) : nullptr;
    if (shown == nullptr)
        return kIgnored;
    shown->lastShown = shownNow(solver, *shown);
    if (shown->lastShown == 0)
        return kIgnored;
    // The same rule as the job's own read, begun flag and frame range included; the statuses agree, and a frame
    // the job has not reached is kUninitialised either way.
    return QvGravityFn(shown->job).getPoses(frame, markers, matrices);
}

bool QvGravityFn::isShownStale(QvEntity solver) {
    if (!Quorvel::Scene::valid(solver))
        return false;
    const ShownJob* shown = QvRegistry.try_get<ShownJob>(solver);
    return shown != nullptr && shown->lastShown != shownNow(solver, *shown);
}
