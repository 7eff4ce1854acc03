// The default host's scene operations on a started core: a new scene, creation at the top of the hierarchy,
// assignment through the interface's own connect, listing, removal and selection.
#include "started_core.h"

#include "scene/host/host.h"
#include "scene/archetype_kinds.h"
#include "scene/current_scene.h"
#include "scene/hierarchy.h"
#include "scene/names.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Quorvel;

namespace {

// Runs scene operations through a host that notes the property names of each connect call before
// passing it on, so a test can see which connection assign asks for. The core is shared by the
// tests, so the fixture clears the scene first; entities left by an earlier test would otherwise
// turn up in listings. Results are checked through the host and also directly in the registry and
// the Scene functions. The search here serves checks where only membership counts, not the order
// of the listing.
bool contains(const std::vector<QvEntity>& entities, QvEntity entity) {
    return std::find(entities.begin(), entities.end(), entity) != entities.end();
}

class ConnectRecordingHost final : public Host::Interface {
public:
    QvStatus connect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                     const std::string& dstProperty) override {
        calls.push_back(srcProperty + "->" + dstProperty);
        return Host::Interface::connect(src, srcProperty, dst, dstProperty);
    }
    std::vector<std::string> calls;
};

class SceneForwarding : public ::testing::Test {
protected:
    void SetUp() override { host.clear(); }
    ConnectRecordingHost host;
};

TEST_F(SceneForwarding, NewSceneClearsTheSceneAndMakesANewCurrentSolver) {
    const QvEntity marker = host.create(kMarker, "arm", QvNull);
    const QvEntity first = host.newScene(false);
    ASSERT_TRUE(QvRegistry.valid(first));
    // Entities made before the call are gone as well, not just an earlier solver.
    EXPECT_FALSE(QvRegistry.valid(marker));
    EXPECT_EQ(Archetypes::archetype(first), kSolver);
    EXPECT_EQ(Scene::getName(first), "myScene");
    EXPECT_EQ(Scene::getCurrentScene(), first);

    const QvEntity second = host.newScene(true);
    EXPECT_FALSE(QvRegistry.valid(first));
    // The name carries no number because the first solver is gone and its name is free again.
    EXPECT_EQ(Scene::getName(second), "myScene");
    EXPECT_EQ(Scene::getCurrentScene(), second);
    // An exact comparison: the new solver is the only entity listed.
    EXPECT_EQ(host.ls(), std::vector<QvEntity>{second});
}

TEST_F(SceneForwarding, CreatedEntitiesStartAtTheTopOfTheHierarchyAndAreListed) {
    const QvEntity parent = host.create(kMarker, "parent", QvNull);
    const QvEntity child = host.create(kMarker, "child", parent);
    ASSERT_TRUE(QvRegistry.valid(child));
    // The third argument of create does not make a hierarchy parent; only the setParent call below
    // does.
    EXPECT_EQ(Scene::getParent(child), QvNull);

    const std::vector<QvEntity> listed = host.ls();
    EXPECT_TRUE(contains(listed, parent));
    EXPECT_TRUE(contains(listed, child));
    EXPECT_EQ(host.setParent(child, parent), kSuccess);
    EXPECT_EQ(Scene::getParent(child), parent);

    EXPECT_EQ(host.remove(child), kSuccess);
    EXPECT_FALSE(contains(host.ls(), child));
}

TEST_F(SceneForwarding, AssignConnectsTheMembersStartStateThroughTheInterface) {
    const QvEntity solver = host.newScene(false);
    const QvEntity marker = host.create(kMarker, "arm", QvNull);
    const QvStatus first = host.assign(marker, solver);
    EXPECT_EQ(first, kSuccess);
    // One entry means assign went through the overridden connect exactly once.
    EXPECT_EQ(host.calls, std::vector<std::string>{"startState->inputStart"});
    EXPECT_EQ(host.disconnect(marker, "startState", solver, "inputStart"), kSuccess);
    // The first disconnect succeeded because the connection existed; with nothing left to remove
    // the answer is kIgnored, not kFailure.
    EXPECT_EQ(host.disconnect(marker, "startState", solver, "inputStart"), kIgnored);
}

TEST_F(SceneForwarding, SelectionGoesToTheScenesSelection) {
    const QvEntity a = host.create(kMarker, "a", QvNull);
    const QvEntity b = host.create(kMarker, "b", QvNull);
    EXPECT_EQ(host.select(a, false), kSuccess);
    // With true, b joins a in the selection.
    EXPECT_EQ(host.select(b, true), kSuccess);
    EXPECT_EQ(host.getSelection(), (std::vector<QvEntity>{a, b}));
    // Here the selection is replaced despite the true: {a, b} becomes {b}.
    EXPECT_EQ(host.setSelection({b}, true), kSuccess);
    EXPECT_EQ(host.getSelection(), std::vector<QvEntity>{b});
}

} // namespace
