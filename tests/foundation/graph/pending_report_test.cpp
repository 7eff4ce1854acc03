// The dirty ids a graph keeps for its next poll: a node that came and went between two polls is not kept, as no
// listener ever heard of it; one that was there at the last poll is reported once more, so listeners learn that it
// changed. Without the first rule, adding and removing nodes between frame steps grows the set without bound.
#include "foundation/graph/dependency_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PendingReport, ANodeAddedAndRemovedBetweenPollsIsNotKept) {
    QvDependencyGraph graph;
    const QvNodeId kept = graph.addNode({});
    graph.pollEvents();

    for (int i = 0; i < 100; ++i) {
        const QvNodeId passing = graph.addNode({});
        graph.connect(kept, passing);
        graph.removeNode(passing);
    }
    EXPECT_THAT(graph.getPendingDirty(), IsEmpty());

    const QvNodeId target = graph.addNode({});
    graph.connect(kept, target);
    graph.pollEvents();
    graph.setDirty(kept);
    graph.removeNode(kept);
    EXPECT_THAT(graph.getPendingDirty(), ElementsAre(kept, target));
}

} // namespace
