/*
 * Edits the two graphs of the scene and the records that mirror them. connect and disconnect
 * resolve both properties to dependency-graph nodes, change the edge, then update what hangs on
 * it: the member's owner record, the changed flags and, for a real change, an event. assign and
 * unassign express membership through that same edge, and unassign also clears the record itself.
 * setParent works apart from these, on the scene graph and QvParentComponent. In the membership
 * paths it matters whether the member's solver is read before or after its record changes.
 */
#include "scene/connections.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/graph_context.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/membership_components.h"
#include "records/parent.h"
#include "scene/archetype_base.h"
#include "scene/archetype_kinds.h"
#include "scene/hierarchy.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <vector>

namespace Quorvel::Scene {

namespace {

constexpr const char* kStartState = "startState";
constexpr const char* kInputStart = "inputStart";

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kScene);
}

bool isMembership(const std::string& source, const std::string& destination) {
    return source == kStartState && destination == kInputStart;
}

// Leaving keeps the record on the member with a null entity instead of erasing it, so having the
// component does not mean having an owner; the entity inside has to be checked too.
template <class Record> void record(QvEntity member, QvEntity owner, bool joined) {
    if (joined)
        QvRegistry.emplace_or_replace<Record>(member, owner);
    else if (QvRegistry.all_of<Record>(member))
        QvRegistry.replace<Record>(member, QvNull);
}

// Writes (joined) or empties the member's record of an owner of that kind; false for a kind that owns no members.
// Simulation tracks and clips are recorded like animation ones: every operation treats the two kinds alike.
bool recordMembership(QvEntity member, QvEntity owner, bool joined) {
    using Archetypes::isarchetype;
    // Each owner kind has its own record type, so a member can be recorded in a solver, a group
    // and a clip at once, but in one owner per kind: joining a second solver overwrites the entity
    // of the first.
    if (isarchetype(owner, kSolver))
        record<QvSceneComponent>(member, owner, joined);
    else if (isarchetype(owner, kGroup))
        record<QvGroupComponent>(member, owner, joined);
    else if (isarchetype(owner, kCharacter))
        record<QvCharacterComponent>(member, owner, joined);
    else if (isarchetype(owner, kAnyTrack))
        record<QvTrackMembershipComponent>(member, owner, joined);
    else if (isarchetype(owner, kAnyClip))
        record<QvClipMembershipComponent>(member, owner, joined);
    else
        return false;
    return true;
}

// Only solvers and groups carry the flag.
void flagMembersChanged(QvEntity owner) {
    if (QvRegistry.all_of<QvMembersChangedComponent>(owner))
        QvRegistry.replace<QvMembersChangedComponent>(owner, true);
}

QvEntity solverOf(QvEntity member) {
    const auto* scene = QvRegistry.try_get<QvSceneComponent>(member);
    return scene ? scene->entity : QvNull;
}

void flagSolver(QvEntity solver) {
    if (Archetypes::isarchetype(solver, kSolver))
        flagMembersChanged(solver);
}

// Flags the entity on the source side, and only if it already carries the component. connect and
// disconnect call this whatever status the graph gave for the edge, so connecting an edge that was
// already there raises the flag as well.
void pinConstraintHook(QvEntity source, QvEntity destination, const std::string& destinationProperty) {
    if (Archetypes::isarchetype(destination, kPinConstraint) &&
        (destinationProperty == "childMarker" || destinationProperty == "parentMarker") &&
        QvRegistry.all_of<QvConstraintsChangedComponent>(source))
        QvRegistry.replace<QvConstraintsChangedComponent>(source, true);
}

// Either both pointers are set or both are null, which is why callers test source alone.
struct Ends {
    QvProperty* source{nullptr};
    QvProperty* destination{nullptr};
};

