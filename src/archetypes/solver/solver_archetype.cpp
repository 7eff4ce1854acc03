// The solver kind's archetype object: what it gives each solver at creation, the handlers that turn buffer,
// membership and topology changes into dirty state, and the rebuild of the simulation and output buffers.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/archetype_common.h"
#include "foundation/context_records.h"
#include "foundation/graph/directed_graph.h"
#include "foundation/graph/graph_events.h"
#include "foundation/logging.h"
#include "foundation/registry/dispatcher.h"
#include "physics/bullet/bullet_system.h"
#include "physics/multibody/com_system_state.h"
#include "records/change_flags.h"
#include "records/destroy.h"
#include "records/drawable.h"
#include "records/membership_components.h"
#include "records/packed_buffer.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "samples/packing.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/membership.h"

#include <quorvel/com_records.h>

#include <spdlog/logger.h>

namespace Quorvel {

namespace {

spdlog::logger& solverLog() {
    return *Logging::get(QvLoggingName::kSolver);
}

bool isSolver(QvEntity entity) {
    return Archetypes::isarchetype(entity, kSolver);
}

// Runs on updates of the buffer-changed flag and ignores entities that are not solvers. Once
// kBufferResized is set, further updates return at once, with no second trace line, until that
// dirty state is cleared elsewhere.
void onBufferChanged(Ecs::Registry&, QvEntity entity) {
    if (!isSolver(entity) || Scene::isDirty(entity, QvDirty::kBufferResized))
        return;
    Scene::setDirty(entity, QvDirty::kBufferResized);
    solverLog().trace("Buffer resized");
}

// A change of any graph marks every solver's centre-of-mass system for reset. Only a change of the
// scene graph goes on to raise the members-changed flags, and those updates reach
// onMembersChanged.
void onTopologyCanged(QvTopologyChangedEvent& event) {
    auto& solvers = QvRegistry.storage<QvSolverComponent>();
    // Iterates over a copy of the solver list, so the loop does not depend on the storage staying
    // put.
    for (const QvEntity solver : std::vector<QvEntity>(solvers.begin(), solvers.end()))
        if (auto* com = QvRegistry.try_get<QvComSystem>(solver))
            com->needsReset = true;
    if (event.graph == nullptr || event.graph->type() != kSceneGraph)
        return;
    Common::raiseAll<QvMembersChangedComponent>();
}

// The members the buffers hold records of: enabled and not removed.
std::vector<QvEntity> recordedMembers(QvEntity solver, QvArchetype kinds) {
    std::vector<QvEntity> members;
    for (const QvEntity member : Scene::findMembers(solver, kinds))
        if (!Scene::isRemoved(member) && Scene::isEnabled(member))
            members.push_back(member);
    return members;
}

// Every frame but the first inactive, both indices at the first frame.
void rewindToFirstFrame(QvBufferComponent& buffer) {
    if (buffer.empty())
        return;
    // Counts down and stops at 1, so frame 0 keeps its state: with 100 frames, 99 down to 1 go
    // inactive. The empty check above is needed because size() - 1 is unsigned and would wrap to a
    // huge frame number.
    for (std::uint64_t frame = buffer.size() - 1; frame >= 1; --frame)
        buffer.setState(frame, QvSampleState::kInactive);
    buffer.currentIndex = 0;
    buffer.touchIndex = 0;
}

void garbageCollect(QvEntity solver) {
    // The validity check comes before the record lookup, so an entry that went away while earlier
    // members were being destroyed is skipped.
    for (const QvEntity member : Scene::findMembers(solver, kAny))
        if (QvRegistry.valid(member) && QvRegistry.all_of<QvDestroyComponent>(member))
            Scene::destroyNow(member);
}

} // namespace

QvSolver::QvSolver() {
    // The three handlers are free functions, so no connection depends on the lifetime of this
    // object.
    QvRegistry.on_update<QvMembersChangedComponent>().connect<&onMembersChanged>();
    QvRegistry.on_update<QvBufferChangedComponent>().connect<&onBufferChanged>();
    QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvTopologyChangedEvent>().connect<&onTopologyCanged>();
    solverLog();
}

QvEntity QvSolver::create(const std::string& name) const {
    const QvEntity solver = QvKindArchetype<kSolver>::create(name);
    QvRegistry.emplace<QvExportComponent>(solver, true);
    QvRegistry.emplace<QvExportMessageComponent>(solver);
    QvRegistry.emplace<QvOrderComponent>(solver, 0u);
    QvRegistry.emplace<QvSceneComponent>(solver, QvNull);
    QvRegistry.emplace<QvNewSceneComponent>(solver, false);
    QvRegistry.emplace<QvTimeComponent>(solver);
    QvRegistry.emplace<QvStepsComponent>(solver);

    QvRegistry.emplace<QvSolverDrawableComponent>(solver);
    QvRegistry.emplace<QvSolverComponent>(solver);
    QvRegistry.emplace<QvSolverUIComponent>(solver);
    QvRegistry.emplace<QvDefaultCharactersComponent>(solver);

    QvRegistry.emplace<QvAnimationBufferComponent>(solver);
    QvRegistry.emplace<QvSimulationBufferComponent>(solver);
    QvRegistry.emplace<QvOutputBufferComponent>(solver);

    // Starts raised because the buffers above are only default-made; _onBufferChanged later gives
    // the simulation and output buffers their size and samples.
    QvRegistry.emplace<QvBufferChangedComponent>(solver, true);
    QvRegistry.emplace<QvRootsComponent>(solver);
    QvRegistry.emplace<QvFieldsComponent>(solver);
    QvRegistry.emplace<QvFieldsDrawableComponent>(solver);
    QvRegistry.emplace<QvColorComponent>(solver);
    QvRegistry.emplace<QvRenderDrawableComponent>(solver);
    QvRegistry.emplace<QvDrawableComponent>(solver);
    QvRegistry.emplace<QvRestComponent>(solver);
    QvRegistry.emplace<QvScaleComponent>(solver);

    // Most change flags start raised, so a new solver counts as changed throughout. The handlers
    // listen for updates and not for construction, so raising a flag here does not go through
    // them; the refresh mask is given in full by its own record below.
    QvRegistry.emplace<QvFieldsChangedComponent>(solver, true);
    QvRegistry.emplace<QvRootChangedComponent>(solver, true);
    QvRegistry.emplace<QvDrawableChangedComponent>(solver, true);
    QvRegistry.emplace<QvMembersChangedComponent>(solver, true);
    QvRegistry.emplace<QvSolverChangedComponent>(solver, false);
    QvRegistry.emplace<QvScaleChangedComponent>(solver, true);
    QvRegistry.emplace<QvSelectableComponent>(solver, true);
    QvRegistry.emplace<QvMembersDirty>(solver, QvMembersDirty::kAll);
    QvRegistry.emplace<QvSceneRenderComponent>(solver, true);

    BulletSystem::scenePostConstructor(solver);
    QvRegistry.emplace<QvComSystem>(solver, QvComSystem{true, solver});

    // The scale lives in the shared context and not on the solver, so each solver created rewrites
    // it for all of them. Without a host the value stays as it was.
    if (const Host::Interface* host = Host::getInterface())
        QvGlobals->ctx().get<QvApplicationStateComponent>().globalScale = host->getScalarOption("scale", 1.0);
    return solver;
}

QvStatus QvSolver::preDestructor(QvEntity entity) const {
    const auto* characters = QvRegistry.try_get<QvDefaultCharactersComponent>(entity);
    if (characters == nullptr)
        return kSuccess;
    // Destruction may touch the solver's own records, so the list is copied first.
    for (const QvEntity character : std::vector<QvEntity>(characters->entities))
        if (QvRegistry.valid(character))
            Scene::destroyNow(character);
    return kSuccess;
}

void QvSolver::_onBufferChanged(QvEntity solver) const {
    // Must come first: a member marked for destruction could otherwise be collected below and get
    // a place in the new samples.
    garbageCollect(solver);

    QvSimulationSample simulation;
    QvOutputSample output;
    // The kinds combine as bits, so one query finds both markers and pieces. The default records
    // set which entities the new samples have a place for. The output sample gets transforms but
    // no rigid states, contacts or centres of mass.
    for (const QvEntity member : recordedMembers(solver, static_cast<QvArchetype>(kMarker | kPiece))) {
        simulation.transforms.emplace(member, QvTransformComponent{});
        simulation.rigidStates.emplace(member, QvRigidStateComponent{});
        simulation.contacts.emplace(member, std::vector<QvContactPointInfo>{});
        output.transforms.emplace(member, QvTransformComponent{});
    }
    for (const QvEntity character : recordedMembers(solver, kCharacter))
        simulation.coms.emplace(character, QvComComponent{});
    for (const QvEntity cluster : recordedMembers(solver, kCluster)) {
        simulation.clusterTransforms.emplace(cluster, QvClusterTransformSample{});
        output.clusterTransforms.emplace(cluster, QvClusterTransformSample{});
    }

    const std::uint64_t size = Scene::getBufferSize();
    auto& simulationBuffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    // The whole buffer starts from one packed sample in state kInitialised; rewindToFirstFrame
    // below then leaves just frame 0 in that state.
    simulationBuffer.reset(size, Packing::pack(simulation, nullptr), QvSampleState::kInitialised);
    auto& outputBuffer = QvRegistry.get<QvOutputBufferComponent>(solver);
    outputBuffer.reset(size, Packing::pack(output, nullptr), QvSampleState::kInitialised);
    rewindToFirstFrame(simulationBuffer);
    rewindToFirstFrame(outputBuffer);
    solverLog().trace("Buffer changed to size {}", size);
}

void QvSolver::_updateOrderComponent(QvEntity solver) const {
    std::uint32_t counter = 0;
    for (const QvEntity member : Scene::findMembers(solver, kAny)) {
        // Skipped members use up no number, so the values have no gaps: with members A, a removed
        // B, and C, A gets 0 and C gets 1.
        if (Scene::isRemoved(member) || !QvRegistry.all_of<QvOrderComponent>(member))
            continue;
        const std::uint32_t value = counter++;
        // Written through patch, so that listeners for updates of the order record are notified.
        QvRegistry.patch<QvOrderComponent>(member, [value](QvOrderComponent& order) { order.value = value; });
    }
}

void QvSolver::_updateDrawableComponent(QvEntity solver) const {
    // Raises a flag the member already carries; a member without the record is passed over and not
    // given one.
    for (const QvEntity member : Scene::findMembers(solver, kAny))
        if (!Scene::isRemoved(member) && QvRegistry.all_of<QvDrawableChangedComponent>(member))
            Common::raise<QvDrawableChangedComponent>(member);
}

} // namespace Quorvel
