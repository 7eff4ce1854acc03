// A marker's shape description, scale and pieces from the host through the display-mesh builder, at any hardening
// angle. Every index of the result must name a vertex, the indices must be whole triangles and there must be one
// normal per vertex. Anything else, a crash or a sanitizer report, is a finding.
#include "mesh_bytes.h"

#include "foundation/registry/globals.h"
#include "io/geometry/shape_mesh.h"
#include "scene/host/option_cache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void finding() {
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QvFuzz::Bytes in(data, size);
    QvGeometryDescriptionComponent description;
    description.type = static_cast<std::int16_t>(in.byte() % 10);
    description.length = static_cast<float>(in.coordinate());
    description.radius = static_cast<float>(in.coordinate());
    description.extents = {static_cast<float>(in.coordinate()), static_cast<float>(in.coordinate()),
                           static_cast<float>(in.coordinate())};
    description.offset = in.vector();
    description.rotation = in.vector();
    description.capsuleLengthAlongY = in.byte() % 2 == 1;
    QvScaleComponent scale;
    scale.value = in.vector();
    scale.derive();
    std::vector<QvConvexMeshComponent> pieces;
    const std::size_t pieceCount = in.byte() % 4;
    for (std::size_t p = 0; p < pieceCount; ++p)
        pieces.push_back(QvFuzz::pieceFrom(in));

    auto& options = QvGlobals->ctx().contains<QvOptionCache>() ? QvGlobals->ctx().get<QvOptionCache>()
                                                               : QvGlobals->ctx().emplace<QvOptionCache>();
    options.hardEdgeDegrees = in.byte() * 2.0 - 20.0;

    const QvMeshComponent mesh = Quorvel::Geometry::ShapeFromDescription(description, scale, pieces);
    if (mesh.normals.size() != mesh.vertices.size() || mesh.indices.size() % 3 != 0)
        finding();
    for (const std::uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size())
            finding();
    }
    return 0;
}
