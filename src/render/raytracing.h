// The hierarchies ray-traced shadows walk on the GPU, built on the CPU: one per mesh (over its triangles, in the
// mesh's own space) and one scene hierarchy over the shadow-casting instances of those meshes, flattened into the
// four arrays the shaders read (mesh nodes, triangles, scene nodes, instances). Identifiers come from one counter
// shared by both kinds, starting at 1; 0 names no hierarchy and is the failure result of a build. Failures are
// reported on the debug stream and by the results. Module state lives in the registry context. Main thread only.
#pragma once

#include "records/frame_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Quorvel::Renderer3D::Raytracing {

// Inner node: first is the index of the first of its two adjacent children and count is 0. Leaf: first is the index
// of its first triangle (mesh hierarchy) or instance (scene hierarchy) and count 1 to 8.
struct BvhNode {
    Math::Vector3f min{0.0f, 0.0f, 0.0f};
    std::uint32_t first{0};
    Math::Vector3f max{0.0f, 0.0f, 0.0f};
    std::uint32_t count{0};
};
static_assert(sizeof(BvhNode) == 32 && offsetof(BvhNode, first) == 12 && offsetof(BvhNode, max) == 16 &&
              offsetof(BvhNode, count) == 28);

// A triangle p0, p1, p2 as the ray test reads it: e1 = p0 - p1, e2 = p2 - p0 and the unnormalised n = e1 x e2.
struct TriangleRT {
    Math::Vector3f p0{0.0f, 0.0f, 0.0f};
    Math::Vector3f e1{0.0f, 0.0f, 0.0f};
    Math::Vector3f e2{0.0f, 0.0f, 0.0f};
    Math::Vector3f n{0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(TriangleRT) == 48 && offsetof(TriangleRT, e1) == 12 && offsetof(TriangleRT, e2) == 24 &&
              offsetof(TriangleRT, n) == 36);

// One placed mesh hierarchy: the inverse of its model matrix and the index of the mesh's root in the flat nodes.
struct GpuPrimitiveInstance {
    Math::Matrix4<float> inverseModel;
    std::uint32_t meshRootNode{0};
    std::uint32_t padding[3]{0, 0, 0};
};
static_assert(sizeof(GpuPrimitiveInstance) == 80 && offsetof(GpuPrimitiveInstance, meshRootNode) == 64);

// One shadow-casting instance as the frame preparation hands it in.
struct PrimitiveInstance {
    std::uint64_t meshBvhId{0};
    Math::Vector3f min{0.0f, 0.0f, 0.0f};
    Math::Vector3f max{0.0f, 0.0f, 0.0f};
    // The middle of the bounds.
    Math::Vector3f centre{0.0f, 0.0f, 0.0f};
    Math::Matrix4<float> model;
};

struct MeshBvh {
    // Root at 0, indices local to the mesh.
    std::vector<BvhNode> nodes;
    // In the order the leaves reference them.
    std::vector<TriangleRT> triangles;
};

struct SceneBvh {
    std::vector<PrimitiveInstance> instances;
    std::vector<BvhNode> nodes;
};

std::uint64_t GetNextUniqueID();
// A new mesh id, or 0 (leaving no entry) when the index count is 0 or not a multiple of 3, an index names a vertex
// past the end, or the build fails. The first three floats of a vertex are its position.
std::uint64_t CreateMeshBvhFromVertexData(const std::vector<Vertex>& vertices,
                                          const std::vector<std::uint32_t>& indices);
bool MeshBvhExists(std::uint64_t id);
bool SceneBvhExists(std::uint64_t id);
// An empty record is inserted under an id that has none.
MeshBvh& GetMeshBvhById(std::uint64_t id);
SceneBvh& GetSceneBvhById(std::uint64_t id);
// Marks the flat mesh arrays dirty; nothing for an unknown id.
void DestroyMeshBvh(std::uint64_t id);
// Empties the two scene arrays; nothing for an unknown id.
void DestroySceneBvh(std::uint64_t id);
std::uint64_t CreateNewSceneBvh();
// Rebuilds the scene hierarchy over the instances and the two scene arrays from it. When an instance names a mesh
// that has not been flattened (or the walk fails), both scene arrays are left empty: no shadows rather than
// instance indices past the instance array.
void UpdateSceneBvh(std::uint64_t id, const std::vector<PrimitiveInstance>& instances);
// Every mesh hierarchy into the flat node and triangle arrays, in id order, with their root indices.
void FlatternMeshBvhNodes();
bool FlatMeshBvhNodesAreDirty();
// Increases whenever the flat mesh arrays are rebuilt or dropped.
std::uint64_t GetFlatMeshBvhNodesVersion();
// The index of the mesh's root in the flat node array, as of the last flattening.
const std::map<std::uint64_t, std::uint32_t>& GetMeshBvhRootNodeOffsets();
const std::vector<BvhNode>& GetMeshGpuBvhNodes();
const std::vector<TriangleRT>& GetTriangleData();
const std::vector<BvhNode>& GetSceneGpuBvhNodes();
const std::vector<GpuPrimitiveInstance>& GetGpuEntityInstances();
// Drops every hierarchy and array, bumps the version and starts the ids at 1 again.
void Destroy();

// 64 rows of 64 texels, two channels per texel side by side, row-major; every value is k / 255 and each k from 0 to
// 255 occurs 16 times per channel.
const std::vector<float>& Get64x64BlueNoise();
// The same texels as bytes k.
const std::vector<std::uint8_t>& Get64x64BlueNoiseU8();

} // namespace Quorvel::Renderer3D::Raytracing
