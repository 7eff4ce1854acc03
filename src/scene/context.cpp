/*
 * Reads the context's state bits and sets or clears them by mask, leaving the bits outside the
 * mask as they were.
 */
#include "scene/context.h"

#include "foundation/registry/globals.h"

namespace Quorvel::Scene {

std::uint32_t getContextState() {
    return QvGlobals->ctx().get<QvContext>().state;
}

QvStatus setContextState(std::uint32_t bits) {
    QvGlobals->ctx().get<QvContext>().state |= bits;
    return kSuccess;
}

QvStatus unsetContextState(std::uint32_t bits) {
    QvGlobals->ctx().get<QvContext>().state &= ~bits;
    return kSuccess;
}

} // namespace Quorvel::Scene
