// The ray-tracing hierarchies: refused inputs, the records of a hand-worked triangle, flattening offsets, scene
// updates and their failure, the identifier life cycle, the blue-noise table, and on the built-in human figure and a
// 100,000-triangle soup the structure (every triangle in exactly one leaf of 1 to 8, depth within the GPU stack)
// with nearest hits through the hierarchy against a test of every triangle.
#include "render/raytracing.h"

#include "render/bvh_builder.h"

#include <quorvel/geometry.h>

#include "qvtest/bvh_trace.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Builds hierarchies through the ray-tracing module and checks them both by their records and by
// tracing rays. The module keeps its state globally: creating a mesh gives an id, flattening packs
// the meshes into shared arrays, and a scene update then places instances that refer to those
// arrays, so the calls have to come in that order. The large meshes are checked by walking the
// tree, by comparing triangles with the input, and by comparing hits with a search through every
// triangle.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using Math::Vector3f;
namespace RT = Renderer3D::Raytracing;

// Clears the module before each test so that ids start at 1, which many expectations rely on, and
// afterwards so that nothing reaches other tests.
class RaytracingTest : public ::testing::Test {
protected:
    void SetUp() override { RT::Destroy(); }
    void TearDown() override { RT::Destroy(); }
};

std::vector<Vertex> verticesOf(const std::vector<Vector3f>& points) {
    std::vector<Vertex> out;
    for (const Vector3f& p : points)
        out.push_back(Vertex{p});
    return out;
}

using Mesh = QvTest::TriangleMesh;

Mesh fromComponent(const QvMeshComponent& mesh) {
    Mesh out;
    for (const auto& p : mesh.vertices)
        out.vertices.push_back(Vertex{Vector3f{p}});
    out.indices = mesh.indices;
    return out;
}

// Depth counts from 0 at the root, so a depth of 15 means 16 levels.
struct Shape {
    std::size_t depth{0};
    std::size_t leaves{0};
};

// Walks the hierarchy from node 0 and checks it on the way: every node's box holds its children's boxes or its
// triangles, leaves hold 1 to 8 triangles, and every triangle is covered once.
Shape checkStructure(const RT::MeshBvh& bvh) {
    Shape shape;
    // One counter per triangle record: 0 at the end means that no leaf holds it, 2 that two leaves
    // overlap.
    std::vector<int> covered(bvh.triangles.size(), 0);
    std::vector<std::pair<std::uint32_t, std::size_t>> stack{{0, 0}};
    // The small margin allows for the rounding in corners that are rebuilt from edges.
    const auto inside = [](const Vector3f& p, const RT::BvhNode& n) {
        for (std::size_t a = 0; a < 3; ++a)
            if (p[a] < n.min[a] - 1e-4f || p[a] > n.max[a] + 1e-4f)
                return false;
        return true;
    };
    while (!stack.empty()) {
        const auto [at, depth] = stack.back();
        stack.pop_back();
        EXPECT_LT(at, bvh.nodes.size());
        // The expectation above only records a failure, so the walk has to stop here before it
        // reads past the nodes.
        if (at >= bvh.nodes.size())
            break;
        const RT::BvhNode& node = bvh.nodes[at];
        shape.depth = std::max(shape.depth, depth);
        // A count of 0 marks an inner node, whose children sit side by side at first and first +
        // 1. In a leaf, first is the number of its first triangle instead.
        if (node.count == 0) {
            for (const std::uint32_t child : {node.first, node.first + 1}) {
                EXPECT_TRUE(inside(bvh.nodes[child].min, node) && inside(bvh.nodes[child].max, node));
                stack.push_back({child, depth + 1});
            }
            continue;
        }
        ++shape.leaves;
        EXPECT_GE(node.count, 1u);
        EXPECT_LE(node.count, 8u);
        for (std::uint32_t k = 0; k < node.count; ++k) {
            const RT::TriangleRT& tri = bvh.triangles[node.first + k];
            ++covered[node.first + k];
            // The two edges are stored with opposite senses, e1 = p0 - p1 and e2 = p2 - p0, so one
            // is subtracted and the other added.
            const Vector3f p1 = tri.p0 - tri.e1, p2 = tri.p0 + tri.e2;
            EXPECT_TRUE(inside(tri.p0, node) && inside(p1, node) && inside(p2, node));
        }
    }
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int c) { return c == 1; }))
        << "every triangle record lies in exactly one leaf";
    return shape;
}

