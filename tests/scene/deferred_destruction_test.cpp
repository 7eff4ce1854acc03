// Memory that destruction must give back without a frame step. Members of a solver at simulation frame 0 wait for
// the solver's collection only while its simulation holds them; nothing collects them before the solver's frame
// step exists, so they go at once. And creating and destroying entities between two frame steps leaves nothing
// queued for the next one: the ids of nodes that came and went are not kept for a report nobody will read.
#include "records/destroy.h"
#include "records/solver.h"
#include "scene/connections.h"
#include "scene/destruction.h"
#include "scene_world.h"

#include <gtest/gtest.h>

using namespace Quorvel;

namespace {

class DeferredDestruction : public SceneTest::World {
protected:
    // The cases replace the hold the core registers; it comes back afterwards.
    void SetUp() override {
        World::SetUp();
        if (const auto* registered = QvGlobals->ctx().find<QvSimulationHold>())
            registered_ = *registered;
    }
    void TearDown() override {
        QvGlobals->ctx().insert_or_assign<QvSimulationHold>(registered_);
        World::TearDown();
    }
    QvSimulationHold registered_;

    // A solver that never computed a frame, as every solver is before the solver's frame step runs.
    QvEntity solverAtFrameZero() {
        const QvEntity solver = make(kSolver, "solver");
        QvRegistry.get<QvTimeComponent>(solver).simulationFrame = 0;
        return solver;
    }

    static QvEntity heldMember;
};

QvEntity DeferredDestruction::heldMember = QvNull;

TEST_F(DeferredDestruction, MembersGoAtOnceUnlessTheSimulationHoldsThem) {
    const struct {
        const char* what;
        bool holdRegistered;
        bool holdsTheMember;
        bool waits;
    } cases[] = {
        {"no simulation registered", false, false, false},
        {"simulation holding another member", true, false, false},
        {"simulation holding this member", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QvGlobals->ctx().erase<QvSimulationHold>();
        if (c.holdRegistered)
            QvGlobals->ctx().emplace<QvSimulationHold>(
                +[](QvEntity, QvEntity member) { return member == DeferredDestruction::heldMember; });
        const QvEntity solver = solverAtFrameZero();
        const QvEntity marker = make(kMarker, "marker");
        Scene::assign(marker, solver);
        heldMember = c.holdsTheMember ? marker : QvNull;

        EXPECT_EQ(Scene::destroy(marker), kSuccess);

        EXPECT_EQ(QvRegistry.valid(marker), c.waits);
        EXPECT_EQ(QvRegistry.try_get<QvDestroyComponent>(marker) != nullptr, c.waits);
        Scene::destroyNow(marker);
        Scene::destroyNow(solver);
    }
}

TEST_F(DeferredDestruction, RoundsOfDestroyedMembersGiveTheirEntitiesBack) {
    const QvEntity solver = solverAtFrameZero();
    const std::size_t before = QvRegistry.alive();
    for (int round = 0; round < 5; ++round) {
        std::vector<QvEntity> markers;
        for (int i = 0; i < 100; ++i) {
            markers.push_back(make(kMarker, "marker"));
            Scene::assign(markers.back(), solver);
        }
        for (const QvEntity marker : markers)
            Scene::destroy(marker);
        ASSERT_EQ(QvRegistry.alive(), before) << "round " << round;
    }
}

TEST_F(DeferredDestruction, CreatingAndDestroyingWithoutAFrameStepQueuesNothing) {
    auto cycle = [this] {
        const QvEntity marker = make(kMarker, "marker");
        Scene::destroy(marker);
    };
    cycle();
    const std::size_t pendingAfterOne = dependencyGraph().getPendingDirty().size();
    const std::size_t scenePendingAfterOne = sceneGraph().getPendingDirty().size();
    for (int i = 0; i < 200; ++i)
        cycle();

    EXPECT_EQ(dependencyGraph().getPendingDirty().size(), pendingAfterOne);
    EXPECT_EQ(sceneGraph().getPendingDirty().size(), scenePendingAfterOne);
}

} // namespace

// The core registers what solvers' simulations hold when it starts, before any solver has computed a frame, so a
// member marked for destruction before the first frame waits for its solver like any other.
TEST_F(DeferredDestruction, TheCoreRegistersTheSimulationHoldAtStartUp) {
    ASSERT_NE(registered_.holds, nullptr);
    const QvEntity solver = solverAtFrameZero();
    const QvEntity marker = make(kMarker, "marker");
    Scene::assign(marker, solver);
    EXPECT_FALSE(registered_.holds(solver, marker)) << "a solver with no simulation recorded holds nothing";
}
