// The solver's frame step, which runs the stages of this folder: a start state (rebuilt, or kept from the cache)
// or the state of a later frame (cached playback, a step forward, a restore and rewind). The animation fetch and
// its copy into the simulation live here too: both state computations begin with them.
//
// Per frame and solver the step allocates only what the samples it packs need: the animation sample of the frame,
// and the simulation and output payloads that packing shares with the frame before.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/components/change_flags.h"
#include "archetypes/components/cluster.h"
#include "archetypes/components/pose_override.h"
#include "archetypes/components/selectable.h"
#include "archetypes/components/solver.h"
#include "archetypes/components/transform_records.h"
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "physics/cluster_sampling.h"
#include "physics/gravity/gravity_fn.h"
#include "physics/physics_system.h"
#include "samples/anim_system.h"
#include "samples/packed_buffer.h"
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

// Where a frame's fetch walk met each member, and whether the walk before met the same member there: one comparison
// per member then tells every table whether its entry at that position is the member's.
struct WalkStep {
    std::size_t position;
    bool met;
};

// One table of the animation sample a frame's fetch fills, rewritten in place: a member's record overwrites its
// entry of the frame before, so a frame with the members of the last one allocates and frees nothing; the entries
// of members that left, or lost the record, go after the walk.
// Whether the table changed since the frame before is known too, for the tables written only through assign.
// A table that copied every entry from one component storage and was written by nothing else since knows whether
// that storage was written since (Ecs::SparseSet::writes): when it was not, its entries are still the members'
// records and the walk keeps them without reading either copy.
//
// The walk meets the members in the order of the frame before, so the table keeps the entry it wrote at each walk
// position (null where it wrote none) and takes it, without hashing, when the walk met the same member there. Every
// position of a walk either writes the table's entry or clears it, so an entry kept is always the one written for
// the member the walk met there. Those entry pointers hold because a table's nodes never move (inserting and
// rehashing relink them) and only finish erases, never an entry the list keeps; nothing else erases from or clears
// the fetch's tables, which the animation and the shown poses write only in place. A copy or move starts its list
// afresh, since its table is another.
template <class Record> class TableRefill {
public:
    TableRefill() = default;
    TableRefill(const TableRefill&) {}
    TableRefill(TableRefill&&) noexcept {}
    TableRefill& operator=(const TableRefill&) {
        forget();
        return *this;
    }
    TableRefill& operator=(TableRefill&&) noexcept {
        forget();
        return *this;
    }

    QvSampleTable<Record>& begin(QvSampleTable<Record>& table) {
        if (table_ != &table) {
            entries_.clear();
            source_ = 0;
        }
        table_ = &table;
        written_ = 0;
        changed_ = false;
        return table;
    }
    // The member's entry, for the caller to overwrite whole.
    Record& put(WalkStep at, QvEntity member) {
        changed_ = true;
        return *entryOf(at, member).first;
    }
    [[gnu::always_inline]] void assign(WalkStep at, QvEntity member, const Record& record) {
        const auto [entry, added] = entryOf(at, member, record);
        if (added)
            changed_ = true;
        else if (changed_)
            // Once the table is known to have changed, a comparison would tell nothing.
            *entry = record;
        else if (!same(*entry, record)) {
            *entry = record;
            changed_ = true;
        }
    }
    // assign of a default transform carrying the matrix. Every entry of the table is one of those with at most its
    // matrix written over after the walk (by the animation and the shown poses), so the matrix alone tells whether
    // the entry is what assign would leave; the rest of the record, most of its bytes, is not read.
    [[gnu::always_inline]] void assignMatrix(WalkStep at, QvEntity member, const Math::Matrix4<double>& matrix) {
        static_assert(std::is_same_v<Record, QvTransformComponent>, "a table of transforms");
        const auto [entry, added] = entryOf(at, member);
        if (added) {
            entry->matrix = matrix;
            changed_ = true;
        } else if (changed_ || std::memcmp(&entry->matrix, &matrix, sizeof(matrix)) != 0) {
            *entry = QvTransformComponent{};
            entry->matrix = matrix;
            changed_ = true;
        }
    }
    // The member the walk met at this position again keeps what the table holds for it, its entry or none.
    [[gnu::always_inline]] void keep(WalkStep at) {
        if (at.position < entries_.size() && entries_[at.position] != nullptr)
            ++written_;
    }
    // The member at this position has no entry in the table this frame. A table that never wrote at the position
    // has nothing to clear.
    [[gnu::always_inline]] void skip(WalkStep at) {
        if (at.position < entries_.size())
            entries_[at.position] = nullptr;
    }
    // walk: the member at each position of this frame's walk, as many as it met.
    void finish(const std::vector<QvEntity>& walk) {
        // Entries beyond the walk are of the frame before and may go now; a shorter list has none beyond its end.
        if (entries_.size() > walk.size())
            entries_.resize(walk.size());
        // Each member is written at most once, so a table no larger than the writes holds nothing stale.
        if (table_->size() == written_)
            return;
        changed_ = true;
        std::vector<QvEntity> kept;
        kept.reserve(written_);
        for (std::size_t position = 0; position < entries_.size(); ++position)
            if (entries_[position] != nullptr)
                kept.push_back(walk[position]);
        std::sort(kept.begin(), kept.end());
        std::erase_if(*table_,
                      [&](const auto& entry) { return !std::binary_search(kept.begin(), kept.end(), entry.first); });
    }
    bool changed() const { return changed_; }

    // Whether every entry is as copied from the storage, which nothing wrote since.
    bool holds(const Ecs::SparseSet* source) const {
        return source != nullptr && source->serial() == source_ && source->writes() == writes_;
    }
    // The table holds what it copied or kept from the storage as it was at that count of writes, and nothing else
    // wrote the table; a null source when unknown.
    void copiedFrom(const Ecs::SparseSet* source, std::uint64_t writes) {
        source_ = source != nullptr ? source->serial() : 0;
        writes_ = writes;
    }

private:
    void forget() {
        table_ = nullptr;
        entries_.clear();
        written_ = 0;
        changed_ = true;
        source_ = 0;
    }

    // The member's entry, made from the arguments when the table has none, and whether it was made; kept as the
    // entry at the walk's position.
    template <class... Args>
    [[gnu::always_inline]] std::pair<Record*, bool> entryOf(WalkStep at, QvEntity member, const Args&... args) {
        if (at.met && at.position < entries_.size())
            if (Record* entry = entries_[at.position]) {
                ++written_;
                return {entry, false};
            }
        return lookUp(at, member, args...);
    }
    template <class... Args> std::pair<Record*, bool> lookUp(WalkStep at, QvEntity member, const Args&... args) {
        const auto [found, added] = table_->try_emplace(member, args...);
        Record* entry = &found->second;
        if (at.position >= entries_.size())
            entries_.resize(at.position + 1, nullptr);
        entries_[at.position] = entry;
        ++written_;
        return {entry, added};
    }

    // Byte for byte, as packing compares them, but for records holding lists.
    static bool same(const Record& a, const Record& b) {
        if constexpr (std::is_trivially_copyable_v<Record>)
            return std::memcmp(&a, &b, sizeof(Record)) == 0;
        else
            return a == b;
    }

    QvSampleTable<Record>* table_{nullptr};
    // By walk position: the entry written there, this frame's up to the walk's position, the frame before's after.
    std::vector<Record*> entries_;
    // The entries written this frame.
    std::size_t written_{0};
    bool changed_{true};
    // The serial of the storage the table last copied from in whole (0, which no storage has, for none), and its
    // count of writes then.
    std::uint64_t source_{0};
    std::uint64_t writes_{0};
};

