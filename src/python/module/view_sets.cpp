// quorvelc.fn.Viewport, quorvelc.fn.Window and quorvelc.fn.Renderer: small handles over one viewport or window
// entity whose methods forward to the renderer's function sets through the entry points the composition root hands
// over. A Renderer holds the renderer function set it was made with, so the viewport's drawShaded it copied then is
// the one its submissions use.
//
// A viewport lays itself out from the layout node it is given every frame, but holds it without owning it; so the
// binding keeps the node's Python object alive for as long as it is set (and hands that very object back), and a
// node a script drops is never read after it was freed.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/quorvelc_module.h"
#include "python/module/value_classes.h"

#include "foundation/registry/globals.h"
#include "records/render_module_records.h"
#include "records/viewport.h"
#include "ui/layout/yoga_node.h"

#include <imgui.h>

#include <pybind11/stl.h>

#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace Quorvel::PythonModule {

namespace {

// Holds the bare entity id and owns nothing: copying or dropping a handle leaves the viewport as
// it is, and two handles made from one entity stand for the same viewport. The id is not tested
// when the handle is made, so it can name an entity that is gone; setLayoutNode and getLayoutNode
// ask the registry themselves.
struct ViewportHandle {
    QvEntity entity{QvNull};
};

// A type of its own although its field equals that of ViewportHandle: pybind11 ties one C++ type
// to one Python class, and with two types a window cannot be passed as the self of a viewport
// method.
struct WindowHandle {
    QvEntity entity{QvNull};
};

struct RendererHandle {
    // Shared ownership keeps the function set alive at least as long as the Python object. Except
    // for captureFromSurface, the Renderer methods dereference this without a null test, so
    // rendererMake has to return a set or throw, not hand back an empty pointer.
    std::shared_ptr<const QvRenderModuleCalls::Renderer> renderer;
};

// Finds one entry point by member pointer and returns it for the caller to invoke, as in
// call(&Calls::rendererClear)(*self.renderer). The lookup runs at every use, so a record put into
// the registry context later, or replaced there, takes effect at the next call without binding
// anything again.
template <class Field> Field call(Field QvRenderModuleCalls::*field) {
    const auto* record = QvGlobals->ctx().find<QvRenderModuleCalls>();
    // A missing record and an empty entry end in the same null, so the one test below covers both.
    // The exception then reaches Python as a RuntimeError, where the caller would otherwise invoke
    // a null entry.
    Field function = record != nullptr ? record->*field : nullptr;
    if (function == nullptr)
        throw std::runtime_error("The renderer is not available");
    return function;
}

// The node objects the viewports hold, by viewport. Entries of viewports that went away are dropped at the next
// set; the interpreter lock guards the map.
std::unordered_map<QvEntity, py::object>& heldNodes() {
    // Allocated on first use and not destroyed: a plain static map would release its Python
    // references during static destruction, when the interpreter may already be gone and a
    // reference can no longer be dropped.
    static auto* held = new std::unordered_map<QvEntity, py::object>();
    return *held;
}

// Goes through the whole map and releases the node reference of each viewport the registry no
// longer knows. Nothing tells this map when a viewport is destroyed, so without the sweep such
// nodes would stay alive until the process ends.
void forgetDeadViewports() {
    auto& held = heldNodes();
    // The loop header has no increment because the body picks the next position: erase returns the
    // iterator after the removed entry, while the erased one is invalid. With a dead entry between
    // two live ones, the walk lands on the second live one without skipping it.
    for (auto it = held.begin(); it != held.end();)
        it = QvGlobals->valid(it->first) ? std::next(it) : held.erase(it);
}

// Binds the Renderer class. The lambdas take the handle by reference, so pybind11 refuses None as
// self before a body runs, and the aliases only shorten the signatures below.
void initRenderer(py::module_& fn) {
    using Calls = QvRenderModuleCalls;
    using Matrix = Math::Matrix4d;
    using Vector = Math::Vector3d;
    using Self = const RendererHandle&;
    py::class_<RendererHandle> renderer(fn, "Renderer");
    // rendererMake runs inside the constructor, so without a renderer the constructor raises and
    // no half-made handle reaches Python. The viewport is given here once; later calls pass the
    // made set and not the entity.
    bindConstructor(renderer,
                    py::init([](QvEntity viewport) { return RendererHandle{call(&Calls::rendererMake)(viewport)}; }),
                    "Constructor: the viewport to draw into");
    const QvColor white{1.0f, 1.0f, 1.0f, 1.0f};

    bindFunction(
        renderer, "api", [](Self self) { return call(&Calls::rendererApi)(*self.renderer); }, "");
    bindFunction(
        renderer, "render", [](Self self) { return call(&Calls::rendererRender)(*self.renderer); },
        "Turn this viewport's submissions into pixels now, caching its scene surface for getSurface()");
    bindFunction(
        renderer, "clear", [](Self self) { return call(&Calls::rendererClear)(*self.renderer); },
        "Erase this viewport's submitted render items");
    bindFunction(
        renderer, "itemCount",
        [](Self self, QvRenderTechnique technique) {
            return call(&Calls::rendererItemCount)(*self.renderer, technique);
        },
        py::arg("technique"), "Number of items submitted with `technique` since the last clear");
    bindFunction(
        renderer, "cacheSurface",
        [](Self self, bool needsCopy) { call (&Calls::rendererCacheSurface)(*self.renderer, needsCopy); },
        py::arg("needsCopy"), "");
    // Reading pixels takes three calls in order: render caches the surface, getSurface returns it,
    // and captureFromSurface copies it to CPU memory. The default type is turned into a Python
    // object while this binding is made, not at each call.
    bindFunction(
        renderer, "getSurface",
        [](Self self, QvSceneSurfaceType type) { return call(&Calls::rendererGetSurface)(*self.renderer, type); },
        py::arg("type") = QvSceneSurfaceType::kFinalImage, "The cached scene surface of this viewport's latest render");
    // Ignores the handle: the surface argument alone decides what is read, so it may come from the
    // getSurface of another Renderer.
    bindFunction(
        renderer, "captureFromSurface",
        [](Self, const QvSceneSurface& surface) { return call(&Calls::captureFromSurface)(surface); },
        py::arg("surface"), "Read `surface` back into CPU memory");

    // The submit bindings add no checks of their own; arguments reach the entry in the order
    // Python gave them, so judging a radius or a thickness is left to the renderer. A new
    // parameter has to be added in step to the lambda, to the entry's signature and to the py::arg
    // list, whose length must match the lambda's parameters.
    bindFunction(
        renderer, "submitLine",
        [](Self self, const Vector& a, const Vector& b, const QvStrokeStyle& style) {
            return call(&Calls::rendererSubmitLine)(*self.renderer, a, b, style);
        },
        py::arg("a"), py::arg("b"), py::arg("style"), "");
    bindFunction(
        renderer, "submitLines",
        [](Self self, const std::vector<Vector>& points, const QvStrokeStyle& style) {
            return call(&Calls::rendererSubmitLines)(*self.renderer, points, style);
        },
        py::arg("points"), py::arg("style"), "");
    // The lengths of points and thicknesses are not compared here; both lists go on as given.
    bindFunction(
        renderer, "submitPolyLine",
        [](Self self, const std::vector<Vector>& points, const std::vector<double>& thicknesses,
           const QvStrokeStyle& style) {
            return call(&Calls::rendererSubmitPolyLine)(*self.renderer, points, thicknesses, style);
        },
        py::arg("points"), py::arg("thicknesses"), py::arg("style"), "");
    bindFunction(
        renderer, "submitBox",
        [](Self self, const Matrix& matrix, const Vector& extents, const QvRenderStyle& style) {
            return call(&Calls::rendererSubmitBox)(*self.renderer, matrix, extents, style);
        },
        py::arg("matrix"), py::arg("extents"), py::arg("style"), "");
    bindFunction(
        renderer, "submitSphere",
        [](Self self, const Vector& position, double radius, const QvRenderStyle& style) {
            return call(&Calls::rendererSubmitSphere)(*self.renderer, position, radius, style);
        },
        py::arg("position"), py::arg("radius"), py::arg("style"), "");
    bindFunction(
        renderer, "submitCircle",
        [](Self self, const Matrix& matrix, double radius, const QvRenderStyle& style) {
            return call(&Calls::rendererSubmitCircle)(*self.renderer, matrix, radius, style);
        },
        py::arg("matrix"), py::arg("radius"), py::arg("style"), "");
    bindFunction(
        renderer, "submitSquare",
        [](Self self, const Matrix& matrix, const Math::Vector2d& extents, const QvRenderStyle& style) {
            return call(&Calls::rendererSubmitSquare)(*self.renderer, matrix, extents, style);
        },
        py::arg("matrix"), py::arg("extents"), py::arg("style"), "");
    // A numSegments left out arrives at the entry as 0; the binding puts no other count in its
    // place. submitAnnulus does the same.
    bindFunction(
        renderer, "submitArc",
        [](Self self, const Matrix& matrix, double radius, double startAngle, double endAngle,
           const QvRenderStyle& style, int numSegments) {
            return call(&Calls::rendererSubmitArc)(*self.renderer, matrix, radius, startAngle, endAngle, style,
                                                   numSegments);
        },
        py::arg("matrix"), py::arg("radius"), py::arg("startAngle"), py::arg("endAngle"), py::arg("style"),
        py::arg("numSegments") = 0, "");
    bindFunction(
        renderer, "submitAnnulus",
        [](Self self, const Matrix& matrix, double innerRadius, double outerRadius, const QvRenderStyle& style,
           int numSegments) {
            return call(&Calls::rendererSubmitAnnulus)(*self.renderer, matrix, innerRadius, outerRadius, style,
                                                       numSegments);
        },
        py::arg("matrix"), py::arg("innerRadius"), py::arg("outerRadius"), py::arg("style"), py::arg("numSegments") = 0,
        "");
    bindFunction(
        renderer, "submitCone",
        [](Self self, const Matrix& matrix, double radius, double height, const QvRenderStyle& style) {
            return call(&Calls::rendererSubmitCone)(*self.renderer, matrix, radius, height, style);
        },
        py::arg("matrix"), py::arg("radius"), py::arg("height"), py::arg("style"), "");
    // A second signature under the same Python name, served by an entry of its own. The types tell
    // the two apart: the second positional argument is a number (radius) in the matrix form and a
    // vector (baseCenter) in this one, and the keywords differ as well.
    bindFunction(
        renderer, "submitCone",
        [](Self self, const Vector& apex, const Vector& baseCenter, double radius, const QvRenderStyle& style) {
            return call(&Calls::rendererSubmitConeApex)(*self.renderer, apex, baseCenter, radius, style);
        },
        py::arg("apex"), py::arg("baseCenter"), py::arg("radius"), py::arg("style"), "");
    bindFunction(
        renderer, "submitOutline",
        [](Self self, QvEntity entity, const QvColor& color, double thickness, bool combined) {
            return call(&Calls::rendererSubmitOutline)(*self.renderer, entity, color, thickness, combined);
        },
        py::arg("entity"), py::arg("color"), py::arg("thickness") = 2, py::arg("combined") = false,
        "Outline `entity` in this viewport, at its output transform");
    // Two calls that pass combined=True and leave group out both land in group 0 and so merge into
    // one silhouette. To keep two combined outlines apart, give them different groups, for example
    // 1 and 2.
    bindFunction(
        renderer, "submitOutlineAt",
        [](Self self, QvEntity entity, const Matrix& matrix, const QvColor& color, double thickness, bool combined,
           int group) {
            return call(&Calls::rendererSubmitOutlineAt)(*self.renderer, entity, matrix, color, thickness, combined,
                                                         group);
        },
        py::arg("entity"), py::arg("matrix"), py::arg("color"), py::arg("thickness") = 2, py::arg("combined") = false,
        py::arg("group") = 0,
        "Outline `entity` in this viewport, at `matrix`\n\nCombined outlines of the same `group` merge into one "
        "silhouette");
    bindFunction(
        renderer, "submitGhostAt",
        [](Self self, QvEntity entity, const Matrix& matrix, const QvColor& color) {
            return call(&Calls::rendererSubmitGhostAt)(*self.renderer, entity, matrix, color);
        },
        py::arg("entity"), py::arg("matrix"), py::arg("color"),
        "Ghost `entity` in this viewport, at `matrix`, like `drawGhosts`");
    // arg_v supplies the text shown for the default in the signature, since the repr of the colour
    // object would otherwise appear there. The default value itself is `white`, converted once
    // while binding.
    bindFunction(
        renderer, "submitHighlight",
        [](Self self, QvEntity entity, const QvColor& color, double amount) {
            return call(&Calls::rendererSubmitHighlight)(*self.renderer, entity, color, amount);
        },
        py::arg("entity"), py::arg_v("color", white, "Color(1, 1, 1, 1)"), py::arg("amount") = 0.4,
        "Highlight the surface of `entity` in this viewport, for this frame\n\nIts color is blended towards `color` "
        "by `amount`. Call from a draw\nhook, e.g. of a gizmo, as it applies to what the scene submitted.");
    // markers has no default, so a call has to name them. Left alone, the flags give ghosts
    // without outlines.
    bindFunction(
        renderer, "submitOnionSkin",
        [](Self self, QvEntity scene, int frame, int before, int after, const QvColor& beforeColor,
           const QvColor& afterColor, const std::vector<QvEntity>& markers, bool ghosts, bool outlines,
           double thickness) {
            return call(&Calls::rendererSubmitOnionSkin)(*self.renderer, scene, frame, before, after, beforeColor,
                                                         afterColor, markers, ghosts, outlines, thickness);
        },
        py::arg("scene"), py::arg("frame"), py::arg("before"), py::arg("after"), py::arg("beforeColor"),
        py::arg("afterColor"), py::arg("markers"), py::arg("ghosts") = true, py::arg("outlines") = false,
        py::arg("thickness") = 2,
        "Animated poses of `scene` around an absolute `frame`, darkening with distance, as ghosts, outlines or "
        "both, of `markers` only");
    bindFunction(
        renderer, "submitHuman",
        [](Self self, const Matrix& matrix, double scale, const QvRenderStyle& style) {
            return call(&Calls::rendererSubmitHuman)(*self.renderer, matrix, scale, style);
        },
        py::arg("matrix"), py::arg("scale"), py::arg("style"), "");
    bindFunction(
        renderer, "worldUnitsPerScreenPixel",
        [](Self self, const Vector& worldPosition) {
            return call(&Calls::rendererWorldUnitsPerScreenPixel)(*self.renderer, worldPosition);
        },
        py::arg("worldPosition"),
        "World-space length covered by one screen pixel at `worldPosition`, for viewport-constant overlay sizing");
}

} // namespace

