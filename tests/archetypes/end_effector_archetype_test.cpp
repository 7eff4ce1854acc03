// The end-effector kind as a host creates and pulls it: its records in their order with the values the template's
// defaults compute to, the weight factor, the scaling of stiffness, damping and weight, the contact points a contact
// area keeps, the descaled drive target, and what a disabled end effector or another property leaves alone.
#include "archetypes/end_effector/end_effector_archetype.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/rbdyn_state.h"
#include "records/drawable.h"
#include "records/end_effector.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "scene/compute.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"
#include "qvtest/emplacement_log.h"
#include "qvtest/near.h"

#include <quorvel/body_records.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Computes an end effector's startState and checks the record and drive target it fills from the
// host's properties. The fixture makes one effector before each test and clears the scene after
// it; tests that need untouched defaults or a creation to watch make another. Properties set
// through the host reach the record only when startState is computed, so each test sets first,
// computes next and then compares. The weight conversion is also tested by itself, as a plain
// function without an entity.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using QvTest::near;

// The factor for a weight of 1: ten to the power 0 is 1, less the single-precision tenth
// 0.1000000015, leaves 0.8999999985.
constexpr double kWeightOfOne = 0.8999999985;

class EndEffectorKind : public ::testing::Test {
protected:
    void SetUp() override { effector = Scene::create(kEndEffector, "effector"); }
    void TearDown() override { Scene::clear(); }

    static Host::Interface& host() { return *Host::getInterface(); }
    QvStatus compute(const std::string& name) const { return Scene::compute(effector, name); }
    // Looks the record up at each call, so a test sees what the latest compute wrote.
    const QvEndEffectorComponent& record() const { return QvRegistry.get<QvEndEffectorComponent>(effector); }
    // Reads the value held in the property block and not through the host, so a test sees what the
    // last compute stored. The name has to be that of an integer property.
    std::int32_t stored(const std::string& name) const {
        return Properties::cast<QvIntegerProperty>(Properties::findProperty(effector, name))->value;
    }

    QvEntity effector{QvNull};
};

