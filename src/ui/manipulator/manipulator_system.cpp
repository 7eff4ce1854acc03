/*
 * Answers manipulator and mode events and steps the simulation while animate mode is on. A mode
 * change runs exitMode for the old mode and then enterMode for the new one, and these set the
 * simulation frame target and the shown frame. On each call, update compares the scene's
 * simulation frame with that target and moves the current index on by one when a step is due.
 * Calls on the host interface run inside hostPart, so a std::exception thrown there is logged and
 * the surrounding work goes on.
 */
#include "ui/manipulator/manipulator_system.h"

#include "foundation/context_records.h"
#include "foundation/frame_requests.h"
#include "foundation/graph/graph_context.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/gravity/gravity_fn.h"
#include "physics/physics_system.h"
#include "records/core_event_records.h"
#include "records/drawable.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/components/flags.h"
#include "scene/components/script_flags.h"
#include "scene/current_scene.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/host/option_cache.h"
#include "scene/listing.h"
#include "scene/modes.h"
#include "scene/symmetry.h"
#include "ui/manipulator/manipulator_requests.h"

#include <imgui/imgui.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace Quorvel::ManipulatorSystem {

namespace {

// What the live stepping carries from update to update.
struct Stepping {
    // Seconds of GUI frame time gathered towards the next step; it stays at 0 when the simulation
    // rate is not above 0.
    double timeAccumulator{0.0};
    // The running state of the previous stepping update, kept so that the started and stopped
    // events are sent on a change only.
    bool wasRunning{false};
};

Stepping& stepping() {
    return QvGlobals->ctx().emplace<Stepping>();
}

QvManipulator* manipulator() {
    return QvGlobals->ctx().find<QvManipulator>();
}

Host::Interface* host() {
    return Host::getInterface();
}

// Copies the flag and nothing more. The effects belong to onEntered and onExited, which a scripted
// request picks by comparing the flag before and after this handler has run.
void onManipulatorEnteredExited(QvManipulatorActiveEvent& event) {
    if (auto* record = manipulator())
        record->active = event.active;
}

void onModeChanged(QvModeChangedEvent& event) {
    if (event.mode == event.previous) {
        reenterMode(event.mode);
    } else {
        // The old mode is left first, because leaving animate mode clears transient entities and
        // flags before the new mode sets its own frame.
        exitMode(event.previous);
        enterMode(event.mode);
    }
}

// The host's part of a mode change may throw for a scene that lacks the attribute; that is logged and the change
// goes on, as the scene's own part does.
template <class F> void hostPart(const char* what, F&& run) {
    // A throw abandons the rest of the callable, so steps that must not depend on each other need
    // a hostPart each. Exceptions not derived from std::exception pass through.
    try {
        run();
    } catch (const std::exception& error) {
        Logging::get(QvLoggingName::kManipulatorSystem)->warn("{}: {}", what, error.what());
    }
}

// Showing frame x: the scene's buffers at x, the host's "currentIndex" x, and the scene pulled.
void showFrame(QvEntity scene, std::int32_t frame) {
    // The scene index is unsigned, so a negative frame is raised to 0 before the cast; -1 would
    // otherwise become a huge index. The host is given the frame as it is.
    Scene::setCurrentIndex(static_cast<std::uint64_t>(std::max(frame, 0)), scene);
    Host::Interface* h = host();
    if (h == nullptr)
        return;
    hostPart("Frame not shown", [&] {
        h->setInteger(scene, "currentIndex", frame, false);
        // The value is not used: reading it is what pulls the scene, so it has to follow the write
        // of the index.
        h->getInteger(scene, "startState");
    });
}

// With the solver enabled, the given index is shown. With it disabled, a scene simulated to frame
// 40 shows 41 whatever the index, and one at frame 0 shows the index and then frame 1. Without a
// host, or when the read throws, the solver counts as enabled.
void showAnimateMode(QvEntity scene, std::int32_t index) {
    const std::int32_t sim = Scene::getSimulationFrame(scene);
    bool on = true;
    if (Host::Interface* h = host())
        hostPart("Solver state not read", [&] { on = h->getBoolean(scene, "solverEnabled"); });
    if (on) {
        showFrame(scene, index);
    } else if (sim != 0) {
        showFrame(scene, sim + 1);
    } else {
        showFrame(scene, index);
        showFrame(scene, 1);
    }
}

void clearTransient() {
    Host::Interface* h = host();
    if (h != nullptr) {
        std::vector<QvEntity> transient;
        // The entities are copied out first, so that no removal happens while the view is being
        // walked. Each removal has its own hostPart, so one failure does not keep the others from
        // being removed.
        for (const QvEntity entity : QvRegistry.view<QvIsTransientComponent>())
            transient.push_back(entity);
        for (const QvEntity entity : transient)
            hostPart("Transient entity not removed", [&] { h->remove(entity); });
        hostPart("Host not flushed", [&] { h->flush(); });
    }
    QvRegistry.clear<QvMaskedComponent>();
    QvRegistry.clear<QvGravityMaskedComponent>();
    QvRegistry.clear<QvFrozenComponent>();
}

// Gives 0 without a host or when the read throws, which makes enterMode start animate mode again
// from frame 0.
int relativeFrame() {
    Host::Interface* h = host();
    int frame = 0;
    if (h != nullptr)
        hostPart("Relative frame not read", [&] { frame = h->getRelativeFrame(); });
    return frame;
}

void writeCurrentIndex(QvEntity scene, int index) {
    if (Host::Interface* h = host())
        hostPart("Current index not written", [&] { h->setInteger(scene, "currentIndex", index, false); });
}

} // namespace

