/*
 * Hands each property event to the archetype object of the entity's kind. init() connects one
 * instance of route per event type to the registry's dispatcher, and route looks the object up
 * again each time an event fires. When the lookup finds none, the event ends there without an
 * error.
 */
#include "scene/property_events.h"

#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/entity_state.h"
#include "foundation/registry/globals.h"

namespace Quorvel::Event {
namespace {

// The order matters: Scene::valid turns the handle away before try_get reads its component. Each
// missing piece gives null, which route takes as nothing to do.
const QvArchetypeBase* archetypeObjectOf(QvEntity entity) {
    if (!Scene::valid(entity))
        return nullptr;
    const auto* kind = QvRegistry.try_get<QvArchetypeComponent>(entity);
    if (kind == nullptr)
        return nullptr;
    const auto* archetypes = QvGlobals->ctx().find<QvArchetypeRegistry>();
    return archetypes != nullptr ? archetypes->get(kind->value) : nullptr;
}

// The three handlers differ only in the archetype object's operation they call.
template <class Event, void (QvArchetypeBase::*React)(Event) const> void route(Event event) {
    if (const QvArchetypeBase* object = archetypeObjectOf(event.entity))
        (object->*React)(Event{event.entity, event.name});
}

} // namespace

QvStatus init() {
    auto* events = QvGlobals->ctx().find<Ecs::Dispatcher>();
    if (events == nullptr)
        return kFailure;
    events->sink<QvPropertyChangedEvent>()
        .connect<&route<QvPropertyChangedEvent, &QvArchetypeBase::onPropertyChanged>>();
    events->sink<QvPropertyConnectedEvent>()
        .connect<&route<QvPropertyConnectedEvent, &QvArchetypeBase::onPropertyConnected>>();
    events->sink<QvPropertyDisconnectedEvent>()
        .connect<&route<QvPropertyDisconnectedEvent, &QvArchetypeBase::onPropertyDisconnected>>();
    return kSuccess;
}

QvStatus destroy() {
    return kSuccess;
}

} // namespace Quorvel::Event
