// The ray-traced shadows' hierarchies on the GPU: the four storage buffers of the state (scene nodes, mesh nodes,
// placed instances, triangles), which only grow, and the per-frame rule of what is uploaded. The scene hierarchy
// and the instances are small and change every frame; the mesh nodes and triangles are written only when their
// version moves, their buffer was made anew, or QUORVEL_SHADOW_UPLOAD_ALWAYS starts with '1'. Data larger than the
// device lets one storage binding hold turns shadows off with one warning until it fits again. Rendering thread
// only.
#pragma once

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

// Each makes sure its buffer holds `count` records; a new buffer gets max(count, 64) records and marks the scene and
// shadow bind groups for rebuilding. True when a new buffer was made.
bool ensureShadowSceneBvhCapacity(std::uint64_t count);
bool ensureShadowMeshBvhCapacity(std::uint64_t count);
bool ensureShadowPrimInstCapacity(std::uint64_t count);
bool ensureShadowTriCapacity(std::uint64_t count);

// The four buffers of at least 64 records each, so that the bind groups can always be made.
void ensureShadowBuffersExist();
// Once per frame, after the scene geometry is synced and before the scene instances are prepared.
void prepareShadowBvhSbos();
// The four buffers and the scene vertex and index buffers; the next upload of mesh data is then unconditional.
void destroyRaytracingBuffers();

// Whether the setting's value asks for the mesh data every frame: its first character is '1'.
bool shadowUploadAlwaysFrom(const char* value);

// What the last prepareShadowBvhSbos wrote, for the frame statistics.
struct ShadowUploads {
    bool sceneNodes = false;
    bool instances = false;
    bool meshNodes = false;
    bool triangles = false;
};
const ShadowUploads& lastShadowUploads();

} // namespace Quorvel::Renderer3D::WebGPU
