// Soft removal and its undoing, immediate and deferred destruction, and clearing the scene, with the edge cases of
// names taken meanwhile, permanent and default entities, solvers at their first simulation frame, listeners that
// destroy other entities, and graph events for destroyed nodes.
#include "scene/destruction.h"

#include "foundation/graph/graph_events.h"
#include "records/destroy.h"
#include "records/file_records.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/components/flags.h"
#include "scene/connections.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/listing.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "scene/removal.h"
#include "scene_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace Quorvel;
using SceneTest::EventCount;

namespace {

using Entities = std::vector<QvEntity>;

// Searches the listing of every kind, which is how the tests tell a removed entity from a live one
// while its handle is still valid in the registry.
bool listed(QvEntity entity) {
    const Entities all = Scene::ls(kAny, true);
    return std::find(all.begin(), all.end(), entity) != all.end();
}

class Removal : public SceneTest::World {};

// One marker goes through removal and back. The registry keeps the handle valid throughout, and
// only Scene::valid turns false, which is what leaves something to undo. Undoing brings back the
// name, the listing and the solver membership, but the marker stays deselected.
TEST_F(Removal, RemovingDeselectsFreesTheNameAndHidesTheEntity) {
    const QvEntity solver = owner(kSolver, "solver");
    const QvEntity marker = member(kMarker, "pelvis");
    Scene::assign(marker, solver);
    Scene::select(marker);
    // Lowered again after the assignment, so the raised flag checked below can only come from the
    // removal.
    resetMembersChanged(solver);
    // Connected after the marker was selected, so the single event counted is the deselection that
    // removal causes.
    EventCount<QvSelectionChangedEvent> selectionChanges;

    EXPECT_EQ(Scene::remove(marker), kSuccess);

    EXPECT_EQ(selectionChanges.count, 1u);
    EXPECT_EQ(Scene::getSelection(), Entities{});
    EXPECT_EQ(Scene::findByName("pelvis"), QvNull);
    EXPECT_FALSE(listed(marker));
    EXPECT_EQ(Scene::findMembers(solver, kMarker), Entities{});
    EXPECT_TRUE(membersChanged(solver));
    EXPECT_TRUE(QvRegistry.valid(marker));
    EXPECT_FALSE(Scene::valid(marker));
    EXPECT_TRUE(logged("[trace] Removed '" + textOf(marker) + "'"));

    EXPECT_EQ(Scene::unremove(marker), kSuccess);
    EXPECT_EQ(Scene::getName(marker), "pelvis");
    EXPECT_EQ(Scene::findByName("pelvis"), marker);
    EXPECT_TRUE(listed(marker));
    EXPECT_EQ(Scene::findMembers(solver, kMarker), Entities{marker});
    EXPECT_EQ(Scene::getSelection(), Entities{});
}

// Removing the first marker frees "spine", so the second gets the plain name. The first must then
// come back under another name that starts the same, and both names must resolve to their own
// entity.
TEST_F(Removal, UnremovingUnderATakenNameGivesANumberedName) {
    const QvEntity first = make(kMarker, "spine");
    Scene::remove(first);
    const QvEntity second = make(kMarker, "spine");
    ASSERT_EQ(Scene::getName(second), "spine");

    Scene::unremove(first);

    EXPECT_NE(Scene::getName(first), "spine");
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means the name has "spine" as its prefix.
    EXPECT_EQ(Scene::getName(first).rfind("spine", 0), 0u);
    EXPECT_EQ(Scene::findByName(Scene::getName(first)), first);
    EXPECT_EQ(Scene::findByName("spine"), second);
}

// Removal keeps the graph edges in place and sets their weight to zero, so undoing only has to set
// it back: the start state's edge to the solver goes from 0 to 1 again.
TEST_F(Removal, RemovalWeighsTheStartStateAndNodeEdgesZeroAndQueuesTheirEvents) {
    const QvEntity solver = make(kSolver, "solver");
    const QvEntity parent = make(kGroup, "parent");
    const QvEntity marker = make(kMarker, "marker");
    Scene::assign(marker, solver);
    Scene::setParent(marker, parent);
    const QvNodeId start = node(marker, "startState");
    const QvNodeId sceneNode = Scene::sceneNodeOf(marker);
    EventCount<QvRemovedUnremovedEvent> events;

    Scene::remove(marker);
    EXPECT_EQ(dependencyGraph().get_edge(start, node(solver, "inputStart")), 0);
    EXPECT_EQ(sceneGraph().get_edge(Scene::sceneNodeOf(parent), sceneNode), 0);
    Scene::unremove(marker);
    EXPECT_EQ(dependencyGraph().get_edge(start, node(solver, "inputStart")), 1);

    // The events wait in the graph's queue until this poll. Two nodes, the start state and the
    // scene node, each changed once by the removal and once by the undoing, make four events, and
    // the first two belong to the removal.
    dependencyGraph().pollEvents();
    ASSERT_EQ(events.count, 4u);
    EXPECT_EQ(events.received[0].id, start);
    EXPECT_EQ(events.received[1].id, sceneNode);
}

// A request that has nothing to do or is refused gives kIgnored, while a dead handle gives
// kFailure. The order matters: the marker must be tried with unremove before it has been removed,
// and removed twice in a row.
TEST_F(Removal, StatusesOfRemoveAndUnremove) {
    const QvEntity marker = make(kMarker, "marker");
    const QvEntity dead = make(kMarker, "dead");
    Scene::destroyNow(dead);
    const QvEntity defaultClip = Scene::getDefault(QvDefault::kAnimationClip);
    Scene::select(defaultClip);

    EXPECT_EQ(Scene::unremove(marker), kIgnored);
    EXPECT_EQ(Scene::remove(marker), kSuccess);
    EXPECT_EQ(Scene::remove(marker), kIgnored);
    EXPECT_TRUE(logged("[trace] Failed to remove '" + textOf(marker) + "' -> kIgnored"));
    EXPECT_EQ(Scene::remove(dead), kFailure);
    EXPECT_EQ(Scene::unremove(dead), kFailure);

    // A default entity is refused before anything about it changes, so it stays valid and keeps
    // its place in the selection.
    EXPECT_EQ(Scene::remove(defaultClip), kIgnored);
    EXPECT_TRUE(Scene::valid(defaultClip));
    EXPECT_EQ(Scene::getSelection(), Entities{defaultClip});
}

class Destruction : public SceneTest::World {
protected:
    // In place of the one the core registers: a simulation that holds every member, and the solver collects those
    // marked for later.
    void SetUp() override {
        World::SetUp();
        // Copied out of the context, because the assignment below overwrites the stored value.
        if (const auto* registered = QvGlobals->ctx().find<QvSimulationHold>())
            registered_ = *registered;
        // The unary plus turns the lambda, which captures nothing, into a plain function pointer.
        QvGlobals->ctx().insert_or_assign<QvSimulationHold>(+[](QvEntity, QvEntity) { return true; });
    }
    void TearDown() override {
        // Put back before World::TearDown, so its clearing of the scene runs under the core's own
        // hold, and so the next test does not inherit the replacement from the shared context.
        QvGlobals->ctx().insert_or_assign<QvSimulationHold>(registered_);
        World::TearDown();
    }
    QvSimulationHold registered_;

