/*
 * Wraps flexbox engine nodes in Node objects that add names, paths, callbacks, draw lists and
 * cached absolute geometry. Style setters hand a small lambda to the engine, and computed getters
 * read back its last layout. The link runs both ways: a Node owns its engine node, whose context
 * pointer leads back to the Node, and parents, children and engine callbacks are resolved through
 * that pointer. Two file-wide counters replace explicit invalidation: a cached position, size or
 * path counts as current while its stamp equals the counter. Absolute geometry therefore changes
 * only after calculateLayout has run.
 */
#include "ui/layout/yoga_node.h"

#include "ui/imgui_ext.h"

#include <imgui/imgui_internal.h>

#include <stdexcept>

namespace Yoga {

// Non-owning, and one entry per name: when two nodes take the same name, the later one holds the
// entry, and the earlier one keeps its name_ but can't be found by it.
std::unordered_map<std::string, Node*> gNameToNode;

namespace {

// Starts equal to the nodes' initial stamps, so until the first calculateLayout of the process the
// cached geometry getters return their zero-initialised members without asking the engine.
std::uint64_t gLayoutGeneration = 0;
// Starts one above the nodes' initial stamp of 0, so the first getPath of a node builds the path
// instead of returning the empty initial string.
std::uint64_t gPathGeneration = 1;
void (*gDestroyObserver)(Node*) = nullptr;

// The engine takes a plain function pointer, so this trampoline finds the Node through the context
// and forwards to its virtual callback. The callback answers in doubles, which are narrowed to the
// engine's floats.
YGSize measureThroughNode(EngineNode* engine, float width, YGMeasureMode widthMode, float height,
                          YGMeasureMode heightMode) {
    const auto [w, h] = Node::fromYGNode(engine)->callMeasureFunc(width, widthMode, height, heightMode);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void dirtiedThroughNode(EngineNode* engine) {
    Node::fromYGNode(engine)->callDirtiedFunc();
}

// Maps an edge to its slot in the computed arrays, ordered left, top, right, bottom. Start shares
// the left slot and End the right one, without regard to direction. The result 4 means that the
// edge has no slot of its own, as with the shorthands that cover several edges.
std::size_t computedEdge(YGEdge edge) {
    switch (edge) {
    case YGEdgeLeft:
    case YGEdgeStart:
        return 0;
    case YGEdgeTop:
        return 1;
    case YGEdgeRight:
    case YGEdgeEnd:
        return 2;
    case YGEdgeBottom:
        return 3;
    default:
        return 4;
    }
}

float computedValue(const std::array<float, 4>& values, YGEdge edge) {
    const std::size_t index = computedEdge(edge);
    return index < 4 ? values[index] : YGUndefined;
}

float zeroForNaN(float value) {
    return std::isnan(value) ? 0.0f : value;
}

// Frees children before their parent, so the tree can still be walked while it is being released.
// Counting down matters because a deleted engine node leaves its owner: with three children the
// indices 2, 1, 0 stay valid as the list shrinks. Only engine nodes go; the Node objects live on
// as freed nodes and still have to be destroyed by whoever owns them.
void freeSubtree(Node& node) {
    for (std::size_t i = node.getChildCount(); i-- > 0;) {
        Node* child = node.getChild(i);
        if (child != nullptr)
            freeSubtree(*child);
    }
    node.free();
}

} // namespace

Node::Node(Node* parent, Config* config) {
    // An explicit configuration wins over the parent's; with neither, config_ stays null and the
    // engine node is made from a null configuration.
    config_ = (config != nullptr || parent == nullptr) ? config : parent->config_;
    engine_ = new EngineNode(config_ != nullptr ? config_->engine() : nullptr);
    // Must precede the insertion below: lookups from the engine's side, such as the parent's
    // getChild, rely on the context being set.
    engine_->setContext(this);
    if (parent != nullptr) {
        // An exception leaving a constructor means the destructor never runs, so an engine node
        // refused by the parent has to be deleted here by hand.
        try {
            parent->insertChild(this, parent->getChildCount());
        } catch (...) {
            delete engine_;
            throw;
        }
    }
    // The id is the object's address, hence unique among living nodes. setName later replaces this
    // text with one built from the name.
    uniqueName_ = "##Yoga_" + std::to_string(getId());
}

// The observer runs first, while the name, tree links and engine node can still be read. The
// callbacks are deleted after the engine node, since its function pointers lead to them. A node
// that was already freed passes through here too: deleting a null engine_ does nothing.
Node::~Node() {
    if (gDestroyObserver != nullptr)
        gDestroyObserver(this);
    if (!name_.empty()) {
        auto found = gNameToNode.find(name_);
        if (found != gNameToNode.end() && found->second == this)
            gNameToNode.erase(found);
    }
    // The engine node leaves its owner, which is marked dirty, and leaves its children as roots.
    delete engine_;
    delete measure_;
    delete dirtied_;
    dropOwnedDrawList();
}

void Node::setDestroyObserver(void (*observer)(Node*)) {
    gDestroyObserver = observer;
}

// The gate for work on the engine node. Methods that call it as a bare statement, such as setName
// and createDrawList, want just the check, so that a freed node throws before any of their state
// changes.
EngineNode& Node::engine() const {
    if (engine_ == nullptr)
        throw std::logic_error("Layout node has been freed");
    return *engine_;
}

// Setters call this before they build their lambda, so a bad edge throws with the style untouched.
// The result indexes the style arrays, which have kEdgeCount entries, not the four computed slots.
std::size_t Node::checkedEdge(YGEdge edge) {
    if (edge < 0 || edge >= kEdgeCount)
        throw std::invalid_argument("Invalid edge");
    return static_cast<std::size_t>(edge);
}

// The cast back from void pointer is valid because the constructor stored a Node pointer, also for
// derived widgets. Null passes through, which is how getParent reports a root.
Node* Node::fromYGNode(EngineNode* node) {
    return node != nullptr ? static_cast<Node*>(node->context()) : nullptr;
}

Node* Node::find(const std::string& name) {
    auto found = gNameToNode.find(name);
    return found != gNameToNode.end() ? found->second : nullptr;
}

// An index equal to the child count appends. The path counter moves only after the engine has
// accepted the child, so a refusal leaves the cached paths current.
void Node::insertChild(Node* child, std::size_t index) {
    if (child == nullptr)
        throw std::invalid_argument("insertChild needs a node");
    if (index > getChildCount())
        throw std::out_of_range("Child index out of range");
    engine().insertChild(&child->engine(), index);
    ++gPathGeneration;
}

void Node::removeChild(Node* child) {
    if (child == nullptr)
        throw std::invalid_argument("removeChild needs a node");
    engine().removeChild(&child->engine());
    ++gPathGeneration;
}

void Node::removeAllChildren() {
    engine().removeAllChildren();
    ++gPathGeneration;
}

void Node::setParent(Node* parent) {
    if (parent == nullptr)
        throw std::invalid_argument("setParent needs a parent node");
    parent->insertChild(this, parent->getChildCount());
}

Node* Node::getParent() const {
    return fromYGNode(engine().owner());
}

Node* Node::getChild(std::size_t index) const {
    return fromYGNode(engine().child(index));
}

std::size_t Node::getChildCount() const {
    return engine().childCount();
}

// May be called again on a freed node, where it does nothing. The name, callbacks and draw list
// stay with the Node until its destructor.
void Node::free() {
    delete engine_;
    engine_ = nullptr;
}

void Node::freeRecursive() {
    engine();
    freeSubtree(*this);
}

// The engine goes first: if it throws, both callbacks are still in place. Name, configuration and
// draw list are not touched.
void Node::reset() {
    engine().reset();
    delete measure_;
    measure_ = nullptr;
    delete dirtied_;
    dirtied_ = nullptr;
}

void Node::copyStyle(const Node& other) {
    engine().copyStyle(other.engine());
}

void Node::setName(const std::string& name) {
    engine();
    // Repeating the current name returns early and does not take the map entry back from another
    // node that claimed it in the meantime.
    if (name == name_)
        return;
    // The old name is released only when it still designates this node: another node may have taken it since.
    if (!name_.empty()) {
        auto found = gNameToNode.find(name_);
        if (found != gNameToNode.end() && found->second == this)
            gNameToNode.erase(found);
    }
    name_ = name;
    // ImGui doesn't display the part of a label from "##" on but still hashes it into the widget's
    // identifier, so "menu" gives "##Yoga_menu", an identifier with no visible text.
    uniqueName_ = "##Yoga_" + name_;
    gNameToNode[name_] = this;
    // Descendants have this name inside their cached paths, so all paths are marked stale at once
    // and rebuilt on demand.
    ++gPathGeneration;
}

// Builds the path from the root down by recursion, caching it at every ancestor on the way. A
// child "b" of a root "a" yields "/a/b"; an unnamed node contributes an empty segment, as in
// "/a/". The returned reference is to the cached member, so its text may change on a later call.
const std::string& Node::getPath() {
    engine();
    if (pathStamp_ != gPathGeneration) {
        Node* parent = getParent();
        path_ = (parent != nullptr ? parent->getPath() : std::string()) + "/" + name_;
        pathStamp_ = gPathGeneration;
    }
    return path_;
}

void Node::setPositionType(YGPositionType type) {
    change([type](Style& s) { s.positionType = type; });
}
// Point lengths are stored as given; the configuration's scale factor is applied at layout time,
// so callers must not multiply by it themselves.
void Node::setPosition(float points, YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.position[e] = YGValue::points(points); });
}
void Node::setPositionPercent(float percent, YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.position[e] = YGValue::percent(percent); });
}
void Node::setAlignContent(YGAlign align) {
    change([align](Style& s) { s.alignContent = align; });
}
void Node::setAlignItems(YGAlign align) {
    change([align](Style& s) { s.alignItems = align; });
}
void Node::setAlignSelf(YGAlign align) {
    change([align](Style& s) { s.alignSelf = align; });
}
void Node::setFlexDirection(YGFlexDirection direction) {
    change([direction](Style& s) { s.flexDirection = direction; });
}
void Node::setDirection(YGDirection direction) {
    change([direction](Style& s) { s.direction = direction; });
}
void Node::setFlexWrap(YGWrap wrap) {
    change([wrap](Style& s) { s.flexWrap = wrap; });
}
void Node::setJustifyContent(YGJustify justify) {
    change([justify](Style& s) { s.justifyContent = justify; });
}
void Node::setMargin(float points, YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.margin[e] = YGValue::points(points); });
}
void Node::setMarginPercent(float percent, YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.margin[e] = YGValue::percent(percent); });
}
void Node::setMarginAuto(YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.margin[e] = YGValue::automatic(); });
}
void Node::setOverflow(YGOverflow overflow) {
    change([overflow](Style& s) { s.overflow = overflow; });
}
void Node::setDisplay(YGDisplay display) {
    change([display](Style& s) { s.display = display; });
}
// Stores the shorthand alone. It leaves flexGrow and flexShrink as they are, and the two getters
// below fall back on it when those are unset.
void Node::setFlex(float flex) {
    change([flex](Style& s) { s.flex = flex; });
}
void Node::setFlexBasis(float points) {
    change([points](Style& s) { s.flexBasis = YGValue::points(points); });
}
void Node::setFlexBasisPercent(float percent) {
    change([percent](Style& s) { s.flexBasis = YGValue::percent(percent); });
}
void Node::setFlexBasisAuto() {
    change([](Style& s) { s.flexBasis = YGValue::automatic(); });
}
void Node::setFlexGrow(float grow) {
    change([grow](Style& s) { s.flexGrow = grow; });
}
void Node::setFlexShrink(float shrink) {
    change([shrink](Style& s) { s.flexShrink = shrink; });
}
// An explicit grow value wins, including 0; NaN marks it as unset. Otherwise a positive flex
// serves as the grow factor: setFlex(2) alone gives grow 2 and shrink 0.
float Node::getFlexGrow() const {
    const Style& s = style();
    if (!std::isnan(s.flexGrow))
        return s.flexGrow;
    return !std::isnan(s.flex) && s.flex > 0.0f ? s.flex : 0.0f;
}
// Mirror image of getFlexGrow: a negative flex becomes the shrink factor with its sign turned, so
// setFlex(-1) alone gives shrink 1 and grow 0.
float Node::getFlexShrink() const {
    const Style& s = style();
    if (!std::isnan(s.flexShrink))
        return s.flexShrink;
    return !std::isnan(s.flex) && s.flex < 0.0f ? -s.flex : 0.0f;
}
void Node::setWidth(float points) {
    change([points](Style& s) { s.width = YGValue::points(points); });
}
void Node::setWidthPercent(float percent) {
    change([percent](Style& s) { s.width = YGValue::percent(percent); });
}
void Node::setWidthAuto() {
    change([](Style& s) { s.width = YGValue::automatic(); });
}
void Node::setHeight(float points) {
    change([points](Style& s) { s.height = YGValue::points(points); });
}
void Node::setHeightPercent(float percent) {
    change([percent](Style& s) { s.height = YGValue::percent(percent); });
}
void Node::setHeightAuto() {
    change([](Style& s) { s.height = YGValue::automatic(); });
}
void Node::setMinWidth(float points) {
    change([points](Style& s) { s.minWidth = YGValue::points(points); });
}
void Node::setMinWidthPercent(float percent) {
    change([percent](Style& s) { s.minWidth = YGValue::percent(percent); });
}
void Node::setMinHeight(float points) {
    change([points](Style& s) { s.minHeight = YGValue::points(points); });
}
void Node::setMinHeightPercent(float percent) {
    change([percent](Style& s) { s.minHeight = YGValue::percent(percent); });
}
void Node::setMaxWidth(float points) {
    change([points](Style& s) { s.maxWidth = YGValue::points(points); });
}
void Node::setMaxWidthPercent(float percent) {
    change([percent](Style& s) { s.maxWidth = YGValue::percent(percent); });
}
void Node::setMaxHeight(float points) {
    change([points](Style& s) { s.maxHeight = YGValue::points(points); });
}
void Node::setMaxHeightPercent(float percent) {
    change([percent](Style& s) { s.maxHeight = YGValue::percent(percent); });
}
void Node::setAspectRatio(float ratio) {
    change([ratio](Style& s) { s.aspectRatio = ratio; });
}
void Node::setBorder(float points, YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.border[e] = YGValue::points(points); });
}
void Node::setPadding(float points, YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.padding[e] = YGValue::points(points); });
}
void Node::setPaddingPercent(float percent, YGEdge edge) {
    const std::size_t e = checkedEdge(edge);
    change([=](Style& s) { s.padding[e] = YGValue::percent(percent); });
}