// The animation sample a frame's fetch fills, kept on the solver with its tables' entries from frame to frame.
struct AnimationFetchScratch {
    QvAnimationSample sample;
    // What the last fetch stored, when that succeeded.
    QvAnimationBufferComponent::PayloadRef stored;
    TableRefill<QvTransformComponent> transforms;
    TableRefill<QvRigidComponent> rigids;
    TableRefill<QvDriveComponent> drives;
    TableRefill<QvLimitComponent> limits;
    TableRefill<QvFixedJointComponent> fixedJoints;
    TableRefill<QvDistanceJointComponent> distanceJoints;
    TableRefill<QvFieldComponent> fields;
    TableRefill<QvJointAnimation> jointAnimations;
    TableRefill<QvClusterTransformSample> clusterTransforms;
    // The member the walk met at each position: this frame's up to the position reached, the frame before's after.
    // A position being written holds the null entity until every table has written or cleared its entry there, so
    // that a walk that throws part way leaves no position that vouches for the member's entries.
    std::vector<QvEntity> walk;
    std::size_t position{0};

    QvAnimationSample& begin() {
        sample.state = QvSampleState::kInitialised;
        position = 0;
        transforms.begin(sample.transforms);
        rigids.begin(sample.rigids);
        drives.begin(sample.drives);
        limits.begin(sample.limits);
        fixedJoints.begin(sample.fixedJoints);
        distanceJoints.begin(sample.distanceJoints);
        fields.begin(sample.fields);
        jointAnimations.begin(sample.jointAnimations);
        clusterTransforms.begin(sample.clusterTransforms);
        return sample;
    }
    // The walk's next position, for the member; met once every table has written or cleared its entry there.
    WalkStep meet(QvEntity member) {
        if (position < walk.size() && walk[position] == member)
            return {position, true};
        if (position < walk.size())
            walk[position] = QvNull;
        else
            walk.push_back(QvNull);
        return {position, false};
    }
    void met(QvEntity member) { walk[position++] = member; }
    void forgetSources() {
        transforms.copiedFrom(nullptr, 0);
        rigids.copiedFrom(nullptr, 0);
        drives.copiedFrom(nullptr, 0);
        limits.copiedFrom(nullptr, 0);
        jointAnimations.copiedFrom(nullptr, 0);
        distanceJoints.copiedFrom(nullptr, 0);
        fixedJoints.copiedFrom(nullptr, 0);
        fields.copiedFrom(nullptr, 0);
    }
    // The tables that are as they were at the frame before. The walk writes them all; the animation (posed) and
    // the shown poses (overridden) write over transforms, and the animation over drives too.
    std::uint32_t unchanged(bool posed, bool overridden) const {
        std::uint32_t tables = 0;
        const auto add = [&](bool changed, Packing::AnimationTable table) {
            if (!changed)
                tables |= table;
        };
        add(transforms.changed() || posed || overridden, Packing::kTransformsTable);
        add(drives.changed() || posed, Packing::kDrivesTable);
        add(rigids.changed(), Packing::kRigidsTable);
        add(limits.changed(), Packing::kLimitsTable);
        add(fixedJoints.changed(), Packing::kFixedJointsTable);
        add(distanceJoints.changed(), Packing::kDistanceJointsTable);
        add(fields.changed(), Packing::kFieldsTable);
        add(jointAnimations.changed(), Packing::kJointAnimationsTable);
        return tables;
    }
    void finish() {
        // Positions beyond this frame's walk are of the frame before.
        walk.resize(position);
        transforms.finish(walk);
        rigids.finish(walk);
        drives.finish(walk);
        limits.finish(walk);
        fixedJoints.finish(walk);
        distanceJoints.finish(walk);
        fields.finish(walk);
        jointAnimations.finish(walk);
        clusterTransforms.finish(walk);
    }
};

