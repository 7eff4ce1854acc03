// The layout pass: one line of flex items per container (wrapping is stored, not laid out), sized by the flexible
// length resolution of the flexbox rules, then placed by justification and alignment; absolutely positioned
// children against the container's padding box; results rounded to the pixel grid afterwards.
//
// Sizes handed down are border boxes without margins. A node is measured (sized only) or laid out (sized and its
// children placed); both are cached per node against the space they were given, and the caches are cleared
// whenever the node or anything below it changes, so a clean subtree is never visited again at the same size.
#include "libs/flexbox/flex_node.h"

#include <algorithm>
#include <cmath>

namespace Flexbox {

namespace {

// Edge order around the box. The same index selects a slot in the style's edge values and in each
// four-element array below, and opposite edges lie two apart, which oppositeEdge relies on.
constexpr int kLeft = 0;
constexpr int kTop = 1;
constexpr int kRight = 2;
constexpr int kBottom = 3;

// NaN is the mark for "no size given". It survives arithmetic, so a value derived from an unknown
// size stays unknown until it is tested here or turned into 0 by orZero.
bool defined(float v) {
    return !std::isnan(v);
}

float orZero(float v) {
    return std::isnan(v) ? 0.0f : v;
}

// NaN compares unequal to itself, so with a plain == a request with an undefined size would never
// match its own cache entry.
bool sameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool isRow(YGFlexDirection direction) {
    return direction == YGFlexDirectionRow || direction == YGFlexDirectionRowReverse;
}

bool isReverse(YGFlexDirection direction) {
    return direction == YGFlexDirectionRowReverse || direction == YGFlexDirectionColumnReverse;
}

int leadingEdge(YGFlexDirection direction) {
    switch (direction) {
    case YGFlexDirectionColumn:
        return kTop;
    case YGFlexDirectionColumnReverse:
        return kBottom;
    case YGFlexDirectionRow:
        return kLeft;
    case YGFlexDirectionRowReverse:
        return kRight;
    }
    return kTop;
}

// For example, kRight gives (2 + 2) % 4 = 0, which is kLeft, and kTop gives 3, which is kBottom.
int oppositeEdge(int edge) {
    return (edge + 2) % 4;
}

float scaleOf(const EngineNode& node) {
    return node.config()->scaleFactor();
}

// Points carry the node's scale factor; percentages refer to an already scaled size.
float resolve(const YGValue& value, float ownerSize, float scale) {
    // A value of 10 points at scale 1.5 gives 15.
    if (value.unit == YGUnitPoint)
        return value.value * scale;
    // 50 percent of an owner of 200 gives 100. Without an owner size the percentage has no meaning
    // and counts as not set.
    if (value.unit == YGUnitPercent)
        return defined(ownerSize) ? value.value * ownerSize * 0.01f : YGUndefined;
    // Auto ends here together with the undefined unit, so callers of resolve see both as "no
    // value" and must look at the unit themselves where auto matters, as isAutoMargin does.
    return YGUndefined;
}

// The most specific edge that is set: the physical edge, then start or end (left to right), then the axis, then
// all edges.
const YGValue& edgeValue(const EdgeValues& values, int edge) {
    // Static because the function returns a reference, which would dangle if it pointed to a local
    // value.
    static const YGValue kUnset{};
    const YGEdge order[4][3] = {
        {YGEdgeStart, YGEdgeHorizontal, YGEdgeAll},
        {YGEdgeTop, YGEdgeVertical, YGEdgeAll},
        {YGEdgeEnd, YGEdgeHorizontal, YGEdgeAll},
        {YGEdgeBottom, YGEdgeVertical, YGEdgeAll},
    };
    // Auto counts as set: an auto left margin wins over a horizontal margin of 10 points, because
    // only the undefined unit is passed over.
    if (values[static_cast<std::size_t>(edge)].unit != YGUnitUndefined)
        return values[static_cast<std::size_t>(edge)];
    for (YGEdge candidate : order[edge])
        if (values[candidate].unit != YGUnitUndefined)
            return values[candidate];
    return kUnset;
}

// Percentages on all four edges refer to the owner's width, top and bottom included. An edge given
// in percent of an unknown width stays NaN, so readers of the result must pass it through orZero.
std::array<float, 4> resolveEdges(const EdgeValues& values, float ownerWidth, float scale, bool nonNegative) {
    std::array<float, 4> result{};
    for (int edge = 0; edge < 4; ++edge) {
        const YGValue& value = edgeValue(values, edge);
        // Auto margins count as 0 here. The space they absorb is handed out later, by justify
        // along the main axis and by placeItems across it.
        float resolved =
            value.unit == YGUnitUndefined || value.unit == YGUnitAuto ? 0.0f : resolve(value, ownerWidth, scale);
        // Padding and border ask for this floor; margins do not, since a negative margin is
        // legitimate and pulls items together.
        if (nonNegative && defined(resolved))
            resolved = std::max(resolved, 0.0f);
        result[static_cast<std::size_t>(edge)] = resolved;
    }
    return result;
}

bool isAutoMargin(const EngineNode& node, int edge) {
    return edgeValue(node.style().margin, edge).unit == YGUnitAuto;
}

// The resolved edges of one item. Margins may still hold NaN, so marginAxis guards each edge;
// paddingBorderOf has already replaced NaN by 0, so pbAxis adds directly.
struct Box {
    std::array<float, 4> margin{};
    std::array<float, 4> paddingBorder{};

