/*
 * Carries breakable clusters between the records (piece matrices, glue mask, samples) and the
 * bodies and joints of the physics world. One group of functions writes into the world:
 * updateInitialState puts a cluster at rest with its glue whole, restore puts back a recorded
 * sample, updateComponents pushes settings and updateAnimated sets kinematic targets. The other
 * group, readBackTransforms and writeToSample, fetches body poses through one shared helper, and
 * writeToSample also records them. Both directions go through the ClusterState of each cluster and
 * must use the same scene scale and centre of mass conversion, or a recorded pose would not come
 * back as itself.
 */
#include "physics/bullet/cluster_step.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/cluster_breakage.h"
#include "physics/bullet/cluster_state.h"
#include "physics/bullet/read_back.h"
#include "physics/cluster_sampling.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/mesh_input.h"
#include "records/solver.h"
#include "scene/modes.h"

#include <algorithm>

namespace Quorvel::cluster {

namespace {

using Vector3 = Math::Vector3<double>;

float sceneScaleOf(QvEntity solver) {
    return QvRegistry.get<QvSolverComponent>(solver).sceneScale;
}

// A scale of zero yields the origin instead of a division by zero. With a scale of 2, a centre at
// x = 4 comes out at x = 2.
Vector3 comInScene(const BodySlot& slot, float s) {
    return s != 0.0f ? slot.centerOfMass / double(s) : Vector3{};
}

// True when the state cannot be indexed by the present pieces: there is none, it has no world, or
// its per-piece arrays were built for another piece count. Callers then run initComponent, which
// may still leave no world, so they have to fetch the state and test it again.
bool stale(const ClusterState* state, const QvClusterPieces& pieces) {
    return state == nullptr || state->world == nullptr || state->actors.size() != pieces.count ||
           state->materials.size() != pieces.count;
}

// The state's copy is updated for each piece, also one without a body, and is then copied over the
// body's own material in the world. Edits made directly to the world's material are therefore
// overwritten here.
void pushMaterials(QvEntity cluster, QvEntity solver, ClusterState& state) {
    const auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    for (std::size_t i = 0; i < pieces.count && i < state.materials.size(); ++i) {
        updateMaterial(cluster, solver, pieces, i, state.materials[i]);
        if (i < state.actors.size() && state.actors[i] != PhysicsWorld::kNoSlot)
            if (Material* material = state.world->material(state.actors[i]))
                *material = state.materials[i];
    }
}

// With records, each recorded piece then goes on from exactly what it recorded: the conversion to a matrix and
// back is not exact in single precision, and a rewind to this frame will have only the record.
void readBack(QvEntity cluster, ClusterState& state, float s, std::vector<QvTransformComponent>* records) {
    auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    for (std::size_t i = 0; i < pieces.matrices.size() && i < state.actors.size(); ++i) {
        if (state.actors[i] == PhysicsWorld::kNoSlot)
            continue;
        const QvTransformComponent record = sampleActorTransform(*state.world, state.actors[i], s);
        pieces.matrices[i] = record.matrix;
        // Refreshed with the pose, because the centre of mass belongs to the body as it is now
        // cooked and scaled.
        if (i < pieces.boundsCentres.size())
            pieces.boundsCentres[i] = comInScene(state.world->slot(state.actors[i]), s);
        // Null records mean a plain read back: the matrices are refreshed but the bodies are left
        // as the step left them.
        if (records != nullptr && i < records->size()) {
            (*records)[i] = record;
            placeBody(*state.world, state.actors[i], record, s, true);
        }
    }
    // Runs once after the pieces, since it concerns the cluster's joints as a whole. writeToSample
    // copies the glue mask only after this call.
    updateConstraintBrokenState(cluster);
}

} // namespace

// The world works in metres, so the translation is converted to units and then divided by the
// scene scale: x metres at scale 2 become x * kUnitsPerMetre / 2. The linear velocity is converted
// to units but not divided by the scale, and the angular velocity is taken as it is;
// applyTransformToActor mirrors exactly this, so a change to one needs the same change in the
// other.
QvTransformComponent sampleActorTransform(PhysicsWorld& world, std::uint32_t slot, float s) {
    QvTransformComponent record;
    const BodySlot& body = world.slot(slot);
    Math::Matrix4<double> matrix = toQvMatrix(world.actorPose(body));
    Vector3 translation = matrix.translation() * kUnitsPerMetre;
    if (s != 1.0f)
        translation = translation / double(s);
    matrix[3] = {translation, 1.0};
    record.matrix = matrix;
    record.linearVelocity = toQvVector(body.body->getLinearVelocity()) * kUnitsPerMetre;
    record.angularVelocity = toQvVector(body.body->getAngularVelocity());
    return record;
}

// The inverse of sampleActorTransform.
void applyTransformToActor(PhysicsWorld& world, std::uint32_t slot, const QvTransformComponent& record, float s) {
    BodySlot& body = world.slot(slot);
    const btTransform pose = toBtPose(record.matrix, double(s) * kMetresPerUnit);
    // A record holds the pose of the piece, while a Bullet body's transform sits at its centre of
    // mass, so the offset is multiplied in on the right, in the piece's own frame.
    world.teleport(slot, pose * body.comInActor);
    // Forces gathered before the jump would otherwise still act in the next step.
    body.body->clearForces();
    // In animate mode the recorded velocities are dropped, so the body stands still at the given
    // pose.
    const bool still = Scene::getMode() == kAnimateMode;
    body.body->setLinearVelocity(still ? btVector3(0, 0, 0) : toBtVector3(record.linearVelocity * kMetresPerUnit));
    body.body->setAngularVelocity(still ? btVector3(0, 0, 0) : toBtVector3(record.angularVelocity));
    // Forced, so that a kinematic body wakes as well; unforced activation skips static and
    // kinematic bodies.
    body.body->activate(true);
}

void updateComponents(QvEntity solver, const std::vector<QvEntity>* clusters) {
    for (const QvEntity cluster : enabledClusters(solver, clusters)) {
        auto* state = QvRegistry.try_get<ClusterState>(cluster);
        if (state == nullptr || state->world == nullptr)
            continue;
        // k is the setting asked for now, w the one applied by the previous call; comparing them
        // finds the switch in either direction.
        const bool k = QvRegistry.get<QvRigidComponent>(cluster).kinematic;
        const bool w = state->kinematic;
        auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
        // Only on the switch to kinematic is the glue made whole again. The mask is cleared and
        // the joints are rebuilt without one, so records and world agree.
        if (k && !w) {
            std::fill(glue.broken.begin(), glue.broken.end(), false);
            createJoints(cluster, solver, nullptr);
        }
        // The sums cover one frame, so they start from zero here, after the joints may have been
        // rebuilt.
        std::fill(state->linearImpulses.begin(), state->linearImpulses.end(), 0.0f);
        std::fill(state->angularImpulses.begin(), state->angularImpulses.end(), 0.0f);
        pushMaterials(cluster, solver, *state);
        auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
        for (std::size_t i = 0; i < pieces.count && i < state->actors.size(); ++i) {
            const std::uint32_t slot = state->actors[i];
            if (slot == PhysicsWorld::kNoSlot)
                continue;
            state->world->setKinematic(slot, k);
            // A body released from kinematic is woken, or it could stay asleep in the air. While
            // the cluster is kinematic, on each call and not just at the switch, the piece
            // matrices return to rest; that assignment touches the records only.
            if (!k && w)
                state->world->slot(slot).body->activate(true);
            else if (k && i < pieces.matrices.size() && i < pieces.restMatrices.size())
                pieces.matrices[i] = pieces.restMatrices[i];
        }
        state->kinematic = k;
    }
}

// The kinematic flag is read from the sample, not from the live component, and a cluster without a
// rigid entry there is passed over. The entity is checked first because a sample can name one that
// no longer exists.
void updateAnimated(const QvAnimationSample& sample, float s) {
    for (const auto& [cluster, entry] : sample.clusterTransforms) {
        auto* state = QvRegistry.valid(cluster) ? QvRegistry.try_get<ClusterState>(cluster) : nullptr;
        const auto rigid = sample.rigids.find(cluster);
        if (state == nullptr || state->world == nullptr || rigid == sample.rigids.end() || !rigid->second.kinematic)
            continue;
        for (std::size_t i = 0; i < state->actors.size() && i < entry.pieceTransforms.size(); ++i) {
            if (state->actors[i] == PhysicsWorld::kNoSlot)
                continue;
            BodySlot& body = state->world->slot(state->actors[i]);
            // The world's body must already be kinematic too, since a dynamic body would be thrown
            // to the target instead of being led there.
            if (!body.kinematic || !body.body->isInWorld())
                continue;
            // The world derives the kinematic body's velocity from its last pose and this target.
            const btTransform pose = toBtPose(entry.pieceTransforms[i].matrix, double(s) * kMetresPerUnit);
            body.body->setWorldTransform(pose * body.comInActor);
        }
    }
}

void readBackTransforms(QvEntity solver, const std::vector<QvEntity>* clusters) {
    const float s = sceneScaleOf(solver);
    for (const QvEntity cluster : enabledClusters(solver, clusters))
        if (auto* state = QvRegistry.try_get<ClusterState>(cluster); state && state->world)
            readBack(cluster, *state, s, nullptr);
}

void writeToSample(QvEntity solver, QvSimulationSample& sample, const std::vector<QvEntity>* clusters) {
    const float s = sceneScaleOf(solver);
    for (const QvEntity cluster : enabledClusters(solver, clusters)) {
        auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
        auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
        QvClusterTransformSample& entry = sample.clusterTransforms[cluster];
        entry.pieceTransforms.resize(pieces.matrices.size());
        entry.brokenConstraints.resize(glue.broken.size());
        // Written first as a fallback, so pieces without a body, and clusters without a world, are
        // recorded as well. The read back then replaces the entries of pieces that have bodies,
        // velocities included.
        for (std::size_t j = 0; j < pieces.matrices.size(); ++j)
            entry.pieceTransforms[j].matrix = pieces.matrices[j];
        if (auto* state = QvRegistry.try_get<ClusterState>(cluster); state && state->world)
            readBack(cluster, *state, s, &entry.pieceTransforms);
        entry.brokenConstraints = glue.broken;
        const auto* contacts = QvRegistry.try_get<QvContactPointList>(cluster);
        // An empty list is stored when the cluster has none, so contacts from an earlier write to
        // the same sample do not linger.
        sample.contacts[cluster] = contacts ? *contacts : QvContactPointList{};
    }
}

void updateInitialState(QvEntity solver, QvSimulationSample& start, const std::vector<QvEntity>* clusters) {
    const float s = sceneScaleOf(solver);
    for (const QvEntity cluster : enabledClusters(solver, clusters)) {
        auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
        const auto* flags = QvRegistry.try_get<QvMeshChangedComponent>(cluster);
        auto* state = QvRegistry.try_get<ClusterState>(cluster);
        if ((flags && (flags->value || flags->reserved0)) || stale(state, pieces)) {
            initComponent(cluster, solver);
            // Fetched again because the rebuild may have created or replaced the state.
            state = QvRegistry.try_get<ClusterState>(cluster);
        }
        auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
        if (state != nullptr && state->world != nullptr) {
            std::fill(state->linearImpulses.begin(), state->linearImpulses.end(), 0.0f);
            std::fill(state->angularImpulses.begin(), state->angularImpulses.end(), 0.0f);
            // Rebuilding joints is skipped when nothing is broken and the counts match. A mask of
            // {false, true, false} clears to all false and rebuilds all three.
            if (std::find(glue.broken.begin(), glue.broken.end(), true) != glue.broken.end() ||
                state->joints.size() != glue.count) {
                std::fill(glue.broken.begin(), glue.broken.end(), false);
                createJoints(cluster, solver, nullptr);
            }
            for (std::size_t i = 0; i < pieces.matrices.size() && i < state->actors.size(); ++i) {
                if (state->actors[i] == PhysicsWorld::kNoSlot || i >= pieces.restMatrices.size())
                    continue;
                QvTransformComponent rest;
                rest.matrix = pieces.restMatrices[i];
                // Has to come before the body is put to sleep, because it ends by waking it.
                applyTransformToActor(*state->world, state->actors[i], rest, s);
                // A body that may sleep goes to sleep; one kept awake for good stays so.
                state->world->slot(state->actors[i]).body->setActivationState(ISLAND_SLEEPING);
                pieces.matrices[i] = pieces.restMatrices[i];
                if (i < pieces.boundsCentres.size())
                    pieces.boundsCentres[i] = comInScene(state->world->slot(state->actors[i]), s);
            }
        }
        QvClusterTransformSample& entry = start.clusterTransforms[cluster];
        entry.pieceTransforms.resize(pieces.matrices.size());
        entry.brokenConstraints = glue.broken;
        // Covers the pieces the loop above passed over, such as those without a body, so the start
        // sample holds the rest pose for them too.
        for (std::size_t j = 0; j < pieces.matrices.size(); ++j) {
            if (j < pieces.restMatrices.size())
                pieces.matrices[j] = pieces.restMatrices[j];
            entry.pieceTransforms[j].matrix = pieces.matrices[j];
        }
        if (auto* contacts = QvRegistry.try_get<QvContactPointList>(cluster))
            contacts->clear();
        start.contacts[cluster].clear();
    }
}

void restore(QvEntity solver, const QvSimulationSample& sample, const std::vector<QvEntity>* clusters) {
    const float s = sceneScaleOf(solver);
    for (const QvEntity cluster : enabledClusters(solver, clusters)) {
        const auto found = sample.clusterTransforms.find(cluster);
        if (found == sample.clusterTransforms.end())
            continue;
        const QvClusterTransformSample& entry = found->second;
        auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
        auto* state = QvRegistry.try_get<ClusterState>(cluster);
        if (stale(state, pieces)) {
            initComponent(cluster, solver);
            state = QvRegistry.try_get<ClusterState>(cluster);
        }
        auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
        // Without a world only the records can go back: matrices and mask are taken from the
        // sample and no body is touched.
        if (state == nullptr || state->world == nullptr) {
            for (std::size_t j = 0; j < pieces.matrices.size() && j < entry.pieceTransforms.size(); ++j)
                pieces.matrices[j] = entry.pieceTransforms[j].matrix;
            glue.broken = entry.brokenConstraints;
            continue;
        }
        PhysicsWorld& world = *state->world;
        // Joints are recreated only if their present state differs from the recorded mask. A joint
        // that is missing or disabled counts as broken: with joints {enabled, disabled}, the mask
        // {false, true} agrees and keeps them, while {false, false} rebuilds. When the counts
        // differ, no comparison is possible and the rebuild is unconditional.
        if (state->joints.size() == glue.count && entry.brokenConstraints.size() == glue.broken.size()) {
            bool agree = true;
            for (std::size_t i = 0; i < glue.count && agree; ++i) {
                const std::uint32_t slot = state->joints[i];
                const bool disabled = slot == PhysicsWorld::kNoSlot || world.joint(slot).constraint == nullptr ||
                                      !world.joint(slot).constraint->isEnabled();
                agree = disabled == bool(entry.brokenConstraints[i]);
            }
            if (agree)
                updateConstraintBrokenState(cluster);
            else
                createJoints(cluster, solver, &entry.brokenConstraints);
        } else {
            createJoints(cluster, solver, &entry.brokenConstraints);
        }
        std::fill(state->linearImpulses.begin(), state->linearImpulses.end(), 0.0f);
        std::fill(state->angularImpulses.begin(), state->angularImpulses.end(), 0.0f);
        // Includes pieces without a body, which the next loop skips.
        for (std::size_t j = 0; j < pieces.matrices.size() && j < entry.pieceTransforms.size(); ++j)
            pieces.matrices[j] = entry.pieceTransforms[j].matrix;
        for (std::size_t i = 0; i < entry.pieceTransforms.size() && i < state->actors.size(); ++i) {
            if (state->actors[i] == PhysicsWorld::kNoSlot)
                continue;
            applyTransformToActor(world, state->actors[i], entry.pieceTransforms[i], s);
            if (i < pieces.matrices.size())
                pieces.matrices[i] = entry.pieceTransforms[i].matrix;
        }
        // Assigned last, so the recorded mask stands whatever the calls above did to the live one.
        glue.broken = entry.brokenConstraints;
    }
}

} // namespace Quorvel::cluster
