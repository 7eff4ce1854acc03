// Hostile property values, as a careless host or script writes them, in a scene with every kind that feeds the
// physics: a solver with a floor, two jointed markers in a group, a pin and a distance constraint, an environment and
// a breakable cluster. Whatever one property holds (not a number, infinite or merely enormous), 60 stepped frames
// leave every simulated pose and velocity finite, in the world and in the samples, and a rejected value is reported
// once, not once per frame. A marker that two solvers share is simulated by one of them.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/physics_system.h"
#include "records/cluster.h"
#include "records/packed_buffer.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"

#include "qvtest/clock_host.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"
#include "qvtest/meshes.h"

#include <quorvel/host_interface.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

QvTest::ClockHost& host() {
    return QvTest::clockHost();
}

QV_TEST_START_CORE(&host());

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(const Vector3d& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool finite(const Matrix4d& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

// The entities of the scene, by the role a row names.
struct Scene5 {
    QvEntity solver{QvNull};
    QvEntity group{QvNull};
    QvEntity upper{QvNull};
    QvEntity lower{QvNull};
    QvEntity pin{QvNull};
    QvEntity rod{QvNull};
    QvEntity ground{QvNull};
    QvEntity cluster{QvNull};
};

enum class Role { kSolver, kGroup, kUpper, kLower, kPin, kRod, kGround, kCluster };

QvEntity entityOf(const Scene5& scene, Role role) {
    switch (role) {
    case Role::kSolver:
        return scene.solver;
    case Role::kGroup:
        return scene.group;
    case Role::kUpper:
        return scene.upper;
    case Role::kLower:
        return scene.lower;
    case Role::kPin:
        return scene.pin;
    case Role::kRod:
        return scene.rod;
    case Role::kGround:
        return scene.ground;
    case Role::kCluster:
        return scene.cluster;
    }
    return QvNull;
}

Scene5 build() {
    Scene5 scene;
    host().setPlaybackRate(60);
    host().setPlaybackRange(0, 300, 0, 300);
    scene.solver = Scene::create(kSolver, "solver");
    host().setBoolean(scene.solver, "floorEnabled", true, false);
    host().setInteger(scene.solver, "substeps", 2, false);

    scene.group = Scene::create(kGroup, "group");
    Scene::assign(scene.group, scene.solver);
    scene.upper = Scene::create(kMarker, "upper");
    scene.lower = Scene::create(kMarker, "lower");
    const double heights[] = {60.0, 40.0};
    const QvEntity markers[] = {scene.upper, scene.lower};
    for (int i = 0; i < 2; ++i) {
        const QvEntity marker = markers[i];
        Scene::assign(marker, scene.solver);
        Scene::assign(marker, scene.group);
        const Matrix4d pose = Matrix4d::translation({0, heights[i], 0});
        host().setMatrix(marker, "inputMatrix", pose, false);
        host().setField(marker, "shapeType", "Box", false);
        host().setLinear3(marker, "shapeExtents", {8, 8, 8}, false);
        host().setField(marker, "inputType", "Simulated", false);
    }
    Scene::setParent(scene.lower, scene.upper);

    scene.pin = Scene::create(kPinConstraint, "pin");
    Scene::assign(scene.pin, scene.solver);
    Scene::connect(scene.lower, "startState", scene.pin, "childMarker");
    scene.rod = Scene::create(kDistanceConstraint, "rod");
    Scene::assign(scene.rod, scene.solver);
    Scene::connect(scene.upper, "startState", scene.rod, "parentMarker");
    Scene::connect(scene.lower, "startState", scene.rod, "childMarker");

    scene.ground = Scene::create(kEnvironment, "ground");
    Scene::assign(scene.ground, scene.solver);
    QvMesh slab;
    QvTest::addCube(slab, {-100, -10, -100}, 200);
    host().setMesh(scene.ground, "inputGeometry", slab, false);

    scene.cluster = Scene::create(kCluster, "cluster");
    Scene::assign(scene.cluster, scene.solver);
    QvMesh cubes;
    QvTest::addCube(cubes, {40, 5, 0}, 10);
    QvTest::addCube(cubes, {50, 5, 0}, 10);
    host().setMesh(scene.cluster, "inputMesh", cubes, false);
    host().setScalar(scene.cluster, "glueStrength", 10.0, false);
    Scene::setCurrentScene(scene.solver);
    return scene;
}

// What a row writes: the one property, from the hostile number v.
using Write = std::function<void(QvEntity, const std::string&, double)>;

void scalar(QvEntity e, const std::string& name, double v) {
    host().setScalar(e, name, v, false);
}
void linear(QvEntity e, const std::string& name, double v) {
    host().setLinear(e, name, v, false);
}
void linear3(QvEntity e, const std::string& name, double v) {
    host().setLinear3(e, name, {v, 1.0, v}, false);
}
void scalar3(QvEntity e, const std::string& name, double v) {
    host().setScalar3(e, name, {v, 1.0, v}, false);
}
void angular3(QvEntity e, const std::string& name, double v) {
    host().setAngular3(e, name, QvEulerRotation{v, 0.5, v}, false);
}
// The translation of the entity's current matrix.
void moved(QvEntity e, const std::string& name, double v) {
    Matrix4d m = host().getMatrix(e, name);
    m[3] = {v, m[3].y(), v, 1.0};
    host().setMatrix(e, name, m, false);
}
// Every element of the basis.
void basis(QvEntity e, const std::string& name, double v) {
    Matrix4d m = host().getMatrix(e, name);
    for (int c = 0; c < 3; ++c)
        m[c] = {v, v, v, 0.0};
    host().setMatrix(e, name, m, false);
}
// One axis of the basis scaled by v.
void axis(QvEntity e, const std::string& name, double v) {
    Matrix4d m = host().getMatrix(e, name);
    m[1] = {m[1].x() * v, m[1].y() * v, m[1].z() * v, 0.0};
    host().setMatrix(e, name, m, false);
}

struct Row {
    const char* cause;
    Role role;
    const char* property;
    Write write;
    std::vector<double> values{kNaN, kInf, -kInf, 1e30, -1e30};
};

class HostileValues : public ::testing::Test {
protected:
    void TearDown() override { Scene::clear(); }

    void computeAt(int frame) const {
        host().setAbsoluteFrame(frame);
        Scene::compute(scene.solver, "startState");
    }

    // Every pose and velocity the world, the simulation sample and the output hold at the frame.
    void expectFinite(int frame, const std::string& what) const {
        for (const QvEntity marker : {scene.upper, scene.lower})
            EXPECT_TRUE(finite(BulletSystem::getMatrix(marker))) << what << " frame " << frame;
        const auto simulated = QvRegistry.get<QvSimulationBufferComponent>(scene.solver).at(std::uint64_t(frame));
        const auto output = QvRegistry.get<QvOutputBufferComponent>(scene.solver).at(std::uint64_t(frame));
        ASSERT_TRUE(simulated && output) << what;
        // The scene is simulated: both markers and the cluster's two pieces are in the sample.
        EXPECT_TRUE(simulated->transforms.count(scene.upper) && simulated->transforms.count(scene.lower)) << what;
        const auto pieces = simulated->clusterTransforms.find(scene.cluster);
        EXPECT_TRUE(pieces != simulated->clusterTransforms.end() && pieces->second.pieceTransforms.size() == 2) << what;
        for (const auto& [entity, record] : simulated->transforms) {
            EXPECT_TRUE(finite(record.matrix)) << what << " frame " << frame;
            EXPECT_TRUE(finite(record.linearVelocity)) << what << " frame " << frame;
            EXPECT_TRUE(finite(record.angularVelocity)) << what << " frame " << frame;
        }
        for (const auto& [entity, record] : output->transforms)
            EXPECT_TRUE(finite(record.matrix)) << what << " frame " << frame;
        for (const auto* sample : {&simulated->clusterTransforms, &output->clusterTransforms})
            for (const auto& [entity, pieces] : *sample)
                for (const auto& piece : pieces.pieceTransforms) {
                    EXPECT_TRUE(finite(piece.matrix)) << what << " cluster frame " << frame;
                    EXPECT_TRUE(finite(piece.linearVelocity)) << what << " cluster frame " << frame;
                }
    }

    Scene5 scene;
};

TEST_F(HostileValues, NoHostileValueMakesAPoseOrVelocityNonFinite) {
    const std::vector<Row> rows = {
        // The pose a body is made from.
        {"pose", Role::kUpper, "inputMatrix", moved},
        {"pose", Role::kLower, "originMatrix", moved},
        {"pose", Role::kUpper, "inputMatrix", basis, {kNaN, kInf, 1e30, 0.0, 1e-310}},
        {"pose", Role::kLower, "inputMatrix", axis, {kNaN, kInf, 1e30, 0.0, 1e-310}},
        {"pose", Role::kUpper, "originMatrix", basis, {kNaN, kInf, 0.0, 1e-310}},
        {"pose", Role::kSolver, "inputMatrix", moved},
        {"pose", Role::kSolver, "inputMatrix", basis, {kNaN, kInf, 0.0}},
        // Joint frames, pivots and pin targets.
        {"frame", Role::kLower, "parentFrame", moved},
        {"frame", Role::kLower, "childFrame", basis, {kNaN, kInf, 0.0}},
        {"frame", Role::kLower, "rotatePivot", linear3},
        {"frame", Role::kPin, "targetMatrix", moved},
        {"frame", Role::kPin, "targetMatrix", basis, {kNaN, kInf, 0.0}},
        {"frame", Role::kRod, "parentOffset", linear3},
        {"frame", Role::kRod, "childOffset", linear3},
        // Drive and limit gains.
        {"gain", Role::kSolver, "linearDriveStiffness", scalar},
        {"gain", Role::kSolver, "angularDriveDamping", scalar},
        {"gain", Role::kSolver, "angularLimitStiffness", scalar},
        {"gain", Role::kSolver, "linearConstraintStiffness", scalar},
        {"gain", Role::kLower, "angularStiffness", scalar},
        {"gain", Role::kLower, "linearDampingRatio", scalar},
        {"gain", Role::kLower, "limitStiffness", scalar},
        {"gain", Role::kGroup, "angularStiffness", scalar},
        {"gain", Role::kGroup, "linearDampingRatio", scalar},
        {"gain", Role::kPin, "linearStiffness", scalar},
        {"gain", Role::kPin, "angularDampingRatio", scalar},
        {"gain", Role::kRod, "stiffness", scalar},
        // Contact materials.
        {"contact", Role::kSolver, "contactStiffness", scalar},
        {"contact", Role::kSolver, "floorDamping", scalar},
        {"contact", Role::kSolver, "floorStiffness", scalar},
        {"contact", Role::kLower, "contactStiffness", scalar},
        {"contact", Role::kLower, "friction", scalar, {kNaN, kInf, -kInf, 1e30, -1e30, -1e9}},
        {"contact", Role::kLower, "restitution", scalar, {kNaN, kInf, -kInf, 1e30, -1e30, -1e9}},
        {"contact", Role::kGround, "restitution", scalar},
        {"contact", Role::kCluster, "friction", scalar},
        {"contact", Role::kCluster, "contactStiffness", scalar},
        // Shape sizes, offsets, rotations and densities.
        {"shape", Role::kLower, "shapeExtents", linear3},
        {"shape", Role::kLower, "shapeOffset", linear3},
        {"shape", Role::kLower, "shapeRotation", angular3},
        {"shape", Role::kUpper, "densityCustom", scalar},
        {"shape", Role::kUpper, "mass", scalar},
        {"shape", Role::kUpper, "centerOfMass", scalar3},
        // Time and space.
        {"time", Role::kSolver, "timeMultiplier", scalar},
        {"time", Role::kSolver, "sceneScale", scalar, {kNaN, kInf, 1e30, 1e9}},
        {"time", Role::kSolver, "gravity", linear3},
        {"time", Role::kRod, "scale", scalar},
        {"time", Role::kRod, "maximum", scalar},
        {"time", Role::kSolver, "floorHeight", linear},
        {"shape", Role::kUpper, "shapeRadius", linear},
        // A cluster's placement.
        {"placement", Role::kCluster, "inputMatrix", moved},
        {"placement", Role::kCluster, "inputMatrix", basis, {kNaN, kInf, 0.0}},
    };
    for (const Row& row : rows) {
        for (const double value : row.values) {
            std::ostringstream what;
            what << row.cause << ": " << int(row.role) << "." << row.property << " = " << value;
            SCOPED_TRACE(what.str());
            scene = build();
            row.write(entityOf(scene, row.role), row.property, value);
            computeAt(0);
            for (int frame = 1; frame <= 60; ++frame) {
                computeAt(frame);
                if (frame == 1 || frame == 60)
                    expectFinite(frame, what.str());
            }
            Scene::clear();
        }
    }
}

// A marker assigned to two solvers has one body, in the first solver it feeds, which is also where its matrix is
// read: the second solver, built after it, simulates without it instead of taking it over. Once the first solver
// is gone the marker's first solver is the other, which makes its body when it starts again.
TEST_F(HostileValues, AMarkerInTwoSolversIsSimulatedByTheFirst) {
    host().setPlaybackRate(60);
    host().setPlaybackRange(0, 300, 0, 300);
    const QvEntity first = Scene::create(kSolver, "earlier");
    const QvEntity second = Scene::create(kSolver, "later");
    // Only the second solver would let the marker fall.
    host().setLinear3(first, "gravity", {0, 0, 0}, false);
    const QvEntity marker = Scene::create(kMarker, "shared");
    Scene::assign(marker, first);
    Scene::assign(marker, second);
    const Matrix4d pose = Matrix4d::translation({0, 100, 0});
    host().setMatrix(marker, "inputMatrix", pose, false);
    host().setField(marker, "inputType", "Simulated", false);
    const auto run = [&](std::initializer_list<QvEntity> solvers, int from, int to) {
        for (int frame = from; frame <= to; ++frame) {
            host().setAbsoluteFrame(frame);
            for (const QvEntity solver : solvers)
                Scene::compute(solver, "startState");
        }
    };
    QvTest::LogCapture log;
    run({first, second}, 0, 30);
    QvStatus status = kSuccess;
    EXPECT_NEAR(PhysicsSystem::getMatrix(marker, &status).translation().y(), 100.0, 1e-3);
    EXPECT_EQ(status, kSuccess);
    EXPECT_TRUE(log.logged("shared has its body in earlier, the first solver it feeds; later simulates without it"))
        << log.lines.str();

    Scene::destroyNow(first);
    run({second}, 0, 30);
    EXPECT_LT(PhysicsSystem::getMatrix(marker, &status).translation().y(), 90.0);
    EXPECT_EQ(status, kSuccess);
}

} // namespace
