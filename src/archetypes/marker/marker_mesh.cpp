// The marker's mesh state and output geometry: the shape components from the shape properties, the convex pieces
// of a mesh shape (marker_convex_decomposition.cpp splits them), and the cooked hulls packed into one mesh for the
// host, from which a marker that does not cook again takes its pieces back.
#include "archetypes/finite_values.h"
#include "archetypes/marker/marker_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/field_reads.h"
#include "archetypes/marker/marker_convex_decomposition.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/mesh_input.h"
#include "records/shape_fields.h"
#include "scene/archetype_kinds.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/properties/property_block.h"
#include "scene/text_forms.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Quorvel {

namespace {

using Math::Vector3d;

// The floor for lengths and radii: far too small to see, yet above zero, so that a host value of 0
// or below still leaves a number that can be divided by.
constexpr float kMinimumDimension = 0.000000001f;

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kMarker);
}

// An enumerator outside the five handled shapes becomes a box, so the comparisons with kMesh and
// kTaperedCapsule further down work on a known type.
std::int16_t shapeType(std::int16_t requested) {
    switch (static_cast<QvGeometryType>(requested)) {
    case QvGeometryType::kBox:
    case QvGeometryType::kSphere:
    case QvGeometryType::kCapsule:
    case QvGeometryType::kMesh:
    case QvGeometryType::kTaperedCapsule:
        return requested;
    default:
        return static_cast<std::int16_t>(QvGeometryType::kBox);
    }
}

// The request is cut to 16 bits and taken as unsigned before it is clamped, so a negative one ends
// at the upper bound: -1 becomes 65535 and gives 255, while 65540 wraps to 4 and gives 8.
std::uint16_t vertexLimit(std::int32_t requested) {
    const auto limit = static_cast<std::uint16_t>(static_cast<std::int16_t>(requested));
    return std::clamp<std::uint16_t>(limit, 8, 255);
}

// Sizes, offsets and angles that are not finite, or beyond any scene, keep the shape's last ones.
QvGeometryDescriptionComponent readShape(QvEntity marker, Host::Interface& reads, std::int16_t type,
                                         const QvGeometryDescriptionComponent& kept) {
    using Fields::ShapeRows::kShape;
    // Starting from the kept record lets a field that is rejected, or that no read fills, carry
    // its last value over.
    QvGeometryDescriptionComponent shape = kept;
    shape.type = type;
    FieldReads::readFields<kShape, Fields::ShapeRead::kOffset>(reads, marker, shape);
    // The rotation is read apart from the field tables because one host value fills two fields,
    // the angles and the order they are applied in.
    const QvEulerRotation rotation = reads.getAngular3(marker, "shapeRotation");
    shape.rotation = rotation;
    shape.rotationOrder = static_cast<std::int16_t>(rotation.order);
    // Angles and order go back together: the old angles under a new order would be another
    // orientation.
    if (!FiniteValues::isBounded(shape.rotation)) {
        FiniteValues::reject(marker, "shapeRotation");
        shape.rotation = kept.rotation;
        shape.rotationOrder = kept.rotationOrder;
    }
    FieldReads::readFields<kShape, Fields::ShapeRead::kRest>(reads, marker, shape);

    shape.length = std::max(shape.length, kMinimumDimension);
    shape.radius = std::max(shape.radius, kMinimumDimension);
    // The end radius is held like the start radius: a tapered capsule divides by their sum.
    shape.radiusEnd = std::max(shape.radiusEnd, kMinimumDimension);
    for (int axis = 0; axis < 3; ++axis)
        shape.extents[axis] = std::max(shape.extents[axis], 0.01f);
    shape.inputGeometryQuantisedCount = std::clamp(shape.inputGeometryQuantisedCount, 0, 65535);
    shape.vertexLimit = static_cast<std::int16_t>(vertexLimit(shape.vertexLimit));
    return shape;
}

