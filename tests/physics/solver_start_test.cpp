// A character's first frames in a solver, as a host drives it (the host moves its time, then pulls the solver's
// "startState"): the first start state post-processes the markers before the solver's world exists, which is the
// expected order and logs no failure, while a body that cannot be made still warns; and an animated hip carries the
// legs jointed to it from where they stand, as new bodies start still at their own pose.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/packed_buffer.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include "qvtest/clock_host.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/host_interface.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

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

// A hip played by its animation, with a thigh and a shin simulated below it: capsules along X, each placed below
// its joint, in centimetres and far from the origin, as a character stands.
struct Body {
    const char* name;
    double y;
    double length;
    double radius;
};
constexpr Body kBodies[] = {{"hip", 100, 8, 12}, {"thigh", 92, 36, 7}, {"shin", 48, 34, 5.5}};

class SolverStart : public ::testing::Test {
protected:
    void SetUp() override {
        host().setPlaybackRate(60);
        host().setPlaybackRange(0, 300, 0, 300);
        solver = Scene::create(kSolver, "solver");
        for (const Body& body : kBodies) {
            const QvEntity marker = Scene::create(kMarker, body.name);
            const Matrix4d pose = Matrix4d::translation({0, body.y, 0});
            host().setMatrix(marker, "inputMatrix", pose, false);
            host().setMatrix(marker, "restMatrix", pose, false);
            host().setField(marker, "shapeType", "Capsule", false);
            host().setLinear(marker, "shapeLength", body.length, false);
            host().setLinear(marker, "shapeRadius", body.radius, false);
            const double below = markers.empty() ? 0.0 : -(body.length / 2 + body.radius);
            host().setLinear3(marker, "shapeOffset", Vector3d(0, below, 0), false);
            host().setField(marker, "inputType", markers.empty() ? "Animated" : "Simulated", false);
            EXPECT_EQ(Scene::assign(marker, solver), kSuccess);
            if (!markers.empty()) {
                EXPECT_EQ(Scene::setParent(marker, markers.back()), kSuccess);
            }
            markers.push_back(marker);
        }
        Scene::setCurrentScene(solver);
    }
    void TearDown() override { Scene::clear(); }

    void computeAt(int frame) const {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess) << frame;
    }
    Vector3d output(QvEntity marker, int frame) const {
        const auto sample = QvRegistry.get<QvOutputBufferComponent>(solver).at(std::uint64_t(frame));
        return sample->transforms.at(marker).matrix.translation();
    }

    QvEntity solver{QvNull};
    std::vector<QvEntity> markers;
};

TEST_F(SolverStart, TheFirstStartStateLogsNoFailedBodyWhileABodyThatCannotBeMadeStillWarns) {
    QvTest::LogCapture log;
    for (int frame = 1; frame <= 5; ++frame)
        computeAt(frame);
    EXPECT_EQ(log.count("Dynamic rigid for"), 0u) << log.lines.str();
    ASSERT_NE(QvRegistry.get<QvSimulationBufferComponent>(solver).size(), 0u);

    // A plane cannot be the shape of a moving body: its rebuild fails, and says so.
    QvRegistry.get<QvGeometryDescriptionComponent>(markers[1]).type = std::int16_t(QvGeometryType::kPlane);
    EXPECT_EQ(BulletSystem::updateRigid(markers[1], solver), kFailure);
    EXPECT_EQ(log.count("Dynamic rigid for"), 1u) << log.lines.str();
}

TEST_F(SolverStart, AnAnimatedHipCarriesItsLegsFromWhereTheyStand) {
    // The first frame the host shows is 1: the start state, then one step of a hip that stays where it is.
    computeAt(1);
    computeAt(2);
    EXPECT_NEAR((output(markers[0], 2) - output(markers[0], 1)).length(), 0.0, 1e-6) << "the hip plays its pose";
    // Hanging from a still hip, a leg only begins to swing in a sixtieth of a second: gravity alone moves a free body
    // g t^2 / 2 = 0.14 cm.
    for (std::size_t i = 1; i < markers.size(); ++i)
        EXPECT_LT((output(markers[i], 2) - output(markers[i], 1)).length(), 0.5) << kBodies[i].name;
}

} // namespace