// Both properties with their nodes, or nulls after the warning of the failed lookup.
Ends findEnds(QvEntity source, const std::string& sourceProperty, QvEntity destination,
              const std::string& destinationProperty, bool connecting) {
    QvPropertyBlock* sourceBlock = Properties::findBlock(source);
    QvPropertyBlock* destinationBlock = Properties::findBlock(destination);
    if (sourceBlock == nullptr || destinationBlock == nullptr) {
        log().warn("Could not find property block for {} and {}", fmt::streamed(source), fmt::streamed(destination));
        return {};
    }
    const auto* graph = QvGlobals->ctx().find<QvDependencyGraph>();
    // A property counts as found only when its node is in the dependency graph, so a missing graph
    // is reported as a missing property.
    const auto hasNode = [graph](const QvProperty* property) {
        return property != nullptr && graph != nullptr && graph->has_vertex(property->nodeId);
    };
    QvProperty* from = sourceBlock->findProperty(sourceProperty);
    if (!hasNode(from)) {
        if (connecting)
            log().warn("Could not find source property {}.{} to connect", fmt::streamed(source), sourceProperty);
        else
            log().warn("Could not find source property {} ->  {} to disconnect", fmt::streamed(source), sourceProperty);
        return {};
    }
    QvProperty* to = destinationBlock->findProperty(destinationProperty);
    if (!hasNode(to)) {
        if (connecting)
            log().warn("Could not find destination property {}.{} to connect", fmt::streamed(destination),
                       destinationProperty);
        else
            log().warn("Could not find destination property {} ->  {} to disconnect", fmt::streamed(destination),
                       destinationProperty);
        return {};
    }
    return {from, to};
}

// Uses get without a check, so it is called after findEnds has succeeded, which proves that the
// graph exists.
QvDependencyGraph& dependencyGraph() {
    return QvGlobals->ctx().get<QvDependencyGraph>();
}

} // namespace

void flagSolverOf(QvEntity member) {
    flagSolver(solverOf(member));
}

QvStatus connect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                 const std::string& destinationProperty) {
    const Ends ends = findEnds(source, sourceProperty, destination, destinationProperty, true);
    if (ends.source == nullptr)
        return kFailure;
    QvDependencyGraph& graph = dependencyGraph();
    const QvNodeId from = ends.source->nodeId;
    const QvNodeId to = ends.destination->nodeId;

    // Refused before any input is replaced, so a refused connection changes nothing.
    if (from != to && graph.reaches(to, from)) {
        log().warn("Refused {}.{} -> {}.{}: the connection would close a cycle", fmt::streamed(source), sourceProperty,
                   fmt::streamed(destination), destinationProperty);
        return kFailure;
    }

    if (!ends.destination->hasFlag(kPropertyArray)) {
        // Example: with A.currentTime and C.startTime feeding the destination, connecting
        // B.currentTime removes the edge from A and keeps the one from C. The removal goes through
        // disconnect, so its event, flags and record changes come before those of the new edge.
        for (const QvNodeId input : graph.getValidIncoming(to)) {
            const _NodePayload& payload = graph.get_vertex(input);
            if (payload.property != nullptr && payload.property->name == sourceProperty)
                disconnect(payload.entity, sourceProperty, destination, destinationProperty);
        }
    }

    const QvStatus status = graph.connect(from, to, 1);

    // Runs also when the edge already existed, which refreshes the record. The record is written
    // before flagSolverOf because that reads it: for a solver owner it finds the new solver, for a
    // group the solver the member already belonged to.
    if (isMembership(sourceProperty, destinationProperty)) {
        log().trace("Caching membership connection {}.{} -> {}.{}", fmt::streamed(source), sourceProperty,
                    fmt::streamed(destination), destinationProperty);
        recordMembership(source, destination, true);
        flagMembersChanged(destination);
        flagSolverOf(source);
    }

    pinConstraintHook(source, destination, destinationProperty);

    if (status != kSuccess) {
        log().debug("{}.{} -> {}.{} already connected", fmt::streamed(source), sourceProperty,
                    fmt::streamed(destination), destinationProperty);
    } else {
        log().trace("Connected {}.{} -> {}.{}", fmt::streamed(source), sourceProperty, fmt::streamed(destination),
                    destinationProperty);
        // Sent for new edges only, after records and flags are up to date.
        GraphContext::trigger(QvPropertyConnectedEvent{destination, destinationProperty});
    }
    return status;
}