namespace {
// Counterpart of checkedEdge for the gap array; it rejects negative values as well, which would
// turn into huge indices in the cast.
std::size_t checkedGutter(YGGutter gutter) {
    if (gutter < 0 || gutter >= kGutterCount)
        throw std::invalid_argument("Invalid gutter");
    return static_cast<std::size_t>(gutter);
}
} // namespace

void Node::setGap(float points, YGGutter gutter) {
    const std::size_t g = checkedGutter(gutter);
    change([=](Style& s) { s.gap[g] = YGValue::points(points); });
}
void Node::setGapPercent(float percent, YGGutter gutter) {
    const std::size_t g = checkedGutter(gutter);
    change([=](Style& s) { s.gap[g] = YGValue::percent(percent); });
}
// Returns the number without its unit: a gap of 10 points and one of 10 percent both read as 10.
float Node::getGap(YGGutter gutter) const {
    return zeroForNaN(style().gap[checkedGutter(gutter)].value);
}
void Node::setIsReferenceBaseline(bool is) {
    change([is](Style& s) { s.isReferenceBaseline = is; });
}
void Node::setAlwaysFormsContainingBlock(bool forms) {
    change([forms](Style& s) { s.alwaysFormsContainingBlock = forms; });
}

float Node::getMargin(YGEdge edge) const {
    return zeroForNaN(getComputedMargin(edge));
}
float Node::getBorder(YGEdge edge) const {
    return zeroForNaN(getComputedBorder(edge));
}
float Node::getPadding(YGEdge edge) const {
    return zeroForNaN(getComputedPadding(edge));
}
// The check is made for its exception alone; its index is dropped because computedValue maps the
// edge to the four computed slots itself. A valid shorthand edge therefore passes the check and
// comes back as YGUndefined, which getMargin turns into 0.
float Node::getComputedMargin(YGEdge edge) const {
    checkedEdge(edge);
    return computedValue(engine().layout().margin, edge);
}
float Node::getComputedBorder(YGEdge edge) const {
    checkedEdge(edge);
    return computedValue(engine().layout().border, edge);
}
float Node::getComputedPadding(YGEdge edge) const {
    checkedEdge(edge);
    return computedValue(engine().layout().padding, edge);
}

