// Mesh slots and their updates: uploads of one mesh's vertex data into a slot of the render driver's mesh table
// (the CPU side; the GPU buffers are refilled from the table), the release of the slots of destroyed components,
// and the rebuild of a marker's shaded and wireframe shape meshes. Rendering thread only.
#pragma once

#include "records/frame_records.h"
#include "render/frustum.h"

#include <quorvel/types.h>

#include <cstdint>

namespace Quorvel::Renderer3D::Backend {

// Stores the data into the slot, allocating a table entry (and writing its number into slot) the first time. 1,
// storing nothing, for empty data into a slot of -1 or under a renderer kind other than WebGPU; 0 without storing
// when the device cannot draw with a base vertex. bvh replaces the slot's ray-tracing hierarchy with one built from
// the data (none when the data are no triangle list).
std::uint16_t updateMesh(std::int32_t& slot, const VertexBufferData& data, bool bvh);
// Empties one slot in place (zero counts, no hierarchy); a slot out of the table changes nothing.
void releaseMeshSlot(std::int32_t slot);

} // namespace Quorvel::Renderer3D::Backend

namespace Quorvel::Renderer3D {

// Empty the slots of destroyed solid, cluster and limit slot components; connected by init, disconnected by destroy.
void connectMeshSlotRelease();
void disconnectMeshSlotRelease();

// Rebuilds the entity's shaded and wireframe shape meshes (creating its slot component); failures are logged.
void updateMesh(QvEntity entity);
// The marker's collision shape as a line mesh in the marker's own space.
VertexBufferData wireframeMeshVertexBufferData(QvEntity entity);

} // namespace Quorvel::Renderer3D
