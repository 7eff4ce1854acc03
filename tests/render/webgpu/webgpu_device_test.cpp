// The GPU backend's start and stop, headless and on a host's instance: the device, the formats and targets, the
// passes and their replacement by a second start, the built-in primitive meshes, refused handles, a start that fails
// half-way, and the target rebuild per viewport size.
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "records/render_records.h"
#include "render/frame_state.h"
#include "render/webgpu/instanced_mesh_program.h"
#include "render/webgpu/post_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/sky_pass.h"
#include "render/webgpu/swap_composite_pass.h"

#include "gpu_backend_fixture.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests start the backend through Backend::init or WebGPU::init and read the outcome from two
// shared places, state() and passes(), which a start fills and a stop empties. No frame is drawn:
// where a test needs a viewport size it writes the frame context itself and calls
// ensureViewportTextures and rotateDeferredDestruction by hand. The failure tests check that the
// device is null after a refused start, as well as the return code and the logged message.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::passes;
using WebGPU::state;

// Adds nothing to the fixture, but is also the type the guest test's message callback casts its
// user pointer back to.
class WebGpuDeviceTest : public QvTest::GpuBackendTest {};

TEST_F(WebGpuDeviceTest, AHeadlessStartHasItsOwnDeviceOneSampleAndOnePixelTargets) {
    ASSERT_EQ(Backend::init(nullptr), kSuccess);
    const WebGPU::State& g = state();
    EXPECT_NE(g.device, nullptr);
    EXPECT_TRUE(g.ownsInstance);
    EXPECT_EQ(g.surfaceFormat, QvGpuTextureFormat_RGBA8Unorm);
    EXPECT_EQ(g.sampleCount, 1u);
    EXPECT_FALSE(g.surfaceConfigured);
    // The recorded width stays 0 without a window, yet the targets below are 1 x 1, because a GPU
    // texture cannot have an extent of zero.
    EXPECT_EQ(g.width, 0u);
    for (const auto* target : {&g.depth, &g.hdrColor}) {
        EXPECT_EQ(target->width, 1u);
        EXPECT_EQ(target->height, 1u);
    }
    EXPECT_EQ(g.hdrColorMsaa.texture, nullptr) << "no multisampled targets at one sample";
    EXPECT_NE(g.depthResolvePipeline, nullptr);
    EXPECT_NE(g.dummy.view, nullptr);
    EXPECT_NE(passes().scene, nullptr);
    EXPECT_NE(passes().sky->pass.bindGroup, nullptr) << "the sky binds the environment cube";
    EXPECT_NE(passes().post->pass.bindGroup, nullptr);
    EXPECT_TRUE(passes().instancedMeshProgram->complete());
    EXPECT_TRUE(Backend::supportsDrawIndexedBaseVertex());
    EXPECT_EQ(Backend::getSSAOKernel().size(), 16u);
}

