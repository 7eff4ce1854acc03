// Moving the current frame on a started core: the default time entity's "currentTime" follows as a property write,
// and outside the animate mode the current scene's "currentIndex" follows through the interface's setInteger.
#include "started_core.h"

#include "foundation/context_records.h"
#include "scene/host/host.h"
#include "scene/archetype_kinds.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"
#include "foundation/registry/globals.h"
#include "ui/manipulator/manipulator_system.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;

namespace {

// Records the integer writes that reach the interface and still carries them out, so a test can
// check both the call and its effect on the property.
class IndexRecordingHost final : public Host::Interface {
public:
    // The qualified call runs the base version; without it the write would be noted but
    // "currentIndex" would never change.
    QvStatus setInteger(QvEntity entity, const std::string& name, int value, bool undoable) override {
        writes.push_back({name, value});
        undoables.push_back(undoable);
        return Host::Interface::setInteger(entity, name, value, undoable);
    }
    std::vector<std::pair<std::string, int>> writes;
    std::vector<bool> undoables;
};

class FrameWrites : public ::testing::Test {
protected:
    void SetUp() override {
        time = HostTest::makeEntity(kGlobalTime, "time", R"({"properties": {"currentTime": {"type": "Time"}}})");
        scene = HostTest::makeEntity(kSolver, "solver", R"({"properties": {"currentIndex": {"type": "Integer"}}})");
        // Read before the default is replaced, so that TearDown can put the earlier time entity
        // back.
        previousTime = Scene::findDefault(QvDefault::kTime);
        Scene::setDefaultEntity(QvDefault::kTime, time);
        Scene::setCurrentScene(scene);
        QvGlobals->ctx().get<QvManipulator>().mode = kBuildMode;
        changes = QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvPropertyChangedEvent>().connect(
            [this](const QvPropertyChangedEvent& event) { changed.push_back(event.name); });
        // Set after the listener is connected. The first test expects exactly two property events,
        // so neither of these calls may raise one.
        host.setPlaybackRate(24);
        host.setPlaybackRange(10, 100, 0, 200);
    }
    // The current scene and the default time are pointed elsewhere before the entities are
    // destroyed, so neither is left naming a dead entity. The listener captures this fixture and
    // is cut first.
    void TearDown() override {
        changes.release();
        Scene::setCurrentScene(QvNull);
        Scene::setDefaultEntity(QvDefault::kTime, previousTime);
        QvRegistry.destroy(time);
        QvRegistry.destroy(scene);
    }

    double currentTime() { return QvRegistry.get<QvPropertyBlock>(time).getTime("currentTime"); }
    int currentIndex() { return QvRegistry.get<QvPropertyBlock>(scene).getInteger("currentIndex"); }

    IndexRecordingHost host;
    QvEntity time{QvNull};
    QvEntity previousTime{QvNull};
    QvEntity scene{QvNull};
    std::vector<std::string> changed;
    Ecs::Connection changes;
};

// Frame 48 at 24 frames per second is 2.0 seconds. The index counts from minFrame: 48 - 10 = 38.
// The time must be written before the index, and the index write must not be undoable.
TEST_F(FrameWrites, TheTimeAndTheSceneIndexFollowTheFrame) {
    host.setAbsoluteFrame(48);
    EXPECT_EQ(QvGlobals->ctx().get<QvApplicationStateComponent>().currentTime, 2.0);
    EXPECT_EQ(currentTime(), 2.0);
    EXPECT_EQ(currentIndex(), 38);
    EXPECT_EQ(changed, (std::vector<std::string>{"currentTime", "currentIndex"}));
    EXPECT_EQ(host.writes, (std::vector<std::pair<std::string, int>>{{"currentIndex", 38}}));
    EXPECT_EQ(host.undoables, std::vector<bool>{false});
}

TEST_F(FrameWrites, InTheAnimateModeOnlyTheTimeFollows) {
    // Made in build mode, so it leaves the index at 38 and one recorded write, against which the
    // next move is measured.
    host.setAbsoluteFrame(48);
    QvGlobals->ctx().get<QvManipulator>().mode = kAnimateMode;
    // Minus one means maxFrame, so the frame becomes 100 and the time 100 / 24. Had the index
    // followed, it would be 90 instead of 38, with a second recorded write.
    host.setRelativeFrame(-1);
    EXPECT_EQ(host.getAbsoluteFrame(), 100);
    EXPECT_DOUBLE_EQ(currentTime(), 100.0 / 24.0);
    EXPECT_EQ(currentIndex(), 38);
    EXPECT_EQ(host.writes.size(), 1u);
}

} // namespace
