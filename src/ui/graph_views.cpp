/*
 * Puts the two graphs on screen as windows of the 2D layer, creating each view on its first render
 * and feeding it from the core's events. Window is instantiated once per graph kind, so each kind
 * has its own static view, options and event handlers. A render call goes through Window::render
 * to Graph2D::render, which lets the UI::GraphView draw the frame and then draws the inspector for
 * the node it left hovered. Handlers only mark the view dirty or start a flash; the layout work
 * waits for the next frame.
 */
#include "ui/graph_views.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/graph_context.h"
#include "foundation/graph/graph_events.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/registry/globals.h"
#include "scene/compute.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "ui/util2d.h"
#include "ui/widgets/mouse_area.h"

#include <fmt/format.h>
#include <imgui/imgui_internal.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace Quorvel::Renderer2D {

using Util2D::px;

namespace {

// Copied field by field because the names differ in places: minIncoming becomes minimumIncoming
// and nodePadding becomes labelPadding. An option not copied here keeps the default of
// UI::GraphOptions.
UI::GraphOptions viewOptions(const Graph2DOptions& o) {
    UI::GraphOptions options;
    options.showVertices = o.showVertices;
    options.showExternalEdges = o.showExternalEdges;
    options.showInternalEdges = o.showInternalEdges;
    options.showClusters = o.showClusters;
    options.minimumIncoming = o.minIncoming;
    options.labelPadding = o.nodePadding;
    options.nodeSize = o.nodeSize;
    options.nodeDistance = o.nodeDistance;
    options.layerDistance = o.layerDistance;
    options.clusterSpacing = o.clusterSpacing;
    options.nodeSpacing = o.nodeSpacing;
    options.closeZoom = o.closeZoom;
    options.realCloseZoom = o.realCloseZoom;
    return options;
}

// One window: its view, the kind of graph it shows and the options it gives its view.
template <QvGraphType Kind> struct Window {
    // Kept until the process ends; destroying a view touches nothing but its own memory.
    static inline std::unique_ptr<Graph2D> view;

    // The dependency graph leaves out nodes without incoming neighbours (minimum 1), while the
    // scene graph keeps every node (minimum 0). With closeZoom at 0 any positive zoom counts as
    // close, so the scene graph's nodes are not hidden by verticesOnlyWhenClose.
    static Graph2DOptions options() {
        Graph2DOptions o;
        if constexpr (Kind == kDependencyGraph) {
            o.minIncoming = 1;
            o.nodePadding = {px(4), px(5)};
            o.layerDistance = 200.0f;
            o.closeZoom = 0.3f;
        } else {
            o.showInternalEdges = false;
            o.showClusters = false;
            o.minIncoming = 0;
            o.nodePadding = {px(7), px(10)};
            o.layerDistance = 120.0f;
            o.closeZoom = 0.0f;
        }
        return o;
    }

    // An event that names no graph is ignored here, unlike in onDirtyEvent, where it reaches both
    // views.
    static void onTopologyChanged(const QvTopologyChangedEvent& event) {
        if (view != nullptr && event.graph != nullptr && event.graph->type() == Kind)
            view->setDirty();
    }
    // Node ids of the two graphs overlap: a dirty node of the other graph is not this view's.
    static void onDirtyEvent(const QvDirtyEvent& event) {
        if (view != nullptr && (event.graph == nullptr || event.graph->type() == Kind))
            view->highlightDirty(event.id);
    }
    // Not filtered by kind: the event is keyed by entity, so both views flash it.
    static void onComputeEvent(const QvComputeEvent& event) {
        if (view != nullptr)
            view->highlight(event.entity);
    }
    static void onRemovedUnremoved(const QvRemovedUnremovedEvent&) {}

    static void editorStart() {
        spdlog::info("Starting node editor..");
        // Disconnecting first keeps one connection per handler even if this runs again; a second
        // connection would deliver each event twice.
        if (Ecs::Dispatcher* events = GraphContext::dispatcher()) {
            events->sink<QvComputeEvent>().disconnect<&onComputeEvent>();
            events->sink<QvComputeEvent>().connect<&onComputeEvent>();
            events->sink<QvDirtyEvent>().disconnect<&onDirtyEvent>();
            events->sink<QvDirtyEvent>().connect<&onDirtyEvent>();
            events->sink<QvTopologyChangedEvent>().disconnect<&onTopologyChanged>();
            events->sink<QvTopologyChangedEvent>().connect<&onTopologyChanged>();
            events->sink<QvRemovedUnremovedEvent>().disconnect<&onRemovedUnremoved>();
            events->sink<QvRemovedUnremovedEvent>().connect<&onRemovedUnremoved>();
        }
        // The view borrows the graph found in the context, or null when there is none, and keeps
        // that pointer for its whole life. A graph registered later is not picked up.
        if constexpr (Kind == kDependencyGraph)
            view = std::make_unique<DependencyGraph2D>(QvGlobals->ctx().find<QvDependencyGraph>(), options());
        else
            view = std::make_unique<SceneGraph2D>(QvGlobals->ctx().find<QvSceneGraph>(), options());
    }

    static QvStatus render(void* layoutNode) {
        // Checked before the view is created, so a null node counts as success and leaves no view
        // behind.
        if (layoutNode == nullptr)
            return kSuccess;
        // The view draws into the current GUI window; without one there is nothing to draw into.
        if (ImGui::GetCurrentContext() == nullptr || ImGui::GetCurrentContext()->CurrentWindow == nullptr) {
            spdlog::warn("Graph window drawn outside a GUI frame");
            return kFailure;
        }
        // Events sent before this first render go unheard, which loses no topology: a new view
        // starts with layoutDirty set and lays out the whole graph on its first frame.
        if (view == nullptr)
            editorStart();
        view->render(static_cast<Yoga::Node*>(layoutNode));
        return kSuccess;
    }
};

using DependencyWindow = Window<kDependencyGraph>;
using SceneWindow = Window<kSceneGraph>;

} // namespace

