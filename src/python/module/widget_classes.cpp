// The concrete widgets of quorvelc.widgets. Each lives in its Python object like Widget does, takes its parent
// first (None refused) and is reached through a check that its view still points at a widget: the label and icon
// of a check button are handed out by reference and retire when the button replaces or drops them. Controls do not
// keep the caller's value: draw takes it each frame and answers with a copied result record.
#include "python/module/widget_classes.h"

#include "python/imgui/imgui_binding.h"
#include "python/module/binding_support.h"
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/layout_views.h"

#include "ui/widgets/buffer_strip.h"
#include "ui/widgets/check_buttons.h"
#include "ui/widgets/choice_sliders.h"
#include "ui/widgets/color_pickers.h"
#include "ui/widgets/graph.h"
#include "ui/widgets/grid.h"
#include "ui/widgets/image.h"
#include "ui/widgets/mouse_area.h"
#include "ui/widgets/note.h"
#include "ui/widgets/number_sliders.h"
#include "ui/widgets/outliner_item.h"
#include "ui/widgets/rectangle.h"
#include "ui/widgets/text_and_icons.h"
#include "ui/widgets/timeline.h"

#include "records/rect_records.h"

#include <pybind11/pybind11.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Quorvel::PythonModule {

// The entries of an enumeration slider, converted element by element: the module keeps std::vector<std::int16_t>
// and std::vector<std::string> opaque for other bindings, so these crossings have types of their own.
struct EnumIndices {
    // In Python order, one entry per element, each already checked to fit 16 bits. bindSliderEnum
    // moves the vector out, so the wrapper lives only for the constructor call.
    std::vector<std::int16_t> values;
};
// Counterpart of EnumIndices for the texts, with a caster that takes str elements and nothing
// else.
struct EnumFields {
    std::vector<std::string> values;
};

} // namespace Quorvel::PythonModule

namespace pybind11::detail {

// Converts from Python to C++ only. A load that returns false makes pybind11 go on to the next
// overload and, when none is left, raise TypeError, so the checks below refuse a list without
// throwing.
template <> struct type_caster<Quorvel::PythonModule::EnumIndices> {
    // The macro declares the member `value` that load fills, and sets the text shown for this
    // parameter in signatures.
    PYBIND11_TYPE_CASTER(Quorvel::PythonModule::EnumIndices, const_name("list[int]"));
    // The unnamed flag tells whether implicit conversion is allowed. It is ignored, so an element
    // such as 1.0 is refused in both of pybind11's passes.
    bool load(handle src, bool) {
        // str and bytes are sequences too and need refusing by name: b"\x01\x02" would otherwise
        // pass as the indices 1 and 2.
        if (!PySequence_Check(src.ptr()) || PyUnicode_Check(src.ptr()) || PyBytes_Check(src.ptr()))
            return false;
        value.values.clear();
        for (handle item : reinterpret_borrow<sequence>(src)) {
            // bool is a subclass of int in Python, so PyLong_Check alone would take True as index
            // 1.
            if (!PyLong_Check(item.ptr()) || PyBool_Check(item.ptr()))
                return false;
            int overflow = 0;
            const long long number = PyLong_AsLongLongAndOverflow(item.ptr(), &overflow);
            // The overflow flag has to be tested besides the range: for an int beyond long long,
            // such as 2**70, the function returns -1, which lies within 16 bits and would enter
            // the list as a plain -1. Of ordinary values, 32767 passes and 32768 is refused.
            if (overflow != 0 || number < std::numeric_limits<std::int16_t>::min() ||
                number > std::numeric_limits<std::int16_t>::max())
                return false;
            value.values.push_back(static_cast<std::int16_t>(number));
        }
        return true;
    }
    // Deleted so that a binding which tries to return this type fails to compile.
    static handle cast(const Quorvel::PythonModule::EnumIndices&, return_value_policy, handle) = delete;
};

template <> struct type_caster<Quorvel::PythonModule::EnumFields> {
    PYBIND11_TYPE_CASTER(Quorvel::PythonModule::EnumFields, const_name("list[str]"));
    bool load(handle src, bool) {
        if (!PySequence_Check(src.ptr()) || PyUnicode_Check(src.ptr()) || PyBytes_Check(src.ptr()))
            return false;
        value.values.clear();
        for (handle item : reinterpret_borrow<sequence>(src)) {
            // The string caster of pybind11 also takes bytes, so this check is what limits the
            // elements to str.
            if (!PyUnicode_Check(item.ptr()))
                return false;
            value.values.push_back(item.cast<std::string>());
        }
        return true;
    }
    static handle cast(const Quorvel::PythonModule::EnumFields&, return_value_policy, handle) = delete;
};

} // namespace pybind11::detail

namespace Quorvel::PythonModule {

// A result record handed out as the Python object it already is (see ResultSlot); its signature names the record.
template <class Record> struct HandedResult { py::object object; };

} // namespace Quorvel::PythonModule

namespace pybind11::detail {

// Has no load, so the type works as a return value and not as a parameter. The name comes from the
// caster of Record, which makes the signature of a draw name the record class and not this
// wrapper.
template <class Record> struct type_caster<Quorvel::PythonModule::HandedResult<Record>> {
    static constexpr auto name = make_caster<Record>::name;
    static handle cast(Quorvel::PythonModule::HandedResult<Record> result, return_value_policy, handle) {
        // release gives the reference up without lowering the count, which passes it to the Python
        // caller. Returning the bare pointer instead would let `result` drop that reference at the
        // end of the function. Policy and parent play no part, as the object exists already.
        return result.object.release();
    }
};

} // namespace pybind11::detail

// The same three names are given again to makeEnum in bindViewWidgets, where the members are
// listed.
QV_PYTHON_ENUM(UI::GridColor, "GridColor")
QV_PYTHON_ENUM(UI::TimelineColor, "TimelineColor")
QV_PYTHON_ENUM(UI::TimelineUnit, "TimelineUnit")

