// The renderer's function set on a viewport made through the scene, with the render driver's mesh slots faked in
// its mesh table: the draw lists, the render styles, the immediate primitives and the colour rules, observed
// through the draw lists.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "records/camera.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/collision_group.h"
#include "records/drawable.h"
#include "records/manipulator_records.h"
#include "records/packed_buffer.h"
#include "records/physics_records.h"
#include "records/render_records.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/viewport_fn.h"
#include "samples/packing.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/modes.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using Primitive = RenderItem::PrimitiveType;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;

// Gives a test a viewport and a fake mesh table. The helpers read the lists straight from the
// registry rather than through the function set, so what is checked is what was really stored.
class RendererFnTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewport = Scene::create(kViewport, "drawViewport", QvNull);
        // Slot i of the fake driver is primitive i, a unit cube -1..1 in its own space.
        auto& meshes = QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        // Slot 0 is given no mesh. For the others the mesh index equals the primitive's number,
        // which lets a test compare an item's meshIndex with the primitive it expects.
        for (int i = 1; i < RenderItem::kPrimitiveTypeCount; ++i) {
            meshes.primitiveSlots[static_cast<std::size_t>(i)] = i;
        }
        // Holds the three minima and then the three maxima, with an entry for index 0 too, so that
        // a mesh index can be used as it is.
        meshes.localBounds.assign(RenderItem::kPrimitiveTypeCount, {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f});
        // Filled styles depend on this: with it off, a filled sphere is stored as an outline
        // instead.
        setDrawShaded(true);
    }
    // The table lives in the registry's shared context and would otherwise be seen by later tests.
    // A test may have erased it already, which does no harm.
    void TearDown() override { QvGlobals->ctx().erase<QvRenderMeshTable>(); }

    void setDrawShaded(bool shaded) { QvRegistry.get<QvViewportComponent>(viewport).drawShaded = shaded; }
    // Makes a new handle at each call, so nothing is remembered from one call to the next. Tests
    // about a lasting handle keep one of their own.
    QvRendererFn fn() const { return QvRendererFn{viewport}; }
    // The reference points into the viewport's record, so it must be taken again once the lists
    // have been replaced or removed.
    const std::vector<RenderItem>& items(Technique t, Layer l = Layer::kInside) {
        return QvRegistry.get<QvRenderItemLists>(viewport)[t][l];
    }
    const std::vector<Line>& lines(Layer l = Layer::kInside) { return QvRegistry.get<QvRenderLineLists>(viewport)[l]; }
    // Counts over all techniques and layers, so an item that landed in the wrong list is noticed
    // as well.
    std::uint64_t total() const {
        std::uint64_t n = 0;
        for (const auto& [technique, layers] : QvRegistry.get<QvRenderItemLists>(viewport))
            for (const auto& [layer, list] : layers)
                n += list.size();
        return n;
    }

    QvEntity viewport{QvNull};
};

// Follows the lists from adding through clearing to a lost record and a destroyed viewport, and
// checks what a handle answers at each stage.
TEST_F(RendererFnTest, DrawListsKeepItemsByTechniqueAndLayerUntilCleared) {
    RenderItem a;
    a.meshIndex = 7;
    // Deliberately different from the layer the item is added to below, to show which of the two
    // decides.
    a.layer = Layer::kBehind;
    RenderItem b;
    b.meshIndex = 3;
    ASSERT_EQ(fn().addItem(a, Technique::kOutline, Layer::kFront), kSuccess);
    ASSERT_EQ(fn().addItem(b, Technique::kOutline, Layer::kFront), kSuccess);
    ASSERT_EQ(fn().addItem(b, Technique::kShaded, Layer::kInside), kSuccess);
    ASSERT_EQ(fn().addItem(b, Technique::kShaded, Layer::kFront), kSuccess);
    ASSERT_EQ(fn().addLine(Line{}, Layer::kBehind), kSuccess);
    // One shaded item is inside and one in front: the count is over the layers of a technique.
    EXPECT_EQ(fn().itemCount(Technique::kShaded), 2u);
    EXPECT_EQ(fn().itemCount(Technique::kWireframe), 0u);
    // Stored under its keys, in the order added; its own layer tag is not consulted.
    const auto& front = items(Technique::kOutline, Layer::kFront);
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[0].meshIndex, 7);
    EXPECT_EQ(front[1].meshIndex, 3);
    EXPECT_TRUE(items(Technique::kOutline, Layer::kBehind).empty());

    ASSERT_EQ(fn().clear(), kSuccess);
    EXPECT_EQ(fn().itemCount(Technique::kShaded), 0u);
    EXPECT_EQ(fn().itemCount(Technique::kOutline), 0u);
    for (const auto& [layer, list] : QvRegistry.get<QvRenderLineLists>(viewport))
        EXPECT_TRUE(list.empty());

    // A handle keeps adding to the right list whatever happens to the lists between its calls.
    const QvRendererFn keeper = fn();
    // The item goes in before the lists are cleared through a different handle. The next add must
    // then give a count of 1: not 2, and not an item lost in a list the handle still remembers.
    ASSERT_EQ(keeper.addItem(b, Technique::kShaded, Layer::kInside), kSuccess);
    ASSERT_EQ(fn().clear(), kSuccess);
    ASSERT_EQ(keeper.addItem(b, Technique::kShaded, Layer::kInside), kSuccess);
    EXPECT_EQ(fn().itemCount(Technique::kShaded), 1u);
    // Without its item lists the living viewport refuses the item. Once the record is back, the
    // same handle works again without being remade.
    QvRegistry.erase<QvRenderItemLists>(viewport);
    EXPECT_EQ(keeper.addItem(b, Technique::kShaded, Layer::kInside), kInvalid);
    QvRegistry.emplace<QvRenderItemLists>(viewport);
    ASSERT_EQ(keeper.submitBox(Matrix4d{}, {1.0, 1.0, 1.0}, QvShadedStyle{}), kSuccess);
    EXPECT_EQ(fn().itemCount(Technique::kShaded), 1u);
    // A box is stored as an item only, yet it is refused when the line lists are missing: a submit
    // needs both records.
    QvRegistry.erase<QvRenderLineLists>(viewport);
    EXPECT_EQ(keeper.submitBox(Matrix4d{}, {1.0, 1.0, 1.0}, QvShadedStyle{}), kInvalid);
    QvRegistry.emplace<QvRenderLineLists>(viewport);

    Scene::destroy(viewport);
    // A handle made after the destruction and one made before it must answer alike. The count has
    // no status to return, so it is 0.
    const QvRendererFn dead{viewport};
    EXPECT_FALSE(dead.isValid());
    EXPECT_EQ(keeper.addItem(b, Technique::kShaded, Layer::kInside), kInvalid);
    EXPECT_EQ(dead.addItem(a, Technique::kShaded, Layer::kInside), kInvalid);
    EXPECT_EQ(dead.addLine(Line{}, Layer::kInside), kInvalid);
    EXPECT_EQ(dead.clear(), kInvalid);
    EXPECT_EQ(dead.itemCount(Technique::kShaded), 0u);
}

