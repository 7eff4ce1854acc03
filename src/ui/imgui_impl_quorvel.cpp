#include "ui/imgui_impl_quorvel.h"

#include "foundation/stand_ins.h"

void ImGui_ImplQuorvel_SkipIdleTime() {
    Quorvel::StandIns::reached("GUI platform layer", "ImGui_ImplQuorvel_SkipIdleTime");
}
