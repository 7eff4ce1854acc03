// A solver's whole scene into a viewport: the gates of the submitters, the item counts per technique and layer
// of a jointed two-marker solver with every drawing flag on, written from what each submitter draws, and a scene
// of random and broken values that must leave nothing that is not finite in the lists.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/render_records.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/renderer_fn.h"
#include "render/scene_drawing.h"
#include "render/scene_frame.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"
#include "scene/selection.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;
using Counts = std::map<std::pair<Technique, Layer>, std::size_t>;

Counts countsOf(const QvTest::RenderScene& scene) {
    Counts counts;
    for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(scene.viewport))
        for (const auto& [layer, list] : layers)
            if (!list.empty())
                counts[{technique, layer}] = list.size();
    return counts;
}

// Marker a at the origin and b at (1, 0, 0), jointed to a with a twist and a swing limit; b is selected and has a
// contact; a roots a hierarchy with a centre of mass above the ground and a momentum large enough to show. Three
// buffered frames, the middle one current; every drawing flag of the solver, the options and the viewport on.
struct JointedScene : QvTest::RenderScene {
    JointedScene() {
        a = marker("jointedA");
        b = marker("jointedB", Matrix4d::translation({1.0, 0.0, 0.0}));
        for (const QvEntity m : {a, b})
            QvGlobals->get<SolidMeshIndexComponent>(m).trajectory = 90;
        auto& joint = QvGlobals->get<QvJointComponent>(b);
        joint.parent = a;
        joint.child = b;
        QvGlobals->emplace_or_replace<LimitMeshIndexComponent>(b, LimitMeshIndexComponent{11, 12, 13});
        auto& limit = QvGlobals->get<QvLimitComponent>(b);
        limit = QvLimitComponent{};
        limit.enabled = true;
        limit.x = limit.y = limit.z = 0.0f;
        limit.twist = 0.5f;
        limit.swing1 = 0.5f;
        limit.swing2 = 0.0f;
        EXPECT_EQ(Scene::select(b), kSuccess);

        QvContactPointInfo contact;
        contact.flags = 1;
        contact.impulse = {100.0, 0.0, 0.0};
        simulation.contacts[b] = {contact};
        auto& com = simulation.coms[a];
        com.com = {0.0, 2.0, 0.0};
        com.mass = 1.0;
        com.angularMomentum = {0.0, 2e6, 0.0};
        for (std::uint64_t f = 0; f < 3; ++f)
            store(f);
        for (auto* buffer : {static_cast<QvBufferComponent*>(&QvGlobals->get<QvAnimationBufferComponent>(solver)),
                             static_cast<QvBufferComponent*>(&QvGlobals->get<QvSimulationBufferComponent>(solver)),
                             static_cast<QvBufferComponent*>(&QvGlobals->get<QvOutputBufferComponent>(solver))})
            buffer->currentIndex = 1;

        auto& camera = QvGlobals->get<QvCameraComponent>(this->camera);
        camera.far = 100.0;
        camera.distance = 10.0;
        camera.transform = Matrix4d::translation({0.0, 0.0, 10.0});
        setFlags(true);
        QvGlobals->ctx().get<QvManipulator>().active = false;
    }
    ~JointedScene() {
        Scene::deselectAll();
        QvGlobals->ctx().get<QvManipulator>().active = true;
        auto& options = QvGlobals->ctx().get<QvOptionCache>();
        options.drawTrajectories = false;
    }
    void setFlags(bool on) const {
        auto& drawing = QvGlobals->get<QvSolverDrawableComponent>(solver);
        drawing.drawShapes = drawing.drawConstraints = drawing.drawTrajectories = drawing.drawGhosts = on;
        drawing.drawComs = drawing.drawContacts = drawing.drawInertia = on;
        drawing.drawLimits = on ? 2 : 0;
        drawing.drawGhostsPast = drawing.drawGhostsFuture = drawing.drawGhostsIncrement = 1;
        auto& options = QvGlobals->ctx().get<QvOptionCache>();
        options.drawMarkers = options.drawConstraints = true;
        options.drawTrajectories = on;
        options.drawLimits = 1;
        auto& view = QvGlobals->get<QvViewportComponent>(viewport);
        view.drawAnimationOutline = view.drawAnimationShaded = view.drawHCoM = view.drawHCoMTrail = on;
        view.drawHCoMAngularMomentum = view.drawShadows = on;
        QvGlobals->get<QvSolverComponent>(solver).floorEnabled = on;
    }
    QvStatus submit() const { return fn().submitScene(solver); }
    QvEntity a, b;
};

