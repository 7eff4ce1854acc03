/*
 * Keeps two ImGui contexts and their shared font atlas in one process-wide record and carries a
 * GUI frame from its start to being drawn or dropped. init has to succeed first; after that a
 * caller selects a context, begins a frame, draws, and ends it with renderFrame or discardFrame.
 * The frame functions take no context: they act on ImGui's current one and use its
 * WithinFrameScope flag to refuse calls made out of order. GPU steps go through an optional table
 * of function pointers, looked up anew by each function that needs it. destroy takes down the
 * contexts first and the atlas last.
 */
#include "ui/renderer2d.h"

#include "foundation/frame_requests.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "records/core_event_records.h"
#include "records/debug_drawable.h"
#include "records/gui_renderer_records.h"
#include "records/render_records.h"
#include "records/texture_records.h"
#include "records/transform_records.h"
#include "scene/components/name.h"
#include "ui/circle_segments.h"
#include "ui/gui_frame_checks.h"
#include "ui/image_loading.h"
#include "ui/imgui_ext.h"
#include "ui/imgui_impl_quorvel.h"
#include "ui/input/mouse_input.h"
#include "ui/interface_fonts.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>

namespace Quorvel::Renderer2D {

namespace {

// The layer's state for the process, as its start-up leaves it: made by init, cleared by destroy.
struct LayerState {
    ImGuiContext* uiContext{nullptr};
    ImGuiContext* overlayContext{nullptr};
    ImFontAtlas* sharedFontAtlas{nullptr};
    std::uint16_t drawApi{0};
    // destroy leaves this count as it is, so it runs on across a later init.
    std::int32_t sharedAtlasFrame{0};
};

LayerState& layer() {
    static LayerState state;
    return state;
}

bool gpuFrames() {
    return layer().drawApi == kWebGPU;
}

// Null under an API other than kWebGPU or while no table is registered, so callers test the
// pointer first. A single entry of the table may be null as well; call() skips it.
const QvGuiRendererCalls* gpuCalls() {
    return gpuFrames() ? QvGlobals->ctx().find<QvGuiRendererCalls>() : nullptr;
}

void call(void (*step)()) {
    if (step != nullptr)
        step();
}

struct IconGrid {
    float cell;
    float offsetX;
    float offsetY;
    const char* file;
};
// The order is shared with fillIconTables: row 0 fills Icon1x and atlas 0, row 1 fills Icon2x and
// atlas 1. The offsets are stated per sheet because they do not scale with the cell: 21 doubles to
// 42, while 3 becomes 25.
constexpr IconGrid kIconGrids[2]{{21.0f, 3.0f, 8.0f, "icons_96dpi.png"}, {42.0f, 25.0f, 35.0f, "icons_192dpi.png"}};

void fillIconTables() {
    auto& textures = QvGlobals->ctx().emplace<Util2D::Textures>();
    auto& backend = QvGlobals->ctx().emplace<_QvTextures>();
    _QvTextureAtlas* records[2]{&backend.Icon1x, &backend.Icon2x};
    for (int i = 0; i < 2; ++i) {
        const IconGrid& grid = kIconGrids[i];
        Util2D::TextureAtlas& atlas = textures.atlases[static_cast<std::size_t>(i)];
        // The assignment replaces the whole entry, so the cell size and offsets have to be written
        // after it.
        atlas = Util2D::LoadImageGL(grid.file);
        atlas.cellWidth = grid.cell;
        atlas.cellHeight = grid.cell;
        atlas.offsetX = grid.offsetX;
        atlas.offsetY = grid.offsetY;
        _QvTextureAtlas& record = *records[i];
        // One integer carries either kind of texture: the pointer's bits when there is a texture
        // object, otherwise the GL name.
        record.handle = atlas.texture != nullptr ? reinterpret_cast<std::uint64_t>(atlas.texture) : atlas.glTexture;
        record.size = {atlas.width, atlas.height};
        record.cellSize = {grid.cell, grid.cell};
        record.padding = {grid.offsetX, grid.offsetY};
    }
}

// The platform glue's init takes no context and works on the current one. CreateContext leaves an
// already current context in place, so the switch is needed when the second context is made. The
// new context is still current on return.
ImGuiContext* makeContext(ImFontAtlas* atlas) {
    ImGuiContext* context = ImGui::CreateContext(atlas);
    CircleSegments::install(context);
    ImGui::SetCurrentContext(context);
    ImGui_ImplQuorvel_Init();
    return context;
}

// The GUI library's recovery messages, collected into one line instead of asserting.
void collect(void* userData, const char* format, ...) {
    // userData must point to a std::string. Messages are joined with "; ", and one longer than 255
    // characters is cut off by vsnprintf, which still terminates it.
    auto& text = *static_cast<std::string*>(userData);
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    text += text.empty() ? "" : "; ";
    text += line;
}

void popFontsAbove(int size) {
    while (ImGui::GetCurrentContext()->FontStack.Size > size)
        ImGui::PopFont();
}

// Closes what the frame's drawing left open (windows, pushed fonts, stacks) the way the GUI library's own recovery
// does, so that ending the frame cannot trip its assertions; what was closed is logged.
void closeWhatWasLeftOpen() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    std::string closed;
    // Entry 0 is the fallback window that NewFrame opens and EndFrame closes itself, so it has to
    // stay. With a window and a child inside it left open the size is 3: the child is closed
    // first, then its parent, and the loop stops at 1.
    while (g.CurrentWindowStack.Size > 1) {
        ImGui::ErrorCheckEndWindowRecover(&collect, &closed);
        // Begin recorded the font stack's size for this window; fonts pushed since then must go
        // before End, which asserts that the stacks match.
        popFontsAbove(g.CurrentWindowStack.back().StackSizesOnBegin.SizeOfFontStack);
        const bool child = (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow) != 0;
        // The name is taken before the window is closed, because closing changes CurrentWindow.
        // Child windows need EndChild, as End asserts on them.
        collect(&closed, child ? "missing EndChild() for '%s'" : "missing End() for '%s'", g.CurrentWindow->Name);
        if (child)
            ImGui::EndChild();
        else
            ImGui::End();
    }
    if (g.CurrentWindowStack.Size == 1)
        popFontsAbove(g.CurrentWindowStack.back().StackSizesOnBegin.SizeOfFontStack);
    ImGui::ErrorCheckEndFrameRecover(&collect, &closed);
    if (!closed.empty())
        spdlog::warn("GUI frame ended with calls left open: {}", closed);
}

} // namespace

