// The solver's frame step without real physics: the frame from the host's time with its clamps, a playback rate
// that is not above 0, the step record, cached playback that neither steps nor reads the solver's settings, the
// rewind bookkeeping with its one resumed event, and the output records that "simulateEvery", the blend and joint
// projection give. The host answers the time, index and settings a test sets; the simulated frames a test needs
// are stored as the physics read-back stores them.
#include "archetypes/solver/solver_archetype.h"
#include "foundation/context_records.h"
#include "foundation/math/interpolate.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "physics/gravity/gravity_shown.h"
#include "records/change_flags.h"
#include "records/core_event_records.h"
#include "records/joint.h"
#include "records/packed_buffer.h"
#include "records/physics_records.h"
#include "records/pose_override.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "samples/sampler.h"
#include "scene/archetype_registry.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

// A host whose answers a test scripts by name. Each getter first counts the read, then looks the
// name up in numbers; a scripted value answers for whichever entity is asked about, and a name
// that is not scripted falls through to the base interface. The one map of doubles serves the five
// value types, so a test can set a time, an index or a flag the same way.
class ScriptedHost final : public Host::Interface {
public:
    std::map<std::string, double> numbers;
    // Mutable because the getters that count are const. An entry appears at the first read of its
    // name, so a count of zero entries means the name was not asked for since the last clear.
    mutable std::map<std::string, int> reads;

    double getTime(QvEntity entity, const std::string& name) const override {
        ++reads[name];
        const auto found = numbers.find(name);
        return found != numbers.end() ? found->second : Interface::getTime(entity, name);
    }
    int getInteger(QvEntity entity, const std::string& name) const override {
        ++reads[name];
        const auto found = numbers.find(name);
        return found != numbers.end() ? static_cast<int>(found->second) : Interface::getInteger(entity, name);
    }
    std::int16_t getEnum(QvEntity entity, const std::string& name) const override {
        ++reads[name];
        const auto found = numbers.find(name);
        return found != numbers.end() ? static_cast<std::int16_t>(found->second) : Interface::getEnum(entity, name);
    }
    bool getBoolean(QvEntity entity, const std::string& name) const override {
        ++reads[name];
        const auto found = numbers.find(name);
        // A flag is scripted as a number: 0 is false and any other value is true, so the 1 stored
        // for "cache" reads as true.
        return found != numbers.end() ? found->second != 0.0 : Interface::getBoolean(entity, name);
    }
    double getScalar(QvEntity entity, const std::string& name) const override {
        ++reads[name];
        const auto found = numbers.find(name);
        return found != numbers.end() ? found->second : Interface::getScalar(entity, name);
    }
};

// A function-local static is built at the first call, so the host exists when the core start-up
// below takes its address, whatever the order in which other static objects are built.
ScriptedHost& host() {
    static ScriptedHost scripted;
    return scripted;
}

QV_TEST_START_CORE(&host());

// The events are kept outside the fixture because the listener is a free function, connected
// without any object to carry state. The list therefore outlives a test and has to be cleared
// before the next one.
std::vector<std::pair<int, int>>& resumed() {
    static std::vector<std::pair<int, int>> events;
    return events;
}

void onResumed(QvSimulationResumedEvent& event) {
    resumed().emplace_back(event.fromFrame, event.toFrame);
}

// A pure translation. The offset ends up in row 3 of the matrix, which is where outputHipX reads
// the x from.
Matrix4d at(double x, double y, double z) {
    return Matrix4d::translation(Vector3d(x, y, z));
}

// Gives each test a new solver with two assigned markers, the knee under the hip. The application
// state, the options, the host and the event list are shared by the whole process, so they are put
// back around each test. Tests either pull the whole frame step with computeAt or call one stage
// of it through kind().
class FrameStep : public ::testing::Test {
protected:
    void SetUp() override {
        // The script is emptied before anything is created, so no value left by the test before
        // can answer a read made while the solver and its markers come up.
        host().numbers.clear();
        host().reads.clear();
        resumed().clear();
        QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvSimulationResumedEvent>().connect<&onResumed>();
        application() = QvApplicationStateComponent{};
        // The solver has to exist before the markers, since marker() assigns each one to it, and
        // the hip before the knee, which is parented to it.
        solver = Scene::create(kSolver, "solver");
        hip = marker("hip", QvNull);
        knee = marker("knee", hip);
    }
    void TearDown() override {
        // The dispatcher lives in the global context and outlasts the fixture, so the listener is
        // taken off here and connected again by the next SetUp. It goes before the scene is
        // cleared, so nothing sent during the clearing is recorded.
        QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvSimulationResumedEvent>().disconnect<&onResumed>();
        // The limit is a process-wide option that some tests lower to 300 or 500. A
        // default-constructed cache supplies the original value, so it is not repeated here.
        QvGlobals->ctx().get<QvOptionCache>().maxFrames2 = QvOptionCache{}.maxFrames2;
        application() = QvApplicationStateComponent{};
        Scene::setMode(kNoMode);
        Scene::clear();
    }

