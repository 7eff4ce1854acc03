// Interaction modes and a scene's frame counters on a started core: the mode change and what it tells the host,
// the frame setters and their events, touching and moving the current index in the sample buffers, the buffer
// size, and the refusal of scenes that are not solvers with their records.
#include "buffer_world.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "records/packed_buffer.h"
#include "records/payload_records.h"
#include "records/solver.h"
#include "scene/components/base.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"
#include "scene/text_forms.h"
#include "ui/manipulator/manipulator_system.h"

#include "qvtest/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Owns every scene when asked to, and records the calls a mode change and a touch make.
class RecordingHost final : public Host::Interface {
public:
    // The answer is the same for every entity; a test flips owns to decide whether the core may
    // write to the host.
    bool hasOwnership(QvEntity) override { return owns; }
    QvStatus setInteger(QvEntity, const std::string& name, int value, bool undoable) override {
        calls.push_back("setInteger " + name + " " + std::to_string(value) + (undoable ? " undoable" : ""));
        return kSuccess;
    }
    int getInteger(QvEntity entity, const std::string& name) const override {
        calls.push_back("getInteger " + name);
        return Host::Interface::getInteger(entity, name);
    }
    void message(const std::string& text, QvLoggingLevel level) override { messages.emplace_back(text, level); }

    bool owns{false};
    // mutable because getInteger is const and still has to record. Reads and writes share one
    // list, so their order can be checked.
    mutable std::vector<std::string> calls;
    std::vector<std::pair<std::string, QvLoggingLevel>> messages;
};

// Frame states as letters: Initialised, Active, iNactive, Copied.
template <class Buffer> std::string statesOf(const Buffer& buffer) {
    // The enum's number picks the letter, so this needs the values 0 to 3 in the order of the
    // letters; fill goes the other way with the same string.
    std::string text;
    for (std::uint64_t i = 0; i < buffer.size(); ++i)
        text += "IANC"[static_cast<int>(buffer.state(i))];
    return text;
}

// The payloads fill made for a buffer kind, the one of frame i at position i.
template <class Buffer> std::vector<typename Buffer::PayloadRef>& madePayloads() {
    // One list per buffer type, since each instantiation has its own static, so the simulation and
    // output payloads don't mix. It outlives a test, which is why fill clears it first.
    static std::vector<typename Buffer::PayloadRef> made;
    return made;
}

// Which of the original frames each frame's payload is.
template <class Buffer> std::string payloadsOf(const Buffer& buffer) {
    const auto& made = madePayloads<Buffer>();
    std::string text;
    // Payloads are compared as pointers, not by content: 0122 means that frames 2 and 3 share one
    // payload. One that fill did not make prints as a dash. The positions have no separator, so
    // the text is clear for up to ten original frames.
    for (std::uint64_t i = 0; i < buffer.size(); ++i) {
        const auto found = std::find(made.begin(), made.end(), buffer.payload(i));
        text += found != made.end() ? std::to_string(found - made.begin()) : "-";
    }
    return text;
}

// Frame i holds a payload of its own, with the state the letter names.
template <class Buffer> void fill(Buffer& buffer, const std::string& states) {
    auto& made = madePayloads<Buffer>();
    made.clear();
    // Emptied first, so that assigning frame i, one past the end each time, builds the buffer up
    // from nothing.
    buffer.reset(0, nullptr, QvSampleState::kInitialised);
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto state = static_cast<QvSampleState>(std::string("IANC").find(states[i]));
        made.push_back(std::make_shared<const typename Buffer::PayloadType>());
        buffer.assign(i, made.back(), state);
    }
}

