// Joint-limit drawings: which limits draw what (twist, swing sectors in their planes, the linear box), their size and
// placement through the parent frame, rebuilds only on a joint change or a new global scale (for every solver's
// bodies, not the first solver's only), and the release of the slots with the component.
#include "render/renderer3d.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/mesh_slot_records.h"
#include "records/render_records.h"
#include "render/mesh_slots.h"
#include "render/render_backend.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The tests create bodies in the global registry, run updateLimitMeshes on them and read the
// vertices back from the shared mesh table. The slots in a body's LimitMeshIndexComponent are the
// link: each one indexes a table entry, which gives a range in one common vertex array. One call
// with one sample table plays the part of one solver's update. The joint flag and the global scale
// decide whether a call rebuilds anything, so the order of changes and calls within a test
// matters. Registry, table and scale outlive a test, which is why the fixture sets them up and
// puts them back.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using Math::Vector3f;

class LimitMeshesTest : public ::testing::Test {
protected:
    // The table is replaced first, so no slot or vertex of an earlier test can be mistaken for one
    // of this test. The release hook is connected before any body exists, and
    // DestroyedComponentsReleaseTheirSlots depends on it.
    void SetUp() override {
        QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        Backend::setDeviceCapabilities();
        connectMeshSlotRelease();
    }
    // The hook goes before the bodies do, so this clean-up no longer runs through it. The scale
    // returns to 1 because later tests measure sizes against it, and the validity check skips
    // bodies that a test has already destroyed.
    void TearDown() override {
        disconnectMeshSlotRelease();
        QvGlobals->ctx().get<QvApplicationStateComponent>().globalScale = 1.0;
        for (const QvEntity e : made)
            if (QvGlobals->valid(e))
                QvGlobals->destroy(e);
    }
    static QvRenderMeshTable& table() { return QvGlobals->ctx().get<QvRenderMeshTable>(); }
    // Builds a body with the records the update reads and remembers it for TearDown. With
    // jointFlag false the flag component is left out altogether, which is a different state from a
    // flag that is present and lowered.
    QvEntity body(const QvLimitComponent& limit, double drawScale = 1.0, bool jointFlag = true) {
        const QvEntity e = QvGlobals->create();
        made.push_back(e);
        QvGlobals->emplace<QvRenderDrawableComponent>(e);
        if (jointFlag)
            QvGlobals->emplace<QvJointChangedComponent>(e, true);
        QvGlobals->emplace<QvDrawableComponent>(e).scale = drawScale;
        QvGlobals->emplace<QvJointComponent>(e);
        QvGlobals->emplace<QvLimitComponent>(e, limit);
        return e;
    }
    // The linear default of -1 draws no box, so the angular cases need not mention it. Stiffness
    // keeps the component's own default, and a test that wants none must clear it afterwards.
    static QvLimitComponent limits(float twist, float swing1, float swing2, Vector3f linear = {-1, -1, -1}) {
        QvLimitComponent l;
        l.twist = twist;
        l.swing1 = swing1;
        l.swing2 = swing2;
        l.x = linear[0];
        l.y = linear[1];
        l.z = linear[2];
        return l;
    }
    static QvSampleTable<QvTransformComponent> map(std::initializer_list<QvEntity> bodies) {
        QvSampleTable<QvTransformComponent> m;
        for (const QvEntity b : bodies)
            m[b] = {};
        return m;
    }
    // The vertices of a slot, empty for -1.
    static std::vector<Vertex> mesh(std::int32_t slot) {
        if (slot < 0)
            return {};
        // The result is a copy, so a later update does not change vertices already fetched. An
        // entry emptied in place has a count of 0 and gives an empty vector, just as slot -1 does.
        const QvRenderMeshEntry& e = table().entries[std::size_t(slot)];
        return {table().vertices.begin() + e.vertexOffset, table().vertices.begin() + e.vertexOffset + e.vertexCount};
    }
    static LimitMeshIndexComponent& slots(QvEntity e) { return QvGlobals->get<LimitMeshIndexComponent>(e); }
    // Serves as a size, and as a flatness check when the result is near 0. An empty list also
    // gives 0, so the vertex count has to be checked separately.
    static float maxAbs(const std::vector<Vertex>& vs, std::size_t axis) {
        float m = 0.0f;
        for (const Vertex& v : vs)
            m = std::max(m, std::abs(v.position[axis]));
        return m;
    }

