// Property events: a property was written, or a connection into it was made or removed. They are triggered (never
// queued) on the registry's dispatcher; the handlers that init() connects route each to the archetype object of
// the entity's kind and then tell the gravity simulation. An entity that is not valid or has no registered kind
// reaches only the gravity notification. An exception from an archetype object propagates to the trigger.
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