class Frames : public SceneTest::BufferWorld {
protected:
    // The host is swapped in before the solver is made, so what creation asks of the host goes to
    // the recorder as well. stage becomes the current scene, which is what the calls with QvNull
    // or without a scene resolve to.
    void SetUp() override {
        BufferWorld::SetUp();
        previousHost = Host::getInterface();
        Host::setInterface(&host);
        stage = solver("stage");
        Scene::setCurrentScene(stage);
        // Written straight into the manipulator: Scene::setMode would also call the host and
        // evaluate the solver.
        manipulator().mode = kNoMode;
        auto& events = QvGlobals->ctx().get<Ecs::Dispatcher>();
        returns = events.sink<QvReturnToStartFrameEvent>().connect(
            [this](const QvReturnToStartFrameEvent& event) { returned.push_back(event.scene); });
        retargets = events.sink<QvSimulationRetargetedEvent>().connect(
            [this](const QvSimulationRetargetedEvent& event) { retargeted.push_back(event); });
    }
    // Global state points into the fixture: the listeners write to its vectors, and the host in
    // use is its member. Both ties are cut here, before the fixture is destroyed, or a later event
    // or host call would reach a dead object.
    void TearDown() override {
        returns.release();
        retargets.release();
        manipulator().mode = kNoMode;
        Scene::setCurrentScene(QvNull);
        Host::setInterface(previousHost);
        BufferWorld::TearDown();
    }

    static QvManipulator& manipulator() { return QvGlobals->ctx().get<QvManipulator>(); }
    // These look the record up on each call instead of keeping a reference, which adding or
    // removing records could leave dangling.
    QvTimeComponent& time() const { return QvRegistry.get<QvTimeComponent>(stage); }
    QvSolverComponent& settings() const { return QvRegistry.get<QvSolverComponent>(stage); }
    QvSimulationBufferComponent& simulation() const { return QvRegistry.get<QvSimulationBufferComponent>(stage); }
    QvOutputBufferComponent& output() const { return QvRegistry.get<QvOutputBufferComponent>(stage); }

    RecordingHost host;
    Host::Interface* previousHost{nullptr};
    QvEntity stage{QvNull};
    Ecs::Connection returns;
    Ecs::Connection retargets;
    std::vector<QvEntity> returned;
    std::vector<QvSimulationRetargetedEvent> retargeted;
};