    std::vector<QvEntity> made;
};

TEST_F(LimitMeshesTest, WhatEachLimitDraws) {
    struct Case {
        const char* what;
        QvLimitComponent limit;
        std::size_t twist, swing, linear;
        // 1 + the axis the swing sector stays off (0: none checked).
        std::size_t flatAxis;
    };
    // Every limit here would draw by its value alone, so an empty result can only come from the
    // two zero stiffnesses.
    QvLimitComponent stiffless = limits(0.5f, 0.3f, 0.0f, {1, 1, 1});
    stiffless.angularStiffness = 0.0f;
    stiffless.linearStiffness = 0.0f;
    const std::vector<Case> cases = {
        {"twist only", limits(0.5f, 0, 0), 42, 0, 0, 0},
        {"swing1 only: a sector in the XZ plane", limits(0, 0.3f, 0), 0, 42, 0, 2},
        {"swing2 only: a sector in the XY plane", limits(0, 0, 0.3f), 0, 42, 0, 3},
        {"both swings: the cone", limits(0, 0.3f, 0.4f), 0, 70, 0, 0},
        {"a linear box", limits(0, 0, 0, {1, 2, 3}), 0, 0, 8, 0},
        {"a linear x of 0 draws no box", limits(0, 0, 0, {0, 2, 3}), 0, 0, 0, 0},
        {"no stiffness, no drawing", stiffless, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QvEntity b = body(c.limit);
        updateLimitMeshes(map({b}));
        EXPECT_FALSE(QvGlobals->get<QvJointChangedComponent>(b).value) << "lowered after the uploads";
        const std::vector<Vertex> twist = mesh(slots(b).twist), swing = mesh(slots(b).swing),
                                  linear = mesh(slots(b).linear);
        EXPECT_EQ(twist.size(), c.twist);
        EXPECT_EQ(swing.size(), c.swing);
        EXPECT_EQ(linear.size(), c.linear);
        if (c.flatAxis > 0) {
            // The stored value is one more than the axis: 2 means y is flat and the arc opens
            // along z, 3 means z is flat and it opens along y.
            const std::size_t flat = c.flatAxis - 1, across = flat == 1 ? 2 : 1;
            EXPECT_NEAR(maxAbs(swing, flat), 0.0f, 1e-6f) << "in its plane";
            // The arc spans -0.3 to 0.3 about +X.
            float widest = 0.0f;
            // Only vertices beyond x = 0.5 count, since close to the origin a tiny offset would
            // already make a large angle.
            for (const Vertex& v : swing)
                if (v.position[0] > 0.5f)
                    widest = std::max(widest, std::atan2(std::abs(v.position[across]), v.position[0]));
            EXPECT_NEAR(widest, 0.3f, 1e-4f);
            // One red vertex is enough, so the test leaves the colour of the others open.
            bool red = false;
            for (const Vertex& v : swing)
                red = red || v.normal == Vector3f{1, 0, 0};
            EXPECT_TRUE(red) << "the swing colour in the normal";
        }
        if (c.twist > 0) {
            EXPECT_NEAR(maxAbs(twist, 0), 0.0f, 1e-6f) << "about X";
            bool green = false;
            for (const Vertex& v : twist)
                green = green || v.normal == Vector3f{0, 1, 0};
            EXPECT_TRUE(green);
        }
        if (c.linear > 0) {
            // A linear limit is a half extent: at scale 1 a limit of 2 on y reaches 2 from the
            // centre.
            EXPECT_NEAR(maxAbs(linear, 0), 1.0f, 1e-6f);
            EXPECT_NEAR(maxAbs(linear, 1), 2.0f, 1e-6f);
            EXPECT_NEAR(maxAbs(linear, 2), 3.0f, 1e-6f);
        }
    }
}

TEST_F(LimitMeshesTest, SizedByDrawAndGlobalScaleAndPlacedInTheParentFrame) {
    const QvEntity b = body(limits(0, 0, 0, {1, 1, 1}), 2.0);
    // Set before the first update, because the frame is baked into the uploaded vertices and not
    // applied at draw time.
    QvGlobals->get<QvJointComponent>(b).parentFrame = Math::Matrix4d::translation({10, 0, 0});
    QvGlobals->ctx().get<QvApplicationStateComponent>().globalScale = 3.0;
    updateLimitMeshes(map({b}));
    const std::vector<Vertex> box = mesh(slots(b).linear);
    ASSERT_EQ(box.size(), 8u);
    for (const Vertex& v : box) {
        // Half extent 1 times draw scale 2 times global scale 3 is 6. The parent's offset of 10 is
        // not scaled, so the x faces lie at 4 and 16.
        EXPECT_FLOAT_EQ(std::abs(v.position[0] - 10.0f), 6.0f);
        EXPECT_FLOAT_EQ(std::abs(v.position[1]), 6.0f);
    }
}

TEST_F(LimitMeshesTest, RebuiltOnAJointChangeOrANewGlobalScaleOnly) {
    const QvEntity first = body(limits(0.5f, 0, 0));
    const QvEntity second = body(limits(0.5f, 0, 0));
    const QvEntity never = body(limits(0.5f, 0, 0), 1.0, false);
    // The two calls stand for two solvers. This one also holds the body without a flag, to show
    // that being in the table is not enough to get a drawing.
    updateLimitMeshes(map({first, never}));
    updateLimitMeshes(map({second}));
    EXPECT_FALSE(QvGlobals->all_of<LimitMeshIndexComponent>(never)) << "no joint flag, no drawing";
    // Measured at global scale 1, as the reference for the doubled sizes at the end.
    const float size = maxAbs(mesh(slots(first).twist), 1);

    // An earlier twist mesh is emptied when the limit goes.
    QvGlobals->get<QvLimitComponent>(first).angularStiffness = 0.0f;
    updateLimitMeshes(map({first}));
    EXPECT_EQ(mesh(slots(first).twist).size(), 42u) << "the joint did not change: nothing is rebuilt";
    // The first update lowered the flag, so it has to be raised again before the cleared stiffness
    // can take effect.
    QvGlobals->get<QvJointChangedComponent>(first).value = true;
    updateLimitMeshes(map({first}));
    EXPECT_TRUE(mesh(slots(first).twist).empty());
    EXPECT_GE(slots(first).twist, 0) << "emptied in place";
    // The flag stays down here on purpose: only the new scale can bring this mesh back.
    QvGlobals->get<QvLimitComponent>(first).angularStiffness = 1.0f;

    // A new global scale reaches every solver's bodies, drawn one after the other in the same frame.
    QvGlobals->ctx().get<QvApplicationStateComponent>().globalScale = 2.0;
    updateLimitMeshes(map({first}));
    // The scale last drawn with is kept per body, in its slots. If the first call recorded it for
    // everyone, this call would find nothing new and leave the second body at its old size.
    updateLimitMeshes(map({second}));
    EXPECT_NEAR(maxAbs(mesh(slots(first).twist), 1), 2.0f * size, 1e-5f);
    EXPECT_NEAR(maxAbs(mesh(slots(second).twist), 1), 2.0f * size, 1e-5f) << "the second solver too";
    EXPECT_EQ(slots(second).globalScale, 2.0);
}

TEST_F(LimitMeshesTest, DestroyedComponentsReleaseTheirSlots) {
    const QvEntity b = body(limits(0.5f, 0.3f, 0, {1, 1, 1}));
    updateLimitMeshes(map({b}));
    // A copy, because the component disappears with the body while its slot numbers are still
    // needed.
    const LimitMeshIndexComponent held = slots(b);
    QvGlobals->destroy(b);
    for (const std::int32_t slot : {held.twist, held.swing, held.linear}) {
        ASSERT_GE(slot, 0);
        // Release empties the entry but leaves it in the table, so the old index can still be
        // read.
        EXPECT_EQ(table().entries[std::size_t(slot)].vertexCount, 0u);
    }
}

} // namespace