// Examples: -0.3 gives 1.1, 0.5 gives 0.3, and 1.0 lies in the hidden part and gives 0.2. At
// exactly 0.8 the caret still shows and the result is 0, which is why renderFrame adds a small
// margin.
double caretBlinkDelay(float animationTime) {
    // In single precision, as the GUI library decides the caret's visibility.
    if (animationTime < 0.0f)
        return 0.8 - static_cast<double>(animationTime);
    const float c = std::fmod(animationTime, 1.2f);
    return static_cast<double>(c <= 0.8f ? 0.8f - c : 1.2f - c);
}

QvStatus init(void*) {
    LayerState& state = layer();
    if (state.uiContext != nullptr || state.overlayContext != nullptr)
        return kFailure;
    Renderer2D::FontFiles files{};
    try {
        const auto* resources = QvGlobals->ctx().find<QvResource>();
        if (resources == nullptr)
            throw std::runtime_error("no embedded resources are registered");
        files = findFontFiles(*resources);
        // The sheets are uploaded later by the GPU side; a build without them is refused here, where nothing changed.
        for (const IconGrid& grid : kIconGrids)
            resources->findResource(grid.file);
    } catch (const std::exception& e) {
        spdlog::error("Renderer2D::init: {}", e.what());
        return kFailure;
    }
    // Without a render state the API is 0. It is read once here, so gpuCalls keeps to this choice
    // until the next init.
    const auto* render = QvGlobals->ctx().find<QvRenderStateComponent>();
    state.drawApi = render != nullptr ? static_cast<std::uint16_t>(render->api) : 0;

    if (ImGuiContext* startUp = ImGui::GetCurrentContext()) {
        ImGui::DestroyContext(startUp);
        ImGui::SetCurrentContext(nullptr);
    }
    // The library may free what it allocated itself; 1.86 never frees a shared atlas, so destroy does.
    state.sharedFontAtlas = IM_NEW(ImFontAtlas)();
    auto& fonts = QvGlobals->ctx().emplace<Util2D::Fonts>();
    addInterfaceFonts(*state.sharedFontAtlas, files, fonts);
    // Built here, as no renderer of this library version builds it on demand.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // This call builds the atlas from the fonts added above, so it has to follow them. The pixels
    // belong to the atlas and are not freed here.
    state.sharedFontAtlas->GetTexDataAsRGBA32(&pixels, &width, &height);

    state.uiContext = makeContext(state.sharedFontAtlas);
    state.overlayContext = makeContext(state.sharedFontAtlas);
    ImGui::SetCurrentContext(state.uiContext);

    fillIconTables();
    ImGuiExt::init();
    ImGui::SetCurrentContext(state.uiContext);
    // Triggered last, so that a listener finds both contexts, the fonts and the icon tables in
    // place and the UI context current.
    QvGlobals->ctx().get<Ecs::Dispatcher>().trigger(QvRendererInitialisedEvent{});
    return kSuccess;
}

void useContext(Context context) {
    ImGui::SetCurrentContext(context == kUI ? layer().uiContext : layer().overlayContext);
}

