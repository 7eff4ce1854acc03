// Edge hardening of a 100,000-triangle mesh against computing the same mesh's face normals, in one run: hardening
// runs on every shaded mesh before it reaches the GPU, so it should cost a small multiple (the aim: 4 times) of the
// one pass over the triangles that any shading needs. The mesh is a sphere of 201 rings and 250 segments with every
// tenth vertex pushed out, so that hardening both keeps smooth vertices and splits sharp ones.
#include <quorvel/geometry.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using Quorvel::Math::Vector3d;

const QvMeshComponent& bumpySphere() {
    static const QvMeshComponent mesh = [] {
        QvMeshComponent sphere = Quorvel::Geometry::Sphere3DSolid(201, 250);
        for (std::size_t v = 0; v < sphere.vertices.size(); v += 10)
            sphere.vertices[v] *= 1.2;
        return sphere;
    }();
    return mesh;
}

void BM_FaceNormals(benchmark::State& state) {
    const QvMeshComponent& mesh = bumpySphere();
    const std::size_t triangles = mesh.indices.size() / 3;
    // A new list each time, as a function that gives the normals would make it.
    for (auto _ : state) {
        std::vector<Vector3d> normals(triangles);
        for (std::size_t t = 0; t < normals.size(); ++t) {
            const Vector3d& a = mesh.vertices[mesh.indices[3 * t]];
            const Vector3d& b = mesh.vertices[mesh.indices[3 * t + 1]];
            const Vector3d& c = mesh.vertices[mesh.indices[3 * t + 2]];
            const Vector3d n = Quorvel::Math::cross(b - a, c - a);
            const double squared = n.lengthSquared();
            normals[t] = squared <= 1e-24 ? Vector3d{0.0, 1.0, 0.0} : n * (1.0 / std::sqrt(squared));
        }
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_FaceNormals)->Unit(benchmark::kMillisecond);

void BM_HardenEdges(benchmark::State& state) {
    const QvMeshComponent& source = bumpySphere();
    for (auto _ : state) {
        state.PauseTiming();
        QvMeshComponent mesh = source;
        state.ResumeTiming();
        Quorvel::Geometry::HardenEdgesInPlace(mesh, 50.0);
        benchmark::DoNotOptimize(mesh.vertices.data());
        state.PauseTiming();
        mesh = {};
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(source.indices.size() / 3);
}
BENCHMARK(BM_HardenEdges)->Unit(benchmark::kMillisecond);

} // namespace
