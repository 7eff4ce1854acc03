// The records the library hands its callbacks and drag and drop: text-input callback data, size callback data, the
// payload, and the once-per-frame guard. No function gives a script a record the library filled, so a text-input
// record made in Python has no text buffer: editing its text raises RuntimeError instead of writing through a null
// buffer.
#include "python/imgui/imgui_binding.h"

#include <string>

namespace Quorvel::ImGuiModule {

namespace {

// Binds four library structs as Python classes: text-input callback data, size callback data, the
// drag and drop payload and the once-per-frame guard. Plain fields map straight to attributes,
// while bare pointers cross as Handle values and the text buffer crosses as a copied string.
// Methods that depend on more than the record's own numbers check for it first: DeleteChars and
// InsertChars call requireBuffer, and the frame guard's truth test calls requireContext.
// registerCallbackRecords does all the binding in one pass and keeps no state of its own.
constexpr const char* kPrivate = "(private API)";

// Throws unless the record has a buffer and a text length that leaves room for the terminating
// zero. With BufSize 8 a BufTextLen of 7 passes, since seven bytes and the zero fill the buffer,
// while 8 is refused. The length has to be checked as well as the pointer because scripts can
// assign BufTextLen and BufSize freely.
void requireBuffer(const ImGuiInputTextCallbackData& data, const char* function) {
    if (data.Buf == nullptr || data.BufSize <= 0 || data.BufTextLen < 0 || data.BufTextLen >= data.BufSize)
        throw std::runtime_error(std::string("InputTextCallbackData.") + function +
                                 "() needs a record the library filled for a text-input callback; this one has no "
                                 "text buffer");
}

// Turns a raw key number into a member of the Python enum imgui.Key. The enum's own
// value-to-member dict is asked first because calling a Python enum with a value it does not hold
// raises ValueError; such a number comes back as a plain int, so reading the attribute still
// succeeds.
py::object keyMember(int value) {
    // The enum is looked up at each read and not at registration, so Key may be added to the
    // module after this class, as long as it exists before a script reads EventKey.
    py::object key = py::module_::import("imgui").attr("Key");
    if (key.attr("_value2member_map_").contains(py::int_(value)))
        return key(value);
    return py::int_(value);
}

} // namespace

// The order of the classes here does not matter to one another: none of the four uses another as
// an argument, a result or a base. Handle and the vector type, on the other hand, appear in their
// signatures and are converted when a script uses those members.
void registerCallbackRecords(py::module_& m) {
    using Data = ImGuiInputTextCallbackData;
    py::class_<Data> text(
        m, "InputTextCallbackData",
        "Shared state of InputText(), passed as an argument to your callback when a ImGuiInputTextFlags_Callback* "
        "flag is used.\nThe callback function should return 0 by default.\nCallbacks (follow a flag name and see "
        "comments in ImGuiInputTextFlags_ declarations for more details)\n- ImGuiInputTextFlags_CallbackEdit:        "
        "Callback on buffer edit (note that InputText() already returns True on edit, the callback is useful mainly "
        "to manipulate the underlying buffer while focus is active)\n- ImGuiInputTextFlags_CallbackAlways:      "
        "Callback on each iteration\n- ImGuiInputTextFlags_CallbackCompletion:  Callback on pressing TAB\n- "
        "ImGuiInputTextFlags_CallbackHistory:     Callback on pressing Up/Down arrows\n- "
        "ImGuiInputTextFlags_CallbackCharFilter:  Callback on character inputs to replace or discard them. Modify "
        "'EventChar' to replace or discard, or return 1 in callback to discard.\n- "
        "ImGuiInputTextFlags_CallbackResize:      Callback on buffer capacity changes request (beyond 'buf_size' "
        "parameter value), allowing the string to grow.");
    text.def_readwrite("EventFlag", &Data::EventFlag, "One ImGuiInputTextFlags_Callback*    // Read-only");
    text.def_readwrite("Flags", &Data::Flags, "What user passed to InputText()      // Read-only");
    // The pointer is wrapped on reading and unwrapped on writing, without being followed. Nothing
    // here takes ownership of what it points at, so its lifetime remains the business of whoever
    // supplied it.
    text.def_property(
        "UserData", [](const Data& d) { return Handle{d.UserData}; },
        [](Data& d, Handle value) { d.UserData = value.pointer; }, "What user passed to InputText()      // Read-only");
    text.def_readwrite("EventChar", &Data::EventChar,
                       "Character input                      // Read-write   // [CharFilter] Replace character with "
                       "another one, or set to zero to drop. return 1 is equivalent to setting EventChar=0;");
    // Reading and writing are not symmetric: the setter takes an ImGuiKey, while the getter may
    // return an int for a number that Key does not list.
    text.def_property(
        "EventKey", [](const Data& d) { return keyMember(d.EventKey); },
        [](Data& d, ImGuiKey key) { d.EventKey = key; },
        "Key pressed (Up/Down/TAB)            // Read-only    // [Completion,History]");
    // Gives None for a null buffer and otherwise a copy of the text up to its first zero byte,
    // whatever BufTextLen says. Changing the Python string therefore has no effect on the record,
    // and there is no setter to replace the pointer.
    text.def_property_readonly(
        "Buf", [](const Data& d) { return d.Buf == nullptr ? std::nullopt : std::optional<std::string>(d.Buf); },
        "Text buffer                          // Read-write   // [Resize] Can replace pointer / "
        "[Completion,History,Always] Only write to pointed data, don't replace the actual pointer!");
    text.def_readwrite("BufTextLen", &Data::BufTextLen,
                       "Text length (in bytes)               // Read-write   // [Resize,Completion,History,Always] "
                       "Exclude zero-terminator storage. In C land: == strlen(some_text), in C++ land: "
                       "string.length()");
    text.def_readwrite("BufSize", &Data::BufSize,
                       "Buffer size (in bytes) = capacity+1  // Read-only    // [Resize,Completion,History,Always] "
                       "Include zero-terminator storage. In C land == ARRAYSIZE(my_char_array), in C++ land: "
                       "string.capacity()+1");
    PythonModule::defFlag(text, "BufDirty", &Data::BufDirty);
    text.def_readwrite("CursorPos", &Data::CursorPos,
                       "                                     // Read-write   // [Completion,History,Always]");
    text.def_readwrite("SelectionStart", &Data::SelectionStart,
                       "                                     // Read-write   // [Completion,History,Always] == to "
                       "SelectionEnd when no selection)");
    text.def_readwrite("SelectionEnd", &Data::SelectionEnd,
                       "                                     // Read-write   // [Completion,History,Always]");
    text.def(py::init<>());
    text.def(
        "DeleteChars",
        [](Data& d, int pos, int bytes_count) {
            requireBuffer(d, "DeleteChars");
            // The sum is taken in long long because pos and bytes_count are both int: pos 1 with a
            // bytes_count of 2147483647 would overflow an int and could slip under the limit. With
            // a text of 5 bytes, pos 3 and count 2 reach exactly the end and pass; count 3 is
            // refused.
            if (pos < 0 || bytes_count < 0 || pos + static_cast<long long>(bytes_count) > d.BufTextLen)
                throw py::value_error("InputTextCallbackData.DeleteChars() range past the text");
            d.DeleteChars(pos, bytes_count);
        },
        py::arg("pos"), py::arg("bytes_count"));
    // Every path through this method raises. The order decides which error a script sees: text_end
    // goes to refuseTextEnd first, then a record without a buffer is reported, and the last error
    // is left for a record that does have one. The position and the text are accepted to keep the
    // signature but not used.
    text.def(
        "InsertChars",
        [](Data& d, int, const std::string&, const std::optional<std::string>& text_end) {
            refuseTextEnd(text_end, "text_end");
            requireBuffer(d, "InsertChars");
            // Growing the buffer goes through the text field being edited, which only the library's own call has.
            throw std::runtime_error("InputTextCallbackData.InsertChars() needs the text field the record belongs to");
        },
        py::arg("pos"), py::arg("text"), py::arg("text_end") = py::none());
    // This method and the two after it work on the record's integer offsets alone, so they do
    // without the buffer check that DeleteChars needs.
    text.def("SelectAll", &Data::SelectAll, kPrivate);
    text.def("ClearSelection", &Data::ClearSelection, kPrivate);
    text.def("HasSelection", &Data::HasSelection, kPrivate);

    using Size = ImGuiSizeCallbackData;
    py::class_<Size> size(m, "SizeCallbackData",
                          "Resizing callback data to apply custom constraint. As enabled by "
                          "SetNextWindowSizeConstraints(). Callback is called during the next Begin().\nNB: For basic "
                          "min/max size constraint on each axis you don't need to use the callback! The "
                          "SetNextWindowSizeConstraints() parameters are enough.");
    // The braces zero the struct before the three vectors are copied in, so UserData starts as a
    // null pointer and not as whatever was in memory.
    size.def(py::init([](const ImVec2& pos, const ImVec2& currentSize, const ImVec2& desiredSize) {
        Size s{};
        s.Pos = pos;
        s.CurrentSize = currentSize;
        s.DesiredSize = desiredSize;
        return s;
    }));
    size.def_property(
        "UserData", [](const Size& s) { return Handle{s.UserData}; },
        [](Size& s, Handle value) { s.UserData = value.pointer; },
        "Read-only.   What user passed to SetNextWindowSizeConstraints()");
    size.def_readwrite("Pos", &Size::Pos, "Read-only.   Window position, for reference.");
    size.def_readwrite("CurrentSize", &Size::CurrentSize, "Read-only.   Current window size.");
    size.def_readwrite("DesiredSize", &Size::DesiredSize,
                       "Read-write.  Desired size, based on user's mouse position. Write to this field to restrain "
                       "resizing.");

    py::class_<ImGuiPayload> payload(m, "Payload",
                                     "Data payload for Drag and Drop operations: AcceptDragDropPayload(), "
                                     "GetDragDropPayload()");
    // Assigning Data replaces the pointer alone. DataSize is a separate attribute and does not
    // follow it, so a script that changes one has to set the other to match.
    payload.def_property(
        "Data", [](const ImGuiPayload& p) { return Handle{p.Data}; },
        [](ImGuiPayload& p, Handle value) { p.Data = value.pointer; }, "Data (copied and owned by dear imgui)");
    payload.def_readwrite("DataSize", &ImGuiPayload::DataSize, "Data size");
    payload.def_readwrite("SourceId", &ImGuiPayload::SourceId, "Source item id");
    payload.def_readwrite("SourceParentId", &ImGuiPayload::SourceParentId, "Source parent id (if available)");
    payload.def_readwrite("DataFrameCount", &ImGuiPayload::DataFrameCount, "Data timestamp");
    PythonModule::defFlag(payload, "Preview", &ImGuiPayload::Preview);
    PythonModule::defFlag(payload, "Delivery", &ImGuiPayload::Delivery);
    payload.def(py::init<>());
    payload.def("Clear", &ImGuiPayload::Clear, kPrivate);
    // The library compares zero-terminated strings, so a zero byte inside the Python string ends
    // the name there. A payload that is fresh or cleared holds no data and matches no type.
    payload.def(
        "IsDataType", [](const ImGuiPayload& p, const std::string& type) { return p.IsDataType(type.c_str()); },
        py::arg("type"), kPrivate);
    payload.def("IsPreview", &ImGuiPayload::IsPreview, kPrivate);
    payload.def("IsDelivery", &ImGuiPayload::IsDelivery, kPrivate);

    py::class_<ImGuiOnceUponAFrame> once(
        m, "OnceUponAFrame",
        "Helper: Execute a block of code at maximum once a frame. Convenient if you want to quickly create an UI "
        "within deep-nested code that runs multiple times every frame.\nUsage: static ImGuiOnceUponAFrame oaf; if "
        "(oaf) ImGui::Text(\"This will be called only once per frame\");");
    once.def(py::init<>());
    once.def_readwrite("RefFrame", &ImGuiOnceUponAFrame::RefFrame, "");
    // Testing the guard changes it: the library compares RefFrame with the current frame number
    // and stores that number. In frame 7 the first test gives True and sets RefFrame to 7, and a
    // second test in the same frame gives False. The frame number lives in the GUI context, hence
    // the check for one beforehand.
    once.def("__bool__", [](const ImGuiOnceUponAFrame& o) {
        requireContext("OnceUponAFrame.__bool__");
        return static_cast<bool>(o);
    });
}

} // namespace Quorvel::ImGuiModule
