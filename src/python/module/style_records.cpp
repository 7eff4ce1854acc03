// The drawing and export settings of quorvelc.types: the render styles a shape is drawn with and the options of a
// binary FBX export. Plain records, copied by value.
#include "python/module/bound_types.h"

#include <quorvel/fbx_options.h>

namespace Quorvel::PythonModule {

// Binds the render styles and the export options onto the given types module. A base style is
// registered with the fields the styles share, and five concrete styles name it as their base, so
// a script reads and writes those fields on each of them. The export options stand apart from that
// family.
void initStyleRecords(py::module_& types) {
    // No constructor is bound, so RenderStyle() raises TypeError in Python and only the derived
    // styles can be made there. It has to come first: pybind11 refuses to register a class whose
    // named base is not registered yet.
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
    // Binds no field of its own, so a FillStyle offers just the four inherited ones.
    py::class_<QvFillStyle, QvRenderStyle>(types, "FillStyle").def(py::init<>());
    py::class_<QvMatteStyle, QvRenderStyle> matte(types, "MatteStyle");
    matte.def(py::init<>());
    defFlag(matte, "occlude", &QvMatteStyle::occlude);
    py::class_<QvStrokeStyle, QvRenderStyle> stroke(types, "StrokeStyle");
    stroke.def(py::init<>());
    defFlag(stroke, "combined", &QvStrokeStyle::combined);

    py::class_<QvFBXExportOptions> options(types, "FBXExportOptions");
    // Takes no arguments: a script makes the options with the C++ defaults and then sets
    // attributes one by one.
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

} // namespace Quorvel::PythonModule