    // A solver at the given simulation frame.
    QvEntity solverAt(std::int32_t simulationFrame) {
        const QvEntity solver = make(kSolver, "solver");
        // Written straight into the solver's time record. It has to be set before the destroy
        // call, whose timing depends on it.
        QvRegistry.get<QvTimeComponent>(solver).simulationFrame = simulationFrame;
        return solver;
    }
};

// Only the marker and the group wait, and only at frame 0. The same marker at frame 5 goes at
// once, and so do both clip kinds and the animation track even at frame 0, although the hold in
// this fixture answers true for all of them.
TEST_F(Destruction, DestroyWaitsWhileAFedSolverSitsAtTheFirstSimulationFrame) {
    const struct {
        QvArchetype kind;
        std::int32_t simulationFrame;
        bool immediate;
    } cases[] = {
        {kMarker, 0, false},       {kMarker, 5, true},         {kGroup, 0, false},
        {kAnimationClip, 0, true}, {kSimulationClip, 0, true}, {kAnimationTrack, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Archetypes::name(c.kind)) + " at " + std::to_string(c.simulationFrame));
        const QvEntity solver = solverAt(c.simulationFrame);
        const QvEntity entity = make(c.kind, "entity");
        Scene::assign(entity, solver);

        EXPECT_EQ(Scene::destroy(entity), kSuccess);

        EXPECT_EQ(QvRegistry.valid(entity), !c.immediate);
        // The records can be read only while the entity still exists. One that waits is already
        // removed from the scene's point of view and carries the mark by which it is collected
        // later.
        if (!c.immediate) {
            EXPECT_TRUE(QvRegistry.get<QvDestroyComponent>(entity).value);
            EXPECT_TRUE(Scene::isRemoved(entity));
            EXPECT_TRUE(logged("[trace] Destroying '" + textOf(entity) + "' later"));
        }
    }
}

