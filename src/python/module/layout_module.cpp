// quorvelc.layout: the layout tree of the user interface for scripts. Nodes and configurations made from Python
// are owned by their Python objects; every node, configuration or draw list handed back is a reference. Lengths
// cross as plain numbers (NaN for an unset or automatic value). Methods that take or give ImVec2 or ImDrawList
// convert only once the GUI module binds those classes; until then they raise TypeError. A draw list crosses as the
// GUI module's checked reference, so a list the node has freed raises when used.
//
// A Python object that refers to a native node without owning it is retired when the node is destroyed: its calls
// then raise RuntimeError instead of reaching freed memory. Calls on a node whose engine node was released by free
// or freeRecursive raise RuntimeError as well.
#include "python/imgui/imgui_references.h"
#include "python/module/binding_support.h"
#include "python/module/core_binding.h"
#include "python/module/layout_views.h"
#include "python/module/quorvelc_module.h"

#include "ui/layout/yoga_node.h"
#include "ui/widgets/qv_widget.h"

#include <pybind11/pybind11.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

// Exposes Yoga layout nodes to scripts, with a liveness check in front of calls that reach a node.
// initLayout registers the enumerations first, then Config, then Node in three passes over one
// class object, because default arguments such as Edge.All become Python objects while a method is
// being bound. The method and length adapters turn member function pointers into callables that
// pass self through live before anything else. The other half is retireViews, called when a node
// is destroyed: it writes the address from retired into Python objects that do not own the node,
// and liveNode recognises that same address later. The two must agree on this marker.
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
    // Raw bytes with the size and alignment of a Node; no constructor runs on them. Being static,
    // the storage has one address for the whole process, so a plain pointer comparison identifies
    // a retired view, and no real node can sit at that address.
    alignas(Node) static unsigned char storage[sizeof(Node)];
    return reinterpret_cast<Node*>(storage);
}

// Declared in layout_views.h and defined further down, liveNode can already be called here, so the
// adapters and the code using that header share one check.
Node& live(Node* node) {
    return liveNode(node);
}

float number(const Yoga::YGValue& value) {
    return value.isDefined() ? value.value : std::numeric_limits<float>::quiet_NaN();
}

// A node argument that is positional only: None arrives as null and is refused like any other wrong type.
Node& required(Node* node) {
    // Tested before live, which would report null as a node that no longer exists. This way None
    // gives TypeError, while a retired view still gives RuntimeError.
    if (node == nullptr)
        throw py::type_error("incompatible function arguments: a Node is required, not None");
    return live(node);
}

// Every method goes through the module's helper, so that every call is refused off the core's thread: the tree,
// the name map and the generation counters are the main thread's.
template <class R, class... A> auto method(R (Node::*f)(A...)) {
    // The parameter list is spelled out because pybind11 reads the Python signature from it. The
    // explicit return type keeps R exactly as the member declares it; without it a returned
    // reference would decay to a copy. Deduction needs a single candidate, so a member with
    // several overloads cannot be passed as a bare name.
    return [f](Node* self, A... args) -> R { return (live(self).*f)(args...); };
}

// A pointer to a const member function is a distinct type that the overload above does not match,
// so the readers need this one.
template <class R, class... A> auto method(R (Node::*f)(A...) const) {
    return [f](Node* self, A... args) -> R { return (live(self).*f)(args...); };
}

// Accepts only const readers that return a YGValue. No Python class is registered for that type
// here, so number turns the result into a float before pybind11 sees it.
template <class... A> auto length(Yoga::YGValue (Node::*f)(A...) const) {
    return [f](Node* self, A... args) { return number((live(self).*f)(args...)); };
}

// Used by methods that exist on the class but cannot work. They take py::args, so self and
// whatever positional arguments a script passes are accepted and the call ends here, with a
// message such as "Node.setOverflow is not supported: the module registers no overflow type",
// instead of an AttributeError.
[[noreturn]] void notSupported(const char* method, const char* missing) {
    throw py::type_error(std::string("Node.") + method + " is not supported: the module registers no " + missing);
}