// The triangle records are the input triangles, each exactly once (p0 = first vertex, e1 = p0 - p1, e2 = p2 - p0).
void expectSameTriangles(const Mesh& mesh, const RT::MeshBvh& bvh) {
    using Key = std::array<float, 9>;
    // Building the tree reorders the triangles, so both sides are sorted. Multisets keep repeated
    // triangles, which a plain set would merge.
    std::multiset<Key> input, stored;
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
        Key k;
        for (std::size_t v = 0; v < 3; ++v)
            for (std::size_t a = 0; a < 3; ++a)
                k[3 * v + a] = mesh.vertices[mesh.indices[3 * t + v]].position[a];
        input.insert(k);
    }
    for (const RT::TriangleRT& tri : bvh.triangles) {
        const Vector3f p1 = tri.p0 - tri.e1, p2 = tri.e2 + tri.p0;
        stored.insert({tri.p0[0], tri.p0[1], tri.p0[2], p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]});
    }
    // Has to stop the function on a difference, because the loop below advances both iterators but
    // tests only one for its end.
    ASSERT_EQ(input.size(), stored.size());
    // Reconstructing p1 and p2 from the edges rounds; compare each stored triangle with its nearest input.
    auto in = input.begin();
    auto st = stored.begin();
    // Counts coordinates, nine per triangle, that differ by more than a margin growing with their
    // size: 0.0001 at 0 and 0.01 at 99.
    std::size_t far = 0;
    for (; in != input.end(); ++in, ++st)
        for (std::size_t i = 0; i < 9; ++i)
            if (std::abs((*in)[i] - (*st)[i]) > 1e-4f * (1.0f + std::abs((*in)[i])))
                ++far;
    EXPECT_EQ(far, 0u);
}

// The fixed seed gives the same rays on each run.
void expectNearestHitsAgree(const RT::MeshBvh& bvh, std::size_t rays, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const Vector3f lo = bvh.nodes[0].min, hi = bvh.nodes[0].max;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), dir(-1.0f, 1.0f);
    std::size_t hits = 0, mismatches = 0;
    for (std::size_t r = 0; r < rays; ++r) {
        // Origins around the box, aimed at a point inside it, so that most rays hit something.
        Vector3f origin, target;
        for (std::size_t a = 0; a < 3; ++a) {
            const float span = hi[a] - lo[a];
            // Origins fill a region three times as wide as the box on each axis: for a box from 0
            // to 1 they run from -1 to 2, so some start inside it.
            origin[a] = lo[a] - span + 3.0f * span * unit(rng);
            target[a] = lo[a] + span * unit(rng);
        }
        Vector3f d = target - origin;
        // Every tenth ray has two zero components, the case in which an inverse direction would
        // divide by zero.
        if (r % 10 == 0)
            d = Vector3f{0.0f, 0.0f, target[2] > origin[2] ? 1.0f : -1.0f}; // along an axis: the safe direction
        const QvTest::Hit through = [&] {
            QvTest::Hit h;
            QvTest::traceMesh(bvh.nodes, bvh.triangles, 0, origin, d, 0.0f, h);
            return h;
        }();
        const QvTest::Hit every = QvTest::traceEvery(bvh.triangles, origin, d);
        // Counted from the exhaustive search, so that an error in the hierarchy cannot hide a lack
        // of hits.
        hits += every.triangle >= 0;
        // Compares distances and not triangle numbers, since two triangles that share an edge can
        // be hit at the same distance and either one is right.
        if (through.t != every.t)
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u) << "of " << rays << " rays";
    // Rays that all missed would agree without testing anything.
    EXPECT_GT(hits, rays / 4) << "the rays should mostly hit";
}

