// What the binding files of the module "imgui" share: the registration steps of the module, in the order the
// module runs them, and the argument types every binding converts alike.
// - Handle: an untyped pointer as a capsule named "nb_handle" (a null pointer is None).
// - The checks that keep script misuse from reaching the library's assertions, which would end the process: a call
//   that needs a context, or a frame, raises RuntimeError without one.
#pragma once

#include "python/imgui/imgui_references.h"
#include "python/module/binding_support.h"

#include <imgui/imgui.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvel::ImGuiModule {

namespace py = pybind11;
using PythonModule::StrictBool;

struct Handle {
    void* pointer{nullptr};
};

void registerValueTypes(py::module_& module);
void registerWindowFunctions(py::module_& module);
void registerLayoutFunctions(py::module_& module);
void registerEnumerations(py::module_& module);
void registerVectors(py::module_& module);
void registerValueTypeAdditions(py::module_& module);
void registerButtonFunctions(py::module_& module);
void registerNumberFunctions(py::module_& module);
void registerTreeListFunctions(py::module_& module);
void registerPopupTableFunctions(py::module_& module);
void registerDragDropFunctions(py::module_& module);
void registerTextInputFunctions(py::module_& module);
void registerPayloadIds(py::module_& module);
void registerSortSpecs(py::module_& module);
void registerStyle(py::module_& module);
void registerTextUtilities(py::module_& module);
void registerUtilityFunctions(py::module_& module);
void registerIO(py::module_& module);
void registerCallbackRecords(py::module_& module);
void registerDrawRecords(py::module_& module);
void registerDrawList(py::module_& module);
void registerDrawData(py::module_& module);
void registerFontRecords(py::module_& module);
void registerFonts(py::module_& module);
void registerViewport(py::module_& module);
void registerDrawListAdditions(py::module_& module);
// Once every class is registered: structure elements in place are taken where their class is.
void acceptPlacedElements();

// A texture crosses as an unsigned 64-bit id, handed to the library as its texture handle.
inline ImTextureID textureHandle(std::uint64_t id) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
}
inline std::uint64_t textureId(ImTextureID handle) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
}

// Copies the elements of src into dst. The library's own assignment frees dst before it copies, so a vector given
// itself would be copied from freed memory, and it hands memcpy a null pointer for an empty vector.
template <class T> void assignVector(ImVector<T>& dst, const ImVector<T>& src) {
    if (&dst == &src)
        return;
    dst.resize(src.Size);
    if (src.Size > 0)
        std::memcpy(static_cast<void*>(dst.Data), static_cast<const void*>(src.Data),
                    static_cast<std::size_t>(src.Size) * sizeof(T));
}
// A new vector the caller hands to Python with take_ownership (a copy of the elements).
template <class T> ImVector<T>* copiedVector(const T* data, int size) {
    auto* vector = new ImVector<T>();
    vector->resize(size);
    if (size > 0)
        std::memcpy(static_cast<void*>(vector->Data), static_cast<const void*>(data),
                    static_cast<std::size_t>(size) * sizeof(T));
    return vector;
}
// A structure that an argument of its class takes, copied as it is now (a draw channel with arrays of its own).
template <class T> T* copiedStructure(const T& structure) {
    return new T(structure);
}
inline ImDrawChannel* copiedStructure(const ImDrawChannel& channel) {
    auto* copy = new ImDrawChannel();
    assignVector(copy->_CmdBuffer, channel._CmdBuffer);
    assignVector(copy->_IdxBuffer, channel._IdxBuffer);
    return copy;
}
// Lets a structure in place stand for an argument of its class T (a copy of it, as it is now).
template <class T> void acceptPlaced() {
    py::detail::get_type_info(typeid(T))->implicit_conversions.push_back(
        [](PyObject* object, PyTypeObject* cls) -> PyObject* {
            const void* structure = placedOfClass(object, cls);
            if (structure == nullptr)
                return nullptr;
            return py::cast(copiedStructure(*static_cast<const T*>(structure)), py::return_value_policy::take_ownership)
                .release()
                .ptr();
        });
}
// A vector field as a property: the field itself (a view that keeps its owner alive), assigned element-wise.
template <class Class, class Owner, class T>
void vectorProperty(Class& cls, const char* name, ImVector<T> Owner::*field, const char* doc) {
    cls.def_property(
        name, [field](Owner& owner) -> ImVector<T>& { return owner.*field; },
        [field](Owner& owner, const ImVector<T>& value) { assignVector(owner.*field, value); },
        py::return_value_policy::reference_internal, doc);
}

