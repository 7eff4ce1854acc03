// quorvelc.physics and quorvelc.animation against the entry points they forward to: two solvers of the same scene,
// one stepped by a script and one by the host through the C interface, give the same poses frame after frame, and
// what each reads of a body, of the evaluated animation and of the manipulator requests is what the entry point
// gives. None of it is a stand-in any more.
#include <quorvel/quorvel.h>

#include "qvtest/clock_host.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

// No test below starts a core or makes a host: the clock host is handed over here, and the tests
// reach the host through QvGetHostInterface().
QV_TEST_START_CORE(&QvTest::clockHost());

Quorvel::Host::Interface& host() {
    return *QvGetHostInterface();
}

// Only text comes back, so numbers go through repr() in Python and std::stod here. repr() gives
// enough digits to restore the same double, so the comparisons need no tolerance. An expression
// that raises gives an empty string, on which std::stod throws instead of reading a zero.
std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

// A box dropped onto the solver's floor and a sphere beside it, both simulated.
struct Scene {
    QvEntity solver{QvNull};
    std::vector<QvEntity> markers;
};

// Uses the same calls and values for each name, so two scenes differ only in their names and in
// how a test steps them. The tests rely on the marker order: 0 is the box, 1 the sphere.
Scene makeScene(const std::string& name) {
    Scene scene;
    scene.solver = QvSceneCreate(kSolver, name, QvNull);
    host().setBoolean(scene.solver, "floorEnabled", true, false);
    host().setInteger(scene.solver, "substeps", 4, false);
    const struct {
        const char* shape;
        Vector3d at;
    } bodies[] = {{"Box", {0, 60, 0}}, {"Sphere", {40, 25, 10}}};
    for (const auto& body : bodies) {
        const QvEntity marker = QvSceneCreate(kMarker, name + body.shape, QvNull);
        QvSceneAssign(marker, scene.solver);
        // The position ends up in column 3, so pose[3][1] is the height, 60 for the box. The turn
        // of 0.4 radians puts unlike values off the diagonal, so rows and columns swapped on the
        // way to Python would show.
        const Matrix4d pose = Matrix4d::translation(body.at) * Matrix4d::rotationZ(Quorvel::Math::Rad<double>(0.4));
        host().setMatrix(marker, "inputMatrix", pose, false);
        host().setMatrix(marker, "restMatrix", pose, false);
        host().setField(marker, "shapeType", body.shape, false);
        host().setField(marker, "inputType", "Simulated", false);
        scene.markers.push_back(marker);
    }
    // The frame goes back to 0 before startState is computed, so a second scene starts from the
    // same frame as the first.
    host().setAbsoluteFrame(0);
    QvCompute(scene.solver, "startState");
    return scene;
}

std::string entityText(QvEntity entity) {
    return std::to_string(static_cast<std::uint32_t>(entity));
}

// A name added here also needs a call in the last test's script: a count of zero proves nothing
// about a function that was never called.
const char* const kReplaced[] = {
    "quorvelc.physics.reset",          "quorvelc.physics.restore",         "quorvelc.physics.simulate",
    "quorvelc.physics.fetch",          "quorvelc.physics.isKinematic",     "quorvelc.physics.getMass",
    "quorvelc.physics.getAngularMass", "quorvelc.physics.snapToAnimation", "quorvelc.physics.raycast",
    "quorvelc.physics.getMatrix",      "quorvelc.physics.getCenterOfMass", "quorvelc.animation.getMatrix",
    "quorvelc.animation.evaluate",     "quorvelc.manipulatorEnter",        "quorvelc.manipulatorExit",
};

class PythonPhysics : public ::testing::Test {
protected:
    void SetUp() override {
        host().setPlaybackRate(60);
        host().setPlaybackRange(0, 200, 0, 200);
        // The tests' expressions use the short names qv, p and a. As an ASSERT in SetUp, a failed
        // import keeps the test body from running.
        ASSERT_EQ(QvExecutePython("import quorvelc as qv\nfrom quorvelc import physics as p, animation as a\n"),
                  kSuccess);
    }
    void TearDown() override { QvSceneClear(); }
};

