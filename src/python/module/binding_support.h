// What every binding of the module shares, so that each behaves alike across submodules:
// - Enumerations are real Python enumerations, built through Python's enum module when the module is imported
//   (never at interpreter start). A C++ enumeration declared with QV_PYTHON_ENUM converts by value: from Python a
//   member of its class, or (in the converting pass of overload resolution) an int equal to a member's value; to
//   Python the member of that value, or ValueError "<value> is not a valid <Name>." for a value with no member.
// - StrictBool is the bool parameter that takes only True or False: pybind11's own bool converts any object with a
//   truth value in its second pass, so 1 would pass where the API refuses it.
// - NameArgument is the parameter of a property or resource name: a str whose text holds no NUL. The core takes names
// up to
//   their first NUL in places, so "main.py\0x" would read main.py; such a name is a ValueError.
// - keepIdentityHash restores object identity hashing on a class that defines __eq__ (pybind11 sets __hash__ to
//   None then), so equal values stay distinct dictionary keys, as the value classes promise.
// - formatNumber and joinNumbers write numbers in the general notation of C's %g (six significant digits unless
//   told otherwise), the text form of every value class.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Quorvel::PythonModule {

namespace py = pybind11;

struct StrictBool {
    bool value{false};
    StrictBool() = default;
    StrictBool(bool flag) : value{flag} {}
    operator bool() const { return value; }
};

struct NameArgument {
    std::string text;
    operator const std::string&() const { return text; }
};
// The text of a name given as any object: TypeError unless a str, ValueError when it holds a NUL.
std::string nameText(py::handle name);

// How an enumeration's numbers read in Python: signed 64-bit, or the low 32 bits taken as unsigned (QvMode stores
// kAnyMode as -1 and Python sees 4294967295).
enum class EnumSign { kSigned, kUnsigned32 };
// IntEnum members equal their integers; a plain Enum's members equal only themselves.
enum class EnumKind { kInteger, kPlain };

struct EnumMember {
    const char* name;
    long long value;
};

struct EnumDefinition {
    const char* name;
    std::vector<EnumMember> members;
    EnumKind kind{EnumKind::kInteger};
    EnumSign sign{EnumSign::kSigned};
    // Whether each member is also set as an attribute of the module the enumeration lives in (aliases never are).
    bool exported{true};
};

// The enumeration classes of the interpreter that imported the module, by C++ type. A process-wide record because
// the casters are reached from every binding without a module at hand; each import of the module (one per
// interpreter) replaces the entries, and entries of a finalised interpreter are never released, only overwritten.
// The key of a C++ enumeration in that record. Not typeid: an enumeration's type information would be exported
// from the core library, which exports its declared interface only.
template <class E> const void* enumKey() {
    static const char key = 0;
    return &key;
}

struct QvPythonEnumClasses {
    struct Entry {
        PyObject* cls{nullptr};
        PyObject* byValue{nullptr};
        EnumSign sign{EnumSign::kSigned};
        EnumKind kind{EnumKind::kInteger};
        std::string name;
    };
    std::unordered_map<const void*, Entry> byType;
};
QvPythonEnumClasses& enumClasses();

// Creates the enumeration class in the module (its __module__ is the module's name), exports its members when the
// definition says so, and ties it to the C++ type when one is given.
py::object makeEnum(py::module_& module, const EnumDefinition& definition, const void* key = nullptr);

// The member of that value; ValueError "<value> is not a valid <Name>." when there is none.
py::object enumMember(const void* key, long long value);
// The number behind a member (or an int equal to a member's value when convert is set); false when src is neither.
bool enumNumber(const void* key, py::handle src, bool convert, long long& value);

template <class Class> void keepIdentityHash(Class& cls) {
    cls.attr("__hash__") = py::module_::import("builtins").attr("object").attr("__hash__");
}

std::string formatNumber(double value, int significantDigits = 6);

// A Python error as the interpreter prints it, traceback first, ending in a line break; the error itself is left
// as it was. Needs the interpreter lock.
std::string pythonErrorText(const py::error_already_set& error);
template <class Components> std::string joinNumbers(const Components& values, std::size_t count, int digits = 6) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            text += ", ";
        if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(values[0])>>)
            text += std::to_string(values[i]);
        else
            text += formatNumber(static_cast<double>(values[i]), digits);
    }
    return text;
}

// A read-write property over a bool field that takes only True or False.
template <class Class, class Record> void defFlag(Class& cls, const char* name, bool Record::*field) {
    cls.def_property(
        name, [field](const Record& record) { return record.*field; },
        [field](Record& record, StrictBool value) { record.*field = value.value; });
}

} // namespace Quorvel::PythonModule

namespace pybind11::detail {

template <> struct type_caster<Quorvel::PythonModule::StrictBool> {
    PYBIND11_TYPE_CASTER(Quorvel::PythonModule::StrictBool, const_name("bool"));
    bool load(handle src, bool) {
        if (src.ptr() == Py_True || src.ptr() == Py_False) {
            value.value = src.ptr() == Py_True;
            return true;
        }
        return false;
    }
    static handle cast(Quorvel::PythonModule::StrictBool flag, return_value_policy, handle) {
        return handle(flag.value ? Py_True : Py_False).inc_ref();
    }
};

template <> struct type_caster<Quorvel::PythonModule::NameArgument> {
    PYBIND11_TYPE_CASTER(Quorvel::PythonModule::NameArgument, const_name("str"));
    bool load(handle src, bool) {
        if (!PyUnicode_Check(src.ptr()))
            return false;
        value.text = Quorvel::PythonModule::nameText(src);
        return true;
    }
    static handle cast(const Quorvel::PythonModule::NameArgument& name, return_value_policy, handle) {
        return str(name.text).release();
    }
};

template <class E> struct QvEnumCaster {
    bool load(handle src, bool convert) {
        long long number = 0;
        if (!Quorvel::PythonModule::enumNumber(Quorvel::PythonModule::enumKey<E>(), src, convert, number))
            return false;
        value = static_cast<E>(number);
        return true;
    }
    static handle cast(E value, return_value_policy, handle) {
        return Quorvel::PythonModule::enumMember(Quorvel::PythonModule::enumKey<E>(), static_cast<long long>(value))
            .release();
    }
    E value{};
};

} // namespace pybind11::detail

// Declares the caster of one C++ enumeration; the name is the Python class's, as signatures show it.
#define QV_PYTHON_ENUM(Type, Name)                                                                                     \
    namespace pybind11::detail {                                                                                       \
    template <> struct type_caster<Type> : QvEnumCaster<Type> {                                                        \
        static constexpr auto name = const_name(Name);                                                                 \
        template <typename T_> using cast_op_type = movable_cast_op_type<T_>;                                          \
        operator Type*() { return &value; }                                                                            \
        operator Type&() { return value; }                                                                             \
        operator Type&&() && { return std::move(value); }                                                              \
    };                                                                                                                 \
    }
