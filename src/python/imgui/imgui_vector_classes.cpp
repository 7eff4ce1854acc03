// The ImVector_* classes of the module: one per element type of the library's growable array. Elements are copied
// as bytes and removing them runs no destructor, as the library's array does; only clear_destruct runs them.
// Indices and pops are checked (IndexError), since the library's array does not check them. A vector object is either
// Python's own or a view in place under the object it was read from; a structure element is in place under its
// vector (imgui_references.h), so none of them keeps a pointer into storage that may move or be freed. A vector of draw
// channels copies each channel's own arrays when it copies a channel and releases them with the vector, so no two
// vectors ever release the same arrays.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace Quorvel::ImGuiModule {

namespace {

constexpr const char* kPrivate = "(private API)";

// Element types that the library in use does not have; their vectors are only counted and emptied.
struct ImGuiInputEvent {
    int placeholder;
};
struct ImGuiTableInstanceData {
    int placeholder;
};
struct ImGuiKeyRoutingData {
    int placeholder;
};

enum class Kind { kNumber, kCharacter, kStructure, kPointer, kNoClass };

// The argument type of push_back and push_front for a vector whose elements have no class: no Python object
// converts to it, so the call fails like any argument mismatch.
struct NoElement {};

// A draw channel copied as bytes shares its command and index arrays with its source; this gives it copies of its
// own. Other elements own nothing.
template <class T> void ownArrays(T&) {}
void ownArrays(ImDrawChannel& channel) {
    ImVector<ImDrawCmd> commands;
    ImVector<ImDrawIdx> indices;
    assignVector(commands, channel._CmdBuffer);
    assignVector(indices, channel._IdxBuffer);
    std::memset(static_cast<void*>(&channel), 0, sizeof channel);
    channel._CmdBuffer.swap(commands);
    channel._IdxBuffer.swap(indices);
}

// A byte copy of an element taken before the array grows: the element given may lie in the very array
// (v.push_back(v[0])), and growing releases the storage it is read from.
template <class T> class Bytes {
public:
    explicit Bytes(const T& element) {
        std::memcpy(static_cast<void*>(bytes_), static_cast<const void*>(&element), sizeof(T));
    }
    const T& value() const { return *std::launder(reinterpret_cast<const T*>(bytes_)); }

private:
    alignas(T) unsigned char bytes_[sizeof(T)];
};

void checkIndex(int index, int size) {
    if (index < 0 || index >= size)
        throw py::index_error("ImVector index " + std::to_string(index) + " out of range (size " +
                              std::to_string(size) + ")");
}

template <class T, Kind kind> py::object element(const ImVector<T>& vector, int index) {
    const T& value = vector.Data[index];
    if constexpr (kind == Kind::kCharacter) {
        PyObject* text = PyUnicode_DecodeUTF8(&value, 1, "strict");
        if (text == nullptr)
            throw py::error_already_set();
        return py::reinterpret_steal<py::object>(text);
    } else if constexpr (kind == Kind::kNumber) {
        return py::cast(value);
    } else if constexpr (kind == Kind::kStructure) {
        return py::cast(copiedStructure(value), py::return_value_policy::take_ownership);
    } else if constexpr (kind == Kind::kPointer) {
        return py::cast(value, py::return_value_policy::reference);
    } else {
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr)
                return py::none();
        }
        throw py::type_error("Unable to convert function return value to a Python type! The signature was\n\t(self, "
                             "i: int) -> element without a Python class");
    }
}

// The element classes are registered after the vector classes; they learn to take elements in place once they are.
std::vector<void (*)()>& elementAcceptances() {
    static std::vector<void (*)()> acceptances;
    return acceptances;
}

