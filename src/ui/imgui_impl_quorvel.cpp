/*
 * Connects the GUI library to window size, time and clipboard. Init hangs a BackendRecord on the
 * current context, and each new frame reads and restarts that record's stopwatch to set the frame
 * time. The idle counter and the clipboard text are shared by all contexts; each record remembers
 * the counter value it last saw, so one idle report reaches every context.
 */
#include "ui/imgui_impl_quorvel.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "records/render_records.h"
#include "scene/host/host.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <string>

namespace {

struct BackendRecord {
    Quorvel::Stopwatch stopwatch;
    int idleSeen{0};
};

int gIdle = 0;
std::string gImGuiClipboardText;

// Null without a current context, and also before Init and after Shutdown, when the user data is
// not set.
BackendRecord* record() {
    if (ImGui::GetCurrentContext() == nullptr)
        return nullptr;
    return static_cast<BackendRecord*>(ImGui::GetIO().BackendPlatformUserData);
}

} // namespace

bool ImGui_ImplQuorvel_Init() {
    ImGuiIO& io = ImGui::GetIO();
    auto* backend = IM_NEW(BackendRecord)();
    io.BackendPlatformUserData = backend;
    io.BackendPlatformName = "imgui_impl_quorvel";
    io.GetClipboardTextFn = &ImGui_ImplQuorvel_GetClipboardText;
    io.SetClipboardTextFn = &ImGui_ImplQuorvel_SetClipboardText;
    io.ClipboardUserData = nullptr;
    io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    // A null file name stops the library from loading and saving window settings on disk.
    io.IniFilename = nullptr;
    io.WantCaptureMouse = false;
    io.WantCaptureKeyboard = false;
    io.MouseDoubleClickTime = 0.2f;
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowBorderSize = 0.0f;
    style.ChildBorderSize = 0.0f;
    style.PopupBorderSize = 0.0f;
    style.FrameBorderSize = 0.0f;
    return true;
}

void Quorvel::GuiPlatform::newFrame(float dt) {
    BackendRecord* backend = record();
    if (backend == nullptr)
        return;
    ImGuiIO& io = ImGui::GetIO();
    if (QvGlobals != nullptr) {
        if (const auto* render = QvGlobals->ctx().find<QvRenderStateComponent>())
            io.DisplaySize = ImVec2{static_cast<float>(render->windowWidth), static_cast<float>(render->windowHeight)};
    }
    // Restarted here and not in the caller, so a step with a given time also begins a new
    // measurement.
    backend->stopwatch.restart();
    io.DeltaTime = dt;
    // Several idle reports between two frames count as one, since only a difference matters.
    if (gIdle == backend->idleSeen)
        return;
    backend->idleSeen = gIdle;
    double refreshRate = 0.0;
    if (QvGlobals != nullptr) {
        if (const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>())
            refreshRate = application->refreshRate;
    }
    const float cap = refreshRate > 0.0 ? static_cast<float>(1.0 / refreshRate) : 1.0f / 60.0f;
    // With a refresh rate of 60 and dt = 5, DeltaTime becomes about 0.0167 and the clock is
    // advanced by the other 4.9833. The library adds DeltaTime itself during the frame, which
    // brings the total back to 5; the cursor timer works the same way.
    if (dt > cap) {
        io.DeltaTime = cap;
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.Time += static_cast<double>(dt - cap);
        // An ID of 0 means no text field has set up the input state.
        if (g.InputTextState.ID != 0)
            g.InputTextState.CursorAnim += dt - cap;
    }
}

void ImGui_ImplQuorvel_NewFrame() {
    BackendRecord* backend = record();
    if (backend == nullptr)
        return;
    Quorvel::GuiPlatform::newFrame(static_cast<float>(backend->stopwatch.s()));
}

void ImGui_ImplQuorvel_SkipIdleTime() {
    ++gIdle;
}

void ImGui_ImplQuorvel_Shutdown() {
    // Fetched before the user data is cleared, because record() finds the backend through it.
    BackendRecord* backend = record();
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = nullptr;
    io.BackendPlatformUserData = nullptr;
    io.GetClipboardTextFn = nullptr;
    io.SetClipboardTextFn = nullptr;
    io.ClipboardUserData = nullptr;
    IM_DELETE(backend);
}

const char* ImGui_ImplQuorvel_GetClipboardText(void*) {
    if (Quorvel::Host::Interface* host = Quorvel::Host::getInterface())
        gImGuiClipboardText = host->getClipboardText();
    else
        gImGuiClipboardText.clear();
    // The library gets a bare pointer, so the text lives in a global; the pointer holds until the
    // next read.
    return gImGuiClipboardText.c_str();
}

void ImGui_ImplQuorvel_SetClipboardText(void*, const char* text) {
    if (Quorvel::Host::Interface* host = Quorvel::Host::getInterface())
        host->setClipboardText(text != nullptr ? text : "");
}
