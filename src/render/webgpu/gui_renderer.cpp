/*
 * Draws Dear ImGui's lists on the GPU and keeps the images they show. A new frame builds the
 * shared objects if the device has none yet and rewinds the vertex and index rings; the main and
 * extra draws then find the open pass and hand their lists to one routine, which copies the
 * geometry into the rings and records a draw per command. Texture identifiers are looked up among
 * known images and their bind groups cached, so replacing or releasing an image has to drop its
 * entry. The 2D layer calls in through a table of function pointers placed in the registry
 * context.
 */
#include "render/webgpu/gui_renderer.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "records/gui_renderer_records.h"
#include "records/texture_records.h"
#include "render/webgpu/frame.h"
#include "render/webgpu/interop.h"
#include "render/webgpu/ui_effects_pass.h"
#include "render/webgpu/webgpu_state.h"
#include "render/webgpu/window_surface.h"
#include "ui/util2d.h"

#include <spdlog/spdlog.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// What the renderer uploads per vertex: the position already in clip space, then the list's own texture
// coordinates and packed colour (20 bytes, as the GUI's own vertex).
struct GuiVertex {
    float x;
    float y;
    float u;
    float v;
    std::uint32_t colour;
};
static_assert(sizeof(GuiVertex) == 20);

// Buffers of a frame are filled front to back, so every draw of the frame keeps its own bytes (queue writes all land
// before the frame's commands run). A ring that runs out is replaced by a larger one; the draws already recorded
// keep the old buffer alive.
struct FrameRing {
    QvGpuBuffer buffer = nullptr;
    std::uint64_t capacity = 0;
    // Bytes taken from the front this frame; imguiNewFrame sets it back to 0 while the buffer
    // stays.
    std::uint64_t used = 0;
};

// Smallest buffer sizes in bytes; 4096 bytes hold 204 vertices of 20 bytes.
constexpr std::uint64_t kVertexFloor = 4096;
constexpr std::uint64_t kIndexFloor = 2048;

// The renderer's objects on the device they were made on; one record for every GUI context, which share the font
// atlas. Made by the first context's set-up, released when the last context shuts down or the device stops.
struct GuiRenderer {
    // Compared with the current device to notice that it was replaced and that the objects below
    // are stale.
    QvGpuDevice device = nullptr;
    // Contexts whose renderer user data points at this record, each counted once.
    int contexts = 0;
    // Also the readiness flag: without it guiRendererInitialised is false and the GUI draws return
    // early.
    bool iconsInstalled = false;
    QvGpuShaderModule vertexModule = nullptr;
    QvGpuShaderModule fragmentModule = nullptr;
    QvGpuBindGroupLayout bindGroupLayout = nullptr;
    QvGpuPipelineLayout pipelineLayout = nullptr;
    QvGpuRenderPipeline pipeline = nullptr;
    QvGpuSampler sampler = nullptr;
    // Not owned here: the image sits in the list of uploaded images.
    QvGpuTextureView fontView = nullptr;
    // Keyed by texture identifier. The identifier of a scene image outlives the image, so an entry
    // can go stale and must be dropped with invalidateGuiBindGroup.
    std::unordered_map<std::uint64_t, QvGpuBindGroup> bindGroups;
    FrameRing vertices;
    FrameRing indices;
};

// The address of this one record doubles as the mark that a GUI context was set up by this
// renderer.
GuiRenderer& renderer() {
    static GuiRenderer record;
    return record;
}

constexpr const char* kBackendName = "quorvel_gpu";

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kRenderer);
}

// The field's address, not its value, is the identifier. It stays constant as long as the record
// holding the key is not moved, whatever image stands behind it.
std::uint64_t keyAddress(const std::uint64_t& key) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&key));
}

// The context count is left alone: contexts still carry the mark, and their next new frame finds
// no pipeline and sets the objects up again.
void releaseObjects() {
    GuiRenderer& r = renderer();
    for (auto& [identifier, group] : r.bindGroups)
        releaseHandle(group);
    r.bindGroups.clear();
    releaseHandle(r.pipeline);
    releaseHandle(r.pipelineLayout);
    releaseHandle(r.bindGroupLayout);
    releaseHandle(r.fragmentModule);
    releaseHandle(r.vertexModule);
    releaseHandle(r.sampler);
    releaseHandle(r.vertices.buffer);
    releaseHandle(r.indices.buffer);
    r.vertices = {};
    r.indices = {};
    // The font image is one of the uploaded images, which the backend's stop destroys; lists made before the next
    // set-up must not draw with its handle.
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().Fonts != nullptr && r.fontView != nullptr &&
        ImGui::GetIO().Fonts->TexID == reinterpret_cast<ImTextureID>(r.fontView))
        ImGui::GetIO().Fonts->SetTexID(nullptr);
    r.fontView = nullptr;
    r.device = nullptr;
    r.iconsInstalled = false;
}

