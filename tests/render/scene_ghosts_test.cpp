// Ghosts of a solver's output buffer at past and future frames, and of single entities at a matrix, read from the
// viewport's draw lists.
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "render/renderer_fn.h"
#include "scene/connections.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Each test builds a solver with one marker and six stored frames, submits ghosts through the
// renderer functions and compares the resulting items with expected values. The first two tests
// ghost the whole buffer, steered by the ghost settings on the solver's drawable record; the last
// two place a single ghost at a matrix the caller gives. Items stay in the viewport's lists until
// they are cleared, so a scene is cleared before a second submission is counted. Status and item
// count are checked separately, because a successful submission can still draw nothing.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Technique = QvRenderTechnique;

// Six frames of one body, at x = frame; current frame 3.
struct GhostScene : QvTest::RenderScene {
    // The same output transform is overwritten and stored six times, so a ghost's x tells which
    // stored frame it was read from.
    GhostScene() {
        body = marker("ghosted");
        for (std::uint64_t i = 0; i < 6; ++i) {
            output.transforms[body].matrix = Matrix4d::translation({double(i), 0.0, 0.0});
            store(i);
        }
        // With 3 as the current index, frames 0 to 2 are past and 4 and 5 are future, which bounds
        // every expected row below.
        QvGlobals->get<QvOutputBufferComponent>(solver).currentIndex = 3;
        auto& settings = QvGlobals->get<QvSolverDrawableComponent>(solver);
        settings.drawGhostsPastColor = {1.0f, 0.0f, 0.0f, 0.3f};
        settings.drawGhostsFutureColor = {0.0f, 0.0f, 1.0f, 0.3f};
    }
    // The offset of 5 in y is found in no stored frame, so a ghost at y = 5 shows that the matrix
    // passed in was applied. The rest matrix is left alone here.
    QvStatus ghost() const {
        return fn().submitSceneGhosting(QvGlobals->get<QvOutputBufferComponent>(solver),
                                        Matrix4d::translation({0.0, 5.0, 0.0}), solver);
    }
    QvEntity body;
};

