// Reads a mesh out of fuzz input for the geometry fuzz targets: small counts, coordinates on a coarse grid (so that
// coincident, collinear and duplicate vertices are common) or, now and then, raw doubles including NaN and
// infinities, and indices that may name vertices that do not exist.
#pragma once

#include <quorvel/convex_mesh.h>
#include <quorvel/mesh.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QvFuzz {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool empty() const { return at_ >= size_; }

    double coordinate() {
        const std::uint8_t b = byte();
        if (b != 0xff)
            return (static_cast<int>(b % 16) - 8) * 0.5;
        double raw = 0.0;
        std::uint8_t bytes[sizeof raw];
        for (std::uint8_t& x : bytes)
            x = byte();
        std::memcpy(&raw, bytes, sizeof raw);
        return raw;
    }

    Quorvel::Math::Vector3d vector() {
        const double x = coordinate();
        const double y = coordinate();
        return {x, y, coordinate()};
    }

    // The count of a list: mostly the wanted count, sometimes one off or empty.
    std::size_t around(std::size_t wanted) {
        switch (byte() % 8) {
        case 0:
            return 0;
        case 1:
            return wanted + 1;
        case 2:
            return wanted > 0 ? wanted - 1 : 0;
        default:
            return wanted;
        }
    }

    std::uint32_t index(std::size_t vertices) {
        const std::uint8_t b = byte();
        return b == 0xff ? 0xffffffffu : static_cast<std::uint32_t>(b % (vertices + 2));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_{0};
};

inline QvMeshComponent meshFrom(Bytes& in) {
    QvMeshComponent mesh;
    const std::size_t vertices = in.byte() % 40;
    for (std::size_t v = 0; v < vertices; ++v)
        mesh.vertices.push_back(in.vector());
    const std::size_t indices = in.byte() % 120;
    for (std::size_t i = 0; i < indices; ++i)
        mesh.indices.push_back(in.index(vertices));
    mesh.colors.assign(in.around(vertices), QvColor{0.5f, 0.25f, 1.0f, 1.0f});
    const std::size_t values = in.around(vertices);
    for (std::size_t v = 0; v < values; ++v)
        mesh.reserved2.push_back(static_cast<std::int32_t>(v));
    return mesh;
}

inline QvConvexMeshComponent pieceFrom(Bytes& in) {
    const QvMeshComponent mesh = meshFrom(in);
    QvConvexMeshComponent piece;
    piece.vertices = mesh.vertices;
    piece.indices = mesh.indices;
    const std::size_t normals = in.around(mesh.vertices.size());
    for (std::size_t n = 0; n < normals; ++n)
        piece.normals.push_back(in.vector());
    piece.hard = in.byte() % 2 == 1;
    return piece;
}

} // namespace QvFuzz