// True when the current context carries the mark and the objects belong to the present device; a
// replaced device therefore leads to a new set-up.
bool hasBackend() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context != nullptr && ImGui::GetIO().BackendRendererUserData == &renderer() &&
           renderer().device == state().device && renderer().pipeline != nullptr;
}

// Returns at once when the device already has its pipeline. A failure halfway leaves the pipeline
// null, so the next attempt first releases what was made and starts over.
bool buildObjects() {
    GuiRenderer& r = renderer();
    State& g = state();
    if (r.device == g.device && r.pipeline != nullptr)
        return true;
    releaseObjects();
    r.device = g.device;
    r.vertexModule = loadShader("wgpu_imgui", "vs_main", "ImGuiWGSL");
    r.fragmentModule = loadShader("wgpu_imgui", "fs_main", "ImGuiWGSL");
    if (r.vertexModule == nullptr || r.fragmentModule == nullptr)
        return false;
    // Binding 0 is the image and 1 the sampler; bindGroupFor fills them in the same order.
    const std::array<QvGpuBindGroupLayoutEntry, 2> entries{
        textureEntry(0, QvGpuSampleType_Float, QvGpuViewDimension_2D),
        samplerEntry(1, QvGpuBindingType_FilteringSampler)};
    r.bindGroupLayout = createBindGroupLayout("ImGuiImageBGL", 2, entries.data());
    r.pipelineLayout = createPipelineLayout("ImGuiPipelineLayout", r.bindGroupLayout);
    r.sampler = createClampSampler("ImGuiSampler", QvGpuFilter_Linear, QvGpuFilter_Linear);
    if (r.pipelineLayout == nullptr || r.sampler == nullptr)
        return false;
    // The last number is the shader location. Unorm8x4 turns the packed colour into four floats
    // from 0 to 1, so the vertices can carry the GUI's colour unchanged.
    const std::array<QvGpuVertexAttribute, 3> attributes{
        QvGpuVertexAttribute{QvGpuVertexFormat_Float32x2, offsetof(GuiVertex, x), 0},
        QvGpuVertexAttribute{QvGpuVertexFormat_Float32x2, offsetof(GuiVertex, u), 1},
        QvGpuVertexAttribute{QvGpuVertexFormat_Unorm8x4, offsetof(GuiVertex, colour), 2}};
    const QvGpuVertexBufferLayout layout{sizeof(GuiVertex), QvGpuStepMode_Vertex, 3, attributes.data()};
    // The GUI's own blending: straight colour over, alpha accumulating, so a list drawn onto transparent black
    // leaves premultiplied pixels.
    const QvGpuBlendState blend{{QvGpuBlendOp_Add, QvGpuBlendFactor_SrcAlpha, QvGpuBlendFactor_OneMinusSrcAlpha},
                                {QvGpuBlendOp_Add, QvGpuBlendFactor_One, QvGpuBlendFactor_OneMinusSrcAlpha}};
    // A pass given to renderGuiDrawData must have one colour target of this format, single-sampled
    // and without depth, or the pipeline does not fit it.
    const QvGpuColorTarget target{g.surfaceFormat, &blend, QvGpuColorWrite_All};
    QvGpuRenderPipelineDescriptor descriptor{};
    descriptor.label = "ImGuiPipeline";
    descriptor.layout = r.pipelineLayout;
    descriptor.vertexModule = r.vertexModule;
    descriptor.vertexEntry = "vs_main";
    descriptor.vertexBufferCount = 1;
    descriptor.vertexBuffers = &layout;
    descriptor.topology = QvGpuTopology_TriangleList;
    descriptor.frontFace = QvGpuFrontFace_CCW;
    descriptor.cullMode = QvGpuCullMode_None;
    descriptor.sampleCount = 1;
    descriptor.fragmentModule = r.fragmentModule;
    descriptor.fragmentEntry = "fs_main";
    descriptor.targetCount = 1;
    descriptor.targets = &target;
    r.pipeline = QvGpuDeviceCreateRenderPipeline(g.device, &descriptor);
    return r.pipeline != nullptr;
}