// Script objects that view a native node without owning it stop pointing at it when the node goes; an owning
// object is being collected itself when its node is destroyed, and pybind11 has let go of it already.
void retireViews(Node* node) {
    // Native nodes can outlive the interpreter. Taking the GIL before Python starts, or while it
    // is shutting down, is not allowed, and there are no views left worth retiring then.
    if (!Py_IsInitialized() || _Py_IsFinalizing())
        return;
    // A node may be destroyed with or without the GIL held; this call copes with both and can
    // nest. The instance map below may only be touched under the GIL. The matching release is at
    // the end, so a new early return in between would leave the lock held.
    PyGILState_STATE state = PyGILState_Ensure();
    // pybind11's map from native address to Python objects. It is a multimap: one address can have
    // several entries, so the whole range is walked.
    auto& instances = py::detail::get_internals().registered_instances;
    auto range = instances.equal_range(static_cast<const void*>(node));
    // The loop header does not advance the iterator, because erase invalidates it and returns the
    // next one. The owned branch therefore has to step forward itself.
    for (auto it = range.first; it != range.second;) {
        py::detail::instance* inst = it->second;
        if (inst->owned) {
            ++it;
            continue;
        }
        // A Python class derived from several bound types keeps one value slot for each of them in
        // a single instance. Only the slot that holds this node is changed; the others stay
        // usable.
        for (auto& vh : py::detail::values_and_holders(inst)) {
            if (vh.value_ptr() == static_cast<void*>(node)) {
                // Tells pybind11 that this slot is no longer in the map. Otherwise, when the
                // Python object is collected, it would try to remove the entry erased below, fail
                // to find it and treat that as a fatal error.
                vh.set_instance_registered(false);
                vh.value_ptr() = retired();
            }
        }
        // The entry must go, not just the pointer. pybind11 looks up existing objects by address,
        // so a new node allocated at the same place could otherwise be handed to scripts as the
        // old, retired object.
        it = instances.erase(it);
    }
    PyGILState_Release(state);
}

// Config members are bound directly, without the method adapter: retireViews follows nodes only,
// so a Config has no retired state to check for.
void bindConfig(py::module_& m) {
    py::class_<Yoga::Config> config(m, "Config");
    config.def(py::init<>());
    bindFunction(config, "setScaleFactor", &Yoga::Config::setScaleFactor, py::arg("value"), py::pos_only());
    bindFunction(config, "getScaleFactor", &Yoga::Config::getScaleFactor);
    bindFunction(config, "setPointScaleFactor", &Yoga::Config::setPointScaleFactor, py::arg("value"), py::pos_only());
    bindFunction(config, "getPointScaleFactor", &Yoga::Config::getPointScaleFactor);
}

