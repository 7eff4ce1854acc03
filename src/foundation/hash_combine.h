// Folding a value into a 64-bit hash with the 64-bit golden-ratio constant, as the revisions of clips, tracks,
// animation and gravity do: a revision only has to stay the same while its inputs do, within one process.
#pragma once

#include <cstdint>

namespace Quorvel {

constexpr std::uint64_t hashCombine(std::uint64_t seed, std::uint64_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace Quorvel