TEST(SceneSubmission, EveryRowOfAJointedSolverByTechniqueAndLayer) {
    struct Case {
        const char* label;
        bool shaded;
        bool bOff;
        Counts items;
        std::size_t insideLines, frontLines;
    };
    // Shaded viewport: inertia boxes (2) and trajectories (2) as wires; b, the selected lead, outlined on its own in
    // front; the animation pose outlined (2) and as surfaces (2); the bodies (2) and the floor as surfaces; body
    // spheres (2), the hierarchy's sphere and its annulus filled in front, its ground circle and two momentum circles
    // as wires in front; ghosts of both bodies at the frames before and after; the drop line and the trail. Limits
    // need build mode there. Without shading: contacts and limits instead of surfaces, floor and ghosts; every sphere
    // an outline, a thin outline for a too; the annulus as two circles of lines.
    const std::vector<Case> cases = {
        {"shaded",
         true,
         false,
         {{{Technique::kWireframe, Layer::kInside}, 4},
          {{Technique::kOutline, Layer::kFront}, 1},
          {{Technique::kCombinedOutline, Layer::kInside}, 2},
          {{Technique::kImmediateFilled, Layer::kFront}, 4},
          {{Technique::kWireframe, Layer::kFront}, 3},
          {{Technique::kShaded, Layer::kInside}, 5},
          {{Technique::kGhostFrames, Layer::kInside}, 4}},
         0,
         2},
        {"unshaded",
         false,
         false,
         {{{Technique::kWireframe, Layer::kInside}, 4},
          {{Technique::kOutline, Layer::kInside}, 3},
          {{Technique::kOutline, Layer::kFront}, 4},
          {{Technique::kCombinedOutline, Layer::kInside}, 2},
          {{Technique::kWireframe, Layer::kFront}, 3},
          {{Technique::kLimits, Layer::kInside}, 2}},
         3,
         4},
        {"shaded, b displayed Off",
         true,
         true,
         {{{Technique::kWireframe, Layer::kInside}, 2},
          {{Technique::kCombinedOutline, Layer::kInside}, 1},
          {{Technique::kImmediateFilled, Layer::kFront}, 3},
          {{Technique::kWireframe, Layer::kFront}, 3},
          {{Technique::kShaded, Layer::kInside}, 3},
          {{Technique::kGhostFrames, Layer::kInside}, 2}},
         0,
         2},
        {"unshaded, b displayed Off",
         false,
         true,
         {{{Technique::kWireframe, Layer::kInside}, 2},
          {{Technique::kOutline, Layer::kInside}, 1},
          {{Technique::kOutline, Layer::kFront}, 2},
          {{Technique::kCombinedOutline, Layer::kInside}, 1},
          {{Technique::kWireframe, Layer::kFront}, 3}},
         0,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        JointedScene scene;
        scene.setShaded(c.shaded);
        if (c.bOff)
            QvGlobals->get<QvDrawableComponent>(scene.b).displayType = -1;
        ASSERT_EQ(scene.submit(), kSuccess);
        EXPECT_EQ(countsOf(scene), c.items);
        EXPECT_EQ(scene.lines(Layer::kInside).size(), c.insideLines);
        EXPECT_EQ(scene.lines(Layer::kFront).size(), c.frontLines);
        if (c.bOff) {
            for (const QvTest::Drawn& drawn : scene.drawn())
                EXPECT_NE(drawn.entity, scene.b) << drawn;
        }
        EXPECT_FALSE(QvGlobals->get<QvSceneRenderComponent>(scene.solver).value);
        EXPECT_TRUE(QvTest::allFinite(scene));
    }
}

TEST(SceneSubmission, WithEveryFlagOffNothingIsDrawn) {
    for (const bool shaded : {true, false}) {
        SCOPED_TRACE(shaded ? "shaded" : "unshaded");
        JointedScene scene;
        scene.setShaded(shaded);
        scene.setFlags(false);
        ASSERT_EQ(scene.submit(), kSuccess);
        EXPECT_EQ(scene.itemTotal(), 0u);
        EXPECT_EQ(scene.lineTotal(), 0u);
    }
}

TEST(SceneSubmission, EmptyBuffersAndBadHandlesSubmitNothing) {
    QvTest::RenderScene scene;
    scene.marker("unbuffered");
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 5.0, 0.0});
    EXPECT_EQ(scene.fn().submitScene(scene.solver), kUninitialised);
    // The scene matrix is taken first; the solver's request for new meshes waits for a frame that draws.
    EXPECT_EQ(QvGlobals->ctx().get<QvRenderStateComponent>().sceneMatrix, Matrix4d::translation({0.0, 5.0, 0.0}));
    EXPECT_TRUE(QvGlobals->get<QvSceneRenderComponent>(scene.solver).value);
    EXPECT_EQ(scene.itemTotal(), 0u);
    EXPECT_EQ(QvRendererFn{QvNull}.submitScene(scene.solver), kInvalid);
    EXPECT_EQ(scene.fn().submitScene(QvNull), kIgnored);
    EXPECT_EQ(scene.fn().submitScene(scene.viewport), kIgnored);
}