TEST_F(WebGpuDeviceTest, ThePrimitiveMeshesTakeTheSlotsOfTheirRegistrationOrder) {
    ASSERT_EQ(Backend::init(nullptr), kSuccess);
    // The first three slots and the last one (21 of 22 entries) pin both ends of the registration
    // order. The value 5 has no mesh and must give -1, not a neighbour's slot.
    const struct {
        RenderItem::PrimitiveType type;
        std::int32_t slot;
    } cases[] = {{RenderItem::kSphereOutline, 0},
                 {RenderItem::kSphereShaded, 1},
                 {RenderItem::kBoxOutline, 2},
                 {RenderItem::kConeWireframe, 21},
                 {static_cast<RenderItem::PrimitiveType>(5), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Backend::getPrimitiveMeshIndex(c.type), c.slot) << int(c.type);
    const auto& table = QvGlobals->ctx().get<QvRenderMeshTable>();
    ASSERT_EQ(table.entries.size(), 22u);
    // Types that share a geometry hold copies of their own, one after the other.
    const auto& outline = table.entries[0];
    const auto& shaded = table.entries[1];
    EXPECT_EQ(outline.vertexCount, shaded.vertexCount);
    // The second copy's ranges start exactly where the first one's end, in vertices and in
    // indices, so the two neither overlap nor leave a gap.
    EXPECT_EQ(shaded.vertexOffset, outline.vertexOffset + outline.vertexCount);
    EXPECT_EQ(shaded.indexOffset, outline.indexOffset + outline.indexCount);
    EXPECT_TRUE(state().sceneGeometryDirty) << "the upload waits for the first frame";

    Backend::destroy();
    // After a stop the lookup has to answer -1, not a slot of the table that was there before.
    EXPECT_EQ(Backend::getPrimitiveMeshIndex(RenderItem::kSphereOutline), -1);
    EXPECT_TRUE(Backend::getSSAOKernel().empty());
}

TEST_F(WebGpuDeviceTest, ASecondStartReplacesTheDeviceAndEveryPass) {
    ASSERT_EQ(WebGPU::init(nullptr), 0);
    const QvGpuDevice firstDevice = state().device;
    // Plain addresses, kept for comparison only: passes() owns the objects and the second start
    // replaces them, so these must not be dereferenced after it.
    const void* firstPasses[] = {passes().scene.get(), passes().sky.get(), passes().instancedMeshProgram.get(),
                                 passes().post.get(), passes().swapComposite.get()};
    ASSERT_EQ(WebGPU::init(nullptr), 0);
    EXPECT_NE(state().device, firstDevice);
    const void* secondPasses[] = {passes().scene.get(), passes().sky.get(), passes().instancedMeshProgram.get(),
                                  passes().post.get(), passes().swapComposite.get()};
    for (std::size_t i = 0; i < std::size(firstPasses); ++i) {
        EXPECT_NE(secondPasses[i], nullptr) << i;
        EXPECT_NE(secondPasses[i], firstPasses[i]) << i;
    }
    // A new pass object alone would not prove a working restart; its main pipeline must have been
    // made on the new device as well.
    EXPECT_NE(passes().scene->pipelines[WebGPU::ScenePass::kScene], nullptr);
}

TEST_F(WebGpuDeviceTest, StoppingTwiceIsHarmless) {
    ASSERT_EQ(Backend::init(nullptr), kSuccess);
    Backend::destroy();
    Backend::destroy();
    // The lower-level stop must also cope with a backend that Backend::destroy has already shut
    // down.
    WebGPU::destroy();
    EXPECT_EQ(state().device, nullptr);
    EXPECT_EQ(state().instance, nullptr);
    EXPECT_EQ(passes().scene, nullptr);
    // Textures waiting for a later present must go with the stop too, since no present follows to
    // release them.
    EXPECT_TRUE(state().pendingTextures.empty());
    EXPECT_TRUE(state().retiringTextures.empty());
}

TEST_F(WebGpuDeviceTest, AStartWithoutTheSceneShaderFailsAndLeavesNothingBehind) {
    // The resources without their shaders: the scene pipeline cannot be made, which ends the start.
    auto& index = QvGlobals->ctx().get<QvResource>();
    // A full copy, because the index is shared through the context and the groups erased next are
    // needed again by the second start below.
    const std::vector<Resources::Group> all = index.resources;
    std::erase_if(index.resources, [](const Resources::Group& group) { return group.name() == "data_shaders"; });
    QvTest::LogCapture log;
    EXPECT_EQ(Backend::init(nullptr), kFailure);
    // Put back straight after the failed start, before the checks, so that nothing later runs on
    // the reduced index.
    index.resources = all;
    EXPECT_NE(log.warnings.str().find("WebGPU: shader resource not found: wgpu_scene.vs_main.spv"), std::string::npos);
    EXPECT_EQ(state().device, nullptr) << "the failed start was shut down";
    EXPECT_EQ(state().hdrColor.texture, nullptr);
    EXPECT_EQ(passes().scene, nullptr);
    EXPECT_EQ(Backend::getPrimitiveMeshIndex(RenderItem::kSphereOutline), -1);
    ASSERT_EQ(Backend::init(nullptr), kSuccess) << "a later start on the full resources works";
}

TEST_F(WebGpuDeviceTest, AHandleWithoutAnInstanceIsRefused) {
    QvTest::LogCapture log;
    // Passing no handle at all asks for a headless start; a handle whose instance is null is an
    // error and must not fall back to one.
    QvGpuHostHandle noInstance{nullptr, nullptr, 64, 64, 1};
    EXPECT_EQ(Backend::init(&noInstance), kFailure);
    EXPECT_TRUE(log.logged("WebGPU: HostHandle had a null instance."));
    EXPECT_EQ(state().device, nullptr);
}

TEST_F(WebGpuDeviceTest, AGuestStartUsesTheHostsInstanceAndLeavesItToTheHost) {
    // The callback captures nothing, so the test object travels as the user pointer. It stays
    // valid because the instance is released before the test body ends.
    QvGpuInstanceDescriptor descriptor{
        1,
        [](const char* message, void* self) { static_cast<WebGpuDeviceTest*>(self)->messages.emplace_back(message); },
        this};
    QvGpuInstance instance = QvGpuCreateInstance(&descriptor);
    ASSERT_NE(instance, nullptr);
    // The size 32 x 16 and the final 0 come back below as the HDR target's width and as vsync
    // being off.
    QvGpuHostHandle guest{instance, nullptr, 32, 16, 0};
    ASSERT_EQ(Backend::init(&guest), kSuccess);
    EXPECT_FALSE(state().ownsInstance);
    EXPECT_EQ(state().instance, instance);
    EXPECT_EQ(state().sampleCount, 1u);
    EXPECT_FALSE(state().vsync);
    EXPECT_EQ(state().hdrColor.width, 32u) << "the handle's size until the first viewport frame";
    Backend::destroy();
    EXPECT_EQ(state().instance, nullptr);
    // The backend only forgot the handle; the test created the instance and gives up its own
    // reference here.
    QvGpuInstanceRelease(instance);
}

TEST_F(WebGpuDeviceTest, TargetsFollowTheViewportSizeAndStayOnePixelForAnEmptyFrame) {
    ASSERT_EQ(Backend::init(nullptr), kSuccess);
    // A reference into the shared frame state: writing to it sets the size that
    // ensureViewportTextures reads.
    Backend::FrameContext& frame = Backend::frameState().frameContext;
    frame.width = 40;
    frame.height = 24;
    WebGPU::ensureViewportTextures();
    EXPECT_EQ(state().hdrColor.width, 40u);
    EXPECT_EQ(state().depth.height, 24u);
    EXPECT_EQ(state().pendingTextures.size(), 4u)
        << "the old targets (HDR, depth, the one-pixel occlusion and shadow images) wait for the present after next";
    const QvGpuTexture built = state().hdrColor.texture;
    WebGPU::ensureViewportTextures();
    EXPECT_EQ(state().hdrColor.texture, built) << "the same size rebuilds nothing";

    // An empty frame is clamped to one pixel, which differs from 40 x 24 and so causes a second
    // rebuild.
    frame.width = 0;
    frame.height = 0;
    WebGPU::ensureViewportTextures();
    EXPECT_EQ(state().hdrColor.width, 1u);
    EXPECT_EQ(state().depth.width, 1u);
    EXPECT_NE(passes().post->pass.bindGroup, nullptr) << "the post pass follows the new HDR image";

    WebGPU::rotateDeferredDestruction();
    EXPECT_TRUE(state().pendingTextures.empty());
    // The first rebuild queued 4 textures, the repeat at the same size none and the second rebuild
    // 8, which makes 12. One rotation moves them from pending to retiring, the next one drops
    // them.
    EXPECT_EQ(state().retiringTextures.size(), 12u)
        << "and then HDR, depth, the three G-buffer images, occlusion, the shadow image and its tile means";
    WebGPU::rotateDeferredDestruction();
    EXPECT_TRUE(state().retiringTextures.empty());
}

TEST_F(WebGpuDeviceTest, HelpersReportFailureByANullResultAndAMissingShaderOnce) {
    // Must come before the start, while there is no device yet.
    EXPECT_EQ(WebGPU::loadShader("wgpu_scene", "vs_main", "NoDevice"), nullptr) << "no device, no message";
    ASSERT_EQ(Backend::init(nullptr), kSuccess);
    QvTest::LogCapture log;
    EXPECT_EQ(WebGPU::loadShader("wgpu_absent", "fs_main", "Absent"), nullptr);
    // Comparing the whole log, not searching it, shows that the message came once and alone.
    EXPECT_EQ(log.warnings.str(), "WebGPU: shader resource not found: wgpu_absent.fs_main.spv\n");

    // Null data is allowed: the buffer is still made at the requested 64 bytes.
    QvGpuBuffer empty = WebGPU::createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, 64, "NoData");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(QvGpuBufferGetSize(empty), 64u);
    WebGPU::releaseHandle(empty);
    // releaseHandle also clears the caller's variable, so no stale handle is left behind.
    EXPECT_EQ(empty, nullptr);

    WebGPU::Cubemap cube;
    // Destroying a cube map that was never created must leave it in its blank state, with one mip
    // level and not zero.
    cube.destroy();
    EXPECT_EQ(cube.size, 0u);
    EXPECT_EQ(cube.mipLevels, 1u);
}

TEST_F(WebGpuDeviceTest, TheInstanceBufferGrowsToTheExactNeedAboveSixtyFour) {
    ASSERT_EQ(Backend::init(nullptr), kSuccess);
    WebGPU::ScenePass& scene = *passes().scene;
    // Asking for 10 makes a buffer of 64, the floor; 64 then fits without a change, and 65 gives
    // exactly 65.
    EXPECT_TRUE(scene.ensureInstanceCapacity(10));
    EXPECT_EQ(scene.instanceCapacity, 64u);
    EXPECT_FALSE(scene.ensureInstanceCapacity(64));
    // Cleared by hand, so that the check after the growth shows that the growth itself set it.
    state().sceneBindGroupDirty = false;
    EXPECT_TRUE(scene.ensureInstanceCapacity(65));
    EXPECT_EQ(scene.instanceCapacity, 65u) << "no doubling";
    EXPECT_TRUE(state().sceneBindGroupDirty) << "the group bound the old buffer";
    // Rebuilding binds the new buffer and clears the flag, so it has to follow any growth before
    // the group is used again.
    scene.rebuildBindGroup();
    EXPECT_NE(scene.bindGroup, nullptr);
    EXPECT_FALSE(state().sceneBindGroupDirty);
}

} // namespace
