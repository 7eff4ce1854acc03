// The solver's centre-of-mass system on hand-made frames (hierarchies of markers, their masses, poses and
// velocities, against closed forms) and on a falling character the solver steps: its recorded centre of mass
// accelerates at g.
#include "foundation/registry/globals.h"
#include "physics/multibody/com_system_state.h"
#include "records/joint.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "samples/packing.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"

#include "qvtest/clock_host.h"
#include "qvtest/core.h"

#include <quorvel/body_records.h>
#include <quorvel/compute.h>
#include <quorvel/host_interface.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

QvTest::ClockHost& host() {
    return QvTest::clockHost();
}

// The core is started with the same host object through which the tests set fields, frames and
// playback.
QV_TEST_START_CORE(&host());

// One marker of a hand-made frame. A parent has to stand before its children in the list, because
// build() looks up the parent's entity among the markers it has already created. Positions are in
// the scene, not relative to the parent.
struct MarkerCase {
    const char* name;
    // Index of the parent in the case's list, -1 for none.
    int parent;
    float mass;
    Vector3d position;
    Vector3d velocity;
    bool enabled{true};
    // A marker that is not recorded still exists and is jointed; only its transform is left out of
    // the sample.
    bool recorded{true};
};

struct Case {
    const char* what;
    std::vector<MarkerCase> markers;
    // Scales the expected centre of mass but not the velocities or momenta: with masses 1 and 3 at
    // heights 0 and 4 the centre is at 12 / 4 = 3, recorded as 6 at scale 2, while a velocity of 1
    // stays 1.
    float sceneScale;
    // Per hierarchy root (by index), its expected record; roots without one get none.
    std::vector<std::pair<int, QvComComponent>> expected;
};

class ComSystem : public ::testing::Test {
protected:
    void TearDown() override { Scene::clear(); }

    // Markers without own inertia at their positions, jointed where they stand, and one frame recording them.
    QvComSystem& build(const Case& c) {
        // The reference build() returns points into the registry and must not be used after
        // Scene::clear().
        solver = Scene::create(kSolver, "solver");
        QvRegistry.get<QvSolverComponent>(solver).sceneScale = c.sceneScale;
        markers.clear();
        QvSimulationSample sample;
        // A placeholder under the solver's own entity, which is no hierarchy root. It has to be
        // gone after the update, so the size checks fail if records are added to the old table
        // instead of replacing it.
        sample.coms.emplace(solver, QvComComponent{});
        for (const MarkerCase& m : c.markers) {
            const QvEntity marker = Scene::create(kMarker, m.name);
            EXPECT_EQ(Scene::assign(marker, solver), kSuccess);
            auto& rigid = QvRegistry.get<QvRigidComponent>(marker);
            rigid.mass = m.mass;
            // Without angular mass, angular momentum comes only from the bodies' motion about the
            // common centre, which can be worked out by hand from position, velocity and mass.
            rigid.angularMass = {0.0, 0.0, 0.0};
            rigid.centerOfMass = {0.0, 0.0, 0.0};
            auto& joint = QvRegistry.get<QvJointComponent>(marker);
            joint.child = marker;
            if (m.parent >= 0) {
                const MarkerCase& parent = c.markers[static_cast<std::size_t>(m.parent)];
                EXPECT_EQ(Scene::setParent(marker, markers[static_cast<std::size_t>(m.parent)]), kSuccess);
                joint.parent = markers[static_cast<std::size_t>(m.parent)];
                // No marker is rotated, so the difference of the two positions is already the
                // offset in the parent's frame. A marker missing from the frame can be posed only
                // from this: a parent at 0 and an offset of 2 put it at height 2.
                joint.parentFrame = Matrix4d::translation(m.position - parent.position);
            }
            if (!m.enabled)
                host().setBoolean(marker, "enabled", false, false);
            if (m.recorded) {
                QvTransformComponent record;
                record.matrix = Matrix4d::translation(m.position);
                record.linearVelocity = m.velocity;
                sample.transforms.emplace(marker, record);
            }
            markers.push_back(marker);
        }
        QvRegistry.get<QvSimulationBufferComponent>(solver).reset(1, Packing::pack(sample, nullptr),
                                                                  QvSampleState::kActive);
        return QvRegistry.get<QvComSystem>(solver);
    }
    // Returns a copy, so the table stays usable after the sample it was read from is let go.
    QvSampleTable<QvComComponent> recorded() const {
        return QvRegistry.get<QvSimulationBufferComponent>(solver).at(0)->coms;
    }

