/*
 * Builds bounding volume hierarchies on the CPU and lays them out as flat arrays of nodes,
 * triangles and instances. The order of calls matters: meshes are created first,
 * FlatternMeshBvhNodes then joins them and records where each root lies, and UpdateSceneBvh looks
 * those roots up while it builds the scene level. Creating or destroying a mesh only marks the
 * joined arrays dirty, so they stay as they were until the next flattening. Both builders walk the
 * finished tree to put the leaf contents in order and to point the leaves at them.
 */
#include "render/raytracing.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "render/bvh_builder.h"

#include <algorithm>

namespace {

// The two hierarchy maps are the source, and the vectors and the root mapping are derived from
// them. There is a single pair of scene arrays for all scene ids, so it holds the result of the
// latest UpdateSceneBvh. The maps are ordered by id, which gives the flattening a stable order.
struct QvRaytracingState {
    std::uint64_t uniqueId{1};
    std::map<std::uint64_t, Quorvel::Renderer3D::Raytracing::MeshBvh> meshBvhs;
    std::map<std::uint64_t, Quorvel::Renderer3D::Raytracing::SceneBvh> sceneBvhs;
    std::map<std::uint64_t, std::uint32_t> meshBvhRootNodeOffsetMapping;
    std::vector<Quorvel::Renderer3D::Raytracing::BvhNode> meshBvhsNodes;
    std::vector<Quorvel::Renderer3D::Raytracing::TriangleRT> triangleData;
    std::vector<Quorvel::Renderer3D::Raytracing::BvhNode> sceneBvhsNodes;
    std::vector<Quorvel::Renderer3D::Raytracing::GpuPrimitiveInstance> gpuPrimitiveInstances;
    std::uint64_t flatMeshBvhNodesVersion{0};
    bool flatMeshBvhNodesAreDirty{false};
};

// Relies on emplace returning the existing object on later calls; the state would not persist
// between functions otherwise.
QvRaytracingState& state() {
    return QvGlobals->ctx().emplace<QvRaytracingState>();
}

} // namespace

