// Joint frames from the rest pose and the pivot, pin and distance springs from their settings times the solver's
// constraint multipliers, a FromStart length measured at rest, and the collision group of every marker.
#include "post_processing_fixture.h"

#include "archetypes/solver/solver_post_steps.h"
#include "foundation/registry/entity.h"
#include "records/change_flags.h"
#include "records/constraint_settings.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/transform_records.h"
#include "scene/entity_state.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"
#include "qvtest/near.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>

namespace {

// Runs the Joints, PinConstraints, DistanceConstraints, Markers and CollisionGroups steps of
// PostProcess and checks the joint, drive, distance and rigid records they fill. Tests that need a
// rest pose store it through the fixture's rest, which rewrites frame 0 with the poses given so
// far, so it has to be called before the step runs. Tables either rebuild the whole scene for each
// row or, where rows share groups or rest poses, only unassign the member they added.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using QvTest::PostProcessing;

// The child frame sits at the pivot divided by the child's scale: (1, 1, 0) with scale (2, 1, 1)
// gives (0.5, 1, 0). The parent frame is the same point carried through the child's rest pose into
// the parent's space. As the parent rests at identity, childRest is also the pose relative to the
// parent.
TEST_F(PostProcessing, JointFramesSitAtThePivotInTheRestPose) {
    const Matrix4d turned = Matrix4d::rotationZ(Math::Rad<double>{0.3});
    const struct {
        const char* what;
        Matrix4d childRest;
        Vector3d pivot;
        Vector3d scale;
        Vector3d parentTranslation;
        Vector3d childTranslation;
    } cases[] = {
        {"identity rests, zero pivot: only the rotations remain", {}, {}, {1, 1, 1}, {}, {}},
        {"a child resting 2 along the parent's x", Matrix4d::translation({2, 0, 0}), {}, {1, 1, 1}, {2, 0, 0}, {}},
        {"a scale of 2 halves that part of the pivot", {}, {1, 1, 0}, {2, 1, 1}, {0.5, 1, 0}, {0.5, 1, 0}},
        {"the pivot in a turned child's own frame",
         turned,
         {1, 0, 0},
         {1, 1, 1},
         turned.transformPoint({1, 0, 0}),
         {1, 0, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity parent = marker("parent");
        const QvEntity child = marker("child", parent);
        rest(parent, {});
        rest(child, row.childRest);
        QvRegistry.get<QvPivotComponent>(child).rotatePivot = row.pivot;
        QvRegistry.get<QvScaleComponent>(child).value = row.scale;
        auto& settings = QvRegistry.get<QvMarkerUIComponent>(child);
        // The translation of 9 and the uneven scales are there to be dropped. Only the rotation of
        // each settings frame may reach the joint, and the position has to come from pivot and
        // rest pose.
        settings.parentFrame = Matrix4d::translation({9, 9, 9}) * turned * Matrix4d::scaling({2, 3, 4});
        settings.childFrame = turned.transposed() * Matrix4d::scaling({5, 5, 5});

        PostProcess::Joints(solver);
        const QvJointComponent& joint = QvRegistry.get<QvJointComponent>(child);
        // Recorded poses are packed in single precision.
        QvTest::expectNear(joint.parentFrame.translation(), row.parentTranslation, 1e-6);
        QvTest::expectNear(joint.childFrame.translation(), row.childTranslation, 1e-6);
        // The rotations come from the settings and not from the packed poses, so they are held to
        // the default tolerance instead of the wider 1e-6.
        QvTest::expectNear(joint.parentFrame.rotationScaling(), turned.rotationScaling());
        QvTest::expectNear(joint.childFrame.rotationScaling(), turned.transposed().rotationScaling());
        Scene::clear();
        SetUp();
    }
}

// Each marker lacks one thing: root has a rest pose but no parent, orphan has a parent but no rest
// pose. In both cases the earlier frames must survive unchanged, hence the exact comparison, and
// the missing pose is also logged.
TEST_F(PostProcessing, JointFramesStayWithoutAParentOrARestPose) {
    const Matrix4d kept = Matrix4d::translation({7, 8, 9});
    const QvEntity root = marker("root");
    const QvEntity parent = marker("parent");
    const QvEntity orphan = marker("orphan", parent);
    rest(root, {});
    rest(parent, {});
    for (const QvEntity entity : {root, orphan}) {
        QvRegistry.get<QvJointComponent>(entity).parentFrame = kept;
        QvRegistry.get<QvJointComponent>(entity).childFrame = kept;
    }
    QvTest::LogCapture log;
    PostProcess::Joints(solver);
    for (const QvEntity entity : {root, orphan}) {
        EXPECT_EQ(QvRegistry.get<QvJointComponent>(entity).parentFrame, kept);
        EXPECT_EQ(QvRegistry.get<QvJointComponent>(entity).childFrame, kept);
    }
    EXPECT_TRUE(log.logged("Failed to get rest matrix for child"));
}

// Damping is stiffness times ratio, then the multiplier: 2 * 0.5 = 1 gives 29, and 3 * 2 = 6 gives
// 6 * 37 = 222. The per-axis, swing and twist amounts are copied without any multiplier.
TEST_F(PostProcessing, PinSpringsAreTheirSettingsTimesTheConstraintMultipliers) {
    const QvEntity pin = member(kPinConstraint, "pin");
    QvPinJointUIComponent settings;
    settings.linearStiffness = 2;
    settings.linearDampingRatio = 0.5f;
    settings.angularStiffness = 3;
    settings.angularDampingRatio = 2;
    settings.linearStiffnessXYZ = {0.1f, 0.2f, 0.3f};
    settings.angularStiffnessSwing = 0.4f;
    settings.angularStiffnessTwist = 0.6f;
    QvRegistry.emplace_or_replace<QvPinJointUIComponent>(pin, settings);
    QvRegistry.emplace_or_replace<QvDriveComponent>(pin);
    PostProcess::PinConstraints(solver);
    const QvDriveComponent& drive = QvRegistry.get<QvDriveComponent>(pin);
    EXPECT_FLOAT_EQ(drive.linearStiffness, 2 * 23);
    EXPECT_FLOAT_EQ(drive.linearDamping, 1 * 29);
    EXPECT_FLOAT_EQ(drive.angularStiffness, 3 * 31);
    EXPECT_FLOAT_EQ(drive.angularDamping, 6 * 37);
    EXPECT_EQ(drive.linearAmount, (Math::Vector3<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(drive.angularAmountSwing, 0.4f);
    EXPECT_EQ(drive.angularAmountTwist, 0.6f);
}

// The anchor on a lies at x = 1 through the parent frame and b rests at x = 4, so they are 3
// apart, and the scale of 0.5 makes the length 1.5. That one length becomes both minimum and
// maximum.
TEST_F(PostProcessing, AFromStartDistanceIsMeasuredAtRestAndScaled) {
    const QvEntity a = marker("a");
    const QvEntity b = marker("b");
    rest(a, {});
    rest(b, Matrix4d::translation({4, 0, 0}));
    const struct {
        const char* what;
        std::int16_t method;
        QvEntity child;
        float length;
    } cases[] = {
        {"from start: 3 apart at rest, scale 0.5", 0, b, 1.5f},
        {"from start without a child keeps its limits", 0, QvNull, 8.0f},
        {"minimum keeps its limits", 1, b, 8.0f},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity constraint = member(kDistanceConstraint, "distance");
        QvRegistry.emplace_or_replace<QvDistanceJointUIComponent>(constraint, QvDistanceJointUIComponent{2, 0.5f});
        QvDistanceJointComponent distance;
        distance.method = row.method;
        // Both limits start at 8, a value that neither the measured 1.5 nor a wrongly scaled 8 *
        // 0.5 = 4 can be mistaken for.
        distance.minimum = 8;
        distance.maximum = 8;
        distance.scale = 0.5f;
        QvRegistry.emplace_or_replace<QvDistanceJointComponent>(constraint, distance);
        QvJointComponent joint;
        joint.parent = a;
        joint.child = row.child;
        joint.parentFrame = Matrix4d::translation({1, 0, 0});
        QvRegistry.emplace_or_replace<QvJointComponent>(constraint, joint);

        PostProcess::DistanceConstraints(solver);
        const QvDistanceJointComponent& after = QvRegistry.get<QvDistanceJointComponent>(constraint);
        // The springs are written in each row, even where the length is left alone: 2 * 23 = 46
        // and 2 * 0.5 * 29 = 29.
        EXPECT_FLOAT_EQ(after.stiffness, 2 * 23);
        EXPECT_FLOAT_EQ(after.damping, 1 * 29);
        EXPECT_FLOAT_EQ(after.minimum, row.length);
        EXPECT_FLOAT_EQ(after.maximum, row.length);
        // The markers and their rest poses serve all rows, so only the constraint leaves the
        // solver and the scene is not cleared.
        ASSERT_EQ(Scene::unassign(constraint, solver), kSuccess);
    }
}

TEST_F(PostProcessing, EachMarkerCollidesInZeroItsOwnGroupOrOneGroupPerGroupEntity) {
    const QvEntity selfColliding = group("self");
    QvRegistry.get<QvGroupUIComponent>(selfColliding).selfCollide = true;
    const QvEntity apart = group("apart");
    const QvEntity other = group("other");
    const QvEntity disabled = group("disabled");
    ASSERT_EQ(Scene::setEnabled(disabled, false), kSuccess);
    // Built from the entity's slot index rather than its whole handle. The offset of 256 keeps
    // these numbers apart from small ones a user sets, such as the 5 and 7 below.
    const auto groupNumber = [](QvEntity g) { return 256 + std::int32_t(Ecs::indexOf(g)); };
    // The start state's order: markers outside an enabled group first, then the grouped ones.
    const struct {
        const char* what;
        QvEntity group;
        std::int32_t wanted;
        std::int32_t expected;
    } cases[] = {
        {"-1 in a self-colliding group", selfColliding, -1, 0},
        {"-1 in any group", apart, -1, 0},
        {"0 in a self-colliding group", selfColliding, 0, 0},
        {"0 in a group that does not self-collide", apart, 0, groupNumber(apart)},
        {"0 in another such group", other, 0, groupNumber(other)},
        {"7 in any group", apart, 7, 7},
        {"no group, none wanted", QvNull, -1, 0},
        {"no group, 5 wanted", QvNull, 5, 5},
        {"a disabled group places nothing", disabled, 5, 5},
        {"0 in a disabled group", disabled, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity m = marker("m");
        join(m, row.group);
        QvRegistry.get<QvMeshChangedComponent>(m).value = false;
        QvRegistry.get<QvMarkerUIComponent>(m).collisionGroup = row.wanted;
        // No row expects 42, so a marker that neither step writes fails its row.
        QvRegistry.get<QvRigidComponent>(m).collisionGroup = 42;
        PostProcess::Markers(solver);
        // The two steps share the work: Markers handles those outside an enabled group, a disabled
        // group counting as none, and CollisionGroups handles the rest. Both have to run for the
        // table to cover each case.
        PostProcess::CollisionGroups(solver);
        EXPECT_EQ(QvRegistry.get<QvRigidComponent>(m).collisionGroup, row.expected);
        ASSERT_EQ(Scene::unassign(m, solver), kSuccess);
    }
    // Both groups are alive at once, so they hold different slots and their markers get different
    // numbers.
    EXPECT_NE(groupNumber(apart), groupNumber(other));
}

TEST_F(PostProcessing, AGroupEntityWithHighVersionBitsStillGivesAGroupAboveEveryUserNumber) {
    // A slot released at a high version hands that version to the next entity made: a handle whose value plus 256
    // does not fit a signed 32-bit group.
    const QvEntity slot = QvRegistry.create(Ecs::makeEntity(Ecs::kIndexMask - 1, 0x7ff));
    QvRegistry.destroy(slot);
    // The group has to be the first entity made after the release, or something else would take
    // the slot and its high version.
    const QvEntity g = group("old");
    // Adding 256 to 0x7fffff00 gives 2^31, one past the largest signed 32-bit number. If the
    // handle were lower, the test would pass without touching that case.
    ASSERT_GE(Ecs::toIntegral(g), 0x7fffff00u);
    const QvEntity m = marker("m");
    join(m, g);
    QvRegistry.get<QvMarkerUIComponent>(m).collisionGroup = 0;
    PostProcess::CollisionGroups(solver);
    // Only the slot index enters the sum, so the version bits drop out and the result stays
    // positive.
    EXPECT_EQ(QvRegistry.get<QvRigidComponent>(m).collisionGroup, 256 + std::int32_t(Ecs::kIndexMask - 1));
}

} // namespace
