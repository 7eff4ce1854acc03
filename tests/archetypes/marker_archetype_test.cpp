// The marker kind as a host creates it: its records in their order with their first values, the handlers of scale,
// parent and removed updates, its connection handlers, the dispatch of its outputs and its membership of a solver.
#include "archetypes/marker/marker_archetype.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/hull.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/parent.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/properties/property_block.h"
#include "scene/removal.h"

#include "qvtest/core.h"
#include "qvtest/emplacement_log.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Creates markers and solvers through the scene calls, then inspects their records in the registry
// directly. Several tests follow one pattern: lower the change flags, make one update, and see
// which flags came back. Others compare records or outputs around a compute, where a read through
// the host pulls the evaluation and stored() does not. The registry, the scene and the installed
// host are shared by all the tests, so the fixture clears the scene after each one, and the test
// that takes the host away has to put it back.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

class MarkerKind : public ::testing::Test {
protected:
    // This runs after a failed ASSERT too, so a test that stops halfway leaves no entities to the
    // next one.
    void TearDown() override { Scene::clear(); }

    static QvEntity marker(const std::string& name = "marker") { return Scene::create(kMarker, name); }
    // Needs an installed host, because the pointer is dereferenced unchecked; the test that runs
    // without a host keeps the raw pointer instead.
    static Host::Interface& host() { return *Host::getInterface(); }
    template <class Flag> static bool flag(QvEntity entity) { return QvRegistry.get<Flag>(entity).value; }
    // Writes in place through the reference. That differs from QvRegistry.replace, which the scale
    // test uses because it is what sets off the marker's handler.
    template <class Flag> static void lower(QvEntity entity) { QvRegistry.get<Flag>(entity).value = false; }
    // The value as it stands, without the evaluation a read would pull.
    static std::int32_t stored(QvEntity entity, const std::string& name) {
        const auto* state = Properties::cast<QvIntegerProperty>(Properties::findProperty(entity, name));
        // The answer -2 means that no integer property came back for the name. It is kept apart
        // from -1, which an output holds before its first compute, so a misspelt name cannot pass
        // for an uncomputed output.
        return state != nullptr ? state->value : -2;
    }
};

