// Outlines of a solver's bodies and cluster pieces by selection, hover, display type, live release and the
// viewport's shading, the animation pose's outlines, and the outlines and highlights scripts ask for, read from the
// viewport's draw lists.
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/manipulator_records.h"
#include "records/mesh_slot_records.h"
#include "records/physics_records.h"
#include "records/transform_records.h"
#include "render/renderer_fn.h"
#include "scene/connections.h"
#include "scene/modes.h"
#include "scene/selection.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Scenes with known display types, selection and hover are submitted to a viewport, and the items
// found there are compared with expected rows of entity, technique, layers and thickness. The
// first three tests submit a whole pose at once, taken straight from the working transforms, while
// the others act on one entity as a script would. Selection, hover, live release settings and mode
// live outside the scene object, so the table test puts them back after each row. Refused calls
// are checked by status and also by the lists, which must stay as they were.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using QvTest::Drawn;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;

// Bodies a (display Default), b (Outline) and w (Wire), and a cluster k of one piece.
struct OutlineScene : QvTest::RenderScene {
    // No case expects w, as a wire body gets no outline here. a and k keep the display type they
    // were created with unless a case changes it, so they show the default behaviour of a body and
    // of a cluster piece.
    OutlineScene() {
        a = marker("outlinedA");
        b = marker("outlinedB");
        w = marker("outlinedWire");
        k = cluster("outlinedCluster", {Matrix4d::translation({0.0, 1.0, 0.0})});
        QvGlobals->get<QvDrawableComponent>(b).displayType = 9;
        QvGlobals->get<QvDrawableComponent>(w).displayType = 1;
    }
    QvEntity a, b, w, k;
};

