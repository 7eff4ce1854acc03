// How the graphs reach the registry context: its event dispatcher and the interface invalidation counters. Start-up
// puts both there; before that (or in a process that never starts the core) events and counts are dropped, so a
// graph works on its own.
#pragma once

#include "foundation/ui_invalidation.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"

#include <utility>

namespace Quorvel::GraphContext {

inline Ecs::Dispatcher* dispatcher() {
    return QvGlobals->ctx().find<Ecs::Dispatcher>();
}

inline void bump(QvUiChange change) {
    if (auto* counters = QvGlobals->ctx().find<QvUiInvalidation>())
        counters->bump(change);
}

template <class E> void trigger(E event) {
    if (Ecs::Dispatcher* events = dispatcher())
        events->trigger(event);
}

template <class E> void enqueue(E event) {
    if (Ecs::Dispatcher* events = dispatcher())
        events->enqueue(std::move(event));
}

template <class E> void deliverQueued() {
    if (Ecs::Dispatcher* events = dispatcher())
        events->update<E>();
}

} // namespace Quorvel::GraphContext
