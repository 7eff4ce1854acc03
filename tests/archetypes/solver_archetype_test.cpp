// The solver kind as a host creates it: the records it carries and their order, the handlers that turn buffer,
// topology and enabled-state changes into flags, the rebuild of its buffers, the numbering of its members and the
// destruction of the characters it made.
#include "archetypes/archetype_common.h"
#include "archetypes/group/group_archetype.h"
#include "archetypes/solver/solver_archetype.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/graph_events.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/com_system_state.h"
#include "records/change_flags.h"
#include "records/destroy.h"
#include "records/drawable.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/packed_buffer.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "scene/archetype_registry.h"
#include "scene/components/base.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/removal.h"

#include "qvtest/core.h"
#include "qvtest/emplacement_log.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the solver kind through a live scene: tests create entities, change or raise something,
// and read the resulting records, change flags and dirty states from the registry. New solvers and
// groups start with their members-changed flag raised, so a test lowers or cleans what it watches
// before it triggers anything. The buffer rebuild, the numbering and the step before destruction
// are called directly on the registered kind, which tests them without a host evaluation. The
// scene is shared by all of this and is cleared after each test.
QV_TEST_START_CORE();

using namespace Quorvel;

class SolverKind : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so one test's entities cannot reach the next. There is no
    // SetUp; each test creates what it needs.
    void TearDown() override { Scene::clear(); }

    // Fetches the instance registered under kSolver instead of making one. The cast is to a
    // reference, so a wrong kind throws std::bad_cast and does not give a null pointer.
    static const QvSolver& kind() {
        return dynamic_cast<const QvSolver&>(*QvGlobals->ctx().get<QvArchetypeRegistry>().get(kSolver));
    }
    template <class Flag> static bool flag(QvEntity entity) { return QvRegistry.get<Flag>(entity).value; }
    template <class Flag> static void lower(QvEntity entity) { QvRegistry.get<Flag>(entity).value = false; }
};

TEST_F(SolverKind, CreationEmplacesTheRecordsInTheirOrderWithTheirFirstValues) {
    QvEntity solver = QvNull;
    std::vector<std::string> names;
    {
        // The log has to exist before the solver is created, and the names are copied out before
        // the inner scope ends it, which limits the watching to this one creation.
        QvTest::EmplacementLog<
            QvExportComponent, QvExportMessageComponent, QvOrderComponent, QvSceneComponent, QvNewSceneComponent,
            QvTimeComponent, QvStepsComponent, QvSolverDrawableComponent, QvSolverComponent, QvSolverUIComponent,
            QvDefaultCharactersComponent, QvAnimationBufferComponent, QvSimulationBufferComponent,
            QvOutputBufferComponent, QvBufferChangedComponent, QvRootsComponent, QvFieldsComponent,
            QvFieldsDrawableComponent, QvColorComponent, QvRenderDrawableComponent, QvDrawableComponent,
            QvRestComponent, QvScaleComponent, QvFieldsChangedComponent, QvRootChangedComponent,
            QvDrawableChangedComponent, QvMembersChangedComponent, QvSolverChangedComponent, QvScaleChangedComponent,
            QvSelectableComponent, QvMembersDirty, QvSceneRenderComponent, QvComSystem>
            emplacements;
        solver = Scene::create(kSolver, "solver");
        names = emplacements.names();
    }
    // The names carry the namespace where the type has one, so moving a record into or out of
    // Quorvel changes the text expected here, just as reordering the creation does.
    const std::vector<std::string> expected{"QvExportComponent",
                                            "QvExportMessageComponent",
                                            "QvOrderComponent",
                                            "QvSceneComponent",
                                            "Quorvel::QvNewSceneComponent",
                                            "QvTimeComponent",
                                            "Quorvel::QvStepsComponent",
                                            "QvSolverDrawableComponent",
                                            "QvSolverComponent",
                                            "QvSolverUIComponent",
                                            "QvDefaultCharactersComponent",
                                            "QvAnimationBufferComponent",
                                            "QvSimulationBufferComponent",
                                            "QvOutputBufferComponent",
                                            "QvBufferChangedComponent",
                                            "QvRootsComponent",
                                            "QvFieldsComponent",
                                            "QvFieldsDrawableComponent",
                                            "QvColorComponent",
                                            "QvRenderDrawableComponent",
                                            "QvDrawableComponent",
                                            "QvRestComponent",
                                            "QvScaleComponent",
                                            "QvFieldsChangedComponent",
                                            "QvRootChangedComponent",
                                            "QvDrawableChangedComponent",
                                            "QvMembersChangedComponent",
                                            "Quorvel::QvSolverChangedComponent",
                                            "QvScaleChangedComponent",
                                            "QvSelectableComponent",
                                            "QvMembersDirty",
                                            "QvSceneRenderComponent",
                                            "Quorvel::QvComSystem"};
    EXPECT_EQ(names, expected);

    // Buffers, members, roots and scale start as changed, so a new solver needs no event to be
    // treated as out of date in these; the solver-changed and new-scene flags start lowered.
    EXPECT_TRUE(flag<QvBufferChangedComponent>(solver));
    EXPECT_TRUE(flag<QvMembersChangedComponent>(solver));
    EXPECT_TRUE(flag<QvRootChangedComponent>(solver));
    EXPECT_TRUE(flag<QvScaleChangedComponent>(solver));
    EXPECT_FALSE(flag<QvSolverChangedComponent>(solver));
    EXPECT_FALSE(flag<QvNewSceneComponent>(solver));
    EXPECT_EQ(QvRegistry.get<QvMembersDirty>(solver), QvMembersDirty::kAll);
    EXPECT_EQ(QvRegistry.get<QvStepsComponent>(solver).times, std::vector<double>{0.0});
    EXPECT_EQ(QvRegistry.get<QvStepsComponent>(solver).scales, std::vector<float>{1.0f});
    const auto& com = QvRegistry.get<QvComSystem>(solver);
    EXPECT_TRUE(com.needsReset);
    EXPECT_EQ(com.solver, solver);
}

