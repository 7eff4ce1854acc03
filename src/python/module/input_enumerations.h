// How the input layer's enumerations cross into Python: by value, as members of quorvelc.hid.MouseButton and
// quorvelc.hid.KeyboardKey and of quorvelc.ui.MouseCursor (or ints equal to a member's value). Every translation
// unit that converts one of them includes this header, so each converts the same way everywhere. Signatures name
// them with their submodule, as the classes live there and not in quorvelc itself.
#pragma once

#include "python/module/binding_support.h"

#include <quorvel/input_events.h>

QV_PYTHON_ENUM(Quorvel::MouseInput::Button, "quorvelc.hid.MouseButton")
QV_PYTHON_ENUM(Quorvel::MouseInput::Cursor, "quorvelc.ui.MouseCursor")
QV_PYTHON_ENUM(Quorvel::KeyboardInput::Key, "quorvelc.hid.KeyboardKey")
