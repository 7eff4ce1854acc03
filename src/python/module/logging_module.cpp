// quorvelc.logging: Python writes to the core's log channels, so its messages share the core's line pattern.
#include "python/module/bound_types.h"

#include "python/module/core_access.h"

#include "foundation/logging.h"

#include <ostream>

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

// The channels' streams serve one thread at a time, and shut-down deletes the channels.
void write(const char* function, QvLoggingLevel level, QvLoggingName name, const std::string& message) {
    requireCoreAccess(function);
    Logging::log(level, name) << message << std::endl;
}

} // namespace

void initLogging(py::module_& module) {
    py::module_ logging = module.def_submodule("logging", "Logging module");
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

    logging.def(
        "getLevel",
        [levelEnum](py::object name) {
            const QvLoggingName checkedName = toName(name);
            requireCoreAccess("logging.getLevel");
            return levelEnum(static_cast<int>(Logging::getLevel(checkedName)));
        },
        py::arg("logger"));
    logging.def(
        "setLevel",
        [](py::object level) {
            const QvLoggingLevel checkedLevel = toLevel(level);
            requireCoreAccess("logging.setLevel");
            return Logging::setLevel(checkedLevel);
        },
        py::arg("level"));
    logging.def(
        "setLevelName",
        [](py::object level, py::object name) {
            const QvLoggingLevel checkedLevel = toLevel(level);
            const QvLoggingName checkedName = toName(name);
            requireCoreAccess("logging.setLevelName");
            return Logging::setLevel(checkedLevel, checkedName);
        },
        py::arg("level"), py::arg("logger"));
    logging.def(
        "log",
        [](py::object level, py::object name, py::object message) {
            const QvLoggingLevel checkedLevel = toLevel(level);
            const QvLoggingName checkedName = toName(name);
            write("logging.log", checkedLevel, checkedName, textArgument(message));
        },
        py::arg("level"), py::arg("logger"), py::arg("message"));

    const std::pair<const char*, QvLoggingLevel> levels[] = {
        {"trace", QvLoggingLevel::kTrace}, {"debug", QvLoggingLevel::kDebug},
        {"info", QvLoggingLevel::kInfo},   {"warning", QvLoggingLevel::kWarning},
        {"error", QvLoggingLevel::kError}, {"critical", QvLoggingLevel::kCritical},
    };
    for (const auto& [functionName, level] : levels) {
        logging.def(functionName,
                    [level = level, function = std::string("logging.") + functionName](py::object message) {
                        write(function.c_str(), level, QvLoggingName::kDefault, textArgument(message));
                    });
    }
}

} // namespace Quorvel::PythonModule
