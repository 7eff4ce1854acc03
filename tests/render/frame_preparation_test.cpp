// Frame preparation of a fake viewport (its components emplaced by hand, the draw lists filled as the front end
// would): the records before any frame, the options copied, the shadow-mode rules, the dirty test and the noise
// seed, the render target and its tiles, and the immediate-filled draw input.
#include "render/frame_preparation.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/draw_commands.h"
#include "render/frame_state.h"
#include "render/render_backend.h"
#include "scene/host/option_cache.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D::Backend;

TEST(FrameRecords, DefaultsBeforeAnyFrame) {
    const FrameContext frame;
    // The default is a float constant widened to double. It differs from the double 1.57 in the
    // low digits, so the exact comparison needs the same conversion.
    EXPECT_EQ(frame.fov, double(1.57f));
    EXPECT_EQ(frame.near, 10.0f);
    EXPECT_EQ(frame.far, 1000.0f);
    EXPECT_EQ(frame.cameraDistance, 25.0f);
    EXPECT_EQ(frame.lightingModel, 1);
    EXPECT_EQ(frame.environment, 2);
    EXPECT_EQ(frame.shadowMapResolution, 4096);
    EXPECT_EQ(frame.lightDirection, (std::array<float, 3>{0.6f, -0.6f, -1.0f}));
    EXPECT_EQ(frame.lightSize, 6);
    EXPECT_EQ(Instance{}.model, Math::Matrix4<float>{});
    EXPECT_EQ(Instance{}.color, (QvColor{0, 0, 0, 0}));
    EXPECT_EQ(ViewportData{}.entity, QvEntity{0});
    // Unlike the records built above, these getters read shared state that prepareFrame changes,
    // so the checks hold the defaults only while no frame has been prepared in the process.
    EXPECT_EQ(getRenderTargetWidth(), 1);
    EXPECT_EQ(getTileCountX(), 1);
    EXPECT_EQ(getTileSize(), 32);
    EXPECT_EQ(getMSAASampleCount(), 1);
}

TEST(FrameRecords, SettingsAndConversions) {
    // A zero width is refused and must leave no override behind, hence the check that follows.
    EXPECT_EQ(beginViewportSizeOverride(0, 600), kFailure);
    EXPECT_FALSE(hasViewportSizeOverride());
    EXPECT_EQ(beginViewportSizeOverride(800, 600), kSuccess);
    EXPECT_EQ(getViewportSizeOverride(), (Math::Vector2i{800, 600}));
    endViewportSizeOverride();
    EXPECT_FALSE(hasViewportSizeOverride());
    EXPECT_EQ(getViewportSizeOverride(), (Math::Vector2i{0, 0}));

    struct ByteCase {
        float x;
        int byte;
    };
    // Values outside 0 to 1 are clamped and NaN becomes 0. The half must give 128: cutting 127.5
    // down to 127 would fail.
    for (const ByteCase& c :
         {ByteCase{0.5f, 128}, ByteCase{-1, 0}, ByteCase{2, 255}, ByteCase{1, 255}, ByteCase{0, 0}, ByteCase{NAN, 0}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(floatToByte(c.x), c.byte);
    }
    // Numbers without an entry fall back to no multisampling: a count of 3 gives the off mode, and
    // mode 5 gives one sample.
    EXPECT_EQ(sampleCountToMultisampleMode(3), kMultisampleOff);
    EXPECT_EQ(sampleCountToMultisampleMode(8), kMultisample8x);
    EXPECT_EQ(multisampleModeToSampleCount(0), 1);
    EXPECT_EQ(multisampleModeToSampleCount(5), 1);
    EXPECT_EQ(multisampleModeToSampleCount(4), 16);

    EXPECT_TRUE(getLineVertices(static_cast<QvRenderLayer>(5)).empty());
    DrawInfo& none = getWireframeDrawInfo(static_cast<QvRenderLayer>(7));
    // An unknown layer gets a stand-by record that callers can write to. What one caller leaves in
    // it must not reach the next one.
    none.instances.resize(3);
    EXPECT_TRUE(getWireframeDrawInfo(static_cast<QvRenderLayer>(7)).instances.empty()) << "handed out empty again";
}

class FramePreparationTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = QvGlobals->create();
        // The values differ from the record defaults (fov 1.57, near 10, distance 25), so a frame
        // that failed to copy them would show it.
        auto& c = QvGlobals->emplace<QvCameraComponent>(camera);
        c.fov = 0.8;
        c.near = 0.5;
        c.far = 200;
        c.distance = 12;
        viewport = QvGlobals->create();
        QvGlobals->emplace<QvRenderItemLists>(viewport);
        auto& v = QvGlobals->emplace<QvViewportComponent>(viewport);
        v.camera = camera;
        v.drawShaded = v.drawShadows = v.drawSSAO = true;
        v.lightDirection = {0, 0, -1};
        auto& r = QvGlobals->emplace<QvViewportRenderComponent>(viewport);
        r.size = {1000, 500};
        // Together with the entries left at their defaults this is a perspective projection, with
        // w taken from -z. Its z and w rows differ, which the WebGPU conversion test relies on.
        r.projection[2][3] = -1.0;
        r.projection[3][3] = 0.0;
        r.projection[3][2] = -2.0;
        setDeviceCapabilities();
        // The option cache lives in the registry's context and outlasts the test, so the options
        // used here are set again for each one.
        options().shadowMode = 1;
        options().shadowMapResolution = 2;
    }
    void TearDown() override {
        QvGlobals->destroy(viewport);
        QvGlobals->destroy(camera);
        // The shadow-mode test switches the API to Vulkan. Without this reset the later tests
        // would prepare their frames under the wrong API.
        QvGlobals->ctx().get<QvRenderStateComponent>().api = kWebGPU;
    }

    static QvOptionCache& options() { return QvGlobals->ctx().get<QvOptionCache>(); }
    QvViewportComponent& view() { return QvGlobals->get<QvViewportComponent>(viewport); }
    std::vector<RenderItem>& list(QvRenderTechnique technique, QvRenderLayer layer = QvRenderLayer::kInside) {
        // The lookup creates a missing entry, so a test can fill or read a list that nobody has
        // made yet.
        return QvGlobals->get<QvRenderItemLists>(viewport)[technique][layer];
    }
    static RenderItem shaded(double x, std::int32_t mesh = 1) {
        RenderItem item;
        item.meshIndex = mesh;
        item.isLine = 0;
        item.transform = Math::Matrix4d::translation({x, 0, 0});
        return item;
    }

    QvEntity camera{QvNull};
    QvEntity viewport{QvNull};
};

