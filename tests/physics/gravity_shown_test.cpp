// A gravity job shown in its solver: putting a job in place and taking it away, when the solver shows it (playback,
// "showSimulation", "solverEnabled", a plug-in host's mode) and when what it shows went stale; the revision that
// tells a script its cached job is out of date, and the markers drawn as masked. The solver is a real one of the
// system's templates, under a host that owns the clock.
#include "physics/gravity/gravity_fn.h"
#include "physics/gravity/gravity_shown.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/context.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/modes.h"

#include "qvtest/clock_host.h"
#include "qvtest/core.h"

#include <quorvel/host_interface.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Quorvel::Gravity::ShownJob;

// The core is started with this host, and the tests write attributes and move the frame through
// it, so a setting made in a test reaches the same host that the solver's computation reads from.
QvTest::ClockHost& host() {
    return QvTest::clockHost();
}

QV_TEST_START_CORE(&host());

// This state sits in the registry's context and belongs to no entity, so it would carry over from
// one test to the next; the fixture resets it on both sides of each test. The reference is
// writable, and assigning to a field takes effect at once.
QvApplicationStateComponent& application() {
    return QvGlobals->ctx().get<QvApplicationStateComponent>();
}

// Gives each test one solver whose own simulation is off, in a default application state. Tests at
// this level use jobs that never began, which is enough to tell a shown job from a hidden one by
// the returned status.
class GravityShown : public ::testing::Test {
protected:
    void SetUp() override {
        // Replacing the whole component resets playing, scrubbing and the playback rate together,
        // so a field added later is covered too.
        application() = QvApplicationStateComponent{};
        solver = Scene::create(kSolver, "gravitySolver");
        // A solver that simulates by itself never shows a job; most cases want one that does not.
        host().setBoolean(solver, "solverEnabled", false, false);
    }
    void TearDown() override {
        application() = QvApplicationStateComponent{};
        // The table of show cases ends with isPlugin true and kAnimateMode, so both are put back
        // here; otherwise a following test would start under the plug-in rule.
        QvGlobals->ctx().get<QvContext>().isPlugin = false;
        Scene::setMode(kNoMode);
        Scene::clear();
    }

    // Fetches what the solver shows, for jobs without poses only: it expects both lists to come
    // back empty, so a test with a finished job must call getShownPoses itself.
    QvStatus shownPoses(int frame = 0) const {
        // Each list starts with one filler element, so the check below proves that the call
        // empties them and doesn't merely leave them untouched.
        std::vector<QvEntity> markers{QvNull};
        std::vector<Matrix4d> matrices(1);
        const QvStatus status = QvGravityFn::getShownPoses(solver, frame, markers, matrices);
        EXPECT_TRUE(markers.empty() && matrices.empty()) << "a job that never began has no pose";
        return status;
    }
    // Reads the component without creating it, so call it only after a show(). It stays readable
    // after hide(), which leaves the component in place with a null job.
    const ShownJob& shown() const { return QvRegistry.get<ShownJob>(solver); }

    QvEntity solver{QvNull};
};