void Node::calculateLayout(float width, float height, YGDirection direction) {
    // Fetched before the counter moves, so a call on a freed node throws without making other
    // nodes' cached geometry stale.
    EngineNode& node = engine();
    ++gLayoutGeneration;
    node.calculateLayout(width, height, direction);
}

void Node::markDirty() {
    engine().markDirty();
}

void Node::markTreeDirty() {
    engine().markDirtyAndPropagate();
    for (std::size_t i = 0; i < getChildCount(); ++i)
        getChild(i)->markTreeDirty();
}

bool Node::isDirty() const {
    return engine().isDirty();
}
// Reading does not clear the flag; the caller lowers it with markLayoutSeen once it has dealt with
// the new layout.
bool Node::hasNewLayout() const {
    return engine().hasNewLayout();
}
void Node::markLayoutSeen() {
    engine().setHasNewLayout(false);
}
float Node::getComputedLeft() const {
    return engine().layout().position[0];
}
float Node::getComputedTop() const {
    return engine().layout().position[1];
}
float Node::getComputedRight() const {
    return engine().layout().position[2];
}
float Node::getComputedBottom() const {
    return engine().layout().position[3];
}
float Node::getComputedWidth() const {
    return engine().layout().width;
}
float Node::getComputedHeight() const {
    return engine().layout().height;
}
Layout Node::getComputedLayout() const {
    const ComputedLayout& l = engine().layout();
    // The engine's slots run left, top, right, bottom while Layout lists left, right, top, bottom,
    // hence the index order 0, 2, 1, 3.
    return {l.position[0], l.position[2], l.position[1], l.position[3], l.width, l.height};
}