// All three ways of destroying fail on a dead handle, while a window and the default entities are
// ignored.
TEST_F(Destruction, StatusesOfDestroy) {
    const QvEntity dead = make(kMarker, "dead");
    Scene::destroyNow(dead);
    const QvEntity window = make(kWindow, "window");
    // Connected after the first marker is gone, so its own announcement is not counted. The count
    // of zero then shows that refused calls do not announce anything.
    EventCount<QvAboutToBeDestroyedEvent> announced;

    EXPECT_EQ(Scene::destroy(dead), kFailure);
    EXPECT_EQ(Scene::destroyNow(dead), kFailure);
    EXPECT_EQ(Scene::destroyLater(dead), kFailure);
    EXPECT_EQ(Scene::destroy(window), kIgnored);
    EXPECT_EQ(Scene::destroy(Scene::getDefault(QvDefault::kScene)), kIgnored);
    EXPECT_EQ(Scene::destroyNow(Scene::getDefault(QvDefault::kTime)), kIgnored);

    EXPECT_TRUE(QvRegistry.valid(window));
    EXPECT_EQ(announced.count, 0u);
}

TEST_F(Destruction, DestroyNowAnnouncesReleasesTheNodesTheNameAndTheHandle) {
    const QvEntity solver = make(kSolver, "solver");
    const QvEntity parent = make(kGroup, "parent");
    const QvEntity marker = make(kMarker, "wrist");
    Scene::assign(marker, solver);
    Scene::setParent(marker, parent);
    Scene::select(marker);
    // The node ids are gathered beforehand, because the property block that holds them goes away
    // with the entity.
    std::vector<QvNodeId> nodes;
    for (const auto& property : block(marker).properties())
        nodes.push_back(property->nodeId);
    const QvNodeId sceneNode = Scene::sceneNodeOf(marker);
    EventCount<QvAboutToBeDestroyedEvent> announced;

    EXPECT_EQ(Scene::destroyNow(marker), kSuccess);

    ASSERT_EQ(announced.count, 1u);
    EXPECT_EQ(announced.received[0].entity, marker);
    EXPECT_FALSE(QvRegistry.valid(marker));
    EXPECT_FALSE(Scene::nameCache().exists("wrist"));
    EXPECT_EQ(Scene::getSelection(), Entities{});
    EXPECT_FALSE(sceneGraph().has_vertex(sceneNode));
    for (const QvNodeId id : nodes)
        EXPECT_FALSE(dependencyGraph().has_vertex(id)) << id;
    // The owners must forget the marker too: a stale handle left in the solver's members or the
    // parent's children would show up here.
    EXPECT_EQ(Scene::findMembers(solver, kMarker), Entities{});
    EXPECT_EQ(Scene::getChildren(parent), Entities{});
}

TEST_F(Destruction, NoRemovalEventNamesANodeThatDestructionTookAway) {
    const QvEntity marker = make(kMarker, "marker");
    // Empties the queue of whatever creating the marker left there, which would otherwise reach
    // the counter at the second poll and name ids that are gone by then.
    dependencyGraph().pollEvents();
    std::vector<QvNodeId> gone{Scene::sceneNodeOf(marker)};
    for (const auto& property : block(marker).properties())
        gone.push_back(property->nodeId);
    EventCount<QvRemovedUnremovedEvent> events;

    Scene::destroyNow(marker);
    // Another marker is made before the poll, so the queue is delivered after the graph has
    // changed once more.
    make(kMarker, "successor");
    dependencyGraph().pollEvents();

    // The ids are compared one by one, so events about other nodes are allowed, and so is
    // receiving none.
    for (const QvRemovedUnremovedEvent& event : events.received)
        EXPECT_EQ(std::find(gone.begin(), gone.end(), event.id), gone.end()) << event.id;
}

TEST_F(Destruction, DestroyingAnEntityMarkedForLaterFinishesIt) {
    const QvEntity solver = solverAt(0);
    const QvEntity marker = make(kMarker, "marker");
    Scene::assign(marker, solver);
    ASSERT_EQ(Scene::destroy(marker), kSuccess);
    // Confirms that the first call only marked the marker. Had it been destroyed already, the call
    // below would meet a dead handle and return kFailure.
    ASSERT_TRUE(QvRegistry.valid(marker));

    EXPECT_EQ(Scene::destroyNow(marker), kSuccess);
    EXPECT_FALSE(QvRegistry.valid(marker));
}

// The listener destroys the entity while its announcement is still being delivered, so the outer
// call comes back to an entity that no longer exists and must still report success.
TEST_F(Destruction, AListenerMayDestroyTheEntityItself) {
    const QvEntity marker = make(kMarker, "marker");
    bool destroying = false;
    auto connection = events().sink<QvAboutToBeDestroyedEvent>().connect([&](QvAboutToBeDestroyedEvent& event) {
        // The exchange returns the old value while setting the flag: the first announcement sees
        // false and goes on, and a nested one sees true and stops, which keeps the recursion from
        // running on.
        if (std::exchange(destroying, true))
            return;
        Scene::destroyNow(event.entity);
    });

    EXPECT_EQ(Scene::destroyNow(marker), kSuccess);
    // Disconnected before the test ends, because the lambda refers to a local variable and
    // TearDown clears the scene afterwards.
    connection.release();

    EXPECT_FALSE(QvRegistry.valid(marker));
}

