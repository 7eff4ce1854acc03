/*
 * Builds a triangle mesh from an OBJ figure kept in an embedded zip archive. Human looks the
 * archive up through the registry context, humanFromArchive unpacks the two text members, and
 * humanFromTexts parses them and copies positions and indices into the mesh. A missing resource
 * index throws, while texts that do not parse give an empty mesh.
 */
#include "io/geometry/human_figure.h"

#include "io/geometry/zip_archive.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"

#include <quorvel/geometry.h>

#include <tiny_obj_loader.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Quorvel::Geometry {

QvMeshComponent humanFromTexts(const std::string& objText, const std::string& mtlText) {
    // A reader per call rather than one shared by every call: nothing of a parse outlives it, and two threads may
    // build the figure at once.
    tinyobj::ObjReader reader;
    // The default configuration triangulates faces, which is why the corners below can be copied
    // as a flat list of index triples.
    const bool parsed = reader.ParseFromString(objText, mtlText, tinyobj::ObjReaderConfig{});
    if (!parsed) {
        if (!reader.Error().empty())
            _QvWarning() << "Human(): " << reader.Error() << "\n";
        return {};
    }
    if (!reader.Warning().empty()) {
        _QvWarning() << "Human(): " << reader.Warning() << "\n";
        return {};
    }
    const std::vector<tinyobj::shape_t>& shapes = reader.GetShapes();
    if (shapes.empty())
        return {};

    const std::vector<tinyobj::real_t>& positions = reader.GetAttrib().vertices;
    // The reader stores x, y, z in one flat list: 24 numbers are 8 positions, so the valid indices
    // are 0 to 7.
    const std::size_t count = positions.size() / 3;
    QvMeshComponent mesh;
    mesh.indices.reserve(shapes.front().mesh.indices.size());
    for (const tinyobj::index_t& corner : shapes.front().mesh.indices) {
        // The reader resolves relative indices but does not hold a face to the positions the file has.
        if (corner.vertex_index < 0 || static_cast<std::size_t>(corner.vertex_index) >= count) {
            _QvWarning() << "Human(): a face names position " << corner.vertex_index << " of " << count << "\n";
            // Corners already copied are dropped with the local mesh, so a caller gets the whole
            // figure or nothing.
            return {};
        }
        mesh.indices.push_back(static_cast<std::uint32_t>(corner.vertex_index));
    }
    // Positions no face uses are copied too, because the indices above keep the file's numbering
    // and are not remapped.
    mesh.vertices.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        mesh.vertices.emplace_back(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    mesh.colors.assign(count, QvColor{0.5f, 0.5f, 0.5f, 1.0f});
    return mesh;
}

QvMeshComponent humanFromArchive(std::string_view archive) {
    const std::string name(kHumanArchive);
    const std::string objText = readZipMember(archive, name, "human.obj");
    const std::string mtlText = readZipMember(archive, name, "human.mtl");
    return humanFromTexts(objText, mtlText);
}

QvMeshComponent Human() {
    const QvResource* index = QvGlobals->ctx().find<QvResource>();
    if (index == nullptr)
        throw std::runtime_error("Embedded resource not found: " + std::string(kHumanArchive));
    return humanFromArchive(index->findResource(kHumanArchive).getRaw(kHumanArchive));
}

} // namespace Quorvel::Geometry
