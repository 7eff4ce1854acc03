// Property events: a property was written, or a connection into it was made or removed. They are triggered (never
// queued) on the registry's dispatcher; the handlers that init() connects route each to the archetype object of
// the entity's kind. Listeners connected later (the gravity simulation's, at start-up) hear the event after that
// object, as a direct call would. An exception from an archetype object propagates to the trigger, so later
// listeners do not hear that event.
#pragma once

#include <quorvel/types.h>

#include <string>

struct QvPropertyChangedEvent {
    QvEntity entity{QvNull};
    std::string name;
};

// The connection's destination: its entity and property.
struct QvPropertyConnectedEvent {
    QvEntity entity{QvNull};
    std::string name;
};

struct QvPropertyDisconnectedEvent {
    QvEntity entity{QvNull};
    std::string name;
};

namespace Quorvel::Event {

// Connects the three handlers, each once however often it is called; kFailure when the registry context holds no
// dispatcher yet.
QvStatus init();
// The handlers stay connected until the dispatcher goes away.
QvStatus destroy();

} // namespace Quorvel::Event
