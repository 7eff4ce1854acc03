// The manipulator system: the record's start-up values, entering animate mode at the start, turning the manipulator
// off from a host and from a script (the mode returns to playback before the exited event), leaving animate mode
// clears the script flags, and the live stepping paced by the simulation rate.
#include "foundation/context_records.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "physics/gravity/gravity_fn.h"
#include "records/core_event_records.h"
#include "records/manipulator_records.h"
#include "records/physics_records.h"
#include "scene/components/script_flags.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/modes.h"
#include "ui/manipulator/manipulator_system.h"

#include "qvtest/core.h"

#include <quorvel/core.h>
#include <quorvel/scene.h>

#include <imgui/imgui.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests run the manipulator through its public calls and through the system's own functions,
// then read the result back from the shared context records, the registry and the scene's mode.
// Those records outlive a single test, so the tests that enter animate mode end in playback mode
// and put back the options and rates they change. Requests made as a host need a frame step before
// they show, while those made in the script state do not, and the on and off test runs the same
// checks down both paths.
QV_TEST_START_CORE();

using namespace Quorvel;

QvManipulator& manipulator() {
    return QvGlobals->ctx().get<QvManipulator>();
}

// The modes the exited and entered events saw.
struct HeardModes {
    HeardModes() {
        auto& events = QvGlobals->ctx().get<Ecs::Dispatcher>();
        // The mode is read inside the handler, so the list holds what a listener would see at that
        // moment and not the mode after the call is over.
        exited = events.sink<QvManipulatorExitedEvent>().connect(
            [this](QvManipulatorExitedEvent&) { exits.push_back(Scene::getMode()); });
        entered = events.sink<QvManipulatorEnteredEvent>().connect([this](QvManipulatorEnteredEvent&) { ++enters; });
    }
    // The handlers write to this object through the captured pointer, so both connections must end
    // before its members do.
    ~HeardModes() {
        exited.release();
        entered.release();
    }
    std::vector<QvMode> exits;
    int enters{0};
    Ecs::Connection exited, entered;
};

TEST(ManipulatorSystem, StartsOnInPlaybackMode) {
    EXPECT_TRUE(manipulator().active);
    EXPECT_TRUE(manipulator().displayOptions);
    EXPECT_TRUE(manipulator().displayHelp);
    EXPECT_EQ(QvGetMode(), kPlaybackMode);
    // The number itself is pinned here, so a reordering of the enum shows up as a failure.
    EXPECT_EQ(static_cast<int>(QvGetMode()), 64);
}

TEST(ManipulatorSystem, AnimateModeAtTheStartRunsToFrameFive) {
    // The target of five checked below belongs to a start at relative frame 0, so the test stops
    // here if the host is elsewhere.
    ASSERT_EQ(Host::getInterface()->getRelativeFrame(), 0);
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    const QvEntity scene = Scene::getCurrentScene();
    EXPECT_EQ(Scene::getSimulationFrame(scene), 0);
    EXPECT_EQ(Scene::getSimulationFrameTarget(scene), 5);
    ASSERT_EQ(Scene::setMode(kPlaybackMode), kSuccess);
    // No step has run in between, so the simulation frame is still 0 and the target falls from 5
    // to that frame.
    EXPECT_EQ(Scene::getSimulationFrameTarget(scene), 0) << "leaving stops the simulation where it is";
}

