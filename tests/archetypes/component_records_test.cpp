// The records of markers, groups and solvers: the defaults that matter before any compute runs, the 16-bit
// enumerations, the scale derivation, and the lists that are never empty.
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/transform_records.h"

#include <quorvel/body_records.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

// Builds records on the stack and compares their fields with the expected defaults, without a
// started core or a registry. No test depends on another or on their order. Two tests go past the
// defaults: one moves raw 16-bit patterns in and out of enumeration fields, and one sets a scale
// and runs its derivation. Most comparisons are exact, floating-point ones included, so a default
// that changes in a record has to change here as well.
TEST(ComponentRecords, AFreshMarkerHasNoBodyMassButAUserMassOfOne) {
    EXPECT_EQ(QvRigidComponent{}.mass, 0.0f);
    EXPECT_EQ(QvMarkerUIComponent{}.mass, 1.0f);
    const QvRigidComponent rigid;
    EXPECT_EQ(rigid.contactCombineMode, static_cast<std::int32_t>(QvCombineMode::kMultiply));
    EXPECT_EQ(rigid.densityType, static_cast<std::int16_t>(QvDensityType::kFlesh));
    // Distinct from the 0 that a disabled group publishes and from a group's own number, which is
    // at least 10.
    EXPECT_EQ(rigid.collisionGroup, -1);
    EXPECT_EQ(rigid.angularMass, (Vector3d{1, 1, 1}));
    EXPECT_EQ(rigid.inertiaRotation, Quorvel::Math::Quaternion<double>{});
    EXPECT_TRUE(rigid.reserved1);
}

TEST(ComponentRecords, NegativeLimitsMeanNoLimit) {
    const QvDriveComponent drive;
    // Code that reads a limit has to test its sign before using it as a force, because -1 is no
    // amount.
    EXPECT_EQ(drive.linearForceLimit, -1.0f);
    EXPECT_EQ(drive.angularForceLimit, -1.0f);
    EXPECT_EQ(drive.target, Matrix4d{});
    const QvLimitComponent limit;
    EXPECT_FALSE(limit.enabled);
    EXPECT_EQ(limit.x, -1.0f);
    EXPECT_EQ(limit.reserved0, -1.0f);
    const QvJointComponent joint;
    EXPECT_EQ(joint.parent, QvNull);
    EXPECT_EQ(joint.child, QvNull);
    EXPECT_TRUE(joint.disableCollision);
    EXPECT_EQ(joint.breakForce, -1.0f);
}

TEST(ComponentRecords, SixteenBitEnumerationsSurviveTheirStorage) {
    QvSolverComponent solver;
    EXPECT_EQ(static_cast<QvSolverType>(solver.solverType), QvSolverType::kTGS);
    solver.solverType = static_cast<std::int16_t>(QvSolverType::kNoSimulation);
    std::uint16_t stored;
    // Copying the bytes shows the stored pattern without a numeric conversion. Sixteen set bits
    // are 65535 unsigned and 65535 - 65536 = -1 signed, which the next two checks confirm.
    std::memcpy(&stored, &solver.solverType, sizeof stored);
    EXPECT_EQ(stored, 0xffffu);
    EXPECT_EQ(solver.solverType, -1);

    QvDrawableComponent drawable;
    EXPECT_EQ(drawable.displayType, 3);
    const std::uint16_t off = 0xffff;
    // The same pattern goes in the other way. This works only while displayType is 16 bits wide:
    // in a wider field holding 3, the upper bytes would stay zero and the value would not be -1.
    std::memcpy(&drawable.displayType, &off, sizeof off);
    EXPECT_EQ(drawable.displayType, -1) << "Off";
    EXPECT_EQ(static_cast<std::int16_t>(QvMotion::kInherit), -1);
    // Both names stand for one value, so code cannot tell them apart after storage, and a switch
    // with a case for each would not compile.
    EXPECT_EQ(static_cast<std::int16_t>(QvGeometryType::kMesh), static_cast<std::int16_t>(QvGeometryType::kConvexHull));
}