namespace Quorvel::PythonModule {

namespace {

using UI::QvWidget;
using Yoga::Node;

constexpr auto kRef = py::return_value_policy::reference;
constexpr auto kRefInternal = py::return_value_policy::reference_internal;

// The argument goes up to Node for the check and comes back down to T. The downcast is exact
// because the pointer came in as a T*. Call this at the start of each binding, before the first
// access to the widget.
template <class T> T& live(T* widget) {
    return static_cast<T&>(liveNode(widget));
}

// A widget that draws into the GUI: only inside a frame, where the library has somewhere to put it.
template <class T> T& drawing(T* widget, const char* function) {
    // The view is checked before the frame, so a retired widget is reported as such even outside a
    // frame. `function` is the Python name handed to the frame check, such as "Text.draw".
    T& alive = live(widget);
    ImGuiModule::requireFrame(function);
    return alive;
}

// A widget added after the last layout pass has no rectangle yet: its corner and size are not numbers, and the
// toolkit's drawing would hand them on to the GUI's path code, which indexes its tables with them. Such a widget
// draws nothing in this frame and reports nothing, as one of zero size does.
bool placed(QvWidget& widget) {
    // All four numbers are tested, since one bad coordinate is enough to spoil the drawing.
    // isfinite turns away infinities as well as NaN.
    const ImVec2 corner = widget.getTopLeft();
    const ImVec2 size = widget.getSize();
    if (std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(size.x) && std::isfinite(size.y))
        return true;
    // A skipped draw does not bring the widget's state up to date, so reset runs in its place.
    // Without it, queries such as isActivated could go on answering from the last frame that did
    // draw.
    widget.reset();
    return false;
}

// A bool parameter takes only True or False.
template <class A> using Param = std::conditional_t<std::is_same_v<std::decay_t<A>, bool>, StrictBool, A>;

// Turns a member function into a binding that checks the view first. T is the bound class and is
// named by the caller; C is deduced and may be a base of T that declares the member. The result
// type R is passed on exactly as declared, so a member that returns a reference hands on a
// reference.
template <class T, class R, class C, class... A> auto method(R (C::*f)(A...)) {
    return [f](T* self, Param<A>... args) -> R { return (live(self).*f)(args...); };
}
// Constness is part of a member pointer's type, so const getters need this second overload; the
// body is the same.
template <class T, class R, class C, class... A> auto method(R (C::*f)(A...) const) {
    return [f](T* self, Param<A>... args) -> R { return (live(self).*f)(args...); };
}

// Constructors check the parent like every other call does: a view whose node was destroyed is no parent.
template <class T, class... A> auto construct() {
    // The check of the parent throws before T is constructed, so a refused parent leaves no widget
    // behind. The types in A are spelled out by the caller, as in construct<Text, std::string,
    // std::uint32_t>(), and have to match a constructor of T after its parent parameter. pybind11
    // puts the raw pointer into the class's holder.
    return py::init([](Node* parent, A... args) { return new T(&liveNode(parent), args...); });
}

// none(false) makes pybind11 refuse None itself, so the constructors receive a non-null pointer to
// check.
inline py::arg parentArg() {
    return py::arg("parent").none(false);
}

// Result records: copied out of draw, read-only, not constructible from Python, and plain values under the lock.
template <class Record, class Field, class Owner>
void readOnly(py::class_<Record>& cls, const char* name, Field Owner::*field) {
    // Owner is deduced apart from Record because a pointer to an inherited member has the type of
    // the base that declares it: &PopupResult::value belongs to ColorPickerPopup::ReturnValue. The
    // explicit return type Field copies the value, so changing what a property returned does not
    // change the record.
    cls.def_property_readonly(name, [field](const Record& record) -> Field { return record.*field; });
}

// Serves the records that have exactly this set of fields: those of the number sliders, the
// enumeration slider and the two colour pickers. OutlinerItemRv and NotePressState have other
// fields and are bound by hand.
template <class Record> py::class_<Record> resultClass(py::module_& m, const char* name) {
    py::class_<Record> cls(m, name);
    declareReach(cls, Reach::kNothing);
    readOnly(cls, "value", &Record::value);
    readOnly(cls, "clickValue", &Record::clickValue);
    readOnly(cls, "edited", &Record::edited);
    readOnly(cls, "editing", &Record::editing);
    return cls;
}

// The record a draw answers with, for a loop that drops each result before the next draw: a pybind11 instance is
// registered with the library and freed with it, which costs about as much as the slider's own draw. When nothing
// but the slot holds the last object (no reference, no weak reference; result records have no __dict__), nobody can
// see it change, so it is refilled and handed out again; otherwise a new one is made. Lives in the binding's
// capture, so each interpreter that makes the module has its own.
template <class Record> class ResultSlot {
public:
    // Traced: after the first draw the slot and the caller each hold a reference, so the count is
    // 2. If the caller has dropped its result by the next draw, the count is 1 and the object is
    // refilled. In a loop of `rv = slider.draw(v)`, rv still holds the last result while the next
    // draw runs, so a new object is made each time and the old one stays unchanged.
    HandedResult<Record> hand(const Record& record) {
        // The null test comes first because the others read the object. A weak reference does not
        // raise the count, hence the separate look at the instance, which is valid as object_ was
        // made by py::cast below. The count proves sole ownership only while the interpreter lock
        // is held.
        if (!object_ || Py_REFCNT(object_.ptr()) != 1 ||
            reinterpret_cast<py::detail::instance*>(object_.ptr())->weakrefs != nullptr) {
            // The copy policy is needed because `record` usually refers to a temporary of the draw
            // call. Assigning drops the slot's reference to the previous object, and a caller that
            // kept it becomes its owner.
            object_ = py::cast(record, py::return_value_policy::copy);
            // Remembers where the record sits inside the new object, so a refill skips the cast.
            // The pointer is good only for the object now in object_; the two have to change
            // together.
            value_ = &object_.cast<Record&>();
        } else {
            *value_ = record;
        }
        // Copies the reference, so the slot keeps one and the caller gets the other.
        return {object_};
    }

private:
    // Empty until the first hand, so the record's Python class need not be registered when the
    // slot is created.
    py::object object_;
    Record* value_{nullptr};
};

// The picture of an image widget from a Python object: None for none, bytes or bytearray as they are, or any other
// sequence of ints from 0 to 255. Converted before the widget changes, so a failure leaves it as it was.
std::vector<std::uint8_t> imageBytes(py::handle data) {
    if (data.is_none())
        return {};
    // Copied by length and not up to a terminator, so zero bytes inside the picture are kept. The
    // braces choose the vector's range constructor, as pointers do not convert to byte elements.
    if (PyBytes_Check(data.ptr())) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(data.ptr()));
        return {begin, begin + PyBytes_GET_SIZE(data.ptr())};
    }
    // A bytearray can change or move its buffer later; the copy makes the picture independent of
    // it.
    if (PyByteArray_Check(data.ptr())) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(PyByteArray_AS_STRING(data.ptr()));
        return {begin, begin + PyByteArray_GET_SIZE(data.ptr())};
    }
    const char* refusal = "Image data must be None, bytes, bytearray or a sequence of ints from 0 to 255";
    // A str is a sequence as well and is refused here, as are objects that are no sequence at all.
    // Unlike the casters above, this path throws, and Python sees a RuntimeError with the text of
    // `refusal`.
    if (PyUnicode_Check(data.ptr()) || !PySequence_Check(data.ptr()))
        throw std::runtime_error(refusal);
    std::vector<std::uint8_t> bytes;
    // The slow path, one Python object per byte: [0, 128, 255] gives three bytes. A bad element
    // throws and the part collected so far is discarded.
    for (py::handle item : py::reinterpret_borrow<py::sequence>(data)) {
        if (!PyLong_Check(item.ptr()))
            throw std::runtime_error(refusal);
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(item.ptr(), &overflow);
        // 0 and 255 pass, -1 and 256 do not. An int too big for long long comes back with the
        // overflow flag set, so the narrowing cast below sees only values that fit one byte.
        if (overflow != 0 || number < 0 || number > 255)
            throw std::runtime_error(refusal);
        bytes.push_back(static_cast<std::uint8_t>(number));
    }
    return bytes;
}

