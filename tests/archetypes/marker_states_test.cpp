// The marker's initial, runtime, transform and limit states: each property reaches its field with its conversion
// and clamp once the state that the property makes dirty is pulled again, as a host's read pulls it.
#include "foundation/graph/dependency_graph.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"
#include "qvtest/lifted_limits.h"

#include <quorvel/body_records.h>
#include <quorvel/math/fuzzy.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Edits marker properties through the host, reads a state property so that it is computed, and
// compares the registry records with expected values. The read is what starts the work: a state is
// computed again when it is pulled while dirty, so the cases begin with a marker already pulled
// once. Small builders return steps, table rows pair a step that edits with one that checks, and a
// shared runner plays the rows. The last test looks at the dirty marks themselves and compares the
// dependency graph with a table of states.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

using Step = std::function<void(QvEntity)>;

Host::Interface& host() {
    return *Host::getInterface();
}

// Returns the edit as a step to be run later on a marker that does not exist yet, so name and
// value are captured by copy. A failed ASSERT inside returns from the lambda alone: the test is
// marked as failed, but the runner goes on with the row.
Step scalar(const std::string& name, double value) {
    return [=](QvEntity e) { ASSERT_EQ(host().setScalar(e, name, value, false), kSuccess); };
}
Step integer(const std::string& name, int value) {
    return [=](QvEntity e) { ASSERT_EQ(host().setInteger(e, name, value, false), kSuccess); };
}
Step boolean(const std::string& name, bool value) {
    return [=](QvEntity e) { ASSERT_EQ(host().setBoolean(e, name, value, false), kSuccess); };
}
Step enumerator(const std::string& name, std::int16_t value) {
    return [=](QvEntity e) { ASSERT_EQ(host().setEnum(e, name, value, false), kSuccess); };
}
Step scalar3(const std::string& name, Vector3d value) {
    return [=](QvEntity e) { ASSERT_EQ(host().setScalar3(e, name, value, false), kSuccess); };
}
// The value comes in by reference, but the capture copies the matrix itself, so a temporary passed
// in a table row is still valid when the step runs.
Step matrix(const std::string& name, const Matrix4d& value) {
    return [=](QvEntity e) { ASSERT_EQ(host().setMatrix(e, name, value, false), kSuccess); };
}
// For rows that check what a state makes of the default value, without any edit.
Step nothing() {
    return [](QvEntity) {};
}

// Read-only, like the two accessors after it, so a check can't change the record by accident. A
// row that has to disturb a record goes to the registry directly.
const QvRigidComponent& rigid(QvEntity e) {
    return QvRegistry.get<QvRigidComponent>(e);
}
const QvMarkerUIComponent& settings(QvEntity e) {
    return QvRegistry.get<QvMarkerUIComponent>(e);
}
const QvDriveComponent& drive(QvEntity e) {
    return QvRegistry.get<QvDriveComponent>(e);
}

// One row: `set` runs on a computed marker before the state is pulled, `expect` after it. The text
// goes into the failure trace.
struct Case {
    const char* what;
    Step set;
    Step expect;
};

class MarkerStates : public ::testing::Test {
protected:
    void TearDown() override { Scene::clear(); }

    // A marker whose states have all been computed once, so that only what the step makes dirty is computed again.
    // The template's limits are lifted: the cases hold the kind's own clamps, which a connected value still meets.
    static QvEntity computedMarker() {
        const QvEntity entity = Scene::create(kMarker, "marker");
        // Comes before the first pull, so that everything computed from here on sees values the
        // template has not limited.
        QvTest::liftLimits(entity);
        // Pulling the start state brings the states it depends on up to date as well. Its value is
        // the marker's own entity number, unlike the other states, which give a status.
        EXPECT_EQ(host().getInteger(entity, "startState"), static_cast<int>(entity));
        return entity;
    }

    // Each case on a marker of its own. Some properties the initial state reads make only other states dirty
    // (as the template has it, "export" only the start state, the iteration counts only the runtime state), so
    // the initial state is made dirty through "lod", which nothing reads.
    static void run(const char* state, const std::vector<Case>& cases) {
        // The order within a row matters: edit, pull, check. A check made before the pull would
        // see the record as the first computation left it.
        for (const Case& row : cases) {
            SCOPED_TRACE(row.what);
            const QvEntity entity = computedMarker();
            row.set(entity);
            // The comparison goes through std::string because `state` is a plain character
            // pointer, and comparing two of those would compare addresses.
            if (std::string(state) == "initialState") {
                ASSERT_EQ(host().setInteger(entity, "lod", 1, false), kSuccess);
            }
            // The value of these states is the status of their computation. The limit state
            // answers with kIgnored even when it has done its work, the others with kSuccess.
            EXPECT_EQ(host().getInteger(entity, state),
                      static_cast<int>(std::string(state) == "limitState" ? kIgnored : kSuccess));
            row.expect(entity);
            // Removes this row's marker before the next one is made. If the ASSERT above leaves
            // the function early, TearDown does the clearing.
            Scene::clear();
        }
    }
};

