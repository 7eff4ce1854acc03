// quorvelc.geometry: ready-made meshes for scripts, each call a new mesh that Python owns. Counts are unsigned, so a
// negative one is a TypeError; counts too small to close a surface give an empty mesh rather than an error, as the
// core's builders give it.
//
// The sphere comes from the core's exported builder. The solid cube of per-face normals, the capsule and the human
// figure have no builder in the core yet: those three are stand-ins that give the empty mesh until it has them.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include "foundation/stand_ins.h"

#include <quorvel/geometry.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Quorvel::PythonModule {

namespace {

constexpr const char* kBuilders = "Geometry builders for Python";

int countArgument(std::uint32_t count) {
    return static_cast<int>(std::min<std::uint32_t>(count, INT_MAX));
}

QvMesh sphere(std::uint32_t rings, std::uint32_t segments) {
    QvMesh mesh = QvGeometrySphere(countArgument(rings), countArgument(segments));
    // The exported builder leaves the normals out; on the unit sphere about the origin each is its vertex.
    mesh.normals = mesh.vertices;
    return mesh;
}

QvMesh notBuilt(const char* function) {
    StandIns::reached(kBuilders, function);
    return QvMesh{};
}

} // namespace

void initGeometry(py::module_& module) {
    py::module_ m = module.def_submodule("geometry", "Geometry to use with e.g. marker['inputGeometry']");
    m.def(
        "Cube", [] { return notBuilt("quorvelc.geometry.Cube"); }, "A unit-length cube");
    m.def(
        "Human", [] { return notBuilt("quorvelc.geometry.Human"); }, "A vanilla human, 180 cm tall");
    // Through a lambda: a plain function pointer would make pybind11 take the typeinfo of its type, which the
    // exported mesh type in its signature gives default visibility, so the library would export it.
    m.def(
        "Sphere", [](std::uint32_t rings, std::uint32_t segments) { return sphere(rings, segments); },
        py::arg("rings") = 32, py::arg("segments") = 32);
    m.def(
        "Capsule",
        [](std::uint32_t, std::uint32_t, std::uint32_t, double) { return notBuilt("quorvelc.geometry.Capsule"); },
        py::arg("hemisphereRings") = 16, py::arg("cylinderRings") = 1, py::arg("segments") = 16,
        py::arg("halfHeight") = 1.0);
}

} // namespace Quorvel::PythonModule
