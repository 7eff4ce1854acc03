// In-memory PNG writing over stb_image_write: 8 bits a channel, the channel count as the colour type (1 grey,
// 2 grey and alpha, 3 RGB, 4 RGBA), tightly packed rows, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace Quorvel::Render {

// False, leaving `png` empty, when the writer fails.
bool writePng(const std::uint8_t* pixels, int width, int height, int channels, std::vector<std::uint8_t>& png);

} // namespace Quorvel::Render
