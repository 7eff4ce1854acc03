// Nearest hits of rays against the flat ray-tracing arrays, walked the way the shadow shaders walk them (slab test,
// the precomputed triangle test), and against every triangle: the references the hierarchy tests and the benchmark
// compare; and the triangle soup both build over. Header only.
#pragma once

#include "render/raytracing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace QvTest {

using Quorvel::Math::Vector3f;
namespace RT = Quorvel::Renderer3D::Raytracing;

struct TriangleMesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Small triangles scattered through a box 20 units wide, every 97th one long and thin: what a scanned mesh throws
// at a builder.
inline TriangleMesh triangleSoup(std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> place(-10.0f, 10.0f), jitter(-0.2f, 0.2f);
    TriangleMesh mesh;
    mesh.vertices.reserve(3 * count);
    mesh.indices.reserve(3 * count);
    for (std::size_t t = 0; t < count; ++t) {
        const Vector3f c{place(rng), place(rng), place(rng)};
        const float stretch = t % 97 == 0 ? 20.0f : 1.0f;
        for (int k = 0; k < 3; ++k) {
            mesh.vertices.push_back(Vertex{c + Vector3f{jitter(rng) * stretch, jitter(rng), jitter(rng)}});
            mesh.indices.push_back(std::uint32_t(mesh.vertices.size() - 1));
        }
    }
    return mesh;
}

struct Hit {
    float t{std::numeric_limits<float>::infinity()};
    // Index into the triangle array; -1 for no hit.
    std::int64_t triangle{-1};
    std::int64_t instance{-1};
};

// The shaders' triangle test: the distance along the ray in [tMin, tMax), or nothing.
inline bool hitTriangle(const RT::TriangleRT& tri, const Vector3f& o, const Vector3f& d, float tMin, float tMax,
                        float& t) {
    const Vector3f c = tri.p0 - o;
    const Vector3f r = Quorvel::Math::cross(d, c);
    const float det = Quorvel::Math::dot(tri.n, d);
    if (std::abs(det) < 1e-7f)
        return false;
    const float u = Quorvel::Math::dot(r, tri.e2) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const float v = Quorvel::Math::dot(r, tri.e1) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = Quorvel::Math::dot(tri.n, c) / det;
    return t >= tMin && t < tMax;
}

inline Vector3f safeInverse(const Vector3f& d) {
    Vector3f inv;
    for (std::size_t a = 0; a < 3; ++a)
        inv[a] = 1.0f / (std::abs(d[a]) > 1e-8f ? d[a] : 1e-8f);
    return inv;
}

inline bool hitBox(const RT::BvhNode& node, const Vector3f& o, const Vector3f& inv, float tMin, float tMax) {
    float nearT = tMin, farT = tMax;
    for (std::size_t a = 0; a < 3; ++a) {
        const float t1 = (node.min[a] - o[a]) * inv[a];
        const float t2 = (node.max[a] - o[a]) * inv[a];
        nearT = std::max(nearT, std::min(t1, t2));
        farT = std::min(farT, std::max(t1, t2));
    }
    return nearT <= farT;
}

// The nearest hit within [tMin, hit.t) in one mesh hierarchy whose root is nodes[root], updating hit.
inline void traceMesh(const std::vector<RT::BvhNode>& nodes, const std::vector<RT::TriangleRT>& triangles,
                      std::uint32_t root, const Vector3f& o, const Vector3f& d, float tMin, Hit& hit) {
    const Vector3f inv = safeInverse(d);
    std::vector<std::uint32_t> stack{root};
    while (!stack.empty()) {
        const RT::BvhNode& node = nodes[stack.back()];
        stack.pop_back();
        if (!hitBox(node, o, inv, tMin, hit.t))
            continue;
        if (node.count == 0) {
            stack.push_back(node.first);
            stack.push_back(node.first + 1);
            continue;
        }
        for (std::uint32_t k = 0; k < node.count; ++k) {
            float t = 0.0f;
            if (hitTriangle(triangles[node.first + k], o, d, tMin, hit.t, t)) {
                hit.t = t;
                hit.triangle = node.first + k;
            }
        }
    }
}

inline Hit traceEvery(const std::vector<RT::TriangleRT>& triangles, const Vector3f& o, const Vector3f& d,
                      float tMin = 0.0f) {
    Hit hit;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        float t = 0.0f;
        if (hitTriangle(triangles[i], o, d, tMin, hit.t, t)) {
            hit.t = t;
            hit.triangle = std::int64_t(i);
        }
    }
    return hit;
}

// Through the last updated scene hierarchy into the flat mesh hierarchies, as the shadow shaders do (nearest hit
// rather than any hit).
inline Hit traceScene(const Vector3f& o, const Vector3f& d, float tMin = 0.0f) {
    Hit hit;
    const auto& sceneNodes = RT::GetSceneGpuBvhNodes();
    const auto& instances = RT::GetGpuEntityInstances();
    if (sceneNodes.empty())
        return hit;
    const Vector3f inv = safeInverse(d);
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
        const RT::BvhNode& node = sceneNodes[stack.back()];
        stack.pop_back();
        if (!hitBox(node, o, inv, tMin, hit.t))
            continue;
        if (node.count == 0) {
            stack.push_back(node.first);
            stack.push_back(node.first + 1);
            continue;
        }
        for (std::uint32_t k = 0; k < node.count; ++k) {
            const RT::GpuPrimitiveInstance& instance = instances[node.first + k];
            const auto local = instance.inverseModel.transformPoint(o);
            const auto localD = instance.inverseModel.transformVector(d);
            const std::int64_t before = hit.triangle;
            traceMesh(RT::GetMeshGpuBvhNodes(), RT::GetTriangleData(), instance.meshRootNode, local, localD, tMin, hit);
            if (hit.triangle != before)
                hit.instance = node.first + k;
        }
    }
    return hit;
}

} // namespace QvTest
