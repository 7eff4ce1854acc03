// quorvelc.render: the renderer's view of the scene for scripts: camera matrices of a viewport, world-to-pixel
// mapping, the windows being drawn, rendering a window, frame requests, scene surfaces, image captures with PNG
// encoding and image or Base64 export. The renderer is reached through the entry points the composition root hands
// over (QvRenderModuleCalls); the matrices are read straight from the viewport's and its camera's records.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/frame_requests.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_module_records.h"
#include "records/viewport.h"

#include <imgui.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Quorvel::PythonModule {

namespace {

// The record is looked up in the registry context on each call and not kept, so nothing here
// depends on when the record was put there. If it is missing, the script gets a RuntimeError,
// since pybind11 translates std::runtime_error, and no null pointer is followed.
const QvRenderModuleCalls& calls() {
    const auto* record = QvGlobals->ctx().find<QvRenderModuleCalls>();
    if (record == nullptr)
        throw std::runtime_error("The renderer is not available");
    return *record;
}

// Taking a pointer to member lets one template serve entry points of different signatures.
// call(&QvRenderModuleCalls::camera) only fetches the function stored in that field; the second
// pair of parentheses at the call site runs it. A null field throws as a missing record does, so a
// record that is partly filled fails only for the functions that need the empty fields.
template <class Field> Field call(Field QvRenderModuleCalls::*field) {
    Field function = calls().*field;
    if (function == nullptr)
        throw std::runtime_error("The renderer is not available");
    return function;
}

// The null entity names the focused viewport of the window rendered last.
QvEntity resolveViewport(QvEntity viewport) {
    // A handle given by the script is passed through as it is, alive or not. cameraOf and
    // projectionOf test it themselves; for other callers the entry point receives it untested.
    if (viewport != QvNull)
        return viewport;
    // Two lookups are nested here: lastWindow gives the window, and focusedViewport is asked about
    // that window. Only the viewport that comes back is compared with null.
    const QvEntity focused = call(&QvRenderModuleCalls::focusedViewport)(call(&QvRenderModuleCalls::lastWindow)());
    if (focused == QvNull)
        throw std::runtime_error("No last viewport, this is a bug");
    return focused;
}

// The reference points at the registry's own record and is not a copy, so callers read the matrix
// they need from it at once and do not keep it.
const QvCameraComponent& cameraOf(QvEntity viewport) {
    if (!QvGlobals->valid(viewport))
        throw std::runtime_error("Invalid viewport entity");
    const QvEntity camera = call(&QvRenderModuleCalls::camera)(viewport);
    // The handle comes from the entry point and may be null or dead, so valid has to run before
    // try_get. A dead camera and a live entity without a camera component end in the same error.
    const auto* record = QvGlobals->valid(camera) ? QvGlobals->try_get<QvCameraComponent>(camera) : nullptr;
    if (record == nullptr)
        throw std::runtime_error("Invalid camera entity from viewport");
    return *record;
}

// The projection is stored on the viewport itself while the view matrix is stored on its camera,
// hence two helpers. A dead handle and a live entity that has no render component give the same
// message.
Math::Matrix4d projectionOf(QvEntity viewport) {
    const auto* render = QvGlobals->valid(viewport) ? QvGlobals->try_get<QvViewportRenderComponent>(viewport) : nullptr;
    if (render == nullptr)
        throw std::runtime_error("Invalid viewport entity");
    return render->projection;
}

py::object imVec2(const Math::Vector2f& value) {
    // The class belongs to the GUI module, bound when it is first imported.
    py::module_::import("imgui");
    // py::cast can only convert a C++ type whose class is registered and throws otherwise, which
    // is why the import has to come first. Importing again is cheap, as Python finds the module
    // already loaded.
    return py::cast(ImVec2{value[0], value[1]});
}

// The surface of the given type is fetched first and then read back, so both entry points must be
// present. The overloads of captureFromSurface without a surface argument share this path.
QvImageCapture captureOfType(QvSceneSurfaceType type) {
    return call(&QvRenderModuleCalls::captureFromSurface)(call(&QvRenderModuleCalls::getSceneSurface)(type));
}

void initSurfaceTypes(py::module_& m) {
    // The numbers are literals and are not derived from QvSceneSurfaceType, so a member added or
    // renumbered in the C++ enum has to be changed here too.
    makeEnum(m,
             EnumDefinition{"SceneSurfaceType",
                            {{"FinalImage", 0},
                             {"Depth", 1},
                             {"Lighting", 2},
                             {"Shadow", 3},
                             {"SSAO", 4},
                             {"Normal", 5},
                             {"Color", 6},
                             {"Position", 7},
                             {"KinematicMask", 8}},
                            EnumKind::kInteger,
                            EnumSign::kSigned,
                            false},
             enumKey<QvSceneSurfaceType>());

    // There are no setters, so a surface constructed by a script keeps its default values. Filled
    // ones come from functions such as getSceneSurface.
    py::class_<QvSceneSurface> surface(m, "SceneSurface");
    declareReach(surface, Reach::kNothing);
    surface.def(py::init<>());
    surface.def_property_readonly("handle", [](const QvSceneSurface& s) { return s.handle; });
    surface.def_property_readonly("width", [](const QvSceneSurface& s) { return s.width; });
    surface.def_property_readonly("height", [](const QvSceneSurface& s) { return s.height; });
    // The imgui import happens when uv0 or uv1 is read, not while this module is being made, so
    // handle and size can be read without it.
    surface.def_property_readonly("uv0", [](const QvSceneSurface& s) { return imVec2(s.uv0); });
    surface.def_property_readonly("uv1", [](const QvSceneSurface& s) { return imVec2(s.uv1); });
    surface.def("valid", &QvSceneSurface::valid);

    // The pixels have no property of their own. A script hands the whole capture to encodeToPng to
    // get at the image.
    py::class_<QvImageCapture> capture(m, "ImageCapture");
    declareReach(capture, Reach::kNothing);
    capture.def(py::init<>());
    capture.def_property_readonly("width", [](const QvImageCapture& c) { return c.width; });
    capture.def_property_readonly("height", [](const QvImageCapture& c) { return c.height; });
    capture.def_property_readonly("channels", [](const QvImageCapture& c) { return c.channels; });
    capture.def("valid", &QvImageCapture::isValid);
}

} // namespace

