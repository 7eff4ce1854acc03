// A solver's membership update: the flags and masks it leaves, level-of-detail culling with its operators, the roots
// of the member markers, and the default characters.
#include "archetypes/archetype_common.h"
#include "archetypes/solver/solver_archetype.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/com_system_state.h"
#include "records/change_flags.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "scene/archetype_registry.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "scene/removal.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Runs the steps of the solver's membership update one at a time on small scenes. The fixture
// makes one solver and reaches the shared archetype object through kind(), whose methods take the
// solver entity as an argument and keep their results in components. Raising the members-changed
// flag starts the path: computeMembers consumes it and leaves the root, buffer and reset flags up
// for later stages. The culling, root and default character steps are called directly, so a test
// has to add the markers and their components first.
QV_TEST_START_CORE();

using namespace Quorvel;

class SolverMembership : public ::testing::Test {
protected:
    void SetUp() override { solver = Scene::create(kSolver, "solver"); }
    void TearDown() override { Scene::clear(); }

    // The cast to a reference throws std::bad_cast if the kind registered under kSolver is not a
    // QvSolver, so a wrong registration ends the test at once.
    static const QvSolver& kind() {
        return dynamic_cast<const QvSolver&>(*QvGlobals->ctx().get<QvArchetypeRegistry>().get(kSolver));
    }
    QvEntity marker(const char* name, QvEntity parent = QvNull) {
        const QvEntity entity = Scene::create(kMarker, name);
        // Parent and membership are separate relations: a marker without a parent is still
        // assigned to the solver, which the root test uses for "loose".
        if (parent != QvNull)
            Scene::setParent(entity, parent);
        Scene::assign(entity, solver);
        return entity;
    }
    template <class Flag> bool flag(QvEntity entity) const { return QvRegistry.get<Flag>(entity).value; }
    template <class Flag> void lower(QvEntity entity) const { QvRegistry.get<Flag>(entity).value = false; }

    QvEntity solver{QvNull};
};

TEST_F(SolverMembership, TheUpdateLeavesEveryFlagForTheNextStartState) {
    // Whatever creating the solver left raised is lowered first, so a flag found up later was put
    // up by the raise or by the update.
    for (const QvDirty bits : {QvDirty::kMembersChanged, QvDirty::kBufferResized})
        Scene::setClean(solver, bits);
    lower<QvRootChangedComponent>(solver);
    lower<QvBufferChangedComponent>(solver);
    QvRegistry.get<QvMembersDirty>(solver) = QvMembersDirty::kNone;
    QvRegistry.get<QvComSystem>(solver).needsReset = false;

    QvTest::LogCapture log;
    // The raise alone sets the dirty bit and the full member mask and writes the log line, before
    // any compute.
    Common::raise<QvMembersChangedComponent>(solver);
    EXPECT_TRUE(Scene::isDirty(solver, QvDirty::kMembersChanged));
    EXPECT_EQ(QvRegistry.get<QvMembersDirty>(solver), QvMembersDirty::kAll);
    EXPECT_TRUE(log.logged("Members changed"));

    // The flag that asked for the update is lowered by it, so a second call has nothing to do, yet
    // still returns kSuccess.
    EXPECT_EQ(kind().computeMembers(solver), kSuccess);
    EXPECT_FALSE(flag<QvMembersChangedComponent>(solver));
    EXPECT_TRUE(flag<QvRootChangedComponent>(solver));
    EXPECT_TRUE(flag<QvBufferChangedComponent>(solver));
    EXPECT_TRUE(Scene::isDirty(solver, QvDirty::kBufferResized));
    EXPECT_TRUE(QvRegistry.get<QvComSystem>(solver).needsReset);

    // Nothing to do once the flag is down.
    lower<QvRootChangedComponent>(solver);
    EXPECT_EQ(kind().computeMembers(solver), kSuccess);
    EXPECT_FALSE(flag<QvRootChangedComponent>(solver));
}

