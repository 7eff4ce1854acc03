// The facade's routing by solver type, mode and enabled state, and its reads of entities that have no body.
#include "physics/physics_system.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/physics_world.h"
#include "physics/multibody/com_system_state.h"
#include "records/physics_handles.h"
#include "records/solver.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

using namespace Quorvel;

QV_TEST_START_CORE();

namespace {

bool hasWorld(QvEntity solver) {
    return QvRegistry.get<PhysicsScene>(solver).world != nullptr;
}

float worldGravity(QvEntity solver) {
    return QvRegistry.get<PhysicsScene>(solver).world->dynamics().getGravity().length();
}

} // namespace

TEST(PhysicsFacade, SolverTypesReachTheBackendAsTheirRoutingSays) {
    struct Case {
        QvSolverType type;
        bool enabled;
        bool rebuilt;
        bool warned;
        bool stepped;
    };
    const Case cases[] = {
        {QvSolverType::kTGS, true, true, false, true},
        {QvSolverType::kPGS, true, true, false, true},
        {QvSolverType::kJolt, true, false, true, false},
        {QvSolverType::kWBC, true, false, false, false},
        {QvSolverType::kNoSimulation, false, true, false, false},
    };
    for (const Case& c : cases) {
        QvTest::BareSolver scene;
        auto& settings = QvRegistry.get<QvSolverComponent>(scene.solver);
        settings.solverType = std::int16_t(c.type);
        settings.enabled = c.enabled;
        QvRegistry.get<QvNewSceneComponent>(scene.solver).value = true;
        settings.gravity = {0.0, -982.0, 0.0};
        PhysicsSystem::simulate(scene.solver, 1);
        EXPECT_FALSE(QvRegistry.get<QvNewSceneComponent>(scene.solver).value) << int(c.type);
        EXPECT_EQ(hasWorld(scene.solver), c.rebuilt) << int(c.type);
        // A stepped world has taken the solver's gravity.
        EXPECT_EQ(hasWorld(scene.solver) && worldGravity(scene.solver) != 0.0f, c.stepped) << int(c.type);

        QvRegistry.emplace<QvComSystem>(scene.solver).needsReset = false;
        const QvEntity marker = scene.marker({}, QvTest::sphereShape(1));
        // Before its world exists the backend has no body to rebuild and says nothing (the world's build makes them
        // all), so every solver gets its world here.
        if (!hasWorld(scene.solver))
            BulletSystem::reset(scene.solver);
        QvTest::LogCapture log;
        PhysicsSystem::updateRigid(marker, scene.solver);
        EXPECT_EQ(log.warnings.str() == "updateRigid not yet implemented for Jolt\n", c.warned) << log.warnings.str();
        // The backend gives the marker a body, or says why it could not.
        const bool reached = QvRegistry.get<PhysicsBody>(marker).world != nullptr || log.logged("Dynamic rigid for");
        EXPECT_EQ(reached, !c.warned) << int(c.type);
        EXPECT_TRUE(QvRegistry.get<QvComSystem>(scene.solver).needsReset) << "warned or not";
    }
}

TEST(PhysicsFacade, BodyReadsOfEntitiesThatAreNoBodiesFail) {
    QvTest::BareSolver scene;
    QvStatus status = kSuccess;
    EXPECT_EQ(PhysicsSystem::getMass(scene.solver, &status), 0.0);
    EXPECT_EQ(status, kFailure);
    status = kSuccess;
    EXPECT_EQ(PhysicsSystem::getMatrix(scene.solver, &status), Math::Matrix4<double>{});
    EXPECT_EQ(status, kFailure);
    // A marker that feeds no solver: identity, status untouched.
    const QvEntity marker = scene.marker({}, QvTest::sphereShape(1));
    status = kSuccess;
    EXPECT_EQ(PhysicsSystem::getMatrix(marker, &status), Math::Matrix4<double>{});
    EXPECT_EQ(status, kSuccess);
    EXPECT_TRUE(PhysicsSystem::isKinematic(marker));
}
