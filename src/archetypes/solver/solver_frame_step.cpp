// The solver's frame step, which runs the stages of this folder: a start state (rebuilt, or kept from the cache)
// or the state of a later frame (cached playback, a step forward, a restore and rewind). The animation fetch and
// its copy into the simulation live here too: both state computations begin with them.
//
// The animation fetch fills the solver's QvAnimationFetchState (records/solver_frame_state.h), whose
// tables are rewritten in place: a frame with the members of the last one allocates no entry, only the member list
// of its walk and the payloads that packing shares with the frame before.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/archetype_common.h"
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "physics/cluster_sampling.h"
#include "physics/gravity/gravity_fn.h"
#include "physics/physics_system.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/packed_buffer.h"
#include "records/pose_override.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_frame_state.h"
#include "records/transform_records.h"
#include "samples/anim_system.h"
#include "samples/packing.h"
#include "samples/sampler.h"
#include "scene/archetype_kinds.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/modes.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvel {

namespace {

// The fetch reads what the animation asks for of these members.
constexpr QvArchetype kFetchedMembers = static_cast<QvArchetype>(
    kMarker | kCharacter | kPinConstraint | kDistanceConstraint | kFixedConstraint | kEndEffector | kPiece);
// The animation buffer's highest index: the relative frame is clamped to it.
constexpr int kMaxAnimationFrame = 100000;

// A member's record of one storage into the fetch's table: overwritten in place, so that a frame with the members
// of the last one allocates nothing; a member without the record has no entry.
template <class Record>
void copyRecord(QvSampleTable<Record>& table, const Ecs::Storage<Record>* storage, QvEntity member) {
    if (const Record* record = storage != nullptr ? storage->try_get(member) : nullptr)
        table.insert_or_assign(member, *record);
    else
        table.erase(member);
}

// Every table entry of a member the walk met no more.
void forget(QvAnimationSample& sample, QvEntity member) {
    sample.transforms.erase(member);
    sample.rigids.erase(member);
    sample.drives.erase(member);
    sample.limits.erase(member);
    sample.fixedJoints.erase(member);
    sample.distanceJoints.erase(member);
    sample.fields.erase(member);
    sample.jointAnimations.erase(member);
    sample.clusterTransforms.erase(member);
}

// Each flag's handler runs only when the flag is set, and clears it afterwards.
template <class Flag, class Handler> void handleFlag(QvEntity solver, Handler&& handler) {
    if (!QvRegistry.get<Flag>(solver).value)
        return;
    handler();
    Common::raise<Flag>(solver, false);
}

// The look-ahead poses of the gravity simulation, then the solver's pose override, each over the animated matrix of
// an entity the sample has a transform for; the others are left out. Whether any matrix was written.
bool showPoseOverrides(QvEntity solver, QvAnimationSample& sample) {
    bool shown = false;
    std::vector<QvEntity> entities;
    std::vector<Math::Matrix4<double>> matrices;
    if (QvGravityFn::getShownPoses(solver, Host::getInterface()->getAbsoluteFrame(), entities, matrices) == kSuccess) {
        // Lists of unequal length pair up as far as both go.
        const std::size_t count = std::min(entities.size(), matrices.size());
        for (std::size_t i = 0; i < count; ++i)
            if (const auto found = sample.transforms.find(entities[i]); found != sample.transforms.end()) {
                found->second.matrix = matrices[i];
                shown = true;
            }
    }
    if (const auto* override = QvRegistry.try_get<QvPoseOverrideComponent>(solver))
        for (const auto& [entity, matrix] : override->matrices)
            if (const auto found = sample.transforms.find(entity); found != sample.transforms.end()) {
                found->second.matrix = matrix;
                shown = true;
            }
    return shown;
}

} // namespace

void endStage(QvEntity solver, QvSolverStage stage) {
    if (auto* times = QvRegistry.try_get<QvSolverStageTimes>(solver))
        times->end(stage);
}

std::uint64_t animationFrame() {
    return static_cast<std::uint64_t>(std::clamp(Host::getInterface()->getRelativeFrame(), 0, kMaxAnimationFrame));
}