TEST(ComponentRecords, TheScaleDerivesItsAbsoluteValueAndMatrix) {
    QvScaleComponent scale;
    EXPECT_EQ(scale.matrix, Matrix4d{});
    scale.value = {0, -2, 3};
    // The absolute value and the matrix follow only when derive() runs, so it has to come after
    // the assignment.
    scale.derive();
    // The zero is raised to 0.0001, so a division by the absolute scale stays finite; -2 loses its
    // sign and 3 stays as it is.
    EXPECT_EQ(scale.absolute, (Vector3d{0.0001, 2, 3}));
    EXPECT_EQ(scale.matrix, Matrix4d::scaling({0, -2, 3})) << "a zero stays on the diagonal";
}

TEST(ComponentRecords, SolverRecordsStartWhereTheFirstFrameNeedsThem) {
    const QvTimeComponent time;
    // The largest signed 32-bit integer: no frame number of that width is greater, so the first
    // frame cannot look like a step forward from it.
    EXPECT_EQ(time.previousFrame, 2147483647);
    // The literal is rounded to single precision and then widened. A plain 1e37 is a slightly
    // different double and would fail this exact comparison.
    EXPECT_EQ(time.previousTime, static_cast<double>(1e37f));
    EXPECT_EQ(time.deltaTime, 1.0f / 24.0f);
    const Quorvel::QvStepsComponent steps;
    // One entry in each list, so code that takes a first or last element finds one before any step
    // has been recorded.
    EXPECT_EQ(steps.times, std::vector<double>{0.0});
    EXPECT_EQ(steps.scales, std::vector<float>{1.0f});
    const QvSolverComponent solver;
    EXPECT_EQ(solver.gravity, (Vector3d{0, -9.82, 0}));
    EXPECT_EQ(solver.substeps, 4u);
    EXPECT_EQ(solver.reserved5, 0.0349066f);
    EXPECT_TRUE(solver.useUnhinged);
    // The user's gravity is a hundred times the solver record's -9.82 along the same axis, so the
    // two fields cannot be copied into each other unscaled.
    EXPECT_EQ(QvSolverUIComponent{}.gravity, (Vector3d{0, -982, 0}));
    // All bits but the top one, so the mask stays positive when it is held in a signed 32-bit
    // integer.
    EXPECT_EQ(static_cast<std::uint32_t>(QvMembersDirty::kAll), 0x7fffffffu);
    EXPECT_FALSE(Quorvel::QvNewSceneComponent{}.value);
}

TEST(ComponentRecords, ShapeDrawingAndReferenceDefaults) {
    const QvGeometryDescriptionComponent shape;
    EXPECT_EQ(static_cast<QvGeometryType>(shape.type), QvGeometryType::kSphere);
    EXPECT_EQ(shape.vertexLimit, 255);
    EXPECT_EQ(shape.extents, (Quorvel::Math::Vector3<float>{1, 1, 1}));
    const QvInputMeshComponent input;
    EXPECT_TRUE(input.vertices.empty() && input.indices.empty());
    EXPECT_EQ(input.matrix, Matrix4d{});
    EXPECT_EQ(QvConvexDecompositionComponent{}.maxConvexHulls, 16);
    EXPECT_EQ(QvDrawableComponent{}.color, (QvColor{0.056f, 1.0f, 0.366f, 1.0f}));
    EXPECT_EQ(QvColorComponent{}.reserved2, (QvColor{0, 0, 0, 1}));
    EXPECT_TRUE(QvLimitDrawableComponent{}.drawLimit);
    EXPECT_TRUE(QvDriveDrawableComponent{}.drawDrive);
    EXPECT_TRUE(QvSelectableComponent{}.value);
    EXPECT_TRUE(QvCulledComponent{}.value);
    // A null reference means that nothing has been assigned yet, so a reader has to check for it
    // before looking the entity up.
    EXPECT_EQ(QvSceneComponent{}.entity, QvNull);
    EXPECT_EQ(QvRootComponent{}.entity, QvNull);
    EXPECT_EQ(QvOrderComponent{}.value, 0u);
    EXPECT_EQ(QvGroupUIComponent{}.driveSpace, static_cast<std::int16_t>(QvDriveSpace::kRelative));
    EXPECT_EQ(QvArticulationComponent{}.reserved1, 2);
    EXPECT_EQ(QvTaperedCapsuleComponent{}.resolution, 2);
    EXPECT_FALSE(QvMeshChangedComponent{}.reserved0);
}

} // namespace
