/*
 * Returns a scene that carries just the frame rate and layer flag of the options, and encodes to
 * an empty byte vector, each call first reporting its own name.
 */
#include "io/fbx/fbx_export.h"

#include "foundation/stand_ins.h"

#include <string_view>

namespace Quorvel::FBX {

namespace {
constexpr std::string_view kPart = "FBX exporter";
} // namespace

FbxScene gather(const QvFBXExportOptions& options) {
    StandIns::reached(kPart, "Quorvel::FBX::gather");
    FbxScene scene;
    scene.fps = options.fps;
    scene.writeToLayer = options.writeToLayer;
    return scene;
}

std::vector<std::uint8_t> encode(const FbxScene&) {
    StandIns::reached(kPart, "Quorvel::FBX::encode");
    return {};
}

} // namespace Quorvel::FBX