QvStatus QvSolver::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // A removed solver steps no more, as pull evaluation skips it; a direct compute is told so.
    if (Scene::isRemoved(entity))
        return kIgnored;
    QvRegistry.get_or_emplace<QvSolverStageTimes>(entity).begin();
    const std::int32_t frame = computeTime(entity);
    endStage(entity, QvSolverStage::kTime);
    // Pulls the evaluation of every member connected into it; the value itself means nothing.
    host->getInteger(entity, "inputStart");
    endStage(entity, QvSolverStage::kEvaluation);
    const bool initialised = Scene::isInitialised(entity);
    if (frame > 0 && initialised) {
        computeCurrentState(entity, frame);
    } else {
        computeStartState(entity);
        endStage(entity, QvSolverStage::kStartState);
        if (!initialised) {
            PhysicsSystem::reset(entity);
            // The start state's centres of mass were found before the new world weighed the bodies.
            updateCentresOfMass(entity, 0);
            endStage(entity, QvSolverStage::kWorldBuild);
        }
    }
    QvGravityFn::markClean(entity);
    if (auto* state = dynamic_cast<QvIntegerProperty*>(property))
        state->setValue(0);
    if (auto* times = QvRegistry.try_get<QvSolverStageTimes>(entity))
        times->finish(QvSolverStage::kFrameEnd);
    return kSuccess;
}

QvStatus QvSolver::computeStartState(QvEntity solver) const {
    Scene::setInitialised(solver);
    _readPassiveStartStateFromHost(solver);
    _readCurrentStateFromHost(solver);

    const bool cached = QvRegistry.get<QvSolverComponent>(solver).cacheMethod != 0 &&
                        QvRegistry.get<QvTimeComponent>(solver).simulationFrame > 0;
    if (cached) {
        _fetchAnimation(solver);
        PhysicsSystem::snapToAnimation(solver);
    } else {
        _resumeFromStart(solver);
        Scene::touchCurrentIndex(0, solver);
        _readActiveStartStateFromHost(solver);
        QvGlobals->ctx().get<QvUiInvalidation>().bump(QvUiChange::State);

        handleFlag<QvMembersChangedComponent>(solver, [&] { _onMembersChanged(solver); });
        handleFlag<QvBufferChangedComponent>(solver, [&] { _onBufferChanged(solver); });
        handleFlag<QvRootChangedComponent>(solver, [&] { _onRootChanged(solver); });
        Common::raise<QvNewSceneComponent>(solver);

        _fetchAnimation(solver);
        _copyAnimationToSimulation(solver, 0);
        postProcessStartState(solver);

        if (Scene::getSampleFrame(solver) != QvRegistry.get<QvTimeComponent>(solver).previousFrame) {
            auto& output = QvRegistry.get<QvOutputBufferComponent>(solver);
            for (std::uint64_t frame = 0; frame < output.size(); ++frame)
                output.setState(frame, QvSampleState::kInactive);
        }
        QvRegistry.get<QvTimeComponent>(solver).previousFrame = 0;
        PhysicsSystem::updateInitialState(solver);
        QvRegistry.get<QvSceneRenderComponent>(solver).value = true;
    }

    _blendOutput(solver, 0);
    updateCentresOfMass(solver, 0);
    Common::raise<QvSolverChangedComponent>(solver);
    Common::raise<QvScaleChangedComponent>(solver, false);
    return kSuccess;
}

QvStatus QvSolver::computeCurrentState(QvEntity solver, std::int32_t frame) const {
    const auto& time = QvRegistry.get<QvTimeComponent>(solver);
    const std::int32_t simulated = time.simulationFrame;
    const std::int32_t previous = time.previousFrame;

    _fetchAnimation(solver);
    endStage(solver, QvSolverStage::kAnimationFetch);

    const bool cached = QvRegistry.get<QvSolverComponent>(solver).cacheMethod != 0 && simulated >= frame;
    if (cached) {
        auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
        simulation.currentIndex = simulation.clamped(static_cast<std::uint64_t>(frame));
    } else {
        _readCurrentStateFromHost(solver);
        endStage(solver, QvSolverStage::kHostReads);
        if (!QvRegistry.get<QvSolverComponent>(solver).enabled) {
            if (QvRegistry.get<QvNewSceneComponent>(solver).value)
                PhysicsSystem::reset(solver);
            endStage(solver, QvSolverStage::kWorldBuild);
            // A disabled solver's post-processing delivers only the instrument events of animate mode.
            postProcessFrame(solver, false);
            endStage(solver, QvSolverStage::kPostProcessing);
            followAnimation(solver, frame);
        } else {
            _trackRewinding(solver, previous, frame, simulated);
            if (QvRegistry.get<QvNewSceneComponent>(solver).value)
                PhysicsSystem::reset(solver);
            endStage(solver, QvSolverStage::kWorldBuild);
            postProcessFrame(solver, simulated < frame);
            endStage(solver, QvSolverStage::kPostProcessing);
            if (frame > simulated) {
                stepPhysics(solver, frame);
            } else {
                if (frame < simulated || previous != frame)
                    PhysicsSystem::restore(solver, frame);
                _rewind(solver, frame);
                endStage(solver, QvSolverStage::kRestore);
            }
        }
    }

    _blendOutput(solver, frame);
    endStage(solver, QvSolverStage::kBlend);

    auto& record = QvRegistry.get<QvTimeComponent>(solver);
    record.previousTime = record.currentTime;
    record.previousFrame = frame;
    record.currentTime = QvGlobals->ctx().get<QvApplicationStateComponent>().currentTime;
    Common::raise<QvSolverChangedComponent>(solver);
    return kSuccess;
}