TEST(SceneGhosts, PastAndFutureFramesFadeWithTheirDistanceInOneGroupEach) {
    struct Shown {
        double frame;
        std::int32_t group;
        // Red tells the two settings colours apart, 1 for past and 0 for future. The expected
        // alphas do not follow the 0.3 in those colours but the distance d from the current frame:
        // they fit 1 - 0.8 * (d - 1) / (count * step). Frame 1 at step 2 and count 10 gives 1 -
        // 0.8 * 1 / 20 = 0.96.
        float red, alpha;
    };
    struct Case {
        const char* label;
        std::int32_t past, future, step;
        std::function<void(GhostScene&)> setup;
        QvStatus status;
        std::vector<Shown> shown;
    };
    // Groups number the ghosts that are drawn, from 1: past frames first, then future ones, each
    // side starting with the farthest. That is why frame 5 gets group 4 and frame 4 gets group 5
    // in the last row.
    const std::vector<Case> cases = {
        {"step 2 from frame 3: past frame 1 and future frame 5 only",
         10,
         10,
         2,
         [](GhostScene&) {},
         kSuccess,
         {{1.0, 1, 1.0f, 0.96f}, {5.0, 2, 0.0f, 0.96f}}},
        {"step 1, two past frames: farthest first, the nearest opaque",
         2,
         0,
         1,
         [](GhostScene&) {},
         kSuccess,
         {{1.0, 1, 1.0f, 0.6f}, {2.0, 2, 1.0f, 1.0f}}},
        {"a step below 1 counts as 1",
         2,
         0,
         0,
         [](GhostScene&) {},
         kSuccess,
         {{1.0, 1, 1.0f, 0.6f}, {2.0, 2, 1.0f, 1.0f}}},
        {"a frame that is not active has no ghost and no number",
         10,
         10,
         2,
         [](GhostScene& s) { QvGlobals->get<QvOutputBufferComponent>(s.solver).setState(1, QvSampleState::kCopied); },
         kSuccess,
         {{5.0, 1, 0.0f, 0.96f}}},
        {"no counts", 0, 0, 2, [](GhostScene&) {}, kIgnored, {}},
        {"nothing within the buffer", 10, 10, 10, [](GhostScene&) {}, kIgnored, {}},
        {"counts far beyond the buffer list what it holds",
         2147483647,
         2147483647,
         1,
         [](GhostScene&) {},
         kSuccess,
         {{0.0, 1, 1.0f, 1.0f - 0.8f * 2.0f / 2147483647.0f},
          {1.0, 2, 1.0f, 1.0f},
          {2.0, 3, 1.0f, 1.0f},
          {5.0, 4, 0.0f, 1.0f},
          {4.0, 5, 0.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GhostScene scene;
        auto& settings = QvGlobals->get<QvSolverDrawableComponent>(scene.solver);
        settings.drawGhostsPast = c.past;
        settings.drawGhostsFuture = c.future;
        settings.drawGhostsIncrement = c.step;
        // Runs after the settings are written and before the submission, so a row can also alter
        // the stored buffer, as the one that makes frame 1 inactive does.
        c.setup(scene);
        EXPECT_EQ(scene.ghost(), c.status);
        const auto& ghosts = scene.items(Technique::kGhostFrames);
        // The total covers every technique, so it also shows that nothing was submitted outside
        // the ghost list.
        EXPECT_EQ(scene.itemTotal(), c.shown.size());
        // Stops the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(ghosts.size(), c.shown.size());
        for (std::size_t i = 0; i < ghosts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ghosts[i].transform, Matrix4d::translation({c.shown[i].frame, 5.0, 0.0}));
            EXPECT_EQ(ghosts[i].ghostGroup, c.shown[i].group);
            EXPECT_EQ(ghosts[i].color.r, c.shown[i].red);
            EXPECT_NEAR(ghosts[i].color.a, c.shown[i].alpha, 1e-6f);
            EXPECT_EQ(ghosts[i].isLine, 0);
            EXPECT_EQ(ghosts[i].lit, 0);
            EXPECT_EQ(ghosts[i].meshIndex, QvGlobals->get<SolidMeshIndexComponent>(scene.body).shaded);
        }
    }
}

TEST(SceneGhosts, OnlySimulatedVisibleSolidBodiesAreGhosted) {
    struct Case {
        const char* label;
        // Applied to the body after its frames are stored, so a body must be skipped even though
        // the buffer already holds frames for it.
        std::function<void(QvEntity)> change;
        std::size_t ghosts;
    };
    const std::vector<Case> cases = {
        {"a simulated body", [](QvEntity) {}, 1},
        {"kinematic", [](QvEntity e) { QvGlobals->get<QvRigidComponent>(e).kinematic = true; }, 0},
        {"hidden", [](QvEntity e) { QvGlobals->get<QvRenderDrawableComponent>(e).visible = false; }, 0},
        {"drawn as a wire", [](QvEntity e) { QvGlobals->get<QvDrawableComponent>(e).displayType = 1; }, 0},
        {"drawn as a shadow matte", [](QvEntity e) { QvGlobals->get<QvDrawableComponent>(e).displayType = 10; }, 0},
        {"without a solid mesh", [](QvEntity e) { QvGlobals->remove<SolidMeshIndexComponent>(e); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GhostScene scene;
        auto& settings = QvGlobals->get<QvSolverDrawableComponent>(scene.solver);
        // One past frame at step 1 leaves only frame 2, so a body that qualifies gives exactly one
        // ghost.
        settings.drawGhostsPast = 1;
        settings.drawGhostsFuture = 0;
        settings.drawGhostsIncrement = 1;
        c.change(scene.body);
        // Success even where the body is skipped: the buffer did have a frame to ghost. The
        // single-entity call below reports the same skipped body as ignored.
        EXPECT_EQ(scene.ghost(), kSuccess);
        EXPECT_EQ(scene.items(Technique::kGhostFrames).size(), c.ghosts);

        // Without this the ghost from the buffer would be counted again in the total below.
        scene.clear();
        const QvColor colour{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_EQ(scene.fn().submitGhostAt(scene.body, Matrix4d::translation({1.0, 0.0, 0.0}), colour),
                  c.ghosts == 1 ? kSuccess : kIgnored);
        ASSERT_EQ(scene.itemTotal(), c.ghosts);
        if (c.ghosts == 1) {
            const RenderItem& ghost = scene.items(Technique::kGhostFrames)[0];
            EXPECT_EQ(ghost.color, colour);
            // A ghost placed at a matrix keeps group 0, apart from the buffer's ghosts, which are
            // numbered from 1.
            EXPECT_EQ(ghost.ghostGroup, 0);
        }
    }
}

TEST(SceneGhosts, AGhostAtAMatrixIsPlacedInItsSolverAndRefusedOutsideOne) {
    GhostScene scene;
    // The rest matrix is combined with the caller's matrix: x = 1 from the call and y = 5 from
    // here give the expected (1, 5, 0).
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 5.0, 0.0});
    const QvColor colour{0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_EQ(scene.fn().submitGhostAt(scene.body, Matrix4d::translation({1.0, 0.0, 0.0}), colour), kSuccess);
    EXPECT_EQ(scene.items(Technique::kGhostFrames)[0].transform, Matrix4d::translation({1.0, 5.0, 0.0}));

    scene.clear();
    Matrix4d broken;
    // One infinite element is enough for the whole ghost to be ignored, as is one NaN in the
    // colour.
    broken[0][0] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(scene.fn().submitGhostAt(scene.body, broken, colour), kIgnored);
    EXPECT_EQ(scene.fn().submitGhostAt(scene.body, {}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f}),
              kIgnored);
    EXPECT_EQ(QvRendererFn{QvNull}.submitGhostAt(scene.body, {}, colour), kInvalid);
    // Comes after the checks that need the solver, because from here on the body has none and is
    // answered with a scene error, as the null entity is.
    ASSERT_EQ(Scene::unassign(scene.body, scene.solver), kSuccess);
    EXPECT_EQ(scene.fn().submitGhostAt(scene.body, {}, colour), kSceneError);
    EXPECT_EQ(scene.fn().submitGhostAt(QvNull, {}, colour), kSceneError);
    EXPECT_EQ(scene.itemTotal(), 0u);
}

} // namespace