TEST(SceneOutlines, WhoIsOutlinedWithWhatThicknessUnderWhichKeys) {
    // Thin is the plain outline. Thick marks a selected solver, a selected body or a hovered body.
    const float thin = Util2D::px(1);
    const float thick = Util2D::px(2);
    // Sets the flag on the solver's record directly, without going through the selection, so that
    // no body becomes the lead.
    const auto solverSelected = [](OutlineScene& s) { QvGlobals->get<QvDrawableComponent>(s.solver).selected = true; };
    // The hovered entity is held in the global context and would outlast the scene, hence the
    // reset at the end of each row.
    const auto hoverA = [](OutlineScene& s) { QvGlobals->ctx().get<QvManipulator>().hovered = s.a; };
    struct Case {
        const char* label;
        bool shaded;
        std::function<void(OutlineScene&)> setup;
        // A function and not a plain list, because each row builds its own scene and the entities
        // exist only then.
        std::function<std::vector<Drawn>(const OutlineScene&)> expected;
    };
    const std::vector<Case> cases = {
        {"shaded, nothing selected: only the Outline body, and every piece", true, [](OutlineScene&) {},
         [&](const OutlineScene& s) {
             // In a shaded viewport the Outline body is merged and the piece is outlined on its
             // own; without shading it is the other way round, as the rows below show.
             return std::vector<Drawn>{{s.b, Technique::kCombinedOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.k, Technique::kOutline, Layer::kInside, thin, Layer::kInside}};
         }},
        {"unshaded, nothing selected: every body but the wire, no piece", false, [](OutlineScene&) {},
         [&](const OutlineScene& s) {
             // a is outlined merely because shading is off. The cluster needs another reason, such
             // as the Outline display type, a selected solver or a live release.
             return std::vector<Drawn>{{s.a, Technique::kOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.b, Technique::kOutline, Layer::kInside, thin, Layer::kInside}};
         }},
        {"unshaded, an Outline cluster merges", false,
         [](OutlineScene& s) { QvGlobals->get<QvDrawableComponent>(s.k).displayType = 9; },
         [&](const OutlineScene& s) {
             return std::vector<Drawn>{{s.a, Technique::kOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.b, Technique::kOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.k, Technique::kCombinedOutline, Layer::kInside, thin, Layer::kInside}};
         }},
        {"shaded, selected solver, a hovered", true,
         [&](OutlineScene& s) {
             solverSelected(s);
             hoverA(s);
         },
         [&](const OutlineScene& s) {
             // The selected solver alone gives every outline here its thickness and front layer;
             // the hover on a adds nothing to see. The combined outline of b still has kInside as
             // its first layer, with kFront only in the last field.
             return std::vector<Drawn>{{s.a, Technique::kOutline, Layer::kFront, thick, Layer::kFront},
                                       {s.b, Technique::kCombinedOutline, Layer::kInside, thick, Layer::kFront},
                                       {s.k, Technique::kOutline, Layer::kFront, thick, Layer::kFront}};
         }},
        {"unshaded, selected solver", false, solverSelected,
         [&](const OutlineScene& s) {
             return std::vector<Drawn>{{s.a, Technique::kOutline, Layer::kFront, thick, Layer::kFront},
                                       {s.b, Technique::kOutline, Layer::kFront, thick, Layer::kFront},
                                       {s.k, Technique::kCombinedOutline, Layer::kInside, thick, Layer::kFront}};
         }},
        {"unshaded, a hovered in an unselected solver", false, hoverA,
         [&](const OutlineScene& s) {
             // Hovering thickens the outline but does not bring it to the front, unlike selection.
             return std::vector<Drawn>{{s.a, Technique::kOutline, Layer::kInside, thick, Layer::kInside},
                                       {s.b, Technique::kOutline, Layer::kInside, thin, Layer::kInside}};
         }},
        {"shaded, a hovered in an unselected solver: not outlined", true, hoverA,
         [&](const OutlineScene& s) {
             // Hovering is no reason for an outline in a shaded viewport: a stays out until it or
             // its solver is selected.
             return std::vector<Drawn>{{s.b, Technique::kCombinedOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.k, Technique::kOutline, Layer::kInside, thin, Layer::kInside}};
         }},
        {"shaded, the lead selection", true, [](OutlineScene& s) { ASSERT_EQ(Scene::select(s.a), kSuccess); },
         [&](const OutlineScene& s) {
             // Only the selected body changes; b and k stay thin and inside because their solver
             // is not selected.
             return std::vector<Drawn>{{s.a, Technique::kOutline, Layer::kFront, thick, Layer::kFront},
                                       {s.b, Technique::kCombinedOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.k, Technique::kOutline, Layer::kInside, thin, Layer::kInside}};
         }},
        {"shaded, animate mode releasing by transfer: every body", true,
         [](OutlineScene&) {
             // The release setting goes with the mode set next. Together they outline a, which a
             // shaded viewport otherwise leaves out, and merge it as b is merged.
             QvGlobals->ctx().get<QvLiveManipulator>().transferOnRelease = true;
             ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
         },
         [&](const OutlineScene& s) {
             return std::vector<Drawn>{{s.a, Technique::kCombinedOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.b, Technique::kCombinedOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.k, Technique::kOutline, Layer::kInside, thin, Layer::kInside}};
         }},
        {"unshaded, performance mode releasing by keys: the cluster too", false,
         [](OutlineScene&) {
             QvGlobals->ctx().get<QvLiveManipulator>().keyframeOnRelease = true;
             ASSERT_EQ(Scene::setMode(kPerformanceMode), kSuccess);
         },
         [&](const OutlineScene& s) {
             // The same two bodies as in the plain unshaded row, with the cluster added by the
             // live release alone.
             return std::vector<Drawn>{{s.a, Technique::kOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.b, Technique::kOutline, Layer::kInside, thin, Layer::kInside},
                                       {s.k, Technique::kCombinedOutline, Layer::kInside, thin, Layer::kInside}};
         }},
    };
    // Read once before the first row, so that every row returns to the mode the test started in.
    const QvMode mode = Scene::getMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OutlineScene scene;
        scene.setShaded(c.shaded);
        c.setup(scene);
        // Takes the working transforms directly, so no frame has to be stored first.
        EXPECT_EQ(scene.fn().submitSceneOutline(scene.output.transforms, scene.solver), kSuccess);
        std::vector<Drawn> expected = c.expected(scene);
        // Sorted so that the rows above can be written in any order and the values of the entity
        // handles do not matter.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(scene.drawn(), expected);

        // The checks before this are EXPECT and not ASSERT, so a failing row still gets here and
        // cannot leave its hover, selection or mode to the next one.
        QvGlobals->ctx().get<QvManipulator>().hovered = QvNull;
        // Puts a default record in place of the old one, which clears both release settings
        // whichever of them the row had set.
        QvGlobals->ctx().insert_or_assign<QvLiveManipulator>();
        Scene::deselectAll();
        Scene::setMode(mode);
    }
}

TEST(SceneOutlines, BodiesAreOutlinedInTheirSecondaryColourAtTheRestMatrix) {
    OutlineScene scene;
    // Without shading, a is outlined on its own, so its item is found in the kOutline list.
    scene.setShaded(false);
    // The y of 5 comes only from the rest matrix and the x of 1 only from the body, so the
    // expected (1, 5, 0) needs both.
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 5.0, 0.0});
    scene.place(scene.a, Matrix4d::translation({1.0, 0.0, 0.0}));
    const QvColor own{0.25f, 0.5f, 0.75f, 1.0f};
    QvGlobals->get<QvColorComponent>(scene.a).value = own;
    ASSERT_EQ(scene.fn().submitSceneOutline(scene.output.transforms, scene.solver), kSuccess);
    const auto& items = scene.items(Technique::kOutline);
    // Searched by entity because b is outlined in the same list.
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const RenderItem& i) { return i.entity == scene.a; });
    ASSERT_NE(found, items.end());
    EXPECT_EQ(found->color, own);
    EXPECT_EQ(found->transform, Matrix4d::translation({1.0, 5.0, 0.0}));
    // The outline uses the body's shaded mesh and no mesh of its own.
    EXPECT_EQ(found->meshIndex, QvGlobals->get<SolidMeshIndexComponent>(scene.a).shaded);
}