// One table's source for a fetch: the storage it copies from, and whether the table still holds its records.
// Its count of writes is read before the walk, so that whatever writes the storage while the walk copies from it
// leaves the table not vouching for the records next frame.
template <class Record> struct TableSource {
    template <class Table>
    explicit TableSource(const Table& table)
        : storage(std::as_const(QvRegistry).findStorage<Record>()), writes(storage != nullptr ? storage->writes() : 0),
          held(table.holds(storage)) {}
    const Ecs::Storage<Record>* storage;
    std::uint64_t writes;
    bool held;
};

template <class Record>
void copyInto(TableRefill<Record>& table, const TableSource<Record>& source, WalkStep at, QvEntity member) {
    if (source.held && at.met)
        table.keep(at);
    else if (const Record* record = source.storage != nullptr ? source.storage->try_get(member) : nullptr)
        table.assign(at, member, *record);
    else
        table.skip(at);
}

// A member the solver's simulation at its first frame still holds must wait there for the solver's collection of
// members marked for destruction: the frame being rebuilt reads it.
bool simulationHolds(QvEntity solver, QvEntity member) {
    const auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    if (buffer == nullptr || buffer->empty())
        return false;
    const auto sample = buffer->at(0);
    return sample->transforms.contains(member) || sample->clusterTransforms.contains(member);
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

std::uint64_t animationFrame() {
    return static_cast<std::uint64_t>(std::clamp(Host::getInterface()->getRelativeFrame(), 0, kMaxAnimationFrame));
}

QvStatus QvSolver::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // A removed solver steps no more, as pull evaluation skips it; a direct compute is told so.
    if (Scene::isRemoved(entity))
        return kIgnored;
    const std::int32_t frame = computeTime(entity);
    // Pulls the evaluation of every member connected into it; the value itself means nothing.
    host->getInteger(entity, "inputStart");
    const bool initialised = Scene::isInitialised(entity);
    if (frame > 0 && initialised) {
        computeCurrentState(entity, frame);
    } else {
        computeStartState(entity);
        if (!initialised)
            PhysicsSystem::reset(entity);
    }
    QvGravityFn::markClean(entity);
    if (auto* state = dynamic_cast<QvIntegerProperty*>(property))
        state->setValue(0);
    return kSuccess;
}

