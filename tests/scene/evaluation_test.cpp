// Pull evaluation over a small world of entities whose kind counts its compute steps: the order along chains and
// diamonds, what is copied along edges, the statuses a step may answer, and evaluations nested in compute steps.
#include "scene/evaluation/evaluation.h"

#include "foundation/frame_requests.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "scene/archetype_base.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/context.h"
#include "scene/entity_state.h"
#include "scene/properties/property_block.h"
#include "scene/properties/template_parse.h"

#include "qvtest/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Each step is recorded as "entity.property"; a step of a Scalar named "value" adds 1 to it, so a value tells how
// many steps fed it. The status answered and anything a step does besides are set per entity by the test.
class CountingKind final : public QvKindArchetype<kNote> {
public:
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface*) const override {
        steps.push_back(QvRegistry.get<QvNameComponent>(entity).value + "." + property->name);
        if (auto* scalar = Properties::cast<QvScalarProperty>(property); scalar != nullptr && scalar->name == "value")
            scalar->value += 1.0;
        if (const auto reaction = reactions.find(entity); reaction != reactions.end())
            reaction->second();
        const auto status = statuses.find(entity);
        return status != statuses.end() ? status->second : kSuccess;
    }

    mutable std::vector<std::string> steps;
    std::map<QvEntity, QvStatus> statuses;
    std::map<QvEntity, std::function<void()>> reactions;
};

