// The IO record. The per-button arrays, and the legacy key map and key states the library in use reads the keyboard
// from, cross as writable numpy arrays over the record's own memory that keep the IO object alive; they cannot be
// assigned. The font atlas cannot be replaced (the context frees the atlas it holds, and the core's renderer builds
// its texture), and the default font must be one of the record's atlas, so that the record never points at a font
// a script can free.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>
#include <pybind11/numpy.h>

#include <string>

namespace Quorvel::ImGuiModule {

namespace {

template <class T, std::size_t N>
void arrayField(py::class_<ImGuiIO>& cls, const char* name, T (ImGuiIO::*field)[N], const char* doc) {
    cls.def_property(
        name,
        [field](py::object self) {
            ImGuiIO& io = self.cast<ImGuiIO&>();
            return py::array(py::dtype::of<T>(), {static_cast<py::ssize_t>(N)}, {static_cast<py::ssize_t>(sizeof(T))},
                             io.*field, self);
        },
        py::cpp_function([](ImGuiIO&) {}, py::is_method(cls)), doc);
}

template <class T> void handleField(py::class_<ImGuiIO>& cls, const char* name, T* ImGuiIO::*field, const char* doc) {
    cls.def_property(
        name, [field](const ImGuiIO& io) { return Handle{io.*field}; },
        [field](ImGuiIO& io, Handle value) { io.*field = static_cast<T*>(value.pointer); }, doc);
}

// The library merges the modifier flags once, as a frame begins, and asserts at its end when they changed inside it:
// the context's own record takes them only between frames.
void requireBetweenFrames(const ImGuiIO& io, const char* name) {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (g != nullptr && &g->IO == &io && g->WithinFrameScope)
        throw std::runtime_error(std::string("IO.") + name +
                                 " can change only between frames: set it before NewFrame() or after Render()");
}

void modifierFlag(py::class_<ImGuiIO>& cls, const char* name, bool ImGuiIO::*field) {
    cls.def_property(
        name, [field](const ImGuiIO& io) { return io.*field; },
        [field, name](ImGuiIO& io, StrictBool value) {
            requireBetweenFrames(io, name);
            io.*field = value.value;
        });
}

std::optional<std::string> text(const char* value) {
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

} // namespace

void registerIO(py::module_& m) {
    using IO = ImGuiIO;
    using PythonModule::defFlag;
    py::class_<IO> cls(m, "IO", "");
    cls.def_readwrite("ConfigFlags", &IO::ConfigFlags,
                      "= 0              // See ImGuiConfigFlags_ enum. Set by user/application. Gamepad/keyboard "
                      "navigation options, etc.");
    cls.def_readwrite("BackendFlags", &IO::BackendFlags,
                      "= 0              // See ImGuiBackendFlags_ enum. Set by backend (imgui_impl_xxx files or custom "
                      "backend) to communicate features supported by the backend.");
    cls.def_readwrite("DisplaySize", &IO::DisplaySize,
                      "<unset>          // Main display size, in pixels (generally == GetMainViewport()->Size)");
    cls.def_readwrite("DeltaTime", &IO::DeltaTime, "= 1.0/60.0     // Time elapsed since last frame, in seconds.");
    cls.def_readwrite("IniSavingRate", &IO::IniSavingRate, "");
    handleField(cls, "UserData", &IO::UserData, "= None           // Store your own data for retrieval by callbacks.");
    cls.def_property_readonly(
        "Fonts", [](IO& io) { return io.Fonts; }, py::return_value_policy::reference_internal,
        "<auto>           // Font atlas: load, rasterize and pack one or more fonts into a single texture.");
    defFlag(cls, "FontAllowUserScaling", &IO::FontAllowUserScaling);
    cls.def_property(
        "FontDefault", [](IO& io) { return io.FontDefault; },
        [](IO& io, ImFont& font) {
            if (io.Fonts == nullptr || !io.Fonts->Fonts.contains(&font))
                throw py::value_error("IO.FontDefault must be a font of the record's own atlas (IO.Fonts)");
            io.FontDefault = &font;
        },
        "= None           // Font to use on NewFrame(). Use None to uses Fonts->Fonts[0].");
    cls.def_readwrite(
        "DisplayFramebufferScale", &IO::DisplayFramebufferScale,
        "= (1, 1)         // For retina display or other situations where window coordinates are "
        "different from framebuffer coordinates. This generally ends up in ImDrawData::FramebufferScale.");
    defFlag(cls, "MouseDrawCursor", &IO::MouseDrawCursor);
    defFlag(cls, "ConfigMacOSXBehaviors", &IO::ConfigMacOSXBehaviors);
    defFlag(cls, "ConfigInputTextCursorBlink", &IO::ConfigInputTextCursorBlink);
    defFlag(cls, "ConfigDragClickToInputText", &IO::ConfigDragClickToInputText);
    defFlag(cls, "ConfigWindowsResizeFromEdges", &IO::ConfigWindowsResizeFromEdges);
    defFlag(cls, "ConfigWindowsMoveFromTitleBarOnly", &IO::ConfigWindowsMoveFromTitleBarOnly);
    cls.def_readwrite("ConfigMemoryCompactTimer", &IO::ConfigMemoryCompactTimer,
                      "= 60.0          // Timer (in seconds) to free transient windows/tables memory buffers when "
                      "unused. Set to -1.0 to disable.");
    cls.def_readwrite("MouseDoubleClickTime", &IO::MouseDoubleClickTime,
                      "= 0.30          // Time for a double-click, in seconds.");
    cls.def_readwrite("MouseDoubleClickMaxDist", &IO::MouseDoubleClickMaxDist,
                      "= 6.0           // Distance threshold to stay in to validate a double-click, in pixels.");
    cls.def_readwrite("MouseDragThreshold", &IO::MouseDragThreshold,
                      "= 6.0           // Distance threshold before considering we are dragging.");
    arrayField(cls, "KeyMap", &IO::KeyMap,
               "<unset>          // Map of indices into the KeysDown[512] entries array which represent your "
               "\"native\" keyboard state.");
    cls.def_readwrite("KeyRepeatDelay", &IO::KeyRepeatDelay,
                      "= 0.250         // When holding a key/button, time before it starts repeating, in seconds "
                      "(for buttons in Repeat mode, etc.).");
    cls.def_readwrite("KeyRepeatRate", &IO::KeyRepeatRate,
                      "= 0.050         // When holding a key/button, rate at which it repeats, in seconds.");
    cls.def_property_readonly(
        "BackendPlatformName", [](const IO& io) { return text(io.BackendPlatformName); }, "= None");
    cls.def_property_readonly(
        "BackendRendererName", [](const IO& io) { return text(io.BackendRendererName); }, "= None");
    handleField(cls, "BackendPlatformUserData", &IO::BackendPlatformUserData,
                "= None           // User data for platform backend");
    handleField(cls, "BackendRendererUserData", &IO::BackendRendererUserData,
                "= None           // User data for renderer backend");
    handleField(cls, "BackendLanguageUserData", &IO::BackendLanguageUserData,
                "= None           // User data for non C++ programming language backend");
    cls.def_readwrite("MousePos", &IO::MousePos,
                      "Mouse position, in pixels. Set to ImVec2(-FLT_MAX, -FLT_MAX) if mouse is unavailable (on "
                      "another screen, etc.)");
    arrayField(cls, "MouseDown", &IO::MouseDown,
               "Mouse buttons: 0=left, 1=right, 2=middle + extras (ImGuiMouseButton_COUNT == 5). Dear ImGui mostly "
               "uses left and right buttons. Others buttons allows us to track if the mouse is being used by your "
               "application + available to user as a convenience via IsMouse** API.");
    cls.def_readwrite("MouseWheel", &IO::MouseWheel, "Mouse wheel Vertical: 1 unit scrolls about 5 lines text.");
    cls.def_readwrite("MouseWheelH", &IO::MouseWheelH,
                      "Mouse wheel Horizontal. Most users don't have a mouse with an horizontal wheel, may not be "
                      "filled by all backends.");
    modifierFlag(cls, "KeyCtrl", &IO::KeyCtrl);
    modifierFlag(cls, "KeyShift", &IO::KeyShift);
    modifierFlag(cls, "KeyAlt", &IO::KeyAlt);
    modifierFlag(cls, "KeySuper", &IO::KeySuper);
    arrayField(cls, "KeysDown", &IO::KeysDown,
               "Keyboard keys that are pressed (ideally left in the \"native\" order your engine has access to "
               "keyboard keys, so you can use your own defines/enums for keys).");
    cls.def("AddInputCharacter", &IO::AddInputCharacter, py::arg("c"), "Queue new character input");
    cls.def("AddInputCharacterUTF16", &IO::AddInputCharacterUTF16, py::arg("c"),
            "Queue new character input from an UTF-16 character, it can be a surrogate");
    cls.def(
        "AddInputCharactersUTF8", [](IO& io, const std::string& str) { io.AddInputCharactersUTF8(str.c_str()); },
        py::arg("str"), "Queue new characters input from an UTF-8 string");
    cls.def(
        "AddFocusEvent", [](IO& io, StrictBool focused) { io.AddFocusEvent(focused); }, py::arg("focused"),
        "Notifies Dear ImGui when hosting platform windows lose or gain input focus");
    cls.def("ClearInputKeys", &IO::ClearInputKeys, "[Internal] Release all keys");
    defFlag(cls, "WantCaptureMouse", &IO::WantCaptureMouse);
    defFlag(cls, "WantCaptureKeyboard", &IO::WantCaptureKeyboard);
    defFlag(cls, "WantTextInput", &IO::WantTextInput);
    defFlag(cls, "WantSetMousePos", &IO::WantSetMousePos);
    defFlag(cls, "WantSaveIniSettings", &IO::WantSaveIniSettings);
    defFlag(cls, "NavActive", &IO::NavActive);
    defFlag(cls, "NavVisible", &IO::NavVisible);
    cls.def_readwrite("Framerate", &IO::Framerate,
                      "Rough estimate of application framerate, in frame per second. Solely for convenience. Rolling "
                      "average estimation based on io.DeltaTime over 120 frames.");
    cls.def_readwrite("MetricsRenderVertices", &IO::MetricsRenderVertices,
                      "Vertices output during last call to Render()");
    cls.def_readwrite("MetricsRenderIndices", &IO::MetricsRenderIndices,
                      "Indices output during last call to Render() = number of triangles * 3");
    cls.def_readwrite("MetricsRenderWindows", &IO::MetricsRenderWindows, "Number of visible windows");
    cls.def_readwrite("MetricsActiveWindows", &IO::MetricsActiveWindows, "Number of active windows");
    cls.def_readwrite("MouseDelta", &IO::MouseDelta,
                      "Mouse delta. Note that this is zero if either current or previous position are invalid "
                      "(-FLT_MAX,-FLT_MAX), so a disappearing/reappearing mouse won't have a huge delta.");
    defFlag(cls, "WantCaptureMouseUnlessPopupClose", &IO::WantCaptureMouseUnlessPopupClose);
    cls.def_property(
        "KeyMods", [](const IO& io) { return io.KeyMods; },
        [](IO& io, ImGuiKeyModFlags value) {
            requireBetweenFrames(io, "KeyMods");
            io.KeyMods = value;
        },
        "Key mods flags (same as io.KeyCtrl/KeyShift/KeyAlt/KeySuper but merged into flags), updated by NewFrame()");
    cls.def_readwrite("MousePosPrev", &IO::MousePosPrev,
                      "Previous mouse position (note that MouseDelta is not necessary == MousePos-MousePosPrev, in "
                      "case either position is invalid)");
    arrayField(cls, "MouseClickedTime", &IO::MouseClickedTime, "Time of last click (used to figure out double-click)");
    arrayField(cls, "MouseClicked", &IO::MouseClicked,
               "Mouse button went from !Down to Down (same as MouseClickedCount[x] != 0)");
    arrayField(cls, "MouseDoubleClicked", &IO::MouseDoubleClicked,
               "Has mouse button been double-clicked? (same as MouseClickedCount[x] == 2)");
    arrayField(cls, "MouseClickedCount", &IO::MouseClickedCount,
               "== 0 (not clicked), == 1 (same as MouseClicked[]), == 2 (double-clicked), == 3 (triple-clicked) etc. "
               "when going from !Down to Down");
    arrayField(cls, "MouseClickedLastCount", &IO::MouseClickedLastCount,
               "Count successive number of clicks. Stays valid after mouse release. Reset after another click is "
               "done.");
    arrayField(cls, "MouseReleased", &IO::MouseReleased, "Mouse button went from Down to !Down");
    arrayField(cls, "MouseDownOwned", &IO::MouseDownOwned,
               "Track if button was clicked inside a dear imgui window or over void blocked by a popup. We don't "
               "request mouse capture from the application if click started outside ImGui bounds.");
    arrayField(cls, "MouseDownOwnedUnlessPopupClose", &IO::MouseDownOwnedUnlessPopupClose,
               "Track if button was clicked inside a dear imgui window.");
    arrayField(cls, "MouseDownDuration", &IO::MouseDownDuration,
               "Duration the mouse button has been down (0.0 == just clicked)");
    arrayField(cls, "MouseDownDurationPrev", &IO::MouseDownDurationPrev,
               "Previous time the mouse button has been down");
    arrayField(cls, "MouseDragMaxDistanceSqr", &IO::MouseDragMaxDistanceSqr,
               "Squared maximum distance of how much mouse has traveled from the clicking point");
    cls.def_readwrite("PenPressure", &IO::PenPressure,
                      "Touch/Pen pressure (0.0 to 1.0, should be >0.0 only when MouseDown[0] == True). Helper "
                      "storage currently unused by Dear ImGui.");
    defFlag(cls, "AppFocusLost", &IO::AppFocusLost);
    cls.def_readwrite("InputQueueSurrogate", &IO::InputQueueSurrogate, "For AddInputCharacterUTF16");
    vectorProperty(cls, "InputQueueCharacters", &IO::InputQueueCharacters,
                   "Queue of _characters_ input (obtained by platform backend). Fill using AddInputCharacter() "
                   "helper.");
    cls.def(py::init<>());
}

} // namespace Quorvel::ImGuiModule
