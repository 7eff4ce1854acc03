// quorvelc.fn's live-physics classes from a script: the neutral results of empty handles and of handles whose world
// was rebuilt, the positional-only and strict-bool parameters, the defaults that animate, freeze and set every
// drive, the drive's single-precision constructor, and the ray query with the shape descriptions' constructors.
#include <quorvel/quorvel.h>

#include "qvtest/clock_host.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

// A C++ scene of one solver and two boxes is handed to Python as entity numbers, and each test
// then evaluates a table of Python expressions and compares their text. The physics object is made
// from the solver, while the links and joints it hands out belong to the world that exists at that
// moment. Resetting the physics or going back to the start frame replaces that world, which is
// what the last two tests rely on. Many expressions change the world as they are evaluated, so
// their order in a table counts.
QV_TEST_START_CORE(&QvTest::clockHost());

Quorvel::Host::Interface& host() {
    return *QvGetHostInterface();
}

std::string eval(const std::string& expression) {
    return QvEvalPython("", expression);
}

// The unsigned 32-bit form gives plain digits that can be pasted into the script as the argument
// of Entity.
std::string entityText(QvEntity entity) {
    return std::to_string(static_cast<std::uint32_t>(entity));
}

// A solver with two simulated boxes, its world built.
struct Scene {
    QvEntity solver{QvNull};
    QvEntity a{QvNull};
    QvEntity b{QvNull};
};

Scene makeScene() {
    Scene scene;
    scene.solver = QvSceneCreate(kSolver, "solver", QvNull);
    // The addresses let the loop store each new marker in its named member of the result.
    QvEntity* markers[] = {&scene.a, &scene.b};
    for (int i = 0; i < 2; ++i) {
        const QvEntity marker = QvSceneCreate(kMarker, "box" + std::to_string(i), QvNull);
        QvSceneAssign(marker, scene.solver);
        // The boxes stand at (0, 50, 0) and (30, 50, 0). The ray test aims at these x positions,
        // so moving the boxes means moving its rays too. Input and rest matrix get the same pose.
        const Matrix4d pose = Matrix4d::translation(Vector3d(30.0 * i, 50, 0));
        host().setMatrix(marker, "inputMatrix", pose, false);
        host().setMatrix(marker, "restMatrix", pose, false);
        host().setField(marker, "shapeType", "Box", false);
        host().setField(marker, "inputType", "Simulated", false);
        *markers[i] = marker;
    }
    // The start frame is set before the solver is computed and the world is built from it, so both
    // boxes begin at the poses given above.
    host().setAbsoluteFrame(0);
    QvCompute(scene.solver, "startState");
    QvPhysicsReset(scene.solver);
    return scene;
}

class PythonLivePhysics : public ::testing::Test {
protected:
    void SetUp() override {
        // The rate and range are set before the scene is made, because making it moves the host to
        // frame 0.
        host().setPlaybackRate(60);
        host().setPlaybackRange(0, 200, 0, 200);
        scene = makeScene();
        // The names defined here are used by all the tests' scripts. raises gives True only for
        // the expected kind of error and False when nothing is raised; an error of another kind
        // passes through and cannot be mistaken for a match.
        ASSERT_EQ(QvExecutePython("import quorvelc as qv\n"
                                  "from quorvelc import fn\n"
                                  "from quorvelc.types import Entity, Matrix, Vector\n"
                                  "solver = Entity(" +
                                  entityText(scene.solver) + ")\na = Entity(" + entityText(scene.a) + ")\nb = Entity(" +
                                  entityText(scene.b) +
                                  ")\n"
                                  "ph = fn.Physics(solver)\n"
                                  "def raises(call, kind=TypeError):\n"
                                  "    try:\n"
                                  "        call()\n"
                                  "    except kind:\n"
                                  "        return True\n"
                                  "    return False\n"),
                  kSuccess);
    }
    void TearDown() override { QvSceneClear(); }

    Scene scene;
};

