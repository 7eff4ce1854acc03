// The containers of a clip in quorvelc: its targets by entity, a target's channels and a channel's curves, each a
// live view into the clip that changes it when changed.
#include "python/module/bound_types.h"

#include "scene/curves/clip_channel.h"
#include "scene/curves/curve.h"

#include <pybind11/stl_bind.h>

namespace Quorvel::PythonModule {

namespace {

// The clip's targets as a dictionary keyed by entity. Written out rather than bound with pybind11's map binding,
// which names its views after the key type's run-time type information, and that of the entity handle must stay
// inside the core library.
void clipTargets(py::module_& module) {
    using Map = QvClipAnimation::TargetMap;
    py::class_<Map>(module, "ClipTargets")
        .def(py::init<>())
        .def("__len__", [](const Map& map) { return map.size(); })
        .def("__bool__", [](const Map& map) { return !map.empty(); })
        .def("__contains__", [](const Map& map, QvEntity key) { return map.count(key) != 0; })
        .def(
            "__getitem__",
            [](Map& map, QvEntity key) -> QvClipTarget& {
                const auto found = map.find(key);
                if (found == map.end())
                    throw py::key_error(std::to_string(static_cast<std::uint32_t>(key)));
                return found->second;
            },
            py::return_value_policy::reference_internal)
        .def("__setitem__", [](Map& map, QvEntity key, const QvClipTarget& value) { map[key] = value; })
        .def("__delitem__",
             [](Map& map, QvEntity key) {
                 if (map.erase(key) == 0)
                     throw py::key_error(std::to_string(static_cast<std::uint32_t>(key)));
             })
        .def("keys",
             [](const Map& map) {
                 std::vector<QvEntity> keys;
                 for (const auto& entry : map)
                     keys.push_back(entry.first);
                 return keys;
             })
        .def("__iter__",
             [](const Map& map) {
                 py::list keys;
                 for (const auto& entry : map)
                     keys.append(py::cast(entry.first));
                 return py::iter(keys);
             })
        .def("items", [](py::object self) {
            py::list items;
            for (auto& entry : self.cast<Map&>())
                items.append(py::make_tuple(
                    entry.first, py::cast(&entry.second, py::return_value_policy::reference_internal, self)));
            return items;
        });
}

} // namespace

void initClipContainers(py::module_& module) {
    clipTargets(module);
    py::bind_map<QvClipTarget::ChannelMap>(module, "ClipChannels");
    py::bind_map<QvClipChannel::CurveMap>(module, "Curves");
}

} // namespace Quorvel::PythonModule
