// The graph views: framing and zoom clamps, spacing changes, which nodes and clusters are laid out, highlights and
// their decay, Alt navigation about the pressed point, the three zoom bands, entity boxes from sampled circles,
// selection by clicking, items removed between a layout and the next topology event, the two windows with their
// log lines, events and inspector, the widget's current-view pointer, a very large graph and the same drawing in
// two processes.
#include "ui/graph_views.h"
#include "ui/widgets/graph.h"

#include "widgets/widget_frames.h"

#include "foundation/frame_requests.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/graph_context.h"
#include "foundation/graph/graph_events.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/registry/globals.h"
#include "scene/compute.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "scene/selection.h"
#include "ui/util2d.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Quorvel;
using Renderer2D::Graph2D;
using Renderer2D::Graph2DOptions;
using Util2D::px;
using WidgetTest::Frames;

// Answers three properties of its own differently from the core, as a host with its own copy of the scene would.
class AnsweringHost final : public Host::Interface {
public:
    // The property name alone picks the answer and the entity is ignored. A name other than
    // "answer" goes on to Interface::getInteger, so the rest of the core sees ordinary values. The
    // inspector test stores 3 under this name, so that the core's 3 and the host's 4 cannot be
    // confused.
    int getInteger(QvEntity entity, const std::string& name) const override {
        return name == "answer" ? 4 : Interface::getInteger(entity, name);
    }
    double getScalar(QvEntity entity, const std::string& name) const override {
        return name == "ratio" ? 2.5 : Interface::getScalar(entity, name);
    }
    double getTime(QvEntity entity, const std::string& name) const override {
        // The third decimal is there to be lost: the inspector shows times with two, so 1.254 must
        // come out as "Host: 1.25".
        return name == "when" ? 1.254 : Interface::getTime(entity, name);
    }
};

// The core is started with this object's address, so it has static storage and outlives the single
// tests.
AnsweringHost gHost;

// A handle that names no live entity: the views draw it in the greys of a removed entity.
QvEntity fake(int n) {
    return static_cast<QvEntity>(n);
}
QV_TEST_START_CORE(&gHost);

// The views' own graphs are built here, apart from the core's, so that each test sees only its nodes.
struct OwnDependencyGraph {
    QvDependencyGraph graph;
    // The graph's nodes hold raw pointers to these properties, so the vector must keep them for as
    // long as the graph is drawn. When the vector grows it moves the unique_ptrs, not the
    // properties, and the pointers in the nodes stay good.
    std::vector<std::unique_ptr<QvProperty>> properties;

    // Order matters here: the entity is written and the raw pointer handed to the node before the
    // move, because property is null once it has gone into the vector. The returned id is what
    // connect and nodeToVertex take.
    QvNodeId add(QvEntity entity, std::unique_ptr<QvProperty> property) {
        property->entity = entity;
        const QvNodeId id = graph.addNode({entity, property.get()});
        properties.push_back(std::move(property));
        return id;
    }
    // For tests that care only about a property's name and place in the graph; the value is a
    // fixed integer 0.
    QvNodeId add(QvEntity entity, const std::string& name) {
        return add(entity, std::make_unique<QvIntegerProperty>(name, 0));
    }
};

// With minIncoming at 0 a node without any incoming edge is laid out too, so a test can use a
// single unconnected node. Tests about the filter set it back to 1.
Graph2DOptions plainOptions() {
    Graph2DOptions o;
    o.minIncoming = 0;
    o.nodePadding = {px(4), px(5)};
    return o;
}

// Holds one ImGui frame driver and a canvas of 400 by 300 for each test. A test builds its own
// graph and view, draws the view with step() or drawn(), and then reads the view's state. Input
// set through frames takes effect in the next frame drawn, so each press, move or release is
// followed by a step.
class GraphViews : public ::testing::Test {
protected:
    // place() and several expected values have the centre of this size, (200, 150), written into
    // them. A change here has to be carried over to them.
    void SetUp() override {
        canvas.setWidth(400.0f);
        canvas.setHeight(300.0f);
    }
    // The key state and the scene selection live outside the fixture, so they would leak into the
    // next test. Clearing them here also covers a test that an ASSERT ended while Alt was still
    // down.
    void TearDown() override {
        Frames::keyUp(KeyboardInput::Key_Left_Alt);
        Quorvel::Scene::setSelection({});
    }
    void step(Graph2D& view, int count = 1) {
        for (int i = 0; i < count; ++i)
            frames.frame([&] { view.render(&canvas); });
    }
    // The vertices one frame of the view adds to the window's draw list.
    std::vector<ImDrawVert> drawn(Graph2D& view) {
        // The vertices are copied out because ImGui refills the draw list in the next frame.
        // Counting from the size before render() leaves out what the window itself had already
        // added.
        std::vector<ImDrawVert> vertices;
        frames.frame([&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            const int before = list->VtxBuffer.Size;
            view.render(&canvas);
            for (int i = before; i < list->VtxBuffer.Size; ++i)
                vertices.push_back(list->VtxBuffer[i]);
        });
        return vertices;
    }
    // The match is on the exact packed colour, alpha included. A colour still blended with a
    // highlight does not count, which is why tests on colours first draw 20 frames.
    static std::size_t countColor(const std::vector<ImDrawVert>& vertices, ImU32 color) {
        std::size_t n = 0;
        for (const ImDrawVert& v : vertices)
            n += v.col == color ? 1 : 0;
        return n;
    }
    // The screen point of a laid-out vertex.
    static ImVec2 screen(const Graph2D& view, int vertex) {
        // A layout point maps to the screen as point * zoom + pan. For example x = 100 at zoom 0.5
        // with pan 10 lands at 60. The vertex must belong to the current layout, as the index is
        // not checked.
        const UI::GraphView& v = view.view();
        const GraphLayout::vec2 p = v.state.layout->nodes[static_cast<std::size_t>(vertex)].pos;
        return {p.x * v.state.zoom + v.state.pan.x, p.y * v.state.zoom + v.state.pan.y};
    }
    // Puts the view at a zoom with a laid-out vertex at the canvas centre.
    void place(Graph2D& view, float zoom, int vertex = 0) {
        UI::GraphState& s = view.view().state;
        // A framing request still pending would overwrite the zoom and pan set below at the next
        // draw.
        s.centreRequested = false;
        s.zoom = zoom;
        const GraphLayout::vec2 p = s.layout->nodes[static_cast<std::size_t>(vertex)].pos;
        // This solves screen() for the pan that puts the vertex at (200, 150). With p.x = 80 and
        // zoom 0.5 the pan is 160, and 80 * 0.5 + 160 = 200.
        s.pan = {200.0f - p.x * zoom, 150.0f - p.y * zoom};
    }

    // Declared before canvas because the canvas is made as a child of frames.root; members are
    // destroyed in reverse, so the root also outlives its child.
    Frames frames;
    Yoga::Node canvas{&frames.root};
};

// --- Layout input and framing ------------------------------------------------------------------------------------