// The generation counts real placements: 1 for the first job, still 1 when it is shown again, 2
// for the other job, 3 when the first returns, and 3 after hiding. A fetch records this number, so
// a count that restarted after hide() could give a new job a number that was already recorded.
TEST_F(GravityShown, ShowPutsAJobInPlaceOnceAndHideTakesItAway) {
    EXPECT_EQ(QvGravityFn::hide(solver), kIgnored) << "never shown";
    QvGravityFn job(solver);
    EXPECT_EQ(job.show(), kSuccess);
    EXPECT_EQ(shown().generation, 1u);
    EXPECT_EQ(job.show(), kIgnored);
    EXPECT_EQ(QvGravityFn(job).show(), kIgnored) << "a copy shares the job";
    EXPECT_EQ(shown().generation, 1u);

    QvGravityFn other(solver);
    EXPECT_EQ(other.show(), kSuccess) << "another job replaces it";
    EXPECT_EQ(shown().generation, 2u);
    // The comparison is with the job in place now, not with jobs shown before, so the first one is
    // accepted again after being replaced.
    EXPECT_EQ(job.show(), kSuccess);
    EXPECT_EQ(shown().generation, 3u);

    EXPECT_EQ(QvGravityFn::hide(solver), kSuccess);
    EXPECT_EQ(QvGravityFn::hide(solver), kIgnored);
    EXPECT_EQ(shown().generation, 3u) << "hiding keeps the count";
    EXPECT_EQ(shown().job, nullptr);

    const QvEntity deleted = Scene::create(kSolver, "deletedSolver");
    // The job is made while its solver is alive and the solver is destroyed afterwards, so it is
    // show() that has to notice the dead entity.
    QvGravityFn orphan(deleted);
    ASSERT_EQ(Scene::destroy(deleted), kSuccess);
    EXPECT_EQ(orphan.show(), kFailure);
    EXPECT_EQ(QvGravityFn::hide(deleted), kFailure);
    EXPECT_EQ(QvGravityFn::hide(QvNull), kFailure);
}

TEST_F(GravityShown, AShownJobOutlivesItsFunctionSetsUntilHidden) {
    // A weak pointer watches the job without owning it. Once the block ends, the function set is
    // gone and the solver's component holds the last reference, which hide() then drops.
    std::weak_ptr<QvGravityFn::Impl> kept;
    {
        QvGravityFn job(solver);
        ASSERT_EQ(job.show(), kSuccess);
        kept = shown().job;
    }
    EXPECT_FALSE(kept.expired());
    ASSERT_EQ(QvGravityFn::hide(solver), kSuccess);
    EXPECT_TRUE(kept.expired());
}

// An enabled solver overrides everything else. Otherwise showSimulation shows the job even when
// stopped or scrubbing, and playback shows it unless the user is scrubbing. Under a plug-in host
// the mode must be kAnimateMode as well.
TEST_F(GravityShown, ASolverShowsItsJobWhilePlayingOrWithShowSimulationAndNeverWhileItSimulates) {
    QvGravityFn job(solver);
    ASSERT_EQ(job.show(), kSuccess);
    struct Case {
        const char* label;
        bool playing, scrubbing, showSimulation, solverEnabled, plugin;
        QvMode mode;
        bool shown;
    };
    // The two plug-in rows have playback and showSimulation on and differ only in mode, so the
    // mode alone decides them. Likewise, each row with the solver enabled would be shown if it
    // were disabled.
    const std::vector<Case> cases = {
        {"stopped", false, false, false, false, false, kNoMode, false},
        {"playing", true, false, false, false, false, kNoMode, true},
        {"scrubbing while playing", true, true, false, false, false, kNoMode, false},
        {"stopped, showSimulation on", false, false, true, false, false, kNoMode, true},
        {"scrubbing, showSimulation on", true, true, true, false, false, kNoMode, true},
        {"playing, solver enabled", true, false, false, true, false, kNoMode, false},
        {"showSimulation on, solver enabled", false, false, true, true, false, kNoMode, false},
        {"plug-in outside animate mode", true, false, true, false, true, kPlaybackMode, false},
        {"plug-in in animate mode", true, false, true, false, true, kAnimateMode, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Scene::setMode(c.mode), kSuccess);
        QvGlobals->ctx().get<QvContext>().isPlugin = c.plugin;
        application().isPlaying = c.playing;
        application().isScrubbing = c.scrubbing;
        host().setBoolean(solver, "showSimulation", c.showSimulation, false);
        host().setBoolean(solver, "solverEnabled", c.solverEnabled, false);
        // Shown, a job that never began has no frame to give; not shown, there is nothing to give.
        EXPECT_EQ(shownPoses(), c.shown ? kUninitialised : kIgnored);
        // The fetch just above writes lastShown, so this check has to follow it. The job is shown
        // once and its generation stays 1, so over the rows lastShown reads 0, 1, 0, 1, 1, 0, 0,
        // 0, 1.
        EXPECT_EQ(shown().lastShown, c.shown ? shown().generation : 0u);
        EXPECT_FALSE(QvGravityFn::isShownStale(solver)) << "just fetched";
    }
}