void init() {
    if (Ecs::Dispatcher* events = GraphContext::dispatcher()) {
        // Disconnecting before connecting keeps a repeated init from leaving a handler connected
        // twice, which would run each mode change twice.
        events->sink<QvManipulatorActiveEvent>().disconnect<&onManipulatorEnteredExited>();
        events->sink<QvModeChangedEvent>().disconnect<&onModeChanged>();
        events->sink<QvManipulatorActiveEvent>().connect<&onManipulatorEnteredExited>();
        events->sink<QvModeChangedEvent>().connect<&onModeChanged>();
    }
    stepping() = {};
}

QvStatus destroy() {
    return kSuccess;
}

QvStatus onEntered() {
    auto* record = manipulator();
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    if (record != nullptr && options != nullptr) {
        record->displayOptions = options->manipulatorDisplayOptions;
        record->displayHelp = options->manipulatorDisplayHelp;
    }
    if (auto* symmetry = QvGlobals->ctx().find<QvSymmetry>(); symmetry != nullptr && options != nullptr)
        symmetry->enabled = options->manipulatorSymmetry;
    const QvEntity scene = Scene::findCurrentScene();
    // Bodies are placed only while nothing has been simulated; at a later simulation frame they
    // are left as they are.
    if (scene != QvNull && Scene::getSimulationFrame(scene) == 0)
        PhysicsSystem::updateForRaycast(scene, 0);
    // Sent last, so that listeners find the options and symmetry already in place.
    GraphContext::trigger(QvManipulatorEnteredEvent{});
    return kSuccess;
}

QvStatus onExited() {
    auto* record = manipulator();
    auto* symmetry = QvGlobals->ctx().find<QvSymmetry>();
    if (Host::Interface* h = host(); h != nullptr && record != nullptr) {
        // Saved before symmetry is switched off below; in the other order the stored option would
        // always be false. The three writes share one hostPart, so a throw in the first skips the
        // other two.
        hostPart("Manipulator options not saved", [&] {
            h->setBooleanOption("manipulatorSymmetry", symmetry != nullptr && symmetry->enabled);
            h->setBooleanOption("manipulatorDisplayOptions", record->displayOptions);
            h->setBooleanOption("manipulatorDisplayHelp", record->displayHelp);
        });
    }
    if (symmetry != nullptr)
        symmetry->enabled = false;
    if (record != nullptr)
        record->hovered = QvNull;
    const QvEntity scene = Scene::findCurrentScene();
    if (scene != QvNull && QvRegistry.all_of<QvDrawableChangedComponent>(scene))
        QvRegistry.patch<QvDrawableChangedComponent>(scene, [](auto& changed) { changed.value = true; });
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    const bool pinned = options != nullptr && options->modePinned2;
    // Without the option cache nothing counts as pinned, so animate mode is left too. Without a
    // manipulator record the mode stays as it is.
    if (record != nullptr && !(record->mode == kAnimateMode && pinned))
        Scene::setMode(kPlaybackMode);
    GraphContext::trigger(QvManipulatorExitedEvent{});
    return kSuccess;
}

QvStatus enterMode(QvMode mode) {
    const QvEntity scene = Scene::findCurrentScene();
    if (scene == QvNull)
        return kSuccess;
    switch (mode) {
    case kAnimateMode: {
        const std::int32_t sim = Scene::getSimulationFrame(scene);
        // Never resumes beyond what has been simulated: with simulation frame 40 and relative
        // frame 25, frame 25 is restored and the target stays 40. A relative frame of 60 gives 40.
        const std::int32_t f = std::min(sim, relativeFrame());
        if (f > 0) {
            Scene::setSimulationFrameTarget(sim, scene);
            PhysicsSystem::restore(scene, f);
            showAnimateMode(scene, f);
        } else {
            Scene::setSimulationFrameTarget(0, scene);
            // The frame must be 0 before reenterMode reads it; that call then raises the target
            // from 0 to 5.
            Scene::setSimulationFrame(0, scene);
            reenterMode(kAnimateMode);
        }
        break;
    }
    case kBuildMode:
        Scene::touchCurrentIndex(0, scene);
        writeCurrentIndex(scene, 0);
        break;
    case kPerformanceMode:
    case kPlaybackMode: {
        const int r = relativeFrame();
        // A relative frame below 0 becomes 0 in the scene's index, while the host receives the
        // value unchanged.
        Scene::touchCurrentIndex(static_cast<std::uint64_t>(std::max(r, 0)), scene);
        writeCurrentIndex(scene, r);
        break;
    }
    default:
        PhysicsSystem::updateForRaycast(scene, Scene::getCurrentFrame(scene));
        break;
    }
    return kSuccess;
}