// The shared font atlas the 2D layer built, as one of the uploaded images.
void installFontTexture() {
    GuiRenderer& r = renderer();
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas == nullptr)
        return;
    // Uploaded once; later contexts just point the atlas at the same view. If the upload fails the
    // identifier becomes null, and commands using it are skipped.
    if (r.fontView == nullptr) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // The pixels belong to the atlas, so they are not freed here.
        atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
        r.fontView = uploadImageRGBA8(pixels, width, height, "ImGuiFontTexture");
    }
    atlas->SetTexID(reinterpret_cast<ImTextureID>(r.fontView));
}

bool initBackend() {
    if (!buildObjects())
        return false;
    ImGuiIO& io = ImGui::GetIO();
    // A context set up again after a device change already carries the mark and is not counted
    // twice, so the last shutdown still brings the count to zero.
    if (io.BackendRendererUserData != &renderer())
        ++renderer().contexts;
    io.BackendRendererUserData = &renderer();
    io.BackendRendererName = kBackendName;
    // Tells ImGui that VtxOffset is honoured, which lets one list exceed the 65536 vertices a
    // 16-bit index can reach.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    installFontTexture();
    return true;
}

void installIcons() {
    float width96 = 1.0f;
    float height96 = 1.0f;
    float width192 = 1.0f;
    float height192 = 1.0f;
    QvGpuTextureView view96 = decodeAndUploadResourceImage("icons_96dpi.png", width96, height96);
    QvGpuTextureView view192 = decodeAndUploadResourceImage("icons_192dpi.png", width192, height192);
    installIconAtlases(view96, width96, height96, view192, width192, height192);
}

// Makes a texture from tightly packed RGBA rows and files it in the uploaded images, which own it
// from then on. The returned view is both the handle for releaseImage and the identifier for draw
// commands.
QvGpuTextureView uploadImage(const unsigned char* pixels, std::uint32_t width, std::uint32_t height,
                             const char* label) {
    State& g = state();
    if (g.device == nullptr || g.queue == nullptr || pixels == nullptr)
        return nullptr;
    const QvGpuTextureDescriptor descriptor{label, QvGpuTextureUsage_CopyDst | QvGpuTextureUsage_TextureBinding,
                                            width, height,
                                            1,     1,
                                            1,     QvGpuTextureFormat_RGBA8Unorm};
    Texture2D image;
    image.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (image.texture == nullptr)
        return nullptr;
    const std::uint32_t tight = width * 4;
    const std::uint32_t pitch = imageRowPitch(width);
    std::vector<unsigned char> staging;
    const unsigned char* data = pixels;
    // Rows are copied one by one when the upload pitch is wider than the image: 100 pixels take
    // 400 bytes but are laid out every 512. A width of 64 fits exactly and needs no copy.
    if (pitch != tight) {
        staging.assign(std::size_t(pitch) * height, 0);
        for (std::uint32_t row = 0; row < height; ++row)
            std::memcpy(staging.data() + std::size_t(row) * pitch, pixels + std::size_t(row) * tight, tight);
        data = staging.data();
    }
    const QvGpuTexelCopyTexture destination{image.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuTexelCopyLayout layout{0, pitch, height};
    const QvGpuExtent3D extent{width, height, 1};
    QvGpuQueueWriteTexture(g.queue, &destination, data, std::size_t(pitch) * height, &layout, &extent);
    const QvGpuTextureViewDescriptor view{
        label, QvGpuTextureFormat_RGBA8Unorm, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_All, 0};
    image.view = QvGpuTextureCreateView(image.texture, &view);
    // Nothing owns the texture yet at this point, so it is destroyed before giving up.
    if (image.view == nullptr) {
        image.destroy();
        return nullptr;
    }
    image.width = width;
    image.height = height;
    g.uploadedImages.push_back(image);
    return image.view;
}

// A failed lookup is not cached, so an identifier whose image appears later starts to work. A
// cached one skips the lookup entirely, which is why releasing an image must remove its group.
QvGpuBindGroup bindGroupFor(std::uint64_t identifier) {
    GuiRenderer& r = renderer();
    const auto found = r.bindGroups.find(identifier);
    if (found != r.bindGroups.end() && found->second != nullptr)
        return found->second;
    QvGpuTextureView view = resolveGuiTexture(identifier);
    if (view == nullptr || r.bindGroupLayout == nullptr)
        return nullptr;
    const std::array<QvGpuBindGroupEntry, 2> entries{QvGpuBindGroupEntry{0, nullptr, 0, 0, nullptr, view},
                                                     QvGpuBindGroupEntry{1, nullptr, 0, 0, r.sampler, nullptr}};
    const QvGpuBindGroupDescriptor descriptor{"ImGuiImageBindGroup", r.bindGroupLayout, 2, entries.data()};
    QvGpuBindGroup group = QvGpuDeviceCreateBindGroup(state().device, &descriptor);
    if (group != nullptr)
        r.bindGroups[identifier] = group;
    return group;
}

// Room for size bytes at the ring's end; a full ring is replaced by one twice the need.
bool reserve(FrameRing& ring, std::uint64_t size, std::uint64_t floor, std::uint32_t usage, const char* label) {
    // With 3000 of 4096 bytes used, a request for 2000 does not fit and brings a buffer of 10000.
    // The new one starts empty, so callers must read the offset after this call, not before.
    if (ring.buffer != nullptr && ring.used + size <= ring.capacity)
        return true;
    // Released, not destroyed: the draws recorded so far still read it.
    if (ring.buffer != nullptr)
        QvGpuBufferRelease(ring.buffer);
    ring.buffer = nullptr;
    const std::uint64_t capacity = std::max(floor, (ring.used + size) * 2);
    const QvGpuBufferDescriptor descriptor{label, usage | QvGpuBufferUsage_CopyDst, capacity};
    ring.buffer = QvGpuDeviceCreateBuffer(state().device, &descriptor);
    // After a failed creation the ring has no buffer and no capacity, so the next request tries
    // again.
    ring.capacity = ring.buffer != nullptr ? capacity : 0;
    ring.used = 0;
    return ring.buffer != nullptr;
}

} // namespace

