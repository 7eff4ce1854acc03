// Property events, delivered at once on the registry's dispatcher to the archetype object of the entity's kind.
#pragma once

#include <quorvel/types.h>

#include <string>

struct QvPropertyChangedEvent {
    QvEntity entity{QvNull};
    std::string name;
};

struct QvPropertyConnectedEvent {
    QvEntity entity{QvNull};
    std::string name;
};

struct QvPropertyDisconnectedEvent {
    QvEntity entity{QvNull};
    std::string name;
};

namespace Quorvel::Event {

// Connects the handlers that route property events to the archetype objects.
void init();
void destroy();

} // namespace Quorvel::Event