QvStatus exitMode(QvMode mode) {
    if (mode != kAnimateMode)
        return kSuccess;
    // Drops the steps still outstanding: at simulation frame 12 with target 40, the target becomes
    // 12.
    if (const QvEntity scene = Scene::findCurrentScene(); scene != QvNull)
        Scene::setSimulationFrameTarget(Scene::getSimulationFrame(scene), scene);
    clearTransient();
    return kSuccess;
}

QvStatus reenterMode(QvMode mode) {
    const QvEntity scene = Scene::findCurrentScene();
    if (scene == QvNull)
        return kSuccess;
    if (mode == kAnimateMode) {
        const std::int32_t sim = Scene::getSimulationFrame(scene);
        // Leaves at least the first frames to be stepped: simulation frame 2 gets target 5, while
        // frame 40 keeps 40 and so asks for no further step.
        Scene::setSimulationFrameTarget(std::max(sim, 5), scene);
        showAnimateMode(scene, sim);
    }
    if (Host::Interface* h = host())
        hostPart("Scene not pulled", [&] { h->getInteger(scene, "startState"); });
    return kSuccess;
}

QvStatus update() {
    Stepping& state = stepping();
    if (Scene::getMode() != kAnimateMode) {
        // Time spent outside stepping must not count towards a step once it resumes.
        state.timeAccumulator = 0.0;
        return kIgnored;
    }
    if (const auto* live = QvGlobals->ctx().find<QvLiveManipulator>(); live != nullptr && live->isScrubbing) {
        state.timeAccumulator = 0.0;
        FrameRequests::request("scrubbing");
        return kIgnored;
    }
    const QvEntity scene = Scene::findCurrentScene();
    if (scene == QvNull || !Scene::valid(scene)) {
        _QvDebug() << "No scene during Animate Mode, this should not happen\n";
        return kFailure;
    }
    const auto* solver = QvRegistry.try_get<QvSolverComponent>(scene);
    // solverRun keeps a run going past its target; without it, a scene at frame 5 with target 5
    // stops.
    const bool running =
        solver != nullptr && solver->enabled &&
        (Scene::getSimulationFrame(scene) < Scene::getSimulationFrameTarget(scene) || solver->solverRun);
    if (!running) {
        if (state.wasRunning) {
            GraphContext::trigger(QvSimulationStoppedEvent{});
            state.timeAccumulator = 0.0;
            FrameRequests::request("simulation stopped");
        }
        state.wasRunning = false;
        return kSuccess;
    }
    if (!state.wasRunning) {
        GraphContext::trigger(QvSimulationStartedEvent{});
        state.timeAccumulator = 0.0;
    }
    // Asked for before the interval test, so an update that is only waiting for its step requests
    // a frame as well.
    FrameRequests::request("simulation");
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    const double rate = application != nullptr ? application->simulationRate : 0.0;
    if (rate > 0.0) {
        const double interval = static_cast<double>(static_cast<float>(1.0 / rate));
        // Without a GUI context no time is gathered, so with a rate above 0 no step comes due.
        const float dt = ImGui::GetCurrentContext() != nullptr ? ImGui::GetIO().DeltaTime : 0.0f;
        if (dt > 0.0f)
            state.timeAccumulator += static_cast<double>(dt);
        if (interval > state.timeAccumulator) {
            // Set on a waiting update too; otherwise the next one would send the started event
            // again and discard the gathered time.
            state.wasRunning = true;
            return kSuccess;
        }
        // One update makes one step at most. At rate 25 the interval is 0.04 s; with 0.10 s
        // gathered, one step is made, about 0.02 s is kept and the second due interval is dropped,
        // so a slow frame causes no burst.
        state.timeAccumulator = std::fmod(state.timeAccumulator, interval);
    } else {
        state.timeAccumulator = 0.0;
    }
    const std::int32_t next = Scene::getSimulationFrame(scene) + 1;
    // The step follows the simulation frame, not the index: at frame 7 the index becomes 8, and
    // until the simulation frame moves on, later updates write nothing.
    if (next != Scene::getCurrentIndex(scene)) {
        Scene::touchCurrentIndex(static_cast<std::uint64_t>(std::max(next, 0)), scene);
        for (const QvEntity entity :
             Scene::ls(static_cast<QvArchetype>(kSolver | kAnimationClip | kSimulationClip), true))
            writeCurrentIndex(entity, next);
    }
    state.wasRunning = true;
    return kSuccess;
}

} // namespace Quorvel::ManipulatorSystem