TEST_F(RaytracingTest, RefusedInputsGiveNoIdAndTheTakenIdIsNotReused) {
    const std::vector<Vertex> four = verticesOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    struct Case {
        const char* what;
        std::vector<std::uint32_t> indices;
        std::uint64_t id;
        // Refused before an id is taken, or after.
        std::uint64_t nextId;
    };
    // Index counts that are empty or not a multiple of three are refused before an id is taken, so
    // the next id is still 1. Index 4 over four vertices is found only after id 1 was taken, so
    // the next one is 2.
    const std::vector<Case> cases = {
        {"six indices over four vertices", {0, 1, 2, 1, 3, 2}, 1, 2},
        {"five indices", {0, 1, 2, 1, 3}, 0, 1},
        {"no index", {}, 0, 1},
        {"an index equal to the vertex count", {0, 1, 2, 1, 4, 2}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the ids at 1 again for each case.
        RT::Destroy();
        EXPECT_EQ(RT::CreateMeshBvhFromVertexData(four, c.indices), c.id);
        EXPECT_EQ(RT::FlatMeshBvhNodesAreDirty(), c.id != 0);
        EXPECT_EQ(RT::MeshBvhExists(1), c.id != 0) << "a refused mesh leaves no entry";
        EXPECT_EQ(RT::GetNextUniqueID(), c.nextId);
    }
}

TEST_F(RaytracingTest, OneTriangleIsOneLeafWithItsEdgesAndNormal) {
    // The edges follow as p0 - p1 = (-3, 0, 0) and p2 - p0 = (0, 3, 4). Their cross product is
    // kept at its full length, here 15, and is not normalised.
    const Vector3f p0{1, 2, 3}, p1{4, 2, 3}, p2{1, 5, 7};
    const std::uint64_t id = RT::CreateMeshBvhFromVertexData(verticesOf({p0, p1, p2}), {0, 1, 2});
    ASSERT_NE(id, 0u);
    const RT::MeshBvh& bvh = RT::GetMeshBvhById(id);
    ASSERT_EQ(bvh.nodes.size(), 1u);
    EXPECT_EQ(bvh.nodes[0].count, 1u);
    EXPECT_EQ(bvh.nodes[0].first, 0u);
    EXPECT_EQ(bvh.nodes[0].min, (Vector3f{1, 2, 3}));
    EXPECT_EQ(bvh.nodes[0].max, (Vector3f{4, 5, 7}));
    ASSERT_EQ(bvh.triangles.size(), 1u);
    const RT::TriangleRT& t = bvh.triangles[0];
    EXPECT_EQ(t.p0, p0);
    EXPECT_EQ(t.e1, (Vector3f{-3, 0, 0}));
    EXPECT_EQ(t.e2, (Vector3f{0, 3, 4}));
    EXPECT_EQ(t.n, (Vector3f{0, 12, -9})) << "(-3, 0, 0) x (0, 3, 4)";

    // The shaders' ray test on it: straight down the z axis through (2, 3) meets the plane 4y - 3z = -1 at z = 13/3.
    float hit = 0.0f;
    ASSERT_TRUE(QvTest::hitTriangle(t, {2, 3, 10}, {0, 0, -1}, 0.0f, 100.0f, hit));
    EXPECT_NEAR(hit, 10.0f - 13.0f / 3.0f, 1e-5f);
    // The point lies inside the triangle's box, but its two edge weights are 2.9 / 3 each and add
    // up to more than 1.
    EXPECT_FALSE(QvTest::hitTriangle(t, {3.9f, 4.9f, 10}, {0, 0, -1}, 0.0f, 100.0f, hit)) << "outside the edge";
}

TEST_F(RaytracingTest, FlatteningOffsetsRootsAndTriangles) {
    // Clusters of eight identical triangles far apart: each cluster is one leaf, so the trees are fixed.
    const auto clusters = [](int n, float at) {
        std::vector<Vector3f> points;
        std::vector<std::uint32_t> indices;
        for (int c = 0; c < n; ++c)
            for (int k = 0; k < 8; ++k) {
                // The eight triangles of a cluster coincide and so cannot be parted by position,
                // while the clusters lie 100 apart.
                const Vector3f base{at + 100.0f * float(c), 0, 0};
                for (const Vector3f& p : {base, base + Vector3f{1, 0, 0}, base + Vector3f{0, 1, 0}}) {
                    points.push_back(p);
                    indices.push_back(std::uint32_t(points.size() - 1));
                }
            }
        return std::pair{verticesOf(points), indices};
    };
    const auto [v3, i3] = clusters(3, 0.0f);
    const auto [v4, i4] = clusters(4, 1000.0f);
    const std::uint64_t a = RT::CreateMeshBvhFromVertexData(v3, i3);
    const std::uint64_t b = RT::CreateMeshBvhFromVertexData(v4, i4);
    // A binary tree with three leaves has 2 x 3 - 1 = 5 nodes, and one with four leaves has 7.
    ASSERT_EQ(RT::GetMeshBvhById(a).nodes.size(), 5u);
    ASSERT_EQ(RT::GetMeshBvhById(b).nodes.size(), 7u);
    const std::uint64_t version = RT::GetFlatMeshBvhNodesVersion();
    ASSERT_TRUE(RT::FlatMeshBvhNodesAreDirty());
    RT::FlatternMeshBvhNodes();
    EXPECT_FALSE(RT::FlatMeshBvhNodesAreDirty());
    EXPECT_EQ(RT::GetFlatMeshBvhNodesVersion(), version + 1);
    // Meshes are packed in id order: the first root is at 0, the second after the five nodes of
    // the first.
    EXPECT_EQ(RT::GetMeshBvhRootNodeOffsets().at(a), 0u);
    EXPECT_EQ(RT::GetMeshBvhRootNodeOffsets().at(b), 5u);
    const auto& flat = RT::GetMeshGpuBvhNodes();
    ASSERT_EQ(flat.size(), 12u);
    ASSERT_EQ(RT::GetTriangleData().size(), 24u + 32u);
    // For example, an inner node of the second mesh whose children start at 1 points to 6 in the
    // flat array, and a leaf starting at triangle 8 points to 32.
    for (std::size_t i = 0; i < 7; ++i) {
        const RT::BvhNode& own = RT::GetMeshBvhById(b).nodes[i];
        const RT::BvhNode& placed = flat[5 + i];
        EXPECT_EQ(placed.count, own.count);
        EXPECT_EQ(placed.first, own.first + (own.count == 0 ? 5u : 24u))
            << "inner nodes move by the nodes before, leaves by the triangles before";
    }

    // Removing a mesh marks the arrays dirty; they describe the old set until flattened again.
    RT::DestroyMeshBvh(a);
    EXPECT_TRUE(RT::FlatMeshBvhNodesAreDirty());
    EXPECT_EQ(RT::GetMeshGpuBvhNodes().size(), 12u);
    RT::FlatternMeshBvhNodes();
    // With the first mesh gone, the second moves to the front, so root offsets have to be read
    // again after each flattening.
    EXPECT_EQ(RT::GetMeshBvhRootNodeOffsets().at(b), 0u);
    EXPECT_EQ(RT::GetMeshGpuBvhNodes().size(), 7u);
}

TEST_F(RaytracingTest, SceneUpdatesPlaceInstancesOrLeaveBothArraysEmpty) {
    // A unit cube mesh (corners at -1 and +1) placed twice.
    QvMeshComponent cube = Geometry::Cube3DSolid();
    const Mesh mesh = fromComponent(cube);
    const std::uint64_t cubeId = RT::CreateMeshBvhFromVertexData(mesh.vertices, mesh.indices);
    ASSERT_NE(cubeId, 0u);
    // A scene update needs the root offset of each mesh, which exists only after flattening; the
    // second failure case below shows the refusal.
    RT::FlatternMeshBvhNodes();
    const std::uint64_t scene = RT::CreateNewSceneBvh();
    const auto instance = [&](const Math::Matrix4<float>& model, std::uint64_t meshId) {
        RT::PrimitiveInstance i;
        i.meshBvhId = meshId;
        i.model = model;
        // The box of the placed cube.
        Vector3f lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        // Transforms every vertex, so the box is that of the placed cube in world space, which the
        // scene hierarchy is built over.
        for (const Vertex& v : mesh.vertices) {
            const Vector3f p = model.transformPoint(v.position);
            for (std::size_t a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
        i.min = lo;
        i.max = hi;
        i.centre = (lo + hi) * 0.5f;
        return i;
    };
    using M4 = Math::Matrix4<float>;
    // The first cube is scaled before it is moved and covers x from 3 to 7 and z from -2 to 2. The
    // second covers x from -6 to -4 and z from 0 to 2.
    const std::vector<RT::PrimitiveInstance> two = {
        instance(M4::translation({5, 0, 0}) * M4::scaling({2, 2, 2}), cubeId),
        instance(M4::translation({-5, 0, 1}), cubeId),
    };
    RT::UpdateSceneBvh(scene, two);
    ASSERT_EQ(RT::GetGpuEntityInstances().size(), 2u);
    EXPECT_FALSE(RT::GetSceneGpuBvhNodes().empty());
    for (const auto& gpu : RT::GetGpuEntityInstances())
        EXPECT_EQ(gpu.meshRootNode, 0u);

    // Straight down onto each cube: the top faces lie at z = 2 and z = 2 (1 + 1).
    struct Ray {
        Vector3f origin;
        float t;
    };
    // Both tops are at z = 2, so a ray from z = 10 travels 8. The third ray falls through the gap
    // between x = -4 and x = 3 and hits nothing.
    for (const Ray& ray : {Ray{{5.5f, 0.5f, 10.0f}, 8.0f}, Ray{{-5.2f, 0.3f, 10.0f}, 8.0f},
                           Ray{{0.0f, 0.0f, 10.0f}, std::numeric_limits<float>::infinity()}}) {
        const QvTest::Hit hit = QvTest::traceScene(ray.origin, {0, 0, -1});
        if (std::isinf(ray.t))
            EXPECT_EQ(hit.triangle, -1);
        else
            EXPECT_NEAR(hit.t, ray.t, 1e-5f) << ray.origin[0];
    }
    EXPECT_EQ(RT::GetSceneBvhById(scene).instances.size(), 2u);

    struct Failure {
        const char* what;
        std::vector<RT::PrimitiveInstance> instances;
    };
    // Created after the flattening above, so its id exists but it has no place in the flat arrays.
    const std::uint64_t unflattened = RT::CreateMeshBvhFromVertexData(mesh.vertices, mesh.indices);
    const std::vector<Failure> failures = {
        {"no instance", {}},
        {"a mesh never flattened", {two[0], instance(M4{}, unflattened)}},
        {"no such mesh", {instance(M4{}, 999)}},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Fills both arrays with a good update first; otherwise they could be empty from the
        // previous case and the check would prove nothing. In the second case a good instance
        // comes before the bad one, so a half-built result has to be dropped too.
        RT::UpdateSceneBvh(scene, two);
        ASSERT_FALSE(RT::GetSceneGpuBvhNodes().empty());
        RT::UpdateSceneBvh(scene, f.instances);
        EXPECT_TRUE(RT::GetSceneGpuBvhNodes().empty());
        EXPECT_TRUE(RT::GetGpuEntityInstances().empty()) << "no node may name an instance that is not there";
    }
    RT::DestroySceneBvh(scene);
    EXPECT_FALSE(RT::SceneBvhExists(scene));
}

TEST_F(RaytracingTest, DestroyStartsIdsAgainAndBumpsTheVersion) {
    // The fixture has just cleared the module, so the call below finds nothing to drop and still
    // raises the version, by which a reader can tell that the arrays changed.
    const std::uint64_t before = RT::GetFlatMeshBvhNodesVersion();
    RT::Destroy();
    EXPECT_EQ(RT::GetFlatMeshBvhNodesVersion(), before + 1) << "even with nothing to drop";
    const std::vector<Vertex> tri = verticesOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Meshes and scenes draw their ids from one counter, hence 1, 2, 3.
    EXPECT_EQ(RT::CreateMeshBvhFromVertexData(tri, {0, 1, 2}), 1u);
    EXPECT_EQ(RT::CreateNewSceneBvh(), 2u);
    EXPECT_EQ(RT::CreateMeshBvhFromVertexData(tri, {0, 1, 2}), 3u);
    // Fills the flat arrays, so that finding them empty after Destroy means something.
    RT::FlatternMeshBvhNodes();
    RT::Destroy();
    EXPECT_FALSE(RT::MeshBvhExists(1));
    EXPECT_FALSE(RT::SceneBvhExists(2));
    EXPECT_FALSE(RT::FlatMeshBvhNodesAreDirty());
    EXPECT_TRUE(RT::GetMeshGpuBvhNodes().empty());
    EXPECT_TRUE(RT::GetTriangleData().empty());
    EXPECT_EQ(RT::CreateMeshBvhFromVertexData(tri, {0, 1, 2}), 1u);
    // Getters insert empty records rather than failing.
    EXPECT_TRUE(RT::GetMeshBvhById(77).nodes.empty());
    // Looking up an unknown id creates it, so code that wants to know whether a mesh is there has
    // to ask MeshBvhExists before the getter.
    EXPECT_TRUE(RT::MeshBvhExists(77));
}

TEST_F(RaytracingTest, BlueNoiseIsQuantisedFlatAndBlue) {
    const std::vector<float>& values = RT::Get64x64BlueNoise();
    const std::vector<std::uint8_t>& bytes = RT::Get64x64BlueNoiseU8();
    // 64 x 64 texels with two interleaved channels make 8192 values: channel c of texel i is at 2
    // * i + c.
    ASSERT_EQ(values.size(), 8192u);
    ASSERT_EQ(bytes.size(), 8192u);
    // Each channel has 4096 texels over 256 levels, so a flat histogram has exactly 16 in each.
    std::array<std::array<int, 256>, 2> histogram{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float k = values[i] * 255.0f;
        ASSERT_NEAR(k, std::round(k), 1e-3f);
        EXPECT_EQ(bytes[i], std::uint8_t(std::round(k)));
        ++histogram[i % 2][bytes[i]];
    }
    for (const auto& channel : histogram)
        EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](int n) { return n == 16; }));

    // Blue noise has little low-frequency energy: the means of 4 x 4 blocks vary far less than those of white
    // noise with the same histogram (whose block-mean variance is the texel variance over 16).
    for (std::size_t channel = 0; channel < 2; ++channel) {
        // The flat histogram puts the mean at 0.5, so both variances are taken around that. There
        // are 4096 texels and 16 x 16 = 256 blocks per channel.
        double texelVariance = 0.0, blockVariance = 0.0;
        for (std::size_t i = 0; i < 4096; ++i)
            texelVariance += std::pow(values[2 * i + channel] - 0.5, 2) / 4096.0;
        for (std::size_t by = 0; by < 16; ++by)
            for (std::size_t bx = 0; bx < 16; ++bx) {
                double mean = 0.0;
                for (std::size_t y = 0; y < 4; ++y)
                    for (std::size_t x = 0; x < 4; ++x)
                        mean += values[2 * ((4 * by + y) * 64 + 4 * bx + x) + channel] / 16.0;
                blockVariance += std::pow(mean - 0.5, 2) / 256.0;
            }
        // The texel variance is about 0.084, so white noise would give block means a variance near
        // 0.0052; the limit is a quarter of that, about 0.0013.
        EXPECT_LT(blockVariance, 0.25 * texelVariance / 16.0) << "channel " << channel;
    }
    // The two halves of the first row must differ, which rules out a pattern repeated every 64
    // bytes.
    EXPECT_NE(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 64),
              std::vector<std::uint8_t>(bytes.begin() + 64, bytes.begin() + 128));
}

