// Exported entry points for compute, physics, serialisation and export. Each forwards to the operation that does the
// work; none lets an exception out: a failure is logged and answered with the declared failure value.
#include <quorvel/compute.h>

#include "archetypes/solver.h"
#include "io/fbx/fbx_export.h"
#include "io/reports.h"
#include "io/serialise.h"
#include "io/serialise_filters.h"
#include "physics/physics_system.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/bounding_boxes.h"
#include "scene/compute.h"
#include "scene/entity_state.h"
#include "scene/logging.h"
#include "scene/registry/globals.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <limits>

namespace {

spdlog::logger& sceneLog() {
    return *Quorvel::Logging::get(QvLoggingName::kScene);
}

spdlog::logger& physicsLog() {
    return *Quorvel::Logging::get(QvLoggingName::kPhysicsSystem);
}

void report(QvStatus* status, QvStatus value) {
    if (status != nullptr)
        *status = value;
}

} // namespace

QvStatus QvCompute(QvEntity entity, const std::string& property) {
    try {
        return Quorvel::Scene::compute(entity, property);
    } catch (const std::exception& e) {
        sceneLog().error("QvCompute({}, {}) failed: {}", static_cast<std::uint32_t>(entity), property, e.what());
        return kFailure;
    }
}

QvStatus QvComputeSolverTime(QvEntity solver) {
    return QvComputeSolverTime(solver, nullptr);
}

// The solver's frame is a count, not a status: frame 1 must not read as kFailure, so it travels separately.
QvStatus QvComputeSolverTime(QvEntity solver, int* frame) {
    if (frame != nullptr)
        *frame = 0;
    try {
        if (!Quorvel::Scene::valid(solver) || Quorvel::Archetypes::archetype(solver) != kSolver) {
            sceneLog().error("QvComputeSolverTime: {} is not a valid solver", static_cast<std::uint32_t>(solver));
            return kFailure;
        }
        const auto* archetypes = QvGlobals->ctx().find<Quorvel::QvArchetypeRegistry>();
        const auto* object = archetypes ? dynamic_cast<const Quorvel::QvSolver*>(archetypes->get(kSolver)) : nullptr;
        if (object == nullptr) {
            sceneLog().error("QvComputeSolverTime: no solver archetype is registered");
            return kFailure;
        }
        const int computed = object->computeTime(solver);
        if (frame != nullptr)
            *frame = computed;
        return kSuccess;
    } catch (const std::exception& e) {
        sceneLog().error("QvComputeSolverTime({}) failed: {}", static_cast<std::uint32_t>(solver), e.what());
        return kFailure;
    }
}

