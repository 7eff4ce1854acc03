/*
 * Checks queries over the graph that links properties of different entities: neighbours, dirty
 * state, the payload behind a vertex and the list of edges. Each test starts with three entities
 * built from one template and links them through the fixture's connect. Neighbours are read in two
 * ways that must agree: the Properties functions give graph nodes, the property block gives
 * property pointers. Entity state such as removed, default or internal decides what is reported,
 * and the rules differ between neighbour queries and the edge list.
 */
#include "property_world.h"

#include "scene/entity_state.h"
#include "scene/properties/property_connections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PropertyTest::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
namespace Properties = Quorvel::Properties;

constexpr std::string_view kTemplate = R"({"properties": {
    "out": {"type": "Scalar", "affects": ["inner"]},
    "inner": {"type": "Scalar"},
    "in": {"type": "Scalar"},
    "other": {"type": "Scalar"}
}})";

class ConnectionQueriesTest : public PropertyTest::World {
protected:
    void SetUp() override {
        World::SetUp();
        a = make(kTemplate, "a");
        b = make(kTemplate, "b");
        c = make(kTemplate, "c");
    }

    void connect(QvEntity from, const char* source, QvEntity to, const char* target) {
        // A fatal assertion leaves only this helper; the calling test runs on without the
        // connection.
        ASSERT_EQ(graph().connect(node(from, source), node(to, target), 1), kSuccess);
    }

    QvEntity a{QvNull};
    QvEntity b{QvNull};
    QvEntity c{QvNull};
};

TEST_F(ConnectionQueriesTest, UnconnectedAndMissingPropertiesGiveEmptyAnswers) {
    // An entity with no property block must get the same empty or false answers as an unknown
    // property name, not an exception.
    const QvEntity withoutBlock = bare();
    EXPECT_THAT(Properties::getOutgoing(a, "in"), IsEmpty());
    EXPECT_THAT(Properties::getIncoming(a, "in"), IsEmpty());
    EXPECT_THAT(Properties::getOutgoing(a, "missing"), IsEmpty());
    EXPECT_THAT(Properties::getIncoming(withoutBlock, "in"), IsEmpty());
    EXPECT_FALSE(Properties::isDirty(a, "missing"));
    EXPECT_FALSE(Properties::isDirty(withoutBlock, "in"));
    EXPECT_THAT(block(a).findProperty("in")->getOutgoing(), IsEmpty());
}

TEST_F(ConnectionQueriesTest, NeighboursComeInConnectionOrderAndOnlyWhileTheirEntityIsValid) {
    // c is linked before b although it was created after it, so the expected order can only come
    // from the order of connecting.
    connect(a, "out", c, "in");
    connect(a, "out", b, "in");
    // The template lets "out" affect "inner" on the same entity, but "inner" is not among these
    // neighbours.
    EXPECT_THAT(Properties::getOutgoing(a, "out"), ElementsAre(node(c, "in"), node(b, "in")));
    EXPECT_THAT(Properties::getIncoming(b, "in"), ElementsAre(node(a, "out")));
    EXPECT_THAT(block(a).findProperty("out")->getOutgoing(),
                ElementsAre(block(c).findProperty("in"), block(b).findProperty("in")));
    EXPECT_THAT(block(b).findProperty("in")->getIncoming(), ElementsAre(block(a).findProperty("out")));

    // Soft removal goes through a change of shape, after which the removed end drops out of every list.
    QvRegistry.get<QvRemovedComponent>(c).value = true;
    graph().enableNode(node(c, "in"), false);
    EXPECT_THAT(Properties::getOutgoing(a, "out"), ElementsAre(node(b, "in")));
    EXPECT_THAT(block(a).findProperty("out")->getOutgoing(), ElementsAre(block(b).findProperty("in")));
    // This time the source end is removed: b is still valid, yet its only incoming neighbour is
    // gone.
    QvRegistry.get<QvRemovedComponent>(a).value = true;
    graph().enableNode(node(a, "out"), false);
    EXPECT_THAT(Properties::getIncoming(b, "in"), IsEmpty());
}

TEST_F(ConnectionQueriesTest, AWrittenPropertyIsDirtyUntilItsNodeIsCleaned) {
    // Cleaning first makes the write the only possible cause of the dirty state checked below.
    graph().setClean(node(a, "in"));
    EXPECT_FALSE(Properties::isDirty(a, "in"));
    block(a).setScalar("in", 2.0);
    EXPECT_TRUE(Properties::isDirty(a, "in"));
    graph().setClean(node(a, "in"));
    EXPECT_FALSE(Properties::isDirty(a, "in"));
}

TEST_F(ConnectionQueriesTest, APayloadNamesTheEntityAndTheProperty) {
    const QvNodePayload payload = Properties::getPayload(node(b, "other"));
    EXPECT_EQ(payload.entity, b);
    EXPECT_EQ(payload.property, "other");
    // The inner catch checks the message and rethrows, so the outer macro can still check the
    // type. If nothing is thrown, the macro itself fails.
    EXPECT_THROW(
        {
            try {
                Properties::getPayload(999);
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "Vertex with ID [999] not found in graph.");
                throw;
            }
        },
        std::invalid_argument);
}

TEST_F(ConnectionQueriesTest, TheEdgeListingLeavesOutEdgesWithinOneEntityAndAroundDefaultOrInternalOnes) {
    // Must exist before getEdges runs, since the reasons for skipping edges are read from the
    // captured log.
    LogCapture log;
    const QvEntity fallback = make(kTemplate, "fallback");
    const QvEntity hidden = make(kTemplate, "hidden");
    const QvEntity removed = make(kTemplate, "removed");
    Quorvel::Scene::setDefault(fallback);
    Quorvel::Scene::setInternal(hidden);
    QvRegistry.get<QvRemovedComponent>(removed).value = true;

    // Of these seven edges two are listed. The first stays within a, the next one counts, two
    // touch the default entity, two touch the internal one, and the last counts although its
    // target is soft-removed.
    connect(a, "out", a, "inner");
    connect(a, "out", b, "in");
    connect(fallback, "out", b, "other");
    connect(a, "other", fallback, "in");
    connect(hidden, "out", c, "in");
    connect(c, "out", hidden, "in");
    connect(b, "out", removed, "in");
    graph().enableNode(node(removed, "in"), false);

    // Unlike the neighbour queries, the list keeps an edge whose end is removed and disabled.
    // ElementsAre also fixes the order.
    EXPECT_THAT(Properties::getEdges(),
                ElementsAre(std::pair{node(a, "out"), node(b, "in")}, std::pair{node(b, "out"), node(removed, "in")}));
    const std::string lines = log.lines.str();
    EXPECT_THAT(lines, HasSubstr("Ignoring " + textOf(fallback) + ".out due to being default"));
    // The message names the edge's source property even when the default entity is the target, as
    // in a.other to fallback.in.
    EXPECT_THAT(lines, HasSubstr("Ignoring " + textOf(a) + ".other due to being default"));
    // For internal entities the message gives the whole edge and says which end is internal, so
    // both directions are checked.
    EXPECT_THAT(lines, HasSubstr("Ignoring " + textOf(hidden) + ".out -> " + textOf(c) + ".in due to " +
                                 textOf(hidden) + " being internal"));
    EXPECT_THAT(lines, HasSubstr("Ignoring " + textOf(c) + ".out -> " + textOf(hidden) + ".in due to " +
                                 textOf(hidden) + " being internal"));
    // Edges within one entity are dropped without a message. Only that edge uses "inner", so its
    // absence from the log proves it.
    EXPECT_THAT(lines, Not(HasSubstr(".inner")));
}

} // namespace
