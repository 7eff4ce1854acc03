// Stage 4 of the solver's frame step: one frame of physics through the physics facade, read back into the frame's
// simulation sample. The facade runs the frame's substeps inside one call; nothing here loops over them.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/registry/globals.h"
#include "physics/multibody/com_system_state.h"
#include "physics/physics_system.h"
#include "records/solver.h"
#include "scene/frames.h"

#include <cstdint>

namespace Quorvel {

void stepPhysics(QvEntity solver, std::int32_t frame) {
    const std::int32_t simulated = QvRegistry.get<QvTimeComponent>(solver).simulationFrame;
    if (frame > simulated + 1)
        QvRegistry.get<QvSolverComponent>(solver).skipped = true;
    // The physics frame times its own stages, from the push to the joint-force records.
    PhysicsSystem::simulate(solver, frame);
    PhysicsSystem::fetch(solver, frame);
    endStage(solver, QvSolverStage::kReadBack);
    _recordStep(solver, frame);
    Scene::setSimulationFrame(frame, solver);
    Scene::touchCurrentIndex(static_cast<std::uint64_t>(frame), solver);
    endStage(solver, QvSolverStage::kRecording);
    updateCentresOfMass(solver, frame);
    endStage(solver, QvSolverStage::kCentresOfMass);
}

void followAnimation(QvEntity solver, std::int32_t frame) {
    PhysicsSystem::snapToAnimation(solver);
    PhysicsSystem::fetch(solver, frame);
    endStage(solver, QvSolverStage::kReadBack);
    updateCentresOfMass(solver, frame);
    endStage(solver, QvSolverStage::kCentresOfMass);
}

void updateCentresOfMass(QvEntity solver, std::int32_t frame) {
    QvRegistry.get<QvComSystem>(solver).update(frame);
    // Fetched again: the update may change the registry.
    QvRegistry.get<QvComSystem>(solver).fetch(frame);
}

} // namespace Quorvel
