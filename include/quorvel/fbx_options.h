// What a binary FBX export takes from its caller. A plain record; the defaults export the host's whole playback
// range at 24 frames per second with meshes, materials and animation on a layer of its own.
#pragma once

#include <cstdint>

struct QvFBXExportOptions {
    // -1 means the minimum frame of the host's playback range.
    std::int32_t startFrame{-1};
    // -1 means the maximum frame of the host's playback range.
    std::int32_t endFrame{-1};
    double fps{24.0};
    bool includeMeshes{true};
    bool includeMaterials{true};
    bool includeAnimation{true};
    // Key every frame instead of only the first frame and the clip key frames.
    bool writeEveryFrame{false};
    // The animation on a layer of its own over a static base layer.
    bool writeToLayer{true};
};