    float marginAxis(bool row) const {
        return orZero(margin[row ? kLeft : kTop]) + orZero(margin[row ? kRight : kBottom]);
    }
    float pbAxis(bool row) const { return paddingBorder[row ? kLeft : kTop] + paddingBorder[row ? kRight : kBottom]; }
};

std::array<float, 4> paddingBorderOf(const EngineNode& node, float ownerWidth) {
    const float scale = scaleOf(node);
    std::array<float, 4> padding = resolveEdges(node.style().padding, ownerWidth, scale, true);
    std::array<float, 4> border = resolveEdges(node.style().border, ownerWidth, scale, true);
    std::array<float, 4> sum{};
    for (std::size_t i = 0; i < 4; ++i)
        sum[i] = orZero(padding[i]) + orZero(border[i]);
    return sum;
}

Box boxOf(const EngineNode& node, float ownerWidth) {
    return {resolveEdges(node.style().margin, ownerWidth, scaleOf(node), false), paddingBorderOf(node, ownerWidth)};
}

// Clamped by the node's own minimum and maximum on that axis, and never below its padding and border.
float boundAxis(const EngineNode& node, bool row, float value, float ownerAxisSize, float ownerWidth) {
    const Style& style = node.style();
    const float scale = scaleOf(node);
    const float minimum = resolve(row ? style.minWidth : style.minHeight, ownerAxisSize, scale);
    const float maximum = resolve(row ? style.maxWidth : style.maxHeight, ownerAxisSize, scale);
    // The maximum is applied first and the minimum second, so the minimum wins when they conflict:
    // with a maximum of 50 and a minimum of 80, a value of 60 becomes 50 and then 80.
    if (defined(maximum) && maximum >= 0.0f && value > maximum)
        value = maximum;
    if (defined(minimum) && minimum >= 0.0f && value < minimum)
        value = minimum;
    const std::array<float, 4> pb = paddingBorderOf(node, ownerWidth);
    // Padding and border come last and therefore override even the maximum: a maximum of 10 with
    // 12 of padding on each side still gives 24.
    return std::max(value, row ? pb[kLeft] + pb[kRight] : pb[kTop] + pb[kBottom]);
}

// An explicit flexGrow wins even when it is 0; only when it is missing does a positive flex serve
// as the factor.
float growOf(const Style& style) {
    if (defined(style.flexGrow))
        return style.flexGrow;
    return defined(style.flex) && style.flex > 0.0f ? style.flex : 0.0f;
}

// The mirror of growOf: only a negative flex supplies a shrink factor, so flex -2 shrinks with
// factor 2. With neither value set the factor is 0 and the item does not shrink.
float shrinkOf(const Style& style) {
    if (defined(style.flexShrink))
        return style.flexShrink;
    return defined(style.flex) && style.flex < 0.0f ? -style.flex : 0.0f;
}

// A positive flex without an explicit basis starts the item at 0, so its size comes from the free
// space alone. The automatic basis does not resolve to a number, which sends flexBasisOf on to the
// item's main size or its content.
YGValue basisOf(const Style& style) {
    if (style.flexBasis.isDefined())
        return style.flexBasis;
    if (defined(style.flex) && style.flex > 0.0f)
        return YGValue::points(0.0f);
    return YGValue::automatic();
}

YGAlign alignOf(const EngineNode& owner, const EngineNode& child) {
    YGAlign align = child.style().alignSelf == YGAlignAuto ? owner.style().alignItems : child.style().alignSelf;
    return align;
}

float gapOf(const EngineNode& node, bool mainIsRow, float innerMain) {
    const auto& gaps = node.style().gap;
    // The gutter between columns separates the items of a row, and the gutter between rows those
    // of a column; the general gap is used only when the specific one is not set.
    const YGValue& specific = gaps[mainIsRow ? YGGutterColumn : YGGutterRow];
    const YGValue& value = specific.unit != YGUnitUndefined ? specific : gaps[YGGutterAll];
    // A percentage gap in a container of unknown main size, and a negative gap, both become 0.
    return std::max(orZero(resolve(value, innerMain, scaleOf(node))), 0.0f);
}

// A size the caller knows is final on that axis, limited by the node's maximum (and minimum when exact).
void constrain(const EngineNode& node, bool row, float ownerAxisSize, float ownerWidth, float& size,
               YGMeasureMode& mode) {
    const Style& style = node.style();
    const float maximum = resolve(row ? style.maxWidth : style.maxHeight, ownerAxisSize, scaleOf(node));
    // An exact size takes both limits and the padding floor at once. In the other modes the
    // minimum is left out, because it is applied to the measured result, in containerSize or at
    // the end of layoutLeaf.
    if (mode == YGMeasureModeExactly) {
        size = boundAxis(node, row, size, ownerAxisSize, ownerWidth);
    } else if (mode == YGMeasureModeAtMost) {
        if (defined(maximum))
            size = std::min(size, maximum);
    } else if (defined(maximum)) {
        // An unlimited axis with a maximum becomes a limited one: with a maximum of 120 the
        // content is measured in at most 120, so text can wrap there instead of being measured on
        // one long line and cut down afterwards.
        size = maximum;
        mode = YGMeasureModeAtMost;
    }
}

// Gives a hidden node and everything below it a zero size at position zero. Clearing the caches
// matters as much as the zeros: a cached result from before would otherwise be returned once the
// node is shown again, with the zeroed sizes still in place.
void zeroOut(EngineNode& node) {
    node.work().raw = ComputedLayout{};
    node.work().raw.width = 0.0f;
    node.work().raw.height = 0.0f;
    node.clearCaches();
    node.finishLayout();
    for (EngineNode* child : node.children())
        zeroOut(*child);
}

// Declared ahead because the steps below call it for the children, while it calls layoutNode for
// the node itself; the recursion through the tree runs over this function.
YGSize layoutCached(EngineNode& node, float width, YGMeasureMode widthMode, float height, YGMeasureMode heightMode,
                    float ownerWidth, float ownerHeight, bool perform);

// A node without children: its measure function's answer, or its padding and border alone, on each axis it is not
// sized exactly.
YGSize layoutLeaf(EngineNode& node, float availWidth, YGMeasureMode widthMode, float availHeight,
                  YGMeasureMode heightMode, float ownerWidth, float ownerHeight, bool perform) {
    const std::array<float, 4> pb = paddingBorderOf(node, ownerWidth);
    const float pbRow = pb[kLeft] + pb[kRight];
    const float pbColumn = pb[kTop] + pb[kBottom];
    // Both axes pass through the node's limits here whichever way the sizes were found. The stored
    // result is written only when performing, so a trial measurement does not replace the size of
    // the last real layout.
    auto finish = [&](float width, float height) {
        YGSize size{boundAxis(node, true, width, ownerWidth, ownerWidth),
                    boundAxis(node, false, height, ownerHeight, ownerWidth)};
        if (perform) {
            node.work().raw.width = size.width;
            node.work().raw.height = size.height;
        }
        return size;
    };
    if (!node.hasMeasureFunc())
        return finish(widthMode == YGMeasureModeExactly ? availWidth : pbRow,
                      heightMode == YGMeasureModeExactly ? availHeight : pbColumn);
    // With both sizes already fixed the answer of the measure function could not change anything,
    // so it is not called.
    if (widthMode == YGMeasureModeExactly && heightMode == YGMeasureModeExactly)
        return finish(availWidth, availHeight);
    // The measure function works on the content box. With 20 of horizontal padding and border and
    // at most 100 given, it is offered 80; an answer of 50 then becomes a border box of 70 below.
    const float innerWidth = widthMode == YGMeasureModeUndefined ? YGUndefined : std::max(0.0f, availWidth - pbRow);
    const float innerHeight =
        heightMode == YGMeasureModeUndefined ? YGUndefined : std::max(0.0f, availHeight - pbColumn);
    const YGSize measured = node.measureFunc()(&node, innerWidth, widthMode, innerHeight, heightMode);
    return finish(widthMode == YGMeasureModeExactly ? availWidth : orZero(measured.width) + pbRow,
                  heightMode == YGMeasureModeExactly ? availHeight : orZero(measured.height) + pbColumn);
}

// One container's layout in progress: its axes, the space it was given, its line of items and the sizes found so
// far. Each step below fills in what the next reads.
struct Container {
    // Holds references to the node and its style, so a Container is only valid while that node
    // lives. layoutNode builds a new one for each run and drops it when the run ends.
    explicit Container(EngineNode& container) : node(container), style(container.style()) {}

    EngineNode& node;
    const Style& style;
    float scale{1.0f};
    float ownerWidth{0.0f};
    std::array<float, 4> pb{};

    YGFlexDirection direction{YGFlexDirectionColumn};
    bool row{false};
    // The leading edge is where the line starts, so it is the right or bottom edge in the reversed
    // directions. The cross edges are not mirrored.
    int mainLead{kTop};
    int mainTrail{kBottom};
    int crossLead{kLeft};
    int crossTrail{kRight};
    float pbMain{0.0f};
    float pbCross{0.0f};
    YGMeasureMode mainMode{YGMeasureModeUndefined};
    YGMeasureMode crossMode{YGMeasureModeUndefined};
    float availMain{0.0f};
    float availCross{0.0f};
    float ownerMain{0.0f};
    float ownerCross{0.0f};