// Both solvers exist at the same time and advance in turn, with all sixteen entries of each body's
// pose compared after every frame.
TEST_F(PythonPhysics, AScriptSteppingASolverGetsTheHostsPoses) {
    const Scene byHost = makeScene("host");
    const Scene byScript = makeScene("script");
    ASSERT_EQ(QvPhysicsReset(byHost.solver), kSuccess);
    // Python's "is" asks for the status member itself: a binding that returned a plain 0 would
    // fail here.
    ASSERT_EQ(eval("p.reset(" + entityText(byScript.solver) + ") is qv.kSuccess"), "True");
    const Matrix4d start = QvPhysicsGetMatrix(byHost.markers[0], nullptr);
    // step() stays in the main globals for the loop to call. Its asserts raise on a bad status,
    // which makes the QvExecutePython call in the loop fail. Poses are read only after fetch, as
    // on the host's side.
    ASSERT_EQ(QvExecutePython("script_solver = qv.types.Entity(" + entityText(byScript.solver) +
                              ")\n"
                              "script_bodies = [qv.types.Entity(" +
                              entityText(byScript.markers[0]) + "), qv.types.Entity(" +
                              entityText(byScript.markers[1]) +
                              ")]\n"
                              "def step(frame):\n"
                              "    assert p.simulate(script_solver, frame) == qv.kSuccess\n"
                              "    assert p.fetch(script_solver, frame) == qv.kSuccess\n"
                              "    return [p.getMatrix(body) for body in script_bodies]\n"),
              kSuccess);
    for (int frame = 1; frame <= 90; ++frame) {
        ASSERT_EQ(QvPhysicsSimulate(byHost.solver, frame), kSuccess);
        ASSERT_EQ(QvPhysicsFetch(byHost.solver, frame), kSuccess);
        ASSERT_EQ(QvExecutePython("poses = step(" + std::to_string(frame) + ")"), kSuccess) << frame;
        for (std::size_t body = 0; body < byHost.markers.size(); ++body) {
            const Matrix4d expected = QvPhysicsGetMatrix(byHost.markers[body], nullptr);
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row)
                    ASSERT_EQ(std::stod(eval("repr(poses[" + std::to_string(body) + "][" + std::to_string(column) +
                                             "][" + std::to_string(row) + "])")),
                              expected[column][row])
                        << "frame " << frame << ", body " << body << ", column " << column << ", row " << row;
        }
    }
    // The box fell: the comparison above was of moving bodies.
    EXPECT_LT(QvPhysicsGetMatrix(byHost.markers[0], nullptr)[3][1], start[3][1] - 10.0);
}

// Each read against its entry point, on a body, on the solver and on an entity without a body.
TEST_F(PythonPhysics, ReadsGiveWhatTheEntryPointsGive) {
    const Scene scene = makeScene("reads");
    QvPhysicsReset(scene.solver);
    QvPhysicsSimulate(scene.solver, 1);
    const std::string box = "qv.types.Entity(" + entityText(scene.markers[0]) + ")";
    const std::string solver = "qv.types.Entity(" + entityText(scene.solver) + ")";
    // The solver and the null entity have no body, yet the binding must answer for them with
    // whatever the entry point gives; raising would leave std::stod with empty text.
    for (const QvEntity entity : {scene.markers[0], scene.markers[1], scene.solver, QvEntity{QvNull}}) {
        const std::string e = "qv.types.Entity(" + entityText(entity) + ")";
        EXPECT_EQ(std::stod(eval("repr(p.getMass(" + e + "))")), QvPhysicsGetMass(entity));
        EXPECT_EQ(eval("p.isKinematic(" + e + ")"), QvPhysicsIsKinematic(entity) ? "True" : "False");
        // The Python calls leave out the second argument, so leaving it out must mean the same as
        // nullptr.
        const Vector3d centre = QvPhysicsGetCenterOfMass(entity, nullptr);
        const Vector3d inertia = QvPhysicsGetAngularMass(entity);
        for (int axis = 0; axis < 3; ++axis) {
            const std::string index = "[" + std::to_string(axis) + "]";
            EXPECT_EQ(std::stod(eval("repr(p.getCenterOfMass(" + e + ")" + index + ")")), centre[axis]);
            EXPECT_EQ(std::stod(eval("repr(p.getAngularMass(" + e + ")" + index + ")")), inertia[axis]);
        }
    }
    // Without this, masses of zero on both sides would pass the loop above.
    EXPECT_GT(QvPhysicsGetMass(scene.markers[0]), 0.0);
    // Straight down from height 200 over x 0, z 0, where the box was placed at height 60. The hit
    // must not be null, or two rays that both miss would compare equal.
    const QvRaycastHit hit = QvPhysicsRaycast(scene.solver, Vector3d(0, 200, 0), Vector3d(0, -1, 0));
    ASSERT_NE(hit.entity, QvEntity{QvNull});
    EXPECT_EQ(eval("int(p.raycast(" + solver + ", qv.types.Vector(0, 200, 0), qv.types.Vector(0, -1, 0)).entity)"),
              entityText(hit.entity));
    EXPECT_EQ(eval("p.snapToAnimation(" + solver + ") is qv.kSuccess"), "True");
    EXPECT_EQ(eval("p.restore(" + solver + ", 1) is qv.kSuccess"), "True");
    // The two sides come from separate calls, so the matrices must compare by value and not by
    // identity.
    EXPECT_EQ(eval("p.getMatrix(" + box + ") == p.getMatrix(" + box + ")"), "True");
}