// The return event is sent when the frame goes from something else to 0, and is held back only if
// the cache is on and frames have been simulated. So from 10 with cache 1, simulated 3 gives no
// event and simulated 0 gives one.
TEST_F(Frames, SettingTheCurrentFrame) {
    const struct {
        const char* name;
        std::int32_t from;
        std::int16_t cache;
        std::int32_t simulated;
        std::int32_t to;
        std::int32_t stored;
        std::size_t events;
    } cases[] = {
        {"zero_at_zero", 0, 0, 0, 0, 0, 0},
        {"zero_from_ten_cache_off", 10, 0, 0, 0, 0, 1},
        {"zero_from_ten_cache_off_simulated", 10, 0, 3, 0, 0, 1},
        {"zero_from_ten_cache_static_simulated", 10, 1, 3, 0, 0, 0},
        {"zero_from_ten_cache_static_unsimulated", 10, 1, 0, 0, 0, 1},
        {"negative_is_zero", 10, 0, 0, -4, 0, 1},
        {"forward", 0, 0, 0, 12, 12, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        returned.clear();
        time().currentFrame = test.from;
        time().currentTime = 99.0;
        time().simulationFrame = test.simulated;
        settings().cacheMethod = test.cache;

        EXPECT_EQ(Scene::setCurrentFrame(test.to, stage), kSuccess);
        EXPECT_EQ(Scene::getCurrentFrame(stage), test.stored);
        // The time is worked out in float and then widened; frame 12 gives 0.5. The comparison is
        // exact, so the expected value must take the same steps.
        EXPECT_EQ(time().currentTime, static_cast<double>(static_cast<float>(test.stored) * (1.0f / 24.0f)));
        EXPECT_EQ(returned, std::vector<QvEntity>(test.events, stage));
    }
}

// Moving the target is announced only while the simulation is still short of the old one: 10 of 20
// sends the event, 20 of 20 and 25 of 20 do not. Setting the same target again is kIgnored and
// silent.
TEST_F(Frames, RetargetingTheSimulation) {
    const struct {
        const char* name;
        std::int32_t simulated;
        std::int32_t from;
        std::int32_t to;
        QvStatus status;
        bool event;
    } cases[] = {
        {"behind_the_old_target", 10, 20, 30, kSuccess, true},
        {"past_the_old_target", 25, 20, 30, kSuccess, false},
        {"at_the_old_target", 20, 20, 5, kSuccess, false},
        {"unchanged", 10, 20, 20, kIgnored, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        retargeted.clear();
        time().simulationFrame = test.simulated;
        time().simulationFrameTarget = test.from;

        EXPECT_EQ(Scene::setSimulationFrameTarget(test.to, QvNull), test.status);
        EXPECT_EQ(Scene::getSimulationFrameTarget(stage), test.to);
        ASSERT_EQ(retargeted.size(), test.event ? 1u : 0u);
        if (test.event) {
            EXPECT_EQ(retargeted[0].scene, stage);
            EXPECT_EQ(retargeted[0].simFrame, test.simulated);
            EXPECT_EQ(retargeted[0].prevTarget, test.from);
            EXPECT_EQ(retargeted[0].newTarget, test.to);
        }
    }
}

TEST_F(Frames, SettingTheSimulationFrameTouchesTheIndex) {
    fill(simulation(), "AAA");
    fill(output(), "AAA");
    time().simulationFrame = 2;
    // The frame is already 2, so nothing is done and the index stays 0 instead of following to 2.
    EXPECT_EQ(Scene::setSimulationFrame(2, stage), kIgnored);
    EXPECT_EQ(Scene::getCurrentIndex(stage), 0);

    EXPECT_EQ(Scene::setSimulationFrame(1, stage), kSuccess);
    EXPECT_EQ(Scene::getSimulationFrame(stage), 1);
    EXPECT_EQ(Scene::getCurrentIndex(stage), 1);
    EXPECT_EQ(simulation().currentIndex, 1u);

    // A negative frame touches the first frame instead of the clamp.
    EXPECT_EQ(Scene::setSimulationFrame(-3, stage), kSuccess);
    EXPECT_EQ(Scene::getCurrentIndex(stage), 0);
    // Still three frames: taken as unsigned, -3 would be an enormous frame, and the buffers would
    // grow to the clamp with a warning.
    EXPECT_EQ(simulation().size(), 3u);
    EXPECT_THAT(host.messages, IsEmpty());
}

// One row of the table. The before and states columns use the letters of statesOf, the payload
// columns the digits of payloadsOf: position i names the original frame whose payload frame i now
// has. previous is the earlier touch and frame the new one, for both buffers.
struct Touch {
    const char* name;
    const char* simulationBefore;
    const char* outputBefore;
    std::uint64_t previous;
    std::uint64_t frame;
    const char* simulationPayloads;
    const char* simulationStates;
    const char* outputPayloads;
    const char* outputStates;
    std::uint64_t simulationIndex;
    std::uint64_t outputIndex;
};

// googletest finds this by argument lookup and prints the name for a failing row, not the bytes of
// the struct.
void PrintTo(const Touch& touch, std::ostream* out) {
    *out << touch.name;
}

// Frames already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Touching : public Frames, public ::testing::WithParamInterface<Touch> {};

TEST_P(Touching, FillsForwardAndRetiresBackward) {
    const Touch& touch = GetParam();
    fill(simulation(), touch.simulationBefore);
    fill(output(), touch.outputBefore);
    simulation().touchIndex = touch.previous;
    output().touchIndex = touch.previous;

    EXPECT_EQ(Scene::touchCurrentIndex(touch.frame, stage), kSuccess);
    EXPECT_EQ(payloadsOf(simulation()), touch.simulationPayloads);
    EXPECT_EQ(statesOf(simulation()), touch.simulationStates);
    EXPECT_EQ(payloadsOf(output()), touch.outputPayloads);
    EXPECT_EQ(statesOf(output()), touch.outputStates);
    EXPECT_EQ(simulation().currentIndex, touch.simulationIndex);
    EXPECT_EQ(output().currentIndex, touch.outputIndex);
    // The touch stops where the index went; an empty buffer keeps both indices.
    EXPECT_EQ(simulation().touchIndex, simulation().empty() ? touch.previous : touch.simulationIndex);
    EXPECT_EQ(output().touchIndex, output().empty() ? touch.previous : touch.outputIndex);
    EXPECT_EQ(Scene::getCurrentIndex(stage), static_cast<std::int32_t>(touch.frame));
    EXPECT_THAT(host.messages, IsEmpty());
}

// In past_the_end, frame 5 is asked of three frames: frame 2 repeats into 3 to 5, state N
// included, then 3 and 4, lying between the touches, turn into copies, which gives AANCCN. In
// forward_inside the frames 3 to 5 also take over frame 2's payload, while 6 and later keep
// theirs. Going back from 8 to 4 leaves the payloads alone and makes 5 to 9 inactive. Neighbouring
// touches have no gap to fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, Touching,
    ::testing::Values(
        // The last frame repeats into the new ones, then the gap since the previous touch is made of copies.
        Touch{"past_the_end", "AAN", "AAN", 2, 5, "012222", "AANCCN", "012222", "AANCCN", 5, 5},
        Touch{"forward_inside", "AAAAAAAAAA", "AAAAAAAAAA", 2, 6, "0122226789", "AAACCCAAAA", "0122226789",
              "AAACCCAAAA", 6, 6},
        Touch{"backward", "AAAAAAAAAA", "AAAAAAAAAA", 8, 4, "0123456789", "AAAAANNNNN", "0123456789", "AAAAANNNNN", 4,
              4},
        Touch{"next_frame", "AAAAA", "AAAAA", 2, 3, "01234", "AAAAA", "01234", "AAAAA", 3, 3},
        Touch{"same_frame", "AAAAA", "AAAAA", 2, 2, "01234", "AAAAA", "01234", "AAAAA", 2, 2},
        // An empty buffer is left alone; the other still grows.
        Touch{"empty_simulation", "", "AAA", 2, 4, "", "", "01222", "AAACA", 0, 4},
        // Only a short simulation buffer makes either grow; the shorter output stops at its last frame.
        Touch{"short_output", "AAAAAAAA", "AAA", 1, 6, "01111167", "AACCCCAA", "012", "AAA", 6, 2}),
    [](const ::testing::TestParamInfo<Touch>& info) { return std::string(info.param.name); });

TEST_F(Frames, AHugeFrameIsClampedWithOneWarning) {
    fill(simulation(), "A");
    fill(output(), "A");
    EXPECT_EQ(Scene::touchCurrentIndex(2000000, stage), kSuccess);
    EXPECT_THAT(host.messages, ElementsAre(std::make_pair(std::string("Huge simulation frame clamped to 1 million"),
                                                          QvLoggingLevel::kWarning)));
    // Frames 0 to 1000000, so one more than the highest index.
    EXPECT_EQ(simulation().size(), 1000001u);
    EXPECT_EQ(output().size(), 1000001u);
    EXPECT_EQ(simulation().currentIndex, 1000000u);
    EXPECT_EQ(output().currentIndex, 1000000u);
    EXPECT_EQ(Scene::getCurrentIndex(stage), 1000000);
}

// Each buffer stops at its own last frame. Asked for 9, the five simulation frames stop at 4 and
// the three output frames at 2, while the scene's index stops at 5, here the number of simulation
// frames.
TEST_F(Frames, MovingTheCurrentIndexChangesNoFrame) {
    const struct {
        std::uint64_t frame;
        std::uint64_t simulationIndex;
        std::uint64_t outputIndex;
        std::int32_t sceneIndex;
    } cases[] = {
        {1, 1, 1, 1},
        {4, 4, 2, 4},
        {9, 4, 2, 5},
    };
    fill(simulation(), "AAAAA");
    fill(output(), "AAC");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.frame);
        EXPECT_EQ(Scene::setCurrentIndex(test.frame, stage), kSuccess);
        EXPECT_EQ(simulation().currentIndex, test.simulationIndex);
        EXPECT_EQ(output().currentIndex, test.outputIndex);
        EXPECT_EQ(Scene::getCurrentIndex(stage), test.sceneIndex);
        EXPECT_EQ(statesOf(simulation()), "AAAAA");
        EXPECT_EQ(statesOf(output()), "AAC");
        // The touch index stays put, so the next touch still measures its gap from the last real
        // touch and not from where the index was moved.
        EXPECT_EQ(simulation().touchIndex, 0u);
    }
}

