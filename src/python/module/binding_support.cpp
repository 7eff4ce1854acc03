#include "python/module/binding_support.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace Quorvel::PythonModule {

QvPythonEnumClasses& enumClasses() {
    static QvPythonEnumClasses classes;
    return classes;
}

// The class is made once as a plain class holding the members' values and then turned into an enumeration by the
// standard library's builder for its own enumerations (enum._simple_enum): the functional call would pass every
// member through the enumeration dictionary's checks and the class machinery one by one, which at a few hundred
// members is most of what importing the module costs. The result is the same class: members, aliases, bases, the
// value map and the name of its module.
py::object makeEnum(py::module_& module, const EnumDefinition& definition, const void* key) {
    // A class as the scope (an enumeration nested in a class) names the module its class lives in.
    py::object moduleName = py::getattr(module, "__module__", module.attr("__name__"));
    py::dict body;
    body["__module__"] = moduleName;
    body["__qualname__"] = definition.name;
    for (const EnumMember& member : definition.members)
        body[py::str(member.name)] = definition.sign == EnumSign::kUnsigned32
                                         ? py::object(py::int_(static_cast<std::uint32_t>(member.value)))
                                         : py::object(py::int_(member.value));
    py::module_ enumModule = py::module_::import("enum");
    py::object base = enumModule.attr(definition.kind == EnumKind::kInteger ? "IntEnum" : "Enum");
    py::object plain = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(definition.name,
                                                                                                     py::tuple(), body);
    py::object cls = enumModule.attr("_simple_enum")(base)(plain);
    // The functional form leaves an enumeration without a docstring; the builder would give it a generic one.
    cls.attr("__doc__") = py::none();
    module.attr(definition.name) = cls;
    if (definition.exported) {
        // Iterating an enumeration yields its canonical members only, so aliases stay inside their class.
        for (py::handle member : cls)
            module.attr(member.attr("name")) = member;
    }
    if (key != nullptr) {
        QvPythonEnumClasses::Entry entry;
        entry.cls = cls.inc_ref().ptr();
        entry.byValue = py::object(cls.attr("_value2member_map_")).release().ptr();
        entry.sign = definition.sign;
        entry.kind = definition.kind;
        entry.name = definition.name;
        enumClasses().byType[key] = entry;
    }
    return cls;
}

namespace {

const QvPythonEnumClasses::Entry& entryOf(const void* key) {
    const auto found = enumClasses().byType.find(key);
    if (found == enumClasses().byType.end() || found->second.cls == nullptr)
        throw std::logic_error("enumeration not registered");
    return found->second;
}

py::object pythonNumber(const QvPythonEnumClasses::Entry& entry, long long value) {
    if (entry.sign == EnumSign::kUnsigned32)
        return py::int_(static_cast<std::uint32_t>(value));
    return py::int_(value);
}

} // namespace

py::object enumMember(const void* key, long long value) {
    const QvPythonEnumClasses::Entry& entry = entryOf(key);
    py::object number = pythonNumber(entry, value);
    PyObject* member = PyDict_GetItemWithError(entry.byValue, number.ptr());
    if (member != nullptr)
        return py::reinterpret_borrow<py::object>(member);
    if (PyErr_Occurred() != nullptr)
        throw py::error_already_set();
    const std::string text =
        entry.sign == EnumSign::kUnsigned32 ? std::to_string(static_cast<std::uint32_t>(value)) : std::to_string(value);
    throw py::value_error(text + " is not a valid " + entry.name + ".");
}

bool enumNumber(const void* key, py::handle src, bool convert, long long& value) {
    const QvPythonEnumClasses::Entry& entry = entryOf(key);
    const int isMember = PyObject_IsInstance(src.ptr(), entry.cls);
    if (isMember < 0) {
        PyErr_Clear();
        return false;
    }
    py::object number;
    if (isMember == 1) {
        number = entry.kind == EnumKind::kInteger ? py::reinterpret_borrow<py::object>(src) : src.attr("value");
    } else {
        // An int stands for a member only in the converting pass, so overloads that take the member itself win.
        if (!convert || entry.kind != EnumKind::kInteger || !PyLong_Check(src.ptr()) || PyBool_Check(src.ptr()))
            return false;
        PyObject* member = PyDict_GetItemWithError(entry.byValue, src.ptr());
        if (member == nullptr) {
            PyErr_Clear();
            return false;
        }
        number = py::reinterpret_borrow<py::object>(src);
    }
    const long long result = PyLong_AsLongLong(number.ptr());
    if (result == -1 && PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        return false;
    }
    value = result;
    return true;
}

std::string nameText(py::handle name) {
    if (!PyUnicode_Check(name.ptr()))
        throw py::type_error("expected a str");
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(name.ptr(), &size);
    if (utf8 == nullptr)
        throw py::error_already_set();
    const std::string_view text(utf8, static_cast<std::size_t>(size));
    if (text.find('\0') != std::string_view::npos)
        throw py::value_error("a name may not hold a NUL character");
    return std::string(text);
}

std::string formatNumber(double value, int significantDigits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    return text;
}

std::string pythonErrorText(const py::error_already_set& error) {
    try {
        const py::object trace = error.trace() ? error.trace() : py::none();
        py::object lines =
            py::module_::import("traceback").attr("format_exception")(error.type(), error.value(), trace);
        return py::str("").attr("join")(lines).cast<std::string>();
    } catch (const std::exception&) {
        PyErr_Clear();
        return std::string(error.what()) + "\n";
    }
}

} // namespace Quorvel::PythonModule