QvStatus QvSolver::_fetchAnimation(QvEntity solver) const {
    const std::uint64_t rel = animationFrame();
    auto& fetch = QvRegistry.get_or_emplace<QvAnimationFetchState>(solver);
    QvAnimationSample& sample = fetch.sample;
    sample.state = QvSampleState::kInitialised;

    // Found once for the walk, which adds no component.
    const auto& registry = std::as_const(QvRegistry);
    const auto* kinematics = registry.findStorage<QvKinematicComponent>();
    const auto* rigids = registry.findStorage<QvRigidComponent>();
    const auto* drives = registry.findStorage<QvDriveComponent>();
    const auto* limits = registry.findStorage<QvLimitComponent>();
    const auto* jointAnimations = registry.findStorage<QvJointAnimation>();
    const auto* distanceJoints = registry.findStorage<QvDistanceJointComponent>();
    const auto* fixedJoints = registry.findStorage<QvFixedJointComponent>();
    const auto* fields = registry.findStorage<QvFieldComponent>();
    std::vector<QvEntity> members;
    // One membership walk for bodies, constraints and clusters: it is the costly part of the fetch.
    for (const QvEntity member :
         Scene::findMembers(solver, static_cast<QvArchetype>(kFetchedMembers | kCluster), true)) {
        // The walk asked for enabled members already.
        if (Scene::isRemoved(member))
            continue;
        members.push_back(member);
        if (Archetypes::isarchetype(member, kCluster)) {
            // A cluster has its rigid record and its pieces, none of a body's other records.
            const QvRigidComponent* rigid = rigids != nullptr ? rigids->try_get(member) : nullptr;
            const auto* pieces = QvRegistry.try_get<QvClusterPieces>(member);
            forget(sample, member);
            if (rigid != nullptr)
                sample.rigids.emplace(member, *rigid);
            if (pieces != nullptr) {
                auto& transforms = sample.clusterTransforms[member].pieceTransforms;
                transforms.assign(pieces->matrices.size(), QvTransformComponent{});
                for (std::size_t piece = 0; piece < transforms.size(); ++piece)
                    transforms[piece].matrix = pieces->matrices[piece];
            }
            continue;
        }
        if (const auto* kinematic = kinematics != nullptr ? kinematics->try_get(member) : nullptr) {
            QvTransformComponent& transform = sample.transforms[member];
            transform = QvTransformComponent{};
            transform.matrix = kinematic->matrix;
        } else {
            sample.transforms.erase(member);
        }
        copyRecord(sample.rigids, rigids, member);
        copyRecord(sample.drives, drives, member);
        copyRecord(sample.limits, limits, member);
        copyRecord(sample.jointAnimations, jointAnimations, member);
        copyRecord(sample.distanceJoints, distanceJoints, member);
        copyRecord(sample.fixedJoints, fixedJoints, member);
        copyRecord(sample.fields, fields, member);
        sample.clusterTransforms.erase(member);
    }
    // The members that left since the last fetch take their entries with them.
    std::sort(members.begin(), members.end());
    if (members != fetch.members) {
        std::vector<QvEntity> left;
        std::set_difference(fetch.members.begin(), fetch.members.end(), members.begin(), members.end(),
                            std::back_inserter(left));
        for (const QvEntity member : left)
            forget(sample, member);
        fetch.members = std::move(members);
    }

    AnimSystem::fetch(solver, static_cast<double>(rel), sample);
    showPoseOverrides(solver, sample);

    const std::int32_t animateIndex = QvRegistry.get<QvTimeComponent>(solver).currentIndex;
    const std::uint64_t index =
        Scene::getMode() == kAnimateMode ? static_cast<std::uint64_t>(std::max(animateIndex, 0)) : rel;
    auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    // Packed against the frame before: the tables that stayed as they were are shared with it.
    animation.assign(index, Packing::pack(sample, Sampler::hint(animation, index)), QvSampleState::kActive);
    Sampler::touch(animation, index);
    return kSuccess;
}

QvStatus QvSolver::_copyAnimationToSimulation(QvEntity solver, std::int32_t) const {
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    const auto animated = animation.at(animation.currentIndex);
    auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
    Sampler::modify(simulation, simulation.currentIndex, [&](QvSimulationSample& sample) {
        sample.transforms = animated->transforms;
        cluster::writeToSample(solver, sample);
    });
    return kSuccess;
}

} // namespace Quorvel
