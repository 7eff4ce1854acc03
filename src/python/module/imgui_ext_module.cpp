// quorvelc.imgui_ext: the interface extensions for scripts. Draw lists cross as the GUI module's checked references.
// A list made here belongs to its Python object until it is submitted: dropped unsubmitted, it is freed with the
// object, and once submitted the object refuses every further use, since the pending queue frees the list at the end
// of the frame. Draw lists, vectors and colours never accept None. The classes of the draw list and the 2D vector
// are the GUI module's, so these functions convert them only once that module is imported.
#include "python/imgui/imgui_references.h"
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/quorvelc_module.h"

#include "ui/imgui_ext.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

namespace py = pybind11;

namespace Quorvel::PythonModule {
namespace {
// The reference a draw list's Python object holds, so that submitting can retire the object itself.
struct HeldDrawList {
    ImGuiModule::DrawListRef* ref{nullptr};
};
// A new list's Python object, handed out as made.
struct MadeDrawList {
    pybind11::object object;
};
} // namespace
} // namespace Quorvel::PythonModule

namespace pybind11::detail {

// Named as the GUI module's class whether or not that module is imported yet; None is never a draw list.
template <> struct type_caster<Quorvel::PythonModule::HeldDrawList> {
    PYBIND11_TYPE_CASTER(Quorvel::PythonModule::HeldDrawList, const_name("ImDrawList"));
    bool load(handle src, bool convert) {
        if (src.is_none())
            return false;
        type_caster_base<Quorvel::ImGuiModule::DrawListRef> inner;
        if (!inner.load(src, convert))
            return false;
        value.ref = static_cast<Quorvel::ImGuiModule::DrawListRef*>(inner.value);
        return value.ref != nullptr;
    }
    static handle cast(const Quorvel::PythonModule::HeldDrawList&, return_value_policy, handle) {
        return none().release();
    }
};

template <> struct type_caster<Quorvel::PythonModule::MadeDrawList> {
    PYBIND11_TYPE_CASTER(Quorvel::PythonModule::MadeDrawList, const_name("ImDrawList"));
    bool load(handle, bool) { return false; }
    static handle cast(Quorvel::PythonModule::MadeDrawList made, return_value_policy, handle) {
        return made.object.release();
    }
};

} // namespace pybind11::detail