    static QvApplicationStateComponent& application() { return QvGlobals->ctx().get<QvApplicationStateComponent>(); }
    static const QvSolver& kind() {
        // The cast is to a reference, so an archetype of another type registered under this kind
        // throws std::bad_cast instead of giving a null pointer. Through the result tests call
        // computeTime, _fetchAnimation and _blendOutput on their own, without the rest of the
        // frame step.
        return dynamic_cast<const QvSolver&>(*QvGlobals->ctx().get<QvArchetypeRegistry>().get(kSolver));
    }
    QvEntity marker(const std::string& name, QvEntity parent) const {
        const QvEntity entity = Scene::create(kMarker, name);
        if (parent != QvNull)
            Scene::setParent(entity, parent);
        // Only the assignment makes the marker a member of the solver; an entity made with
        // Scene::create alone is not fetched, which the pose override test relies on.
        Scene::assign(entity, solver);
        return entity;
    }
    QvTimeComponent& time() const { return QvRegistry.get<QvTimeComponent>(solver); }
    QvSolverComponent& settings() const { return QvRegistry.get<QvSolverComponent>(solver); }

    // The host at the frame of the playback range, then the solver's "startState" pulled.
    void computeAt(int frame) const {
        // The host answers in seconds, so the frame is divided by the playback rate: at 24 frames
        // a second, frame 3 is asked for as 0.125. The rate must not be 0 here, so the test of
        // such rates scripts the time itself.
        host().numbers["currentTime"] = frame / application().playbackRate;
        application().currentFrame = application().minFrame + frame;
        // A fatal assertion inside a helper leaves only the helper; the calling test goes on after
        // a failed pull, and its own later checks then report as well.
        ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess);
    }
    // What the physics read-back stores after a step: the hip at x = frame.
    void recordSimulated(int frame) const {
        QvSimulationSample sample;
        sample.transforms[hip].matrix = at(frame, 0, 0);
        // Stored at its own frame index, so after recording frames 1 to 5 the x of the hip names
        // the frame a later playback took it from.
        Sampler::insert(QvRegistry.get<QvSimulationBufferComponent>(solver), sample, static_cast<std::uint64_t>(frame));
    }
    double outputHipX(std::uint64_t frame) const {
        // The frame must already have been output with the hip in it: the sample is used without a
        // null check, and at() throws for an entity that the table does not hold.
        return QvRegistry.get<QvOutputBufferComponent>(solver).at(frame)->transforms.at(hip).matrix[3][0];
    }

    QvEntity solver{QvNull};
    QvEntity hip{QvNull};
    QvEntity knee{QvNull};
};

// The animation fetch keeps its tables from frame to frame and packs only what changed: a record changed between
// two frames is in the later frame's sample, and the earlier frame keeps the record it had.
TEST_F(FrameStep, EachFramesAnimationHoldsTheRecordsInForceAtThatFrame) {
    computeAt(0);
    computeAt(1);
    computeAt(2);
    // A copy, not a reference, because the record itself is overwritten on the next line and the
    // old twist is compared at the end.
    const QvLimitComponent before = QvRegistry.get<QvLimitComponent>(knee);
    QvRegistry.get<QvLimitComponent>(knee).twist = 0.125f;
    QvRegistry.get<QvFieldComponent>(knee).fieldSeed = 77;
    computeAt(3);
    // Checked before the samples are: had the step's own evaluation put the twist back, the
    // comparison below would say nothing about the fetch. The value 0.125 is exact in a float, so
    // plain equality is enough.
    ASSERT_EQ(QvRegistry.get<QvLimitComponent>(knee).twist, 0.125f) << "the frame step kept the change";
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    const auto later = animation.at(3);
    EXPECT_EQ(later->limits.at(knee).twist, 0.125f);
    EXPECT_EQ(later->fields.at(knee).fieldSeed, 77);
    const auto earlier = animation.at(2);
    // Frame 2 was packed before the change. If it shared a table that the later fetch wrote in
    // place, it would show 0.125 here too.
    EXPECT_EQ(earlier->limits.at(knee).twist, before.twist);
    EXPECT_NE(earlier->fields.at(knee).fieldSeed, 77);
    // A frame in which nothing changed again shares the tables of the one before.
    computeAt(4);
    // This compares the table handles in the stored payloads, not the records, so it holds only
    // when frame 4 kept the very table of frame 3.
    EXPECT_EQ(animation.payload(4)->limits, animation.payload(3)->limits);
    EXPECT_EQ(animation.at(4)->limits.at(knee).twist, 0.125f);
}

