// Drags, sliders and number fields. A value the library edits through a pointer goes in as a value and comes back
// after the library's result; fixed arrays come back as lists. The scalar forms take the data type and capsules of
// the caller's own memory, which the library edits in place. Formats and option bits are checked first (see
// checkFormat), since the library formats with printf and asserts on unknown bits.
#include "python/imgui/imgui_binding.h"

#include <string>

namespace Quorvel::ImGuiModule {

namespace {

using OptionalText = std::optional<std::string>;
using OptionalHandle = std::optional<Handle>;

const char* textOrNull(const OptionalText& text) {
    return text ? text->c_str() : nullptr;
}
void* pointerOrNull(const OptionalHandle& handle) {
    return handle ? handle->pointer : nullptr;
}

void checkDrag(const char* function, const std::string& format, ImGuiDataType type, int flags) {
    requireFrame(function);
    checkFormat(function, format, type);
    checkSliderFlags(function, flags);
}

void checkInput(const char* function, const std::string& format, ImGuiDataType type, int flags) {
    requireFrame(function);
    checkFormat(function, format, type);
    checkInputFlags(function, flags, true);
}

void checkComponents(const char* function, int components) {
    if (components < 1)
        throw py::value_error(std::string(function) + "() components must be at least 1");
}

template <class T, int N, class Call> auto edited(Fixed<T, N> v, Call call) {
    const bool changed = call(v.values);
    return std::make_tuple(changed, toList(v));
}

template <int N> void defDragFloatN(py::module_& m, const char* name) {
    m.def(
        name,
        [name](const std::string& label, Fixed<float, N> v, float v_speed, float v_min, float v_max,
               const std::string& format, ImGuiSliderFlags flags) {
            checkDrag(name, format, ImGuiDataType_Float, flags);
            return edited(v, [&](float* values) {
                return ImGui::DragScalarN(checkedLabel(label), ImGuiDataType_Float, values, N, v_speed, &v_min, &v_max,
                                          format.c_str(), flags);
            });
        },
        py::arg("label"), py::arg("v"), py::arg("v_speed") = 1.0f, py::arg("v_min") = 0.0f, py::arg("v_max") = 0.0f,
        py::arg("format") = "%.3f", py::arg("flags") = 0);
}

template <int N> void defDragIntN(py::module_& m, const char* name) {
    m.def(
        name,
        [name](const std::string& label, Fixed<int, N> v, float v_speed, int v_min, int v_max,
               const std::string& format, ImGuiSliderFlags flags) {
            checkDrag(name, format, ImGuiDataType_S32, flags);
            return edited(v, [&](int* values) {
                return ImGui::DragScalarN(checkedLabel(label), ImGuiDataType_S32, values, N, v_speed, &v_min, &v_max,
                                          format.c_str(), flags);
            });
        },
        py::arg("label"), py::arg("v"), py::arg("v_speed") = 1.0f, py::arg("v_min") = 0, py::arg("v_max") = 0,
        py::arg("format") = "%d", py::arg("flags") = 0);
}

template <int N> void defSliderFloatN(py::module_& m, const char* name) {
    m.def(
        name,
        [name](const std::string& label, Fixed<float, N> v, float v_min, float v_max, const std::string& format,
               ImGuiSliderFlags flags) {
            checkDrag(name, format, ImGuiDataType_Float, flags);
            return edited(v, [&](float* values) {
                return ImGui::SliderScalarN(checkedLabel(label), ImGuiDataType_Float, values, N, &v_min, &v_max,
                                            format.c_str(), flags);
            });
        },
        py::arg("label"), py::arg("v"), py::arg("v_min"), py::arg("v_max"), py::arg("format") = "%.3f",
        py::arg("flags") = 0);
}

template <int N> void defSliderIntN(py::module_& m, const char* name) {
    m.def(
        name,
        [name](const std::string& label, Fixed<int, N> v, int v_min, int v_max, const std::string& format,
               ImGuiSliderFlags flags) {
            checkDrag(name, format, ImGuiDataType_S32, flags);
            return edited(v, [&](int* values) {
                return ImGui::SliderScalarN(checkedLabel(label), ImGuiDataType_S32, values, N, &v_min, &v_max,
                                            format.c_str(), flags);
            });
        },
        py::arg("label"), py::arg("v"), py::arg("v_min"), py::arg("v_max"), py::arg("format") = "%d",
        py::arg("flags") = 0);
}

template <int N> void defInputFloatN(py::module_& m, const char* name) {
    m.def(
        name,
        [name](const std::string& label, Fixed<float, N> v, const std::string& format, ImGuiInputTextFlags flags) {
            checkInput(name, format, ImGuiDataType_Float, flags);
            return edited(v, [&](float* values) {
                return ImGui::InputScalarN(checkedLabel(label), ImGuiDataType_Float, values, N, nullptr, nullptr,
                                           format.c_str(), flags);
            });
        },
        py::arg("label"), py::arg("v"), py::arg("format") = "%.3f", py::arg("flags") = 0);
}

template <int N> void defInputIntN(py::module_& m, const char* name) {
    m.def(
        name,
        [name](const std::string& label, Fixed<int, N> v, ImGuiInputTextFlags flags) {
            checkInput(name, "%d", ImGuiDataType_S32, flags);
            return edited(v, [&](int* values) {
                return ImGui::InputScalarN(checkedLabel(label), ImGuiDataType_S32, values, N, nullptr, nullptr, "%d", flags);
            });
        },
        py::arg("label"), py::arg("v"), py::arg("flags") = 0);
}

// The scalar forms: a null format is the library's default for the type.
void checkScalar(const char* function, int data_type, const OptionalText& format, int components) {
    requireFrame(function);
    checkDataType(function, data_type);
    if (format)
        checkFormat(function, *format, data_type);
    checkComponents(function, components);
}

} // namespace

void registerNumberFunctions(py::module_& m) {
    m.def(
        "DragFloat",
        [](const std::string& label, float v, float v_speed, float v_min, float v_max, const std::string& format,
           ImGuiSliderFlags flags) {
            checkDrag("DragFloat", format, ImGuiDataType_Float, flags);
            const bool changed = ImGui::DragFloat(checkedLabel(label), &v, v_speed, v_min, v_max, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("v"), py::arg("v_speed") = 1.0f, py::arg("v_min") = 0.0f, py::arg("v_max") = 0.0f,
        py::arg("format") = "%.3f", py::arg("flags") = 0,
        "If v_min >= v_max we have no bound");
    defDragFloatN<2>(m, "DragFloat2");
    defDragFloatN<3>(m, "DragFloat3");
    defDragFloatN<4>(m, "DragFloat4");
    m.def(
        "DragFloatRange2",
        [](const std::string& label, float v_current_min, float v_current_max, float v_speed, float v_min,
           float v_max, const std::string& format, const OptionalText& format_max, ImGuiSliderFlags flags) {
            checkDrag("DragFloatRange2", format, ImGuiDataType_Float, flags);
            if (format_max)
                checkFormat("DragFloatRange2", *format_max, ImGuiDataType_Float);
            const bool changed = ImGui::DragFloatRange2(checkedLabel(label), &v_current_min, &v_current_max, v_speed,
                                                        v_min, v_max, format.c_str(), textOrNull(format_max), flags);
            return std::make_tuple(changed, v_current_min, v_current_max);
        },
        py::arg("label"), py::arg("v_current_min"), py::arg("v_current_max"), py::arg("v_speed") = 1.0f,
        py::arg("v_min") = 0.0f, py::arg("v_max") = 0.0f, py::arg("format") = "%.3f",
        py::arg("format_max") = py::none(), py::arg("flags") = 0);
    m.def(
        "DragInt",
        [](const std::string& label, int v, float v_speed, int v_min, int v_max, const std::string& format,
           ImGuiSliderFlags flags) {
            checkDrag("DragInt", format, ImGuiDataType_S32, flags);
            const bool changed = ImGui::DragInt(checkedLabel(label), &v, v_speed, v_min, v_max, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("v"), py::arg("v_speed") = 1.0f, py::arg("v_min") = 0, py::arg("v_max") = 0,
        py::arg("format") = "%d", py::arg("flags") = 0, "If v_min >= v_max we have no bound");
    defDragIntN<2>(m, "DragInt2");
    defDragIntN<3>(m, "DragInt3");
    defDragIntN<4>(m, "DragInt4");
    m.def(
        "DragIntRange2",
        [](const std::string& label, int v_current_min, int v_current_max, float v_speed, int v_min, int v_max,
           const std::string& format, const OptionalText& format_max, ImGuiSliderFlags flags) {
            checkDrag("DragIntRange2", format, ImGuiDataType_S32, flags);
            if (format_max)
                checkFormat("DragIntRange2", *format_max, ImGuiDataType_S32);
            const bool changed = ImGui::DragIntRange2(checkedLabel(label), &v_current_min, &v_current_max, v_speed, v_min,
                                                      v_max, format.c_str(), textOrNull(format_max), flags);
            return std::make_tuple(changed, v_current_min, v_current_max);
        },
        py::arg("label"), py::arg("v_current_min"), py::arg("v_current_max"), py::arg("v_speed") = 1.0f,
        py::arg("v_min") = 0, py::arg("v_max") = 0, py::arg("format") = "%d", py::arg("format_max") = py::none(),
        py::arg("flags") = 0);
    m.def(
        "DragScalar",
        [](const std::string& label, int data_type, Handle p_data, float v_speed, const OptionalHandle& p_min,
           const OptionalHandle& p_max, const OptionalText& format, ImGuiSliderFlags flags) {
            checkScalar("DragScalar", data_type, format, 1);
            checkSliderFlags("DragScalar", flags);
            return ImGui::DragScalar(checkedLabel(label), data_type, p_data.pointer, v_speed, pointerOrNull(p_min),
                                     pointerOrNull(p_max), textOrNull(format), flags);
        },
        py::arg("label"), py::arg("data_type"), py::arg("p_data"), py::arg("v_speed") = 1.0f,
        py::arg("p_min") = py::none(), py::arg("p_max") = py::none(), py::arg("format") = py::none(),
        py::arg("flags") = 0);
    m.def(
        "DragScalarN",
        [](const std::string& label, int data_type, Handle p_data, int components, float v_speed,
           const OptionalHandle& p_min, const OptionalHandle& p_max, const OptionalText& format,
           ImGuiSliderFlags flags) {
            checkScalar("DragScalarN", data_type, format, components);
            checkSliderFlags("DragScalarN", flags);
            return ImGui::DragScalarN(checkedLabel(label), data_type, p_data.pointer, components, v_speed,
                                      pointerOrNull(p_min), pointerOrNull(p_max), textOrNull(format), flags);
        },
        py::arg("label"), py::arg("data_type"), py::arg("p_data"), py::arg("components"), py::arg("v_speed") = 1.0f,
        py::arg("p_min") = py::none(), py::arg("p_max") = py::none(), py::arg("format") = py::none(),
        py::arg("flags") = 0);

    m.def(
        "SliderFloat",
        [](const std::string& label, float v, float v_min, float v_max, const std::string& format,
           ImGuiSliderFlags flags) {
            checkDrag("SliderFloat", format, ImGuiDataType_Float, flags);
            const bool changed = ImGui::SliderFloat(checkedLabel(label), &v, v_min, v_max, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("v"), py::arg("v_min"), py::arg("v_max"), py::arg("format") = "%.3f",
        py::arg("flags") = 0,
        "adjust format to decorate the value with a prefix or a suffix for in-slider labels or unit display.");
    defSliderFloatN<2>(m, "SliderFloat2");
    defSliderFloatN<3>(m, "SliderFloat3");
    defSliderFloatN<4>(m, "SliderFloat4");
    m.def(
        "SliderAngle",
        [](const std::string& label, float v_rad, float v_degrees_min, float v_degrees_max,
           const std::string& format, ImGuiSliderFlags flags) {
            checkDrag("SliderAngle", format, ImGuiDataType_Float, flags);
            const bool changed =
                ImGui::SliderAngle(checkedLabel(label), &v_rad, v_degrees_min, v_degrees_max, format.c_str(), flags);
            return std::make_tuple(changed, v_rad);
        },
        py::arg("label"), py::arg("v_rad"), py::arg("v_degrees_min") = -360.0f, py::arg("v_degrees_max") = 360.0f,
        py::arg("format") = "%.0f deg", py::arg("flags") = 0);
    m.def(
        "SliderInt",
        [](const std::string& label, int v, int v_min, int v_max, const std::string& format, ImGuiSliderFlags flags) {
            checkDrag("SliderInt", format, ImGuiDataType_S32, flags);
            const bool changed = ImGui::SliderInt(checkedLabel(label), &v, v_min, v_max, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("v"), py::arg("v_min"), py::arg("v_max"), py::arg("format") = "%d",
        py::arg("flags") = 0);
    defSliderIntN<2>(m, "SliderInt2");
    defSliderIntN<3>(m, "SliderInt3");
    defSliderIntN<4>(m, "SliderInt4");
    m.def(
        "SliderScalar",
        [](const std::string& label, int data_type, Handle p_data, Handle p_min, Handle p_max,
           const OptionalText& format, ImGuiSliderFlags flags) {
            checkScalar("SliderScalar", data_type, format, 1);
            checkSliderFlags("SliderScalar", flags);
            return ImGui::SliderScalar(checkedLabel(label), data_type, p_data.pointer, p_min.pointer, p_max.pointer,
                                       textOrNull(format), flags);
        },
        py::arg("label"), py::arg("data_type"), py::arg("p_data"), py::arg("p_min"), py::arg("p_max"),
        py::arg("format") = py::none(), py::arg("flags") = 0);
    m.def(
        "SliderScalarN",
        [](const std::string& label, int data_type, Handle p_data, int components, Handle p_min, Handle p_max,
           const OptionalText& format, ImGuiSliderFlags flags) {
            checkScalar("SliderScalarN", data_type, format, components);
            checkSliderFlags("SliderScalarN", flags);
            return ImGui::SliderScalarN(checkedLabel(label), data_type, p_data.pointer, components, p_min.pointer,
                                        p_max.pointer, textOrNull(format), flags);
        },
        py::arg("label"), py::arg("data_type"), py::arg("p_data"), py::arg("components"), py::arg("p_min"),
        py::arg("p_max"), py::arg("format") = py::none(), py::arg("flags") = 0);
    m.def(
        "VSliderFloat",
        [](const std::string& label, const ImVec2& size, float v, float v_min, float v_max,
           const std::string& format, ImGuiSliderFlags flags) {
            checkDrag("VSliderFloat", format, ImGuiDataType_Float, flags);
            const bool changed = ImGui::VSliderFloat(checkedLabel(label), size, &v, v_min, v_max, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("size"), py::arg("v"), py::arg("v_min"), py::arg("v_max"),
        py::arg("format") = "%.3f", py::arg("flags") = 0);
    m.def(
        "VSliderInt",
        [](const std::string& label, const ImVec2& size, int v, int v_min, int v_max, const std::string& format,
           ImGuiSliderFlags flags) {
            checkDrag("VSliderInt", format, ImGuiDataType_S32, flags);
            const bool changed = ImGui::VSliderInt(checkedLabel(label), size, &v, v_min, v_max, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("size"), py::arg("v"), py::arg("v_min"), py::arg("v_max"), py::arg("format") = "%d",
        py::arg("flags") = 0);
    m.def(
        "VSliderScalar",
        [](const std::string& label, const ImVec2& size, int data_type, Handle p_data, Handle p_min, Handle p_max,
           const OptionalText& format, ImGuiSliderFlags flags) {
            checkScalar("VSliderScalar", data_type, format, 1);
            checkSliderFlags("VSliderScalar", flags);
            return ImGui::VSliderScalar(checkedLabel(label), size, data_type, p_data.pointer, p_min.pointer, p_max.pointer,
                                        textOrNull(format), flags);
        },
        py::arg("label"), py::arg("size"), py::arg("data_type"), py::arg("p_data"), py::arg("p_min"),
        py::arg("p_max"), py::arg("format") = py::none(), py::arg("flags") = 0);

    m.def(
        "InputFloat",
        [](const std::string& label, float v, float step, float step_fast, const std::string& format,
           ImGuiInputTextFlags flags) {
            checkInput("InputFloat", format, ImGuiDataType_Float, flags);
            const bool changed = ImGui::InputFloat(checkedLabel(label), &v, step, step_fast, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("v"), py::arg("step") = 0.0f, py::arg("step_fast") = 0.0f,
        py::arg("format") = "%.3f", py::arg("flags") = 0);
    defInputFloatN<2>(m, "InputFloat2");
    defInputFloatN<3>(m, "InputFloat3");
    defInputFloatN<4>(m, "InputFloat4");
    m.def(
        "InputInt",
        [](const std::string& label, int v, int step, int step_fast, ImGuiInputTextFlags flags) {
            checkInput("InputInt", "%d", ImGuiDataType_S32, flags);
            const bool changed = ImGui::InputInt(checkedLabel(label), &v, step, step_fast, flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("v"), py::arg("step") = 1, py::arg("step_fast") = 100, py::arg("flags") = 0);
    defInputIntN<2>(m, "InputInt2");
    defInputIntN<3>(m, "InputInt3");
    defInputIntN<4>(m, "InputInt4");
    m.def(
        "InputDouble",
        [](const std::string& label, double v, double step, double step_fast, const std::string& format,
           ImGuiInputTextFlags flags) {
            checkInput("InputDouble", format, ImGuiDataType_Double, flags);
            const bool changed = ImGui::InputDouble(checkedLabel(label), &v, step, step_fast, format.c_str(), flags);
            return std::make_tuple(changed, v);
        },
        py::arg("label"), py::arg("v"), py::arg("step") = 0.0, py::arg("step_fast") = 0.0,
        py::arg("format") = "%.6f", py::arg("flags") = 0);
    m.def(
        "InputScalar",
        [](const std::string& label, int data_type, Handle p_data, const OptionalHandle& p_step,
           const OptionalHandle& p_step_fast, const OptionalText& format, ImGuiInputTextFlags flags) {
            checkScalar("InputScalar", data_type, format, 1);
            checkInputFlags("InputScalar", flags, true);
            return ImGui::InputScalar(checkedLabel(label), data_type, p_data.pointer, pointerOrNull(p_step),
                                      pointerOrNull(p_step_fast), textOrNull(format), flags);
        },
        py::arg("label"), py::arg("data_type"), py::arg("p_data"), py::arg("p_step") = py::none(),
        py::arg("p_step_fast") = py::none(), py::arg("format") = py::none(), py::arg("flags") = 0);
    m.def(
        "InputScalarN",
        [](const std::string& label, int data_type, Handle p_data, int components, const OptionalHandle& p_step,
           const OptionalHandle& p_step_fast, const OptionalText& format, ImGuiInputTextFlags flags) {
            checkScalar("InputScalarN", data_type, format, components);
            checkInputFlags("InputScalarN", flags, true);
            return ImGui::InputScalarN(checkedLabel(label), data_type, p_data.pointer, components, pointerOrNull(p_step),
                                       pointerOrNull(p_step_fast), textOrNull(format), flags);
        },
        py::arg("label"), py::arg("data_type"), py::arg("p_data"), py::arg("components"),
        py::arg("p_step") = py::none(), py::arg("p_step_fast") = py::none(), py::arg("format") = py::none(),
        py::arg("flags") = 0);
}

} // namespace Quorvel::ImGuiModule