// Here the scene record comes before the order record, the reverse of the solver, so the two kinds
// need separate expected lists.
TEST_F(SolverKind, AGroupIsCreatedWithItsRecordsInOrder) {
    QvEntity group = QvNull;
    std::vector<std::string> names;
    {
        QvTest::EmplacementLog<QvExportComponent, QvExportMessageComponent, QvSceneComponent, QvOrderComponent,
                               QvArticulationComponent, QvGroupUIComponent, QvRenderDrawableComponent,
                               QvDrawableComponent, QvDrawableChangedComponent, QvMembersChangedComponent,
                               QvSelectableComponent>
            emplacements;
        group = Scene::create(kGroup, "group");
        names = emplacements.names();
    }
    const std::vector<std::string> expected{
        "QvExportComponent",          "QvExportMessageComponent",  "QvSceneComponent",          "QvOrderComponent",
        "QvArticulationComponent",    "QvGroupUIComponent",        "QvRenderDrawableComponent", "QvDrawableComponent",
        "QvDrawableChangedComponent", "QvMembersChangedComponent", "QvSelectableComponent"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(flag<QvMembersChangedComponent>(group));
}

TEST_F(SolverKind, ABufferChangeMarksTheSolverDirtyOnce) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    // Cleaned first, because a state left dirty by creation would let the check below pass without
    // the handler.
    Scene::setClean(solver, QvDirty::kBufferResized);
    // Capturing starts after creation, so only the two raises can add the message: the first marks
    // the solver dirty, the second must log nothing more.
    QvTest::LogCapture log;
    Common::raise<QvBufferChangedComponent>(solver);
    Common::raise<QvBufferChangedComponent>(solver);
    EXPECT_TRUE(Scene::isDirty(solver, QvDirty::kBufferResized));
    EXPECT_EQ(log.count("Buffer resized"), 1u);

    // Another kind's flag is not the solver's business.
    const QvEntity group = Scene::create(kGroup, "group");
    // Gives the group a lowered flag that can be raised, so that a handler which ignored the
    // entity's kind would be caught. The group is cleaned after this, so adding the record cannot
    // be mistaken for the raise.
    QvRegistry.emplace<QvBufferChangedComponent>(group, false);
    Scene::setClean(group, QvDirty::kBufferResized);
    Common::raise<QvBufferChangedComponent>(group);
    EXPECT_FALSE(Scene::isDirty(group, QvDirty::kBufferResized));
}

