/*
 * Turns conditions the GUI library asserts on at the start of a frame into readable text, without
 * changing the context. frameStartFault goes through frame time, display size, style and key map
 * and returns at the first failure; its style step is styleFault, which can also look at a single
 * named field.
 */
#include "ui/gui_frame_checks.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <cstring>

namespace Quorvel::GuiFrameChecks {

// The first failure in table order wins. A field name outside the table gives an empty string,
// just as a valid field does.
std::string styleFault(const ImGuiStyle& style, const char* field) {
    const ImGuiDir menuButton = style.WindowMenuButtonPosition;
    const struct {
        const char* name;
        bool valid;
        const char* rule;
    } checks[] = {
        {"Alpha", style.Alpha >= 0.0f && style.Alpha <= 1.0f, "must lie within 0 to 1"},
        {"WindowMinSize", style.WindowMinSize.x >= 1.0f && style.WindowMinSize.y >= 1.0f,
         "must be at least 1 on both axes"},
        {"CurveTessellationTol", style.CurveTessellationTol > 0.0f, "must be above 0"},
        {"CircleTessellationMaxError", style.CircleTessellationMaxError > 0.0f, "must be above 0"},
        {"WindowMenuButtonPosition",
         menuButton == ImGuiDir_None || menuButton == ImGuiDir_Left || menuButton == ImGuiDir_Right,
         "must be ImGuiDir_None, ImGuiDir_Left or ImGuiDir_Right"},
    };
    for (const auto& check : checks)
        if (!check.valid && (field == nullptr || std::strcmp(field, check.name) == 0))
            return std::string("Style.") + check.name + " " + check.rule;
    return {};
}

std::string frameStartFault(const ImGuiContext& context) {
    const ImGuiIO& io = context.IO;
    // The negated comparison refuses NaN as well as zero and negative times.
    if (!(io.DeltaTime > 0.0f))
        return "a positive GetIO().DeltaTime";
    if (!(io.DisplaySize.x >= 0.0f && io.DisplaySize.y >= 0.0f))
        return "a non-negative GetIO().DisplaySize";
    const std::string style = styleFault(context.Style);
    // Only the prefix changes: "Style.Alpha must lie within 0 to 1" ends up as "GetStyle().Alpha
    // must lie within 0 to 1".
    if (!style.empty())
        return "a valid style: GetStyle()." + style.substr(std::strlen("Style."));
    const int keys = IM_ARRAYSIZE(io.KeysDown);
    // An entry of -1 means unmapped; any other value is used as an index into KeysDown.
    for (int key = 0; key < ImGuiKey_COUNT; ++key)
        if (io.KeyMap[key] < -1 || io.KeyMap[key] >= keys)
            return "GetIO().KeyMap[" + std::to_string(key) + "] to be -1 or a key index from 0 to " +
                   std::to_string(keys - 1);
    if ((io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard) != 0 && io.KeyMap[ImGuiKey_Space] == -1)
        return "GetIO().KeyMap[ImGuiKey_Space] mapped while keyboard navigation is on";
    return {};
}

} // namespace Quorvel::GuiFrameChecks