QvConvexDecompositionComponent readDecomposition(QvEntity marker, Host::Interface& reads,
                                                 QvConvexDecompositionComponent settings) {
    FieldReads::readFields<Fields::ShapeRows::kDecomposition, Fields::DecompositionRead::kMesh>(reads, marker,
                                                                                                settings);
    return settings;
}

// A host mesh is outside input: a triangle naming a vertex the mesh lacks is dropped, as is a trailing partial
// triangle, so that nothing downstream reads past the vertices.
template <class Source>
void readSource(QvEntity marker, Host::Interface& reads, const char* meshName, const char* matrixName) {
    QvMesh mesh = reads.getMesh(marker, meshName);
    const Math::Matrix4<double> matrix = FiniteValues::readPose(marker, matrixName, Math::Matrix4<double>{});
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    std::size_t dropped = 0;
    // The length rounded down to full triangles: 11 indices give 9, and the last 2 are counted as
    // trailing in the warning.
    const std::size_t whole = mesh.indices.size() - mesh.indices.size() % 3;
    for (std::size_t t = 0; t < whole; t += 3) {
        const std::uint32_t* corner = &mesh.indices[t];
        if (corner[0] < mesh.vertices.size() && corner[1] < mesh.vertices.size() && corner[2] < mesh.vertices.size())
            indices.insert(indices.end(), corner, corner + 3);
        else
            ++dropped;
    }
    if (dropped > 0 || whole != mesh.indices.size())
        log().warn("Mesh \"{}\" of {}: {} triangle(s) with an index past its {} vertices and {} trailing index(es) "
                   "dropped",
                   meshName, fmt::streamed(marker), dropped, mesh.vertices.size(), mesh.indices.size() - whole);
    // Fetched only after the host reads, which may move the storage, and copied whole so that
    // fields other than these three keep their values.
    Source source = QvRegistry.get<Source>(marker);
    source.vertices = std::move(mesh.vertices);
    source.indices = std::move(indices);
    source.matrix = matrix;
    QvRegistry.get<Source>(marker) = std::move(source);
}

// Both flags are set inside one patch, so an update listener runs once and finds them both raised.
void raiseMeshChanged(QvEntity marker) {
    QvRegistry.patch<QvMeshChangedComponent>(marker, [](QvMeshChangedComponent& flags) {
        flags.value = true;
        flags.reserved0 = true;
    });
}

bool isMarker(QvEntity entity) {
    return Archetypes::isarchetype(entity, kMarker);
}

} // namespace

