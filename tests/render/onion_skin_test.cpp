// The onion skin: a marker's animation poses at the keyed frames around an absolute frame, numbered farthest first
// per direction, fading towards the farthest, with poses like one already shown left out; read from the viewport's
// draw lists.
#include "../samples/anim_world.h"

#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "render/renderer_fn.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/host/host.h"

#include <quorvel/body_records.h>
#include <quorvel/host_interface.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Submits onion skins for one marker around frame 4 and compares the ghost and ring items in the
// draw lists with hand-written ones. OnionScene sets up the marker, track and clip; keys have to
// be added before onion() is called, and clear() empties the lists before a second submission is
// counted. Poses differ only in x, so a single number identifies each of them.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Technique = QvRenderTechnique;

Matrix4d at(double x) {
    return Matrix4d::translation({x, 0.0, 0.0});
}

// A marker keyed on one playing clip, its rest pose stored as the animation buffer's frame 0; frame 4 is shown.
struct OnionScene : QvTest::RenderScene {
    OnionScene() {
        Host::getInterface()->setPlaybackRange(0, 100, 0, 100);
        body = marker("onion", at(100.0));
        // The stored rest pose at x = 100 is far from the keyed positions used below, so a pose
        // taken from it by mistake would stand out.
        store();
        track = Scene::create(kAnimationTrack, "onionTrack", QvNull);
        Scene::assign(track, solver);
        clip = Scene::create(kAnimationClip, "onionClip", QvNull);
        Host::getInterface()->setInteger(clip, "end", AnimTest::kOpenEnd, false);
        Scene::assign(clip, track);
    }
    // The clip goes before the track it is assigned to, the reverse of the order of creation.
    ~OnionScene() {
        Scene::destroy(clip);
        Scene::destroy(track);
    }
    // Adds to the keys already on the clip, so a second call extends the animation.
    void keys(const std::map<double, double>& xs) const {
        for (const auto& [time, x] : xs)
            AnimTest::key(clip, body, time, at(x));
    }
    QvStatus onion(int before, int after, bool ghosts, bool outlines) const {
        return fn().submitOnionSkin(solver, 4, before, after, kBefore, kAfter, {body}, ghosts, outlines, 3.0);
    }
    // The alpha of 0.5 appears in no expected item: ghosts carry the ramp as alpha and rings are
    // opaque, so an alpha passed straight through would be noticed.
    static constexpr QvColor kBefore{1.0f, 0.0f, 0.0f, 0.5f};
    static constexpr QvColor kAfter{0.0f, 0.0f, 1.0f, 0.5f};
    QvEntity body, track, clip;
};

// One expected item: the x of its pose, its group number, its fading factor and the side of the
// current frame it lies on.
struct Onion {
    double x;
    std::int32_t group;
    float ramp;
    bool before;
};

void expectNear(const QvColor& got, const QvColor& want) {
    EXPECT_NEAR(got.r, want.r, 1e-6f);
    EXPECT_NEAR(got.g, want.g, 1e-6f);
    EXPECT_NEAR(got.b, want.b, 1e-6f);
    EXPECT_NEAR(got.a, want.a, 1e-6f);
}

void expectOnion(const OnionScene& scene, const std::vector<Onion>& expected, bool ghosts, bool outlines) {
    const auto& shown = scene.items(Technique::kGhostFrames);
    const auto& rings = scene.items(Technique::kCombinedOutline);
    // The sizes are asserted before the loop because it indexes both lists by the expected
    // position.
    ASSERT_EQ(shown.size(), ghosts ? expected.size() : 0u);
    ASSERT_EQ(rings.size(), outlines ? expected.size() : 0u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Onion& e = expected[i];
        const QvColor& colour = e.before ? OnionScene::kBefore : OnionScene::kAfter;
        if (ghosts) {
            EXPECT_EQ(shown[i].transform, at(e.x));
            EXPECT_EQ(shown[i].ghostGroup, e.group);
            expectNear(shown[i].color, {colour.r, colour.g, colour.b, e.ramp});
            EXPECT_EQ(shown[i].isLine, 0);
            EXPECT_EQ(shown[i].lit, 0);
        }
        if (outlines) {
            EXPECT_EQ(rings[i].transform, at(e.x));
            EXPECT_EQ(rings[i].ghostGroup, e.group);
            EXPECT_EQ(rings[i].outlineGroup, e.group);
            // The colour's value darkened by the ramp, opaque.
            expectNear(rings[i].color, QvRendererFn::multiplyColor(colour, e.ramp));
            EXPECT_EQ(rings[i].color.a, 1.0f);
            EXPECT_EQ(rings[i].thickness, 3.0f);
            EXPECT_EQ(rings[i].isLine, 1);
        }
    }
}

