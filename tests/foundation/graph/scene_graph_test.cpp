/*
 * Exercises the scene graph as a tree of parents, then the Dot text it writes. The fixture backs
 * the graph with a FakeScene, so a test can remove or kill an entity and see how parents and
 * output react, and it captures the process log so that messages can be checked. Tests that look
 * at dirty ids or the topology flag first clean the nodes and poll, which leaves only the effect
 * of the call under test.
 */
#include "foundation/graph/scene_graph.h"
#include "foundation/logging.h"

#include "fake_scene.h"

#include "qvtest/files.h"
#include "qvtest/process_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

using QvTest::readFile;

class SceneGraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Quorvel::setLoggingOutStream(&QvTest::processLog()); }

    void SetUp() override {
        graph.setHooks(scene.hooks());
        // The log is shared by the whole process. Emptying it keeps lines from earlier tests out
        // of the checks, above all the one that no "Wrote" line is there.
        QvTest::processLog().str("");
    }

    // Creates the fake entity and its node together; the result is the node id, and the entity is
    // reached through get_vertex.
    QvNodeId add(const std::string& name, QvArchetype kind = kNone) { return graph.addNode({scene.add(name, kind)}); }

    std::filesystem::path outputPath(const std::string& name) const {
        return std::filesystem::path(::testing::TempDir()) / name;
    }

    GraphTest::FakeScene scene;
    QvSceneGraph graph;
};

TEST_F(SceneGraphTest, ParentAndRootFollowValidParents) {
    const QvNodeId root = add("root"), a = add("a"), b = add("b");
    EXPECT_EQ(graph.setParent(a, root), kSuccess);
    EXPECT_EQ(graph.setParent(b, a), kSuccess);

    EXPECT_EQ(graph.getParent(b), a);
    EXPECT_EQ(graph.getParent(root), 0u);
    EXPECT_EQ(graph.getRoot(b), root);
    EXPECT_EQ(graph.getRoot(root), root);
    // An unknown id is its own root, while its parent is 0, the value for no parent.
    EXPECT_EQ(graph.getRoot(99), 99u);
    EXPECT_EQ(graph.getParent(99), 0u);

    // The edge from a to b stays in place; only the validity of a changes, and that alone makes b
    // a root.
    scene[graph.get_vertex(a).entity].removed = true;
    graph.setTopologyChanged();
    EXPECT_EQ(graph.getParent(b), 0u) << "a removed parent is no parent";
    EXPECT_EQ(graph.getRoot(b), b);
}

TEST_F(SceneGraphTest, ReparentingMovesTheChildAndDirtiesIt) {
    const QvNodeId first = add("first"), second = add("second"), child = add("child");
    graph.setParent(child, first);
    for (const QvNodeId id : {first, second, child})
        graph.setClean(id);
    graph.pollEvents();

    EXPECT_EQ(graph.setParent(child, second), kSuccess);
    EXPECT_EQ(graph.getParent(child), second);
    // Exactly one incoming edge shows that the old parent's edge was removed rather than joined by
    // a second one.
    EXPECT_THAT(graph.getIncoming(child), ElementsAre(second));
    EXPECT_THAT(graph.getDirty(), ElementsAre(child));
    EXPECT_TRUE(graph.isTopologyChanged());
}

