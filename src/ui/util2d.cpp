#include "ui/util2d.h"

#include "foundation/stand_ins.h"

#include <imgui.h>

namespace Quorvel::Util2D {

std::string getFont() {
    StandIns::reached("GUI fonts", "Quorvel::Util2D::getFont");
    return {};
}

bool pushFont(const std::string&) {
    StandIns::reached("GUI fonts", "Quorvel::Util2D::pushFont");
    return false;
}

namespace {

// 1 without a GUI context: sizes are then taken as they are.
float interfaceScale() {
    return ImGui::GetCurrentContext() != nullptr ? ImGui::GetIO().FontGlobalScale : 1.0f;
}

} // namespace

float px(int pixels) {
    return static_cast<float>(pixels) * interfaceScale();
}

float px(float pixels) {
    return pixels * interfaceScale();
}

float px(double pixels) {
    return static_cast<float>(pixels * static_cast<double>(interfaceScale()));
}

} // namespace Quorvel::Util2D