TEST_F(GraphViews, AnEmptyLayoutIsFramedByTheCanvasAlone) {
    // The small canvas keeps the expected zoom off the clamps. At a px scale of 1 it is 0.75 * 30
    // / 50 = 0.45, while the usual 300 high canvas would give 4.5 and show only the ceiling of
    // 1.5.
    canvas.setWidth(40.0f);
    canvas.setHeight(30.0f);
    struct Case {
        const char* name;
        int nodes;
        int minIncoming;
    };
    // The second case has nodes in the graph, but with no edges each falls short of one incoming
    // edge, so the layout must come out as empty as in the first.
    const Case cases[] = {{"no node at all", 0, 0}, {"nodes without incoming edges", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvSceneGraph graph;
        for (int i = 0; i < c.nodes; ++i)
            graph.addNode({static_cast<QvEntity>(9000 + i), nullptr});
        Graph2DOptions o = plainOptions();
        o.minIncoming = c.minIncoming;
        Graph2D view(&graph, o);
        step(view);
        const UI::GraphState& s = view.view().state;
        EXPECT_EQ(s.layoutBounds.topLeft.x, 0.0f);
        EXPECT_EQ(s.layoutBounds.topLeft.y, 0.0f);
        EXPECT_EQ(s.layoutBounds.bottomRight.x, 0.0f);
        EXPECT_EQ(s.layoutBounds.bottomRight.y, 0.0f);
        EXPECT_TRUE(s.vertexToNode.empty());
        // min(40, 30) / 50, then three quarters of it about the centre, where the layout origin stays.
        EXPECT_NEAR(s.zoom, 0.75f * 30.0f / std::max(1.0f, px(50.0f)), 1e-6);
        // The layout origin is at 0, so the pan alone is the screen position of the centre: half
        // of 40 and half of 30.
        EXPECT_NEAR(s.pan.x, 20.0f, 1e-4);
        EXPECT_NEAR(s.pan.y, 15.0f, 1e-4);
    }
}

// A view first drawn into a canvas of no size frames itself once it has one, rather than dividing by a zoom of 0.
TEST_F(GraphViews, ACanvasOfNoSizeDrawsNothingAndFramingWaitsForASize) {
    QvSceneGraph graph;
    graph.connect(graph.addNode({fake(9150), nullptr}), graph.addNode({fake(9151), nullptr}));
    Graph2D view(&graph, plainOptions());
    // One zero side is enough: the height stays 300, yet nothing may be drawn and the framing
    // request must survive the frame.
    canvas.setWidth(0.0f);
    EXPECT_TRUE(drawn(view).empty());
    const UI::GraphState& s = view.view().state;
    EXPECT_TRUE(s.centreRequested);
    canvas.setWidth(400.0f);
    step(view);
    EXPECT_FALSE(s.centreRequested);
    // A pan computed from a zoom of 0 would show up here as an infinity or a NaN.
    EXPECT_TRUE(std::isfinite(s.pan.x) && std::isfinite(s.pan.y));
    EXPECT_GE(s.zoom, 0.1f);
    EXPECT_FALSE(s.vertexToNode.empty());
}

TEST_F(GraphViews, TheFirstLayoutIsFittedThenZoomedOutToThreeQuarters) {
    QvSceneGraph graph;
    const QvNodeId root = graph.addNode({fake(9100), nullptr});
    for (int i = 0; i < 6; ++i)
        graph.connect(root, graph.addNode({static_cast<QvEntity>(9101 + i), nullptr}));
    Graph2D view(&graph, plainOptions());
    step(view);
    const UI::GraphState& s = view.view().state;
    const float w = s.layoutBounds.bottomRight.x - s.layoutBounds.topLeft.x;
    const float h = s.layoutBounds.bottomRight.y - s.layoutBounds.topLeft.y;
    ASSERT_GT(w, 0.0f);
    // The bounds get a margin of px(50) and the tighter side wins; max() keeps the divisor at 1 or
    // more. With bounds of 1000 by 200 at a px scale of 1, the height allows 300 / 250 = 1.2 and
    // the width 400 / 1050 = 0.381, so the zoom would be 0.75 * 0.381 = 0.286.
    const float fitted = std::min(300.0f / std::max(1.0f, h + px(50.0f)), 400.0f / std::max(1.0f, w + px(50.0f)));
    EXPECT_NEAR(s.zoom, std::clamp(0.75f * fitted, 0.1f, 1.5f), 1e-6);
    // The bounds' centre sits at the canvas centre.
    EXPECT_NEAR((s.layoutBounds.topLeft.x + w / 2) * s.zoom + s.pan.x, 200.0f, 1e-3);
    EXPECT_NEAR((s.layoutBounds.topLeft.y + h / 2) * s.zoom + s.pan.y, 150.0f, 1e-3);
}

TEST_F(GraphViews, ZoomRequestsAreClampedAndKeepThePivotInPlace) {
    QvSceneGraph graph;
    graph.addNode({fake(9200), nullptr});
    Graph2D view(&graph, plainOptions());
    step(view);
    // This widget is never drawn: setZoom needs only its state, not a layout.
    UI::Graph widget(&frames.root, kSceneGraph);
    struct Case {
        const char* name;
        UI::GraphView* view;
        float request;
        float expected;
    };
    const Case cases[] = {
        {"window view, below its floor", &view.view(), 0.01f, 0.1f},
        {"window view, above the ceiling", &view.view(), 4.0f, 1.5f},
        {"window view, inside", &view.view(), 0.5f, 0.5f},
    };
    const ImVec2 pivot{123.0f, 77.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI::GraphState& s = c.view->state;
        s.zoom = 0.3f;
        s.pan = {10.0f, 20.0f};
        // The layout point beneath the pivot before the zoom. From zoom 0.3 and pan (10, 20) it is
        // (376.7, 190). At zoom 0.5 the pan must become (-65.3, -18) for that point to stay at
        // (123, 77).
        const ImVec2 under{(pivot.x - s.pan.x) / s.zoom, (pivot.y - s.pan.y) / s.zoom};
        c.view->setZoom(c.request, pivot);
        EXPECT_FLOAT_EQ(s.zoom, c.expected);
        EXPECT_NEAR(under.x * s.zoom + s.pan.x, pivot.x, 1e-3);
        EXPECT_NEAR(under.y * s.zoom + s.pan.y, pivot.y, 1e-3);
    }
    // The widget's floor is lower; a clamped zoom equal to the old one leaves the pan alone.
    UI::GraphState& ws = widget.getState();
    widget.setZoom(0.001f, pivot);
    EXPECT_FLOAT_EQ(ws.zoom, 0.02f);
    const ImVec2 pan = ws.pan;
    // 0 is clamped to the 0.02 already in force, so this request changes nothing; moving the pan
    // all the same would make the graph creep at the end of the zoom range.
    widget.setZoom(0.0f, pivot);
    EXPECT_FLOAT_EQ(ws.zoom, 0.02f);
    EXPECT_FLOAT_EQ(ws.pan.x, pan.x);
    EXPECT_FLOAT_EQ(ws.pan.y, pan.y);
}

TEST_F(GraphViews, SpacingIsAtLeastOneAndOnlyAChangeRelaysOut) {
    UI::Graph widget(&frames.root, kDependencyGraph);
    struct Case {
        double request;
        double stored;
        bool dirty;
    };
    // The rows depend on their order, as each starts from the spacing the one before left. 0.5 is
    // raised to 1 and differs from the default, so the layout is marked; 1 and -3 then both mean
    // the 1 already stored and mark nothing; 80 is a real change.
    const Case cases[] = {{0.5, 1.0, true}, {1.0, 1.0, false}, {-3.0, 1.0, false}, {80.0, 80.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        widget.getState().layoutDirty = false;
        widget.setClusterSpacing(c.request);
        EXPECT_EQ(widget.clusterSpacing(), c.stored);
        EXPECT_EQ(widget.getState().layoutDirty, c.dirty);
        // Cleared once more, or the mark left by setClusterSpacing would hide whether
        // setNodeSpacing sets its own.
        widget.getState().layoutDirty = false;
        widget.setNodeSpacing(c.request);
        EXPECT_EQ(widget.nodeSpacing(), c.stored);
        EXPECT_EQ(widget.getState().layoutDirty, c.dirty);
    }
}

// An entity whose properties have no incoming edge gets no cluster, and its edges to others are not drawn.
TEST_F(GraphViews, NodesWithTooFewIncomingEdgesAreLeftOutWithTheirEdges) {
    OwnDependencyGraph own;
    const QvNodeId a1 = own.add(fake(9300), "a1");
    const QvNodeId b1 = own.add(fake(9301), "b1");
    const QvNodeId b2 = own.add(fake(9301), "b2");
    // This edge is what keeps b1: incoming edges are counted in the graph itself, so b1 has one
    // even though its source a1 is left out of the layout.
    own.graph.connect(a1, b1);
    own.graph.connect(b1, b2);
    Graph2DOptions o = plainOptions();
    o.minIncoming = 1;
    Graph2D view(&own.graph, o);
    step(view);
    const UI::GraphState& s = view.view().state;
    EXPECT_FALSE(s.nodeToVertex.contains(a1));
    ASSERT_TRUE(s.nodeToVertex.contains(b1));
    ASSERT_TRUE(s.nodeToVertex.contains(b2));
    // Of the two edges only b1 to b2 has both ends laid out. A path for a1 to b1 would need a
    // vertex that does not exist.
    ASSERT_EQ(s.layout->paths.size(), 1u);
    EXPECT_EQ(s.layout->paths[0].from, s.nodeToVertex.at(b1));
    EXPECT_EQ(s.layout->paths[0].to, s.nodeToVertex.at(b2));
    // One cluster, the second entity's, numbered 0.
    for (const GraphLayout::node_attributes& a : s.layoutGraph->attributes)
        EXPECT_EQ(a.cluster, 0);
}

TEST_F(GraphViews, TheDependencyGraphsGapsComeFromTheSpacings) {
    OwnDependencyGraph own;
    own.add(fake(9310), "x");
    Graph2D view(&own.graph, plainOptions());
    step(view);
    const GraphLayout::graph& g = *view.view().state.layoutGraph;
    // Before px() the gap between nodes is 105, three quarters of 140, and the gap between layers
    // is 1.9285715 * 140, about 270. The gaps inside a cluster repeat the same two numbers.
    EXPECT_FLOAT_EQ(g.node_dist, px(105.0f));
    EXPECT_FLOAT_EQ(g.layer_dist, px(1.9285715f * 140.0f));
    EXPECT_FLOAT_EQ(g.cluster_node_dist, px(105.0f));
    EXPECT_FLOAT_EQ(g.cluster_layer_dist, px(1.9285715f * 140.0f));
    QvSceneGraph scene;
    scene.addNode({fake(9311), nullptr});
    Graph2DOptions o = plainOptions();
    // A layer distance given in the options is used as it stands, with no factor: 120 becomes
    // px(120), while the gap between nodes keeps its 140.
    o.layerDistance = 120.0f;
    Graph2D sceneView(&scene, o);
    step(sceneView);
    const GraphLayout::graph& sg = *sceneView.view().state.layoutGraph;
    EXPECT_FLOAT_EQ(sg.node_dist, px(140.0f));
    EXPECT_FLOAT_EQ(sg.layer_dist, px(120.0f));
    EXPECT_FLOAT_EQ(sg.cluster_node_dist, -1.0f);
}

// --- Highlights ------------------------------------------------------------------------------------------------

TEST_F(GraphViews, HighlightsStartAtOneRiseByOneDecayAtTenPerSecondAndCapAtThree) {
    QvSceneGraph graph;
    const QvNodeId id = graph.addNode({fake(9400), nullptr});
    Graph2D view(&graph, plainOptions());
    step(view);
    // The expected decay uses this delta, so the frame stepped below must run with the same one.
    const float dt = ImGui::GetIO().DeltaTime;
    struct Case {
        const char* name;
        QvEntity entity;
        int computes;
        float afterComputes;
        float afterFrame;
    };
    // A first compute starts at 1 and adds 1, giving 2; three give 4. The frame takes off 10 * dt
    // and then caps at 3. At dt = 1/60 the 4 falls to 3.83 and is cut to 3, whereas capping before
    // the decay would end at 2.83. Each row has its own entity, so neither starts from the other's
    // value.
    const Case cases[] = {{"first compute", fake(9401), 1, 2.0f, 2.0f - 10.0f * dt},
                          {"three computes in one frame", fake(9402), 3, 4.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.computes; ++i)
            view.highlight(c.entity);
        EXPECT_FLOAT_EQ(view.getHighlight(c.entity).value, c.afterComputes);
        step(view);
        EXPECT_NEAR(view.getHighlight(c.entity).value, c.afterFrame, 1e-5);
    }
    // A dirty node that was laid out flashes; an id the view never laid out is ignored.
    step(view, 20);
    const int vertex = view.view().state.nodeToVertex.at(id);
    EXPECT_EQ(view.view().state.dirtyHighlights.at(vertex).value, 0.0f);
    view.highlightDirty(id);
    // An id without a vertex must neither throw nor add an entry; the check on vertex + 100 below
    // would find one.
    view.highlightDirty(id + 100);
    EXPECT_EQ(view.view().state.dirtyHighlights.at(vertex).value, 1.0f);
    EXPECT_FALSE(view.view().state.dirtyHighlights.contains(vertex + 100));
    // The fade asks for frames while a value is above 0, and stops once all have faded.
    const auto fading = [&] {
        // The first take() throws away reasons gathered earlier, so the second returns just those
        // of the one frame drawn in between.
        FrameRequests::take();
        step(view);
        const QvFrameRequestSummary taken = FrameRequests::take();
        return std::any_of(taken.reasons.begin(), taken.reasons.end(),
                           [](const auto& reason) { return reason.first == "graph highlight"; });
    };
    EXPECT_TRUE(fading());
    step(view, 20);
    EXPECT_FALSE(fading());
}

// --- Navigation ------------------------------------------------------------------------------------------------

TEST_F(GraphViews, AltRightDragZoomsByPowersOfTwoAboutThePressedPoint) {
    QvSceneGraph graph;
    graph.connect(graph.addNode({fake(9500), nullptr}), graph.addNode({fake(9501), nullptr}));
    Graph2D view(&graph, plainOptions());
    step(view);
    struct Case {
        const char* name;
        bool alt;
        int dx;
        float factor;
    };
    // The factor is 2 to the power dx / 200. From 0.4 the drags lead to 0.8 and 0.2, both inside
    // the range of 0.1 to 1.5, so that no clamp disturbs the numbers.
    const Case cases[] = {
        {"right by 200", true, 200, 2.0f}, {"left by 200", true, -200, 0.5f}, {"without Alt", false, 200, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI::GraphState& s = view.view().state;
        s.zoom = 0.4f;
        s.pan = {30.0f, 40.0f};
        const ImVec2 pressed{150.0f, 120.0f};
        // Here (300, 200) lies under the pressed point. At zoom 0.8 the pan must be (-90, -40) to
        // hold it at (150, 120), wherever the mouse has been dragged since.
        const ImVec2 under{(pressed.x - s.pan.x) / s.zoom, (pressed.y - s.pan.y) / s.zoom};
        if (c.alt)
            Frames::keyDown(KeyboardInput::Key_Left_Alt);
        // The move, the press and the drag each get a frame of their own, so that the view records
        // the pressed point before the mouse leaves it.
        frames.move(150, 120);
        step(view);
        frames.press(MouseInput::RightButton);
        step(view);
        // Holds in the row without Alt as well: the press over the view starts navigation, and Alt
        // only decides whether the drag changes anything.
        EXPECT_TRUE(s.navigating);
        frames.move(150 + c.dx, 120);
        step(view);
        frames.release(MouseInput::RightButton);
        step(view);
        EXPECT_FALSE(s.navigating);
        Frames::keyUp(KeyboardInput::Key_Left_Alt);
        EXPECT_NEAR(s.zoom, 0.4f * c.factor, 1e-5);
        EXPECT_NEAR(under.x * s.zoom + s.pan.x, pressed.x, 1e-3);
        EXPECT_NEAR(under.y * s.zoom + s.pan.y, pressed.y, 1e-3);
    }
}

TEST_F(GraphViews, AltMiddleDragPansByTheDragAndWithoutAltNothing) {
    QvSceneGraph graph;
    graph.addNode({fake(9550), nullptr});
    Graph2D view(&graph, plainOptions());
    step(view);
    for (const bool alt : {true, false}) {
        SCOPED_TRACE(alt);
        UI::GraphState& s = view.view().state;
        s.pan = {10.0f, 20.0f};
        if (alt)
            Frames::keyDown(KeyboardInput::Key_Left_Alt);
        frames.move(100, 100);
        step(view);
        frames.press(MouseInput::MiddleButton);
        step(view);
        // The drag is (30, -10), so with Alt the pan goes from (10, 20) to (40, 10), in screen
        // pixels and whatever the zoom.
        frames.move(130, 90);
        step(view);
        frames.release(MouseInput::MiddleButton);
        step(view);
        Frames::keyUp(KeyboardInput::Key_Left_Alt);
        EXPECT_FLOAT_EQ(s.pan.x, alt ? 40.0f : 10.0f);
        EXPECT_FLOAT_EQ(s.pan.y, alt ? 10.0f : 20.0f);
    }
}

TEST_F(GraphViews, NavigationStartsOnlyOverTheViewAndEnterFramesOnlyWhileNavigating) {
    // With the canvas cut to 200 by 150, the point (350, 250) lies outside it, though the
    // fixture's usual size would contain it.
    canvas.setWidth(200.0f);
    canvas.setHeight(150.0f);
    QvSceneGraph graph;
    graph.addNode({fake(9600), nullptr});
    Graph2D view(&graph, plainOptions());
    step(view);
    UI::GraphState& s = view.view().state;
    struct Case {
        const char* name;
        int x;
        int y;
        MouseInput::Button button;
        bool navigating;
    };
    const Case cases[] = {{"right outside", 350, 250, MouseInput::RightButton, false},
                          {"middle outside", 350, 250, MouseInput::MiddleButton, false},
                          {"right inside", 50, 50, MouseInput::RightButton, true},
                          {"middle inside", 50, 50, MouseInput::MiddleButton, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.zoom = 0.7f;
        frames.move(c.x, c.y);
        step(view);
        frames.press(c.button);
        step(view);
        EXPECT_EQ(s.navigating, c.navigating);
        // Enter goes down while the mouse button is still held, since it may frame the view only
        // during navigation.
        Frames::keyDown(KeyboardInput::Key_Enter);
        step(view);
        Frames::keyUp(KeyboardInput::Key_Enter);
        step(view);
        // Framing would have changed the zoom from 0.7.
        EXPECT_EQ(s.zoom != 0.7f, c.navigating);
        frames.release(c.button);
        step(view);
        EXPECT_FALSE(s.navigating);
    }
}

// --- Drawing ---------------------------------------------------------------------------------------------------

// Far out neither the edges inside an entity nor the nodes are drawn; closer, nodes are dots; closest, labelled
// boxes. The comparisons are strict.
TEST_F(GraphViews, ThreeZoomBandsDecideWhatIsDrawn) {
    OwnDependencyGraph own;
    // Both properties belong to one entity, so the edge between them is an internal one.
    const QvNodeId a = own.add(fake(9700), "alpha");
    const QvNodeId b = own.add(fake(9700), "beta");
    own.graph.connect(a, b);
    Graph2D view(&own.graph, plainOptions());
    step(view);
    struct Case {
        float zoom;
        bool internalEdges;
        bool nodes;
        bool boxes;
    };
    const Case cases[] = {
        {0.3f, false, false, false}, {0.31f, true, true, false}, {0.6f, true, true, false}, {0.61f, true, true, true}};
    // This refers to the view's live options, so a change takes effect at the next draw. The
    // assignment in the loop replaces the whole struct, and a field it does not name goes back to
    // its default.
    UI::GraphOptions& o = view.view().options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        place(view, c.zoom);
        // The edges inside the entity alone.
        o = {.showVertices = false,
             .showExternalEdges = false,
             .showInternalEdges = true,
             .showClusters = false,
             .minimumIncoming = 0,
             .labelPadding = {px(4), px(5)}};
        EXPECT_EQ(!drawn(view).empty(), c.internalEdges);
        // The nodes alone: hovered at a centre as dots; as boxes also off the dot, inside the label.
        o.showInternalEdges = false;
        o.showVertices = true;
        // place() has put vertex 0 at the canvas centre, so this is (200, 150) up to rounding, and
        // the whole pixels the mouse moves to still fall on the dot.
        const ImVec2 centre = screen(view, 0);
        frames.move(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y)));
        const std::vector<ImDrawVert> nodes = drawn(view);
        EXPECT_EQ(!nodes.empty(), c.nodes);
        EXPECT_EQ(view.view().hoveredNode != nullptr, c.nodes);
        // Labels are white text, drawn only on boxes.
        EXPECT_EQ(countColor(nodes, 0xFFFFFFFFu) > 0, c.boxes);
        // A point one pixel inside the right edge of the label is off the dot. Hovering there
        // finds the node only where boxes are drawn, which tells the top band from the middle one.
        const QvRect2D box = view.view().getNodeRect("alpha", centre);
        frames.move(static_cast<int>(box.bottomRight.x) - 1, static_cast<int>(centre.y));
        // Drawn for its effect on hoveredNode alone; the vertices are not needed.
        drawn(view);
        EXPECT_EQ(view.view().hoveredNode != nullptr, c.boxes);
    }
}

// An entity with one node drawn as a circle of radius r gets the bounding box of 16 points sampled on it, grown by
// px(4): x within 0.9945 r of the centre, y from 0.9781 r above to r below.
TEST_F(GraphViews, AnEntityBoxBoundsItsSampledCirclesAndTakesTheMouse) {
    OwnDependencyGraph own;
    own.add(fake(9800), "only");
    Graph2D view(&own.graph, plainOptions());
    step(view);
    struct Case {
        float zoom;
        float extra;
    };
    const float size = px(5.0f);
    // On either side of the zoom of 0.3: closer in, the circle is px(5) larger than the dot's
    // size, and far out it is the size alone. At a px scale of 1 the radii are 10 and 5.
    for (const Case& c : {Case{0.5f, px(5)}, Case{0.25f, 0.0f}}) {
        SCOPED_TRACE(c.zoom);
        place(view, c.zoom);
        const float r = size + c.extra;
        const ImVec2 p = screen(view, 0);
        // The 16 points are 24 degrees apart, so the last falls on the first. The widest is number
        // 4, at 96 degrees, where the sine is 0.9945. The highest is number 8, at 192 degrees,
        // where the cosine is -0.9781. Number 0 lies straight below at the full r. For r = 10 and
        // a px scale of 1 the box reaches 13.945 sideways, 13.781 up and 14 down.
        const float left = p.x - std::sin(4.0f * 2.0f * 3.14159265f / 15.0f) * r - px(4);
        const float right = p.x + std::sin(4.0f * 2.0f * 3.14159265f / 15.0f) * r + px(4);
        const float top = p.y + std::cos(8.0f * 2.0f * 3.14159265f / 15.0f) * r - px(4);
        const float bottom = p.y + r + px(4);
        EXPECT_NEAR(right - p.x - px(4), 0.9945f * r, 1e-3f * r);
        struct Probe {
            float x;
            float y;
            bool inside;
        };
        // Each side is tried 0.6 pixels inside and 0.6 outside, so a box wrong by a pixel fails,
        // while rounding does not matter.
        const Probe probes[] = {{left + 0.6f, p.y, true},   {left - 0.6f, p.y, false},  {right - 0.6f, p.y, true},
                                {right + 0.6f, p.y, false}, {p.x, top + 0.6f, true},    {p.x, top - 0.6f, false},
                                {p.x, bottom - 0.6f, true}, {p.x, bottom + 0.6f, false}};
        for (const Probe& probe : probes) {
            SCOPED_TRACE(::testing::Message() << probe.x << ", " << probe.y);
            frames.frame([&] {
                // Written straight to ImGui within the frame to keep the fraction; whole pixels
                // would blur probes that are only 1.2 apart.
                ImGui::GetIO().MousePos = {probe.x, probe.y};
                view.render(&canvas);
            });
            EXPECT_EQ(view.view().state.clusterHovered, probe.inside);
        }
    }
}

TEST_F(GraphViews, ClickingAnEntityBoxSelectsItAndClickingEmptySpaceClears) {
    // Real markers rather than fake handles, because the click has to change the scene's own
    // selection.
    const QvEntity first = Quorvel::Scene::create(kMarker, "graphFirst", QvNull);
    const QvEntity second = Quorvel::Scene::create(kMarker, "graphSecond", QvNull);
    ASSERT_NE(first, QvNull);
    OwnDependencyGraph own;
    const QvNodeId a = own.add(first, "out");
    const QvNodeId b = own.add(second, "in");
    own.graph.connect(a, b);
    Graph2D view(&own.graph, plainOptions());
    step(view);
    place(view, 0.5f, view.view().state.nodeToVertex.at(b));
    // The other entity is selected first, so the click must replace the selection and not just add
    // to it.
    Quorvel::Scene::setSelection({first});
    // Inside the second entity's box, below its node's dot.
    const ImVec2 p = screen(view, view.view().state.nodeToVertex.at(b));
    // At zoom 0.5 the circle has radius px(10) and the box ends px(14) below the centre. A point
    // px(10) down is therefore still inside the box.
    frames.move(static_cast<int>(p.x), static_cast<int>(p.y + px(5) + px(5)));
    step(view);
    // A click takes two frames: one that sees the button down and one that sees it up.
    frames.press();
    step(view);
    frames.release();
    step(view);
    EXPECT_EQ(Quorvel::Scene::getSelection(), std::vector<QvEntity>{second});
    // Clicking the selected entity's box again keeps the selection rather than clearing it.
    frames.press();
    step(view);
    frames.release();
    step(view);
    EXPECT_EQ(Quorvel::Scene::getSelection(), std::vector<QvEntity>{second});
    // Far from both boxes, on the canvas.
    frames.move(5, 5);
    step(view);
    frames.press();
    step(view);
    frames.release();
    step(view);
    EXPECT_TRUE(Quorvel::Scene::getSelection().empty());
    Quorvel::Scene::destroy(first);
    Quorvel::Scene::destroy(second);
}

// Entity names above the boxes only when close; a selected entity's border in the selection green; closest, the
// box encloses the label boxes grown by px(2) and then px(4).
TEST_F(GraphViews, NamesBordersAndLabelBoxesFollowZoomAndSelection) {
    const QvEntity named = Quorvel::Scene::create(kMarker, "graphNamed", QvNull);
    ASSERT_NE(named, QvNull);
    OwnDependencyGraph own;
    own.add(named, "label");
    Graph2D view(&own.graph, plainOptions());
    step(view, 20);
    UI::GraphOptions& o = view.view().options;
    // With nodes and edges off, only the entity box and its name are left, so white vertices can
    // come from nothing but the name and green ones from the border.
    o.showVertices = false;
    o.showExternalEdges = false;
    o.showInternalEdges = false;
    struct Case {
        float zoom;
        bool selected;
        bool names;
    };
    // The third row sets the two rules apart: at exactly 0.3 the name is still missing, yet the
    // selected border is there. The border depends on the selection alone.
    const Case cases[] = {{0.3f, false, false}, {0.31f, false, true}, {0.3f, true, false}, {0.7f, true, true}};
    const ImU32 green = QvColor::toHex({14.0f / 255.0f, 1.0f, 93.0f / 255.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zoom << (c.selected ? " selected" : ""));
        Quorvel::Scene::setSelection(c.selected ? std::vector<QvEntity>{named} : std::vector<QvEntity>{});
        place(view, c.zoom);
        // Moves the mouse away from the box at the centre, so that hovering does not alter the
        // colours counted.
        frames.move(0, 0);
        const std::vector<ImDrawVert> vertices = drawn(view);
        EXPECT_EQ(countColor(vertices, 0xFFFFFFFFu) > 0, c.names);
        EXPECT_EQ(countColor(vertices, green) > 0, c.selected);
    }
    place(view, 0.7f);
    const QvRect2D label = view.view().getNodeRect("label", screen(view, 0));
    // The label's right edge plus px(2) around the label and px(4) around the entity. The two
    // probes lie 0.6 pixels either side of it, at the label's middle height.
    const float edge = label.bottomRight.x + px(2) + px(4);
    for (const auto& [x, inside] : {std::pair{edge - 0.6f, true}, std::pair{edge + 0.6f, false}}) {
        frames.frame([&] {
            ImGui::GetIO().MousePos = {x, label.center().y};
            view.render(&canvas);
        });
        EXPECT_EQ(view.view().state.clusterHovered, inside) << x;
    }
    Quorvel::Scene::destroy(named);
}

// The widget, unlike the windows, draws the nodes far out too while the entity boxes are hidden.
TEST_F(GraphViews, TheWidgetDrawsNodesFarOutWhenBoxesAreHidden) {
    UI::Graph widget(&frames.root, kSceneGraph);
    widget.setWidth(400.0f);
    widget.setHeight(300.0f);
    widget.getOptions().minimumIncoming = 0;
    // The first draw makes the layout that the lines below read positions from.
    frames.frame([&] { widget.draw(); });
    ASSERT_NE(widget.getState().layout, nullptr);
    ASSERT_FALSE(widget.getState().layout->nodes.empty());
    for (const bool clusters : {true, false}) {
        SCOPED_TRACE(clusters);
        widget.showClusters(clusters);
        UI::GraphState& s = widget.getState();
        s.zoom = 0.2f;
        const GraphLayout::vec2 p = s.layout->nodes[0].pos;
        const ImVec2 topLeft = widget.getTopLeft(), size = widget.getSize();
        // The widget has its own place on the screen, so its top left corner is added here, where
        // place() can rely on a fixed centre.
        s.pan = {topLeft.x + size.x / 2 - p.x * s.zoom, topLeft.y + size.y / 2 - p.y * s.zoom};
        frames.move(static_cast<int>(std::lround(topLeft.x + size.x / 2)),
                    static_cast<int>(std::lround(topLeft.y + size.y / 2)));
        frames.frame([&] { widget.draw(); });
        // A node can be hovered only if it is drawn. At zoom 0.2, below the band where nodes
        // usually appear, a hit therefore means that hiding the boxes brought the nodes back.
        EXPECT_EQ(widget.getHoveredNode() != nullptr, !clusters);
    }
}

TEST_F(GraphViews, EntitiesWithoutAColourAreYellowGreenAndInvalidOnesGrey) {
    // Made straight in the registry and not by Scene::create, so it is a valid entity with no
    // colour of its own.
    const QvEntity bare = QvGlobals->create();
    QvSceneGraph graph;
    graph.connect(graph.addNode({bare, nullptr}), graph.addNode({static_cast<QvEntity>(9900), nullptr}));
    Graph2DOptions o = plainOptions();
    o.closeZoom = 0.0f;
    o.showClusters = false;
    o.showExternalEdges = false;
    Graph2D view(&graph, o);
    // Lets highlights fade first, as the colours below must match exactly.
    step(view, 20);
    const std::vector<ImDrawVert> vertices = drawn(view);
    const QvColor yellowGreen{153.0f / 255.0f, 238.0f / 255.0f, 51.0f / 255.0f, 1.0f};
    ASSERT_TRUE(Quorvel::Scene::valid(bare));
    // The expected colour passes through the same _multHelper and toHex as a QvColor would in
    // drawing, so it is compared after the same rounding to bytes.
    EXPECT_GT(countColor(vertices, QvColor::toHex(yellowGreen._multHelper(0.75f))), 0u);
    EXPECT_GT(countColor(vertices, 0xFF333333u), 0u);
    QvGlobals->destroy(bare);
}

// --- Items removed since the last layout -----------------------------------------------------------------------

TEST_F(GraphViews, ANodeRemovedOrAnEdgeDeletedSinceTheLayoutIsSkippedNotThrown) {
    QvSceneGraph graph;
    const QvNodeId a = graph.addNode({fake(9950), nullptr});
    const QvNodeId b = graph.addNode({fake(9951), nullptr});
    const QvNodeId c = graph.addNode({fake(9952), nullptr});
    graph.connect(a, b);
    graph.connect(a, c);
    Graph2DOptions o = plainOptions();
    o.closeZoom = 0.0f;
    Graph2D view(&graph, o);
    step(view);
    // Vertex numbers belong to the layout, not the graph. Taken now, they go on naming the old
    // layout's vertices after the graph has changed underneath it.
    const int va = view.view().state.nodeToVertex.at(a), vb = view.view().state.nodeToVertex.at(b);
    const int vc = view.view().state.nodeToVertex.at(c);
    EXPECT_EQ(view.getEdge(va, vb), 1);
    graph.disconnect(a, b);
    graph.removeNode(c);
    // The topology event has not come yet: the old layout is drawn.
    EXPECT_EQ(view.getEdge(va, vb), 0);
    EXPECT_EQ(view.getEdge(va, vc), 0);
    EXPECT_EQ(view.getEdge(va, 12345), 0);
    // The two lookups differ in how they report a missing node: findPayload returns null,
    // getPayload throws. Code that draws from an old layout has to use the first and skip on null.
    EXPECT_EQ(view.view().findPayload(vc), nullptr);
    EXPECT_THROW(view.view().getPayload(vc), std::out_of_range);
    std::vector<ImDrawVert> vertices;
    EXPECT_NO_THROW(vertices = drawn(view));
    // The deleted edge is still drawn, in the disabled colour.
    EXPECT_GT(countColor(vertices, 0xFF222222u), 0u);
    // Does by hand what the topology event would do; the next draw lays the graph out afresh,
    // without the removed node.
    view.setDirty();
    step(view);
    EXPECT_FALSE(view.view().state.nodeToVertex.contains(c));
}

// --- The widget --------------------------------------------------------------------------------------------------

TEST_F(GraphViews, TheWidgetDrawnLastReceivesEventsUntilItIsDestroyed) {
    {
        // The inner scope ends the widget's life before the last checks, which need its destructor
        // to have run.
        UI::Graph widget(&frames.root, kDependencyGraph);
        widget.setHeight(100.0f);
        widget.setWidth(100.0f);
        frames.frame([&] { widget.draw(); });
        EXPECT_EQ(UI::gCurrentGraph, &widget);
        // Cleared by hand, so that a mark seen below can come only from the events triggered here.
        widget.getState().layoutDirty = false;
        GraphContext::trigger(QvComputeEvent{fake(4242), nullptr, kSuccess});
        // The first compute of an entity gives 1 + 1 = 2, and no frame has been drawn since to let
        // it fade.
        EXPECT_FLOAT_EQ(widget.getHighlight(fake(4242)).value, 2.0f);
        // A topology change of the other graph leaves this one's layout alone.
        GraphContext::trigger(QvTopologyChangedEvent{QvGlobals->ctx().find<QvSceneGraph>()});
        EXPECT_FALSE(widget.getState().layoutDirty);
        GraphContext::trigger(QvTopologyChangedEvent{QvGlobals->ctx().find<QvDependencyGraph>()});
        EXPECT_TRUE(widget.getState().layoutDirty);
    }
    EXPECT_EQ(UI::gCurrentGraph, nullptr);
    // Nothing is left to measure: with no current widget, both events must pass without reaching
    // the destroyed one.
    GraphContext::trigger(QvComputeEvent{fake(4242), nullptr, kSuccess});
    GraphContext::trigger(QvTopologyChangedEvent{QvGlobals->ctx().find<QvDependencyGraph>()});
}

// --- Size and determinism ----------------------------------------------------------------------------------------

TEST_F(GraphViews, AHundredThousandNodesLayOutWithoutDeepRecursion) {
    QvSceneGraph graph;
    constexpr int kNodes = 100000;
    // The nodes form 100 separate chains of 1000, so the layout is 1000 layers deep. A node whose
    // index is a multiple of 1000 starts a new chain, and so the initial value of previous is
    // never used.
    constexpr int kChain = 1000;
    QvNodeId previous = 0;
    for (int i = 0; i < kNodes; ++i) {
        const QvNodeId id = graph.addNode({static_cast<QvEntity>(100000 + i), nullptr});
        if (i % kChain != 0)
            graph.connect(previous, id);
        previous = id;
    }
    Graph2DOptions o = plainOptions();
    Graph2D view(&graph, o);
    step(view);
    const UI::GraphState& s = view.view().state;
    ASSERT_NE(s.layout, nullptr);
    // The 100 chain heads have no incoming edge and are counted too, as minIncoming is 0.
    EXPECT_EQ(s.vertexToNode.size(), static_cast<std::size_t>(kNodes));
    EXPECT_EQ(s.layout->nodes.size(), static_cast<std::size_t>(kNodes));
    EXPECT_TRUE(std::isfinite(s.layoutBounds.bottomRight.x) && std::isfinite(s.layoutBounds.bottomRight.y));
    // A chain has 999 gaps between its layers, each expected to exceed px(200), so at a px scale
    // of 1 the layout is more than 199800 high. If layers collapsed onto each other, this would
    // catch it.
    EXPECT_GT(s.layoutBounds.bottomRight.y - s.layoutBounds.topLeft.y, static_cast<float>(kChain - 1) * px(200.0f));
}

// A graph the layered layout refuses as too large leaves the view empty, with an error, and the frame goes on.
TEST_F(GraphViews, AGraphTooLargeForTheLayoutLeavesTheViewEmpty) {
    QvSceneGraph graph;
    // The <= adds one node more than the limit allows. The expected log line, with its 200001
    // nodes, fixes that limit at 200000 and has to change along with it.
    for (int i = 0; i <= GraphLayout::sugiyama_layout::kMaxVertices; ++i)
        graph.addNode({fake(300000 + i), nullptr});
    Graph2D view(&graph, plainOptions());
    // In place before the draw, since the error is logged during that frame.
    QvTest::LogCapture log;
    EXPECT_NO_THROW(step(view));
    EXPECT_TRUE(log.logged("Graph layout of 200001 nodes failed")) << log.lines.str();
    const UI::GraphState& s = view.view().state;
    // After a refused layout this pointer is null, so code that reads state.layout must check it
    // first.
    EXPECT_EQ(s.layout, nullptr);
    EXPECT_TRUE(s.vertexToNode.empty());
    EXPECT_EQ(s.layoutBounds.bottomRight.x, 0.0f);
}

// Writes the node positions of a fixed dependency graph, its edges made in the order the environment names, to the
// file it names; run as a child process by the test below, and skipped otherwise.
TEST_F(GraphViews, WritePositionsForAnotherProcess) {
    const char* out = std::getenv("QV_GRAPH_POSITIONS_OUT");
    if (out == nullptr)
        GTEST_SKIP() << "run by TwoProcessesDrawTheSameNodePositions";
    const bool reversed = std::getenv("QV_GRAPH_EDGES_REVERSED") != nullptr;
    OwnDependencyGraph own;
    std::vector<QvNodeId> ids;
    for (int i = 0; i < 36; ++i)
        ids.push_back(own.add(static_cast<QvEntity>(9990 + i / 4), "p" + std::to_string(i)));
    std::vector<std::pair<int, int>> edges;
    // Each edge runs from a lower to a higher index, so there is no cycle. The remainder test
    // thins them out: node 0 keeps its edges to 1, 5 and 13, while node 1 keeps only the one to 6,
    // because 7 + 2 and 7 + 14 divide by 3.
    for (int i = 0; i < 36; ++i)
        for (int j : {i + 1, i + 5, i + 13})
            if (j < 36 && (i * 7 + j) % 3 != 0)
                edges.emplace_back(i, j);
    // The same set of edges in the opposite order. A layout that depended on the order of
    // insertion would write different bytes.
    if (reversed)
        std::reverse(edges.begin(), edges.end());
    for (const auto& [from, to] : edges)
        own.graph.connect(ids[static_cast<std::size_t>(from)], ids[static_cast<std::size_t>(to)]);
    Graph2D view(&own.graph, plainOptions());
    step(view);
    // Raw bytes of the floats, nodes first and then path points, so that the parent compares the
    // exact bits and no difference is lost in printing.
    std::ofstream file(out, std::ios::binary);
    for (const GraphLayout::node& n : view.view().state.layout->nodes)
        file.write(reinterpret_cast<const char*>(&n.pos), sizeof n.pos);
    for (const GraphLayout::path& p : view.view().state.layout->paths)
        for (const GraphLayout::vec2& q : p.points)
            file.write(reinterpret_cast<const char*>(&q), sizeof q);
}

TEST_F(GraphViews, TwoProcessesDrawTheSameNodePositions) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The process id keeps two runs of the tests at the same time from writing to each other's
    // files.
    const std::string base = ::testing::TempDir() + "graph_positions_" + std::to_string(::getpid());
    std::vector<std::string> bytes;
    // The prefix sets the variable for the child's command alone, so this process and the other
    // child do not see it.
    for (const char* order : {"", "QV_GRAPH_EDGES_REVERSED=1 "}) {
        const std::string file = base + std::to_string(bytes.size());
        const std::string command = std::string(order) + "QV_GRAPH_POSITIONS_OUT=" + file + " " + self +
                                    " --qv_source=ui/graph_views_test.cpp"
                                    " --gtest_filter=GraphViews.WritePositionsForAnotherProcess > /dev/null 2>&1";
        // A skipped test also exits with 0, so this proves only that the child ran. That it wrote
        // its positions is checked by size below.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(file, std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(file.c_str());
    }
    // More than 36 positions means that path points were written as well. Without this, two empty
    // files would count as equal.
    ASSERT_GT(bytes[0].size(), 36 * sizeof(GraphLayout::vec2));
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(bytes[0] == bytes[1]);
}

