// The 2D layer's two graph windows, one for the property dependency graph and one for the entity scene graph.
// Each draws one process-wide view, made on the window's first draw and kept for the life of the process, into the
// layout node it is given. A window's view follows its own graph: a topology change of that graph re-lays it out
// at its next draw, and the nodes the core dirties and the entities it computes flash. The dependency view also
// compares, for the node under the mouse, the core's value of the property with the host's.
//
// Graph2D is the view of one graph inside a layout node's rectangle (the drawing is UI::GraphView's);
// DependencyGraph2D adds the inspector, SceneGraph2D nothing. Main thread only, inside a GUI frame and window.
#pragma once

#include "ui/graph_view.h"
#include "ui/layout/yoga_node.h"

#include <quorvel/types.h>

#include <array>
#include <string>

namespace Quorvel::Renderer2D {

struct Graph2DOptions {
    bool showVertices{true};
    bool showExternalEdges{true};
    bool showInternalEdges{true};
    bool showClusters{true};
    std::int32_t minIncoming{0};
    ImVec2 nodePadding{4.0f, 5.0f};
    float nodeSize{5.0f};
    float nodeDistance{140.0f};
    float layerDistance{200.0f};
    float clusterSpacing{140.0f};
    float nodeSpacing{140.0f};
    float closeZoom{0.3f};
    float realCloseZoom{0.6f};
};

class Graph2D {
public:
    // The graph is borrowed.
    Graph2D(QvDirectedGraph* graph, const Graph2DOptions& options);
    virtual ~Graph2D();
    Graph2D(const Graph2D&) = delete;
    Graph2D& operator=(const Graph2D&) = delete;

    // One frame of the view inside the node's rectangle; 0.
    int render(Yoga::Node* node);
    void setDirty() { view_.setDirty(); }
    bool isClose() const { return view_.isClose(); }
    bool isRealClose() const { return view_.isRealClose(); }
    void setPan(ImVec2 pan) { view_.setPan(pan); }
    void setZoom(float zoom, ImVec2 anchor) { view_.setZoom(zoom, anchor); }
    void setZoom(float zoom) { view_.setZoom(zoom); }
    void highlight(QvEntity entity) { view_.highlight(entity); }
    UI::Highlight& getHighlight(QvEntity entity) { return view_.getHighlight(entity); }
    void highlightDirty(QvNodeId id) { view_.highlightDirty(id); }
    int getEdge(int from, int to) const { return view_.getEdge(from, to); }

    // Drawn for the hovered node after the rest of the frame; nothing here.
    virtual void renderInspector(const GraphLayout::node& node) { (void)node; }

    UI::GraphView& view() { return view_; }
    const UI::GraphView& view() const { return view_; }

private:
    UI::GraphView view_;
};

class DependencyGraph2D final : public Graph2D {
public:
    using Graph2D::Graph2D;

    // "Core: ...", "Host: ..." and "Count: ..." for the node, or nothing for a node without a property.
    std::array<std::string, 3> inspectorLines(const GraphLayout::node& node) const;
    void renderInspector(const GraphLayout::node& node) override;
};

class SceneGraph2D final : public Graph2D {
public:
    using Graph2D::Graph2D;
};

// The layout node is the interface's own node type, passed untyped by hosts. A null node draws nothing and makes
// no view; kSuccess.
QvStatus renderDependencyGraph(void* layoutNode);
QvStatus renderSceneGraph(void* layoutNode);

// The windows' views, null before their first draw.
Graph2D* dependencyGraphView();
Graph2D* sceneGraphView();

} // namespace Quorvel::Renderer2D
