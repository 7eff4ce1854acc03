// Draw lists, fonts and viewports reach Python as checked references, never as bare pointers: every use first makes
// sure the object still exists, and raises RuntimeError when it does not, instead of reading freed memory.
// - A draw list or viewport of the GUI context holds for the frame in which it was handed out (until the next
//   NewFrame); a draw list the interface made (a layout node's) for as long as it exists.
// - A font of an atlas holds while the atlas exists and still lists it; a font or viewport a script made belongs to
//   its Python objects and lives as long as one of them.
// The casters below make every function that takes or gives ImDrawList, ImFont or ImGuiViewport (pointer or
// reference) go through these checks, in the imgui module and in quorvelc alike; a file that casts one of these
// types must include this header. The Python classes exist once the imgui module is imported. Vectors, and the
// structures that lie inside a draw list or a vector, reach Python through places (below), which are checked the same
// way on every use.
#pragma once

#include <imgui/imgui.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace Quorvel::ImGuiModule {

namespace py = pybind11;

struct DrawListRef {
    ImDrawList* list{nullptr};
    const void* context{nullptr};
    int frame{0};
    // Non-zero for a list the interface extensions made: the number it was made under.
    std::uint64_t serial{0};
};

struct FontRef {
    ImFont* font{nullptr};
    // A font a script made; null for a font of an atlas.
    std::shared_ptr<ImFont> owned;
    const ImFontAtlas* atlas{nullptr};
    std::uint64_t atlasSerial{0};
};

struct ViewportRef {
    ImGuiViewport* viewport{nullptr};
    std::shared_ptr<ImGuiViewport> owned;
    const void* context{nullptr};
    int frame{0};
};

// The object behind a reference; RuntimeError when it is gone.
ImDrawList& liveDrawList(const DrawListRef& ref);
ImFont& liveFont(const FontRef& ref);
ImGuiViewport& liveViewport(const ViewportRef& ref);

// A reference to an object the library or a script holds; RuntimeError for a pointer that is no live object.
DrawListRef drawListRef(ImDrawList* list);
FontRef fontRef(ImFont* font);
ViewportRef viewportRef(ImGuiViewport* viewport);

// Whether the list belongs to the GUI context (rather than to the interface extensions).
bool contextDrawList(const ImDrawList* list);

// Atlases and fonts a script made, so that fonts and pointers to them can be checked.
void registerScriptAtlas(const ImFontAtlas* atlas);
void unregisterScriptAtlas(const ImFontAtlas* atlas);
bool scriptAtlas(const ImFontAtlas* atlas);
FontRef ownedFont();
ViewportRef ownedViewport();

// What lies inside memory the library moves or frees (a draw list's buffers, the command header and splitter inside
// a list, an element of any vector) is reached through a place: the Python object of its owner and where inside it
// it lies, found again on every use. A place under a checked reference raises as the reference does, and an element
// past its vector's size raises IndexError, so that no Python object holds a bare pointer into the library's memory.
struct Place {
    py::object owner;
    // A field: bytes from the start of the owner's object.
    std::ptrdiff_t offset{0};
    // An element: its index in the owner, a vector, and its size.
    int index{-1};
    std::size_t size{0};
};
void* resolvePlace(const Place& place);
// The native object behind a Python object, found now (a draw list through its checked reference).
void* placeOf(py::handle owner);
// The place of a field that lies at the given address inside the owner's object.
Place fieldPlace(py::handle owner, const void* field);

// A structure in place, as Python holds it: its attributes are those of its class, read and written on the structure
// found again each time. It converts to its class, as a copy, wherever an argument of that class is taken.
struct Placed {
    Place place;
    py::object cls;
};
py::object placedStructure(Place place, py::handle cls);
// The structure when obj is one of cls in place (nullptr otherwise); raises when it is gone.
void* placedOfClass(PyObject* obj, PyTypeObject* cls);
void registerPlaced(py::module_& module);

// The vector behind a Python vector object: one Python made, which it owns, or a view in place.
struct VectorHandle {
    std::shared_ptr<void> owned;
    Place place;
    void* header() const { return owned ? owned.get() : resolvePlace(place); }
};
template <class T> struct VectorRef : VectorHandle {
    ImVector<T>& get() const { return *static_cast<ImVector<T>*>(header()); }
};
// The vector classes, so that a view found under a structure in place can be tied to it.
void registerVectorClass(py::handle cls, VectorHandle* (*handle)(void*));

