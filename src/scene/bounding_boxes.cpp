/*
 * Computes the boxes shown for solvers, shapes and joints. A shape's local box is built from its
 * description and carried once through a combined matrix. computeBoundingBox() takes that matrix
 * from the current output sample or, failing that, the rest pose; computeOrientedBoundingBox()
 * leaves the box in the child's frame and hands the placement back separately. Whatever lacks the
 * needed components or samples gets the default box instead of an error.
 */
#include "scene/bounding_boxes.h"

#include "foundation/math/math.h"
#include "foundation/registry/globals.h"
#include "records/geometry_description.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "records/packed_buffer.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/sample_buffer_calls.h"

namespace Quorvel::Scene {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

// Both the answer when nothing can be computed and the start value for hull and solver boxes,
// which therefore grow from it and not from their first point.
QvBoundingBox originBox() {
    return {};
}

QvBoundingBox symmetric(const Vector3d& half) {
    return {-half, half};
}

QvBoundingBox localBox(QvEntity entity, const QvGeometryDescriptionComponent& shape) {
    const double radius = shape.radius;
    const Vector3d extents{shape.extents.x(), shape.extents.y(), shape.extents.z()};
    switch (static_cast<QvGeometryType>(shape.type)) {
    case QvGeometryType::kBox:
        return symmetric(extents * 0.5);
    case QvGeometryType::kSphere:
        return symmetric({radius, radius, radius});
    case QvGeometryType::kCapsule:
        // The length runs along x and excludes the round ends: length 2 and radius 0.5 give half
        // sizes 1.5, 0.5, 0.5.
        return symmetric({shape.length * 0.5 + radius, radius, radius});
    case QvGeometryType::kPlane:
        return symmetric({extents.x() * 0.5, 0.0, extents.z() * 0.5});
    case QvGeometryType::kConvexHull: {
        QvBoundingBox box = originBox();
        if (const auto* meshes = QvRegistry.try_get<QvMeshList>(entity)) {
            for (const QvMeshComponent& mesh : *meshes) {
                // Six numbers per mesh, the low corner followed by the high one.
                const auto& corners = mesh.reserved0;
                Math::expand(box,
                             QvBoundingBox{{corners[0], corners[1], corners[2]}, {corners[3], corners[4], corners[5]}});
            }
        }
        return box;
    }
    default:
        return originBox();
    }
}

// The shape's box carried into the placement's frame. Rotation, offset, scale and placement are composed first and
// applied to the eight corners once: boxes of boxes would grow with every rotated step.
QvBoundingBox _geometryBoundingBox(QvEntity entity, const Matrix4d& placement) {
    const auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(entity);
    QvBoundingBox box = localBox(entity, shape);
    Matrix4d transform = placement * scaleMatrix(entity);
    // Only the primitive shapes take the description's offset and rotation; hull boxes go through
    // scale and placement alone. The two calls must keep their order, since rotation and
    // translation do not commute.
    if (static_cast<QvGeometryType>(shape.type) != QvGeometryType::kConvexHull) {
        Math::preTranslate(transform, shape.offset);
        Math::preRotate(transform, QvEulerRotation{shape.rotation});
    }
    return Math::transform(box, transform);
}

// Covers the rest positions of the solver's markers and then adds a margin by scaling both corners
// by 1.2: a range of -1 to 2 becomes -1.2 to 2.4. Markers without a rest component are passed
// over.
QvBoundingBox solverBox(QvEntity solver) {
    QvBoundingBox box = originBox();
    for (const QvEntity marker : findMembers(solver, kMarker, false))
        if (const auto* rest = QvRegistry.try_get<QvRestComponent>(marker))
            Math::expand(box, rest->matrix.translation());
    const Vector3d low = box.min * 1.2;
    const Vector3d high = box.max * 1.2;
    Math::expand(box, low);
    Math::expand(box, high);
    return box;
}

} // namespace

QvBoundingBox computeBoundingBox(QvEntity entity) {
    // Solvers come first because their box needs none of the shape components tested next.
    if (Archetypes::isarchetype(entity, kSolver))
        return solverBox(entity);
    if (!QvRegistry.all_of<QvGeometryDescriptionComponent, QvScaleComponent, QvRestComponent>(entity))
        return originBox();
    const QvEntity scene = getScene(entity);
    if (scene == QvNull)
        return originBox();

    const Matrix4d rest = QvRegistry.get<QvRestComponent>(entity).matrix;
    const auto* output = QvRegistry.try_get<QvOutputBufferComponent>(scene);
    if (output == nullptr || output->empty())
        return _geometryBoundingBox(entity, rest);
    const auto sample = sampleAt(*output, output->currentIndex);
    // An entity that the sample does not hold falls back to its rest matrix.
    const auto found = sample->transforms.find(entity);
    return _geometryBoundingBox(entity, found == sample->transforms.end() ? rest : found->second.matrix);
}

// The box is not yet placed: the caller has to apply placement to it. placement is reset first, so
// every early return leaves the default matrix and not the caller's old value.
QvBoundingBox computeOrientedBoundingBox(QvEntity entity, Matrix4d& placement) {
    placement = Matrix4d{};
    if (!Archetypes::isarchetype(entity, kPinConstraint | kEndEffector))
        return originBox();
    const QvEntity scene = getScene(entity);
    const auto* joint = QvRegistry.try_get<QvJointComponent>(entity);
    if (scene == QvNull || joint == nullptr)
        return originBox();
    const QvEntity child = joint->child;
    if (!QvRegistry.all_of<QvGeometryDescriptionComponent, QvScaleComponent>(child))
        return originBox();
    const auto* animation = QvRegistry.try_get<QvAnimationBufferComponent>(scene);
    const auto* simulation = QvRegistry.try_get<QvSimulationBufferComponent>(scene);
    // Samples are dereferenced without a test below, so empty buffers have to be turned away here.
    if (animation == nullptr || animation->empty() || simulation == nullptr || simulation->empty())
        return originBox();
    const auto animated = sampleAt(*animation, animation->currentIndex);
    const auto drive = animated->drives.find(entity);
    if (drive == animated->drives.end())
        return originBox();

    // Stays the neutral default for a worldspace drive, and also when the simulated sample has no
    // transform for the joint's parent.
    Matrix4d parentTransform;
    if (!drive->second.worldspace) {
        const auto simulated = sampleAt(*simulation, simulation->currentIndex);
        if (const auto parent = simulated->transforms.find(joint->parent); parent != simulated->transforms.end())
            parentTransform = parent->second.matrix;
    }
    // Read from right to left: the drive target, then the parent's simulated transform, then the
    // scene's rest matrix.
    placement = restMatrix(scene, scene) * parentTransform * drive->second.target;
    return _geometryBoundingBox(child, Matrix4d{});
}

} // namespace Quorvel::Scene
