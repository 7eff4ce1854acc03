/*
 * Runs a property's computation through the archetype object registered for the entity's kind,
 * passes on the host interface and announces the result as an event. The overload that takes a
 * name only resolves it in the entity's block and forwards to the pointer overload, so both share
 * one lookup and one event. The kind, host and registry are looked up afresh on each call.
 */
#include "scene/compute.h"

#include "foundation/graph/graph_context.h"
#include "scene/host/host.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "foundation/logging.h"
#include "scene/properties/property_block.h"
#include "foundation/registry/globals.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

namespace Quorvel::Scene {

QvStatus compute(QvEntity entity, QvProperty* property) {
    spdlog::logger& logger = *Logging::get(QvLoggingName::kScene);
    if (property == nullptr) {
        logger.warn("Nothing to compute for {}: no property given", fmt::streamed(entity));
        return kFailure;
    }
    // Copied, and only for the trace lines (this runs once per computed node): the archetype object may change the
    // property, or destroy it with its entity.
    const bool tracing = logger.should_log(spdlog::level::trace);
    const std::string name = tracing ? property->name : std::string{};
    if (tracing)
        logger.trace("--> compute({}.{})", fmt::streamed(entity), name);

    const QvArchetype kind = Archetypes::archetype(entity);
    Host::Interface* host = Host::getInterface();
    const auto* archetypes = QvGlobals->ctx().find<QvArchetypeRegistry>();
    const QvArchetypeBase* object = archetypes != nullptr ? archetypes->get(kind) : nullptr;

    // Stays kFailure when no object is registered, so listeners of the event hear of that case
    // too.
    QvStatus status = kFailure;
    if (object == nullptr)
        logger.trace("Computing unsupported entity: {}", fmt::streamed(entity));
    else
        status = object->compute(entity, property, host);

    if (tracing)
        logger.trace("<-- compute({}.{})", fmt::streamed(entity), name);
    GraphContext::trigger(QvComputeEvent{entity, property, status});
    return status;
}

QvStatus compute(QvEntity entity, const std::string& name) {
    const QvPropertyBlock* block = Properties::findBlock(entity);
    // Both a missing block and an unknown name end as null, so the pointer overload and its
    // warning are not reached.
    QvProperty* property = block != nullptr ? block->findProperty(name) : nullptr;
    return property != nullptr ? compute(entity, property) : kFailure;
}

} // namespace Quorvel::Scene
