// quorvelc.geometry: ready-made meshes for scripts from the core's builders, each call a new mesh that Python owns.
// Counts are unsigned, so a negative one is a TypeError; counts too small to close a surface give an empty mesh
// rather than an error, as the core's builders give it. The human figure's failure to read its embedded archive is
// a RuntimeError with the core's message.
//
// The capsule is the core's: its straight part runs along X, as every capsule of the core does.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include <quorvel/geometry.h>

#include <cstdint>

namespace Quorvel::PythonModule {

void initGeometry(py::module_& module) {
    py::module_ m = defineSubmodule(module, "geometry", "Geometry to use with e.g. marker['inputGeometry']");
    // Through lambdas: a plain function pointer would make pybind11 take the typeinfo of its type, which the
    // exported mesh type in its signature gives default visibility, so the library would export it.
    bindFunction<Reach::kNothing>(
        m, "Cube", [] { return Geometry::Cube3DSolid().toMesh(); }, "A unit-length cube");
    bindFunction<Reach::kFixedData>(
        m, "Human", [] { return Geometry::Human().toMesh(); }, "A vanilla human, 180 cm tall");
    bindFunction<Reach::kNothing>(
        m, "Sphere",
        [](std::uint32_t rings, std::uint32_t segments) { return Geometry::Sphere3DSolid(rings, segments).toMesh(); },
        py::arg("rings") = 32, py::arg("segments") = 32);
    bindFunction<Reach::kNothing>(
        m, "Capsule",
        [](std::uint32_t hemisphereRings, std::uint32_t cylinderRings, std::uint32_t segments, double halfHeight) {
            return Geometry::Capsule3DSolid(hemisphereRings, cylinderRings, segments, halfHeight).toMesh();
        },
        py::arg("hemisphereRings") = 16, py::arg("cylinderRings") = 1, py::arg("segments") = 16,
        py::arg("halfHeight") = 1.0);
}

} // namespace Quorvel::PythonModule
