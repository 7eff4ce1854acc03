// Marks the entity the render self-test draws and the 2D layer's self-test window reads its scale from.
#pragma once

struct QvDebugDrawableComponent {
    bool value{true};
};
