/*
 * Makes draw lists, fonts, viewports and structures inside library memory usable from Python
 * without a stored raw address being trusted. The ref functions turn a pointer into a record of
 * where it came from, and the live functions compare that record with the present state before
 * giving the object back. Places do the same for inner memory: resolvePlace and placeOf call each
 * other up the chain of owners and compute the address afresh. Attribute access on a structure in
 * place goes through a short-lived wrapper, whose results adopt ties back to the lasting object.
 * The registries are process-wide statics without locks, and registerPlaced empties the one for
 * vector classes.
 */
#include "python/imgui/imgui_references.h"

#include "ui/imgui_ext.h"

#include <imgui/imgui_internal.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace Quorvel::ImGuiModule {

namespace {

// The context's own atlas is told apart from a script's by this number.
constexpr std::uint64_t kContextAtlas = ~std::uint64_t{0};

// Maps an atlas to the number it was registered under. The address alone would not do, because a
// later atlas can be allocated where a destroyed one lay.
std::unordered_map<const ImFontAtlas*, std::uint64_t>& scriptAtlases() {
    static std::unordered_map<const ImFontAtlas*, std::uint64_t> atlases;
    return atlases;
}

// Fonts and viewports a script made, by address, so that a pointer to one found in a record or a vector can be
// given back as a reference that shares the script's ownership.
std::unordered_map<const ImFont*, std::weak_ptr<ImFont>>& scriptFonts() {
    // Weak pointers, so the registry does not keep a font alive; the deleter set in ownedFont
    // removes the entry.
    static std::unordered_map<const ImFont*, std::weak_ptr<ImFont>> fonts;
    return fonts;
}
std::unordered_map<const ImGuiViewport*, std::weak_ptr<ImGuiViewport>>& scriptViewports() {
    static std::unordered_map<const ImGuiViewport*, std::weak_ptr<ImGuiViewport>> viewports;
    return viewports;
}

[[noreturn]] void gone(const std::string& what) {
    throw std::runtime_error(what);
}

// For a script's atlas both address and number must match. If an atlas registered as 3 is
// unregistered and a new one at the same address gets 4, a reference holding 3 is refused. The
// address is only compared here, so a dangling one may be passed in.
bool liveAtlas(const ImFontAtlas* atlas, std::uint64_t serial) {
    if (serial == kContextAtlas)
        return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().Fonts == atlas;
    const auto found = scriptAtlases().find(atlas);
    return found != scriptAtlases().end() && found->second == serial;
}

// Compares addresses without dereferencing the argument, so a pointer to a destroyed viewport
// simply gives false.
bool contextViewport(const ImGuiViewport* viewport) {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (g == nullptr)
        return false;
    for (const ImGuiViewportP* candidate : g->Viewports)
        if (candidate == viewport)
            return true;
    return false;
}

} // namespace

// Searches the lists of the windows and the two lists of each viewport, again by address alone.
// The cost grows with the number of windows, and it is paid when a reference is made, not on each
// use.
bool contextDrawList(const ImDrawList* list) {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (g == nullptr)
        return false;
    for (const ImGuiWindow* window : g->Windows)
        if (window->DrawList == list || &window->DrawListInst == list)
            return true;
    for (const ImGuiViewportP* viewport : g->Viewports)
        if (viewport->DrawLists[0] == list || viewport->DrawLists[1] == list)
            return true;
    return false;
}

DrawListRef drawListRef(ImDrawList* list) {
    // Serial 0 means the extensions do not know the list. A non-zero serial is enough to check the
    // list later, so context and frame stay unset.
    if (const std::uint64_t serial = ImGuiExt::DrawListSerial(list); serial != 0)
        return DrawListRef{list, nullptr, 0, serial};
    if (!contextDrawList(list))
        gone("The draw list no longer exists");
    return DrawListRef{list, ImGui::GetCurrentContext(), ImGui::GetFrameCount(), 0};
}

ImDrawList& liveDrawList(const DrawListRef& ref) {
    if (ref.serial != 0) {
        if (ImGuiExt::DrawListSerial(ref.list) != ref.serial)
            gone("The draw list no longer exists: it was freed after it was submitted, or by its layout node");
        return *ref.list;
    }
    // The context is compared first: drawListRef stored a non-null one, so with no current context
    // the test stops before GetFrameCount, which needs one. A list taken in frame 120 raises once
    // NewFrame has moved the count to 121.
    if (ImGui::GetCurrentContext() != ref.context || ImGui::GetFrameCount() != ref.frame)
        gone("The draw list belongs to a GUI frame that is over: get it again in the current frame");
    return *ref.list;
}