// Each expression is evaluated and compared with the text Python gives for it.
void expectAll(const std::vector<std::pair<std::string, std::string>>& table) {
    for (const auto& [expression, expected] : table)
        EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(PythonLivePhysics, EmptyHandlesGiveTheNeutralResults) {
    // The solver is a valid entity but has no body of its own in the world, so asking for its link
    // or joints gives empty handles instead of raising. Through them, setters return kFailure,
    // numbers and vectors are zero, matrices are identity, the entity reads -1, and point queries
    // give None.
    ASSERT_EQ(QvExecutePython("link = ph.getLink(solver)\n"
                              "joint = ph.createJoint(solver)\n"
                              "rod = ph.createDistanceJoint(solver)\n"),
              kSuccess);
    expectAll({
        {"link.isValid()", "False"},
        {"isinstance(link, fn.PhysicsBase) and isinstance(joint, fn.PhysicsBase)", "True"},
        {"link.getPose() == Matrix()", "True"},
        {"link.addForce(Vector(1, 0, 0)) == qv.kFailure", "True"},
        {"link.setFrozen() == qv.kFailure", "True"},
        {"link.getLinearPosition() == Vector(0, 0, 0)", "True"},
        {"link.getAngularVelocity() == Vector(0, 0, 0)", "True"},
        {"link.getMass()", "0.0"},
        {"int(link.getEntity())", "-1"},
        {"link.getJoint().isValid()", "False"},
        {"link.getSurfacePoint(Vector(0, 100, 0), Vector(0, 0, 0)) is None", "True"},
        {"link.getNearestPoints(ph.getLink(a)) is None", "True"},
        {"link.isMasked() or link.isFrozen() or link.isKinematic()", "False"},
        {"joint.isValid()", "False"},
        {"joint.setEnabled(True) == qv.kFailure", "True"},
        {"joint.isEnabled() or joint.isCollisionEnabled()", "False"},
        {"joint.setAnimated() == qv.kFailure", "True"},
        {"joint.getDrive(fn.PhysicsDrive.kAll).stiffness", "0.0"},
        {"joint.getDrivePosition() == Matrix()", "True"},
        {"joint.getParent().isValid() or joint.getChild().isValid()", "False"},
        {"joint.setMotion(fn.PhysicsAxis.kX, qv.Motion.kLocked) == qv.kFailure", "True"},
        {"rod.getMaxDistance()", "0.0"},
        {"rod.setMaxDistance(3.0) == qv.kFailure", "True"},
        {"rod.getDistance()", "0.0"},
    });
}

TEST_F(PythonLivePhysics, ParametersArePositionalOnlyUnlessNamedAndFlagsStrict) {
    // The joint connects a to the parent b and starts disabled with collision on. The rows depend
    // on that start: setAnimated without an argument turns collision off, and setDrive without an
    // index reaches every drive, so kAll reads the stiffness 5.0 and kSLERP the damping 2.0 of
    // that one call. An integer 1 is refused where a bool is due, and a keyword is accepted only
    // where the parameter has a name, as in setFrozen(value=False).
    ASSERT_EQ(QvExecutePython("link = ph.getLink(a)\n"
                              "joint = ph.createJoint(a, parent=b)\n"),
              kSuccess);
    expectAll({
        {"link.isValid() and joint.isValid()", "True"},
        {"int(joint.getParent().getEntity()) == int(b)", "True"},
        {"joint.isEnabled()", "False"},
        {"joint.isCollisionEnabled()", "True"},
        {"raises(lambda: joint.setEnabled(enabled=True))", "True"},
        {"raises(lambda: joint.setEnabled(1))", "True"},
        {"raises(lambda: link.setKinematic(value=True))", "True"},
        {"raises(lambda: joint.getDrive(index=fn.PhysicsDrive.kX))", "True"},
        {"link.setFrozen() == qv.kSuccess and link.isFrozen()", "True"},
        {"link.setFrozen(value=False) == qv.kSuccess and not link.isFrozen()", "True"},
        {"joint.setAnimated() == qv.kSuccess and not joint.isCollisionEnabled()", "True"},
        {"joint.setDrive(fn.Drive(5.0, 2.0)) == qv.kSuccess", "True"},
        {"joint.getDrive(fn.PhysicsDrive.kAll).stiffness", "5.0"},
        {"joint.getDrive(fn.PhysicsDrive.kSLERP).damping", "2.0"},
        {"joint.getDrive(fn.PhysicsDrive.kX).acceleration if hasattr(fn.Drive, 'acceleration') else 'none'", "none"},
        {"len(ph.getJoints())", "1"},
        {"link.addForce(Vector(0, 10, 0), mode=qv.types.ForceMode.kImpulse) == qv.kSuccess", "True"},
    });
}

TEST_F(PythonLivePhysics, ADriveKeepsItsGainsInSinglePrecisionUntilAssigned) {
    // 0.1 has no exact single-precision form, so a gain given to the constructor reads back
    // widened to double as 0.10000000149011612. The third argument must be a real bool: both 1 and
    // None are refused.
    expectAll({
        {"repr(fn.Drive(0.1, 1.0).stiffness)", "0.10000000149011612"},
        {"repr(fn.Drive(1.0, 0.1).damping)", "0.10000000149011612"},
        {"raises(lambda: fn.Drive(1.0, 2.0, 1))", "True"},
        {"raises(lambda: fn.Drive(1.0, 2.0, acceleration=None))", "True"},
    });
    // Assigning the attribute stores the double as given, so the same 0.1 now reads back
    // unchanged. The constructor's rounding applies only until then.
    ASSERT_EQ(QvExecutePython("drive = fn.Drive(0.1, 1.0, False)\ndrive.stiffness = 0.1\n"), kSuccess);
    EXPECT_EQ(eval("repr(drive.stiffness)"), "0.1");
}

TEST_F(PythonLivePhysics, RaysAndSweepsHitTheBodiesAndDescriptionsAreMade) {
    // The rays run straight down from y = 200 to y = -200. At x = 0 a plain ray meets box a, at x
    // = 30 a swept sphere meets box b, and at x = -50 a small swept box passes both and gives
    // None. A ray whose two ends coincide has no direction and gives None as well. Descriptions
    // cannot be changed once made, and neither their base nor a link can be constructed from a
    // script.
    expectAll({
        {"fn.PhysicsSphereDescription(2.0).getType()", "0"},
        {"fn.PhysicsBoxDescription(Vector(1, 2, 3)).getType()", "3"},
        {"fn.PhysicsBoxDescription(Vector(1, 2, 3)).extents[1]", "2.0"},
        {"raises(lambda: setattr(fn.PhysicsSphereDescription(1.0), 'radius', 2.0), AttributeError)", "True"},
        {"raises(lambda: fn.QvPhysicsGeometryDescription())", "True"},
        {"raises(lambda: fn.Link())", "True"},
        {"int(ph.raycast(Vector(0, 200, 0), Vector(0, -200, 0), None, Matrix()).entity) == int(a)", "True"},
        {"int(ph.raycast(Vector(30, 200, 0), Vector(30, -200, 0), fn.PhysicsSphereDescription(1.0), "
         "Matrix()).entity) == int(b)",
         "True"},
        {"ph.raycast(Vector(-50, 200, 0), Vector(-50, -200, 0), fn.PhysicsBoxDescription(Vector(1, 1, 1)), Matrix())"
         " is None",
         "True"},
        {"ph.raycast(Vector(1, 1, 1), Vector(1, 1, 1), None, Matrix()) is None", "True"},
    });
}

TEST_F(PythonLivePhysics, HandlesKeptAcrossARebuildFindNothing) {
    ASSERT_EQ(QvExecutePython("link = ph.getLink(a)\njoint = ph.createJoint(a)\nrod = ph.createDistanceJoint(a)\n"),
              kSuccess);
    // Checked before the reset, so that the False below can come only from the rebuilt world and
    // not from handles that were empty from the start.
    EXPECT_EQ(eval("link.isValid() and joint.isValid() and rod.isValid()"), "True");
    ASSERT_EQ(QvPhysicsReset(scene.solver), kSuccess);
    // The old handles answer like empty ones, and the joint is gone from the new world's list. ph
    // itself stays usable: asked again for the same entity, it finds the link in the new world.
    expectAll({
        {"link.isValid() or joint.isValid() or rod.isValid()", "False"},
        {"link.getPose() == Matrix()", "True"},
        {"joint.setEnabled(True) == qv.kFailure", "True"},
        {"rod.getMaxDistance()", "0.0"},
        {"ph.getJoints()", "[]"},
        {"ph.getLink(a).isValid()", "True"},
    });
}

// Stepped by the host, a rewind within the simulated frames keeps the world and the handles; going back to the
// start rebuilds the world from the start state, and the handles made before find nothing.
TEST_F(PythonLivePhysics, HandlesLiveThroughARewindAndNotThroughAStartStateRebuild) {
    // Each frame is computed in turn, so frames 1 to 4 have all been simulated and the move back
    // to frame 2 stays inside them.
    for (int frame = 1; frame <= 4; ++frame) {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(QvCompute(scene.solver, "startState"), kSuccess);
    }
    // The handles are made at frame 4, after the stepping, so they belong to the world that the
    // rewind has to preserve.
    ASSERT_EQ(QvExecutePython("link = ph.getLink(a)\njoint = ph.createJoint(a)\n"), kSuccess);
    ASSERT_EQ(eval("link.isValid() and joint.isValid()"), "True");
    host().setAbsoluteFrame(2);
    ASSERT_EQ(QvCompute(scene.solver, "startState"), kSuccess);
    EXPECT_EQ(eval("link.isValid() and joint.isValid()"), "True") << "a rewind";
    // Frame 0 brings the start state back and frame 1 steps on from it. The handles are looked at
    // only after both, when a new world is already running.
    for (int frame : {0, 1}) {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(QvCompute(scene.solver, "startState"), kSuccess);
    }
    // As after an explicit reset, the old handles give neutral results while a fresh lookup of the
    // same entity succeeds.
    expectAll({
        {"link.isValid() or joint.isValid()", "False"},
        {"link.getLinearPosition() == Vector(0, 0, 0)", "True"},
        {"joint.setDrivePosition(Matrix()) == qv.kFailure", "True"},
        {"ph.getLink(a).isValid()", "True"},
    });
}

} // namespace