// Both graphs send the same event type and differ only in the pointer it carries. Either one asks
// for a centre-of-mass rebuild, but only the scene graph's pointer may raise the members-changed
// flags of solver and group.
TEST_F(SolverKind, OnlyASceneGraphTopologyChangeRaisesTheMembersChangedFlags) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity group = Scene::create(kGroup, "group");
    auto& events = QvGlobals->ctx().get<Ecs::Dispatcher>();
    auto& dependencies = QvGlobals->ctx().get<QvDependencyGraph>();
    auto& scene = QvGlobals->ctx().get<QvSceneGraph>();

    for (const QvEntity owner : {solver, group})
        lower<QvMembersChangedComponent>(owner);
    // Creation leaves this request set and the first event sets it again, so it is lowered before
    // each event to show that each one sets it by itself.
    QvRegistry.get<QvComSystem>(solver).needsReset = false;
    events.trigger(QvTopologyChangedEvent{&dependencies});
    EXPECT_TRUE(QvRegistry.get<QvComSystem>(solver).needsReset);
    EXPECT_FALSE(flag<QvMembersChangedComponent>(solver));
    EXPECT_FALSE(flag<QvMembersChangedComponent>(group));

    QvRegistry.get<QvComSystem>(solver).needsReset = false;
    events.trigger(QvTopologyChangedEvent{&scene});
    EXPECT_TRUE(QvRegistry.get<QvComSystem>(solver).needsReset);
    EXPECT_TRUE(flag<QvMembersChangedComponent>(solver));
    EXPECT_TRUE(flag<QvMembersChangedComponent>(group));
    // The raise reached the solver's own handler.
    EXPECT_TRUE(Scene::isDirty(solver, QvDirty::kMembersChanged));
}

// The three markers stand for three outcomes: kept goes into sample 0, disabled is left out of it,
// and marked is destroyed by the rebuild itself. That is why three members lead to a single
// transform.
TEST_F(SolverKind, TheBuffersAreRebuiltToTheBufferSizeFromTheEnabledMembers) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity kept = Scene::create(kMarker, "kept");
    const QvEntity disabled = Scene::create(kMarker, "disabled");
    const QvEntity marked = Scene::create(kMarker, "marked");
    for (const QvEntity marker : {kept, disabled, marked})
        Scene::assign(marker, solver);
    Scene::setEnabled(disabled, false);
    QvRegistry.emplace_or_replace<QvDestroyComponent>(marked);

    const auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    kind()._onBufferChanged(solver);

    EXPECT_FALSE(QvRegistry.valid(marked));
    // Has to stop the test on a wrong size: with an empty buffer size() - 1 would wrap around and
    // at(0) would have nothing to return.
    ASSERT_EQ(buffer.size(), Scene::getBufferSize());
    const auto& output = QvRegistry.get<QvOutputBufferComponent>(solver);
    ASSERT_EQ(output.size(), Scene::getBufferSize());
    // Both buffers are checked through their common base. The casts give the braced list one
    // element type; with two different pointer types it could not be deduced.
    for (const QvBufferComponent* frames :
         {static_cast<const QvBufferComponent*>(&buffer), static_cast<const QvBufferComponent*>(&output)}) {
        // Only sample 0 is filled by the rebuild; the second and the last sample stand for the
        // rest, which wait as inactive. Both indices must be back at sample 0.
        EXPECT_EQ(frames->state(0), QvSampleState::kInitialised);
        EXPECT_EQ(frames->state(1), QvSampleState::kInactive);
        EXPECT_EQ(frames->state(frames->size() - 1), QvSampleState::kInactive);
        EXPECT_EQ(frames->currentIndex, 0u);
        EXPECT_EQ(frames->touchIndex, 0u);
    }
    const auto sample = buffer.at(0);
    EXPECT_EQ(sample->transforms.size(), 1u);
    EXPECT_TRUE(sample->transforms.contains(kept));
    EXPECT_TRUE(sample->rigidStates.contains(kept));
    // The marker needs an entry even without contacts, so that a lookup by marker finds an empty
    // list.
    EXPECT_TRUE(sample->contacts.at(kept).empty());
    EXPECT_TRUE(output.at(0)->transforms.contains(kept));
    // The animation buffer is the animation fetch's.
    EXPECT_TRUE(QvRegistry.get<QvAnimationBufferComponent>(solver).empty());
}

