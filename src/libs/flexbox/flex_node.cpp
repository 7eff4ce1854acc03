/*
 * Maintains the node tree, its styles and the dirty marks that tell the layout pass what to redo.
 * Tree edits, style copies and measure function changes all end in markDirtyAndPropagate, which
 * drops cached sizes and carries the mark towards the root. Checks come before changes, so a
 * refused call throws through engineError and leaves the node or configuration as it was.
 */
#include "libs/flexbox/flex_node.h"

#include <algorithm>
#include <stdexcept>

namespace Flexbox {

// The engine is a library: it reports a refusal to its caller, which decides whether to log it.
void engineError(const char* message) {
    throw std::logic_error(message);
}

// One shared instance, built on the first call; a setting changed on it applies to every node
// constructed with a null configuration.
EngineConfig& EngineConfig::defaults() {
    static EngineConfig config;
    return config;
}

void EngineConfig::setPointScaleFactor(float factor) {
    if (factor < 0.0f)
        engineError("Scale factor should not be less than zero");
    pointScaleFactor_ = factor;
}

void EngineConfig::setScaleFactor(float factor) {
    // Written as a negation because every comparison with NaN is false: NaN fails "greater than
    // zero" and is refused along with 0 and negatives.
    if (!(factor > 0.0f))
        engineError("Scale factor should be greater than zero");
    scaleFactor_ = factor;
}

void EngineConfig::setExperimentalFeatureEnabled(int feature, bool enabled) {
    // Valid features are 0 to 31, the width of the bitset; -1 or 32 is ignored here and reads back
    // as false.
    if (feature >= 0 && static_cast<std::size_t>(feature) < experimental_.size())
        experimental_.set(static_cast<std::size_t>(feature), enabled);
}

bool EngineConfig::isExperimentalFeatureEnabled(int feature) const {
    return feature >= 0 && static_cast<std::size_t>(feature) < experimental_.size() &&
           experimental_.test(static_cast<std::size_t>(feature));
}

EngineNode::EngineNode(EngineConfig* config) : config_(config != nullptr ? config : &EngineConfig::defaults()) {}

EngineNode::~EngineNode() {
    // Going through removeChild also marks the owner dirty, so the owner's dirtied function may
    // run during this destructor.
    if (owner_ != nullptr)
        owner_->removeChild(this);
    // Children keep their layout and caches here; only the pointer to the dying node is cut.
    for (EngineNode* child : children_)
        child->owner_ = nullptr;
}

void EngineNode::insertChild(EngineNode* child, std::size_t index) {
    if (child->owner_ != nullptr)
        engineError("Child already has a owner, it must be removed first.");
    if (measure_ != nullptr)
        engineError("Cannot add child: Nodes with measure functions cannot have children.");
    // A node under itself would make the layout pass recurse without end.
    for (const EngineNode* up = this; up != nullptr; up = up->owner_)
        if (up == child)
            engineError("Cannot add child: the child is the node itself or one of its ancestors.");
    // With 3 children, index 10 becomes 3 and the child is appended.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->owner_ = this;
    markDirtyAndPropagate();
}

void EngineNode::removeChild(EngineNode* child) {
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end())
        return;
    children_.erase(found);
    // The child is detached before the owner is marked, so a dirtied function already sees the
    // finished tree.
    child->owner_ = nullptr;
    child->layout_ = ComputedLayout{};
    child->clearCaches();
    markDirtyAndPropagate();
}

void EngineNode::removeAllChildren() {
    if (children_.empty())
        return;
    for (EngineNode* child : children_) {
        child->owner_ = nullptr;
        child->layout_ = ComputedLayout{};
        child->clearCaches();
    }
    children_.clear();
    markDirtyAndPropagate();
}

void EngineNode::copyStyle(const EngineNode& other) {
    // Copying a style equal to the current one leaves the node clean. Only the style is taken, not
    // the measure function, context or children.
    changeStyle([&other](Style& style) { style = other.style_; });
}

void EngineNode::setMeasureFunc(MeasureFunc measure) {
    if (measure != nullptr && !children_.empty())
        engineError("Cannot set measure function: Nodes with measure functions cannot have children.");
    // Setting the same function again keeps the caches; a node whose content changed needs
    // markDirty instead.
    if (measure == measure_)
        return;
    measure_ = measure;
    markDirtyAndPropagate();
}

void EngineNode::markDirty() {
    if (measure_ == nullptr)
        engineError("Only leaf nodes with custom measure functions should manually mark themselves as dirty");
    markDirtyAndPropagate();
}

void EngineNode::markDirtyAndPropagate() {
    clearCaches();
    if (dirty_) {
        // Ancestors of a dirty node are dirty too, but their caches may hold sizes measured since: clear them.
        for (EngineNode* up = owner_; up != nullptr && up->dirty_; up = up->owner_)
            up->clearCaches();
        return;
    }
    // Set before the callback, so a dirtied function that marks this node again takes the early
    // return above instead of recursing. Callbacks run from the node upwards.
    dirty_ = true;
    if (dirtied_ != nullptr)
        dirtied_(this);
    if (owner_ != nullptr)
        owner_->markDirtyAndPropagate();
}

void EngineNode::reset() {
    if (!children_.empty())
        engineError("Cannot reset a node which still has children attached");
    if (owner_ != nullptr)
        engineError("Cannot reset a node still attached to a owner");
    // Context and configuration are not touched and survive the reset.
    style_ = Style{};
    measure_ = nullptr;
    dirtied_ = nullptr;
    layout_ = ComputedLayout{};
    work_ = Work{};
    dirty_ = true;
    hasNewLayout_ = true;
}

void EngineNode::clearCaches() {
    work_.performed.valid = false;
    for (CacheEntry& entry : work_.measured)
        entry.valid = false;
    work_.rootLaidOut = false;
}

namespace {

bool sameFloat(float a, float b) {
    // Undefined floats are NaN, which never equals itself; without the second test a style with an
    // unset flex would differ from its own copy and every changeStyle would dirty the node.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// A field added to Style must be compared here too, or changing it alone will not trigger a new
// layout.
bool EngineNode::sameStyle(const Style& a, const Style& b) {
    return a.direction == b.direction && a.flexDirection == b.flexDirection && a.justifyContent == b.justifyContent &&
           a.alignContent == b.alignContent && a.alignItems == b.alignItems && a.alignSelf == b.alignSelf &&
           a.positionType == b.positionType && a.flexWrap == b.flexWrap && a.overflow == b.overflow &&
           a.display == b.display && sameFloat(a.flex, b.flex) && sameFloat(a.flexGrow, b.flexGrow) &&
           sameFloat(a.flexShrink, b.flexShrink) && a.flexBasis == b.flexBasis && a.margin == b.margin &&
           a.position == b.position && a.padding == b.padding && a.border == b.border && a.gap == b.gap &&
           a.width == b.width && a.height == b.height && a.minWidth == b.minWidth && a.minHeight == b.minHeight &&
           a.maxWidth == b.maxWidth && a.maxHeight == b.maxHeight && sameFloat(a.aspectRatio, b.aspectRatio) &&
           a.isReferenceBaseline == b.isReferenceBaseline &&
           a.alwaysFormsContainingBlock == b.alwaysFormsContainingBlock;
}

} // namespace Flexbox
