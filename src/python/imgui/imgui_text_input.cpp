// Text fields over Python strings: the text goes in, and the library's result comes back with the text after the
// call. The library edits a local string that grows as it asks (its standard-string helpers). Those helpers ask for
// the resize callback themselves and assert when it is asked for again, so the bit is taken out of the flags.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_stdlib.h>

#include <string>

namespace Quorvel::ImGuiModule {

namespace {

// A text argument: only a str (not bytes), as its UTF-8 bytes with any NUL characters kept.
struct Text {
    std::string bytes;
};

} // namespace

} // namespace Quorvel::ImGuiModule

namespace pybind11::detail {

template <> struct type_caster<Quorvel::ImGuiModule::Text> {
    PYBIND11_TYPE_CASTER(Quorvel::ImGuiModule::Text, const_name("str"));
    bool load(handle src, bool) {
        if (!PyUnicode_Check(src.ptr()))
            return false;
        Py_ssize_t size = 0;
        const char* data = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
        if (data == nullptr) {
            PyErr_Clear();
            return false;
        }
        value.bytes.assign(data, static_cast<std::size_t>(size));
        return true;
    }
    static handle cast(const Quorvel::ImGuiModule::Text& text, return_value_policy, handle) {
        return PyUnicode_DecodeUTF8(text.bytes.data(), static_cast<Py_ssize_t>(text.bytes.size()), "replace");
    }
};

} // namespace pybind11::detail

namespace Quorvel::ImGuiModule {

void registerTextInputFunctions(py::module_& m) {
    m.def("InputText",
          inFrame("InputText",
                  [](const Text& label, Text str, ImGuiInputTextFlags flags) {
                      checkInputFlags("InputText", flags, false);
                      flags &= ~ImGuiInputTextFlags_CallbackResize;
                      const bool changed = ImGui::InputText(checkedLabel(label.bytes), &str.bytes, flags);
                      return std::make_tuple(changed, str);
                  }),
          py::arg("label"), py::arg("str"), py::arg("flags") = 0);
    m.def("InputTextMultiline",
          inFrame("InputTextMultiline",
                  [](const Text& label, Text str, const ImVec2& size, ImGuiInputTextFlags flags) {
                      checkInputFlags("InputTextMultiline", flags, false);
                      flags &= ~ImGuiInputTextFlags_CallbackResize;
                      if ((flags & ImGuiInputTextFlags_CallbackHistory) != 0)
                          throw py::value_error("InputTextMultiline() flags cannot ask for CallbackHistory");
                      const bool changed = ImGui::InputTextMultiline(checkedLabel(label.bytes), &str.bytes, size, flags);
                      return std::make_tuple(changed, str);
                  }),
          py::arg("label"), py::arg("str"), py::arg("size") = ImVec2(0, 0), py::arg("flags") = 0);
    m.def("InputTextWithHint",
          inFrame("InputTextWithHint",
                  [](const Text& label, const Text& hint, Text str, ImGuiInputTextFlags flags) {
                      checkInputFlags("InputTextWithHint", flags, false);
                      flags &= ~ImGuiInputTextFlags_CallbackResize;
                      const bool changed =
                          ImGui::InputTextWithHint(checkedLabel(label.bytes), hint.bytes.c_str(), &str.bytes, flags);
                      return std::make_tuple(changed, str);
                  }),
          py::arg("label"), py::arg("hint"), py::arg("str"), py::arg("flags") = 0);
}

} // namespace Quorvel::ImGuiModule