// Having no members is a valid input: the buffers still get their full length, and sample 0 can be
// read but holds no transforms.
TEST_F(SolverKind, AnEmptySolverGetsBuffersOfEmptySamples) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    kind()._onBufferChanged(solver);
    const auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    ASSERT_EQ(buffer.size(), Scene::getBufferSize());
    EXPECT_TRUE(buffer.at(0)->transforms.empty());
    EXPECT_TRUE(QvRegistry.get<QvOutputBufferComponent>(solver).at(0)->transforms.empty());
}

// Numbers count the members that are left, not their former places: with b removed, a, c and d get
// 0, 1 and 2, not 0, 2 and 3.
TEST_F(SolverKind, MembersAreNumberedInSceneOrderWithoutGapsForRemovedOnes) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    std::vector<QvEntity> markers;
    for (const char* name : {"a", "b", "c", "d"}) {
        markers.push_back(Scene::create(kMarker, name));
        Scene::assign(markers.back(), solver);
        // Numbering four markers cannot produce 99, so the value shows which records were written.
        // The removed marker keeps it, because it is skipped and not reset.
        QvRegistry.get<QvOrderComponent>(markers.back()).value = 99;
    }
    Scene::remove(markers[1]);
    kind()._updateOrderComponent(solver);
    EXPECT_EQ(QvRegistry.get<QvOrderComponent>(markers[0]).value, 0u);
    EXPECT_EQ(QvRegistry.get<QvOrderComponent>(markers[1]).value, 99u);
    EXPECT_EQ(QvRegistry.get<QvOrderComponent>(markers[2]).value, 1u);
    EXPECT_EQ(QvRegistry.get<QvOrderComponent>(markers[3]).value, 2u);
}

TEST_F(SolverKind, AChangedEnabledStateRaisesTheFlagOfEverySolverAndGroup) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity group = Scene::create(kGroup, "group");
    // The marker is assigned to neither the solver nor the group, so the flags raised below show
    // that the change is announced to owners that do not hold it.
    const QvEntity marker = Scene::create(kMarker, "marker");
    ASSERT_TRUE(Common::isEnabledInUi(marker));
    for (const QvEntity owner : {solver, group})
        lower<QvMembersChangedComponent>(owner);

    // Asking again without a change must leave both flags lowered, or each query would make the
    // members look changed.
    EXPECT_TRUE(Common::isEnabledInUi(marker));
    EXPECT_FALSE(flag<QvMembersChangedComponent>(solver));
    EXPECT_FALSE(flag<QvMembersChangedComponent>(group));

    Host::getInterface()->setBoolean(marker, "enabled", false, false);
    EXPECT_FALSE(Common::isEnabledInUi(marker));
    // The registry keeps its own copy of the enabled state, which has to follow the attribute set
    // through the host.
    EXPECT_FALSE(QvRegistry.get<QvUIEnabledComponent>(marker).value);
    EXPECT_TRUE(flag<QvMembersChangedComponent>(solver));
    EXPECT_TRUE(flag<QvMembersChangedComponent>(group));
}

TEST_F(SolverKind, DestroyingTheSolverDestroysItsDefaultCharactersAndSkipsStaleOnes) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity character = Scene::create(kCharacter, "character");
    const QvEntity stale = Scene::create(kCharacter, "stale");
    Scene::destroyNow(stale);
    // The stale entity is listed first, so skipping it must carry on to the next one; a loop that
    // stopped there would leave the live character behind.
    QvRegistry.get<QvDefaultCharactersComponent>(solver).entities = {stale, character};
    // Calls the step before destruction on its own; it must report success although one listed
    // entity no longer exists.
    EXPECT_EQ(kind().preDestructor(solver), kSuccess);
    EXPECT_FALSE(QvRegistry.valid(character));
}

} // namespace