TEST(ManipulatorSystem, TurningOffReturnsToPlaybackBeforeTheExitedEventFromAHostAndFromAScript) {
    // Both passes need the manipulator on at the start: the first pass turns it back on at its
    // end, and the second enters animate mode again because the exit left playback mode.
    for (const bool script : {false, true}) {
        SCOPED_TRACE(script ? "script" : "host");
        ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
        const QvEntity marker = Scene::create(kMarker, script ? "flaggedByScript" : "flaggedByHost", QvNull);
        QvRegistry.emplace<QvMaskedComponent>(marker);
        QvRegistry.emplace<QvGravityMaskedComponent>(marker);
        QvRegistry.emplace<QvFrozenComponent>(marker);
        // Connected after the mode change and made anew in each pass, so the counts below cover
        // this pass alone.
        HeardModes heard;
        if (script) {
            ASSERT_EQ(QvSetContextState(kExecutingScript), kSuccess);
        }
        EXPECT_EQ(QvManipulatorExit(), kSuccess);
        // Just the host pass runs a frame step. In the script pass the checks below hold only if
        // the exit did all its work within the call.
        if (!script) {
            EXPECT_EQ(QvGetMode(), kAnimateMode) << "a host's request waits for the frame step";
            QvMainNextFrame();
        }
        EXPECT_FALSE(manipulator().active);
        EXPECT_EQ(QvGetMode(), kPlaybackMode);
        // Comparing the whole list also proves that the event came exactly once.
        EXPECT_EQ(heard.exits, std::vector<QvMode>{kPlaybackMode});
        EXPECT_FALSE(QvRegistry.all_of<QvMaskedComponent>(marker)) << "leaving animate mode clears the flags";
        EXPECT_FALSE(QvRegistry.all_of<QvGravityMaskedComponent>(marker));
        EXPECT_FALSE(QvRegistry.all_of<QvFrozenComponent>(marker));

        EXPECT_EQ(QvManipulatorEnter(), kSuccess);
        if (!script)
            QvMainNextFrame();
        EXPECT_TRUE(manipulator().active);
        EXPECT_EQ(heard.enters, 1);
        // The script state is left on through the enter request too, and has to be unset before
        // other tests make requests as a host.
        if (script) {
            ASSERT_EQ(QvUnsetContextState(kExecutingScript), kSuccess);
        }
    }
}

TEST(ManipulatorSystem, PinnedAnimateModeStaysWhenTurnedOff) {
    // With this option on, the exit handler still reports success but leaves the mode alone. It is
    // called directly here, so no request or frame step is involved.
    Host::getInterface()->setBooleanOption("modePinned2", true);
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    EXPECT_EQ(ManipulatorSystem::onExited(), kSuccess);
    EXPECT_EQ(QvGetMode(), kAnimateMode);
    Host::getInterface()->setBooleanOption("modePinned2", false);
    ASSERT_EQ(Scene::setMode(kPlaybackMode), kSuccess);
}

TEST(ManipulatorSystem, LiveSteppingFollowsTheSimulationRate) {
    auto& application = QvGlobals->ctx().get<QvApplicationStateComponent>();
    const double rate = application.simulationRate;
    EXPECT_EQ(ManipulatorSystem::update(), kIgnored) << "outside animate mode";
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    const QvEntity scene = Scene::getCurrentScene();
    // One update stands for 1/60 s. At a rate of 30 a step is due every 1/30 s, so every second
    // update steps and four updates give 0, 1, 0, 1.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;

    // Each update starts from index 0, so a step shows as index 1.
    const auto steps = [&](int updates) {
        std::vector<int> stepped;
        for (int i = 0; i < updates; ++i) {
            Scene::setCurrentIndex(0, scene);
            EXPECT_EQ(ManipulatorSystem::update(), kSuccess);
            stepped.push_back(Scene::getCurrentIndex(scene));
        }
        return stepped;
    };
    application.simulationRate = 30.0;
    EXPECT_EQ(steps(4), (std::vector<int>{0, 1, 0, 1}));
    // A rate of 0 means no pacing: each update steps, whatever time has passed.
    application.simulationRate = 0.0;
    EXPECT_EQ(steps(2), (std::vector<int>{1, 1}));

    auto& live = QvGlobals->ctx().get<QvLiveManipulator>();
    // Scrubbing holds live stepping back even in animate mode, and the update says so by its
    // result.
    live.isScrubbing = true;
    EXPECT_EQ(ManipulatorSystem::update(), kIgnored);
    live.isScrubbing = false;
    application.simulationRate = rate;
    ASSERT_EQ(Scene::setMode(kPlaybackMode), kSuccess);
}

} // namespace
