// quorvelc.logging: Python writes to the core's log channels, so its messages share the core's line pattern.
#include "python/module/bound_types.h"

#include "python/module/core_binding.h"

#include "foundation/logging.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

// Members or integers equal to a member's value; anything else is a TypeError before anything is written.
long enumValue(py::handle value, long last, const char* what) {
    if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr()))
        throw py::type_error(std::string("expected a ") + what);
    const long number = PyLong_AsLong(value.ptr());
    if (number == -1 && PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        throw py::type_error(std::string("expected a ") + what);
    }
    if (number < 0 || number > last)
        throw py::type_error(std::to_string(number) + " is not a valid " + what);
    return number;
}

QvLoggingLevel toLevel(py::handle value) {
    return static_cast<QvLoggingLevel>(enumValue(value, 6, "LogLevel"));
}

QvLoggingName toName(py::handle value) {
    return static_cast<QvLoggingName>(enumValue(value, 11, "LogName"));
}

// A script's text as one line of the log: a line break or a terminal's control sequence in it would otherwise
// write a line of its own in the core's format, or rewrite the terminal, so every control character (C0, DEL and
// the C1 range of UTF-8) is written as its escape.
std::string escapeControls(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    char code[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            escaped += "\\n";
        } else if (byte == '\r') {
            escaped += "\\r";
        } else if (byte == '\t') {
            escaped += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[++i]));
            escaped += code;
        } else {
            escaped += text[i];
        }
    }
    return escaped;
}

// The channels' streams serve one thread at a time, and shut-down deletes the channels: the functions that write
// are bound with the core's rule.
void write(QvLoggingLevel level, QvLoggingName name, const std::string& message) {
    Logging::log(level, name) << escapeControls(message) << std::endl;
}

} // namespace

void initLogging(py::module_& module) {
    py::module_ logging = defineSubmodule(module, "logging", "Logging module");
    py::object levelEnum = makeIntEnum(
        logging, "LogLevel",
        {{"kTrace", 0}, {"kDebug", 1}, {"kInfo", 2}, {"kWarning", 3}, {"kError", 4}, {"kCritical", 5}, {"kOff", 6}});
    makeIntEnum(logging, "LogName",
                {{"kDefault", 0},
                 {"kScene", 1},
                 {"kSolver", 2},
                 {"kMarker", 3},
                 {"kEvaluation", 4},
                 {"kDG", 5},
                 {"kProperties", 6},
                 {"kManipulatorSystem", 7},
                 {"kPhysicsSystem", 8},
                 {"kHost", 9},
                 {"kPython", 10},
                 {"kAnimSystem", 11}});

    bindFunction(
        logging, "getLevel",
        [levelEnum](py::object name) {
            const QvLoggingName checkedName = toName(name);
            return levelEnum(static_cast<int>(Logging::getLevel(checkedName)));
        },
        py::arg("logger"));
    bindFunction(
        logging, "setLevel",
        [](py::object level) {
            const QvLoggingLevel checkedLevel = toLevel(level);
            return Logging::setLevel(checkedLevel);
        },
        py::arg("level"));
    bindFunction(
        logging, "setLevelName",
        [](py::object level, py::object name) {
            const QvLoggingLevel checkedLevel = toLevel(level);
            const QvLoggingName checkedName = toName(name);
            return Logging::setLevel(checkedLevel, checkedName);
        },
        py::arg("level"), py::arg("logger"));
    bindFunction(
        logging, "log",
        [](py::object level, py::object name, py::object message) {
            const QvLoggingLevel checkedLevel = toLevel(level);
            const QvLoggingName checkedName = toName(name);
            write(checkedLevel, checkedName, textArgument(message));
        },
        py::arg("level"), py::arg("logger"), py::arg("message"));

    const std::pair<const char*, QvLoggingLevel> levels[] = {
        {"trace", QvLoggingLevel::kTrace}, {"debug", QvLoggingLevel::kDebug},
        {"info", QvLoggingLevel::kInfo},   {"warning", QvLoggingLevel::kWarning},
        {"error", QvLoggingLevel::kError}, {"critical", QvLoggingLevel::kCritical},
    };
    for (const auto& [functionName, level] : levels) {
        bindFunction(logging, functionName, [level = level](py::object message) {
            write(level, QvLoggingName::kDefault, textArgument(message));
        });
    }
}

} // namespace Quorvel::PythonModule
