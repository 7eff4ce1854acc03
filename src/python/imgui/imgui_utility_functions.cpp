// Item queries, viewports and the background and foreground draw lists, text and colour utilities, keyboard and
// mouse input, the clipboard, settings and the debug tools. The keyboard is the library's legacy one: keys are the
// backend's own indices into IO.KeysDown, which IO.KeyMap maps the library's keys to (GetKeyIndex). Indices the
// library asserts on (mouse buttons, key indices, colours, cursors) are refused with IndexError or ValueError, a
// state storage given to SetStateStorage is kept alive for as long as the window may use it, and a clip rectangle
// is popped only when the script pushed it.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <cstring>
#include <string>
#include <unordered_map>

namespace Quorvel::ImGuiModule {

namespace {

using OptionalText = std::optional<std::string>;

// Guards the calls that index the library's per-button arrays. With five buttons, 0 to 4 pass; -1
// and 5 raise IndexError before the library can assert.
void checkButton(int button) {
    if (button < 0 || button >= ImGuiMouseButton_COUNT)
        throw py::index_error("mouse button " + std::to_string(button) + " is out of range 0 to " +
                              std::to_string(ImGuiMouseButton_COUNT - 1));
}

// Unlike checkButton(), this tests only the upper end. The limit is taken from the KeysDown array
// itself, so it follows the library's size; naming the member without an object is allowed because
// sizeof doesn't evaluate it.
void checkKeyIndex(int index) {
    // A negative index is the library's "no key": it answers false.
    if (index >= static_cast<int>(IM_ARRAYSIZE(ImGuiIO::KeysDown)))
        throw py::index_error("key index " + std::to_string(index) + " is out of range (KeysDown has " +
                              std::to_string(IM_ARRAYSIZE(ImGuiIO::KeysDown)) + " keys)");
}

// The storage each window was given, held while the window may still use it: until its next Begin, which points it
// back at its own.
// Never destroyed: the references it holds outlive the interpreter only at process exit.
std::unordered_map<const ImGuiWindow*, py::object>& heldStorages() {
    // Created on the first call and kept through a pointer, so no destructor runs at exit.
    // Destroying the map then would release Python references after the interpreter may already be
    // gone.
    static auto* storages = new std::unordered_map<const ImGuiWindow*, py::object>();
    return *storages;
}

// Releases the storages that no window uses any more. An entry stays only if its window is still
// in the current context's list and still points at the held storage; a window that has begun
// again points at its own storage and loses its entry. It needs a current context.
void dropStaleStorages() {
    for (auto it = heldStorages().begin(); it != heldStorages().end();) {
        bool used = false;
        // The saved window pointer may belong to a window that has been destroyed, so it is only
        // compared, never followed. The state is read through the pointer from the live list,
        // after the two have been found equal.
        for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (window == it->first && window->DC.StateStorage == it->second.cast<ImGuiStorage*>())
                used = true;
        // erase() hands back the following entry, which keeps the loop valid after a removal.
        // Erasing also drops the Python reference, and that may free the storage.
        it = used ? std::next(it) : heldStorages().erase(it);
    }
}

// Wraps the mouse button functions. Button state is kept in the context, so no running frame is
// required. The button number isn't checked here; each wrapped lambda calls checkButton() itself.
template <class F> auto button(const char* name, F function) {
    return withContext(name, function);
}

} // namespace

// Adds the functions to the module. Those wrapped in inFrame work on the current window or on the
// frame being built; those wrapped in withContext use state that the context keeps between frames.
// Keep that split when adding one, since the current window doesn't exist outside a frame.
void registerUtilityFunctions(py::module_& m) {
    // For pointers to objects the library or the script owns. pybind11's default for a returned
    // pointer is to take ownership, and Python would then delete an object that isn't its own.
    const auto ref = py::return_value_policy::reference;

    // BeginDisabled(False) pushes too, so it needs its EndDisabled just as the True form does.
    m.def("BeginDisabled", inFrame("BeginDisabled", [](StrictBool disabled) { ImGui::BeginDisabled(disabled); }),
          py::arg("disabled") = true);
    // Two checks are needed because two counts have to agree. BeginDisabled pushes onto the item
    // flag stack and also raises DisabledStackSize, while other item flag pushes use only the
    // stack. An entry on the stack alone therefore doesn't prove that a BeginDisabled is open.
    m.def("EndDisabled", []() {
        checkPop(Stack::kItemFlags, 1, "EndDisabled");
        if (ImGui::GetCurrentContext()->DisabledStackSize < 1)
            throw std::runtime_error("EndDisabled() without a matching BeginDisabled()");
        ImGui::EndDisabled();
    });
    m.def("PushClipRect",
          inFrame("PushClipRect",
                  [](const ImVec2& clip_rect_min, const ImVec2& clip_rect_max, StrictBool intersect) {
                      ImGui::PushClipRect(clip_rect_min, clip_rect_max, intersect);
                      // Counted per draw list and after the push has happened. The library pushes
                      // clip rectangles of its own on the same list, so the list's stack size
                      // can't tell which ones are the script's.
                      ++scriptClipPushes(*ImGui::GetCurrentWindow()->DrawList);
                  }),
          py::arg("clip_rect_min"), py::arg("clip_rect_max"), py::arg("intersect_with_current_clip_rect"));
    m.def("PopClipRect", inFrame("PopClipRect", [] {
              // A reference to the counter, so the decrement below changes the stored count. It
              // belongs to the current window's draw list: after two pushes, two pops succeed and
              // a third raises, even though the window's own rectangle is still on the stack.
              int& pushed = scriptClipPushes(*ImGui::GetCurrentWindow()->DrawList);
              if (pushed < 1)
                  throw std::runtime_error("PopClipRect() without a matching PushClipRect() in this window");
              ImGui::PopClipRect();
              --pushed;
          }));
    m.def("SetItemDefaultFocus", inFrame("SetItemDefaultFocus", [] { ImGui::SetItemDefaultFocus(); }),
          "make last item the default focused item of a window.");
    m.def("SetKeyboardFocusHere",
          inFrame("SetKeyboardFocusHere",
                  [](int offset) {
                      // The library asserts on anything lower. -1 is the previous widget, 0 the
                      // next one and 1 the one after that.
                      if (offset < -1)
                          throw py::value_error("SetKeyboardFocusHere() offset must be -1 or more");
                      ImGui::SetKeyboardFocusHere(offset);
                  }),
          py::arg("offset") = 0,
          "focus keyboard on the next widget. Use positive 'offset' to access sub components of a multiple component "
          "widget. Use -1 to access previous widget.");

    m.def("IsItemHovered",
          inFrame("IsItemHovered",
                  [](ImGuiHoveredFlags flags) {
                      checkHoveredFlags("IsItemHovered", flags, true);
                      return ImGui::IsItemHovered(flags);
                  }),
          py::arg("flags") = 0,
          "is the last item hovered? (and usable, aka not blocked by a popup, etc.). See ImGuiHoveredFlags for more "
          "options.");
    m.def("IsItemActive", inFrame("IsItemActive", [] { return ImGui::IsItemActive(); }),
          "is the last item active? (e.g. button being held, text field being edited. This will continuously return "
          "True while holding mouse button on an item. Items that don't interact will always return False)");
    m.def("IsItemFocused", inFrame("IsItemFocused", [] { return ImGui::IsItemFocused(); }),
          "is the last item focused for keyboard/gamepad navigation?");
    m.def("IsItemClicked",
          inFrame("IsItemClicked",
                  [](ImGuiMouseButton mouse_button) {
                      // The library passes the number on to its own mouse click test, which
                      // asserts on a button out of range.
                      checkButton(mouse_button);
                      return ImGui::IsItemClicked(mouse_button);
                  }),
          py::arg("mouse_button") = 0,
          "is the last item hovered and mouse clicked on? (**)  == IsMouseClicked(mouse_button) && "
          "IsItemHovered()Important. (**) this it NOT equivalent to the behavior of e.g. Button(). Read comments in "
          "function definition.");
    m.def("IsItemVisible", inFrame("IsItemVisible", [] { return ImGui::IsItemVisible(); }),
          "is the last item visible? (items may be out of sight because of clipping/scrolling)");
    m.def("IsItemEdited", inFrame("IsItemEdited", [] { return ImGui::IsItemEdited(); }),
          "did the last item modify its underlying value this frame? or was pressed? This is generally the same as "
          "the \"bool\" return value of many widgets.");
    m.def("IsItemActivated", inFrame("IsItemActivated", [] { return ImGui::IsItemActivated(); }),
          "was the last item just made active (item was previously inactive).");
    m.def("IsItemDeactivated", inFrame("IsItemDeactivated", [] { return ImGui::IsItemDeactivated(); }),
          "was the last item just made inactive (item was previously active). Useful for Undo/Redo patterns with "
          "widgets that requires continuous editing.");
    m.def("IsItemDeactivatedAfterEdit",
          inFrame("IsItemDeactivatedAfterEdit", [] { return ImGui::IsItemDeactivatedAfterEdit(); }),
          "was the last item just made inactive and made a value change when it was active? (e.g. Slider/Drag "
          "moved). Useful for Undo/Redo patterns with widgets that requires continuous editing. Note that you may get "
          "False positives (some widgets such as Combo()/ListBox()/Selectable() will return True even when clicking "
          "an already selected item).");
    m.def("IsItemToggledOpen", inFrame("IsItemToggledOpen", [] { return ImGui::IsItemToggledOpen(); }),
          "was the last item open state toggled? set by TreeNode().");
    // Unlike the queries on the last item above, the three IsAny forms look at IDs held by the
    // context and not at the current window, so they may be called between frames.
    m.def("IsAnyItemHovered", withContext("IsAnyItemHovered", [] { return ImGui::IsAnyItemHovered(); }),
          "is any item hovered?");
    m.def("IsAnyItemActive", withContext("IsAnyItemActive", [] { return ImGui::IsAnyItemActive(); }),
          "is any item active?");
    m.def("IsAnyItemFocused", withContext("IsAnyItemFocused", [] { return ImGui::IsAnyItemFocused(); }),
          "is any item focused?");
    // The last item's data is kept in the context. Items without an ID of their own, such as plain
    // text, give 0.
    m.def("GetItemID", withContext("GetItemID", [] { return ImGui::GetItemID(); }));
    m.def("GetItemRectMin", withContext("GetItemRectMin", [] { return ImGui::GetItemRectMin(); }),
          "get upper-left bounding rectangle of the last item (screen space)");
    m.def("GetItemRectMax", withContext("GetItemRectMax", [] { return ImGui::GetItemRectMax(); }),
          "get lower-right bounding rectangle of the last item (screen space)");
    m.def("GetItemRectSize", withContext("GetItemRectSize", [] { return ImGui::GetItemRectSize(); }),
          "get size of last item");

    // The viewport belongs to the context; Python gets a reference to it and must not outlive the
    // context with it.
    m.def("GetMainViewport", withContext("GetMainViewport", [] { return ImGui::GetMainViewport(); }), ref,
          "return primary/default viewport. This can never be NULL.");
    // Needs a frame because the library clears this list the first time it is requested in each
    // frame. Shapes have to be added again every frame, and the same holds for the foreground
    // list.
    m.def("GetBackgroundDrawList", inFrame("GetBackgroundDrawList", [] { return ImGui::GetBackgroundDrawList(); }), ref,
          "this draw list will be the first rendering one. Useful to quickly draw shapes/text behind dear imgui "
          "contents.");
    m.def("GetForegroundDrawList", inFrame("GetForegroundDrawList", [] { return ImGui::GetForegroundDrawList(); }), ref,
          "this draw list will be the last rendered one. Useful to quickly draw shapes/text over dear imgui "
          "contents.");
    // This form and the next differ in their number of arguments: one vector is a size measured
    // from the cursor, two are corners in screen space.
    m.def("IsRectVisible", inFrame("IsRectVisible", [](const ImVec2& size) { return ImGui::IsRectVisible(size); }),
          py::arg("size"),
          "test if rectangle (of given size, starting from cursor position) is visible / not clipped.");
    m.def("IsRectVisible",
          inFrame("IsRectVisible", [](const ImVec2& rect_min,
                                      const ImVec2& rect_max) { return ImGui::IsRectVisible(rect_min, rect_max); }),
          py::arg("rect_min"), py::arg("rect_max"),
          "test if rectangle (in screen space) is visible / not clipped. to perform coarse clipping on user's side.");
    m.def("GetTime", withContext("GetTime", [] { return ImGui::GetTime(); }),
          "get global imgui time. incremented by io.DeltaTime every frame.");
    m.def("GetFrameCount", withContext("GetFrameCount", [] { return ImGui::GetFrameCount(); }),
          "get global imgui frame count. incremented by 1 every frame.");
    // Registered so that a script gets a clear RuntimeError in place of a missing attribute. It
    // raises whether or not a context exists.
    m.def(
        "GetDrawListSharedData",
        []() -> py::object {
            throw std::runtime_error("GetDrawListSharedData() is not supported: the shared draw data has no Python "
                                     "class");
        },
        "you may use this when creating your own ImDrawList instances.");
    m.def("GetStyleColorName",
          withContext("GetStyleColorName",
                      [](int idx) {
                          // The library asserts on an index outside its colours, so the index is
                          // checked first.
                          checkColorIndex(idx);
                          return std::string(ImGui::GetStyleColorName(idx));
                      }),
          py::arg("idx"), "get a string corresponding to the enum value (for display, saving, etc.).");
    // Takes the Python object and not a bare ImGuiStorage, because the reference itself has to be
    // kept: the window stores only the address. None is refused, although the library would read a
    // null pointer as a return to the window's own storage.
    m.def(
        "SetStateStorage",
        [](py::object storage) {
            requireFrame("SetStateStorage");
            // Converted before anything is changed, so an object of another type raises and leaves
            // both the window and the held references as they were.
            ImGuiStorage& native = storage.cast<ImGuiStorage&>();
            dropStaleStorages();
            // The window is pointed at the new storage before the map entry is replaced. If A was
            // set earlier and B is given now, A is released only by the assignment below, when the
            // window has stopped using it. The other order could free A while the window still
            // points at it.
            ImGui::SetStateStorage(&native);
            heldStorages()[ImGui::GetCurrentWindow()] = storage;
        },
        py::arg("storage").none(false),
        "replace current window storage with our own (if you want to manipulate it yourself, typically clear "
        "subsection of it)");
    // Gives either the window's own storage or the one the script set. Neither may be deleted
    // through the result, hence the reference policy.
    m.def("GetStateStorage", inFrame("GetStateStorage", [] { return ImGui::GetStateStorage(); }), ref);

    m.def(
        "CalcTextSize",
        [](const std::string& text, const OptionalText& text_end, StrictBool hide_text_after_double_hash,
           float wrap_width) {
            // Comes first because GetFont() reads the current context.
            requireContext("CalcTextSize");
            refuseTextEnd(text_end, "text_end");
            // The library measures with the current font and would follow a null pointer. The font
            // is first set when a frame starts, so a context that has never begun one has none.
            if (ImGui::GetFont() == nullptr)
                throw std::runtime_error("CalcTextSize() needs a current font: call it inside a frame");
            // The null end makes the library measure up to the terminating zero. With hiding on,
            // "Save##file" is measured as "Save". The default width of -1 means no wrapping.
            return ImGui::CalcTextSize(text.c_str(), nullptr, hide_text_after_double_hash, wrap_width);
        },
        py::arg("text"), py::arg("text_end") = py::none(), py::arg("hide_text_after_double_hash") = false,
        py::arg("wrap_width") = -1.0f, "Text Utilities");
    // Bound directly, without a wrapper: the colour conversions are plain arithmetic and need no
    // context.
    m.def("ColorConvertU32ToFloat4", &ImGui::ColorConvertU32ToFloat4, py::arg("in_"));
    // Each channel is clamped to 0 to 1 and rounded to eight bits, so a round trip isn't exact:
    // 0.5 becomes 128, which comes back as about 0.502.
    m.def("ColorConvertFloat4ToU32", &ImGui::ColorConvertFloat4ToU32, py::arg("in_"));
    // The library writes its results over the three out parameters, which are copies here, so the
    // values passed for them don't matter and the results come back as a tuple. Red (1, 0, 0)
    // gives (0, 1, 1).
    m.def(
        "ColorConvertRgbToHsv",
        [](float r, float g, float b, float out_h, float out_s, float out_v) {
            ImGui::ColorConvertRGBtoHSV(r, g, b, out_h, out_s, out_v);
            return std::make_tuple(out_h, out_s, out_v);
        },
        py::arg("r"), py::arg("g"), py::arg("b"), py::arg("out_h"), py::arg("out_s"), py::arg("out_v"));
    // The same pattern in the other direction, again with three ignored inputs. Hue is a fraction
    // of the full circle and wraps, so 1.25 gives the same colour as 0.25.
    m.def(
        "ColorConvertHsvToRgb",
        [](float h, float s, float v, float out_r, float out_g, float out_b) {
            ImGui::ColorConvertHSVtoRGB(h, s, v, out_r, out_g, out_b);
            return std::make_tuple(out_r, out_g, out_b);
        },
        py::arg("h"), py::arg("s"), py::arg("v"), py::arg("out_r"), py::arg("out_g"), py::arg("out_b"));

    m.def("GetKeyIndex",
          withContext("GetKeyIndex",
                      [](ImGuiKey imgui_key) {
                          // This is an ImGuiKey and an index into KeyMap, not an index into
                          // KeysDown, so it has its own range test and a negative value is refused
                          // here.
                          if (imgui_key < 0 || imgui_key >= ImGuiKey_COUNT)
                              throw py::index_error("GetKeyIndex() key " + std::to_string(imgui_key) +
                                                    " is not one of Key");
                          // A key the backend hasn't mapped gives -1. That can go straight into
                          // IsKeyDown and the other key queries, which let a negative index
                          // through and treat it as not pressed.
                          return ImGui::GetKeyIndex(imgui_key);
                      }),
          py::arg("imgui_key"), "map ImGuiKey_* values into user's key index. == io.KeyMap[key]");
    m.def("IsKeyDown",
          withContext("IsKeyDown",
                      [](int user_key_index) {
                          checkKeyIndex(user_key_index);
                          return ImGui::IsKeyDown(user_key_index);
                      }),
          py::arg("user_key_index"), "is key being held. == io.KeysDown[user_key_index].");
    m.def("IsKeyPressed",
          withContext("IsKeyPressed",
                      [](int user_key_index, StrictBool repeat) {
                          checkKeyIndex(user_key_index);
                          // With repeat on, a held key answers true again at each repeat step;
                          // with it off, only in the frame in which the key went down.
                          return ImGui::IsKeyPressed(user_key_index, repeat);
                      }),
          py::arg("user_key_index"), py::arg("repeat") = true,
          "was key pressed (went from !Down to Down)? if repeat=True, uses io.KeyRepeatDelay / KeyRepeatRate");
    m.def("IsKeyReleased",
          withContext("IsKeyReleased",
                      [](int user_key_index) {
                          checkKeyIndex(user_key_index);
                          return ImGui::IsKeyReleased(user_key_index);
                      }),
          py::arg("user_key_index"), "was key released (went from Down to !Down)?");
    m.def("GetKeyPressedAmount",
          withContext("GetKeyPressedAmount",
                      [](int key_index, float repeat_delay, float rate) {
                          checkKeyIndex(key_index);
                          // Counts the repeat steps passed during this frame. With a delay of 0.25
                          // and a rate of 0.05, a frame in which the held time goes from 0.26 to
                          // 0.37 has passed step 0 before and reaches step 2, so the result is 2.
                          return ImGui::GetKeyPressedAmount(key_index, repeat_delay, rate);
                      }),
          py::arg("key_index"), py::arg("repeat_delay"), py::arg("rate"),
          "uses provided repeat rate/delay. return a count, most often 0 or 1 but might be >1 if RepeatRate is small "
          "enough that DeltaTime > RepeatRate");
    // The override lasts for the next frame only, so a widget that wants to hold the keyboard has
    // to ask again each frame.
    m.def("SetNextFrameWantCaptureKeyboard",
          withContext("SetNextFrameWantCaptureKeyboard",
                      [](StrictBool want_capture_keyboard) { ImGui::CaptureKeyboardFromApp(want_capture_keyboard); }),
          py::arg("want_capture_keyboard"),
          "attention: misleading name! manually override io.WantCaptureKeyboard flag next frame (said flag is entirely "
          "left for your application to handle). e.g. force capture keyboard when your widget is being hovered. This "
          "is equivalent to setting \"io.WantCaptureKeyboard = want_capture_keyboard_value\"; after the next "
          "NewFrame() call.");

    m.def("IsMouseDown",
          button("IsMouseDown",
                 [](ImGuiMouseButton b) {
                     checkButton(b);
                     return ImGui::IsMouseDown(b);
                 }),
          py::arg("button"), "is mouse button held?");
    m.def("IsMouseClicked",
          button("IsMouseClicked",
                 [](ImGuiMouseButton b, StrictBool repeat) {
                     checkButton(b);
                     // With repeat on, a held button also answers true at the keyboard's repeat
                     // delay and rate.
                     return ImGui::IsMouseClicked(b, repeat);
                 }),
          py::arg("button"), py::arg("repeat") = false,
          "did mouse button clicked? (went from !Down to Down). Same as GetMouseClickedCount() == 1.");
    m.def("IsMouseReleased",
          button("IsMouseReleased",
                 [](ImGuiMouseButton b) {
                     checkButton(b);
                     return ImGui::IsMouseReleased(b);
                 }),
          py::arg("button"), "did mouse button released? (went from Down to !Down)");
    m.def("IsMouseDoubleClicked",
          button("IsMouseDoubleClicked",
                 [](ImGuiMouseButton b) {
                     checkButton(b);
                     return ImGui::IsMouseDoubleClicked(b);
                 }),
          py::arg("button"),
          "did mouse button double-clicked? Same as GetMouseClickedCount() == 2. (note that a double-click will also "
          "report IsMouseClicked() == True)");
    m.def("GetMouseClickedCount",
          button("GetMouseClickedCount",
                 [](ImGuiMouseButton b) {
                     checkButton(b);
                     // The count is reported only in the frame of the click: the first click of a
                     // double-click gives 1, the second 2, and frames between them 0.
                     return ImGui::GetMouseClickedCount(b);
                 }),
          py::arg("button"),
          "return the number of successive mouse-clicks at the time where a click happen (otherwise 0).");
    // Needs a frame because clip cuts the rectangle down to the current window's clip rectangle
    // before the test.
    m.def(
        "IsMouseHoveringRect",
        inFrame("IsMouseHoveringRect", [](const ImVec2& r_min, const ImVec2& r_max,
                                          StrictBool clip) { return ImGui::IsMouseHoveringRect(r_min, r_max, clip); }),
        py::arg("r_min"), py::arg("r_max"), py::arg("clip") = true,
        "is mouse hovering given bounding rect (in screen space). clipped by current clipping settings, but "
        "disregarding of other consideration of focus/window ordering/popup-block.");
    m.def("IsMousePosValid",
          withContext("IsMousePosValid",
                      [](std::optional<ImVec2> mouse_pos) {
                          // The pointer leads into the optional parameter, which lives through the
                          // call. Without a position, the null pointer makes the library test the
                          // current mouse position.
                          return ImGui::IsMousePosValid(mouse_pos ? &*mouse_pos : nullptr);
                      }),
          py::arg("mouse_pos") = py::none(),
          "by convention we use (-FLT_MAX,-FLT_MAX) to denote that there is no mouse available");
    m.def("IsAnyMouseDown", withContext("IsAnyMouseDown", [] { return ImGui::IsAnyMouseDown(); }),
          "is any mouse button held?");
    m.def("GetMousePos", withContext("GetMousePos", [] { return ImGui::GetMousePos(); }),
          "shortcut to ImGui::GetIO().MousePos provided by user, to be consistent with other calls");
    // Outside a popup the library falls back to the current mouse position, so a context is
    // enough.
    m.def("GetMousePosOnOpeningCurrentPopup",
          withContext("GetMousePosOnOpeningCurrentPopup", [] { return ImGui::GetMousePosOnOpeningCurrentPopup(); }),
          "retrieve mouse position at the time of opening popup we have BeginPopup() into (helper to avoid user "
          "backing that value themselves)");
    m.def("IsMouseDragging",
          button("IsMouseDragging",
                 [](ImGuiMouseButton b, float lock_threshold) {
                     checkButton(b);
                     // Any negative threshold, the default of -1 included, makes the library use
                     // the one from its IO settings. The answer is false when the button isn't
                     // held.
                     return ImGui::IsMouseDragging(b, lock_threshold);
                 }),
          py::arg("button"), py::arg("lock_threshold") = -1.0f,
          "is mouse dragging? (if lock_threshold < -1.0, uses io.MouseDraggingThreshold)");
    // Unlike IsMouseDragging, this also answers in the frame of the release, so a script can still
    // read the final distance then.
    m.def("GetMouseDragDelta",
          button("GetMouseDragDelta",
                 [](ImGuiMouseButton b, float lock_threshold) {
                     checkButton(b);
                     return ImGui::GetMouseDragDelta(b, lock_threshold);
                 }),
          py::arg("button") = 0, py::arg("lock_threshold") = -1.0f,
          "return the delta from the initial clicking position while the mouse button is pressed or was just "
          "released. This is locked and return 0.0 until the mouse moves past a distance threshold at least once "
          "(if lock_threshold < -1.0, uses io.MouseDraggingThreshold)");
    m.def("ResetMouseDragDelta",
          button("ResetMouseDragDelta",
                 [](ImGuiMouseButton b) {
                     checkButton(b);
                     // Moves the start of the drag to the current mouse position. A script that
                     // applies the delta and then resets gets only the new movement next time.
                     ImGui::ResetMouseDragDelta(b);
                 }),
          py::arg("button") = 0);
    m.def("GetMouseCursor", withContext("GetMouseCursor", [] { return ImGui::GetMouseCursor(); }),
          "get desired cursor type, reset in ImGui::NewFrame(), this is updated during the frame. valid before "
          "Render(). If you use software rendering by setting io.MouseDrawCursor ImGui will render those for you");
    m.def("SetMouseCursor",
          withContext("SetMouseCursor",
                      [](ImGuiMouseCursor cursor_type) {
                          // ImGuiMouseCursor_None is -1 and valid, as it hides the cursor, so the
                          // lower bound isn't 0. COUNT itself is no cursor and is refused.
                          if (cursor_type < ImGuiMouseCursor_None || cursor_type >= ImGuiMouseCursor_COUNT)
                              throw py::value_error("SetMouseCursor() cursor_type " + std::to_string(cursor_type) +
                                                    " is not one of MouseCursor_");
                          ImGui::SetMouseCursor(cursor_type);
                      }),
          py::arg("cursor_type"), "set desired cursor type");
    // Like the keyboard form, this holds for the next frame only and has to be repeated to last
    // longer.
    m.def("SetNextFrameWantCaptureMouse",
          withContext("SetNextFrameWantCaptureMouse",
                      [](StrictBool want_capture_mouse) { ImGui::CaptureMouseFromApp(want_capture_mouse); }),
          py::arg("want_capture_mouse"),
          "attention: misleading name! manually override io.WantCaptureMouse flag next frame (said flag is entirely "
          "left for your application to handle). This is equivalent to setting \"io.WantCaptureMouse = "
          "want_capture_mouse_value;\" after the next NewFrame() call.");

    m.def("GetClipboardText", withContext("GetClipboardText", []() -> OptionalText {
              const char* text = ImGui::GetClipboardText();
              // A backend may answer null when the clipboard holds no text, and that becomes None.
              // Other text is copied at once, because the buffer isn't owned here and may be
              // overwritten by a later clipboard call.
              return text == nullptr ? std::nullopt : OptionalText(text);
          }));
    // The library takes a zero-terminated string, so a text with a zero character inside is cut
    // off there.
    m.def("SetClipboardText",
          withContext("SetClipboardText", [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); }),
          py::arg("text"));
    // A file that can't be read is passed over without an error, so a first start with no settings
    // file works.
    m.def("LoadIniSettingsFromDisk",
          withContext("LoadIniSettingsFromDisk",
                      [](const std::string& ini_filename) { ImGui::LoadIniSettingsFromDisk(ini_filename.c_str()); }),
          py::arg("ini_filename"),
          "call after CreateContext() and before the first call to NewFrame(). NewFrame() automatically calls "
          "LoadIniSettingsFromDisk(io.IniFilename).");
    m.def("LoadIniSettingsFromMemory",
          withContext("LoadIniSettingsFromMemory",
                      [](const std::string& ini_data, std::size_t ini_size) {
                          // Without this test the library would read beyond the string. Sizes are
                          // in bytes of the UTF-8 text and not in characters, so an accented
                          // letter can count as two.
                          if (ini_size > ini_data.size())
                              throw py::value_error("LoadIniSettingsFromMemory() ini_size exceeds the " +
                                                    std::to_string(ini_data.size()) + " bytes of ini_data");
                          // 0 means all of the data. For 10 bytes, 0 reads 10, 4 reads the first
                          // four, and 11 has already raised. The library parses its own copy, so
                          // ini_data needn't outlive the call.
                          ImGui::LoadIniSettingsFromMemory(ini_data.c_str(),
                                                           ini_size == 0 ? ini_data.size() : ini_size);
                      }),
          py::arg("ini_data"), py::arg("ini_size") = 0,
          "call after CreateContext() and before the first call to NewFrame() to provide .ini data from your own data "
          "source.");
    m.def("SaveIniSettingsToDisk",
          withContext("SaveIniSettingsToDisk",
                      [](const std::string& ini_filename) { ImGui::SaveIniSettingsToDisk(ini_filename.c_str()); }),
          py::arg("ini_filename"),
          "this is automatically called (if io.IniFilename is not empty) a few seconds after any modification that "
          "should be reflected in the .ini file (and also by DestroyContext).");
    m.def("SaveIniSettingsToMemory",
          withContext("SaveIniSettingsToMemory",
                      []() -> OptionalText {
                          // The length isn't needed, so null is passed for it. The text lies in a
                          // buffer of the context that the next save reuses; copying it into a
                          // string here keeps the result valid.
                          const char* text = ImGui::SaveIniSettingsToMemory(nullptr);
                          return text == nullptr ? std::nullopt : OptionalText(text);
                      }),
          "return a zero-terminated string with the .ini data which you can save by your own mean. call when "
          "io.WantSaveIniSettings is set, then save data by your own mean and clear io.WantSaveIniSettings.");
    // Only switches the picker on. The choice is made in later frames, where clicking an item
    // triggers a debugger break, so it is meant for a session with a debugger attached.
    m.def("DebugStartItemPicker", withContext("DebugStartItemPicker", [] { ImGui::DebugStartItemPicker(); }));
    m.def(
        "DebugCheckVersionAndDataLayout",
        [](const std::string& version_str, std::uint64_t sz_io, std::uint64_t sz_style, std::uint64_t sz_vec2,
           std::uint64_t sz_vec4, std::uint64_t sz_drawvert, std::uint64_t sz_drawidx) {
            // The library asserts on every mismatch; it is asked only when there is none.
            const bool match = version_str == IMGUI_VERSION && sz_io == sizeof(ImGuiIO) &&
                               sz_style == sizeof(ImGuiStyle) && sz_vec2 == sizeof(ImVec2) &&
                               sz_vec4 == sizeof(ImVec4) && sz_drawvert == sizeof(ImDrawVert) &&
                               sz_drawidx == sizeof(ImDrawIdx);
            // The && skips the library when anything differs, so a mismatch gives False and not an
            // assertion. The sizes are compared with those this module was compiled with: where
            // ImDrawIdx has 2 bytes, passing 4 for sz_drawidx returns False.
            return match && ImGui::DebugCheckVersionAndDataLayout(version_str.c_str(), sz_io, sz_style, sz_vec2,
                                                                  sz_vec4, sz_drawvert, sz_drawidx);
        },
        py::arg("version_str"), py::arg("sz_io"), py::arg("sz_style"), py::arg("sz_vec2"), py::arg("sz_vec4"),
        py::arg("sz_drawvert"), py::arg("sz_drawidx"));
}

} // namespace Quorvel::ImGuiModule
