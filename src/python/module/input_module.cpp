// quorvelc.hid: Python hands mouse and keyboard events to the core exactly as a host does through the exported
// input entry points, and asks what lies under the mouse. The five event classes wrap the core's event records by
// value; their vector fields read as views into the event that keep it alive, so editing a component edits the
// event. Events made here carry no window, so the core finds no viewport through them.
//
// The classes are registered before the functions that take them: pybind11 writes a signature when a function is
// registered, and a class registered later would show there by its C++ name.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/input_enumerations.h"
#include "python/module/value_classes.h"
#include "ui/input/keyboard_input.h"
#include "ui/ui_entry_points.h"

#include <imgui/imgui.h>

#include <string>
#include <vector>

namespace Quorvel::PythonModule {

namespace {

// Each name's place in this table is its value in Python, since the loop in enumerations numbers
// the names from 0. The order therefore has to follow KeyboardInput::Key exactly: a name added,
// dropped or moved in the middle shifts the value of each name after it, and scripts would then
// send the wrong keys with no error. The table runs from Key_None at 0 to Key_Last at 122.
constexpr const char* kKeyNames[] = {"Key_None",
                                     "Key_Space",
                                     "Key_Apostrophe",
                                     "Key_Comma",
                                     "Key_Minus",
                                     "Key_Period",
                                     "Key_Slash",
                                     "Key_0",
                                     "Key_1",
                                     "Key_2",
                                     "Key_3",
                                     "Key_4",
                                     "Key_5",
                                     "Key_6",
                                     "Key_7",
                                     "Key_8",
                                     "Key_9",
                                     "Key_Semicolon",
                                     "Key_Equal",
                                     "Key_A",
                                     "Key_B",
                                     "Key_C",
                                     "Key_D",
                                     "Key_E",
                                     "Key_F",
                                     "Key_G",
                                     "Key_H",
                                     "Key_I",
                                     "Key_J",
                                     "Key_K",
                                     "Key_L",
                                     "Key_M",
                                     "Key_N",
                                     "Key_O",
                                     "Key_P",
                                     "Key_Q",
                                     "Key_R",
                                     "Key_S",
                                     "Key_T",
                                     "Key_U",
                                     "Key_V",
                                     "Key_W",
                                     "Key_X",
                                     "Key_Y",
                                     "Key_Z",
                                     "Key_Left_Bracket",
                                     "Key_Backslash",
                                     "Key_Right_Bracket",
                                     "Key_Grave_Accent",
                                     "Key_World_1",
                                     "Key_World_2",
                                     "Key_Escape",
                                     "Key_Enter",
                                     "Key_Tab",
                                     "Key_Backspace",
                                     "Key_Insert",
                                     "Key_Delete",
                                     "Key_Right",
                                     "Key_Left",
                                     "Key_Down",
                                     "Key_Up",
                                     "Key_Page_Up",
                                     "Key_Page_Down",
                                     "Key_Home",
                                     "Key_End",
                                     "Key_Caps_Lock",
                                     "Key_Scroll_Lock",
                                     "Key_Num_Lock",
                                     "Key_Print_Screen",
                                     "Key_Pause",
                                     "Key_F1",
                                     "Key_F2",
                                     "Key_F3",
                                     "Key_F4",
                                     "Key_F5",
                                     "Key_F6",
                                     "Key_F7",
                                     "Key_F8",
                                     "Key_F9",
                                     "Key_F10",
                                     "Key_F11",
                                     "Key_F12",
                                     "Key_F13",
                                     "Key_F14",
                                     "Key_F15",
                                     "Key_F16",
                                     "Key_F17",
                                     "Key_F18",
                                     "Key_F19",
                                     "Key_F20",
                                     "Key_F21",
                                     "Key_F22",
                                     "Key_F23",
                                     "Key_F24",
                                     "Key_F25",
                                     "Key_Kp_0",
                                     "Key_Kp_1",
                                     "Key_Kp_2",
                                     "Key_Kp_3",
                                     "Key_Kp_4",
                                     "Key_Kp_5",
                                     "Key_Kp_6",
                                     "Key_Kp_7",
                                     "Key_Kp_8",
                                     "Key_Kp_9",
                                     "Key_Kp_Decimal",
                                     "Key_Kp_Divide",
                                     "Key_Kp_Multiply",
                                     "Key_Kp_Subtract",
                                     "Key_Kp_Add",
                                     "Key_Kp_Enter",
                                     "Key_Kp_Equal",
                                     "Key_Left_Shift",
                                     "Key_Left_Control",
                                     "Key_Left_Alt",
                                     "Key_Left_Super",
                                     "Key_Right_Shift",
                                     "Key_Right_Control",
                                     "Key_Right_Alt",
                                     "Key_Right_Super",
                                     "Key_Menu",
                                     "Key_Unknown",
                                     "Key_Last"};

// The compiler joins these pieces into one string, so the space that ends a piece is what keeps
// two words apart. The \n marks are the line breaks that help() shows in Python.
constexpr const char* kRectangleOverlapDoc =
    "Return each entity touching what is seen through a rectangle\n\nThe rectangle spans `corner` to "
    "`oppositeCorner` of `viewport`, in\nscreen positions like those of `qv.render.worldToViewport`, defaulting\nto "
    "the focused viewport. Entities whose shapes overlap the volume are\nincluded, not only those entirely within it.";

// Registers the two enumerations that the event classes' fields convert through. The mouse buttons
// have their values written out, while the keys take theirs from their position in kKeyNames.
void enumerations(py::module_& m) {
    // Each member has a bit of its own, NoButton included: it is 1, so 0 is the value of no member
    // here. The numbers cross into C++ as they stand, so they have to equal those of
    // MouseInput::Button. The enumKey argument ties the definition to that C++ type, and the name
    // has to agree with the one given to QV_PYTHON_ENUM in input_enumerations.h.
    makeEnum(m,
             EnumDefinition{"MouseButton",
                            {{"NoButton", 1},
                             {"LeftButton", 2},
                             {"MiddleButton", 4},
                             {"RightButton", 8},
                             {"ScrollUpButton", 16},
                             {"ScrollDownButton", 32}}},
             enumKey<MouseInput::Button>());
    // The member list starts empty and is filled by the loop below. Unlike MouseButton, this one
    // states its kind and its sign: an integer enumeration over unsigned 32-bit values.
    EnumDefinition keys{"KeyboardKey", {}, EnumKind::kInteger, EnumSign::kUnsigned32};
    long long value = 0;
    // The counter is read before it is raised, so Key_None gets 0 and Key_Space 1. Further on
    // Key_0 gets 7, Key_A 19 and Key_Left_Shift 112: these are positions in the table, not
    // character codes.
    for (const char* name : kKeyNames)
        keys.members.push_back({name, value++});
    // Has to follow the loop, as the definition is handed over with the members it holds at this
    // point.
    makeEnum(m, keys, enumKey<KeyboardInput::Key>());
}

// Scripts make an event empty and then set its fields, as no constructor here takes values.
// Assigning a field copies the value into the event: after event.position = p, a later change to p
// leaves the event alone, while a change to event.position.x reaches it.
void eventClasses(py::module_& m) {
    using namespace MouseInput;
    using namespace KeyboardInput;
    py::class_<ButtonEvent>(m, "MouseButtonEvent")
        .def(py::init<>(), "Constructor")
        .def_readwrite("button", &ButtonEvent::button)
        .def_readwrite("modifiers", &ButtonEvent::modifiers)
        .def_readwrite("position", &ButtonEvent::position);
    // Position and delta are separate fields and nothing here works out one from the other, so a
    // script that moves the mouse has to set both consistently.
    py::class_<MoveEvent>(m, "MouseMoveEvent")
        .def(py::init<>(), "Constructor")
        .def_readwrite("modifiers", &MoveEvent::modifiers)
        .def_readwrite("position", &MoveEvent::position)
        .def_readwrite("delta", &MoveEvent::delta);
    py::class_<ScrollEvent>(m, "MouseScrollEvent")
        .def(py::init<>(), "Constructor")
        .def_readwrite("offset", &ScrollEvent::offset);
    // The event does not say whether the key went down or up. That is decided by the function it
    // is handed to, so one object can serve for onKeyboardPressed and then for onKeyboardReleased.
    py::class_<KeyEvent>(m, "KeyboardKeyEvent")
        .def(py::init<>(), "Constructor")
        .def_readwrite("key", &KeyEvent::key)
        .def_readwrite("modifiers", &KeyEvent::modifiers);
    // Typed text has a class of its own because a codepoint is not a key: the letter A is
    // codepoint 65, while Key_A is 19 in KeyboardKey.
    py::class_<CharEvent>(m, "KeyboardCharEvent")
        .def(py::init<>(), "Constructor")
        .def_readwrite("codepoint", &CharEvent::codepoint);
}

// Binds an entry point that needs no check of its own first. Event is deduced from the entry
// point's signature, so the Python function accepts just that event class, and pybind11 raises
// TypeError for an object of another one.
template <class Event> void deliver(py::module_& m, const char* name, void (*entry)(const Event&)) {
    // The lambda keeps the function pointer by value, since the call comes long after deliver has
    // returned. The argument is positional only: onMouseMoved(e) works, onMouseMoved(event=e)
    // raises TypeError. No Reach is named, unlike the kNothing bindings of the HTTPS handles,
    // because these calls do go into the core.
    bindFunction(
        m, name, [entry](const Event& event) { entry(event); }, py::arg("event"), py::pos_only());
}

} // namespace

// Order matters throughout: enumerations, then event classes, then functions. The default for
// viewport is also turned into a Python object while rectangleOverlap is being registered, so
// QvNull has to be convertible by then.
void initInput(py::module_& module) {
    py::module_ m = defineSubmodule(module, "hid", "Input module");
    // The enumerations first: the event classes' fields convert through them.
    enumerations(m);
    eventClasses(m);
    // Press and release are separate calls and nothing here pairs them, so a script that sends a
    // press has to send the matching release itself.
    deliver(m, "onMousePressed", &Entry::mousePressed);
    deliver(m, "onMouseReleased", &Entry::mouseReleased);
    deliver(m, "onMouseMoved", &Entry::mouseMoved);
    deliver(m, "onMouseScrolled", &Entry::mouseScrolled);
    // Takes neither an event nor a position, so a script cannot choose the point here; the core
    // works from the mouse position it holds itself.
    bindFunction(m, "mouseRaycast", [] { return Entry::mouseRaycast(); });
    // A null viewport goes on as it is: the core falls back on the viewport the mouse last focused.
    bindFunction(
        m, "rectangleOverlap",
        [](const ImVec2& corner, const ImVec2& oppositeCorner, QvEntity viewport) {
            // The corners are widened from float to double, which loses nothing, and go on in the
            // order given. They are not sorted here: a drag from (300, 200) back to (100, 50)
            // arrives with the larger corner first.
            return Entry::mouseRectangleOverlap(Math::Vector2<double>{corner.x, corner.y},
                                                Math::Vector2<double>{oppositeCorner.x, oppositeCorner.y}, viewport);
        },
        py::arg("corner"), py::arg("oppositeCorner"), py::arg("viewport") = QvNull, kRectangleOverlapDoc);
    // The entry points log what they refuse; a script hears of a modifier key refused inside its GUI frame.
    bindFunction(
        m, "onKeyboardPressed",
        [](const KeyboardInput::KeyEvent& event) {
            // Has to come before the delivery below. Its result is not used, so raising an error
            // is its only way to keep the event from reaching the entry point. The text is this
            // function's full Python name and should change along with it.
            KeyboardInput::refuseModifierInsideFrame(event, "quorvelc.hid.onKeyboardPressed");
            Entry::keyboardPressed(event);
        },
        py::arg("event"), py::pos_only());
    bindFunction(
        m, "onKeyboardReleased",
        [](const KeyboardInput::KeyEvent& event) {
            // Releases go through the same check as presses, so a modifier pressed outside the GUI
            // frame also has to be released outside it.
            KeyboardInput::refuseModifierInsideFrame(event, "quorvelc.hid.onKeyboardReleased");
            Entry::keyboardReleased(event);
        },
        py::arg("event"), py::pos_only());
    // Repeats and characters go straight through deliver, without the modifier check made for
    // presses and releases, so that check raises no error in a script for them.
    deliver(m, "onKeyboardRepeated", &Entry::keyboardRepeated);
    deliver(m, "onKeyboardChar", &Entry::keyboardChar);
}

} // namespace Quorvel::PythonModule
