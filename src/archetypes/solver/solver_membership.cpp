// A solver's membership: changes of its members only raise flags, and the next start state works them out here
// (order, drawables, culling, roots), so a burst of edits costs one update.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/archetype_common.h"
#include "foundation/logging.h"
#include "physics/multibody/com_system_state.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/names.h"

#include <quorvel/body_records.h>

#include <spdlog/logger.h>

#include <unordered_set>

namespace Quorvel {

namespace {

spdlog::logger& solverLog() {
    return *Logging::get(QvLoggingName::kSolver);
}

// Plain number of an entity, which the log lines here print.
std::uint32_t id(QvEntity entity) {
    return static_cast<std::uint32_t>(entity);
}

// Kinds made elsewhere may not carry the record yet.
template <class Record> void write(QvEntity entity, QvEntity value) {
    QvRegistry.get_or_emplace<Record>(entity);
    QvRegistry.patch<Record>(entity, [value](Record& record) { record.entity = value; });
}

// Unsigned comparisons; an operator past the four named ones culls whatever the levels.
bool culledBy(const QvLodComponent& lod, std::uint32_t level) {
    // The solver's level stands on the left and the marker's own on the right. With lod.level 2,
    // op 0 culls at solver levels 0 and 1 and keeps the marker from 2 upwards, while op 3 culls at
    // level 2 alone.
    switch (lod.op) {
    case 0:
        return level < lod.level;
    case 1:
        return level > lod.level;
    case 2:
        return level != lod.level;
    case 3:
        return level == lod.level;
    default:
        return true;
    }
}

// The topmost ancestor below the solver; null when the parent is the solver or nothing. A cycle of parents ends
// the walk at the first entity seen twice.
QvEntity rootOf(QvEntity member) {
    // Holds the parents met, not the starting member. For a chain solver, a, b, c the walk from c
    // returns a, and from a it returns null. If a and b are each other's parent, the walk from a
    // passes b, then a, meets b again and returns a.
    std::unordered_set<QvEntity> visited;
    QvEntity root = QvNull;
    QvEntity current = member;
    for (;;) {
        const QvEntity parent = Scene::getParent(current);
        if (!Scene::valid(parent) || Archetypes::isarchetype(parent, kSolver) || !visited.insert(parent).second)
            return root;
        root = parent;
        current = parent;
    }
}

} // namespace

void onMembersChanged(Ecs::Registry&, QvEntity entity) {
    if (!Archetypes::isarchetype(entity, kSolver))
        return;
    // The flag is set and logged once per burst of edits; the patch below runs on each call for a
    // solver, whether or not the flag was already set.
    if (!Scene::isDirty(entity, QvDirty::kMembersChanged)) {
        Scene::setDirty(entity, QvDirty::kMembersChanged);
        solverLog().trace("Members changed");
    }
    QvRegistry.patch<QvMembersDirty>(entity, [](QvMembersDirty& dirty) { dirty = QvMembersDirty::kAll; });
}

// The old culled records go first, so the drawable and order updates run without them and
// _updateCulledComponent starts from nothing. The root and buffer flags are raised last;
// computeStartState handles them right after the members flag, so they are worked out in the same
// pass. Handling them before it would leave them waiting for a later start state.
void QvSolver::_onMembersChanged(QvEntity solver) const {
    _updateCulling(solver);
    _updateDrawableComponent(solver);
    QvRegistry.get<QvComSystem>(solver).needsReset = true;
    _updateOrderComponent(solver);
    _updateCulledComponent(solver);
    Common::raise<QvRootChangedComponent>(solver);
    Common::raise<QvBufferChangedComponent>(solver);
}

// Does the members update ahead of a start state and clears its flag, so that the next one does
// not repeat it. The root and buffer flags raised on the way stay set for that start state.
QvStatus QvSolver::computeMembers(QvEntity solver) const {
    if (!QvRegistry.get<QvMembersChangedComponent>(solver).value)
        return kSuccess;
    _onMembersChanged(solver);
    Common::raise<QvMembersChangedComponent>(solver, false);
    return kSuccess;
}

void QvSolver::_updateCulling(QvEntity solver) const {
    for (const QvEntity member : Scene::findMembers(solver, kAny))
        QvRegistry.remove<QvCulledComponent>(member);
}

// Only adds marks: a marker that is no longer culled is skipped, not cleared, so _updateCulling
// has to run before this. A marker without a level record is never culled.
void QvSolver::_updateCulledComponent(QvEntity solver) const {
    const std::uint32_t level = QvRegistry.get<QvSolverComponent>(solver).lod;
    for (const QvEntity marker : Scene::findMembers(solver, kMarker)) {
        const auto* lod = QvRegistry.try_get<QvLodComponent>(marker);
        if (Scene::isRemoved(marker) || lod == nullptr || !culledBy(*lod, level))
            continue;
        if (QvRegistry.all_of<QvCulledComponent>(marker))
            Common::raise<QvCulledComponent>(marker);
        else
            QvRegistry.emplace<QvCulledComponent>(marker, true);
    }
}

// Needs both a root and a rigid record on the member. A member directly below the solver gets a
// null root, which replaces whatever root it had.
void QvSolver::_onRootChanged(QvEntity solver) const {
    for (const QvEntity member : Scene::findMembers(solver, kAny)) {
        if (Scene::isRemoved(member) || !QvRegistry.all_of<QvRootComponent, QvRigidComponent>(member))
            continue;
        const QvEntity root = rootOf(member);
        QvRegistry.patch<QvRootComponent>(member, [root](QvRootComponent& record) { record.entity = root; });
    }
}

void QvSolver::_updateDefaultCharacters(QvEntity solver) const {
    auto& made = QvRegistry.get<QvDefaultCharactersComponent>(solver);
    // Walks a copy, so the loop does not depend on the stored list staying unchanged while
    // characters are destroyed.
    for (const QvEntity character : std::vector<QvEntity>(made.entities)) {
        solverLog().trace("Destroying default character {}", id(character));
        if (Scene::valid(character))
            Scene::destroyNow(character);
        else
            solverLog().warn("A default character was invalid, this is a bug");
    }
    // Looked up again instead of using the reference from above, since destroying entities can
    // move or change component storage. The push at the end of the loop below does the same after
    // creating entities.
    QvRegistry.get<QvDefaultCharactersComponent>(solver).entities.clear();
    solverLog().trace("- Creating default character(s) for {}", id(solver));

    for (const QvEntity root : Scene::roots(solver)) {
        if (!Archetypes::isarchetype(root, kMarker)) {
            solverLog().trace("   * {} was not a Marker", id(root));
            continue;
        }
        if (!Scene::valid(root)) {
            solverLog().trace("   * {} was invalid", id(root));
            continue;
        }
        // A marker without children gets no character of its own.
        if (Scene::getChildren(root).empty()) {
            solverLog().trace("   * {} has no children", id(root));
            continue;
        }
        // An owner that is no longer valid counts as none. The old default characters must
        // therefore be destroyed before this loop, or their roots would be skipped as already
        // owned.
        const auto* membership = QvRegistry.try_get<QvCharacterComponent>(root);
        const QvEntity owner = membership != nullptr ? membership->entity : QvNull;
        if (Scene::valid(owner)) {
            solverLog().trace("   * {} was already part of a character: {}", id(root), id(owner));
            continue;
        }
        // A root named hip gives hip_defaultCharacter. The character is assigned to the solver
        // first, then the members of the root's branch are assigned to the character.
        const QvEntity character = Scene::create(kCharacter, Scene::getName(root) + "_defaultCharacter");
        Scene::assign(character, solver);
        Scene::setInternal(character);
        solverLog().trace("- Created {}", id(character));
        write<QvRootComponent>(character, root);
        write<QvSceneComponent>(character, solver);
        for (const QvEntity member : Scene::findBranch(root, true)) {
            solverLog().trace("    => Member added: {}", id(member));
            Scene::assign(member, character);
        }
        // The next run finds the characters to destroy through this list; one left out of it would
        // stay and keep its root marked as owned.
        QvRegistry.get<QvDefaultCharactersComponent>(solver).entities.push_back(character);
    }
}

} // namespace Quorvel