TEST_F(PythonPhysics, AnimationReadsGiveWhatTheEntryPointsGive) {
    const Scene scene = makeScene("animated");
    std::vector<QvEntity> entities;
    std::vector<Matrix4d> matrices;
    // The two vectors run in parallel, matrices[i] belonging to entities[i], while Python gets one
    // mapping keyed by entity. The lookup below uses a freshly built Entity, so the keys must hash
    // and compare by value.
    const QvStatus evaluated = QvAnimationEvaluate(scene.solver, 0, entities, matrices);
    ASSERT_EQ(QvExecutePython("posed = a.evaluate(qv.types.Entity(" + entityText(scene.solver) + "), 0)"), kSuccess);
    EXPECT_EQ(eval("len(posed)"), std::to_string(entities.size())) << evaluated;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const std::string key = "posed[qv.types.Entity(" + entityText(entities[i]) + ")]";
        EXPECT_EQ(std::stod(eval("repr(" + key + "[3][1])")), matrices[i][3][1]);
    }
    for (const QvEntity marker : scene.markers) {
        const Matrix4d expected = QvAnimationGetMatrix(marker, scene.solver);
        const std::string call = "a.getMatrix(qv.types.Entity(" + entityText(marker) + "), qv.types.Entity(" +
                                 entityText(scene.solver) + "))";
        // Each pass compares a diagonal entry plus a position entry: column 1 takes [1][1] +
        // [3][1], column 3 wraps round to [3][3] + [3][0]. Both sides add the same two doubles, so
        // the sums can be compared exactly.
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(std::stod(eval("repr(" + call + "[" + std::to_string(column) + "][" + std::to_string(column) +
                                     "] + " + call + "[3][" + std::to_string(column % 3) + "])")),
                      expected[column][column] + expected[3][column % 3]);
    }
}

TEST_F(PythonPhysics, ManipulatorRequestsAnswerAsTheEntryPoints) {
    // The pairs overlap: enter is called twice running and then exit twice, and each of the four
    // must succeed.
    EXPECT_EQ(eval("qv.manipulatorEnter() is qv.kSuccess"), "True");
    EXPECT_EQ(QvManipulatorEnter(), kSuccess);
    EXPECT_EQ(eval("qv.manipulatorExit() is qv.kSuccess"), "True");
    EXPECT_EQ(QvManipulatorExit(), kSuccess);
}

// Last, after every function above ran: none of them reached a stand-in.
TEST_F(PythonPhysics, NoReplacedFunctionIsAStandIn) {
    // Calls each name in kReplaced once with entity 0, so the counts mean something even when this
    // test runs alone. The results are ignored, but an exception from one call fails the run.
    ASSERT_EQ(QvExecutePython("e = qv.types.Entity(0)\n"
                              "p.reset(e); p.restore(e, 1); p.simulate(e, 1); p.fetch(e, 1); p.isKinematic(e)\n"
                              "p.getMass(e); p.getAngularMass(e); p.snapToAnimation(e); p.getMatrix(e)\n"
                              "p.raycast(e, qv.types.Vector(0, 0, 0), qv.types.Vector(0, 1, 0)); p.getCenterOfMass(e)\n"
                              "a.getMatrix(e, e); a.evaluate(e, 0); qv.manipulatorEnter(); qv.manipulatorExit()\n"),
              kSuccess);
    for (const char* name : kReplaced)
        EXPECT_EQ(QvStandInCalls(name), 0u) << name;
}

} // namespace
