// Exported entry points for compute, physics, serialisation and export. Each forwards to the operation that does the
// work; none lets an exception out: a failure is logged and answered with the declared failure value.
#include <quorvel/compute.h>

#include "archetypes/solver/solver_archetype.h"
#include "io/fbx/fbx_export.h"
#include "io/reports.h"
#include "io/serialise.h"
#include "io/serialise_filters.h"
#include "physics/physics_system.h"
#include "runtime/c_interface/boundary.h"
#include "scene/archetype_registry.h"
#include "scene/bounding_boxes.h"
#include "scene/compute.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"

#include <spdlog/logger.h>

#include <limits>
#include <utility>

using Quorvel::Boundary::guarded;
using Quorvel::Boundary::guardedRead;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

namespace {

constexpr QvLoggingName kScene = QvLoggingName::kScene;
constexpr QvLoggingName kPhysics = QvLoggingName::kPhysicsSystem;

// The stepping entry points report kSuccess whatever the backend found to do; a throw is logged and still answered
// with the documented kSuccess, as a host has no other outcome to act on.
template <class Run> QvStatus step(const char* entry, Run&& run) noexcept {
    guarded(kPhysics, entry, std::forward<Run>(run));
    return kSuccess;
}

} // namespace

QvStatus QvCompute(QvEntity entity, const std::string& property) {
    return guarded(kScene, "QvCompute", kFailure, [&] { return Quorvel::Scene::compute(entity, property); });
}

QvStatus QvComputeSolverTime(QvEntity solver) {
    return QvComputeSolverTime(solver, nullptr);
}

// The solver's frame is a count, not a status: frame 1 must not read as kFailure, so it travels separately.
QvStatus QvComputeSolverTime(QvEntity solver, int* frame) {
    if (frame != nullptr)
        *frame = 0;
    return guarded(kScene, "QvComputeSolverTime", kFailure, [&] {
        if (!Quorvel::Boundary::validSolver(kScene, "QvComputeSolverTime", solver))
            return kFailure;
        const auto* archetypes = QvGlobals->ctx().find<Quorvel::QvArchetypeRegistry>();
        const auto* object = archetypes ? dynamic_cast<const Quorvel::QvSolver*>(archetypes->get(kSolver)) : nullptr;
        if (object == nullptr) {
            Quorvel::Logging::get(kScene)->error("QvComputeSolverTime: no solver archetype is registered");
            return kFailure;
        }
        const int computed = object->computeTime(solver);
        if (frame != nullptr)
            *frame = computed;
        return kSuccess;
    });
}

QvBoundingBox QvComputeBoundingBox(QvEntity entity) {
    return guarded(kScene, "QvComputeBoundingBox", QvBoundingBox{},
                   [&] { return Quorvel::Scene::computeBoundingBox(entity); });
}

QvBoundingBox QvComputeOrientedBoundingBox(QvEntity entity, Matrix4d& orientation) {
    return guarded(kScene, "QvComputeOrientedBoundingBox", QvBoundingBox{}, [&] {
        // The identity stays if the computation throws before writing it.
        orientation = {};
        return Quorvel::Scene::computeOrientedBoundingBox(entity, orientation);
    });
}

QvStatus QvPhysicsReset(QvEntity solver) {
    return step("QvPhysicsReset", [&] { Quorvel::PhysicsSystem::reset(solver); });
}

QvStatus QvPhysicsRestore(QvEntity solver, int frame) {
    return step("QvPhysicsRestore", [&] { Quorvel::PhysicsSystem::restore(solver, frame); });
}

QvStatus QvPhysicsSimulate(QvEntity solver, int frame) {
    return step("QvPhysicsSimulate", [&] { Quorvel::PhysicsSystem::simulate(solver, frame); });
}

QvStatus QvPhysicsFetch(QvEntity solver, int frame) {
    return step("QvPhysicsFetch", [&] { Quorvel::PhysicsSystem::fetch(solver, frame); });
}

QvStatus QvPhysicsSnapToAnimation(QvEntity entity) {
    return step("QvPhysicsSnapToAnimation", [&] { Quorvel::PhysicsSystem::snapToAnimation(entity); });
}

QvRaycastHit QvPhysicsRaycast(QvEntity solver, Vector3d origin, Vector3d direction) {
    return guarded(kPhysics, "QvPhysicsRaycast", QvRaycastHit{}, [&] {
        return Quorvel::PhysicsSystem::raycast(solver, origin, direction, std::numeric_limits<float>::max());
    });
}

Matrix4d QvPhysicsGetMatrix(QvEntity entity, QvStatus* status) {
    return guardedRead(kPhysics, "QvPhysicsGetMatrix", status, Matrix4d{},
                       [&] { return Quorvel::PhysicsSystem::getMatrix(entity, status); });
}

Vector3d QvPhysicsGetCenterOfMass(QvEntity entity, QvStatus* status) {
    return guardedRead(kPhysics, "QvPhysicsGetCenterOfMass", status, Vector3d{},
                       [&] { return Quorvel::PhysicsSystem::getCenterOfMass(entity, status); });
}

double QvPhysicsGetMass(QvEntity entity) {
    return guarded(kPhysics, "QvPhysicsGetMass", 0.0, [&] { return Quorvel::PhysicsSystem::getMass(entity); });
}

Vector3d QvPhysicsGetAngularMass(QvEntity entity) {
    return guarded(kPhysics, "QvPhysicsGetAngularMass", Vector3d{},
                   [&] { return Quorvel::PhysicsSystem::getAngularMass(entity); });
}

bool QvPhysicsIsKinematic(QvEntity entity) {
    return guarded(kPhysics, "QvPhysicsIsKinematic", false,
                   [&] { return Quorvel::PhysicsSystem::isKinematic(entity); });
}

std::string QvSerialiseToJson(bool first, bool animation, bool third) {
    return guarded(kScene, "QvSerialiseToJson", std::string{},
                   [&] { return Quorvel::Serialise::toJson(first, animation, third); });
}

std::string QvSerialiseManipulatorToJson(bool flag) {
    return guarded(kScene, "QvSerialiseManipulatorToJson", std::string{},
                   [&] { return Quorvel::Serialise::manipulatorToJson(flag); });
}

bool QvSerialiseIsAlive(QvEntity entity) {
    return guarded(kScene, "QvSerialiseIsAlive", false, [&] { return Quorvel::Serialise::isAlive(entity); });
}

std::string QvReport() {
    return guarded(kScene, "QvReport", std::string{}, [] { return Quorvel::Serialise::report(); });
}

std::vector<std::uint8_t> QvExportFbx(const QvFBXExportOptions& options) {
    // The export scene lives for this call only.
    return guarded(kScene, "QvExportFbx", std::vector<std::uint8_t>{},
                   [&] { return Quorvel::FBX::encode(Quorvel::FBX::gather(options)); });
}
