// The GUI library's platform backend: display size from the render state, frame time from a stopwatch per GUI
// context, the clipboard from the host interface. Each function works on the current GUI context.
//
// After the host reports an idle spell (SkipIdleTime), the next frame of each context gets at most one target
// frame of frame time (1 / refreshRate, or 1/60 when the rate is not above 0), while the library's clock and the
// text cursor's blink timer still move on by the whole time that passed. Without a host the clipboard reads empty
// and writes are lost. Main thread only.
#pragma once

bool ImGui_ImplQuorvel_Init();
void ImGui_ImplQuorvel_NewFrame();
void ImGui_ImplQuorvel_SkipIdleTime();
void ImGui_ImplQuorvel_Shutdown();
// The library's clipboard callbacks (the GUI library hands them its clipboard user data, which they ignore).
const char* ImGui_ImplQuorvel_GetClipboardText(void* userData);
void ImGui_ImplQuorvel_SetClipboardText(void* userData, const char* text);

namespace Quorvel::GuiPlatform {

// The frame step of NewFrame with the seconds since the context's previous frame given, as the stopwatch would
// give them; the stopwatch restarts.
void newFrame(float elapsedSeconds);

} // namespace Quorvel::GuiPlatform
