/*
 * Builds physics test setups by emplacing records on fresh entities in QvRegistry and then calling
 * the backend's post-construct functions on them. marker, environment and constraint each add
 * their entity to `members`, and marker also writes its rest pose into `animation`. rebuild packs
 * that sample into the solver's buffers and hands the members to the backend, so it comes after
 * the members are made and before the first step. A test then calls step for a frame and reads the
 * poses back with simulated.
 */
#include "qvtest/physics_scene.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/constraint_settings.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "samples/packing.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"

#include <quorvel/joint_records.h>

namespace QvTest {

using namespace Quorvel;

namespace {

// Emplaces the records that solvers, markers, environments and constraints share here; the caller
// adds whatever sets its kind apart.
QvEntity makeEntity(QvArchetype kind) {
    const QvEntity entity = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(entity, kind);
    QvRegistry.emplace<QvEnabledComponent>(entity);
    QvRegistry.emplace<QvUIEnabledComponent>(entity);
    return entity;
}

} // namespace

// `solver` is created in the initializer list, so the body can emplace on it at once.
// scenePostConstructor receives nothing but the entity, so it runs last, when the records are
// already in the registry.
BareSolver::BareSolver(bool floor, float floorHeight) : solver(makeEntity(kSolver)) {
    auto& settings = QvRegistry.emplace<QvSolverComponent>(solver);
    settings.floorEnabled = floor;
    settings.floorHeight = floorHeight;
    settings.floorStiffness = -1.0f;
    QvRegistry.emplace<QvSolverUIComponent>(solver);
    QvRegistry.emplace<QvSolverDrawableComponent>(solver).drawContacts = true;
    QvRegistry.emplace<QvTimeComponent>(solver);
    QvRegistry.emplace<QvNewSceneComponent>(solver);
    QvRegistry.emplace<QvAnimationBufferComponent>(solver);
    QvRegistry.emplace<QvSimulationBufferComponent>(solver);
    QvRegistry.emplace<QvFieldsComponent>(solver);
    BulletSystem::scenePostConstructor(solver);
}

// The pose goes into `animation` and not into a buffer, so a marker made after a rebuild has no
// start record until rebuild runs again.
QvEntity BareSolver::marker(const Math::Matrix4<double>& rest, const QvGeometryDescriptionComponent& shape,
                            const QvRigidComponent& rigid) {
    const QvEntity marker = makeEntity(kMarker);
    QvRegistry.emplace<QvGeometryDescriptionComponent>(marker, shape);
    QvRegistry.emplace<QvScaleComponent>(marker);
    QvRegistry.emplace<QvRigidComponent>(marker, rigid);
    QvRegistry.emplace<QvMarkerUIComponent>(marker);
    QvRegistry.emplace<QvContactPointList>(marker);
    QvRegistry.emplace<QvCharacterComponent>(marker);
    QvRegistry.emplace<QvSceneComponent>(marker, solver);
    QvRegistry.emplace<QvMeshList>(marker);
    QvRegistry.emplace<QvRigidStateComponent>(marker);
    BulletSystem::rigidPostConstructor(marker);
    animation.transforms[marker].matrix = rest;
    members.push_back(marker);
    return marker;
}

// Nothing is written to `animation` here, so rebuild creates no start record for an environment.
QvEntity BareSolver::environment(const std::vector<Math::Vector3<double>>& vertices,
                                 const std::vector<std::uint32_t>& indices) {
    const QvEntity environment = makeEntity(kEnvironment);
    QvRegistry.emplace<QvScaleComponent>(environment);
    QvRegistry.emplace<QvRigidComponent>(environment);
    QvRegistry.emplace<QvContactPointList>(environment);
    QvRegistry.emplace<QvRestComponent>(environment);
    QvRegistry.emplace<QvSceneComponent>(environment, solver);
    // The triangles must be in the record before the cook call below, which is told the entity and
    // not the geometry.
    auto& mesh = QvRegistry.emplace<QvMeshComponent>(environment);
    mesh.vertices = vertices;
    mesh.indices = indices;
    BulletSystem::environmentPostConstructor(environment);
    BulletSystem::cookTriangleMeshComponent(environment);
    members.push_back(environment);
    return environment;
}

// Starts the simulation over: the simulation buffer is reset to the matrices in `animation`,
// whatever frames were stepped before. Each start record takes the matrix alone and a default
// rigid state, so no motion carries over from earlier steps.
void BareSolver::rebuild() {
    storeAnimation();
    QvSimulationSample start;
    for (const auto& [entity, record] : animation.transforms) {
        start.transforms[entity].matrix = record.matrix;
        start.rigidStates[entity] = {};
    }
    QvRegistry.get<QvSimulationBufferComponent>(solver).reset(1, Packing::pack(start, nullptr), QvSampleState::kActive);
    BulletSystem::rebuild(solver, members);
}

// The index is 0 whichever frame is stepped next, and step does not call this, so an edit to
// `animation` stays in the test's copy until this or rebuild runs.
void BareSolver::storeAnimation() {
    QvRegistry.get<QvAnimationBufferComponent>(solver).assign(0, Packing::pack(animation, nullptr),
                                                              QvSampleState::kActive);
}

void BareSolver::step(int frame) {
    BulletSystem::simulate(solver, frame);
    BulletSystem::fetch(solver, frame);
}

// The frame must be one the buffer holds, and not negative: -1 would become 18446744073709551615
// in the cast. An entity without a record yields a default transform, which a test cannot tell
// from a record with default values.
QvTransformComponent BareSolver::simulated(QvEntity entity, int frame) const {
    const auto sample = QvRegistry.get<QvSimulationBufferComponent>(solver).at(std::uint64_t(frame));
    const auto found = sample->transforms.find(entity);
    return found != sample->transforms.end() ? found->second : QvTransformComponent{};
}

// The records sit on the child itself, so a child has one such joint: a second call overwrites its
// parent, frames and limit but keeps a drive record that is already there. The child is not added
// to `members`, since marker has done that.
void BareSolver::join(QvEntity child, QvEntity parent, const Math::Matrix4<double>& parentFrame,
                      const Math::Matrix4<double>& childFrame, const QvLimitComponent& limit) {
    auto& joint = QvRegistry.get_or_emplace<QvJointComponent>(child);
    joint.parent = parent;
    joint.child = child;
    joint.parentFrame = parentFrame;
    joint.childFrame = childFrame;
    QvRegistry.get_or_emplace<QvLimitComponent>(child) = limit;
    QvRegistry.get_or_emplace<QvDriveComponent>(child);
}

// Unlike join, this puts the joint on an entity of its own, so several constraints can share a
// child. The distance and fixed kinds call their post-construct function after their records are
// in place; a pin gets a world-space drive and no such call, and another kind is left with the
// joint and scene records.
QvEntity BareSolver::constraint(QvArchetype kind, QvEntity parent, QvEntity child) {
    const QvEntity constraint = makeEntity(kind);
    auto& joint = QvRegistry.emplace<QvJointComponent>(constraint);
    joint.parent = parent;
    joint.child = child;
    QvRegistry.emplace<QvSceneComponent>(constraint, solver);
    if (kind == kDistanceConstraint) {
        QvRegistry.emplace<QvDistanceJointComponent>(constraint);
        BulletSystem::distanceConstraintPostConstructor(constraint);
    } else if (kind == kFixedConstraint) {
        QvRegistry.emplace<QvFixedJointComponent>(constraint);
        BulletSystem::fixedConstraintPostConstructor(constraint);
    } else if (kind == kPinConstraint) {
        QvRegistry.emplace<QvPinJointComponent>(constraint);
        QvRegistry.emplace<QvDriveComponent>(constraint).worldspace = true;
    }
    members.push_back(constraint);
    return constraint;
}

// The sizes narrow from double to float, so a test that compares against 0.1 should allow for
// float rounding.
QvGeometryDescriptionComponent boxShape(double x, double y, double z) {
    QvGeometryDescriptionComponent shape;
    shape.type = std::int16_t(QvGeometryType::kBox);
    shape.extents = {float(x), float(y), float(z)};
    return shape;
}

QvGeometryDescriptionComponent sphereShape(double radius) {
    QvGeometryDescriptionComponent shape;
    shape.type = std::int16_t(QvGeometryType::kSphere);
    shape.radius = float(radius);
    return shape;
}

} // namespace QvTest