TEST_F(MarkerStates, TheInitialStateCopiesEachPropertyIntoItsField) {
    // A row proves a copy only if its value differs from the one a new marker has, so choose such
    // a value when adding a row. The host takes doubles while many fields are floats: 0.3 is
    // expected as 0.3f and compared exactly, because the conversion is the only change allowed.
    run("initialState",
        {
            {"export", boolean("export", false),
             [](QvEntity e) { EXPECT_FALSE(QvRegistry.get<QvExportComponent>(e).value); }},
            {"collide", boolean("collide", false), [](QvEntity e) { EXPECT_FALSE(rigid(e).collide); }},
            {"densityCustom", scalar("densityCustom", 2.5),
             [](QvEntity e) { EXPECT_EQ(rigid(e).densityCustom, 2.5f); }},
            {"friction", scalar("friction", 0.3), [](QvEntity e) { EXPECT_EQ(rigid(e).friction, 0.3f); }},
            {"frictionCombineMode", enumerator("frictionCombineMode", 3),
             [](QvEntity e) { EXPECT_EQ(rigid(e).frictionCombineMode, 3); }},
            {"restitution", scalar("restitution", 0.25), [](QvEntity e) { EXPECT_EQ(rigid(e).restitution, 0.25f); }},
            {"thickness", scalar("thickness", 0.5), [](QvEntity e) { EXPECT_EQ(rigid(e).thickness, 0.5f); }},
            {"ignoreGravity", boolean("ignoreGravity", true), [](QvEntity e) { EXPECT_TRUE(rigid(e).ignoreGravity); }},
            {"ignoreFields", boolean("ignoreFields", true), [](QvEntity e) { EXPECT_TRUE(rigid(e).ignoreFields); }},
            {"fluidShape", enumerator("fluidShape", 3), [](QvEntity e) { EXPECT_EQ(rigid(e).fluidShape, 3); }},
            {"fluidBluntDrag", scalar("fluidBluntDrag", 0.7),
             [](QvEntity e) { EXPECT_EQ(rigid(e).fluidBluntDrag, 0.7f); }},
            {"fluidSlenderDrag", scalar("fluidSlenderDrag", 0.6),
             [](QvEntity e) { EXPECT_EQ(rigid(e).fluidSlenderDrag, 0.6f); }},
            {"fluidAngularDrag", scalar("fluidAngularDrag", 2.5),
             [](QvEntity e) { EXPECT_EQ(rigid(e).fluidAngularDrag, 2.5f); }},
            {"fluidKuttaLift", scalar("fluidKuttaLift", 0.4),
             [](QvEntity e) { EXPECT_EQ(rigid(e).fluidKuttaLift, 0.4f); }},
            {"fluidMagnusLift", scalar("fluidMagnusLift", 0.3),
             [](QvEntity e) { EXPECT_EQ(rigid(e).fluidMagnusLift, 0.3f); }},
            {"fluidStallLift", scalar("fluidStallLift", 0.2),
             [](QvEntity e) { EXPECT_EQ(rigid(e).fluidStallLift, 0.2f); }},
            {"sleepThreshold", scalar("sleepThreshold", 0.01),
             [](QvEntity e) { EXPECT_EQ(rigid(e).sleepThreshold, 0.01f); }},
            {"wakeCounter", integer("wakeCounter", 7), [](QvEntity e) { EXPECT_EQ(rigid(e).wakeCounter, 7); }},
            {"positionIterations", integer("positionIterations", 12),
             [](QvEntity e) { EXPECT_EQ(rigid(e).positionIterations, 12u); }},
            {"velocityIterations", integer("velocityIterations", 4),
             [](QvEntity e) { EXPECT_EQ(rigid(e).velocityIterations, 4u); }},
            {"maxContactImpulse", scalar("maxContactImpulse", 5.0),
             [](QvEntity e) { EXPECT_EQ(rigid(e).maxContactImpulse, 5.0f); }},
            {"maxDepenetrationVelocity", scalar("maxDepenetrationVelocity", 3.0),
             [](QvEntity e) { EXPECT_EQ(rigid(e).maxDepenetrationVelocity, 3.0f); }},
            {"useSceneScaleForThickness", boolean("useSceneScaleForThickness", false),
             [](QvEntity e) { EXPECT_FALSE(rigid(e).useSceneScaleForThickness); }},
            {"contactCombineMode", enumerator("contactCombineMode", 3),
             [](QvEntity e) { EXPECT_EQ(rigid(e).contactCombineMode, 3); }},
            {"contactAccelerationSpring", boolean("contactAccelerationSpring", false),
             [](QvEntity e) { EXPECT_FALSE(rigid(e).contactAccelerationSpring); }},
            {"limitStiffness", scalar("limitStiffness", 2.0),
             [](QvEntity e) { EXPECT_EQ(settings(e).limitStiffness, 2.0f); }},
            {"limitDampingRatio", scalar("limitDampingRatio", 0.5),
             [](QvEntity e) { EXPECT_EQ(settings(e).limitDampingRatio, 0.5f); }},
            {"useLinearAngularStiffness", boolean("useLinearAngularStiffness", false),
             [](QvEntity e) { EXPECT_FALSE(settings(e).useLinearAngularStiffness); }},
            {"useStrength", boolean("useStrength", true), [](QvEntity e) { EXPECT_TRUE(settings(e).useStrength); }},
            {"collisionGroup", integer("collisionGroup", 7),
             [](QvEntity e) { EXPECT_EQ(settings(e).collisionGroup, 7); }},
            {"drawLimit", boolean("drawLimit", false),
             [](QvEntity e) {
                 // The flag is kept in two records, the marker's settings and the drawable for the
                 // limit, and both have to follow the edit. The drive flag below is doubled in the
                 // same way.
                 EXPECT_FALSE(settings(e).drawLimit);
                 EXPECT_FALSE(QvRegistry.get<QvLimitDrawableComponent>(e).drawLimit);
             }},
            {"drawDrive", boolean("drawDrive", false),
             [](QvEntity e) {
                 EXPECT_FALSE(settings(e).drawDrive);
                 EXPECT_FALSE(QvRegistry.get<QvDriveDrawableComponent>(e).drawDrive);
             }},
            {"drawScale", scalar("drawScale", 1.5),
             [](QvEntity e) {
                 EXPECT_EQ(settings(e).drawScale, 1.5);
                 // The marker has scale 1 here, so the drawing scale arrives unchanged. The test
                 // of the mean scale below covers the multiplication.
                 EXPECT_EQ(QvRegistry.get<QvDrawableComponent>(e).scale, 1.5);
             }},
            {"mass", scalar("mass", 3.0), [](QvEntity e) { EXPECT_EQ(settings(e).mass, 3.0f); }},
            {"asleep", boolean("asleep", true), [](QvEntity e) { EXPECT_TRUE(settings(e).asleep); }},
            {"centerOfMass", scalar3("centerOfMass", {1, 2, 3}),
             [](QvEntity e) {
                 EXPECT_EQ(settings(e).centerOfMass, (Vector3d{1, 2, 3}));
             }},
            {"recordTranslation", boolean("recordTranslation", false),
             [](QvEntity e) { EXPECT_FALSE(settings(e).recordTranslation); }},
            {"recordRotation", boolean("recordRotation", false),
             [](QvEntity e) { EXPECT_FALSE(settings(e).recordRotation); }},
            {"useRootStiffness", boolean("useRootStiffness", true),
             [](QvEntity e) { EXPECT_TRUE(settings(e).useRootStiffness); }},
            {"shapeRadiusEndFromChild", boolean("shapeRadiusEndFromChild", false),
             [](QvEntity e) { EXPECT_FALSE(settings(e).shapeRadiusEndFromChild); }},
            {"inputGeometryMatrix", matrix("inputGeometryMatrix", Matrix4d::translation({1, 2, 3})),
             [](QvEntity e) {
                 EXPECT_EQ(settings(e).inputGeometryMatrix, Matrix4d::translation({1, 2, 3}));
             }},
            {"originMatrix", matrix("originMatrix", Matrix4d::translation({4, 5, 6})),
             [](QvEntity e) {
                 EXPECT_EQ(QvRegistry.get<QvOriginComponent>(e).matrix, Matrix4d::translation({4, 5, 6}));
             }},
            {"fieldSeed", integer("fieldSeed", 42),
             [](QvEntity e) { EXPECT_EQ(QvRegistry.get<QvFieldComponent>(e).fieldSeed, 42); }},
            {"fieldCentroids", enumerator("fieldCentroids", 1),
             [](QvEntity e) { EXPECT_EQ(QvRegistry.get<QvFieldComponent>(e).fieldCentroids, 1); }},
            {"displayType", enumerator("displayType", 5),
             [](QvEntity e) { EXPECT_EQ(QvRegistry.get<QvDrawableComponent>(e).displayType, 5); }},
            {"color",
             [](QvEntity e) {
                 // Written out because there is no builder for colours; the pivot row does the
                 // same to make two edits in one step.
                 ASSERT_EQ(host().setColor(e, "color", QvColor{0.1f, 0.2f, 0.3f, 1.0f}, false), kSuccess);
             },
             [](QvEntity e) {
                 // Built from the colour alone. Comparing the other three fields too holds the
                 // marker's record to what a component made from that colour contains, not just to
                 // the colour.
                 const QvColorComponent expected{{0.1f, 0.2f, 0.3f, 1.0f}};
                 const auto& color = QvRegistry.get<QvColorComponent>(e);
                 EXPECT_EQ(color.value, expected.value);
                 EXPECT_EQ(color.reserved0, expected.reserved0);
                 EXPECT_EQ(color.reserved2, expected.reserved2);
                 EXPECT_EQ(color.reserved3, expected.reserved3);
             }},
            {"rotatePivot",
             [](QvEntity e) {
                 ASSERT_EQ(host().setLinear3(e, "rotatePivot", {1, 2, 3}, false), kSuccess);
                 ASSERT_EQ(host().setLinear3(e, "rotatePivotTranslate", {-1, 0, 1}, false), kSuccess);
             },
             [](QvEntity e) {
                 // Both pivots arrive as they were set because the marker's scale is 1; with
                 // another scale they would not match the properties.
                 EXPECT_EQ(QvRegistry.get<QvPivotComponent>(e).rotatePivot, (Vector3d{1, 2, 3}));
                 EXPECT_EQ(QvRegistry.get<QvPivotComponent>(e).rotatePivotTranslate, (Vector3d{-1, 0, 1}));
             }},
            // The runtime settings come along, all but the contact ones.
            {"inputType", enumerator("inputType", 3), [](QvEntity e) { EXPECT_EQ(settings(e).inputType, 3); }},
            {"influence", scalar("influence", 0.25),
             [](QvEntity e) { EXPECT_EQ(QvRegistry.get<QvJointAnimation>(e).influence, 0.25f); }},
            {"driveSpringType", enumerator("driveSpringType", 0),
             [](QvEntity e) { EXPECT_FALSE(drive(e).acceleration); }},
            {"contactStiffness stays", scalar("contactStiffness", 5.0),
             [](QvEntity e) { EXPECT_EQ(rigid(e).contactStiffness, 1.0f); }},
        });
}

