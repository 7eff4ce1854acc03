// quorvelc.layout: the layout tree of the user interface for scripts. Nodes and configurations made from Python
// are owned by their Python objects; every node, configuration or draw list handed back is a reference. Lengths
// cross as plain numbers (NaN for an unset or automatic value). Methods that take or give ImVec2 or ImDrawList
// convert only once the GUI module binds those classes; until then they raise TypeError.
//
// A Python object that refers to a native node without owning it is retired when the node is destroyed: its calls
// then raise RuntimeError instead of reaching freed memory. Calls on a node whose engine node was released by free
// or freeRecursive raise RuntimeError as well.
#include "python/module/binding_support.h"
#include "python/module/quorvelc_module.h"

#include "ui/layout/yoga_node.h"

#include <pybind11/pybind11.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

QV_PYTHON_ENUM(Yoga::YGPositionType, "Position")
QV_PYTHON_ENUM(Yoga::YGDirection, "Direction")
QV_PYTHON_ENUM(Yoga::YGGutter, "Gutter")
QV_PYTHON_ENUM(Yoga::YGFlexDirection, "FlexDirection")
QV_PYTHON_ENUM(Yoga::YGJustify, "Justify")
QV_PYTHON_ENUM(Yoga::YGAlign, "Align")
QV_PYTHON_ENUM(Yoga::YGDisplay, "Display")
QV_PYTHON_ENUM(Yoga::YGEdge, "Edge")
QV_PYTHON_ENUM(Yoga::YGWrap, "Wrap")

