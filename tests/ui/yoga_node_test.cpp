// The layout node over the flexbox engine: names, paths, unique names, geometry cached per layout pass of any
// tree, the configuration's scale factor, the engine's refusals with their texts, release by free and
// destruction, visibility, computed edges, callbacks and draw lists.
#include "ui/layout/yoga_node.h"
#include "ui/pending_draw_lists.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Yoga;

// First in the file: no layout pass has run in this process yet.
TEST(YogaNode, GeometryIsZeroBeforeTheFirstLayoutPass) {
    Node root;
    // This sets a style value only; the geometry getters report laid out results, which stay zero
    // until a pass has run.
    root.setWidth(50);
    EXPECT_EQ(root.getSize().x, 0.0f);
    EXPECT_EQ(root.getBottomRight().x, 0.0f);
}

TEST(YogaNode, PathsFollowNamesAndParents) {
    Node window;
    window.setName("window");
    // Passing a parent attaches the new node as its child. A path joins the names from the topmost
    // node down, so an unnamed node adds an empty part, as in "/window/".
    Node root(&window);
    root.setName("root");
    Node unnamed(&window);
    Node other;
    EXPECT_EQ(window.getPath(), "/window");
    EXPECT_EQ(root.getPath(), "/window/root");
    EXPECT_EQ(unnamed.getPath(), "/window/");
    EXPECT_EQ(other.getPath(), "/");

    Node panel(&root);
    // A slash inside a name is kept as it is, so a path cannot be split back into nodes reliably.
    panel.setName("a/b");
    EXPECT_EQ(panel.getPath(), "/window/root/a/b");
    window.setName("main");
    EXPECT_EQ(panel.getPath(), "/main/root/a/b") << "a rename reaches the descendants at their next read";

    // Once detached, the node is the top of its own tree and its path starts at its own name.
    root.removeChild(&panel);
    EXPECT_EQ(panel.getPath(), "/a/b");
    panel.setParent(&other);
    other.setName("side");
    EXPECT_EQ(panel.getPath(), "/side/a/b");
}

TEST(YogaNode, NamesUniqueNamesAndLookup) {
    auto first = std::make_unique<Node>();
    // Without a name the unique name falls back to the node's id; with one it is built from the
    // name alone, so two nodes of the same name share it.
    EXPECT_EQ(first->getUniqueName(), "##Yoga_" + std::to_string(first->getId()));
    EXPECT_EQ(first->getName(), "");
    EXPECT_EQ(Node::find("panel"), nullptr);

    first->setName("panel");
    EXPECT_EQ(first->getUniqueName(), "##Yoga_panel");
    EXPECT_EQ(Node::find("panel"), first.get());

    Node second;
    second.setName("panel");
    EXPECT_EQ(Node::find("panel"), &second) << "the node named last";
    EXPECT_EQ(second.getUniqueName(), first->getUniqueName());

    // The first node's old name now designates the second: renaming or destroying the first leaves it alone.
    first->setName("other");
    EXPECT_EQ(Node::find("panel"), &second);
    EXPECT_EQ(Node::find("other"), first.get());
    // Taking the name again makes the first node its latest holder, so the lookup moves from the
    // second node back to it, and "other" is given up.
    first->setName("panel");
    EXPECT_EQ(Node::find("other"), nullptr);
    EXPECT_EQ(Node::find("panel"), first.get());
    Node third;
    third.setName("panel");
    first.reset();
    EXPECT_EQ(Node::find("panel"), &third) << "destroying an earlier holder leaves the name to the last one";
    // The engine's node leads back to the object that wraps it.
    EXPECT_EQ(Node::fromYGNode(second.engineNode()), &second);
}

TEST(YogaNode, DestroyingANodeReleasesItsNameAndLaysItsParentOutAgain) {
    Node root;
    Node keep(&root);
    keep.setHeight(10);
    auto gone = std::make_unique<Node>(&root);
    gone->setHeight(30);
    gone->setName("gone");
    // A parent does not own its children: destroying the middle node leaves this one alive and
    // without a parent.
    Node orphan(gone.get());
    // The pass leaves the root clean, so the dirty state checked at the end can only come from the
    // destruction.
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_FLOAT_EQ(keep.getComputedTop(), 0);
    gone.reset();
    EXPECT_EQ(Node::find("gone"), nullptr);
    EXPECT_EQ(root.getChildCount(), 1u);
    EXPECT_EQ(orphan.getParent(), nullptr);
    EXPECT_TRUE(root.isDirty()) << "the gap the node left is laid out again";
}

