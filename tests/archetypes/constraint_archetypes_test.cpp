// The pin, distance and fixed constraint kinds as a host drives them: their start states turn connections and
// properties into the joint, drive and distance records the physics backend builds joints from.
#include "foundation/registry/globals.h"
#include "records/constraint_settings.h"
#include "records/joint.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include "qvtest/core.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test sets properties or connects markers as a host would, then reads startState through the
// host and drops the result, because the read is made for what it writes into the joint, drive and
// distance records. The checks then look at those records in the registry. A change has to be
// followed by such a read before its effect is checked. No fixture clears the scene between tests,
// so each test works on entities of its own, and the last one clears the scene at its end.
QV_TEST_START_CORE();

using namespace Quorvel;

Host::Interface& host() {
    return *Host::getInterface();
}

// Returns a reference into the registry's storage. Creating or destroying a joint can move the
// records, so the callers use it within one expression and fetch it again afterwards.
const QvJointComponent& jointOf(QvEntity e) {
    return QvRegistry.get<QvJointComponent>(e);
}

TEST(ConstraintArchetypes, AFixedConstraintTakesItsMarkersFromItsConnectionsAndClearsItsBrokenFlag) {
    const QvEntity parent = Scene::create(kMarker, "parent");
    const QvEntity child = Scene::create(kMarker, "child");
    const QvEntity weld = Scene::create(kFixedConstraint, "weld");
    // The entity at the source end of the connection becomes the joint's parent; no identifier is
    // stored for it.
    ASSERT_EQ(Scene::connect(parent, "startState", weld, "parentMarker"), kSuccess);
    ASSERT_EQ(Scene::connect(child, "startState", weld, "childMarker"), kSuccess);
    // Stands in for the backend reporting a break, which the next start state has to clear.
    QvRegistry.get<QvJointComponent>(weld).broken = true;
    host().getInteger(weld, "startState");
    EXPECT_EQ(jointOf(weld).parent, parent);
    EXPECT_EQ(jointOf(weld).child, child);
    EXPECT_FALSE(jointOf(weld).broken);

    // Disabled, the constraint keeps what the backend reported.
    QvRegistry.get<QvJointComponent>(weld).broken = true;
    ASSERT_EQ(host().setBoolean(weld, "enabled", false, false), kSuccess);
    host().getInteger(weld, "startState");
    EXPECT_TRUE(jointOf(weld).broken);
}

