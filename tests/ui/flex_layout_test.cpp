// Flexbox layouts against rectangles computed by hand from the flexbox rules: directions, justification,
// alignment, flexing, basis, limits, margins, paddings, borders, gaps, absolute and relative positions, hidden
// children, measured leaves in each measure mode, and rounding to the pixel grid.
#include "ui/layout/yoga_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Yoga;

// Owns one layout tree for a case. The root is created with the tree, and the helpers append
// children to it or to a given parent.
struct Tree {
    // Declared before the nodes, so it is destroyed after them; the root is given its address.
    Config config;
    // Creation order is the order of the expected rectangles, so a nested child takes the index at
    // which it was added. Each node has its own allocation, which keeps the references returned by
    // add() and box() valid when the vector grows.
    std::vector<std::unique_ptr<Node>> nodes;

    Tree() { nodes.push_back(std::make_unique<Node>(nullptr, &config)); }
    Node& root() { return *nodes.front(); }
    Node& add(Node& parent) {
        // The constructor is given the parent, and this is the only link made here between the two
        // nodes; the vector only owns them.
        nodes.push_back(std::make_unique<Node>(&parent));
        return *nodes.back();
    }
    Node& add() { return add(root()); }
    // A root child of the given size.
    Node& box(float width, float height) {
        Node& node = add();
        node.setWidth(width);
        node.setHeight(height);
        return node;
    }
};

struct Rect {
    float left, top, width, height;
};

// One row of the layout table: build styles an empty tree, then the root is laid out in the space
// of width x height and compared node by node.
struct Case {
    std::string name;
    std::function<void(Tree&)> build;
    // Rectangles of the nodes in creation order, the root first.
    std::vector<Rect> expected;
    // The space offered to the root, 100 x 100 unless the case says otherwise. A case that changes
    // the height must also write the width, as the fields are filled in order.
    float width{100.0f};
    float height{100.0f};
};