// Members joining, leaving and coming back between frames: each frame's animation holds the records of the members
// fetched at that frame, each under its own member (every member's twist differs), whatever the order the walk meets
// them in.
TEST_F(FrameStep, EachFramesAnimationHoldsTheRecordsOfItsMembersAlone) {
    std::vector<QvEntity> members{hip, knee};
    // Gives the member at position i the value base + i, with the frame as base: at frame 4 the
    // three members get 4, 5 and 6. A record packed under the wrong member, or left from an
    // earlier frame, is then a different number. Destroyed entities stay in the list and are
    // skipped, so positions keep their meaning.
    const auto twists = [&](float base) {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (QvRegistry.valid(members[i]))
                QvRegistry.get<QvLimitComponent>(members[i]).twist = base + static_cast<float>(i);
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<QvEntity>&)> change;
        // Positions in the members list, not entities, because the foot does not exist yet when
        // the table is built.
        std::vector<std::size_t> fetched;
    };
    // Each case starts from the members the one before left, so the order matters. The foot is
    // created under the knee, yet it stays among the fetched members after the knee is destroyed,
    // as the last two cases expect {0, 2}.
    const Case cases[] = {
        {"nothing changed", [](std::vector<QvEntity>&) {}, {0, 1}},
        {"a member joins", [this](std::vector<QvEntity>& all) { all.push_back(marker("foot", all[1])); }, {0, 1, 2}},
        {"the first member is disabled",
         [](std::vector<QvEntity>& all) { ASSERT_EQ(Scene::setEnabled(all[0], false), kSuccess); },
         {1, 2}},
        {"it is enabled again",
         [](std::vector<QvEntity>& all) { ASSERT_EQ(Scene::setEnabled(all[0], true), kSuccess); },
         {0, 1, 2}},
        {"a member in the middle is destroyed",
         [](std::vector<QvEntity>& all) { ASSERT_EQ(Scene::destroyNow(all[1]), kSuccess); },
         {0, 2}},
        {"nothing changed again", [](std::vector<QvEntity>&) {}, {0, 2}},
    };
    computeAt(0);
    computeAt(1);
    int frame = 2;
    for (const Case& c : cases) {
        // The membership changes first, so that the twists also reach a member that has just
        // joined, and both come before the pull that is to fetch them.
        c.change(members);
        twists(static_cast<float>(frame));
        computeAt(frame);
        const auto sample = QvRegistry.get<QvAnimationBufferComponent>(solver).at(static_cast<std::uint64_t>(frame));
        // The size closes the check: the loop below proves that the expected members are present,
        // and the equal count that no disabled or destroyed one is there with them.
        EXPECT_EQ(sample->limits.size(), c.fetched.size()) << c.what;
        for (const std::size_t i : c.fetched) {
            ASSERT_TRUE(sample->limits.contains(members[i])) << c.what << ": member " << i;
            // A joining member's own evaluation gives it its limits; the others keep the twist set above.
            EXPECT_EQ(sample->limits.at(members[i]).twist, QvRegistry.get<QvLimitComponent>(members[i]).twist)
                << c.what << ": member " << i;
        }
        ++frame;
    }
}

// Records going and coming back while the members stay where the walk meets them: each frame's animation holds the
// records the members have at that frame and no other, each with its value at that frame.
TEST_F(FrameStep, EachFramesAnimationHoldsTheRecordsItsMembersHaveAtThatFrame) {
    // The count of 1 makes sure there was a record to take away, so a case cannot pass because the
    // member never had one.
    const auto take = [](QvEntity member) { ASSERT_EQ(QvRegistry.remove<QvJointAnimation>(member), 1u); };
    const auto give = [](QvEntity member, float influence) { QvRegistry.emplace<QvJointAnimation>(member, influence); };
    struct Case {
        const char* what;
        std::function<void()> change;
        // The influence of the hip and the knee in the frame's animation; negative where it holds none.
        float hip;
        float knee;
    };
    // The cases build on each other: a record can only be taken while it is there and given while
    // it is not. In the case where both change, one table gains the hip and loses the knee in the
    // same frame, so its size stays 1 although its contents differ.
    const Case cases[] = {
        {"the knee's record goes", [&] { take(knee); }, 0.25f, -1.0f},
        {"nothing changed", [] {}, 0.25f, -1.0f},
        {"it comes back", [&] { give(knee, 0.75f); }, 0.25f, 0.75f},
        {"the hip's record goes", [&] { take(hip); }, -1.0f, 0.75f},
        {"both change",
         [&] {
             give(hip, 0.125f);
             take(knee);
         },
         0.125f, -1.0f},
        {"both are there again", [&] { give(knee, 0.5f); }, 0.125f, 0.5f},
    };
    computeAt(0);
    computeAt(1);
    // After the members' own evaluation, which gives them their influence.
    QvRegistry.get<QvJointAnimation>(hip).influence = 0.25f;
    int frame = 2;
    for (const Case& c : cases) {
        c.change();
        computeAt(frame);
        const auto sample = QvRegistry.get<QvAnimationBufferComponent>(solver).at(static_cast<std::uint64_t>(frame));
        const auto& table = sample->jointAnimations;
        // Each comparison counts as 0 or 1. With 0.25 for the hip and -1 for the knee the table
        // must hold one record, which also rules out entries for other entities.
        EXPECT_EQ(table.size(), std::size_t(c.hip >= 0.0f) + std::size_t(c.knee >= 0.0f)) << c.what;
        for (const auto& [member, influence] : {std::pair{hip, c.hip}, std::pair{knee, c.knee}}) {
            const auto found = table.find(member);
            if (influence < 0.0f)
                EXPECT_EQ(found, table.end()) << c.what;
            else if (found == table.end())
                ADD_FAILURE() << c.what << ": no record";
            else
                EXPECT_EQ(found->second.influence, influence) << c.what;
        }
        // The other tables keep both members throughout.
        EXPECT_EQ(sample->limits.size(), 2u) << c.what;
        ++frame;
    }
}