void bindTree(py::class_<Node>& node) {
    // By default pybind11 takes ownership of a returned pointer, and collecting the Python object
    // would then delete a node that the tree still uses. With the reference policy the object is
    // only a view, the kind that retireViews retires. A null result, such as the parent of a root,
    // arrives as None.
    const auto ref = py::return_value_policy::reference;
    // The new node belongs to the Python object being constructed. In keep_alive, 1 is self, 2 the
    // parent and 3 the config, so a Config created inline, as in Node(None, Config()), lives at
    // least as long as the Node object. The parent's Python object is not kept alive by this.
    node.def(py::init([](Node* parent, Yoga::Config* config) { return new Node(parent, config); }),
             py::arg("parent") = py::none(), py::arg("config") = py::none(), py::keep_alive<1, 3>(), "Constructor");
    // Takes and returns the Python object itself, so the script gets back the identical object,
    // with its ownership and any Python subclass intact. The result of live is dropped; only its
    // exception for a retired view matters.
    bindFunction(node, "getLayout", [](py::object self) {
        live(self.cast<Node*>());
        return self;
    });
    bindFunction(node, "getId", method(&Node::getId));
    bindFunction(node, "getUniqueName", method(&Node::getUniqueName));
    bindFunction(node, "getName", method(&Node::getName));
    bindFunction(node, "setName", method(&Node::setName), py::arg("name"), py::pos_only());
    bindFunction(node, "getPath", method(&Node::getPath));
    bindFunction(node, "getTooltip", method(&Node::getTooltip));
    bindFunction(node, "setTooltip", method(&Node::setTooltip), py::arg("text"), py::pos_only());
    bindFunction(node, "getConfig", method(&Node::getConfig), ref);
    bindFunction(node, "getParent", method(&Node::getParent), ref);
    bindFunction(node, "getChild", method(&Node::getChild), ref, py::arg("index"), py::pos_only());
    bindFunction(node, "getChildCount", method(&Node::getChildCount));
    // The index is unsigned, so a negative one such as -1 is refused while the arguments are
    // converted and does not count from the end as in a Python list.
    bindFunction(
        node, "insertChild",
        [](Node* self, Node* child, std::size_t index) { live(self).insertChild(&required(child), index); },
        py::arg("child"), py::arg("index"), py::pos_only());
    bindFunction(
        node, "removeChild", [](Node* self, Node* child) { live(self).removeChild(&required(child)); },
        py::arg("child"), py::pos_only());
    bindFunction(node, "removeAllChildren", method(&Node::removeAllChildren));
    bindFunction(
        node, "setParent",
        [](Node* self, Node* parent) {
            // Both nodes are checked before the tree is touched. None never gets this far:
            // none(false) makes pybind11 refuse it with TypeError, so this method cannot be used
            // to detach a node.
            Node& node = live(self);
            Node& target = live(parent);
            // Climbs from the new parent to the root. With root > a > b, a.setParent(b) visits b,
            // then a, and raises ValueError; starting at the target itself also catches
            // a.setParent(a). Without this the tree would contain a cycle, and walks like this one
            // would never end. It runs before the removal below, so a refused move leaves the tree
            // as it was.
            for (Node* up = &target; up != nullptr; up = up->getParent())
                if (up == &node)
                    throw std::invalid_argument("A node cannot be moved under itself or its descendants");
            // Detached from the old parent first, so that the node does not remain in two child
            // lists. This also applies when old and new parent are the same node.
            if (Node* old = node.getParent())
                old->removeChild(&node);
            node.setParent(&target);
        },
        py::arg("parent").none(false), "");
    bindFunction(node, "free", method(&Node::free));
    bindFunction(node, "freeRecursive", method(&Node::freeRecursive));
    bindFunction(node, "reset", method(&Node::reset));
    bindFunction(
        node, "copyStyle", [](Node* self, Node* other) { live(self).copyStyle(required(other)); }, py::arg("other"),
        py::pos_only());
}