TEST_F(MarkerKind, CreationEmplacesEveryRecordInItsOrder) {
    // The log must exist before marker() runs, or it would miss the creation. The types given here
    // are the ones it listens for, so a record added to the kind belongs both in this list and in
    // the expected names.
    QvTest::EmplacementLog<
        QvParentComponent, QvChildrenComponent, QvExportComponent, QvExportMessageComponent, QvSceneComponent,
        QvGroupComponent, QvCharacterComponent, QvOrderComponent, QvClipMembershipComponent, QvMarkerUIComponent,
        QvLodComponent, QvFieldComponent, QvContactPointList, QvJointComponent, QvJointAnimation,
        QvJointChangedComponent, QvConstraintsChangedComponent, QvDriveComponent, QvLimitComponent, QvLimitUIComponent,
        QvRootComponent, QvRestComponent, QvTransformComponent, QvOriginComponent, QvPivotComponent,
        QvKinematicComponent, QvDofIndicesComponent, QvRigidComponent, QvRigidStateComponent, QvColorComponent,
        QvScaleComponent, QvGeometryDescriptionComponent, QvInputMeshComponent, QvHardMeshComponent, QvMeshList,
        QvHullList, QvConvexMeshList, QvCookConvexMeshComponents, QvConvexDecompositionComponent,
        QvTaperedCapsuleComponent, QvDrawableChangedComponent, QvMeshChangedComponent, QvScaleChangedComponent,
        QvCurrentFrame, QvDrawableComponent, QvRenderDrawableComponent, QvConstraintDrawableComponent,
        QvDriveDrawableComponent, QvLimitDrawableComponent, QvSelectableComponent>
        log;
    marker();
    // The vectors are compared element by element, so two records that swap places fail as surely
    // as a missing one. The names are those of the real types: a list alias such as QvHullList
    // appears as the std::vector behind it, and types declared inside the namespace carry its
    // prefix.
    const std::vector<std::string> expected{"QvParentComponent",
                                            "QvChildrenComponent",
                                            "QvExportComponent",
                                            "QvExportMessageComponent",
                                            "QvSceneComponent",
                                            "QvGroupComponent",
                                            "QvCharacterComponent",
                                            "QvOrderComponent",
                                            "QvClipMembershipComponent",
                                            "QvMarkerUIComponent",
                                            "QvLodComponent",
                                            "QvFieldComponent",
                                            "std::vector<QvContactPointInfo>",
                                            "QvJointComponent",
                                            "QvJointAnimation",
                                            "QvJointChangedComponent",
                                            "QvConstraintsChangedComponent",
                                            "QvDriveComponent",
                                            "QvLimitComponent",
                                            "QvLimitUIComponent",
                                            "QvRootComponent",
                                            "QvRestComponent",
                                            "Quorvel::QvTransformComponent",
                                            "QvOriginComponent",
                                            "QvPivotComponent",
                                            "QvKinematicComponent",
                                            "QvDofIndicesComponent",
                                            "QvRigidComponent",
                                            "Quorvel::QvRigidStateComponent",
                                            "QvColorComponent",
                                            "QvScaleComponent",
                                            "QvGeometryDescriptionComponent",
                                            "QvInputMeshComponent",
                                            "QvHardMeshComponent",
                                            "std::vector<QvMeshComponent>",
                                            "std::vector<Quorvel::QvHullComponent>",
                                            "std::vector<QvConvexMeshComponent>",
                                            "QvCookConvexMeshComponents",
                                            "QvConvexDecompositionComponent",
                                            "QvTaperedCapsuleComponent",
                                            "QvDrawableChangedComponent",
                                            "QvMeshChangedComponent",
                                            "QvScaleChangedComponent",
                                            "QvCurrentFrame",
                                            "QvDrawableComponent",
                                            "QvRenderDrawableComponent",
                                            "QvConstraintDrawableComponent",
                                            "QvDriveDrawableComponent",
                                            "QvLimitDrawableComponent",
                                            "QvSelectableComponent"};
    EXPECT_EQ(log.names(), expected);
}

TEST_F(MarkerKind, ANewMarkerStartsWithItsFlagsRaisedAndItsOutputsUncomputed) {
    const QvEntity entity = marker();
    EXPECT_TRUE(QvRegistry.get<QvLimitComponent>(entity).enabled);
    EXPECT_TRUE(QvRegistry.get<QvDriveComponent>(entity).worldspace);
    EXPECT_TRUE(flag<QvJointChangedComponent>(entity));
    EXPECT_TRUE(flag<QvDrawableChangedComponent>(entity));
    EXPECT_TRUE(flag<QvScaleChangedComponent>(entity));
    EXPECT_FALSE(flag<QvConstraintsChangedComponent>(entity));
    EXPECT_FALSE(flag<QvCookConvexMeshComponents>(entity));
    // This record has two flags and creation raises just the first. A scale update raises both, as
    // the scale test shows, so the second one tells the two situations apart.
    const auto& mesh = QvRegistry.get<QvMeshChangedComponent>(entity);
    EXPECT_TRUE(mesh.value);
    EXPECT_FALSE(mesh.reserved0);
    EXPECT_EQ(QvRegistry.get<QvJointAnimation>(entity).influence, 0.5f);
    // A new marker belongs to no solver and has no parent; both entities stay null until
    // Scene::assign and Scene::setParent fill them.
    EXPECT_EQ(QvRegistry.get<QvSceneComponent>(entity).entity, QvNull);
    EXPECT_EQ(QvRegistry.get<QvParentComponent>(entity).entity, QvNull);
    // The values are read with stored() because a read through the host would compute the outputs
    // first, and the -1 would be gone before it could be seen.
    for (const char* output : {"transformState", "limitState", "meshState", "initialState", "runtimeState"})
        EXPECT_EQ(stored(entity, output), -1) << output;
}