template <class T> std::shared_ptr<void> ownedVector(ImVector<T>* vector) {
    return std::shared_ptr<void>(vector, [](void* pointer) {
        auto* owned = static_cast<ImVector<T>*>(pointer);
        // Every channel of a Python-made vector holds arrays of its own.
        if constexpr (std::is_same_v<T, ImDrawChannel>)
            owned->clear_destruct();
        delete owned;
    });
}

} // namespace Quorvel::ImGuiModule

namespace pybind11::detail {

template <class T, class Ref, Ref (*make)(T*), T& (*live)(const Ref&)> struct QvReferenceCaster {
    T* value{nullptr};
    template <typename U> using cast_op_type = pybind11::detail::cast_op_type<U>;
    operator T*() { return value; }
    operator T&() {
        if (value == nullptr)
            throw reference_cast_error();
        return *value;
    }
    bool load(handle src, bool convert) {
        if (src.is_none()) {
            if (!convert)
                return false;
            value = nullptr;
            return true;
        }
        type_caster_base<Ref> inner;
        if (!inner.load(src, convert))
            return false;
        value = &live(static_cast<Ref&>(inner));
        return true;
    }
    static handle cast(const T* src, return_value_policy, handle) {
        if (src == nullptr)
            return none().release();
        return type_caster_base<Ref>::cast(make(const_cast<T*>(src)), return_value_policy::move, handle());
    }
    static handle cast(const T& src, return_value_policy policy, handle parent) { return cast(&src, policy, parent); }
};

template <>
struct type_caster<ImDrawList>
    : QvReferenceCaster<ImDrawList, Quorvel::ImGuiModule::DrawListRef, &Quorvel::ImGuiModule::drawListRef,
                        &Quorvel::ImGuiModule::liveDrawList> {
    static constexpr auto name = const_name("ImDrawList");
};
template <>
struct type_caster<ImFont> : QvReferenceCaster<ImFont, Quorvel::ImGuiModule::FontRef, &Quorvel::ImGuiModule::fontRef,
                                               &Quorvel::ImGuiModule::liveFont> {
    static constexpr auto name = const_name("ImFont");
};
template <>
struct type_caster<ImGuiViewport>
    : QvReferenceCaster<ImGuiViewport, Quorvel::ImGuiModule::ViewportRef, &Quorvel::ImGuiModule::viewportRef,
                        &Quorvel::ImGuiModule::liveViewport> {
    static constexpr auto name = const_name("Viewport");
};

// A vector crosses as its vector class: a vector returned by reference is a view in place under the object it was
// read from; one handed over is owned by Python.
template <class T> struct type_caster<ImVector<T>> {
    using Ref = Quorvel::ImGuiModule::VectorRef<T>;
    ImVector<T>* value{nullptr};
    static constexpr auto name = make_caster<Ref>::name;
    template <typename U> using cast_op_type = pybind11::detail::cast_op_type<U>;
    operator ImVector<T>*() { return value; }
    operator ImVector<T>&() {
        if (value == nullptr)
            throw reference_cast_error();
        return *value;
    }
    bool load(handle src, bool convert) {
        make_caster<Ref> inner;
        if (!inner.load(src, convert))
            return false;
        value = &cast_op<Ref&>(inner).get();
        return true;
    }
    static handle cast(const ImVector<T>* src, return_value_policy policy, handle parent) {
        if (src == nullptr)
            return none().release();
        Ref ref;
        if (policy == return_value_policy::take_ownership)
            ref.owned = Quorvel::ImGuiModule::ownedVector(const_cast<ImVector<T>*>(src));
        else if (parent && policy == return_value_policy::reference_internal)
            ref.place = Quorvel::ImGuiModule::fieldPlace(parent, src);
        else
            throw cast_error("a vector is returned either to Python or as a view under its owner");
        return make_caster<Ref>::cast(std::move(ref), return_value_policy::move, handle());
    }
    static handle cast(const ImVector<T>& src, return_value_policy policy, handle parent) {
        return cast(&src, policy, parent);
    }
};

} // namespace pybind11::detail