// Adds this node's offset to its parent's absolute origin: a root at (10, 20) with a child at (5,
// 5) gives (15, 25). The recursion also fills the ancestors' caches, so siblings asked later reuse
// them. Moving a node in the tree does not refresh the value; that takes the next calculateLayout.
ImVec2 Node::getTopLeft() {
    if (topLeftStamp_ != gLayoutGeneration) {
        Node* parent = getParent();
        const ImVec2 origin = parent != nullptr ? parent->getTopLeft() : ImVec2{0.0f, 0.0f};
        topLeft_ = {origin.x + getComputedLeft(), origin.y + getComputedTop()};
        topLeftStamp_ = gLayoutGeneration;
    }
    return topLeft_;
}

ImVec2 Node::getSize() {
    if (sizeStamp_ != gLayoutGeneration) {
        size_ = {getComputedWidth(), getComputedHeight()};
        sizeStamp_ = gLayoutGeneration;
    }
    return size_;
}

// Derived from the two other cached values, so the three always belong to the same generation:
// (15, 25) with size (100, 40) gives (115, 65).
ImVec2 Node::getBottomRight() {
    if (bottomRightStamp_ != gLayoutGeneration) {
        const ImVec2 topLeft = getTopLeft();
        const ImVec2 size = getSize();
        bottomRight_ = {topLeft.x + size.x, topLeft.y + size.y};
        bottomRightStamp_ = gLayoutGeneration;
    }
    return bottomRight_;
}