// A record read before the first compute (by the renderer, the scene writer, a solver) must not change meaning
// once the marker computes; the limit's enabled flag, whose value at creation is set apart, is the one exception.
TEST_F(MarkerKind, ANewMarkerAlreadyHoldsWhatItsFirstComputeWrites) {
    const QvEntity entity = marker();
    // These are copies, not references. The compute writes into the registry's own records, so a
    // reference would end up comparing a record with itself.
    const QvRigidComponent rigid = QvRegistry.get<QvRigidComponent>(entity);
    const QvDriveComponent drive = QvRegistry.get<QvDriveComponent>(entity);
    const QvFieldComponent field = QvRegistry.get<QvFieldComponent>(entity);
    const QvMarkerUIComponent settings = QvRegistry.get<QvMarkerUIComponent>(entity);
    const QvDrawableComponent drawable = QvRegistry.get<QvDrawableComponent>(entity);
    const QvColorComponent color = QvRegistry.get<QvColorComponent>(entity);
    const QvJointComponent joint = QvRegistry.get<QvJointComponent>(entity);

    // This read is the first compute: asking the host for startState pulls the states behind it,
    // and the answer is the marker's own entity as an integer. It is an ASSERT because the
    // comparisons below would pass without meaning if nothing had been computed.
    ASSERT_EQ(host().getInteger(entity, "startState"), static_cast<int>(entity));

    const auto& rigidAfter = QvRegistry.get<QvRigidComponent>(entity);
    // Comparing bytes covers the whole record, including fields added later, and is stricter than
    // ==, since it also tells 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(&rigid, &rigidAfter, sizeof rigid), 0);
    EXPECT_EQ(rigidAfter.densityType, static_cast<std::int16_t>(6));
    const auto& driveAfter = QvRegistry.get<QvDriveComponent>(entity);
    EXPECT_EQ(std::memcmp(&drive, &driveAfter, sizeof drive), 0);
    EXPECT_TRUE(field == QvRegistry.get<QvFieldComponent>(entity));

    // The settings are compared field by field so that a failure names the field. Each lambda
    // captures nothing and so converts to the plain function pointer, and each value is widened to
    // double so that flags, integers and floats fit one column; widening a float is exact, so ==
    // needs no tolerance. Vectors and matrices are sampled by single elements. A new field is not
    // covered until it gets a row here.
    const struct {
        const char* field;
        double (*read)(const QvMarkerUIComponent&);
    } fields[] = {
        {"inputType", [](const QvMarkerUIComponent& s) { return double(s.inputType); }},
        {"mass", [](const QvMarkerUIComponent& s) { return double(s.mass); }},
        {"angularMass.x", [](const QvMarkerUIComponent& s) { return s.angularMass.x(); }},
        {"angularMass.z", [](const QvMarkerUIComponent& s) { return s.angularMass.z(); }},
        {"centerOfMass.y", [](const QvMarkerUIComponent& s) { return s.centerOfMass.y(); }},
        {"asleep", [](const QvMarkerUIComponent& s) { return double(s.asleep); }},
        {"shapeRadiusEndFromChild", [](const QvMarkerUIComponent& s) { return double(s.shapeRadiusEndFromChild); }},
        {"airDensity", [](const QvMarkerUIComponent& s) { return double(s.airDensity); }},
        {"collisionGroup", [](const QvMarkerUIComponent& s) { return double(s.collisionGroup); }},
        {"limitStiffness", [](const QvMarkerUIComponent& s) { return double(s.limitStiffness); }},
        {"limitDampingRatio", [](const QvMarkerUIComponent& s) { return double(s.limitDampingRatio); }},
        {"linearMotion", [](const QvMarkerUIComponent& s) { return double(s.linearMotion); }},
        {"linearStiffness", [](const QvMarkerUIComponent& s) { return double(s.linearStiffness); }},
        {"angularStiffness", [](const QvMarkerUIComponent& s) { return double(s.angularStiffness); }},
        {"linearDampingRatio", [](const QvMarkerUIComponent& s) { return double(s.linearDampingRatio); }},
        {"angularDampingRatio", [](const QvMarkerUIComponent& s) { return double(s.angularDampingRatio); }},
        {"linearDamping", [](const QvMarkerUIComponent& s) { return s.linearDamping; }},
        {"angularDamping", [](const QvMarkerUIComponent& s) { return s.angularDamping; }},
        {"drawScale", [](const QvMarkerUIComponent& s) { return s.drawScale; }},
        {"drawLimit", [](const QvMarkerUIComponent& s) { return double(s.drawLimit); }},
        {"drawDrive", [](const QvMarkerUIComponent& s) { return double(s.drawDrive); }},
        {"recordTranslation", [](const QvMarkerUIComponent& s) { return double(s.recordTranslation); }},
        {"recordRotation", [](const QvMarkerUIComponent& s) { return double(s.recordRotation); }},
        {"useLinearAngularStiffness", [](const QvMarkerUIComponent& s) { return double(s.useLinearAngularStiffness); }},
        {"useStrength", [](const QvMarkerUIComponent& s) { return double(s.useStrength); }},
        {"useRootStiffness", [](const QvMarkerUIComponent& s) { return double(s.useRootStiffness); }},
        {"parentFrame[12]", [](const QvMarkerUIComponent& s) { return s.parentFrame.data()[12]; }},
        {"childFrame[0]", [](const QvMarkerUIComponent& s) { return s.childFrame.data()[0]; }},
    };
    const auto& settingsAfter = QvRegistry.get<QvMarkerUIComponent>(entity);
    for (const auto& row : fields)
        EXPECT_EQ(row.read(settings), row.read(settingsAfter)) << row.field;

    const auto& drawableAfter = QvRegistry.get<QvDrawableComponent>(entity);
    EXPECT_EQ(drawable.displayType, drawableAfter.displayType);
    EXPECT_EQ(drawable.scale, drawableAfter.scale);
    const auto& colorAfter = QvRegistry.get<QvColorComponent>(entity);
    EXPECT_EQ(std::memcmp(&color, &colorAfter, sizeof color), 0);
    EXPECT_EQ(joint.child, QvRegistry.get<QvJointComponent>(entity).child);
    EXPECT_EQ(joint.ignoreMass, QvRegistry.get<QvJointComponent>(entity).ignoreMass);

    // The shape's first values are what the mesh state makes of the template's defaults.
    const auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(entity);
    EXPECT_EQ(shape.type, host().getEnum(entity, "shapeType"));
    EXPECT_EQ(shape.convexDecomposition, host().getEnum(entity, "convexDecomposition"));
    EXPECT_EQ(shape.inputGeometryQuantisedCount, host().getInteger(entity, "inputGeometryQuantisedCount"));
    EXPECT_EQ(shape.inputGeometryCheckZeroAreaTriangles,
              host().getBoolean(entity, "inputGeometryCheckZeroAreaTriangles"));
    EXPECT_EQ(shape.cookInputGeometry, host().getBoolean(entity, "cookInputGeometry"));
    // The record's limit is capped at 255: a property of 300 would be expected as 255, one of 64
    // as 64.
    EXPECT_EQ(shape.vertexLimit, std::min(host().getInteger(entity, "shapeVertexLimit"), 255));
}

