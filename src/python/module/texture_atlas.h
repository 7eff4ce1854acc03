// The texture-atlas record that scripts read and write through the Python module.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct _QvTextureAtlas {
    std::unordered_map<std::string, std::uint32_t> regions;
};