QvStatus disconnect(QvEntity source, const std::string& sourceProperty, QvEntity destination,
                    const std::string& destinationProperty) {
    const Ends ends = findEnds(source, sourceProperty, destination, destinationProperty, false);
    if (ends.source == nullptr)
        return kFailure;

    // The status is not acted on yet: the record and flags below are handled even when there was
    // no edge, so a leftover record is still emptied.
    const QvStatus status = dependencyGraph().disconnect(ends.source->nodeId, ends.destination->nodeId);

    if (isMembership(sourceProperty, destinationProperty)) {
        log().trace("Clearing cached membership connection {}.{}", fmt::streamed(source), sourceProperty);
        recordMembership(source, destination, false);
        // The owner loses a member just as connecting gives it one, so it is told the same way; the member's solver
        // is read after its record was cleared, so a solver owner would otherwise never hear of it.
        flagMembersChanged(destination);
        // Reaches the solver the member still belongs to when it leaves another kind of owner,
        // such as a group.
        flagSolverOf(source);
    }

    pinConstraintHook(source, destination, destinationProperty);

    if (status != kSuccess) {
        log().warn("{}.{} -> {}.{} not connected", fmt::streamed(source), sourceProperty, fmt::streamed(destination),
                   destinationProperty);
    } else {
        log().trace("Disconnected {}.{} -> {}.{}", fmt::streamed(source), sourceProperty, fmt::streamed(destination),
                    destinationProperty);
        GraphContext::trigger(QvPropertyDisconnectedEvent{destination, destinationProperty});
    }
    return status;
}

QvStatus assign(QvEntity member, QvEntity owner) {
    // A member that was one already is still a success; a connection that could not be made is not.
    return connect(member, kStartState, owner, kInputStart) == kFailure ? kFailure : kSuccess;
}

QvStatus unassign(QvEntity member, QvEntity owner) {
    // Read before the record is emptied; for a solver owner the lookup would give null afterwards.
    const QvEntity solver = solverOf(member);

    // Doubles as the check of the owner's kind, since it returns false before writing anything.
    if (!recordMembership(member, owner, false)) {
        _QvWarning() << "Unrecognised member '" << member << "' (" << kindNameOf(Archetypes::archetype(member)) << ")"
                     << " failed being removed from '" << owner << "' (" << kindNameOf(Archetypes::archetype(owner))
                     << ")"
                     << "\n";
        return kFailure;
    }
    flagSolver(solver);

    // The result is dropped, so a missing edge or property still ends in kSuccess; the record is
    // already empty by then, and emptying it again changes nothing.
    disconnect(member, kStartState, owner, kInputStart);
    return kSuccess;
}

QvStatus setParent(QvEntity child, QvEntity parent) {
    const QvNodeId childNode = sceneNodeOf(child);
    if (childNode == 0) {
        log().warn("Could not parent {}: it is not a scene entity", fmt::streamed(child));
        return kFailure;
    }
    // Node 0 means no node for an entity but root level for the graph, so a parent without a node
    // has to be refused below; passing its 0 on would make the child a root.
    const QvNodeId parentNode = parent == QvNull ? 0 : sceneNodeOf(parent);
    if (parent != QvNull && parentNode == 0) {
        log().warn("Could not parent {} under {}: the parent is not a scene entity", fmt::streamed(child),
                   fmt::streamed(parent));
        return kFailure;
    }
    if (parent == child) {
        log().warn("Could not parent {} under itself", fmt::streamed(child));
        return kFailure;
    }

    QvSceneGraph& graph = QvGlobals->ctx().get<QvSceneGraph>();
    // The graph decides first, and the parent record is written only if it did not fail, so a
    // refused edge leaves the record as it was.
    if (graph.setParent(childNode, parentNode) == kFailure)
        return kFailure;
    if (parent == QvNull)
        log().trace("- {} has new parent: NULL", fmt::streamed(child));
    else
        log().trace("- {} has new parent: {}", fmt::streamed(child), fmt::streamed(parent));

    QvRegistry.emplace_or_replace<QvParentComponent>(child, parent);
    return kSuccess;
}

} // namespace Quorvel::Scene