// Each body's colour is worked out once for all the rows of a submission: every item still carries the colour its
// own body's rules give, for more bodies than a small table holds and with some of them selected or kinematic.
TEST(SceneSubmission, EveryItemTakesTheColourOfItsOwnBody) {
    QvTest::RenderScene scene;
    std::vector<QvEntity> bodies;
    for (int i = 0; i < 40; ++i) {
        const QvEntity m = scene.marker("coloured" + std::to_string(i), Matrix4d::translation({double(i), 0.0, 0.0}));
        QvGlobals->get<QvColorComponent>(m).value = {float(i) / 40.0f, 1.0f - float(i) / 40.0f, 0.5f, 1.0f};
        QvGlobals->get<SolidMeshIndexComponent>(m).trajectory = 90;
        if (i % 7 == 0)
            QvGlobals->get<QvDrawableComponent>(m).selected = true;
        if (i % 11 == 0)
            QvGlobals->get<QvRigidComponent>(m).kinematic = true;
        bodies.push_back(m);
    }
    scene.store(0);
    scene.store(1);
    auto& drawing = QvGlobals->get<QvSolverDrawableComponent>(scene.solver);
    drawing.drawShapes = drawing.drawTrajectories = true;
    QvGlobals->ctx().get<QvOptionCache>().drawTrajectories = true;
    for (const bool shaded : {true, false}) {
        SCOPED_TRACE(shaded ? "shaded" : "unshaded");
        scene.setShaded(shaded);
        scene.clear();
        ASSERT_EQ(scene.fn().submitScene(scene.solver), kSuccess);
        std::size_t checked = 0;
        // Shaded bodies and trajectories take the colour, outlines the second colour.
        for (const auto& [technique, useSecondary] :
             {std::pair{Technique::kShaded, false}, std::pair{Technique::kWireframe, false},
              std::pair{Technique::kOutline, true}, std::pair{Technique::kCombinedOutline, true}}) {
            for (const Layer layer : {Layer::kInside, Layer::kFront}) {
                for (const RenderItem& item : scene.items(technique, layer)) {
                    const QvComputedColor want = scene.fn().computeColor(item.entity, scene.solver);
                    EXPECT_EQ(item.color, useSecondary ? want.secondaryColor : want.color);
                    ++checked;
                }
            }
        }
        EXPECT_GE(checked, bodies.size()) << "every body is drawn at least once";
    }
    QvGlobals->ctx().get<QvOptionCache>().drawTrajectories = false;
}