// ColorPicker and ColorPickerPopup answer with one native record; each has its own Python class.
struct PopupResult : UI::ColorPickerPopup::ReturnValue {};

// Shows the path that the widget draws of this module share: `drawing` checks view and frame,
// `placed` checks the rectangle, and only then does the widget draw. The order matters, since
// `placed` already reads from the widget. Where a draw has a result, the unplaced branch must give
// the same type, here false.
void bindSliderBoolean(py::module_& m) {
    using UI::SliderBoolean;
    py::class_<SliderBoolean, QvWidget> cls(m, "SliderBoolean");
    bindConstructor(cls, construct<SliderBoolean, std::string>(), parentArg(), py::arg("label"), "Constructor");
    bindFunction(
        cls, "draw",
        [](SliderBoolean* self, StrictBool value, StrictBool editable) {
            auto& widget = drawing(self, "SliderBoolean.draw");
            if (!placed(widget))
                return false;
            return widget.draw(value, editable);
        },
        py::arg("value"), py::arg("editable") = true);
    // Reads the widget after the fact and needs no frame, so it goes through `method` and not
    // through `drawing`.
    bindFunction(cls, "value", method<SliderBoolean>(&SliderBoolean::getValue));
    bindFunction(cls, "clickValue", method<SliderBoolean>(&SliderBoolean::getClickValue));
}

void bindCheckButtons(py::module_& m) {
    using UI::CheckButton;
    // Gets no constructor: Python makes a SmallCheckButton or a LargeCheckButton, and both inherit
    // the methods bound here. The base has to be registered before them, because pybind11 refuses
    // a class whose base it does not know.
    py::class_<CheckButton, QvWidget> cls(m, "CheckButton");
    bindFunction(
        cls, "draw",
        [](CheckButton* self, StrictBool checked, StrictBool editable) {
            auto& widget = drawing(self, "CheckButton.draw");
            if (!placed(widget))
                return false;
            return widget.draw(checked, editable);
        },
        py::arg("checked") = false, py::arg("editable") = true);
    bindFunction(cls, "setIcon", method<CheckButton>(&CheckButton::setIcon), py::arg("icon"));
    bindFunction(cls, "setColor", method<CheckButton>(&CheckButton::setColor), py::arg("color"));
    bindFunction(cls, "setLabel", method<CheckButton>(&CheckButton::setLabel), py::arg("label"));
    bindFunction(cls, "setTransparent", method<CheckButton>(&CheckButton::setTransparent),
                 py::arg("transparent") = true);
    // The button owns both children; the view keeps the button alive and retires with the child it shows.
    bindFunction(
        cls, "getTextWidget", [](CheckButton* self) { return live(self).getTextWidget(); }, kRefInternal);
    // A null pointer would arrive in Python as None. The classes Text and Icon come from bindText
    // and bindIcons, which must have run by the time one of these two getters is called, or the
    // pointer cannot be converted.
    bindFunction(
        cls, "getIconWidget", [](CheckButton* self) { return live(self).getIconWidget(); }, kRefInternal);

    py::class_<UI::SmallCheckButton, CheckButton> small(m, "SmallCheckButton");
    bindConstructor(small, construct<UI::SmallCheckButton, int>(), parentArg(), py::arg("icon"), "Constructor");
    py::class_<UI::LargeCheckButton, CheckButton> large(m, "LargeCheckButton");
    bindConstructor(large, construct<UI::LargeCheckButton, int>(), parentArg(), py::arg("icon"), "Constructor");
}