// RuntimeError unless the draw list can take drawing: the library adds to its last command and reads its shared
// data without checking that they are there.
void requireDrawable(const ImDrawList& list, const char* function);
// Channel splitting through a splitter, refused (RuntimeError, IndexError, ValueError) where the library would
// assert, read past the channels or leave a buffer with two owners: a nested split, a splitter used with another
// list than the one it split, a channel out of range.
void splitChannels(ImDrawListSplitter& splitter, ImDrawList& list, int count, const char* function);
void mergeChannels(ImDrawListSplitter& splitter, ImDrawList& list, const char* function);
void setCurrentChannel(ImDrawListSplitter& splitter, ImDrawList& list, int index, const char* function);

// The text end of the library's text ranges: only None, the text being used whole (ValueError for a str, which
// could not mark a position inside another string).
void refuseTextEnd(const std::optional<std::string>& end, const char* name);

// Pointers to the items' texts, for the library's item arrays; valid while the items live.
std::vector<const char*> stringListTexts(const std::vector<std::string>& items);

// The label's text, refused (ValueError) when it gives the item no id of its own: an empty label, or one of "###"
// alone, at the root of a window, on which the library asserts.
const char* checkedLabel(const std::string& label);

// ValueError unless the display format holds at most one conversion, and that one fits a value of the data type
// (the library formats values with it through printf, so "%s" or "%n" would read or write through the value).
void checkFormat(const char* function, const std::string& format, ImGuiDataType type);
// ValueError for option bits the library asserts on.
void checkSliderFlags(const char* function, int flags);
void checkInputFlags(const char* function, int flags, bool numberField);
void checkColorFlags(const char* function, int flags);
// ValueError unless cond is 0 or one ImGuiCond_ value: the library takes one condition at a time.
void checkCondition(const char* function, int cond);
// ValueError unless the ratio lies within [0, 1] (NaN does not).
void checkRatio(const char* function, const char* name, float ratio);
// ValueError for the window flags the library keeps for the windows it makes itself (child windows, tooltips,
// popups, modals, menus), and for navigation flattening, which only a child window takes.
void checkWindowFlags(const char* function, int flags, bool child);
// ValueError for the hover options that belong to the other of IsItemHovered() and IsWindowHovered().
void checkHoveredFlags(const char* function, int flags, bool item);
// IndexError unless the index names a style colour (the library reads its colour table at it).
void checkColorIndex(long long idx);
// The clip rectangles a script pushed in the current frame on a list of the GUI context: it may pop only those.
int& scriptClipPushes(const ImDrawList& list);
// ValueError unless the data type is one of the library's scalar types.
void checkDataType(const char* function, int dataType);

// RuntimeError unless the library has a current context.
void requireContext(const char* function);
// RuntimeError unless a frame is open (NewFrame called, EndFrame or Render not yet).
void requireFrame(const char* function);

// Frame and window ends that never reach the library's assertions. Stacks a script left unbalanced are recovered
// with the library's own recovery, the frame or window still ends, and then RuntimeError reports what was wrong.
void checkedNewFrame();
void checkedEndFrame(bool render);
void checkedEnd();
void checkedEndChild();
void checkedEndGroup();
// The library's recovery of the current window's stacks, with what it misses first: fonts left pushed, and a tab
// bar of an enclosing window, which it would end from inside this one.
void recoverWindow(std::string& messages);
// Ends the current window after recovering it, and notes the End() or EndChild() that was missing.
void endWindowLeftOpen(std::string& messages);

// The stacks whose pops are checked: a pop may not take away what an enclosing window pushed before it began.
enum class Stack { kColor, kStyleVar, kFont, kItemFlags, kID, kItemWidth, kTextWrapPos };
// RuntimeError when popping count entries would go below what the current window, or the innermost scope open in
// it, began with.
void checkPop(Stack stack, int count, const char* function);

