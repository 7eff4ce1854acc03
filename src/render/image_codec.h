// The pixel work shared by the image outputs and the captures, over stb: in-memory PNG writing, linear resampling
// and the red-blue swap of 4-byte pixels. Buffers are 8 bits a channel, tightly packed rows, top row first; the
// channel count is the layout (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA or BGRA). Any thread; nothing is shared.
#pragma once

#include <cstdint>
#include <vector>

namespace Quorvel::Render {

// False, leaving `png` empty, when the writer fails.
bool writePng(const std::uint8_t* pixels, int width, int height, int channels, std::vector<std::uint8_t>& png);

// Resamples width x height pixels to newWidth x newHeight in linear colour space with clamped edges. alphaChannel
// is the index of the channel that weights the others, or -1 for none. False, leaving `resized` empty, on failure.
bool resizeLinear(const std::uint8_t* pixels, int width, int height, int channels, int alphaChannel, int newWidth,
                  int newHeight, std::vector<std::uint8_t>& resized);

// Turns BGRA pixels into RGBA, or back.
void swapRedBlue(std::vector<std::uint8_t>& pixels);

} // namespace Quorvel::Render