QvStatus QvSolver::computeStartState(QvEntity solver) const {
    if (QvGlobals->ctx().find<QvSimulationHold>() == nullptr)
        QvGlobals->ctx().emplace<QvSimulationHold>(&simulationHolds);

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

    const bool cached = QvRegistry.get<QvSolverComponent>(solver).cacheMethod != 0 && simulated >= frame;
    if (cached) {
        auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
        simulation.currentIndex = simulation.clamped(static_cast<std::uint64_t>(frame));
    } else {
        _readCurrentStateFromHost(solver);
        if (!QvRegistry.get<QvSolverComponent>(solver).enabled) {
            if (QvRegistry.get<QvNewSceneComponent>(solver).value)
                PhysicsSystem::reset(solver);
            // A disabled solver's post-processing delivers only the instrument events of animate mode.
            postProcessFrame(solver, false);
            followAnimation(solver, frame);
        } else {
            _trackRewinding(solver, previous, frame, simulated);
            if (QvRegistry.get<QvNewSceneComponent>(solver).value)
                PhysicsSystem::reset(solver);
            postProcessFrame(solver, simulated < frame);
            if (frame > simulated) {
                stepPhysics(solver, frame);
            } else {
                if (frame < simulated || previous != frame)
                    PhysicsSystem::restore(solver, frame);
                _rewind(solver, frame);
            }
        }
    }

    _blendOutput(solver, frame);

    auto& record = QvRegistry.get<QvTimeComponent>(solver);
    record.previousTime = record.currentTime;
    record.previousFrame = frame;
    record.currentTime = QvGlobals->ctx().get<QvApplicationStateComponent>().currentTime;
    Common::raise<QvSolverChangedComponent>(solver);
    return kSuccess;
}

