// The record and object classes of quorvelc.types: the core's own objects, events and small geometry records, and
// the ray query's hit. Records are values; a property that holds another bound class reads as a view into the
// record (hit.position.x = 1 changes the hit). The objects the core owns (archetype objects, properties) come by
// reference and are never owned by Python. The curve records and the render styles have units of their own.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/graph/graph_types.h"
#include "records/rect_records.h"
#include "scene/archetype_base.h"
#include "scene/properties/property.h"
#include "scene/sequencer.h"

#include <quorvel/raycast_hit.h>

namespace Quorvel::PythonModule {

namespace {

template <class Record> using NoDelete = std::unique_ptr<Record, py::nodelete>;

} // namespace

void initObjectRecords(py::module_& types) {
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

    // A script's own sequencer over a clip's notes, apart from the one the clip's compute runs.
    py::class_<QvSequencer> sequencer(types, "Sequencer");
    sequencer.def(py::init([](QvEntity clip) { return QvSequencer(clip); }));
    bindFunction(
        sequencer, "update", [](QvSequencer& self, double time) { return self.update(time); }, py::arg("time"),
        py::pos_only());

    py::class_<QvClipEvent>(types, "ClipEvent")
        .def_readonly("type", &QvClipEvent::type)
        .def_readonly("timestamp", &QvClipEvent::timestamp)
        .def_readonly("time", &QvClipEvent::time)
        .def_readonly("clip", &QvClipEvent::clip)
        .def_readonly("note", &QvClipEvent::note);
}

void initRaycastHit(py::module_& module) {
    py::class_<QvRaycastHit>(module, "RaycastHit")
        .def_readonly("entity", &QvRaycastHit::entity)
        .def_readonly("position", &QvRaycastHit::position)
        .def_readonly("relativePosition", &QvRaycastHit::relativePosition)
        .def_readonly("normal", &QvRaycastHit::normal)
        .def_readonly("distance", &QvRaycastHit::distance);
}

} // namespace Quorvel::PythonModule