TEST(YogaNode, GeometryIsAbsoluteAndCachedPerLayoutPassOfAnyTree) {
    Node root;
    root.setPadding(10, YGEdgeAll);
    Node child(&root);
    child.setHeight(20);
    child.setMargin(5, YGEdgeLeft);
    Node grandchild(&child);
    grandchild.setWidth(7);
    // The root is 100 wide with a padding of 10, so the child runs from 10 + 5 = 15 to 100 - 10 =
    // 90, a width of 75, and from 10 down to 10 + 20 = 30. The grandchild has no offset of its own
    // and starts at the child's corner.
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_EQ(child.getTopLeft().x, 15.0f);
    EXPECT_EQ(child.getTopLeft().y, 10.0f);
    EXPECT_EQ(grandchild.getTopLeft().x, 15.0f);
    EXPECT_EQ(child.getBottomRight().x, 90.0f);
    EXPECT_EQ(child.getBottomRight().y, 30.0f);
    EXPECT_EQ(child.getSize().x, 75.0f);
    const QvRect2D rect = grandchild.getRect();
    EXPECT_EQ(rect.topLeft.x, 15.0f);
    EXPECT_EQ(rect.bottomRight.x, 22.0f);

    // A pass on another tree: values are read from the engine again, and this tree did not change.
    Node otherRoot;
    // The new height is only a style value until this tree has its own pass, so the bottom edge
    // stays at 30 after the other tree's pass.
    child.setHeight(50);
    otherRoot.calculateLayout(10, 10, YGDirectionLTR);
    EXPECT_EQ(child.getBottomRight().y, 30.0f);
    // The grandchild's place within its parent stays the same and only an ancestor moves, so its
    // absolute position must be computed anew. The child then ends at 20 + 50 = 70.
    root.setPadding(20, YGEdgeTop);
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_EQ(grandchild.getTopLeft().y, 20.0f) << "a moved parent moves the child";
    EXPECT_EQ(child.getBottomRight().y, 70.0f);
}

TEST(YogaNode, ScaleFactorScalesPointsAndTheGivenSpace) {
    // The configurations are declared before the nodes that use them and so outlive them.
    Config config;
    config.setScaleFactor(2);
    Node root(nullptr, &config);
    root.setFlexDirection(YGFlexDirectionRow);
    Node child(&root);
    child.setWidth(100);
    Node percent(&root);
    percent.setWidthPercent(25);
    EXPECT_EQ(child.getConfig(), &config) << "a child takes its parent's configuration";
    // At factor 2 the given 300 becomes 600 and the child's 100 becomes 200. The percentage is not
    // scaled a second time: 25 percent of 600 is 150.
    root.calculateLayout(300, YGUndefined, YGDirectionLTR);
    EXPECT_FLOAT_EQ(root.getComputedWidth(), 600);
    EXPECT_FLOAT_EQ(child.getComputedWidth(), 200);
    EXPECT_FLOAT_EQ(percent.getComputedWidth(), 150) << "percentages refer to the scaled size";

    // A node with a configuration of its own inside the tree follows its own factor.
    Config unscaled;
    Node own(&root, &unscaled);
    own.setWidth(10);
    root.calculateLayout(300, YGUndefined, YGDirectionLTR);
    EXPECT_FLOAT_EQ(own.getComputedWidth(), 10);

    config.setScaleFactor(1);
    // Yoga may reuse the results of clean nodes, so the whole tree is marked before it is laid out
    // at the new factor.
    root.markTreeDirty();
    root.calculateLayout(300, YGUndefined, YGDirectionLTR);
    EXPECT_FLOAT_EQ(root.getComputedWidth(), 300);
    EXPECT_FLOAT_EQ(child.getComputedWidth(), 100);
}

// Requires a std::logic_error with exactly this text. Derived types such as std::out_of_range are
// caught here too and told apart by text alone, which is why the checks on the type use
// EXPECT_THROW. An exception of another kind leaves the function and fails the test.
void expectLogicError(const std::function<void()>& call, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << text;
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), text);
    }
}

// Measures 3 by 4 whatever space is offered, and counts its living instances in the caller's
// counter, so a test can see when a node deletes it. The counter must outlive the node that holds
// the callback.
struct Fixed final : MeasureCallback {
    int* alive;
    explicit Fixed(int* counter) : alive(counter) { ++*alive; }
    ~Fixed() override { --*alive; }
    std::pair<double, double> measure(float, int, float, int) override { return {3.0, 4.0}; }
};