// Refreshes the shape, then the decomposition settings, then the convex pieces, and raises the
// change flags last. The pieces are placed by the marker's scale, so computeTransformState calls
// this after it has replaced the scale.
QvStatus QvMarker::computeMeshState(QvEntity entity) const {
    Host::Interface& reads = requireHost(Host::getInterface());
    const std::int16_t type = shapeType(reads.getEnum(entity, "shapeType"));
    // A copy, since the next line resets the component; readShape falls back on it for values it
    // rejects.
    const QvGeometryDescriptionComponent previous = QvRegistry.get<QvGeometryDescriptionComponent>(entity);
    // Replacing notifies the update listeners, while the plain write of the finished shape does
    // not; what follows the new shape is told by raiseMeshChanged at the end.
    QvRegistry.replace<QvGeometryDescriptionComponent>(entity, QvGeometryDescriptionComponent{});
    const QvGeometryDescriptionComponent shape = readShape(entity, reads, type, previous);
    QvRegistry.get<QvGeometryDescriptionComponent>(entity) = shape;
    const QvConvexDecompositionComponent settings =
        readDecomposition(entity, reads, QvRegistry.get<QvConvexDecompositionComponent>(entity));
    QvRegistry.get<QvConvexDecompositionComponent>(entity) = settings;

    const bool mesh = type == static_cast<std::int16_t>(QvGeometryType::kMesh);
    if (mesh) {
        // Both ways of getting pieces append to this list, so without the reset a second call
        // would leave the old pieces beside the new ones.
        QvRegistry.replace<QvMeshList>(entity, QvMeshList{});
        bool cooked = false;
        if (!shape.cookInputGeometry) {
            const auto* stored = Properties::cast<QvMeshProperty>(Properties::findProperty(entity, "outputGeometry"));
            // Without a stored property an empty mesh is tried; it packs no pieces, so
            // decomposeOutputGeometry fails and the input geometry is used.
            const QvMesh value = stored != nullptr ? stored->value : QvMesh{};
            cooked = decomposeOutputGeometry(entity, value) == kSuccess;
            if (!cooked)
                log().warn("Can't use cooked, use input geometry instead.");
        }
        if (!cooked) {
            // The source must be read first: computeMeshComponents works on the component filled
            // here and relies on its indices lying below the vertex count.
            readSource<QvInputMeshComponent>(entity, reads, "inputGeometry", "inputGeometryMatrix");
            computeMeshComponents<QvInputMeshComponent>(entity, false);
            // Hard pieces join the same list behind the input pieces, told apart by their flag.
            // With cooked pieces taken back, neither source mesh is read.
            if (reads.getBoolean(entity, "useHardGeometry")) {
                readSource<QvHardMeshComponent>(entity, reads, "hardGeometry", "hardGeometryMatrix");
                computeMeshComponents<QvHardMeshComponent>(entity, true);
            }
        }
    }

    // A parent's tapered capsule takes its end radius from this marker, and a tapered child caps the parent's.
    const QvEntity parent = Scene::getParent(entity);
    // Either end of the pair is enough: a box under a tapered parent flags the parent, and so does
    // a tapered marker under a box.
    const auto tapered = static_cast<std::int16_t>(QvGeometryType::kTaperedCapsule);
    if (isMarker(parent) && (type == tapered || QvRegistry.get<QvGeometryDescriptionComponent>(parent).type == tapered))
        raiseMeshChanged(parent);

    // A mesh that yielded no pieces is shown as a magenta sphere with the radius already read.
    // Only the component's type changes, so the next call reads the host's type again and retries
    // the mesh.
    if (mesh && QvRegistry.get<QvMeshList>(entity).empty()) {
        QvRegistry.get<QvGeometryDescriptionComponent>(entity).type =
            static_cast<std::int16_t>(QvGeometryType::kSphere);
        QvColorComponent magenta;
        magenta.value = QvColor{1.0f, 0.0f, 1.0f, 1.0f};
        QvRegistry.replace<QvColorComponent>(entity, magenta);
    }
    // Raised once the type and the pieces are final, because listeners run at once and would
    // otherwise see a half-built state.
    raiseMeshChanged(entity);
    return kSuccess;
}

// Returns kIgnored only when there are neither cooked hulls nor a stored geometry to keep.
QvStatus QvMarker::computeOutputGeometry(QvEntity entity, QvProperty* outputGeometry) const {
    auto* property = Properties::cast<QvMeshProperty>(outputGeometry);
    const auto* hulls = QvRegistry.try_get<QvConvexMeshList>(entity);
    if (hulls == nullptr || hulls->empty()) {
        // A stored geometry survives until cooking gives new hulls: a marker that does not cook reads it back.
        if (property != nullptr && !property->value.vertices.empty())
            return kSuccess;
        if (property != nullptr)
            property->setValue(QvMesh{});
        return kIgnored;
    }
    // composeOutputGeometry fails only without cooked hulls, which was ruled out above, so its
    // status is not looked at.
    QvMesh mesh;
    composeOutputGeometry(entity, mesh);
    // The name is the one computeMeshState looks up when cooking is off, so the hulls packed here
    // are the pieces it takes back.
    if (auto* block = Properties::findBlock(entity))
        block->setMesh("outputGeometry", mesh);
    if (property != nullptr)
        property->setValue(mesh);
    return kSuccess;
}

} // namespace Quorvel