TEST(OnionSkin, KeyedFramesAroundTheFrameNumberedFarthestFirstAndFading) {
    struct Case {
        const char* label;
        std::map<double, double> keys;
        int before, after;
        std::vector<Onion> expected;
    };
    // In the first case the three frames asked for before take numbers 1 to 3 although only frame
    // 1 is keyed, so frame 6 gets 4 and frame 5 gets 5. In the third case the window is frames 1
    // to 3, which leaves out the key at 0, and frame 2 has the pose of frame 4. In the fourth case
    // frame 5 keeps number 2 and full ramp although frame 6 is dropped.
    const std::vector<Case> cases = {
        {"three before, two after: keyed at 1, 5 and 6",
         {{1, 1}, {4, 4}, {5, 5}, {6, 6}},
         3,
         2,
         {{1, 1, 0.2f, true}, {6, 4, 0.2f, false}, {5, 5, 1.0f, false}}},
        {"none before: the frames after are numbered from 1",
         {{1, 1}, {4, 4}, {5, 5}, {6, 6}},
         0,
         2,
         {{6, 1, 0.2f, false}, {5, 2, 1.0f, false}}},
        {"a key posed like the current frame shows nothing", {{0, 1}, {2, 4}, {4, 4}}, 3, 0, {}},
        {"of two keys alike in one direction only the nearer shows",
         {{4, 4}, {5, 7}, {6, 7}},
         0,
         2,
         {{7, 2, 1.0f, false}}},
        {"nothing keyed in the window", {{0, 0}, {4, 4}, {9, 9}}, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& [ghosts, outlines] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
            // A new scene for each combination, so neither keys nor draw items carry over.
            OnionScene scene;
            scene.keys(c.keys);
            EXPECT_EQ(scene.onion(c.before, c.after, ghosts, outlines), kSuccess);
            expectOnion(scene, c.expected, ghosts, outlines);
        }
    }
}

TEST(OnionSkin, RefusalsAndAnimationChanges) {
    OnionScene scene;
    scene.keys({{2, 2}, {4, 4}});
    // With neither ghosts nor outlines asked for, there is nothing to submit.
    EXPECT_EQ(scene.onion(3, 3, false, false), kIgnored);
    // The first argument has to be a solver: a marker and a null entity are both scene errors,
    // while a solver that was merely created is reported as uninitialised.
    EXPECT_EQ(scene.fn().submitOnionSkin(scene.body, 4, 1, 1, {}, {}, {scene.body}, true, false, 1.0), kSceneError);
    EXPECT_EQ(scene.fn().submitOnionSkin(QvNull, 4, 1, 1, {}, {}, {scene.body}, true, false, 1.0), kSceneError);
    const QvEntity bare = Scene::create(kSolver, "onionBare", QvNull);
    EXPECT_EQ(scene.fn().submitOnionSkin(bare, 4, 1, 1, {}, {}, {scene.body}, true, false, 1.0), kUninitialised);
    Scene::destroy(bare);
    // Never ghosted: the current frame has nothing to show.
    QvGlobals->get<QvRigidComponent>(scene.body).kinematic = true;
    EXPECT_EQ(scene.onion(3, 3, true, false), kIgnored);
    QvGlobals->get<QvRigidComponent>(scene.body).kinematic = false;
    // None of the refused calls above left an item behind.
    EXPECT_EQ(scene.itemTotal(), 0u);

    ASSERT_EQ(scene.onion(3, 3, true, false), kSuccess);
    ASSERT_EQ(scene.items(Technique::kGhostFrames).size(), 1u);
    // A new key changes the animation: the keyed frames and the poses are taken again.
    scene.clear();
    // Frame 6 lies within three frames of 4, so it joins frame 2. Frames before come first in the
    // list, which puts the new pose at index 1.
    scene.keys({{6, 8}});
    ASSERT_EQ(scene.onion(3, 3, true, false), kSuccess);
    ASSERT_EQ(scene.items(Technique::kGhostFrames).size(), 2u);
    EXPECT_EQ(scene.items(Technique::kGhostFrames)[1].transform, at(8.0));
    // A muted track poses nothing, not even at the frame shown.
    scene.clear();
    Host::getInterface()->setBoolean(scene.track, "mute", true, false);
    EXPECT_EQ(scene.onion(3, 3, true, false), kIgnored);
    EXPECT_EQ(scene.itemTotal(), 0u);
}

} // namespace