TEST(EndEffectorWeight, TenToTheWeightLessOneLessTheSinglePrecisionTenth) {
    struct Case {
        double weight;
        double factor;
        double tolerance;
    };
    // At 0.5 the factor is 10^-0.5 - 0.1000000015 = 0.2162277645. It does not fade to zero at the
    // bottom: just above the threshold it is still about 0.0259, and from there down it is exactly
    // 0, hence the tolerance of 0. The threshold is the single-precision tenth, slightly above the
    // double 0.1, and that value itself still gives 0.
    const std::vector<Case> cases{
        {1.0, kWeightOfOne, 1e-9}, {2.0, 9.8999999985, 1e-9}, {0.5, 0.2162277645, 1e-9}, {0.1001, 0.0259215309, 1e-9},
        {0.1, 0.0, 0.0},           {double(0.1f), 0.0, 0.0},  {0.0, 0.0, 0.0},           {-3.0, 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QvEndEffector::weightFactor(c.weight), c.factor, c.tolerance) << c.weight;
}

TEST_F(EndEffectorKind, CreationEmplacesEveryRecordInItsOrderAndCallsThePostConstructors) {
    QvTest::EmplacementLog<QvExportComponent, QvExportMessageComponent, QvOrderComponent, QvJointComponent,
                           QvSceneComponent, QvCharacterComponent, QvDriveComponent, QvRenderDrawableComponent,
                           QvDrawableComponent, QvDrawableChangedComponent, QvDriveDrawableComponent,
                           QvSelectableComponent, QvEndEffectorComponent>
        log;
    // The fixture's own effector was created before the log existed, so a second one is needed to
    // have its records logged.
    const QvEntity other = Scene::create(kEndEffector, "other");
    EXPECT_EQ(log.names(), (std::vector<std::string>{
                               "QvExportComponent", "QvExportMessageComponent", "QvOrderComponent", "QvJointComponent",
                               "QvSceneComponent", "QvCharacterComponent", "QvDriveComponent",
                               "QvRenderDrawableComponent", "QvDrawableComponent", "QvDrawableChangedComponent",
                               "QvDriveDrawableComponent", "QvSelectableComponent", "QvEndEffectorComponent"}));
    // Not a character: the multibody system gives it nothing.
    EXPECT_FALSE((QvRegistry.any_of<RbdynComponent, RbdynIsInitialised, Multibody::MultiBodyGraph>(other)));
    EXPECT_FALSE(QvRegistry.get<QvDrawableChangedComponent>(other).value);
    EXPECT_EQ(QvRegistry.get<QvCharacterComponent>(other).entity, QvNull);
}

TEST_F(EndEffectorKind, TheTemplateDefaultsGiveTheValuesTheRecordStartsWith) {
    // A copy, not a reference, so that the compute below cannot change the values it is compared
    // with.
    const QvEndEffectorComponent before = record();
    ASSERT_EQ(compute("startState"), kSuccess);
    // 0 is what an enabled end effector stores after its compute; a disabled one stores -1.
    EXPECT_EQ(stored("startState"), 0);
    // The same checks run on the record as created and as computed, so the record's own defaults
    // and the template's defaults cannot drift apart unnoticed.
    for (const QvEndEffectorComponent* r : {&before, &record()}) {
        EXPECT_EQ(r->type, 1);
        EXPECT_TRUE(near(r->linearStiffnessXYZ, Vector3d{100, 100, 100}));
        EXPECT_TRUE(near(r->angularStiffnessXYZ, Vector3d{100, 100, 100}));
        EXPECT_TRUE(near(r->linearDampingXYZ, Vector3d{20, 20, 20}));
        EXPECT_TRUE(near(r->angularDampingXYZ, Vector3d{20, 20, 20}));
        EXPECT_TRUE(near(r->linearWeightXYZ, Vector3d(kWeightOfOne), 1e-9));
        EXPECT_TRUE(near(r->angularWeightXYZ, Vector3d(kWeightOfOne), 1e-9));
    }
    EXPECT_TRUE(near(QvRegistry.get<QvDriveComponent>(effector).target, Matrix4d{}));
}

TEST_F(EndEffectorKind, TheScalarsScaleThePerAxisVectors) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, double>> scalars;
        Vector3d linearDampingXYZ;
        Vector3d linearStiffness;
        Vector3d linearDamping;
        Vector3d angularDamping;
        Vector3d angularWeight;
    };
    const Vector3d hundred{100, 100, 100};
    // Stiffness is the scalar times each axis: 4 * 100 = 400. Damping is twice the ratio times the
    // root of the stiffness, times each axis: 2 * 0.5 * 2 = 2, so {1, 2, 3} becomes {2, 4, 6}. A
    // negative stiffness gives zero damping, and the linear values beside it do not change.
    const std::vector<Case> cases{
        {"stiffness 4, damping ratio 0.5",
         {{"linearStiffness", 4.0}, {"linearDampingRatio", 0.5}},
         {1, 2, 3},
         {400, 400, 400},
         {2, 4, 6},
         {20, 20, 20},
         Vector3d(kWeightOfOne)},
        {"angular weight 0.1 pulls nothing",
         {{"angularWeight", 0.1}},
         hundred,
         hundred,
         {20, 20, 20},
         {20, 20, 20},
         {}},
        {"angular weight just above 0.1",
         {{"angularWeight", 0.1001}},
         hundred,
         hundred,
         {20, 20, 20},
         {20, 20, 20},
         Vector3d(0.0259215309)},
        // Nothing bounds the angular stiffness; its square root would make the damping NaN.
        {"negative angular stiffness",
         {{"angularStiffness", -4.0}},
         hundred,
         hundred,
         {20, 20, 20},
         {},
         Vector3d(kWeightOfOne)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new entity for each case, so that scalars the case does not name keep the template's
        // defaults.
        const QvEntity entity = Scene::create(kEndEffector, "scaled");
        for (const auto& [name, value] : c.scalars)
            host().setScalar(entity, name, value, false);
        host().setScalar3(entity, "linearDampingXYZ", c.linearDampingXYZ, false);
        // With ones on the axes the record holds the bare weight factor, which can be compared
        // directly with the values of the weight test.
        host().setScalar3(entity, "angularWeightXYZ", {1, 1, 1}, false);
        ASSERT_EQ(Scene::compute(entity, "startState"), kSuccess);
        const auto& r = QvRegistry.get<QvEndEffectorComponent>(entity);
        EXPECT_TRUE(near(r.linearStiffnessXYZ, c.linearStiffness));
        EXPECT_TRUE(near(r.linearDampingXYZ, c.linearDamping));
        EXPECT_TRUE(near(r.angularDampingXYZ, c.angularDamping));
        EXPECT_TRUE(near(r.angularWeightXYZ, c.angularWeight, 1e-9));
        Scene::destroyNow(entity);
    }
}

