// A character simulated end to end through the C interface, as a host drives it: the host moves its time, then
// pulls the solver's "startState". What the frame step decides is tested on any physics: the one resumed event
// after going back and on, cached playback of recorded frames without a physics step, and the output records
// that "simulateEvery" and the blend give. What the bodies do: falling onto the floor and resting on it, holding the
// animated pose, resimulating bit for bit after a rewind.
#include "api_fixture.h"

#include "qvtest/clock_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Quorvel::Math::Matrix4;
using Quorvel::Math::Vector3;
using QvApiTest::host;

using QvTest::clockHost;

QV_TEST_START_CORE(&clockHost());

// A leg standing on its foot: hip, thigh, shin and foot, each a capsule along its body's X axis (a capsule's own
// axis) placed below its joint, in centimetres, lifted above the floor by the drop.
struct Body {
    const char* name;
    double y;
    double length;
    double radius;
};
constexpr Body kLeg[] = {{"hip", 100, 8, 12}, {"thigh", 92, 40, 7}, {"shin", 48, 36, 5.5}, {"foot", 5, 2, 3}};
constexpr double kDrop = 30.0;

double centreOffset(std::size_t index) {
    return index == 0 ? 0.0 : -(kLeg[index].length * 0.5 + kLeg[index].radius);
}

class SolverEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        host().setPlaybackRate(60);
        host().setPlaybackRange(0, 300, 0, 300);
        solver = QvSceneCreate(kSolver, "leg", QvNull);
        host().setBoolean(solver, "floorEnabled", true, false);
        host().setInteger(solver, "substeps", 4, false);
        host().setInteger(solver, "positionIterations", 8, false);
        for (std::size_t i = 0; i < std::size(kLeg); ++i) {
            const QvEntity marker = QvSceneCreate(kMarker, kLeg[i].name, QvNull);
            QvSceneAssign(marker, solver);
            if (!markers.empty())
                QvSceneSetParent(marker, markers.back());
            const auto pose = Matrix4<double>::translation(Vector3<double>(0, kLeg[i].y + kDrop, 0));
            host().setMatrix(marker, "inputMatrix", pose, false);
            host().setMatrix(marker, "restMatrix", pose, false);
            host().setField(marker, "shapeType", "Capsule", false);
            host().setLinear(marker, "shapeLength", kLeg[i].length, false);
            host().setLinear(marker, "shapeRadius", kLeg[i].radius, false);
            host().setLinear3(marker, "shapeOffset", Vector3<double>(0, centreOffset(i), 0), false);
            host().setField(marker, "inputType", "Simulated", false);
            markers.push_back(marker);
        }
        QvSetCurrentScene(solver);
    }
    void TearDown() override {
        QvExecutePython("import quorvelc as qv\nqv.handlers.simulationResumed[:] = []");
        QvSceneClear();
    }

    void computeAt(int frame) const {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(QvCompute(solver, "startState"), kSuccess) << frame;
    }
    Matrix4<double> output(QvEntity marker) const {
        return QvCurrentOutputSample(solver)->transforms.at(marker).matrix;
    }
    Matrix4<double> animated(QvEntity marker) const {
        return QvCurrentAnimationSample(solver)->transforms.at(marker).matrix;
    }
    Matrix4<double> simulated(QvEntity marker) const {
        return QvCurrentSimulationSample(solver)->transforms.at(marker).matrix;
    }
    // The lowest point of the leg's capsules in the output: the lower end of each capsule's segment, which lies
    // along the body's X axis, less its radius.
    double lowestPoint() const {
        double lowest = 1e30;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const Matrix4<double> pose = output(markers[i]);
            const Vector3<double> centre = pose.transformPoint(Vector3<double>(0, centreOffset(i), 0));
            const double reach = std::abs(pose[0].xyz().normalized().y()) * kLeg[i].length * 0.5 + kLeg[i].radius;
            lowest = std::min(lowest, centre.y() - reach);
        }
        return lowest;
    }

    QvEntity solver{QvNull};
    std::vector<QvEntity> markers;
};

TEST_F(SolverEndToEnd, GoingBackAndOnAgainFiresOneResumedEvent) {
    ASSERT_EQ(QvExecutePython("import quorvelc as qv\nqv.install()\nresumed = []\n"
                              "qv.handlers.simulationResumed.append(lambda *a: resumed.append(a))"),
              kSuccess);
    for (int frame = 0; frame <= 20; ++frame)
        computeAt(frame);
    ASSERT_EQ(QvExecutePython("resumed.clear()"), kSuccess);
    computeAt(12);
    EXPECT_EQ(QvEvalPython("", "repr(resumed)"), "[]");
    computeAt(13);
    computeAt(14);
    EXPECT_EQ(QvEvalPython("", "repr(resumed)"), "[(20, 13)]");
    EXPECT_EQ(QvSceneGetSimulationFrame(solver), 14);
}