// However a record is written between frames, the next frame's animation holds it, and only a frame after nothing
// was written keeps the table of the frame before: the fetch keeps what it took only while nothing wrote the
// storage it took it from.
TEST_F(FrameStep, ARecordWrittenAnyWayReachesTheNextFramesAnimation) {
    struct Case {
        const char* what;
        // An empty function stands for a frame without a write, and the same emptiness decides
        // below whether the table is expected to be shared.
        std::function<void(float)> write;
    };
    const Case cases[] = {
        {"nothing written", nullptr},
        {"through get", [&](float twist) { QvRegistry.get<QvLimitComponent>(knee).twist = twist; }},
        {"nothing written again", nullptr},
        {"through try_get", [&](float twist) { QvRegistry.try_get<QvLimitComponent>(knee)->twist = twist; }},
        {"through patch",
         [&](float twist) { QvRegistry.patch<QvLimitComponent>(knee, [&](QvLimitComponent& l) { l.twist = twist; }); }},
        {"through replace",
         [&](float twist) {
             // Starts from a copy of the present record, read through the const registry, so that
             // replacing it changes the twist and leaves the other limits as they were.
             QvLimitComponent limit = std::as_const(QvRegistry).get<QvLimitComponent>(knee);
             limit.twist = twist;
             QvRegistry.replace<QvLimitComponent>(knee, limit);
         }},
        {"through a view",
         [&](float twist) {
             // The view visits the limits of the hip as well, but only the knee's value is
             // changed.
             QvRegistry.view<QvLimitComponent>().each([&](QvEntity e, QvLimitComponent& l) {
                 if (e == knee)
                     l.twist = twist;
             });
         }},
        {"through the storage",
         [&](float twist) {
             // Goes around the registry's own accessors: the storage translates the entity to its
             // position, and the value there is written directly.
             auto& limits = QvRegistry.storage<QvLimitComponent>();
             limits.valueAt(limits.index(knee)).twist = twist;
         }},
        {"nothing written at last", nullptr},
    };
    computeAt(0);
    computeAt(1);
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    int frame = 2;
    for (const Case& c : cases) {
        // Differs from frame to frame, 2.5 at frame 2, 3.5 at frame 3 and so on, so a value
        // written by one case cannot be mistaken for that of another.
        const float twist = 0.5f + static_cast<float>(frame);
        // Read through the const registry, which hands out no writable reference, so that taking
        // the old value cannot itself pass for a write in the cases that expect none.
        const float before = std::as_const(QvRegistry).get<QvLimitComponent>(knee).twist;
        if (c.write)
            c.write(twist);
        computeAt(frame);
        const auto sample = animation.at(static_cast<std::uint64_t>(frame));
        EXPECT_EQ(sample->limits.at(knee).twist, c.write ? twist : before) << c.what;
        const bool shared = animation.payload(static_cast<std::uint64_t>(frame))->limits ==
                            animation.payload(static_cast<std::uint64_t>(frame - 1))->limits;
        // Checks both directions: a write must lead to a new table, and a frame without one must
        // keep the table of the frame before, even directly after a frame that replaced it.
        EXPECT_EQ(shared, !c.write) << c.what;
        ++frame;
    }
}