void bindStyle(py::class_<Node>& node) {
    // With these defaults setMargin(4) addresses all edges, while setMargin(4, edge=Edge.Left)
    // addresses one. They are converted to Python objects as the methods are bound, which needs
    // Edge and Gutter to be registered already.
    const auto all = Yoga::YGEdgeAll;
    const auto allGutters = Yoga::YGGutterAll;
    bindFunction(node, "setPositionType", method(&Node::setPositionType), py::arg("value"), py::pos_only());
    bindFunction(node, "setPosition", method(&Node::setPosition), py::arg("position"), py::arg("edge") = all);
    bindFunction(node, "setPositionPercent", method(&Node::setPositionPercent), py::arg("percent"),
                 py::arg("edge") = all);
    bindFunction(node, "setAlignContent", method(&Node::setAlignContent), py::arg("value"), py::pos_only());
    bindFunction(node, "setAlignItems", method(&Node::setAlignItems), py::arg("value"), py::pos_only());
    bindFunction(node, "setAlignSelf", method(&Node::setAlignSelf), py::arg("value"), py::pos_only());
    bindFunction(node, "setFlexDirection", method(&Node::setFlexDirection), py::arg("value"), py::pos_only());
    bindFunction(node, "setFlexWrap", method(&Node::setFlexWrap), py::arg("value"), py::pos_only());
    bindFunction(node, "setJustifyContent", method(&Node::setJustifyContent), py::arg("value"), py::pos_only());
    bindFunction(node, "setDirection", method(&Node::setDirection), py::arg("value"), py::pos_only());
    bindFunction(node, "setDisplay", method(&Node::setDisplay), py::arg("value"), py::pos_only());
    bindFunction(node, "setOverflow", [](py::args) { notSupported("setOverflow", "overflow type"); });
    bindFunction(node, "setMargin", method(&Node::setMargin), py::arg("margin"), py::arg("edge") = all);
    bindFunction(node, "setMarginPercent", method(&Node::setMarginPercent), py::arg("margin"), py::arg("edge") = all);
    bindFunction(node, "setMarginAuto", method(&Node::setMarginAuto), py::arg("edge") = all);
    bindFunction(node, "setBorder", method(&Node::setBorder), py::arg("border"), py::arg("edge") = all);
    bindFunction(node, "setPadding", method(&Node::setPadding), py::arg("padding"), py::arg("edge") = all);
    bindFunction(node, "setPaddingPercent", method(&Node::setPaddingPercent), py::arg("padding"),
                 py::arg("edge") = all);
    bindFunction(node, "setGap", method(&Node::setGap), py::arg("gap"), py::arg("gutter") = allGutters);
    bindFunction(node, "setGapPercent", method(&Node::setGapPercent), py::arg("gap"), py::arg("gutter") = allGutters);
    bindFunction(node, "setFlex", method(&Node::setFlex), py::arg("value"), py::pos_only());
    bindFunction(node, "setFlexBasis", method(&Node::setFlexBasis), py::arg("value"), py::pos_only());
    bindFunction(node, "setFlexBasisPercent", method(&Node::setFlexBasisPercent), py::arg("value"), py::pos_only());
    bindFunction(node, "setFlexGrow", method(&Node::setFlexGrow), py::arg("value"), py::pos_only());
    bindFunction(node, "setFlexShrink", method(&Node::setFlexShrink), py::arg("value"), py::pos_only());
    bindFunction(node, "setFlexBasisAuto", method(&Node::setFlexBasisAuto));
    bindFunction(node, "setWidth", method(&Node::setWidth), py::arg("value"), py::pos_only());
    bindFunction(node, "setWidthPercent", method(&Node::setWidthPercent), py::arg("value"), py::pos_only());
    bindFunction(node, "setHeight", method(&Node::setHeight), py::arg("value"), py::pos_only());
    bindFunction(node, "setHeightPercent", method(&Node::setHeightPercent), py::arg("value"), py::pos_only());
    bindFunction(node, "setWidthAuto", method(&Node::setWidthAuto));
    bindFunction(node, "setHeightAuto", method(&Node::setHeightAuto));
    bindFunction(node, "setMinWidth", method(&Node::setMinWidth), py::arg("value"), py::pos_only());
    bindFunction(node, "setMinWidthPercent", method(&Node::setMinWidthPercent), py::arg("value"), py::pos_only());
    bindFunction(node, "setMinHeight", method(&Node::setMinHeight), py::arg("value"), py::pos_only());
    bindFunction(node, "setMinHeightPercent", method(&Node::setMinHeightPercent), py::arg("value"), py::pos_only());
    bindFunction(node, "setMaxWidth", method(&Node::setMaxWidth), py::arg("value"), py::pos_only());
    bindFunction(node, "setMaxWidthPercent", method(&Node::setMaxWidthPercent), py::arg("value"), py::pos_only());
    bindFunction(node, "setMaxHeight", method(&Node::setMaxHeight), py::arg("value"), py::pos_only());
    bindFunction(node, "setMaxHeightPercent", method(&Node::setMaxHeightPercent), py::arg("value"), py::pos_only());
    bindFunction(node, "setAspectRatio", method(&Node::setAspectRatio), py::arg("value"), py::pos_only());
    // Written out here and in the next binding, instead of using method, so that the script's
    // argument is taken as StrictBool rather than as the parameter type the member declares.
    bindFunction(
        node, "setAlwaysFormsContainingBlock",
        [](Node* self, StrictBool forms) { live(self).setAlwaysFormsContainingBlock(forms); }, py::arg("forms"),
        py::pos_only());
    bindFunction(
        node, "setIsReferenceBaseline", [](Node* self, StrictBool is) { live(self).setIsReferenceBaseline(is); },
        py::arg("value"), py::pos_only());

    bindFunction(node, "getPositionType", method(&Node::getPositionType));
    // Unlike the setters, the readers of a single edge or gutter have no default for it: a script
    // must name the one it wants, by position, as in getPosition(Edge.Left).
    bindFunction(node, "getPosition", length(&Node::getPosition), py::arg("edge"), py::pos_only());
    bindFunction(node, "getAlignContent", method(&Node::getAlignContent));
    bindFunction(node, "getAlignItems", method(&Node::getAlignItems));
    bindFunction(node, "getAlignSelf", method(&Node::getAlignSelf));
    bindFunction(node, "getFlexDirection", method(&Node::getFlexDirection));
    bindFunction(node, "getFlexWrap", method(&Node::getFlexWrap));
    bindFunction(node, "getJustifyContent", method(&Node::getJustifyContent));
    bindFunction(node, "getDirection", method(&Node::getDirection));
    bindFunction(node, "getDisplay", method(&Node::getDisplay));
    bindFunction(node, "getOverflow", [](py::args) { notSupported("getOverflow", "overflow type"); });
    bindFunction(node, "getFlexBasis", length(&Node::getFlexBasis));
    bindFunction(node, "getWidth", length(&Node::getWidth));
    bindFunction(node, "getHeight", length(&Node::getHeight));
    bindFunction(node, "getMinWidth", length(&Node::getMinWidth));
    bindFunction(node, "getMinHeight", length(&Node::getMinHeight));
    bindFunction(node, "getMaxWidth", length(&Node::getMaxWidth));
    bindFunction(node, "getMaxHeight", length(&Node::getMaxHeight));
    bindFunction(node, "getFlexGrow", method(&Node::getFlexGrow));
    bindFunction(node, "getFlexShrink", method(&Node::getFlexShrink));
    bindFunction(node, "getAspectRatio", method(&Node::getAspectRatio));
    bindFunction(node, "getMargin", method(&Node::getMargin), py::arg("edge"), py::pos_only());
    bindFunction(node, "getPadding", method(&Node::getPadding), py::arg("edge"), py::pos_only());
    bindFunction(node, "getBorder", method(&Node::getBorder), py::arg("edge"), py::pos_only());
    bindFunction(node, "getGap", method(&Node::getGap), py::arg("gutter"), py::pos_only());
    bindFunction(node, "isReferenceBaseline", method(&Node::isReferenceBaseline));
}