namespace Quorvel::PythonModule {

namespace {

using Yoga::Node;

// Where a retired view points: never a node, never dereferenced. Not null, because pybind11 gives an instance
// without a value a fresh, unconstructed one.
Node* retired() {
    alignas(Node) static unsigned char storage[sizeof(Node)];
    return reinterpret_cast<Node*>(storage);
}

Node& live(Node* node) {
    if (node == nullptr || node == retired())
        throw std::runtime_error("The layout node no longer exists");
    return *node;
}

float number(const Yoga::YGValue& value) {
    return value.isDefined() ? value.value : std::numeric_limits<float>::quiet_NaN();
}

template <class R, class... A> auto method(R (Node::*f)(A...)) {
    return [f](Node* self, A... args) -> R { return (live(self).*f)(args...); };
}

template <class R, class... A> auto method(R (Node::*f)(A...) const) {
    return [f](Node* self, A... args) -> R { return (live(self).*f)(args...); };
}

template <class... A> auto length(Yoga::YGValue (Node::*f)(A...) const) {
    return [f](Node* self, A... args) { return number((live(self).*f)(args...)); };
}

[[noreturn]] void notSupported(const char* method, const char* missing) {
    throw py::type_error(std::string("Node.") + method + " is not supported: the module registers no " + missing);
}

// Script objects that view a native node without owning it stop pointing at it when the node goes; an owning
// object is being collected itself when its node is destroyed, and pybind11 has let go of it already.
void retireViews(Node* node) {
    if (!Py_IsInitialized() || _Py_IsFinalizing())
        return;
    PyGILState_STATE state = PyGILState_Ensure();
    auto& instances = py::detail::get_internals().registered_instances;
    auto range = instances.equal_range(static_cast<const void*>(node));
    for (auto it = range.first; it != range.second;) {
        py::detail::instance* inst = it->second;
        if (inst->owned) {
            ++it;
            continue;
        }
        for (auto& vh : py::detail::values_and_holders(inst)) {
            if (vh.value_ptr() == static_cast<void*>(node)) {
                vh.set_instance_registered(false);
                vh.value_ptr() = retired();
            }
        }
        it = instances.erase(it);
    }
    PyGILState_Release(state);
}

void bindConfig(py::module_& m) {
    py::class_<Yoga::Config>(m, "Config")
        .def(py::init<>())
        .def("setScaleFactor", &Yoga::Config::setScaleFactor)
        .def("getScaleFactor", &Yoga::Config::getScaleFactor)
        .def("setPointScaleFactor", &Yoga::Config::setPointScaleFactor)
        .def("getPointScaleFactor", &Yoga::Config::getPointScaleFactor);
}

void bindTree(py::class_<Node>& node) {
    const auto ref = py::return_value_policy::reference;
    node.def(py::init([](Node* parent, Yoga::Config* config) { return new Node(parent, config); }),
             py::arg("parent") = py::none(), py::arg("config") = py::none(), py::keep_alive<1, 3>(), "Constructor")
        .def("getLayout",
             [](py::object self) {
                 live(self.cast<Node*>());
                 return self;
             })
        .def("getId", method(&Node::getId))
        .def("getUniqueName", method(&Node::getUniqueName))
        .def("getName", method(&Node::getName))
        .def("setName", method(&Node::setName))
        .def("getPath", method(&Node::getPath))
        .def("getTooltip", method(&Node::getTooltip))
        .def("setTooltip", method(&Node::setTooltip))
        .def("getConfig", method(&Node::getConfig), ref)
        .def("getParent", method(&Node::getParent), ref)
        .def("getChild", method(&Node::getChild), ref)
        .def("getChildCount", method(&Node::getChildCount))
        .def(
            "insertChild",
            [](Node* self, Node* child, std::size_t index) { live(self).insertChild(&live(child), index); },
            py::arg("child").none(false), py::arg("index"), py::pos_only())
        .def(
            "removeChild", [](Node* self, Node* child) { live(self).removeChild(&live(child)); },
            py::arg("child").none(false), py::pos_only())
        .def("removeAllChildren", method(&Node::removeAllChildren))
        .def(
            "setParent",
            [](Node* self, Node* parent) {
                Node& node = live(self);
                Node& target = live(parent);
                for (Node* up = &target; up != nullptr; up = up->getParent())
                    if (up == &node)
                        throw std::invalid_argument("A node cannot be moved under itself or its descendants");
                if (Node* old = node.getParent())
                    old->removeChild(&node);
                node.setParent(&target);
            },
            py::arg("parent").none(false), "")
        .def("free", method(&Node::free))
        .def("freeRecursive", method(&Node::freeRecursive))
        .def("reset", method(&Node::reset))
        .def(
            "copyStyle", [](Node* self, Node* other) { live(self).copyStyle(live(other)); },
            py::arg("other").none(false), py::pos_only());
}

void bindStyle(py::class_<Node>& node) {
    const auto all = Yoga::YGEdgeAll;
    const auto allGutters = Yoga::YGGutterAll;
    node.def("setPositionType", method(&Node::setPositionType))
        .def("setPosition", method(&Node::setPosition), py::arg("position"), py::arg("edge") = all)
        .def("setPositionPercent", method(&Node::setPositionPercent), py::arg("percent"), py::arg("edge") = all)
        .def("setAlignContent", method(&Node::setAlignContent))
        .def("setAlignItems", method(&Node::setAlignItems))
        .def("setAlignSelf", method(&Node::setAlignSelf))
        .def("setFlexDirection", method(&Node::setFlexDirection))
        .def("setFlexWrap", method(&Node::setFlexWrap))
        .def("setJustifyContent", method(&Node::setJustifyContent))
        .def("setDirection", method(&Node::setDirection))
        .def("setDisplay", method(&Node::setDisplay))
        .def("setOverflow", [](py::args) { notSupported("setOverflow", "overflow type"); })
        .def("setMargin", method(&Node::setMargin), py::arg("margin"), py::arg("edge") = all)
        .def("setMarginPercent", method(&Node::setMarginPercent), py::arg("margin"), py::arg("edge") = all)
        .def("setMarginAuto", method(&Node::setMarginAuto), py::arg("edge") = all)
        .def("setBorder", method(&Node::setBorder), py::arg("border"), py::arg("edge") = all)
        .def("setPadding", method(&Node::setPadding), py::arg("padding"), py::arg("edge") = all)
        .def("setPaddingPercent", method(&Node::setPaddingPercent), py::arg("padding"), py::arg("edge") = all)
        .def("setGap", method(&Node::setGap), py::arg("gap"), py::arg("gutter") = allGutters)
        .def("setGapPercent", method(&Node::setGapPercent), py::arg("gap"), py::arg("gutter") = allGutters)
        .def("setFlex", method(&Node::setFlex))
        .def("setFlexBasis", method(&Node::setFlexBasis))
        .def("setFlexBasisPercent", method(&Node::setFlexBasisPercent))
        .def("setFlexGrow", method(&Node::setFlexGrow))
        .def("setFlexShrink", method(&Node::setFlexShrink))
        .def("setFlexBasisAuto", method(&Node::setFlexBasisAuto))
        .def("setWidth", method(&Node::setWidth))
        .def("setWidthPercent", method(&Node::setWidthPercent))
        .def("setHeight", method(&Node::setHeight))
        .def("setHeightPercent", method(&Node::setHeightPercent))
        .def("setWidthAuto", method(&Node::setWidthAuto))
        .def("setHeightAuto", method(&Node::setHeightAuto))
        .def("setMinWidth", method(&Node::setMinWidth))
        .def("setMinWidthPercent", method(&Node::setMinWidthPercent))
        .def("setMinHeight", method(&Node::setMinHeight))
        .def("setMinHeightPercent", method(&Node::setMinHeightPercent))
        .def("setMaxWidth", method(&Node::setMaxWidth))
        .def("setMaxWidthPercent", method(&Node::setMaxWidthPercent))
        .def("setMaxHeight", method(&Node::setMaxHeight))
        .def("setMaxHeightPercent", method(&Node::setMaxHeightPercent))
        .def("setAspectRatio", method(&Node::setAspectRatio))
        .def("setAlwaysFormsContainingBlock",
             [](Node* self, StrictBool forms) { live(self).setAlwaysFormsContainingBlock(forms); })
        .def("setIsReferenceBaseline", [](Node* self, StrictBool is) { live(self).setIsReferenceBaseline(is); });

    node.def("getPositionType", method(&Node::getPositionType))
        .def("getPosition", length(&Node::getPosition))
        .def("getAlignContent", method(&Node::getAlignContent))
        .def("getAlignItems", method(&Node::getAlignItems))
        .def("getAlignSelf", method(&Node::getAlignSelf))
        .def("getFlexDirection", method(&Node::getFlexDirection))
        .def("getFlexWrap", method(&Node::getFlexWrap))
        .def("getJustifyContent", method(&Node::getJustifyContent))
        .def("getDirection", method(&Node::getDirection))
        .def("getDisplay", method(&Node::getDisplay))
        .def("getOverflow", [](py::args) { notSupported("getOverflow", "overflow type"); })
        .def("getFlexBasis", length(&Node::getFlexBasis))
        .def("getWidth", length(&Node::getWidth))
        .def("getHeight", length(&Node::getHeight))
        .def("getMinWidth", length(&Node::getMinWidth))
        .def("getMinHeight", length(&Node::getMinHeight))
        .def("getMaxWidth", length(&Node::getMaxWidth))
        .def("getMaxHeight", length(&Node::getMaxHeight))
        .def("getFlexGrow", method(&Node::getFlexGrow))
        .def("getFlexShrink", method(&Node::getFlexShrink))
        .def("getAspectRatio", method(&Node::getAspectRatio))
        .def("getMargin", method(&Node::getMargin))
        .def("getPadding", method(&Node::getPadding))
        .def("getBorder", method(&Node::getBorder))
        .def("getGap", method(&Node::getGap))
        .def("isReferenceBaseline", method(&Node::isReferenceBaseline));
}

void bindLayout(py::class_<Node>& node) {
    node.def("calculateLayout", method(&Node::calculateLayout), py::arg("width") = 0, py::arg("height") = 0,
             py::arg("direction") = Yoga::YGDirectionLTR)
        .def("markDirty", method(&Node::markDirty))
        .def("markTreeDirty", method(&Node::markTreeDirty))
        .def("isDirty", method(&Node::isDirty))
        .def("markLayoutSeen", method(&Node::markLayoutSeen))
        .def("hasNewLayout", method(&Node::hasNewLayout))
        .def("getComputedLeft", method(&Node::getComputedLeft))
        .def("getComputedTop", method(&Node::getComputedTop))
        .def("getComputedRight", method(&Node::getComputedRight))
        .def("getComputedBottom", method(&Node::getComputedBottom))
        .def("getComputedWidth", method(&Node::getComputedWidth))
        .def("getComputedHeight", method(&Node::getComputedHeight))
        .def("getComputedMargin", method(&Node::getComputedMargin))
        .def("getComputedBorder", method(&Node::getComputedBorder))
        .def("getComputedPadding", method(&Node::getComputedPadding))
        .def("getComputedLayout", [](py::args) { notSupported("getComputedLayout", "layout record class"); })
        .def("getTopLeft", method(&Node::getTopLeft))
        .def("getSize", method(&Node::getSize))
        .def("getBottomRight", method(&Node::getBottomRight))
        .def("getRect", method(&Node::getRect));

    const auto ref = py::return_value_policy::reference;
    node.def("show", method(&Node::show))
        .def("hide", method(&Node::hide))
        .def("isVisible", method(&Node::isVisible))
        .def("isHidden", method(&Node::isHidden))
        .def("getDrawList", method(&Node::getDrawList), ref)
        .def("setDrawList", method(&Node::setDrawList), py::arg("drawlist") = py::none())
        .def("createDrawList", method(&Node::createDrawList), ref)
        .def("submitDrawList", method(&Node::submitDrawList))
        .def("setMeasureFunc", [](py::args) { notSupported("setMeasureFunc", "measure callback class"); })
        .def("setDirtiedFunc", [](py::args) { notSupported("setDirtiedFunc", "dirtied callback class"); })
        .def("unsetMeasureFunc", method(&Node::unsetMeasureFunc))
        .def("unsetDirtiedFunc", method(&Node::unsetDirtiedFunc));
}

void bindEnumerations(py::module_& m) {
    auto make = [&m](const void* key, const char* name, std::vector<EnumMember> members) {
        makeEnum(m, EnumDefinition{name, std::move(members), EnumKind::kInteger, EnumSign::kSigned, false}, key);
    };
    make(enumKey<Yoga::YGPositionType>(), "Position", {{"Static", 0}, {"Relative", 1}, {"Absolute", 2}});
    make(enumKey<Yoga::YGDirection>(), "Direction", {{"Inherit", 0}, {"LTR", 1}, {"RTL", 2}});
    make(enumKey<Yoga::YGGutter>(), "Gutter", {{"Column", 0}, {"Row", 1}, {"All", 2}});
    make(enumKey<Yoga::YGFlexDirection>(), "FlexDirection",
         {{"Column", 0}, {"ColumnReverse", 1}, {"Row", 2}, {"RowReverse", 3}});
    make(
        enumKey<Yoga::YGJustify>(), "Justify",
        {{"FlexStart", 0}, {"Center", 1}, {"FlexEnd", 2}, {"SpaceBetween", 3}, {"SpaceAround", 4}, {"SpaceEvenly", 5}});
    make(enumKey<Yoga::YGAlign>(), "Align",
         {{"Auto", 0},
          {"FlexStart", 1},
          {"Center", 2},
          {"FlexEnd", 3},
          {"Stretch", 4},
          {"Baseline", 5},
          {"SpaceBetween", 6},
          {"SpaceAround", 7},
          {"SpaceEvenly", 8}});
    make(enumKey<Yoga::YGDisplay>(), "Display", {{"Flex", 0}, {"Off", 1}});
    make(enumKey<Yoga::YGEdge>(), "Edge",
         {{"Left", 0},
          {"Top", 1},
          {"Right", 2},
          {"Bottom", 3},
          {"Start", 4},
          {"End", 5},
          {"Horizontal", 6},
          {"Vertical", 7},
          {"All", 8}});
    make(enumKey<Yoga::YGWrap>(), "Wrap", {{"NoWrap", 0}, {"Wrap", 1}, {"WrapReverse", 2}});
}

} // namespace

void initLayout(py::module_& module) {
    py::module_ m = module.def_submodule("layout", "Layout module");
    const auto ref = py::return_value_policy::reference;
    m.def("find", &Node::find, ref);
    bindEnumerations(m);
    bindConfig(m);
    py::class_<Node> node(m, "Node");
    bindTree(node);
    bindStyle(node);
    bindLayout(node);
    m.def(
        "intersect",
        [](Node* first, Node* second) {
            Node& a = live(first);
            Node& b = live(second);
            const ImVec2 aTopLeft = a.getTopLeft();
            const ImVec2 aBottomRight = a.getBottomRight();
            const ImVec2 bTopLeft = b.getTopLeft();
            const ImVec2 bBottomRight = b.getBottomRight();
            return aBottomRight.x >= bTopLeft.x && aBottomRight.y >= bTopLeft.y && bBottomRight.x >= aTopLeft.x &&
                   bBottomRight.y >= aTopLeft.y;
        },
        py::arg("first").none(false), py::arg("second").none(false),
        "Utility function to test whether two nodes intersect");
    // No widget is drawn by the core yet, so none can be under the cursor.
    m.def(
        "widgetUnderCursor", []() { return py::none(); },
        "Return the widget currently under the mouse cursor, or None.");
    Node::setDestroyObserver(&retireViews);
}

} // namespace Quorvel::PythonModule
