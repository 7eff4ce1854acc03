// Draw lists, fonts and viewports reach Python as checked references, never as bare pointers: every use first makes
// sure the object still exists, and raises RuntimeError when it does not, instead of reading freed memory.
// - A draw list or viewport of the GUI context holds for the frame in which it was handed out (until the next
//   NewFrame); a draw list the interface made (a layout node's) for as long as it exists.
// - A font of an atlas holds while the atlas exists and still lists it; a font or viewport a script made belongs to
//   its Python objects and lives as long as one of them.
// The casters below make every function that takes or gives ImDrawList, ImFont or ImGuiViewport (pointer or
// reference) go through these checks, in the imgui module and in quorvelc alike; a file that casts one of these
// types must include this header. The Python classes exist once the imgui module is imported.
#pragma once

#include <imgui/imgui.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>

namespace Quorvel::ImGuiModule {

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

} // namespace pybind11::detail