// Chooses the target by the same cases as the swap pass, since the scissor rectangles are clamped
// to this size and must not reach outside the attachment. A window without a held texture gives
// zero, which makes the draw do nothing.
std::pair<std::uint32_t, std::uint32_t> guiTargetSize() {
    const State& g = state();
    if (g.surface != nullptr) {
        if (g.swapTexture == nullptr)
            return {0, 0};
        return {QvGpuTextureGetWidth(g.swapTexture), QvGpuTextureGetHeight(g.swapTexture)};
    }
    if (g.overlayTaken && g.interopOverlay.texture != nullptr && g.interopOverlay.view != nullptr)
        return {QvGpuTextureGetWidth(g.interopOverlay.texture), QvGpuTextureGetHeight(g.interopOverlay.texture)};
    return {g.sceneImage.width, g.sceneImage.height};
}

namespace {

void drawIntoSwapPass(const ImDrawData& drawData) {
    const State& g = state();
    if (g.swapPass == nullptr)
        return;
    const auto [width, height] = guiTargetSize();
    renderGuiDrawData(drawData, g.swapPass, width, height);
}

// The calls the 2D layer makes through its registration.
void renderMainOfCurrentFrame() {
    // GetDrawData needs a current context; the null passed without one makes the main draw return.
    imguiRenderMain(ImGui::GetCurrentContext() != nullptr ? ImGui::GetDrawData() : nullptr);
}

// Images cross the table as untyped pointers; the value is the view handle and comes back
// unchanged in releaseForInterface.
void* uploadForInterface(const unsigned char* pixels, int width, int height, const char* label) {
    return uploadImageRGBA8(pixels, width, height, label);
}

void releaseForInterface(void* texture) {
    releaseImage(static_cast<QvGpuTextureView>(texture));
}

void reopenSwapPass() {
    // Load keeps what was drawn before the pass was closed.
    openSwapPass(QvGpuLoadOp_Load);
}

} // namespace

// Rounds a row of four-byte pixels up to a multiple of 256: 64 pixels give 256, 65 give 512. The
// width must stay below 2^30, or the 32-bit product wraps.
std::uint32_t imageRowPitch(std::uint32_t width) {
    return (width * 4 + 255) / 256 * 256;
}

// False means there is nothing to draw; the negated comparison also catches a NaN. The list itself
// is changed, so applying 0.5 twice leaves a quarter of the alpha.
bool applyListOpacity(ImDrawList& list, float opacity) {
    if (!(opacity > 0.0f))
        return false;
    if (opacity >= 0.999f)
        return true;
    for (ImDrawVert& vertex : list.VtxBuffer) {
        const auto alpha = float((vertex.col >> IM_COL32_A_SHIFT) & 0xFFu);
        // Adding a half rounds to nearest: 255 at 0.5 becomes 128. Opacities from 0.999 up
        // returned earlier, so the result cannot exceed 255.
        const auto scaled = std::uint32_t(alpha * opacity + 0.5f);
        vertex.col = (vertex.col & ~IM_COL32_A_MASK) | (scaled << IM_COL32_A_SHIFT);
    }
    return true;
}