TEST_F(SolverMembership, CullingComparesTheSolversLevelWithEachMarkersByItsOperator) {
    struct Case {
        std::int16_t op;
        std::uint32_t markerLevel;
        std::uint32_t solverLevel;
        bool culled;
    };
    // As the rows show, operator 0 culls when the solver's level is below the marker's, 1 when it
    // is above, 2 when they differ and 3 when they are equal. The values outside that range, 7 and
    // -1, cull in their rows, the latter even with equal levels.
    const Case cases[] = {
        {0, 2, 1, true},  {0, 1, 1, false}, {1, 1, 2, true},  {1, 2, 2, false}, {2, 1, 2, true},
        {2, 2, 2, false}, {3, 2, 2, true},  {3, 1, 2, false}, {7, 0, 5, true},  {-1, 3, 3, true},
    };
    for (const Case& c : cases) {
        const QvEntity m = marker("m");
        QvRegistry.get<QvLodComponent>(m) = QvLodComponent{0, c.op, c.markerLevel};
        QvRegistry.get<QvSolverComponent>(solver).lod = c.solverLevel;
        kind()._updateCulling(solver);
        kind()._updateCulledComponent(solver);
        // Culled is expressed by the component being present, not by a value in it.
        EXPECT_EQ(QvRegistry.all_of<QvCulledComponent>(m), c.culled)
            << "op " << c.op << ", marker level " << c.markerLevel << ", solver level " << c.solverLevel;
        // Destroyed at once, so the next row's solver has one marker again.
        Scene::destroyNow(m);
    }
}

// A removed marker is no member while it is removed: culling neither marks nor numbers it, and the update that
// its return raises works it out again.
TEST_F(SolverMembership, ARemovedMarkerIsNotCulled) {
    const QvEntity m = marker("m");
    // An operator that culls whatever the levels are here, so a missing component can only be due
    // to the removal.
    QvRegistry.get<QvLodComponent>(m).op = 7;
    Scene::remove(m);
    kind()._updateCulling(solver);
    kind()._updateCulledComponent(solver);
    EXPECT_FALSE(QvRegistry.all_of<QvCulledComponent>(m));
    Scene::unremove(m);
    kind()._updateCulledComponent(solver);
    EXPECT_TRUE(QvRegistry.all_of<QvCulledComponent>(m));
}

TEST_F(SolverMembership, EachMarkersRootIsItsTopmostMarkerBelowTheSolver) {
    // Covers a marker directly under the solver, a chain below it and, with "loose", a member with
    // no parent.
    const QvEntity hip = marker("hip", solver);
    const QvEntity spine = marker("spine", hip);
    const QvEntity head = marker("head", spine);
    const QvEntity loose = marker("loose");
    // A wrong root is planted in each marker, so the nulls expected below must have been written.
    for (const QvEntity m : {hip, spine, head, loose})
        QvRegistry.get<QvRootComponent>(m).entity = solver;
    kind()._onRootChanged(solver);
    // A topmost marker gets the null entity as its root, not itself. Head resolves past spine to
    // hip, so the search goes on beyond the direct parent.
    EXPECT_EQ(QvRegistry.get<QvRootComponent>(hip).entity, QvNull);
    EXPECT_EQ(QvRegistry.get<QvRootComponent>(spine).entity, hip);
    EXPECT_EQ(QvRegistry.get<QvRootComponent>(head).entity, hip);
    EXPECT_EQ(QvRegistry.get<QvRootComponent>(loose).entity, QvNull);
}

TEST_F(SolverMembership, DefaultCharactersReplaceTheOnesOfTheLastCallAndSkipCharacterRoots) {
    // Of the three candidates just hip qualifies: lonely has no children, and arm, though it has
    // one, already carries a character. The two skipped ones are logged.
    const QvEntity hip = marker("hip");
    marker("leg", hip);
    marker("lonely");
    const QvEntity arm = marker("arm");
    marker("hand", arm);
    const QvEntity owner = Scene::create(kCharacter, "owner");
    QvRegistry.get_or_emplace<QvCharacterComponent>(arm).entity = owner;

    QvTest::LogCapture log;
    kind()._updateDefaultCharacters(solver);
    // Copied, because the second call replaces the list while the old entity is still needed for
    // the check that it is gone.
    const std::vector<QvEntity> first = QvRegistry.get<QvDefaultCharactersComponent>(solver).entities;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(Scene::getName(first[0]), "hip_defaultCharacter");
    EXPECT_TRUE(Scene::isInternal(first[0]));
    EXPECT_TRUE(Scene::isMemberOf(first[0], solver));
    EXPECT_EQ(QvRegistry.get<QvRootComponent>(first[0]).entity, hip);
    // The hip and its leg.
    EXPECT_EQ(Scene::findMembers(first[0], kMarker).size(), 2u);
    EXPECT_TRUE(log.logged("has no children"));
    EXPECT_TRUE(log.logged("was already part of a character"));

    kind()._updateDefaultCharacters(solver);
    EXPECT_FALSE(QvRegistry.valid(first[0]));
    // One again and not two: the second call rebuilds the list instead of adding to it.
    EXPECT_EQ(QvRegistry.get<QvDefaultCharactersComponent>(solver).entities.size(), 1u);
}

} // namespace
