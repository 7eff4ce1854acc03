// What the input devices hold between calls, kept in the registry context and made on first use, so that it
// works before start-up as it does after.
#pragma once

#include <quorvel/input_events.h>

struct QvInputState {
    // The requested cursor shape.
    Quorvel::MouseInput::Cursor cursor{Quorvel::MouseInput::Cursor::kArrow};
};
