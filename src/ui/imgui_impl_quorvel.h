// The GUI platform layer's idle mark: a host that slept between frames says so, and the next GUI frame's time step
// is then capped at one target frame instead of spanning the whole idle time.
//
// Stand-in until the 2D layer's GUI platform layer arrives: there are no GUI frames whose time step the mark could
// cap, so it is accepted and kept nowhere. Main thread only.
#pragma once

void ImGui_ImplQuorvel_SkipIdleTime();
