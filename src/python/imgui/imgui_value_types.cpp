// ImVec2, ImVec4 and ImColor: the library's value structures, with the module's additions (copy constructor, text
// form, component-wise arithmetic, length). Arithmetic is single precision and follows IEEE rules.
#include "python/imgui/imgui_binding.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

constexpr const char* kPrivate = "(private API)";

float component(const ImVec2& v, std::uint64_t index) {
    // Past the second component is outside the vector; IndexError also ends Python's fallback iteration.
    if (index > 1)
        throw py::index_error("ImVec2 index out of range");
    return index == 0 ? v.x : v.y;
}

} // namespace

void registerValueTypes(py::module_& module) {
    py::class_<ImVec2> vec2(module, "ImVec2", "");
    vec2.def(py::init<>());
    vec2.def(py::init<float, float>(), py::arg("_x"), py::arg("_y"));
    vec2.def_readwrite("x", &ImVec2::x, "");
    vec2.def_readwrite("y", &ImVec2::y, "");
    vec2.def("__getitem__", &component, py::arg("idx"),
             "(private API)\n\n We very rarely use this [] operator, so the assert overhead is fine.");
    vec2.def("__getitem__", &component, py::arg("idx"), kPrivate);

    py::class_<ImVec4>(module, "ImVec4",
                       "ImVec4: 4D vector used to store clipping rectangles, colors etc. [Compile-time configurable "
                       "type]")
        .def(py::init<>())
        .def(py::init<float, float, float, float>(), py::arg("_x"), py::arg("_y"), py::arg("_z"), py::arg("_w"))
        .def_readwrite("x", &ImVec4::x, "")
        .def_readwrite("y", &ImVec4::y, "")
        .def_readwrite("z", &ImVec4::z, "")
        .def_readwrite("w", &ImVec4::w, "");

    py::class_<ImColor>(module, "ImColor",
                        "Helpers macros to generate 32-bit encoded colors\n"
                        "User can declare their own format by #defining the 5 _SHIFT/_MASK macros in their imconfig "
                        "file.\nHelper: ImColor() implicitly converts colors to either ImU32 (packed 4x1 byte) or "
                        "ImVec4 (4x1 float)\nPrefer using IM_COL32() macros if you want a guaranteed compile-time "
                        "ImU32 for usage with ImDrawList API.")
        .def_readwrite("Value", &ImColor::Value, "")
        .def(py::init<>())
        .def(py::init<float, float, float, float>(), py::arg("r"), py::arg("g"), py::arg("b"), py::arg("a") = 1.0f)
        .def(py::init<const ImVec4&>(), py::arg("col"))
        .def(py::init<int, int, int, int>(), py::arg("r"), py::arg("g"), py::arg("b"), py::arg("a") = 255)
        .def(py::init<ImU32>(), py::arg("rgba"))
        .def("SetHSV", &ImColor::SetHSV, py::arg("h"), py::arg("s"), py::arg("v"), py::arg("a") = 1.0f, kPrivate)
        .def_static("HSV", &ImColor::HSV, py::arg("h"), py::arg("s"), py::arg("v"), py::arg("a") = 1.0f, kPrivate);
}

void registerValueTypeAdditions(py::module_& module) {
    auto vec2 = py::reinterpret_borrow<py::class_<ImVec2>>(module.attr("ImVec2"));
    vec2.def(py::init([](const ImVec2& v) { return ImVec2(v.x, v.y); }));
    vec2.def(
        "__repr__",
        [](const ImVec2& v) {
            // %f of a single-precision value never needs more than 48 characters.
            char text[128];
            std::snprintf(text, sizeof text, "ImVec2(%f, %f)", static_cast<double>(v.x), static_cast<double>(v.y));
            return std::string(text);
        },
        "String representation of the ImVec2");
    vec2.def(
        "__add__", [](const ImVec2& a, const ImVec2& b) { return ImVec2(a.x + b.x, a.y + b.y); }, "Add an ImVec2");
    vec2.def(
        "__add__", [](const ImVec2& a, float f) { return ImVec2(a.x + f, a.y + f); }, "Add a float");
    vec2.def(
        "__sub__", [](const ImVec2& a, float f) { return ImVec2(a.x - f, a.y - f); }, "Subtract a float");
    vec2.def("__sub__", [](const ImVec2& a, const ImVec2& b) { return ImVec2(a.x - b.x, a.y - b.y); });
    vec2.def(
        "__mul__", [](const ImVec2& a, float f) { return ImVec2(a.x * f, a.y * f); }, "Multiply an ImVec2");
    vec2.def(
        "__truediv__", [](const ImVec2& a, const ImVec2& b) { return ImVec2(a.x / b.x, a.y / b.y); },
        "Divide an ImVec2");
    vec2.def(
        "__truediv__", [](const ImVec2& a, float f) { return ImVec2(a.x / f, a.y / f); }, "Divide an ImVec2");
    // In-place operators change the instance and hand back a new one of the same value.
    vec2.def(
        "__itruediv__",
        [](ImVec2& a, const ImVec2& b) {
            a.x /= b.x;
            a.y /= b.y;
            return ImVec2(a.x, a.y);
        },
        "Divide an ImVec2");
    vec2.def(
        "__itruediv__",
        [](ImVec2& a, float f) {
            a.x /= f;
            a.y /= f;
            return ImVec2(a.x, a.y);
        },
        "Divide an ImVec2");
    vec2.def("__isub__", [](ImVec2& a, const ImVec2& b) {
        a.x -= b.x;
        a.y -= b.y;
        return ImVec2(a.x, a.y);
    });
    vec2.def(
        "__iadd__",
        [](ImVec2& a, const ImVec2& b) {
            a.x += b.x;
            a.y += b.y;
            return ImVec2(a.x, a.y);
        },
        "Add an ImVec2");
    vec2.def(
        "length", [](const ImVec2& a) { return static_cast<double>(std::sqrt(a.x * a.x + a.y * a.y)); },
        "Length of a ImVec2");

    auto vec4 = py::reinterpret_borrow<py::class_<ImVec4>>(module.attr("ImVec4"));
    vec4.def(py::init([](const ImColor& col) { return col.Value; }), py::arg("col"));
    vec4.def("__mul__", [](const ImVec4& v, float f) { return ImVec4(v.x * f, v.y * f, v.z * f, v.w * f); });
    vec4.def("__imul__", [](ImVec4& v, float f) {
        v.x *= f;
        v.y *= f;
        v.z *= f;
        v.w *= f;
        return ImVec4(v.x, v.y, v.z, v.w);
    });
    vec4.def("__truediv__", [](const ImVec4& v, float f) { return ImVec4(v.x / f, v.y / f, v.z / f, v.w / f); });
}

} // namespace Quorvel::ImGuiModule