// Looks among the script's own fonts first, then in the context's atlas, then in the script's
// atlases. The source found decides what liveFont checks later: shared ownership, or an atlas with
// its number.
FontRef fontRef(ImFont* font) {
    if (const auto found = scriptFonts().find(font); found != scriptFonts().end())
        if (std::shared_ptr<ImFont> owned = found->second.lock())
            return FontRef{font, owned, nullptr, 0};
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().Fonts != nullptr &&
        ImGui::GetIO().Fonts->Fonts.contains(font))
        return FontRef{font, nullptr, ImGui::GetIO().Fonts, kContextAtlas};
    for (const auto& [atlas, serial] : scriptAtlases())
        if (atlas->Fonts.contains(font))
            return FontRef{font, nullptr, atlas, serial};
    gone("The font no longer exists: its atlas was cleared or destroyed");
}

ImFont& liveFont(const FontRef& ref) {
    if (ref.owned)
        return *ref.font;
    // Must come before the search in the font list, because that search dereferences ref.atlas.
    if (!liveAtlas(ref.atlas, ref.atlasSerial))
        gone("The font no longer exists: its atlas was destroyed");
    if (!ref.atlas->Fonts.contains(ref.font))
        gone("The font no longer exists: its atlas was cleared");
    return *ref.font;
}

// A viewport the script owns gets a reference without a frame limit; one of the context is bound
// to the current context and frame.
ViewportRef viewportRef(ImGuiViewport* viewport) {
    if (const auto found = scriptViewports().find(viewport); found != scriptViewports().end())
        if (std::shared_ptr<ImGuiViewport> owned = found->second.lock())
            return ViewportRef{viewport, owned, nullptr, 0};
    if (!contextViewport(viewport))
        gone("The viewport no longer exists");
    return ViewportRef{viewport, nullptr, ImGui::GetCurrentContext(), ImGui::GetFrameCount()};
}

ImGuiViewport& liveViewport(const ViewportRef& ref) {
    if (ref.owned)
        return *ref.viewport;
    if (ImGui::GetCurrentContext() != ref.context || ImGui::GetFrameCount() != ref.frame)
        gone("The viewport belongs to a GUI frame that is over: get it again in the current frame");
    return *ref.viewport;
}

void registerScriptAtlas(const ImFontAtlas* atlas) {
    static std::uint64_t last = 0;
    // Numbers start at 1 and are not reused. Registering an address again replaces its number,
    // which ends the references made under the earlier one.
    scriptAtlases()[atlas] = ++last;
}

void unregisterScriptAtlas(const ImFontAtlas* atlas) {
    scriptAtlases().erase(atlas);
}

bool scriptAtlas(const ImFontAtlas* atlas) {
    return scriptAtlases().count(atlas) != 0;
}

FontRef ownedFont() {
    // Created with IM_NEW, so it must be released with IM_DELETE, which uses the same ImGui
    // allocator. The entry is erased before the memory is freed, while the address still belongs
    // to this font.
    std::shared_ptr<ImFont> font(IM_NEW(ImFont)(), [](ImFont* f) {
        scriptFonts().erase(f);
        IM_DELETE(f);
    });
    scriptFonts()[font.get()] = font;
    return FontRef{font.get(), font, nullptr, 0};
}

ViewportRef ownedViewport() {
    std::shared_ptr<ImGuiViewport> viewport(new ImGuiViewport(), [](ImGuiViewport* v) {
        scriptViewports().erase(v);
        delete v;
    });
    scriptViewports()[viewport.get()] = viewport;
    return ViewportRef{viewport.get(), viewport, nullptr, 0};
}

