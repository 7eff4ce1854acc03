/*
 * Registers a callback on a GUI context that copies the second segment count over the first when
 * the first is 0.
 */
#include "ui/circle_segments.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

namespace Quorvel::CircleSegments {

namespace {

void mend(ImGuiContext* context, ImGuiContextHook*) {
    ImDrawListSharedData& data = context->DrawListSharedData;
    if (data.CircleSegmentCounts[0] == 0)
        data.CircleSegmentCounts[0] = data.CircleSegmentCounts[1];
}

} // namespace

void install(ImGuiContext* context) {
    if (context == nullptr)
        return;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_NewFramePost;
    hook.Callback = &mend;
    ImGui::AddContextHook(context, &hook);
    // The hook first fires at the next frame start, so this call covers the table as it stands
    // now.
    mend(context, nullptr);
}

} // namespace Quorvel::CircleSegments