TEST_F(MarkerKind, AScaleUpdateDerivesItsMatrixAndRaisesTheShapeFlags) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity entity = marker();
    ASSERT_EQ(Scene::assign(entity, solver), kSuccess);
    // The lowering comes after creation and assignment, so a flag found raised further down can
    // only come from the scale update.
    lower<QvDrawableChangedComponent>(solver);
    lower<QvDrawableChangedComponent>(entity);
    lower<QvScaleChangedComponent>(entity);
    QvRegistry.get<QvMeshChangedComponent>(entity) = {false, false};

    // The second vector and the matrix passed in do not fit a scale of 2, -3, 0. The handler has
    // to derive both from the first vector, so the checks below fail if it leaves either as given.
    QvRegistry.replace<QvScaleComponent>(entity, QvScaleComponent{Vector3d{2, -3, 0}, Vector3d{1, 1, 1}, Matrix4d{}});

    const auto& scale = QvRegistry.get<QvScaleComponent>(entity);
    // The matrix keeps the scale as it is, sign and zero included, with 1 in the last place of the
    // diagonal.
    EXPECT_EQ(scale.matrix, Matrix4d::fromDiagonal({2.0, -3.0, 0.0, 1.0}));
    // The absolute scale drops the sign, so -3 becomes 3, and lifts a zero axis to 0.0001, so this
    // axis does not end up at zero size.
    EXPECT_EQ(scale.absolute, (Vector3d{2, 3, 0.0001}));
    // Only the marker's record was replaced, yet the solver it is assigned to is flagged as well.
    EXPECT_TRUE(flag<QvDrawableChangedComponent>(solver));
    EXPECT_TRUE(flag<QvDrawableChangedComponent>(entity));
    EXPECT_TRUE(flag<QvScaleChangedComponent>(entity));
    EXPECT_TRUE(QvRegistry.get<QvMeshChangedComponent>(entity).value);
    EXPECT_TRUE(QvRegistry.get<QvMeshChangedComponent>(entity).reserved0);

    // The same update of another kind is not the marker's business.
    lower<QvDrawableChangedComponent>(solver);
    // A solver carries a QvScaleComponent too, so the handler must look at the kind of the entity.
    // Had it acted here, the matrix would be the diagonal 2, 2, 2, 1 instead of the one passed in.
    QvRegistry.replace<QvScaleComponent>(solver, QvScaleComponent{Vector3d{2, 2, 2}, Vector3d{1, 1, 1}, Matrix4d{}});
    EXPECT_EQ(QvRegistry.get<QvScaleComponent>(solver).matrix, Matrix4d{});
    EXPECT_FALSE(flag<QvDrawableChangedComponent>(solver));
}