namespace {

// The layout every ImVector has, whatever its element type.
struct AnyVector {
    int Size;
    int Capacity;
    unsigned char* Data;
};
// resolvePlace reads vectors of unknown element type through this struct, so the build has to stop
// if ImVector's size or the position of Data changes.
static_assert(sizeof(AnyVector) == sizeof(ImVector<int>) && offsetof(AnyVector, Data) == offsetof(ImVector<int>, Data));

// Keyed by the exact Python type. The function stored with it turns the bound object's untyped
// pointer into its VectorHandle base.
std::unordered_map<PyTypeObject*, VectorHandle* (*)(void*)>& vectorClasses() {
    static std::unordered_map<PyTypeObject*, VectorHandle* (*)(void*)> classes;
    return classes;
}

bool bound(py::handle object) {
    return py::detail::get_type_info(Py_TYPE(object.ptr())) != nullptr;
}

// The object must be an instance of a pybind11 class, since the cast is unchecked; callers
// establish this through bound or the vector class table.
void* valueOf(py::handle object) {
    auto* inst = reinterpret_cast<py::detail::instance*>(object.ptr());
    return inst->get_value_and_holder().value_ptr();
}

VectorHandle* vectorHandle(py::handle object) {
    const auto found = vectorClasses().find(Py_TYPE(object.ptr()));
    return found == vectorClasses().end() ? nullptr : found->second(valueOf(object));
}

// A reference of cls to the structure, for one attribute access; never kept past it.
py::object temporary(void* structure, const py::object& cls) {
    // The reference policy makes a wrapper that neither copies nor owns the structure, so it
    // dangles as soon as the library moves that memory.
    const py::detail::type_info* info = py::detail::get_type_info(reinterpret_cast<PyTypeObject*>(cls.ptr()));
    return py::reinterpret_steal<py::object>(py::detail::type_caster_generic::cast(
        structure, py::return_value_policy::reference, py::handle(), info, nullptr, nullptr));
}

py::object forwarded(const py::object& self, const char* name);

// What an attribute of the temporary gave, made safe to keep: the temporary itself is the structure in place; a
// structure or a view inside it is put in place under the structure in place rather than under the temporary.
py::object adopt(const py::object& self, const py::object& tmp, void* structure, std::size_t size, py::object attr,
                 const char* name) {
    // In-place operators such as += return the object they were called on, so the script's
    // variable keeps the structure in place.
    if (attr.is(tmp))
        return self;
    // A bound method holds the temporary and with it today's address. It is replaced by a function
    // that resolves the place again on each call, so a method kept by a script still works after a
    // reallocation, or raises. The name is copied because the caller's characters may not outlive
    // this call.
    if (PyMethod_Check(attr.ptr())) {
        std::string method = name;
        return py::cpp_function([self, method](py::args args, py::kwargs kwargs) -> py::object {
            const Placed& placed = self.cast<const Placed&>();
            void* now = resolvePlace(placed.place);
            py::object again = temporary(now, placed.cls);
            py::object result = again.attr(method.c_str())(*args, **kwargs);
            const auto* info = py::detail::get_type_info(reinterpret_cast<PyTypeObject*>(placed.cls.ptr()));
            return adopt(self, again, now, info->type_size, std::move(result), method.c_str());
        });
    }
    if (!attr || !bound(attr))
        return attr;
    // The offset stays right when the owner is swapped, because self resolves to the address the
    // temporary stands for. Vectors Python owns have no place to correct.
    if (VectorHandle* vector = vectorHandle(attr)) {
        if (!vector->owned && vector->place.owner.is(tmp))
            vector->place.owner = self;
        return attr;
    }
    if (py::isinstance<Placed>(attr)) {
        Placed& inner = attr.cast<Placed&>();
        if (inner.place.owner.is(tmp))
            inner.place.owner = self;
        return attr;
    }
    // A structure at 1000 with size 40 and an attribute at 1016 gives a place 16 bytes into self.
    // An address outside the range is an object of its own and is returned unchanged.
    const auto* at = static_cast<const unsigned char*>(valueOf(attr));
    const auto* start = static_cast<const unsigned char*>(structure);
    if (at >= start && at < start + size)
        return placedStructure(Place{self, at - start, -1, 0}, py::type::of(attr));
    return attr;
}

py::object forwarded(const py::object& self, const char* name) {
    const Placed& placed = self.cast<const Placed&>();
    void* structure = resolvePlace(placed.place);
    py::object tmp = temporary(structure, placed.cls);
    py::object attr = tmp.attr(name);
    const auto* info = py::detail::get_type_info(reinterpret_cast<PyTypeObject*>(placed.cls.ptr()));
    return adopt(self, tmp, structure, info->type_size, std::move(attr), name);
}

} // namespace