TEST(YogaNode, EngineRefusalsCarryTheEngineTexts) {
    Node root;
    Node child(&root);
    Node other;
    expectLogicError([&] { other.insertChild(&child, 0); }, "Child already has a owner, it must be removed first.");
    expectLogicError([&] { root.markDirty(); },
                     "Only leaf nodes with custom measure functions should manually mark themselves as dirty");
    expectLogicError([&] { root.reset(); }, "Cannot reset a node which still has children attached");
    expectLogicError([&] { child.reset(); }, "Cannot reset a node still attached to a owner");
    int alive = 0;
    // The node owns the callback from the call on, even when it refuses it: the constructor raises
    // the counter to 1, and the deletion on refusal brings it back to 0.
    expectLogicError([&] { root.setMeasureFunc(new Fixed(&alive)); },
                     "Cannot set measure function: Nodes with measure functions cannot have children.");
    EXPECT_EQ(alive, 0) << "a refused callback is not leaked";
    Node leaf;
    leaf.setMeasureFunc(new Fixed(&alive));
    Node loose;
    expectLogicError([&] { leaf.insertChild(&loose, 0); },
                     "Cannot add child: Nodes with measure functions cannot have children.");
    Config config;
    expectLogicError([&] { config.setPointScaleFactor(-1); }, "Scale factor should not be less than zero");
    expectLogicError([&] { config.setScaleFactor(0); }, "Scale factor should be greater than zero");
    expectLogicError([&] { config.setScaleFactor(-2); }, "Scale factor should be greater than zero");
    // A refused factor leaves the earlier value in place, here the default of 1.
    EXPECT_EQ(config.getScaleFactor(), 1.0f);

    Node top;
    Node middle(&top);
    expectLogicError([&] { middle.insertChild(&top, 0); },
                     "Cannot add child: the child is the node itself or one of its ancestors.");
    // Once detached, the middle node has no owner, so the next refusal can only come from
    // inserting a node into itself.
    top.removeChild(&middle);
    expectLogicError([&] { middle.insertChild(&middle, 0); },
                     "Cannot add child: the child is the node itself or one of its ancestors.");

    // The root has one child, so 0 and 1 are the valid positions. The refused node is left without
    // a parent.
    EXPECT_THROW(root.insertChild(&loose, 2), std::out_of_range);
    EXPECT_EQ(loose.getParent(), nullptr);
    // A null parent is an error and not a way to detach; removeChild does that.
    EXPECT_THROW(loose.setParent(nullptr), std::invalid_argument);
    EXPECT_EQ(root.getChild(5), nullptr);
    EXPECT_EQ(root.getParent(), nullptr);
}

TEST(YogaNode, FreedNodesRefuseEveryCallButDestruction) {
    Node root;
    auto child = std::make_unique<Node>(&root);
    Node grandchild(child.get());
    // Freeing releases the engine's side of the node and of its descendants and takes the node out
    // of its parent. The objects themselves live on until their owners destroy them, and isFreed()
    // still answers.
    child->freeRecursive();
    EXPECT_TRUE(child->isFreed());
    EXPECT_TRUE(grandchild.isFreed());
    EXPECT_EQ(root.getChildCount(), 0u);
    expectLogicError([&] { child->setWidth(3); }, "Layout node has been freed");
    expectLogicError([&] { grandchild.getChildCount(); }, "Layout node has been freed");
    // A freed node is refused as an argument too, not only as the object of the call.
    expectLogicError([&] { root.insertChild(child.get(), 0); }, "Layout node has been freed");
    child.reset();

    Node single;
    single.free();
    expectLogicError([&] { single.calculateLayout(1, 1, YGDirectionLTR); }, "Layout node has been freed");
    expectLogicError([&] { single.getTopLeft(); }, "Layout node has been freed");
}

