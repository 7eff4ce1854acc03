// Start and stop of the input devices: the keyboard and mouse records in the registry context.
#pragma once

namespace Quorvel::InputSystem {

// The mouse device, then the keyboard device, each in its default state unless the context holds one already.
void init();
// Removes both, in the same order; a missing one is skipped. Never throws.
void destroy() noexcept;

} // namespace Quorvel::InputSystem