// --- The two windows ---------------------------------------------------------------------------------------------

TEST_F(GraphViews, InspectorComparesTheCoresValueWithTheHosts) {
    const QvEntity entity = Quorvel::Scene::create(kMarker, "graphInspected", QvNull);
    ASSERT_NE(entity, QvNull);
    OwnDependencyGraph own;
    const QvNodeId source = own.add(entity, "source");
    const QvNodeId muted = own.add(entity, "muted");
    struct Case {
        const char* name;
        std::unique_ptr<QvProperty> property;
        std::string core;
        std::string host;
    };
    // The first three names are those the host answers itself, so its line differs from the
    // core's. Scalars show six decimals and times two. A message shows its type's name, and a
    // boolean shows Unknown on both lines.
    std::vector<Case> cases;
    cases.push_back({"integer", std::make_unique<QvIntegerProperty>("answer", 3), "Core: 3", "Host: 4"});
    cases.push_back({"scalar", std::make_unique<QvScalarProperty>("ratio", 0.125), "Core: 0.125000", "Host: 2.500000"});
    cases.push_back({"time", std::make_unique<QvTimeProperty>("when", 2.0), "Core: 2.00", "Host: 1.25"});
    cases.push_back({"message", std::make_unique<QvMessageProperty>("ping"), "Core: kMessage", "Host: kMessage"});
    cases.push_back({"other", std::make_unique<QvBooleanProperty>("flag", true), "Core: Unknown", "Host: Unknown"});
    std::vector<QvNodeId> ids;
    for (Case& c : cases) {
        // Ownership goes to the graph here and leaves the case's pointer null; from now on only
        // its strings may be used.
        const QvNodeId id = own.add(entity, std::move(c.property));
        own.graph.connect(source, id);
        // The last argument, 0, does not take this edge out of the count: the inspector must still
        // say "Count: 2".
        own.graph.connect(muted, id, 0);
        ids.push_back(id);
    }
    Renderer2D::DependencyGraph2D view(&own.graph, plainOptions());
    step(view);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int vertex = view.view().state.nodeToVertex.at(ids[i]);
        const auto lines = view.inspectorLines(view.view().state.layout->nodes[static_cast<std::size_t>(vertex)]);
        EXPECT_EQ(lines[0], cases[i].core);
        EXPECT_EQ(lines[1], cases[i].host);
        EXPECT_EQ(lines[2], "Count: 2");
    }
    // A node without a property has no inspector.
    QvSceneGraph scene;
    // The entity is real and only the property is null, so it is the missing property that leaves
    // the lines empty.
    scene.addNode({entity, nullptr});
    Renderer2D::DependencyGraph2D sceneView(&scene, plainOptions());
    step(sceneView);
    EXPECT_TRUE(sceneView.inspectorLines(sceneView.view().state.layout->nodes[0])[0].empty());
    Quorvel::Scene::destroy(entity);
}

