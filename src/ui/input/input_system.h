// Start and stop of the input devices (mouse, keyboard, script) that turn host input into interface input.
#pragma once

namespace Quorvel::InputSystem {

void init();
void destroy();

} // namespace Quorvel::InputSystem