// Starts from an item with a thickness of 3, a value no style here sets, so a style that leaves
// the thickness alone can be told from one that writes it.
TEST_F(RendererFnTest, StylesWriteOnlyTheirOwnFields) {
    RenderItem fresh;
    fresh.thickness = 3.0f;
    RenderItem item = fresh;
    QvShadedStyle shaded;
    shaded.applyTo(item);
    EXPECT_EQ(shaded.variant(), 2);
    EXPECT_EQ(item.isLine, 0);
    EXPECT_EQ(item.lit, 1);
    EXPECT_TRUE(item.castShadow);
    EXPECT_TRUE(item.receiveShadow);
    EXPECT_EQ(item.color, (QvColor{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(item.thickness, 3.0f);

    // Back to the untouched item, or fields written by the previous style would pass for this
    // one's.
    item = fresh;
    QvMatteStyle matte;
    matte.occlude = false;
    matte.applyTo(item);
    EXPECT_EQ(matte.variant(), 2);
    EXPECT_TRUE(item.matte);
    EXPECT_FALSE(item.occlude);
    EXPECT_FALSE(item.castShadow);
    EXPECT_TRUE(item.receiveShadow);

    item = fresh;
    QvFillStyle fill;
    // The fill style carries a thickness but does not pass it on: the item keeps its 3 and never
    // shows the 5.
    fill.thickness = 5.0;
    fill.applyTo(item);
    EXPECT_EQ(fill.variant(), 1);
    EXPECT_EQ(item.thickness, 3.0f);
    EXPECT_EQ(item.lit, 0);

    item = fresh;
    QvWireframeStyle wire;
    // 0.25 and 2.0 are exact in single precision too, so the narrowed values can be compared for
    // equality.
    wire.depthOffset = 0.25;
    wire.thickness = 2.0;
    wire.applyTo(item);
    EXPECT_EQ(wire.variant(), 0);
    EXPECT_EQ(item.depthOffset, 0.25f);
    EXPECT_EQ(item.thickness, 2.0f);
    EXPECT_EQ(item.isLine, 1);
    // With this the variants are wireframe 0, fill 1, shaded and matte 2, and stroke 3. The
    // primitives choose their mesh by this number.
    EXPECT_EQ(QvStrokeStyle{}.variant(), 3);
}

// Each row submits one primitive to cleared lists and looks up the single item it should leave.
// The same variant can lead to different techniques for different primitives.
TEST_F(RendererFnTest, MeshPrimitivesPickTheirMeshAndTechniqueFromTheStylesVariant) {
    struct Case {
        const char* label;
        bool drawShaded;
        // Wrapped in a function so that rows with different primitives, arguments and style types
        // fit in one table.
        std::function<QvStatus(const QvRendererFn&)> submit;
        QvStatus status;
        // This and the two fields after it are read only when the row expects success; the rows
        // that are ignored fill them with placeholders.
        Technique technique;
        Primitive primitive;
        bool isLine;
    };
    const Matrix4d at = Matrix4d::translation({1.0, 2.0, 3.0});
    // A circle has nothing for variant 2, so shaded and matte circles are ignored.
    const std::vector<Case> cases = {
        {"circle, shaded", true, [&](const QvRendererFn& r) { return r.submitCircle(at, 2.0, QvShadedStyle{}); },
         kIgnored, Technique::kShaded, Primitive::kNone, false},
        {"circle, matte", true, [&](const QvRendererFn& r) { return r.submitCircle(at, 2.0, QvMatteStyle{}); },
         kIgnored, Technique::kShaded, Primitive::kNone, false},
        {"circle, stroke", true, [&](const QvRendererFn& r) { return r.submitCircle(at, 2.0, QvStrokeStyle{}); },
         kSuccess, Technique::kWireframe, Primitive::kCircleWireframe, true},
        {"circle, fill", true, [&](const QvRendererFn& r) { return r.submitCircle(at, 2.0, QvFillStyle{}); }, kSuccess,
         Technique::kImmediateFilled, Primitive::kCircleFilled, false},
        {"box, stroke", true,
         [&](const QvRendererFn& r) {
             // A stroked box is an outline item and not a line, whereas a stroked circle or square
             // is a wireframe item with isLine set.
             return r.submitBox(at, {1.0, 2.0, 3.0}, QvStrokeStyle{});
         },
         kSuccess, Technique::kOutline, Primitive::kBoxOutline, false},
        {"box, wire", true,
         [&](const QvRendererFn& r) {
             return r.submitBox(at, {1.0, 2.0, 3.0}, QvWireframeStyle{});
         },
         kSuccess, Technique::kWireframe, Primitive::kBoxWireframe, true},
        {"box, shaded", true,
         [&](const QvRendererFn& r) {
             return r.submitBox(at, {1.0, 2.0, 3.0}, QvShadedStyle{});
         },
         kSuccess, Technique::kShaded, Primitive::kBoxShaded, false},
        {"sphere, fill", true,
         [&](const QvRendererFn& r) {
             return r.submitSphere({1.0, 2.0, 3.0}, 2.0, QvFillStyle{});
         },
         kSuccess, Technique::kImmediateFilled, Primitive::kSphereFilled, false},
        {"sphere, fill, wireframe viewport", false,
         [&](const QvRendererFn& r) {
             // The same call as in the row before; only the viewport differs. With drawShaded off
             // the filled sphere moves to the outline technique and takes the outline mesh.
             return r.submitSphere({1.0, 2.0, 3.0}, 2.0, QvFillStyle{});
         },
         kSuccess, Technique::kOutline, Primitive::kSphereOutline, false},
        {"cone, wire", true, [&](const QvRendererFn& r) { return r.submitCone(at, 0.5, 2.0, QvWireframeStyle{}); },
         kSuccess, Technique::kWireframe, Primitive::kConeWireframe, true},
        {"square, stroke", true,
         [&](const QvRendererFn& r) {
             return r.submitSquare(at, {2.0, 3.0}, QvStrokeStyle{});
         },
         kSuccess, Technique::kWireframe, Primitive::kSquareWireframe, true},
        {"square, shaded", true,
         [&](const QvRendererFn& r) {
             return r.submitSquare(at, {2.0, 3.0}, QvShadedStyle{});
         },
         kSuccess, Technique::kShaded, Primitive::kSquareShaded, false},
        {"human, fill", true, [&](const QvRendererFn& r) { return r.submitHuman(at, 0.01, QvFillStyle{}); }, kSuccess,
         Technique::kOutline, Primitive::kHuman, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setDrawShaded(c.drawShaded);
        // The rows share one viewport, and the counts below hold only if it starts empty.
        ASSERT_EQ(fn().clear(), kSuccess);
        EXPECT_EQ(c.submit(fn()), c.status);
        if (c.status != kSuccess) {
            // Ignored has to mean that nothing was stored under any technique or layer.
            EXPECT_EQ(total(), 0u);
            continue;
        }
        // The total is checked first: together with the next line it proves that there is one item
        // and that it is in the expected list.
        ASSERT_EQ(total(), 1u);
        ASSERT_EQ(items(c.technique).size(), 1u);
        const RenderItem& item = items(c.technique)[0];
        EXPECT_EQ(item.primitiveType, c.primitive);
        EXPECT_EQ(item.meshIndex, static_cast<std::int32_t>(c.primitive));
        EXPECT_EQ(item.isLine != 0, c.isLine);
    }
}

TEST_F(RendererFnTest, PrimitivesPlaceAndBoundTheirMesh) {
    // The mesh reaches one unit either side of its centre, so a size acts as a half extent: x
    // covers 1 - 1 to 1 + 1, y covers 2 - 2 to 2 + 2 and z covers 3 - 3 to 3 + 3.
    ASSERT_EQ(fn().submitBox(Matrix4d::translation({1.0, 2.0, 3.0}), {1.0, 2.0, 3.0}, QvFillStyle{}), kSuccess);
    const RenderItem& box = items(Technique::kImmediateFilled)[0];
    EXPECT_EQ(box.bounds, (std::array<float, 6>{0.0f, 0.0f, 0.0f, 2.0f, 4.0f, 6.0f}));

    // The axis runs from the second point to the first, here 2 along +y. The placement is
    // therefore a pure scaling by radius 0.5 across and length 2 along, with its origin at the
    // second point.
    ASSERT_EQ(fn().submitCone(Vector3d{0.0, 2.0, 0.0}, Vector3d{0.0, 0.0, 0.0}, 0.5, QvShadedStyle{}), kSuccess);
    const RenderItem& cone = items(Technique::kShaded)[0];
    const Matrix4d expected = Matrix4d::scaling({0.5, 2.0, 0.5});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(cone.transform[c][r], expected[c][r], 1e-12);

    // Without a mesh slot an item keeps -1 and its default bounds; it is stored and draws nothing.
    QvGlobals->ctx().erase<QvRenderMeshTable>();
    // Wireframe is used because nothing has been stored under it yet in this test, so index 0 is
    // this box.
    ASSERT_EQ(fn().submitBox(Matrix4d{}, {1.0, 1.0, 1.0}, QvWireframeStyle{}), kSuccess);
    EXPECT_EQ(items(Technique::kWireframe)[0].meshIndex, -1);
    EXPECT_EQ(items(Technique::kWireframe)[0].bounds, (std::array<float, 6>{}));
}

// Bit for bit what scaling the translation's axes by the radius gives, the signs of its zeros included, and the
// bounds of that box.
TEST_F(RendererFnTest, ASpherePlacementIsItsTranslationScaledByTheRadius) {
    // Compared as raw bits because -0.0 == 0.0 is true for doubles, and a changed sign of zero
    // would go unnoticed.
    const auto bits = [](const Matrix4d& m) {
        std::array<std::uint64_t, 16> out{};
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                out[c * 4 + r] = std::bit_cast<std::uint64_t>(m[c][r]);
        return out;
    };
    // Traced for the first case: centre (1, -2, 3) and radius 0.5 give 0.5 to 1.5, -2.5 to -1.5
    // and 2.5 to 3.5. The radius of -1.5 must still give minima below maxima, and radius 0 shrinks
    // the box to the centre but is drawn.
    struct Case {
        Vector3d centre;
        double radius;
        std::array<float, 6> bounds;
    };
    const std::vector<Case> cases = {
        {{1.0, -2.0, 3.0}, 0.5, {0.5f, -2.5f, 2.5f, 1.5f, -1.5f, 3.5f}},
        {{-0.0, 0.0, 7.0}, 2.0, {-2.0f, -2.0f, 5.0f, 2.0f, 2.0f, 9.0f}},
        {{0.0, -0.0, 0.0}, -1.5, {-1.5f, -1.5f, -1.5f, 1.5f, 1.5f, 1.5f}},
        {{4.0, 5.0, -6.0}, 0.0, {4.0f, 5.0f, -6.0f, 4.0f, 5.0f, -6.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        ASSERT_EQ(fn().clear(), kSuccess);
        ASSERT_EQ(fn().submitSphere(c.centre, c.radius, QvFillStyle{}), kSuccess);
        // Only the three axis columns are scaled; the translation column keeps the centre as
        // given, including a -0.0. A negative radius turns the zeros of the axes into -0.0, which
        // the bit comparison expects too.
        Matrix4d expected = Matrix4d::translation(c.centre);
        for (std::size_t axis = 0; axis < 3; ++axis)
            expected[axis] *= c.radius;
        const RenderItem& sphere = items(Technique::kImmediateFilled)[0];
        EXPECT_EQ(bits(sphere.transform), bits(expected));
        EXPECT_EQ(sphere.bounds, c.bounds);
    }
}

// Covers the shapes that are stored as lines, and the annulus, which becomes an item or lines
// depending on the viewport.
TEST_F(RendererFnTest, ArcsAnnuliAndPolylines) {
    const double pi = std::numbers::pi;
    QvStrokeStyle stroke;
    // Below one pixel on purpose: an arc and a polyline store it as 1, a line as 0.
    stroke.thickness = 0.6;
    // A segment count of 0 leaves the choice to the renderer, which gives this quarter turn 15
    // segments and so 16 points. The last one lies at angle pi / 2 on radius 2, that is at (0, 2).
    ASSERT_EQ(fn().submitArc(Matrix4d{}, 2.0, 0.0, pi / 2.0, stroke, 0), kSuccess);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].points.size(), 16u);
    EXPECT_EQ(lines()[0].thickness, 1);
    EXPECT_NEAR(lines()[0].points.back()[1], 2.0f, 1e-6f);
    // Neither an arc without a sweep nor, next, one without a radius has anything to draw.
    EXPECT_EQ(fn().submitArc(Matrix4d{}, 2.0, 1.0, 1.0, stroke, 0), kIgnored);
    EXPECT_EQ(fn().submitArc(Matrix4d{}, 0.0, 0.0, 1.0, stroke, 0), kIgnored);

    // Lines cut the thickness to whole pixels; polylines keep widths only with one per point.
    ASSERT_EQ(fn().submitLine({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, stroke), kSuccess);
    EXPECT_EQ(lines().back().thickness, 0);
    EXPECT_EQ(fn().submitLines({}, stroke), kIgnored);
    // Two widths for three points do not match, so the widths are dropped and the style's
    // thickness counts instead. The polyline itself is still drawn.
    ASSERT_EQ(fn().submitPolyLine({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}}, {1.0, 2.0}, stroke), kSuccess);
    EXPECT_TRUE(lines().back().widths.empty());
    EXPECT_EQ(lines().back().thickness, 1);
    // One point makes no segment.
    EXPECT_EQ(fn().submitPolyLine({{0.0, 0.0, 0.0}}, {}, stroke), kIgnored);

    struct Case {
        const char* label;
        bool drawShaded;
        // The outer radius is 1.0 throughout, so this is also the ratio of the two radii.
        double inner;
        QvStatus status;
        std::size_t items;
        std::size_t lines;
    };
    // The filled mesh has one fixed ratio: 0.8 fits it and 0.5 does not. A wireframe viewport
    // draws circles instead, so 0.5 gives two lines there and an inner radius of 0 gives just the
    // outer one. An inner radius equal to the outer is ignored.
    for (const Case& c :
         {Case{"filled at the mesh's ratio", true, 0.8, kSuccess, 1, 0},
          Case{"filled at another ratio", true, 0.5, kIgnored, 0, 0},
          Case{"wireframe viewport", false, 0.5, kSuccess, 0, 2}, Case{"inner radius 0", false, 0.0, kSuccess, 0, 1},
          Case{"inner not below outer", true, 1.0, kIgnored, 0, 0}}) {
        SCOPED_TRACE(c.label);
        setDrawShaded(c.drawShaded);
        ASSERT_EQ(fn().clear(), kSuccess);
        EXPECT_EQ(fn().submitAnnulus(Matrix4d{}, c.inner, 1.0, QvFillStyle{}, 0), c.status);
        EXPECT_EQ(total(), c.items);
        EXPECT_EQ(lines().size(), c.lines);
    }
    ASSERT_EQ(fn().clear(), kSuccess);
    setDrawShaded(true);
    ASSERT_EQ(fn().submitAnnulus(Matrix4d{}, 0.8, 1.0, QvFillStyle{}, 0), kSuccess);
    EXPECT_EQ(items(Technique::kImmediateFilled)[0].primitiveType, Primitive::kAnnulusFilled);
}

// Lines drawn after a clear reuse the storage of the lines it took out: nothing of those shows in the new ones,
// whatever they held and however many there were.
TEST_F(RendererFnTest, LinesDrawnAfterAClearKeepNothingOfTheLinesBefore) {
    // Builds a line in which points, widths, colour and thickness all differ from what the stroke
    // below writes, so any leftover can be recognised.
    const auto stale = [](std::size_t points) {
        Line line;
        line.points.assign(points, Math::Vector3f{9.0f, 9.0f, 9.0f});
        line.widths.assign(points, 5.0f);
        line.color = {1.0f, 0.0f, 0.0f, 0.5f};
        line.thickness = 7;
        return line;
    };
    QvStrokeStyle stroke;
    stroke.color = {0.0f, 0.0f, 1.0f, 1.0f};
    stroke.thickness = 2.0;
    // None, fewer than, and more than the two lines drawn afterwards, so that storage is both
    // partly and fully reused.
    for (const std::size_t before : {0u, 1u, 3u, 100u}) {
        SCOPED_TRACE(before);
        ASSERT_EQ(fn().clear(), kSuccess);
        // The lengths run from 1 point up to 80, which puts stale lines both shorter and longer
        // than the new ones of 2 and 5 points into reuse. Odd ones go to the front layer, which
        // must be empty afterwards.
        for (std::size_t i = 0; i < before; ++i)
            ASSERT_EQ(fn().addLine(stale(1 + i % 80), i % 2 == 0 ? Layer::kInside : Layer::kFront), kSuccess);
        ASSERT_EQ(fn().clear(), kSuccess);
        ASSERT_EQ(fn().submitLine({0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}, stroke), kSuccess);
        // Four segments make five points, and half a turn on radius 1 ends at (-1, 0).
        ASSERT_EQ(fn().submitArc(Matrix4d{}, 1.0, 0.0, std::numbers::pi, stroke, 4), kSuccess);
        ASSERT_EQ(lines().size(), 2u);
        EXPECT_TRUE(lines(Layer::kFront).empty());
        const Line& line = lines()[0];
        EXPECT_EQ(line.points, (std::vector<Math::Vector3f>{{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}}));
        const Line& arc = lines()[1];
        ASSERT_EQ(arc.points.size(), 5u);
        EXPECT_NEAR(arc.points[4][0], -1.0f, 1e-6f);
        for (const Line* each : {&line, &arc}) {
            // A stroke gives no widths of its own, so a 5 here could only come from an old line.
            EXPECT_TRUE(each->widths.empty());
            EXPECT_EQ(each->color, stroke.color);
            EXPECT_EQ(each->thickness, 2);
        }
    }
}

// Spoils one value at a time, first in hand-made items and lines and then in the arguments of the
// primitives, and expects them to be ignored with nothing stored.
TEST_F(RendererFnTest, NothingThatIsNotFiniteReachesTheLists) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    RenderItem item;
    item.transform[3][1] = nan;
    EXPECT_EQ(fn().addItem(item, Technique::kShaded, Layer::kInside), kIgnored);
    // Reset before the next value is spoilt, so that each refusal has a single cause.
    item = RenderItem{};
    item.color.g = static_cast<float>(inf);
    EXPECT_EQ(fn().addItem(item, Technique::kShaded, Layer::kInside), kIgnored);
    item = RenderItem{};
    item.bounds[4] = static_cast<float>(nan);
    EXPECT_EQ(fn().addItem(item, Technique::kShaded, Layer::kInside), kIgnored);
    Line line;
    line.points = {{0.0f, 0.0f, 0.0f}, {static_cast<float>(inf), 0.0f, 0.0f}};
    EXPECT_EQ(fn().addLine(line, Layer::kInside), kIgnored);
    // The point is mended first; otherwise it would be the reason for the refusal and the width
    // would go untested.
    line.points[1] = {1.0f, 0.0f, 0.0f};
    line.widths = {1.0f, static_cast<float>(nan)};
    EXPECT_EQ(fn().addLine(line, Layer::kInside), kIgnored);

    // An identity but for one infinite element, which is enough to refuse a placement.
    Matrix4d broken;
    broken[0][0] = inf;
    QvStrokeStyle stroke;
    // Even a box, which is stored as a mesh item and not as a line, is refused for a style
    // thickness that is not a number.
    stroke.thickness = nan;
    QvFillStyle fill;
    fill.color.a = static_cast<float>(nan);
    EXPECT_EQ(fn().submitBox(broken, {1.0, 1.0, 1.0}, QvFillStyle{}), kIgnored);
    EXPECT_EQ(fn().submitBox(Matrix4d{}, {1.0, 1.0, 1.0}, stroke), kIgnored);
    EXPECT_EQ(fn().submitSphere({0.0, nan, 0.0}, 1.0, QvFillStyle{}), kIgnored);
    EXPECT_EQ(fn().submitCircle(Matrix4d{}, 1.0, fill), kIgnored);
    EXPECT_EQ(fn().submitHuman(Matrix4d{}, inf, QvFillStyle{}), kIgnored);
    // A square of no size has no normal matrix to light it by.
    EXPECT_EQ(fn().submitSquare(Matrix4d{}, {0.0, 0.0}, QvShadedStyle{}), kIgnored);
    EXPECT_EQ(fn().submitArc(broken, 1.0, 0.0, 1.0, QvStrokeStyle{}), kIgnored);
    EXPECT_EQ(fn().submitLine({0.0, 0.0, 0.0}, {nan, 0.0, 0.0}, QvStrokeStyle{}), kIgnored);
    // Asked once after all the refusals: a status of ignored alone would not show that the lists
    // stayed empty.
    EXPECT_EQ(total(), 0u);
    EXPECT_TRUE(lines().empty());
    // The lists still take what is finite, in place of what was refused.
    ASSERT_EQ(fn().submitBox(Matrix4d{}, {1.0, 1.0, 1.0}, QvFillStyle{}), kSuccess);
    EXPECT_EQ(items(Technique::kImmediateFilled).size(), 1u);
}

// Each segment is a point made at once: more than the bound submit nothing; the bound itself is drawn.
TEST_F(RendererFnTest, ArcSegmentsAreBounded) {
    QvStrokeStyle stroke;
    // Makes the annulus draw its circles as lines, so that its segment count matters as well.
    setDrawShaded(false);
    // One past the bound, and the largest int, for which segments + 1 would overflow: the bound
    // has to be checked before any point count is worked out.
    for (const int segments : {QvRendererFn::kMaxArcSegments + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(segments);
        // Too many segments is a failure, unlike an arc with nothing to draw, which is ignored.
        EXPECT_EQ(fn().submitArc(Matrix4d{}, 2.0, 0.0, 1.0, stroke, segments), kFailure);
        EXPECT_EQ(fn().submitAnnulus(Matrix4d{}, 0.5, 1.0, QvFillStyle{}, segments), kFailure);
        EXPECT_TRUE(lines().empty());
    }
    ASSERT_EQ(fn().submitArc(Matrix4d{}, 2.0, 0.0, 1.0, stroke, QvRendererFn::kMaxArcSegments), kSuccess);
    ASSERT_EQ(lines().size(), 1u);
    // The bound is on segments, and an open run of n segments has n + 1 points.
    EXPECT_EQ(lines()[0].points.size(), std::size_t(QvRendererFn::kMaxArcSegments) + 1);
}

// The points of an arc lie where the angle's sine and cosine put them, over many turns and from an angle far from
// zero, to the single precision they are kept in; a thickness that is not finite draws nothing.
TEST_F(RendererFnTest, ArcPointsFollowTheirAnglesAndThicknessesMustBeFinite) {
    // Angles are in radians. The cases are a short arc, twenty turns starting at angle 100, and
    // one that runs backwards from -1 to -7 with the most segments allowed.
    struct Case {
        double radius, start, end;
        int segments;
    };
    // Only moves the arc, so the expected points can be written down as centre plus radius times
    // cosine and sine.
    const Matrix4d placement = Matrix4d::translation({3.0, -2.0, 1.0});
    for (const Case& c : {Case{2.0, 0.0, 1.0, 3}, Case{1000.0, 100.0, 100.0 + 40.0 * std::numbers::pi, 4000},
                          Case{5.0, -1.0, -7.0, QvRendererFn::kMaxArcSegments}}) {
        SCOPED_TRACE(c.segments);
        ASSERT_EQ(fn().clear(), kSuccess);
        ASSERT_EQ(fn().submitArc(placement, c.radius, c.start, c.end, QvStrokeStyle{}, c.segments), kSuccess);
        ASSERT_EQ(lines().size(), 1u);
        const auto& points = lines()[0].points;
        ASSERT_EQ(points.size(), std::size_t(c.segments) + 1);
        double worst = 0.0;
        for (int i = 0; i <= c.segments; ++i) {
            // Worked out from the start for every point, so no error builds up along the arc. In
            // the first case i = 3 gives 0 + 3 * 1 / 3 = 1, the end angle.
            const double a = c.start + i * (c.end - c.start) / c.segments;
            const Math::Vector3d want{3.0 + c.radius * std::cos(a), -2.0 + c.radius * std::sin(a), 1.0};
            for (std::size_t axis = 0; axis < 3; ++axis)
                worst = std::max(worst, std::abs(points[std::size_t(i)][axis] - want[axis]));
        }
        // The error allowed grows with the coordinates, as single precision does: about 0.00002
        // for radius 2 and 0.004 for radius 1000. The 3 added stands for the largest offset of the
        // placement.
        EXPECT_LT(worst, 4e-6 * (c.radius + 3.0));
    }
    // Empties the last arc out, since the lines must still be empty after the refused thicknesses.
    ASSERT_EQ(fn().clear(), kSuccess);
    for (const double thickness : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(thickness);
        QvStrokeStyle stroke;
        stroke.thickness = thickness;
        EXPECT_EQ(fn().submitArc(Matrix4d{}, 1.0, 0.0, 1.0, stroke, 0), kIgnored);
        EXPECT_EQ(fn().submitLine({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, stroke), kIgnored);
        EXPECT_EQ(fn().submitLines({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}}, stroke), kIgnored);
        EXPECT_EQ(fn().submitPolyLine({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}}, {}, stroke), kIgnored);
    }
    EXPECT_TRUE(lines().empty());
    // A thickness past what a pixel count holds is drawn at the largest count.
    QvStrokeStyle thick;
    // Finite, so it is not refused, but far beyond a 32-bit integer. Converting such a double
    // directly is undefined in C++, so it has to be limited before the conversion.
    thick.thickness = 1e300;
    ASSERT_EQ(fn().submitLine({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, thick), kSuccess);
    // Checked beside the line because the two turn a thickness into pixels differently, as the 0.6
    // above shows.
    ASSERT_EQ(fn().submitArc(Matrix4d{}, 1.0, 0.0, 1.0, thick, 0), kSuccess);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0].thickness, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(lines()[1].thickness, std::numeric_limits<std::int32_t>::max());
}

// The arguments are ones a living viewport has no reason to ignore for size or finiteness, so the
// dead viewport decides the status.
TEST_F(RendererFnTest, EveryPrimitiveReportsADeadViewport) {
    Scene::destroy(viewport);
    const QvRendererFn dead{viewport};
    const Matrix4d at;
    EXPECT_EQ(dead.submitCircle(at, 1.0, QvFillStyle{}), kInvalid);
    EXPECT_EQ(dead.submitBox(at, {1.0, 1.0, 1.0}, QvFillStyle{}), kInvalid);
    EXPECT_EQ(dead.submitSphere({0.0, 0.0, 0.0}, 1.0, QvFillStyle{}), kInvalid);
    EXPECT_EQ(dead.submitCone(at, 1.0, 1.0, QvFillStyle{}), kInvalid);
    EXPECT_EQ(dead.submitHuman(at, 1.0, QvFillStyle{}), kInvalid);
    EXPECT_EQ(dead.submitSquare(at, {1.0, 1.0}, QvFillStyle{}), kInvalid);
    EXPECT_EQ(dead.submitArc(at, 1.0, 0.0, 1.0, QvFillStyle{}, 0), kInvalid);
    EXPECT_EQ(dead.submitAnnulus(at, 0.2, 1.0, QvStrokeStyle{}, 0), kInvalid);
    EXPECT_EQ(dead.submitLines({{0.0, 0.0, 0.0}}, QvStrokeStyle{}), kInvalid);
    EXPECT_EQ(dead.submitPolyLine({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}}, {}, QvStrokeStyle{}), kInvalid);
}

// A handle keeps the lists it added to last; whatever becomes of the viewport's list records in between, its next
// item and line go where the viewport's lists are now, or nowhere.
TEST_F(RendererFnTest, AHandleFollowsItsViewportsListsFromOneAddToTheNext) {
    struct Case {
        const char* label;
        // Reads the fixture's viewport when it is called, not when the table is built, so it acts
        // on the one made for its row.
        std::function<void()> change;
        QvStatus status;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, kSuccess},
        {"cleared", [&] { fn().clear(); }, kSuccess},
        {"item lists replaced", [&] { QvGlobals->replace<QvRenderItemLists>(viewport); }, kSuccess},
        {"line lists replaced", [&] { QvGlobals->replace<QvRenderLineLists>(viewport); }, kSuccess},
        {"line lists removed", [&] { QvGlobals->remove<QvRenderLineLists>(viewport); }, kInvalid},
        {"another viewport made and destroyed",
         [&] { Scene::destroy(Scene::create(kViewport, "otherViewport", QvNull)); }, kSuccess},
        {"viewport destroyed", [&] { Scene::destroy(viewport); }, kInvalid},
    };
    QvStrokeStyle stroke;
    stroke.thickness = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Takes away the viewport the previous row has altered, or the fixture's own in the first
        // row, before a new one is made.
        Scene::destroy(viewport);
        viewport = Scene::create(kViewport, "drawViewport", QvNull);
        const QvRendererFn handle{viewport};
        // Gives the handle something to remember. Without this first box and line there would be
        // no earlier lists for it to follow wrongly.
        ASSERT_EQ(handle.submitBox(Matrix4d{}, {1.0, 1.0, 1.0}, QvFillStyle{}), kSuccess);
        ASSERT_EQ(handle.submitLine({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, stroke), kSuccess);
        c.change();
        // Size 2, and x = 2 for the line below, tell the second submission from the first, which
        // used 1.
        EXPECT_EQ(handle.submitBox(Matrix4d{}, {2.0, 2.0, 2.0}, QvFillStyle{}), c.status);
        EXPECT_EQ(handle.submitLine({0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, stroke), c.status);
        // In the other rows the viewport or its line lists are gone, so there is nothing left to
        // read.
        if (c.status != kSuccess)
            continue;
        // The second item and line are the last in the viewport's lists as they are now.
        ASSERT_FALSE(items(Technique::kImmediateFilled).empty());
        // A box of size 2 scales its first axis to 2.0; a 1.0 here would be the box from before
        // the change.
        EXPECT_EQ(items(Technique::kImmediateFilled).back().transform[0][0], 2.0);
        ASSERT_FALSE(lines().empty());
        EXPECT_EQ(lines().back().points.back()[0], 2.0f);
    }
}

// Asks before and after the viewport has a size and a projection: first the answer is 0, then the
// zoom of the connected camera.
TEST_F(RendererFnTest, WorldUnitsPerScreenPixel) {
    const QvEntity camera = Scene::create(kCamera, "pixelCamera", QvNull);
    ASSERT_EQ(Scene::connect(camera, "startState", viewport, "cameraState"), kSuccess);
    Host::Interface& host = *Host::getInterface();
    host.setBoolean(camera, "orthographic", true, false);
    host.setScalar(camera, "zoom", 0.05, false);
    // The value is dropped; the call is made for its effect alone.
    host.getInteger(camera, "startState");
    EXPECT_EQ(fn().worldUnitsPerScreenPixel({0.0, 0.0, 0.0}), 0.0);
    // The size is set first and the projection computed after it, so that the projection is made
    // for the viewport's final size.
    QvViewportFn{viewport}.setSize({400, 300});
    QvViewportFn{viewport}.computeProjectionMatrix();
    // Orthographic: the zoom is the world size of a pixel everywhere.
    EXPECT_NEAR(fn().worldUnitsPerScreenPixel({3.0, -2.0, 7.0}), 0.05, 1e-12);
}

// Bodies drawn for a solver that is not the current scene, so that hover, lead and mode leave them alone.
class RendererColorsTest : public RendererFnTest {
protected:
    // The base runs first because it makes the viewport on which the colours are computed.
    void SetUp() override {
        RendererFnTest::SetUp();
        solver = Scene::create(kSolver, "colouredSolver", QvNull);
        marker = Scene::create(kMarker, "colouredMarker", QvNull);
        // Half transparent, so a rule that forces the colour opaque can be told from one that
        // keeps the body's alpha.
        QvRegistry.get<QvColorComponent>(marker).value = {0.5f, 0.25f, 0.0f, 0.5f};
        // A new marker waits for its first build, which a changed shape shows.
        QvRegistry.get_or_emplace<QvMeshChangedComponent>(marker).value = false;
    }

    QvEntity solver{QvNull};
    QvEntity marker{QvNull};
};

// Each row sets all four switches, the false ones too, so nothing carries over from the row
// before.
TEST_F(RendererColorsTest, SelectionKinematicBodiesMaterialAndChangeTints) {
    const QvColor green{0.263f, 1.0f, 0.639f, 1.0f};
    const QvColor darkGrey{0.1f, 0.1f, 0.1f, 1.0f};
    const QvColor midGrey{0.2f, 0.2f, 0.2f, 1.0f};
    struct Case {
        const char* label;
        bool selected, kinematic, defaultMaterial, shapeChanged;
        QvColor color, secondary;
    };
    // Selection multiplies by 1.4: 0.5 becomes 0.7 and 0.25 becomes 0.35, with alpha 1. A changed
    // shape goes halfway to opaque magenta: red (0.5 + 1) / 2 = 0.75, green 0.125, blue 0.5, alpha
    // 0.75. Where a body is both kinematic and selected, the first sets the colour and the second
    // the outline.
    const std::vector<Case> cases = {
        {"plain", false, false, false, false, {0.5f, 0.25f, 0.0f, 0.5f}, {0.5f, 0.25f, 0.0f, 0.5f}},
        {"selected: brighter, opaque, green outline", true, false, false, false, {0.7f, 0.35f, 0.0f, 1.0f}, green},
        {"kinematic", false, true, false, false, darkGrey, midGrey},
        {"kinematic and selected", true, true, false, false, darkGrey, green},
        {"default material", false, false, true, false, {0.3f, 0.3f, 0.3f, 1.0f}, {0.5f, 0.25f, 0.0f, 0.5f}},
        {"changed shape", false, false, false, true, {0.75f, 0.125f, 0.5f, 0.75f}, {0.5f, 0.25f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QvRegistry.get<QvDrawableComponent>(marker).selected = c.selected;
        QvRegistry.get<QvRigidComponent>(marker).kinematic = c.kinematic;
        QvRegistry.get<QvViewportComponent>(viewport).drawDefaultMaterial = c.defaultMaterial;
        QvRegistry.get_or_emplace<QvMeshChangedComponent>(marker).value = c.shapeChanged;
        const QvComputedColor out = fn().computeColor(marker, solver);
        // Compared with a tolerance because the tints are results of float arithmetic.
        for (const auto& [got, want] : {std::pair{out.color, c.color}, std::pair{out.secondaryColor, c.secondary}}) {
            EXPECT_NEAR(got.r, want.r, 1e-6f);
            EXPECT_NEAR(got.g, want.g, 1e-6f);
            EXPECT_NEAR(got.b, want.b, 1e-6f);
            EXPECT_NEAR(got.a, want.a, 1e-6f);
        }
        // None of these rules turns lighting off; the collision group colours tested below do.
        EXPECT_TRUE(out.lit);
    }
}

// One marker is asked for in three situations: build mode, build mode while hovered, and animate
// mode. Only the last gives back its own colour.
TEST_F(RendererColorsTest, InTheCurrentSceneHoverAndModeDecide) {
    const QvEntity current = Scene::getCurrentScene();
    auto& manipulator = QvGlobals->ctx().get<QvManipulator>();
    // The mode is shared by the whole process, so it is put back at the end.
    const QvMode before = Scene::getMode();
    QvRegistry.get<QvColorComponent>(marker).value = {0.5f, 0.25f, 0.0f, 1.0f};
    ASSERT_EQ(Scene::setMode(kBuildMode), kSuccess);
    QvComputedColor out = fn().computeColor(marker, current);
    EXPECT_EQ(out.color, (QvColor{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(out.secondaryColor, (QvColor{0.2f, 0.2f, 0.2f, 1.0f}));
    // Hovering lifts the build mode grey and shows the body's colour at 0.8 of its value: 0.5
    // becomes 0.4 and 0.25 becomes 0.2.
    manipulator.hovered = marker;
    out = fn().computeColor(marker, current);
    EXPECT_NEAR(out.color.r, 0.4f, 1e-6f);
    EXPECT_NEAR(out.color.g, 0.2f, 1e-6f);
    // Cleared before the mode changes, so that the plain colour expected next does not depend on
    // hovering, and because the manipulator is shared.
    manipulator.hovered = QvNull;
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    out = fn().computeColor(marker, current);
    EXPECT_EQ(out.color, (QvColor{0.5f, 0.25f, 0.0f, 1.0f}));
    Scene::setMode(before);
}

TEST_F(RendererColorsTest, OutsideTheCurrentSceneTheStatisticsDisplaysAreGreysOfTheNormalisedValues) {
    auto& rigid = QvRegistry.get<QvRigidComponent>(marker);
    // Three different values, so that a display reading the wrong one gives the wrong grey.
    rigid.normalisedMass = 0.25f;
    rigid.normalisedFriction = 0.5f;
    rigid.normalisedRestitution = 0.75f;
    struct Case {
        const char* label;
        // The body's own type decides unless it is 0, which takes the solver's. So 0 in a solver
        // of type 4 shows the mass, while an own 3 keeps the body's colour even there.
        std::int16_t own, solver;
        // The grey expected in all three channels; a negative value means that the body keeps its
        // own colour.
        float grey;
    };
    for (const Case& c :
         {Case{"Mass", 4, 3, 0.25f}, Case{"Friction", 5, 3, 0.5f}, Case{"Restitution", 6, 3, 0.75f},
          Case{"Default in a Mass solver", 0, 4, 0.25f}, Case{"Shaded keeps the colour", 3, 4, -1.0f}}) {
        SCOPED_TRACE(c.label);
        QvRegistry.get<QvDrawableComponent>(marker).displayType = c.own;
        QvRegistry.get<QvDrawableComponent>(solver).displayType = c.solver;
        const QvComputedColor out = fn().computeColor(marker, solver);
        // The alpha stays the body's.
        const QvColor expected =
            c.grey < 0.0f ? QvColor{0.5f, 0.25f, 0.0f, 0.5f} : QvColor{c.grey, c.grey, c.grey, 0.5f};
        EXPECT_EQ(out.color, expected);
        // The outline is not part of the display and stays the body's colour in every row.
        EXPECT_EQ(out.secondaryColor, (QvColor{0.5f, 0.25f, 0.0f, 0.5f}));
    }
    // In the current scene the interaction decides instead: build mode greys every body that is not hovered.
    const QvMode before = Scene::getMode();
    ASSERT_EQ(Scene::setMode(kBuildMode), kSuccess);
    // Would show the mass as a grey of 0.25 in another solver; the 0.1 expected below proves that
    // the display is passed over.
    QvRegistry.get<QvDrawableComponent>(marker).displayType = 4;
    EXPECT_EQ(fn().computeColor(marker, Scene::getCurrentScene()).color, (QvColor{0.1f, 0.1f, 0.1f, 1.0f}));
    Scene::setMode(before);
}

TEST_F(RendererColorsTest, AMarkerLiveManipulationHoldsIsGreyInTheCurrentSceneWhileAnimating) {
    const QvEntity current = Scene::getCurrentScene();
    const QvMode before = Scene::getMode();
    // Stays on the marker for all four cases, so only the mode and the scene asked for make the
    // difference.
    QvRegistry.emplace<QvLiveMaskComponent>(marker);
    struct Case {
        const char* label;
        QvMode mode;
        QvEntity scene;
        QvColor color, secondary;
    };
    for (const Case& c :
         {Case{"animate mode", kAnimateMode, current, {0.1f, 0.1f, 0.1f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}},
          Case{"playback mode", kPlaybackMode, current, {0.1f, 0.1f, 0.1f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}},
          Case{"build mode greys it the usual way",
               kBuildMode,
               current,
               {0.1f, 0.1f, 0.1f, 1.0f},
               {0.2f, 0.2f, 0.2f, 1.0f}},
          Case{"another solver", kAnimateMode, solver, {0.5f, 0.25f, 0.0f, 0.5f}, {0.5f, 0.25f, 0.0f, 0.5f}}}) {
        // The fill is the same dark grey in all three cases of the current scene, so the outline
        // tells the rules apart: 0.5 while animating or playing back, 0.2 in build mode. For the
        // other solver the mask has no effect.
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Scene::setMode(c.mode), kSuccess);
        const QvComputedColor out = fn().computeColor(marker, c.scene);
        EXPECT_EQ(out.color, c.color);
        EXPECT_EQ(out.secondaryColor, c.secondary);
    }
    QvRegistry.remove<QvLiveMaskComponent>(marker);
    Scene::setMode(before);
}

// While a group is selected, bodies with its number take its colour unlit and others go dark grey.
TEST_F(RendererColorsTest, CollisionGroupsColourBodiesWhileTheApplicationSelectionHoldsThem) {
    const QvEntity group = Scene::create(kCollisionGroup, "colourGroup", QvNull);
    QvRegistry.get<QvColorComponent>(group).value = {0.0f, 0.0f, 1.0f, 1.0f};
    // Bodies are matched by this number and not by a link to the group entity: the marker joins by
    // carrying 4 and drops out with 5.
    QvRegistry.get<QvCollisionGroupComponent>(group).value = 4;
    auto& selection = QvGlobals->ctx().get<QvApplicationSelection>();
    selection.entities = {group};
    QvRegistry.get<QvRigidComponent>(marker).collisionGroup = 4;
    QvComputedColor out = fn().computeColor(marker, solver);
    EXPECT_EQ(out.color, (QvColor{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(out.secondaryColor, out.color);
    EXPECT_FALSE(out.lit);
    // No selected group has this number, so the marker is now an outsider.
    QvRegistry.get<QvRigidComponent>(marker).collisionGroup = 5;
    out = fn().computeColor(marker, solver);
    EXPECT_EQ(out.color, (QvColor{0.1f, 0.1f, 0.1f, 1.0f}));
    // The selection lives in the shared context; left as it is, it would colour the bodies of
    // later tests.
    selection.entities.clear();
}

// The solver passed is not the current scene, yet the mode still decides here, unlike for the
// markers above.
TEST_F(RendererColorsTest, ClusterPiecesTurnInHueWhileAnimatingAndAreGreyInBuildMode) {
    const QvEntity cluster = Scene::create(kCluster, "colouredCluster", QvNull);
    // Hue 200: (0, 0.667, 1) at full saturation and value.
    QvRegistry.get<QvColorComponent>(cluster).value = {0.0f, 2.0f / 3.0f, 1.0f, 1.0f};
    // A new cluster waits for its first build, which a changed shape shows in magenta.
    QvRegistry.get_or_emplace<QvMeshChangedComponent>(cluster).value = false;
    QvClusterPieces pieces;
    // In degrees, as the hues worked out below show.
    pieces.hueShift = 100.0f;
    const QvMode before = Scene::getMode();
    ASSERT_EQ(Scene::setMode(kBuildMode), kSuccess);
    EXPECT_EQ(fn().computeClusterColor(cluster, solver, pieces, 1).color, (QvColor{0.1f, 0.1f, 0.1f, 1.0f}));
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    // Piece 1: hue (100 + 200) modulo 250 = 50, that is (1, 0.833, 0).
    const QvComputedColor piece = fn().computeClusterColor(cluster, solver, pieces, 1);
    // Hue 50 lies between red at 0 and yellow at 60, so red is full, green is 50 / 60 and blue is
    // 0.
    EXPECT_NEAR(piece.color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(piece.color.g, 50.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(piece.color.b, 0.0f, 1e-5f);
    // Only the fill turns in hue; the outline keeps the colour of the cluster.
    EXPECT_EQ(piece.secondaryColor, (QvColor{0.0f, 2.0f / 3.0f, 1.0f, 1.0f}));
    Scene::setMode(before);
}

// Needs no fixture, since the function is static and works on its arguments alone.
TEST(RendererColors, MultiplyColorScalesTheValueWithoutClampingAndIsOpaque) {
    // Even a factor of 1 changes something: the alpha of 0.2 becomes 1.
    EXPECT_EQ(QvRendererFn::multiplyColor({1.0f, 0.0f, 0.0f, 0.2f}, 1.0f), (QvColor{1.0f, 0.0f, 0.0f, 1.0f}));
    // 0.5 * 4 = 2 lies above the usual range and must come back as it is; a caller that needs
    // values up to 1 has to limit them itself.
    const QvColor brighter = QvRendererFn::multiplyColor({0.5f, 0.25f, 0.0f, 1.0f}, 4.0f);
    EXPECT_FLOAT_EQ(brighter.r, 2.0f);
    EXPECT_FLOAT_EQ(brighter.g, 1.0f);
    EXPECT_FLOAT_EQ(brighter.b, 0.0f);
    // A grey has no hue, so it checks that scaling the value brings in no tint: 0.4 * 0.5 = 0.2.
    const QvColor grey = QvRendererFn::multiplyColor({0.4f, 0.4f, 0.4f, 1.0f}, 0.5f);
    EXPECT_FLOAT_EQ(grey.g, 0.2f);
}

} // namespace