// The viewports of one frame share what a solver's submission prepares: the first refreshes the members' drawables
// and colours the bodies, and a later one reuses both when it reads the same colour rules. What changes between the
// submissions of one frame is therefore not seen, and is once the frame ends; a viewport that draws the default
// material colours its own bodies; without a frame each submission prepares its own.
TEST(SceneSubmission, TheViewportsOfOneFrameShareASolversColoursAndDrawables) {
    QvTest::RenderScene scene;
    const QvEntity m = scene.marker("shared");
    scene.store(0);
    QvGlobals->get<QvSolverDrawableComponent>(scene.solver).drawShapes = true;
    scene.setShaded(true);
    const QvColor before{0.2f, 0.4f, 0.6f, 1.0f}, after{0.9f, 0.1f, 0.3f, 1.0f};
    enum class Change { kColour, kDefaultMaterial, kHidden };
    struct Case {
        const char* what;
        bool frame;
        Change change;
        // Whether the second submission draws the body, and in the colour the rules gave before the change.
        bool drawn;
        bool oldColour;
    };
    const Case cases[] = {
        {"a colour changed, no frame", false, Change::kColour, true, false},
        {"a colour changed within a frame", true, Change::kColour, true, true},
        {"the default material drawn within a frame", true, Change::kDefaultMaterial, true, false},
        {"the body hidden, no frame", false, Change::kHidden, false, false},
        {"the body hidden within a frame", true, Change::kHidden, true, true},
    };
    const auto submitted = [&]() -> const RenderItem* {
        scene.clear();
        EXPECT_EQ(scene.fn().submitScene(scene.solver), kSuccess);
        for (const RenderItem& item : scene.items(Technique::kShaded))
            if (item.entity == m)
                return &item;
        return nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QvGlobals->get<QvColorComponent>(m).value = before;
        QvGlobals->get<QvDrawableComponent>(m).visible = true;
        QvGlobals->get<QvDrawableChangedComponent>(m).value = true;
        QvGlobals->get<QvViewportComponent>(scene.viewport).drawDefaultMaterial = false;
        const QvComputedColor old = scene.fn().computeColor(m, scene.solver);
        std::optional<Render::SceneFrame> frame;
        if (c.frame)
            frame.emplace();
        ASSERT_NE(submitted(), nullptr);
        switch (c.change) {
        case Change::kColour:
            QvGlobals->get<QvColorComponent>(m).value = after;
            break;
        case Change::kDefaultMaterial:
            QvGlobals->get<QvViewportComponent>(scene.viewport).drawDefaultMaterial = true;
            break;
        case Change::kHidden:
            QvGlobals->get<QvDrawableComponent>(m).visible = false;
            QvGlobals->get<QvDrawableChangedComponent>(m).value = true;
            break;
        }
        const QvComputedColor now = scene.fn().computeColor(m, scene.solver);
        if (c.change != Change::kHidden) {
            ASSERT_NE(now.color, old.color) << "the change shows in the rules";
        }
        const RenderItem* second = submitted();
        ASSERT_EQ(second != nullptr, c.drawn);
        if (second != nullptr) {
            EXPECT_EQ(second->color, c.oldColour ? old.color : now.color);
        }
        frame.reset();
        // The frame over, the next submission sees the change.
        if (c.frame) {
            const RenderItem* next = submitted();
            ASSERT_EQ(next != nullptr, c.change != Change::kHidden);
            if (next != nullptr) {
                EXPECT_EQ(next->color, now.color);
            }
        }
    }
}

// Everything in one viewport's lists, list by list, for comparing two submissions value by value.
struct Lists {
    std::map<std::pair<Technique, Layer>, std::vector<RenderItem>> items;
    std::map<Layer, std::vector<Line>> lines;
};

Lists listsOf(QvEntity viewport) {
    Lists out;
    for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(viewport))
        for (const auto& [layer, list] : layers)
            if (!list.empty())
                out.items[{technique, layer}] = list;
    for (const auto& [layer, list] : QvGlobals->get<QvRenderLineLists>(viewport))
        if (!list.empty())
            out.lines[layer] = list;
    return out;
}

