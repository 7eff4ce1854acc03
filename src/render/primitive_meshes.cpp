/*
 * Turns a fixed set of generated geometries into vertex buffers and registers them under primitive
 * types in the mesh table. createPrimitiveMeshes builds all the buffers first, then walks a list
 * that pairs each type with a buffer and a flag for a bounding volume hierarchy, and
 * createMeshBufferPrimitiveMesh registers one such pair. A mesh is made only if two conditions
 * hold: the device supports base-vertex draws and the graphics API is WebGPU.
 */
#include "render/primitive_meshes.h"

#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/mesh_slots.h"
#include "render/render_backend.h"
#include "render/util3d.h"

#include <quorvel/geometry.h>

#include <array>

namespace Quorvel::Renderer3D::Backend {

// The numeric value of the type is the index into primitiveSlots, so it has to lie inside that
// array. The entry is bound by reference, so updateMesh is handed the table's own element and not
// a local copy. Under another API the table is still fetched, but the entry stays as it was.
void createMeshBufferPrimitiveMesh(RenderItem::PrimitiveType type, const VertexBufferData& data, bool buildBvh) {
    auto& table = QvGlobals->ctx().emplace<QvRenderMeshTable>();
    std::int32_t& slot = table.primitiveSlots[std::size_t(type)];
    if (getAPI() == kWebGPU)
        updateMesh(slot, data, buildBvh);
}

void createPrimitiveMeshes() {
    using P = RenderItem::PrimitiveType;
    // The solid sphere, cube, cone and cylinder each serve three types: outline, shaded and
    // filled. They are converted once here, while each type still gets its own updateMesh call and
    // slot.
    const VertexBufferData sphere = Util3D::meshToVB(Geometry::Sphere3DSolid(32, 32));
    const VertexBufferData cube = Util3D::meshToVB(Geometry::Cube3DSolid());
    const VertexBufferData square = Util3D::meshToVB(Geometry::SquareSolid(false));
    const VertexBufferData cone = Util3D::meshToVB(Geometry::Cone3DSolid(20));
    const VertexBufferData cylinder = Util3D::meshToVB(Geometry::Cylinder3DSolid(32, 1.0f, 1.0f));
    const VertexBufferData human = Util3D::meshToVB(Geometry::Human());
    const VertexBufferData circle = Util3D::meshToVB(Geometry::CircleSolid(60, true));
    // A second square with the other flag value: the filled type uses this one, the shaded type
    // the one above.
    const VertexBufferData squareTwoSided = Util3D::meshToVB(Geometry::SquareSolid(true));
    const VertexBufferData annulus = Util3D::meshToVB(Geometry::AnnulusSolid(60, 0.8, true));
    const VertexBufferData circleWire = Util3D::meshToVB(Geometry::CircleWireframe(60));
    const VertexBufferData squareWire = Util3D::meshToVB(Geometry::SquareWireframe());
    const VertexBufferData sphereWire = Util3D::meshToVB(Geometry::Sphere3DWireframe(9, 32));
    const VertexBufferData cubeWire = Util3D::meshToVB(Geometry::Cube3DWireframe());
    const VertexBufferData coneWire = Util3D::meshToVB(Geometry::Cone3DWireframe(20));

    // The array size below has to match its rows: more than 22 would not compile, and fewer would
    // leave entries whose data is null, which the loop dereferences.
    struct Entry {
        P type;
        // Points at one of the local buffers above, which outlive the loop; the list must not be
        // kept beyond this function.
        const VertexBufferData* data;
        // Set for the five shaded types only, so the outline and filled types that share their
        // geometry get no hierarchy.
        bool bvh;
    };
    // The registration order fixes the slots: items and tests name slot 0 as the sphere outline, 21 as the cone
    // wireframe.
    const std::array<Entry, 22> entries{{{P::kSphereOutline, &sphere, false},
                                         {P::kSphereShaded, &sphere, true},
                                         {P::kBoxOutline, &cube, false},
                                         {P::kBoxShaded, &cube, true},
                                         {P::kSquareShaded, &square, true},
                                         {P::kConeOutline, &cone, false},
                                         {P::kConeShaded, &cone, true},
                                         {P::kCylinderOutline, &cylinder, false},
                                         {P::kCylinderShaded, &cylinder, true},
                                         {P::kHuman, &human, false},
                                         {P::kBoxFilled, &cube, false},
                                         {P::kCircleFilled, &circle, false},
                                         {P::kSquareFilled, &squareTwoSided, false},
                                         {P::kAnnulusFilled, &annulus, false},
                                         {P::kConeFilled, &cone, false},
                                         {P::kSphereFilled, &sphere, false},
                                         {P::kCylinderFilled, &cylinder, false},
                                         {P::kCircleWireframe, &circleWire, false},
                                         {P::kSquareWireframe, &squareWire, false},
                                         {P::kSphereWireframe, &sphereWire, false},
                                         {P::kBoxWireframe, &cubeWire, false},
                                         {P::kConeWireframe, &coneWire, false}}};
    for (const Entry& entry : entries) {
        if (supportsDrawIndexedBaseVertex())
            createMeshBufferPrimitiveMesh(entry.type, *entry.data, entry.bvh);
        // Without base-vertex draws the type keeps its entry of -1 and draws nothing.
    }
}

} // namespace Quorvel::Renderer3D::Backend
