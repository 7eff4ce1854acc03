// One look-ahead frame of the example character (examples/example_character.h: sixteen driven bodies with limited
// joints over a floor) beside one live solver frame of the same character, in one run so that the two compare:
// - BM_SolverFrame: the solver's whole frame (time, animation, post-processing, physics at 4 substeps, read-back,
//   recording), as bench/solver_bench.cpp measures it;
// - BM_GravityFrame: QvGravityFn::step(0) on a job that owns gravity for the whole character: one frame of its own
//   world at the same substeps, the bodies driven to their keys, and the blended recording.
// The argument is the number of bodies.
#include "archetypes/components/solver.h"
#include "physics/gravity/gravity_fn.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include "../examples/example_character.h"

#include <quorvel/core.h>
#include <quorvel/host_interface.h>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Quorvel;

namespace {

constexpr int kFrameRate = 60;
constexpr int kSubsteps = 4;
constexpr int kIterations = 8;
constexpr int kFramesPerRun = 240;

void startCore() {
    static const bool started = [] {
        QvInit(nullptr, kIdle);
        QvSetLoggingLevel(QvLoggingLevel::kWarning);
        return true;
    }();
    (void)started;
}

// The driven example character in a solver with a floor, and its markers.
QvEntity makeSolver(std::vector<QvEntity>& markers) {
    Host::Interface& host = *Host::getInterface();
    host.setPlaybackRate(kFrameRate);
    host.setPlaybackRange(0, kFramesPerRun, 0, kFramesPerRun);
    const QvEntity solver = Scene::create(kSolver, "benchSolver");
    host.setBoolean(solver, "floorEnabled", true, false);
    host.setInteger(solver, "substeps", kSubsteps, false);
    host.setInteger(solver, "positionIterations", kIterations, false);
    markers = ExampleCharacter::buildCharacter(host, solver, true);
    return solver;
}

QvStatus liveFrame(QvEntity solver, int frame) {
    Host::getInterface()->setAbsoluteFrame(frame);
    return Scene::compute(solver, "startState");
}

void BM_SolverFrame(benchmark::State& state) {
    startCore();
    std::vector<QvEntity> markers;
    const QvEntity solver = makeSolver(markers);
    // The start state and the first frame, which builds the world, are not timed.
    auto startOver = [&] {
        liveFrame(solver, 0);
        liveFrame(solver, 1);
        return 1;
    };
    int frame = startOver();
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            frame = startOver();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(liveFrame(solver, ++frame));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Scene::clear();
}

void BM_GravityFrame(benchmark::State& state) {
    startCore();
    std::vector<QvEntity> markers;
    const QvEntity solver = makeSolver(markers);
    Host::Interface& host = *Host::getInterface();
    const QvEntity track = Scene::create(kAnimationTrack, "benchTrack");
    Scene::assign(track, solver);
    host.setBoolean(track, "gravity", true, false);
    host.setEntity(track, "object", markers.front(), false);
    host.setInteger(track, "gravityStart", 0, false);
    host.setInteger(track, "gravityEnd", kFramesPerRun, false);
    liveFrame(solver, 0);
    // A job runs once through its range; a new one is begun outside the timing.
    auto fresh = [&] {
        QvGravityFn job(solver);
        job.add(track);
        job.begin();
        return job;
    };
    QvGravityFn job = fresh();
    if (job.simulatedFrame() != 0) {
        Scene::clear();
        state.SkipWithError("the job did not begin");
        return;
    }
    for (auto _ : state) {
        if (job.isDone()) {
            state.PauseTiming();
            job = fresh();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(job.step(0.0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Scene::clear();
}

} // namespace

BENCHMARK(BM_SolverFrame)->ArgName("bodies")->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GravityFrame)->ArgName("bodies")->Arg(16)->Unit(benchmark::kMicrosecond);