// The transform and drive tables, which the animation and the shown poses write over after the walk, are the frame
// before's very objects only while nothing of them changed; a pose override taken away changes the table back.
TEST_F(FrameStep, TransformsAndDrivesAreSharedWithTheFrameBeforeOnlyWhileUnchanged) {
    struct Case {
        const char* what;
        // A plain function pointer, so the cases capture nothing and get the entities they change
        // as arguments.
        void (*change)(QvEntity solver, QvEntity hip, QvEntity knee);
        bool transformsShared;
        bool drivesShared;
    };
    const Case cases[] = {
        {"nothing changed", [](QvEntity, QvEntity, QvEntity) {}, true, true},
        {"a kinematic matrix moved",
         [](QvEntity, QvEntity hip, QvEntity) { QvRegistry.get<QvKinematicComponent>(hip).matrix = at(3, 0, 0); },
         false, true},
        {"a drive's target moved",
         [](QvEntity, QvEntity, QvEntity knee) { QvRegistry.get<QvDriveComponent>(knee).target = at(0, 2, 0); }, true,
         false},
        {"a pose override is shown",
         [](QvEntity solver, QvEntity hip, QvEntity) {
             QvRegistry.emplace<QvPoseOverrideComponent>(solver).matrices = {{hip, at(5, 6, 7)}};
         },
         false, true},
        {"the same pose override again", [](QvEntity, QvEntity, QvEntity) {}, true, true},
        {"the pose override is taken away",
         [](QvEntity solver, QvEntity, QvEntity) { QvRegistry.remove<QvPoseOverrideComponent>(solver); }, false, true},
    };
    computeAt(0);
    computeAt(1);
    int frame = 2;
    for (const Case& c : cases) {
        // Each case takes two frames. The first settles whatever the previous case left behind and
        // serves as the baseline, then the change is made, and the second is compared with it. The
        // override shown in one case is still there in the next, which is why "the same again"
        // expects sharing without doing anything.
        computeAt(frame);
        c.change(solver, hip, knee);
        // What the fetch is to take, before the frame's own host reads and post-processing.
        const auto* shown = QvRegistry.try_get<QvPoseOverrideComponent>(solver);
        // An override wins over the hip's kinematic matrix while it is shown; once it is removed,
        // the kinematic matrix is expected again.
        const Matrix4d hipMatrix =
            shown != nullptr ? shown->matrices.at(hip) : QvRegistry.get<QvKinematicComponent>(hip).matrix;
        const Matrix4d kneeTarget = QvRegistry.get<QvDriveComponent>(knee).target;
        computeAt(frame + 1);
        const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
        const auto before = animation.payload(static_cast<std::uint64_t>(frame));
        const auto after = animation.payload(static_cast<std::uint64_t>(frame + 1));
        EXPECT_EQ(after->transforms == before->transforms, c.transformsShared) << c.what;
        EXPECT_EQ(after->drives == before->drives, c.drivesShared) << c.what;
        const auto sample = animation.at(static_cast<std::uint64_t>(frame + 1));
        EXPECT_EQ(sample->transforms.at(hip).matrix, hipMatrix) << c.what;
        EXPECT_EQ(sample->drives.at(knee).target, kneeTarget) << c.what;
        frame += 2;
    }
}

TEST_F(FrameStep, TheFrameFollowsTheHostTimeOrIndexWithinItsBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        QvMode mode;
        bool initialised;
        double rate;
        int minFrame;
        double hostTime;
        int hostIndex;
        int frame;
    };
    // The frame is the time times the rate, less the start frame: 1.0 * 30 - 10 = 20, and 0.2 * 30
    // - 10 = -4, which is raised to 0. Half a frame, 1.25 * 2 = 2.5, gives 3. In animate mode the
    // index is taken as it is, without the start frame, and both sources stop at the limit of 500.
    const Case cases[] = {
        {"rate 30, start 10, one second", kNoMode, true, 30, 10, 1.0, 0, 20},
        {"before the start is frame 0, not -4", kNoMode, true, 30, 10, 0.2, 0, 0},
        {"half a frame rounds away from zero", kNoMode, true, 2, 0, 1.25, 0, 3},
        {"not initialised", kNoMode, false, 30, 10, 1.0, 0, 0},
        {"build mode", kBuildMode, true, 30, 10, 1.0, 0, 0},
        {"animate mode follows the index", kAnimateMode, true, 30, 10, 1.0, 7, 7},
        {"a negative index is frame 0", kAnimateMode, true, 30, 10, 1.0, -3, 0},
        {"a time that is not a number", kNoMode, true, 30, 0, nan, 0, 0},
        {"a time far ahead stops at the buffer limit", kNoMode, true, 30, 0, 1e12, 0, 500},
        {"an index far ahead too", kAnimateMode, true, 30, 0, 0.0, 2000000000, 500},
    };
    QvGlobals->ctx().get<QvOptionCache>().maxFrames2 = 500;
    for (const Case& c : cases) {
        // A solver of its own for each case, so whether it is initialised depends on the case
        // alone and not on what an earlier one did.
        const QvEntity subject = Scene::create(kSolver, "timed");
        if (c.initialised)
            Scene::setInitialised(subject);
        Scene::setMode(c.mode);
        application().playbackRate = c.rate;
        application().minFrame = c.minFrame;
        host().numbers = {{"currentTime", c.hostTime}, {"currentIndex", c.hostIndex}};
        EXPECT_EQ(kind().computeTime(subject), c.frame) << c.what;
        EXPECT_EQ(Scene::getCurrentFrame(subject), c.frame) << c.what;
        const QvTimeComponent& record = QvRegistry.get<QvTimeComponent>(subject);
        EXPECT_EQ(record.startFrame, c.minFrame) << c.what;
        EXPECT_EQ(record.frameCount, application().endFrame - c.minFrame) << c.what;
        // In animate mode the step comes from the live time scale and the simulation rate, 1 over
        // 60 here, and the playback rate of the case has no part in it.
        const float step = c.mode == kAnimateMode ? 1.0f / 60.0f : 1.0f / static_cast<float>(c.rate);
        EXPECT_FLOAT_EQ(record.deltaTime, step) << c.what;
        // Back to no mode before the next round, so that each subject is created in the same mode
        // whatever the case then sets.
        Scene::setMode(kNoMode);
        Scene::destroyNow(subject);
    }
}