// Animate mode samples at the buffer index, the other modes at the scene's frame; 7 and 12 tell
// them apart.
TEST_F(Frames, TheSampleFrameFollowsTheMode) {
    time().currentFrame = 12;
    time().currentIndex = 7;
    const struct {
        QvMode mode;
        std::int32_t expected;
    } cases[] = {{kAnimateMode, 7}, {kBuildMode, 12}, {kPlaybackMode, 12}, {kNoMode, 12}};
    for (const auto& test : cases) {
        manipulator().mode = test.mode;
        EXPECT_EQ(Scene::getSampleFrame(QvNull), test.expected) << test.mode;
    }
    time().startFrame = 3;
    EXPECT_EQ(Scene::getStartFrame(), 3);
}

// Method 0 steps a fixed 1/24 second. Method 1 steps the time that passed, 0.7 - 0.2, and
// multiplies the solver's 4 substeps by the frames passed: 9 - 4 = 5 gives 20. A step backwards,
// or from the largest int as previous frame, counts as one frame, so 4. Animate mode keeps the
// fixed step but still scales the substeps.
TEST_F(Frames, TheTimeStepAndTheSubsteps) {
    const struct {
        const char* name;
        QvMode mode;
        std::int16_t method;
        std::int32_t current;
        std::int32_t previous;
        double delta;
        std::uint32_t substeps;
    } cases[] = {
        {"consistent", kBuildMode, 0, 9, 4, 1.0f / 24.0f, 4},
        {"realistic", kBuildMode, 1, 9, 4, static_cast<float>(0.7 - 0.2), 20},
        {"realistic_backwards", kPlaybackMode, 1, 2, 4, static_cast<float>(0.7 - 0.2), 4},
        {"realistic_first_step", kPlaybackMode, 1, 9, std::numeric_limits<std::int32_t>::max(),
         static_cast<float>(0.7 - 0.2), 4},
        {"realistic_animating", kAnimateMode, 1, 9, 4, 1.0f / 24.0f, 20},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        manipulator().mode = test.mode;
        settings().timeMethod = test.method;
        time().currentTime = 0.7;
        time().previousTime = 0.2;
        time().currentFrame = test.current;
        time().previousFrame = test.previous;
        EXPECT_EQ(Scene::getDeltaTime(stage), test.delta);
        EXPECT_EQ(Scene::getSubsteps(stage), test.substeps);
    }
}

