// Yoga::Node: the layout node every widget is, over the flexbox engine. It adds a tree navigable from engine
// nodes, names with a process-wide lookup (Yoga::gNameToNode), slash-separated paths, a unique GUI identifier
// text, a tooltip, visibility, an optional draw list and absolute geometry cached until the next layout pass of
// any tree. Yoga::Config wraps an engine configuration and its scale factor, by which every point length of the
// nodes made with it is multiplied at layout time.
//
// Length getters give the style value with its unit. Engine refusals throw std::logic_error with the engine's
// text; so does any call but destruction on a node whose engine node was released by free or freeRecursive
// ("Layout node has been freed"). Destroying a node detaches it from its parent, which is then laid out again,
// and leaves its children as roots; its name is released only when the name still designates it. Main thread only.
#pragma once

#include "libs/flexbox/flex_node.h"
#include "records/rect_records.h"

#include <imgui/imgui.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

// The layout API speaks the engine's own value types and enumerations (Yoga::YGAlign, Yoga::YGValue, ...).
namespace Yoga {
using namespace Flexbox;
}

namespace Yoga {

class Node;

extern std::unordered_map<std::string, Node*> gNameToNode;

struct Layout {
    double left{0.0};
    double right{0.0};
    double top{0.0};
    double bottom{0.0};
    double width{0.0};
    double height{0.0};
};

class MeasureCallback {
public:
    virtual ~MeasureCallback() = default;
    // Width and height of the content for the given space and modes (YGMeasureMode values).
    virtual std::pair<double, double> measure(float width, int widthMode, float height, int heightMode) = 0;
};

class DirtiedCallback {
public:
    virtual ~DirtiedCallback() = default;
    virtual void dirtied() = 0;
};

class Config {
public:
    Config() = default;
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    static Config* create() { return new Config(); }
    // Null is accepted. The configuration must outlive the nodes made with it.
    static void destroy(Config* config) { delete config; }

    void setPointScaleFactor(float factor) { engine_.setPointScaleFactor(factor); }
    float getPointScaleFactor() const { return engine_.pointScaleFactor(); }
    void setScaleFactor(float factor) { engine_.setScaleFactor(factor); }
    float getScaleFactor() const { return engine_.scaleFactor(); }
    void setErrata(int errata) { engine_.setErrata(errata); }
    int getErrata() const { return engine_.errata(); }
    void setUseWebDefaults(bool use) { engine_.setUseWebDefaults(use); }
    bool useWebDefaults() const { return engine_.useWebDefaults(); }
    void setExperimentalFeatureEnabled(int feature, bool enabled) {
        engine_.setExperimentalFeatureEnabled(feature, enabled);
    }
    bool isExperimentalFeatureEnabled(int feature) const { return engine_.isExperimentalFeatureEnabled(feature); }

    EngineConfig* engine() { return &engine_; }

private:
    EngineConfig engine_;
};

class Node {
public:
    // Without a configuration a child takes its parent's; with a parent the node becomes its last child.
    explicit Node(Node* parent = nullptr, Config* config = nullptr);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Node* fromYGNode(EngineNode* node);
    static Node* find(const std::string& name);

    // Throws std::out_of_range past the child count, and the engine's refusals.
    void insertChild(Node* child, std::size_t index);
    void removeChild(Node* child);
    void removeAllChildren();
    // Appends to the new parent (which must not be null); the node must have no parent.
    void setParent(Node* parent);
    Node* getParent() const;
    Node* getChild(std::size_t index) const;
    std::size_t getChildCount() const;
    void free();
    void freeRecursive();
    void reset();
    void copyStyle(const Node& other);
    Config* getConfig() const { return config_; }
    std::uint64_t getId() const { return reinterpret_cast<std::uintptr_t>(this); }
    bool isFreed() const { return engine_ == nullptr; }

    void setName(const std::string& name);
    const std::string& getName() const { return name_; }
    const std::string& getUniqueName() const { return uniqueName_; }
    const std::string& getPath();
    void setTooltip(const std::string& tooltip) { tooltip_ = tooltip; }
    const std::string& getTooltip() const { return tooltip_; }

    void hide() { setDisplay(YGDisplayNone); }
    void show() { setDisplay(YGDisplayFlex); }
    bool isVisible() const { return getDisplay() != YGDisplayNone; }
    bool isHidden() const { return !isVisible(); }

