// Binary FBX export in two stages: gather reads the live scene into an export scene, encode turns that into the
// bytes of an FBX 7400 document. The export scene lives for one export and owns all its records.
//
// Stand-in until the FBX exporter arrives: the export scene carries only its settings, gathering collects no joints,
// meshes or materials, and encoding produces no bytes, which is what a failed export returns. Main thread only.
#pragma once

#include <quorvel/fbx_options.h>

#include <cstdint>
#include <vector>

namespace Quorvel::FBX {

struct FbxScene {
    double fps{24.0};
    bool writeToLayer{true};
};

// Reads the registry and the host; changes nothing in the scene.
FbxScene gather(const QvFBXExportOptions& options);
std::vector<std::uint8_t> encode(const FbxScene& scene);

} // namespace Quorvel::FBX