    QvEntity solver{QvNull};
    std::vector<QvEntity> markers;
};

QvComComponent record(Vector3d com, Vector3d velocity, Vector3d linear, Vector3d angular, double mass, double speed) {
    return {com, velocity, linear, angular, mass, speed};
}

TEST_F(ComSystem, RecordsPerHierarchy) {
    const Vector3d zero;
    // Worked examples. Two unit masses at x = -1 and 1, moving at 1 and -1 along y, each give an
    // angular momentum of -1 about z, so -2 together, and over an inertia of 2 a speed of 1. With
    // b disabled, a is left alone and gets no record, while c and d give (1 * 2 + 3 * 6) / 4 = 5
    // under c. With b unrecorded, its mass halves the velocity to 0.5, yet the expected angular
    // speed is a's momentum 1 over a's inertia 1, with nothing added for b.
    const std::vector<Case> cases{
        {"masses 1 and 3 at rest",
         {{"a", -1, 1.0f, {0, 0, 0}, {}}, {"b", 0, 3.0f, {0, 4, 0}, {}}},
         1.0f,
         {{0, record({0, 3, 0}, zero, zero, zero, 4.0, 0.0)}}},
        {"positions in physical scale, velocities as they are",
         {{"a", -1, 1.0f, {0, 0, 0}, {1, 0, 0}}, {"b", 0, 3.0f, {0, 4, 0}, {1, 0, 0}}},
         2.0f,
         {{0, record({0, 6, 0}, {1, 0, 0}, {4, 0, 0}, zero, 4.0, 0.0)}}},
        {"a lone root", {{"a", -1, 1.0f, {0, 0, 0}, {}}}, 1.0f, {}},
        {"two bodies turning about the centre",
         {{"a", -1, 1.0f, {-1, 0, 0}, {0, 1, 0}}, {"b", 0, 1.0f, {1, 0, 0}, {0, -1, 0}}},
         1.0f,
         {{0, record(zero, zero, zero, {0, 0, -2}, 2.0, 1.0)}}},
        {"a hierarchy too light to divide by",
         {{"a", -1, 2.5e-10f, {0, 0, 0}, {1, 0, 0}}, {"b", 0, 2.5e-10f, {0, 1, 0}, {1, 0, 0}}},
         1.0f,
         {{0, record({0, 0.5, 0}, zero, {5e-10, 0, 0}, zero, 5e-10, 0.0)}}},
        {"a disabled middle marker cuts its subtree, whose enabled markers root their own",
         {{"a", -1, 1.0f, {0, 0, 0}, {}},
          {"b", 0, 1.0f, {0, 1, 0}, {}, false},
          {"c", 1, 1.0f, {0, 2, 0}, {}},
          {"d", 2, 3.0f, {0, 6, 0}, {}}},
         1.0f,
         {{2, record({0, 5, 0}, zero, zero, zero, 4.0, 0.0)}}},
        {"a marker missing from the frame is posed by its joint but carries no momentum",
         {{"a", -1, 1.0f, {0, 0, 0}, {1, 0, 0}}, {"b", 0, 1.0f, {0, 2, 0}, {1, 0, 0}, true, false}},
         1.0f,
         {{0, record({0, 1, 0}, {0.5, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2.0, 1.0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QvComSystem& system = build(c);
        EXPECT_EQ(system.update(0), kSuccess);
        EXPECT_FALSE(system.needsReset);
        // The table is read only after both calls, update first and fetch second, have succeeded
        // on the same index.
        EXPECT_EQ(system.fetch(0), kSuccess);
        const QvSampleTable<QvComComponent> table = recorded();
        EXPECT_EQ(table.size(), c.expected.size()) << "the table is replaced, one record per hierarchy";
        // With the sizes equal, finding every expected root also shows that no other entity has a
        // record.
        for (const auto& [root, expected] : c.expected) {
            const auto found = table.find(markers[static_cast<std::size_t>(root)]);
            ASSERT_NE(found, table.end());
            const QvComComponent& got = found->second;
            const auto close = [](Vector3d a, Vector3d b) { return (a - b).length() < 1e-9; };
            EXPECT_TRUE(close(got.com, expected.com)) << got.com[0] << " " << got.com[1] << " " << got.com[2];
            EXPECT_TRUE(close(got.comVelocity, expected.comVelocity)) << got.comVelocity[0];
            EXPECT_TRUE(close(got.linearMomentum, expected.linearMomentum)) << got.linearMomentum[0];
            EXPECT_TRUE(close(got.angularMomentum, expected.angularMomentum)) << got.angularMomentum[2];
            // The tolerance is relative because the masses go down to 5e-10, where an absolute
            // 1e-9 would accept a mass of zero.
            EXPECT_NEAR(got.mass, expected.mass, 1e-6 * expected.mass);
            EXPECT_NEAR(got.angularSpeed, expected.angularSpeed, 1e-9);
        }
        // Each case starts from an empty scene; this also ends the life of the system referenced
        // above.
        Scene::clear();
    }
}

// Runs the call on a thread of its own with a stack of the given size, the caller waiting: a walk that needs the call
// stack as deep as a hierarchy runs out of it here at a depth of a few thousand, in any build.
template <class Call> void onSmallStack(std::size_t bytes, Call&& call) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer pthread_create takes, so
    // the callable travels through the void pointer. It has to be passed as a temporary: for an
    // lvalue, Call would be a reference type, and a pointer to one does not compile.
    auto body = [](void* argument) -> void* {
        (*static_cast<Call*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &call), 0);
    // The thread uses the callable through a pointer into this frame, so the function must not
    // return before the join.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A chain is as deep as it is long: markers one above the other, each of mass 1, a metre apart, walked with a
// quarter of a megabyte of stack.
TEST_F(ComSystem, ALongChainIsOneHierarchy) {
    constexpr int kMarkers = 4000;
    Case chain{"a long chain", {}, 1.0f, {}};
    // The first link gets parent -1 and becomes the root; every other one hangs from the link
    // before it.
    for (int i = 0; i < kMarkers; ++i)
        chain.markers.push_back({"link", i - 1, 1.0f, {0, static_cast<double>(i), 0}, {}});
    QvComSystem& system = build(chain);
    // Both start as failures because an ASSERT inside onSmallStack only leaves that function: if
    // the thread never ran, the checks below still fail.
    QvStatus updated = kFailure;
    QvStatus fetched = kFailure;
    // Only the two calls under test run on the small stack; the scene is built on the caller's.
    // 262144 bytes over 4000 links leave about 65 bytes a link, too little for a call frame each.
    onSmallStack(256 * 1024, [&] {
        updated = system.update(0);
        fetched = system.fetch(0);
    });
    ASSERT_EQ(updated, kSuccess);
    ASSERT_EQ(fetched, kSuccess);
    const QvSampleTable<QvComComponent> table = recorded();
    ASSERT_EQ(table.size(), 1u);
    const QvComComponent& got = table.begin()->second;
    EXPECT_NEAR(got.mass, kMarkers, 1e-6 * kMarkers);
    // The mean of the heights 0 to 3999 is 1999.5.
    EXPECT_NEAR(got.com[1], (kMarkers - 1) / 2.0, 1e-6 * kMarkers);
}

TEST_F(ComSystem, ASolverWithoutMarkersRecordsAnEmptyTable) {
    // Only the placeholder from build() is in the table beforehand, so an empty result shows that
    // it was removed.
    QvComSystem& system = build({"none", {}, 1.0f, {}});
    EXPECT_EQ(system.update(0), kSuccess);
    EXPECT_EQ(system.fetch(0), kSuccess);
    EXPECT_TRUE(recorded().empty());
}

// A hip and a leg, both simulated, without damping and without a floor, dropped from their rest pose.
TEST_F(ComSystem, AFallingCharactersRecordedCentreOfMassAcceleratesAtGravity) {
    host().setPlaybackRate(60);
    host().setPlaybackRange(0, 300, 0, 300);
    solver = Scene::create(kSolver, "solver");
    host().setBoolean(solver, "floorEnabled", false, false);
    // The hip comes first and becomes the root, so the hierarchy's record is later looked up under
    // markers[0]. Two bodies are needed, as a lone root gets no record.
    for (const auto& [name, y] : std::vector<std::pair<const char*, double>>{{"hip", 1000.0}, {"leg", 960.0}}) {
        const QvEntity marker = Scene::create(kMarker, name);
        host().setMatrix(marker, "inputMatrix", Matrix4d::translation({0, y, 0}), false);
        host().setMatrix(marker, "restMatrix", Matrix4d::translation({0, y, 0}), false);
        host().setField(marker, "shapeType", "Capsule", false);
        host().setLinear(marker, "shapeLength", 30.0, false);
        host().setLinear(marker, "shapeRadius", 6.0, false);
        host().setField(marker, "inputType", "Simulated", false);
        // Damping would slow the fall and pull the measured acceleration away from g.
        host().setScalar(marker, "linearDamping", 0.0, false);
        host().setScalar(marker, "angularDamping", 0.0, false);
        EXPECT_EQ(Scene::assign(marker, solver), kSuccess);
        if (!markers.empty()) {
            EXPECT_EQ(Scene::setParent(marker, markers.back()), kSuccess);
        }
        markers.push_back(marker);
    }
    Scene::setCurrentScene(solver);
    std::vector<double> heights;
    for (int frame = 1; frame <= 6; ++frame) {
        host().setAbsoluteFrame(frame);
        ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess) << frame;
        const auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
        const auto sample = buffer.at(static_cast<std::uint64_t>(QvRegistry.get<QvTimeComponent>(solver).currentIndex));
        const auto found = sample->coms.find(markers[0]);
        ASSERT_NE(found, sample->coms.end()) << frame;
        heights.push_back(found->second.com[1]);
        // The frame's centre of mass is that of the frame's own recorded bodies, not of the frame before, which a
        // falling character has left a centimetre above.
        Vector3d weighted{};
        double total = 0.0;
        for (const QvEntity marker : markers) {
            const auto& rigid = QvRegistry.get<QvRigidComponent>(marker);
            // The centre of mass is given in the marker's own frame, so the recorded pose has to
            // carry it into the scene before it is weighted.
            weighted = weighted + sample->transforms.at(marker).matrix.transformPoint(rigid.centerOfMass) *
                                      static_cast<double>(rigid.mass);
            total += static_cast<double>(rigid.mass);
        }
        // The recorded centre is in scaled lengths and the recorded poses are not, so the weighted
        // mean is scaled before the comparison.
        const double scale = static_cast<double>(QvRegistry.get<QvSolverComponent>(solver).sceneScale);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(found->second.com[axis], weighted[axis] / total * scale, 0.05) << frame << " " << axis;
        // Weighed by what the world made of the markers' shapes, which its build writes back to them.
        const double mass = QvPhysicsGetMass(markers[0]) + QvPhysicsGetMass(markers[1]);
        EXPECT_GT(mass, 0.0);
        EXPECT_NEAR(found->second.mass, mass, 1e-6 * mass) << frame;
    }
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const double g = settings.gravity[1] * static_cast<double>(settings.sceneScale);
    const double dt = static_cast<double>(QvRegistry.get<QvTimeComponent>(solver).deltaTime);
    // The second difference of three successive heights over dt squared is the acceleration,
    // whatever the starting height and speed: for g t² / 2 at 1, 2 and 3 steps it is g / 2 * (9 -
    // 8 + 1) = g. Starting at 2 leaves out heights[0], the first computed frame; the six heights
    // give three checks, i = 2 to 4.
    for (std::size_t i = 2; i + 1 < heights.size(); ++i)
        EXPECT_NEAR((heights[i + 1] - 2 * heights[i] + heights[i - 1]) / (dt * dt), g, 0.02 * std::abs(g)) << i;
}

} // namespace
