#include "ui/imgui_impl_quorvel.h"

void ImGui_ImplQuorvel_SkipIdleTime() {}