void bindSliderScalar(py::module_& m) {
    using UI::SliderScalar;
    py::class_<SliderScalar, QvWidget> cls(m, "SliderScalar");
    // A bound left as None reaches the slider as an empty optional and not as 0, so a limit of 0
    // can be told from no limit given. The default format writes two decimals, 1.5 as 1.50.
    bindConstructor(cls,
                    construct<SliderScalar, std::string, std::optional<double>, std::optional<double>, std::string>(),
                    parentArg(), py::arg("label"), py::arg("minVal") = py::none(), py::arg("maxVal") = py::none(),
                    py::arg("fmt") = "{:.2f}", "Constructor");
    bindFunction(cls, "updateFmt", method<SliderScalar>(&SliderScalar::updateFmt), py::arg("fmt"));
    bindFunction(cls, "setColors", method<SliderScalar>(&SliderScalar::setColors), py::arg("background"),
                 py::arg("fill"), py::arg("handle"),
                 "Colours of the background, the fill up to the value and its handle");
    // none(true) lets None through to the setter, where it stands for going back to the default
    // colour.
    bindFunction(cls, "setFillColor", method<SliderScalar>(&SliderScalar::setFillColor), py::arg("color").none(true),
                 "Colour of the fill up to the value, None for the default");
    bindFunction(cls, "setHandleColor", method<SliderScalar>(&SliderScalar::setHandleColor),
                 py::arg("color").none(true),
                 "Colour of the handle at the value, shown while hovered or held, None for the default");
    bindFunction(cls, "setLabelVisible", method<SliderScalar>(&SliderScalar::setLabelVisible), py::arg("visible"));
    bindFunction(cls, "setValueVisible", method<SliderScalar>(&SliderScalar::setValueVisible), py::arg("visible"));
    bindFunction(cls, "setAbsolute", method<SliderScalar>(&SliderScalar::setAbsolute), py::arg("absolute"),
                 "A press puts the value under the pointer, which a drag then follows");
    bindFunction(cls, "setLogarithmic", method<SliderScalar>(&SliderScalar::setLogarithmic), py::arg("logarithmic"),
                 "Values along the slider on a log2 scale, for a range above 0");
    // With a step of 1 the stops are 1, 2, 3, 4 on a plain slider; on a logarithmic one log2 moves
    // in whole steps, so they are 1, 2, 4, 8.
    bindFunction(cls, "setStep", method<SliderScalar>(&SliderScalar::setStep), py::arg("step"),
                 "Snap to multiples of `step` along the slider, of log2(value) when logarithmic");
    bindFunction(cls, "setResetValue", method<SliderScalar>(&SliderScalar::setResetValue), py::arg("value").none(true),
                 "A double-click puts back `value`, in place of typing one in, None for typing");
    // The slot sits in the capture of this one binding, so all SliderScalar widgets share it: a
    // result dropped by one slider may be refilled for the next. The lambda is mutable because
    // handing out a result changes the slot.
    bindFunction(
        cls, "draw",
        [slot = ResultSlot<SliderScalar::ReturnValue>()](SliderScalar* self, double value, StrictBool editable,
                                                         StrictBool animated) mutable {
            auto& widget = drawing(self, "SliderScalar.draw");
            // An unplaced slider answers with the caller's own value and both flags false, so a
            // script that writes the result back changes nothing.
            if (!placed(widget))
                return slot.hand({value, value, false, false});
            return slot.hand(widget.draw(value, editable, animated));
        },
        py::arg("value"), py::arg("editable") = true, py::arg("animated") = false);
    bindFunction(cls, "value", method<SliderScalar>(&SliderScalar::getValue));
    bindFunction(cls, "clickValue", method<SliderScalar>(&SliderScalar::getClickValue));
    bindFunction(cls, "isActivated", method<SliderScalar>(&SliderScalar::isActivated));
    bindFunction(cls, "isDeactivated", method<SliderScalar>(&SliderScalar::isDeactivated));
    // Registered after the draw that returns it, which is enough: the record is first converted
    // when a draw runs, not when it is bound.
    resultClass<SliderScalar::ReturnValue>(m, "SliderScalar2Rv");
}

void bindSliderEnum(py::module_& m) {
    using UI::SliderEnum;
    py::class_<SliderEnum, QvWidget> cls(m, "SliderEnum");
    // Written out instead of using `construct` so the two vectors can be moved out of their
    // wrappers rather than copied. The lengths of indices and fields are not compared here; both
    // go to the widget as given.
    bindConstructor(cls, py::init([](Node* parent, const std::string& label, EnumIndices indices, EnumFields fields) {
                        return new SliderEnum(&liveNode(parent), label, std::move(indices.values),
                                              std::move(fields.values));
                    }),
                    parentArg(), py::arg("label"), py::arg("indices"), py::arg("fields"), "Constructor");
    // The value is a 16-bit integer like the indices, so pybind11 refuses an int outside -32768 to
    // 32767 before the body runs. The record is returned by value and becomes a new Python object
    // at each draw.
    bindFunction(
        cls, "draw",
        [](SliderEnum* self, std::int16_t value, StrictBool editable) {
            auto& widget = drawing(self, "SliderEnum.draw");
            if (!placed(widget))
                return SliderEnum::ReturnValue{value, value, false, false};
            return widget.draw(value, editable);
        },
        py::arg("value"), py::arg("editable") = true);
    bindFunction(cls, "value", method<SliderEnum>(&SliderEnum::getValue));
    bindFunction(cls, "clickValue", method<SliderEnum>(&SliderEnum::getClickValue));
    resultClass<SliderEnum::ReturnValue>(m, "SliderEnumRv");
}

// Follows bindSliderScalar with 32-bit integers in place of doubles. Its draw returns the record
// directly and does not use a ResultSlot, so the result of an earlier draw is never the object of
// a later one.
void bindSliderInteger(py::module_& m) {
    using UI::SliderInteger;
    py::class_<SliderInteger, QvWidget> cls(m, "SliderInteger");
    bindConstructor(
        cls,
        construct<SliderInteger, std::string, std::optional<std::int32_t>, std::optional<std::int32_t>, std::string>(),
        parentArg(), py::arg("label"), py::arg("minVal") = py::none(), py::arg("maxVal") = py::none(),
        py::arg("fmt") = "{}", "Constructor");
    bindFunction(
        cls, "draw",
        [](SliderInteger* self, std::int32_t value, StrictBool editable, StrictBool animated) {
            auto& widget = drawing(self, "SliderInteger.draw");
            if (!placed(widget))
                return SliderInteger::ReturnValue{value, value, false, false};
            return widget.draw(value, editable, animated);
        },
        py::arg("value"), py::arg("editable") = true, py::arg("animated") = false);
    bindFunction(cls, "value", method<SliderInteger>(&SliderInteger::getValue));
    bindFunction(cls, "clickValue", method<SliderInteger>(&SliderInteger::getClickValue));
    bindFunction(cls, "isActivated", method<SliderInteger>(&SliderInteger::isActivated));
    bindFunction(cls, "isDeactivated", method<SliderInteger>(&SliderInteger::isDeactivated));
    resultClass<SliderInteger::ReturnValue>(m, "SliderIntegerRv");
}