void expectSameLists(const Lists& got, const Lists& want) {
    ASSERT_EQ(got.items.size(), want.items.size());
    for (const auto& [key, list] : want.items) {
        ASSERT_TRUE(got.items.contains(key)) << int(key.first) << " " << int(key.second);
        const auto& other = got.items.at(key);
        ASSERT_EQ(other.size(), list.size()) << int(key.first) << " " << int(key.second);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const RenderItem& a = other[i];
            const RenderItem& b = list[i];
            EXPECT_TRUE(a.meshIndex == b.meshIndex && a.isLine == b.isLine && a.primitiveType == b.primitiveType &&
                        a.lit == b.lit && a.normalMatrix == b.normalMatrix && a.transform == b.transform &&
                        a.previousTransform == b.previousTransform && a.thickness == b.thickness &&
                        a.color == b.color && a.outlineGroup == b.outlineGroup && a.ghostGroup == b.ghostGroup &&
                        a.matte == b.matte && a.occlude == b.occlude && a.flat == b.flat &&
                        a.castShadow == b.castShadow && a.receiveShadow == b.receiveShadow &&
                        a.depthOffset == b.depthOffset && a.entity == b.entity && a.bounds == b.bounds &&
                        a.layer == b.layer)
                << "item " << i << " of " << int(key.first) << " " << int(key.second);
        }
    }
    ASSERT_EQ(got.lines.size(), want.lines.size());
    for (const auto& [layer, list] : want.lines) {
        ASSERT_TRUE(got.lines.contains(layer));
        const auto& other = got.lines.at(layer);
        ASSERT_EQ(other.size(), list.size()) << int(layer);
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_TRUE(other[i].points == list[i].points && other[i].color == list[i].color &&
                        other[i].thickness == list[i].thickness && other[i].widths == list[i].widths)
                << "line " << i << " of " << int(layer);
    }
}