// Each case fills the root and leaves its direction and alignment to the case.
std::vector<Case> cases() {
    return {
        {"row",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.box(10, 10), t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}}},
        {"row reverse",
         [](Tree& t) {
             // The main axis starts at the right edge, so the first child ends at 100 and lies at
             // 90, the next at 80 and 70.
             t.root().setFlexDirection(YGFlexDirectionRowReverse);
             t.box(10, 10), t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {90, 0, 10, 10}, {80, 0, 10, 10}, {70, 0, 10, 10}}},
        {"column",
         [](Tree& t) { t.box(10, 10), t.box(10, 10), t.box(10, 10); },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {0, 10, 10, 10}, {0, 20, 10, 10}}},
        {"column reverse",
         [](Tree& t) {
             // As in the reversed row, but from the bottom edge; a plain column needs no call
             // because it is the root's default direction.
             t.root().setFlexDirection(YGFlexDirectionColumnReverse);
             t.box(10, 10), t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {0, 90, 10, 10}, {0, 80, 10, 10}, {0, 70, 10, 10}}},
        {"justify flex start",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.root().setJustifyContent(YGJustifyFlexStart);
             t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {10, 0, 10, 10}}},
        {"justify center",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // Two boxes leave 80 free, half of it before the first: 40, then 50.
             t.root().setJustifyContent(YGJustifyCenter);
             t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {40, 0, 10, 10}, {50, 0, 10, 10}}},
        {"justify flex end",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.root().setJustifyContent(YGJustifyFlexEnd);
             t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {80, 0, 10, 10}, {90, 0, 10, 10}}},
        {"justify space between",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // The free 70 is split over the two spaces between three boxes, 35 each: 0, 10 + 35 =
             // 45, 90.
             t.root().setJustifyContent(YGJustifySpaceBetween);
             t.box(10, 10), t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {45, 0, 10, 10}, {90, 0, 10, 10}}},
        {"justify space around",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // The free 80 gives each box 40, half on either side: the first starts at 20, the
             // second at 20 + 10 + 40 = 70.
             t.root().setJustifyContent(YGJustifySpaceAround);
             t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {20, 0, 10, 10}, {70, 0, 10, 10}}},
        {"justify space evenly",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // Four boxes have five equal spaces, the outer ones included: 60 / 5 = 12, so the
             // boxes start at 12 and then every 22.
             t.root().setJustifyContent(YGJustifySpaceEvenly);
             t.box(10, 10), t.box(10, 10), t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {12, 0, 10, 10}, {34, 0, 10, 10}, {56, 0, 10, 10}, {78, 0, 10, 10}}},
        {"justify column center",
         [](Tree& t) {
             t.root().setJustifyContent(YGJustifyCenter);
             t.box(10, 20);
         },
         {{0, 0, 100, 100}, {0, 40, 10, 20}}},
        {"align items flex start, center, flex end, stretch",
         [](Tree& t) {
             // In a column the cross axis is horizontal, so alignment moves the left edge: 0, (100
             // - 10) / 2 = 45 and 100 - 10 = 90. Each child's own alignment wins over the root's.
             t.root().setAlignItems(YGAlignFlexStart);
             t.box(10, 10);
             t.box(10, 10).setAlignSelf(YGAlignCenter);
             t.box(10, 10).setAlignSelf(YGAlignFlexEnd);
             // No width is set here, since stretching applies only to an item whose cross size is
             // left open.
             Node& stretched = t.add();
             stretched.setHeight(10);
             stretched.setAlignSelf(YGAlignStretch);
         },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {45, 10, 10, 10}, {90, 20, 10, 10}, {0, 30, 100, 10}}},
        {"align items center in a row",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // The row's cross axis is vertical: (100 - 20) / 2 = 40.
             t.root().setAlignItems(YGAlignCenter);
             t.box(10, 20);
         },
         {{0, 0, 100, 100}, {0, 40, 10, 20}}},
        {"stretch fills the cross axis",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.add().setWidth(30);
         },
         {{0, 0, 100, 100}, {0, 0, 30, 100}}},
        {"grow shares the free space by factor",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // Both items start from nothing, so all 100 is shared in four parts: 25 and 75.
             t.add().setFlexGrow(1);
             t.add().setFlexGrow(3);
         },
         {{0, 0, 100, 100}, {0, 0, 25, 100}, {25, 0, 75, 100}}},
        {"grow beside a fixed item",
         [](Tree& t) {
             t.add().setHeight(20);
             t.add().setFlexGrow(1);
         },
         {{0, 0, 100, 100}, {0, 0, 100, 20}, {0, 20, 100, 80}}},
        {"flex shorthand grows from a zero basis",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             Node& a = t.add();
             // The shorthand sets this width aside: both items start at 0 and take 50 each.
             // Growing from a basis of 40 would give 70 and 30.
             a.setWidth(40);
             a.setFlex(1);
             t.add().setFlex(1);
         },
         {{0, 0, 100, 100}, {0, 0, 50, 100}, {50, 0, 50, 100}}},
        {"shrink by factor times basis",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             Node& a = t.add();
             // The overflow is 20 and the weights are 80 and 40, so this item loses 13.33 and the
             // other 6.67. Their shared edge at 66.67 rounds to 67, which leaves 33 for the
             // second.
             a.setWidth(80);
             a.setFlexShrink(1);
             Node& b = t.add();
             b.setWidth(40);
             b.setFlexShrink(1);
         },
         {{0, 0, 100, 100}, {0, 0, 67, 100}, {67, 0, 33, 100}}},
        {"no shrink by default",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // Without a shrink factor the items keep their 120 in a space of 100, and the second
             // runs past the right edge.
             t.add().setWidth(80);
             t.add().setWidth(40);
         },
         {{0, 0, 100, 100}, {0, 0, 80, 100}, {80, 0, 40, 100}}},
        {"basis in points wins over the width",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             Node& a = t.add();
             a.setWidth(60);
             a.setFlexBasis(30);
         },
         {{0, 0, 100, 100}, {0, 0, 30, 100}}},
        {"basis in percent",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // 40 percent of the root's 100 is 40. The automatic basis beside it finds neither a
             // width nor content, which gives a width of 0 at 40.
             t.add().setFlexBasisPercent(40);
             t.add().setFlexBasisAuto();
         },
         {{0, 0, 100, 100}, {0, 0, 40, 100}, {40, 0, 0, 100}}},
        {"max stops a growing item and the rest goes on",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             Node& a = t.add();
             a.setFlexGrow(1);
             // An equal share would be 50 each. This item stops at 40, and the 10 it cannot take
             // goes to the other, which reaches 60.
             a.setMaxWidth(40);
             t.add().setFlexGrow(1);
         },
         {{0, 0, 100, 100}, {0, 0, 40, 100}, {40, 0, 60, 100}}},
        {"min stops a shrinking item and the rest goes on",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             Node& a = t.add();
             a.setWidth(80);
             a.setFlexShrink(1);
             // The overflow of 60 would cost each item 30. This one may lose only 10, so the other
             // gives up the remaining 50 and ends at 30.
             a.setMinWidth(70);
             Node& b = t.add();
             b.setWidth(80);
             b.setFlexShrink(1);
         },
         {{0, 0, 100, 100}, {0, 0, 70, 100}, {70, 0, 30, 100}}},
        {"min and max in percent",
         [](Tree& t) {
             // Heights resolve against the root's height and widths against its width. The first
             // item rises from 0 to 30; the second has its stretched width cut to 50 and no
             // height, so the third starts at 30 as well.
             t.add().setMinHeightPercent(30);
             t.add().setMaxWidthPercent(50);
             Node& c = t.add();
             c.setHeight(90);
             // The maximum cuts the set height of 90 to 20, and the minimum of 120 percent beats
             // the stretched 100, so the item is wider than its parent.
             c.setMaxHeightPercent(20);
             c.setMinWidthPercent(120);
         },
         {{0, 0, 100, 100}, {0, 0, 100, 30}, {0, 30, 50, 0}, {0, 30, 120, 20}}},
        {"width and height in percent",
         [](Tree& t) {
             Node& a = t.add();
             a.setWidthPercent(50);
             a.setHeightPercent(25);
         },
         {{0, 0, 200, 100}, {0, 0, 100, 25}},
         200.0f},
        {"aspect ratio gives the height from the width",
         [](Tree& t) {
             Node& a = t.add();
             a.setWidth(40);
             // The ratio is width over height: 40 / 2 = 20.
             a.setAspectRatio(2);
         },
         {{0, 0, 100, 100}, {0, 0, 40, 20}}},
        {"margins in points",
         [](Tree& t) {
             Node& a = t.add();
             a.setHeight(20);
             // The stretched width loses both margins, 100 - 20 = 80, and the next item starts
             // below the bottom margin at 10 + 20 + 10 = 40.
             a.setMargin(10, YGEdgeAll);
             t.add().setHeight(10);
         },
         {{0, 0, 100, 100}, {10, 10, 80, 20}, {0, 40, 100, 10}}},
        {"margins in percent of the owner's width",
         [](Tree& t) {
             Node& a = t.add();
             a.setHeight(20);
             // The top margin follows the width too: 10 percent of 200 is 20, where the height of
             // 100 would give 10.
             a.setMarginPercent(10, YGEdgeAll);
         },
         {{0, 0, 200, 100}, {20, 20, 160, 20}},
         200.0f},
        {"a specific edge wins over the axis and all edges",
         [](Tree& t) {
             Node& a = t.add();
             a.setHeight(20);
             // Left takes 5 from its own edge, right 2 from the horizontal axis, and top 1 from
             // all edges, so the width is 100 - 5 - 2 = 93. The order of the calls runs from
             // general to specific.
             a.setMargin(1, YGEdgeAll);
             a.setMargin(2, YGEdgeHorizontal);
             a.setMargin(5, YGEdgeLeft);
         },
         {{0, 0, 100, 100}, {5, 1, 93, 20}}},
        {"padding in points",
         [](Tree& t) {
             t.root().setPadding(10, YGEdgeAll);
             t.add().setHeight(20);
         },
         {{0, 0, 100, 100}, {10, 10, 80, 20}}},
        {"padding in percent of the owner's width",
         [](Tree& t) {
             // The root has no parent, so its percentages use the width given to the layout: 10
             // percent of 200, for the top as well.
             t.root().setPaddingPercent(10, YGEdgeAll);
             t.add().setHeight(20);
         },
         {{0, 0, 200, 100}, {20, 20, 160, 20}},
         200.0f},
        {"border and padding add up",
         [](Tree& t) {
             // The left inset is 5 + 3 = 8 and the others are 5, which leaves a width of 100 - 8 -
             // 5 = 87.
             t.root().setBorder(5, YGEdgeAll);
             t.root().setPadding(3, YGEdgeLeft);
             t.add().setHeight(20);
         },
         {{0, 0, 100, 100}, {8, 5, 87, 20}}},
        {"auto margins take the free space before justification",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.root().setJustifyContent(YGJustifyCenter);
             // The margin takes the whole free 90, so nothing is left to centre; justification
             // alone would put the box at 45.
             t.box(10, 10).setMarginAuto(YGEdgeLeft);
         },
         {{0, 0, 100, 100}, {90, 0, 10, 10}}},
        {"auto margins on both sides centre on both axes",
         [](Tree& t) { t.box(10, 10).setMarginAuto(YGEdgeAll); },
         {{0, 0, 100, 100}, {45, 45, 10, 10}}},
        {"an auto margin on the cross axis",
         [](Tree& t) { t.box(10, 10).setMarginAuto(YGEdgeLeft); },
         {{0, 0, 100, 100}, {90, 0, 10, 10}}},
        {"gap between items",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.root().setGap(5, YGGutterAll);
             t.box(10, 10), t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {15, 0, 10, 10}, {30, 0, 10, 10}}},
        {"a row takes the column gap, not the row gap",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // The row gutter separates rows and the column gutter separates neighbours in a row,
             // so the second box starts at 10 + 7 = 17, not 13.
             t.root().setGap(3, YGGutterRow);
             t.root().setGap(7, YGGutterColumn);
             t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 100}, {0, 0, 10, 10}, {17, 0, 10, 10}}},
        {"gap in percent of the inner main size",
         [](Tree& t) {
             // The main axis is vertical here, so the gap is 10 percent of 200, and the second box
             // starts at 10 + 20 = 30.
             t.root().setGapPercent(10, YGGutterRow);
             t.box(10, 10), t.box(10, 10);
         },
         {{0, 0, 100, 200}, {0, 0, 10, 10}, {0, 30, 10, 10}},
         100.0f,
         200.0f},
        {"absolute by left and top, out of the flow",
         [](Tree& t) {
             // The box is offset from the root's edges and uses no space in the column, so the
             // item added after it still starts at 0.
             Node& a = t.box(30, 40);
             a.setPositionType(YGPositionTypeAbsolute);
             a.setPosition(10, YGEdgeLeft);
             a.setPosition(20, YGEdgeTop);
             t.add().setHeight(10);
         },
         {{0, 0, 100, 100}, {10, 20, 30, 40}, {0, 0, 100, 10}}},
        {"absolute by right and bottom",
         [](Tree& t) {
             Node& a = t.box(30, 40);
             a.setPositionType(YGPositionTypeAbsolute);
             // Insets from the far edges count back from the root's size: 100 - 10 - 30 = 60 and
             // 100 - 10 - 40 = 50.
             a.setPosition(10, YGEdgeRight);
             a.setPosition(10, YGEdgeBottom);
         },
         {{0, 0, 100, 100}, {60, 50, 30, 40}}},
        {"absolute sized by opposite insets, in percent",
         [](Tree& t) {
             Node& a = t.add();
             a.setPositionType(YGPositionTypeAbsolute);
             // With no size set, the insets determine it: 100 - 10 - 20 = 70 wide and 100 - 5 - 5
             // = 90 high.
             a.setPositionPercent(10, YGEdgeLeft);
             a.setPositionPercent(20, YGEdgeRight);
             a.setPosition(5, YGEdgeVertical);
         },
         {{0, 0, 100, 100}, {10, 5, 70, 90}}},
        {"relative offsets move an item without moving its siblings",
         [](Tree& t) {
             Node& a = t.add();
             a.setHeight(10);
             a.setPosition(5, YGEdgeLeft);
             // A bottom offset pushes the item up, to a top of -3. The sibling still starts at 10,
             // as if the item had not moved.
             a.setPosition(3, YGEdgeBottom);
             t.add().setHeight(10);
         },
         {{0, 0, 100, 100}, {5, -3, 100, 10}, {0, 10, 100, 10}}},
        {"display none takes no space and no gap",
         [](Tree& t) {
             t.root().setGap(4, YGGutterAll);
             // The hidden box and the child below it both report empty rectangles. The visible box
             // starts at 0; a counted gap would move it to 4.
             Node& hidden = t.box(10, 10);
             hidden.setDisplay(YGDisplayNone);
             t.add(hidden).setHeight(5);
             t.box(10, 10);
         },
         {{0, 0, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 10, 10}}},
        {"a container sized by its content",
         [](Tree& t) {
             // Without this the inner row would stretch to 100 instead of fitting its content: 10
             // + 20 + 2 x 2 = 34 wide, and the taller child plus padding, 14, high.
             t.root().setAlignItems(YGAlignFlexStart);
             Node& row = t.add();
             row.setFlexDirection(YGFlexDirectionRow);
             row.setPadding(2, YGEdgeAll);
             Node& a = t.add(row);
             a.setWidth(10);
             a.setHeight(10);
             Node& b = t.add(row);
             b.setWidth(20);
             b.setHeight(6);
         },
         {{0, 0, 100, 100}, {0, 0, 34, 14}, {2, 2, 10, 10}, {12, 2, 20, 6}}},
        {"a root without a size takes its content",
         [](Tree& t) { t.box(30, 10), t.box(20, 5); },
         {{0, 0, 30, 15}, {0, 0, 30, 10}, {0, 10, 20, 5}},
         YGUndefined,
         YGUndefined},
        {"rounding by absolute edges at point scale 1",
         [](Tree& t) {
             t.root().setFlexDirection(YGFlexDirectionRow);
             // Edges are rounded rather than widths: 33.33 and 66.67 become 33 and 67, so the
             // widths are 33, 34 and 33 and still fill 100.
             t.add().setFlexGrow(1), t.add().setFlexGrow(1), t.add().setFlexGrow(1);
         },
         {{0, 0, 100, 100}, {0, 0, 33, 100}, {33, 0, 34, 100}, {67, 0, 33, 100}}},
        {"rounding to half pixels at point scale 2",
         [](Tree& t) {
             // The grid step is now 0.5, so the inner edges fall on 33.5 and 66.5.
             t.config.setPointScaleFactor(2);
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.add().setFlexGrow(1), t.add().setFlexGrow(1), t.add().setFlexGrow(1);
         },
         {{0, 0, 100, 100}, {0, 0, 33.5f, 100}, {33.5f, 0, 33, 100}, {66.5f, 0, 33.5f, 100}}},
        {"no rounding at point scale 0",
         [](Tree& t) {
             t.config.setPointScaleFactor(0);
             t.root().setFlexDirection(YGFlexDirectionRow);
             t.add().setFlexGrow(1), t.add().setFlexGrow(3);
             // The padding leaves 99.75, a quarter of which is 24.9375. Setting it after the
             // children are added is fine because the layout runs only once build has returned.
             t.root().setPadding(0.25f, YGEdgeLeft);
         },
         {{0, 0, 100, 100}, {0.25f, 0, 24.9375f, 100}, {25.1875f, 0, 74.8125f, 100}}},
    };
}