    // The content box's size, NaN on an axis the container was not given a size on, within its limits.
    float innerMain{0.0f};
    float innerCross{0.0f};
    // NaN when the style sets no such limit, which is how flexSpaceOf recognises an axis without a
    // minimum or maximum.
    float minInnerMain{0.0f};
    float maxInnerMain{0.0f};
    // The same two numbers as innerMain and innerCross, under their physical axis, since children
    // resolve widths and heights regardless of the direction of the line.
    float innerWidth{0.0f};
    float innerHeight{0.0f};

    // Items that take part in the line, in child order. The entries of boxes run parallel to it,
    // so an index into one is valid for the other once computeBases has run.
    std::vector<EngineNode*> flow;
    std::vector<EngineNode*> absolutes;
    std::vector<Box> boxes;
    float gap{0.0f};

    // The outer main sizes of all items plus the gaps. justify subtracts it from innerMainFinal,
    // so both must come from the same call of sizeMainAxis.
    float contentMain{0.0f};
    // Border box sizes of the container, followed by the content box sizes derived from them.
    // Unlike innerMain and innerCross these are filled in even when the container was given no
    // size.
    float finalMain{0.0f};
    float finalCross{0.0f};
    float innerMainFinal{0.0f};
    float innerCrossFinal{0.0f};

