// The curve records of quorvelc.types: tangents, keyframes and matrix keys, and the clip's targets, channels and
// curves as objects whose maps are the owner's live ones.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include "records/matrix_key_records.h"
#include "scene/curves/clip_channel.h"
#include "scene/curves/curve.h"

namespace Quorvel::PythonModule {

using Curves::Tangent;
using Curves::TangentType;

// Registers the curve and key records on the types module with pybind11, as plain values, live
// views and one iterator. Tangent has to be registered before MatrixKey, because the default
// tangents of the MatrixKey constructor are turned into Python objects while that constructor is
// being defined. From a ClipTarget Python reaches the channel map, and from a ClipChannel the
// curve map, both by reference, while a ClipCurve can only be iterated over its keys.
void initCurveRecords(py::module_& types) {
    py::class_<Tangent>(types, "Tangent")
        .def(py::init<>(), "Constructor")
        .def(py::init([](TangentType type) {
                 // A tangent made from a type alone has x and y at zero.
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

    // No constructor is bound, so Python can read a pair it is handed but not make one.
    py::class_<QvTangentPair>(types, "TangentPair")
        .def_readonly("tanIn", &QvTangentPair::tanIn)
        .def_readonly("tanOut", &QvTangentPair::tanOut);

    // The live maps of the owner: a target's channels and a channel's curves change the clip when changed.
    py::class_<QvClipTarget>(types, "ClipTarget")
        .def(
            "getChannels",
            [](QvClipTarget& target) -> QvClipTarget::ChannelMap& {
                // The accessor gives a const map, and the cast lets Python edit it in place. The
                // reference_internal policy keeps the target object alive as long as Python holds
                // the map.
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
    // The iterator points into the curve's own key storage, so keep_alive ties the curve's
    // lifetime to it.
    py::class_<QvCurve>(types, "ClipCurve")
        .def(
            "__iter__",
            [](const QvCurve& curve) { return py::make_iterator(curve.keys().begin(), curve.keys().end()); },
            py::keep_alive<0, 1>());

    // Keyframes are read-only here, unlike MatrixKey below, whose four fields can be assigned.
    py::class_<Curves::Keyframe>(types, "Keyframe")
        .def_readonly("time", &Curves::Keyframe::time)
        .def_readonly("value", &Curves::Keyframe::value)
        .def_readonly("tanIn", &Curves::Keyframe::tanIn)
        .def_readonly("tanOut", &Curves::Keyframe::tanOut);

    py::class_<QvMatrixKey>(types, "MatrixKey")
        .def(py::init<>(), "Constructor")
        .def(py::init([](double time, const Math::Matrix4d& value, const Tangent& tanIn, const Tangent& tanOut) {
                 // Both tangents may be left out in Python, and each then falls back to a
                 // value-initialised Tangent.
                 return QvMatrixKey{time, value, tanIn, tanOut};
             }),
             py::arg("time"), py::arg("value"), py::arg("tanIn") = Tangent{}, py::arg("tanOut") = Tangent{},
             "Constructor")
        .def_readwrite("time", &QvMatrixKey::time)
        .def_readwrite("value", &QvMatrixKey::value)
        .def_readwrite("tanIn", &QvMatrixKey::tanIn)
        .def_readwrite("tanOut", &QvMatrixKey::tanOut);
}

} // namespace Quorvel::PythonModule
