// Centre-of-mass paths from a simulation buffer built by hand: one point per simulated frame from 1 to the current
// one (clamped to the last frame), from compact poses and full records alike, bodies appearing and leaving, the
// single-point path that gets no mesh, frame 0 emptying the paths, and a solver's paths drawn again without an
// upload until what they are made of changes.
#include "render/renderer3d.h"

#include "foundation/registry/globals.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/payload_records.h"
#include "records/render_records.h"
#include "render/mesh_slots.h"
#include "render/render_backend.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using Math::Vector3f;

// One body's pose in a frame: a translation and a turn about Z, stored compactly or as a full record.
struct Pose {
    QvEntity body;
    Vector3f at;
    float turn{0.0f};
    bool full{false};
};

std::shared_ptr<const QvSimulationPayload> payload(std::vector<Pose> poses) {
    std::sort(poses.begin(), poses.end(),
              [](const Pose& a, const Pose& b) { return std::uint32_t(a.body) < std::uint32_t(b.body); });
    auto table = std::make_shared<QvPackedTransforms>();
    auto keys = std::make_shared<QvKeyList>();
    for (std::uint32_t i = 0; i < poses.size(); ++i) {
        const Pose& p = poses[i];
        keys->push_back(p.body);
        QvPackedPose compact;
        compact.translation = {p.at[0], p.at[1], p.at[2]};
        compact.rotation = {0.0f, 0.0f, std::sin(p.turn / 2), std::cos(p.turn / 2)};
        if (p.full) {
            QvTransformComponent record;
            record.matrix = Math::Matrix4d::translation(Math::Vector3d{p.at}) *
                            Math::Matrix4d::rotationZ(Math::Rad<double>{double(p.turn)});
            table->records.push_back({i, record});
            compact = {};
        }
        table->poses.push_back(compact);
    }
    table->keys = keys;
    auto out = std::make_shared<QvSimulationPayload>();
    out->transforms = table;
    return out;
}

class TrajectoryMeshesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        Backend::setDeviceCapabilities();
        for (int i = 0; i < 3; ++i) {
            bodies.push_back(QvGlobals->create());
            // Half a unit along the body's x axis: the turn of the pose shows in the path.
            QvGlobals->emplace<QvRigidComponent>(bodies.back()).centerOfMass = {0.5, 0, 0};
        }
    }
    void TearDown() override {
        for (const QvEntity e : bodies)
            QvGlobals->destroy(e);
    }
    static QvRenderMeshTable& table() { return QvGlobals->ctx().get<QvRenderMeshTable>(); }
    // The path drawn for the body: its trajectory mesh's points, nothing without a slot.
    static std::vector<Vector3f> path(QvEntity body) {
        const auto* slots = QvGlobals->try_get<SolidMeshIndexComponent>(body);
        if (slots == nullptr || slots->trajectory < 0)
            return {};
        const QvRenderMeshEntry& e = table().entries[std::size_t(slots->trajectory)];
        std::vector<Vector3f> points;
        for (std::uint32_t i = 0; i < e.vertexCount; ++i)
            points.push_back(table().vertices[e.vertexOffset + i].position);
        return points;
    }
    static std::uint32_t indexCount(QvEntity body) {
        const std::int32_t slot = QvGlobals->get<SolidMeshIndexComponent>(body).trajectory;
        return table().entries[std::size_t(slot)].indexCount;
    }
    void run(std::uint64_t current) {
        buffer.currentIndex = current;
        updateTrajectoryMeshes(QvNull, buffer);
    }

    std::vector<QvEntity> bodies;
    QvSimulationBufferComponent buffer;
};