// One call steps a bounded amount of work: a jump of many frames simulates at most 16 frames' time with their
// substeps, and no frame takes more than 4096 substeps, each cap with a warning.
TEST_F(Frames, AJumpAndTheSubstepsOfOneFrameAreCapped) {
    const float frame = 1.0f / 24.0f;
    // At 4 substeps a jump of 16 frames takes 64, and longer jumps stay there, with 16/24 second
    // as the step. The substep cap works on the product, so 1000 times 10 frames is 10000 and
    // drops to 4096, and it holds for method 0 too. A jump of exactly 16 is within the limit and
    // gives no warning.
    const struct {
        const char* name;
        std::int16_t method;
        std::uint32_t substeps;
        std::int32_t jumped;
        double delta;
        std::uint32_t taken;
        const char* warning;
    } cases[] = {
        {"realistic_short_jump", 1, 4, 16, static_cast<float>(16.0 * frame), 64, nullptr},
        {"realistic_long_jump", 1, 4, 10000, static_cast<float>(16.0 * double(frame)), 64, "jumped 10000 frames"},
        {"realistic_huge_jump", 1, 4, 1000000, static_cast<float>(16.0 * double(frame)), 64, "jumped 1000000 frames"},
        {"realistic_many_substeps", 1, 1000, 10, static_cast<float>(10.0 * frame), 4096, "asked for 10000 substeps"},
        {"consistent_many_substeps", 0, 0x80000000u, 10, frame, 4096, "asked for 2147483648 substeps"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QvTest::LogCapture log;
        manipulator().mode = kBuildMode;
        settings().timeMethod = test.method;
        settings().substeps = test.substeps;
        time().deltaTime = frame;
        time().previousFrame = 0;
        time().currentFrame = test.jumped;
        time().previousTime = 0.0;
        time().currentTime = double(test.jumped) * frame;
        EXPECT_FLOAT_EQ(float(Scene::getDeltaTime(stage)), float(test.delta));
        EXPECT_EQ(Scene::getSubsteps(stage), test.taken);
        // Both calls above meet the long jump, but one warning is expected for the pair.
        if (test.warning)
            EXPECT_EQ(log.count(test.warning), 1u) << log.lines.str();
        else
            EXPECT_FALSE(log.logged("[warning]")) << log.lines.str();
    }
}

// The size is end - start + 1, so 1 to 100 needs 100. A cap above 0 limits it, 50 giving 50; 0 or
// less means no cap. A range that runs backwards still gets one frame.
TEST_F(Frames, TheBufferSizeFollowsTheRangeAndTheCap) {
    auto& state = QvGlobals->ctx().get<QvApplicationStateComponent>();
    auto& options = QvGlobals->ctx().get<QvOptionCache>();
    // State and options live in the global context, so they are copied here and put back at the
    // end for the tests that follow.
    const QvApplicationStateComponent savedState = state;
    const std::int32_t savedCap = options.maxFrames2;
    const struct {
        int start;
        int end;
        std::int32_t cap;
        std::uint64_t expected;
    } cases[] = {
        {1, 100, 999999, 100}, {1, 100, 50, 50},    {1, 100, 0, 100},
        {1, 100, -3, 100},     {100, 1, 999999, 1}, {7, 7, 999999, 1},
    };
    for (const auto& test : cases) {
        state.startFrame = test.start;
        state.endFrame = test.end;
        options.maxFrames2 = test.cap;
        EXPECT_EQ(Scene::getBufferSize(), test.expected) << test.start << ".." << test.end << " cap " << test.cap;
    }
    state = savedState;
    options.maxFrames2 = savedCap;
}

TEST_F(Frames, ANullSceneMeansTheCurrentScene) {
    time().currentFrame = 17;
    EXPECT_EQ(Scene::getCurrentFrame(QvNull), 17);
    EXPECT_EQ(Scene::setCurrentFrame(21, QvNull), kSuccess);
    EXPECT_EQ(time().currentFrame, 21);
}

TEST_F(Frames, ScenesThatAreNoSolversWithRecordsAreRefused) {
    const QvEntity marker = Scene::create(kMarker, "notAScene", QvNull);
    // Every solver is created with its records; one that lost them must still be refused.
    const QvEntity bare = Scene::create(kSolver, "recordless", QvNull);
    QvRegistry.remove<QvTimeComponent, QvSolverComponent, QvSimulationBufferComponent, QvOutputBufferComponent>(bare);
    const QvEntity dead = Scene::create(kSolver, "dead", QvNull);
    // Destroyed through the registry, so the id is stale but not null; a null id would mean the
    // current scene.
    QvRegistry.destroy(dead);
    // Every call is wrapped to return an int, so one loop can check them all. The time step is
    // multiplied by 1000 first: 1/24 would be cut to 0 and look like a refusal.
    const std::vector<std::pair<const char*, std::function<int(QvEntity)>>> operations = {
        {"getCurrentFrame", [](QvEntity e) { return Scene::getCurrentFrame(e); }},
        {"getSimulationFrame", [](QvEntity e) { return Scene::getSimulationFrame(e); }},
        {"getSimulationFrameTarget", [](QvEntity e) { return Scene::getSimulationFrameTarget(e); }},
        {"getCurrentIndex", [](QvEntity e) { return Scene::getCurrentIndex(e); }},
        {"getSampleFrame", [](QvEntity e) { return Scene::getSampleFrame(e); }},
        {"getDeltaTime", [](QvEntity e) { return static_cast<int>(Scene::getDeltaTime(e) * 1000.0); }},
        {"getSubsteps", [](QvEntity e) { return static_cast<int>(Scene::getSubsteps(e)); }},
        {"setCurrentFrame", [](QvEntity e) { return static_cast<int>(Scene::setCurrentFrame(5, e)); }},
        {"setSimulationFrame", [](QvEntity e) { return static_cast<int>(Scene::setSimulationFrame(5, e)); }},
        {"setSimulationFrameTarget",
         [](QvEntity e) { return static_cast<int>(Scene::setSimulationFrameTarget(5, e)); }},
        {"touchCurrentIndex", [](QvEntity e) { return static_cast<int>(Scene::touchCurrentIndex(5, e)); }},
        {"setCurrentIndex", [](QvEntity e) { return static_cast<int>(Scene::setCurrentIndex(5, e)); }},
    };
    for (const auto& [name, operation] : operations) {
        // The names do double duty: they tell setters, which report kFailure, from getters, which
        // give 0, and they must match the name in the logged refusal.
        const bool setter = std::string(name).rfind("set", 0) == 0 || std::string(name) == "touchCurrentIndex";
        const int refused = setter ? static_cast<int>(kFailure) : 0;
        for (const QvEntity scene : {marker, bare, dead}) {
            // Emptied for each call, or the message of an earlier scene would satisfy the check.
            lines.str("");
            EXPECT_EQ(operation(scene), refused) << name << " " << Ecs::toIntegral(scene);
            EXPECT_THAT(lines.str(), HasSubstr(std::string(name) + " refused: ")) << name;
        }
    }
    // A solver given without the records it needs is named with what it lacks.
    lines.str("");
    Scene::getCurrentFrame(bare);
    EXPECT_THAT(lines.str(), HasSubstr("carries no time record"));
}

class Modes : public Frames {
protected:
    std::uint32_t modeCounter() const { return QvGlobals->ctx().get<QvUiInvalidation>().get(QvUiChange::Mode); }
};

TEST_F(Modes, AChangeAndARepeatBothTellTheHostPullAndCount) {
    host.owns = true;

    // Animate comes twice: setting the mode that is already on must notify the host, pull and
    // count again just as a change does.
    for (const QvMode mode : {kAnimateMode, kAnimateMode, kBuildMode}) {
        SCOPED_TRACE(mode);
        host.calls.clear();
        lines.str("");
        const std::uint32_t before = modeCounter();
        EXPECT_EQ(Scene::setMode(mode), kSuccess);
        EXPECT_EQ(Scene::getMode(), mode);
        // The manipulator's part of the change comes first and writes the scene's index; then the scene tells
        // the host and pulls, and the pull computes the current solver, which reads its own settings afterwards.
        const std::string told = "setInteger mode " + std::to_string(static_cast<int>(mode));
        const auto at = std::find(host.calls.begin(), host.calls.end(), told);
        ASSERT_NE(at, host.calls.end());
        ASSERT_NE(at + 1, host.calls.end());
        EXPECT_EQ(*(at + 1), "getInteger startState");
        EXPECT_EQ(modeCounter(), before + 1);
        std::ostringstream text;
        text << "Mode was set to '" << mode << "'";
        EXPECT_THAT(lines.str(), HasSubstr(text.str()));
    }
}

// Without ownership the host isn't told of the mode, but its values are still pulled.
TEST_F(Modes, AHostThatDoesNotOwnTheSceneIsOnlyReadFrom) {
    host.owns = false;
    EXPECT_EQ(Scene::setMode(kPlaybackMode), kSuccess);
    EXPECT_THAT(host.calls, Not(Contains(StartsWith("setInteger mode"))));
    EXPECT_THAT(host.calls, Contains("getInteger startState"));

    // A removed current scene gives way to the default solver.
    host.calls.clear();
    QvRegistry.get<QvRemovedComponent>(stage).value = true;
    EXPECT_EQ(Scene::getCurrentScene(), Scene::getDefault(QvDefault::kScene));
    EXPECT_EQ(Scene::setMode(kPerformanceMode), kSuccess);
    EXPECT_THAT(host.calls, Not(Contains(StartsWith("setInteger mode"))));
    EXPECT_THAT(host.calls, Contains("getInteger startState"));
    QvRegistry.get<QvRemovedComponent>(stage).value = false;
}

} // namespace
