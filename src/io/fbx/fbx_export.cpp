#include "io/fbx/fbx_export.h"

namespace Quorvel::FBX {

FbxScene gather(const QvFBXExportOptions& options) {
    FbxScene scene;
    scene.fps = options.fps;
    scene.writeToLayer = options.writeToLayer;
    return scene;
}

std::vector<std::uint8_t> encode(const FbxScene&) {
    return {};
}

} // namespace Quorvel::FBX
