/*
 * Keeps the four storage buffers for raytraced shadows in the shared state: scene nodes, mesh
 * nodes, instances and triangles. prepareShadowBvhSbos fetches the ray tracer's arrays, checks
 * them against the device limit, sizes the buffers and uploads what is needed. The ensure
 * functions also run without data, because the scene's bind group needs all four buffers to exist.
 * The flags set here for empty or oversized data are what the camera block reads to switch shadows
 * off.
 */
#include "render/webgpu/shadow_buffers.h"

#include "foundation/logging.h"
#include "render/raytracing.h"
#include "render/render_backend.h"
#include "render/shadow_setup.h"
#include "render/webgpu/webgpu_state.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kMinimumRecords = 64;

ShadowUploads sUploads;

// Makes a new buffer when the present one is missing or too small. A count of 0 gives 64 records,
// which at 32 bytes is 2048 bytes, and a count of 100 gives exactly 100. The old contents are not
// copied, so the caller has to upload again when this returns true.
bool ensureCapacity(QvGpuBuffer& buffer, std::uint64_t& capacity, std::uint64_t count, std::uint64_t recordBytes,
                    const char* label) {
    if (buffer != nullptr && capacity >= count)
        return false;
    State& g = state();
    releaseHandle(buffer);
    // Remains 0 after a failed creation, so the next call makes another attempt.
    capacity = 0;
    const std::uint64_t records = std::max(count, kMinimumRecords);
    buffer = createBufferWithData(QvGpuBufferUsage_Storage, nullptr, records * recordBytes, label);
    if (buffer != nullptr)
        capacity = records;
    // Both bind groups refer to the replaced buffer. The shadow group is released at once, the
    // scene group is exchanged by ScenePass when it sees the flag.
    g.sceneBindGroupDirty = true;
    g.shadowBindGroupDirty = true;
    releaseHandle(g.shadowBindGroup);
    return true;
}

bool uploadAlways() {
    // Read once, at the first call; a change of the variable while the program runs has no effect.
    static const bool always = shadowUploadAlwaysFrom(std::getenv("QUORVEL_SHADOW_UPLOAD_ALWAYS"));
    return always;
}

template <class T> std::uint64_t byteSize(const std::vector<T>& records) {
    return std::uint64_t(records.size()) * sizeof(T);
}

template <class T> bool upload(QvGpuBuffer buffer, const std::vector<T>& records) {
    // False means nothing was sent, and a buffer that exists keeps its earlier contents.
    if (records.empty() || buffer == nullptr)
        return false;
    QvGpuQueueWriteBuffer(state().queue, buffer, 0, records.data(), byteSize(records));
    return true;
}

} // namespace

bool ensureShadowSceneBvhCapacity(std::uint64_t count) {
    State& g = state();
    return ensureCapacity(g.shadowSceneNodes, g.shadowSceneNodeCapacity, count, 32, "ShadowSceneBvhSBO");
}

bool ensureShadowMeshBvhCapacity(std::uint64_t count) {
    State& g = state();
    return ensureCapacity(g.shadowMeshNodes, g.shadowMeshNodeCapacity, count, 32, "ShadowMeshBvhSBO");
}

bool ensureShadowPrimInstCapacity(std::uint64_t count) {
    State& g = state();
    return ensureCapacity(g.shadowInstances, g.shadowInstanceCapacity, count, 80, "ShadowPrimInstSBO");
}

bool ensureShadowTriCapacity(std::uint64_t count) {
    State& g = state();
    return ensureCapacity(g.shadowTriangles, g.shadowTriangleCapacity, count, 48, "ShadowTriSBO");
}

// A count of 0 leaves existing buffers as they are and creates the missing ones at the minimum
// size.
void ensureShadowBuffersExist() {
    ensureShadowSceneBvhCapacity(0);
    ensureShadowMeshBvhCapacity(0);
    ensureShadowPrimInstCapacity(0);
    ensureShadowTriCapacity(0);
}

