// The camera kind's compute: the clamps of its view values and gate, and the orbit matrices it builds, checked
// against the values the rules give by hand.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "scene/archetype_registry.h"
#include "scene/creation.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"
#include "scene/removal.h"

#include "qvtest/core.h"
#include "qvtest/lifted_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Vector3d;

// Each test gets its own camera from SetUp, and the table tests call SetUp again for every case.
// The camera member then refers to the newest entity, and the helpers below look it up when
// called, so they follow it without being rebuilt.
class Camera : public ::testing::Test {
protected:
    // The template's limits are lifted: the cases hold the kind's own clamps, which a connected value still meets.
    void SetUp() override {
        camera = Scene::create(kCamera, "testCamera", QvNull);
        QvTest::liftLimits(camera);
    }

    // Looks the kind up in the archetype registry and calls its compute directly with the property
    // to be pulled. Values set through the host reach the records only after this runs with
    // "startState".
    QvStatus compute(const char* property = "startState") {
        const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kCamera);
        QvProperty* p = QvRegistry.get<QvPropertyBlock>(camera).findProperty(property);
        return kind->compute(camera, p, &host);
    }
    const QvCameraComponent& record() const { return QvRegistry.get<QvCameraComponent>(camera); }
    const QvCameraTargetComponent& target() const { return QvRegistry.get<QvCameraTargetComponent>(camera); }

    Host::Interface& host = *Host::getInterface();
    QvEntity camera{QvNull};
};

// No compute runs here, so these are the values creation itself leaves. The fov of 0.0 lies below
// the 0.1 floor that compute applies, which tells an uncomputed record from a computed one.
TEST_F(Camera, CreationGivesTheRecordsTheirCreationValues) {
    const QvCameraComponent& c = record();
    EXPECT_EQ(c.fov, 0.0);
    EXPECT_EQ(c.overscan, 1.0);
    EXPECT_EQ(c.transform, Math::Matrix4d{});
    EXPECT_EQ(c.viewMatrix, Math::Matrix4d{});
    EXPECT_EQ(target().distance, 0.0);
    EXPECT_EQ(target().easeFactor, 0.0);
}