TEST(FlexLayout, HandComputedRectangles) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps styles and the point scale from carrying over.
        Tree tree;
        c.build(tree);
        tree.root().calculateLayout(c.width, c.height, YGDirectionLTR);
        // The loop below indexes both lists by the same number, so a wrong count must stop the
        // test here.
        ASSERT_EQ(tree.nodes.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE("node " + std::to_string(i));
            const Node& node = *tree.nodes[i];
            EXPECT_FLOAT_EQ(node.getComputedLeft(), c.expected[i].left);
            EXPECT_FLOAT_EQ(node.getComputedTop(), c.expected[i].top);
            EXPECT_FLOAT_EQ(node.getComputedWidth(), c.expected[i].width);
            EXPECT_FLOAT_EQ(node.getComputedHeight(), c.expected[i].height);
        }
    }
}

// Records every call and answers 25 x 15, within the space when it is bounded.
struct Measured final : MeasureCallback {
    // Borrowed from the test, which must keep the list alive as long as the leaf may be measured.
    std::vector<std::vector<float>>* calls;
    explicit Measured(std::vector<std::vector<float>>* log) : calls(log) {}
    std::pair<double, double> measure(float width, int widthMode, float height, int heightMode) override {
        // The modes are stored as floats so that one call is a plain row of four numbers, in the
        // order of MeasureCase::space.
        calls->push_back({width, static_cast<float>(widthMode), height, static_cast<float>(heightMode)});
        double w = 25.0;
        // An exact width is taken as it is and an upper limit only when it is below 25: at most 20
        // gives 20, at most 100 gives 25. An undefined width is left out of the comparison by its
        // mode, and the height is not limited at all.
        if (widthMode == YGMeasureModeExactly || (widthMode == YGMeasureModeAtMost && width < w))
            w = width;
        return {w, 15.0};
    }
};

