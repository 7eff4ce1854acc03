// The flexbox engine's layout rules on small trees of engine nodes, each rectangle worked out by hand from the rules:
// main-axis placement in every direction and justification, cross-axis alignment of the margin box, stretching,
// flexible lengths (grow and shrink factors, bases, limits that freeze an item and free its share), containers sized
// by their content between their limits, percentages of the owner's inner box, edges resolved by specificity,
// absolutely and relatively positioned children, aspect ratios, measured leaves, the scale factor, and what the
// layout keeps between passes.
#include "libs/flexbox/flex_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Flexbox;
using Edit = std::function<void(Style&)>;

YGValue pt(float v) {
    return YGValue::points(v);
}

YGValue pc(float v) {
    return YGValue::percent(v);
}

// The size is set before more runs, so more may override it. Everything is captured by value,
// which lets the edit outlive the temporaries it was made from; an empty more is skipped because
// calling an empty std::function throws.
Edit box(float width, float height, const Edit& more = {}) {
    return [=](Style& s) {
        s.width = pt(width);
        s.height = pt(height);
        if (more)
            more(s);
    };
}

// Nodes in creation order, the root first; each new node is appended to its parent.
struct Tree {
    // Declared before the nodes, and so destroyed after them, because each node is given its
    // address.
    EngineConfig config;
    // Held by pointer so that the references add() returns stay good when the vector grows.
    std::vector<std::unique_ptr<EngineNode>> nodes;

    Tree() { nodes.push_back(std::make_unique<EngineNode>(&config)); }
    EngineNode& root() { return *nodes.front(); }
    // The edit is applied while the node is still loose, then the node goes in as the parent's
    // last child. Its index in nodes is the index of its rectangle in Case::expected.
    EngineNode& add(EngineNode& parent, const Edit& edit = {}) {
        nodes.push_back(std::make_unique<EngineNode>(&config));
        EngineNode& node = *nodes.back();
        if (edit)
            node.changeStyle(edit);
        parent.insertChild(&node, parent.childCount());
        return node;
    }
    EngineNode& add(const Edit& edit = {}) { return add(root(), edit); }
    void style(const Edit& edit) { root().changeStyle(edit); }
};

struct Rect {
    float left, top, width, height;
};

// Positions are relative to the parent, not to the root: in the nested case the sidebar is at (0,
// 0) inside a body that starts at 20.
void expectRect(const EngineNode& node, const Rect& rect) {
    EXPECT_FLOAT_EQ(node.layout().position[0], rect.left);
    EXPECT_FLOAT_EQ(node.layout().position[1], rect.top);
    EXPECT_FLOAT_EQ(node.layout().width, rect.width);
    EXPECT_FLOAT_EQ(node.layout().height, rect.height);
}

// 25 x 15 wherever it may, the given width when it must.
YGSize measureText(EngineNode*, float width, YGMeasureMode widthMode, float, YGMeasureMode) {
    float w = 25.0f;
    // Exactly takes the given width even above 25, at most takes the smaller of the two, and an
    // undefined mode leaves 25. So 70 exactly gives 70, and at most 20 gives 20.
    if (widthMode == YGMeasureModeExactly || (widthMode == YGMeasureModeAtMost && width < w))
        w = width;
    return {w, 15.0f};
}

// One row of the table: build fills a fresh tree, and expected needs one rectangle for each node,
// root included.
struct Case {
    std::string name;
    std::function<void(Tree&)> build;
    // Rectangles of the nodes in creation order, the root first.
    std::vector<Rect> expected;
    // The space offered to the root, where YGUndefined means unbounded. A row that leaves these
    // out gets 100 x 100.
    float width{100.0f};
    float height{100.0f};
};