TEST_F(FrameStep, TheAnimateModeStepIsTheLiveTimeScaleOverTheSimulationRate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float timeScale;
        double simulationRate;
        float step;
    };
    // The step is the time scale, but at least 0.0001, divided by the simulation rate. A scale of
    // -3 at rate 30 gives 0.0001 / 30, and a scale that is not a number ends at the same floor. A
    // rate of 0 counts as 1, so a scale of 2 gives a step of 2.
    const Case cases[] = {
        {1.0f, 60.0, 1.0f / 60.0f},    {0.5f, 60.0, 0.5f / 60.0f},     {2.0f, 0.0, 2.0f},
        {0.0f, 60.0, 0.0001f / 60.0f}, {-3.0f, 30.0, 0.0001f / 30.0f}, {nan, 60.0, 0.0001f / 60.0f},
    };
    auto& live = QvGlobals->ctx().get<QvLiveManipulator>();
    Scene::setMode(kAnimateMode);
    for (const Case& c : cases) {
        live.timeScale = c.timeScale;
        application().simulationRate = c.simulationRate;
        kind().computeTime(solver);
        EXPECT_FLOAT_EQ(time().deltaTime, c.step) << "time scale " << c.timeScale << " rate " << c.simulationRate;
    }
    // The fixture does not reset the live manipulator, which is shared through the global context,
    // so the test puts the default back itself.
    live.timeScale = QvLiveManipulator{}.timeScale;
}

TEST_F(FrameStep, APoseOverrideReplacesTheAnimatedMatricesOfFetchedMembersOnly) {
    computeAt(0);
    // Created without marker(), so it belongs to no solver and the fetch does not meet it,
    // although the override names it.
    const QvEntity stranger = Scene::create(kMarker, "stranger");
    QvRegistry.emplace<QvPoseOverrideComponent>(solver).matrices = {{hip, at(5, 6, 7)}, {stranger, at(1, 1, 1)}};
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    const Matrix4d knee0 = animation.at(animation.currentIndex)->transforms.at(knee).matrix;

    // Runs the fetch alone and again for the current frame, so the only difference from the sample
    // read above is the override.
    ASSERT_EQ(kind()._fetchAnimation(solver), kSuccess);
    const auto sample = animation.at(animation.currentIndex);
    EXPECT_EQ(sample->transforms.at(hip).matrix, at(5, 6, 7));
    EXPECT_EQ(sample->transforms.at(knee).matrix, knee0) << "a member without an override keeps its animation";
    EXPECT_FALSE(sample->transforms.contains(stranger)) << "an override adds no entity to the sample";
}

TEST_F(FrameStep, EveryComputationStampsTheGravityCounterIntoTheSolver) {
    computeAt(0);
    EXPECT_EQ(QvRegistry.get<Gravity::CleanStamp>(solver).stamp, QvGravityFn::dirtyCounter());
    host().setScalar(hip, "mass", 3.0, false);
    // Setting the mass must have moved the counter past the stamp; otherwise the final comparison
    // would hold even if the second computation stamped nothing.
    ASSERT_NE(QvRegistry.get<Gravity::CleanStamp>(solver).stamp, QvGravityFn::dirtyCounter());
    computeAt(1);
    EXPECT_EQ(QvRegistry.get<Gravity::CleanStamp>(solver).stamp, QvGravityFn::dirtyCounter());
}

TEST_F(FrameStep, APlaybackRateNotAboveZeroCountsAsOneAndIsLogged) {
    for (const double rate : {0.0, -24.0}) {
        // A new capture for each rate, so the message has to be logged again for -24 and cannot be
        // left over from 0.
        QvTest::LogCapture log;
        Scene::setInitialised(solver);
        application().playbackRate = rate;
        application().minFrame = 3;
        host().numbers = {{"currentTime", 8.0}};
        // With the rate counted as 1, a second is a frame: 8 * 1 - 3 = 5. The step is then 1
        // second, and the start frame 3 lies at 3.0 seconds.
        EXPECT_EQ(kind().computeTime(solver), 5) << rate;
        EXPECT_EQ(time().deltaTime, 1.0f) << rate;
        EXPECT_EQ(time().startTime, 3.0) << rate;
        EXPECT_TRUE(log.logged("is not above 0, 1 is used instead")) << rate;
    }
}

TEST_F(FrameStep, AHostTimeFarAheadGrowsNothingPastTheBufferLimit) {
    QvGlobals->ctx().get<QvOptionCache>().maxFrames2 = 300;
    computeAt(0);
    host().numbers["currentTime"] = 1e9;
    ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess);
    EXPECT_EQ(time().simulationFrame, 300);
    // The limit is the highest frame index, not a count: frames 0 to 300 make 301 entries. The
    // jump from frame 0 goes there in a single computation.
    EXPECT_EQ(QvRegistry.get<QvStepsComponent>(solver).times.size(), 301u);
    EXPECT_LE(QvRegistry.get<QvSimulationBufferComponent>(solver).size(), 301u);
    EXPECT_LE(QvRegistry.get<QvOutputBufferComponent>(solver).size(), 301u);
}