TEST_F(MarkerStates, TheInitialStateClampsWhatTheSolverCannotUse) {
    // Negative iteration counts end at 255, not at 0, which is what a cap gives once the number is
    // taken as unsigned: -1 is then far above 255, just like 300. The collision group keeps its
    // sign and has -1 as its floor. The last two rows disturb the registry instead of a property:
    // the initial state has to put its own density type back and empty the contact list. The
    // vector is not const because the fluid rows are added below.
    std::vector<Case> cases{
        {"positionIterations 300", integer("positionIterations", 300),
         [](QvEntity e) { EXPECT_EQ(rigid(e).positionIterations, 255u); }},
        {"positionIterations -1", integer("positionIterations", -1),
         [](QvEntity e) { EXPECT_EQ(rigid(e).positionIterations, 255u); }},
        {"positionIterations 0", integer("positionIterations", 0),
         [](QvEntity e) { EXPECT_EQ(rigid(e).positionIterations, 0u); }},
        {"velocityIterations 256", integer("velocityIterations", 256),
         [](QvEntity e) { EXPECT_EQ(rigid(e).velocityIterations, 255u); }},
        {"velocityIterations -7", integer("velocityIterations", -7),
         [](QvEntity e) { EXPECT_EQ(rigid(e).velocityIterations, 255u); }},
        {"collisionGroup -5", integer("collisionGroup", -5),
         [](QvEntity e) { EXPECT_EQ(settings(e).collisionGroup, -1); }},
        {"collisionGroup 1000", integer("collisionGroup", 1000),
         [](QvEntity e) { EXPECT_EQ(settings(e).collisionGroup, 255); }},
        {"collisionGroup 255", integer("collisionGroup", 255),
         [](QvEntity e) { EXPECT_EQ(settings(e).collisionGroup, 255); }},
        {"mass 0", scalar("mass", 0.0), [](QvEntity e) { EXPECT_EQ(settings(e).mass, 0.01f); }},
        {"mass -4", scalar("mass", -4.0), [](QvEntity e) { EXPECT_EQ(settings(e).mass, 0.01f); }},
        {"angularMass default", nothing(),
         [](QvEntity e) {
             // Without an edit the record already holds the floor of 0.001 on every axis.
             EXPECT_EQ(settings(e).angularMass, (Vector3d{0.001, 0.001, 0.001}));
         }},
        {"angularMass mixed", scalar3("angularMass", {2, -1, 0.5}),
         [](QvEntity e) {
             // Clamped axis by axis: 2 and 0.5 pass, and only the negative y rises to 0.001.
             EXPECT_EQ(settings(e).angularMass, (Vector3d{2, 0.001, 0.5}));
         }},
        {"thickness -1", scalar("thickness", -1.0), [](QvEntity e) { EXPECT_EQ(rigid(e).thickness, 0.0f); }},
        {"densityType", [](QvEntity e) { QvRegistry.get<QvRigidComponent>(e).densityType = 3; },
         [](QvEntity e) { EXPECT_EQ(rigid(e).densityType, 6); }},
        {"contacts", [](QvEntity e) { QvRegistry.get<QvContactPointList>(e).resize(3); },
         [](QvEntity e) { EXPECT_TRUE(QvRegistry.get<QvContactPointList>(e).empty()); }},
    };
    // One row for each of the six coefficients, with the property name serving as the row's text
    // too.
    for (const char* fluid : {"fluidBluntDrag", "fluidSlenderDrag", "fluidAngularDrag", "fluidKuttaLift",
                              "fluidMagnusLift", "fluidStallLift"})
        cases.push_back({fluid, scalar(fluid, -3.0), [](QvEntity e) {
                             // Checks all six fields whichever one was edited, which spares a
                             // table from names to fields. The edited one has to lose its -3, and
                             // the other five must not be negative either.
                             const auto& r = rigid(e);
                             for (const float coefficient : {r.fluidBluntDrag, r.fluidSlenderDrag, r.fluidAngularDrag,
                                                             r.fluidKuttaLift, r.fluidMagnusLift, r.fluidStallLift})
                                 EXPECT_GE(coefficient, 0.0f);
                         }});
    run("initialState", cases);
}