// One row of the measuring table: build styles the root and its single leaf, width and height are
// the space given to the root, and the expected call is written as width, width mode, height,
// height mode.
struct MeasureCase {
    std::string name;
    std::function<void(Node& root, Node& leaf)> build;
    float width, height;
    // A space and modes the leaf is asked for, then its rectangle.
    float space[4];
    Rect leaf;
};

TEST(FlexLayout, MeasuredLeafInEachMeasureMode) {
    const float U = YGUndefined;
    const std::vector<MeasureCase> measureCases = {
        {"stretched: width exactly, height at most",
         [](Node&, Node&) {},
         100,
         100,
         {100, YGMeasureModeExactly, 100, YGMeasureModeAtMost},
         {0, 0, 100, 15}},
        {"not stretched: both at most",
         [](Node& root, Node&) { root.setAlignItems(YGAlignFlexStart); },
         100,
         100,
         {100, YGMeasureModeAtMost, 100, YGMeasureModeAtMost},
         {0, 0, 25, 15}},
        {"at most limits the answer",
         [](Node& root, Node&) { root.setAlignItems(YGAlignCenter); },
         20,
         100,
         {20, YGMeasureModeAtMost, 100, YGMeasureModeAtMost},
         {0, 0, 20, 15}},
        {"unbounded: both undefined",
         [](Node&, Node&) {},
         U,
         U,
         {U, YGMeasureModeUndefined, U, YGMeasureModeUndefined},
         {0, 0, 25, 15}},
        {"padding is taken off the space and added to the answer",
         [](Node& root, Node& leaf) {
             root.setAlignItems(YGAlignFlexStart);
             // The leaf is asked about 100 - 2 x 5 = 90 on each axis, and its answer of 25 x 15
             // grows by the same 10 to 35 x 25.
             leaf.setPadding(5, YGEdgeAll);
         },
         100,
         100,
         {90, YGMeasureModeAtMost, 90, YGMeasureModeAtMost},
         {0, 0, 35, 25}},
    };
    for (const MeasureCase& c : measureCases) {
        SCOPED_TRACE(c.name);
        // Declared before the nodes so that it outlives the leaf, whose callback writes into it.
        std::vector<std::vector<float>> calls;
        Node root;
        Node leaf(&root);
        leaf.setMeasureFunc(new Measured(&calls));
        c.build(root, leaf);
        root.calculateLayout(c.width, c.height, YGDirectionLTR);
        // An undefined size is NaN, which is unequal even to itself, so the unbounded case needs
        // the second test.
        auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        bool asked = false;
        // One matching call is enough, since a layout may measure a leaf more than once with
        // different spaces.
        for (const std::vector<float>& call : calls)
            asked = asked || (same(call[0], c.space[0]) && same(call[1], c.space[1]) && same(call[2], c.space[2]) &&
                              same(call[3], c.space[3]));
        EXPECT_TRUE(asked) << "the leaf was never asked for that space";
        EXPECT_FLOAT_EQ(leaf.getComputedLeft(), c.leaf.left);
        EXPECT_FLOAT_EQ(leaf.getComputedTop(), c.leaf.top);
        EXPECT_FLOAT_EQ(leaf.getComputedWidth(), c.leaf.width);
        EXPECT_FLOAT_EQ(leaf.getComputedHeight(), c.leaf.height);
    }

    // Sized exactly on both axes, the leaf is not asked at all.
    std::vector<std::vector<float>> calls;
    Node root;
    Node leaf(&root);
    leaf.setMeasureFunc(new Measured(&calls));
    leaf.setWidth(40);
    leaf.setHeight(30);
    // Both sizes are known beforehand, so the callback's 25 x 15 has no part in the result.
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(leaf.getComputedWidth(), 40);
    EXPECT_FLOAT_EQ(leaf.getComputedHeight(), 30);
}

