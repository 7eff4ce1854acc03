// A character's multibody model as its solver's reset builds it from the markers: bodies and joints of the
// character's tree, degree-of-freedom indices, limits per degree of freedom, physical scale, and the characters a
// reset skips or refuses with the messages it logs.
#include "foundation/registry/globals.h"
#include "physics/multibody/dynamics.h"
#include "physics/multibody/marker_model.h"
#include "physics/multibody/rbdyn_state.h"
#include "physics/multibody/rbdyn_system.h"
#include "records/character.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/solver.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/text_forms.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/body_records.h>

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <sstream>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
constexpr double pi = std::numbers::pi;
// A torque without a limit is expected as the largest float, not as infinity, which is what an
// unlimited acceleration gives.
constexpr double floatMax = static_cast<double>(std::numeric_limits<float>::max());

// Each test starts with one solver and one character assigned to it. Tests add markers, change
// components in the shared registry and then call reset on the solver, which builds the model. The
// scene is cleared after each test because the registry outlives the fixture.
class MultibodyModel : public ::testing::Test {
protected:
    void SetUp() override {
        solver = Scene::create(kSolver, "solver");
        character = Scene::create(kCharacter, "character");
        ASSERT_EQ(Scene::assign(character, solver), kSuccess);
        QvRegistry.get<QvSceneComponent>(character).entity = solver;
    }
    void TearDown() override { Scene::clear(); }

    // A marker of the character below the parent (none for the root), one unit above it.
    QvEntity marker(const char* name, QvEntity parent, QvEntity owner = QvNull) {
        // Without an owner the marker goes to the fixture's character. The checks in this helper
        // are EXPECT and not ASSERT because an ASSERT can only stand in a function that returns
        // nothing.
        owner = owner == QvNull ? character : owner;
        const QvEntity m = Scene::create(kMarker, name);
        if (parent != QvNull) {
            EXPECT_EQ(Scene::setParent(m, parent), kSuccess);
        }
        EXPECT_EQ(Scene::assign(m, owner), kSuccess);
        // The owner is recorded twice, by the assignment and in this component. One of the
        // refusals tested below comes from clearing the component alone.
        QvRegistry.get<QvCharacterComponent>(m).entity = owner;
        auto& rigid = QvRegistry.get<QvRigidComponent>(m);
        rigid.mass = 2.0f;
        rigid.centerOfMass = {0.0, 0.1, 0.0};
        auto& joint = QvRegistry.get<QvJointComponent>(m);
        // The joint's parent is a separate link from the parent in the scene, so a test can change
        // one without the other.
        joint.parent = parent;
        joint.child = m;
        joint.parentFrame = Matrix4d::translation({0.0, 1.0, 0.0});
        joint.childFrame = Matrix4d{};
        // Only a marker without a parent becomes the root, and only for the fixture's own
        // character. A second such marker would replace the first as root.
        if (parent == QvNull && owner == character)
            QvRegistry.get<QvRootComponent>(character).entity = m;
        return m;
    }
    const RbdynComponent& model() const { return QvRegistry.get<RbdynComponent>(character); }
    const RbdynConfigurationComponent& limits() const { return QvRegistry.get<RbdynConfigurationComponent>(character); }
    bool initialised() const { return QvRegistry.get<RbdynIsInitialised>(character).value; }

    QvEntity solver{QvNull};
    QvEntity character{QvNull};
};

