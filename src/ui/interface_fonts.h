// The twelve interface fonts: which embedded file each slot of Util2D::Fonts is loaded from, at which size and with
// which rasteriser settings, and in which order they join the shared atlas (the first one added, InterDisplay
// Regular, is the GUI's default font). Sizes are 15 and 20 interface pixels taken while no GUI context is current.
//
// Finding the files is kept apart from adding them, so that a start-up missing one changes nothing: findFontFiles
// throws std::runtime_error "Embedded resource not found: " + file before any atlas or context is touched. The atlas
// is told the bytes are not its own, so it never frees the embedded resources (this library version keeps a copy of
// them instead). Main thread only.
#pragma once

#include "ui/util2d.h"

#include <array>
#include <string_view>

struct QvResource;

namespace Quorvel::Renderer2D {

// The bytes of each slot's file, in slot order.
using FontFiles = std::array<std::string_view, 12>;

FontFiles findFontFiles(const QvResource& resources);
// Adds the fonts to the atlas in the table's order and stores each in its slot; builds nothing.
void addInterfaceFonts(ImFontAtlas& atlas, const FontFiles& files, Util2D::Fonts& table);

} // namespace Quorvel::Renderer2D