TEST(ConstraintArchetypes, ADistanceConstraintsStoredMarkerNeverOverridesItsConnectionAndMustBeALiveMarker) {
    const QvEntity connected = Scene::create(kMarker, "connected");
    const QvEntity stored = Scene::create(kMarker, "stored");
    const QvEntity camera = Scene::create(kGroup, "notAMarker");
    const struct {
        const char* name;
        bool connect;
        QvEntity storedId;
        QvEntity expected;
    } cases[] = {
        {"connection wins over a stored marker", true, stored, connected},
        {"a stored live marker without a connection", false, stored, stored},
        {"a stored entity that is no marker", false, camera, QvNull},
        {"nothing stored, nothing connected", false, QvNull, QvNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QvEntity rod = Scene::create(kDistanceConstraint, "rod");
        if (c.connect) {
            ASSERT_EQ(Scene::connect(connected, "startState", rod, "childMarker"), kSuccess);
        }
        // The property is a signed integer, so an entity is passed as its 32-bit identifier and -1
        // stands for no marker.
        const int id = c.storedId == QvNull ? -1 : int(static_cast<std::uint32_t>(c.storedId));
        // Set in the connected case as well, so that both sources are present and the connection
        // has to win.
        ASSERT_EQ(host().setInteger(rod, "childMarker", id, false), kSuccess);
        host().getInteger(rod, "startState");
        EXPECT_EQ(jointOf(rod).child, c.expected);
    }
    // A stored identifier whose marker is gone joins nothing.
    const QvEntity rod = Scene::create(kDistanceConstraint, "rod");
    const QvEntity gone = Scene::create(kMarker, "gone");
    ASSERT_EQ(host().setInteger(rod, "childMarker", int(static_cast<std::uint32_t>(gone)), false), kSuccess);
    // The stored integer does not change when its marker goes, so the start state has to check
    // that the entity is still alive before joining it.
    Scene::destroy(gone);
    host().getInteger(rod, "startState");
    EXPECT_EQ(jointOf(rod).child, QvNull);
}

TEST(ConstraintArchetypes, ADistanceConstraintsLimitsFollowItsMethod) {
    const struct {
        std::int16_t method;
        double minimum, maximum, scale;
        float expectedMinimum, expectedMaximum;
    } cases[] = {
        {3, 5.0, 3.0, 0.5, 1.5f, 1.5f},
        {1, 2.0, 1.0, 1.0, 2.0f, 1.0f},
        {0, 7.0, 9.0, 1.0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // A new constraint for each case, so that no property carries over from the one before.
        const QvEntity rod = Scene::create(kDistanceConstraint, "rod");
        ASSERT_EQ(host().setEnum(rod, "method", c.method, false), kSuccess);
        ASSERT_EQ(host().setScalar(rod, "minimum", c.minimum, false), kSuccess);
        ASSERT_EQ(host().setScalar(rod, "maximum", c.maximum, false), kSuccess);
        ASSERT_EQ(host().setScalar(rod, "scale", c.scale, false), kSuccess);
        host().getInteger(rod, "startState");
        const auto& distance = QvRegistry.get<QvDistanceJointComponent>(rod);
        EXPECT_FLOAT_EQ(distance.minimum, c.expectedMinimum) << c.method;
        EXPECT_FLOAT_EQ(distance.maximum, c.expectedMaximum) << c.method;
    }
}

TEST(ConstraintArchetypes, APinDrivesInTheWorldUntilItHasAParentAndClampsItsInfluence) {
    const QvEntity pin = Scene::create(kPinConstraint, "pin");
    EXPECT_TRUE(QvRegistry.get<QvDriveComponent>(pin).worldspace);
    // Above the range, so 1.7 is stored as 1; further down, -0.2 is stored as 0.
    ASSERT_EQ(host().setScalar(pin, "influence", 1.7, false), kSuccess);
    ASSERT_EQ(host().setEnum(pin, "springType", 0, false), kSuccess);
    host().getInteger(pin, "startState");
    EXPECT_TRUE(QvRegistry.get<QvDriveComponent>(pin).worldspace);
    EXPECT_FALSE(QvRegistry.get<QvDriveComponent>(pin).acceleration);
    EXPECT_FLOAT_EQ(QvRegistry.get<QvJointAnimation>(pin).influence, 1.0f);

    const QvEntity parent = Scene::create(kMarker, "parent");
    const QvEntity child = Scene::create(kMarker, "child");
    ASSERT_EQ(Scene::connect(parent, "startState", pin, "parentMarker"), kSuccess);
    ASSERT_EQ(Scene::connect(child, "startState", pin, "childMarker"), kSuccess);
    ASSERT_EQ(host().setScalar(pin, "influence", -0.2, false), kSuccess);
    host().getInteger(pin, "startState");
    // With a parent connected the drive leaves world space. The flag changes with the start state,
    // not at the moment of connecting.
    EXPECT_FALSE(QvRegistry.get<QvDriveComponent>(pin).worldspace);
    EXPECT_EQ(jointOf(pin).parent, parent);
    EXPECT_EQ(jointOf(pin).child, child);
    EXPECT_FLOAT_EQ(QvRegistry.get<QvJointAnimation>(pin).influence, 0.0f);
    EXPECT_TRUE(QvRegistry.all_of<QvPinJointComponent>(pin));
}

// A read may pull other entities, whose computations may remove and add records and so move a storage's records.
// This host, while a pin reads its parent frame, removes the joint before the pin's in the storage (the pin's moves
// into its place) and adds another (which takes the place the pin's left). A child frame that is no pose keeps the
// pin's own last frame, never the record that now stands where the pin's stood.
class JointMovingHost final : public Host::Interface {
public:
    Math::Matrix4<double> getMatrix(QvEntity entity, const std::string& name) const override {
        // The check on the earlier joint lets the move happen once, as that entity is no longer
        // valid afterwards. The move comes before the inherited read, so by the time the caller
        // gets its matrix, a reference it took to the pin's joint beforehand shows the translation
        // by 7.
        if (name == "parentFrame" && QvRegistry.valid(before)) {
            QvRegistry.destroy(before);
            after = QvRegistry.create();
            QvRegistry.emplace<QvJointComponent>(after).childFrame = Math::Matrix4d::translation({7.0, 7.0, 7.0});
        }
        return Interface::getMatrix(entity, name);
    }
    QvEntity before{QvNull};
    // Mutable because getMatrix is const and still has to record the entity it creates.
    mutable QvEntity after{QvNull};
};

TEST(ConstraintArchetypes, APinsInitialStateKeepsItsOwnFrameWhenAReadMovesTheJointStorage) {
    JointMovingHost moving;
    // This joint has to be emplaced before the pin is created. The pin's joint is then the last in
    // the storage, and it is the last one that fills the gap when this one is removed.
    moving.before = QvRegistry.create();
    QvRegistry.emplace<QvJointComponent>(moving.before);
    const QvEntity pin = Scene::create(kPinConstraint, "pin");
    const Math::Matrix4d frame = Math::Matrix4d::translation({1.0, 2.0, 3.0});
    QvRegistry.get<QvJointComponent>(pin).childFrame = frame;
    // A matrix scaled to zero is no pose, so the start state has to fall back on the frame written
    // into the record above.
    ASSERT_EQ(host().setMatrix(pin, "childFrame", Math::Matrix4d::scaling({0.0, 0.0, 0.0}), false), kSuccess);

    Host::Interface* installed = Host::getInterface();
    Host::setInterface(&moving);
    moving.getInteger(pin, "startState");
    // Put back before the first assertion that can leave the test, because the moving host is a
    // local object and must not stay installed after it is gone.
    Host::setInterface(installed);
    // Proves that the replacement host did move the storage; without this the frame could match
    // because nothing had happened.
    ASSERT_NE(moving.after, QvNull);
    EXPECT_EQ(jointOf(pin).childFrame, frame);
    // This entity was created directly in the registry and not through Scene, so it is destroyed
    // here by hand.
    QvRegistry.destroy(moving.after);
    Scene::clear();
}

} // namespace