// Unless a row says otherwise, items run down a column, stretch across it when they have no size
// of their own, and neither grow nor shrink. The rectangles depend on these defaults.
std::vector<Case> cases() {
    return {
        {"row reverse starts at the right and mirrors the margins",
         [](Tree& t) {
             // The first item ends at 100 - 2 = 98 and starts at 88. Its left margin takes the
             // line to 83, where the second item ends, so that one starts at 63.
             t.style([](Style& s) { s.flexDirection = YGFlexDirectionRowReverse; });
             t.add(box(10, 10, [](Style& s) {
                 s.margin[YGEdgeLeft] = pt(5);
                 s.margin[YGEdgeRight] = pt(2);
             }));
             t.add(box(20, 10));
         },
         {{0, 0, 100, 100}, {88, 0, 10, 10}, {63, 0, 20, 10}}},
        {"column reverse packs at the top under justify flex end",
         [](Tree& t) {
             // The main axis runs upwards, so its end is the top: the last item is at 0 and the
             // first one below it at 30.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionColumnReverse;
                 s.justifyContent = YGJustifyFlexEnd;
             });
             t.add(box(10, 20));
             t.add(box(10, 30));
         },
         {{0, 0, 100, 100}, {0, 30, 10, 20}, {0, 0, 10, 30}}},
        {"space between adds to the gap",
         [](Tree& t) {
             // The items take 30 and the two gaps 20, which leaves 50, or 25 for each space. The
             // next item starts 25 + 10 after the last one ends: 10 + 35 = 45, then 55 + 35 = 90.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.justifyContent = YGJustifySpaceBetween;
                 s.gap[YGGutterAll] = pt(10);
             });
             t.add(box(10, 10)), t.add(box(10, 10)), t.add(box(10, 10));
         },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {45, 0, 10, 10}, {90, 0, 10, 10}}},
        {"space around on an overfull line centres it",
         [](Tree& t) {
             // The free space is 100 - 120 = -20. Half of it goes before the first item and none
             // between the items, so they start at -10 and 50 and stick out equally at both ends.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.justifyContent = YGJustifySpaceAround;
             });
             t.add(box(60, 10)), t.add(box(60, 10));
         },
         {{0, 0, 100, 100}, {-10, 0, 60, 10}, {50, 0, 60, 10}}},
        {"space evenly centres a lone item",
         [](Tree& t) {
             // The free 90 is split into two equal spaces, one on each side of the item.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.justifyContent = YGJustifySpaceEvenly;
             });
             t.add(box(10, 10));
         },
         {{0, 0, 100, 100}, {45, 0, 10, 10}}},
        {"cross alignment places the margin box",
         [](Tree& t) {
             // The first margin box is 10 + 20 = 30 wide and centred from 35, which puts the item
             // at 45. At the end the right margin stays free: 100 - 5 - 20 = 75.
             t.style([](Style& s) { s.alignItems = YGAlignCenter; });
             t.add(box(20, 10, [](Style& s) { s.margin[YGEdgeLeft] = pt(10); }));
             t.add(box(20, 10, [](Style& s) {
                 s.alignSelf = YGAlignFlexEnd;
                 s.margin[YGEdgeRight] = pt(5);
             }));
             t.add(box(20, 10, [](Style& s) {
                 s.alignSelf = YGAlignFlexStart;
                 s.margin[YGEdgeLeft] = pt(3);
             }));
         },
         {{0, 0, 100, 100}, {45, 0, 20, 10}, {75, 10, 20, 10}, {3, 20, 20, 10}}},
        {"flex end on both axes inside the padding",
         [](Tree& t) {
             // The padding leaves the box from 10 to 90 on both axes, so the item starts at 90 -
             // 10 = 80 and 90 - 20 = 70.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.justifyContent = YGJustifyFlexEnd;
                 s.alignItems = YGAlignFlexEnd;
                 s.padding[YGEdgeAll] = pt(10);
             });
             t.add(box(10, 20));
         },
         {{0, 0, 100, 100}, {80, 70, 10, 20}}},
        {"stretch stops at the item's maximum and leaves its margins",
         [](Tree& t) {
             // Neither item has a height, so both stretch: the first is held at 40, the second
             // gets 100 - 5 - 15 = 80.
             t.style([](Style& s) { s.flexDirection = YGFlexDirectionRow; });
             t.add([](Style& s) {
                 s.width = pt(10);
                 s.maxHeight = pt(40);
             });
             t.add([](Style& s) {
                 s.width = pt(10);
                 s.margin[YGEdgeTop] = pt(5);
                 s.margin[YGEdgeBottom] = pt(15);
             });
         },
         {{0, 0, 100, 100}, {0, 0, 10, 40}, {10, 5, 10, 80}}},
        {"grow factors below one in sum take only their share of the free space",
         [](Tree& t) {
             // The factors add up to 0.5, so half of the free 100 is handed out, 25 each. Dividing
             // by the sum instead would fill the line with 50 each.
             t.style([](Style& s) { s.flexDirection = YGFlexDirectionRow; });
             t.add([](Style& s) { s.flexGrow = 0.25f; });
             t.add([](Style& s) { s.flexGrow = 0.25f; });
         },
         {{0, 0, 100, 100}, {0, 0, 25, 100}, {25, 0, 25, 100}}},
        {"growing starts from each item's basis",
         [](Tree& t) {
             // The bases take 60 and the remaining 40 is split evenly: 20 + 20 = 40 and 40 + 20 =
             // 60.
             t.style([](Style& s) { s.flexDirection = YGFlexDirectionRow; });
             t.add([](Style& s) {
                 s.flexBasis = pt(20);
                 s.flexGrow = 1;
             });
             t.add([](Style& s) {
                 s.flexBasis = pt(40);
                 s.flexGrow = 1;
             });
         },
         {{0, 0, 100, 100}, {0, 0, 40, 100}, {40, 0, 60, 100}}},
        {"items stopped by their maximum give their share to the rest",
         [](Tree& t) {
             // An even split gives 33.3 each, which is above both maximums. Once those two are
             // fixed at 20 and 30, the last item takes the remaining 50.
             t.style([](Style& s) { s.flexDirection = YGFlexDirectionRow; });
             t.add([](Style& s) {
                 s.flexGrow = 1;
                 s.maxWidth = pt(20);
             });
             t.add([](Style& s) {
                 s.flexGrow = 1;
                 s.maxWidth = pt(30);
             });
             t.add([](Style& s) { s.flexGrow = 1; });
         },
         {{0, 0, 100, 100}, {0, 0, 20, 100}, {20, 0, 30, 100}, {50, 0, 50, 100}}},
        {"shrinking weighs each factor by the item's basis",
         [](Tree& t) {
             t.style([](Style& s) { s.flexDirection = YGFlexDirectionRow; });
             t.add([](Style& s) {
                 s.width = pt(60);
                 s.flexShrink = 1;
             });
             t.add([](Style& s) {
                 s.width = pt(60);
                 s.flexShrink = 2;
             });
         },
         // 60 - 20 * 60 / 180 = 53.33 and 60 - 20 * 120 / 180 = 46.67, rounded by their absolute edges.
         {{0, 0, 100, 100}, {0, 0, 53, 100}, {53, 0, 47, 100}}},
        {"a negative flex shrinks by its magnitude from the item's size",
         [](Tree& t) {
             // The line is 20 too long and the weights are 80 and 40: 80 - 20 * 80 / 120 = 66.67
             // and 40 - 20 * 40 / 120 = 33.33. The shared edge rounds to 67, which leaves 33.
             t.style([](Style& s) { s.flexDirection = YGFlexDirectionRow; });
             t.add([](Style& s) {
                 s.width = pt(80);
                 s.flex = -1;
             });
             t.add([](Style& s) {
                 s.width = pt(40);
                 s.flex = -1;
             });
         },
         {{0, 0, 100, 100}, {0, 0, 67, 100}, {67, 0, 33, 100}}},
        {"a container sized by its content flexes its items into its minimum",
         [](Tree& t) {
             // Aligned to the start, the row is not stretched to 100. Its content is 0 wide, so
             // the minimum sets 60, and the item must then grow into that width and not stay at
             // its content's.
             EngineNode& row = t.add([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.alignSelf = YGAlignFlexStart;
                 s.minWidth = pt(60);
             });
             t.add(row, [](Style& s) {
                 s.flexGrow = 1;
                 s.height = pt(10);
             });
         },
         {{0, 0, 100, 100}, {0, 0, 60, 10}, {0, 0, 60, 10}}},
        {"a container sized by its content shrinks its items into its maximum",
         [](Tree& t) {
             // The content wants 80 and the maximum allows 50; the missing 30 is shared evenly, so
             // each item ends at 40 - 15 = 25.
             EngineNode& row = t.add([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.alignSelf = YGAlignFlexStart;
                 s.maxWidth = pt(50);
             });
             t.add(row, box(40, 10, [](Style& s) { s.flexShrink = 1; }));
             t.add(row, box(40, 10, [](Style& s) { s.flexShrink = 1; }));
         },
         {{0, 0, 100, 100}, {0, 0, 50, 10}, {0, 0, 25, 10}, {25, 0, 25, 10}}},
        {"a root with only a maximum takes its content up to it and lets the items overflow",
         [](Tree& t) {
             // The items want 60 and the root stops at 50. They have no shrink factor, so they
             // keep 30 each and the second one ends 10 past the root's edge.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.maxWidth = pt(50);
             });
             t.add(box(30, 10)), t.add(box(30, 10));
         },
         {{0, 0, 50, 10}, {0, 0, 30, 10}, {30, 0, 30, 10}},
         YGUndefined,
         YGUndefined},
        {"nested containers: a header and a body split into a sidebar and content",
         [](Tree& t) {
             // The header takes 20 and the body grows into the other 80. Stretching gives the body
             // its width of 100, of which the content takes what the sidebar leaves, 70.
             t.add([](Style& s) { s.height = pt(20); });
             EngineNode& body = t.add([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.flexGrow = 1;
             });
             t.add(body, [](Style& s) { s.width = pt(30); });
             t.add(body, [](Style& s) { s.flexGrow = 1; });
         },
         {{0, 0, 100, 100}, {0, 0, 100, 20}, {0, 20, 100, 80}, {0, 0, 30, 80}, {30, 0, 70, 80}}},
        {"percentages of sizes and margins refer to the owner's inner width",
         [](Tree& t) {
             // The inner width is 100 - 2 * 10 = 80, so the width is 40 and the margin 8. The item
             // starts at 10 + 8 = 18.
             t.style([](Style& s) { s.padding[YGEdgeAll] = pt(10); });
             t.add([](Style& s) {
                 s.width = pc(50);
                 s.height = pt(10);
                 s.margin[YGEdgeLeft] = pc(10);
             });
         },
         {{0, 0, 100, 100}, {18, 10, 40, 10}}},
        {"a percentage of an unbounded height is taken as auto",
         [](Tree& t) {
             // With no height to take half of, the container is as high as its content, 10, and so
             // is the root.
             EngineNode& half = t.add([](Style& s) { s.height = pc(50); });
             t.add(half, box(10, 10));
         },
         {{0, 0, 100, 10}, {0, 0, 100, 10}, {0, 0, 10, 10}},
         100.0f,
         YGUndefined},
        {"padding and border are the least size of a box",
         [](Tree& t) {
             // Across, 2 * (4 + 2) = 12 is more than the 5 asked for; down, 2 * 3 = 6 is more than
             // 3.
             t.add(box(5, 3, [](Style& s) {
                 s.padding[YGEdgeHorizontal] = pt(4);
                 s.border[YGEdgeHorizontal] = pt(2);
                 s.padding[YGEdgeVertical] = pt(3);
             }));
         },
         {{0, 0, 100, 100}, {0, 0, 12, 6}}},
        {"a negative padding counts as none, a negative margin pulls",
         [](Tree& t) {
             // The items stay at left 0. The first is pulled up to -5, and the second follows its
             // lower edge at -5 + 10 = 5.
             t.style([](Style& s) { s.padding[YGEdgeLeft] = pt(-10); });
             t.add(box(10, 10, [](Style& s) { s.margin[YGEdgeTop] = pt(-5); }));
             t.add(box(10, 10));
         },
         {{0, 0, 100, 100}, {0, -5, 10, 10}, {0, 5, 10, 10}}},
        {"an edge takes its most specific value: side, start or end, axis, all",
         [](Tree& t) {
             // Laid out left to right, start is the left side: 5 beats 2 and 1. The right side
             // falls back to horizontal, 2, so the width is 100 - 5 - 2 = 93. The top takes
             // vertical, 3, and the bottom its own 4, so the next item starts at 3 + 10 + 4 = 17.
             t.add([](Style& s) {
                 s.height = pt(10);
                 s.margin[YGEdgeAll] = pt(1);
                 s.margin[YGEdgeHorizontal] = pt(2);
                 s.margin[YGEdgeVertical] = pt(3);
                 s.margin[YGEdgeStart] = pt(5);
                 s.margin[YGEdgeBottom] = pt(4);
             });
             t.add(box(10, 10));
         },
         {{0, 0, 100, 100}, {5, 3, 93, 10}, {0, 17, 10, 10}}},
        {"an absolute child without insets sits where a lone item would, out of the flow",
         [](Tree& t) {
             // The absolute child is centred at (100 - 20) / 2 = 40 and ends at the bottom. The
             // other item is centred at 45, as if it were alone on the line.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.justifyContent = YGJustifyCenter;
                 s.alignItems = YGAlignFlexEnd;
             });
             t.add(box(20, 10, [](Style& s) { s.positionType = YGPositionTypeAbsolute; }));
             t.add(box(10, 10));
         },
         {{0, 0, 100, 100}, {40, 90, 20, 10}, {45, 90, 10, 10}}},
        {"absolute insets, in points and in percent, measure from the padding box",
         [](Tree& t) {
             // The padding box runs from 10 to 90. The right inset gives 90 - 10 - 20 = 60 and the
             // top one 10 + 10 = 20. The percentages are of 80: 10 + 40 = 50 and 10 + 20 = 30. The
             // padding of 5 moves neither child.
             t.style([](Style& s) {
                 s.border[YGEdgeAll] = pt(10);
                 s.padding[YGEdgeAll] = pt(5);
             });
             t.add(box(20, 20, [](Style& s) {
                 s.positionType = YGPositionTypeAbsolute;
                 s.position[YGEdgeRight] = pt(10);
                 s.position[YGEdgeTop] = pt(10);
             }));
             t.add(box(10, 10, [](Style& s) {
                 s.positionType = YGPositionTypeAbsolute;
                 s.position[YGEdgeLeft] = pc(50);
                 s.position[YGEdgeTop] = pc(25);
             }));
         },
         {{0, 0, 100, 100}, {60, 20, 20, 20}, {50, 30, 10, 10}}},
        {"an absolute child takes its content's size, or its aspect ratio's",
         [](Tree& t) {
             // Without a size of its own the first child wraps its 30 x 20 content and is not
             // stretched over the root. The other one's height is 40 / 4 = 10.
             EngineNode& fitted = t.add([](Style& s) { s.positionType = YGPositionTypeAbsolute; });
             t.add(fitted, box(30, 20));
             t.add([](Style& s) {
                 s.positionType = YGPositionTypeAbsolute;
                 s.width = pt(40);
                 s.aspectRatio = 4;
             });
         },
         {{0, 0, 100, 100}, {0, 0, 30, 20}, {0, 0, 30, 20}, {0, 0, 40, 10}}},
        {"the aspect ratio gives the cross size of a grown item",
         [](Tree& t) {
             // The item grows from 0 to the full 100 first, and the ratio is applied to that final
             // width: 100 / 4 = 25.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.alignItems = YGAlignFlexStart;
             });
             t.add([](Style& s) {
                 s.flexBasis = pt(0);
                 s.flexGrow = 1;
                 s.aspectRatio = 4;
             });
         },
         {{0, 0, 100, 100}, {0, 0, 100, 25}}},
        {"relative offsets in percent of the owner's inner size, left over right",
         [](Tree& t) {
             // The root is 200 wide here so that the two percentages differ: 10% is 20 across and
             // 10 down. The right offset is ignored, and the next item stays at 10 because an
             // offset does not move the flow.
             t.add(box(10, 10, [](Style& s) {
                 s.position[YGEdgeLeft] = pc(10);
                 s.position[YGEdgeRight] = pt(50);
                 s.position[YGEdgeTop] = pc(10);
             }));
             t.add(box(10, 10));
         },
         {{0, 0, 200, 100}, {20, 10, 10, 10}, {0, 10, 10, 10}},
         200.0f},
        {"a measured leaf grows from its measured basis",
         [](Tree& t) {
             // The leaf's basis is its measured 25. The free space is 100 - 30 - 25 = 45, so it
             // grows to 70 and keeps the measured height of 15.
             t.style([](Style& s) {
                 s.flexDirection = YGFlexDirectionRow;
                 s.alignItems = YGAlignFlexStart;
             });
             t.add(box(30, 10));
             t.add([](Style& s) { s.flexGrow = 1; }).setMeasureFunc(measureText);
         },
         {{0, 0, 100, 100}, {0, 0, 30, 10}, {30, 0, 70, 15}}},
        {"the scale factor multiplies every length in points",
         [](Tree& t) {
             // The space given to calculateLayout is scaled as well: a root asked for 50 x 50
             // comes out as 100 x 100, the margin as 10 and the item as 20 x 20.
             t.config.setScaleFactor(2);
             t.add(box(10, 10, [](Style& s) { s.margin[YGEdgeLeft] = pt(5); }));
         },
         {{0, 0, 100, 100}, {10, 0, 20, 20}},
         50.0f,
         50.0f},
    };
}