void initViewSets(py::module_& fn) {
    // Both classes are registered before any of their methods, so signatures that mention a handle
    // can show its Python name.
    py::class_<ViewportHandle> viewport(fn, "Viewport");
    py::class_<WindowHandle> window(fn, "Window");

    viewport.def(py::init([](QvEntity entity) { return ViewportHandle{entity}; }), py::arg("entity"), "Constructor");
    bindFunction(
        viewport, "mapTo",
        [](const ViewportHandle& self, const Math::Vector3d& position) {
            // The entry answers in doubles and ImVec2 holds floats, so the pixel position is
            // narrowed on the way out.
            const Math::Vector2d pixel = call(&QvRenderModuleCalls::viewportMapTo)(self.entity, position);
            // The cast below needs ImVec2 to be registered with pybind11, which importing imgui
            // takes care of; without it the cast raises for an unknown type. After the first call
            // the import is only a lookup of the loaded module.
            py::module_::import("imgui");
            return py::cast(ImVec2{float(pixel[0]), float(pixel[1])});
        },
        py::arg("position"), "Map world position to viewport position");
    bindFunction(
        viewport, "getCamera",
        [](const ViewportHandle& self) { return call(&QvRenderModuleCalls::camera)(self.entity); },
        "Camera connected to this viewport's cameraState, or null");
    bindFunction(
        viewport, "setFocus",
        [](const ViewportHandle& self) { call (&QvRenderModuleCalls::viewportSetFocus)(self.entity); }, "");
    bindFunction(
        viewport, "computeProjectionMatrix",
        [](const ViewportHandle& self) { call (&QvRenderModuleCalls::viewportComputeProjection)(self.entity); }, "");
    bindFunction(
        viewport, "setLayoutNode",
        [](const ViewportHandle& self, std::optional<py::object> node) {
            // None can arrive as an empty optional or as a None object, and both become a null
            // pointer. An object that is not a node makes the cast throw here, before the renderer
            // or the map has changed.
            Yoga::Node* raw = node && !node->is_none() ? node->cast<Yoga::Node*>() : nullptr;
            // The renderer gets the new pointer before the map lets go of the old object. In the
            // other order the old node could be freed while the viewport still points at it. If
            // this call throws, the map is untouched and the old node stays held.
            call (&QvRenderModuleCalls::viewportSetLayoutNode)(self.entity, raw);
            forgetDeadViewports();
            // A dead viewport gets no entry, as it would only hold the node until the next sweep.
            // The assignment replaces an earlier object of this viewport; the erase serves None
            // and dead viewports, and does nothing when no entry exists.
            if (raw != nullptr && QvGlobals->valid(self.entity))
                heldNodes()[self.entity] = *node;
            else
                heldNodes().erase(self.entity);
        },
        py::arg("node").none(true), "");
    bindFunction(
        viewport, "getLayoutNode",
        [](const ViewportHandle& self) -> py::object {
            // try_get may only be asked about a valid entity, so validity comes first; a dead
            // viewport gives a null record and then None.
            const auto* record =
                QvGlobals->valid(self.entity) ? QvGlobals->try_get<QvViewportComponent>(self.entity) : nullptr;
            const auto held = heldNodes().find(self.entity);
            // Both sides have to agree that a node is set. A null layoutNode wins over an entry
            // still in the map, and a node that was set without this binding has no Python object
            // here, so it reads as None.
            if (record == nullptr || record->layoutNode == nullptr || held == heldNodes().end())
                return py::none();
            // Returns a new reference to the stored object, so a script gets the same identity
            // back and any attributes it put on the node.
            return held->second;
        },
        "");

    window.def(py::init([](QvEntity entity) { return WindowHandle{entity}; }), py::arg("entity"), "Constructor");
    bindFunction(
        window, "ownsUi",
        [](const WindowHandle& self) { return call(&QvRenderModuleCalls::windowOwnsUi)(self.entity); }, "");
    bindFunction(
        window, "visibleViewports",
        [](const WindowHandle& self) { return call(&QvRenderModuleCalls::windowVisibleViewports)(self.entity); }, "");
    bindFunction(
        window, "viewports",
        [](const WindowHandle& self) { return call(&QvRenderModuleCalls::windowViewports)(self.entity); }, "");
    // The index goes on as given; no range is checked on this side.
    bindFunction(
        window, "getViewport",
        [](const WindowHandle& self, int index) {
            return call(&QvRenderModuleCalls::windowGetViewport)(self.entity, index);
        },
        py::arg("index"), "");
    bindFunction(
        window, "setFocus", [](const WindowHandle& self) { call (&QvRenderModuleCalls::windowSetFocus)(self.entity); },
        "");
    bindFunction(
        window, "getFocusedViewport",
        [](const WindowHandle& self) { return call(&QvRenderModuleCalls::focusedViewport)(self.entity); }, "");

    initRenderer(fn);
}

} // namespace Quorvel::PythonModule