// The returned data points into the caller's slot, which must outlive it. With neither a frame nor
// a current context the display size stays zero, and renderGuiDrawData then draws nothing.
ImDrawData singleListDrawData(ImDrawList* list, const ImDrawData* frame, ImDrawList** slot) {
    ImDrawData data;
    slot[0] = list;
    data.Valid = true;
    data.CmdLists = slot;
    data.CmdListsCount = 1;
    data.TotalIdxCount = list->IdxBuffer.Size;
    data.TotalVtxCount = list->VtxBuffer.Size;
    if (frame != nullptr) {
        data.DisplayPos = frame->DisplayPos;
        data.DisplaySize = frame->DisplaySize;
        data.FramebufferScale = frame->FramebufferScale;
    } else if (ImGui::GetCurrentContext() != nullptr) {
        data.DisplayPos = ImVec2{0.0f, 0.0f};
        data.DisplaySize = ImGui::GetIO().DisplaySize;
        data.FramebufferScale = ImGui::GetIO().DisplayFramebufferScale;
    }
    return data;
}

// Copies all lists into one vertex and one index range, then records their commands in order,
// shifting each list's offsets by the sizes of the lists before it. Leaves the pipeline, buffers
// and last bind group set on the pass.
void renderGuiDrawData(const ImDrawData& drawData, QvGpuRenderPass pass, std::uint32_t width, std::uint32_t height) {
    GuiRenderer& r = renderer();
    State& g = state();
    if (pass == nullptr || r.pipeline == nullptr || g.queue == nullptr || width == 0 || height == 0 ||
        drawData.TotalVtxCount <= 0 || drawData.TotalIdxCount <= 0 || drawData.DisplaySize.x <= 0.0f ||
        drawData.DisplaySize.y <= 0.0f)
        return;
    const auto vertexCount = std::uint64_t(drawData.TotalVtxCount);
    // Indices are 16 bits; the total is padded to a whole 4 bytes as buffer writes need.
    const std::uint64_t indexCount = (std::uint64_t(drawData.TotalIdxCount) + 1) & ~std::uint64_t(1);
    const std::uint64_t vertexBytes = vertexCount * sizeof(GuiVertex);
    const std::uint64_t indexBytes = indexCount * sizeof(ImDrawIdx);
    // Both rings are settled before anything is written, because a replaced ring changes its
    // buffer and its offset.
    if (!reserve(r.vertices, vertexBytes, kVertexFloor, QvGpuBufferUsage_Vertex, "ImGuiVertexBuffer") ||
        !reserve(r.indices, indexBytes, kIndexFloor, QvGpuBufferUsage_Index, "ImGuiIndexBuffer"))
        return;
    std::vector<GuiVertex> vertices;
    vertices.reserve(vertexCount);
    std::vector<ImDrawIdx> indices;
    indices.reserve(indexCount);
    const ImVec2 origin = drawData.DisplayPos;
    const ImVec2 size = drawData.DisplaySize;
    for (int n = 0; n < drawData.CmdListsCount; ++n) {
        const ImDrawList* list = drawData.CmdLists[n];
        // Maps display coordinates to clip space with y pointing up: on an 800 by 600 display at
        // the origin, (200, 150) becomes (-0.5, 0.5).
        for (const ImDrawVert& v : list->VtxBuffer)
            vertices.push_back({(v.pos.x - origin.x) / size.x * 2.0f - 1.0f,
                                1.0f - (v.pos.y - origin.y) / size.y * 2.0f, v.uv.x, v.uv.y, v.col});
        // Indices stay relative to their own list; the base vertex given to the draw shifts them.
        indices.insert(indices.end(), list->IdxBuffer.begin(), list->IdxBuffer.end());
    }
    // Adds the padding index when the total is odd; no list's commands refer to it.
    indices.resize(indexCount, 0);
    const std::uint64_t vertexOffset = r.vertices.used;
    const std::uint64_t indexOffset = r.indices.used;
    QvGpuQueueWriteBuffer(g.queue, r.vertices.buffer, vertexOffset, vertices.data(), vertexBytes);
    QvGpuQueueWriteBuffer(g.queue, r.indices.buffer, indexOffset, indices.data(), indexBytes);
    r.vertices.used += vertexBytes;
    r.indices.used += indexBytes;

    // Captures this call's offsets, so state can be restored in the middle of the lists.
    const auto setState = [&] {
        QvGpuRenderPassSetPipeline(pass, r.pipeline);
        QvGpuRenderPassSetVertexBuffer(pass, 0, r.vertices.buffer, vertexOffset, vertexBytes);
        QvGpuRenderPassSetIndexBuffer(pass, r.indices.buffer, QvGpuIndexFormat_Uint16, indexOffset, indexBytes);
    };
    setState();
    const ImVec2 scale = drawData.FramebufferScale;
    std::int32_t baseVertex = 0;
    std::uint32_t baseIndex = 0;
    for (int n = 0; n < drawData.CmdListsCount; ++n) {
        const ImDrawList* list = drawData.CmdLists[n];
        for (const ImDrawCmd& command : list->CmdBuffer) {
            // A callback may record into the pass and change its state. ImGui's reset marker is
            // not a real function to call but a request to bind the pipeline and buffers again.
            if (command.UserCallback != nullptr) {
                if (command.UserCallback == ImDrawCallback_ResetRenderState)
                    setState();
                else
                    command.UserCallback(list, &command);
                continue;
            }
            // Clip rectangles come in display coordinates; shifting and scaling gives target
            // pixels, and clamping keeps the scissor inside the attachment, which the GPU
            // requires.
            const float x0 = std::clamp((command.ClipRect.x - origin.x) * scale.x, 0.0f, float(width));
            const float y0 = std::clamp((command.ClipRect.y - origin.y) * scale.y, 0.0f, float(height));
            const float x1 = std::clamp((command.ClipRect.z - origin.x) * scale.x, 0.0f, float(width));
            const float y1 = std::clamp((command.ClipRect.w - origin.y) * scale.y, 0.0f, float(height));
            // Written as negated comparisons so that a rectangle with NaN is skipped as well as an
            // empty one.
            if (!(x1 > x0) || !(y1 > y0) || command.ElemCount == 0)
                continue;
            QvGpuBindGroup group = bindGroupFor(std::uint64_t(reinterpret_cast<std::uintptr_t>(command.TextureId)));
            // An identifier that names no known image costs just this command; the rest of the
            // list is still drawn.
            if (group == nullptr)
                continue;
            QvGpuRenderPassSetBindGroup(pass, 0, group, 0, nullptr);
            const auto sx = std::uint32_t(x0);
            const auto sy = std::uint32_t(y0);
            // The start rounds down and the end up, so partly covered pixels are kept: 10.4 to
            // 20.2 starts at 10 and is 11 wide.
            QvGpuRenderPassSetScissorRect(pass, sx, sy, std::max(std::uint32_t(std::ceil(x1)) - sx, 1u),
                                          std::max(std::uint32_t(std::ceil(y1)) - sy, 1u));
            QvGpuRenderPassDrawIndexed(pass, command.ElemCount, 1, baseIndex + command.IdxOffset,
                                       baseVertex + std::int32_t(command.VtxOffset), 0);
        }
        // Advanced after the commands, since VtxOffset and IdxOffset count from the start of their
        // own list.
        baseVertex += list->VtxBuffer.Size;
        baseIndex += std::uint32_t(list->IdxBuffer.Size);
    }
    // Opens the scissor again, so that the last command's rectangle does not clip whatever is
    // drawn next in the pass.
    QvGpuRenderPassSetScissorRect(pass, 0, 0, width, height);
}