TEST(SceneOutlines, TheAnimationPoseIsOutlinedInDarkGreyExceptKinematicBodies) {
    QvTest::RenderScene scene;
    const QvEntity moving = scene.marker("animatedMoving", Matrix4d::translation({2.0, 0.0, 0.0}));
    const QvEntity held = scene.marker("animatedHeld");
    // The one difference that matters between the two markers: held is in the animation pose as
    // well, yet must be missing from the expected list.
    QvGlobals->get<QvRigidComponent>(held).kinematic = true;
    // Set only to show that it is ignored: if it were applied, the outline would be at (2, 5, 0).
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 5.0, 0.0});
    ASSERT_EQ(scene.fn().submitSceneAnimationOutline(scene.animation.transforms), kSuccess);
    // Comparing the whole list proves that held is absent and also that one item exists, which the
    // index 0 below relies on.
    ASSERT_EQ(scene.drawn(), (std::vector<Drawn>{{moving, Technique::kCombinedOutline, Layer::kInside, Util2D::px(2),
                                                  Layer::kInside}}));
    const RenderItem& item = scene.items(Technique::kCombinedOutline)[0];
    // A fixed grey that does not come from the body, unlike the solver's outlines, which take the
    // body's own colour.
    EXPECT_EQ(item.color, (QvColor{0.3f, 0.3f, 0.3f, 1.0f}));
    // The animation pose is drawn as it is, without the rest matrix.
    EXPECT_EQ(item.transform, Matrix4d::translation({2.0, 0.0, 0.0}));
}

TEST(SceneOutlines, AnEntityIsOutlinedAtAMatrixOrItsOutputMatrixInItsSolver) {
    QvTest::RenderScene scene;
    const QvEntity body = scene.marker("scriptOutlined");
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 5.0, 0.0});
    const QvColor colour{0.1f, 0.2f, 0.3f, 0.4f};
    const Matrix4d at = Matrix4d::translation({1.0, 0.0, 0.0});
    struct Case {
        const char* label;
        // Chooses the technique only; group, colour, thickness and transform are expected to be
        // the same both ways.
        bool combined;
        Technique technique;
    };
    for (const Case& c :
         {Case{"on its own", false, Technique::kOutline}, Case{"combined", true, Technique::kCombinedOutline}}) {
        SCOPED_TRACE(c.label);
        scene.clear();
        // The thickness goes in as a double and is compared as a float. 3.5 is exact in both, so
        // plain equality holds.
        ASSERT_EQ(scene.fn().submitOutlineAt(body, at, colour, 3.5, c.combined, 7), kSuccess);
        ASSERT_EQ(scene.drawn(), (std::vector<Drawn>{{body, c.technique, Layer::kInside, 3.5f, Layer::kInside}}));
        const RenderItem& item = scene.items(c.technique)[0];
        EXPECT_EQ(item.outlineGroup, 7);
        EXPECT_EQ(item.color, colour);
        // The caller's matrix is taken as relative to the solver: x = 1 from it and y = 5 from the
        // rest matrix.
        EXPECT_EQ(item.transform, Matrix4d::translation({1.0, 5.0, 0.0}));
    }

    scene.clear();
    // submitOutline is given no matrix and takes the entity's output pose, so a frame is stored
    // before the call.
    scene.store();
    ASSERT_EQ(scene.fn().submitOutline(body, colour, 2.0, false), kSuccess);
    ASSERT_EQ(scene.items(Technique::kOutline).size(), 1u);
    // This call has no group argument, and its items get group 0.
    EXPECT_EQ(scene.items(Technique::kOutline)[0].outlineGroup, 0);

    // Refused, with nothing submitted: no solver, no mesh, a dead viewport, a matrix that is not finite.
    scene.clear();
    // A separate marker, so that body keeps its solver and mesh for the refusals that follow.
    const QvEntity loose = scene.marker("outlinedLoose");
    ASSERT_EQ(Scene::unassign(loose, scene.solver), kSuccess);
    EXPECT_EQ(scene.fn().submitOutline(loose, colour, 2.0, false), kSceneError);
    EXPECT_EQ(scene.fn().submitOutlineAt(loose, at, colour, 2.0, false, 0), kSceneError);
    // The entity still has no solver, yet the answer changes from scene error to ignored: a
    // missing mesh is reported ahead of a missing solver.
    QvGlobals->remove<SolidMeshIndexComponent>(loose);
    EXPECT_EQ(scene.fn().submitOutlineAt(loose, at, colour, 2.0, false, 0), kIgnored);
    Matrix4d broken = at;
    // All other elements stay valid, so a single NaN must be enough to refuse the matrix.
    broken[3][0] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(scene.fn().submitOutlineAt(body, broken, colour, 2.0, false, 0), kIgnored);
    EXPECT_EQ(scene.fn().submitOutlineAt(body, at, colour, std::numeric_limits<double>::infinity(), false, 0),
              kIgnored);
    // Counts everything since the last clear, so it covers all the refused calls above at once.
    EXPECT_EQ(scene.itemTotal(), 0u);
    const QvRendererFn dead{QvNull};
    EXPECT_EQ(dead.submitOutlineAt(body, at, colour, 2.0, false, 0), kInvalid);
}

