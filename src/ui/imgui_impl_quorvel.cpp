#include "ui/imgui_impl_quorvel.h"

namespace {
bool gSkipIdleTime = false;
} // namespace

void ImGui_ImplQuorvel_SkipIdleTime() {
    gSkipIdleTime = true;
}

bool ImGui_ImplQuorvel_TakeSkipIdleTime() {
    const bool skip = gSkipIdleTime;
    gSkipIdleTime = false;
    return skip;
}