QvBoundingBox QvComputeBoundingBox(QvEntity entity) {
    try {
        return Quorvel::Scene::computeBoundingBox(entity);
    } catch (const std::exception& e) {
        sceneLog().error("QvComputeBoundingBox({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        return {};
    }
}

QvBoundingBox QvComputeOrientedBoundingBox(QvEntity entity, Quorvel::Math::Matrix4<double>& orientation) {
    try {
        return Quorvel::Scene::computeOrientedBoundingBox(entity, orientation);
    } catch (const std::exception& e) {
        sceneLog().error("QvComputeOrientedBoundingBox({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        orientation = {};
        return {};
    }
}

namespace {
// The stepping entry points report kSuccess whatever the backend found to do; a throw is logged and still answered
// with the documented kSuccess, as a host has no other outcome to act on.
template <class F> QvStatus step(const char* what, QvEntity solver, F&& run) {
    try {
        run();
    } catch (const std::exception& e) {
        physicsLog().error("{}({}) failed: {}", what, static_cast<std::uint32_t>(solver), e.what());
    }
    return kSuccess;
}
} // namespace

QvStatus QvPhysicsReset(QvEntity solver) {
    return step("QvPhysicsReset", solver, [&] { Quorvel::PhysicsSystem::reset(solver); });
}

QvStatus QvPhysicsRestore(QvEntity solver, int frame) {
    return step("QvPhysicsRestore", solver, [&] { Quorvel::PhysicsSystem::restore(solver, frame); });
}

QvStatus QvPhysicsSimulate(QvEntity solver, int frame) {
    return step("QvPhysicsSimulate", solver, [&] { Quorvel::PhysicsSystem::simulate(solver, frame); });
}

QvStatus QvPhysicsFetch(QvEntity solver, int frame) {
    return step("QvPhysicsFetch", solver, [&] { Quorvel::PhysicsSystem::fetch(solver, frame); });
}

QvStatus QvPhysicsSnapToAnimation(QvEntity entity) {
    return step("QvPhysicsSnapToAnimation", entity, [&] { Quorvel::PhysicsSystem::snapToAnimation(entity); });
}

QvRaycastHit QvPhysicsRaycast(QvEntity solver, Quorvel::Math::Vector3<double> origin,
                              Quorvel::Math::Vector3<double> direction) {
    try {
        return Quorvel::PhysicsSystem::raycast(solver, origin, direction, std::numeric_limits<float>::max());
    } catch (const std::exception& e) {
        physicsLog().error("QvPhysicsRaycast({}) failed: {}", static_cast<std::uint32_t>(solver), e.what());
        return {};
    }
}

Quorvel::Math::Matrix4<double> QvPhysicsGetMatrix(QvEntity entity, QvStatus* status) {
    try {
        return Quorvel::PhysicsSystem::getMatrix(entity, status);
    } catch (const std::exception& e) {
        physicsLog().error("QvPhysicsGetMatrix({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        report(status, kFailure);
        return {};
    }
}

Quorvel::Math::Vector3<double> QvPhysicsGetCenterOfMass(QvEntity entity, QvStatus* status) {
    try {
        return Quorvel::PhysicsSystem::getCenterOfMass(entity, status);
    } catch (const std::exception& e) {
        physicsLog().error("QvPhysicsGetCenterOfMass({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        report(status, kFailure);
        return {};
    }
}

double QvPhysicsGetMass(QvEntity entity) {
    try {
        return Quorvel::PhysicsSystem::getMass(entity);
    } catch (const std::exception& e) {
        physicsLog().error("QvPhysicsGetMass({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        return 0.0;
    }
}

Quorvel::Math::Vector3<double> QvPhysicsGetAngularMass(QvEntity entity) {
    try {
        return Quorvel::PhysicsSystem::getAngularMass(entity);
    } catch (const std::exception& e) {
        physicsLog().error("QvPhysicsGetAngularMass({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        return {};
    }
}

bool QvPhysicsIsKinematic(QvEntity entity) {
    try {
        return Quorvel::PhysicsSystem::isKinematic(entity);
    } catch (const std::exception& e) {
        physicsLog().error("QvPhysicsIsKinematic({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        return false;
    }
}

std::string QvSerialiseToJson(bool first, bool animation, bool third) {
    try {
        return Quorvel::Serialise::toJson(first, animation, third);
    } catch (const std::exception& e) {
        sceneLog().error("QvSerialiseToJson failed: {}", e.what());
        return {};
    }
}

std::string QvSerialiseManipulatorToJson(bool flag) {
    try {
        return Quorvel::Serialise::manipulatorToJson(flag);
    } catch (const std::exception& e) {
        sceneLog().error("QvSerialiseManipulatorToJson failed: {}", e.what());
        return {};
    }
}

bool QvSerialiseIsAlive(QvEntity entity) {
    try {
        return Quorvel::Serialise::isAlive(entity);
    } catch (const std::exception& e) {
        sceneLog().error("QvSerialiseIsAlive({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        return false;
    }
}

std::string QvReport() {
    try {
        return Quorvel::Serialise::report();
    } catch (const std::exception& e) {
        sceneLog().error("QvReport failed: {}", e.what());
        return {};
    }
}

std::vector<std::uint8_t> QvExportFbx(const QvFBXExportOptions& options) {
    try {
        // The export scene lives for this call only.
        return Quorvel::FBX::encode(Quorvel::FBX::gather(options));
    } catch (const std::exception& e) {
        sceneLog().error("QvExportFbx failed: {}", e.what());
        return {};
    }
}