TEST_F(FrameStep, AStepOverSeveralFramesIsFlaggedAndRecordsEachWithTheSameStep) {
    computeAt(0);
    EXPECT_TRUE(Scene::isInitialised(solver));
    EXPECT_NE(QvGlobals->ctx().find<QvSimulationHold>(), nullptr);
    for (int frame = 1; frame <= 5; ++frame)
        computeAt(frame);
    EXPECT_FALSE(settings().skipped);
    computeAt(8);
    EXPECT_TRUE(settings().skipped);
    EXPECT_EQ(time().simulationFrame, 8);
    EXPECT_EQ(time().previousFrame, 8);

    const QvStepsComponent& steps = QvRegistry.get<QvStepsComponent>(solver);
    // One entry for each of the frames 0 to 8, so frames 6 and 7 are there although the host was
    // never asked to show them.
    ASSERT_EQ(steps.times.size(), 9u);
    // The division is done in float and widened afterwards, as deltaTime is a float. Dividing in
    // double would differ by more than EXPECT_DOUBLE_EQ allows.
    const double step = settings().timeMultiplier * static_cast<double>(1.0f / 24.0f);
    for (std::size_t frame = 1; frame <= 8; ++frame) {
        EXPECT_DOUBLE_EQ(steps.times[frame], frame * step) << frame;
        EXPECT_FLOAT_EQ(steps.scales[frame], static_cast<float>(step * 24.0)) << frame;
    }
}

TEST_F(FrameStep, GoingBackAndOnAgainSendsOneResumedEvent) {
    computeAt(0);
    // A rebuilt start state always ends rewinding, whether or not it was.
    ASSERT_EQ(resumed(), (std::vector<std::pair<int, int>>{{0, 0}}));
    resumed().clear();

    struct Step {
        int frame;
        int simulationFrame;
        bool rewinding;
        std::vector<std::pair<int, int>> events;
    };
    // Going from 20 back to 12 starts rewinding without an event, and staying at 12 changes
    // nothing. The first frame forward ends it and reports from 20, the frame reached before going
    // back, and not from 12. Moving on to 14 is ordinary playback again.
    const Step steps[] = {
        {20, 20, false, {}}, {12, 12, true, {}}, {12, 12, true, {}}, {13, 13, false, {{20, 13}}}, {14, 14, false, {}},
    };
    for (const Step& step : steps) {
        computeAt(step.frame);
        EXPECT_EQ(time().simulationFrame, step.simulationFrame) << step.frame;
        EXPECT_EQ(QvRegistry.get<_IsRewinding>(solver).rewinding, step.rewinding) << step.frame;
        EXPECT_EQ(resumed(), step.events) << step.frame;
        // Emptied after each step, so an event is matched with the step that sent it and a late or
        // doubled one shows up.
        resumed().clear();
    }
}

TEST_F(FrameStep, CachedPlaybackShowsRecordedFramesWithoutPhysicsOrSettingReads) {
    host().numbers["cache"] = 1;
    computeAt(0);
    for (int frame = 1; frame <= 5; ++frame) {
        computeAt(frame);
        // Stored after the pull for the same frame, in the place of the physics, which does not
        // run here.
        recordSimulated(frame);
    }
    ASSERT_EQ(time().simulationFrame, 5);

    // A step's read-back would store a new payload at its frame, and its record would grow.
    const auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
    std::vector<const QvSimulationPayload*> payloads;
    // The addresses identify the stored payloads, so a frame that was written again shows even if
    // the new contents were equal to the old.
    for (std::uint64_t frame = 0; frame <= 5; ++frame)
        payloads.push_back(simulation.payload(frame).get());
    const std::size_t recordedSteps = QvRegistry.get<QvStepsComponent>(solver).times.size();

    // Goes back, further back, and then to the last recorded frame, so playback is seen in both
    // directions within the recording.
    for (const int frame : {3, 1, 5}) {
        // Recording the frames may have read the settings; clearing here leaves only what this one
        // pull asks for.
        host().reads.clear();
        computeAt(frame);
        for (std::uint64_t f = 0; f <= 5; ++f)
            EXPECT_EQ(QvRegistry.get<QvSimulationBufferComponent>(solver).payload(f).get(), payloads[f]) << frame;
        EXPECT_EQ(QvRegistry.get<QvStepsComponent>(solver).times.size(), recordedSteps) << frame;
        EXPECT_EQ(host().reads.count("substeps"), 0u) << frame;
        EXPECT_EQ(host().reads.count("enabled"), 0u) << frame;
        // The simulation's own frame stays at the end of the recording while the current index of
        // both buffers follows the frame that is shown.
        EXPECT_EQ(time().simulationFrame, 5) << frame;
        EXPECT_EQ(QvRegistry.get<QvSimulationBufferComponent>(solver).currentIndex, std::uint64_t(frame)) << frame;
        EXPECT_EQ(QvRegistry.get<QvOutputBufferComponent>(solver).currentIndex, std::uint64_t(frame)) << frame;
        EXPECT_EQ(outputHipX(frame), frame) << frame;
    }

    // Back at the start the recorded frames stay: the bodies only snap to the animation.
    computeAt(0);
    EXPECT_EQ(time().simulationFrame, 5);
    EXPECT_EQ(outputHipX(3), 3.0);
}