namespace Quorvel::Renderer3D::Raytracing {

namespace {

// The GPU walk's stack; the build warns when its own walk needs more than one entry less.
constexpr std::size_t kGpuStackSize = 16;

// The braces follow the field order of BvhNode, with first between the two corners. For a leaf,
// first is still a position in the builder's primitiveIds here; the walks below replace it.
BvhNode toGpuNode(const Bvh::BuildNode& node) {
    return {node.min, node.first, node.max, node.count};
}

// The edge signs decide which way the normal points: for (0,0,0), (1,0,0), (0,1,0) the edges are
// (-1,0,0) and (0,1,0), and n is (0,0,-1).
TriangleRT triangleOf(const Math::Vector3f& p0, const Math::Vector3f& p1, const Math::Vector3f& p2) {
    const Math::Vector3f e1 = p0 - p1;
    const Math::Vector3f e2 = p2 - p0;
    return {p0, e1, e2, Math::cross(e1, e2)};
}

} // namespace

std::uint64_t GetNextUniqueID() {
    return state().uniqueId++;
}

std::uint64_t CreateMeshBvhFromVertexData(const std::vector<Vertex>& vertices,
                                          const std::vector<std::uint32_t>& indices) {
    const std::size_t indexCount = indices.size();
    if (indexCount == 0 || indexCount % 3 != 0) {
        _QvDebug() << "BVH::CreateMeshBvhFromVertexData() failed: index count " << indexCount
                   << " must be non-zero and a multiple of 3\n";
        return 0;
    }
    QvRaytracingState& s = state();
    const std::uint64_t id = GetNextUniqueID();
    // The entry exists before the input is checked, so each later failure has to go through fail,
    // which removes it. That leaves this reference dangling, so the function must return at once.
    // The id is used up even then.
    MeshBvh& mesh = s.meshBvhs[id];
    const auto fail = [&] {
        s.meshBvhs.erase(id);
        return std::uint64_t{0};
    };

    const std::size_t triangleCount = indexCount / 3;
    const std::size_t vertexCount = vertices.size();
    std::vector<Math::Vector3f> lo(triangleCount), hi(triangleCount), centres(triangleCount);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            _QvDebug() << "BVH::CreateMeshBvhFromVertexData() failed: " << t << " (v0=" << a << ", v1=" << b
                       << ", v2=" << c << ", vertSize=" << vertexCount << ")\n";
            return fail();
        }
        const Math::Vector3f& p0 = vertices[a].position;
        const Math::Vector3f& p1 = vertices[b].position;
        const Math::Vector3f& p2 = vertices[c].position;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            lo[t][axis] = std::min({p0[axis], p1[axis], p2[axis]});
            hi[t][axis] = std::max({p0[axis], p1[axis], p2[axis]});
        }
        // The mean of the corners, not the middle of the box: for x values 0, 0 and 3 it is 1,
        // where the box middle is 1.5.
        centres[t] = (p0 + p1 + p2) / 3.0f;
    }

    const Bvh::BuildResult built = Bvh::build(lo, hi, centres);
    if (built.nodes.empty()) {
        _QvDebug() << "BVH::CreateMeshBvhFromVertexData() failed: Tarvell BVH build resulted in empty nodes.\n";
        return fail();
    }
    mesh.nodes.reserve(built.nodes.size());
    for (const Bvh::BuildNode& node : built.nodes)
        mesh.nodes.push_back(toGpuNode(node));

    // Triangles in the order of a depth-first walk that visits the second child first, as the GPU walk does.
    mesh.triangles.reserve(triangleCount);
    // An inner node is replaced by its first child with the second pushed on top, so the stack
    // grows by one per level. A root with leaves 1 and 2 turns {0} into {1, 2}; if leaf 2 holds
    // three triangles they take places 0 to 2, and leaf 1 starts at 3.
    std::vector<std::uint32_t> stack{0};
    std::size_t largestStack = stack.size();
    while (!stack.empty()) {
        const std::uint32_t at = stack.back();
        if (at >= mesh.nodes.size()) {
            _QvDebug() << "BVH::CreateMeshBvhFromVertexData() failed: invalid node index encountered during triangle "
                          "data construction.\n";
            return fail();
        }
        BvhNode& node = mesh.nodes[at];
        if (node.count == 0) {
            stack.back() = node.first;
            stack.push_back(node.first + 1);
            largestStack = std::max(largestStack, stack.size());
            continue;
        }
        stack.pop_back();
        const auto firstTriangle = std::uint32_t(mesh.triangles.size());
        for (std::uint32_t k = 0; k < node.count; ++k) {
            // Reads through the builder's value of first, which is why the node is rewritten only
            // after this loop.
            const std::size_t p = built.primitiveIds[node.first + k];
            if (3 * p + 2 >= indexCount) {
                _QvDebug() << "BVH::CreateMeshBvhFromVertexData() failed: " << p
                           << " is out of range (max: " << triangleCount - 1 << ")\n";
                return fail();
            }
            const std::uint32_t a = indices[3 * p], b = indices[3 * p + 1], c = indices[3 * p + 2];
            mesh.triangles.push_back(triangleOf(vertices[a].position, vertices[b].position, vertices[c].position));
        }
        node.first = firstTriangle;
    }
    // Only a warning: a depth of 15 passes, 16 is reported, and the mesh is kept either way.
    if (largestStack > kGpuStackSize - 1)
        _QvDebug() << "\nWarning: GPU BVH traversal stack size " << largestStack << " exceeded target GPU limit "
                   << kGpuStackSize << " (" << indexCount << " indices)\n\n";
    // The new mesh has no entry in the root mapping until the next flattening; a scene update that
    // names it before then ends with empty scene arrays.
    s.flatMeshBvhNodesAreDirty = true;
    return id;
}

bool MeshBvhExists(std::uint64_t id) {
    return state().meshBvhs.contains(id);
}

bool SceneBvhExists(std::uint64_t id) {
    return state().sceneBvhs.contains(id);
}