// The root has 6 degrees of freedom and the two joints 3 each, 12 in all, but the indices count
// from the first joint after the root. The centres lie at 0.1, 1.1 and 2.1 with equal masses, so
// the reference centre of mass is at 1.1.
TEST_F(MultibodyModel, AChainGivesDofIndicesPerJointWithoutTheRoots) {
    const QvEntity root = marker("root", QvNull);
    const QvEntity a = marker("a", root);
    const QvEntity b = marker("b", a);
    ASSERT_EQ(RBDynSystem::reset(solver), kSuccess);
    ASSERT_TRUE(initialised());
    EXPECT_EQ(model().multiBody.nrDof, 12);
    EXPECT_EQ(model().multiBody.bodies.size(), 3u);
    EXPECT_EQ(QvRegistry.get<QvDofIndicesComponent>(a).reserved1, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(QvRegistry.get<QvDofIndicesComponent>(b).reserved1, (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(QvRegistry.get<QvDofIndicesComponent>(root).reserved1.empty());
    // This 12 is not the number of degrees of freedom: it is a lower and an upper bound for each
    // of the six that are not the root's.
    EXPECT_EQ(limits().positionLimits.size(), 12);
    // Gravity is held as the negated acceleration, so a positive y means falling down.
    EXPECT_EQ(model().config.gravity, Multibody::Vector3(0.0, 9.82, 0.0));
    EXPECT_FALSE(model().skipRootDofs);
    EXPECT_EQ(model().rootDofOffset, 0);
    // The reference is the zero configuration's: the markers stacked one unit apart, each centre 0.1 above.
    EXPECT_NEAR(QvRegistry.get<RbdynComComponent>(character).referenceCom[1], 1.1, 1e-12);
}

// An angular limit of 0 means free and becomes plus and minus pi, a negative one means locked and
// becomes 0, and a positive one is the bound itself. For torque a negative limit means no limit.
TEST_F(MultibodyModel, LimitsPerDegreeOfFreedom) {
    const QvEntity root = marker("root", QvNull);
    const QvEntity a = marker("a", root);
    const QvEntity b = marker("b", a);
    auto& limit = QvRegistry.get<QvLimitComponent>(a);
    limit.twist = 0.0f;
    limit.swing1 = -1.0f;
    limit.swing2 = 0.5f;
    QvRegistry.get<QvDriveComponent>(a).angularForceLimit = -1.0f;
    QvRegistry.get<QvDriveComponent>(b).angularForceLimit = 5.0f;
    // The scale is not 1, yet the expected angles, speeds and torques are the plain values, so a
    // scale that leaks into these limits makes the test fail.
    QvRegistry.get<QvSolverComponent>(solver).sceneScale = 2.0f;
    ASSERT_EQ(RBDynSystem::reset(solver), kSuccess);

    struct Case {
        const char* what;
        // The row of the lower bound; the upper one is in the next row. Marker a takes rows 0 to 5
        // as twist, swing1 and swing2, and b starts at row 6.
        Eigen::Index lower;
        double position, velocity, torque;
    };
    for (const Case& c : std::vector<Case>{{"a twist 0: free", 0, pi, 20.0, floatMax},
                                           {"a swing1 -1: locked", 2, 0.0, 20.0, floatMax},
                                           {"a swing2 0.5: limited", 4, 0.5, 20.0, floatMax},
                                           {"b's torque limited", 6, 0.0, 20.0, 5.0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(limits().positionLimits[c.lower], -c.position);
        EXPECT_DOUBLE_EQ(limits().positionLimits[c.lower + 1], c.position);
        EXPECT_DOUBLE_EQ(limits().velocityLimits[c.lower + 1], c.velocity);
        EXPECT_DOUBLE_EQ(limits().torqueLimits[c.lower], -c.torque);
        EXPECT_DOUBLE_EQ(limits().torqueLimits[c.lower + 1], c.torque);
        // No time step yet: the acceleration is not limited.
        EXPECT_EQ(limits().accelerationLimits[c.lower + 1], std::numeric_limits<double>::infinity());
    }
}

TEST_F(MultibodyModel, PositionsEnterInPhysicalScaleAndMassesAsTheyAre) {
    const QvEntity root = marker("root", QvNull);
    marker("a", root);
    QvRegistry.get<QvSolverComponent>(solver).sceneScale = 100.0f;
    ASSERT_EQ(RBDynSystem::reset(solver), kSuccess);
    const Multibody::RBInertia& body = model().multiBody.bodies[0].inertia;
    EXPECT_DOUBLE_EQ(body.mass, 2.0);
    EXPECT_NEAR((body.centre() - Multibody::Vector3(0.0, 10.0, 0.0)).norm(), 0.0, 1e-12);
    EXPECT_NEAR(QvRegistry.get<RbdynComComponent>(character).referenceCom[1], 60.0, 1e-9);
}

// The root has three children and the second belongs to another character. The scan stops there
// and does not skip it, so "third" is left out although it is the character's own, and so is
// "below", which hangs under the foreign marker.
TEST_F(MultibodyModel, AChildOfAnotherCharacterEndsTheScanOfItsSiblings) {
    const QvEntity other = Scene::create(kCharacter, "other");
    const QvEntity root = marker("root", QvNull);
    const QvEntity first = marker("first", root);
    const QvEntity foreign = marker("second", root, other);
    marker("third", root);
    marker("below", foreign);
    const std::vector<QvEntity> bodies = rbdyn::update::addBodiesToMultiBodyGraph(character, root, 1.0);
    const std::vector<QvEntity> joints = rbdyn::update::addJointsToMultiBodyGraph(character, root, 1.0);
    EXPECT_EQ(bodies, (std::vector<QvEntity>{root, first}));
    // The root is among the bodies but not among the joints, since it has no marker above it to be
    // joined to.
    EXPECT_EQ(joints, (std::vector<QvEntity>{first}));
}

// The blocks share one fixture. The second goes on from the scene of the first, while the last two
// clear it and call SetUp again for a fresh solver and character. Each block opens its own log, so
// messages do not carry over.
TEST_F(MultibodyModel, CharactersSkippedOrRefusedKeepTheirFlagClear) {
    {
        SCOPED_TRACE("a lone root: skipped silently");
        marker("root", QvNull);
        QvTest::LogCapture log;
        EXPECT_EQ(RBDynSystem::reset(solver), kSuccess);
        EXPECT_FALSE(initialised());
        EXPECT_EQ(log.lines.str(), "");
    }
    {
        SCOPED_TRACE("a root that is no marker");
        // The solver stands in as an entity that is not a marker. This case only warns: reset
        // still succeeds, unlike the two cases after it.
        QvRegistry.get<QvRootComponent>(character).entity = solver;
        QvTest::LogCapture log;
        EXPECT_EQ(RBDynSystem::reset(solver), kSuccess);
        EXPECT_FALSE(initialised());
        // The expected text is built by streaming the entity because its number depends on what
        // was created before.
        std::ostringstream text;
        text << "[warning] Character root should be a marker, not " << solver;
        EXPECT_TRUE(log.logged(text.str())) << log.lines.str();
    }
    {
        SCOPED_TRACE("a root of another character");
        Scene::clear();
        SetUp();
        const QvEntity root = marker("root", QvNull);
        marker("a", root);
        // The marker is still assigned to the character and still named as its root; only this
        // component disagrees, and that is enough for reset to fail.
        QvRegistry.get<QvCharacterComponent>(root).entity = QvNull;
        QvTest::LogCapture log;
        EXPECT_EQ(RBDynSystem::reset(solver), kFailure);
        EXPECT_FALSE(initialised());
        EXPECT_TRUE(log.logged("was the root of this character but the root QvCharacterComponent was not set to "
                               "this character."));
    }
    {
        SCOPED_TRACE("a joint whose parent body is outside the graph");
        Scene::clear();
        SetUp();
        const QvEntity root = marker("root", QvNull);
        const QvEntity a = marker("a", root);
        // The outside marker exists but is not assigned to the character, so the graph has no body
        // for it. In the scene a is still below the root, so its own body is found and only the
        // joint cannot be made.
        QvRegistry.get<QvJointComponent>(a).parent = Scene::create(kMarker, "outside");
        QvTest::LogCapture log;
        EXPECT_EQ(RBDynSystem::reset(solver), kFailure);
        EXPECT_TRUE(log.logged("No RBDyn joints were created"));
    }
}

// The null entity has all 32 bits set and must print as 4294967295, not as -1.
TEST(MultibodyBodyIds, TheEntityAsAnUnsignedDecimal) {
    EXPECT_EQ(rbdyn::utils::getBodyId(QvEntity{0}), "0");
    EXPECT_EQ(rbdyn::utils::getBodyId(QvEntity{42}), "42");
    EXPECT_EQ(rbdyn::utils::getBodyId(QvNull), "4294967295");
}

// The constructor hook is called by hand on a marker, and the check fails if it adds even one of
// the three components.
TEST_F(MultibodyModel, OnlyCharactersGetTheModel) {
    const QvEntity root = marker("root", QvNull);
    RBDynSystem::postConstructor(root);
    EXPECT_FALSE((QvRegistry.any_of<RbdynComponent, RbdynIsInitialised, Multibody::MultiBodyGraph>(root)));
}

} // namespace
