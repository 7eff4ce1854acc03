/*
 * Binds a GraphView to one of the registry context's graphs and routes the core's events to
 * whichever view was drawn last. Construction looks the graph up, builds the view and tries to
 * connect three free functions to the dispatcher. Those functions reach a widget only through
 * gCurrentGraph, which draw sets and the destructor clears. Each draw hands the view its
 * rectangle, hover state, id and draw list, then passes a hovered node to the inspector.
 */
#include "ui/widgets/graph.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/graph_context.h"
#include "foundation/graph/graph_events.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/registry/globals.h"
#include "scene/compute.h"
#include "ui/util2d.h"

#include <algorithm>

namespace UI {

Graph* gCurrentGraph = nullptr;

namespace {

// Stays false while there is no dispatcher, so the next construction tries again.
bool gHandlersConnected = false;

void onComputeEvent(const QvComputeEvent& event) {
    if (gCurrentGraph != nullptr)
        gCurrentGraph->highlight(event.entity);
}

// Node ids of the two graphs overlap, so a dirty node of the other graph is not this view's.
void onDirtyEvent(const QvDirtyEvent& event) {
    if (gCurrentGraph != nullptr && (event.graph == nullptr || event.graph == gCurrentGraph->getGraph()))
        gCurrentGraph->highlightDirty(event.id);
}

void onTopologyChanged(const QvTopologyChangedEvent& event) {
    if (gCurrentGraph != nullptr && (event.graph == nullptr || event.graph == gCurrentGraph->getGraph()))
        gCurrentGraph->setDirty();
}

void connectHandlers() {
    Quorvel::Ecs::Dispatcher* events = Quorvel::GraphContext::dispatcher();
    if (events == nullptr)
        return;
    // Disconnecting first leaves one connection per handler however often this runs, so no event
    // is delivered twice.
    events->sink<QvComputeEvent>().disconnect<&onComputeEvent>();
    events->sink<QvDirtyEvent>().disconnect<&onDirtyEvent>();
    events->sink<QvTopologyChangedEvent>().disconnect<&onTopologyChanged>();
    events->sink<QvComputeEvent>().connect<&onComputeEvent>();
    events->sink<QvDirtyEvent>().connect<&onDirtyEvent>();
    events->sink<QvTopologyChangedEvent>().connect<&onTopologyChanged>();
    gHandlersConnected = true;
}

QvDirectedGraph* contextGraph(QvGraphType type) {
    if (type == kSceneGraph)
        return QvGlobals->ctx().find<QvSceneGraph>();
    return QvGlobals->ctx().find<QvDependencyGraph>();
}

GraphOptions widgetOptions() {
    GraphOptions options;
    options.labelPadding = {Quorvel::Util2D::px(4), Quorvel::Util2D::px(5)};
    return options;
}

} // namespace

Graph::Graph(Yoga::Node* parent, QvGraphType type)
    : QvWidget(parent),
      view_(std::make_unique<GraphView>(contextGraph(type), widgetOptions(),
                                        GraphViewStyle{.verticesOnlyWhenClose = false, .borderFromFill = true})),
      type_(type) {
    setFlexGrow(1.0f);
    if (!gHandlersConnected)
        connectHandlers();
}

Graph::~Graph() {
    if (gCurrentGraph == this)
        gCurrentGraph = nullptr;
}

// The value is clamped and narrowed to float before the comparison, so 0.25 counts as 1 and
// repeating a setting does not dirty the layout.
void Graph::setClusterSpacing(double spacing) {
    const auto value = static_cast<float>(std::max(spacing, 1.0));
    if (view_->options.clusterSpacing == value)
        return;
    view_->options.clusterSpacing = value;
    view_->setDirty();
}

void Graph::setNodeSpacing(double spacing) {
    const auto value = static_cast<float>(std::max(spacing, 1.0));
    if (view_->options.nodeSpacing == value)
        return;
    view_->options.nodeSpacing = value;
    view_->setDirty();
}

void Graph::draw() {
    // With several graph views in a frame the latest draw wins, and the events that follow go to
    // that view alone.
    gCurrentGraph = this;
    QvWidget::draw();
    const ImVec2 position = getTopLeft();
    const ImVec2 size = getSize();
    // ImGui hashes the name with the current window's ID stack, so the id is stable only while the
    // widget is drawn in the same window and ID scope.
    const ImGuiID own = ImGui::GetID(getUniqueName().c_str());
    view_->frame({position, size, isHovered(), own, getDrawList()});
    if (view_->hoveredNode != nullptr)
        drawInspector(view_->hoveredNode);
}

} // namespace UI
