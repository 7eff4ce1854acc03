// Member lists after every kind of change that can alter them. The graph memoises member selections until its
// shape changes, so each case asks every query first (filling the memo), makes one change, and asks again: a memo
// that outlives the change shows up as a stale answer.
#include "scene/membership.h"

#include "records/marker_settings.h"
#include "scene/components/base.h"
#include "scene/connections.h"
#include "scene/entity_state.h"
#include "scene/removal.h"
#include "scene_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Quorvel;

namespace {

using Entities = std::vector<QvEntity>;

const QvArchetype kMasks[] = {kMarker, kGroup, static_cast<QvArchetype>(kMarker | kGroup), kAny};

class MemberLists : public SceneTest::World {
protected:
    void SetUp() override {
        World::SetUp();
        solver = owner(kSolver, "solver");
        group = make(kGroup, "group");
        a = make(kMarker, "a");
        b = make(kMarker, "b");
        c = make(kMarker, "c");
        for (const QvEntity entity : {a, b, group})
            Scene::assign(entity, solver);
    }

    // Every query the memo can answer, so that each of them is memoised before a change.
    void askEverything() const {
        for (const QvArchetype mask : kMasks)
            for (const bool enabledOnly : {false, true})
                Scene::findMembers(solver, mask, enabledOnly);
    }

    // The members as the edges of the owner's "inputStart" give them now, walked without any memo.
    Entities walked(QvArchetype mask, bool enabledOnly) {
        Entities members;
        for (const QvNodeId id : dependencyGraph().getIncoming(node(solver, "inputStart"))) {
            const _NodePayload& payload = dependencyGraph().get_vertex(id);
            if (payload.property->name != "startState" || !Scene::valid(payload.entity) ||
                !Archetypes::isarchetype(payload.entity, mask) || (enabledOnly && !Scene::isEnabled(payload.entity)))
                continue;
            members.push_back(payload.entity);
        }
        return members;
    }

public:
    // Public, so that the rows of a table can reach them.
    QvEntity solver{QvNull}, group{QvNull}, a{QvNull}, b{QvNull}, c{QvNull};
};

struct Change {
    std::string name;
    // Made before the memo is filled.
    std::function<void(MemberLists&)> before;
    std::function<void(MemberLists&)> change;
    // Marker members after the change: all of them, and the enabled ones.
    std::function<Entities(MemberLists&)> all;
    std::function<Entities(MemberLists&)> enabled;
};

void nothing(MemberLists&) {}

TEST_F(MemberLists, EveryChangeReachesTheNextQuery) {
    const std::vector<Change> changes = {
        {"assign", nothing, [](MemberLists& m) { Scene::assign(m.c, m.solver); },
         [](MemberLists& m) {
             return Entities{m.a, m.b, m.c};
         },
         [](MemberLists& m) {
             return Entities{m.a, m.b, m.c};
         }},
        {"unassign", nothing, [](MemberLists& m) { Scene::unassign(m.a, m.solver); },
         [](MemberLists& m) { return Entities{m.b}; }, [](MemberLists& m) { return Entities{m.b}; }},
        {"connect", nothing, [](MemberLists& m) { Scene::connect(m.c, "startState", m.solver, "inputStart"); },
         [](MemberLists& m) {
             return Entities{m.a, m.b, m.c};
         },
         [](MemberLists& m) {
             return Entities{m.a, m.b, m.c};
         }},
        {"disconnect", nothing, [](MemberLists& m) { Scene::disconnect(m.b, "startState", m.solver, "inputStart"); },
         [](MemberLists& m) { return Entities{m.a}; }, [](MemberLists& m) { return Entities{m.a}; }},
        {"remove", nothing, [](MemberLists& m) { Scene::remove(m.a); }, [](MemberLists& m) { return Entities{m.b}; },
         [](MemberLists& m) { return Entities{m.b}; }},
        {"return", [](MemberLists& m) { Scene::remove(m.a); }, [](MemberLists& m) { Scene::unremove(m.a); },
         [](MemberLists& m) {
             return Entities{m.a, m.b};
         },
         [](MemberLists& m) {
             return Entities{m.a, m.b};
         }},
        {"destroy", nothing, [](MemberLists& m) { Scene::destroyNow(m.a); },
         [](MemberLists& m) { return Entities{m.b}; }, [](MemberLists& m) { return Entities{m.b}; }},
        {"disable", nothing, [](MemberLists& m) { Scene::setEnabled(m.b, false); },
         [](MemberLists& m) {
             return Entities{m.a, m.b};
         },
         [](MemberLists& m) { return Entities{m.a}; }},
        {"enable", [](MemberLists& m) { Scene::setEnabled(m.b, false); },
         [](MemberLists& m) { Scene::setEnabled(m.b, true); },
         [](MemberLists& m) {
             return Entities{m.a, m.b};
         },
         [](MemberLists& m) {
             return Entities{m.a, m.b};
         }},
        // The host's "enabled" is taken over without a change of shape.
        {"host disables", nothing, [](MemberLists& m) { QvRegistry.get<QvUIEnabledComponent>(m.a).value = false; },
         [](MemberLists& m) {
             return Entities{m.a, m.b};
         },
         [](MemberLists& m) { return Entities{m.b}; }},
        {"group disables its markers",
         [](MemberLists& m) {
             QvRegistry.emplace_or_replace<QvGroupComponent>(m.a, m.group);
             QvRegistry.emplace_or_replace<QvGroupUIComponent>(m.group).disabledGroupDisablesMarkers = true;
         },
         [](MemberLists& m) { QvRegistry.get<QvUIEnabledComponent>(m.group).value = false; },
         [](MemberLists& m) {
             return Entities{m.a, m.b};
         },
         [](MemberLists& m) { return Entities{m.b}; }},
    };

    for (const Change& row : changes) {
        SCOPED_TRACE(row.name);
        Scene::clear();
        SetUp();
        row.before(*this);
        askEverything();
        row.change(*this);

        EXPECT_EQ(Scene::findMembers(solver, kMarker, false), row.all(*this));
        EXPECT_EQ(Scene::findMembers(solver, kMarker, true), row.enabled(*this));
        for (const QvArchetype mask : kMasks)
            for (const bool enabledOnly : {false, true})
                EXPECT_EQ(Scene::findMembers(solver, mask, enabledOnly), walked(mask, enabledOnly))
                    << "mask " << static_cast<std::uint64_t>(mask) << ", enabled only " << enabledOnly;
    }
}

// One memo entry per mask: a narrow query asked first must not answer a wide one, nor the other way round.
TEST_F(MemberLists, EachMaskKeepsItsOwnSelection) {
    for (const int round : {0, 1}) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Scene::findMembers(solver, kGroup), Entities{group});
        EXPECT_EQ(Scene::findMembers(solver, kMarker), (Entities{a, b}));
        EXPECT_EQ(Scene::findMembers(solver, static_cast<QvArchetype>(kMarker | kGroup)), (Entities{a, b, group}));
        EXPECT_EQ(Scene::findMembers(solver, kAny), walked(kAny, false));
        EXPECT_EQ(Scene::findMembers(group, kAny), Entities{});
    }
}

} // namespace
