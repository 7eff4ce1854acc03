// The flexbox engine: configurations and nodes with their tree, style, dirty state and computed layout.
//
// A node owns nothing but its style and results; children are referenced, and a node destroyed while attached
// leaves its owner first (marking the owner dirty, so the gap it leaves is laid out again) and leaves its children
// as roots. Every style change that alters a value marks the node dirty and propagates the mark up to the root;
// calculateLayout lays out only what is dirty or is asked for a size it was not laid out at before, so clean
// subtrees keep their results. Invalid tree and configuration operations throw std::logic_error with the engine's
// message after logging it. Lengths in points are multiplied by the scale factor of the carrying node's
// configuration at layout time; results are rounded to the pixel grid of the point scale factor. Main thread only.
#pragma once

#include "libs/flexbox/flex_style.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace Flexbox {

class EngineNode;

struct YGSize {
    float width{0.0f};
    float height{0.0f};
};

using MeasureFunc = YGSize (*)(EngineNode* node, float width, YGMeasureMode widthMode, float height,
                               YGMeasureMode heightMode);
using DirtiedFunc = void (*)(EngineNode* node);

class EngineConfig {
public:
    // The configuration of nodes made without one.
    static EngineConfig& defaults();

    // Below 0 throws "Scale factor should not be less than zero"; 0 turns rounding off.
    void setPointScaleFactor(float factor);
    float pointScaleFactor() const { return pointScaleFactor_; }
    // 0 or less (or NaN) throws "Scale factor should be greater than zero".
    void setScaleFactor(float factor);
    float scaleFactor() const { return scaleFactor_; }
    // Stored for callers; the layout does not read them.
    void setErrata(int errata) { errata_ = errata; }
    int errata() const { return errata_; }
    void setUseWebDefaults(bool use) { useWebDefaults_ = use; }
    bool useWebDefaults() const { return useWebDefaults_; }
    void setExperimentalFeatureEnabled(int feature, bool enabled);
    bool isExperimentalFeatureEnabled(int feature) const;

private:
    float pointScaleFactor_{1.0f};
    float scaleFactor_{1.0f};
    int errata_{0};
    bool useWebDefaults_{false};
    std::bitset<32> experimental_;
};

// Results relative to the owner's border box, in scaled units. Edge arrays are left, top, right, bottom.
struct ComputedLayout {
    std::array<float, 4> position{};
    float width{YGUndefined};
    float height{YGUndefined};
    std::array<float, 4> margin{};
    std::array<float, 4> border{};
    std::array<float, 4> padding{};
};

class EngineNode {
public:
    // Null takes the default configuration.
    explicit EngineNode(EngineConfig* config = nullptr);
    ~EngineNode();
    EngineNode(const EngineNode&) = delete;
    EngineNode& operator=(const EngineNode&) = delete;

    void* context() const { return context_; }
    void setContext(void* context) { context_ = context; }
    EngineConfig* config() const { return config_; }

    // Throws when the child has an owner, is this node or an ancestor of it, or this node has a measure function;
    // index is clamped to the count.
    void insertChild(EngineNode* child, std::size_t index);
    // A node that is not a child is left alone.
    void removeChild(EngineNode* child);
    void removeAllChildren();
    EngineNode* owner() const { return owner_; }
    EngineNode* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    std::size_t childCount() const { return children_.size(); }

    const Style& style() const { return style_; }
    // Applies the change and marks the node dirty when the style differs afterwards.
    template <class Change> void changeStyle(Change&& change) {
        Style before = style_;
        change(style_);
        if (!sameStyle(before, style_))
            markDirtyAndPropagate();
    }
    void copyStyle(const EngineNode& other);

    // Throws when the node has children.
    void setMeasureFunc(MeasureFunc measure);
    bool hasMeasureFunc() const { return measure_ != nullptr; }
    MeasureFunc measureFunc() const { return measure_; }
    void setDirtiedFunc(DirtiedFunc dirtied) { dirtied_ = dirtied; }
    DirtiedFunc dirtiedFunc() const { return dirtied_; }

    // Only for nodes with a measure function, which the engine cannot see change by itself.
    void markDirty();
    // Marks this node and its ancestors, calling each dirtied function on the change from clean to dirty.
    void markDirtyAndPropagate();
    bool isDirty() const { return dirty_; }
    bool hasNewLayout() const { return hasNewLayout_; }
    void setHasNewLayout(bool value) { hasNewLayout_ = value; }

    // Back to a new node's style and results; throws while the node has children or an owner.
    void reset();

    // Lays out the tree below this node in the given space (NaN for an unbounded axis), which is multiplied by
    // this node's scale factor.
    void calculateLayout(float width, float height, YGDirection direction);
    const ComputedLayout& layout() const { return layout_; }

    // What the layout pass keeps between passes; read and written by the layout algorithm only.
    struct CacheEntry {
        float width{0.0f};
        float height{0.0f};
        YGMeasureMode widthMode{YGMeasureModeUndefined};
        YGMeasureMode heightMode{YGMeasureModeUndefined};
        float ownerWidth{0.0f};
        float ownerHeight{0.0f};
        YGSize result;
        bool valid{false};
    };
    struct Work {
        ComputedLayout raw;
        float flexBasis{0.0f};
        float mainSize{0.0f};
        float crossSize{0.0f};
        bool frozen{false};
        CacheEntry performed;
        std::array<CacheEntry, 8> measured;
        std::size_t nextMeasured{0};
        float rootWidth{YGUndefined};
        float rootHeight{YGUndefined};
        bool rootLaidOut{false};
    };
    Work& work() { return work_; }
    // The node's results are current: clean, with a new layout to be seen.
    void finishLayout() {
        dirty_ = false;
        hasNewLayout_ = true;
    }
    void clearCaches();
    ComputedLayout& mutableLayout() { return layout_; }
    const std::vector<EngineNode*>& children() const { return children_; }

private:
    static bool sameStyle(const Style& a, const Style& b);

    void* context_{nullptr};
    EngineConfig* config_{nullptr};
    EngineNode* owner_{nullptr};
    std::vector<EngineNode*> children_;
    Style style_;
    MeasureFunc measure_{nullptr};
    DirtiedFunc dirtied_{nullptr};
    bool dirty_{true};
    bool hasNewLayout_{true};
    ComputedLayout layout_;
    Work work_;
};

// Throws std::logic_error with the message after logging it at error level.
[[noreturn]] void engineError(const char* message);

} // namespace Flexbox