TEST_F(RaytracingTest, LargeMeshesFitTheGpuStackAndAnswerLikeEveryTriangle) {
    struct Case {
        const char* what;
        Mesh mesh;
        std::size_t rays;
    };
    std::vector<Case> cases;
    cases.push_back({"the human figure", fromComponent(Geometry::Human()), 10000});
    // Fewer rays here, because the exhaustive search tests each ray against each triangle: 200
    // rays already make 20 million tests.
    cases.push_back({"100,000 triangles", QvTest::triangleSoup(100000, 7), 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.mesh.indices.size(), 3000u);
        const std::uint64_t id = RT::CreateMeshBvhFromVertexData(c.mesh.vertices, c.mesh.indices);
        ASSERT_NE(id, 0u);
        const RT::MeshBvh& bvh = RT::GetMeshBvhById(id);
        ASSERT_EQ(bvh.triangles.size(), c.mesh.indices.size() / 3);
        const Shape shape = checkStructure(bvh);
        EXPECT_LE(shape.depth, 15u) << "16 levels at most: the GPU stack of 16 never drops a child";
        // In a tree whose inner nodes each have two children there is one inner node fewer than
        // leaves. The leaves were counted by walking from the root, so an unreachable node would
        // break the equation.
        EXPECT_EQ(bvh.nodes.size(), 2 * shape.leaves - 1);
        expectSameTriangles(c.mesh, bvh);
        expectNearestHitsAgree(bvh, c.rays, 11);
    }
}

} // namespace
