// quorvelc.widgets: the interface's widgets for scripts. Widget is a layout node (quorvelc.layout.Node) that a Python
// class may derive from; an instance of such a class holds a PyQvWidget, whose ten hooks call the Python overrides.
// Whether a hook is overridden is looked up once per instance and kept, so a hook without an override costs an
// array read and never takes the interpreter lock. A widget lives as long as its Python object: its parent only
// links to it.
//
// The hook methods bound on Widget run the empty native hook: Python finds an override before them, so they are
// reached only where there is none, or from an override calling its base, which must not call the override again.
#include "python/imgui/imgui_binding.h"
#include "python/module/binding_support.h"
#include "python/module/core_binding.h"
#include "python/module/layout_views.h"
#include "python/module/quorvelc_module.h"
#include "python/module/widget_classes.h"

#include "ui/widgets/qv_widget.h"

#include "records/rect_records.h"

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <utility>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

using UI::QvWidget;

enum Hook : std::uint8_t {
    kOnClicked,
    kOnDoubleClicked,
    kOnEntered,
    kOnExited,
    kOnHovered,
    kOnActivated,
    kOnDeactivated,
    kOnResized,
    kOnMoved,
    kOnGeometryChanged,
    kHookCount,
};

constexpr std::array<const char*, kHookCount> kHookNames = {
    "onClicked",   "onDoubleClicked", "onEntered", "onExited", "onHovered",
    "onActivated", "onDeactivated",   "onResized", "onMoved",  "onGeometryChanged",
};

py::handle widgetClass() {
    static py::handle cls = py::detail::get_type_handle(typeid(QvWidget), true);
    return cls;
}

// Whether the object's attribute `name` is anything but the method bound on Widget.
bool overridden(py::handle self, const char* name) {
    py::object own = py::getattr(self, "__dict__", py::none());
    if (!own.is_none() && py::reinterpret_borrow<py::dict>(own).contains(name))
        return true;
    py::object found = py::getattr(py::type::handle_of(self), name, py::none());
    return !found.is_none() && !found.is(py::getattr(widgetClass(), name));
}

class PyQvWidget final : public QvWidget {
public:
    using QvWidget::QvWidget;

    void onClicked(int button) override { call(kOnClicked, button); }
    void onDoubleClicked(int button) override { call(kOnDoubleClicked, button); }
    void onEntered() override { call(kOnEntered); }
    void onExited() override { call(kOnExited); }
    void onHovered() override { call(kOnHovered); }
    void onActivated() override { call(kOnActivated); }
    void onDeactivated() override { call(kOnDeactivated); }
    void onResized(ImVec2 size) override { call(kOnResized, size); }
    void onMoved(ImVec2 position) override { call(kOnMoved, position); }
    void onGeometryChanged(ImRect rectangle) override {
        call(kOnGeometryChanged, QvRect2D{rectangle.Min, rectangle.Max});
    }

private:
    enum class Found : std::uint8_t { kUnknown, kNone, kOverride };

    // The Python object this widget lives in: it outlives the widget, so a borrowed handle is enough.
    py::handle self() const {
        return py::detail::get_object_handle(static_cast<const QvWidget*>(this),
                                             py::detail::get_type_info(typeid(QvWidget)));
    }

    template <class... Arguments> void call(Hook hook, Arguments&&... arguments) {
        Found& found = cache_[hook];
        if (found == Found::kNone)
            return;
        py::gil_scoped_acquire gil;
        py::handle object = self();
        if (!object)
            return;
        if (found == Found::kUnknown)
            found = overridden(object, kHookNames[hook]) ? Found::kOverride : Found::kNone;
        if (found == Found::kOverride)
            object.attr(kHookNames[hook])(std::forward<Arguments>(arguments)...);
    }

    std::array<Found, kHookCount> cache_{};
};

QvWidget& live(QvWidget* widget) {
    return static_cast<QvWidget&>(liveNode(widget));
}

template <class R, class... A> auto method(R (QvWidget::*f)(A...)) {
    return [f](QvWidget* self, A... args) -> R { return (live(self).*f)(args...); };
}
template <class R, class... A> auto method(R (QvWidget::*f)(A...) const) {
    return [f](QvWidget* self, A... args) -> R { return (live(self).*f)(args...); };
}

void bindWidget(py::module_& m) {
    py::class_<QvWidget, PyQvWidget, Yoga::Node> widget(m, "Widget");
    bindConstructor(widget, py::init<Yoga::Node*>(), py::arg("parent").none(false), "Constructor");
    bindFunction(widget, "getLayout", [](py::object self) {
        live(self.cast<QvWidget*>());
        return self;
    });
    bindFunction(widget, "draw", [](QvWidget* self) {
        QvWidget& widget = live(self);
        ImGuiModule::requireFrame("Widget.draw");
        widget.draw();
    });
    bindFunction(widget, "show", method(&QvWidget::show));
    bindFunction(widget, "hide", method(&QvWidget::hide));
    bindFunction(widget, "setNextItemOverlap", method(&QvWidget::setNextItemOverlap), py::arg("overlap") = true);

    // The native hooks without the trampoline: see the file's comment.
    for (Hook hook : {kOnActivated, kOnDeactivated, kOnHovered, kOnEntered, kOnExited})
        bindFunction(widget, kHookNames[hook], [](QvWidget* self) { live(self); });
    for (Hook hook : {kOnClicked, kOnDoubleClicked})
        bindFunction(
            widget, kHookNames[hook], [](QvWidget* self, int) { live(self); }, py::arg("button"), py::pos_only());
    for (Hook hook : {kOnResized, kOnMoved})
        bindFunction(
            widget, kHookNames[hook], [](QvWidget* self, const ImVec2&) { live(self); }, py::arg("value"),
            py::pos_only());
    bindFunction(
        widget, "onGeometryChanged", [](QvWidget* self, const QvRect2D&) { live(self); }, py::arg("rectangle"),
        py::pos_only());

    bindFunction(widget, "isActive", method(&QvWidget::isActive));
    bindFunction(widget, "isActivated", method(&QvWidget::isActivated));
    bindFunction(widget, "isDeactivated", method(&QvWidget::isDeactivated));
    bindFunction(widget, "isDeactivatedAfterEdit", method(&QvWidget::isDeactivatedAfterEdit));
    bindFunction(widget, "isHovered", method(&QvWidget::isHovered));
    bindFunction(widget, "isEnabled", method(&QvWidget::isEnabled),
                 "Whether it should respond to the mouse, not whilst navigating. Opt-in, for widgets that respond to "
                 "clicks");
    bindFunction(widget, "isClicked", method(&QvWidget::isClicked), py::arg("button") = 0);
    bindFunction(widget, "isDoubleClicked", method(&QvWidget::isDoubleClicked), py::arg("button") = 0);
    bindFunction(widget, "isDragging", method(&QvWidget::isDragging), py::arg("button") = 0,
                 py::arg("threshold") = -1.0f);
}

} // namespace

void initWidgets(py::module_& module) {
    py::module_ m = defineSubmodule(module, "widgets", "");
    bindWidget(m);
    bindInputWidgets(m);
    bindDisplayWidgets(m);
    bindOutlinerWidgets(m);
    bindColorPickerWidgets(m);
    bindViewWidgets(m);
}

} // namespace Quorvel::PythonModule
