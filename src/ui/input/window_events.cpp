/*
 * Delivers window events to listeners and keeps the GUI supplied with input while a script runs.
 * Delivery and the script frame both do nothing until the QvContext record exists. Modifier flags
 * are worked out separately, before an event is emitted.
 */
#include "ui/input/window_events.h"

#include "foundation/graph/graph_context.h"
#include "foundation/registry/globals.h"
#include "scene/context.h"
#include "ui/gui_frame_checks.h"

#include <quorvel/input_events.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <cstdint>

namespace Quorvel::KeyboardInput {

namespace {

bool started() {
    return QvGlobals->ctx().find<QvContext>() != nullptr;
}

// Clears the bit even when a listener throws, so that an escaped error does not leave the core "handling".
struct HandlingEvent {
    HandlingEvent() { Scene::setContextState(kHandlingEvent); }
    ~HandlingEvent() { Scene::unsetContextState(kHandlingEvent); }
};

} // namespace

void emitWindowEvent(const QvWindowEvent& event) {
    if (!started())
        return;
    // Listeners get an object of their own, so whatever they change does not reach the caller's
    // event.
    QvWindowEvent copy = event;
    HandlingEvent handling;
    GraphContext::trigger(copy);
}

bool macBehaviour() {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().ConfigMacOSXBehaviors;
}

void applyModifiers(QvWindowEvent& event, std::int32_t modifiers) {
    const bool mac = macBehaviour();
    event.shift = (modifiers & kModifierShift) != 0;
    event.alt = (modifiers & kModifierAlt) != 0;
    // With the macOS behaviour on, the Super bit sets ctrl and the Control bit sets super.
    event.ctrl = (modifiers & (mac ? kModifierSuper : kModifierControl)) != 0;
    event.super = (modifiers & (mac ? kModifierControl : kModifierSuper)) != 0;
}

void scriptFrame() {
    if (!started() || (Scene::getContextState() & static_cast<std::uint32_t>(kExecutingScript)) == 0)
        return;
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    ImGuiContext& g = *context;
    // A draw hook that injects input runs inside an open frame, which the library would refuse.
    if (g.WithinFrameScope || (g.FrameCount > 0 && g.FrameCountEnded != g.FrameCount))
        return;
    ImGuiIO& io = g.IO;
    if (!GuiFrameChecks::frameStartFault(g).empty())
        return;
    // NewFrame asserts that the atlas is built. The id 1 is set only when there is none, so a real
    // texture's id is not replaced.
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        if (io.Fonts->TexID == nullptr)
            io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    }
    // NewFrame takes in the pending input and EndFrame clears the wheel and typed characters.
    // Without Render, no draw data is produced.
    ImGui::NewFrame();
    ImGui::EndFrame();
}

} // namespace Quorvel::KeyboardInput