// Comparing devices makes this false after a device change until a new frame has set things up
// again.
bool guiRendererInitialised() {
    return renderer().iconsInstalled && renderer().device == state().device && state().device != nullptr;
}

void imguiNewFrame() {
    State& g = state();
    if (g.swapTexture != nullptr) {
        logger().error("WebGPU: a frame starts with the last frame's swap texture never presented; dropping it");
        dropSwapFrame();
    }
    // The pipeline is built for the surface format, so set-up waits until that is known. A failure
    // is only logged and tried again next frame; the icons follow in the same frame once set-up
    // succeeds.
    if (g.device != nullptr && g.surfaceFormat != QvGpuTextureFormat_Undefined &&
        ImGui::GetCurrentContext() != nullptr) {
        if (!hasBackend() && !initBackend()) {
            logger().warn("WebGPU: ImGui_ImplWGPU_Init failed.");
        } else if (!renderer().iconsInstalled) {
            installIcons();
            renderer().iconsInstalled = true;
        }
    }
    // Rewinding is possible because queue operations keep their order: new writes land after
    // commands submitted earlier, which have read their bytes by then.
    renderer().vertices.used = 0;
    renderer().indices.used = 0;
    if (g.surface == nullptr && passes().imguiEffects != nullptr)
        passes().imguiEffects->resetFrameState();
    // Lets the main draw open a window frame that no viewport has opened.
    g.frameOpen = true;
}