void bindSliderScalar3(py::module_& m) {
    using UI::SliderScalar3;
    using Vector = SliderScalar3::Vector;
    // One widget for three components: the bounds, the value and the results are whole vectors,
    // and a bound is either given for all three components or left out.
    py::class_<SliderScalar3, QvWidget> cls(m, "SliderScalar3");
    bindConstructor(cls,
                    construct<SliderScalar3, std::string, std::optional<Vector>, std::optional<Vector>, std::string>(),
                    parentArg(), py::arg("label"), py::arg("minVal") = py::none(), py::arg("maxVal") = py::none(),
                    py::arg("fmt") = "{:.2f}", "Constructor");
    bindFunction(
        cls, "draw",
        [](SliderScalar3* self, const Vector& value, StrictBool editable) {
            auto& widget = drawing(self, "SliderScalar3.draw");
            if (!placed(widget))
                return SliderScalar3::ReturnValue{value, value, false, false};
            return widget.draw(value, editable);
        },
        py::arg("value"), py::arg("editable") = true);
    // Builds a Vector of its own for Python, whatever getValue returns. Through `method` a
    // reference result would be passed on as a reference into the widget.
    bindFunction(cls, "value", [](SliderScalar3* self) { return Vector{live(self).getValue()}; });
    bindFunction(cls, "clickValue", [](SliderScalar3* self) { return Vector{live(self).getClickValue()}; });
    bindFunction(cls, "isActive", method<SliderScalar3>(&SliderScalar3::isActive));
    bindFunction(cls, "isActivated", method<SliderScalar3>(&SliderScalar3::isActivated));
    bindFunction(cls, "isDeactivated", method<SliderScalar3>(&SliderScalar3::isDeactivated));
    bindFunction(cls, "isDeactivatedAfterEdit", method<SliderScalar3>(&SliderScalar3::isDeactivatedAfterEdit));
    resultClass<SliderScalar3::ReturnValue>(m, "SliderScalar3Rv");
}

void bindText(py::module_& m) {
    using UI::Text;
    py::class_<Text, QvWidget> cls(m, "Text");
    // The colour is an unsigned 32-bit number, so negative Python ints are refused by the
    // conversion.
    bindConstructor(cls, construct<Text, std::string, std::uint32_t>(), parentArg(), py::arg("text"),
                    py::arg("color") = 0xFFFFFFFFu, "Constructor");
    // Draws without a result simply do nothing for an unplaced widget, and Python gets None either
    // way.
    bindFunction(cls, "draw", [](Text* self) {
        auto& widget = drawing(self, "Text.draw");
        if (placed(widget))
            widget.draw();
    });
    bindFunction(cls, "setText", method<Text>(&Text::setText), py::arg("text"));
    bindFunction(cls, "setColor", method<Text>(&Text::setColor), py::arg("color"));
    bindFunction(cls, "setFontFamily", method<Text>(&Text::setFontFamily), py::arg("family"));
    bindFunction(cls, "setFontWeight", method<Text>(&Text::setFontWeight), py::arg("weight"));
    bindFunction(cls, "setFontSize", method<Text>(&Text::setFontSize), py::arg("size"),
                 "Logical pixels, scaled with the UI like layout sizes. 0 is the font's own size");
    bindFunction(cls, "setBackgroundColor", method<Text>(&Text::setBackgroundColor), py::arg("color"));
    bindFunction(cls, "setBorderRadius", method<Text>(&Text::setBorderRadius), py::arg("radius"));
}

// Icon takes a size, while SmallIcon and LargeIcon take just parent and icon. Both inherit draw
// and the setters from Icon, which is why it is registered first.
void bindIcons(py::module_& m) {
    using UI::IconWidget;
    py::class_<IconWidget, QvWidget> cls(m, "Icon");
    bindConstructor(cls, construct<IconWidget, int, double>(), parentArg(), py::arg("icon"), py::arg("size") = 14.0,
                    "Constructor");
    bindFunction(cls, "draw", [](IconWidget* self) {
        auto& widget = drawing(self, "Icon.draw");
        if (placed(widget))
            widget.draw();
    });
    bindFunction(cls, "setIcon", method<IconWidget>(&IconWidget::setIcon), py::arg("icon"));
    bindFunction(
        cls, "setColor", [](IconWidget* self, std::uint32_t color) { live(self).setColor(color); }, py::arg("color"));
    bindFunction(cls, "flipHorizontal", method<IconWidget>(&IconWidget::flipHorizontal));
    bindFunction(cls, "flipVertical", method<IconWidget>(&IconWidget::flipVertical));
    py::class_<UI::SmallIconWidget, IconWidget> small(m, "SmallIcon");
    bindConstructor(small, construct<UI::SmallIconWidget, int>(), parentArg(), py::arg("icon"), "Constructor");
    py::class_<UI::LargeIconWidget, IconWidget> large(m, "LargeIcon");
    bindConstructor(large, construct<UI::LargeIconWidget, int>(), parentArg(), py::arg("icon"), "Constructor");
}

void bindImages(py::module_& m) {
    using UI::Image;
    py::class_<Image, QvWidget> cls(m, "Image");
    // Parent check and byte conversion are both done before the Image constructor runs, so a
    // destroyed parent or bad data raises without creating a widget.
    bindConstructor(
        cls, py::init([](Node* parent, py::object data) { return new Image(&liveNode(parent), imageBytes(data)); }),
        parentArg(), py::arg("data") = py::none(), "Constructor");
    bindFunction(cls, "draw", [](Image* self) {
        auto& widget = drawing(self, "Image.draw");
        if (placed(widget))
            widget.draw();
    });
    bindFunction(
        cls, "replace",
        [](Image* self, py::object data) {
            // The view is checked before the data is looked at. imageBytes then finishes
            // completely before replace is entered, so an exception from it leaves the present
            // picture in place.
            Image& image = live(self);
            image.replace(imageBytes(data));
        },
        py::arg("data").none(true));
    bindFunction(cls, "flipVertical", method<Image>(&Image::flipVertical), "Flip image vertically");
    bindFunction(cls, "flipHorizontal", method<Image>(&Image::flipHorizontal), "Flip image horizontally");
    bindFunction(cls, "setColor", method<Image>(&Image::setColor), py::arg("color"), "Set color, including alpha");
    bindFunction(cls, "setUvMin", method<Image>(&Image::setUvMin), py::arg("u"), py::arg("v"),
                 "Set minimum UV-coordinate");
    bindFunction(cls, "setUvMax", method<Image>(&Image::setUvMax), py::arg("u"), py::arg("v"),
                 "Set maximum UV-coordinate");

    using UI::ImageBase64;
    py::class_<ImageBase64, Image> base64(m, "ImageBase64");
    bindConstructor(base64, construct<ImageBase64, std::string>(), parentArg(), py::arg("data") = "", "Constructor");
    // Takes a string where Image.replace takes raw bytes. Bound on the subclass, it is the one
    // Python finds first, so the inherited form is hidden for these objects.
    bindFunction(
        base64, "replace", [](ImageBase64* self, const std::string& data) { live(self).replace(data); },
        py::arg("data"));

    using UI::ImageButton;
    // Built like Image, from raw bytes or None, and it inherits replace and the other setters from
    // there.
    py::class_<ImageButton, Image> button(m, "ImageButton");
    bindConstructor(button, py::init([](Node* parent, py::object data) {
                        return new ImageButton(&liveNode(parent), imageBytes(data));
                    }),
                    parentArg(), py::arg("data") = py::none(), "Constructor");
    // Bound again although Image has a draw, so that the call goes to ImageButton's own and errors
    // name this class.
    bindFunction(button, "draw", [](ImageButton* self) {
        auto& widget = drawing(self, "ImageButton.draw");
        if (placed(widget))
            widget.draw();
    });
}

} // namespace