// Because a lookup can insert, MeshBvhExists is the way to test an id without changing the map. An
// insertion here does not set the dirty flag. The reference holds until that entry is erased or
// the state is reset.
MeshBvh& GetMeshBvhById(std::uint64_t id) {
    return state().meshBvhs[id];
}

SceneBvh& GetSceneBvhById(std::uint64_t id) {
    return state().sceneBvhs[id];
}

void DestroyMeshBvh(std::uint64_t id) {
    QvRaytracingState& s = state();
    if (s.meshBvhs.erase(id) != 0)
        s.flatMeshBvhNodesAreDirty = true;
}

void DestroySceneBvh(std::uint64_t id) {
    QvRaytracingState& s = state();
    if (s.sceneBvhs.erase(id) != 0) {
        // The arrays are emptied whichever scene filled them, so a remaining scene has to be
        // updated again before it has GPU data.
        s.sceneBvhsNodes.clear();
        s.gpuPrimitiveInstances.clear();
    }
}

std::uint64_t CreateNewSceneBvh() {
    const std::uint64_t id = GetNextUniqueID();
    state().sceneBvhs[id] = SceneBvh{};
    return id;
}

void UpdateSceneBvh(std::uint64_t id, const std::vector<PrimitiveInstance>& instances) {
    QvRaytracingState& s = state();
    // An id without a record gets one here, so the call also works for an id that
    // CreateNewSceneBvh did not hand out.
    SceneBvh& scene = s.sceneBvhs[id];
    scene.instances = instances;
    scene.nodes.clear();
    // Cleared before the early return, so an empty instance list leaves no nodes or instances of
    // the previous update behind.
    s.gpuPrimitiveInstances.clear();
    s.sceneBvhsNodes.clear();
    if (instances.empty())
        return;

    std::vector<Math::Vector3f> lo, hi, centres;
    lo.reserve(instances.size());
    hi.reserve(instances.size());
    centres.reserve(instances.size());
    for (const PrimitiveInstance& instance : instances) {
        lo.push_back(instance.min);
        hi.push_back(instance.max);
        centres.push_back(instance.centre);
    }
    const Bvh::BuildResult built = Bvh::build(lo, hi, centres);
    scene.nodes.reserve(built.nodes.size());
    for (const Bvh::BuildNode& node : built.nodes)
        scene.nodes.push_back(toGpuNode(node));

    s.gpuPrimitiveInstances.reserve(instances.size());
    // Any failure leaves both scene arrays empty, so that no node names an instance that is not there.
    const auto fail = [&](const char* what) {
        _QvDebug() << "BVH::UpdateSceneBvh() failed: " << what;
        s.gpuPrimitiveInstances.clear();
        s.sceneBvhsNodes.clear();
    };
    // The same walk as for a mesh, second child first, but the leaves gather instances. These end
    // up in walk order, not in the order of the caller's list.
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
        const std::uint32_t at = stack.back();
        // Also catches a build without nodes, since the starting index 0 is then already past the
        // end.
        if (at >= scene.nodes.size())
            return fail("invalid node index encountered during scene traversal.\n");
        BvhNode& node = scene.nodes[at];
        if (node.count == 0) {
            stack.back() = node.first;
            stack.push_back(node.first + 1);
            continue;
        }
        stack.pop_back();
        const auto firstInstance = std::uint32_t(s.gpuPrimitiveInstances.size());
        for (std::uint32_t k = 0; k < node.count; ++k) {
            if (node.first + k >= built.primitiveIds.size())
                return fail("invalid primitive id encountered during scene traversal.\n");
            const std::uint32_t index = built.primitiveIds[node.first + k];
            if (index >= instances.size())
                return fail("invalid instance index encountered during scene traversal.\n");
            const PrimitiveInstance& instance = instances[index];
            const auto root = s.meshBvhRootNodeOffsetMapping.find(instance.meshBvhId);
            if (root == s.meshBvhRootNodeOffsetMapping.end()) {
                _QvDebug() << "BVH::UpdateSceneBvh() failed: mesh BVH root mapping missing for meshBvhId "
                           << instance.meshBvhId << "\n";
                s.gpuPrimitiveInstances.clear();
                s.sceneBvhsNodes.clear();
                return;
            }
            GpuPrimitiveInstance gpu;
            // Inverted as Matrix4d and only then narrowed to float, which loses less precision
            // than inverting in float.
            gpu.inverseModel = Math::Matrix4<float>{Math::Matrix4d{instance.model}.inverted()};
            // A copy of the root index as of the last flattening. If meshes 1 and 2 have 5 and 7
            // nodes, their roots are 0 and 5; once mesh 1 is destroyed and the arrays are
            // flattened again, mesh 2 starts at 0. The scene therefore has to be updated after
            // each flattening that moves roots.
            gpu.meshRootNode = root->second;
            s.gpuPrimitiveInstances.push_back(gpu);
        }
        node.first = firstInstance;
    }
    // Published only after the whole walk has succeeded; until then the GPU copy stays empty while
    // scene.nodes is partly rewritten.
    s.sceneBvhsNodes = scene.nodes;
}