    void setPositionType(YGPositionType type);
    YGPositionType getPositionType() const { return style().positionType; }
    void setPosition(float points, YGEdge edge);
    void setPositionPercent(float percent, YGEdge edge);
    YGValue getPosition(YGEdge edge) const { return style().position[checkedEdge(edge)]; }
    void setAlignContent(YGAlign align);
    void setAlignItems(YGAlign align);
    void setAlignSelf(YGAlign align);
    YGAlign getAlignContent() const { return style().alignContent; }
    YGAlign getAlignItems() const { return style().alignItems; }
    YGAlign getAlignSelf() const { return style().alignSelf; }
    void setFlexDirection(YGFlexDirection direction);
    YGFlexDirection getFlexDirection() const { return style().flexDirection; }
    void setDirection(YGDirection direction);
    YGDirection getDirection() const { return style().direction; }
    void setFlexWrap(YGWrap wrap);
    YGWrap getFlexWrap() const { return style().flexWrap; }
    void setJustifyContent(YGJustify justify);
    YGJustify getJustifyContent() const { return style().justifyContent; }
    void setMargin(float points, YGEdge edge);
    void setMarginPercent(float percent, YGEdge edge);
    void setMarginAuto(YGEdge edge);
    void setOverflow(YGOverflow overflow);
    YGOverflow getOverflow() const { return style().overflow; }
    void setDisplay(YGDisplay display);
    YGDisplay getDisplay() const { return style().display; }
    void setFlex(float flex);
    void setFlexBasis(float points);
    void setFlexBasisPercent(float percent);
    void setFlexBasisAuto();
    YGValue getFlexBasis() const { return style().flexBasis; }
    void setFlexGrow(float grow);
    void setFlexShrink(float shrink);
    float getFlexGrow() const;
    float getFlexShrink() const;
    void setWidth(float points);
    void setWidthPercent(float percent);
    void setWidthAuto();
    void setHeight(float points);
    void setHeightPercent(float percent);
    void setHeightAuto();
    YGValue getWidth() const { return style().width; }
    YGValue getHeight() const { return style().height; }
    void setMinWidth(float points);
    void setMinWidthPercent(float percent);
    void setMinHeight(float points);
    void setMinHeightPercent(float percent);
    void setMaxWidth(float points);
    void setMaxWidthPercent(float percent);
    void setMaxHeight(float points);
    void setMaxHeightPercent(float percent);
    YGValue getMinWidth() const { return style().minWidth; }
    YGValue getMinHeight() const { return style().minHeight; }
    YGValue getMaxWidth() const { return style().maxWidth; }
    YGValue getMaxHeight() const { return style().maxHeight; }
    void setAspectRatio(float ratio);
    float getAspectRatio() const { return style().aspectRatio; }
    void setBorder(float points, YGEdge edge);
    void setPadding(float points, YGEdge edge);
    void setPaddingPercent(float percent, YGEdge edge);
    void setGap(float points, YGGutter gutter);
    void setGapPercent(float percent, YGGutter gutter);
    // The style's gap value, 0 when unset.
    float getGap(YGGutter gutter) const;
    void setIsReferenceBaseline(bool is);
    bool isReferenceBaseline() const { return style().isReferenceBaseline; }
    void setAlwaysFormsContainingBlock(bool forms);

    // Computed values of the last layout, 0 where the engine has none (NaN).
    float getMargin(YGEdge edge) const;
    float getBorder(YGEdge edge) const;
    float getPadding(YGEdge edge) const;
    // The engine's values unchanged: NaN for the multi-edge shorthands and for an unresolvable percentage.
    float getComputedMargin(YGEdge edge) const;
    float getComputedBorder(YGEdge edge) const;
    float getComputedPadding(YGEdge edge) const;

    // Advances the process-wide layout generation first, so every node's cached geometry is read again.
    void calculateLayout(float width, float height, YGDirection direction);
    void markDirty();
    void markTreeDirty();
    bool isDirty() const;
    bool hasNewLayout() const;
    void markLayoutSeen();
    float getComputedLeft() const;
    float getComputedTop() const;
    float getComputedRight() const;
    float getComputedBottom() const;
    float getComputedWidth() const;
    float getComputedHeight() const;
    Layout getComputedLayout() const;

    // Absolute, in the coordinate space of the tree's root; cached per layout generation.
    ImVec2 getTopLeft();
    ImVec2 getBottomRight();
    ImVec2 getSize();
    QvRect2D getRect();

    // The node takes the callback over (also when the engine refuses it, which then deletes it).
    void setMeasureFunc(MeasureCallback* callback);
    void unsetMeasureFunc();
    std::pair<double, double> callMeasureFunc(float width, int widthMode, float height, int heightMode);
    void setDirtiedFunc(DirtiedCallback* callback);
    void unsetDirtiedFunc();
    void callDirtiedFunc();

    // Own list, else the nearest ancestor's, else the current GUI window's (null without a GUI window).
    ImDrawList* getDrawList() const;
    void setDrawList(ImDrawList* drawList);
    ImDrawList* createDrawList();
    void submitDrawList();

    EngineNode* engineNode() const { return engine_; }

    // Called from every node's destructor, before anything of it is released; a binding uses it to retire the
    // script objects that refer to the node. One observer; null clears it.
    static void setDestroyObserver(void (*observer)(Node*));

private:
    EngineNode& engine() const;
    const Style& style() const { return engine().style(); }
    template <class Change> void change(Change&& c) { engine().changeStyle(std::forward<Change>(c)); }
    static std::size_t checkedEdge(YGEdge edge);
    void dropOwnedDrawList();

    EngineNode* engine_{nullptr};
    Config* config_{nullptr};
    std::string name_;
    std::string tooltip_;
    std::string uniqueName_;
    ImVec2 topLeft_{0.0f, 0.0f};
    ImVec2 bottomRight_{0.0f, 0.0f};
    ImVec2 size_{0.0f, 0.0f};
    std::string path_;
    std::uint64_t topLeftStamp_{0};
    std::uint64_t bottomRightStamp_{0};
    std::uint64_t sizeStamp_{0};
    std::uint64_t pathStamp_{0};
    MeasureCallback* measure_{nullptr};
    DirtiedCallback* dirtied_{nullptr};
    ImDrawList* drawList_{nullptr};
    // The list came from createDrawList and was not submitted: the node frees it when it lets go of it.
    bool ownsDrawList_{false};
};

} // namespace Yoga