// QvWidget has to be registered before this runs, since each slider and button class names it as
// its base. The sliders do not depend on each other's order.
void bindInputWidgets(py::module_& m) {
    bindSliderBoolean(m);
    bindCheckButtons(m);
    bindSliderScalar(m);
    bindSliderEnum(m);
    bindSliderInteger(m);
    bindSliderScalar3(m);
}

// Registers the widgets that show something without answering: their draws return None. The
// helpers at the end keep base classes ahead of derived ones within themselves. Like the input
// widgets, these need QvWidget registered first.
void bindDisplayWidgets(py::module_& m) {
    using UI::Rectangle;
    py::class_<Rectangle, QvWidget> rectangle(m, "Rectangle");
    bindConstructor(rectangle, construct<Rectangle>(), parentArg(), "Constructor");
    bindFunction(rectangle, "draw", [](Rectangle* self) {
        auto& widget = drawing(self, "Rectangle.draw");
        if (placed(widget))
            widget.draw();
    });
    // pos_only after the argument means the colour cannot be given by keyword, so its name is no
    // part of the interface for scripts.
    bindFunction(rectangle, "setOverrideFillColor", method<Rectangle>(&Rectangle::setOverrideFillColor),
                 py::arg("color"), py::pos_only());
    bindFunction(rectangle, "setOverrideStrokeColor", method<Rectangle>(&Rectangle::setOverrideStrokeColor),
                 py::arg("color"), py::pos_only());

    using UI::Buffer;
    py::class_<Buffer, QvWidget> buffer(m, "Buffer");
    bindConstructor(buffer, construct<Buffer>(), parentArg(), "Constructor");
    // type and scene are passed at each draw and neither is checked here; for an unplaced widget
    // they are not used.
    bindFunction(
        buffer, "draw",
        [](Buffer* self, int type, QvEntity scene) {
            auto& widget = drawing(self, "Buffer.draw");
            if (placed(widget))
                widget.draw(type, scene);
        },
        py::arg("type"), py::arg("scene"));

    bindText(m);
    bindIcons(m);
    bindImages(m);
}

// The item receives its entity and open state with each draw and reports what the user asked for.
// Acting on toggleLevel or toggleVisibility is up to the script, which passes the new isOpen in
// the next frame.
void bindOutlinerWidgets(py::module_& m) {
    using UI::OutlinerItem;
    py::class_<OutlinerItem, QvWidget> cls(m, "OutlinerItem");
    bindConstructor(cls, construct<OutlinerItem, int>(), parentArg(), py::arg("level"), "Constructor");
    bindFunction(
        cls, "draw",
        [](OutlinerItem* self, QvEntity entity, StrictBool isOpen) {
            auto& widget = drawing(self, "OutlinerItem.draw");
            // Has no value to give back, so the answer is an empty record.
            if (!placed(widget))
                return OutlinerItem::ReturnValue{};
            return widget.draw(entity, isOpen);
        },
        py::arg("entity"), py::arg("isOpen") = false, "Draw this widget");

    using Rv = OutlinerItem::ReturnValue;
    // Bound field by field because this record lacks the value and clickValue that resultClass
    // expects.
    py::class_<Rv> rv(m, "OutlinerItemRv");
    declareReach(rv, Reach::kNothing);
    readOnly(rv, "hovered", &Rv::hovered);
    readOnly(rv, "select", &Rv::select);
    readOnly(rv, "dragged", &Rv::dragged);
    readOnly(rv, "toggleLevel", &Rv::toggleLevel);
    readOnly(rv, "toggleVisibility", &Rv::toggleVisibility);
}

void bindColorPickerWidgets(py::module_& m) {
    using UI::ColorPickerButton;
    py::class_<ColorPickerButton, QvWidget> button(m, "ColorPickerButton");
    bindConstructor(button, construct<ColorPickerButton>(), parentArg(), "Constructor");
    // Only a bool comes back; the colour is passed in for showing and is not returned changed.
    bindFunction(
        button, "draw",
        [](ColorPickerButton* self, const QvColor& value) {
            auto& widget = drawing(self, "ColorPickerButton.draw");
            if (!placed(widget))
                return false;
            return widget.draw(value);
        },
        py::arg("value"));

    using UI::ColorPicker;
    py::class_<ColorPicker, QvWidget> picker(m, "ColorPicker");
    bindConstructor(picker, construct<ColorPicker, std::string>(), parentArg(), py::arg("label"), "Constructor");
    bindFunction(
        picker, "draw",
        [](ColorPicker* self, const QvColor& value) {
            auto& widget = drawing(self, "ColorPicker.draw");
            if (!placed(widget))
                return ColorPicker::ReturnValue{value, value, false, false};
            return widget.draw(value);
        },
        py::arg("value"));
    resultClass<ColorPicker::ReturnValue>(m, "ColorPickerRv");

    using UI::ColorPickerPopup;
    // The ID and the three sizes are fixed at construction, and the methods bound here do not
    // change them afterwards.
    py::class_<ColorPickerPopup, QvWidget> popup(m, "ColorPickerPopup");
    bindConstructor(popup, construct<ColorPickerPopup, std::string, float, float, float>(), parentArg(),
                    py::arg("popupID"), py::arg("width"), py::arg("height"), py::arg("padding"), "Constructor");
    bindFunction(
        popup, "draw",
        [](ColorPickerPopup* self, const QvColor& color) {
            auto& widget = drawing(self, "ColorPickerPopup.draw");
            // The outer braces build PopupResult and the inner ones its base, the native record.
            // The normal path below wraps the record from draw in the same way, since both returns
            // of the lambda must have one type.
            if (!placed(widget))
                return PopupResult{{color, color, false, false}};
            return PopupResult{widget.draw(color)};
        },
        py::arg("color"));
    // pybind11 refuses to register one C++ type twice, so the derived PopupResult is what makes a
    // second Python class for the shared native record possible.
    resultClass<PopupResult>(m, "ColorPickerPopupRv");
}