TEST(YogaNode, VisibilityAndComputedEdges) {
    Node root;
    Node child(&root);
    child.setDisplay(YGDisplayContents);
    child.hide();
    EXPECT_FALSE(child.isVisible());
    EXPECT_TRUE(child.isHidden());
    child.setDisplay(YGDisplayContents);
    // Showing sets the flex display whatever was there before, so a node with the contents display
    // does not get it back.
    child.show();
    EXPECT_EQ(child.getDisplay(), YGDisplayFlex);
    EXPECT_TRUE(child.isVisible());

    child.setMargin(4, YGEdgeTop);
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_EQ(child.getMargin(YGEdgeTop), 4.0f);
    // The edges are stored apart: a top margin does not show under the edge for all. There the
    // style getter gives 0 for an unset value, while the computed one gives not a number.
    EXPECT_EQ(child.getMargin(YGEdgeAll), 0.0f);
    EXPECT_TRUE(std::isnan(child.getComputedMargin(YGEdgeAll)));
    EXPECT_EQ(child.getComputedMargin(YGEdgeLeft), 0.0f);

    // Getters give the style value with its unit.
    EXPECT_EQ(child.getWidth().unit, YGUnitAuto);
    child.setWidthPercent(30);
    EXPECT_EQ(child.getWidth().unit, YGUnitPercent);
    EXPECT_EQ(child.getWidth().value, 30.0f);
    EXPECT_EQ(child.getMinWidth().unit, YGUnitUndefined);
    EXPECT_EQ(child.getGap(YGGutterRow), 0.0f);
    child.setGap(6, YGGutterRow);
    EXPECT_EQ(child.getGap(YGGutterRow), 6.0f);
    child.setFlex(2);
    // A positive flex value is read back as the grow factor when no grow factor was set.
    EXPECT_EQ(child.getFlexGrow(), 2.0f);

    // The result still belongs to the pass above: the later width of 30 percent has not been laid
    // out, so the child keeps the full 100.
    const Layout layout = child.getComputedLayout();
    EXPECT_EQ(layout.top, 4.0);
    EXPECT_EQ(layout.width, 100.0);
}

struct Count final : DirtiedCallback {
    int* calls;
    explicit Count(int* counter) : calls(counter) {}
    void dirtied() override { ++*calls; }
};

TEST(YogaNode, CallbacksAreOwnedAndCalled) {
    int alive = 0;
    Node root;
    Node leaf(&root);
    leaf.setMeasureFunc(new Fixed(&alive));
    leaf.setMeasureFunc(new Fixed(&alive));
    EXPECT_EQ(alive, 1) << "a replaced callback is deleted";
    // With the default stretch the leaf would be as wide as the root; aligned to the start, it
    // keeps its measured width of 3.
    root.setAlignItems(YGAlignFlexStart);
    root.calculateLayout(100, 100, YGDirectionLTR);
    EXPECT_FLOAT_EQ(leaf.getComputedWidth(), 3);
    EXPECT_FLOAT_EQ(leaf.getComputedHeight(), 4);

    int dirtied = 0;
    // Set after a pass, when the root is clean, because the callback is called on the change from
    // clean to dirty.
    root.setDirtiedFunc(new Count(&dirtied));
    leaf.markDirty();
    EXPECT_EQ(dirtied, 1) << "marking a leaf reaches its ancestors";
    // This pass cleans the tree again, so that marking it counts as a second change.
    root.calculateLayout(100, 100, YGDirectionLTR);
    root.markTreeDirty();
    EXPECT_EQ(dirtied, 2);
    EXPECT_TRUE(leaf.isDirty());
    leaf.unsetMeasureFunc();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(root.hasNewLayout());
    root.markLayoutSeen();
    EXPECT_FALSE(root.hasNewLayout());
}

// Keeps a frame and a window open during each test, since asking for the current window's draw
// list needs both.
class GuiFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2{640, 480};
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Reading the pixels builds the font atlas, which must exist before NewFrame when no
        // renderer prepares it.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        ImGui::Begin("window");
    }
    void TearDown() override {
        ImGui::End();
        ImGui::EndFrame();
        // The pending lists go before the context, since they belong to the GUI library's state.
        Quorvel::Renderer2D::destroyPendingDrawLists();
        ImGui::DestroyContext();
    }
};

TEST_F(GuiFrame, DrawListsComeFromTheNearestNodeThatHasOne) {
    Node root;
    Node child(&root);
    EXPECT_EQ(child.getDrawList(), ImGui::GetWindowDrawList()) << "none anywhere: the current window's";
    ImDrawList* own = root.createDrawList();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(child.getDrawList(), own);
    // Submitting hands the list to the pending queue and leaves the root without one, so the
    // child's search falls back to the window's list.
    root.submitDrawList();
    EXPECT_EQ(Quorvel::Renderer2D::pendingDrawLists().size(), 1u);
    EXPECT_EQ(child.getDrawList(), ImGui::GetWindowDrawList());
    // A created list that is never submitted goes with its node.
    child.createDrawList();
    child.createDrawList();
    Quorvel::Renderer2D::renderPendingDrawLists();
    EXPECT_EQ(Quorvel::Renderer2D::pendingDrawLists().size(), 0u);
}

} // namespace