TEST_F(MarkerStates, TheRuntimeStateCopiesTheSettingsARunningSimulationFollows) {
    // The edits in this table make the runtime state dirty by themselves, so no extra edit is
    // needed before the pull. The settings keep linear damping as a double, but the value passes
    // through a float on the way: 0.1 is therefore expected as 0.1f widened again, which is not
    // equal to 0.1.
    run("runtimeState",
        {
            {"inputType", enumerator("inputType", 2), [](QvEntity e) { EXPECT_EQ(settings(e).inputType, 2); }},
            {"linearMotion", enumerator("linearMotion", 2), [](QvEntity e) { EXPECT_EQ(settings(e).linearMotion, 2); }},
            {"linearStiffness", scalar("linearStiffness", 3.0),
             [](QvEntity e) { EXPECT_EQ(settings(e).linearStiffness, 3.0f); }},
            {"linearDampingRatio", scalar("linearDampingRatio", 0.3),
             [](QvEntity e) { EXPECT_EQ(settings(e).linearDampingRatio, 0.3f); }},
            {"angularStiffness", scalar("angularStiffness", 4.0),
             [](QvEntity e) { EXPECT_EQ(settings(e).angularStiffness, 4.0f); }},
            {"angularDampingRatio", scalar("angularDampingRatio", 0.7),
             [](QvEntity e) { EXPECT_EQ(settings(e).angularDampingRatio, 0.7f); }},
            {"linearDamping in single precision", scalar("linearDamping", 0.1),
             [](QvEntity e) { EXPECT_EQ(settings(e).linearDamping, static_cast<double>(0.1f)); }},
            {"dampings times air density",
             [](QvEntity e) {
                 // Three edits and one pull: the product has to use the new density together with
                 // the new dampings, whatever the order of the edits.
                 ASSERT_EQ(host().setScalar(e, "airDensity", 2.0, false), kSuccess);
                 ASSERT_EQ(host().setScalar(e, "linearDamping", 0.5, false), kSuccess);
                 ASSERT_EQ(host().setScalar(e, "angularDamping", 1.0, false), kSuccess);
             },
             [](QvEntity e) {
                 EXPECT_EQ(settings(e).airDensity, 2.0f);
                 // The body gets the products, 0.5 * 2 = 1 and 1 * 2 = 2. The factor 2 is chosen
                 // so that a damping copied without the density would show.
                 EXPECT_EQ(rigid(e).linearDamping, 1.0f);
                 EXPECT_EQ(rigid(e).angularDamping, 2.0f);
             }},
            {"contactStiffness", scalar("contactStiffness", 5.0),
             [](QvEntity e) { EXPECT_EQ(rigid(e).contactStiffness, 5.0f); }},
            {"contactDampingRatio", scalar("contactDampingRatio", 0.5),
             [](QvEntity e) { EXPECT_EQ(rigid(e).contactDampingRatio, 0.5f); }},
            {"influence 1.5", scalar("influence", 1.5),
             [](QvEntity e) { EXPECT_EQ(QvRegistry.get<QvJointAnimation>(e).influence, 1.0f); }},
            {"influence -0.2", scalar("influence", -0.2),
             [](QvEntity e) { EXPECT_EQ(QvRegistry.get<QvJointAnimation>(e).influence, 0.0f); }},
            {"driveSpringType 0", enumerator("driveSpringType", 0),
             [](QvEntity e) { EXPECT_FALSE(drive(e).acceleration); }},
            {"driveSpringType 2", enumerator("driveSpringType", 2),
             [](QvEntity e) { EXPECT_TRUE(drive(e).acceleration); }},
            {"driveInterpolation 1", enumerator("driveInterpolation", 1),
             [](QvEntity e) { EXPECT_TRUE(drive(e).slerp); }},
            {"driveAngularAmountTwist", scalar("driveAngularAmountTwist", 0.25),
             [](QvEntity e) { EXPECT_EQ(drive(e).angularAmountTwist, 0.25f); }},
            {"driveAngularAmountSwing", scalar("driveAngularAmountSwing", 0.75),
             [](QvEntity e) { EXPECT_EQ(drive(e).angularAmountSwing, 0.75f); }},
            {"useTwistSwing", boolean("useTwistSwing", false),
             [](QvEntity e) { EXPECT_FALSE(drive(e).useTwistSwing); }},
            {"driveLinearAmount", scalar3("driveLinearAmount", {0.5, 0.25, 2}),
             [](QvEntity e) {
                 // The amounts are converted to floats but not limited to 1: the 2 on the third
                 // axis passes, unlike the influence of 1.5 above, which comes down to 1.
                 EXPECT_EQ(drive(e).linearAmount, (Math::Vector3<float>{0.5f, 0.25f, 2.0f}));
             }},
        });
}