TEST_F(Camera, ComputeClampsItsValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Setting and reading are stored as callables because the camera of a case does not exist yet
    // when the table is built.
    struct Case {
        const char* label;
        std::function<void()> set;
        std::function<double()> read;
        double expected;
    };
    // The returned lambda copies the name and value but captures this, so it reads the camera
    // member when it runs and reaches the entity that SetUp has just made. Capturing the entity
    // here would aim every case at the first camera.
    const auto angular = [this](const char* name, double v) {
        return [=, this] { host.setAngular(camera, name, Math::Rad<double>{v}, false); };
    };
    const auto linear = [this](const char* name, double v) {
        return [=, this] { host.setLinear(camera, name, v, false); };
    };
    const auto scalar = [this](const char* name, double v) {
        return [=, this] { host.setScalar(camera, name, v, false); };
    };
    // Takes both setters by value and copies them into the result, so they outlive this call. It
    // serves the cases where one value's outcome depends on another.
    const auto both = [](std::function<void()> a, std::function<void()> b) {
        return [=] {
            a();
            b();
        };
    };
    // NaN must land on the 0.1 floor, although it compares false with every bound, so the operand
    // order in the clamp matters. Overscan depends on the aspect ratio: with aspect 0 a value of
    // 1.5 is read back as 1.0, while with aspect 1.778 a value of 1.15 is kept and 0.5 is raised
    // to 1.0.
    const std::vector<Case> cases = {
        {"fov 0.05", angular("fov", 0.05), [this] { return record().fov; }, 0.1},
        {"fov NaN", angular("fov", nan), [this] { return record().fov; }, 0.1},
        {"fov 1.2 kept", angular("fov", 1.2), [this] { return record().fov; }, 1.2},
        {"near -1", linear("near", -1.0), [this] { return record().near; }, 0.0},
        {"far 0.5", linear("far", 0.5), [this] { return record().far; }, 1.0},
        {"distance 0", linear("distance", 0.0), [this] { return record().distance; }, 0.01},
        {"distance 20000", linear("distance", 20000.0), [this] { return record().distance; }, 9999.0},
        {"zoom 0", scalar("zoom", 0.0), [this] { return record().zoom; }, 0.01},
        {"zoom 20000", scalar("zoom", 20000.0), [this] { return record().zoom; }, 9999.0},
        {"easeFactor 12", scalar("easeFactor", 12.0), [this] { return target().easeFactor; }, 10.0},
        {"easeFactor -1", scalar("easeFactor", -1.0), [this] { return target().easeFactor; }, 0.0},
        {"aspect 0, overscan 1.5", both(scalar("aspectRatio", 0.0), scalar("overscan", 1.5)),
         [this] { return record().overscan; }, 1.0},
        {"aspect -2 kept as 0", scalar("aspectRatio", -2.0), [this] { return record().aspectRatio; }, 0.0},
        {"aspect 1.778, overscan 0.5", both(scalar("aspectRatio", 1.778), scalar("overscan", 0.5)),
         [this] { return record().overscan; }, 1.0},
        {"aspect 1.778, overscan 1.15", both(scalar("aspectRatio", 1.778), scalar("overscan", 1.15)),
         [this] { return record().overscan; }, 1.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new camera per case keeps values from carrying over. Without it, the aspect ratio set
        // by one case would still be there for the next and could change its overscan.
        SetUp();
        c.set();
        ASSERT_EQ(compute(), kSuccess);
        EXPECT_DOUBLE_EQ(c.read(), c.expected);
    }
}

// The eye is the aim position plus distance times the camera's +Z axis. With no rotation that is
// (1, 2, 3) + 10 * (0, 0, 1) = (1, 2, 13).
TEST_F(Camera, TheCameraOrbitsItsAimPointAlongItsOwnZAxis) {
    struct Case {
        const char* label;
        double pitch, yaw, roll;
        Vector3d position;
        Vector3d eye;
        Vector3d back;
    };
    const double quarter = std::numbers::pi / 2.0;
    // A quarter turn of yaw takes +Z to +X, and a pitch of minus a quarter takes it to +Y. In the
    // last case yaw gives +X and roll then turns that to +Y. In the opposite order roll would
    // leave +Z alone and the eye would end at (10, 0, 0), so this case fixes the order.
    const std::vector<Case> cases = {
        {"no rotation", 0.0, 0.0, 0.0, {1.0, 2.0, 3.0}, {1.0, 2.0, 13.0}, {0.0, 0.0, 1.0}},
        {"yaw a quarter turn", 0.0, quarter, 0.0, {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
        {"pitch a quarter turn down", -quarter, 0.0, 0.0, {0.0, 0.0, 0.0}, {0.0, 10.0, 0.0}, {0.0, 1.0, 0.0}},
        // Roll is the outermost factor: it turns what yaw did about the world Z axis.
        {"yaw then roll", 0.0, quarter, quarter, {0.0, 0.0, 0.0}, {0.0, 10.0, 0.0}, {0.0, 1.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        host.setAngular(camera, "pitch", Math::Rad<double>{c.pitch}, false);
        host.setAngular(camera, "yaw", Math::Rad<double>{c.yaw}, false);
        host.setAngular(camera, "roll", Math::Rad<double>{c.roll}, false);
        host.setLinear3(camera, "position", c.position, false);
        host.setLinear(camera, "distance", 10.0, false);
        ASSERT_EQ(compute(), kSuccess);
        // The matrix is indexed by column, then row: column 3 holds the eye and column 2 the
        // camera's +Z axis.
        const Math::Matrix4d& m = record().transform;
        for (int i = 0; i < 3; ++i) {
            // The tolerance is needed because the cosine of a rounded pi/2 is not exactly zero,
            // and the distance of 10 scales that error.
            EXPECT_NEAR(m[3][i], c.eye[i], 1e-12) << "eye " << i;
            EXPECT_NEAR(m[2][i], c.back[i], 1e-12) << "+Z axis " << i;
        }
        // A product equal to the identity shows that the view matrix is the inverse of the
        // transform, without working out its entries for each rotation.
        const Math::Matrix4d product = record().viewMatrix * m;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(product[col][row], col == row ? 1.0 : 0.0, 1e-12);
    }
}

// Exact comparison works here because the sine and cosine of zero are exactly 0 and 1, and 3 + 10
// has no rounding. Roll is not set, so the expected result also relies on a new camera having
// none.
TEST_F(Camera, WithoutRotationTheViewIsThePureInverseTranslation) {
    host.setAngular(camera, "pitch", Math::Rad<double>{0.0}, false);
    host.setAngular(camera, "yaw", Math::Rad<double>{0.0}, false);
    host.setLinear3(camera, "position", {1.0, 2.0, 3.0}, false);
    host.setLinear(camera, "distance", 10.0, false);
    ASSERT_EQ(compute(), kSuccess);
    EXPECT_EQ(record().transform, Math::Matrix4d::translation({1.0, 2.0, 13.0}));
    EXPECT_EQ(record().viewMatrix, Math::Matrix4d::translation({-1.0, -2.0, -13.0}));
    // The -1 passed in differs from the expected 0, so the two outcomes cannot be confused.
    EXPECT_EQ(QvRegistry.get<QvPropertyBlock>(camera).getInteger("startState", -1), 0);
}

// The 20000 stays in the property and never reaches the records. Had the request been computed,
// the record's distance would read 9999, the upper clamp, instead of 0.
TEST_F(Camera, OtherPropertiesAreIgnoredAndChangeNothing) {
    host.setLinear(camera, "distance", 20000.0, false);
    EXPECT_EQ(compute("distance"), kIgnored);
    EXPECT_EQ(record().distance, 0.0);
    EXPECT_EQ(target().distance, 0.0);
}

} // namespace
