// The texture table of the GPU backend.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct _QvTextures {
    std::unordered_map<std::string, std::uint64_t> textures;
};
