// The note kind as a host creates and pulls it: its records in their order, the kinematic sphere that collides with
// nothing, the end-effector record it keeps at its defaults, and the copy of its properties into the note record,
// made for a disabled note too and for no other property.
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/end_effector.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/membership_components.h"
#include "records/note.h"
#include "records/parent.h"
#include "records/transform_records.h"
#include "scene/compute.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include "qvtest/core.h"
#include "qvtest/emplacement_log.h"
#include "qvtest/near.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using QvTest::near;

// Each test starts with one fresh note and ends with the whole scene cleared, so entities that a
// test creates besides it need no cleanup of their own.
class NoteKind : public ::testing::Test {
protected:
    void SetUp() override { note = Scene::create(kNote, "note"); }
    void TearDown() override { Scene::clear(); }

    static Host::Interface& host() { return *Host::getInterface(); }
    // Looks the record up anew on each call, so an expectation placed after a compute reads what
    // that compute left behind.
    const QvNoteComponent& record() const { return QvRegistry.get<QvNoteComponent>(note); }

    QvEntity note{QvNull};
};

TEST_F(NoteKind, CreationEmplacesEveryRecordInItsOrder) {
    // The log has to exist before the create below. SetUp has already made the fixture's note by
    // then, so only the records of the second note are logged.
    QvTest::EmplacementLog<QvParentComponent, QvChildrenComponent, QvNoteComponent, QvColorComponent, QvSceneComponent,
                           QvRestComponent, QvRigidComponent, QvRigidStateComponent, QvKinematicComponent,
                           QvGeometryDescriptionComponent, QvScaleComponent, QvPhysicsNotInitialised,
                           QvPhysicsNotDestroyed, QvClipMembershipComponent, QvEndEffectorComponent>
        log;
    const QvEntity other = Scene::create(kNote, "other");
    // Comparing whole lists makes a missing, repeated or swapped record fail alike. Names are
    // matched as text, so the namespace on the rigid state record is part of the expected value.
    EXPECT_EQ(log.names(),
              (std::vector<std::string>{
                  "QvParentComponent", "QvChildrenComponent", "QvNoteComponent", "QvColorComponent", "QvSceneComponent",
                  "QvRestComponent", "QvRigidComponent", "Quorvel::QvRigidStateComponent", "QvKinematicComponent",
                  "QvGeometryDescriptionComponent", "QvScaleComponent", "QvPhysicsNotInitialised",
                  "QvPhysicsNotDestroyed", "QvClipMembershipComponent", "QvEndEffectorComponent"}));
    EXPECT_TRUE(QvRegistry.get<QvPhysicsNotInitialised>(other).value);
    EXPECT_TRUE(QvRegistry.get<QvPhysicsNotDestroyed>(other).value);
}

TEST_F(NoteKind, ANoteIsAKinematicSphereThatCollidesWithNothing) {
    const auto& rigid = QvRegistry.get<QvRigidComponent>(note);
    EXPECT_FALSE(rigid.collide);
    EXPECT_TRUE(rigid.kinematic);
    // Compared with a default-constructed record instead of a number: creation must leave friction
    // alone, whatever its default is.
    EXPECT_EQ(rigid.friction, QvRigidComponent{}.friction);
    const auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(note);
    // The record stores its type as a 16-bit integer, so the enumerator is cast before the
    // comparison.
    EXPECT_EQ(shape.type, std::int16_t(QvGeometryType::kSphere));
    EXPECT_EQ(shape.radius, 1.0f);
    // The note's compute never touches it: the record's own first values stand.
    Scene::compute(note, "startState");
    const auto& effector = QvRegistry.get<QvEndEffectorComponent>(note);
    EXPECT_EQ(effector.type, 0);
    // Unlike the friction check, these literals pin the defaults themselves; changing them in the
    // record means changing them here.
    EXPECT_TRUE(near(effector.linearStiffnessXYZ, Vector3d{20, 20, 20}));
    EXPECT_TRUE(near(effector.angularDampingXYZ, Vector3d{8, 8, 8}));
    EXPECT_TRUE(near(effector.linearWeightXYZ, Vector3d{1, 1, 1}));
}

TEST_F(NoteKind, TheStartStateCopiesEveryPropertyAsGivenEvenWhenDisabled) {
    const QvEntity parent = Scene::create(kMarker, "parent");
    const QvEntity child = Scene::create(kMarker, "child");
    // The scale of 2 is there to show that the frame is copied whole: a copy that kept only
    // rotation and translation would fail the comparison below.
    const Matrix4d scaled = Matrix4d::translation({1, 2, 3}) * Matrix4d::scaling({2, 2, 2});
    QvEulerRotation angles{0.1, 0.2, 0.3};
    angles.order = 4;
    // The start lies after the end, 12 against 5, and both must arrive unchanged: the copy neither
    // sorts nor clamps the range.
    host().setInteger(note, "start", 12, false);
    host().setInteger(note, "end", 5, false);
    host().setEntity(note, "parent", parent, false);
    host().setEntity(note, "child", child, false);
    // The three frames all differ, so a copy that mixed them up would be caught.
    host().setMatrix(note, "childFrame", scaled, false);
    host().setMatrix(note, "parentFrame", Matrix4d::translation({0, 1, 0}), false);
    host().setMatrix(note, "restFrame", Matrix4d::translation({0, 0, 7}), false);
    // 0.25 and 0.75 are exact in binary floating point, which lets the checks below use plain
    // equality.
    host().setScalar(note, "pressure", 0.25, false);
    host().setScalar(note, "velocity", 0.75, false);
    host().setLinear3(note, "linearPosition", {4, 5, 6}, false);
    host().setAngular3(note, "angularPosition", angles, false);
    host().setBoolean(note, "enabled", false, false);

    EXPECT_EQ(Scene::compute(note, "startState"), kSuccess);
    EXPECT_EQ(host().getInteger(note, "startState"), 0);
    EXPECT_EQ(record().start, 12);
    EXPECT_EQ(record().end, 5);
    EXPECT_EQ(record().parent, parent);
    EXPECT_EQ(record().child, child);
    EXPECT_TRUE(near(record().childFrame, scaled));
    EXPECT_TRUE(near(record().parentFrame, Matrix4d::translation({0, 1, 0})));
    EXPECT_TRUE(near(record().restFrame, Matrix4d::translation({0, 0, 7})));
    EXPECT_EQ(record().pressure, 0.25);
    EXPECT_EQ(record().velocity, 0.75);
    EXPECT_TRUE(near(record().linearPosition, Vector3d{4, 5, 6}));
    EXPECT_TRUE(near(Vector3d(record().angularPosition), Vector3d{0.1, 0.2, 0.3}));
    // Checked apart from the angles, because the conversion to a plain vector above carries only
    // the three numbers and would hide a lost order.
    EXPECT_EQ(record().angularPosition.order, 4);
}

TEST_F(NoteKind, OtherPropertiesAreIgnoredAndLeaveTheRecord) {
    host().setInteger(note, "start", 3, false);
    // Even names of real note properties are ignored when computed; the copy runs for
    // "startState".
    for (const char* name : {"start", "color", "parent", "enabled"})
        EXPECT_EQ(Scene::compute(note, name), kIgnored) << name;
    // The property holds 3 by now, so a 0 here proves that neither setting it nor the ignored
    // computes wrote to the record.
    EXPECT_EQ(record().start, 0);
}

} // namespace