QvRect2D Node::getRect() {
    return {getTopLeft(), getBottomRight()};
}

void Node::setMeasureFunc(MeasureCallback* callback) {
    // The engine access sits inside the try so that a freed node, like an engine refusal, deletes
    // the callback that was handed over instead of leaking it.
    try {
        engine().setMeasureFunc(callback != nullptr ? &measureThroughNode : nullptr);
    } catch (...) {
        delete callback;
        throw;
    }
    // Installing the same callback again must not delete the object that is about to be kept.
    if (callback != measure_)
        delete measure_;
    measure_ = callback;
}

void Node::unsetMeasureFunc() {
    engine().setMeasureFunc(nullptr);
    delete measure_;
    measure_ = nullptr;
}

// Without a callback the content counts as empty, 0 by 0.
std::pair<double, double> Node::callMeasureFunc(float width, int widthMode, float height, int heightMode) {
    if (measure_ == nullptr)
        return {0.0, 0.0};
    return measure_->measure(width, widthMode, height, heightMode);
}

void Node::setDirtiedFunc(DirtiedCallback* callback) {
    engine().setDirtiedFunc(callback != nullptr ? &dirtiedThroughNode : nullptr);
    if (callback != dirtied_)
        delete dirtied_;
    dirtied_ = callback;
}

