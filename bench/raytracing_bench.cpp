// The CPU side of ray-traced shadows and thick lines, in one run: building the hierarchy of 100,000 triangles against
// 25,000 (the build should grow about as n log n: at most 5 times as long for 4 times the triangles); 1,000 rays
// through that hierarchy against the same rays tested on every triangle (at least 20 times faster); and the
// triangles of a polyline of 4,000 points against one of 1,000 (at most 5 times as long). Compare the rates within
// one run.
#include "render/light_space.h"
#include "render/line_geometry.h"
#include "render/raytracing.h"
#include "render/util3d.h"

#include "qvtest/bvh_trace.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Vector3f;
namespace RT = Renderer3D::Raytracing;

void BuildMeshBvh(benchmark::State& state) {
    const QvTest::TriangleMesh mesh = QvTest::triangleSoup(std::size_t(state.range(0)), 3);
    for (auto _ : state) {
        const std::uint64_t id = RT::CreateMeshBvhFromVertexData(mesh.vertices, mesh.indices);
        benchmark::DoNotOptimize(id);
        RT::DestroyMeshBvh(id);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BuildMeshBvh)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

struct Rays {
    std::vector<Vector3f> origins, directions;
};

Rays raysInto(std::size_t count) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> around(-20.0f, 20.0f), inside(-10.0f, 10.0f);
    Rays rays;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3f o{around(rng), around(rng), around(rng)};
        rays.origins.push_back(o);
        rays.directions.push_back(Vector3f{inside(rng), inside(rng), inside(rng)} - o);
    }
    return rays;
}

void TraceRays(benchmark::State& state) {
    const bool throughHierarchy = state.range(0) != 0;
    const QvTest::TriangleMesh mesh = QvTest::triangleSoup(100000, 3);
    const std::uint64_t id = RT::CreateMeshBvhFromVertexData(mesh.vertices, mesh.indices);
    const RT::MeshBvh& bvh = RT::GetMeshBvhById(id);
    const Rays rays = raysInto(1000);
    for (auto _ : state) {
        std::size_t hits = 0;
        for (std::size_t r = 0; r < rays.origins.size(); ++r) {
            QvTest::Hit hit;
            if (throughHierarchy)
                QvTest::traceMesh(bvh.nodes, bvh.triangles, 0, rays.origins[r], rays.directions[r], 0.0f, hit);
            else
                hit = QvTest::traceEvery(bvh.triangles, rays.origins[r], rays.directions[r]);
            hits += hit.triangle >= 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    RT::DestroyMeshBvh(id);
}
BENCHMARK(TraceRays)->ArgName("hierarchy")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void CreateLinesVertexData(benchmark::State& state) {
    const Math::Matrix4<float> viewProjection =
        Util3D::Perspective(1.0f, 1.5f, 0.1f, 1000.0f) * Util3D::LookAt({0, -30, 10}, {0, 0, 0}, {0, 0, 1});
    const Math::Matrix4<float> inverse = viewProjection.inverted();
    Line line;
    line.thickness = 3;
    line.color = {1, 1, 1, 1};
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const float a = float(i) * 0.01f;
        line.points.push_back({10.0f * std::cos(a), 10.0f * std::sin(a), 0.002f * float(i)});
    }
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (auto _ : state) {
        Util3D::CreateLinesVertexData(viewProjection, inverse, {1280.0f, 720.0f}, {line}, vertices, indices);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CreateLinesVertexData)->Arg(1000)->Arg(4000);

} // namespace