// The GPU side and the platform glue prepare their part before ImGui::NewFrame, which reads what
// they set. On a failure no ImGui frame is open, so a following renderFrame returns kFailure too.
QvStatus beginDrawable() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || context->WithinFrameScope)
        return kFailure;
    if (const QvGuiRendererCalls* calls = gpuCalls())
        call(calls->newFrame);
    ImGui_ImplQuorvel_NewFrame();
    const std::string missing = GuiFrameChecks::frameStartFault(*context);
    if (!missing.empty() || !context->IO.Fonts->IsBuilt()) {
        spdlog::error("Renderer2D::beginDrawable: the GUI frame needs {}",
                      missing.empty() ? std::string("a built font atlas") : missing);
        return kFailure;
    }
    // Both contexts share the atlas, so its frame count is the layer's own over both.
    ++layer().sharedAtlasFrame;
    ImGui::NewFrame();
    MouseInput::resetCursor();
    return kSuccess;
}

QvStatus renderFrame() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->WithinFrameScope)
        return kFailure;
    // A blinking caret changes without input, so a frame is requested for just after its next
    // change. This applies while the text field is the active item and blinking is configured.
    const ImGuiInputTextState& text = context->InputTextState;
    if (context->IO.ConfigInputTextCursorBlink && text.ID != 0 && text.ID == context->ActiveId)
        FrameRequests::requestIn(caretBlinkDelay(text.CursorAnim) + 0.01, "text cursor");
    // Has to come before Render, which ends the frame itself and would meet the open windows.
    closeWhatWasLeftOpen();
    ImGui::Render();
    const QvGuiRendererCalls* calls = gpuCalls();
    if (calls != nullptr)
        call(calls->renderMain);
    // Drawn between the main pass and present so that these lists belong to the same presented
    // image. They are handled even without GPU calls.
    ImGuiExt::RenderPendingDrawLists();
    if (calls != nullptr)
        call(calls->present);
    return kSuccess;
}

QvStatus discardFrame() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->WithinFrameScope)
        return kFailure;
    closeWhatWasLeftOpen();
    // EndFrame closes the frame scope without building draw data, which Render would do.
    ImGui::EndFrame();
    return kSuccess;
}

QvStatus endDrawable() {
    return kSuccess;
}

QvStatus destroy() {
    LayerState& state = layer();
    if (state.uiContext == nullptr && state.overlayContext == nullptr)
        return kFailure;
    const QvGuiRendererCalls* calls = gpuCalls();
    // The shutdown steps act on the current context, so each one is selected in turn, GPU side
    // before platform glue. Both contexts are still alive during this loop.
    for (ImGuiContext* context : {state.uiContext, state.overlayContext}) {
        if (context == nullptr)
            continue;
        ImGui::SetCurrentContext(context);
        if (calls != nullptr)
            call(calls->shutdown);
        ImGui_ImplQuorvel_Shutdown();
    }
    ImGuiExt::destroy();
    // With no context current, later begin, render and discard calls return kFailure instead of
    // reading a destroyed one.
    ImGui::SetCurrentContext(nullptr);
    for (ImGuiContext* context : {state.uiContext, state.overlayContext})
        if (context != nullptr)
            ImGui::DestroyContext(context);
    // Freed after the contexts, which refer to it; IM_DELETE matches the IM_NEW in init.
    IM_DELETE(state.sharedFontAtlas);
    // Null pointers let init run again and make a second destroy return kFailure.
    state.uiContext = nullptr;
    state.overlayContext = nullptr;
    state.sharedFontAtlas = nullptr;
    return kSuccess;
}

QvStatus renderTest() {
    // Outside a frame the library would end the process on the window's Begin.
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->WithinFrameScope)
        return kFailure;
    const auto* render = QvGlobals->ctx().find<QvRenderStateComponent>();
    const float width = render != nullptr ? static_cast<float>(render->windowWidth) : 0.0f;
    const float height = render != nullptr ? static_cast<float>(render->windowHeight) : 0.0f;
    // A copy of the first matching entity's x scale, cut to an integer, or 0 without one. Moving
    // the slider changes the copy and not the entity.
    int value = 0;
    for (const QvEntity entity : QvRegistry.view<QvDebugDrawableComponent, QvScaleComponent, QvNameComponent>()) {
        value = static_cast<int>(QvRegistry.get<QvScaleComponent>(entity).absolute[0]);
        break;
    }
    ImGui::SetNextWindowSize(ImVec2{320.0f, 200.0f});
    ImGui::Begin("Test Window");
    // The centre is in display coordinates, (400, 300) for a 1200 by 900 window, but the list
    // clips to the test window, so the circle shows where that window covers it.
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2{width / 3.0f, height / 3.0f}, 30.0f,
                                                ImColor{0.6f, 0.8f, 0.2f, 1.0f});
    ImGui::SliderInt("Test Item Scale", &value, 0, 100, "%d");
    ImGui::Text("Current value: %d", value);
    ImGui::End();
    return kSuccess;
}

ImGuiContext* uiContext() {
    return layer().uiContext;
}

ImGuiContext* overlayContext() {
    return layer().overlayContext;
}

std::int32_t sharedAtlasFrame() {
    return layer().sharedAtlasFrame;
}

} // namespace Quorvel::Renderer2D
