// What the GUI library asserts on as a frame begins, found before it can end the process: every place that begins a
// GUI frame (a script's NewFrame, the empty frame input gets while a script runs) asks first and does not begin one
// the library would refuse. Style fields are also checked one by one, where a script sets them.
#pragma once

#include <string>

struct ImGuiContext;
struct ImGuiStyle;

namespace Quorvel::GuiFrameChecks {

// The first style setting the frame start asserts on, as "Style.<field> <what it must be>" ("" when there is none);
// only that field when one is named.
std::string styleFault(const ImGuiStyle& style, const char* field = nullptr);

// What the context needs before a frame can begin, as "a positive GetIO().DeltaTime" ("" when nothing is missing):
// the frame time, the display size, the style and the key map.
std::string frameStartFault(const ImGuiContext& context);

} // namespace Quorvel::GuiFrameChecks