TEST_F(TrajectoryMeshesTest, OnePointPerSimulatedFrameFromEitherForm) {
    const QvEntity a = bodies[0], b = bodies[1], late = bodies[2];
    const float quarter = 1.5707963f;
    buffer.assign(0, payload({{a, {100, 0, 0}}, {b, {100, 0, 0}}}), QvSampleState::kActive);
    buffer.assign(1, payload({{a, {0, 0, 0}}, {b, {0, 1, 0}, quarter, true}}), QvSampleState::kActive);
    buffer.assign(2, payload({{a, {1, 0, 0}, quarter}, {b, {0, 2, 0}}, {late, {5, 5, 5}, 0, true}}),
                  QvSampleState::kActive);
    buffer.assign(3, payload({{a, {2, 0, 0}, 0, true}, {late, {6, 5, 5}}}), QvSampleState::kActive);

    run(3);
    struct Case {
        QvEntity body;
        std::vector<Vector3f> points;
    };
    // The centre of mass (0.5, 0, 0) in the body: turned a quarter about Z it lies 0.5 along +Y.
    for (const Case& c : {Case{a, {{0.5f, 0, 0}, {1, 0.5f, 0}, {2.5f, 0, 0}}}, Case{b, {{0, 1.5f, 0}, {0.5f, 2, 0}}},
                          Case{late, {{5.5f, 5, 5}, {6.5f, 5, 5}}}}) {
        SCOPED_TRACE(std::uint32_t(c.body));
        const std::vector<Vector3f> drawn = path(c.body);
        ASSERT_EQ(drawn.size(), c.points.size()) << "frame 0 is left out";
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(drawn[i][k], c.points[i][k], 1e-5f) << i;
        EXPECT_EQ(indexCount(c.body), 2 * (c.points.size() - 1)) << "a line list along the path";
    }

    // Past the last frame the last one repeats.
    run(5);
    const std::vector<Vector3f> clamped = path(a);
    ASSERT_EQ(clamped.size(), 5u);
    EXPECT_EQ(clamped[2], clamped[3]);
    EXPECT_EQ(clamped[3], clamped[4]);
}

TEST_F(TrajectoryMeshesTest, ASinglePointGetsNoMeshAndFrameZeroEmptiesThePaths) {
    const QvEntity a = bodies[0];
    buffer.assign(0, payload({{a, {0, 0, 0}}}), QvSampleState::kActive);
    buffer.assign(1, payload({{a, {1, 0, 0}}}), QvSampleState::kActive);
    buffer.assign(2, payload({{a, {2, 0, 0}}}), QvSampleState::kActive);
    run(1);
    EXPECT_EQ(QvGlobals->get<SolidMeshIndexComponent>(a).trajectory, -1) << "one point and no index: refused";

    run(2);
    ASSERT_EQ(path(a).size(), 2u);
    run(0);
    EXPECT_GE(QvGlobals->get<SolidMeshIndexComponent>(a).trajectory, 0);
    EXPECT_TRUE(path(a).empty()) << "emptied in place";
}

// One key list shared by every frame, equal lists of each frame's own, and lists that differ (the body without a
// rigid record leaves in one frame): the same paths bit for bit, uploaded in the same order.
TEST_F(TrajectoryMeshesTest, FramesListingTheSameBodiesOrNotDrawTheSamePaths) {
    const QvEntity a = bodies[0], b = bodies[1], c = bodies[2];
    const QvEntity unweighted = QvGlobals->create();
    const float quarter = 1.5707963f;
    const std::vector<std::vector<Pose>> frames{
        {{a, {9, 9, 9}}, {b, {9, 9, 9}}, {c, {9, 9, 9}}, {unweighted, {9, 9, 9}}},
        {{a, {0, 0, 0}, 0.3f}, {b, {0, 1, 0}, quarter, true}, {c, {1, 2, 3}}, {unweighted, {0, 0, 0}}},
        {{a, {1, 0, 0}, quarter}, {b, {0, 2, 0}, -0.7f}, {c, {2, 2, 3}, 1.1f, true}, {unweighted, {1, 0, 0}, 0, true}},
        {{a, {2, 0, 0}, 0.9f, true}, {b, {0, 3, 0}, 2.5f, true}, {c, {3, 2, 3}, -2.0f}, {unweighted, {2, 0, 0}}},
    };
    enum class Keys { kShared, kOwn, kDiffering };
    // Each body's slot and its path; the slots are numbered in the order the paths were uploaded.
    const auto drawn = [&](Keys keys) {
        QvSimulationBufferComponent frameBuffer;
        std::shared_ptr<const QvKeyList> first;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            std::vector<Pose> poses = frames[f];
            if (keys == Keys::kDiffering && f == 2)
                poses.pop_back();
            auto made = std::const_pointer_cast<QvSimulationPayload>(payload(poses));
            if (keys == Keys::kShared) {
                auto table = std::make_shared<QvPackedTransforms>(*made->transforms);
                if (first == nullptr)
                    first = table->keys;
                table->keys = first;
                made->transforms = table;
            }
            frameBuffer.assign(f, made, QvSampleState::kActive);
        }
        for (const QvEntity body : {a, b, c, unweighted})
            QvGlobals->get_or_emplace<SolidMeshIndexComponent>(body).trajectory = -1;
        frameBuffer.currentIndex = frames.size() - 1;
        updateTrajectoryMeshes(QvNull, frameBuffer);
        std::vector<std::pair<std::int32_t, std::vector<Vector3f>>> out;
        for (const QvEntity body : {a, b, c, unweighted})
            out.emplace_back(QvGlobals->get<SolidMeshIndexComponent>(body).trajectory, path(body));
        return out;
    };
    const auto differing = drawn(Keys::kDiffering);
    for (const Keys keys : {Keys::kShared, Keys::kOwn}) {
        const auto same = drawn(keys);
        for (std::size_t i = 0; i < same.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(same[i].second.size(), i < 3 ? 3u : 0u) << "one point per frame from 1, none without a rigid";
            ASSERT_EQ(differing[i].second.size(), same[i].second.size());
            if (!same[i].second.empty()) {
                EXPECT_EQ(std::memcmp(same[i].second.data(), differing[i].second.data(),
                                      same[i].second.size() * sizeof(Vector3f)),
                          0);
            }
            if (i > 0 && i < 3) {
                EXPECT_EQ(same[i].first - same[i - 1].first, differing[i].first - differing[i - 1].first)
                    << "upload order";
            }
        }
        EXPECT_EQ(same[3].first, -1);
    }
    QvGlobals->destroy(unweighted);
}