namespace Quorvel::PythonModule {

namespace {

// Lists made by CreateDrawList that no one has submitted yet, each with the number it was made under.
std::unordered_map<const ImDrawList*, std::uint64_t>& unsubmittedLists() {
    static auto* lists = new std::unordered_map<const ImDrawList*, std::uint64_t>;
    return *lists;
}

// A number no list is ever made under, so that a submitted object's reference never finds its list again.
constexpr std::uint64_t kSubmitted = std::numeric_limits<std::uint64_t>::max();

template <class T> T& given(T* value, const char* what) {
    if (value == nullptr)
        throw py::type_error(std::string(what) + " must not be None");
    return *value;
}

ImDrawList& givenList(HeldDrawList list) {
    return ImGuiModule::liveDrawList(*list.ref);
}

ImGuiContext& guiContext(const char* function) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        throw std::runtime_error(std::string(function) + "(): there is no GUI context");
    return *context;
}

MadeDrawList createDrawList() {
    ImDrawList* list = ImGuiExt::CreateDrawList();
    const std::uint64_t serial = ImGuiExt::DrawListSerial(list);
    py::object made = py::cast(list, py::return_value_policy::reference);
    unsubmittedLists()[list] = serial;
    // The weak reference keeps itself until its callback has run.
    py::cpp_function release([list, serial](py::handle weak) {
        const auto found = unsubmittedLists().find(list);
        if (found != unsubmittedLists().end() && found->second == serial) {
            unsubmittedLists().erase(found);
            ImGuiExt::DestroyDrawList(list);
        }
        weak.dec_ref();
    });
    py::weakref(made, release).release();
    return {made};
}

QvDrawListEffect effectOf(py::handle item) {
    if (py::isinstance<QvGlowParams>(item))
        return item.cast<QvGlowParams>();
    if (py::isinstance<QvGaussianBlurParams>(item))
        return item.cast<QvGaussianBlurParams>();
    if (py::isinstance<QvColoriseParams>(item))
        return item.cast<QvColoriseParams>();
    if (py::isinstance<QvDropShadowParams>(item))
        return item.cast<QvDropShadowParams>();
    if (py::isinstance<QvOpacityParams>(item))
        return item.cast<QvOpacityParams>();
    throw py::type_error("Unsupported draw list effect type");
}

void submitDrawList(HeldDrawList held, const py::object& effects) {
    ImDrawList& list = givenList(held);
    QvDrawListEffects queued;
    if (!effects.is_none())
        for (py::handle item : py::iter(effects))
            queued.push_back(effectOf(item));
    unsubmittedLists().erase(&list);
    held.ref->serial = kSubmitted;
    ImGuiExt::SubmitDrawList(&list, std::move(queued));
}

void moveInputTextCursorToEnd(std::uint32_t id) {
    if (ImGui::GetCurrentContext() == nullptr || id == 0)
        return;
    if (ImGuiInputTextState* state = ImGui::GetInputTextState(id)) {
        state->Stb.cursor = state->Stb.select_start = state->Stb.select_end = state->CurLenW;
        state->Stb.has_preferred_x = 0;
    }
}

template <class Record> py::class_<Record> paramsClass(py::module_& m, const char* name) {
    py::class_<Record> cls(m, name);
    declareReach(cls, Reach::kNothing);
    cls.def(py::init<>());
    return cls;
}

void effectClasses(py::module_& m) {
    paramsClass<QvGlowParams>(m, "GlowParams")
        .def_readwrite("radius", &QvGlowParams::radius)
        .def_readwrite("intensity", &QvGlowParams::intensity)
        .def_readwrite("spread", &QvGlowParams::spread)
        .def_readwrite("samples", &QvGlowParams::samples);
    paramsClass<QvGaussianBlurParams>(m, "GaussianBlurParams")
        .def_readwrite("radius", &QvGaussianBlurParams::radius)
        .def_readwrite("samples", &QvGaussianBlurParams::samples);
    paramsClass<QvColoriseParams>(m, "ColoriseParams")
        .def_readwrite("hue", &QvColoriseParams::hue)
        .def_readwrite("lightness", &QvColoriseParams::lightness)
        .def_readwrite("saturation", &QvColoriseParams::saturation);
    paramsClass<QvDropShadowParams>(m, "DropShadowParams")
        .def_readwrite("color", &QvDropShadowParams::color)
        .def_readwrite("offset", &QvDropShadowParams::offset)
        .def_readwrite("radius", &QvDropShadowParams::radius)
        .def_readwrite("samples", &QvDropShadowParams::samples)
        .def_readwrite("spread", &QvDropShadowParams::spread);
    paramsClass<QvOpacityParams>(m, "OpacityParams").def_readwrite("opacity", &QvOpacityParams::opacity);
}

void focusHelpers(py::module_& m) {
    bindFunction(
        m, "ActivateItemByID",
        [](std::uint32_t id) {
            guiContext("ActivateItemByID");
            ImGui::ActivateItem(id);
        },
        py::arg("id"));
    bindFunction(
        m, "SetNavActivateID", [](std::uint32_t id) { guiContext("SetNavActivateID").NavActivateId = id; },
        py::arg("id"));
    bindFunction(m, "MoveInputTextCursorToEnd", &moveInputTextCursorToEnd, py::arg("id"));
}

void drawLists(py::module_& m) {
    bindFunction(m, "CreateDrawList", &createDrawList);
    bindFunction(m, "SubmitDrawList", &submitDrawList, py::arg("drawList"), py::arg("effects") = py::list());
    bindFunction(
        m, "Translate",
        [](HeldDrawList list, const ImVec2* offset) { ImGuiExt::Translate(&givenList(list), given(offset, "offset")); },
        py::arg("drawList"), py::arg("offset"));
    bindFunction(
        m, "Rotate",
        [](HeldDrawList list, const ImVec2* pivot, float angle) {
            ImGuiExt::Rotate(&givenList(list), given(pivot, "pivot"), angle);
        },
        py::arg("drawList"), py::arg("pivot"), py::arg("angleRad"));
    bindFunction(
        m, "Scale",
        [](HeldDrawList list, const ImVec2* pivot, const ImVec2* scale) {
            ImGuiExt::Scale(&givenList(list), given(pivot, "pivot"), given(scale, "scale"));
        },
        py::arg("drawList"), py::arg("pivot"), py::arg("scale"));
    bindFunction(
        m, "PerspectiveYRotation",
        [](HeldDrawList list, const ImVec2* center, float angle, float perspective) {
            ImGuiExt::PerspectiveYRotation(&givenList(list), given(center, "center"), angle, perspective);
        },
        py::arg("drawList"), py::arg("center"), py::arg("angleRad"), py::arg("perspective") = 800.0f);
    bindFunction(
        m, "PerspectiveXRotation",
        [](HeldDrawList list, const ImVec2* center, float angle, float perspective) {
            ImGuiExt::PerspectiveXRotation(&givenList(list), given(center, "center"), angle, perspective);
        },
        py::arg("drawList"), py::arg("center"), py::arg("angleRad"), py::arg("perspective") = 800.0f);
}

void widgets(py::module_& m) {
    bindFunction(
        m, "InputTextWithHint",
        [](HeldDrawList list, const std::string& label, const std::string& hint, std::string text, int flags) {
            ImDrawList& into = givenList(list);
            const bool edited = ImGuiExt::InputTextWithHint(&into, label.c_str(), hint.c_str(), &text, flags);
            return py::make_tuple(edited, text);
        },
        py::arg("drawList"), py::arg("label"), py::arg("hint"), py::arg("str"), py::arg("flags") = 0);
    bindFunction(
        m, "ColorPicker3",
        [](HeldDrawList list, const std::string& label, const QvColor* color, int flags) {
            ImDrawList& into = givenList(list);
            const auto [changed, result] = ImGuiExt::ColorPicker3(&into, label.c_str(), given(color, "color"), flags);
            return py::make_tuple(changed, result);
        },
        "Wrapper around native color picker", py::arg("drawlist"), py::arg("label"), py::arg("color"),
        py::arg("flags"));
}

} // namespace

void initImGuiExt(py::module_& module) {
    py::module_ m = defineSubmodule(module, "imgui_ext", "ImGui extension module");
    effectClasses(m);
    focusHelpers(m);
    drawLists(m);
    widgets(m);
}

} // namespace Quorvel::PythonModule