TEST(SceneOutlines, AHighlightMovesTheEntitysSurfaceAndWireColoursTowardsAColour) {
    QvTest::RenderScene scene;
    const QvEntity body = scene.marker("highlighted");
    const QvEntity other = scene.marker("notHighlighted");
    const QvColor start{0.2f, 0.4f, 0.6f, 0.5f};
    // Adds items by hand instead of submitting a scene, so the test decides which technique, layer
    // and starting colour the highlight finds.
    const auto put = [&](QvEntity entity, Technique technique, Layer layer) {
        RenderItem item;
        item.entity = entity;
        item.color = start;
        ASSERT_EQ(scene.fn().addItem(item, technique, layer), kSuccess);
    };
    struct Case {
        const char* label;
        double amount;
        QvColor expected;
    };
    // The alpha of 0 differs from the items' 0.5, so a highlight that also moved alpha would be
    // noticed.
    const QvColor target{1.0f, 0.0f, 0.0f, 0.0f};
    // Each rgb channel moves from start to target by the amount, held between 0 and 1. Halfway,
    // red goes from 0.2 to 0.2 + 0.5 * 0.8 = 0.6, green from 0.4 to 0.2 and blue from 0.6 to 0.3.
    for (const Case& c :
         {Case{"over 1 counts as 1: the colour's rgb, the item's alpha", 1.5, {1.0f, 0.0f, 0.0f, 0.5f}},
          Case{"halfway", 0.5, {0.6f, 0.2f, 0.3f, 0.5f}}, Case{"below 0 counts as 0: unchanged", -1.0, start}}) {
        SCOPED_TRACE(c.label);
        scene.clear();
        put(body, Technique::kShaded, Layer::kInside);
        put(body, Technique::kWireframe, Layer::kFront);
        put(body, Technique::kOutline, Layer::kInside);
        // Goes into the shaded list after the item of body, so it is the one read at index 1
        // below.
        put(other, Technique::kShaded, Layer::kInside);
        ASSERT_EQ(scene.fn().submitHighlight(body, target, c.amount), kSuccess);
        for (const auto& [technique, layer] :
             {std::pair{Technique::kShaded, Layer::kInside}, std::pair{Technique::kWireframe, Layer::kFront}}) {
            const RenderItem& item = scene.items(technique, layer)[0];
            EXPECT_NEAR(item.color.r, c.expected.r, 1e-6f);
            EXPECT_NEAR(item.color.g, c.expected.g, 1e-6f);
            EXPECT_NEAR(item.color.b, c.expected.b, 1e-6f);
            // Compared exactly, unlike the mixed channels, because alpha must be left untouched.
            EXPECT_EQ(item.color.a, c.expected.a);
        }
        // The entity's own outline keeps its colour, and so does the other entity's surface.
        EXPECT_EQ(scene.items(Technique::kOutline)[0].color, start);
        EXPECT_EQ(scene.items(Technique::kShaded)[1].color, start);
    }

    scene.clear();
    put(body, Technique::kOutline, Layer::kInside);
    // The entity has an item, but only an outline, so there is nothing to recolour and the call is
    // ignored.
    EXPECT_EQ(scene.fn().submitHighlight(body, target, 1.0), kIgnored);
    // Now there is a surface that could be recoloured, so the next refusal can only come from the
    // amount. NaN is refused and not clamped as 1.5 and -1 are.
    put(body, Technique::kShaded, Layer::kInside);
    EXPECT_EQ(scene.fn().submitHighlight(body, target, std::numeric_limits<double>::quiet_NaN()), kIgnored);
    EXPECT_EQ(scene.items(Technique::kShaded)[0].color, start);
    // A null entity is invalid here, just as a null viewport is.
    EXPECT_EQ(scene.fn().submitHighlight(QvNull, target, 1.0), kInvalid);
    EXPECT_EQ(QvRendererFn{QvNull}.submitHighlight(body, target, 1.0), kInvalid);
}

} // namespace