// A negative index marks a field: the owner is resolved first, then the offset is added. Otherwise
// the owner is a vector. Nested places recurse until they reach an owner with an address of its
// own.
void* resolvePlace(const Place& place) {
    if (place.index < 0)
        return static_cast<unsigned char*>(placeOf(place.owner)) + place.offset;
    VectorHandle* vector = vectorHandle(place.owner);
    if (vector == nullptr)
        gone("The element's vector is not a vector");
    // The header is read on each use because growing a vector can move its data and change its
    // size.
    const auto* header = static_cast<const AnyVector*>(vector->header());
    if (place.index >= header->Size)
        throw py::index_error("The vector element " + std::to_string(place.index) +
                              " no longer exists: the vector holds " + std::to_string(header->Size));
    // Index 3 with 20-byte elements lies 60 bytes after Data. The index is widened first so that
    // the product is not computed in int.
    return header->Data + static_cast<std::size_t>(place.index) * place.size;
}

// The order matters: references, placed structures and vectors are bound classes too, and valueOf
// would give the address of their wrapper instead of the object they lead to.
void* placeOf(py::handle owner) {
    if (py::isinstance<DrawListRef>(owner))
        return &liveDrawList(owner.cast<const DrawListRef&>());
    if (py::isinstance<Placed>(owner))
        return resolvePlace(owner.cast<const Placed&>().place);
    if (VectorHandle* vector = vectorHandle(owner))
        return vector->header();
    if (!bound(owner))
        gone("The owner of the structure has no Python class");
    return valueOf(owner);
}

// The field must lie inside the owner's object as it is now, since only the distance is kept. The
// place holds a strong reference to the owner.
Place fieldPlace(py::handle owner, const void* field) {
    const auto* base = static_cast<const unsigned char*>(placeOf(owner));
    return Place{py::reinterpret_borrow<py::object>(owner), static_cast<const unsigned char*>(field) - base, -1, 0};
}

py::object placedStructure(Place place, py::handle cls) {
    return py::cast(Placed{std::move(place), py::reinterpret_borrow<py::object>(cls)});
}

// The class must be identical; a structure of a derived class gives nullptr. The place is resolved
// only after a match, so a mismatch does not raise for a structure that is gone.
void* placedOfClass(PyObject* obj, PyTypeObject* cls) {
    py::handle object(obj);
    if (!py::isinstance<Placed>(object))
        return nullptr;
    const Placed& placed = object.cast<const Placed&>();
    if (placed.cls.ptr() != reinterpret_cast<PyObject*>(cls))
        return nullptr;
    return resolvePlace(placed.place);
}

// Call it after registerPlaced, which clears this table. The key is a bare type pointer and does
// not keep the class alive.
void registerVectorClass(py::handle cls, VectorHandle* (*handle)(void*)) {
    vectorClasses()[reinterpret_cast<PyTypeObject*>(cls.ptr())] = handle;
}

void registerPlaced(py::module_& m) {
    // A module made again (a new interpreter) has new classes; the old ones are gone.
    vectorClasses().clear();
    py::class_<Placed> cls(m, "_InPlace", "");
    // Reads as its structure's class, so that isinstance holds as it does for the structure.
    // (Set in the class's dictionary: assigning __class__ on a class would change the class's own type.)
    py::object property = py::module_::import("builtins").attr("property")(py::cpp_function([](const Placed& placed) {
        return placed.cls;
    }));
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    if (PyDict_SetItemString(type->tp_dict, "__class__", property.ptr()) != 0)
        throw py::error_already_set();
    // Writing to the dictionary directly bypasses the type's own bookkeeping, so Python's
    // attribute cache has to be told.
    PyType_Modified(type);
    // Python calls __getattr__ only for names that ordinary lookup does not find, so __class__ and
    // the operators defined below do not pass through here.
    cls.def("__getattr__", [](py::object self, const std::string& name) { return forwarded(self, name.c_str()); });
    // Takes over assignments to the object's attributes, so that a value lands in the structure
    // itself and not on the wrapper.
    cls.def("__setattr__", [](py::object self, const std::string& name, py::object value) {
        const Placed& placed = self.cast<const Placed&>();
        py::setattr(temporary(resolvePlace(placed.place), placed.cls), name.c_str(), value);
    });
    // The operators of the value types, which Python looks up on the class rather than through __getattr__.
    for (const char* name : {"__repr__", "__getitem__", "__setitem__", "__add__", "__sub__", "__mul__", "__truediv__",
                             "__iadd__", "__isub__", "__imul__", "__itruediv__", "__neg__"}) {
        std::string method = name;
        // The operator is looked up on the structure's class at call time, so one that class lacks
        // raises AttributeError.
        cls.def(name, [method](py::object self, py::args args) { return forwarded(self, method.c_str())(*args); });
    }
}

} // namespace Quorvel::ImGuiModule
