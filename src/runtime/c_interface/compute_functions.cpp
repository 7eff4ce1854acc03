// Exported entry points for compute, physics, serialisation and export. Each forwards to the operation that does the
// work, most to the one definition they share with the Python module in the folder that owns them; none lets an
// exception out: a failure is logged and answered with the declared failure value.
#include <quorvel/compute.h>

#include "archetypes/solver/solver_archetype.h"
#include "foundation/boundary.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "io/io_entry_points.h"
#include "physics/physics_entry_points.h"
#include "scene/archetype_registry.h"
#include "scene/scene_entry_points.h"
#include "scene/solver_check.h"

#include <spdlog/logger.h>

using Quorvel::Boundary::guarded;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

namespace {

// Both the guard and the checks inside it log here, so all failures of one solver call land on the
// same channel.
constexpr QvLoggingName kScene = QvLoggingName::kScene;

} // namespace

QvStatus QvCompute(QvEntity entity, const std::string& property) {
    return Quorvel::Entry::compute(entity, property);
}

// For callers that want only the status: the null pointer selects the overload below, which then
// drops the computed frame.
QvStatus QvComputeSolverTime(QvEntity solver) {
    return QvComputeSolverTime(solver, nullptr);
}

// The solver's frame is a count, not a status: frame 1 must not read as kFailure, so it travels separately.
QvStatus QvComputeSolverTime(QvEntity solver, int* frame) {
    // Zeroed before anything can fail, so a refused solver, a missing archetype or a throw all
    // leave 0 in the caller's variable, not an old frame.
    if (frame != nullptr)
        *frame = 0;
    return guarded(kScene, "QvComputeSolverTime", kFailure, [&] {
        // Stays inside the guarded body because the check itself can throw while it logs a
        // refusal.
        if (!Quorvel::Boundary::validSolver(kScene, "QvComputeSolverTime", solver))
            return kFailure;
        const auto* archetypes = QvGlobals->ctx().find<Quorvel::QvArchetypeRegistry>();
        // Three cases end in null here and share one error line: no registry in the context, no
        // object under kSolver, and an object of another type. The cast is tried only when a
        // registry was found.
        const auto* object = archetypes ? dynamic_cast<const Quorvel::QvSolver*>(archetypes->get(kSolver)) : nullptr;
        if (object == nullptr) {
            Quorvel::Logging::get(kScene)->error("QvComputeSolverTime: no solver archetype is registered");
            return kFailure;
        }
        // Kept in a local first, so the caller's variable changes only after computeTime has
        // returned. If it returns 1, frame receives 1 and the status is still kSuccess.
        const int computed = object->computeTime(solver);
        if (frame != nullptr)
            *frame = computed;
        return kSuccess;
    });
}

QvBoundingBox QvComputeBoundingBox(QvEntity entity) {
    return Quorvel::Entry::computeBoundingBox(entity);
}

// The orientation is a non-const reference handed straight on, so the caller must supply a matrix
// that the shared definition can write to.
QvBoundingBox QvComputeOrientedBoundingBox(QvEntity entity, Matrix4d& orientation) {
    return Quorvel::Entry::computeOrientedBoundingBox(entity, orientation);
}

QvStatus QvPhysicsReset(QvEntity solver) {
    return Quorvel::Entry::physicsReset(solver);
}

QvStatus QvPhysicsRestore(QvEntity solver, int frame) {
    return Quorvel::Entry::physicsRestore(solver, frame);
}

QvStatus QvPhysicsSimulate(QvEntity solver, int frame) {
    return Quorvel::Entry::physicsSimulate(solver, frame);
}

QvStatus QvPhysicsFetch(QvEntity solver, int frame) {
    return Quorvel::Entry::physicsFetch(solver, frame);
}

QvStatus QvPhysicsSnapToAnimation(QvEntity entity) {
    return Quorvel::Entry::physicsSnapToAnimation(entity);
}

QvRaycastHit QvPhysicsRaycast(QvEntity solver, Vector3d origin, Vector3d direction) {
    return Quorvel::Entry::physicsRaycast(solver, origin, direction);
}

// The status pointer goes on exactly as given, null included; nothing is read or written through
// it here.
Matrix4d QvPhysicsGetMatrix(QvEntity entity, QvStatus* status) {
    return Quorvel::Entry::physicsGetMatrix(entity, status);
}

Vector3d QvPhysicsGetCenterOfMass(QvEntity entity, QvStatus* status) {
    return Quorvel::Entry::physicsGetCenterOfMass(entity, status);
}

// There is no status parameter as there is for the matrix and the centre of mass, so the returned
// number is the only answer a caller gets.
double QvPhysicsGetMass(QvEntity entity) {
    return Quorvel::Entry::physicsGetMass(entity);
}

Vector3d QvPhysicsGetAngularMass(QvEntity entity) {
    return Quorvel::Entry::physicsGetAngularMass(entity);
}

bool QvPhysicsIsKinematic(QvEntity entity) {
    return Quorvel::Entry::physicsIsKinematic(entity);
}

// All three flags are bools, so a swapped pair would still compile; keep their order the same as
// in the shared definition.
std::string QvSerialiseToJson(bool first, bool animation, bool third) {
    return Quorvel::Entry::serialiseToJson(first, animation, third);
}

std::string QvSerialiseManipulatorToJson(bool flag) {
    return Quorvel::Entry::serialiseManipulatorToJson(flag);
}

bool QvSerialiseIsAlive(QvEntity entity) {
    return Quorvel::Entry::serialiseIsAlive(entity);
}

std::string QvReport() {
    return Quorvel::Entry::report();
}

// The bytes are returned by value, so the caller owns the buffer and no release call is needed.
std::vector<std::uint8_t> QvExportFbx(const QvFBXExportOptions& options) {
    return Quorvel::Entry::exportFbx(options);
}
