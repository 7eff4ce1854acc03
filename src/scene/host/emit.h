// Sends one event at once through the registry context's dispatcher: every listener of the event type has run, in
// connection order, before QvEmit returns. Main thread only; the dispatcher must exist (start-up creates it).
#pragma once

#include "foundation/registry/globals.h"

#include <utility>

template <class E, class... A> void QvEmit(A&&... args) {
    QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>().trigger(E{std::forward<A>(args)...});
}