template <class T, Kind kind> void bindVector(py::module_& module, const char* name) {
    using Vector = ImVector<T>;
    using Ref = VectorRef<T>;
    py::class_<Ref> cls(module, name, "");
    registerVectorClass(cls, [](void* ref) -> VectorHandle* { return static_cast<Ref*>(ref); });
    if constexpr (kind == Kind::kStructure)
        elementAcceptances().push_back(&acceptPlaced<T>);
    cls.def(py::init([] {
        Ref ref;
        ref.owned = ownedVector(new Vector());
        return ref;
    }));
    cls.def(py::init([](const Vector& src) {
                auto* copy = new Vector();
                Ref ref;
                ref.owned = ownedVector(copy);
                assignVector(*copy, src);
                for (T& item : *copy)
                    ownArrays(item);
                return ref;
            }),
            py::arg("src"));
    cls.def(
        "clear", [](const Ref& ref) { ref.get().clear(); }, kPrivate);
    cls.def(
        "clear_destruct", [](const Ref& ref) { ref.get().clear_destruct(); },
        "(private API)\n\n Important: never called automatically! always explicit.");
    cls.def(
        "empty", [](const Ref& ref) { return ref.get().empty(); }, kPrivate);
    cls.def(
        "size", [](const Ref& ref) { return ref.get().size(); }, kPrivate);
    // A structure comes back in place: the vector and the index, found again on every use, so that it follows
    // the storage when the vector grows and raises once the element or the vector's owner is gone.
    cls.def(
        "__getitem__",
        [](py::object self, int i) {
            const Vector& vector = self.cast<const Ref&>().get();
            checkIndex(i, vector.Size);
            if constexpr (kind == Kind::kStructure)
                return placedStructure(Place{self, 0, i, sizeof(T)}, py::type::of<T>());
            else
                return element<T, kind>(vector, i);
        },
        py::arg("i"), kPrivate);
    if constexpr (kind == Kind::kNoClass) {
        cls.def(
            "push_back", [](const Ref&, NoElement) {}, py::arg("v"), kPrivate);
    } else if constexpr (kind == Kind::kCharacter) {
        cls.def(
            "push_back",
            [](const Ref& ref, const std::string& v) {
                if (v.size() != 1)
                    throw py::type_error("push_back() takes a str of exactly one one-byte character");
                ref.get().push_back(v[0]);
            },
            py::arg("v"), kPrivate);
    } else if constexpr (kind == Kind::kPointer) {
        cls.def(
            "push_back", [](const Ref& ref, T v) { ref.get().push_back(v); }, py::arg("v").none(false), kPrivate);
    } else {
        cls.def(
            "push_back",
            [](const Ref& ref, const T& v) {
                Vector& vector = ref.get();
                vector.push_back(Bytes<T>(v).value());
                ownArrays(vector.back());
            },
            py::arg("v"), kPrivate);
    }
    cls.def(
        "pop_back",
        [](const Ref& ref) {
            Vector& vector = ref.get();
            if (vector.Size == 0)
                throw py::index_error("pop_back() on an empty ImVector");
            vector.pop_back();
        },
        kPrivate);
    if constexpr (kind == Kind::kNoClass) {
        cls.def(
            "push_front", [](const Ref&, NoElement) {}, py::arg("v"), kPrivate);
    } else if constexpr (kind == Kind::kCharacter) {
        cls.def(
            "push_front",
            [](const Ref& ref, const std::string& v) {
                if (v.size() != 1)
                    throw py::type_error("push_front() takes a str of exactly one one-byte character");
                ref.get().push_front(v[0]);
            },
            py::arg("v"), kPrivate);
    } else if constexpr (kind == Kind::kPointer) {
        cls.def(
            "push_front", [](const Ref& ref, T v) { ref.get().push_front(v); }, py::arg("v").none(false), kPrivate);
    } else {
        cls.def(
            "push_front",
            [](const Ref& ref, const T& v) {
                Vector& vector = ref.get();
                vector.push_front(Bytes<T>(v).value());
                ownArrays(vector.front());
            },
            py::arg("v"), kPrivate);
    }
    // The elements present now; structures as copies, unlike __getitem__.
    cls.def("__iter__", [](const Ref& ref) {
        const Vector& vector = ref.get();
        py::list items;
        for (int i = 0; i < vector.Size; ++i)
            items.append(element<T, kind>(vector, i));
        return py::iter(items);
    });
    cls.def("__len__", [](const Ref& ref) { return ref.get().Size; });
}

} // namespace

void acceptPlacedElements() {
    for (void (*accept)() : elementAcceptances())
        accept();
    elementAcceptances().clear();
}