TEST_F(MarkerStates, TheScaleOfTheInputMatrixFollowsOnlyChangesAboveOnePercent) {
    // The new scale counts as changed if one axis moves by more than one percent, so 2 % on y
    // alone is enough. A scale of zero is a large change, yet it is refused and the old scale
    // stays.
    const struct {
        const char* what;
        Vector3d scale;
        bool replaced;
    } cases[] = {
        {"0.5 % on every axis", {1.005, 1.005, 1.005}, false},
        {"2 % on one axis", {1.0, 1.02, 1.0}, true},
        {"doubled", {2.0, 2.0, 2.0}, true},
        {"zero", {0.0, 0.0, 0.0}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity entity = computedMarker();
        // Lowered so that a raised flag below can only come from the pull of the transform state.
        QvRegistry.get<QvMeshChangedComponent>(entity) = {false, false};
        // The mesh state rewrites the whole shape record from the properties.
        QvRegistry.get<QvGeometryDescriptionComponent>(entity).radius = 123.0f;
        Matrix4d input = Matrix4d::translation({1, 2, 3}) * Matrix4d::rotationZ(Math::Rad<double>{0.5});
        // The scale is multiplied in last, on the right, so the matrix is translation, rotation,
        // scale. It can then be split into a rigid pose and a scale along the marker's own axes.
        input = input * Matrix4d::scaling(row.scale);

        ASSERT_EQ(host().setMatrix(entity, "inputMatrix", input, false), kSuccess);
        // Only the transform state is pulled, not the mesh state. A rewritten shape record is
        // therefore the work of the transform state itself.
        EXPECT_EQ(host().getInteger(entity, "transformState"), static_cast<int>(kSuccess));

        // The same pose without the scale: what the kinematic record should hold once the scale
        // has been taken out.
        const Matrix4d pose = Matrix4d::translation({1, 2, 3}) * Matrix4d::rotationZ(Math::Rad<double>{0.5});
        // The zero row is left out, since a matrix scaled by zero has no rotation left to recover.
        // The same library test for a zero vector is used, with a small tolerance.
        if (!Math::isZero(row.scale, 0.000001)) {
            EXPECT_TRUE(Math::fuzzyEqual(QvRegistry.get<QvKinematicComponent>(entity).matrix, pose));
            // The pose also becomes the target of the drive. The two are compared exactly because
            // they should be the same matrix, not two separate results.
            EXPECT_EQ(QvRegistry.get<QvKinematicComponent>(entity).matrix, drive(entity).target);
        }
        const auto& scale = QvRegistry.get<QvScaleComponent>(entity);
        if (row.replaced) {
            // Fuzzy, because the scale has to be recovered from a matrix that also holds a
            // rotation, which costs some rounding.
            EXPECT_TRUE(Math::fuzzyEqual(scale.value, row.scale));
            EXPECT_TRUE(Math::fuzzyEqual(scale.matrix, Matrix4d::scaling(scale.value)));
            EXPECT_TRUE(QvRegistry.get<QvMeshChangedComponent>(entity).value);
        } else {
            // Exact on purpose: a change below the limit has to leave the old 1, not store 1.005
            // or something near it.
            EXPECT_EQ(scale.value, (Vector3d{1, 1, 1}));
            EXPECT_FALSE(QvRegistry.get<QvMeshChangedComponent>(entity).value);
        }
        // The radius of 123 serves as a mark. It disappears when the shape record is written
        // again, and that should happen in just those rows where the scale was replaced.
        EXPECT_EQ(QvRegistry.get<QvGeometryDescriptionComponent>(entity).radius != 123.0f, row.replaced);
        Scene::clear();
    }
}

TEST_F(MarkerStates, TheDrawScaleFollowsTheMeanScale) {
    const QvEntity entity = computedMarker();
    // The scale comes from the transform state, which the initial state does not wait for: it is pulled first.
    ASSERT_EQ(host().setMatrix(entity, "inputMatrix", Matrix4d::scaling({2, 2, 2}), false), kSuccess);
    // Puts the scale of 2 into the registry before the edits below make the initial state dirty.
    // Without this pull the initial state could still read the old scale of 1.
    ASSERT_EQ(host().getInteger(entity, "transformState"), static_cast<int>(kSuccess));
    ASSERT_EQ(host().setScalar(entity, "drawScale", 1.5, false), kSuccess);
    ASSERT_EQ(host().setLinear3(entity, "rotatePivot", {1, 0, -1}, false), kSuccess);
    // Both edits lead to the initial state through the limit state, and pulling the start state
    // computes the whole chain.
    EXPECT_EQ(host().getInteger(entity, "startState"), static_cast<int>(entity));
    // The property of 1.5 times the mean of (2, 2, 2) gives 3.
    EXPECT_EQ(QvRegistry.get<QvDrawableComponent>(entity).scale, 3.0);
    // The pivot is multiplied by the scale too: (1, 0, -1) becomes (2, 0, -2).
    EXPECT_EQ(QvRegistry.get<QvPivotComponent>(entity).rotatePivot, (Vector3d{2, 0, -2}));
}

TEST_F(MarkerStates, ARootMarkerKeepsAJointOnlyWithRootStiffness) {
    for (const bool rootStiffness : {false, true}) {
        SCOPED_TRACE(rootStiffness ? "with root stiffness" : "without");
        // The marker is given no parent, which is what makes it a root.
        const QvEntity entity = computedMarker();
        ASSERT_EQ(host().setBoolean(entity, "useRootStiffness", rootStiffness, false), kSuccess);
        // The status is the same with and without root stiffness, so it says nothing about the
        // joint. The records below have to be looked at.
        EXPECT_EQ(host().getInteger(entity, "limitState"), static_cast<int>(kIgnored));
        const auto& joint = QvRegistry.get<QvJointComponent>(entity);
        EXPECT_EQ(joint.parent, QvNull);
        // A joint whose child is the marker itself and whose parent is null ties the marker to no
        // other body. With both null there is no joint at all.
        EXPECT_EQ(joint.child, rootStiffness ? entity : QvNull);
        // Root stiffness gives the marker a joint but no limits: there is no parent to measure an
        // angle against.
        EXPECT_FALSE(QvRegistry.get<QvLimitComponent>(entity).enabled);
        Scene::clear();
    }
}

TEST_F(MarkerStates, AChildMarkerJoinsItsParentWithItsLimits) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    // Gives the solver the flag in its lowered state, whether or not it already has one, so that
    // the check near the end can tell that the child's limit state raised it.
    QvRegistry.emplace_or_replace<QvJointChangedComponent>(solver, false);
    const QvEntity parent = Scene::create(kMarker, "parent");
    // The child is computed while it is still a root. What is found in its joint later must come
    // from the pull after the assignment and the parenting.
    const QvEntity child = computedMarker();
    ASSERT_EQ(Scene::assign(child, solver), kSuccess);
    ASSERT_EQ(Scene::setParent(child, parent), kSuccess);
    // Lowered after the assignment and the parenting, so that neither of them can be what raised
    // the flags checked below.
    QvRegistry.get<QvJointChangedComponent>(child).value = false;
    QvRegistry.get<QvDrawableChangedComponent>(child).value = false;
    // The three angles differ so that a swapped axis shows: the first is expected as the twist,
    // the second and third as the two swings.
    ASSERT_EQ(host().setAngular3(child, "limitRange", QvEulerRotation{0.5, 1.0, 1.5}, false), kSuccess);
    ASSERT_EQ(host().setBoolean(child, "limitAutoOrient", false, false), kSuccess);
    ASSERT_EQ(host().setBoolean(child, "ignoreMass", true, false), kSuccess);
    // The frame carries a scale of 3 that a joint frame must not have. The settings are expected
    // to hold the translation alone, with the scale taken out.
    ASSERT_EQ(
        host().setMatrix(child, "parentFrame", Matrix4d::translation({0, 1, 0}) * Matrix4d::scaling({3, 3, 3}), false),
        kSuccess);

    // One pull covers the five edits made on the child: the graph marks the state dirty as they
    // come in, and it is computed here.
    EXPECT_EQ(host().getInteger(child, "limitState"), static_cast<int>(kIgnored));

    const auto& joint = QvRegistry.get<QvJointComponent>(child);
    EXPECT_EQ(joint.parent, parent);
    EXPECT_EQ(joint.child, child);
    EXPECT_TRUE(joint.ignoreMass);
    const auto& limit = QvRegistry.get<QvLimitComponent>(child);
    EXPECT_TRUE(limit.enabled);
    EXPECT_FALSE(limit.autoOrient);
    EXPECT_EQ(limit.twist, 0.5f);
    EXPECT_EQ(limit.swing1, 1.0f);
    EXPECT_EQ(limit.swing2, 1.5f);
    // Compared with a tolerance, since taking the scale out of the matrix involves divisions.
    EXPECT_TRUE(Math::fuzzyEqual(settings(child).parentFrame, Matrix4d::translation({0, 1, 0})));
    EXPECT_TRUE(QvRegistry.get<QvJointChangedComponent>(child).value);
    EXPECT_TRUE(QvRegistry.get<QvDrawableChangedComponent>(child).value);
    // The flag is raised on another entity, the solver the child was assigned to, and not just on
    // the child itself.
    EXPECT_TRUE(QvRegistry.get<QvJointChangedComponent>(solver).value);

    // A disabled parent is no parent: the joint and its limits go.
    ASSERT_EQ(host().setBoolean(parent, "enabled", false, false), kSuccess);
    // Disabling the parent does not make the child's limit state dirty. This edit on the child
    // does, so that the next pull looks at the parent again.
    ASSERT_EQ(host().setScalar(child, "limitStiffness", 2.0, false), kSuccess);
    EXPECT_EQ(host().getInteger(child, "limitState"), static_cast<int>(kIgnored));
    // The joint loses its parent although the hierarchy still has one, and its limits are turned
    // off with it.
    EXPECT_EQ(QvRegistry.get<QvJointComponent>(child).parent, QvNull);
    EXPECT_FALSE(QvRegistry.get<QvLimitComponent>(child).enabled);
}