int count(const std::string& text, const std::string& part) {
    int found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

class Evaluation : public ::testing::Test {
protected:
    void SetUp() override {
        auto& ctx = QvGlobals->ctx();
        ctx.emplace<Ecs::Dispatcher>();
        ctx.emplace<QvContext>();
        ctx.emplace<QvUiInvalidation>();
        QvGraphHooks hooks;
        hooks.valid = &Scene::valid;
        ctx.emplace<QvDependencyGraph>().setHooks(std::move(hooks));
        kind = new CountingKind;
        ctx.emplace<QvArchetypeRegistry>().add(kNote, kind);
        FrameRequests::take();
    }

    void TearDown() override {
        QvRegistry.clear();
        auto& ctx = QvGlobals->ctx();
        ctx.erase<QvArchetypeRegistry>();
        ctx.erase<QvDependencyGraph>();
        ctx.erase<QvUiInvalidation>();
        ctx.erase<QvContext>();
        ctx.erase<Ecs::Dispatcher>();
    }

    // An entity of the counting kind with the properties of the template text; it starts with every dirty bit
    // set, so each read of it pulls evaluation.
    QvEntity make(const std::string& name,
                  const std::string& text = R"({"properties": {"value": {"type": "Scalar"}}})") {
        const QvEntity entity = QvRegistry.create();
        QvRegistry.emplace<QvArchetypeComponent>(entity, kNote);
        QvRegistry.emplace<QvNameComponent>(entity, name);
        QvRegistry.emplace<QvRemovedComponent>(entity);
        QvRegistry.emplace<QvEvaluationComponent>(entity);
        EXPECT_EQ(Properties::parseTemplate(text, name, entity), kSuccess);
        return entity;
    }

    static QvPropertyBlock& block(QvEntity entity) { return QvRegistry.get<QvPropertyBlock>(entity); }
    static QvDependencyGraph& graph() { return QvGlobals->ctx().get<QvDependencyGraph>(); }
    static QvNodeId node(QvEntity entity, const std::string& name = "value") {
        return block(entity).findProperty(name)->nodeId;
    }
    static void link(QvEntity source, QvEntity target, const std::string& from = "value",
                     const std::string& to = "value") {
        ASSERT_EQ(graph().connect(node(source, from), node(target, to)), kSuccess);
    }
    static double value(QvEntity entity, const std::string& name = "value") { return block(entity).getScalar(name); }
    static std::string textOf(QvEntity entity) {
        return "/" + QvRegistry.get<QvNameComponent>(entity).value + " <" + std::to_string(Ecs::toIntegral(entity)) +
               ">";
    }
    std::string warnings() const {
        std::string found;
        std::istringstream all(lines.str());
        for (std::string line; std::getline(all, line);)
            if (line.find("[warning]") != std::string::npos)
                found += line + "\n";
        return found;
    }

    CountingKind* kind{nullptr};
    // Made with the fixture, so it outlives TearDown.
    QvTest::LogCapture logCapture;
    std::ostringstream& lines = logCapture.lines;
};

struct Shape {
    const char* name;
    std::vector<const char*> entities;
    std::vector<std::pair<int, int>> edges; // by position in entities, in connection order
    int read;
    std::vector<std::string> steps;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

class EvaluationShapes : public Evaluation, public ::testing::WithParamInterface<Shape> {};

TEST_P(EvaluationShapes, EachNodeIsComputedOncePerPullAfterItsInputs) {
    const Shape& shape = GetParam();
    std::vector<QvEntity> entities;
    for (const char* name : shape.entities)
        entities.push_back(make(name));
    for (const auto& [source, target] : shape.edges)
        link(entities[source], entities[target]);

    EXPECT_EQ(Quorvel::Evaluation::evaluate(node(entities[shape.read])), kSuccess);
    EXPECT_THAT(kind->steps, ElementsAreArray(shape.steps));
    // What was pulled is clean; what lies downstream of the read is not.
    for (const QvEntity entity : entities) {
        const std::string step = QvRegistry.get<QvNameComponent>(entity).value + ".value";
        const bool pulled = std::find(shape.steps.begin(), shape.steps.end(), step) != shape.steps.end();
        EXPECT_EQ(graph().isDirty(node(entity)), !pulled) << textOf(entity);
    }

    // A second pull finds everything clean.
    EXPECT_EQ(Quorvel::Evaluation::evaluate(node(entities[shape.read])), kClean);
    value(entities[shape.read]);
    EXPECT_EQ(kind->steps.size(), shape.steps.size());
}

// Among the inputs of one node, the one connected last is computed first.
INSTANTIATE_TEST_SUITE_P(
    Pulls, EvaluationShapes,
    ::testing::Values(Shape{"chain", {"a", "b", "c"}, {{0, 1}, {1, 2}}, 2, {"a.value", "b.value", "c.value"}},
                      Shape{"chain_read_midway", {"a", "b", "c"}, {{0, 1}, {1, 2}}, 1, {"a.value", "b.value"}},
                      Shape{"diamond",
                            {"a", "b", "c", "d"},
                            {{0, 1}, {0, 2}, {1, 3}, {2, 3}},
                            3,
                            {"a.value", "c.value", "b.value", "d.value"}},
                      Shape{"stacked_diamonds",
                            {"a", "b", "c", "d", "e", "f", "g"},
                            {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {3, 5}, {4, 6}, {5, 6}},
                            6,
                            {"a.value", "c.value", "b.value", "d.value", "f.value", "e.value", "g.value"}}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST_F(Evaluation, ValuesFlowDownstreamBeforeEachStep) {
    const QvEntity a = make("a");
    const QvEntity b = make("b");
    const QvEntity c = make("c");
    link(a, b);
    link(b, c);
    // Each step adds one to what its input copied in.
    EXPECT_EQ(value(c), 3.0);
    EXPECT_EQ(value(b), 2.0);
    EXPECT_EQ(value(a), 1.0);
    EXPECT_THAT(lines.str(), HasSubstr("3 dirty nodes caused for 3 to be evaluated"));
    EXPECT_THAT(lines.str(), HasSubstr(textOf(a) + ".value (Scalar) -> " + textOf(b) + ".value (Scalar)"));
}

TEST_F(Evaluation, ACleanNodeIsReadAsStoredWithoutAMessage) {
    const QvEntity a = make("a");
    graph().setClean(node(a));
    lines.str("");
    EXPECT_EQ(Quorvel::Evaluation::evaluate(node(a)), kClean);
    EXPECT_EQ(Quorvel::Evaluation::evaluate(QvNodeId{0}), kClean);
    EXPECT_EQ(Quorvel::Evaluation::evaluate(QvNodeId{9999}), kClean);
    EXPECT_EQ(value(a), 0.0);
    EXPECT_THAT(kind->steps, IsEmpty());
    EXPECT_THAT(lines.str(), IsEmpty());
}

// A read pulls only when evaluation is on, the entity has a dirty bit and the property's node is dirty; every other
// combination reads the value as stored and leaves the node as it was.
TEST_F(Evaluation, AReadPullsOnlyADirtyNodeOfADirtyEntityWithEvaluationOn) {
    struct Case {
        bool entityDirty;
        bool nodeDirty;
        bool evaluationOff;
        bool pulls;
    };
    const Case cases[] = {
        {true, true, false, true},    {true, false, false, false}, {false, true, false, false},
        {false, false, false, false}, {true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entity dirty " << c.entityDirty << ", node dirty " << c.nodeDirty
                                        << ", evaluation off " << c.evaluationOff);
        const QvEntity a = make("a");
        if (!c.entityDirty)
            QvRegistry.get<QvEvaluationComponent>(a).dirty = QvDirty::kNone;
        if (!c.nodeDirty)
            graph().setClean(node(a));
        QvGlobals->ctx().get<QvContext>().evaluatorHint =
            c.evaluationOff ? QvEvaluatorHint::kOff : QvContext{}.evaluatorHint;
        kind->steps.clear();
        EXPECT_EQ(value(a), c.pulls ? 1.0 : 0.0);
        EXPECT_EQ(kind->steps.size(), c.pulls ? 1u : 0u);
        EXPECT_EQ(graph().isDirty(node(a)), c.nodeDirty && !c.pulls);
        QvGlobals->ctx().get<QvContext>().evaluatorHint = QvContext{}.evaluatorHint;
        QvRegistry.destroy(a);
    }
}

TEST_F(Evaluation, AnInputlessReadOnlyPropertyKeepsItsValueWithoutAStep) {
    const QvEntity a = make("a", R"({"properties": {"fixed": {"type": "Scalar", "default": 4, "writable": false}}})");
    EXPECT_EQ(Quorvel::Evaluation::evaluate(node(a, "fixed")), kClean);
    EXPECT_FALSE(graph().isDirty(node(a, "fixed")));
    EXPECT_EQ(value(a, "fixed"), 4.0);
    EXPECT_THAT(kind->steps, IsEmpty());
}

TEST_F(Evaluation, AFailingSourceStillLetsItsTargetsComputeWithTheirOldValues) {
    const struct {
        QvStatus status;
        const char* warning;
    } cases[] = {
        {kFailure, " failed to compute"},
        {kInvalid, "Unsupported status returned from "},
        {kIgnored, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.status));
        const QvEntity a = make("a");
        const QvEntity b = make("b");
        link(a, b);
        kind->statuses[a] = test.status;
        kind->steps.clear();
        lines.str("");

        EXPECT_EQ(value(b), 1.0);
        EXPECT_THAT(kind->steps, ElementsAre("a.value", "b.value"));
        const std::string warned = warnings();
        if (test.warning == nullptr) {
            EXPECT_THAT(warned, IsEmpty());
        } else {
            EXPECT_EQ(count(warned, test.warning), 1) << warned;
            EXPECT_THAT(warned, HasSubstr(textOf(a)));
        }
        // Reported once: the source stays clean until it is dirtied again.
        value(b);
        EXPECT_EQ(kind->steps.size(), 2u);
    }
}

TEST_F(Evaluation, OnlyValidEntitiesOfOtherEntitiesReceiveValues) {
    const QvEntity a = make("a", R"({"properties": {"value": {"type": "Scalar", "default": 5},
                                                      "other": {"type": "Scalar"}}})");
    const QvEntity removed = make("removed");
    link(a, removed);
    QvRegistry.get<QvRemovedComponent>(removed).value = true;

    // The edge inside a only orders: other is computed after value, and keeps its own value.
    ASSERT_EQ(graph().connect(node(a, "value"), node(a, "other")), kSuccess);
    EXPECT_EQ(value(a, "other"), 0.0);
    EXPECT_EQ(value(a), 6.0);
    EXPECT_THAT(kind->steps, ElementsAre("a.value", "a.other"));

    // A removed entity gets neither the value nor a step, and its node is cleaned all the same.
    EXPECT_EQ(Quorvel::Evaluation::evaluate(node(removed)), kClean);
    EXPECT_EQ(Properties::cast<QvScalarProperty>(block(removed).findProperty("value"))->value, 0.0);
    EXPECT_FALSE(graph().isDirty(node(removed)));
    EXPECT_THAT(kind->steps, ElementsAre("a.value", "a.other"));
}

struct Pairing {
    const char* name;
    const char* source;
    const char* target;
    bool copied;
};

void PrintTo(const Pairing& pairing, std::ostream* out) {
    *out << pairing.name;
}

class EvaluationCopies : public Evaluation, public ::testing::WithParamInterface<Pairing> {};

// The number a property of the pairings below holds, as text.
std::string shown(QvProperty& property) {
    std::ostringstream text;
    if (auto* flag = Properties::cast<QvBooleanProperty>(&property))
        text << flag->value;
    else if (auto* integer = Properties::cast<QvIntegerProperty>(&property))
        text << integer->value;
    else if (auto* entity = Properties::cast<QvEntityProperty>(&property))
        text << Ecs::toIntegral(entity->value);
    else if (auto* matrix = Properties::cast<QvMatrix4Property>(&property))
        text << matrix->value[3][0];
    else if (const double* number = static_cast<double*>(property.data()))
        text << *number;
    return text.str();
}

TEST_P(EvaluationCopies, OnlyValueCompatibleTypesPassAValue) {
    const Pairing& pairing = GetParam();
    const QvEntity a = make("a", std::string(R"({"properties": {"out": {"type": ")") + pairing.source + R"("}}})");
    const QvEntity b = make("b", std::string(R"({"properties": {"in": {"type": ")") + pairing.target + R"("}}})");
    link(a, b, "out", "in");
    QvProperty& source = *block(a).findProperty("out");
    QvProperty& target = *block(b).findProperty("in");
    if (double* number = static_cast<double*>(source.data());
        number != nullptr && source.getType() != QvPropertyType::kMatrix4)
        *number = 7.0;
    else if (auto* integer = Properties::cast<QvIntegerProperty>(&source))
        integer->value = 7;
    else if (auto* matrix = Properties::cast<QvMatrix4Property>(&source))
        matrix->value[3][0] = 7.0;
    const std::string before = shown(target);
    graph().setClean(node(b, "in"));

    ASSERT_EQ(Quorvel::Evaluation::evaluate(node(a, "out")), kSuccess);
    if (pairing.copied) {
        EXPECT_EQ(shown(target), "7");
        EXPECT_THAT(warnings(), IsEmpty());
    } else {
        EXPECT_EQ(shown(target), before);
        EXPECT_EQ(count(warnings(), "Ignoring " + textOf(a) + ".out"), 1) << warnings();
    }
}

INSTANTIATE_TEST_SUITE_P(Pairings, EvaluationCopies,
                         ::testing::Values(Pairing{"scalar_to_linear", "Scalar", "Linear", true},
                                           Pairing{"time_to_angular", "Time", "Angular", true},
                                           Pairing{"integer_to_entity", "Integer", "Entity", true},
                                           Pairing{"integer_to_integer", "Integer", "Integer", true},
                                           Pairing{"matrix_to_boolean", "Matrix4", "Boolean", false},
                                           Pairing{"scalar_to_integer", "Scalar", "Integer", false},
                                           Pairing{"message_to_scalar", "Message", "Scalar", false}),
                         [](const ::testing::TestParamInfo<Pairing>& info) { return std::string(info.param.name); });

TEST_F(Evaluation, ANestedReadComputesWhatItNeedsOnceAndTheOuterWalkSkipsIt) {
    // The diamond a -> b, a -> c, b -> d, c -> d computes a, c, b, d; c's step reads b, which is then evaluated
    // at once, nested, and not again when the outer walk reaches it.
    const QvEntity a = make("a");
    const QvEntity b = make("b");
    const QvEntity c = make("c");
    const QvEntity d = make("d");
    const QvEntity elsewhere = make("elsewhere");
    link(a, b);
    link(a, c);
    link(b, d);
    link(c, d);
    double seenByC = 0.0;
    kind->reactions[c] = [&] {
        seenByC = value(b);
        value(elsewhere);
    };

    EXPECT_EQ(value(d), 3.0);
    EXPECT_EQ(seenByC, 2.0);
    EXPECT_THAT(kind->steps, ElementsAre("a.value", "c.value", "b.value", "elsewhere.value", "d.value"));
    for (const QvEntity entity : {a, b, c, d, elsewhere})
        EXPECT_FALSE(graph().isDirty(node(entity))) << textOf(entity);
}

TEST_F(Evaluation, AStepThatReadsItsOwnOutputReadsTheStoredValue) {
    const QvEntity a = make("a");
    double seen = -1.0;
    kind->reactions[a] = [&] { seen = value(a); };
    EXPECT_EQ(value(a), 1.0);
    EXPECT_EQ(seen, 1.0);
    EXPECT_THAT(kind->steps, ElementsAre("a.value"));
    EXPECT_FALSE(graph().isDirty(node(a)));
}

TEST_F(Evaluation, AStepThatThrowsOutOfANestedPullLeavesLaterPullsWhole) {
    // a feeds b and x feeds y; b's step reads y, and y's step throws out of both pulls. What the throw cut short
    // stays dirty, and each later read computes just that.
    const QvEntity a = make("a");
    const QvEntity b = make("b");
    const QvEntity x = make("x");
    const QvEntity y = make("y");
    link(a, b);
    link(x, y);
    kind->reactions[b] = [&] { value(y); };
    kind->reactions[y] = [] { throw std::runtime_error("step failed"); };

    EXPECT_THROW(value(b), std::runtime_error);
    EXPECT_THAT(kind->steps, ElementsAre("a.value", "b.value", "x.value", "y.value"));
    EXPECT_TRUE(graph().isDirty(node(b)));
    EXPECT_TRUE(graph().isDirty(node(y)));

    kind->reactions.clear();
    EXPECT_EQ(value(b), 3.0);
    EXPECT_EQ(value(y), 3.0);
    EXPECT_THAT(kind->steps, ElementsAre("a.value", "b.value", "x.value", "y.value", "b.value", "y.value"));
    for (const QvEntity entity : {a, b, x, y})
        EXPECT_FALSE(graph().isDirty(node(entity))) << textOf(entity);
}

TEST_F(Evaluation, WhatANestedReadComputesFromAValueInTheMakingIsComputedAgainLater) {
    // a feeds b, and a's step reads b: b is computed from a's old value and stays dirty.
    const QvEntity a = make("a");
    const QvEntity b = make("b");
    link(a, b);
    double seen = -1.0;
    kind->reactions[a] = [&] { seen = value(b); };

    EXPECT_EQ(value(a), 1.0);
    EXPECT_EQ(seen, 1.0);
    EXPECT_THAT(kind->steps, ElementsAre("a.value", "b.value"));
    EXPECT_FALSE(graph().isDirty(node(a)));
    EXPECT_TRUE(graph().isDirty(node(b)));

    // Read again, b starts from the value a copied into it once final.
    kind->reactions.clear();
    EXPECT_EQ(value(b), 2.0);
    EXPECT_THAT(kind->steps, ElementsAre("a.value", "b.value", "b.value"));
}

TEST_F(Evaluation, AStepThatDestroysItsEntityEndsItsPartSafely) {
    // Whether the nodes go with the entity or are left behind, nothing is read from the destroyed property.
    for (const bool removeNodes : {true, false}) {
        SCOPED_TRACE(removeNodes);
        const QvEntity a = make("a");
        const QvEntity b = make("b");
        link(a, b);
        kind->steps.clear();
        kind->reactions[a] = [a, removeNodes] {
            if (removeNodes)
                graph().removeNode(node(a));
            QvRegistry.destroy(a);
        };
        EXPECT_EQ(value(b), 1.0);
        EXPECT_THAT(kind->steps, ElementsAre("a.value", "b.value"));
    }
}

} // namespace
