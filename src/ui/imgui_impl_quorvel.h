// The GUI platform layer's idle mark: a host that slept between frames says so, and the next GUI frame's time step
// is then capped at one target frame instead of spanning the whole idle time. Main thread only.
#pragma once

void ImGui_ImplQuorvel_SkipIdleTime();
// Whether the mark is set, clearing it: the platform layer's frame start takes it once per frame.
bool ImGui_ImplQuorvel_TakeSkipIdleTime();