// A solver's paths are built once for the frames they are made of: drawn again unchanged, nothing is uploaded (a
// mark left in the stored path stays), and each thing a path is made of, changed, builds them again.
TEST_F(TrajectoryMeshesTest, PathsDrawnAgainAreUploadedOnlyWhenWhatTheyAreMadeOfChanges) {
    const QvEntity a = bodies[0], b = bodies[1];
    const QvEntity unweighted = QvGlobals->create();
    const Vector3f mark{1e6f, 0, 0};
    const auto frame = [&](float x) { return payload({{a, {x, 0, 0}}, {b, {x, 1, 0}}, {unweighted, {x, 2, 0}}}); };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool rebuilt;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a frame simulated again", [&] { buffer.assign(2, frame(2), QvSampleState::kActive); }, true},
        {"another current frame", [&] { buffer.currentIndex = 2; }, true},
        {"a centre of mass moved", [&] { QvGlobals->get<QvRigidComponent>(a).centerOfMass = {0.25, 0, 0}; }, true},
        {"a body weighed", [&] { QvGlobals->emplace<QvRigidComponent>(unweighted); }, true},
        {"a path's slot given up", [&] { QvGlobals->get<SolidMeshIndexComponent>(a).trajectory = -1; }, true},
        {"the stored meshes emptied", [&] { table() = QvRenderMeshTable{}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table() = QvRenderMeshTable{};
        buffer = QvSimulationBufferComponent{};
        for (int f = 0; f < 4; ++f)
            buffer.assign(std::uint64_t(f), frame(float(f)), QvSampleState::kActive);
        buffer.currentIndex = 3;
        for (const QvEntity body : {a, b, unweighted})
            QvGlobals->get_or_emplace<SolidMeshIndexComponent>(body).trajectory = -1;
        QvGlobals->get<QvRigidComponent>(a).centerOfMass = {0.5, 0, 0};
        QvGlobals->remove<QvRigidComponent>(unweighted);
        const QvEntity solver = QvGlobals->create();
        updateTrajectoryMeshes(solver, buffer);
        ASSERT_EQ(path(a).size(), 3u);
        table().vertices[table().entries[std::size_t(QvGlobals->get<SolidMeshIndexComponent>(a).trajectory)]
                             .vertexOffset]
            .position = mark;
        c.change();
        updateTrajectoryMeshes(solver, buffer);
        const std::vector<Vector3f> drawn = path(a);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front() != mark, c.rebuilt);
        if (c.rebuilt) {
            EXPECT_NEAR(drawn.front()[0], 1.0f + float(QvGlobals->get<QvRigidComponent>(a).centerOfMass[0]), 1e-6f);
        }
        QvGlobals->destroy(solver);
    }
    // What the paths were built from is watched, not held: a frame simulated again frees the payload it replaced
    // though no path is drawn again.
    const QvEntity solver = QvGlobals->create();
    buffer = QvSimulationBufferComponent{};
    for (int f = 0; f < 4; ++f)
        buffer.assign(std::uint64_t(f), frame(float(f)), QvSampleState::kActive);
    buffer.currentIndex = 3;
    const std::weak_ptr<const QvSimulationPayload> replaced = buffer.payload(2);
    updateTrajectoryMeshes(solver, buffer);
    buffer.assign(2, frame(2), QvSampleState::kActive);
    EXPECT_TRUE(replaced.expired());
    QvGlobals->destroy(solver);
    QvGlobals->destroy(unweighted);
}

} // namespace