// The rows that draw the same in every viewport reading the same colour rules (inertia boxes, wire bodies, the
// animation outline, pins, trajectories, centre-of-mass trails, joint limits) are drawn once a frame, and later
// viewports copy them: every viewport's lists are as they would be without the frame, whatever the two viewports'
// shading, rules or gates, and a change between two submissions of one frame shows in a copied row from the next
// frame on.
TEST(SceneSubmission, RowsThatDrawTheSameInEveryViewportAreDrawnOnceAFrame) {
    JointedScene scene;
    // A pin on a, a drawn as a wire, and the manipulator's limits in build mode, so that every shared row draws.
    const QvEntity pin = Scene::create(kPinConstraint, "sharedPin", QvNull);
    ASSERT_EQ(Scene::assign(pin, scene.solver), kSuccess);
    QvGlobals->get<QvJointComponent>(pin).child = scene.a;
    scene.animation.drives[pin].target = Matrix4d::translation({0.0, 1.0, 0.0});
    for (std::uint64_t f = 0; f < 3; ++f)
        scene.store(f);
    for (auto* buffer : {static_cast<QvBufferComponent*>(&QvGlobals->get<QvAnimationBufferComponent>(scene.solver)),
                         static_cast<QvBufferComponent*>(&QvGlobals->get<QvSimulationBufferComponent>(scene.solver)),
                         static_cast<QvBufferComponent*>(&QvGlobals->get<QvOutputBufferComponent>(scene.solver))})
        buffer->currentIndex = 1;
    QvGlobals->get<QvDrawableComponent>(scene.a).displayType = Render::kDisplayWire;
    const QvMode mode = Scene::getMode();
    Scene::setMode(kBuildMode);
    QvGlobals->ctx().get<QvManipulator>().drawLimits = true;

    const QvEntity other = Scene::create(kViewport, "sharedOther", QvNull);
    QvGlobals->get<QvViewportComponent>(other) = QvGlobals->get<QvViewportComponent>(scene.viewport);
    const auto submitBoth = [&](bool firstShaded, bool secondShaded) {
        QvGlobals->get<QvViewportComponent>(scene.viewport).drawShaded = firstShaded;
        QvGlobals->get<QvViewportComponent>(other).drawShaded = secondShaded;
        std::pair<Lists, Lists> out;
        for (const QvEntity viewport : {scene.viewport, other}) {
            const QvRendererFn fn{viewport};
            EXPECT_EQ(fn.clear(), kSuccess);
            EXPECT_EQ(fn.submitScene(scene.solver), kSuccess);
        }
        return std::pair{listsOf(scene.viewport), listsOf(other)};
    };

    enum class Second { kSame, kDefaultMaterial, kNoAnimationOutline, kNoAnimationOutlineFirst };
    struct Case {
        const char* what;
        bool firstShaded, secondShaded;
        Second second;
    };
    const Case cases[] = {
        {"shaded, then unshaded", true, false, Second::kSame},
        {"unshaded, then shaded", false, true, Second::kSame},
        {"both shaded", true, true, Second::kSame},
        {"the second drawing the default material", true, false, Second::kDefaultMaterial},
        {"the second without the animation outline", true, false, Second::kNoAnimationOutline},
        {"only the second with the animation outline", true, false, Second::kNoAnimationOutlineFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& first = QvGlobals->get<QvViewportComponent>(scene.viewport);
        auto& second = QvGlobals->get<QvViewportComponent>(other);
        first.drawAnimationOutline = c.second != Second::kNoAnimationOutlineFirst;
        second.drawAnimationOutline = c.second != Second::kNoAnimationOutline;
        second.drawDefaultMaterial = c.second == Second::kDefaultMaterial;
        const auto alone = submitBoth(c.firstShaded, c.secondShaded);
        // Each shared row drew something here.
        for (const Technique technique : {Technique::kWireframe, Technique::kOutline, Technique::kLimits})
            EXPECT_NE(QvRendererFn{scene.viewport}.itemCount(technique) + QvRendererFn{other}.itemCount(technique),
                      0u);
        std::pair<Lists, Lists> framed;
        {
            const Render::SceneFrame frame;
            framed = submitBoth(c.firstShaded, c.secondShaded);
        }
        expectSameLists(framed.first, alone.first);
        expectSameLists(framed.second, alone.second);
    }

    // Within a frame the second viewport copies the first's inertia boxes even after a change; the frame over, the
    // change shows. Without a frame it shows at once.
    QvGlobals->get<QvViewportComponent>(other).drawDefaultMaterial = false;
    const auto boxOf = [&](QvEntity viewport) {
        std::vector<Matrix4d> boxes;
        for (const RenderItem& item : QvGlobals->get<QvRenderItemLists>(viewport)[Technique::kWireframe][Layer::kInside])
            if (item.primitiveType == RenderItem::kBoxWireframe)
                boxes.push_back(item.transform);
        EXPECT_EQ(boxes.size(), 2u) << "an inertia box for each marker";
        return boxes;
    };
    auto& rigid = QvGlobals->get<QvRigidComponent>(scene.a);
    const Math::Vector3d moments = rigid.angularMass;
    for (const bool framed : {true, false}) {
        SCOPED_TRACE(framed ? "within a frame" : "without a frame");
        rigid.angularMass = moments;
        std::optional<Render::SceneFrame> frame;
        if (framed)
            frame.emplace();
        const QvRendererFn firstFn{scene.viewport}, secondFn{other};
        EXPECT_EQ(firstFn.clear(), kSuccess);
        EXPECT_EQ(firstFn.submitScene(scene.solver), kSuccess);
        rigid.angularMass = {moments.x() * 4.0, moments.y(), moments.z()};
        EXPECT_EQ(secondFn.clear(), kSuccess);
        EXPECT_EQ(secondFn.submitScene(scene.solver), kSuccess);
        EXPECT_EQ(boxOf(other) == boxOf(scene.viewport), framed);
        frame.reset();
        EXPECT_EQ(secondFn.clear(), kSuccess);
        EXPECT_EQ(secondFn.submitScene(scene.solver), kSuccess);
        EXPECT_NE(boxOf(other), boxOf(scene.viewport));
    }
    rigid.angularMass = moments;

    Scene::setMode(mode);
    QvGlobals->ctx().get<QvManipulator>().drawLimits = false;
    Scene::destroy(other);
    Scene::destroy(pin);
}

// Random values, one in eight of them broken (not a number, infinite, zero, huge or of the other sign), in every
// record the submitters read.
class Fuzz {
public:
    explicit Fuzz(unsigned seed) : random_(seed) {}
    double value(double typical) {
        switch (std::uniform_int_distribution<int>(0, 39)(random_)) {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return std::numeric_limits<double>::infinity();
        case 2:
            return -std::numeric_limits<double>::infinity();
        case 3:
            return 0.0;
        case 4:
            return 1e300;
        default:
            return std::uniform_real_distribution<double>(-typical, typical)(random_);
        }
    }
    float single(double typical) { return static_cast<float>(value(typical)); }
    Math::Vector3d vector(double typical) { return {value(typical), value(typical), value(typical)}; }
    // A turned, moved and scaled frame, now and then with a shear or a projection.
    Matrix4d matrix() {
        Matrix4d m = Matrix4d::translation(vector(10.0)) * Matrix4d::rotationX(Math::Rad<double>{value(3.0)}) *
                     Matrix4d::scaling(Math::Vector3d{value(2.0)});
        if (pick(8) == 0)
            m[pick(4)][pick(4)] = value(2.0);
        return m;
    }
    QvColor color() { return {single(1.0), single(1.0), single(1.0), single(1.0)}; }
    bool coin() { return pick(2) == 1; }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    std::mt19937 random_;
};

TEST(SceneSubmission, AFuzzedSceneLeavesOnlyFiniteNumbersInTheLists) {
    std::size_t drawn = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Fuzz fuzz(seed);
        JointedScene scene;
        for (const QvEntity m : {scene.a, scene.b}) {
            scene.place(m, fuzz.matrix());
            scene.output.transforms[m].previousMatrix = fuzz.matrix();
            for (float& f : scene.output.transforms[m].motionExtras)
                f = fuzz.single(5.0);
            auto& rigid = QvGlobals->get<QvRigidComponent>(m);
            rigid.mass = fuzz.single(100.0);
            rigid.angularMass = fuzz.vector(3.0);
            rigid.centerOfMass = fuzz.vector(1.0);
            rigid.normalisedMass = fuzz.single(1.0);
            QvGlobals->get<QvColorComponent>(m).value = fuzz.color();
            QvGlobals->get<QvDrawableComponent>(m).scale = fuzz.value(2.0);
            const std::int16_t displays[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
            QvGlobals->get<QvDrawableComponent>(m).displayType = displays[fuzz.pick(13)];
            QvGlobals->get<QvJointComponent>(m).childFrame = fuzz.matrix();
            QvGlobals->get<QvJointComponent>(m).parentFrame = fuzz.matrix();
        }
        QvContactPointInfo contact;
        contact.flags = 1 | 16;
        contact.position = fuzz.vector(10.0);
        contact.impulse = fuzz.vector(1000.0);
        scene.simulation.contacts[scene.b] = {contact};
        auto& com = scene.simulation.coms[scene.a];
        com.com = fuzz.vector(5.0);
        com.mass = fuzz.value(10.0);
        com.angularMomentum = fuzz.vector(1e7);
        com.angularSpeed = fuzz.value(10.0);
        for (std::uint64_t f = 0; f < 3; ++f)
            scene.store(f);
        QvGlobals->get<QvRestComponent>(scene.solver).matrix = fuzz.pick(4) == 0 ? fuzz.matrix() : Matrix4d{};
        QvGlobals->get<QvSolverComponent>(scene.solver).sceneScale = fuzz.single(2.0);
        QvGlobals->get<QvSolverComponent>(scene.solver).floorHeight = fuzz.single(5.0);
        QvGlobals->get<QvTimeComponent>(scene.solver).deltaTime = fuzz.single(1.0);
        auto& drawing = QvGlobals->get<QvSolverDrawableComponent>(scene.solver);
        drawing.drawVelocityScale = fuzz.single(2.0);
        drawing.drawGhostsPastColor = fuzz.color();
        auto& camera = QvGlobals->get<QvCameraComponent>(scene.camera);
        camera.far = fuzz.value(1000.0);
        camera.distance = fuzz.value(10.0);
        camera.position = fuzz.vector(10.0);
        camera.transform = fuzz.matrix();
        QvGlobals->ctx().get<QvOptionCache>().drawForceScale = fuzz.value(1.0);
        for (const bool shaded : {true, false}) {
            scene.clear();
            scene.setShaded(shaded);
            ASSERT_EQ(scene.submit(), kSuccess);
            EXPECT_TRUE(QvTest::allFinite(scene));
            drawn += scene.itemTotal() + scene.lineTotal();
        }
    }
    // Enough is left standing to have been looked at: the scene draws about 30 items and lines a frame unbroken.
    EXPECT_GT(drawn, 60u * 2u * 5u);
    QvGlobals->ctx().get<QvOptionCache>().drawForceScale = 0.2;
}

} // namespace
