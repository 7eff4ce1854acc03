// Host meshes through edge hardening and flat shading at any angle. A mesh that is whole triangles within its
// vertices must come out as one: every index below the vertex count, one normal per vertex, no more vertices than
// corners, a carried list as long as the vertices and any other list untouched. Any other mesh must come out as it
// went in. Anything else, a crash or a sanitizer report, is a finding.
#include "mesh_bytes.h"

#include <quorvel/geometry.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void finding() {
    std::abort();
}

// Bit for bit, so that a NaN coordinate left alone compares equal to itself.
template <class T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool wholeTriangles(const QvMeshComponent& mesh) {
    if (mesh.indices.size() < 3 || mesh.indices.size() % 3 != 0 || mesh.vertices.empty())
        return false;
    for (const std::uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size())
            return false;
    }
    return true;
}

void check(const QvMeshComponent& before, const QvMeshComponent& after) {
    if (!wholeTriangles(before)) {
        if (!sameBits(after.vertices, before.vertices) || after.indices != before.indices ||
            !sameBits(after.normals, before.normals) || after.colors != before.colors ||
            after.reserved2 != before.reserved2)
            finding();
        return;
    }
    if (after.indices.size() != before.indices.size() || after.normals.size() != after.vertices.size() ||
        after.vertices.size() > before.indices.size())
        finding();
    for (const std::uint32_t i : after.indices) {
        if (i >= after.vertices.size())
            finding();
    }
    const bool colorsCarried = !before.colors.empty() && before.colors.size() == before.vertices.size();
    if (colorsCarried ? after.colors.size() != after.vertices.size() : after.colors != before.colors)
        finding();
    const bool valuesCarried = !before.reserved2.empty() && before.reserved2.size() == before.vertices.size();
    if (valuesCarried ? after.reserved2.size() != after.vertices.size() : after.reserved2 != before.reserved2)
        finding();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QvFuzz::Bytes in(data, size);
    const double degrees = (in.byte() % 8 == 0) ? in.coordinate() * 1e300 : in.byte() * 1.5 - 10.0;
    const QvMeshComponent input = QvFuzz::meshFrom(in);

    QvMeshComponent hardened = input;
    Quorvel::Geometry::HardenEdgesInPlace(hardened, degrees);
    check(input, hardened);

    QvMeshComponent flat = input;
    Quorvel::Geometry::HardenAllEdgesInPlace(flat);
    check(input, flat);
    if (wholeTriangles(input) && flat.vertices.size() != input.indices.size())
        finding();
    return 0;
}
