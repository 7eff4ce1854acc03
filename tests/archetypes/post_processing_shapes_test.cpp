// The markers' shapes after a change: tapered-capsule meshes and sphere lists with their cap, the points where
// force fields act with their caps, and the display statistics (never NaN, always in [0, 1]).
#include "post_processing_fixture.h"

#include "archetypes/solver/solver_post_steps.h"
#include "physics/multibody/com_system_state.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/mesh_input.h"
#include "records/transform_records.h"

#include "qvtest/core.h"

#include <quorvel/body_records.h>
#include <quorvel/math/fuzzy.h>

#include <cmath>
#include <vector>

namespace {

// Checks what the marker step writes back into the registry: sphere lists and meshes of tapered
// capsules, field points, normalised statistics and change flags. A test takes markers from the
// fixture, fills in their records by hand, runs PostProcess::Markers on the solver or calls the
// tapered-capsule update directly, and reads the result from the same entities. Tests that expect
// new shape results from Markers raise the mesh-changed flag first. Tests with a table of cases
// reset the scene after each row, so that no marker of one row counts in the next.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Vector3d;
using QvTest::PostProcessing;

// Writes the geometry record only, so a test that goes through Markers has to raise the
// mesh-changed flag itself. The length is kept off the Y axis, which lets the tests read capsules
// along X: a length of 2 has its ends at x = -1 and x = 1.
void shape(QvEntity marker, QvGeometryType type, float length, float radius, float radiusEnd = 1.0f) {
    auto& description = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    description.type = std::int16_t(type);
    description.length = length;
    description.radius = radius;
    description.radiusEnd = radiusEnd;
    description.capsuleLengthAlongY = false;
}

std::vector<double> sphereXs(QvEntity marker) {
    std::vector<double> xs;
    for (const QvTaperedPoint& point : QvRegistry.get<QvTaperedCapsuleComponent>(marker).points)
        xs.push_back(point.position.x());
    return xs;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    // The size check returns from this helper alone, which keeps the loop inside both vectors; the
    // calling test carries on after the failure.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "at " << i;
}

// Passes the end radius straight to the update, so no flag and no solver pass is involved. With
// length 1 and both radii 0.5 the six spheres sit 0.2 apart, five gaps making up the length.
TEST_F(PostProcessing, TaperedCapsuleSpheresRunAlongTheLengthAndACappedCapsuleLeavesOutItsLast) {
    const std::vector<double> six{-0.5, -0.3, -0.1, 0.1, 0.3, 0.5};
    const QvEntity capsule = marker("capsule");
    shape(capsule, QvGeometryType::kTaperedCapsule, 1, 0.5f, 0.5f);
    PostProcess::_updateTaperedCapsuleComponent(capsule, 0.5f);
    expectNear(sphereXs(capsule), six);
    for (const QvTaperedPoint& point : QvRegistry.get<QvTaperedCapsuleComponent>(capsule).points)
        EXPECT_FLOAT_EQ(float(point.radius), 0.5f);

    // A tapered child takes the last sphere's place; another child shape does not.
    const QvEntity child = marker("child", capsule);
    shape(child, QvGeometryType::kSphere, 1, 1);
    PostProcess::_updateTaperedCapsuleComponent(capsule, 0.5f);
    EXPECT_EQ(sphereXs(capsule).size(), 6u);
    shape(child, QvGeometryType::kTaperedCapsule, 1, 1);
    PostProcess::_updateTaperedCapsuleComponent(capsule, 0.5f);
    expectNear(sphereXs(capsule), {-0.5, -0.3, -0.1, 0.1, 0.3});
    // The child is still a tapered capsule here, so switching this setting off is by itself enough
    // to bring the sphere at 0.5 back.
    QvRegistry.get<QvMarkerUIComponent>(capsule).shapeRadiusEndFromChild = false;
    PostProcess::_updateTaperedCapsuleComponent(capsule, 0.5f);
    EXPECT_EQ(sphereXs(capsule).size(), 6u);

    // The radii run linearly from the start radius to the end radius.
    const QvEntity cone = marker("cone");
    shape(cone, QvGeometryType::kTaperedCapsule, 1, 0.5f, 0.5f);
    // The argument 0 differs from the end radius of 0.5 in the description, so a last radius of 0
    // shows that the argument decides.
    PostProcess::_updateTaperedCapsuleComponent(cone, 0.0f);
    const auto& points = QvRegistry.get<QvTaperedCapsuleComponent>(cone).points;
    ASSERT_FALSE(points.empty());
    EXPECT_FLOAT_EQ(float(points.front().radius), 0.5f);
    EXPECT_FLOAT_EQ(float(points.back().radius), 0.0f);
}

TEST_F(PostProcessing, TaperedCapsuleSpheresAreCappedWhateverTheRadii) {
    const struct {
        const char* what;
        float radius;
        float radiusEnd;
        std::size_t spheres;
    } cases[] = {
        {"smallest radii the shape keeps", 1e-9f, 1e-9f, std::size_t(PostProcess::kMaximumTaperedSpheres)},
        {"radii that cancel", 0.5f, -0.5f, std::size_t(PostProcess::kMaximumTaperedSpheres)},
        {"radii whose sum is negative", 0.5f, -1.0f, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity capsule = marker("capsule");
        shape(capsule, QvGeometryType::kTaperedCapsule, 1, row.radius, row.radiusEnd);
        PostProcess::_updateTaperedCapsuleComponent(capsule, row.radiusEnd);
        const auto& points = QvRegistry.get<QvTaperedCapsuleComponent>(capsule).points;
        EXPECT_EQ(points.size(), row.spheres);
        for (const QvTaperedPoint& point : points)
            EXPECT_TRUE(std::isfinite(point.position.x()) && std::isfinite(point.radius));
        // GoogleTest runs SetUp once per test, not per row, so it is called by hand here to start
        // the next row from the fixture's initial state.
        Scene::clear();
        SetUp();
    }
}

// Length 2 puts the sphere centres at x = -1 and x = 1, and the offset moves both up by 1 in y.
// The lowest x is then -1 - 0.5 = -1.5 and the highest 1 + 0.25 = 1.25, so the start radius
// belongs to the negative end.
TEST_F(PostProcessing, ATaperedCapsuleMeshIsTwoSpheresPlacedByTheShapeOffset) {
    const QvEntity capsule = marker("capsule");
    shape(capsule, QvGeometryType::kTaperedCapsule, 2, 0.5f, 0.25f);
    QvRegistry.get<QvGeometryDescriptionComponent>(capsule).offset = {0, 1, 0};
    QvRegistry.get<QvMarkerUIComponent>(capsule).shapeRadiusEndFromChild = false;
    QvRegistry.get<QvMeshChangedComponent>(capsule).value = true;
    PostProcess::Markers(solver);

    const QvMeshList& meshes = QvRegistry.get<QvMeshList>(capsule);
    ASSERT_EQ(meshes.size(), 1u);
    // Two spheres of 994 vertices each. A closed triangle mesh of 994 vertices has 2 × 994 - 4 =
    // 1984 triangles, and 2 × 1984 × 3 gives the 11904 indices, so a finer or coarser sphere
    // changes both numbers.
    ASSERT_EQ(meshes.front().vertices.size(), 1988u);
    EXPECT_EQ(meshes.front().indices.size(), 11904u);
    EXPECT_TRUE(meshes.front().normals.empty());
    double low = 1e9, high = -1e9;
    for (const Vector3d& v : meshes.front().vertices) {
        low = std::min(low, v.x());
        high = std::max(high, v.x());
        EXPECT_NEAR(v.y(), 1.0, 0.5 + 1e-9);
    }
    EXPECT_NEAR(low, -1.5, 1e-9);
    EXPECT_NEAR(high, 1.25, 1e-9);
    // The shape was handed on and its flag consumed.
    EXPECT_FALSE(QvRegistry.get<QvMeshChangedComponent>(capsule).value);
    EXPECT_FALSE(QvRegistry.get<QvTaperedCapsuleComponent>(capsule).points.empty());
}

std::vector<Vector3d> fieldPoints(QvEntity marker) {
    std::vector<Vector3d> points;
    for (const QvFieldForce& force : QvRegistry.get<QvFieldComponent>(marker).centroids) {
        points.push_back(force.position);
        // The marker step places the points but leaves their forces at zero. EXPECT is needed
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(force.force, Vector3d{});
    }
    return points;
}

// Sphere and box points lie three quarters of the way out: radius 1 gives 0.75, a half extent of
// 0.5 gives 0.375. A capsule is sampled along its axis from end to end, so length 2 with n = 3
// gives four points 2/3 apart.
TEST_F(PostProcessing, FieldPointsSampleEachShapeWithinTheirCaps) {
    const struct {
        const char* what;
        QvGeometryType type;
        float length;
        float radius;
        Math::Vector3<float> extents;
        // Points are compared by index, so the order counts; for the box z changes fastest and x
        // slowest. An empty list means that only the count is checked.
        std::vector<Vector3d> expected;
        std::size_t count;
    } cases[] = {
        {"sphere: six points in the order -X +X -Y +Y -Z +Z",
         QvGeometryType::kSphere,
         1,
         1,
         {1, 1, 1},
         {{-0.75, 0, 0}, {0.75, 0, 0}, {0, -0.75, 0}, {0, 0.75, 0}, {0, 0, -0.75}, {0, 0, 0.75}},
         6},
        {"capsule: n = 3",
         QvGeometryType::kCapsule,
         2,
         0.5f,
         {1, 1, 1},
         {{-1, 0, 0}, {-1.0 / 3, 0, 0}, {1.0 / 3, 0, 0}, {1, 0, 0}},
         4},
        {"long capsule: at most 8", QvGeometryType::kCapsule, 100, 0.5f, {1, 1, 1}, {}, 8},
        {"unit cube: eight corners at 3/8",
         QvGeometryType::kBox,
         1,
         1,
         {1, 1, 1},
         {{-0.375, -0.375, -0.375},
          {-0.375, -0.375, 0.375},
          {-0.375, 0.375, -0.375},
          {-0.375, 0.375, 0.375},
          {0.375, -0.375, -0.375},
          {0.375, -0.375, 0.375},
          {0.375, 0.375, -0.375},
          {0.375, 0.375, 0.375}},
         8},
        {"long box: at most 8 along an axis", QvGeometryType::kBox, 1, 1, {1, 1, 100}, {}, 2 * 2 * 8},
        {"plane: none", QvGeometryType::kPlane, 1, 1, {1, 1, 1}, {}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity m = marker("m");
        shape(m, row.type, row.length, row.radius);
        QvRegistry.get<QvGeometryDescriptionComponent>(m).extents = row.extents;
        QvRegistry.get<QvFieldComponent>(m).fieldCentroids = std::int16_t(QvFieldCentroids::kVolumetric);
        QvRegistry.get<QvMeshChangedComponent>(m).value = true;
        PostProcess::Markers(solver);
        const std::vector<Vector3d> points = fieldPoints(m);
        EXPECT_EQ(points.size(), row.count);
        if (!row.expected.empty()) {
            ASSERT_EQ(points.size(), row.expected.size());
            for (std::size_t i = 0; i < points.size(); ++i)
                EXPECT_TRUE(Math::fuzzyEqual(points[i], row.expected[i])) << "point " << i;
        }
        Scene::clear();
        SetUp();
    }
}

// Covers a hull that gets no points and one whose points are cut off at ten. The expected
// positions are worked out from the cooked hull and not from the input, so the test does not
// depend on the order in which cooking returns the vertices.
TEST_F(PostProcessing, FieldPointsOfAHullAreItsFirstTenVerticesPulledTowardsTheirCentre) {
    for (const std::size_t vertices : {7u, 12u}) {
        SCOPED_TRACE(vertices);
        const QvEntity m = marker("m");
        shape(m, QvGeometryType::kConvexHull, 1, 1);
        // Points on a circle in z = 1 and the apex below: every one of them is a hull vertex.
        QvMeshComponent piece;
        // Stops one short of the count to leave room for the apex: 7 vertices are 6 on the circle,
        // 60 degrees apart, plus 1.
        for (std::size_t i = 0; i + 1 < vertices; ++i) {
            const double a = 2.0 * 3.141592653589793 * double(i) / double(vertices - 1);
            piece.vertices.push_back({std::cos(a), std::sin(a), 1.0});
        }
        piece.vertices.push_back({0.0, 0.0, -1.0});
        QvRegistry.get<QvMeshList>(m) = {piece};
        QvRegistry.get<QvFieldComponent>(m).fieldCentroids = std::int16_t(QvFieldCentroids::kVolumetric);
        QvRegistry.get<QvMeshChangedComponent>(m).value = true;
        PostProcess::Markers(solver);

        const auto& hulls = QvRegistry.get<QvConvexMeshList>(m);
        std::vector<Vector3d> cooked;
        for (const QvConvexMeshComponent& hull : hulls)
            cooked.insert(cooked.end(), hull.vertices.begin(), hull.vertices.end());
        ASSERT_EQ(cooked.size(), vertices);
        const std::vector<Vector3d> points = fieldPoints(m);
        if (vertices == 7u) {
            EXPECT_TRUE(points.empty());
        } else {
            ASSERT_EQ(points.size(), 10u);
            // The centre of the ten points' box grown from the origin.
            Vector3d low, high;
            for (std::size_t i = 0; i < 10; ++i)
                for (int axis = 0; axis < 3; ++axis) {
                    low[axis] = std::min(low[axis], cooked[i][axis]);
                    high[axis] = std::max(high[axis], cooked[i][axis]);
                }
            // A point moves a quarter of its way to this centre. If the apex is not among the ten,
            // z spans 0 to 1, the centre is at 0.5 and a circle vertex goes from z = 1 to 1 - 0.25
            // × 0.5 = 0.875; with the apex the centre is at 0 and it goes to 0.75.
            const Vector3d centre = (low + high) * 0.5;
            for (std::size_t i = 0; i < 10; ++i)
                EXPECT_TRUE(Math::fuzzyEqual(points[i], cooked[i] - 0.25 * (cooked[i] - centre))) << i;
        }
        Scene::clear();
        SetUp();
    }
}

TEST_F(PostProcessing, TheCentreOfMassFieldPointIsTheScaledShapeOffset) {
    const QvEntity m = marker("m");
    QvRegistry.get<QvGeometryDescriptionComponent>(m).offset = {1, 2, 3};
    // Vectors and matrix all state the factor 2, so the record agrees with itself; the offset (1,
    // 2, 3) then becomes (2, 4, 6).
    QvRegistry.replace<QvScaleComponent>(m, QvScaleComponent{{2, 2, 2}, {2, 2, 2}, Math::Matrix4d::scaling({2, 2, 2})});
    QvRegistry.get<QvFieldComponent>(m).fieldCentroids = std::int16_t(QvFieldCentroids::kCenterOfMass);
    QvRegistry.get<QvMeshChangedComponent>(m).value = true;
    PostProcess::Markers(solver);
    EXPECT_EQ(fieldPoints(m), (std::vector<Vector3d>{{2, 4, 6}}));
}

struct Body {
    float mass;
    float friction;
    float restitution;
    bool kinematic{false};
    std::int16_t displayType{0};
};

struct Shares {
    float mass;
    float friction;
    float restitution;
};

// Mass is placed between the lightest and the heaviest and shows 1 when they are equal: masses 1
// and 3 give 0 and 1. Friction and restitution are divided by the largest value and show 0 when
// that is 0: 0.2 of 0.8 gives 0.25. The body with display type 3 does not widen the ranges, so
// 0.25 of 0.5 still gives 0.5 beside its friction of 2, and its own shares stop at 1.
TEST_F(PostProcessing, DisplayStatisticsAreSharesOfTheSolversRangeAndNeverNaN) {
    const struct {
        const char* what;
        std::vector<Body> bodies;
        std::vector<Shares> expected;
    } cases[] = {
        {"one marker, no friction or restitution anywhere", {{5, 0, 0}}, {{1, 0, 0}}},
        {"equal masses", {{2, 0.5f, 0.1f}, {2, 0.5f, 0.2f}}, {{1, 1, 0.5f}, {1, 1, 1}}},
        {"a range of masses", {{1, 0.2f, 0}, {3, 0.8f, 0}}, {{0, 0.25f, 0}, {1, 1, 0}}},
        {"a kinematic body shows full and counts for no mass", {{1, 1, 1}, {9, 1, 1, true}}, {{1, 1, 1}, {1, 1, 1}}},
        {"a body left out of the counts stays within [0, 1]",
         {{1, 0.5f, 0.5f}, {3, 0.25f, 0.25f}, {10, 2, 2, false, 3}},
         {{0, 1, 1}, {1, 0.5f, 0.5f}, {1, 1, 1}}},
        {"only kinematic bodies", {{1, 0, 0, true}}, {{1, 0, 0}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        std::vector<QvEntity> markers;
        for (const Body& body : row.bodies) {
            const QvEntity m = marker("m");
            auto& rigid = QvRegistry.get<QvRigidComponent>(m);
            rigid.mass = body.mass;
            rigid.friction = body.friction;
            rigid.restitution = body.restitution;
            rigid.kinematic = body.kinematic;
            QvRegistry.get<QvDrawableComponent>(m).displayType = body.displayType;
            QvRegistry.get<QvMeshChangedComponent>(m).value = false;
            markers.push_back(m);
        }
        // Runs once after all bodies of the row exist, since a share depends on the extremes of
        // the whole solver.
        PostProcess::Markers(solver);
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const QvRigidComponent& rigid = QvRegistry.get<QvRigidComponent>(markers[i]);
            EXPECT_FLOAT_EQ(rigid.normalisedMass, row.expected[i].mass) << i;
            EXPECT_FLOAT_EQ(rigid.normalisedFriction, row.expected[i].friction) << i;
            EXPECT_FLOAT_EQ(rigid.normalisedRestitution, row.expected[i].restitution) << i;
        }
        Scene::clear();
        SetUp();
    }
}

TEST_F(PostProcessing, MarkersLowerConstraintFlagsAndAskForACentreOfMassRebuildOnJointChanges) {
    const QvEntity m = marker("m");
    // Raised once, before the loop: the first round shows that it is lowered, the second that a
    // joint change does not raise it again. The joint flag, in contrast, is read and keeps its
    // value.
    QvRegistry.get<QvConstraintsChangedComponent>(m).value = true;
    // A changed shape asks for the rebuild through the rigid update on its own.
    QvRegistry.get<QvMeshChangedComponent>(m).value = false;
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        QvRegistry.get<QvJointChangedComponent>(m).value = changed;
        // A new solver starts with this request set, so it is lowered before each round to show
        // what that round asks for.
        QvRegistry.get<QvComSystem>(solver).needsReset = false;
        PostProcess::Markers(solver);
        EXPECT_FALSE(QvRegistry.get<QvConstraintsChangedComponent>(m).value);
        EXPECT_EQ(QvRegistry.get<QvComSystem>(solver).needsReset, changed);
        EXPECT_EQ(QvRegistry.get<QvJointChangedComponent>(m).value, changed);
    }
}

} // namespace