TEST_F(SolverEndToEnd, CachedPlaybackReturnsTheRecordedFramesWithoutSteppingAgain) {
    host().setField(solver, "cache", "Static", false);
    std::vector<Matrix4<double>> recorded;
    for (int frame = 0; frame <= 12; ++frame) {
        computeAt(frame);
        recorded.push_back(output(markers.front()));
    }
    ASSERT_EQ(QvSceneGetSimulationFrame(solver), 12);

    // A step would move the bodies; playing recorded frames leaves the world as the last step left it.
    const Matrix4<double> bodies = QvPhysicsGetMatrix(markers.front(), nullptr);
    for (const int frame : {5, 1, 12, 7}) {
        computeAt(frame);
        EXPECT_EQ(output(markers.front()), recorded[std::size_t(frame)]) << frame;
        EXPECT_EQ(QvSceneGetSimulationFrame(solver), 12) << frame;
    }
    EXPECT_EQ(QvPhysicsGetMatrix(markers.front(), nullptr), bodies);
    // Back at the start the recorded frames stay.
    computeAt(0);
    EXPECT_EQ(QvSceneGetSimulationFrame(solver), 12);
    EXPECT_EQ(output(markers.front()), recorded[0]);
}

TEST_F(SolverEndToEnd, SimulateEveryAndTheBlendGiveTheOutputRecords) {
    host().setEnum(solver, "simulateEvery", 3, false);
    host().setBoolean(solver, "projectOnBlend", false, false);
    struct Case {
        double blend;
        double simulatedWeight;
    };
    for (const Case c : {Case{0.0, 0.0}, Case{0.5, 0.5}, Case{1.0, 1.0}}) {
        host().setScalar(solver, "blend", c.blend, false);
        std::vector<Matrix4<double>> simulatedHips;
        std::vector<Matrix4<double>> animatedHips;
        for (int frame = 0; frame <= 7; ++frame) {
            computeAt(frame);
            simulatedHips.push_back(simulated(markers.front()));
            animatedHips.push_back(animated(markers.front()));
        }
        // Output frame 7 shows simulation frame 6, blended with the animation of frame 6.
        const Vector3<double> sim = simulatedHips[6].translation();
        const Vector3<double> anim = animatedHips[6].translation();
        const Vector3<double> expected = anim + (sim - anim) * c.simulatedWeight;
        const Vector3<double> got = output(markers.front()).translation();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(got[axis], expected[axis], 1e-3) << "blend " << c.blend << " axis " << axis;
    }
}

TEST_F(SolverEndToEnd, TheLegFallsOntoTheFloorAndComesToRest) {
    for (int frame = 0; frame < 200; ++frame)
        computeAt(frame);
    // The default contacts (the markers' stiffness 1, times the solver's 10000 per second squared, against a rigid
    // floor) hold a resting body g / k = 0.098 cm deep at a point carrying it alone; a capsule lying on two points,
    // each spring scaled by the quarter of its mass the point carries, sinks 2 g / k, and bodies pressed down
    // through their joints further: in contact, and within a centimetre of what the springs allow.
    EXPECT_LT(lowestPoint(), 0.0);
    EXPECT_GT(lowestPoint(), -(982.0 / 10000.0 + 1.0));
    const double hipBefore = output(markers.front()).translation().y();
    for (int frame = 200; frame < 210; ++frame)
        computeAt(frame);
    EXPECT_NEAR(output(markers.front()).translation().y(), hipBefore, 0.05);
}

TEST_F(SolverEndToEnd, DrivesAtFullStrengthHoldTheAnimatedPose) {
    for (std::size_t i = 1; i < markers.size(); ++i) {
        host().setBoolean(markers[i], "useStrength", true, false);
        host().setScalar(markers[i], "angularStiffness", 1.0, false);
        host().setScalar(markers[i], "angularDampingRatio", 1.0, false);
    }
    for (int frame = 0; frame < 200; ++frame)
        computeAt(frame);
    // Each joint's rotation, the child's relative to its parent, within 5 degrees of the animated one.
    const double tolerance = std::cos(5.0 * 3.14159265358979323846 / 180.0 * 0.5);
    for (std::size_t i = 1; i < markers.size(); ++i) {
        const Matrix4<double> relative = output(markers[i - 1]).invertedRigid() * output(markers[i]);
        const Matrix4<double> wanted = animated(markers[i - 1]).invertedRigid() * animated(markers[i]);
        const Matrix4<double> error = wanted.invertedRigid() * relative;
        // cos(angle / 2) from the trace of the rotation.
        const double trace = error[0][0] + error[1][1] + error[2][2];
        EXPECT_GE(std::sqrt(std::max(0.0, 1.0 + trace)) * 0.5, tolerance) << kLeg[i].name;
    }
}

TEST_F(SolverEndToEnd, RewindingToFrameTenAndResimulatingReproducesTheFirstRunBitForBit) {
    std::vector<std::vector<Matrix4<double>>> first;
    for (int frame = 0; frame <= 30; ++frame) {
        computeAt(frame);
        std::vector<Matrix4<double>> poses;
        for (const QvEntity marker : markers)
            poses.push_back(output(marker));
        first.push_back(poses);
    }
    computeAt(10);
    for (int frame = 11; frame <= 30; ++frame) {
        computeAt(frame);
        for (std::size_t i = 0; i < markers.size(); ++i)
            EXPECT_EQ(output(markers[i]), first[std::size_t(frame)][i]) << frame << " " << kLeg[i].name;
    }
}

} // namespace
