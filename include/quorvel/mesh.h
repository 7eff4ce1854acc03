// The mesh value that mesh properties hold and hosts and scripts pass around, and the registry component that
// carries an entity's mesh. Plain value semantics, no shared state.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Several convex pieces may be stored one after another: vertexChunks gives each piece's vertex count, hard one
// flag per piece, convexIndices the hull indices already offset by the vertices stored before the piece. How a
// marker packs and unpacks its pieces is the marker's business; this type only carries them.
struct QV_EXPORT QvMesh {
    std::vector<Quorvel::Math::Vector3<double>> vertices;
    // Three per triangle for solid meshes, two per segment for wireframes.
    std::vector<std::uint32_t> indices;
    // Per vertex when there are as many as vertices.
    std::vector<Quorvel::Math::Vector3<double>> normals;
    std::vector<QvColor> colors;
    std::vector<std::uint32_t> reserved0;
    std::vector<std::uint32_t> vertexChunks;
    std::vector<bool> hard;
    std::vector<std::uint32_t> convexIndices;
    std::vector<std::uint32_t> convexPolyVerts;
    std::vector<Quorvel::Math::Vector4<double>> convexPlanes;

    QvMesh() = default;
    QvMesh(const QvMesh&) = default;
    QvMesh(QvMesh&&) noexcept = default;
    QvMesh& operator=(const QvMesh&) = default;
    // Like the move constructor, leaves the source with ten empty arrays.
    QvMesh& operator=(QvMesh&& other) noexcept {
        if (this == &other)
            return *this;
        // Constructing from other empties it, which assignment between vectors does not promise.
        QvMesh taken{std::move(other)};
        vertices = std::move(taken.vertices);
        indices = std::move(taken.indices);
        normals = std::move(taken.normals);
        colors = std::move(taken.colors);
        reserved0 = std::move(taken.reserved0);
        vertexChunks = std::move(taken.vertexChunks);
        hard = std::move(taken.hard);
        convexIndices = std::move(taken.convexIndices);
        convexPolyVerts = std::move(taken.convexPolyVerts);
        convexPlanes = std::move(taken.convexPlanes);
        return *this;
    }
    ~QvMesh() = default;
};

// The reserved fields are filled by the markers and the geometry readers; copies and moves carry them along.
struct QV_EXPORT QvMeshComponent {
    std::vector<Quorvel::Math::Vector3<double>> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Quorvel::Math::Vector3<double>> normals;
    std::vector<QvColor> colors;
    std::array<double, 6> reserved0{};
    bool reserved1{false};
    std::vector<std::int32_t> reserved2;
    std::vector<std::uint32_t> reserved3;
    std::vector<std::int32_t> reserved4;
    std::vector<Quorvel::Math::Vector4<double>> reserved5;

    // A mesh value of the first four arrays; nothing else carries over.
    QvMesh toMesh() const {
        QvMesh mesh;
        mesh.vertices = vertices;
        mesh.indices = indices;
        mesh.normals = normals;
        mesh.colors = colors;
        return mesh;
    }
};