// Staleness compares what the solver would show now with what its last fetch recorded, so a job
// put in place while nothing may be shown isn't stale.
TEST_F(GravityShown, WhatTheSolverShowsGoesStaleUntilItFetchesAgain) {
    EXPECT_FALSE(QvGravityFn::isShownStale(solver)) << "nothing was ever shown";
    EXPECT_EQ(shownPoses(), kIgnored);
    QvGravityFn first(solver);
    ASSERT_EQ(first.show(), kSuccess);
    EXPECT_FALSE(QvGravityFn::isShownStale(solver)) << "stopped, without showSimulation, the keys stay";

    // Each change is stale until the next fetch, which it changes.
    QvGravityFn second(solver);
    // The changes build on one another, so their order matters. The generation to be shown, with 0
    // for none, goes from 0 to 1, 2, 0, 2, 0, 3, 0 and 3. An entry that left this number as it was
    // would fail the stale check.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"playback starts", [] { application().isPlaying = true; }},
        {"another job", [&] { ASSERT_EQ(second.show(), kSuccess); }},
        {"the solver simulates", [&] { host().setBoolean(solver, "solverEnabled", true, false); }},
        {"it stops", [&] { host().setBoolean(solver, "solverEnabled", false, false); }},
        {"hidden", [&] { ASSERT_EQ(QvGravityFn::hide(solver), kSuccess); }},
        {"shown again", [&] { ASSERT_EQ(first.show(), kSuccess); }},
        {"playback stops", [] { application().isPlaying = false; }},
        {"showSimulation on", [&] { host().setBoolean(solver, "showSimulation", true, false); }},
    };
    for (const auto& [label, change] : changes) {
        SCOPED_TRACE(label);
        change();
        EXPECT_TRUE(QvGravityFn::isShownStale(solver));
        EXPECT_TRUE(QvGravityFn::isShownStale(solver)) << "asking stores nothing";
        // The fetch is made for its side effect of recording what is shown; its status differs
        // from change to change and is not checked here.
        shownPoses();
        EXPECT_FALSE(QvGravityFn::isShownStale(solver));
    }

    const QvEntity deleted = Scene::create(kSolver, "staleSolver");
    ASSERT_EQ(Scene::destroy(deleted), kSuccess);
    EXPECT_FALSE(QvGravityFn::isShownStale(deleted));
    EXPECT_FALSE(QvGravityFn::isShownStale(QvNull));
}

TEST_F(GravityShown, AHostThatCannotReadTheSettingsShowsTheKeys) {
    QvGravityFn job(solver);
    ASSERT_EQ(job.show(), kSuccess);
    // The shown job copied onto an entity without either property: the host's reads fail, and nothing is shown.
    const QvEntity marker = Scene::create(kMarker, "notASolver");
    // The copy carries a real job in place, so a missing job can't be the reason that nothing is
    // shown; only the failed property reads remain.
    QvRegistry.emplace<ShownJob>(marker, shown());
    std::vector<QvEntity> markers;
    std::vector<Matrix4d> matrices;
    EXPECT_EQ(QvGravityFn::getShownPoses(marker, 0, markers, matrices), kIgnored);
    // Playback alone would show the job on a solver with solverEnabled off. Here that setting
    // can't be read, and the unreadable value doesn't count as off.
    application().isPlaying = true;
    EXPECT_EQ(QvGravityFn::getShownPoses(marker, 0, markers, matrices), kIgnored);
}