// The template's "affects" lists: what an edit makes dirty, and so what the next pull of "startState" computes
// again, is the state graph of the kind.
TEST_F(MarkerStates, EachEditMakesDirtyTheStatesItAffects) {
    // The edges between the computed outputs: an output on the left makes those on the right
    // dirty. An output with no successors still needs its entry, because the walk below looks
    // every name up with `at`, which throws for an unknown one.
    const std::map<std::string, std::set<std::string>> next{
        {"transformState", {"startState"}},
        {"limitState", {"initialState"}},
        {"meshState", {"startState", "outputGeometry", "initialState"}},
        {"initialState", {"startState"}},
        {"runtimeState", {"startState"}},
        {"startState", {}},
        {"outputGeometry", {}},
    };
    // Only the outputs a property touches directly; the rest are found by following the table
    // above. The last two rows are properties that touch none of them.
    const struct {
        const char* property;
        std::set<std::string> affects;
    } cases[] = {
        {"inputMatrix", {"transformState"}},
        {"rotatePivot", {"limitState", "transformState"}},
        {"parentFrame", {"limitState", "initialState"}},
        {"limitRange", {"limitState"}},
        {"drawScale", {"limitState"}},
        {"shapeType", {"meshState"}},
        {"densityCustom", {"meshState"}},
        {"inputGeometry", {"meshState"}},
        {"convexDecomposition", {"meshState"}},
        {"mass", {"initialState"}},
        {"collisionGroup", {"initialState"}},
        {"ignoreMass", {"initialState"}},
        {"displayType", {"initialState"}},
        {"influence", {"runtimeState"}},
        {"positionIterations", {"runtimeState"}},
        {"driveLinearAmount", {"runtimeState"}},
        {"enabled", {"startState"}},
        {"export", {"startState"}},
        {"solverState", {}},
        {"restMatrix", {}},
    };
    auto& graph = QvGlobals->ctx().get<QvDependencyGraph>();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.property);
        const QvEntity entity = computedMarker();
        // The start state does not depend on the output geometry, so the pull in computedMarker
        // leaves it dirty. It is read here as well, or it would turn up as dirty in rows that
        // never touch it.
        host().getMesh(entity, "outputGeometry");
        std::set<std::string> expected;
        // Outputs still to be followed, starting with those the property touches directly. The
        // order in which they are taken does not matter, since the result is a set.
        std::vector<std::string> open(row.affects.begin(), row.affects.end());
        while (!open.empty()) {
            const std::string output = open.back();
            open.pop_back();
            // An output is expanded only when it is new to the set, so one reached by two ways is
            // followed once and even a cycle would end. From shapeType the walk gives meshState,
            // startState, outputGeometry and initialState.
            if (expected.insert(output).second)
                open.insert(open.end(), next.at(output).begin(), next.at(output).end());
        }
        const QvPropertyBlock& block = QvRegistry.get<QvPropertyBlock>(entity);
        QvProperty* property = block.findProperty(row.property);
        // Fatal, because the node number is read through this pointer on the next line. A misspelt
        // property name in the table stops here.
        ASSERT_NE(property, nullptr);
        // Marks the node directly instead of writing a value, so one line serves properties of
        // every type, and no value has to be chosen that counts as a change.
        graph.setDirty(property->nodeId);
        std::set<std::string> dirty;
        // Looks just at the outputs named in the table. The edited property and any other dirty
        // node are left out of the comparison.
        for (const auto& [output, unused] : next)
            if (graph.isDirty(block.findProperty(output)->nodeId))
                dirty.insert(output);
        // Comparing whole sets catches both errors: an output that should be dirty and is not, and
        // one that would be computed again for nothing.
        EXPECT_EQ(dirty, expected);
        Scene::clear();
    }
}

} // namespace
