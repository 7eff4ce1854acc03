// Property connections and membership through the scene: the records a member keeps of its owners, the
// members-changed and constraints-changed flags, replacement of single inputs, the messages, the refusal of cycles
// in both graphs, and reparenting.
#include "scene/connections.h"

#include "records/parent.h"
#include "scene/membership.h"
#include "scene_world.h"

#include <gtest/gtest.h>

using namespace Quorvel;
using SceneTest::EventCount;

namespace {

// Runs connect, disconnect, assign, unassign and setParent on entities built with the World
// helpers member, owner and make. The outcome is read back from the records on the member, the
// changed flags, the two graphs, the events and the captured log. Setup calls raise flags and
// write log lines of their own, so a test that depends on a clean start resets the flag, clears
// the log or creates its event counter after the setup and just before the call it examines.
class Connections : public SceneTest::World {};

// Pairs an owner kind with the reader for the record that kind writes on its members.
struct RecordCase {
    QvArchetype ownerKind;
    QvEntity (*record)(QvEntity member);
};

// Gives component types that differ one common function signature, so a table row can hold a plain
// pointer to the right reader. It reads with get, so the member must already carry the record. A
// cleared record is still present and holds QvNull.
template <class Record> QvEntity recordOf(QvEntity member) {
    return QvRegistry.get<Record>(member).entity;
}

TEST_F(Connections, MembershipWritesTheRecordOfTheOwnersKindAndClearsItOnDisconnect) {
    // Seven owner kinds share five record types: both track kinds write QvTrackMembershipComponent
    // and both clip kinds write QvClipMembershipComponent. A member therefore has one slot for a
    // track and one for a clip, whichever kind the owner is.
    const RecordCase cases[] = {
        {kSolver, &recordOf<QvSceneComponent>},
        {kGroup, &recordOf<QvGroupComponent>},
        {kCharacter, &recordOf<QvCharacterComponent>},
        {kAnimationTrack, &recordOf<QvTrackMembershipComponent>},
        {kSimulationTrack, &recordOf<QvTrackMembershipComponent>},
        {kAnimationClip, &recordOf<QvClipMembershipComponent>},
        {kSimulationClip, &recordOf<QvClipMembershipComponent>},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(Archetypes::name(c.ownerKind));
        // A new marker for each row, so a record left by an earlier owner cannot satisfy a later
        // check.
        const QvEntity marker = member(kMarker, "marker");
        const QvEntity owner = make(c.ownerKind, "owner");

        // Uses the bare property connection and not assign, which shows that connecting startState
        // to inputStart is enough to write the record.
        EXPECT_EQ(Scene::connect(marker, "startState", owner, "inputStart"), kSuccess);
        EXPECT_EQ(c.record(marker), owner);
        EXPECT_TRUE(Scene::isMemberOf(marker, owner));

        EXPECT_EQ(Scene::disconnect(marker, "startState", owner, "inputStart"), kSuccess);
        EXPECT_EQ(c.record(marker), QvNull);
        EXPECT_FALSE(Scene::isMemberOf(marker, owner));
    }
}

TEST_F(Connections, RecordWritesFireTheUpdateSignal) {
    const QvEntity marker = member(kMarker, "marker");
    const QvEntity group = owner(kGroup, "group");
    int updates = 0;
    auto connection =
        QvRegistry.on_update<QvGroupComponent>().connect([&updates](Ecs::Registry&, QvEntity) { ++updates; });

    // The assignment accounts for one update and the unassignment for two, which gives the three
    // expected below.
    Scene::assign(marker, group);
    Scene::unassign(marker, group);
    // The callback holds a reference to the local counter, so it is released before that counter
    // goes out of scope.
    connection.release();

    // unassign clears the record itself and then once more through the disconnection.
    EXPECT_EQ(updates, 3);
}

TEST_F(Connections, AssigningToASolverFlagsTheSolver) {
    const QvEntity marker = member(kMarker, "marker");
    const QvEntity solver = owner(kSolver, "solver");
    // Cleared after the setup, so a flag found set below was raised by the assignment.
    resetMembersChanged(solver);

    EXPECT_EQ(Scene::assign(marker, solver), kSuccess);
    EXPECT_EQ(QvRegistry.get<QvSceneComponent>(marker).entity, solver);
    EXPECT_TRUE(membersChanged(solver));
    EXPECT_EQ(Scene::findMembers(solver, kMarker), std::vector<QvEntity>{marker});
}

TEST_F(Connections, AssigningReportsWhetherTheMemberBelongsToTheOwner) {
    const QvEntity marker = member(kMarker, "marker");
    const QvEntity solver = owner(kSolver, "solver");
    const QvEntity camera = make(kCamera, "camera");

    EXPECT_EQ(Scene::assign(marker, solver), kSuccess);
    // The repeated call still succeeds, although Scene::connect returns kIgnored for an edge that
    // already enters an array input. The status of assign says whether the member belongs to the
    // owner afterwards, not whether an edge was added.
    EXPECT_EQ(Scene::assign(marker, solver), kSuccess);
    EXPECT_EQ(Scene::assign(marker, camera), kFailure);
    EXPECT_EQ(Scene::assign(QvNull, solver), kFailure);
}

TEST_F(Connections, AssigningToAGroupFlagsTheGroupAndTheMembersSolver) {
    const QvEntity marker = member(kMarker, "marker");
    const QvEntity solver = owner(kSolver, "solver");
    const QvEntity group = owner(kGroup, "group");
    // The solver has to come first. The later call names only the marker and the group, so the
    // solver to flag can be found only through the membership made here.
    Scene::assign(marker, solver);
    resetMembersChanged(solver);

    Scene::assign(marker, group);

    EXPECT_EQ(QvRegistry.get<QvGroupComponent>(marker).entity, group);
    EXPECT_TRUE(membersChanged(group));
    EXPECT_TRUE(membersChanged(solver));
}

TEST_F(Connections, DisconnectingFromAnOwnerFlagsThatOwner) {
    const QvEntity marker = member(kMarker, "marker");
    const QvEntity solver = owner(kSolver, "solver");
    Scene::assign(marker, solver);
    resetMembersChanged(solver);

    // Disconnects the properties directly, without unassign, so the flag has to be raised by the
    // disconnection itself.
    EXPECT_EQ(Scene::disconnect(marker, "startState", solver, "inputStart"), kSuccess);

    EXPECT_TRUE(membersChanged(solver));
}

TEST_F(Connections, ReconnectingIntoASingleInputReplacesTheEdge) {
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    EventCount<QvPropertyConnectedEvent> connected;
    EventCount<QvPropertyDisconnectedEvent> disconnected;

    EXPECT_EQ(Scene::connect(a, "inputMatrix", b, "inputMatrix"), kSuccess);
    // Repeating the same edge into a single input is a replacement and returns kSuccess, not
    // kIgnored: the old edge is removed and a new one is added.
    EXPECT_EQ(Scene::connect(a, "inputMatrix", b, "inputMatrix"), kSuccess);

    // The first call connects once. The second disconnects once and connects once, so the totals
    // are two and one.
    EXPECT_EQ(connected.count, 2u);
    EXPECT_EQ(disconnected.count, 1u);
    EXPECT_EQ(dependencyGraph().getIncoming(node(b, "inputMatrix")), std::vector<QvNodeId>{node(a, "inputMatrix")});
    // The event carries the destination entity. The property name is the same at both ends here,
    // so the entity is what tells them apart.
    EXPECT_EQ(connected.received.back().entity, b);
    EXPECT_EQ(connected.received.back().name, "inputMatrix");
}

TEST_F(Connections, ReconnectingIntoAnArrayInputIsIgnoredButStillRecordsMembership) {
    const QvEntity marker = member(kMarker, "marker");
    const QvEntity solver = owner(kSolver, "solver");
    Scene::assign(marker, solver);
    resetMembersChanged(solver);
    // Clears the record while the edge stays in the graph, so the two disagree. The connect below
    // adds no edge and raises no connected event, yet it must write the owner back into the
    // record.
    QvRegistry.replace<QvSceneComponent>(marker, QvNull);
    clearLog();
    EventCount<QvPropertyConnectedEvent> connected;

    EXPECT_EQ(Scene::connect(marker, "startState", solver, "inputStart"), kIgnored);

    EXPECT_EQ(connected.count, 0u);
    EXPECT_TRUE(
        logged("[debug] " + textOf(marker) + ".startState -> " + textOf(solver) + ".inputStart already connected"));
    EXPECT_EQ(QvRegistry.get<QvSceneComponent>(marker).entity, solver);
    EXPECT_TRUE(membersChanged(solver));
}

// Replacement looks at the name of the source property as well as at the input. The input of b
// gets edges from c.inputMatrix and d.originMatrix, and then a.inputMatrix arrives: c's edge goes
// because its source property has the same name, while d's stays.
TEST_F(Connections, OnlyInputsFromPropertiesOfTheSameNameAreReplaced) {
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    const QvEntity c = make(kMarker, "c");
    const QvEntity d = make(kMarker, "d");
    Scene::connect(c, "inputMatrix", b, "inputMatrix");
    Scene::connect(d, "originMatrix", b, "inputMatrix");

    Scene::connect(a, "inputMatrix", b, "inputMatrix");

    // The comparison depends on order: the edge that was kept comes first and the new one is
    // appended after it.
    EXPECT_EQ(dependencyGraph().getIncoming(node(b, "inputMatrix")),
              (std::vector<QvNodeId>{node(d, "originMatrix"), node(a, "inputMatrix")}));
}

TEST_F(Connections, StatusesAndMessagesOfConnectAndDisconnect) {
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    const QvEntity blockless = QvRegistry.create();
    const std::string A = textOf(a);
    const std::string B = textOf(b);
    // One row for each call. connect and disconnect share a signature, so both fit the same
    // function pointer and the loop needs no branch.
    struct Case {
        const char* what;
        QvStatus (*operation)(QvEntity, const std::string&, QvEntity, const std::string&);
        QvEntity source;
        std::string sourceProperty;
        QvEntity destination;
        std::string destinationProperty;
        QvStatus status;
        std::string message;
    };
    // The order of the rows matters. The row "new" makes the edge, "removed" takes it away, and
    // "missing" relies on it being gone. The row "itself" comes before them and shows that a
    // property connected to itself is ignored with the "already connected" message, although no
    // such edge was made.
    const Case cases[] = {
        {"no block", &Scene::connect, a, "startState", blockless, "startState", kFailure,
         "[warning] Could not find property block for " + A + " and " + textOf(blockless)},
        {"no source", &Scene::connect, a, "nothing", b, "inputMatrix", kFailure,
         "[warning] Could not find source property " + A + ".nothing to connect"},
        {"no destination", &Scene::connect, a, "inputMatrix", b, "nothing", kFailure,
         "[warning] Could not find destination property " + B + ".nothing to connect"},
        {"itself", &Scene::connect, a, "inputMatrix", a, "inputMatrix", kIgnored,
         A + ".inputMatrix -> " + A + ".inputMatrix already connected"},
        {"new", &Scene::connect, a, "inputMatrix", b, "inputMatrix", kSuccess,
         "[trace] Connected " + A + ".inputMatrix -> " + B + ".inputMatrix"},
        {"removed", &Scene::disconnect, a, "inputMatrix", b, "inputMatrix", kSuccess,
         "[trace] Disconnected " + A + ".inputMatrix -> " + B + ".inputMatrix"},
        {"missing", &Scene::disconnect, a, "inputMatrix", b, "inputMatrix", kIgnored,
         "[warning] " + A + ".inputMatrix -> " + B + ".inputMatrix not connected"},
        {"disconnect no source", &Scene::disconnect, a, "nothing", b, "inputMatrix", kFailure,
         "[warning] Could not find source property " + A + " ->  nothing to disconnect"},
        {"disconnect no destination", &Scene::disconnect, a, "inputMatrix", b, "nothing", kFailure,
         "[warning] Could not find destination property " + B + " ->  nothing to disconnect"},
        {"disconnect no block", &Scene::disconnect, blockless, "x", b, "x", kFailure,
         "[warning] Could not find property block for " + textOf(blockless) + " and " + B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message logged by an earlier row could satisfy the check of a later one.
        clearLog();
        EXPECT_EQ(c.operation(c.source, c.sourceProperty, c.destination, c.destinationProperty), c.status);
        EXPECT_TRUE(logged(c.message)) << lines.str();
    }
    QvRegistry.destroy(blockless);
}

TEST_F(Connections, AConnectionThatWouldCloseACycleIsRefusedAndChangesNothing) {
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    const QvEntity c = make(kMarker, "c");
    // The chain a -> b -> c must exist before the refusal means anything, so a failure here ends
    // the test.
    ASSERT_EQ(Scene::connect(a, "inputMatrix", b, "inputMatrix"), kSuccess);
    ASSERT_EQ(Scene::connect(b, "inputMatrix", c, "inputMatrix"), kSuccess);
    // The counters are created after the chain, so its two connections are not in the counts.
    EventCount<QvPropertyConnectedEvent> connected;
    EventCount<QvPropertyDisconnectedEvent> disconnected;

    // An edge c -> a would close the loop a -> b -> c -> a. The refusal has to come before any
    // existing edge is replaced or any event is sent, because the checks below expect neither.
    EXPECT_EQ(Scene::connect(c, "inputMatrix", a, "inputMatrix"), kFailure);

    // The counts are unsigned, and a sum of zero here stands for no event of either sort.
    EXPECT_EQ(connected.count + disconnected.count, 0u);
    EXPECT_FALSE(dependencyGraph().hasCycle());
    EXPECT_TRUE(dependencyGraph().getIncoming(node(a, "inputMatrix")).empty());
    EXPECT_TRUE(logged("would close a cycle"));
}

TEST_F(Connections, UnassignClearsTheRecordFlagsTheSolverAndDisconnects) {
    const QvEntity solver = owner(kSolver, "solver");
    const QvEntity clip = member(kAnimationClip, "clip");
    const QvEntity track = make(kAnimationTrack, "track");
    // Makes the clip a member of the solver first, so that leaving the track has a solver to flag.
    Scene::assign(clip, solver);
    Scene::assign(clip, track);
    resetMembersChanged(solver);
    EventCount<QvPropertyDisconnectedEvent> disconnected;

    EXPECT_EQ(Scene::unassign(clip, track), kSuccess);

    EXPECT_EQ(QvRegistry.get<QvTrackMembershipComponent>(clip).entity, QvNull);
    EXPECT_FALSE(Scene::isMemberOf(clip, track));
    EXPECT_TRUE(membersChanged(solver));
    // Only one disconnection is reported, so leaving the track does not also cut the clip's link
    // to its solver.
    EXPECT_EQ(disconnected.count, 1u);
}

// Both track kinds write the same record type, so unassign has to accept either of them and clear
// that one record.
TEST_F(Connections, UnassignAcceptsBothTrackKinds) {
    for (const QvArchetype kind : {kAnimationTrack, kSimulationTrack}) {
        SCOPED_TRACE(Archetypes::name(kind));
        const QvEntity clip = member(kSimulationClip, "clip");
        const QvEntity track = make(kind, "track");
        Scene::assign(clip, track);
        EXPECT_EQ(Scene::unassign(clip, track), kSuccess);
        EXPECT_EQ(QvRegistry.get<QvTrackMembershipComponent>(clip).entity, QvNull);
    }
}

// Assigning and unassigning are not symmetric. A collision group can gain a member through the
// property connection, but unassign does not handle this kind and fails before it disconnects
// anything, so the membership stays.
TEST_F(Connections, UnassignFromAnUnhandledKindFailsAndKeepsTheConnection) {
    const QvEntity marker = member(kMarker, "marker");
    const QvEntity collision = make(kCollisionGroup, "collision");
    Scene::assign(marker, collision);

    EXPECT_EQ(Scene::unassign(marker, collision), kFailure);

    EXPECT_TRUE(Scene::isMemberOf(marker, collision));
    // Compares the whole warning stream, so a second warning, or a change to the kind names in the
    // text, fails the test.
    EXPECT_EQ(warnings.str(), "Unrecognised member '" + textOf(marker) + "' (kMarker) failed being removed from '" +
                                  textOf(collision) + "' (kCollisionGroup)\n");
}

TEST_F(Connections, OnlyThePinConstraintsMarkerInputsFlagConstraintsChanged) {
    // Both the kind and the property decide. The last two rows each change one of them: a pin
    // constraint with an input that is not a marker, and a marker input on another kind of
    // constraint.
    const struct {
        QvArchetype destinationKind;
        const char* destinationProperty;
        bool flagged;
    } cases[] = {
        {kPinConstraint, "childMarker", true},
        {kPinConstraint, "parentMarker", true},
        {kPinConstraint, "targetMatrix", false},
        {kFixedConstraint, "childMarker", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destinationProperty);
        const QvEntity marker = member(kMarker, "marker");
        const QvEntity constraint = make(c.destinationKind, "constraint");
        // If the property did not exist, the connection would fail and the rows that expect false
        // would pass without testing anything.
        ASSERT_NE(block(constraint).findProperty(c.destinationProperty), nullptr);

        Scene::connect(marker, "startState", constraint, c.destinationProperty);
        // The flag is read from the marker at the source end, not from the constraint.
        EXPECT_EQ(QvRegistry.get<QvConstraintsChangedComponent>(marker).value, c.flagged);

        // Reset between the two calls, so the value read after the disconnection cannot be left
        // over from the connection.
        QvRegistry.get<QvConstraintsChangedComponent>(marker).value = false;
        Scene::disconnect(marker, "startState", constraint, c.destinationProperty);
        EXPECT_EQ(QvRegistry.get<QvConstraintsChangedComponent>(marker).value, c.flagged);
    }
}

TEST_F(Connections, SetParentMovesTheChildAndRecordsTheParent) {
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    const QvEntity child = make(kMarker, "child");
    int updates = 0;
    auto connection =
        QvRegistry.on_update<QvParentComponent>().connect([&updates](Ecs::Registry&, QvEntity) { ++updates; });

    EXPECT_EQ(Scene::setParent(child, a), kSuccess);
    // The second call must take the child away from a before it is under b, and for that reason
    // the children of a are checked to be empty below.
    EXPECT_EQ(Scene::setParent(child, b), kSuccess);
    connection.release();

    EXPECT_EQ(Scene::getParent(child), b);
    EXPECT_EQ(Scene::getChildren(a), std::vector<QvEntity>{});
    EXPECT_EQ(QvRegistry.get<QvParentComponent>(child).entity, b);
    // A marker carries its parent record from creation, so both moves are updates.
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(logged("[trace] - " + textOf(child) + " has new parent: " + textOf(b)));
}

TEST_F(Connections, SetParentToNullMakesARoot) {
    const QvEntity parent = make(kGroup, "parent");
    const QvEntity child = make(kMarker, "child");
    Scene::setParent(child, parent);

    // QvNull is a valid parent here and means no parent, unlike a dead handle, which setParent
    // refuses. The record stays on the child and holds QvNull.
    EXPECT_EQ(Scene::setParent(child, QvNull), kSuccess);

    EXPECT_EQ(Scene::getParent(child), QvNull);
    EXPECT_EQ(Scene::root(child), child);
    EXPECT_EQ(QvRegistry.get<QvParentComponent>(child).entity, QvNull);
    EXPECT_TRUE(logged("[trace] - " + textOf(child) + " has new parent: NULL"));
}

TEST_F(Connections, SetParentRefusesCyclesAndHandlesThatAreNotSceneEntities) {
    const QvEntity top = make(kGroup, "top");
    const QvEntity middle = make(kGroup, "middle");
    const QvEntity bottom = make(kMarker, "bottom");
    Scene::setParent(middle, top);
    Scene::setParent(bottom, middle);
    const QvEntity dead = make(kMarker, "dead");
    // Destroyed at once, so the handle is already dead when the table uses it.
    Scene::destroyNow(dead);
    // Alive in the registry but created without Scene, so it has no scene node to attach.
    const QvEntity nodeless = QvRegistry.create();

    // The first two rows would close a cycle: top is above middle, which is above bottom, so
    // neither top under bottom nor middle under itself can be allowed. The other four try a dead
    // handle and an entity without a node, each once as child and once as parent.
    const struct {
        const char* what;
        QvEntity child;
        QvEntity parent;
    } cases[] = {
        {"parent below the child", top, bottom},
        {"parent is the child", middle, middle},
        {"dead child", dead, top},
        {"dead parent", bottom, dead},
        {"child without node", nodeless, top},
        {"parent without node", bottom, nodeless},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scene::setParent(c.child, c.parent), kFailure);
        // Checked after every refusal, because a refused call must leave the child where it was.
        // With a dead parent, for example, bottom has to stay under middle and not end up
        // detached.
        EXPECT_EQ(Scene::findHierarchy(top), (std::vector<QvEntity>{top, middle, bottom}));
    }
    EXPECT_FALSE(sceneGraph().hasCycle());
    QvRegistry.destroy(nodeless);
}

} // namespace
