#include "ui/input/mouse_input.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "ui/input/input_records.h"

#include <string_view>

namespace Quorvel::MouseInput {

namespace {

constexpr std::string_view kDevices = "input devices";
constexpr std::string_view kQueries = "scene queries under the pointer";

QvInputState& state() {
    return QvGlobals->ctx().emplace<QvInputState>();
}

} // namespace

void pressEvent(const ButtonEvent&) {
    StandIns::reached(kDevices, "Quorvel::MouseInput::pressEvent");
}

void releaseEvent(const ButtonEvent&) {
    StandIns::reached(kDevices, "Quorvel::MouseInput::releaseEvent");
}

void moveEvent(const MoveEvent&) {
    StandIns::reached(kDevices, "Quorvel::MouseInput::moveEvent");
}

void scrollEvent(const ScrollEvent&) {
    StandIns::reached(kDevices, "Quorvel::MouseInput::scrollEvent");
}

QvRaycastHit raycast() {
    StandIns::reached(kQueries, "Quorvel::MouseInput::raycast");
    return {};
}

std::vector<QvEntity> rectangleOverlap(const Math::Vector2<double>&, const Math::Vector2<double>&, QvEntity) {
    StandIns::reached(kQueries, "Quorvel::MouseInput::rectangleOverlap");
    return {};
}

void setCursor(Cursor cursor) {
    state().cursor = cursor;
}

Cursor getCursor() {
    return state().cursor;
}

} // namespace Quorvel::MouseInput