// The begin/end pairs inside a window whose ends the library asserts on. A Begin that opened one records it (with
// the stack sizes at that moment, and an object to keep alive while it is open); its End is refused unless it closes
// the innermost open scope in the current window, and stacks left unbalanced inside are recovered before it ends.
// Ending a window, or the frame, first ends the scopes still open in it, innermost first, and then reports them.
enum class Scope {
    kCombo,
    kTree,
    kListBox,
    kMenuBar,
    kMainMenuBar,
    kMenu,
    kTooltip,
    kPopup,
    kTable,
    kTabBar,
    kTabItem,
    kDragSource,
    kDragTarget,
    kClipper
};
void openScope(Scope kind, py::object keepAlive = py::object());
// Runs end() for the innermost scope, which must be of this kind (RuntimeError otherwise, with nothing changed).
void closeScope(Scope kind, const char* function, const std::function<void()>& end);
// Whether a scope of this kind is open (anywhere); whether the innermost one is of this kind, in the current window.
bool scopeOpen(Scope kind);
bool innermostScope(Scope kind);
// Ends, innermost first, the scopes open in the current window (all of them when all is set), each after its
// stacks are recovered; appends what was missing to messages. RuntimeError when the current window itself is one a
// scope opened (a popup, menu, combo, tooltip or list box), which only its own End may end.
void unwindScopes(bool all, std::string& messages, const char* function);
void clearScopes();
// The size each stack had when the innermost scope open in the current window began (0 without one).
int scopeFloor(Stack stack);
int scopeGroupFloor();
// Forgets a list clip that ended itself (its last Step); false when it was not open.
bool dropClipperScope(const ImGuiListClipper* clipper);

namespace Detail {
template <class F, class R, class... A> auto guarded(const char* name, F function, bool frame, R (F::*)(A...) const) {
    return [name, function, frame](A... arguments) -> R {
        if (frame)
            requireFrame(name);
        else
            requireContext(name);
        return function(std::forward<A>(arguments)...);
    };
}
} // namespace Detail

// The function, refused (RuntimeError) outside a frame.
template <class F> auto inFrame(const char* name, F function) {
    return Detail::guarded(name, function, true, &F::operator());
}
// The function, refused (RuntimeError) without a context.
template <class F> auto withContext(const char* name, F function) {
    return Detail::guarded(name, function, false, &F::operator());
}

// A fixed-size array argument: any sequence of exactly N elements, each converted as a single argument would be.
template <class T, int N> struct Fixed { T values[N]{}; };
template <class T, int N> py::list toList(const Fixed<T, N>& array) {
    py::list list;
    for (const T& value : array.values)
        list.append(py::cast(value));
    return list;
}

} // namespace Quorvel::ImGuiModule

namespace pybind11::detail {

template <class T, int N> struct type_caster<Quorvel::ImGuiModule::Fixed<T, N>> {
    using Array = Quorvel::ImGuiModule::Fixed<T, N>;
    PYBIND11_TYPE_CASTER(Array, const_name("Sequence[") + make_caster<T>::name + const_name("]"));
    bool load(handle src, bool convert) {
        if (!PySequence_Check(src.ptr()) || PyUnicode_Check(src.ptr()) || PyBytes_Check(src.ptr()))
            return false;
        const Py_ssize_t size = PySequence_Size(src.ptr());
        if (size != N) {
            PyErr_Clear();
            return false;
        }
        for (int i = 0; i < N; ++i) {
            object item = reinterpret_steal<object>(PySequence_GetItem(src.ptr(), i));
            if (!item) {
                PyErr_Clear();
                return false;
            }
            make_caster<T> element;
            if (!element.load(item, convert))
                return false;
            value.values[i] = cast_op<T>(element);
        }
        return true;
    }
    static handle cast(const Quorvel::ImGuiModule::Fixed<T, N>& array, return_value_policy, handle) {
        return Quorvel::ImGuiModule::toList(array).release();
    }
};

template <> struct type_caster<Quorvel::ImGuiModule::Handle> {
    PYBIND11_TYPE_CASTER(Quorvel::ImGuiModule::Handle, const_name("typing_extensions.CapsuleType"));
    bool load(handle src, bool) {
        if (!PyCapsule_IsValid(src.ptr(), "nb_handle"))
            return false;
        value.pointer = PyCapsule_GetPointer(src.ptr(), "nb_handle");
        return true;
    }
    static handle cast(Quorvel::ImGuiModule::Handle handle, return_value_policy, pybind11::handle) {
        if (handle.pointer == nullptr)
            return none().release();
        return PyCapsule_New(handle.pointer, "nb_handle", nullptr);
    }
};

} // namespace pybind11::detail
