// The built-in human figure (Quorvel::Geometry::Human in <quorvel/geometry.h>), split into its steps so that each
// can be given its own input: the archive's two texts, then the mesh parsed from them.
#pragma once

#include <quorvel/mesh.h>

#include <string>
#include <string_view>

namespace Quorvel::Geometry {

inline constexpr std::string_view kHumanArchive = "human.zip";

// The figure from an OBJ text and the text of its material library: every position in file order, the position
// indices of the first shape's triangles, one grey colour per position, no normals. A parse that fails, or that
// succeeds with a warning (a material the library does not define, for one), gives an empty mesh and writes
// "Human(): ", the reader's error or warning text and "\n" to the warning stream, and so does a face that names a
// position the text does not have; a text without faces gives an empty mesh and writes nothing.
QvMeshComponent humanFromTexts(const std::string& objText, const std::string& mtlText);

// The figure from the bytes of an archive holding "human.obj" and "human.mtl"; throws what readZipMember throws.
QvMeshComponent humanFromArchive(std::string_view archive);

} // namespace Quorvel::Geometry
