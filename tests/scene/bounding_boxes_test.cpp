// Axis-aligned and oriented boxes of shapes, rotated, offset, scaled and placed, against hand-computed corners.
#include "scene/bounding_boxes.h"

#include "buffer_world.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "scene/connections.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quorvel;
using namespace SceneTest;

namespace {

::testing::AssertionResult sameBox(const QvBoundingBox& actual, const QvBoundingBox& expected) {
    // The low corner is compared first and a mismatch there returns at once, so the message names
    // the first corner that differs.
    const auto min = near(actual.min, expected.min);
    if (!min)
        return ::testing::AssertionFailure() << "min " << min.message();
    const auto max = near(actual.max, expected.max);
    if (!max)
        return ::testing::AssertionFailure() << "max " << max.message();
    return ::testing::AssertionSuccess();
}

// Half the diagonal of a square with side 2, which is how far its corners reach along x and y
// after a turn of 45 degrees.
const double kRoot2 = std::sqrt(2.0);

class Boxes : public BufferWorld {};

// The origin counts as a point of the box. One marker at (1, 2, 3) therefore leaves the low corner
// at 0 and moves the high one to 1.2 times its position; a second at x = -1 then takes the low x
// to -1.2.
TEST_F(Boxes, ASolversBoxHoldsItsMarkersRestPositionsAndTheOriginScaledBy1Point2) {
    const QvEntity scene = solver("scene");
    EXPECT_TRUE(sameBox(Scene::computeBoundingBox(scene), {}));

    const QvEntity marker = shaped("marker", scene);
    QvRegistry.get<QvRestComponent>(marker).matrix = translation(1, 2, 3);
    EXPECT_TRUE(sameBox(Scene::computeBoundingBox(scene), {{0, 0, 0}, {1.2, 2.4, 3.6}}));

    const QvEntity below = shaped("below", scene);
    QvRegistry.get<QvRestComponent>(below).matrix = translation(-1, 0, 0);
    EXPECT_TRUE(sameBox(Scene::computeBoundingBox(scene), {{-1.2, 0, 0}, {1.2, 2.4, 3.6}}));
}

TEST_F(Boxes, ShapesRotatedOffsetScaledAndPlaced) {
    const QvEntity scene = solver("scene");
    // The turn is in degrees here and converted to radians when it is written to the component.
    struct Shape {
        std::uint16_t type;
        Vector3d extents;
        float length;
        float radius;
        Vector3d offset;
        double rotationZ;
    };
    // The order is turn, offset, scale, rest matrix. A 2 by 4 by 2 box turned a quarter reaches 2
    // along x and 6 after scaling x by 3; scaled before turning it would reach 2 along x and 3
    // along y. A shape turn of 45 and a rest turn of 45 make one quarter turn, giving x from 9 to
    // 11. Boxing after each turn would grow the half size from 1 to 1.414 and then to 2, giving 8
    // to 12.
    const struct {
        const char* what;
        Shape shape;
        Matrix4d scale;
        Matrix4d rest;
        QvBoundingBox box;
    } cases[] = {
        {"box", {0, {2, 4, 6}, 0, 0, {}, 0}, {}, {}, {{-1, -2, -3}, {1, 2, 3}}},
        {"sphere", {1, {}, 0, 1.5f, {}, 0}, {}, {}, {{-1.5, -1.5, -1.5}, {1.5, 1.5, 1.5}}},
        {"capsule along x", {2, {}, 2, 0.5f, {}, 0}, {}, {}, {{-1.5, -0.5, -0.5}, {1.5, 0.5, 0.5}}},
        {"plane", {5, {2, 9, 4}, 0, 0, {}, 0}, {}, {}, {{-1, 0, -2}, {1, 0, 2}}},
        {"cylinder: a point at its offset", {3, {2, 2, 2}, 2, 1, {1, 2, 3}, 0}, {}, {}, {{1, 2, 3}, {1, 2, 3}}},
        {"box turned a quarter", {0, {2, 4, 2}, 0, 0, {}, 90}, {}, {}, {{-2, -1, -1}, {2, 1, 1}}},
        {"box turned an eighth", {0, {2, 2, 2}, 0, 0, {}, 45}, {}, {}, {{-kRoot2, -kRoot2, -1}, {kRoot2, kRoot2, 1}}},
        {"offset box", {0, {2, 2, 2}, 0, 0, {0, 0, 5}, 0}, {}, {}, {{-1, -1, 4}, {1, 1, 6}}},
        {"scaled after turning",
         {0, {2, 4, 2}, 0, 0, {}, 90},
         Matrix4d::scaling({3, 1, 1}),
         {},
         {{-6, -1, -1}, {6, 1, 1}}},
        {"placed turned",
         {0, {2, 2, 2}, 0, 0, {}, 0},
         {},
         translation(10, 0, 0) * rotationZ(45),
         {{10 - kRoot2, -kRoot2, -1}, {10 + kRoot2, kRoot2, 1}}},
        {"turns add up before the corners move",
         {0, {2, 2, 2}, 0, 0, {}, 45},
         {},
         translation(10, 0, 0) * rotationZ(45),
         {{9, -1, -1}, {11, 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a marker of its own, so no shape, scale or rest value carries over from
        // the case before. The markers pile up in the solver, which doesn't matter as the box is
        // asked of the marker.
        const QvEntity marker = shaped("marker", scene);
        auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
        shape.type = c.shape.type;
        shape.extents = Math::Vector3<float>(c.shape.extents);
        shape.length = c.shape.length;
        shape.radius = c.shape.radius;
        shape.offset = c.shape.offset;
        shape.rotation = QvEulerRotation{0, 0, radians(c.shape.rotationZ)};
        QvRegistry.get<QvScaleComponent>(marker).matrix = c.scale;
        QvRegistry.get<QvRestComponent>(marker).matrix = c.rest;

        const QvBoundingBox box = Scene::computeBoundingBox(marker);
        EXPECT_TRUE(sameBox(box, c.box));
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_LE(box.min[axis], box.max[axis]);
    }
}

// The mesh boxes together span (-1, 0.5, 0.5) to (2, 2, 2). Growing from the origin pulls the low
// y and z down to 0.
TEST_F(Boxes, AConvexHullIsTheUnionOfItsMeshBoxesGrownFromTheOrigin) {
    const QvEntity scene = solver("scene");
    const QvEntity marker = shaped("hull", scene);
    auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    shape.type = 4;
    // The turn and the offset are set to show that a hull's box ignores them; with either applied
    // the expected corners would move.
    shape.rotation = QvEulerRotation{0, 0, radians(90)};
    shape.offset = {5, 5, 5};
    QvMeshList meshes(2);
    // The first three numbers are the low corner of the mesh's box and the last three the high
    // corner.
    meshes[0].reserved0 = {1, 1, 1, 2, 2, 2};
    meshes[1].reserved0 = {-1, 0.5, 0.5, 0, 1, 0.5};
    QvRegistry.get<QvMeshList>(marker) = std::move(meshes);

    EXPECT_TRUE(sameBox(Scene::computeBoundingBox(marker), {{-1, 0, 0}, {2, 2, 2}}));
}

// The rest matrix moves the box along y and the samples move it along x, so the expected corners
// show which of them placed it.
TEST_F(Boxes, TheOutputSampleAtTheCurrentIndexPlacesTheShapeWhenItHasOne) {
    const QvEntity scene = solver("scene");
    const QvEntity marker = shaped("marker", scene);
    const QvEntity other = shaped("other", scene);
    QvRegistry.get<QvGeometryDescriptionComponent>(marker).extents = {2, 2, 2};
    QvRegistry.get<QvRestComponent>(marker).matrix = translation(0, 3, 0);

    EXPECT_TRUE(sameBox(Scene::computeBoundingBox(marker), {{-1, 2, -1}, {1, 4, 1}}));

    // The current index is 1, so the second sample counts: x runs from 4 to 6. The first would
    // give -1 to 1.
    fill<QvOutputBufferComponent>(
        scene, {transforms({{marker, translation(0, 0, 0)}}), transforms({{marker, translation(5, 0, 0)}})}, 1);
    EXPECT_TRUE(sameBox(Scene::computeBoundingBox(marker), {{4, -1, -1}, {6, 1, 1}}));

    // This sample holds another marker and no matrix for the one asked about, so the box falls
    // back to the rest matrix.
    fill<QvOutputBufferComponent>(scene, {transforms({{other, translation(5, 0, 0)}})});
    EXPECT_TRUE(sameBox(Scene::computeBoundingBox(marker), {{-1, 2, -1}, {1, 4, 1}}));
}

// The entity without a solver has a shape of size 2, so its box would run from -1 to 1 if the
// missing solver were overlooked. A destroyed handle and null must give the same default box,
// without a failure.
TEST_F(Boxes, EntitiesMissingWhatABoxNeedsGiveTheOriginBox) {
    const QvEntity scene = solver("scene");
    const QvEntity sceneless = shaped("sceneless");
    QvRegistry.get<QvGeometryDescriptionComponent>(sceneless).extents = {2, 2, 2};
    const QvEntity shapeless = make(kMarker, "shapeless");
    QvRegistry.remove<QvGeometryDescriptionComponent>(shapeless);
    Scene::assign(shapeless, scene);
    const QvEntity dead = shaped("dead", scene);
    Scene::destroyNow(dead);

    for (const QvEntity entity : {sceneless, shapeless, dead, QvNull})
        EXPECT_TRUE(sameBox(Scene::computeBoundingBox(entity), {}));
}

// Each source of the placement moves along its own axis: the simulated parent by 1 in x, the
// solver's rest matrix by 10 in y and the drive target by 5 in z. A wrong result thus shows which
// one was left out or added.
class OrientedBoxes : public BufferWorld {
protected:
    void SetUp() override {
        BufferWorld::SetUp();
        scene = solver("scene");
        QvRegistry.get<QvRestComponent>(scene).matrix = translation(0, 10, 0);
        parent = shaped("parent", scene);
        child = shaped("child", scene);
        auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(child);
        shape.type = static_cast<std::int16_t>(QvGeometryType::kBox);
        shape.extents = {2, 4, 6};
        QvRegistry.get<QvScaleComponent>(child).matrix = Matrix4d::scaling({2, 1, 1});
        pin = make(kPinConstraint, "pin");
        Scene::assign(pin, scene);
        auto& joint = QvRegistry.get<QvJointComponent>(pin);
        joint.parent = parent;
        joint.child = child;
        // The parent's simulated matrix is filled here, but the animation buffer is left to
        // drive(), so a test that hasn't called it asks for a box with no drive record.
        fill<QvSimulationBufferComponent>(scene, {transforms({{parent, translation(1, 0, 0)}})});
    }

    // Writes one animation frame with the pin's drive target. Calling it again replaces that
    // frame, which lets a test switch between the two spaces.
    void drive(bool worldspace) {
        Sample sample;
        sample.drives[pin] = {worldspace, translation(0, 0, 5)};
        fill<QvAnimationBufferComponent>(scene, {std::move(sample)});
    }

    QvEntity scene{}, parent{}, child{}, pin{};
};

// A target in the parent's space adds the parent's x of 1, a worldspace one doesn't; the solver's
// rest matrix applies to both. The box itself stays in the child's frame, where extents of 2, 4, 6
// scaled by 2 in x give half sizes of 2, 2, 3.
TEST_F(OrientedBoxes, TheChildsScaledShapePlacedWhereTheDriveTargetPutsIt) {
    const struct {
        bool worldspace;
        Matrix4d placement;
    } cases[] = {
        {false, translation(1, 10, 5)},
        {true, translation(0, 10, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worldspace);
        drive(c.worldspace);
        // Starts as a turn that no case expects, so a placement left unwritten would fail.
        Matrix4d placement = rotationZ(30);
        EXPECT_TRUE(sameBox(Scene::computeOrientedBoundingBox(pin, placement), {{-2, -2, -3}, {2, 2, 3}}));
        EXPECT_TRUE(near(placement, c.placement));
    }
}

TEST_F(OrientedBoxes, AnythingMissingGivesTheIdentityAndTheOriginBox) {
    Matrix4d placement = rotationZ(30);
    EXPECT_TRUE(sameBox(Scene::computeOrientedBoundingBox(pin, placement), {}));
    EXPECT_TRUE(near(placement, Matrix4d{}));

    // With a drive record in place, the results below come from the marker not being a constraint
    // and from the joint's null child.
    drive(false);
    const QvEntity marker = shaped("marker", scene);
    EXPECT_TRUE(sameBox(Scene::computeOrientedBoundingBox(marker, placement), {}));
    QvRegistry.get<QvJointComponent>(pin).child = QvNull;
    placement = rotationZ(30);
    EXPECT_TRUE(sameBox(Scene::computeOrientedBoundingBox(pin, placement), {}));
    EXPECT_TRUE(near(placement, Matrix4d{}));
}

} // namespace
