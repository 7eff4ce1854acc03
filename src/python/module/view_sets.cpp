// quorvelc.fn.Viewport and quorvelc.fn.Window: small handles over one viewport or window entity whose methods
// forward to the renderer's function sets through the entry points the composition root hands over.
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

#include <stdexcept>
#include <unordered_map>

namespace Quorvel::PythonModule {

namespace {

struct ViewportHandle {
    QvEntity entity{QvNull};
};

struct WindowHandle {
    QvEntity entity{QvNull};
};

template <class Field> Field call(Field QvRenderModuleCalls::*field) {
    const auto* record = QvGlobals->ctx().find<QvRenderModuleCalls>();
    Field function = record != nullptr ? record->*field : nullptr;
    if (function == nullptr)
        throw std::runtime_error("The renderer is not available");
    return function;
}

// The node objects the viewports hold, by viewport. Entries of viewports that went away are dropped at the next
// set; the interpreter lock guards the map.
std::unordered_map<QvEntity, py::object>& heldNodes() {
    static auto* held = new std::unordered_map<QvEntity, py::object>();
    return *held;
}

void forgetDeadViewports() {
    auto& held = heldNodes();
    for (auto it = held.begin(); it != held.end();)
        it = QvGlobals->valid(it->first) ? std::next(it) : held.erase(it);
}

} // namespace

void initViewSets(py::module_& fn) {
    py::class_<ViewportHandle> viewport(fn, "Viewport");
    py::class_<WindowHandle> window(fn, "Window");

    viewport.def(py::init([](QvEntity entity) { return ViewportHandle{entity}; }), py::arg("entity"), "Constructor");
    bindFunction(
        viewport, "mapTo",
        [](const ViewportHandle& self, const Math::Vector3d& position) {
            const Math::Vector2d pixel = call(&QvRenderModuleCalls::viewportMapTo)(self.entity, position);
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
            Yoga::Node* raw = node && !node->is_none() ? node->cast<Yoga::Node*>() : nullptr;
            call (&QvRenderModuleCalls::viewportSetLayoutNode)(self.entity, raw);
            forgetDeadViewports();
            if (raw != nullptr && QvGlobals->valid(self.entity))
                heldNodes()[self.entity] = *node;
            else
                heldNodes().erase(self.entity);
        },
        py::arg("node").none(true), "");
    bindFunction(
        viewport, "getLayoutNode",
        [](const ViewportHandle& self) -> py::object {
            const auto* record =
                QvGlobals->valid(self.entity) ? QvGlobals->try_get<QvViewportComponent>(self.entity) : nullptr;
            const auto held = heldNodes().find(self.entity);
            if (record == nullptr || record->layoutNode == nullptr || held == heldNodes().end())
                return py::none();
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
}

} // namespace Quorvel::PythonModule