// Zero is kept for entities that are not live solvers: null, a marker and a destroyed solver all
// give it, while a live solver gives a nonzero number.
TEST_F(GravityShown, TheRevisionChangesWithEachInputAndWithEditsOnlyOnceTheSolverComputed) {
    EXPECT_EQ(QvGravityFn::revision(QvNull), 0u);
    EXPECT_EQ(QvGravityFn::revision(Scene::create(kMarker, "plainMarker")), 0u);
    const QvEntity deleted = Scene::create(kSolver, "revisionSolver");
    ASSERT_NE(QvGravityFn::revision(deleted), 0u);
    ASSERT_EQ(Scene::destroy(deleted), kSuccess);
    EXPECT_EQ(QvGravityFn::revision(deleted), 0u);

    // Takes whatever the dirty counter has gathered so far into the baseline, so the changes below
    // are due to their own input alone.
    QvGravityFn::markClean(solver);
    std::uint64_t revision = QvGravityFn::revision(solver);
    EXPECT_EQ(QvGravityFn::revision(solver), revision) << "the same inputs, the same revision";
    // Most settings are written straight into the component, past the host, and markClean is not
    // called between them. The revision must therefore be worked out from the current values and
    // not from a count of edits.
    auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    // Each entry must write a value that differs from the one in place, because equal inputs give
    // an equal revision. This is why substeps is incremented and floorEnabled is inverted.
    const std::vector<std::pair<const char*, std::function<void()>>> inputs = {
        {"playback rate", [] { application().playbackRate = 23.976; }},
        {"substeps", [&] { settings.substeps += 1; }},
        {"time multiplier", [&] { settings.timeMultiplier = 2.0f; }},
        {"scene scale", [&] { settings.sceneScale = 0.01f; }},
        {"air density", [&] { settings.airDensity = 1.2f; }},
        {"gravity x", [&] { settings.gravity.x() = 1.0; }},
        {"gravity y", [&] { settings.gravity.y() = -1.0; }},
        {"gravity z", [&] { settings.gravity.z() = 1.0; }},
        {"floor enabled", [&] { settings.floorEnabled = !settings.floorEnabled; }},
        {"floor height", [&] { settings.floorHeight = 3.0f; }},
        {"floor stiffness", [&] { settings.floorStiffness = 3.0f; }},
        {"floor damping", [&] { settings.floorDamping = 3.0f; }},
        {"linear constraint stiffness", [&] { host().setScalar(solver, "linearConstraintStiffness", 1.0, false); }},
        {"linear constraint damping", [&] { host().setScalar(solver, "linearConstraintDamping", 1.0, false); }},
        {"angular constraint stiffness", [&] { host().setScalar(solver, "angularConstraintStiffness", 1.0, false); }},
        {"angular constraint damping", [&] { host().setScalar(solver, "angularConstraintDamping", 1.0, false); }},
        {"an animation track", [&] { Scene::assign(Scene::create(kAnimationTrack, "revisionTrack"), solver); }},
    };
    for (const auto& [label, change] : inputs) {
        SCOPED_TRACE(label);
        change();
        const std::uint64_t changed = QvGravityFn::revision(solver);
        EXPECT_NE(changed, revision);
        // The baseline moves along, so each input is compared with the state just before it and
        // not with the first one.
        revision = changed;
    }

    // This marker is never assigned to the solver, yet its mass edit changes the solver's
    // revision: the dirty counter takes no solver and is shared by all of them.
    const QvEntity marker = Scene::create(kMarker, "editedMarker");
    struct Edit {
        const char* label;
        std::function<void()> apply;
        // How much the edit adds to the dirty counter: 1 for mass, and 0 for the colour, the draw
        // setting and the input matrix, which leave a cached job valid.
        std::uint64_t raises;
    };
    const std::vector<Edit> edits = {
        {"color",
         [&] {
             host().setColor(marker, "color", {1.0f, 0.0f, 0.0f, 1.0f}, false);
         },
         0},
        {"a draw setting", [&] { host().setBoolean(marker, "drawLimit", false, false); }, 0},
        {"the input matrix",
         [&] {
             host().setMatrix(marker, "inputMatrix", Matrix4d::translation({1, 2, 3}), false);
         },
         0},
        {"mass", [&] { host().setScalar(marker, "mass", 2.5, false); }, 1},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.label);
        const std::uint64_t dirty = QvGravityFn::dirtyCounter();
        edit.apply();
        EXPECT_EQ(QvGravityFn::dirtyCounter(), dirty + edit.raises);
        EXPECT_EQ(QvGravityFn::revision(solver), revision) << "not before the solver computed";
        // An edit acts in two steps. Changing the mass raises the counter at once, but the
        // revision keeps its old value until markClean takes the counter in; the test calls it
        // directly in place of a solver computation.
        QvGravityFn::markClean(solver);
        EXPECT_EQ(QvGravityFn::revision(solver) != revision, edit.raises != 0);
        revision = QvGravityFn::revision(solver);
    }
}