TEST_F(MarkerKind, ReparentingAnyMarkerTellsEverySolver) {
    const QvEntity first = Scene::create(kSolver, "first");
    const QvEntity second = Scene::create(kSolver, "second");
    const QvEntity parent = marker("parent");
    const QvEntity child = marker("child");
    // Only the parent gets a solver. The child has none and the second solver has no members, so a
    // handler that told just the solvers concerned would leave the second one's flags down.
    ASSERT_EQ(Scene::assign(parent, first), kSuccess);
    for (const QvEntity solver : {first, second}) {
        // Assigning a marker raises the members flag of its solver, so the flags are lowered after
        // the assignment and right before the reparenting.
        lower<QvRootChangedComponent>(solver);
        lower<QvMembersChangedComponent>(solver);
    }
    lower<QvJointChangedComponent>(child);
    lower<QvDrawableChangedComponent>(child);

    ASSERT_EQ(Scene::setParent(child, parent), kSuccess);

    for (const QvEntity solver : {first, second}) {
        EXPECT_TRUE(flag<QvRootChangedComponent>(solver));
        EXPECT_TRUE(flag<QvMembersChangedComponent>(solver));
    }
    // The child's own flags go up along with those of the solvers.
    EXPECT_TRUE(flag<QvJointChangedComponent>(child));
    EXPECT_TRUE(flag<QvDrawableChangedComponent>(child));
}

TEST_F(MarkerKind, RemovingAndRestoringAMarkerRaisesItsJointFlag) {
    const QvEntity entity = marker();
    // The order matters, as the second pass restores what the first one removed. The flag is
    // lowered in each pass, or the one raised by the removal would still stand for the restoring.
    // Reading it after Scene::remove also shows that a removed marker keeps its records.
    for (const bool removing : {true, false}) {
        lower<QvJointChangedComponent>(entity);
        ASSERT_EQ(removing ? Scene::remove(entity) : Scene::unremove(entity), kSuccess);
        EXPECT_TRUE(flag<QvJointChangedComponent>(entity)) << (removing ? "removed" : "restored");
    }
}