// The bindings fetch their entry points inside the lambdas, when a script calls them, so this
// function can run before the renderer's record exists.
void initRender(py::module_& module) {
    py::module_ m = defineSubmodule(module, "render", "Render module");
    // The types have to be registered before the functions: pybind11 converts a default such as
    // QvSceneSurfaceType::kFinalImage to a Python object while the argument is being declared, and
    // that fails for an unknown type.
    initSurfaceTypes(m);
    // One declared argument is shared by the functions whose viewport may be left out. The null it
    // carries is turned into the focused viewport by resolveViewport.
    const auto null = py::arg("viewport") = QvNull;

    bindFunction(
        m, "isGuestRenderer", [] { return call(&QvRenderModuleCalls::isGuestRenderer)(); },
        "Is Quorvel a guest renderer?");
    bindFunction(
        m, "getDrawScale", [](QvEntity entity) { return call(&QvRenderModuleCalls::getDrawScale)(entity); },
        py::arg("entity"), "Return drawable scale of `entity`");
    // Only the viewport's own record is read, so this also works for a viewport whose camera
    // cannot be found, where getViewMatrix would throw.
    bindFunction(
        m, "getProjectionMatrix", [](QvEntity viewport) { return projectionOf(resolveViewport(viewport)); }, null);
    // The lambda returns by value, so the script receives a copy of the matrix and cannot reach
    // the camera's record through it.
    bindFunction(
        m, "getViewMatrix", [](QvEntity viewport) { return cameraOf(resolveViewport(viewport)).viewMatrix; }, null);
    // Nothing is inverted here: the camera's stored transform is returned as the inverse of its
    // view matrix, so the two fields must be kept in step wherever the camera is updated.
    bindFunction(
        m, "getViewInverseMatrix", [](QvEntity viewport) { return cameraOf(resolveViewport(viewport)).transform; },
        null);
    bindFunction(
        m, "getViewProjectionMatrix",
        [](QvEntity viewport) {
            // The viewport is resolved once and used for both matrices, so the view and the
            // projection cannot come from two different viewports.
            const QvEntity v = resolveViewport(viewport);
            const Math::Matrix4d view = cameraOf(v).viewMatrix;
            // Vectors stand on the right of the matrix, as in getViewNormal, so this product
            // applies the view to a point first and the projection second. Swapping the factors
            // would give a different matrix.
            return Math::Matrix4d(projectionOf(v) * view);
        },
        null);
    bindFunction(
        m, "getViewProjectionTranspose",
        [](QvEntity viewport) {
            const QvEntity v = resolveViewport(viewport);
            const Math::Matrix4d view = cameraOf(v).viewMatrix;
            // This is the product of getViewProjectionMatrix with rows and columns exchanged: the
            // element at row 0, column 3 ends up at row 3, column 0.
            return Math::Matrix4d(projectionOf(v) * view).transposed();
        },
        null);
    bindFunction(
        m, "getViewNormal",
        [](QvEntity viewport) {
            const Math::Matrix4d& view = cameraOf(resolveViewport(viewport)).viewMatrix;
            // The fourth component is 0, so the translation of the view matrix has no effect and
            // only its upper 3x3 part acts. An identity view gives (0, 0, -1), and so does one
            // that only translates. The result is not normalised, so a scale in the matrix would
            // show in its length.
            const Math::Vector4d rotated = view * Math::Vector4d{0.0, 0.0, -1.0, 0.0};
            return Math::Vector3d{rotated[0], rotated[1], rotated[2]};
        },
        null);
    bindFunction(
        m, "worldToViewport",
        [](const Math::Vector4d& pos, QvEntity viewport) {
            // The fourth component is dropped without a division: (2, 4, 6, 2) is mapped as the
            // point (2, 4, 6), not as (1, 2, 3).
            return call(&QvRenderModuleCalls::worldToViewport)({pos[0], pos[1], pos[2]}, resolveViewport(viewport));
        },
        py::arg("pos"), null);
    bindFunction(
        m, "worldToViewport",
        [](const Math::Vector3d& pos, QvEntity viewport) {
            return call(&QvRenderModuleCalls::worldToViewport)(pos, resolveViewport(viewport));
        },
        py::arg("pos"), null);
    bindFunction(
        m, "getViewAxis",
        [](const Math::Matrix4d& mtx, QvEntity viewport) {
            return call(&QvRenderModuleCalls::getViewAxis)(mtx, resolveViewport(viewport));
        },
        py::arg("mtx"), null);
    // The index is not checked here; a negative or too large one reaches the entry point as given.
    bindFunction(
        m, "getViewport", [](int index) { return call(&QvRenderModuleCalls::getViewport)(index); },
        py::arg("index") = 0, "Get the current window's viewport at `index` (0-based)");
    bindFunction(
        m, "currentWindow", [] { return call(&QvRenderModuleCalls::currentWindow)(); },
        "Return the window currently being rendered (QvNull outside a window's draw); pass to qv.fn.Window(...)");
    bindFunction(
        m, "lastWindow", [] { return call(&QvRenderModuleCalls::lastWindow)(); },
        "Return the window that was rendered in last draw loop");
    bindFunction(
        m, "window", [](QvEntity window) { return call(&QvRenderModuleCalls::renderWindow)(window); },
        py::arg("window"), "Render given `window` (5D GUI)");
    // Frame requests go to FrameRequests and not through the renderer's record, so this function
    // and requestFrameIn do not throw when that record is missing.
    bindFunction(
        m, "requestFrame", [](const std::string& reason) { FrameRequests::request(reason); }, py::arg("reason"),
        "Ask the host for another frame, for hosts rendering on demand. Ask again on every frame for as long as "
        "frames are needed, e.g. while animating. `reason` is for debugging.");
    bindFunction(
        m, "requestFrameIn",
        [](double seconds, const std::string& reason) { FrameRequests::requestIn(seconds, reason); },
        py::arg("seconds"), py::arg("reason"),
        "Ask the host for a frame in `seconds`, e.g. once a delay is up. Ask again on every frame until then.");
    bindFunction(
        m, "isIdle", [] { return call(&QvRenderModuleCalls::isIdle)(); },
        "Whether this frame is drawn with nothing asking for it, neither the last frame, input nor another thread. "
        "A host rendering on demand then waits, unless this frame asks for another");
    bindFunction(
        m, "getRenderTargetSize", [] { return call(&QvRenderModuleCalls::getRenderTargetSize)(); }, "");
    bindFunction(
        m, "getSceneSurface", [](QvSceneSurfaceType type) { return call(&QvRenderModuleCalls::getSceneSurface)(type); },
        py::arg("type") = QvSceneSurfaceType::kFinalImage);
    bindFunction(
        m, "getViewportSceneSurface",
        [](QvEntity viewport, QvSceneSurfaceType type) {
            // The viewport is required and is not passed through resolveViewport, so a null entity
            // is not replaced by the focused viewport here.
            return call(&QvRenderModuleCalls::getViewportSceneSurface)(viewport, type);
        },
        py::arg("viewportEntity"), py::arg("type") = QvSceneSurfaceType::kFinalImage);
    bindFunction(
        m, "copySceneSurface",
        [](const QvSceneSurface& surface) { return call(&QvRenderModuleCalls::copySceneSurface)(surface); },
        py::arg("surface"));
    // Three overloads share this name: without an argument, with a surface and with a type. The
    // one taking a surface skips the lookup by type, so it can also read back a surface that came
    // from copySceneSurface or getViewportSceneSurface.
    bindFunction(m, "captureFromSurface", [] { return captureOfType(QvSceneSurfaceType::kFinalImage); });
    bindFunction(
        m, "captureFromSurface",
        [](const QvSceneSurface& surface) { return call(&QvRenderModuleCalls::captureFromSurface)(surface); },
        py::arg("surface"));
    bindFunction(
        m, "captureSwapMirror", [] { return call(&QvRenderModuleCalls::captureSwapMirror)(); },
        "Read back the actual presented swap-chain frame (3D + ImGui + extra draw lists). WebGPU only - returns an "
        "invalid capture on other backends.");
    bindFunction(
        m, "captureFromSurface", [](QvSceneSurfaceType type) { return captureOfType(type); }, py::arg("type"));
    bindFunction(
        m, "captureViewport",
        [](QvEntity viewport, QvSceneSurfaceType type, int width, int height) {
            // As in getViewportSceneSurface, a null viewport is handed on as null. Width and
            // height left out arrive at the entry point as 0.
            return call(&QvRenderModuleCalls::captureViewport)(viewport, type, width, height);
        },
        py::arg("viewport"), py::arg("type") = QvSceneSurfaceType::kFinalImage, py::arg("width") = 0,
        py::arg("height") = 0);
    bindFunction(
        m, "encodeToPng",
        [](const QvImageCapture& capture, int maxWidth) {
            const std::vector<std::uint8_t> png = call(&QvRenderModuleCalls::encodeToPng)(capture, maxWidth);
            // py::bytes copies the data, so the local vector may end with the lambda. An empty
            // result becomes an empty bytes object and not an exception.
            return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
        },
        py::arg("capture"), py::arg("maxWidth") = 0);
    bindFunction(
        m, "viewportToImage",
        [](const std::string& filename) { return call(&QvRenderModuleCalls::viewportToImage)(filename); },
        py::arg("filename"));
    bindFunction(
        m, "viewportToBase64",
        [](int width) {
            std::string out;
            // A failure does not raise. It is logged as a warning and the string is returned as
            // the entry point left it, which is empty if nothing was written, so a script has to
            // look at the result.
            if (call(&QvRenderModuleCalls::viewportToBase64)(out, width) != kSuccess)
                Logging::log(QvLoggingLevel::kWarning, QvLoggingName::kPython)
                    << "Failed to create base64" << std::endl;
            return out;
        },
        py::arg("width") = 0);
}

} // namespace Quorvel::PythonModule
