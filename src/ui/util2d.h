// What every part of the 2D layer needs: interface pixel sizes (px), the conversions between the maths values and
// the GUI library's, the twelve interface fonts by name, the icon atlases, and the entity names shortened for
// display. The font and texture tables are registry-context values that the 2D layer's start-up fills.
//
// px scales by the one interface scale, the current GUI context's global font scale (1 without a context). The font
// calls answer "Unknown" and refuse every name while the font table does not exist. Main thread only.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <imgui/imgui.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace Quorvel::Util2D {

// A GPU image, optionally divided into a grid of equal cells (an icon sheet). Holds no ownership: the texture is the
// GPU backend's. The loaders fill texture, width and height; whoever uses the image as an atlas sets the grid.
struct TextureAtlas {
    // Always 0: there is no GL path.
    unsigned glTexture{0};
    void* texture{nullptr};
    float width{0.0f};
    float height{0.0f};
    float cellWidth{0.0f};
    float cellHeight{0.0f};
    float offsetX{0.0f};
    float offsetY{0.0f};

    // The texture coordinates of the cell's top-left and bottom-right corners.
    std::pair<ImVec2, ImVec2> uv(unsigned column, unsigned row) const;
};

// The two icon sheets: 96 dpi first, then 192 dpi.
struct Textures {
    std::array<TextureAtlas, 2> atlases{};
};

// The interface fonts in slot order; slots 0 to 7 have the names of kFontNames.
struct Fonts {
    std::array<ImFont*, 12> fonts{};
};

inline constexpr std::array<std::string_view, 8> kFontNames{"OpenSans",          "OpenSansLarge", "OpenSansBold",
                                                            "OpenSansBoldLarge", "RudaBold",      "KarlaRegular",
                                                            "KarlaBold",         "SourceCodePro"};

float px(unsigned pixels);
float px(int pixels);
float px(float pixels);
// Multiplied in double precision, then narrowed.
float px(double pixels);

// x and y narrowed, z dropped.
ImVec2 ToImVec2(const Math::Vector3d& v);
ImColor ToImColor(const QvColor& color);
Math::Vector3d ToQvVector(const ImVec2& v);

// The name of the current GUI font among slots 0 to 7, "Unknown" for any other font or without a context.
std::string getFont();
// Pushes the font at the size it was loaded with (a null font at size 0, the library's default font). Needs an open
// GUI frame.
void pushFont(ImFont* font);
// Pushes the named font; false, with nothing pushed, for a name not among slots 0 to 7, a slot still empty or no
// open GUI frame. The caller pops it (ImGui::PopFont).
bool pushFont(const std::string& name);

// The entity's name; one longer than 30 bytes becomes "..." and its last 27 bytes. "" for an entity without a name.
std::string elidedName(QvEntity entity);

} // namespace Quorvel::Util2D