TEST_F(EndEffectorKind, OnlyAContactAreaStoresItsPointsAndASwitchAwayKeepsThem) {
    const std::vector<Vector3d> points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}};
    for (int i = 0; i < 4; ++i)
        host().setLinear3(effector, "contactSurfacePoint" + std::to_string(i + 1), points[i], false);
    // The points are already set, but type 2 must not copy them, so the record's first point stays
    // zero.
    host().setEnum(effector, "type", 2, false);
    compute("startState");
    EXPECT_EQ(record().type, 2);
    EXPECT_TRUE(near(record().contactSurfacePoint1, Vector3d{}));

    host().setEnum(effector, "type", 3, false);
    compute("startState");
    // The pointers are taken after the compute and used before anything else is created or
    // computed, so they still point at the current record.
    const std::vector<const Vector3d*> stored{&record().contactSurfacePoint1, &record().contactSurfacePoint2,
                                              &record().contactSurfacePoint3, &record().contactSurfacePoint4};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(*stored[i], points[i])) << i;

    host().setEnum(effector, "type", 1, false);
    // The property changes to zero while the type is 1. The record keeps {1, 2, 3}, which shows
    // that a compute of this type neither copies nor clears the points.
    host().setLinear3(effector, "contactSurfacePoint1", {0, 0, 0}, false);
    compute("startState");
    EXPECT_EQ(record().type, 1);
    EXPECT_TRUE(near(record().contactSurfacePoint1, points[0]));
}

TEST_F(EndEffectorKind, TheDriveTargetIsTheTargetMatrixWithoutItsScale) {
    const Matrix4d placed = Matrix4d::translation({1, 2, 3}) * Matrix4d::rotationX(Math::Rad<double>(0.5));
    // Multiplied on the right, the scale stretches the axes and leaves the translation at {1, 2,
    // 3}. Removing it therefore has to give back the placed matrix, not one with a divided
    // translation.
    host().setMatrix(effector, "targetMatrix", placed * Matrix4d::scaling({3, 3, 3}), false);
    compute("startState");
    EXPECT_TRUE(near(QvRegistry.get<QvDriveComponent>(effector).target, placed, 1e-12));
}

TEST_F(EndEffectorKind, ADisabledEndEffectorAndOtherPropertiesChangeNothing) {
    host().setBoolean(effector, "enabled", false, false);
    host().setScalar(effector, "linearStiffness", 7.0, false);
    host().setMatrix(effector, "targetMatrix", Matrix4d::translation({5, 0, 0}), false);
    // A disabled end effector still computes successfully. Only the stored -1 tells it apart,
    // while the stiffness of 7 and the moved target stay out of the records.
    EXPECT_EQ(compute("startState"), kSuccess);
    EXPECT_EQ(stored("startState"), -1);
    EXPECT_TRUE(near(record().linearStiffnessXYZ, Vector3d{100, 100, 100}));
    EXPECT_TRUE(near(QvRegistry.get<QvDriveComponent>(effector).target, Matrix4d{}));

    host().setBoolean(effector, "enabled", true, false);
    // Computing other properties is ignored even now that the effector is enabled, so the record
    // still holds 100 after this loop.
    for (const char* name : {"linearStiffness", "targetMatrix", "marker", "enabled"})
        EXPECT_EQ(compute(name), kIgnored) << name;
    EXPECT_TRUE(near(record().linearStiffnessXYZ, Vector3d{100, 100, 100}));
    EXPECT_EQ(compute("startState"), kSuccess);
    // The stiffness set while disabled was kept in its property and arrives with the first enabled
    // compute: 7 * 100 = 700.
    EXPECT_TRUE(near(record().linearStiffnessXYZ, Vector3d{700, 700, 700}));
}

} // namespace