void Node::unsetDirtiedFunc() {
    engine().setDirtiedFunc(nullptr);
    delete dirtied_;
    dirtied_ = nullptr;
}

void Node::callDirtiedFunc() {
    if (dirtied_ != nullptr)
        dirtied_->dirtied();
}

// Walks up from this node and takes the first list it meets. The fallback reads the window
// straight from the ImGui context, so a call without a context or outside any window yields null.
ImDrawList* Node::getDrawList() const {
    for (const Node* node = this; node != nullptr; node = node->getParent())
        if (node->drawList_ != nullptr)
            return node->drawList_;
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || context->CurrentWindow == nullptr)
        return nullptr;
    return context->CurrentWindow->DrawList;
}

// Destroys a list made by createDrawList and merely forgets a borrowed one. It skips the engine
// check because the destructor calls it on freed nodes too.
void Node::dropOwnedDrawList() {
    if (ownsDrawList_)
        ImGuiExt::DestroyDrawList(drawList_);
    drawList_ = nullptr;
    ownsDrawList_ = false;
}

// The given list is borrowed: ownsDrawList_ stays false and the caller must keep it alive. Passing
// the current list back returns early, which keeps a list the node owns from being destroyed.
void Node::setDrawList(ImDrawList* drawList) {
    engine();
    if (drawList == drawList_)
        return;
    dropOwnedDrawList();
    drawList_ = drawList;
}

ImDrawList* Node::createDrawList() {
    engine();
    // Made before the old list is dropped, so an exception here leaves the node with the list it
    // had.
    ImDrawList* created = ImGuiExt::CreateDrawList();
    dropOwnedDrawList();
    drawList_ = created;
    ownsDrawList_ = true;
    return created;
}

void Node::submitDrawList() {
    engine();
    // The node lets go of the list before submitting it, so its destructor won't destroy it.
    // Afterwards getDrawList falls back to the ancestors until a new list is set or created.
    ImDrawList* list = drawList_;
    drawList_ = nullptr;
    ownsDrawList_ = false;
    ImGuiExt::SubmitDrawList(list, {});
}

} // namespace Yoga
