// Behaviour, drives and limits: what a marker's own settings, its group's and the solver's multipliers make of its
// drive, its kinematic and animated flags, its linear limits and its joint limits.
#include "post_processing_fixture.h"

#include "archetypes/solver/solver_post_steps.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "scene/components/base.h"
#include "scene/entity_state.h"

#include "qvtest/core.h"

#include <quorvel/body_records.h>

#include <functional>

namespace {

// Builds small scenes with the fixture, runs the DriveOf, Groups, Drives and Limits steps of
// PostProcess on them, and reads back the drive, limit, joint and rigid records. The first two
// tests walk a table: each row makes a marker, joins it to a group if the row asks for one, runs
// the step, then clears the scene and calls SetUp again, because the clear takes the solver away
// too. DriveOf is handed its stiffness values directly, while Groups takes them from the marker's
// settings. Expected values keep the solver's multiplier as a separate factor, so a failure shows
// which product went wrong.
QV_TEST_START_CORE();

using namespace Quorvel;
using QvTest::PostProcessing;

// The settings records take these choices as 16-bit numbers, so a row's value can be assigned to
// them without a cast at each use.
constexpr std::int16_t kLocked = std::int16_t(QvMotion::kLocked);
constexpr std::int16_t kLimited = std::int16_t(QvMotion::kLimited);
constexpr std::int16_t kFree = std::int16_t(QvMotion::kFree);
// Motion and behaviour each have their own kInherit, so the one for motion needs a longer name.
constexpr std::int16_t kInheritMotion = std::int16_t(QvMotion::kInherit);
constexpr std::int16_t kInherit = std::int16_t(QvBehaviour::kInherit);
constexpr std::int16_t kKinematic = std::int16_t(QvBehaviour::kKinematic);
constexpr std::int16_t kDynamic = std::int16_t(QvBehaviour::kDynamic);
constexpr std::int16_t kMixed = std::int16_t(QvBehaviour::kMixed);

// kDisabled still joins the marker to the group and only then disables it. A row using it
// therefore tests the group's state, where kNone tests the absence of a group.
enum class Group { kNone, kEnabled, kDisabled };

struct Drive {
    float linearStiffness;
    float linearDamping;
    float angularStiffness;
    float angularDamping;
};

// With strength, a value of 0.5 and a ratio of 0.25 give w = 0.5 * 360 = 180, a stiffness of 180 *
// 180 = 32400 and a damping of 2 * 0.25 * 180 = 90. Without strength the value is the stiffness
// itself, and the damping is that stiffness times the ratio.
TEST_F(PostProcessing, DriveOfTurnsValuesAndRatiosIntoSpringsTimesTheSolverMultipliers) {
    // Expected values before the solver multipliers (linear 2 and 3, angular 5 and 7). The group multiplies the
    // linear values by 2, the angular by 3, the linear ratio by 0.5 and the angular ratio by 4, and is locked.
    const struct {
        const char* what;
        bool useStrength;
        bool rootStiffness;
        std::int16_t motion;
        // The linear and angular values go to DriveOf as arguments. The two ratios travel through
        // the marker's settings instead, so the stiffness fields of those settings play no part in
        // a row.
        float linear, linearRatio, angular, angularRatio;
        Group group;
        Drive expected;
    } cases[] = {
        {"strength: 360 per unit, squared; damping 2 r w",
         true,
         false,
         kLocked,
         1,
         1,
         1,
         1,
         Group::kNone,
         {0, 0, 360.0f * 360.0f, 720.0f}},
        {"no strength: the value, the ratio times it", false, false, kLocked, 1, 1, 1, 1, Group::kNone, {0, 0, 1, 1}},
        {"own lock zeroes the linear part despite root stiffness",
         false,
         true,
         kLocked,
         4,
         1,
         1,
         1,
         Group::kNone,
         {0, 0, 1, 1}},
        {"free motion drives the linear part", false, false, kFree, 2, 0.5f, 1, 1, Group::kNone, {2, 1, 1, 1}},
        {"limited motion without root stiffness has none",
         false,
         false,
         kLimited,
         2,
         0.5f,
         1,
         1,
         Group::kNone,
         {0, 0, 1, 1}},
        {"strength on the linear part",
         true,
         false,
         kFree,
         0.5f,
         0.25f,
         0,
         0,
         Group::kNone,
         {180.0f * 180.0f, 90.0f, 0, 0}},
        {"a negative value zeroes its part", false, false, kFree, -1, 1, -2, 1, Group::kNone, {0, 0, 0, 0}},
        {"a negative ratio is used as it is", false, false, kFree, 1, 1, 2, -1, Group::kNone, {1, 1, 2, -2}},
        {"an inherited lock still drives with root stiffness, times the group",
         false,
         true,
         kInheritMotion,
         1,
         1,
         1,
         1,
         Group::kEnabled,
         {2, 1, 3, 12}},
        {"an inherited lock without root stiffness drives no linear part",
         false,
         false,
         kInheritMotion,
         1,
         1,
         1,
         1,
         Group::kEnabled,
         {0, 0, 3, 12}},
        {"a disabled group multiplies nothing",
         false,
         true,
         kInheritMotion,
         1,
         1,
         1,
         1,
         Group::kDisabled,
         {1, 1, 1, 1}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity m = marker("m");
        auto& settings = QvRegistry.get<QvMarkerUIComponent>(m);
        settings.useStrength = row.useStrength;
        settings.useRootStiffness = row.rootStiffness;
        settings.linearMotion = row.motion;
        settings.linearDampingRatio = row.linearRatio;
        settings.angularDampingRatio = row.angularRatio;
        if (row.group != Group::kNone) {
            const QvEntity g = group("g");
            auto& groupSettings = QvRegistry.get<QvGroupUIComponent>(g);
            // An inheriting marker ends up with this lock, yet the result differs from a lock of
            // its own: root stiffness still drives the linear part under an inherited lock,
            // whereas the marker's own lock zeroes it either way.
            groupSettings.linearMotion = kLocked;
            groupSettings.linearStiffness = 2;
            groupSettings.angularStiffness = 3;
            groupSettings.linearDampingRatio = 0.5f;
            groupSettings.angularDampingRatio = 4;
            join(m, g);
            // Disabling comes after the join, so the marker still names the group as its owner
            // when DriveOf runs. The expected 1, 1, 1, 1 then shows that none of the group's four
            // factors was used.
            if (row.group == Group::kDisabled) {
                ASSERT_EQ(Scene::setEnabled(g, false), kSuccess);
            }
        }
        // DriveOf writes its result into the record it is given, so a local one is enough and the
        // marker's own drive component is not read back.
        QvDriveComponent drive;
        PostProcess::DriveOf(solver, m, row.linear, row.angular, drive);
        // In the enabled group with root stiffness, the linear stiffness is 1 * 2 = 2 and its
        // ratio 1 * 0.5, so the damping is 2 * 0.5 = 1: the damping builds on the stiffness
        // already multiplied by the group. The solver then makes these 2 * 2 = 4 and 1 * 3 = 3,
        // and the angular pair 3 * 5 = 15 and 12 * 7 = 84.
        EXPECT_FLOAT_EQ(drive.linearStiffness, row.expected.linearStiffness * 2);
        EXPECT_FLOAT_EQ(drive.linearDamping, row.expected.linearDamping * 3);
        EXPECT_FLOAT_EQ(drive.angularStiffness, row.expected.angularStiffness * 5);
        EXPECT_FLOAT_EQ(drive.angularDamping, row.expected.angularDamping * 7);
        Scene::clear();
        // The handle in solver is stale after the clear. SetUp replaces it and sets the
        // multipliers again before the next row uses them.
        SetUp();
    }
}

// A marker's own behaviour or motion counts first, and the group is asked only where the marker
// inherits. If no enabled group answers, behaviour falls back to dynamic and motion to locked.
TEST_F(PostProcessing, GroupsResolveBehaviourFlagsAndLinearLimitsThroughAnEnabledGroup) {
    const struct {
        const char* what;
        std::int16_t behaviour;
        std::int16_t motion;
        Group group;
        std::int16_t groupBehaviour;
        std::int16_t groupMotion;
        bool parentInGroup;
        bool kinematic;
        bool animated;
        // Expected on all three axes alike: -1 for a locked motion and 0 for a free one. The
        // limited row also expects -1.
        float linearLimit;
    } cases[] = {
        {"own kinematic", kKinematic, kLocked, Group::kNone, kInherit, kLocked, false, true, false, -1},
        {"own inherit without a group is dynamic", kInherit, kLimited, Group::kNone, kInherit, kLocked, false, false,
         false, -1},
        {"own free motion frees the linear axes", kDynamic, kFree, Group::kNone, kInherit, kLocked, false, false, false,
         0},
        {"unresolved inherited motion locks", kDynamic, kInheritMotion, Group::kNone, kInherit, kFree, false, false,
         false, -1},
        {"kinematic from the group", kInherit, kInheritMotion, Group::kEnabled, kKinematic, kFree, false, true, false,
         0},
        {"own behaviour wins over the group's", kDynamic, kLocked, Group::kEnabled, kKinematic, kFree, false, false,
         false, -1},
        {"mixed below a parent in the group is animated", kInherit, kLocked, Group::kEnabled, kMixed, kLocked, true,
         false, true, -1},
        {"mixed at the group's root is neither", kMixed, kLocked, Group::kEnabled, kInherit, kLocked, false, false,
         false, -1},
        {"a disabled group passes nothing on", kInherit, kInheritMotion, Group::kDisabled, kKinematic, kFree, false,
         false, false, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QvEntity parent = QvNull;
        QvEntity g = QvNull;
        if (row.group != Group::kNone) {
            g = group("g");
            auto& groupSettings = QvRegistry.get<QvGroupUIComponent>(g);
            groupSettings.inputType = row.groupBehaviour;
            groupSettings.linearMotion = row.groupMotion;
        }
        // Mixed depends on the hierarchy: a marker whose parent is in the group becomes animated,
        // and one without such a parent gets neither flag. The parent has to exist before the
        // marker, which is attached to it on creation.
        if (row.parentInGroup) {
            parent = marker("parent");
            join(parent, g);
        }
        const QvEntity m = marker("m", parent);
        auto& settings = QvRegistry.get<QvMarkerUIComponent>(m);
        settings.inputType = row.behaviour;
        settings.linearMotion = row.motion;
        // Without a group g is still QvNull, so this writes an empty owner and the marker stays
        // outside any group.
        join(m, g);
        if (row.group == Group::kDisabled) {
            ASSERT_EQ(Scene::setEnabled(g, false), kSuccess);
        }
        // Both flags start as the opposite of what the row expects, so a step that left either one
        // alone would fail the row.
        QvRegistry.get<QvJointComponent>(m).animated = !row.animated;
        QvRegistry.get<QvRigidComponent>(m).kinematic = !row.kinematic;

        PostProcess::Groups(solver);
        EXPECT_EQ(QvRegistry.get<QvRigidComponent>(m).kinematic, row.kinematic);
        EXPECT_EQ(QvRegistry.get<QvJointComponent>(m).animated, row.animated);
        const QvLimitComponent& limit = QvRegistry.get<QvLimitComponent>(m);
        EXPECT_EQ(limit.x, row.linearLimit);
        EXPECT_EQ(limit.y, row.linearLimit);
        EXPECT_EQ(limit.z, row.linearLimit);
        Scene::clear();
        SetUp();
    }
}

// The damping comes from stiffness times ratio before the solver's factor: 3 * 1 = 3 for the
// linear part, then 3 * 3 = 9, and 4 * 0.5 = 2 for the angular part, then 2 * 7 = 14. These
// numbers need useStrength to be off, which is left at its default here.
TEST_F(PostProcessing, GroupsWriteTheDriveOfEachMarkerFromItsOwnStiffness) {
    const QvEntity m = marker("m");
    auto& settings = QvRegistry.get<QvMarkerUIComponent>(m);
    settings.linearMotion = kFree;
    settings.linearStiffness = 3;
    settings.linearDampingRatio = 1;
    settings.angularStiffness = 4;
    settings.angularDampingRatio = 0.5f;
    PostProcess::Groups(solver);
    const QvDriveComponent& drive = QvRegistry.get<QvDriveComponent>(m);
    EXPECT_FLOAT_EQ(drive.linearStiffness, 3 * 2);
    EXPECT_FLOAT_EQ(drive.linearDamping, 3 * 3);
    EXPECT_FLOAT_EQ(drive.angularStiffness, 4 * 5);
    EXPECT_FLOAT_EQ(drive.angularDamping, 2 * 7);
}

// A marker whose removal flag is raised after the membership walk has memoised its members keeps its records as
// they were; its neighbours in the walk are written as usual.
TEST_F(PostProcessing, GroupsPassOverRemovedMarkers) {
    const QvEntity before = marker("before");
    const QvEntity removed = marker("removed");
    const QvEntity after = marker("after");
    // This first run happens while all three markers are still present, so that the second run
    // starts from a remembered member list that includes the one removed in between.
    PostProcess::Groups(solver);
    for (const QvEntity m : {before, removed, after}) {
        // Kinematic behaviour with the flag lowered makes each visit visible: a marker the step
        // writes turns true, one it passes over stays false.
        QvRegistry.get<QvMarkerUIComponent>(m).inputType = kKinematic;
        QvRegistry.get<QvRigidComponent>(m).kinematic = false;
    }
    QvRegistry.replace<QvRemovedComponent>(removed, true);
    // Guards the premise: without a raised flag the second run would treat all three markers alike
    // and the test would say nothing about removal.
    ASSERT_TRUE(Scene::isRemoved(removed));
    PostProcess::Groups(solver);
    EXPECT_TRUE(QvRegistry.get<QvRigidComponent>(before).kinematic);
    EXPECT_FALSE(QvRegistry.get<QvRigidComponent>(removed).kinematic);
    EXPECT_TRUE(QvRegistry.get<QvRigidComponent>(after).kinematic);
}

// Limits follows the joint's child to find the settings. With stiffness 2 and ratio 3 the damping
// base is 2 * 3 = 6, which gives 6 * 19 = 114 for the angular part and 6 * 13 = 78 for the linear
// part.
TEST_F(PostProcessing, DrivesTakeTheSolverForceLimitsAndLimitsTheJointChildsSettings) {
    auto& limits = QvRegistry.get<QvSolverComponent>(solver);
    limits.maxLinearDriveForce = 40;
    limits.maxAngularDriveForce = 50;
    const QvEntity m = marker("m");
    auto& own = QvRegistry.get<QvMarkerUIComponent>(m);
    own.limitStiffness = 2;
    own.limitDampingRatio = 3;
    QvRegistry.get<QvJointComponent>(m).child = m;
    // A constraint takes the limits of the marker it constrains, never its own.
    const QvEntity pin = member(kPinConstraint, "pin");
    // A decoy: if the pin's own settings were used, its angular limit stiffness would be 100 * 17
    // = 1700 instead of 34.
    QvRegistry.emplace_or_replace<QvMarkerUIComponent>(pin).limitStiffness = 100;
    QvRegistry.emplace_or_replace<QvJointComponent>(pin).child = m;
    QvRegistry.emplace_or_replace<QvLimitComponent>(pin);
    QvRegistry.emplace_or_replace<QvDriveComponent>(pin);
    // Without a valid child the limits stay.
    const QvEntity loose = marker("loose");
    QvRegistry.get<QvJointComponent>(loose).child = QvNull;
    // A copy, not a reference, since a reference would show whatever Limits wrote and the
    // comparison below could not fail.
    const QvLimitComponent before = QvRegistry.get<QvLimitComponent>(loose);

    PostProcess::Drives(solver);
    PostProcess::Limits(solver);
    for (const QvEntity entity : {m, pin}) {
        const QvDriveComponent& drive = QvRegistry.get<QvDriveComponent>(entity);
        EXPECT_EQ(drive.linearForceLimit, 40);
        EXPECT_EQ(drive.angularForceLimit, 50);
        const QvLimitComponent& limit = QvRegistry.get<QvLimitComponent>(entity);
        EXPECT_FLOAT_EQ(limit.angularStiffness, 2 * 17);
        EXPECT_FLOAT_EQ(limit.angularDamping, 6 * 19);
        EXPECT_FLOAT_EQ(limit.linearStiffness, 2 * 11);
        EXPECT_FLOAT_EQ(limit.linearDamping, 6 * 13);
    }
    const QvLimitComponent& after = QvRegistry.get<QvLimitComponent>(loose);
    EXPECT_EQ(after.angularStiffness, before.angularStiffness);
    EXPECT_EQ(after.linearDamping, before.linearDamping);
}

} // namespace