void bindViewWidgets(py::module_& m) {
    // Note is a submodule with a function, not a widget class: there is no object and no view to
    // check, so draw asks for the frame directly and takes all it needs as arguments.
    py::module_ note = defineSubmodule(m, "Note", "");
    bindFunction(
        note, "draw",
        [](QvEntity entity, const QvRect2D& bbox, int row, const ImVec2& pan, const ImVec2& zoom) {
            ImGuiModule::requireFrame("Note.draw");
            // The note's place is worked out from these, and the GUI's path code indexes its tables with it.
            for (float number :
                 {bbox.topLeft.x, bbox.topLeft.y, bbox.bottomRight.x, bbox.bottomRight.y, pan.x, pan.y, zoom.x, zoom.y})
                if (!std::isfinite(number))
                    throw std::invalid_argument("Note.draw needs finite numbers for bbox, pan and zoom");
            return UI::Note::draw(entity, bbox, row, pan, zoom);
        },
        py::arg("note"), py::arg("bbox"), py::arg("row"), py::arg("pan"), py::arg("zoom"));
    using PressState = UI::Note::PressState;
    // Unlike the slider results, this one can be made from Python, so a script can start with an
    // empty state before the first Note.draw.
    py::class_<PressState> press(m, "NotePressState");
    declareReach(press, Reach::kNothing);
    press.def(py::init<>());
    readOnly(press, "isHovered", &PressState::isHovered);
    readOnly(press, "isActivated", &PressState::isActivated);
    readOnly(press, "isDeactivated", &PressState::isDeactivated);

    using UI::MouseArea;
    py::class_<MouseArea> area(m, "MouseArea");
    // MouseArea works on an existing node and is no widget itself. The node and the frame are
    // checked here, once; the queries below go straight to the object without repeating either
    // check, so they must not depend on reading the node again.
    bindConstructor(area, py::init([](Node* node) {
                        Node& alive = liveNode(node);
                        ImGuiModule::requireFrame("MouseArea");
                        return new MouseArea(&alive);
                    }),
                    py::arg("node").none(false), "Constructor");
    declareReach(area, Reach::kNothing);
    bindFunction<Reach::kNothing>(
        area, "isHovered", [](const MouseArea& self, int flags) { return self.isHovered(flags); },
        py::arg("flags") = 0);
    bindFunction<Reach::kNothing>(area, "isActive", &MouseArea::isActive);
    bindFunction<Reach::kNothing>(
        area, "isClicked", [](const MouseArea& self, int button) { return self.isClicked(button); },
        py::arg("button") = 0);
    bindFunction<Reach::kNothing>(area, "isActivated", &MouseArea::isActivated);
    bindFunction<Reach::kNothing>(area, "isDeactivated", &MouseArea::isDeactivated);

    using UI::Grid;
    py::class_<Grid, QvWidget> grid(m, "Grid");
    bindConstructor(grid, construct<Grid>(), parentArg(), py::pos_only(), "Constructor");
    bindFunction(grid, "draw", [](Grid* self) {
        auto& widget = drawing(self, "Grid.draw");
        if (placed(widget))
            widget.draw();
    });
    // The explicit parameter type selects the ImVec2 form should a setter be overloaded. Capturing
    // `grid` by reference is fine as the helper is used only within this function.
    auto vectorSetter = [&grid](const char* name, void (Grid::*f)(ImVec2)) {
        bindFunction(grid, name, method<Grid>(f), py::arg("value"), py::pos_only());
    };
    vectorSetter("setPan", &Grid::setPan);
    // Bound by hand since it takes a second vector, the pivot, and allows keywords, which
    // vectorSetter does not.
    bindFunction(
        grid, "setZoom", [](Grid* self, ImVec2 zoom, ImVec2 pivot) { live(self).setZoom(zoom, pivot); },
        py::arg("zoom"), py::arg("pivot"));
    vectorSetter("setPanMin", &Grid::setPanMin);
    vectorSetter("setPanMax", &Grid::setPanMax);
    vectorSetter("setZoomMin", &Grid::setZoomMin);
    vectorSetter("setZoomMax", &Grid::setZoomMax);
    vectorSetter("setZoomSensitivity", &Grid::setZoomSensitivity);
    bindFunction(grid, "setColor", method<Grid>(&Grid::setColor), py::arg("slot"), py::arg("color"), py::pos_only());
    // The member takes a bool, so `method` turns the parameter into a StrictBool:
    // setUseInterval(True) works, setUseInterval(1) is refused.
    auto switchSetter = [&grid](const char* name, void (Grid::*f)(bool)) {
        bindFunction(grid, name, method<Grid>(f), py::arg("value"), py::pos_only());
    };
    switchSetter("setSelectEnabled", &Grid::setSelectEnabled);
    switchSetter("setMouseHandlingEnabled", &Grid::setMouseHandlingEnabled);
    switchSetter("setUseInterval", &Grid::setUseInterval);
    switchSetter("setDrawSelector", &Grid::setDrawSelector);
    switchSetter("setDrawHovered", &Grid::setDrawHovered);
    bindFunction(grid, "getPan", method<Grid>(&Grid::getPan));
    bindFunction(grid, "getPanMax", method<Grid>(&Grid::getPanMax));
    bindFunction(grid, "getPanMin", method<Grid>(&Grid::getPanMin));
    bindFunction(grid, "getZoom", method<Grid>(&Grid::getZoom));
    bindFunction(grid, "getZoomTarget", method<Grid>(&Grid::getZoomTarget));
    bindFunction(grid, "getZoomMax", method<Grid>(&Grid::getZoomMax));
    bindFunction(grid, "getZoomMin", method<Grid>(&Grid::getZoomMin));
    bindFunction(grid, "getZoomSensitivity", method<Grid>(&Grid::getZoomSensitivity));
    bindFunction(grid, "getColor", method<Grid>(&Grid::getColor), py::arg("slot"), py::pos_only());
    bindFunction(grid, "getSelectionRectangle", method<Grid>(&Grid::getSelectionRectangle));
    bindFunction(grid, "getSelectionCoordinates", method<Grid>(&Grid::getSelectionCoordinates));
    bindFunction(grid, "setSelectionRectangle", method<Grid>(&Grid::setSelectionRectangle), py::arg("rectangle"),
                 py::pos_only());
    bindFunction(grid, "isSelecting", method<Grid>(&Grid::isSelecting), py::arg("button") = 0);
    bindFunction(grid, "isSelected", method<Grid>(&Grid::isSelected));
    bindFunction(grid, "fromPixels", method<Grid>(&Grid::fromPixels), py::arg("point"), py::pos_only());
    bindFunction(grid, "toPixels", method<Grid>(&Grid::toPixels), py::arg("cell"), py::pos_only());
    bindFunction(grid, "geometryChanged", method<Grid>(&Grid::geometryChanged));
    // The numbers are written out and not read from the C++ enumerators, so a member added or
    // moved in UI::GridColor has to be changed here too. Making the enum after setColor and
    // getColor is bound is enough, as arguments are converted when a call runs.
    makeEnum(m,
             EnumDefinition{
                 "GridColor",
                 {{"kRow", 0}, {"kRowDark", 1}, {"kHorizontalLine", 2}, {"kVerticalLine", 3}, {"kVerticalLineDark", 4}},
                 EnumKind::kInteger,
                 EnumSign::kSigned,
                 false},
             enumKey<UI::GridColor>());

    using UI::Timeline;
    py::class_<Timeline, QvWidget> timeline(m, "Timeline");
    bindConstructor(timeline, construct<Timeline>(), parentArg(), py::pos_only(), "Constructor");
    bindFunction(timeline, "draw", [](Timeline* self) {
        auto& widget = drawing(self, "Timeline.draw");
        if (placed(widget))
            widget.draw();
    });
    bindFunction(timeline, "setPan", method<Timeline>(&Timeline::setPan), py::arg("value"), py::pos_only());
    bindFunction(timeline, "setZoom", method<Timeline>(&Timeline::setZoom), py::arg("zoom"));
    bindFunction(timeline, "getPan", method<Timeline>(&Timeline::getPan));
    bindFunction(timeline, "getZoom", method<Timeline>(&Timeline::getZoom));
    bindFunction(timeline, "getColor", method<Timeline>(&Timeline::getColor), py::arg("slot"), py::pos_only());
    bindFunction(timeline, "setColor", method<Timeline>(&Timeline::setColor), py::arg("slot"), py::arg("color"),
                 py::pos_only());
    bindFunction(timeline, "getHoveredFrame", method<Timeline>(&Timeline::getHoveredFrame));
    // Start and end go on as given; that start comes first is not checked here. The same goes for
    // setSelectionRange.
    bindFunction(timeline, "setPlaybackRange", method<Timeline>(&Timeline::setPlaybackRange), py::arg("start"),
                 py::arg("end"), py::pos_only());
    bindFunction(timeline, "setSelectionRange", method<Timeline>(&Timeline::setSelectionRange), py::arg("start"),
                 py::arg("end"), py::pos_only());
    bindFunction(timeline, "setCurrentFrame", method<Timeline>(&Timeline::setCurrentFrame), py::arg("frame"),
                 py::pos_only());
    bindFunction(timeline, "setUnit", method<Timeline>(&Timeline::setUnit), py::arg("unit"), py::pos_only());
    bindFunction(timeline, "getUnit", method<Timeline>(&Timeline::getUnit));
    bindFunction(timeline, "setPlaybackRate", method<Timeline>(&Timeline::setPlaybackRate), py::arg("rate"),
                 py::pos_only());
    bindFunction(timeline, "getPlaybackRate", method<Timeline>(&Timeline::getPlaybackRate));
    // Numbered separately from GridColor, so equal names do not mean equal slots: kVerticalLine is
    // 5 here and 3 there. A slot has to come from the enum of the widget it is used with.
    makeEnum(m,
             EnumDefinition{"TimelineColor",
                            {{"kText", 0},
                             {"kFill", 1},
                             {"kCurrentFrame", 2},
                             {"kHoveredFrame", 3},
                             {"kBackground", 4},
                             {"kVerticalLine", 5}},
                            EnumKind::kInteger,
                            EnumSign::kSigned,
                            false},
             enumKey<UI::TimelineColor>());
    makeEnum(
        m,
        EnumDefinition{"TimelineUnit", {{"kFrames", 0}, {"kSeconds", 1}}, EnumKind::kInteger, EnumSign::kSigned, false},
        enumKey<UI::TimelineUnit>());

    using UI::Graph;
    py::class_<Graph, QvWidget> graph(m, "Graph");
    // The type is given once, at construction; none of the methods below changes it, so a script
    // that wants another type makes another Graph.
    bindConstructor(graph, construct<Graph, QvGraphType>(), parentArg(), py::arg("type"), py::pos_only(),
                    "Constructor");
    bindFunction(graph, "draw", [](Graph* self) {
        auto& widget = drawing(self, "Graph.draw");
        if (placed(widget))
            widget.draw();
    });
    // Called without an argument, the four show methods turn their part on; hiding it takes an
    // explicit False.
    bindFunction(graph, "showExternalEdges", method<Graph>(&Graph::showExternalEdges), py::arg("visible") = true);
    bindFunction(graph, "showClusters", method<Graph>(&Graph::showClusters), py::arg("visible") = true);
    bindFunction(graph, "showInternalEdges", method<Graph>(&Graph::showInternalEdges), py::arg("visible") = true);
    bindFunction(graph, "showVertices", method<Graph>(&Graph::showVertices), py::arg("visible") = true);
    bindFunction(graph, "setClusterSpacing", method<Graph>(&Graph::setClusterSpacing), py::arg("spacing"));
    bindFunction(graph, "setNodeSpacing", method<Graph>(&Graph::setNodeSpacing), py::arg("spacing"));
    bindFunction(graph, "clusterSpacing", method<Graph>(&Graph::clusterSpacing));
    bindFunction(graph, "nodeSpacing", method<Graph>(&Graph::nodeSpacing));
}

} // namespace Quorvel::PythonModule