Graph2D::Graph2D(QvDirectedGraph* graph, const Graph2DOptions& options)
    : view_(graph, viewOptions(options), UI::GraphViewStyle{.verticesOnlyWhenClose = true, .borderFromFill = false}) {
    // Raises the zoom-out limit from the default 0.02; the starting zoom of 0.25 stays within the
    // new range.
    view_.state.zoomMin = 0.1f;
}

Graph2D::~Graph2D() = default;

int Graph2D::render(Yoga::Node* node) {
    if (node == nullptr)
        return 0;
    const UI::MouseArea area(node);
    const ImGuiID own = ImGui::GetID(node->getUniqueName().c_str());
    // Must come before the inspector: frame() sets hoveredNode, and what is added to the draw list
    // later covers the graph.
    view_.frame({node->getTopLeft(), node->getSize(), area.isHovered(), own, ImGui::GetWindowDrawList()});
    if (view_.hoveredNode != nullptr)
        renderInspector(*view_.hoveredNode);
    return 0;
}

// Three empty strings mean there is nothing to inspect. Otherwise the first line starts with
// "Core: ", so callers can test it for emptiness.
std::array<std::string, 3> DependencyGraph2D::inspectorLines(const GraphLayout::node& node) const {
    const UI::GraphView& v = view();
    const _NodePayload* payload = v.findPayload(node.u);
    if (payload == nullptr || payload->property == nullptr)
        return {};
    const QvProperty& property = *payload->property;
    const QvEntity entity = payload->entity;
    std::string core = "Unknown", host = "Unknown";
    Host::Interface* h = Host::getInterface();
    // The core value is formatted before the host is asked, so when the host throws, the inspector
    // still shows the core value and leaves the host as "Unknown".
    try {
        // The casts are unchecked: getType() must agree with the property's concrete class.
        switch (property.getType()) {
        case QvPropertyType::kScalar:
            core = fmt::format("{:f}", static_cast<const QvScalarProperty&>(property).value);
            if (h != nullptr)
                host = fmt::format("{:f}", h->getScalar(entity, property.name));
            break;
        case QvPropertyType::kInteger:
            core = fmt::format("{}", static_cast<const QvIntegerProperty&>(property).value);
            if (h != nullptr)
                host = fmt::format("{}", h->getInteger(entity, property.name));
            break;
        case QvPropertyType::kTime:
            core = fmt::format("{:.2f}", static_cast<const QvTimeProperty&>(property).value);
            if (h != nullptr)
                host = fmt::format("{:.2f}", h->getTime(entity, property.name));
            break;
        case QvPropertyType::kMessage:
            core = host = "kMessage";
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        spdlog::error("Graph view: host value of {} failed: {}", property.name, e.what());
    }
    // The payload found above proves that the index is mapped, so at() does not throw here.
    const auto id = v.state.vertexToNode.at(node.u);
    return {fmt::format("Core: {}", core), fmt::format("Host: {}", host),
            fmt::format("Count: {}", v.graph->get_incoming(id).size())};
}

void DependencyGraph2D::renderInspector(const GraphLayout::node& node) {
    const std::array<std::string, 3> lines = inspectorLines(node);
    // Also guards the dereference of findPayload() below, since a filled first line means the node
    // still had a payload.
    if (lines[0].empty())
        return;
    const UI::GraphView& v = view();
    // Layout to screen: with zoom 0.25 and pan 40, a node at 100 lands at 100 * 0.25 + 40 = 65.
    const ImVec2 centre{node.pos.x * v.state.zoom + v.state.pan.x, node.pos.y * v.state.zoom + v.state.pan.y};
    const ImVec2 origin = v.getNodeRect(v.nodeName(*v.findPayload(node.u)), centre).bottomRight;
    std::array<ImVec2, 3> sizes{};
    float w = 0.0f, h = 0.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sizes[i] = ImGui::CalcTextSize(lines[i].c_str());
        w = std::max(w, sizes[i].x);
        h += sizes[i].y;
    }
    const ImVec2 pad{px(10), px(5)};
    // The text starts at the node box's bottom right corner and the padding grows outwards from
    // it. If px(10) is 10, an origin of 200 and a text width of 80 give a box from 190 to 290.
    const ImVec2 min{origin.x - pad.x, origin.y - pad.y}, max{origin.x + w + pad.x, origin.y + h + pad.y};
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Shadow, fill, border and text go in this order because each is painted over the one before.
    list->AddRectFilled({min.x + px(2), min.y + px(2)}, {max.x + px(2), max.y + px(2)}, 0x88000000u, 0.0f);
    list->AddRectFilled(min, max, 0xFF111111u, 0.0f);
    list->AddRect(min, max, 0xFF333333u, 0.0f, 0, 1.0f);
    float y = origin.y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        list->AddText({origin.x, y}, 0xFFFFFFFFu, lines[i].c_str());
        y += sizes[i].y;
    }
}

// The pointer must be a Yoga::Node or null, as render() casts it without a check.
QvStatus renderDependencyGraph(void* layoutNode) {
    return DependencyWindow::render(layoutNode);
}

QvStatus renderSceneGraph(void* layoutNode) {
    return SceneWindow::render(layoutNode);
}

// Null until the window has first been rendered with a node inside a GUI window. The window keeps
// ownership, so callers must not delete the result.
Graph2D* dependencyGraphView() {
    return DependencyWindow::view.get();
}

Graph2D* sceneGraphView() {
    return SceneWindow::view.get();
}

} // namespace Quorvel::Renderer2D
