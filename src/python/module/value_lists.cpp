// The list classes of quorvelc: opaque, bound vectors of values, records and core objects that also take any
// iterable of convertible elements wherever one is expected. Lists of entities are plain Python lists.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"

#include "scene/archetype_base.h"
#include "scene/properties/property.h"

#include <pybind11/stl_bind.h>

namespace Quorvel::PythonModule {

namespace {

// A bound list also takes any iterable of convertible elements wherever it is expected. Its elements are its own:
// any thread may use it.
template <class List> void bindList(py::module_& module, const char* name) {
    declareReach(py::bind_vector<List>(module, name), Reach::kNothing);
    py::implicitly_convertible<py::iterable, List>();
}

} // namespace

void initValueLists(py::module_& module) {
    bindList<std::vector<Curves::Keyframe>>(module, "QvKeyframes");
    bindList<std::vector<QvArchetypeBase*>>(module, "QvArchetypeBases");
    bindList<std::vector<Math::Vector3d>>(module, "Vectors");
    bindList<std::vector<std::filesystem::path>>(module, "Paths");
    bindList<std::vector<std::int32_t>>(module, "Integers");
    bindList<std::vector<QvColor>>(module, "Colors");
    bindList<std::vector<std::uint32_t>>(module, "Uints");
    bindList<std::vector<std::uint64_t>>(module, "Indices");
    bindList<std::vector<std::int16_t>>(module, "Enums");
    bindList<std::vector<QvProperty*>>(module, "Properties");
    bindList<std::vector<std::string>>(module, "Strings");
    bindList<std::vector<Math::Vector4d>>(module, "Planes");
    bindList<std::vector<std::pair<std::uint64_t, std::uint64_t>>>(module, "Edges");
    bindList<std::vector<QvClipEvent>>(module, "ClipEvents");
    bindList<std::vector<bool>>(module, "Bools");
    module.attr("Entities") = py::module_::import("builtins").attr("list");
}

} // namespace Quorvel::PythonModule