// Without a window the lists go into whatever pass the overlay step leaves open. In a window a
// viewport usually opened the frame already; if none did, it is opened here so that the GUI
// appears without a scene.
void imguiRenderMain(const ImDrawData* drawData) {
    State& g = state();
    if (!guiRendererInitialised() || drawData == nullptr)
        return;
    if (g.surface == nullptr) {
        guestOverlayOpen();
        drawIntoSwapPass(*drawData);
        return;
    }
    if (g.swapEncoder == nullptr) {
        // A held texture without an encoder, or a frame not begun by imguiNewFrame, must not lead
        // to another acquisition.
        if (g.swapTexture != nullptr || !g.frameOpen)
            return;
        openHostFrameForSwap();
        if (g.swapEncoder == nullptr)
            return;
    }
    if (g.swapView != nullptr)
        drawIntoSwapPass(*drawData);
}

// In a window this does not open a frame, so it has to come after something that did and while the
// swap pass is open. The opacity is written into the list's own vertices.
void imguiRenderExtraDrawList(ImDrawList* list, const ImDrawData* drawData, float opacity) {
    State& g = state();
    if (!guiRendererInitialised() || list == nullptr)
        return;
    if (g.surface != nullptr) {
        if (g.swapEncoder == nullptr || g.swapView == nullptr || g.swapPass == nullptr)
            return;
    } else {
        guestOverlayOpen();
        if (g.swapPass == nullptr)
            return;
    }
    if (!applyListOpacity(*list, opacity))
        return;
    // Lives on this stack frame until the draw has returned, since the draw data points at it.
    ImDrawList* slot[1]{};
    drawIntoSwapPass(singleListDrawData(list, drawData, slot));
}

// Does not ask whether the GUI renderer is ready, so a rendered scene is still presented when GUI
// set-up failed.
void imguiPresent() {
    const State& g = state();
    if (g.device == nullptr || g.queue == nullptr)
        return;
    presentFrame();
}

void imguiShutdown() {
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImGuiIO& io = ImGui::GetIO();
    // A context that was not set up here, or was already shut down, is left alone; otherwise the
    // count would drop twice for one context.
    if (io.BackendRendererUserData != &renderer())
        return;
    io.BackendRendererUserData = nullptr;
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    GuiRenderer& r = renderer();
    r.iconsInstalled = false;
    if (--r.contexts <= 0) {
        r.contexts = 0;
        releaseObjects();
    }
}

QvGpuTextureView uploadImageRGBA8(const unsigned char* pixels, int width, int height, const char* label) {
    // Checked while the sizes are still signed: a width of -1 would turn into 4294967295 in the
    // cast below.
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return nullptr;
    return uploadImage(pixels, std::uint32_t(width), std::uint32_t(height), label != nullptr ? label : "QuorvelImage");
}

// Accepts just the images in the uploaded list; the dummy and the scene images are not in it and
// pass through untouched.
void releaseImage(QvGpuTextureView view) {
    State& g = state();
    if (view == nullptr)
        return;
    const auto found = std::find_if(g.uploadedImages.begin(), g.uploadedImages.end(),
                                    [&](const Texture2D& image) { return image.view == view; });
    if (found == g.uploadedImages.end())
        return;
    // The cached group goes first: a later image could get the same handle value and would then be
    // drawn with the old group.
    invalidateGuiBindGroup(std::uint64_t(reinterpret_cast<std::uintptr_t>(view)));
    Texture2D image = *found;
    g.uploadedImages.erase(found);
    // Destruction is deferred, because draws recorded this frame may still refer to the image.
    deferDestroyTexture2D(image);
}

// Call this whenever the image behind a lasting identifier is replaced; the next draw that uses
// the identifier then builds a group on the new view.
void invalidateGuiBindGroup(std::uint64_t identifier) {
    GuiRenderer& r = renderer();
    const auto found = r.bindGroups.find(identifier);
    if (found == r.bindGroups.end())
        return;
    releaseHandle(found->second);
    r.bindGroups.erase(found);
}

// Turns an identifier into a view by comparing it with known ones: first the key addresses of the
// scene image and the viewport copies, then the dummy and the uploaded images. Zero and unknown
// numbers give null.
QvGpuTextureView resolveGuiTexture(std::uint64_t identifier) {
    const State& g = state();
    if (identifier == 0)
        return nullptr;
    if (identifier == keyAddress(g.sceneImageKey))
        return g.sceneImage.view;
    for (const auto& [viewport, copy] : g.sceneCopies)
        if (identifier == keyAddress(copy.key))
            return copy.texture.view;
    // Any other identifier must be an image made here: a script can put any number into a draw command, and a
    // number taken as a handle unchecked would be followed into memory that is not a view.
    const auto view = reinterpret_cast<QvGpuTextureView>(static_cast<std::uintptr_t>(identifier));
    if (view == g.dummy.view)
        return view;
    // A linear search, but bindGroupFor comes here only for identifiers it has not cached.
    const bool uploaded = std::any_of(g.uploadedImages.begin(), g.uploadedImages.end(),
                                      [&](const Texture2D& image) { return image.view == view; });
    return uploaded ? view : nullptr;
}