void registerVectors(py::module_& m) {
    // The library's placement-new tag: nothing takes or returns it.
    py::class_<ImNewWrapper>(m, "ImNewWrapper", "").def(py::init<>());
    registerPlaced(m);
    bindVector<int, Kind::kNumber>(m, "ImVector_int");
    bindVector<unsigned int, Kind::kNumber>(m, "ImVector_uint");
    bindVector<float, Kind::kNumber>(m, "ImVector_float");
    bindVector<char, Kind::kCharacter>(m, "ImVector_char");
    bindVector<unsigned char, Kind::kNumber>(m, "ImVector_uchar");
    bindVector<ImDrawCmd, Kind::kStructure>(m, "ImVector_ImDrawCmd");
    bindVector<ImDrawChannel, Kind::kStructure>(m, "ImVector_ImDrawChannel");
    bindVector<ImDrawVert, Kind::kStructure>(m, "ImVector_ImDrawVert");
    bindVector<ImVec4, Kind::kStructure>(m, "ImVector_ImVec4");
    bindVector<ImVec2, Kind::kStructure>(m, "ImVector_ImVec2");
    bindVector<ImDrawList*, Kind::kPointer>(m, "ImVector_ImDrawList_ptr");
    bindVector<ImFont*, Kind::kPointer>(m, "ImVector_ImFont_ptr");
    bindVector<ImFontGlyph, Kind::kStructure>(m, "ImVector_ImFontGlyph");
    bindVector<ImGuiViewport*, Kind::kPointer>(m, "ImVector_Viewport_ptr");
    bindVector<ImGuiWindow*, Kind::kNoClass>(m, "ImVector_Window_ptr");
    bindVector<ImFontConfig, Kind::kStructure>(m, "ImVector_ImFontConfig");
    bindVector<ImRect, Kind::kNoClass>(m, "ImVector_ImRect");
    bindVector<ImGuiColorMod, Kind::kNoClass>(m, "ImVector_ColorMod");
    bindVector<ImGuiGroupData, Kind::kNoClass>(m, "ImVector_GroupData");
    bindVector<ImGuiPopupData, Kind::kNoClass>(m, "ImVector_PopupData");
    bindVector<ImGuiViewportP*, Kind::kNoClass>(m, "ImVector_ViewportP_ptr");
    bindVector<ImGuiInputEvent, Kind::kNoClass>(m, "ImVector_InputEvent");
    bindVector<ImGuiWindowStackData, Kind::kNoClass>(m, "ImVector_WindowStackData");
    bindVector<ImGuiTableColumnSortSpecs, Kind::kStructure>(m, "ImVector_TableColumnSortSpecs");
    bindVector<ImGuiTableInstanceData, Kind::kNoClass>(m, "ImVector_TableInstanceData");
    bindVector<ImGuiTableTempData, Kind::kNoClass>(m, "ImVector_TableTempData");
    bindVector<ImGuiPtrOrIndex, Kind::kNoClass>(m, "ImVector_PtrOrIndex");
    bindVector<ImGuiSettingsHandler, Kind::kNoClass>(m, "ImVector_SettingsHandler");
    bindVector<ImGuiShrinkWidthItem, Kind::kNoClass>(m, "ImVector_ShrinkWidthItem");
    bindVector<ImGuiStackLevelInfo, Kind::kNoClass>(m, "ImVector_StackLevelInfo");
    bindVector<ImGuiTabItem, Kind::kNoClass>(m, "ImVector_TabItem");
    bindVector<ImGuiKeyRoutingData, Kind::kNoClass>(m, "ImVector_KeyRoutingData");
    bindVector<ImGuiListClipperData, Kind::kNoClass>(m, "ImVector_ListClipperData");
    bindVector<ImGuiListClipperRange, Kind::kNoClass>(m, "ImVector_ListClipperRange");
    bindVector<ImGuiOldColumnData, Kind::kNoClass>(m, "ImVector_OldColumnData");
    bindVector<ImGuiOldColumns, Kind::kNoClass>(m, "ImVector_OldColumns");
    bindVector<ImGuiStyleMod, Kind::kNoClass>(m, "ImVector_StyleMod");
    bindVector<ImDrawIdx, Kind::kNumber>(m, "ImVector_ImDrawIdx");
}

} // namespace Quorvel::ImGuiModule