void bindLayout(py::class_<Node>& node) {
    // A bare calculateLayout() passes 0, 0 and left to right. In Yoga the computed values come
    // from the last calculation, so after changing a style a script reads the earlier numbers
    // until it calculates again.
    bindFunction(node, "calculateLayout", method(&Node::calculateLayout), py::arg("width") = 0, py::arg("height") = 0,
                 py::arg("direction") = Yoga::YGDirectionLTR);
    bindFunction(node, "markDirty", method(&Node::markDirty));
    bindFunction(node, "markTreeDirty", method(&Node::markTreeDirty));
    bindFunction(node, "isDirty", method(&Node::isDirty));
    bindFunction(node, "markLayoutSeen", method(&Node::markLayoutSeen));
    bindFunction(node, "hasNewLayout", method(&Node::hasNewLayout));
    bindFunction(node, "getComputedLeft", method(&Node::getComputedLeft));
    bindFunction(node, "getComputedTop", method(&Node::getComputedTop));
    bindFunction(node, "getComputedRight", method(&Node::getComputedRight));
    bindFunction(node, "getComputedBottom", method(&Node::getComputedBottom));
    bindFunction(node, "getComputedWidth", method(&Node::getComputedWidth));
    bindFunction(node, "getComputedHeight", method(&Node::getComputedHeight));
    bindFunction(node, "getComputedMargin", method(&Node::getComputedMargin), py::arg("edge"), py::pos_only());
    bindFunction(node, "getComputedBorder", method(&Node::getComputedBorder), py::arg("edge"), py::pos_only());
    bindFunction(node, "getComputedPadding", method(&Node::getComputedPadding), py::arg("edge"), py::pos_only());
    bindFunction(node, "getComputedLayout", [](py::args) { notSupported("getComputedLayout", "layout record class"); });
    bindFunction(node, "getTopLeft", method(&Node::getTopLeft));
    bindFunction(node, "getSize", method(&Node::getSize));
    bindFunction(node, "getBottomRight", method(&Node::getBottomRight));
    bindFunction(node, "getRect", method(&Node::getRect));

    const auto ref = py::return_value_policy::reference;
    bindFunction(node, "show", method(&Node::show));
    bindFunction(node, "hide", method(&Node::hide));
    bindFunction(node, "isVisible", method(&Node::isVisible));
    bindFunction(node, "isHidden", method(&Node::isHidden));
    bindFunction(node, "getDrawList", method(&Node::getDrawList), ref);
    // Ties the draw list's Python object to this node's Python object, so a list the script no
    // longer refers to is not collected while the node may still point to it. Lists from earlier
    // calls stay alive as well, until the node's object goes. Without an argument the call passes
    // None.
    bindFunction(node, "setDrawList", method(&Node::setDrawList), py::arg("drawlist") = py::none(),
                 py::keep_alive<1, 2>());
    bindFunction(node, "createDrawList", method(&Node::createDrawList), ref);
    bindFunction(node, "submitDrawList", method(&Node::submitDrawList));
    bindFunction(node, "setMeasureFunc", [](py::args) { notSupported("setMeasureFunc", "measure callback class"); });
    bindFunction(node, "setDirtiedFunc", [](py::args) { notSupported("setDirtiedFunc", "dirtied callback class"); });
    bindFunction(node, "unsetMeasureFunc", method(&Node::unsetMeasureFunc));
    bindFunction(node, "unsetDirtiedFunc", method(&Node::unsetDirtiedFunc));
}

