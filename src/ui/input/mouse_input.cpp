#include "ui/input/mouse_input.h"

namespace Quorvel::MouseInput {

namespace {
Cursor gCursor = Cursor::kArrow;
} // namespace

void pressEvent(const ButtonEvent&) {}
void releaseEvent(const ButtonEvent&) {}
void moveEvent(const MoveEvent&) {}
void scrollEvent(const ScrollEvent&) {}

QvRaycastHit raycast() {
    return {};
}

std::vector<QvEntity> rectangleOverlap(const Math::Vector2<double>&, const Math::Vector2<double>&, QvEntity) {
    return {};
}

void setCursor(Cursor cursor) {
    gCursor = cursor;
}

Cursor getCursor() {
    return gCursor;
}

} // namespace Quorvel::MouseInput