TEST_F(FramePreparationTest, OptionsMatricesTargetsAndTiles) {
    prepareFrame(viewport);
    const FrameContext& frame = getFrameContext();
    EXPECT_EQ(frame.width, 1000);
    EXPECT_EQ(frame.height, 500);
    EXPECT_EQ(frame.fov, 0.8);
    EXPECT_EQ(frame.near, 0.5f);
    EXPECT_EQ(frame.cameraDistance, 12.0f);
    EXPECT_EQ(getRenderTargetWidth(), 1000);
    // Tile counts are rounded up so that the tiles cover the whole target: 1000 / 32 = 31.25 gives
    // 32, and 500 / 32 = 15.6 gives 16.
    EXPECT_EQ(getTileCountX(), 32);
    EXPECT_EQ(getTileCountY(), 16);
    EXPECT_EQ(getViewportData().entity, viewport);
    EXPECT_EQ(getViewportData().viewport, (std::array<float, 4>{1000, 500, 1, 1}));
    // Under WebGPU the z row becomes the mean of the z and w rows.
    EXPECT_EQ(getViewportData().projection[2][2], 0.0f);
    // The row means worked out: column 2 has z = 1 and w = -1, giving 0, and column 3 has z = -2
    // and w = 0, giving -1.
    EXPECT_EQ(getViewportData().projection[3][2], -1.0f);
    EXPECT_EQ(getLightingData().constant, 2);
    // The light direction is negated on the way in. The minus zeros compare equal to plain zeros,
    // so their sign is not tested.
    EXPECT_EQ(getLightDirection(), (std::array<float, 3>{-0.0f, -0.0f, 1.0f}));

    // An empty viewport must still yield a valid target, so its size is raised to 1 x 1 with a
    // single tile.
    QvGlobals->get<QvViewportRenderComponent>(viewport).size = {0, 0};
    prepareFrame(viewport);
    EXPECT_EQ(getRenderTargetWidth(), 1);
    EXPECT_EQ(getRenderTargetHeight(), 1);
    EXPECT_EQ(getTileCountX(), 1);

    options().shadowMapResolution = 7;
    prepareFrame(viewport);
    EXPECT_EQ(getFrameContext().shadowMapResolution, 4096) << "an unknown index keeps the previous size";
    options().shadowMapResolution = 0;
    prepareFrame(viewport);
    EXPECT_EQ(getFrameContext().shadowMapResolution, 1024);
}