TEST(FlexEngineLayout, HandComputedRectangles) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A new tree and a new config for every row, so the scale factor set by one cannot reach
        // the next.
        Tree tree;
        c.build(tree);
        tree.root().calculateLayout(c.width, c.height, YGDirectionLTR);
        // This has to stop the test, since the loop below indexes the nodes by the number of
        // expected rectangles.
        ASSERT_EQ(tree.nodes.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE("node " + std::to_string(i));
            expectRect(*tree.nodes[i], c.expected[i]);
        }
    }
}

// What the engine called back, reached through the nodes' context.
struct Calls {
    int measured{0};
    int dirtied{0};
};

YGSize countedText(EngineNode* node, float width, YGMeasureMode widthMode, float height, YGMeasureMode heightMode) {
    // The context must point to a Calls before the first layout, because the cast is not checked.
    ++static_cast<Calls*>(node->context())->measured;
    return measureText(node, width, widthMode, height, heightMode);
}

void countDirtied(EngineNode* node) {
    ++static_cast<Calls*>(node->context())->dirtied;
}

// One tree is taken through several passes, and the counters tell what each pass did.
TEST(FlexEngineLayout, TreeChangesAreLaidOutAgainAndCleanPassesAreSkipped) {
    Tree tree;
    EngineNode& first = tree.add(box(10, 10));
    EngineNode& second = tree.add(box(10, 10));
    // Start alignment keeps the leaf at its measured 25; stretched, it would be 100 wide.
    EngineNode& text = tree.add([](Style& s) { s.alignSelf = YGAlignFlexStart; });
    Calls calls;
    text.setContext(&calls);
    text.setMeasureFunc(countedText);
    tree.root().setContext(&calls);
    tree.root().setDirtiedFunc(countDirtied);
    tree.root().calculateLayout(100, 100, YGDirectionLTR);
    expectRect(text, {0, 20, 25, 15});
    EXPECT_FALSE(tree.root().isDirty());

    // Clears the counts in place; both nodes keep pointing to the same object.
    calls = {};
    tree.root().calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_EQ(calls.measured, 0) << "a clean tree at the same size is not laid out again";

    // The gap a removed child leaves closes; the dirtied function hears the root's change from clean once.
    tree.root().removeChild(&first);
    second.changeStyle([](Style& s) { s.height = pt(20); });
    // Two changes were made, but the removal had already marked the root dirty, so the style
    // change adds no second call.
    EXPECT_EQ(calls.dirtied, 1);
    EXPECT_TRUE(std::isnan(first.layout().width)) << "a removed child's results are reset";
    tree.root().calculateLayout(100, 100, YGDirectionLTR);
    // The second item moves up to 0 and is now 20 high, so the text still starts at 20, as it did
    // below two items of 10.
    expectRect(second, {0, 0, 10, 20});
    expectRect(text, {0, 20, 25, 15});
    EXPECT_EQ(calls.measured, 0) << "the measured leaf kept its space, so it is not measured again";

    // Inserting past the end appends; a narrower space measures the leaf again, at that width.
    tree.root().insertChild(&first, 99);
    tree.root().calculateLayout(20, 100, YGDirectionLTR);
    // The children are now second, text and first: the index of 99 is brought down to the end of
    // the list.
    EXPECT_EQ(tree.root().child(2), &first);
    EXPECT_GT(calls.measured, 0);
    // The leaf is offered at most 20, less than its 25, and takes all of it. The reinserted node
    // still has its 10 x 10 style and follows at 20 + 15 = 35.
    expectRect(text, {0, 20, 20, 15});
    expectRect(first, {0, 35, 10, 10});
}

