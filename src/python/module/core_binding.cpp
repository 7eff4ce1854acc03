#include "python/module/core_binding.h"

#include <string_view>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

std::map<std::string, Reach>& bound() {
    static auto* functions = new std::map<std::string, Reach>;
    return *functions;
}

} // namespace

std::string qualifiedName(py::handle scope, const char* name) {
    std::string prefix;
    if (PyModule_Check(scope.ptr()))
        prefix = py::str(scope.attr("__name__"));
    else
        prefix =
            std::string(py::str(scope.attr("__module__"))) + "." + std::string(py::str(scope.attr("__qualname__")));
    constexpr std::string_view kModule = "quorvelc";
    if (prefix.compare(0, kModule.size(), kModule) == 0)
        prefix.erase(0, prefix.size() > kModule.size() ? kModule.size() + 1 : kModule.size());
    return prefix.empty() ? std::string(name) : prefix + "." + name;
}

const std::map<std::string, Reach>& boundFunctions() {
    return bound();
}

void BindingDetail::noteBound(const std::string& name, Reach reach) {
    bound()[name] = reach;
}

} // namespace Quorvel::PythonModule