// The leaf sits in a panel beside a plain sibling, and the length of the call log shows whether a
// layout went down to the leaf again.
TEST(FlexLayout, CleanSubtreesAreNotLaidOutAgain) {
    std::vector<std::vector<float>> calls;
    Node root;
    Node panel(&root);
    Node leaf(&panel);
    leaf.setMeasureFunc(new Measured(&calls));
    Node sibling(&root);
    sibling.setHeight(10);
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_FALSE(root.isDirty());
    EXPECT_FALSE(leaf.isDirty());
    const std::size_t first = calls.size();
    // Without a first measurement the later checks for an unchanged count would hold for no
    // reason.
    ASSERT_GT(first, 0u);

    // Nothing changed: nothing is measured.
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_EQ(calls.size(), first);

    // A sibling's change dirties the way up to the root, not the panel, whose space stays the same.
    sibling.setHeight(20);
    EXPECT_TRUE(sibling.isDirty());
    EXPECT_TRUE(root.isDirty());
    EXPECT_FALSE(panel.isDirty());
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_EQ(calls.size(), first);
    // The panel above still has the leaf's measured height of 15, now taken from the earlier
    // result.
    EXPECT_FLOAT_EQ(sibling.getComputedTop(), 15);

    // The leaf's own mark is the one way to have it measured again.
    leaf.markDirty();
    // The mark climbs from the leaf through its parents, which is how the next layout finds its
    // way down to it.
    EXPECT_TRUE(panel.isDirty());
    root.calculateLayout(100, 100, YGDirectionLTR);
    // Only an increase is required, as the number of calls in one layout is not fixed by the test.
    EXPECT_GT(calls.size(), first);

    // A new space lays out again too.
    const std::size_t before = calls.size();
    // No node is marked here: the narrower space alone makes the earlier measurement of the leaf
    // unusable.
    root.calculateLayout(50, 100, YGDirectionLTR);
    EXPECT_GT(calls.size(), before);
    EXPECT_FLOAT_EQ(panel.getComputedWidth(), 50);
}

// A setter marks the tree only if the stored style changes, so code may set the same values again
// without causing a new layout.
TEST(FlexLayout, SettingAnEqualValueLeavesTheTreeClean) {
    Node root;
    Node child(&root);
    child.setWidth(10);
    root.calculateLayout(100, 100, YGDirectionLTR);
    child.setWidth(10);
    EXPECT_FALSE(root.isDirty());
    // The number is the same but the unit is not. Although 10 percent of 100 comes to the same 10
    // points, the style differs and the root becomes dirty.
    child.setWidthPercent(10);
    EXPECT_TRUE(root.isDirty());
}

} // namespace
