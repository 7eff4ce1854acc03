// The built-in primitive meshes that render items name by RenderItem::PrimitiveType: 22 types over 14 geometries
// (cubes, spheres, cones, cylinders, discs, squares, the annulus, the human figure and their wireframes), each type
// in a slot of its own, registered in a fixed order so that the slots are 0..21. Rendering thread only.
#pragma once

#include "records/draw_list_records.h"
#include "records/frame_records.h"

#include <cstdint>

namespace Quorvel::Renderer3D::Backend {

// Builds the geometries and registers every type (a mesh buffer slot each when the device draws with a base vertex,
// else only an entry of -1).
void createPrimitiveMeshes();
// Registers a type with its mesh: the type's slot is made (or replaced) from the data.
void createMeshBufferPrimitiveMesh(RenderItem::PrimitiveType type, const VertexBufferData& data, bool buildBvh);

} // namespace Quorvel::Renderer3D::Backend