    // The size that an item's percentages refer to on the chosen axis. In a column the main axis
    // gives true == false and so the height, and the cross axis gives false == false and so the
    // width.
    float itemOwner(bool onMain) const { return onMain == row ? innerWidth : innerHeight; }
    // The empty case is tested first because size() is unsigned and 0 - 1 would wrap to a huge
    // count. Three items with a gap of 10 take 20.
    float gaps() const { return flow.empty() ? 0.0f : gap * static_cast<float>(flow.size() - 1); }
};

// Translates widths and heights into main and cross once, so that the later steps can be written
// for both directions. It must run before collectItems, which resolves the gap against innerMain.
void setUpAxes(Container& c, float availWidth, YGMeasureMode widthMode, float availHeight, YGMeasureMode heightMode,
               float ownerHeight) {
    const Style& style = c.style;
    const float pbRow = c.pb[kLeft] + c.pb[kRight];
    const float pbColumn = c.pb[kTop] + c.pb[kBottom];
    c.direction = style.flexDirection;
    c.row = isRow(c.direction);
    const bool row = c.row;
    c.mainLead = leadingEdge(c.direction);
    c.mainTrail = oppositeEdge(c.mainLead);
    c.crossLead = row ? kTop : kLeft;
    c.crossTrail = oppositeEdge(c.crossLead);
    c.pbMain = row ? pbRow : pbColumn;
    c.pbCross = row ? pbColumn : pbRow;
    c.mainMode = row ? widthMode : heightMode;
    c.crossMode = row ? heightMode : widthMode;
    c.availMain = row ? availWidth : availHeight;
    c.availCross = row ? availHeight : availWidth;
    c.ownerMain = row ? c.ownerWidth : ownerHeight;
    c.ownerCross = row ? ownerHeight : c.ownerWidth;

    // An upper limit also yields a defined content size here, not only an exact one. Just the
    // undefined mode leaves NaN, and that is what later keeps percentages unresolved.
    float innerMain = c.mainMode == YGMeasureModeUndefined ? YGUndefined : std::max(0.0f, c.availMain - c.pbMain);
    float innerCross = c.crossMode == YGMeasureModeUndefined ? YGUndefined : std::max(0.0f, c.availCross - c.pbCross);
    // When the style sets no limit, NaN minus the padding stays NaN, so the limit is still
    // recognised as missing.
    c.minInnerMain = resolve(row ? style.minWidth : style.minHeight, c.ownerMain, c.scale) - c.pbMain;
    c.maxInnerMain = resolve(row ? style.maxWidth : style.maxHeight, c.ownerMain, c.scale) - c.pbMain;
    const float minInnerCross = resolve(row ? style.minHeight : style.minWidth, c.ownerCross, c.scale) - c.pbCross;
    const float maxInnerCross = resolve(row ? style.maxHeight : style.maxWidth, c.ownerCross, c.scale) - c.pbCross;
    // Given 300 with 20 of padding and border and a maximum of 200, the content box is 280 at
    // first and then 180. The minimum is applied after the maximum and wins a conflict, as in
    // boundAxis.
    if (defined(innerMain)) {
        if (defined(c.maxInnerMain))
            innerMain = std::min(innerMain, c.maxInnerMain);
        if (defined(c.minInnerMain))
            innerMain = std::max(innerMain, c.minInnerMain);
    }
    if (defined(innerCross)) {
        if (defined(maxInnerCross))
            innerCross = std::min(innerCross, maxInnerCross);
        if (defined(minInnerCross))
            innerCross = std::max(innerCross, minInnerCross);
    }
    c.innerMain = innerMain;
    c.innerCross = innerCross;
    c.innerWidth = row ? innerMain : innerCross;
    c.innerHeight = row ? innerCross : innerMain;
}

// Hidden children take no part (and are zeroed when laid out); absolutely positioned ones leave the line.
void collectItems(Container& c, bool perform) {
    for (EngineNode* child : c.node.children()) {
        if (child->style().display == YGDisplayNone) {
            // Measuring leaves hidden children alone; only a run that writes results sets them to
            // zero.
            if (perform)
                zeroOut(*child);
            continue;
        }
        // An absolutely positioned child adds nothing to bases, gaps or cross size, and so cannot
        // influence the size of its container. placeAbsolutes deals with it after the container's
        // size is final.
        if (child->style().positionType == YGPositionTypeAbsolute)
            c.absolutes.push_back(child);
        else
            c.flow.push_back(child);
    }
    c.gap = gapOf(c.node, c.row, c.innerMain);
    c.boxes.resize(c.flow.size());
}

// The basis in points or percent, else the main size set, else the item measured in the space it would have.
float flexBasisOf(const Container& c, EngineNode& child, const Box& box) {
    const Style& cs = child.style();
    const bool row = c.row;
    const float innerWidth = c.innerWidth;
    const float innerHeight = c.innerHeight;
    const float cscale = scaleOf(child);
    const float childPbMain = box.pbAxis(row);
    // A percentage basis in a container of unknown main size resolves to nothing and falls through
    // to the style's main size, just like an automatic basis.
    const float resolvedBasis = resolve(basisOf(cs), c.innerMain, cscale);
    const float styleMain = resolve(row ? cs.width : cs.height, row ? innerWidth : innerHeight, cscale);
    // A set basis beats the width or height on the main axis. It is a border box size, so it
    // cannot go below the item's padding and border: a basis of 0 with 10 of padding on both sides
    // gives 20.
    if (defined(resolvedBasis))
        return std::max(resolvedBasis, childPbMain);
    if (defined(styleMain))
        return std::max(styleMain, childPbMain);
    float width = resolve(cs.width, innerWidth, cscale);
    float height = resolve(cs.height, innerHeight, cscale);
    YGMeasureMode wMode = defined(width) ? YGMeasureModeExactly : YGMeasureModeUndefined;
    YGMeasureMode hMode = defined(height) ? YGMeasureModeExactly : YGMeasureModeUndefined;
    // An axis without its own size is offered the container's content box less the item's margins,
    // as an upper limit. If the container has no size there either, the axis stays unlimited.
    if (!defined(width) && defined(innerWidth)) {
        width = innerWidth - box.marginAxis(true);
        wMode = YGMeasureModeAtMost;
    }
    if (!defined(height) && defined(innerHeight)) {
        height = innerHeight - box.marginAxis(false);
        hMode = YGMeasureModeAtMost;
    }
    // An item that will be stretched later has to be measured at that cross size already, because
    // its main size may depend on it. In a column exactly 300 wide, with margins of 10 left and
    // right, text is measured at exactly 280 and wraps there.
    const bool stretch = alignOf(c.node, child) == YGAlignStretch && !isAutoMargin(child, c.crossLead) &&
                         !isAutoMargin(child, c.crossTrail);
    const float styleCross = resolve(row ? cs.height : cs.width, row ? innerHeight : innerWidth, cscale);
    if (stretch && !defined(styleCross) && c.crossMode == YGMeasureModeExactly && defined(c.innerCross)) {
        (row ? height : width) = c.innerCross - box.marginAxis(!row);
        (row ? hMode : wMode) = YGMeasureModeExactly;
    }
    // The ratio is width over height, and it fills an axis only when exactly one of the two is
    // fixed: an exact height of 50 with ratio 2 gives an exact width of 100. With both fixed the
    // ratio is ignored.
    if (defined(cs.aspectRatio) && cs.aspectRatio > 0.0f) {
        if (hMode == YGMeasureModeExactly && wMode != YGMeasureModeExactly) {
            width = height * cs.aspectRatio;
            wMode = YGMeasureModeExactly;
        } else if (wMode == YGMeasureModeExactly && hMode != YGMeasureModeExactly) {
            height = width / cs.aspectRatio;
            hMode = YGMeasureModeExactly;
        }
    }
    // The limits come after stretching and the ratio, so that sizes derived from those obey the
    // item's minimum and maximum too.
    constrain(child, true, innerWidth, innerWidth, width, wMode);
    constrain(child, false, innerHeight, innerWidth, height, hMode);
    const YGSize measured = layoutCached(child, width, wMode, height, hMode, innerWidth, innerHeight, false);
    return std::max(row ? measured.width : measured.height, childPbMain);
}

// Flex basis and hypothetical main size of each item; gives the main space the line takes with them.
float computeBases(Container& c) {
    // Starts from the gaps, so the total can be compared directly with the content box of the
    // container.
    float consumed = c.gaps();
    for (std::size_t i = 0; i < c.flow.size(); ++i) {
        EngineNode& child = *c.flow[i];
        c.boxes[i] = boxOf(child, c.innerWidth);
        const Box& box = c.boxes[i];
        const float basis = flexBasisOf(c, child, box);
        // The basis is stored without the limits and mainSize with them. resolveFlexibleLengths
        // needs both: the difference tells which limit already holds the item.
        child.work().flexBasis = basis;
        child.work().mainSize = boundAxis(child, c.row, basis, c.itemOwner(true), c.innerWidth);
        // The work data stays with the node between runs, and the same child may be sized several
        // times in one layout, so a flag left from the previous resolution must be reset.
        child.work().frozen = false;
        consumed += child.work().mainSize + box.marginAxis(c.row);
    }
    return consumed;
}

// The space the items flex into: a container that is not sized exactly flexes into its minimum or maximum when its
// content falls outside them.
float flexSpaceOf(const Container& c, float consumed) {
    // A container without a main size starts with NaN, meaning that nothing flexes. If its minimum
    // leaves 180 of content height and the items take 100, the space becomes 180 and growing items
    // can fill it.
    float flexSpace = c.innerMain;
    if (c.mainMode != YGMeasureModeExactly) {
        if (defined(c.minInnerMain) && consumed < c.minInnerMain)
            flexSpace = c.minInnerMain;
        else if (defined(c.maxInnerMain) && consumed > c.maxInnerMain)
            flexSpace = c.maxInnerMain;
    }
    return flexSpace;
}

// Resolving flexible lengths: grow or shrink every item by its factor, freeze the items whose minimum or maximum
// stops them, and share out again what they could not take until no item is clamped.
void resolveFlexibleLengths(Container& c, float flexSpace, float consumed) {
    const std::vector<EngineNode*>& flow = c.flow;
    // Without a known space the items keep the limited bases from computeBases. The empty line
    // must also leave here, before the subtraction in the gap total below.
    if (!defined(flexSpace) || flow.empty())
        return;
    const bool row = c.row;
    // Decided once from the limited bases and kept for all rounds, so a line that starts by
    // growing does not switch to shrinking when items are frozen.
    const bool growing = consumed < flexSpace;
    float outerFixed = c.gap * static_cast<float>(flow.size() - 1);
    for (std::size_t i = 0; i < flow.size(); ++i) {
        EngineNode::Work& work = flow[i]->work();
        const float factor = growing ? growOf(flow[i]->style()) : shrinkOf(flow[i]->style());
        // An item stays at its limited basis when its factor is 0 or when its limit already pushes
        // against the direction of flexing. Basis 100 with maximum 80 is such a case on a growing
        // line: it cannot grow, so it is frozen at 80.
        if (factor == 0.0f || (growing && work.flexBasis > work.mainSize) ||
            (!growing && work.flexBasis < work.mainSize))
            work.frozen = true;
        else
            work.mainSize = work.flexBasis;
        outerFixed += c.boxes[i].marginAxis(row);
    }
    std::vector<float> clampedBy(flow.size(), 0.0f);
    // A round that does not leave the loop freezes at least one item, so as many rounds as there
    // are items are enough, plus one to find that none is open.
    for (std::size_t round = 0; round <= flow.size(); ++round) {
        float used = outerFixed;
        float factors = 0.0f;
        bool anyOpen = false;
        for (EngineNode* item : flow) {
            const EngineNode::Work& work = item->work();
            // Open items count with their basis and not with the size tried in the previous round,
            // so every round shares out the free space afresh.
            used += work.frozen ? work.mainSize : work.flexBasis;
            if (!work.frozen) {
                anyOpen = true;
                // Shrinking is weighted by the basis, so large items give up more. Bases of 100
                // and 300 with equal factors and 40 too much lose 10 and 30.
                factors += growing ? growOf(item->style()) : shrinkOf(item->style()) * work.flexBasis;
            }
        }
        if (!anyOpen)
            break;
        // Negative on a shrinking line, so adding a share of it below makes the item smaller.
        float free = flexSpace - used;
        if (growing) {
            // A lone item with factor 0.5 and 100 of free space takes 50 and leaves the rest
            // empty; without this step the division by the factor sum would hand it all 100.
            float growSum = 0.0f;
            for (EngineNode* item : flow)
                if (!item->work().frozen)
                    growSum += growOf(item->style());
            // Factors that add up to less than one take only that share of the free space.
            if (growSum < 1.0f)
                free *= growSum;
        }
        float violation = 0.0f;
        for (std::size_t i = 0; i < flow.size(); ++i) {
            EngineNode* item = flow[i];
            EngineNode::Work& work = item->work();
            if (work.frozen)
                continue;
            float target = work.flexBasis;
            // The weights of a shrinking line add up to 0 when all open items have a basis of 0.
            // They then keep that basis, and the division by zero is avoided.
            if (factors > 0.0f) {
                const float share = growing ? growOf(item->style()) : shrinkOf(item->style()) * work.flexBasis;
                target += free * share / factors;
            }
            const float clamped = boundAxis(*item, row, target, c.itemOwner(true), c.innerWidth);
            // Positive when a minimum or the padding raised the item, negative when a maximum held
            // it back.
            clampedBy[i] = clamped - target;
            work.mainSize = clamped;
            violation += clamped - target;
        }
        bool frozeAny = false;
        for (std::size_t i = 0; i < flow.size(); ++i) {
            EngineNode::Work& work = flow[i]->work();
            if (work.frozen)
                continue;
            const float own = clampedBy[i];
            // The sign of the sum decides which side is final. Two items with basis 0 and factor 1
            // in 300, the first limited to 100, both aim at 150; the sum is -50, so only the first
            // is frozen. The next round gives the second 200, the sum is 0, and it is frozen as
            // well.
            if (violation == 0.0f || (violation > 0.0f && own > 0.0f) || (violation < 0.0f && own < 0.0f)) {
                work.frozen = true;
                frozeAny = true;
            }
        }
        // Without a newly frozen item the next round would compute the same numbers again.
        if (!frozeAny)
            break;
    }
}

// The container's own size on an axis: exact as given, else its content within its limits (and within the space
// when that is a maximum).
float containerSize(const Container& c, bool onMain, float content) {
    const bool axisRow = onMain == c.row;
    const float owner = onMain ? c.ownerMain : c.ownerCross;
    const float pb = onMain ? c.pbMain : c.pbCross;
    const float avail = onMain ? c.availMain : c.availCross;
    const YGMeasureMode mode = onMain ? c.mainMode : c.crossMode;
    auto bound = [&](float v) { return boundAxis(c.node, axisRow, v, owner, c.ownerWidth); };
    // Exact does not mean unchecked: the container's own limits still apply to the size it was
    // given.
    if (mode == YGMeasureModeExactly)
        return bound(avail);
    // Content of 250 with 20 of padding and border in at most 200 gives 200. The space is applied
    // after the container's own limits, and the padding last, so the padding survives even when
    // the space is smaller.
    if (mode == YGMeasureModeAtMost)
        return std::max(std::min(avail, bound(content + pb)), pb);
    return bound(content + pb);
}

void sizeMainAxis(Container& c) {
    // Added up again because the total from computeBases was made from the sizes before flexing.
    c.contentMain = c.gaps();
    for (std::size_t i = 0; i < c.flow.size(); ++i)
        c.contentMain += c.flow[i]->work().mainSize + c.boxes[i].marginAxis(c.row);
    c.finalMain = containerSize(c, true, c.contentMain);
    c.innerMainFinal = std::max(0.0f, c.finalMain - c.pbMain);
}

// An item stretched across the line: aligned to stretch, with no cross size of its own from its style or its aspect
// ratio, and no auto margin across.
bool stretches(const Container& c, const EngineNode& child) {
    const Style& cs = child.style();
    // A percentage cross size whose owner size is unknown does not resolve, so such an item counts
    // as having no size of its own and is stretched.
    const float styleCross = resolve(c.row ? cs.height : cs.width, c.itemOwner(false), scaleOf(child));
    return alignOf(c.node, child) == YGAlignStretch && !defined(styleCross) &&
           !(defined(cs.aspectRatio) && cs.aspectRatio > 0.0f) && !isAutoMargin(child, c.crossLead) &&
           !isAutoMargin(child, c.crossTrail);
}

// Cross sizes: set, from the aspect ratio, stretched to an exact container, or measured at the main size; then the
// container's cross size from the line, and the stretched items across it.
void sizeCrossAxis(Container& c) {
    const bool row = c.row;
    const float innerWidth = c.innerWidth;
    const float crossOwner = c.itemOwner(false);
    float lineCross = 0.0f;
    for (std::size_t i = 0; i < c.flow.size(); ++i) {
        EngineNode& child = *c.flow[i];
        const Style& cs = child.style();
        EngineNode::Work& work = child.work();
        const float crossMargins = c.boxes[i].marginAxis(!row);
        const float styleCross = resolve(row ? cs.height : cs.width, crossOwner, scaleOf(child));
        // The order of the cases is the order of precedence: a cross size from the style beats the
        // aspect ratio, and the ratio beats stretching.
        if (defined(styleCross)) {
            work.crossSize = boundAxis(child, !row, styleCross, crossOwner, innerWidth);
        } else if (defined(cs.aspectRatio) && cs.aspectRatio > 0.0f) {
            // In a row a main size of 100 with ratio 2 gives a height of 50; in a column the same
            // numbers give a width of 200.
            work.crossSize =
                boundAxis(child, !row, row ? work.mainSize / cs.aspectRatio : work.mainSize * cs.aspectRatio,
                          crossOwner, innerWidth);
        } else if (stretches(c, child) && c.crossMode == YGMeasureModeExactly && defined(c.innerCross)) {
            // Only an exact container knows its cross size before its items do. In the other modes
            // the item is measured here and stretched in the second loop.
            work.crossSize = boundAxis(child, !row, c.innerCross - crossMargins, crossOwner, innerWidth);
        } else {
            float cross = defined(c.innerCross) ? c.innerCross - crossMargins : YGUndefined;
            YGMeasureMode mode = defined(cross) ? YGMeasureModeAtMost : YGMeasureModeUndefined;
            constrain(child, !row, crossOwner, innerWidth, cross, mode);
            // Measured at the main size after flexing, not at the basis, because the cross size
            // can depend on it: text in an item that shrank needs more lines. This is why
            // resolveFlexibleLengths must have run before.
            const float mainSize = work.mainSize;
            const YGSize measured =
                row ? layoutCached(child, mainSize, YGMeasureModeExactly, cross, mode, innerWidth, c.innerHeight, false)
                    : layoutCached(child, cross, mode, mainSize, YGMeasureModeExactly, innerWidth, c.innerHeight,
                                   false);
            work.crossSize = row ? measured.height : measured.width;
        }
        // The line is as thick as its thickest item with margins, and 0 without items, in which
        // case the container's size comes from its padding and limits.
        lineCross = std::max(lineCross, work.crossSize + crossMargins);
    }
    c.finalCross = containerSize(c, false, lineCross);
    c.innerCrossFinal = std::max(0.0f, c.finalCross - c.pbCross);
    // Only now is the container's cross size known. In a row without a height, items 30 and 50
    // tall give a content box of 50, and the first item, if stretched, grows from 30 to 50. Its
    // own limits still apply.
    for (std::size_t i = 0; i < c.flow.size(); ++i)
        if (stretches(c, *c.flow[i]))
            c.flow[i]->work().crossSize =
                boundAxis(*c.flow[i], !row, c.innerCrossFinal - c.boxes[i].marginAxis(!row), crossOwner, innerWidth);
}

// Where the free main space goes: to the auto margins first, else before and between the items by justification.
struct Justification {
    float lead{0.0f};
    float between{0.0f};
    float autoShare{0.0f};
};

// Reads contentMain and innerMainFinal, so it is valid only after sizeMainAxis. The remaining
// space is negative when the items overflow.
Justification justify(const Container& c) {
    const float remaining = c.innerMainFinal - c.contentMain;
    int autoMargins = 0;
    for (EngineNode* child : c.flow)
        autoMargins += (isAutoMargin(*child, c.mainLead) ? 1 : 0) + (isAutoMargin(*child, c.mainTrail) ? 1 : 0);
    Justification j;
    const float count = static_cast<float>(c.flow.size());
    // Auto margins use up the free space, so justification has no effect beside them. With 90 left
    // and one item with both main margins auto, each takes 45; when the line overflows they are 0.
    if (autoMargins > 0) {
        j.autoShare = std::max(remaining, 0.0f) / static_cast<float>(autoMargins);
        return j;
    }
    switch (c.style.justifyContent) {
    case YGJustifyFlexStart:
        break;
    case YGJustifyCenter:
        // On overflow this is negative, so the items stick out equally at both ends: 20 too much
        // starts them 10 before the edge.
        j.lead = remaining / 2.0f;
        break;
    case YGJustifyFlexEnd:
        j.lead = remaining;
        break;
    case YGJustifySpaceBetween:
        // A single item has no space between to fill, and the division would be by zero; it stays
        // at the leading edge, as does an overflowing line.
        if (remaining > 0.0f && c.flow.size() > 1)
            j.between = remaining / (count - 1.0f);
        break;
    case YGJustifySpaceAround:
        if (remaining > 0.0f && !c.flow.empty()) {
            // With 60 left and three items, 20 goes between neighbours and 10 to each end. If
            // there is no space to share, or there are no items, the line is centred instead.
            j.between = remaining / count;
            j.lead = j.between / 2.0f;
        } else {
            j.lead = remaining / 2.0f;
        }
        break;
    case YGJustifySpaceEvenly:
        if (remaining > 0.0f && !c.flow.empty()) {
            // Both ends count as full spaces, so 60 left and three items make four spaces of 15.
            j.between = remaining / (count + 1.0f);
            j.lead = j.between;
        } else {
            j.lead = remaining / 2.0f;
        }
        break;
    }
    return j;
}

// The line's items placed from the leading edge (mirrored when reversed), aligned across, moved by their relative
// offsets, and laid out at their final sizes.
void placeItems(Container& c) {
    const bool row = c.row;
    // The owner sizes are now the final content box. A container sized by its content had none
    // while measuring, so percentages inside the children may resolve for the first time in this
    // run.
    const float childOwnerWidth = row ? c.innerMainFinal : c.innerCrossFinal;
    const float childOwnerHeight = row ? c.innerCrossFinal : c.innerMainFinal;
    const Justification j = justify(c);
    // The cursor measures the distance from the leading edge in the direction of the line, so in a
    // reversed row it starts with the right padding and border.
    float cursor = c.pb[static_cast<std::size_t>(c.mainLead)] + j.lead;
    for (std::size_t i = 0; i < c.flow.size(); ++i) {
        EngineNode& child = *c.flow[i];
        EngineNode::Work& work = child.work();
        ComputedLayout& childRaw = work.raw;
        const Box& box = c.boxes[i];
        // An auto margin is reported as 0 here; the space it takes shows only in the item's
        // position.
        childRaw.margin = box.margin;
        const float marginLead =
            isAutoMargin(child, c.mainLead) ? j.autoShare : orZero(box.margin[static_cast<std::size_t>(c.mainLead)]);
        const float marginTrail =
            isAutoMargin(child, c.mainTrail) ? j.autoShare : orZero(box.margin[static_cast<std::size_t>(c.mainTrail)]);
        cursor += marginLead;
        // The reversed directions turn the distance into a left or top coordinate. In a container
        // of 300, an item of 50 at distance 10 from the right edge lies at 240.
        const float mainPosition = isReverse(c.direction) ? c.finalMain - cursor - work.mainSize : cursor;
        cursor += work.mainSize + marginTrail + c.gap + j.between;

        // May be negative when the item is thicker than the line. Centred and end-aligned items
        // then stick out over the leading edge, whereas auto margins below are kept from going
        // negative.
        const float crossFree = c.innerCrossFinal - work.crossSize - box.marginAxis(!row);
        float crossOffset = 0.0f;
        const bool autoLead = isAutoMargin(child, c.crossLead);
        const bool autoTrail = isAutoMargin(child, c.crossTrail);
        if (autoLead || autoTrail) {
            const float free = std::max(crossFree, 0.0f);
            // Two auto margins centre the item and a leading one pushes it to the far edge; a
            // trailing one alone leaves it at the start. In each of these cases the alignment is
            // not consulted.
            crossOffset = autoLead && autoTrail ? free / 2.0f : (autoLead ? free : 0.0f);
        } else {
            switch (alignOf(c.node, child)) {
            case YGAlignCenter:
                crossOffset = crossFree / 2.0f;
                break;
            case YGAlignFlexEnd:
                crossOffset = crossFree;
                break;
            // The remaining alignments start at the leading edge. A stretched item needs no
            // offset, since sizeCrossAxis has already given it its size across the line.
            default:
                break;
            }
        }
        const float crossPosition = c.pb[static_cast<std::size_t>(c.crossLead)] +
                                    orZero(box.margin[static_cast<std::size_t>(c.crossLead)]) + crossOffset;
        float left = row ? mainPosition : crossPosition;
        float top = row ? crossPosition : mainPosition;
        // The offset is added to the finished position and not to the cursor, so the following
        // items stay where they are.
        if (child.style().positionType == YGPositionTypeRelative) {
            const float cscale = scaleOf(child);
            const float l = resolve(edgeValue(child.style().position, kLeft), childOwnerWidth, cscale);
            const float r = resolve(edgeValue(child.style().position, kRight), childOwnerWidth, cscale);
            const float t = resolve(edgeValue(child.style().position, kTop), childOwnerHeight, cscale);
            const float b = resolve(edgeValue(child.style().position, kBottom), childOwnerHeight, cscale);
            // Left beats right when both are set. A right offset moves the other way, so right 10
            // shifts the item by -10; top and bottom behave alike.
            left += defined(l) ? l : (defined(r) ? -r : 0.0f);
            top += defined(t) ? t : (defined(b) ? -b : 0.0f);
        }
        // The position is stored before and apart from the child's layout, because a cache hit in
        // layoutCached returns without touching it. That lets a clean child move without being
        // laid out again.
        childRaw.position[kLeft] = left;
        childRaw.position[kTop] = top;
        const float width = row ? work.mainSize : work.crossSize;
        const float height = row ? work.crossSize : work.mainSize;
        layoutCached(child, width, YGMeasureModeExactly, height, YGMeasureModeExactly, childOwnerWidth,
                     childOwnerHeight, true);
    }
}

// Absolutely positioned children: against the padding box, by their insets, else where the container's
// justification and alignment would put a lone item.
void placeAbsolutes(Container& c, const ComputedLayout& raw) {
    const bool row = c.row;
    const float finalWidth = row ? c.finalMain : c.finalCross;
    const float finalHeight = row ? c.finalCross : c.finalMain;
    const float childOwnerWidth = row ? c.innerMainFinal : c.innerCrossFinal;
    // The padding box is the border box without the borders: 300 wide with borders of 5 leaves
    // 290. Insets and percentage sizes refer to it, while percentage margins use the content
    // width.
    const float boxWidth = finalWidth - orZero(raw.border[kLeft]) - orZero(raw.border[kRight]);
    const float boxHeight = finalHeight - orZero(raw.border[kTop]) - orZero(raw.border[kBottom]);
    for (EngineNode* childPointer : c.absolutes) {
        EngineNode& child = *childPointer;
        const Style& cs = child.style();
        const float cscale = scaleOf(child);
        const Box box = boxOf(child, childOwnerWidth);
        child.work().raw.margin = box.margin;
        const float l = resolve(edgeValue(cs.position, kLeft), boxWidth, cscale);
        const float r = resolve(edgeValue(cs.position, kRight), boxWidth, cscale);
        const float t = resolve(edgeValue(cs.position, kTop), boxHeight, cscale);
        const float b = resolve(edgeValue(cs.position, kBottom), boxHeight, cscale);
        float width = resolve(cs.width, boxWidth, cscale);
        float height = resolve(cs.height, boxHeight, cscale);
        // Two opposite insets define a missing size: in a box of 290, left 10 and right 20 without
        // margins give 260. A size from the style takes precedence, and the right inset then has
        // no effect, as place looks at the leading one first.
        if (!defined(width) && defined(l) && defined(r))
            width = boxWidth - l - r - box.marginAxis(true);
        if (!defined(height) && defined(t) && defined(b))
            height = boxHeight - t - b - box.marginAxis(false);
        // Runs after the insets, so a size found from them can supply the other one through the
        // ratio. If both are known, the ratio is ignored.
        if (defined(cs.aspectRatio) && cs.aspectRatio > 0.0f) {
            if (defined(width) && !defined(height))
                height = width / cs.aspectRatio;
            else if (defined(height) && !defined(width))
                width = height * cs.aspectRatio;
        }
        // What is still missing comes from the content: the width is limited to the padding box,
        // the height is free unless the style sets a maximum.
        if (!defined(width) || !defined(height)) {
            YGMeasureMode wMode = defined(width) ? YGMeasureModeExactly : YGMeasureModeAtMost;
            YGMeasureMode hMode = defined(height) ? YGMeasureModeExactly : YGMeasureModeUndefined;
            float w = defined(width) ? width : boxWidth - box.marginAxis(true);
            float h = height;
            constrain(child, true, boxWidth, childOwnerWidth, w, wMode);
            constrain(child, false, boxHeight, childOwnerWidth, h, hMode);
            const YGSize measured = layoutCached(child, w, wMode, h, hMode, boxWidth, boxHeight, false);
            width = measured.width;
            height = measured.height;
        }
        // Sizes that came straight from the style, the insets or the ratio have not met the
        // child's limits yet. They must do so before placement, because an end inset is measured
        // back from the final size.
        width = boundAxis(child, true, width, boxWidth, childOwnerWidth);
        height = boundAxis(child, false, height, boxHeight, childOwnerWidth);

        // Gives the coordinate on one physical axis from the container's outer edge. The leading
        // inset wins; a trailing inset of 10 in a container of 300 with a border of 5 puts a child
        // of 50 at 235, without margins.
        auto place = [&](bool horizontal, float start, float end, float size) {
            const int leadEdge = horizontal ? kLeft : kTop;
            const int trailEdge = horizontal ? kRight : kBottom;
            const float marginLead = orZero(box.margin[static_cast<std::size_t>(leadEdge)]);
            const float marginTrail = orZero(box.margin[static_cast<std::size_t>(trailEdge)]);
            const float borderLead = orZero(raw.border[static_cast<std::size_t>(leadEdge)]);
            const float outer = horizontal ? finalWidth : finalHeight;
            if (defined(start))
                return borderLead + start + marginLead;
            if (defined(end))
                return outer - orZero(raw.border[static_cast<std::size_t>(trailEdge)]) - end - marginTrail - size;
            // Without an inset the child is aligned in the content box, so here the padding counts
            // too, unlike for the inset cases above.
            const float free = outer - c.pb[static_cast<std::size_t>(leadEdge)] -
                               c.pb[static_cast<std::size_t>(trailEdge)] - size - marginLead - marginTrail;
            const bool onMain = horizontal == row;
            float offset = 0.0f;
            if (onMain) {
                // Start and end swap in a reversed direction: flex-start then takes the far end
                // and flex-end the near one. The three space justifications are handled like
                // flex-start.
                if (c.style.justifyContent == YGJustifyCenter)
                    offset = free / 2.0f;
                else if ((c.style.justifyContent == YGJustifyFlexEnd) != isReverse(c.direction))
                    offset = free;
            } else {
                const YGAlign align = alignOf(c.node, child);
                offset = align == YGAlignCenter ? free / 2.0f : (align == YGAlignFlexEnd ? free : 0.0f);
            }
            return c.pb[static_cast<std::size_t>(leadEdge)] + marginLead + offset;
        };
        child.work().raw.position[kLeft] = place(true, l, r, width);
        child.work().raw.position[kTop] = place(false, t, b, height);
        // The size was settled above, so this run only fixes it as exact and lays out what is
        // inside. It also has to happen after the container's own size is final.
        layoutCached(child, width, YGMeasureModeExactly, height, YGMeasureModeExactly, boxWidth, boxHeight, true);
    }
}

// Sizes the node in the space given (and, when performing, places its children), in the order of the flexbox
// rules: the line's items and their bases, flexible lengths, the main size, the cross sizes, then the placement.
YGSize layoutNode(EngineNode& node, float availWidth, YGMeasureMode widthMode, float availHeight,
                  YGMeasureMode heightMode, float ownerWidth, float ownerHeight, bool perform) {
    const Style& style = node.style();
    ComputedLayout& raw = node.work().raw;
    const float scale = scaleOf(node);
    // Kept apart from the summed c.pb because roundTree copies both to the result and
    // placeAbsolutes needs the border alone.
    raw.padding = resolveEdges(style.padding, ownerWidth, scale, true);
    raw.border = resolveEdges(style.border, ownerWidth, scale, true);
    // A measure function makes the node a leaf even if it has children; they are not visited here.
    if (node.hasMeasureFunc() || node.childCount() == 0)
        return layoutLeaf(node, availWidth, widthMode, availHeight, heightMode, ownerWidth, ownerHeight, perform);

    Container c(node);
    c.scale = scale;
    c.ownerWidth = ownerWidth;
    c.pb = paddingBorderOf(node, ownerWidth);
    setUpAxes(c, availWidth, widthMode, availHeight, heightMode, ownerHeight);
    collectItems(c, perform);
    const float consumed = computeBases(c);
    // The total must be the one computeBases just returned: it picks the flex space and decides
    // between growing and shrinking.
    resolveFlexibleLengths(c, flexSpaceOf(c, consumed), consumed);
    sizeMainAxis(c);
    sizeCrossAxis(c);

    const float finalWidth = c.row ? c.finalMain : c.finalCross;
    const float finalHeight = c.row ? c.finalCross : c.finalMain;
    // A measurement ends before the node's width and height are stored and before any child is
    // placed, so it only yields the size.
    if (!perform)
        return {finalWidth, finalHeight};
    raw.width = finalWidth;
    raw.height = finalHeight;
    placeItems(c);
    placeAbsolutes(c, raw);
    return {finalWidth, finalHeight};
}

// The owner sizes are part of the key because percentages, minimum and maximum depend on them: the
// same available space in another owner can give another result.
bool matches(const EngineNode::CacheEntry& entry, float width, YGMeasureMode widthMode, float height,
             YGMeasureMode heightMode, float ownerWidth, float ownerHeight) {
    return entry.valid && entry.widthMode == widthMode && entry.heightMode == heightMode &&
           sameFloat(entry.width, width) && sameFloat(entry.height, height) &&
           sameFloat(entry.ownerWidth, ownerWidth) && sameFloat(entry.ownerHeight, ownerHeight);
}

YGSize layoutCached(EngineNode& node, float width, YGMeasureMode widthMode, float height, YGMeasureMode heightMode,
                    float ownerWidth, float ownerHeight, bool perform) {
    // Without a mode the number has no meaning. Making it NaN lets requests that differ only in
    // that number share a cache entry.
    if (widthMode == YGMeasureModeUndefined)
        width = YGUndefined;
    if (heightMode == YGMeasureModeUndefined)
        height = YGUndefined;
    EngineNode::Work& work = node.work();
    // A finished layout answers both kinds of request, since its children are already placed and
    // its size is the one a measurement would give.
    if (matches(work.performed, width, widthMode, height, heightMode, ownerWidth, ownerHeight))
        return work.performed.result;
    if (!perform) {
        // Two exact sizes need no look at the content; the limits alone decide, just as they do in
        // containerSize and layoutLeaf.
        if (widthMode == YGMeasureModeExactly && heightMode == YGMeasureModeExactly)
            return {boundAxis(node, true, width, ownerWidth, ownerWidth),
                    boundAxis(node, false, height, ownerHeight, ownerWidth)};
        // Measurements are looked up only for another measurement. Using one for a real layout
        // would return the right size but leave the children unplaced.
        for (const EngineNode::CacheEntry& entry : work.measured)
            if (matches(entry, width, widthMode, height, heightMode, ownerWidth, ownerHeight))
                return entry.result;
    }
    const YGSize result = layoutNode(node, width, widthMode, height, heightMode, ownerWidth, ownerHeight, perform);
    const EngineNode::CacheEntry entry{width, height, widthMode, heightMode, ownerWidth, ownerHeight, result, true};
    if (perform) {
        work.performed = entry;
        node.finishLayout();
    } else {
        // The entries are filled in turn, and when all are in use the oldest is overwritten.
        work.measured[work.nextMeasured] = entry;
        work.nextMeasured = (work.nextMeasured + 1) % work.measured.size();
    }
    return result;
}

float roundToGrid(float value, float pointScale) {
    // A grid factor of 0 switches rounding off, and it would otherwise be a divisor below.
    if (pointScale == 0.0f || !defined(value))
        return value;
    const double scaled = static_cast<double>(value) * pointScale;
    const double nearest = std::nearbyint(scaled);
    // Values within 0.0001 of a grid line snap to it; others round to the nearest, halves upwards,
    // so -2.5 becomes -2. At a factor of 2, 10.3 becomes 20.6, then 21, and ends as 10.5.
    const double snapped = std::fabs(scaled - nearest) < 1e-4 ? nearest : std::floor(scaled + 0.5);
    return static_cast<float>(snapped / pointScale);
}

// Rounds by absolute edges, so that neighbours that touch before rounding still touch after it.
void roundTree(EngineNode& node, float parentAbsLeft, float parentAbsTop, float parentWidth, float parentHeight,
               bool isRoot) {
    // Rounded values go only to the output. The raw ones stay as they are, because cached layouts
    // are reused and rounding them repeatedly would let errors build up.
    const ComputedLayout& raw = node.work().raw;
    ComputedLayout& out = node.mutableLayout();
    const float grid = node.config()->pointScaleFactor();
    const float absLeft = parentAbsLeft + raw.position[kLeft];
    const float absTop = parentAbsTop + raw.position[kTop];
    out.margin = raw.margin;
    out.border = raw.border;
    out.padding = raw.padding;
    out.position[kLeft] = roundToGrid(raw.position[kLeft], grid);
    out.position[kTop] = roundToGrid(raw.position[kTop], grid);
    // Two neighbours 10.4 wide on a grid of 1 have edges at 0, 10.4 and 20.8, which round to 0, 10
    // and 21. Their widths become 10 and 11, whereas rounding each width alone would give 10
    // twice.
    out.width = roundToGrid(absLeft + raw.width, grid) - roundToGrid(absLeft, grid);
    out.height = roundToGrid(absTop + raw.height, grid) - roundToGrid(absTop, grid);
    // The root has no parent to measure the distance from, so its right and bottom report the
    // margins. For other nodes they are the distances to the parent's far edges, taken from
    // rounded sizes.
    if (isRoot) {
        out.position[kRight] = orZero(raw.margin[kRight]);
        out.position[kBottom] = orZero(raw.margin[kBottom]);
    } else {
        out.position[kRight] = parentWidth - out.position[kLeft] - out.width;
        out.position[kBottom] = parentHeight - out.position[kTop] - out.height;
    }
    // The absolute offsets are passed on unrounded, so rounding at one level does not shift the
    // edges of the levels below.
    for (EngineNode* child : node.children())
        roundTree(*child, absLeft, absTop, out.width, out.height, false);
}

} // namespace

// Entry point for the root of a tree. It turns the given size and the root's style into an
// available space with a mode per axis, runs the layout through layoutCached and then rounds the
// whole tree into the output. An undefined width or height means that this axis is not limited by
// an owner.
void EngineNode::calculateLayout(float width, float height, YGDirection) {
    const float scale = config_->scaleFactor();
    const float ownerWidth = width * scale;
    const float ownerHeight = height * scale;
    // Nothing to do when the tree is unchanged and was last laid out for the same space; the
    // rounded output is still in place.
    if (!dirty_ && work_.rootLaidOut && sameFloat(work_.rootWidth, ownerWidth) &&
        sameFloat(work_.rootHeight, ownerHeight))
        return;

    const Box box = boxOf(*this, ownerWidth);
    float availWidth = resolve(style_.width, ownerWidth, scale);
    float availHeight = resolve(style_.height, ownerHeight, scale);
    YGMeasureMode widthMode = YGMeasureModeExactly;
    YGMeasureMode heightMode = YGMeasureModeExactly;
    const float maxWidth = resolve(style_.maxWidth, ownerWidth, scale);
    const float maxHeight = resolve(style_.maxHeight, ownerHeight, scale);
    // Without a width of its own the root takes its content's width up to its maximum, if it has
    // one, else fills the owner: 400 with margins of 10 on both sides gives exactly 380. With
    // neither, the content alone decides.
    if (!defined(availWidth)) {
        if (defined(maxWidth)) {
            availWidth = maxWidth;
            widthMode = YGMeasureModeAtMost;
        } else if (defined(ownerWidth)) {
            availWidth = ownerWidth - box.marginAxis(true);
        } else {
            widthMode = YGMeasureModeUndefined;
        }
    }
    // The same choice for the height, made independently, so a root can have an exact width and a
    // height that follows from its content.
    if (!defined(availHeight)) {
        if (defined(maxHeight)) {
            availHeight = maxHeight;
            heightMode = YGMeasureModeAtMost;
        } else if (defined(ownerHeight)) {
            availHeight = ownerHeight - box.marginAxis(false);
        } else {
            heightMode = YGMeasureModeUndefined;
        }
    }
    // Only exact sizes are limited here. In the other modes the limits apply to the content's
    // size, which is not known until the layout has run.
    if (widthMode == YGMeasureModeExactly)
        availWidth = boundAxis(*this, true, availWidth, ownerWidth, ownerWidth);
    if (heightMode == YGMeasureModeExactly)
        availHeight = boundAxis(*this, false, availHeight, ownerHeight, ownerWidth);

    if (style_.display == YGDisplayNone) {
        zeroOut(*this);
    } else {
        layoutCached(*this, availWidth, widthMode, availHeight, heightMode, ownerWidth, ownerHeight, true);
        // No container places the root, so its position is set here from its margins. This is done
        // even if the layout came from the cache, and before roundTree reads it.
        work_.raw.margin = box.margin;
        work_.raw.position[kLeft] = orZero(box.margin[kLeft]);
        work_.raw.position[kTop] = orZero(box.margin[kTop]);
    }
    roundTree(*this, 0.0f, 0.0f, 0.0f, 0.0f, true);
    // Remembered in scaled units, the same that the early return compares, so a change of the
    // scale factor alone also leads to a new layout unless the owner sizes are undefined or zero.
    work_.rootWidth = ownerWidth;
    work_.rootHeight = ownerHeight;
    work_.rootLaidOut = true;
}

} // namespace Flexbox