// The windows' views live for the process, so this test alone draws them, in the order it needs.
TEST_F(GraphViews, EachWindowMakesItsViewOnItsFirstDrawAndFollowsOnlyItsGraph) {
    // These hold only if nothing in this process has drawn a window before. Another test that
    // calls renderSceneGraph or renderDependencyGraph would break them.
    ASSERT_EQ(Renderer2D::sceneGraphView(), nullptr);
    ASSERT_EQ(Renderer2D::dependencyGraphView(), nullptr);
    // A null node draws nothing and makes nothing.
    EXPECT_EQ(Renderer2D::renderDependencyGraph(nullptr), kSuccess);
    EXPECT_EQ(Renderer2D::dependencyGraphView(), nullptr);

    frames.frame([&] { Renderer2D::renderSceneGraph(&canvas); });
    ASSERT_NE(Renderer2D::sceneGraphView(), nullptr);
    EXPECT_EQ(Renderer2D::dependencyGraphView(), nullptr);
    EXPECT_FALSE(Renderer2D::sceneGraphView()->view().options.showClusters);
    // The scene view lays out every entity; the dependency view only properties with an incoming connection.
    EXPECT_EQ(Renderer2D::sceneGraphView()->view().state.vertexToNode.size(),
              QvGlobals->ctx().find<QvSceneGraph>()->vertex_count());

    const QvEntity marker = Quorvel::Scene::create(kMarker, "graphWindowMarker", QvNull);
    // Delivers the changes made by creating the marker now, before the dependency view exists.
    QvMainNextFrame();
    {
        QvTest::LogCapture log;
        // The first draw both makes the view and lays it out, one log line for each. The second
        // finds a view that is there and not dirty, so neither line may appear again.
        frames.frame([&] { QvUIDependencyGraph(&canvas); });
        EXPECT_EQ(log.count("Starting node editor.."), 1u) << log.lines.str();
        EXPECT_EQ(log.count("Recomputed layout in "), 1u) << log.lines.str();
        log.clear();
        frames.frame([&] { QvUIDependencyGraph(&canvas); });
        EXPECT_EQ(log.count("Starting node editor.."), 0u);
        EXPECT_EQ(log.count("Recomputed layout in "), 0u);
    }
    Graph2D* dependency = Renderer2D::dependencyGraphView();
    Graph2D* scene = Renderer2D::sceneGraphView();
    ASSERT_NE(dependency, nullptr);
    EXPECT_EQ(dependency->view().options.minimumIncoming, 1);

    // Each topology change marks only the view of its own graph.
    frames.frame([&] { Renderer2D::renderSceneGraph(&canvas); });
    GraphContext::trigger(QvTopologyChangedEvent{QvGlobals->ctx().find<QvSceneGraph>()});
    EXPECT_TRUE(scene->view().state.layoutDirty);
    EXPECT_FALSE(dependency->view().state.layoutDirty);
    frames.frame([&] { Renderer2D::renderSceneGraph(&canvas); });
    GraphContext::trigger(QvTopologyChangedEvent{QvGlobals->ctx().find<QvDependencyGraph>()});
    EXPECT_FALSE(scene->view().state.layoutDirty);
    EXPECT_TRUE(dependency->view().state.layoutDirty);
    // Clears the mark just tested, so that the next draw works from a settled layout while the
    // marker disappears.
    frames.frame([&] { QvUIDependencyGraph(&canvas); });

    // Destroying an entity between two draws, before the frame step delivers the change: both views skip its nodes.
    ASSERT_EQ(Quorvel::Scene::destroyNow(marker), kSuccess);
    EXPECT_NO_THROW(frames.frame([&] {
        QvUIDependencyGraph(&canvas);
        Renderer2D::renderSceneGraph(&canvas);
    }));
    // The frame step delivers the removal; the draws after it lay out again and must leave the
    // dependency view unmarked.
    QvMainNextFrame();
    frames.frame([&] {
        QvUIDependencyGraph(&canvas);
        Renderer2D::renderSceneGraph(&canvas);
    });
    EXPECT_FALSE(dependency->view().state.layoutDirty);

    // Outside a GUI frame there is nothing to draw into.
    EXPECT_EQ(Renderer2D::renderSceneGraph(&canvas), kFailure);
}

} // namespace
