// The layered drawing of one of the core's graphs (the dependency graph or the scene graph) behind both graph
// views: the interface widget UI::Graph and the 2D layer's graph windows. It turns the graph into the layered
// layout's input, keeps the layout between frames, pans and zooms with Alt and the mouse, frames the layout on
// request, and draws the edges between entities, one box per entity round its nodes, the edges inside an entity and
// the nodes, flashing what the core recently computed or dirtied. A layout position q is drawn at pan + zoom * q.
//
// Determinism: nodes are given to the layout in ascending graph id and edges in ascending (source, target), and the
// layout itself is deterministic, so the same graph always gives the same drawing, in any process.
//
// The layout is recomputed only when marked dirty. Between two layouts the graph may lose nodes and edges (the
// topology event that marks the view dirty comes at the next frame step): a node removed since is skipped by every
// pass and an edge removed since counts as disabled, so a frame never throws on them. A layout the layered layout
// refuses (too large) logs an error and leaves the view empty. Edges off the canvas are not drawn, and the drawing
// stops short, with a warning, of what one draw list can index. Main thread only, inside a GUI frame and window.
#pragma once

#include "foundation/graph/directed_graph.h"
#include "libs/graph_layout/sugiyama_layout.h"
#include "records/rect_records.h"

#include <quorvel/types.h>
#include <quorvel/values.h>

#include <imgui/imgui.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace UI {

struct GraphOptions {
    bool showVertices{true};
    bool showExternalEdges{true};
    bool showInternalEdges{true};
    bool showClusters{true};
    // A node with fewer incoming neighbours (edges counted whatever their weight) is left out; 0 or less keeps all.
    std::int32_t minimumIncoming{1};
    // Added to a label's text size to give the node's box.
    ImVec2 labelPadding{4.0f, 5.0f};
    float nodeSize{5.0f};
    float nodeDistance{140.0f};
    float layerDistance{200.0f};
    // The dependency graph's gaps come from these two instead of the two distances above.
    float clusterSpacing{140.0f};
    float nodeSpacing{140.0f};
    float closeZoom{0.3f};
    float realCloseZoom{0.6f};
};

// A flash; an entry made by a lookup starts at 1.
struct Highlight {
    float value{1.0f};
};

struct GraphState {
    ImVec2 position{0.0f, 0.0f};
    ImVec2 size{0.0f, 0.0f};
    ImVec2 canvasCentre{0.0f, 0.0f};
    QvRect2D canvas;
    bool navigating{false};
    bool includeAllNodes{true};
    // In layout units.
    QvRect2D layoutBounds;
    ImVec2 pan{0.0f, 0.0f};
    float zoom{0.25f};
    float zoomMin{0.02f};
    float zoomMax{1.5f};
    // Zoom exponent (base 2) per pixel of horizontal right drag.
    float zoomSensitivity{0.005f};
    std::unique_ptr<GraphLayout::graph> layoutGraph;
    std::unique_ptr<GraphLayout::sugiyama_layout> layout;
    std::unordered_map<int, QvNodeId> vertexToNode;
    std::unordered_map<QvNodeId, int> nodeToVertex;
    std::unordered_map<QvEntity, Highlight> computeHighlights;
    std::unordered_map<int, Highlight> dirtyHighlights;
    bool clusterHovered{false};
    bool layoutDirty{true};
    bool centreRequested{true};
};

// Where the two views part ways.
struct GraphViewStyle {
    // Nodes only when close; otherwise also far out whenever the entity boxes are hidden.
    bool verticesOnlyWhenClose{false};
    // The entity box's border brightened from its fill rather than from the entity's colour.
    bool borderFromFill{true};
};

class GraphView {
public:
    // The graph is borrowed and may be null (nothing is laid out then).
    GraphView(QvDirectedGraph* graph, const GraphOptions& options, GraphViewStyle style);
    ~GraphView();
    GraphView(const GraphView&) = delete;
    GraphView& operator=(const GraphView&) = delete;

    // What one frame needs from the view's owner: the canvas, whether the owner's own item is hovered (and its GUI
    // identifier, which does not count as another hovered item) and the draw list to draw into.
    struct Canvas {
        ImVec2 position;
        ImVec2 size;
        bool hovered{false};
        ImGuiID ownItem{0};
        ImDrawList* list{nullptr};
    };
    // Navigation, a layout when dirty, framing when requested, the four passes, the highlight decay and the click
    // on empty space. The hovered node, if any, is left in hoveredNode for the owner's inspector.
    void frame(const Canvas& canvas);

    QvRect2D recomputeLayout();
    void centerLayout(const QvRect2D& bounds);
    void setPan(ImVec2 pan) { state.pan = pan; }
    void setZoom(float zoom, ImVec2 pivot);
    void setZoom(float zoom);
    void handleKeyboard();
    void handleMouse();
    bool isClose() const { return state.zoom > options.closeZoom; }
    bool isRealClose() const { return state.zoom > options.realCloseZoom; }
    void setDirty() { state.layoutDirty = true; }

    void highlight(QvEntity entity);
    Highlight& getHighlight(QvEntity entity);
    void highlightDirty(QvNodeId id);

    // Throws std::out_of_range for an index that is not mapped or whose graph node is gone.
    _NodePayload getPayload(int index) const;
    // Null for an index that is not mapped or whose graph node has been removed since the layout.
    const _NodePayload* findPayload(int index) const;
    // 0 when either index is not mapped or the graph no longer has the edge.
    int getEdge(int from, int to) const;
    bool isSelected(QvEntity entity) const;
    bool isSelected(int index) const;
    QvColor getColor(QvEntity entity) const;
    // The node's box on screen round the centre: the label's size in the bold font plus the padding.
    QvRect2D getNodeRect(const std::string& label, ImVec2 centre) const;
    // The property's name in the dependency graph, otherwise the entity's name.
    std::string nodeName(const _NodePayload& payload) const;

    void drawExternalEdges(ImDrawList& list);
    void drawClusters(ImDrawList& list);
    void drawInternalEdges(ImDrawList& list);
    void drawVertices(ImDrawList& list);

    QvDirectedGraph* graph;
    GraphOptions options;
    GraphState state;
    GraphViewStyle style;
    const GraphLayout::node* hoveredNode{nullptr};

private:
    // What the passes read of an entity, looked up once per frame.
    struct Look {
        QvColor color;
        bool valid{false};
        bool selected{false};
    };
    const Look& look(QvEntity entity);
    bool dependencyGraph() const;
    ImVec2 toScreen(GraphLayout::vec2 p) const;
    const std::vector<ImVec2>& screenPoints(const GraphLayout::path& path);
    // Whether an item of about this many vertices still fits the list; warns once per layout when not.
    bool fits(const ImDrawList& list, std::size_t vertices);
    bool onCanvas(const std::vector<ImVec2>& points) const;
    void decayHighlights();

    std::unordered_map<QvEntity, Look> looks_;
    std::map<QvEntity, std::vector<ImVec2>> clusterPoints_;
    std::vector<ImVec2> points_;
    bool leftClicked_{false};
    bool truncated_{false};
};

} // namespace UI