// Every call replaces the whole set and adds nothing to the earlier one: after {c}, the list {a,
// gone, b, a} leaves only a and b tagged. Dead entries and duplicates are accepted, and an empty
// list clears all tags.
TEST_F(GravityShown, SetMaskedTagsExactlyTheLiveMarkersListed) {
    const QvEntity a = Scene::create(kMarker, "maskedA");
    const QvEntity b = Scene::create(kMarker, "maskedB");
    const QvEntity c = Scene::create(kMarker, "maskedC");
    const QvEntity gone = Scene::create(kMarker, "maskedGone");
    ASSERT_EQ(Scene::destroy(gone), kSuccess);
    // Walks the markers in a fixed order, so the expected result doesn't depend on the order or
    // the repeats of the list passed to setMasked.
    const auto tagged = [&] {
        std::vector<QvEntity> out;
        for (const QvEntity e : {a, b, c})
            if (QvRegistry.all_of<QvGravityMaskedComponent>(e))
                out.push_back(e);
        return out;
    };
    QvGravityFn::setMasked({c});
    QvGravityFn::setMasked({a, gone, b, a});
    EXPECT_EQ(tagged(), (std::vector<QvEntity>{a, b}));
    // Counting over the registry also catches a tag on an entity outside a, b and c, which the
    // helper above can't see.
    std::size_t carriers = 0;
    for ([[maybe_unused]] const QvEntity e : QvRegistry.view<QvGravityMaskedComponent>())
        ++carriers;
    EXPECT_EQ(carriers, 2u) << "the dead marker was skipped";
    QvGravityFn::setMasked({});
    EXPECT_TRUE(tagged().empty());
}

// What needs a job that began: a character of three markers under a track whose gravity covers frames 1 to 6.
class GravityShownJob : public GravityShown {
protected:
    void SetUp() override {
        // The base part has to run first: it creates the solver that the markers and the track are
        // assigned to.
        GravityShown::SetUp();
        host().setPlaybackRate(24);
        host().setPlaybackRange(0, 100, 0, 100);
        QvEntity parent = QvNull;
        for (const char* name : {"hip", "thigh", "shin"}) {
            const QvEntity marker = Scene::create(kMarker, name);
            // The list grows by one marker per pass, so the heights are 100, 60 and 20.
            const Matrix4d pose = Matrix4d::translation({0.0, 100.0 - 40.0 * double(markers.size()), 0.0});
            host().setMatrix(marker, "inputMatrix", pose, false);
            host().setMatrix(marker, "restMatrix", pose, false);
            // Only the first marker has no parent, so the hip is animated and the two below it are
            // simulated.
            host().setField(marker, "inputType", parent == QvNull ? "Animated" : "Simulated", false);
            ASSERT_EQ(Scene::assign(marker, solver), kSuccess);
            if (parent != QvNull) {
                ASSERT_EQ(Scene::setParent(marker, parent), kSuccess);
            }
            parent = marker;
            markers.push_back(marker);
        }
        track = Scene::create(kAnimationTrack, "gravityTrack");
        ASSERT_EQ(Scene::assign(track, solver), kSuccess);
        host().setBoolean(track, "gravity", true, false);
        host().setEntity(track, "object", markers.front(), false);
        host().setInteger(track, "gravityStart", 1, false);
        host().setInteger(track, "gravityEnd", 6, false);
        // Computes the start state at frame 1, the first frame of gravity, once the markers and
        // the track are all in place, so each test starts from a solver that has already seen
        // them.
        computeAt(1);
    }

