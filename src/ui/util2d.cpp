/*
 * Converts interface sizes, vectors and colours for the GUI library, finds and pushes fonts by
 * name, and shortens entity names for display. The px overloads read the scale at each call, so a
 * result kept across a change of scale goes stale. The font calls look up the font table in the
 * registry context each time and pair slot i with kFontNames[i], so the two must keep the same
 * order.
 */
#include "ui/util2d.h"

#include "foundation/registry/globals.h"
#include "scene/name_cache.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

namespace Quorvel::Util2D {

namespace {

// 1 without a GUI context: sizes are then taken as they are.
float interfaceScale() {
    return ImGui::GetCurrentContext() != nullptr ? ImGui::GetIO().FontGlobalScale : 1.0f;
}

const Fonts* fontTable() {
    return QvGlobals != nullptr ? QvGlobals->ctx().find<Fonts>() : nullptr;
}

constexpr std::size_t kElidedLength = 30;

} // namespace

// The pixel edges are divided by the image size, so width and height must be non-zero. With offset
// 0, 16-pixel cells and a sheet 256 pixels wide, column 2 spans 32 to 48, which is u 0.125 to
// 0.1875.
std::pair<ImVec2, ImVec2> TextureAtlas::uv(unsigned column, unsigned row) const {
    const float left = offsetX + static_cast<float>(column) * cellWidth;
    const float top = offsetY + static_cast<float>(row) * cellHeight;
    return {ImVec2{left / width, top / height}, ImVec2{(left + cellWidth) / width, (top + cellHeight) / height}};
}

float px(unsigned pixels) {
    return static_cast<float>(pixels) * interfaceScale();
}

float px(int pixels) {
    return static_cast<float>(pixels) * interfaceScale();
}

float px(float pixels) {
    return pixels * interfaceScale();
}

float px(double pixels) {
    return static_cast<float>(pixels * static_cast<double>(interfaceScale()));
}

ImVec2 ToImVec2(const Math::Vector3d& v) {
    return ImVec2{static_cast<float>(v[0]), static_cast<float>(v[1])};
}

ImColor ToImColor(const QvColor& color) {
    return ImColor{color.r, color.g, color.b, color.a};
}

Math::Vector3d ToQvVector(const ImVec2& v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), 0.0};
}

std::string getFont() {
    const Fonts* table = fontTable();
    if (table == nullptr || ImGui::GetCurrentContext() == nullptr)
        return "Unknown";
    const ImFont* current = ImGui::GetFont();
    // The bound is the eight names, not the twelve fonts, because slot indexes both arrays.
    for (std::size_t slot = 0; slot < kFontNames.size(); ++slot) {
        if (table->fonts[slot] != nullptr && table->fonts[slot] == current)
            return std::string(kFontNames[slot]);
    }
    return "Unknown";
}

void pushFont(ImFont* font) {
    ImGui::PushFont(font);
}

bool pushFont(const std::string& name) {
    const Fonts* table = fontTable();
    // The library pushes onto the current window's draw list, which exists only inside a frame.
    if (table == nullptr || ImGui::GetCurrentContext() == nullptr ||
        ImGui::GetCurrentContext()->CurrentWindow == nullptr)
        return false;
    for (std::size_t slot = 0; slot < kFontNames.size(); ++slot) {
        if (kFontNames[slot] != name)
            continue;
        if (table->fonts[slot] == nullptr)
            return false;
        // The ImFont* argument selects the other overload, so this does not recurse.
        pushFont(table->fonts[slot]);
        return true;
    }
    return false;
}

std::string elidedName(QvEntity entity) {
    const char* name = QvName(entity);
    std::string text = name != nullptr ? name : "";
    if (text.size() <= kElidedLength)
        return text;
    // A 40-byte name loses its first 13 bytes: the dots and the last 27 bytes make exactly 30.
    return "..." + text.substr(text.size() - (kElidedLength - 3));
}

} // namespace Quorvel::Util2D
