/*
 * Creates and removes the mouse and keyboard records in the registry context. A repeated init
 * keeps existing records, along with the keys and modifiers they hold.
 */
#include "ui/input/input_system.h"

#include "foundation/registry/globals.h"
#include "records/input_records.h"

namespace Quorvel::InputSystem {

void init() {
    auto& ctx = QvGlobals->ctx();
    if (!ctx.contains<MouseInput::Device>())
        ctx.emplace<MouseInput::Device>();
    if (!ctx.contains<KeyboardInput::Device>())
        ctx.emplace<KeyboardInput::Device>();
}

void destroy() noexcept {
    auto& ctx = QvGlobals->ctx();
    ctx.erase<MouseInput::Device>();
    ctx.erase<KeyboardInput::Device>();
}

} // namespace Quorvel::InputSystem