// A host that claims one entity, chosen by the test, and disowns the others.
class OwningHost final : public Host::Interface {
public:
    bool hasOwnership(QvEntity entity) override { return entity == owned; }
    QvEntity owned{QvNull};
};

class Clearing : public SceneTest::World {};

TEST_F(Clearing, KeepsPermanentAndHostOwnedEntitiesAndResetsTheSceneRecords) {
    OwningHost host;
    Host::Interface* const previous = Host::getInterface();
    Host::setInterface(&host);
    // Taken before the test makes anything, so it holds just the entities that clearing has to
    // leave alone.
    const Entities defaults = Scene::ls(kAny, true);
    const QvEntity window = make(kWindow, "window");
    const QvEntity permanent = make(kNote, "permanent");
    Scene::setPermanent(permanent);
    host.owned = make(kMarker, "owned");
    const QvEntity solver = make(kSolver, "solver");
    const QvEntity marker = make(kMarker, "marker");
    Scene::assign(marker, solver);
    Scene::select(marker);
    Scene::setCurrentScene(solver);
    // The manipulator and the current file are given values other than their cleared ones, so the
    // checks after clearing can see them reset.
    QvGlobals->ctx().get<QvLiveManipulator>().entities.push_back(marker);
    QvGlobals->ctx().get<QvCurrentFile>() = {"/tmp/scene.json", true};

    EXPECT_EQ(Scene::clear(), kSuccess);
    // Restored at once, because the interface is held by pointer and this host is a local that is
    // gone by the time TearDown clears the scene.
    Host::setInterface(previous);

    for (const QvEntity entity : defaults)
        EXPECT_TRUE(QvRegistry.valid(entity)) << Scene::getName(entity);
    EXPECT_TRUE(QvRegistry.valid(window));
    EXPECT_TRUE(QvRegistry.valid(permanent));
    EXPECT_TRUE(QvRegistry.valid(host.owned));
    EXPECT_FALSE(QvRegistry.valid(solver));
    EXPECT_FALSE(QvRegistry.valid(marker));
    EXPECT_EQ(Scene::getCurrentScene(), Scene::getDefault(QvDefault::kScene));
    EXPECT_EQ(Scene::getSelection(), Entities{});
    EXPECT_TRUE(QvGlobals->ctx().get<QvLiveManipulator>().entities.empty());
    EXPECT_EQ(QvGlobals->ctx().get<QvCurrentFile>().path, "");
    EXPECT_FALSE(QvGlobals->ctx().get<QvCurrentFile>().modified);

    // Permanence is taken away from both, so that TearDown's clearing can destroy them and they do
    // not stay on into the next test.
    QvRegistry.remove<QvIsPermanentComponent>(window);
    QvRegistry.remove<QvIsPermanentComponent>(permanent);
}

TEST_F(Clearing, SurvivesListenersThatDestroyAndCreateEntities) {
    const Entities made{make(kMarker, "first"), make(kMarker, "second"), make(kMarker, "third")};
    QvEntity taken = QvNull;
    QvEntity created = QvNull;
    // The first of the three to go takes another with it and makes a new entity in the index that freed.
    auto connection = events().sink<QvAboutToBeDestroyedEvent>().connect([&](QvAboutToBeDestroyedEvent& event) {
        // Since taken is set before the nested destruction, the announcement that this causes
        // returns here. Entities other than the three are passed over, so the swap happens once.
        if (taken != QvNull || std::find(made.begin(), made.end(), event.entity) == made.end())
            return;
        // Picks one that is not being announced now: if "first" goes first, "second" is taken,
        // otherwise "first" is.
        taken = event.entity == made[0] ? made[1] : made[0];
        Scene::destroyNow(taken);
        created = make(kMarker, "created");
    });

    EXPECT_EQ(Scene::clear(), kSuccess);
    connection.release();

    for (const QvEntity entity : made)
        EXPECT_FALSE(QvRegistry.valid(entity));
    // Proves that the listener ran, without which the checks below would mean nothing.
    ASSERT_NE(taken, QvNull);
    EXPECT_TRUE(QvRegistry.valid(created));
    // The new entity has the index of the one taken but is a different handle, so clearing must
    // not mistake it for an entity it set out to destroy.
    EXPECT_EQ(Ecs::indexOf(created), Ecs::indexOf(taken));
}

} // namespace