QvStatus QvSolver::_fetchAnimation(QvEntity solver) const {
    const std::uint64_t rel = animationFrame();
    auto& scratch = QvRegistry.get_or_emplace<AnimationFetchScratch>(solver);
    // Taken first, so that a fetch that throws part way leaves nothing that vouches for its half-written tables.
    const QvAnimationBufferComponent::PayloadRef stored = std::exchange(scratch.stored, nullptr);
    QvAnimationSample& sample = scratch.begin();

    // Read through const storages, which count no write.
    const TableSource<QvKinematicComponent> kinematics(scratch.transforms);
    const TableSource<QvRigidComponent> rigids(scratch.rigids);
    const TableSource<QvDriveComponent> drives(scratch.drives);
    const TableSource<QvLimitComponent> limits(scratch.limits);
    const TableSource<QvJointAnimation> jointAnimations(scratch.jointAnimations);
    const TableSource<QvDistanceJointComponent> distanceJoints(scratch.distanceJoints);
    const TableSource<QvFixedJointComponent> fixedJoints(scratch.fixedJoints);
    const TableSource<QvFieldComponent> fields(scratch.fields);
    // Until the fetch is through no table vouches for its entries: one that throws part way leaves them unknown.
    scratch.forgetSources();
    // One membership walk for bodies, constraints and clusters: it is the costly part of the fetch.
    for (const QvEntity member :
         Scene::findMembers(solver, static_cast<QvArchetype>(kFetchedMembers | kCluster), true)) {
        // The walk asked for enabled members already.
        if (Scene::isRemoved(member))
            continue;
        const WalkStep at = scratch.meet(member);
        if (Archetypes::isarchetype(member, kCluster)) {
            copyInto(scratch.rigids, rigids, at, member);
            if (const auto* pieces = QvRegistry.try_get<QvClusterPieces>(member)) {
                QvClusterTransformSample& cluster = scratch.clusterTransforms.put(at, member);
                cluster.brokenConstraints.clear();
                auto& transforms = cluster.pieceTransforms;
                transforms.assign(pieces->matrices.size(), QvTransformComponent{});
                for (std::size_t piece = 0; piece < transforms.size(); ++piece)
                    transforms[piece].matrix = pieces->matrices[piece];
            } else {
                scratch.clusterTransforms.skip(at);
            }
            scratch.transforms.skip(at);
            scratch.drives.skip(at);
            scratch.limits.skip(at);
            scratch.jointAnimations.skip(at);
            scratch.distanceJoints.skip(at);
            scratch.fixedJoints.skip(at);
            scratch.fields.skip(at);
        } else {
            if (kinematics.held && at.met)
                scratch.transforms.keep(at);
            else if (const auto* kinematic =
                         kinematics.storage != nullptr ? kinematics.storage->try_get(member) : nullptr)
                scratch.transforms.assignMatrix(at, member, kinematic->matrix);
            else
                scratch.transforms.skip(at);
            copyInto(scratch.rigids, rigids, at, member);
            copyInto(scratch.drives, drives, at, member);
            copyInto(scratch.limits, limits, at, member);
            copyInto(scratch.jointAnimations, jointAnimations, at, member);
            copyInto(scratch.distanceJoints, distanceJoints, at, member);
            copyInto(scratch.fixedJoints, fixedJoints, at, member);
            copyInto(scratch.fields, fields, at, member);
            scratch.clusterTransforms.skip(at);
        }
        scratch.met(member);
    }
    scratch.finish();

    bool posed = false;
    AnimSystem::fetch(solver, static_cast<double>(rel), sample, &posed);
    const bool overridden = showPoseOverrides(solver, sample);
    // The animation and the shown poses write over transforms, and the animation over drives, where they pose.
    scratch.transforms.copiedFrom(posed || overridden ? nullptr : kinematics.storage, kinematics.writes);
    scratch.drives.copiedFrom(posed ? nullptr : drives.storage, drives.writes);
    scratch.rigids.copiedFrom(rigids.storage, rigids.writes);
    scratch.limits.copiedFrom(limits.storage, limits.writes);
    scratch.jointAnimations.copiedFrom(jointAnimations.storage, jointAnimations.writes);
    scratch.distanceJoints.copiedFrom(distanceJoints.storage, distanceJoints.writes);
    scratch.fixedJoints.copiedFrom(fixedJoints.storage, fixedJoints.writes);
    scratch.fields.copiedFrom(fields.storage, fields.writes);

    const std::int32_t animateIndex = QvRegistry.get<QvTimeComponent>(solver).currentIndex;
    const std::uint64_t index =
        Scene::getMode() == kAnimateMode ? static_cast<std::uint64_t>(std::max(animateIndex, 0)) : rel;
    auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    // Packed against the frame before, which is most often what the last fetch stored: the tables that stayed as
    // they were need no look then.
    const auto previous = Sampler::hint(animation, index);
    const std::uint32_t unchanged = previous && previous == stored ? scratch.unchanged(posed, overridden) : 0;
    animation.assign(index, Packing::pack(sample, previous, unchanged), QvSampleState::kActive);
    scratch.stored = animation.payload(index);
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