// Each refused change must throw with the exact message and leave the tree, the style and the
// config as they were.
TEST(FlexEngineLayout, RefusedChangesThrowTheEngineMessageAndChangeNothing) {
    struct Refusal {
        const char* name;
        std::function<void(Tree&, EngineNode& parent, EngineNode& child)> change;
        const char* message;
    };
    // The rows about a node's own ancestors insert the root, which has no owner, so the check for
    // an existing owner cannot answer in their place.
    const std::vector<Refusal> refusals = {
        {"a child that has an owner", [](Tree& t, EngineNode&, EngineNode& child) { t.root().insertChild(&child, 0); },
         "Child already has a owner, it must be removed first."},
        {"a node under itself", [](Tree& t, EngineNode&, EngineNode&) { t.root().insertChild(&t.root(), 0); },
         "Cannot add child: the child is the node itself or one of its ancestors."},
        {"the root under its grandchild",
         [](Tree& t, EngineNode&, EngineNode& child) { child.insertChild(&t.root(), 0); },
         "Cannot add child: the child is the node itself or one of its ancestors."},
        {"a measure function on a node with children",
         [](Tree&, EngineNode& parent, EngineNode&) { parent.setMeasureFunc(measureText); },
         "Cannot set measure function: Nodes with measure functions cannot have children."},
        {"a child under a measured node",
         [](Tree& t, EngineNode&, EngineNode&) {
             // The leaf hangs under the root, beside parent, so the child counts checked after the
             // refusal are not affected.
             EngineNode& leaf = t.add();
             leaf.setMeasureFunc(measureText);
             // This node lives only until the lambda ends, so the insertion has to throw before
             // the leaf holds on to it.
             EngineNode loose(&t.config);
             leaf.insertChild(&loose, 0);
         },
         "Cannot add child: Nodes with measure functions cannot have children."},
        {"a dirty mark on a node without a measure function",
         [](Tree&, EngineNode&, EngineNode& child) { child.markDirty(); },
         "Only leaf nodes with custom measure functions should manually mark themselves as dirty"},
        {"a reset with children", [](Tree&, EngineNode& parent, EngineNode&) { parent.reset(); },
         "Cannot reset a node which still has children attached"},
        {"a reset while attached", [](Tree&, EngineNode&, EngineNode& child) { child.reset(); },
         "Cannot reset a node still attached to a owner"},
        {"a negative point scale factor", [](Tree& t, EngineNode&, EngineNode&) { t.config.setPointScaleFactor(-1); },
         "Scale factor should not be less than zero"},
        {"a zero scale factor", [](Tree& t, EngineNode&, EngineNode&) { t.config.setScaleFactor(0); },
         "Scale factor should be greater than zero"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        Tree tree;
        EngineNode& parent = tree.add([](Style& s) { s.padding[YGEdgeAll] = pt(2); });
        EngineNode& child = tree.add(parent, box(10, 10));
        // The change then meets a tree that has already been laid out.
        tree.root().calculateLayout(100, 100, YGDirectionLTR);
        try {
            refusal.change(tree, parent, child);
            // Reached only when the change did not throw. An exception that is not a
            // std::logic_error passes the handler below and fails the test as well.
            ADD_FAILURE() << "no refusal";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), refusal.message);
        }
        // The same state is checked after every row, whichever part of it the change aimed at: the
        // links between the nodes, the measure function, both factors and the style.
        EXPECT_EQ(child.owner(), &parent);
        EXPECT_EQ(parent.childCount(), 1u);
        EXPECT_EQ(child.childCount(), 0u);
        EXPECT_FALSE(child.hasMeasureFunc());
        EXPECT_FLOAT_EQ(tree.config.scaleFactor(), 1.0f);
        EXPECT_FLOAT_EQ(tree.config.pointScaleFactor(), 1.0f);
        // A reset that had gone through would have lost the width of 10 that box() gave the child.
        EXPECT_FLOAT_EQ(child.style().width.value, 10.0f);
    }
}

} // namespace
