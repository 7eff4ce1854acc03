// The whole core, started once per test executable, with scene entities made by scene creation. Each test gets the
// log lines and the warning stream captured, and leaves the scene cleared, so tests in one executable do not see
// each other's entities. Kinds whose archetypes do not yet emplace their own records get them from `owner` and
// `member` here, as their creation will.
#pragma once

#include "archetypes/components/change_flags.h"
#include "archetypes/components/membership.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "runtime/main.h"
#include "scene/archetype_kinds.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "foundation/logging.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"
#include "foundation/registry/globals.h"
#include "scene/selection.h"
#include "scene/text_forms.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace SceneTest {

class CoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(Quorvel::Main::init(nullptr, kIdle), kSuccess); }
    void TearDown() override { Quorvel::Main::destroy(); }
};

inline ::testing::Environment* const kCore = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

class World : public ::testing::Test {
protected:
    void SetUp() override {
        Quorvel::setLoggingOutStream(&lines);
        Quorvel::setLoggingErrorStream(&warnings);
        Quorvel::Logging::destroy();
        Quorvel::Logging::init();
        Quorvel::Logging::setLevel(QvLoggingLevel::kTrace);
        // Graph events queued by an earlier test go to nobody.
        dependencyGraph().pollEvents();
        sceneGraph().pollEvents();
    }

    void TearDown() override {
        Quorvel::Scene::clear();
        Quorvel::Logging::destroy();
        Quorvel::setLoggingOutStream(nullptr);
        Quorvel::setLoggingErrorStream(nullptr);
        Quorvel::Logging::init();
        spdlog::set_level(spdlog::level::info);
    }

    static QvEntity make(QvArchetype kind, const std::string& name) {
        const QvEntity entity = Quorvel::Scene::create(kind, name);
        EXPECT_TRUE(QvRegistry.valid(entity)) << "could not create " << name;
        return entity;
    }

    // An owner with the members-changed flag that solvers and groups carry, cleared.
    static QvEntity owner(QvArchetype kind, const std::string& name) {
        const QvEntity entity = make(kind, name);
        QvRegistry.emplace_or_replace<QvMembersChangedComponent>(entity, false);
        return entity;
    }

    // A member with every membership record and the constraints-changed flag, all empty.
    static QvEntity member(QvArchetype kind, const std::string& name) {
        const QvEntity entity = make(kind, name);
        QvRegistry.emplace_or_replace<QvSceneComponent>(entity);
        QvRegistry.emplace_or_replace<QvGroupComponent>(entity);
        QvRegistry.emplace_or_replace<QvCharacterComponent>(entity);
        QvRegistry.emplace_or_replace<QvTrackMembershipComponent>(entity);
        QvRegistry.emplace_or_replace<QvClipMembershipComponent>(entity);
        QvRegistry.emplace_or_replace<QvConstraintsChangedComponent>(entity, false);
        return entity;
    }

    static bool membersChanged(QvEntity entity) { return QvRegistry.get<QvMembersChangedComponent>(entity).value; }
    static void resetMembersChanged(QvEntity entity) {
        QvRegistry.get<QvMembersChangedComponent>(entity).value = false;
    }

    static QvPropertyBlock& block(QvEntity entity) { return QvRegistry.get<QvPropertyBlock>(entity); }
    static QvDependencyGraph& dependencyGraph() { return QvGlobals->ctx().get<QvDependencyGraph>(); }
    static QvSceneGraph& sceneGraph() { return QvGlobals->ctx().get<QvSceneGraph>(); }
    static Quorvel::Ecs::Dispatcher& events() { return QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>(); }
    static QvNodeId node(QvEntity entity, const std::string& property) {
        return block(entity).findProperty(property)->nodeId;
    }

    // The entity's text form in log lines.
    static std::string textOf(QvEntity entity) {
        std::ostringstream os;
        os << entity;
        return os.str();
    }

    std::size_t countLines(const std::string& text) const {
        const std::string all = lines.str();
        std::size_t count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
            ++count;
        return count;
    }
    bool logged(const std::string& text) const { return lines.str().find(text) != std::string::npos; }
    void clearLog() {
        lines.str({});
        warnings.str({});
    }

    std::ostringstream lines;
    std::ostringstream warnings;
};

// Counts the events of one type delivered while it lives, and keeps the last one.
template <class E> class EventCount {
public:
    EventCount() {
        QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>().sink<E>().template connect<&EventCount::on>(*this);
    }
    ~EventCount() {
        QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>().sink<E>().template disconnect<&EventCount::on>(*this);
    }
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;

    std::size_t count{0};
    std::vector<E> received;

private:
    void on(E& event) {
        ++count;
        received.push_back(event);
    }
};

} // namespace SceneTest