// Width and height are written only on success, so the caller's starting values survive a missing
// or undecodable sheet.
QvGpuTextureView decodeAndUploadResourceImage(const char* name, float& width, float& height) {
    const std::string_view file = name != nullptr ? name : "";
    std::string_view raw;
    try {
        const auto* resources = QvGlobals->ctx().find<QvResource>();
        // Thrown to be caught just below, so a missing resource index takes the same path as an
        // exception from the lookup.
        if (resources == nullptr)
            throw std::runtime_error("Embedded resource not found: " + std::string(file));
        raw = resources->findResource(file).getRaw(file);
    } catch (const std::exception& e) {
        // A missing sheet must not end the frame: the dummy image stands in for it.
        logger().warn("WebGPU: {}", e.what());
        return nullptr;
    }
    if (raw.empty())
        return nullptr;
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file contains, which matches the upload format;
    // channels receives the file's own count and is not used.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(raw.data()), int(raw.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        logger().warn("WebGPU: failed to decode image '{}': {}", file, stbi_failure_reason());
        return nullptr;
    }
    // The view need not end in a zero byte, hence the temporary string; it lasts until the call
    // returns.
    QvGpuTextureView view = uploadImage(pixels, std::uint32_t(w), std::uint32_t(h), std::string(file).c_str());
    stbi_image_free(pixels);
    if (view != nullptr) {
        width = float(w);
        height = float(h);
    }
    return view;
}

void installIconAtlases(QvGpuTextureView view96, float width96, float height96, QvGpuTextureView view192,
                        float width192, float height192) {
    State& g = state();
    auto& backend = QvGlobals->ctx().emplace<_QvTextures>();
    auto& textures = QvGlobals->ctx().emplace<Util2D::Textures>();
    const std::array<std::pair<QvGpuTextureView, std::array<float, 2>>, 2> sheets{
        std::pair{view96, std::array{width96, height96}}, std::pair{view192, std::array{width192, height192}}};
    _QvTextureAtlas* records[2]{&backend.Icon1x, &backend.Icon2x};
    for (std::size_t i = 0; i < 2; ++i) {
        // A missing sheet gets the dummy view, so icon draws still resolve to an image; the
        // recorded sizes are then left as they were.
        const QvGpuTextureView view = sheets[i].first != nullptr ? sheets[i].first : g.dummy.view;
        Util2D::TextureAtlas& atlas = textures.atlases[i];
        // The same handle value as the texture identifier in draw commands, stored as a number for
        // one record and as the view itself for the other.
        records[i]->handle = std::uint64_t(reinterpret_cast<std::uintptr_t>(view));
        atlas.texture = view;
        if (sheets[i].first == nullptr)
            continue;
        records[i]->size = {sheets[i].second[0], sheets[i].second[1]};
        atlas.width = sheets[i].second[0];
        atlas.height = sheets[i].second[1];
    }
}

// Publishes the entry points as one table; registering again replaces the table instead of adding
// a second.
void registerGuiRenderer() {
    QvGuiRendererCalls calls;
    calls.newFrame = &imguiNewFrame;
    calls.renderMain = &renderMainOfCurrentFrame;
    calls.present = &imguiPresent;
    calls.shutdown = &imguiShutdown;
    calls.uploadImageRGBA8 = &uploadForInterface;
    calls.releaseImage = &releaseForInterface;
    calls.renderExtraDrawList = &imguiRenderExtraDrawList;
    calls.isSwapPassOpen = &isSwapPassOpen;
    calls.closeSwapPass = &closeSwapPass;
    calls.reopenSwapPass = &reopenSwapPass;
    calls.effectRenderDrawList = &imguiEffectRenderDrawListToColorA;
    calls.effectGaussianBlur = &imguiEffectApplyGaussianBlur;
    calls.effectColorise = &imguiEffectApplyColorise;
    calls.effectDropShadow = &imguiEffectApplyDropShadow;
    calls.effectComposite = &imguiEffectCompositeColorAToSwap;
    QvGlobals->ctx().insert_or_assign<QvGuiRendererCalls>(calls);
}

// The table goes first, so the 2D layer finds no calls to objects that are about to be released.
void unregisterGuiRenderer() {
    QvGlobals->ctx().erase<QvGuiRendererCalls>();
    releaseObjects();
}

} // namespace Quorvel::Renderer3D::WebGPU