// All three targets leave the child without a parent, even the child itself, where the status is
// kIgnored. A missing parent counts as success, just like 0.
TEST_F(SceneGraphTest, SetParentEdgeCases) {
    const QvNodeId parent = add("parent"), child = add("child");
    struct Case {
        const char* what;
        QvNodeId newParent;
        QvStatus status;
    };
    const Case cases[] = {
        {"to the root level", 0, kSuccess},
        {"to a missing node", 77, kSuccess},
        {"to itself", child, kIgnored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Attaches the child again, as the case before has detached it.
        ASSERT_EQ(graph.setParent(child, parent), kSuccess);
        EXPECT_EQ(graph.setParent(child, c.newParent), c.status);
        EXPECT_EQ(graph.getParent(child), 0u);
        EXPECT_THAT(graph.getIncoming(child), IsEmpty());
    }
    // The loop leaves the child detached, so the first addChild has work to do and the second
    // finds the edge already there.
    EXPECT_EQ(graph.addChild(parent, child), kSuccess);
    EXPECT_EQ(graph.addChild(parent, child), kIgnored);
}

// The chain is top, a, b, c. Putting a below b or c would close a loop, so the call must fail
// before the edge from top is touched. Checking the dirty ids and the topology flag shows that the
// attempt leaves no trace for the next poll.
TEST_F(SceneGraphTest, AParentBelowTheChildIsRefusedAndNothingMoves) {
    const QvNodeId top = add("top"), a = add("a"), b = add("b"), c = add("c");
    graph.setParent(a, top);
    graph.setParent(b, a);
    graph.setParent(c, b);
    for (const QvNodeId id : {top, a, b, c})
        graph.setClean(id);
    graph.pollEvents();

    for (const QvNodeId below : {b, c}) {
        SCOPED_TRACE(below);
        EXPECT_EQ(graph.setParent(a, below), kFailure);
        EXPECT_EQ(graph.getParent(a), top);
        EXPECT_THAT(graph.getDirty(), IsEmpty());
        EXPECT_FALSE(graph.isTopologyChanged());
    }
    EXPECT_EQ(graph.getRoot(c), top);
    EXPECT_THAT(QvTest::processLog().str(), HasSubstr("would close a cycle"));
}

// The scene covers a dead entity, a removed one and a name with quotes, which would end a Dot
// string early if written as it is.
TEST_F(SceneGraphTest, DotTextMatchesTheGolden) {
    const QvNodeId solver = add("mySolver", kSolver);
    const QvNodeId hips = add("hips", kMarker);
    const QvNodeId spine = add("spine", kMarker);
    const QvNodeId rig = add("rig", kGroup);
    const QvNodeId gone = add("gone", kMarker);
    const QvNodeId hidden = add("hidden", kNote);
    add("say \"hi\"", kCamera);
    graph.setParent(hips, solver);
    graph.setParent(spine, hips);
    graph.setParent(gone, rig);
    graph.setParent(hidden, rig);
    // Flags are flipped only after the parents are set, so both nodes already have their edge from
    // rig.
    scene[graph.get_vertex(gone).entity].alive = false;
    scene[graph.get_vertex(hidden).entity].removed = true;

    const auto path = outputPath("scene_graph.dot");
    ASSERT_EQ(graph.toDot(path), kSuccess);
    EXPECT_EQ(readFile(path), readFile(std::filesystem::path(QV_TEST_DATA_DIR) / "graph" / "scene_graph.dot"));
    EXPECT_THAT(QvTest::processLog().str(), HasSubstr("Wrote " + path.string()));
}

// Kinds are bits that can be combined, and the first two rows show that solver and group win over
// marker. kSimulationTrack and kNone share a colour, so those rows cannot tell a match from the
// fallback.
TEST_F(SceneGraphTest, FillColourGoesByTheFirstMatchingKind) {
    struct Case {
        QvArchetype kind;
        const char* colour;
    };
    const Case cases[] = {
        {kSolver | kMarker, "#bbffaa"}, {kGroup | kMarker, "#bbbbff"},
        {kMarker, "#eeddff"},           {kCharacter, "#bbbbff"},
        {kAnimationTrack, "#66dddd"},   {kAnimationClip, "#88eeee"},
        {kSimulationClip, "#88eeee"},   {kNote, "#eeaaff"},
        {kSimulationTrack, "#77aacc"},  {kNone, "#77aacc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        // A new scene and graph for each case leave one node in the file, so the colour found can
        // only be that node's.
        GraphTest::FakeScene kinds;
        QvSceneGraph one;
        one.setHooks(kinds.hooks());
        one.addNode({kinds.add("n", c.kind)});
        const auto path = outputPath("colour.dot");
        ASSERT_EQ(one.toDot(path), kSuccess);
        EXPECT_THAT(readFile(path), HasSubstr(std::string("fillcolor=\"") + c.colour + "\""));
    }
}

// The parent folder does not exist, and the write must not create it.
TEST_F(SceneGraphTest, AnUnwritablePathFailsWithAnErrorAndNoWroteLine) {
    add("a");
    const auto path = outputPath("no_such_folder") / "scene.dot";
    EXPECT_EQ(graph.toDot(path), kFailure);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THAT(QvTest::processLog().str(), HasSubstr("[error] Could not open " + path.string()));
    EXPECT_THAT(QvTest::processLog().str(), Not(HasSubstr("Wrote")));
}

} // namespace