    void computeAt(int frame) const {
        // The frame must be set before the compute, which works at the host's current time.
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess) << frame;
    }

    // Adds the track, begins the job, steps it to its end and shows it.
    void showFinished(QvGravityFn& job) const {
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_EQ(job.add(track), kSuccess);
        ASSERT_EQ(job.begin(), kSuccess);
        // step() returns true once the job has finished. The limit of 100 calls keeps a job that
        // never finishes from hanging the test, and the isDone() check afterwards tells the two
        // ways out of the loop apart.
        for (int call = 0; call < 100 && !job.step(1000.0); ++call) {
        }
        ASSERT_TRUE(job.isDone());
        ASSERT_EQ(job.show(), kSuccess);
    }

    std::vector<QvEntity> markers;
    QvEntity track{QvNull};
};

TEST_F(GravityShownJob, TheShownJobGivesItsPosesOfTheFramesItSimulated) {
    QvGravityFn job(solver);
    ASSERT_NO_FATAL_FAILURE(showFinished(job));
    application().isPlaying = true;
    // Frames 0 to 8 reach past both ends of the gravity range of 1 to 6, so the shown poses are
    // also compared with the job's own where it may have none.
    for (int frame = 0; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<QvEntity> markersShown, markersOwn;
        std::vector<Matrix4d> shown, own;
        const QvStatus status = QvGravityFn::getShownPoses(solver, frame, markersShown, shown);
        // The status is compared too, so a frame without poses has to fail in the same way through
        // the solver as through the job.
        EXPECT_EQ(status, job.getPoses(frame, markersOwn, own));
        EXPECT_EQ(markersShown, markersOwn);
        EXPECT_EQ(shown, own);
        if (frame == job.simulatedFrame()) {
            EXPECT_EQ(status, kSuccess);
            EXPECT_FALSE(shown.empty()) << "the last frame of gravity holds every simulated marker";
        } else if (frame > job.simulatedFrame()) {
            EXPECT_EQ(status, kUninitialised);
        }
    }
    application().isPlaying = false;
    std::vector<QvEntity> none;
    std::vector<Matrix4d> noMatrices;
    // The job is still in place and finished, so kIgnored here comes from the stopped playback
    // alone; a shown job lacking the frame would give kUninitialised.
    EXPECT_EQ(QvGravityFn::getShownPoses(solver, 3, none, noMatrices), kIgnored) << "stopped, the keys show";
}

TEST_F(GravityShownJob, TheSolverFetchesTheShownPosesInPlaceOfTheKeys) {
    QvGravityFn job(solver);
    ASSERT_NO_FATAL_FAILURE(showFinished(job));
    // Playback must be on before the compute, or the solver would take the keys and the comparison
    // below would not test the job.
    application().isPlaying = true;
    computeAt(4);
    // The test has made no fetch of its own, so a result that is not stale shows that computing
    // the start state made one.
    EXPECT_FALSE(QvGravityFn::isShownStale(solver)) << "the fetch took what is shown";
    std::vector<QvEntity> shownMarkers;
    std::vector<Matrix4d> shown;
    ASSERT_EQ(job.getPoses(4, shownMarkers, shown), kSuccess);
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    const auto sample = animation.at(4);
    std::size_t compared = 0;
    for (std::size_t i = 0; i < shownMarkers.size(); ++i)
        if (const auto found = sample->transforms.find(shownMarkers[i]); found != sample->transforms.end()) {
            // The sample keeps its matrices as packing rounds them (under 1e-7 relative).
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row) {
                    // The tolerance is relative for large elements and absolute for small ones: an
                    // element of 100 may differ by 1e-4, while one of 0 or 1 may differ by 1e-6.
                    const double expected = shown[i][column][row];
                    EXPECT_NEAR(found->second.matrix[column][row], expected, 1e-6 * std::max(1.0, std::abs(expected)))
                        << "marker " << i << " element " << column << ", " << row;
                }
            ++compared;
        }
    // Markers without an entry in the sample are skipped above, so without this count the test
    // would pass even if nothing had been compared.
    EXPECT_GT(compared, 0u) << "the animated hip has its matrix in the sample";
}

} // namespace