TEST_F(FramePreparationTest, ShadowModeRules) {
    struct Case {
        bool shaded, shadows;
        std::int32_t option;
        QvRenderApi api;
        QvShadowMode mode;
    };
    // Shadows need both switches on. With WebGPU, options 0 and 1 give the same mode and 2 the
    // soft one, while option 2 under Vulkan ends in shadow maps.
    for (const Case& c : {Case{false, true, 1, kWebGPU, kShadowsOff}, Case{true, false, 1, kWebGPU, kShadowsOff},
                          Case{true, true, 0, kWebGPU, kRaytraced}, Case{true, true, 1, kWebGPU, kRaytraced},
                          Case{true, true, 2, kWebGPU, kRaytracedSoft}, Case{true, true, 2, kVulkan, kShadowMaps}}) {
        SCOPED_TRACE(testing::Message() << c.shaded << c.shadows << c.option << c.api);
        view().drawShaded = c.shaded;
        view().drawShadows = c.shadows;
        options().shadowMode = c.option;
        QvGlobals->ctx().get<QvRenderStateComponent>().api = c.api;
        prepareFrame(viewport);
        EXPECT_EQ(getShadowMode(), c.mode);
    }
}

TEST_F(FramePreparationTest, DirtyFramesAndTheNoiseSeed) {
    // The first frame has nothing to be compared with and counts as dirty. It also sets the state
    // that the first step is measured against.
    list(QvRenderTechnique::kShaded) = {shaded(0), shaded(1)};
    prepareFrame(viewport);
    EXPECT_TRUE(frameStateIsDirty()) << "first frame";

    struct Step {
        const char* change;
        std::function<void()> apply;
        bool dirty;
    };
    // The steps run in order on one viewport, each compared with the frame prepared just before
    // it, so their order matters. The second "nothing" shows that a dirty frame becomes the new
    // reference; the removal undoes the addition and is still dirty.
    const std::vector<Step> steps{
        {"nothing", [] {}, false},
        {"a colour and a mesh",
         [&] {
             list(QvRenderTechnique::kShaded)[0].color = {1, 0, 0, 1};
             list(QvRenderTechnique::kShaded)[1].meshIndex = 9;
         },
         false},
        {"the projection",
         [&] {
             // Size and field of view do not count as a change, whereas the view matrix in the
             // last step does.
             QvGlobals->get<QvViewportRenderComponent>(viewport).size = {640, 480};
             QvGlobals->get<QvCameraComponent>(camera).fov = 1.2;
         },
         false},
        {"a move within the tolerance", [&] { list(QvRenderTechnique::kShaded)[0].transform[3][1] += 1e-300; }, false},
        {"a moved item", [&] { list(QvRenderTechnique::kShaded)[0].transform[3][1] += 0.01; }, true},
        {"nothing again", [] {}, false},
        {"an added item", [&] { list(QvRenderTechnique::kShaded).push_back(shaded(4)); }, true},
        {"a removed item", [&] { list(QvRenderTechnique::kShaded).pop_back(); }, true},
        {"a moved camera", [&] { QvGlobals->get<QvCameraComponent>(camera).viewMatrix[3][2] = -3; }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // Read before the frame is prepared, because a dirty frame may replace it. For dirty steps
        // just the range is checked, not that the number differs.
        const std::int32_t seed = getNoiseSeed();
        step.apply();
        prepareFrame(viewport);
        EXPECT_EQ(frameStateIsDirty(), step.dirty);
        if (!step.dirty) {
            EXPECT_EQ(getNoiseSeed(), seed);
        }
        EXPECT_GE(getNoiseSeed(), 0);
        EXPECT_LE(getNoiseSeed(), 16777215);
    }
}

TEST_F(FramePreparationTest, ImmediateFilledDrawInput) {
    RenderItem opaque = shaded(0, 4), transparent = shaded(1, 2), again = shaded(2, 4);
    // Just below 1 is already transparent: the split is at full opacity, with no tolerance.
    transparent.color.a = 0.999f;
    list(QvRenderTechnique::kImmediateFilled, QvRenderLayer::kFront) = {opaque, transparent, again};
    list(QvRenderTechnique::kShaded) = {shaded(0, 3), shaded(0, 1)};
    prepareFrame(viewport);
    const DrawInfo& front = getImmediateFilledOpaqueDrawInfo(QvRenderLayer::kFront);
    EXPECT_EQ(front.renderItems.size(), 2u);
    // The opaque items are grouped without the transparent one that stood between them, so both
    // instances of mesh 4 share one command.
    EXPECT_EQ(front.drawCommands, (std::vector<DrawCommand>{{4, 2, 0, 0}}));
    EXPECT_EQ(front.instances.size(), 2u);
    const DrawInfo& blended = getImmediateFilledTransparentDrawInfo(QvRenderLayer::kFront);
    // The transparent items have an instance list of their own, so its first instance is 0 again.
    EXPECT_EQ(blended.drawCommands, (std::vector<DrawCommand>{{2, 1, 0, 0}}));
    EXPECT_TRUE(getImmediateFilledOpaqueDrawInfo(QvRenderLayer::kInside).renderItems.empty());
    EXPECT_EQ(list(QvRenderTechnique::kShaded)[0].meshIndex, 1) << "the shaded list is sorted by mesh in place";

    list(QvRenderTechnique::kImmediateFilled, QvRenderLayer::kFront).clear();
    prepareFrame(viewport);
    EXPECT_TRUE(getImmediateFilledOpaqueDrawInfo(QvRenderLayer::kFront).drawCommands.empty()) << "emptied per frame";
}

TEST_F(FramePreparationTest, TheViewportsLinesBecomeTrianglesByLayerAndAlpha) {
    // Two points make one segment, so the vertex counts below follow from the thickness alone.
    const auto line = [](float alpha, int thickness) {
        Line l;
        l.points = {{-1, 0, -5}, {1, 0, -5}};
        l.color = {1, 0, 0, alpha};
        l.thickness = thickness;
        return l;
    };
    auto& lines = QvGlobals->emplace_or_replace<QvRenderLineLists>(viewport);
    // With the formula below, the opaque line of thickness 3 gives 4 + 6 = 10 vertices, the
    // transparent one of thickness 1 gives 6, and the front one of thickness 2 gives 4 + 4 = 8.
    lines[QvRenderLayer::kInside] = {line(1.0f, 3), line(0.5f, 1)};
    lines[QvRenderLayer::kFront] = {line(0.25f, 2)};
    prepareFrame(viewport);
    struct Case {
        QvRenderLayer layer;
        std::size_t opaque, transparent;
    };
    // A segment of thickness t >= 1 is 4 + 2 t vertices (4 + 2 for t = 1).
    for (const Case& c :
         {Case{QvRenderLayer::kBehind, 0, 0}, Case{QvRenderLayer::kInside, 10, 6}, Case{QvRenderLayer::kFront, 0, 8}}) {
        SCOPED_TRACE(int(c.layer));
        EXPECT_EQ(getLineVertices(c.layer).size(), c.opaque);
        EXPECT_EQ(getLineTransparentVertices(c.layer).size(), c.transparent);
        // Ten vertices in a strip make 8 triangles, hence 24 indices. Just one layer has an opaque
        // line, so a single number is enough.
        EXPECT_EQ(getLineIndices(c.layer).size(), c.opaque == 0 ? 0u : 24u);
    }
    // The line's alpha travels in this slot of the vertex.
    EXPECT_EQ(getLineTransparentVertices(QvRenderLayer::kFront)[0].smoothNormalA[0], 0.25f);

    lines.clear();
    prepareFrame(viewport);
    EXPECT_TRUE(getLineVertices(QvRenderLayer::kInside).empty()) << "rebuilt every frame";
    EXPECT_TRUE(getLineTransparentIndices(QvRenderLayer::kFront).empty());
}

TEST_F(FramePreparationTest, AViewportWithoutItsCameraKeepsThePreviousOptions) {
    prepareFrame(viewport);
    const float near = getFrameContext().near;
    view().camera = QvNull;
    // Switched off so that the difference is visible: without a camera the options are not copied,
    // and the frame still reports 1 from the preparation before.
    view().drawShaded = false;
    const std::uint64_t frames = sceneRenderCount();
    renderFrame(viewport);
    // The missing camera does not cancel the frame; it is still rendered and counted.
    EXPECT_EQ(sceneRenderCount(), frames + 1);
    EXPECT_EQ(getFrameContext().near, near);
    EXPECT_EQ(getFrameContext().drawShaded, 1);
    EXPECT_EQ(getViewportData().entity, viewport);
}

} // namespace
