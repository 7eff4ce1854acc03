// UI::Graph: the interface widget that shows the scene graph or the dependency graph of the registry context as a
// layered drawing over its layout rectangle (the drawing itself is UI::GraphView's). The user pans with Alt and the
// middle button, zooms with Alt and a right drag, frames the layout with Enter while a right or middle press that
// began over the widget is held, selects an entity by clicking its box and clears the selection by clicking empty
// space. The hovered node is handed to drawInspector, which subclasses override.
//
// The graph views constructed in a process share three event handlers, connected by the first construction: they
// act on UI::gCurrentGraph, the view drawn last, flashing the entities the core computes and the nodes it dirties,
// and marking the view dirty when its graph's topology changes. Destroying that view clears the pointer, so no
// event reaches a destroyed widget. Main thread, inside a GUI frame and window.
#pragma once

#include "ui/graph_view.h"
#include "ui/widgets/qv_widget.h"

#include <quorvel/scene_types.h>

#include <memory>

namespace UI {

class Graph : public QvWidget {
public:
    // The graph is the registry context's of the type (the dependency graph for any type but kSceneGraph); none
    // there leaves the view empty.
    Graph(Yoga::Node* parent, QvGraphType type);
    ~Graph() override;

    void draw() override;
    // The hovered node of this frame, after everything else is drawn; nothing here.
    virtual void drawInspector(const GraphLayout::node* node) { (void)node; }

    void showVertices(bool on) { view_->options.showVertices = on; }
    void showExternalEdges(bool on) { view_->options.showExternalEdges = on; }
    void showInternalEdges(bool on) { view_->options.showInternalEdges = on; }
    void showClusters(bool on) { view_->options.showClusters = on; }
    // At least 1; a change marks the layout dirty.
    void setClusterSpacing(double spacing);
    void setNodeSpacing(double spacing);
    double clusterSpacing() const { return view_->options.clusterSpacing; }
    double nodeSpacing() const { return view_->options.nodeSpacing; }

    void setPan(ImVec2 pan) { view_->setPan(pan); }
    void setZoom(float zoom, ImVec2 pivot) { view_->setZoom(zoom, pivot); }
    void setZoom(float zoom) { view_->setZoom(zoom); }
    void centerLayout(const QvRect2D& bounds) { view_->centerLayout(bounds); }
    bool isClose() const { return view_->isClose(); }
    bool isRealClose() const { return view_->isRealClose(); }
    void setDirty() { view_->setDirty(); }
    void highlight(QvEntity entity) { view_->highlight(entity); }
    Highlight& getHighlight(QvEntity entity) { return view_->getHighlight(entity); }
    void highlightDirty(QvNodeId id) { view_->highlightDirty(id); }
    QvRect2D recomputeLayout() { return view_->recomputeLayout(); }
    void handleKeyboard() { view_->handleKeyboard(); }
    void handleMouse() { view_->handleMouse(); }
    _NodePayload getPayload(int index) const { return view_->getPayload(index); }
    bool isSelected(QvEntity entity) const { return view_->isSelected(entity); }
    bool isSelected(int index) const { return view_->isSelected(index); }
    QvColor getColor(QvEntity entity) const { return view_->getColor(entity); }
    QvRect2D getNodeRect(const std::string& label, ImVec2 centre) const { return view_->getNodeRect(label, centre); }
    int getEdge(int from, int to) const { return view_->getEdge(from, to); }

    GraphOptions& getOptions() { return view_->options; }
    GraphState& getState() { return view_->state; }
    const GraphLayout::node* getHoveredNode() const { return view_->hoveredNode; }
    QvDirectedGraph* getGraph() const { return view_->graph; }
    QvGraphType getType() const { return type_; }

private:
    std::unique_ptr<GraphView> view_;
    QvGraphType type_;
};

// The graph view drawn last; null before the first draw and once that view is destroyed.
extern Graph* gCurrentGraph;

} // namespace UI