bool shadowUploadAlwaysFrom(const char* value) {
    // Looks at the first character alone: "1" and "10" switch it on, "true", "0" and an unset
    // variable do not.
    return value != nullptr && value[0] == '1';
}

const ShadowUploads& lastShadowUploads() {
    return sUploads;
}

void prepareShadowBvhSbos() {
    State& g = state();
    // Reset before the early returns, so lastShadowUploads reports this call and not an older one.
    sUploads = {};
    if (g.device == nullptr)
        return;
    if (Backend::getFrameContext().drawShadows == 0) {
        ensureShadowBuffersExist();
        return;
    }
    Backend::prepareRaytracing();
    const auto& sceneNodes = Raytracing::GetSceneGpuBvhNodes();
    const auto& meshNodes = Raytracing::GetMeshGpuBvhNodes();
    const auto& instances = Raytracing::GetGpuEntityInstances();
    const auto& triangles = Raytracing::GetTriangleData();
    // Without scene nodes or instances there is nothing to trace, and writeCamera then sends a
    // shadow count of 0.
    g.shadowDataEmpty = sceneNodes.empty() || instances.empty();
    // The arrays live in separate buffers, so the largest one is compared with the limit and not
    // their sum. The smaller of the two limits counts because a buffer is bound over its full
    // size.
    const std::uint64_t largest =
        std::max({byteSize(sceneNodes), byteSize(meshNodes), byteSize(instances), byteSize(triangles)});
    const std::uint64_t limit = std::min(g.maxBufferSize, g.maxStorageBufferBindingSize);
    if (largest > limit) {
        // Warns when the data first passes the limit, not on every frame; the flag is cleared once
        // the data fits, so a later excess is reported again.
        if (!g.shadowDataOverLimit)
            _QvWarning() << "WebGPU: raytraced-shadow data (" << triangles.size() << " triangles, largest buffer "
                         << largest << " bytes) exceeds the device's "
                         << "storage-buffer limit of " << limit << " bytes; shadows are disabled until the "
                         << "scene shrinks."
                         << "\n";
        g.shadowDataOverLimit = true;
        ensureShadowBuffersExist();
        return;
    }
    g.shadowDataOverLimit = false;
    ensureShadowSceneBvhCapacity(sceneNodes.size());
    const bool meshNodesNew = ensureShadowMeshBvhCapacity(meshNodes.size());
    ensureShadowPrimInstCapacity(instances.size());
    const bool trianglesNew = ensureShadowTriCapacity(triangles.size());
    // Scene nodes and instances are sent on every call that gets here, while mesh nodes and
    // triangles wait for a new version.
    sUploads.sceneNodes = upload(g.shadowSceneNodes, sceneNodes);
    sUploads.instances = upload(g.shadowInstances, instances);
    const std::int64_t version = std::int64_t(Raytracing::GetFlatMeshBvhNodesVersion());
    const bool changed = uploadAlways() || version != g.uploadedMeshBvhVersion;
    // A replaced buffer starts without the old data, so it has to be filled even when the version
    // is unchanged.
    if (changed || meshNodesNew)
        sUploads.meshNodes = upload(g.shadowMeshNodes, meshNodes);
    if (changed || trianglesNew)
        sUploads.triangles = upload(g.shadowTriangles, triangles);
    g.uploadedMeshBvhVersion = version;
}

void destroyRaytracingBuffers() {
    State& g = state();
    releaseHandle(g.shadowBindGroup);
    releaseHandle(g.shadowTriangles);
    releaseHandle(g.shadowInstances);
    releaseHandle(g.shadowMeshNodes);
    releaseHandle(g.shadowSceneNodes);
    // The capacities go to 0 together with the buffers, so they do not claim room that is gone.
    g.shadowSceneNodeCapacity = g.shadowMeshNodeCapacity = g.shadowInstanceCapacity = g.shadowTriangleCapacity = 0;
    releaseHandle(g.sceneVertexBuffer);
    releaseHandle(g.sceneIndexBuffer);
    g.uploadedMeshBvhVersion = -1;
}

} // namespace Quorvel::Renderer3D::WebGPU