void bindEnumerations(py::module_& m) {
    // The key links the Python enumeration to the C++ type, which is how values of that type find
    // their Python class. Names and numbers below are typed by hand and not compared with the C++
    // enumerators by the compiler, so a change in Yoga's enumerations has to be repeated here.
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
    // The same label does not mean the same number across enumerations: FlexStart is 1 here, after
    // Auto, but 0 in Justify. A bare integer must therefore be chosen for the enumeration it is
    // passed as.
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
    // None is a reserved word, so Display.None would be a syntax error in Python; Off carries the
    // value 1 of Yoga's YGDisplayNone.
    make(enumKey<Yoga::YGDisplay>(), "Display", {{"Flex", 0}, {"Off", 1}});
    // Start and End depend on the direction: with LTR, Start is the left side, with RTL the right.
    // All is 8 here but 2 in Gutter.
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

// Compares addresses only, so nothing is read through a pointer that may be retired. pybind11
// turns the exception into a Python RuntimeError. Null gets here when a script passes None for a
// node argument that allows it.
Node& liveNode(Node* node) {
    if (node == nullptr || node == retired())
        throw std::runtime_error("The layout node no longer exists");
    return *node;
}

void initLayout(py::module_& module) {
    py::module_ m = defineSubmodule(module, "layout", "Layout module");
    const auto ref = py::return_value_policy::reference;
    // The script receives a view; dropping it does not delete the node that was found.
    bindFunction(m, "find", &Node::find, ref);
    // Must precede the Node bindings, whose default arguments use Edge, Gutter and Direction
    // values.
    bindEnumerations(m);
    bindConfig(m);
    // Registered after Config, so the constructor and getConfig refer to a class Python already
    // knows. The three calls below add their methods to this one class.
    py::class_<Node> node(m, "Node");
    bindTree(node);
    bindStyle(node);
    bindLayout(node);
    bindFunction(
        m, "intersect",
        [](Node* first, Node* second) {
            Node& a = live(first);
            Node& b = live(second);
            // The corners stay in C++, so this test does not depend on ImVec2 being available to
            // Python, as getTopLeft does.
            const ImVec2 aTopLeft = a.getTopLeft();
            const ImVec2 aBottomRight = a.getBottomRight();
            const ImVec2 bTopLeft = b.getTopLeft();
            const ImVec2 bBottomRight = b.getBottomRight();
            // The rectangles meet when neither lies wholly beyond the other on either axis.
            // Touching counts: (0,0)-(10,10) and (10,0)-(20,10) give 10 >= 10, 10 >= 0, 20 >= 0
            // and 10 >= 0, so true. If the second starts at x = 11, the first comparison fails and
            // the result is false.
            return aBottomRight.x >= bTopLeft.x && aBottomRight.y >= bTopLeft.y && bBottomRight.x >= aTopLeft.x &&
                   bBottomRight.y >= aTopLeft.y;
        },
        py::arg("first").none(false), py::arg("second").none(false),
        "Utility function to test whether two nodes intersect");
    // The widget whose last draw found the pointer over it: its own Python object when Python made it, a view of a
    // widget that another one owns otherwise (retired with it).
    bindFunction(
        m, "widgetUnderCursor", []() { return UI::QvWidget::s_currentlyHovered; }, ref,
        "Return the widget currently under the mouse cursor, or None.");
    // From here on the destruction of a node reaches retireViews. Without the observer, views
    // would keep the address of freed memory and liveNode would accept them.
    Node::setDestroyObserver(&retireViews);
}

} // namespace Quorvel::PythonModule