// Rebuilds everything on each call without looking at the dirty flag, so testing
// FlatMeshBvhNodesAreDirty first is up to the caller.
void FlatternMeshBvhNodes() {
    QvRaytracingState& s = state();
    s.meshBvhRootNodeOffsetMapping.clear();
    s.meshBvhsNodes.clear();
    s.triangleData.clear();
    std::size_t nodeCount = 0, triangleCount = 0;
    for (const auto& [id, mesh] : s.meshBvhs) {
        nodeCount += mesh.nodes.size();
        triangleCount += mesh.triangles.size();
    }
    s.meshBvhsNodes.reserve(nodeCount);
    s.triangleData.reserve(triangleCount);
    for (const auto& [id, mesh] : s.meshBvhs) {
        const auto nodeOffset = std::uint32_t(s.meshBvhsNodes.size());
        const auto triangleOffset = std::uint32_t(s.triangleData.size());
        s.meshBvhRootNodeOffsetMapping[id] = nodeOffset;
        // Taken by value, so the mesh keeps its local indices and can be flattened again with
        // other offsets.
        for (BvhNode node : mesh.nodes) {
            // Children and triangles live in different arrays and need different offsets. With 5
            // nodes and 12 triangles ahead of it, an inner node's first of 1 becomes 6 and a
            // leaf's first of 0 becomes 12.
            node.first += node.count == 0 ? nodeOffset : triangleOffset;
            s.meshBvhsNodes.push_back(node);
        }
        s.triangleData.insert(s.triangleData.end(), mesh.triangles.begin(), mesh.triangles.end());
    }
    ++s.flatMeshBvhNodesVersion;
    s.flatMeshBvhNodesAreDirty = false;
}

bool FlatMeshBvhNodesAreDirty() {
    return state().flatMeshBvhNodesAreDirty;
}

std::uint64_t GetFlatMeshBvhNodesVersion() {
    return state().flatMeshBvhNodesVersion;
}

const std::map<std::uint64_t, std::uint32_t>& GetMeshBvhRootNodeOffsets() {
    return state().meshBvhRootNodeOffsetMapping;
}

// Like the other array getters, this returns a reference to the live vector, whose contents change
// with the next rebuild or Destroy.
const std::vector<BvhNode>& GetMeshGpuBvhNodes() {
    return state().meshBvhsNodes;
}

const std::vector<TriangleRT>& GetTriangleData() {
    return state().triangleData;
}

const std::vector<BvhNode>& GetSceneGpuBvhNodes() {
    return state().sceneBvhsNodes;
}

const std::vector<GpuPrimitiveInstance>& GetGpuEntityInstances() {
    return state().gpuPrimitiveInstances;
}

void Destroy() {
    QvRaytracingState& s = state();
    // Saved before the reset, which would put the version back to 0 and could make it equal to a
    // number a reader already holds. The ids do restart, so an id from before the call may later
    // name a different hierarchy.
    const std::uint64_t version = s.flatMeshBvhNodesVersion + 1;
    s = QvRaytracingState{};
    s.flatMeshBvhNodesVersion = version;
}

} // namespace Quorvel::Renderer3D::Raytracing