TEST_F(MarkerKind, AConnectedGeometryIsCookedAndADisconnectedOneIsNot) {
    // Both inputs must behave alike, so each gets a fresh pair of markers and the same steps.
    for (const char* input : {"inputGeometry", "hardGeometry"}) {
        SCOPED_TRACE(input);
        const QvEntity source = marker("source");
        const QvEntity entity = marker();
        // Starting from false gives the connection something to change; if the property were
        // already true, the first check would pass without any handler. It also shows that a
        // connection overrides a value set beforehand.
        ASSERT_EQ(host().setBoolean(entity, "cookInputGeometry", false, false), kSuccess);
        ASSERT_EQ(Scene::connect(source, "outputGeometry", entity, input), kSuccess);
        EXPECT_TRUE(host().getBoolean(entity, "cookInputGeometry"));
        // Disconnecting writes false again, so the property follows the connection in both
        // directions.
        ASSERT_EQ(Scene::disconnect(source, "outputGeometry", entity, input), kSuccess);
        EXPECT_FALSE(host().getBoolean(entity, "cookInputGeometry"));
    }
}

TEST_F(MarkerKind, AParentMarkerConnectionReparentsUnderMarkersOnly) {
    const struct {
        QvArchetype source;
        bool underSource;
    } cases[] = {{kMarker, true}, {kGroup, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(Archetypes::name(row.source));
        const QvEntity source = Scene::create(row.source, "source");
        const QvEntity entity = marker();
        // The connection succeeds for a group as well. What differs is the handler's answer to it:
        // only a marker as the source becomes the parent, and a group leaves the parent null.
        ASSERT_EQ(Scene::connect(source, "startState", entity, "parentMarker"), kSuccess);
        // The parent is checked twice, in the record and through Scene::getParent, because the two
        // must agree after a connection and after a disconnection.
        EXPECT_EQ(QvRegistry.get<QvParentComponent>(entity).entity, row.underSource ? source : QvNull);
        EXPECT_EQ(Scene::getParent(entity), row.underSource ? source : QvNull);

        ASSERT_EQ(Scene::disconnect(source, "startState", entity, "parentMarker"), kSuccess);
        EXPECT_EQ(QvRegistry.get<QvParentComponent>(entity).entity, QvNull);
        EXPECT_EQ(Scene::getParent(entity), QvNull);
        // The scene is emptied between the rows, so the group case starts without the markers of
        // the first; source and entity are not valid past this point.
        Scene::clear();
    }
}

TEST_F(MarkerKind, EachStateOutputStoresTheStatusItGives) {
    const QvEntity entity = marker();
    for (const char* output : {"transformState", "limitState", "meshState", "initialState", "runtimeState"}) {
        // The status is returned to the caller and also written to the output's own property;
        // stored() then reads that property without starting another evaluation.
        const QvStatus status = Scene::compute(entity, output);
        EXPECT_EQ(stored(entity, output), static_cast<std::int32_t>(status)) << output;
    }
    // On a new marker the limit state has nothing to do, and that answer is stored like any other:
    // an ignored state output reads kIgnored afterwards, not -1. The mesh state has no fixed
    // status here; the loop only asks that the stored value match it.
    EXPECT_EQ(Scene::compute(entity, "limitState"), kIgnored);
    EXPECT_EQ(stored(entity, "limitState"), static_cast<std::int32_t>(kIgnored));
    EXPECT_EQ(Scene::compute(entity, "initialState"), kSuccess);
    EXPECT_EQ(Scene::compute(entity, "runtimeState"), kSuccess);
    EXPECT_EQ(Scene::compute(entity, "transformState"), kSuccess);
}

TEST_F(MarkerKind, AnOutputTheMarkerDoesNotKnowIsIgnoredAndWritesNothing) {
    const QvEntity entity = marker();
    // This leaves a friction on the property for the computes below to find. The copy of the rigid
    // record is taken after it, so a byte that differs at the end was written by one of those
    // computes.
    ASSERT_EQ(host().setScalar(entity, "friction", 0.3, false), kSuccess);
    const QvRigidComponent before = QvRegistry.get<QvRigidComponent>(entity);
    for (const char* name : {"friction", "version", "restMatrix"}) {
        EXPECT_EQ(Scene::compute(entity, name), kIgnored) << name;
    }
    // The fallback of 0.0 differs from 0.3, so a property that went missing would fail here too.
    EXPECT_EQ(QvRegistry.get<QvPropertyBlock>(entity).getScalar("friction", 0.0), 0.3);
    const QvRigidComponent& after = QvRegistry.get<QvRigidComponent>(entity);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(MarkerKind, ADisabledMarkerLeavesItsStartStateAndAnEnabledOneGivesItsEntity) {
    const QvEntity entity = marker();
    ASSERT_EQ(host().setBoolean(entity, "enabled", false, false), kSuccess);
    // A disabled marker answers kIgnored and leaves the output at -1. This is unlike the state
    // outputs, which store kIgnored when they give it.
    EXPECT_EQ(Scene::compute(entity, "startState"), kIgnored);
    EXPECT_EQ(stored(entity, "startState"), -1);
    // Nothing was pulled: the states wait for an enabled marker.
    EXPECT_EQ(stored(entity, "initialState"), -1);

    ASSERT_EQ(host().setBoolean(entity, "enabled", true, false), kSuccess);
    // One compute of startState is enough to bring the others up to date: the checks below find
    // the initial, runtime and transform states stored as kSuccess although none of them was asked
    // for by name.
    EXPECT_EQ(Scene::compute(entity, "startState"), kSuccess);
    EXPECT_EQ(stored(entity, "startState"), static_cast<std::int32_t>(entity));
    EXPECT_EQ(stored(entity, "initialState"), static_cast<std::int32_t>(kSuccess));
    EXPECT_EQ(stored(entity, "runtimeState"), static_cast<std::int32_t>(kSuccess));
    EXPECT_EQ(stored(entity, "transformState"), static_cast<std::int32_t>(kSuccess));
}

TEST_F(MarkerKind, AnAssignedMarkerIsAMemberOfItsSolver) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity entity = marker();
    // The flag is lowered before the assignment, so that finding it raised at the end is the work
    // of Scene::assign.
    lower<QvMembersChangedComponent>(solver);
    ASSERT_EQ(Scene::assign(entity, solver), kSuccess);
    // Membership is checked from both ends: the solver finds exactly this one marker, and the
    // marker's record names the solver.
    EXPECT_EQ(Scene::findMembers(solver, kMarker), std::vector<QvEntity>{entity});
    EXPECT_EQ(QvRegistry.get<QvSceneComponent>(entity).entity, solver);
    EXPECT_TRUE(flag<QvMembersChangedComponent>(solver));
}

TEST_F(MarkerKind, WithoutAHostTheStatesRefuseRatherThanReadNothing) {
    const QvEntity entity = marker();
    // The pointer is kept so that the same host can be installed again; host() cannot be used
    // while the interface is null.
    Host::Interface* installed = Host::getInterface();
    Host::setInterface(nullptr);
    // EXPECT_THROW lets the test go on after a failure. An ASSERT would return early, skip the
    // line that puts the host back and leave the later tests without one.
    EXPECT_THROW(Scene::compute(entity, "initialState"), std::runtime_error);
    EXPECT_THROW(Scene::compute(entity, "transformState"), std::runtime_error);
    Host::setInterface(installed);
    // The same marker computes normally once the host is back, so the refused computes did not
    // leave it stuck.
    EXPECT_EQ(Scene::compute(entity, "transformState"), kSuccess);
}

} // namespace
