// Computing a property: the archetype object of the entity's kind answers, and every computation is announced.
#include "scene/compute.h"

#include "scene/archetype_base.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/components/name.h"
#include "scene/properties/property_block.h"
#include "scene/properties/template_parse.h"
#include "foundation/registry/globals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quorvel;
using ::testing::IsEmpty;

namespace {

// Checks Scene::compute against a small archetype registry built by hand in the global context.
// Two objects are registered, one that records what it is asked and one that leaves compute to its
// base, so the returned status tells which path was taken. A listener on the dispatcher copies
// each QvComputeEvent into the fixture, and the tests compare that copy with the returned status
// and the recorded names. The context is global, so every SetUp needs its TearDown before the next
// test starts.
class Answering final : public QvKindArchetype<kMarker> {
public:
    QvStatus compute(QvEntity, QvProperty* property, Host::Interface*) const override {
        computed.push_back(property->name);
        return kDisabled;
    }
    mutable std::vector<std::string> computed;
};

// The base computes nothing.
class Plain final : public QvKindArchetype<kGroup> {};

struct Announced {
    QvEntity entity;
    QvProperty* property;
    QvStatus status;
};

class Compute : public ::testing::Test {
protected:
    void SetUp() override {
        auto& ctx = QvGlobals->ctx();
        ctx.emplace<Ecs::Dispatcher>();
        auto& archetypes = ctx.emplace<QvArchetypeRegistry>();
        answering = new Answering;
        archetypes.add(kMarker, answering);
        archetypes.add(kGroup, new Plain);
        listener = ctx.get<Ecs::Dispatcher>().sink<QvComputeEvent>().connect([this](const QvComputeEvent& event) {
            announced.push_back({event.entity, event.property, event.status});
        });
    }
    void TearDown() override {
        // Released while the dispatcher it is connected to still exists, because the dispatcher is
        // erased at the end of this method. The callback also captures this.
        listener.release();
        QvRegistry.clear();
        QvGlobals->ctx().erase<QvArchetypeRegistry>();
        QvGlobals->ctx().erase<Ecs::Dispatcher>();
    }

    static QvEntity make(QvArchetype kind) {
        const QvEntity entity = QvRegistry.create();
        QvRegistry.emplace<QvArchetypeComponent>(entity, kind);
        QvRegistry.emplace<QvNameComponent>(entity, "probe");
        // EXPECT and not ASSERT, because the fatal gtest macros return without a value and cannot
        // be used in a function that returns an entity.
        EXPECT_EQ(Properties::parseTemplate(R"({"properties": {"startState": {"type": "Integer"}}})", "probe", entity),
                  kSuccess);
        return entity;
    }
    static QvProperty* startState(QvEntity entity) {
        return QvRegistry.get<QvPropertyBlock>(entity).findProperty("startState");
    }

    Answering* answering{nullptr};
    Ecs::Connection listener;
    std::vector<Announced> announced;
};

TEST_F(Compute, TheKindAnswersAndEveryAnswerIsAnnounced) {
    const struct {
        QvArchetype kind;
        QvStatus expected;
    } cases[] = {
        {kMarker, kDisabled}, // the object's own answer
        {kGroup, kIgnored},   // an object that computes nothing
        {kNote, kFailure},    // no object for the kind
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<unsigned long>(test.kind));
        // Cleared for each row, so the size of one below counts a single row. The clear comes
        // before make, so an event raised while building the entity would break the count too.
        announced.clear();
        const QvEntity entity = make(test.kind);
        QvProperty* property = startState(entity);
        EXPECT_EQ(Scene::compute(entity, property), test.expected);
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced[0].entity, entity);
        EXPECT_EQ(announced[0].property, property);
        EXPECT_EQ(announced[0].status, test.expected);
    }
    // One entry after three rows: only the kMarker row reaches this object.
    EXPECT_EQ(answering->computed, std::vector<std::string>{"startState"});
}

TEST_F(Compute, ByNameFindsThePropertyOrFailsQuietly) {
    const QvEntity entity = make(kMarker);
    EXPECT_EQ(Scene::compute(entity, std::string("startState")), kDisabled);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].property, startState(entity));

    announced.clear();
    // These failures raise no event, unlike the kNote case above, where the property exists and
    // the kFailure is announced.
    EXPECT_EQ(Scene::compute(entity, std::string("missing")), kFailure);
    const QvEntity blockless = QvRegistry.create();
    EXPECT_EQ(Scene::compute(blockless, std::string("startState")), kFailure);
    EXPECT_EQ(Scene::compute(QvNull, std::string("startState")), kFailure);
    EXPECT_EQ(Scene::compute(entity, static_cast<QvProperty*>(nullptr)), kFailure);
    EXPECT_THAT(announced, IsEmpty());
    EXPECT_EQ(answering->computed.size(), 1u);
}

} // namespace
