/*
 * Writes dependency graphs as DOT text and compares the result with golden files, then checks what
 * happens when the target cannot be opened. A builder function fills a FakeScene with entities and
 * a graph with nodes that pair an entity with a property, and the scene's hooks connect the two.
 * The measured time is masked before the comparison, since it differs from run to run. Log output
 * goes to a shared process log, which the failure test searches.
 */
#include "foundation/graph/dependency_graph.h"
#include "foundation/logging.h"

#include "fake_scene.h"

#include "qvtest/files.h"
#include "qvtest/process_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>

using ::testing::HasSubstr;

namespace {

using QvTest::readFile;

// The last line carries a measured time; the goldens hold "<ms>" in its place.
std::string withoutTiming(const std::string& text) {
    // The character class also takes exponents such as 1.5e-05. Text without a timing line comes
    // back unchanged, which the golden test uses to notice that the line is absent.
    static const std::regex timing(R"(# Computed in [0-9.e+-]+ ms\n$)");
    return std::regex_replace(text, timing, "# Computed in <ms> ms\n");
}

// One golden comparison: the builder fills the scene and the graph, and golden names the expected
// file in the graph folder of the test data.
struct Case {
    const char* name;
    const char* golden;
    std::function<void(GraphTest::FakeScene&, QvDependencyGraph&)> build;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const Case& value, std::ostream* out) {
    *out << value.name;
}

void twoEntities(GraphTest::FakeScene& scene, QvDependencyGraph& graph) {
    const QvNodeId out = graph.addNode({scene.add("ball"), scene.property("outMatrix")});
    const QvNodeId in = graph.addNode({scene.add("box"), scene.property("inMatrix")});
    graph.connect(out, in);
}

// An affects edge inside the solver and the marker, connections between entities, a destroyed entity whose node
// is still there and a soft-removed one.
void chain(GraphTest::FakeScene& scene, QvDependencyGraph& graph) {
    const QvEntity time = scene.add("defaultTime"), solver = scene.add("solver"), marker = scene.add("marker");
    const QvEntity ghost = scene.add("ghost"), removed = scene.add("removed");
    const QvNodeId output = graph.addNode({time, scene.property("outputTime")});
    const QvNodeId solverTime = graph.addNode({solver, scene.property("currentTime")});
    const QvNodeId startState = graph.addNode({solver, scene.property("startState")});
    const QvNodeId markerTime = graph.addNode({marker, scene.property("currentTime")});
    const QvNodeId matrix = graph.addNode({marker, scene.property("outputMatrix")});
    const QvNodeId ghostValue = graph.addNode({ghost, scene.property("value")});
    const QvNodeId removedValue = graph.addNode({removed, scene.property("x")});
    graph.connect(output, solverTime);
    graph.connect(solverTime, startState);
    graph.connect(solverTime, markerTime);
    graph.connect(markerTime, matrix);
    graph.connect(matrix, ghostValue);
    graph.connect(removedValue, markerTime);
    // The entities change after their edges exist, so both nodes and their edges are still in the
    // graph when it is written.
    scene[ghost].alive = false;
    scene[removed].removed = true;
    // The two edits above went to the scene directly and the graph did not see them; this makes it
    // work out again what it derived from the entities.
    graph.setTopologyChanged();
}

class DependencyDotTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { Quorvel::setLoggingOutStream(&QvTest::processLog()); }
};

TEST_P(DependencyDotTest, MatchesTheGolden) {
    // Declared before the graph, so the scene that supplied the hooks is destroyed after it.
    GraphTest::FakeScene scene;
    QvDependencyGraph graph;
    graph.setHooks(scene.hooks());
    GetParam().build(scene, graph);

    const auto path = std::filesystem::path(::testing::TempDir()) / "dependency.dot";
    ASSERT_EQ(graph.toDot(path), kSuccess);
    const std::string text = readFile(path);
    // Checked separately, because a missing timing line would otherwise show up just as a puzzling
    // difference from the golden.
    EXPECT_NE(withoutTiming(text), text) << "no timing line at the end";
    EXPECT_EQ(withoutTiming(text), readFile(std::filesystem::path(QV_TEST_DATA_DIR) / "graph" / GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(Graphs, DependencyDotTest,
                         ::testing::Values(Case{"TwoEntities", "dependency_two_entities.dot", twoEntities},
                                           Case{"Chain", "dependency_chain.dot", chain}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DependencyDot, AnUnwritablePathFailsWithAnError) {
    // Set here as well, since this test does not use the fixture and may run without it.
    Quorvel::setLoggingOutStream(&QvTest::processLog());
    GraphTest::FakeScene scene;
    QvDependencyGraph graph;
    twoEntities(scene, graph);
    // The parent folder does not exist, so opening the file fails.
    const auto path = std::filesystem::path(::testing::TempDir()) / "no_such_folder" / "dependency.dot";
    EXPECT_EQ(graph.toDot(path), kFailure);
    EXPECT_FALSE(std::filesystem::exists(path));
    // A substring match, because the log is shared and can hold lines from other tests.
    EXPECT_THAT(QvTest::processLog().str(), HasSubstr("[error] Could not open " + path.string()));
}

} // namespace
