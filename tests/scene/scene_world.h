// The whole core, started once for the tests of each file that includes this, with scene entities made by scene
// creation. Each test gets the log lines and the warning stream captured, and leaves the scene cleared, so the tests
// of one file do not see each other's entities. Kinds whose archetypes do not yet emplace their own records get them
// from `member` here, as their creation will.
#pragma once

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/membership_components.h"
#include "runtime/main.h"
#include "scene/archetype_kinds.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"
#include "scene/selection.h"
#include "scene/text_forms.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace SceneTest {

QV_TEST_START_CORE();

class World : public ::testing::Test {
protected:
    void SetUp() override {
        // Graph events queued by an earlier test go to nobody.
        dependencyGraph().pollEvents();
        sceneGraph().pollEvents();
    }

    void TearDown() override { Quorvel::Scene::clear(); }

    static QvEntity make(QvArchetype kind, const std::string& name) {
        const QvEntity entity = Quorvel::Scene::create(kind, name);
        EXPECT_TRUE(QvRegistry.valid(entity)) << "could not create " << name;
        return entity;
    }

    // A solver or group, whose creation raises its members-changed flag, with the flag lowered.
    static QvEntity owner(QvArchetype kind, const std::string& name) {
        const QvEntity entity = make(kind, name);
        resetMembersChanged(entity);
        return entity;
    }

    // A member as its kind's creation makes it. Markers carry their membership records and the constraints-changed
    // flag from creation; the clip kinds are given theirs here, all empty, until their own creation does.
    static QvEntity member(QvArchetype kind, const std::string& name) {
        const QvEntity entity = make(kind, name);
        if (kind == kMarker)
            return entity;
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

    std::size_t countLines(const std::string& text) const { return logCapture.count(text); }
    bool logged(const std::string& text) const { return logCapture.logged(text); }
    void clearLog() { logCapture.clear(); }

    // Made with the fixture, so it outlives TearDown's clearing of the scene.
    QvTest::LogCapture logCapture;
    std::ostringstream& lines = logCapture.lines;
    std::ostringstream& warnings = logCapture.warnings;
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