TEST_F(FrameStep, SimulateEveryAndTheBlendGiveTheOutputRecords) {
    computeAt(0);
    auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
    auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    // Simulation and animation differ in every frame: the hip is at x = frame in one and frame + 2
    // in the other, and the knee's height is 1 against 2. Each expected position thus tells both
    // the source and the frame it came from. The animation that computeAt stored for frame 0 is
    // replaced as well.
    for (int frame = 0; frame <= 9; ++frame) {
        QvSimulationSample simulated;
        simulated.transforms[hip].matrix = at(frame, 0, 0);
        simulated.transforms[knee].matrix = at(frame, 1, 0);
        Sampler::insert(simulation, simulated, frame);
        QvAnimationSample animated;
        animated.transforms[hip].matrix = at(frame + 2, 0, 0);
        animated.transforms[knee].matrix = at(frame + 2, 2, 0);
        Sampler::insert(animation, animated, frame);
    }
    // The knee's joint sits three units above the hip; projection moves the blended knee onto the blended joint.
    QvRegistry.get<QvJointComponent>(knee).parentFrame = at(0, 3, 0);

    struct Case {
        int simulateEvery;
        float blend;
        bool project;
        Vector3d hip;
        Vector3d knee;
    };
    // With "simulateEvery" 3, frame 7 shows frame 6: simulated x 6, animated x 8, and a blend of
    // 0.5 gives 7 and a knee height of 1.5. Projection makes that height 2, midway between the
    // joint at 3 and the simulated 1. At a blend of 0 or 1 it moves nothing: the knee keeps its
    // animated 2 or simulated 1.
    const Case cases[] = {
        {1, 1.0f, true, {7, 0, 0}, {7, 1, 0}},    {3, 1.0f, true, {6, 0, 0}, {6, 1, 0}},
        {3, 0.0f, true, {8, 0, 0}, {8, 2, 0}},    {1, 0.0f, false, {9, 0, 0}, {9, 2, 0}},
        {3, 0.5f, false, {7, 0, 0}, {7, 1.5, 0}}, {3, 0.5f, true, {7, 0, 0}, {7, 2, 0}},
        {1, 0.5f, true, {8, 0, 0}, {8, 2, 0}},
    };
    for (const Case& c : cases) {
        settings().simulateEvery = c.simulateEvery;
        settings().blend = c.blend;
        settings().projectOnBlend = c.project;
        // Called directly, so no host read comes between and the settings written above are the
        // ones it works with.
        ASSERT_EQ(kind()._blendOutput(solver, 7), kSuccess);
        const auto& output = QvRegistry.get<QvOutputBufferComponent>(solver);
        EXPECT_EQ(output.currentIndex, 7u);
        const auto sample = output.at(7);
        for (const auto& [entity, expected] : {std::pair{hip, c.hip}, std::pair{knee, c.knee}}) {
            const Vector3d got = sample->transforms.at(entity).matrix.translation();
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(got[axis], expected[axis], 1e-6)
                    << "every " << c.simulateEvery << " blend " << c.blend << " project " << c.project;
        }
    }
}

TEST_F(FrameStep, JointProjectionLeavesAChildWithoutRecordsAndItsSubtreeAsBlended) {
    // A member like the others, but given no record in either sample below, while its child has
    // one in both. This puts the gap in the middle of the hierarchy.
    const QvEntity stranger = marker("stranger", hip);
    const QvEntity below = marker("below", stranger);
    QvRegistry.get<QvJointComponent>(knee).parentFrame = at(0, 3, 0);
    QvRegistry.get<QvJointComponent>(below).parentFrame = at(0, 5, 0);

    QvSimulationSample simulation;
    simulation.transforms[hip].matrix = at(0, 0, 0);
    simulation.transforms[knee].matrix = at(0, 1, 0);
    simulation.transforms[below].matrix = at(0, 1, 1);
    QvOutputSample output;
    output.transforms[hip].matrix = at(1, 0, 0);
    output.transforms[knee].matrix = at(1, 1.5, 0);
    output.transforms[below].matrix = at(4, 4, 4);

    // Works on the output in place, from the hip down. The hip's output is at x 1, so the knee's
    // joint is at (1, 3, 0); the simulated knee is 1 above its hip, and halfway between the two
    // heights is 2.
    _applyJointProjection(simulation, output, hip, 0.5f);
    EXPECT_EQ(output.transforms.at(knee).matrix.translation(), Vector3d(1, 2, 0));
    // The walk ends at the child without records. Had it gone on, the joint frame five units up
    // would have moved this marker from where the blend left it.
    EXPECT_EQ(output.transforms.at(below).matrix.translation(), Vector3d(4, 4, 4));
    // Looking for the missing record must not create one, as operator[] on the table would.
    EXPECT_FALSE(output.transforms.contains(stranger));
}

} // namespace
