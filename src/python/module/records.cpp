// The containers of quorvelc and the record and object classes of quorvelc.types. Records are values; a property
// that holds another bound class reads as a view into the record (hit.position.x = 1 changes the hit). The objects
// the core owns (archetype objects, properties, a clip's targets, channels and curves) come by reference and are
// never owned by Python.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/graph/graph_types.h"
#include "foundation/stand_ins.h"
#include "scene/archetype_base.h"
#include "scene/curves/curve.h"
#include "scene/properties/property.h"
#include "ui/rect_records.h"

#include <quorvel/fbx_options.h>
#include <quorvel/raycast_hit.h>

namespace Quorvel::PythonModule {

namespace {

using Curves::Tangent;
using Curves::TangentType;

template <class Record> using NoDelete = std::unique_ptr<Record, py::nodelete>;

// A bound list also takes any iterable of convertible elements wherever it is expected.
template <class List> void bindList(py::module_& module, const char* name) {
    py::bind_vector<List>(module, name);
    py::implicitly_convertible<py::iterable, List>();
}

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

void containers(py::module_& module) {
    clipTargets(module);
    py::bind_map<QvClipTarget::ChannelMap>(module, "ClipChannels");
    py::bind_map<QvClipChannel::CurveMap>(module, "Curves");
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

// The sequencer of simulation clips is not built yet: a Sequencer holds its entity and yields no events.
struct Sequencer {
    QvEntity entity{QvNull};
};

void firstRecords(py::module_& types) {
    py::class_<QvClipIntersection>(types, "ClipIntersection")
        .def_readonly("entity", &QvClipIntersection::entity)
        .def_readonly("index", &QvClipIntersection::index);

    py::class_<QvRect2D>(types, "Rect2D")
        .def(py::init<>(), "Constructor")
        .def(py::init([](const ImVec2& topLeft, const ImVec2& bottomRight) {
                 return QvRect2D{topLeft, bottomRight};
             }),
             py::arg("topLeft"), py::arg("bottomRight"), "Constructor")
        .def_readwrite("topLeft", &QvRect2D::topLeft)
        .def_readwrite("bottomRight", &QvRect2D::bottomRight)
        .def("size", &QvRect2D::size)
        .def("center", &QvRect2D::center)
        .def("contains", &QvRect2D::contains)
        .def("intersects", &QvRect2D::intersects);

    py::class_<QvInstrumentEvent>(types, "InstrumentEvent")
        .def_readonly("type", &QvInstrumentEvent::type)
        .def_readonly("timestamp", &QvInstrumentEvent::timestamp)
        .def_readonly("time", &QvInstrumentEvent::time)
        .def_readonly("clip", &QvInstrumentEvent::clip)
        .def_readonly("note", &QvInstrumentEvent::note)
        .def_readonly("track", &QvInstrumentEvent::track)
        .def_readonly("scene", &QvInstrumentEvent::scene)
        .def_readonly("substep", &QvInstrumentEvent::substep)
        .def_readonly("dt", &QvInstrumentEvent::dt)
        .def_readonly("instrument", &QvInstrumentEvent::instrument)
        .def_readonly("instrumentName", &QvInstrumentEvent::instrumentName);

    // The archetype objects are the core's, fixed while it runs and destroyed by its shut-down: a script that kept
    // one may read it from any thread until then, never after.
    py::class_<QvArchetypeBase, NoDelete<QvArchetypeBase>> archetype(types, "Archetype");
    bindFunction<Reach::kFixedData>(archetype, "getDefinition",
                                    [](const QvArchetypeBase& a) { return std::string(a.getDefinition()); });
    bindFunction<Reach::kFixedData>(archetype, "getTypeName",
                                    [](const QvArchetypeBase& a) { return std::string(a.getTypeName()); });
    bindFunction<Reach::kFixedData>(archetype, "getIcon", &QvArchetypeBase::getIcon);
    bindFunction<Reach::kFixedData>(archetype, "getArchetype", &QvArchetypeBase::getArchetype);

    py::class_<QvRect2Di>(types, "Rect2Di")
        .def_readwrite("topLeft", &QvRect2Di::topLeft)
        .def_readwrite("bottomRight", &QvRect2Di::bottomRight);

    py::class_<QvCoord2D>(types, "Coord2D")
        .def(py::init([](std::int32_t x, std::int32_t y) {
                 return QvCoord2D{x, y};
             }),
             py::arg("x"), py::arg("y"), "Constructor")
        .def_readwrite("x", &QvCoord2D::x)
        .def_readwrite("y", &QvCoord2D::y);

    py::class_<QvNodePayload>(types, "NodePayload")
        .def_readonly("entity", &QvNodePayload::entity)
        .def_readonly("propertyName", &QvNodePayload::property);

    py::class_<QvProperty, NoDelete<QvProperty>>(types, "Property")
        .def("getType", &QvProperty::getType)
        .def("getName", &QvProperty::getName)
        .def("getEntity", &QvProperty::getEntity);

    py::class_<Sequencer>(types, "Sequencer")
        .def(py::init([](QvEntity entity) { return Sequencer{entity}; }))
        .def("update", [](const Sequencer&, double) {
            StandIns::reached("Note sequencer", "quorvelc.types.Sequencer.update");
            return std::vector<QvClipEvent>{};
        });

    py::class_<QvClipEvent>(types, "ClipEvent")
        .def_readonly("type", &QvClipEvent::type)
        .def_readonly("timestamp", &QvClipEvent::timestamp)
        .def_readonly("time", &QvClipEvent::time)
        .def_readonly("clip", &QvClipEvent::clip)
        .def_readonly("note", &QvClipEvent::note);
}

void curveRecords(py::module_& types) {
    py::class_<Tangent>(types, "Tangent")
        .def(py::init<>(), "Constructor")
        .def(py::init([](TangentType type) {
                 return Tangent{type, 0.0f, 0.0f};
             }),
             "Constructor")
        .def(py::init([](TangentType type, float x, float y) {
                 return Tangent{type, x, y};
             }),
             "Constructor")
        .def_readonly("type", &Tangent::type)
        .def_readonly("x", &Tangent::x)
        .def_readonly("y", &Tangent::y);

    py::class_<QvTangentPair>(types, "TangentPair")
        .def_readonly("tanIn", &QvTangentPair::tanIn)
        .def_readonly("tanOut", &QvTangentPair::tanOut);

    // The live maps of the owner: a target's channels and a channel's curves change the clip when changed.
    py::class_<QvClipTarget>(types, "ClipTarget")
        .def(
            "getChannels",
            [](QvClipTarget& target) -> QvClipTarget::ChannelMap& {
                return const_cast<QvClipTarget::ChannelMap&>(target.getChannels());
            },
            py::return_value_policy::reference_internal);
    py::class_<QvClipChannel>(types, "ClipChannel")
        .def(
            "getCurves",
            [](QvClipChannel& channel) -> QvClipChannel::CurveMap& {
                return const_cast<QvClipChannel::CurveMap&>(channel.curves());
            },
            py::return_value_policy::reference_internal);
    py::class_<QvCurve>(types, "ClipCurve")
        .def(
            "__iter__",
            [](const QvCurve& curve) { return py::make_iterator(curve.keys().begin(), curve.keys().end()); },
            py::keep_alive<0, 1>());

    py::class_<Curves::Keyframe>(types, "Keyframe")
        .def_readonly("time", &Curves::Keyframe::time)
        .def_readonly("value", &Curves::Keyframe::value)
        .def_readonly("tanIn", &Curves::Keyframe::tanIn)
        .def_readonly("tanOut", &Curves::Keyframe::tanOut);

    py::class_<QvMatrixKey>(types, "MatrixKey")
        .def(py::init<>(), "Constructor")
        .def(py::init([](double time, const Math::Matrix4d& value, const Tangent& tanIn, const Tangent& tanOut) {
                 return QvMatrixKey{time, value, tanIn, tanOut};
             }),
             py::arg("time"), py::arg("value"), py::arg("tanIn") = Tangent{}, py::arg("tanOut") = Tangent{},
             "Constructor")
        .def_readwrite("time", &QvMatrixKey::time)
        .def_readwrite("value", &QvMatrixKey::value)
        .def_readwrite("tanIn", &QvMatrixKey::tanIn)
        .def_readwrite("tanOut", &QvMatrixKey::tanOut);
}

void styleRecords(py::module_& types) {
    py::class_<QvRenderStyle>(types, "RenderStyle")
        .def_readwrite("layer", &QvRenderStyle::layer)
        .def_readwrite("color", &QvRenderStyle::color)
        .def_readwrite("thickness", &QvRenderStyle::thickness)
        .def_readwrite("depthOffset", &QvRenderStyle::depthOffset);
    py::class_<QvWireframeStyle, QvRenderStyle> wireframe(types, "WireframeStyle");
    wireframe.def(py::init<>());
    defFlag(wireframe, "hiddenLines", &QvWireframeStyle::hiddenLines);
    py::class_<QvShadedStyle, QvRenderStyle> shaded(types, "ShadedStyle");
    shaded.def(py::init<>()).def_readwrite("lightingMode", &QvShadedStyle::lightingMode);
    defFlag(shaded, "castShadow", &QvShadedStyle::castShadow);
    defFlag(shaded, "receiveShadow", &QvShadedStyle::receiveShadow);
    defFlag(shaded, "backfaceCulling", &QvShadedStyle::backfaceCulling);
    py::class_<QvFillStyle, QvRenderStyle>(types, "FillStyle").def(py::init<>());
    py::class_<QvMatteStyle, QvRenderStyle> matte(types, "MatteStyle");
    matte.def(py::init<>());
    defFlag(matte, "occlude", &QvMatteStyle::occlude);
    py::class_<QvStrokeStyle, QvRenderStyle> stroke(types, "StrokeStyle");
    stroke.def(py::init<>());
    defFlag(stroke, "combined", &QvStrokeStyle::combined);

    py::class_<QvFBXExportOptions> options(types, "FBXExportOptions");
    options.def(py::init<>())
        .def_readwrite("startFrame", &QvFBXExportOptions::startFrame)
        .def_readwrite("endFrame", &QvFBXExportOptions::endFrame)
        .def_readwrite("fps", &QvFBXExportOptions::fps);
    defFlag(options, "includeMeshes", &QvFBXExportOptions::includeMeshes);
    defFlag(options, "includeMaterials", &QvFBXExportOptions::includeMaterials);
    defFlag(options, "includeAnimation", &QvFBXExportOptions::includeAnimation);
    defFlag(options, "writeEveryFrame", &QvFBXExportOptions::writeEveryFrame);
    defFlag(options, "writeToLayer", &QvFBXExportOptions::writeToLayer);
}

void raycastHit(py::module_& module) {
    py::class_<QvRaycastHit>(module, "RaycastHit")
        .def_readonly("entity", &QvRaycastHit::entity)
        .def_readonly("position", &QvRaycastHit::position)
        .def_readonly("relativePosition", &QvRaycastHit::relativePosition)
        .def_readonly("normal", &QvRaycastHit::normal)
        .def_readonly("distance", &QvRaycastHit::distance);
}

} // namespace

void initContainers(py::module_& module) {
    containers(module);
}

void initRecords(py::module_& types, py::module_& module, int step) {
    switch (step) {
    case 4:
        firstRecords(types);
        break;
    case 8:
        curveRecords(types);
        break;
    case 10:
        styleRecords(types);
        break;
    case 12:
        raycastHit(module);
        break;
    default:
        break;
    }
}

} // namespace Quorvel::PythonModule
