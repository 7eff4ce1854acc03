/*
 * Lays out a directed graph and draws it into a canvas with pan, zoom, hover and selection.
 * frame() drives it: it takes input, recomputes a dirty layout, fits the view on request, then
 * draws external edges, entity boxes, internal edges and nodes from back to front. The layout
 * knows nodes by index, and two maps in the state, rebuilt with each layout, tie those indices to
 * graph node ids. Entity looks are cached for one frame. Clicks are settled last, because drawing
 * is what finds the item under the mouse.
 */
#include "ui/graph_view.h"

#include "foundation/frame_requests.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/names.h"
#include "scene/properties/property.h"
#include "scene/selection.h"
#include "ui/util2d.h"

#include <imgui/imgui_internal.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace UI {

using Quorvel::Util2D::px;

namespace {

constexpr QvColor kDefaultEntityColor{0.6f, 0.93333f, 0.2f, 1.0f};
constexpr QvColor kInvalidInternalEdge{0.2f, 0.2f, 0.2f, 1.0f};
constexpr QvColor kSelectedClusterBorder{14.0f / 255.0f, 1.0f, 93.0f / 255.0f, 1.0f};
constexpr QvColor kInvalidClusterFill{34.0f / 255.0f, 34.0f / 255.0f, 34.0f / 255.0f, 1.0f};
constexpr QvColor kInvalidClusterBorder{0.2f, 0.2f, 0.2f, 1.0f};
constexpr ImU32 kWhite = 0xFFFFFFFFu;
constexpr ImU32 kExternalEdge = 0xFF666666u;
constexpr ImU32 kDisabledEdge = 0xFF222222u;
constexpr ImU32 kInvalidNode = 0xFF333333u;
// 27/14 as the nearest float.
constexpr float kLayerFactor = 1.9285715f;
// Highlight units lost per second: from the cap of 3 a highlight fades out in 0.3 seconds.
constexpr float kHighlightDecay = 10.0f;
constexpr float kHighlightCap = 3.0f;

// The zoom pivot of every graph view: where the right button went down last.
std::optional<ImVec2> gZoomPivot;

// Measured in the font that drawVertices() uses for labels, or the boxes would not fit them. The
// font is popped only if the push succeeded, which keeps the font stack balanced.
ImVec2 boldTextSize(const std::string& text) {
    const bool pushed = Quorvel::Util2D::pushFont("OpenSansBold");
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    if (pushed)
        ImGui::PopFont();
    return size;
}

bool overlaps(const QvRect2D& box, const QvRect2D& canvas) {
    return box.bottomRight.x > canvas.topLeft.x && box.bottomRight.y > canvas.topLeft.y &&
           box.topLeft.x < canvas.bottomRight.x && box.topLeft.y < canvas.bottomRight.y;
}

QvRect2D grown(QvRect2D r, float by) {
    r.topLeft = {r.topLeft.x - by, r.topLeft.y - by};
    r.bottomRight = {r.bottomRight.x + by, r.bottomRight.y + by};
    return r;
}

// Another GUI item than the view's own is under the mouse.
bool otherItemHovered(ImGuiID ownItem) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // The current id is 0 until an item of this frame claims the mouse, so the previous frame's id
    // stands in.
    const ImGuiID hovered = g.HoveredId != 0 ? g.HoveredId : g.HoveredIdPreviousFrame;
    return hovered != 0 && hovered != ownItem;
}

// What one draw list can index without vertex offsets; an item that would pass it is not drawn, since the GUI
// refuses such a list outright.
constexpr unsigned kDrawListVertexLimit = 1u << 16;
// Enough for a rounded box or a circle with their fringes, and for an entity's name.
constexpr std::size_t kItemVertices = 1024;

// Without a host the call is skipped, and a standard exception from it is logged here, so a failed
// lookup or selection does not end the frame.
template <class F> void askHost(const char* what, F&& call) {
    Quorvel::Host::Interface* host = Quorvel::Host::getInterface();
    if (host == nullptr)
        return;
    try {
        call(*host);
    } catch (const std::exception& e) {
        spdlog::error("Graph view: {} failed: {}", what, e.what());
    }
}

} // namespace

GraphView::GraphView(QvDirectedGraph* graph, const GraphOptions& options, GraphViewStyle style)
    : graph(graph), options(options), style(style) {}

GraphView::~GraphView() = default;

bool GraphView::dependencyGraph() const {
    return graph != nullptr && graph->type() == kDependencyGraph;
}

// Layout coordinates are scaled first and then moved. At zoom 2 and pan (10, 20), the point (5, 5)
// lands at (20, 30).
ImVec2 GraphView::toScreen(GraphLayout::vec2 p) const {
    return {p.x * state.zoom + state.pan.x, p.y * state.zoom + state.pan.y};
}

std::string GraphView::nodeName(const _NodePayload& payload) const {
    if (dependencyGraph() && payload.property != nullptr)
        return payload.property->name;
    return Quorvel::Scene::getName(payload.entity);
}

// The padding is the total for both sides: text of 80 by 14 with padding 10 by 6 gives a box of 90
// by 20 around the centre.
QvRect2D GraphView::getNodeRect(const std::string& label, ImVec2 centre) const {
    const ImVec2 s = boldTextSize(label);
    const ImVec2 half{s.x * 0.5f + options.labelPadding.x * 0.5f, s.y * 0.5f + options.labelPadding.y * 0.5f};
    QvRect2D r;
    r.topLeft = {centre.x - half.x, centre.y - half.y};
    r.bottomRight = {centre.x + half.x, centre.y + half.y};
    return r;
}

// The default stays when there is no host, when the entity has no such property and when the
// lookup throws.
QvColor GraphView::getColor(QvEntity entity) const {
    QvColor color = kDefaultEntityColor;
    askHost("colour lookup", [&](Quorvel::Host::Interface& host) {
        if (host.hasProperty(entity, "color"))
            color = host.getColor(entity, "color");
    });
    return color;
}

bool GraphView::isSelected(QvEntity entity) const {
    const auto* selection = QvGlobals->ctx().find<QvSelection>();
    return selection != nullptr &&
           std::find(selection->selected.begin(), selection->selected.end(), entity) != selection->selected.end();
}

bool GraphView::isSelected(int index) const {
    const _NodePayload* payload = findPayload(index);
    return payload != nullptr && isSelected(payload->entity);
}

// Null when there is no graph, when the layout has no node for the index, or when the graph no
// longer has the vertex. The last case can occur between a graph change and the next layout, so
// the drawing code tests each result.
const _NodePayload* GraphView::findPayload(int index) const {
    if (graph == nullptr)
        return nullptr;
    const auto it = state.vertexToNode.find(index);
    return it != state.vertexToNode.end() ? graph->find_vertex(it->second) : nullptr;
}

// Unlike findPayload() it copies the payload and throws for an unknown index.
_NodePayload GraphView::getPayload(int index) const {
    const _NodePayload* payload = findPayload(index);
    if (payload == nullptr)
        throw std::out_of_range("No graph node at layout index " + std::to_string(index));
    return *payload;
}

// Returns 0 both for an edge that is absent and for one stored with the value 0; callers cannot
// tell them apart.
int GraphView::getEdge(int from, int to) const {
    if (graph == nullptr)
        return 0;
    const auto a = state.vertexToNode.find(from), b = state.vertexToNode.find(to);
    if (a == state.vertexToNode.end() || b == state.vertexToNode.end())
        return 0;
    const auto& edges = graph->get_edges();
    const auto it = edges.find({a->second, b->second});
    return it != edges.end() ? it->second : 0;
}

// Calls add up, so several in one frame glow longer, until decayHighlights() limits the sum to the
// cap.
void GraphView::highlight(QvEntity entity) {
    state.computeHighlights[entity].value += 1.0f;
}

Highlight& GraphView::getHighlight(QvEntity entity) {
    return state.computeHighlights[entity];
}

// These highlights are kept by layout index, so a node left out of the layout has nowhere to store
// one and is ignored.
void GraphView::highlightDirty(QvNodeId id) {
    const auto it = state.nodeToVertex.find(id);
    if (it != state.nodeToVertex.end())
        state.dirtyHighlights[it->second].value += 1.0f;
}

// Rebuilds the layout and the index maps from the graph and returns the bounds of the drawn nodes
// in layout coordinates. The caller keeps the bounds for centring.
QvRect2D GraphView::recomputeLayout() {
    state.vertexToNode.clear();
    state.nodeToVertex.clear();
    // drawClusters() empties the point lists but keeps their entries, so entities that have left
    // the graph are dropped here.
    clusterPoints_.clear();
    const Quorvel::Stopwatch stopwatch;

    auto input = std::make_unique<GraphLayout::graph>();
    input->node_size = px(options.nodeSize);
    input->node_dist = px(options.nodeDistance);
    input->layer_dist = px(options.layerDistance);
    const bool clustered = dependencyGraph();
    if (clustered) {
        // In a dependency graph the spacing options replace the plain distances: a node spacing of
        // 28 gives px(21) between nodes and px(54) between layers.
        input->node_dist = px(0.75f * options.nodeSpacing);
        input->layer_dist = px(kLayerFactor * options.nodeSpacing);
        input->cluster_node_dist = px(0.75f * options.clusterSpacing);
        input->cluster_layer_dist = px(kLayerFactor * options.clusterSpacing);
    }

    if (graph != nullptr) {
        // Both node tables iterate in ascending id, the order that makes two runs draw the same picture.
        const QvDirectedGraph::NodeMap valid =
            state.includeAllNodes ? QvDirectedGraph::NodeMap{} : graph->getValidNodes();
        // The filtered table is held in a local of its own so that this reference stays valid
        // through the loop.
        const QvDirectedGraph::NodeMap& nodes = state.includeAllNodes ? graph->get_vertices() : valid;
        std::unordered_map<QvEntity, int> clusters;
        for (const auto& [id, payload] : nodes) {
            if (options.minimumIncoming > 0 &&
                graph->get_incoming(id).size() < static_cast<std::size_t>(options.minimumIncoming))
                continue;
            const ImVec2 text = boldTextSize(nodeName(payload));
            GraphLayout::node_attributes attributes;
            attributes.size = px(options.nodeSize);
            attributes.box.size = {text.x + options.labelPadding.x, text.y + options.labelPadding.y};
            attributes.box.center = {attributes.box.size.x * 0.5f, attributes.box.size.y * 0.5f};
            attributes.min_rank = -1;
            // Clusters are numbered in the order their entities first appear: nodes of entities A,
            // B, A get 0, 1, 0. The size is read before the insertion, so the first number is 0.
            attributes.cluster =
                clustered ? clusters.try_emplace(payload.entity, static_cast<int>(clusters.size())).first->second : -1;
            const int index = input->add_node(attributes);
            state.vertexToNode.emplace(index, id);
            state.nodeToVertex.emplace(id, index);
        }
        // Edges are added in sorted order to keep the layout repeatable. One with the value 0 does
        // not shape the layout.
        for (const auto& [source, target] : graph->sorted_edges()) {
            if (graph->get_edges().at({source, target}) == 0)
                continue;
            // A node can have been filtered out above, and an edge needs both of its ends.
            const auto from = state.nodeToVertex.find(source), to = state.nodeToVertex.find(target);
            if (from != state.nodeToVertex.end() && to != state.nodeToVertex.end())
                input->add_edge(from->second, to->second);
        }
    }

    // Dropped before the attempt, so a failure leaves no old layout that would not match the new
    // maps.
    state.layout.reset();
    try {
        state.layout = std::make_unique<GraphLayout::sugiyama_layout>(*input);
    } catch (const std::exception& e) {
        // Nothing is drawn rather than a frame lost: the maps go with the layout.
        spdlog::error("Graph layout of {} nodes failed: {}", input->vertex_count(), e.what());
        state.vertexToNode.clear();
        state.nodeToVertex.clear();
    }
    // Moving the pointer leaves the graph object where it is, so references the layout may hold
    // stay valid. The bounds below read the node boxes from it.
    state.layoutGraph = std::move(input);

    QvRect2D bounds;
    bool any = false;
    if (state.layout != nullptr) {
        for (const GraphLayout::node& n : state.layout->nodes) {
            if (!state.vertexToNode.contains(n.u))
                continue;
            const GraphLayout::detail::bounding_box& box =
                state.layoutGraph->attributes[static_cast<std::size_t>(n.u)].box;
            // The box centre is an offset from the box's own corner. A 90 by 20 box has the centre
            // (45, 10), so at position (100, 50) it spans 55 to 145 and 40 to 60.
            const float x0 = n.pos.x - box.center.x, y0 = n.pos.y - box.center.y;
            bounds.topLeft = {std::min(bounds.topLeft.x, x0), std::min(bounds.topLeft.y, y0)};
            bounds.bottomRight = {std::max(bounds.bottomRight.x, x0 + box.size.x),
                                  std::max(bounds.bottomRight.y, y0 + box.size.y)};
            any = true;
        }
    }
    // An empty layout gets a rectangle of size 0 at the origin, which centerLayout() can handle.
    if (!any)
        bounds = QvRect2D{{0.0f, 0.0f}, {0.0f, 0.0f}};
    // Allows the warning about a cut drawing to be logged once more for the new layout.
    truncated_ = false;
    spdlog::info("Recomputed layout in {} ms", stopwatch.ms());
    return bounds;
}

// Picks the zoom at which both dimensions fit. For a 1000 by 500 canvas, bounds of 400 by 200 and
// a margin of 50, the ratios are 2.22 and 2, so the zoom is 2. The lower limit of 1 keeps empty
// bounds from dividing by 0. The zoom limits are not applied here but by the setZoom() call that
// follows in frame().
void GraphView::centerLayout(const QvRect2D& bounds) {
    const float margin = px(50.0f);
    const ImVec2 size = bounds.size();
    state.zoom =
        std::min(state.size.y / std::max(1.0f, size.y + margin), state.size.x / std::max(1.0f, size.x + margin));
    state.pan = {(state.size.x - size.x * state.zoom) * 0.5f + state.position.x - bounds.topLeft.x * state.zoom,
                 (state.size.y - size.y * state.zoom) * 0.5f + state.position.y - bounds.topLeft.y * state.zoom};
}

void GraphView::setZoom(float zoom, ImVec2 pivot) {
    const float old = state.zoom;
    const float next = std::min(std::max(zoom, state.zoomMin), state.zoomMax);
    // From no zoom at all no layout point lies under the pivot to keep there; the pan stays.
    if (old > 0.0f && std::isfinite(old)) {
        // Keeps the layout point under the pivot in place. Going from zoom 1 to 2 with the pivot
        // at 100 and the pan at 40, the pan becomes 100 - 2 * 60 = -20, and layout point 60 still
        // falls on 100.
        const float k = next / old;
        state.pan = {pivot.x - k * (pivot.x - state.pan.x), pivot.y - k * (pivot.y - state.pan.y)};
    }
    state.zoom = next;
}

void GraphView::setZoom(float zoom) {
    setZoom(zoom, state.canvasCentre);
}

// Only records the wish. It runs before the layout step of frame(), so the fit happens in the same
// frame with fresh bounds.
void GraphView::handleKeyboard() {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), true))
        state.centreRequested = true;
}

void GraphView::handleMouse() {
    const ImGuiIO& io = ImGui::GetIO();
    // Noted before the Alt test, so pressing the button first and Alt afterwards still zooms
    // around the point of the press.
    if (!gZoomPivot || ImGui::IsMouseClicked(ImGuiMouseButton_Right, false))
        gZoomPivot = io.MousePos;
    if (!io.KeyAlt)
        return;
    if (ImGui::IsMouseDown(ImGuiMouseButton_Middle)) {
        const ImVec2 delta = ImGui::GetMouseDragDelta(ImGuiMouseButton_Middle, 0.0f);
        state.pan = {state.pan.x + delta.x, state.pan.y + delta.y};
        // The drag delta counts from the last reset. Without this, the distance already applied
        // would be added again in the next frame.
        ImGui::ResetMouseDragDelta(ImGuiMouseButton_Middle);
    }
    if (io.KeyAlt && ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
        const float dx = ImGui::GetMouseDragDelta(ImGuiMouseButton_Right, 0.0f).x;
        // Horizontal dragging scales by powers of two: a scaled distance of 1 doubles the zoom and
        // -1 halves it, so dragging back undoes a zoom that met no limit.
        setZoom(state.zoom * std::exp2(dx * state.zoomSensitivity), *gZoomPivot);
        ImGui::ResetMouseDragDelta(ImGuiMouseButton_Right);
    }
}

// Fetches the colour, validity and selection of an entity once and serves later calls of the frame
// from the cache, which spares a host query per node and edge.
const GraphView::Look& GraphView::look(QvEntity entity) {
    const auto it = looks_.find(entity);
    if (it != looks_.end())
        return it->second;
    return looks_.emplace(entity, Look{getColor(entity), Quorvel::Scene::valid(entity), isSelected(entity)})
        .first->second;
}

// Lists that allow vertex offsets have no limit here. Otherwise 65000 vertices in use and 1024
// wanted make 66024, which is not below 65536, so the item is refused.
bool GraphView::fits(const ImDrawList& list, std::size_t vertices) {
    if ((list.Flags & ImDrawListFlags_AllowVtxOffset) != 0 || list._VtxCurrentIdx + vertices < kDrawListVertexLimit)
        return true;
    if (!truncated_)
        spdlog::warn("Graph view: the drawing is cut short, it holds more than one draw list can index");
    truncated_ = true;
    return false;
}

// Tests the bounding box alone, so a path that merely bends around the canvas can pass; it is then
// left to the clip rectangle.
bool GraphView::onCanvas(const std::vector<ImVec2>& points) const {
    QvRect2D box;
    for (const ImVec2& p : points) {
        box.topLeft = {std::min(box.topLeft.x, p.x), std::min(box.topLeft.y, p.y)};
        box.bottomRight = {std::max(box.bottomRight.x, p.x), std::max(box.bottomRight.y, p.y)};
    }
    // A straight horizontal or vertical edge has a box of no height or width; it still crosses the canvas.
    box = grown(box, 1.0f);
    return overlaps(box, state.canvas);
}

// Fills one buffer shared by all paths. The result holds only until the next call.
const std::vector<ImVec2>& GraphView::screenPoints(const GraphLayout::path& path) {
    points_.clear();
    for (const GraphLayout::vec2& p : path.points)
        points_.push_back(toScreen(p));
    return points_;
}

void GraphView::drawExternalEdges(ImDrawList& list) {
    for (const GraphLayout::path& path : state.layout->paths) {
        const _NodePayload* from = findPayload(path.from);
        const _NodePayload* to = findPayload(path.to);
        if (from == nullptr || to == nullptr || from->entity == to->entity)
            continue;
        const bool selected = look(from->entity).selected || look(to->entity).selected;
        ImU32 color = selected ? kWhite : kExternalEdge;
        const float thickness = selected ? 2.0f : 1.0f;
        // Layout paths come from edges that were not 0, so this finds edges that were switched off
        // or removed since. It overrides the selection colour but keeps the thickness.
        if (getEdge(path.from, path.to) == 0)
            color = kDisabledEdge;
        const std::vector<ImVec2>& points = screenPoints(path);
        // With line smoothing off, as frame() sets it, a polyline needs four vertices per segment,
        // so four per point is enough.
        if (!onCanvas(points) || !fits(list, 4 * points.size()))
            continue;
        list.AddPolyline(points.data(), static_cast<int>(points.size()), color, 0, thickness);
    }
}

// Gathers outline points of the nodes by entity, then draws one box around each group. Hovering
// and clicking a box is handled here too, so a click selects the entity even when it lands on one
// of its nodes.
void GraphView::drawClusters(ImDrawList& list) {
    // Emptying the lists instead of erasing them keeps their memory for the next frame. Entities
    // left without points are skipped below.
    for (auto& [entity, points] : clusterPoints_)
        points.clear();
    const float extra = isClose() ? px(5) : 0.0f;
    const bool realClose = isRealClose();
    for (const GraphLayout::node& n : state.layout->nodes) {
        const _NodePayload* payload = findPayload(n.u);
        if (payload == nullptr)
            continue;
        std::vector<ImVec2>& points = clusterPoints_[payload->entity];
        const ImVec2 p = toScreen(n.pos);
        if (realClose) {
            const QvRect2D r = grown(getNodeRect(nodeName(*payload), p), px(2));
            points.push_back(r.topLeft);
            points.push_back({r.bottomRight.x, r.topLeft.y});
            points.push_back(r.bottomRight);
            points.push_back({r.topLeft.x, r.bottomRight.y});
        } else {
            const float radius = n.size + extra;
            // Sixteen points at steps of 24 degrees, the last repeating the first. Only their
            // extremes are used, to form the box.
            for (int k = 0; k <= 15; ++k) {
                const float a = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / 15.0f;
                points.push_back({p.x + std::sin(a) * radius, p.y + std::cos(a) * radius});
            }
        }
    }

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const auto& [entity, points] : clusterPoints_) {
        if (points.empty())
            continue;
        QvRect2D box;
        for (const ImVec2& p : points) {
            box.topLeft = {std::min(box.topLeft.x, p.x), std::min(box.topLeft.y, p.y)};
            box.bottomRight = {std::max(box.bottomRight.x, p.x), std::max(box.bottomRight.y, p.y)};
        }
        box = grown(box, px(4));
        const Look& seen = look(entity);
        const float h = getHighlight(entity).value;
        // The factor runs from 0.45 without a highlight to 1.05 at the cap of 3.
        QvColor fill = seen.color._multHelper(0.2f * h + 0.45f);
        QvColor border = (style.borderFromFill ? fill : seen.color)._multHelper(1.25f);
        float thickness = px(1);
        if (seen.selected) {
            border = kSelectedClusterBorder;
            thickness = px(2);
        }
        // A highlight sets the thickness even on a selected box, while the selected border colour
        // stays. An invalid entity, tested next, loses both colours but keeps the thickness.
        if (h > 0.0f)
            thickness = px(3);
        if (!seen.valid) {
            fill = kInvalidClusterFill;
            border = kInvalidClusterBorder;
        }
        if (!overlaps(box, state.canvas) || !fits(list, kItemVertices))
            continue;
        // Only the part of a box inside the canvas is drawn, so only that part takes the mouse.
        if (box.contains(mouse) && state.canvas.contains(mouse)) {
            // Tells frame() that a click here must not clear the selection.
            state.clusterHovered = true;
            fill = fill._multHelper(1.25f);
            if (leftClicked_) {
                const QvEntity selected = entity;
                askHost("selection", [&](Quorvel::Host::Interface& host) { host.setSelection({selected}, false); });
                // The selection has just changed, so the edges and nodes drawn later in this frame
                // must look it up again. This ends the life of the entry behind seen, which must
                // not be used below this line.
                looks_.erase(entity);
            }
        }
        list.AddRectFilled(box.topLeft, box.bottomRight, QvColor::toHex(fill), px(8));
        list.AddRect(box.topLeft, box.bottomRight, QvColor::toHex(border), px(8), 0, thickness);
        if (isClose()) {
            const std::string name = Quorvel::Scene::getName(entity);
            list.AddText({box.topLeft.x, box.topLeft.y - (ImGui::GetFontSize() + px(3))}, kWhite, name.c_str());
        }
    }
}

// Draws paths whose two ends belong to one entity. It runs after drawClusters(), whose filled
// boxes would otherwise cover them.
void GraphView::drawInternalEdges(ImDrawList& list) {
    for (const GraphLayout::path& path : state.layout->paths) {
        const _NodePayload* from = findPayload(path.from);
        const _NodePayload* to = findPayload(path.to);
        if (from == nullptr || to == nullptr || from->entity != to->entity)
            continue;
        const Look& seen = look(from->entity);
        const QvColor color = seen.valid ? seen.color._multHelper(0.75f) : kInvalidInternalEdge;
        const std::vector<ImVec2>& points = screenPoints(path);
        if (!onCanvas(points) || !fits(list, 4 * points.size()))
            continue;
        list.AddPolyline(points.data(), static_cast<int>(points.size()), QvColor::toHex(color), 0, px(2));
    }
}

void GraphView::drawVertices(ImDrawList& list) {
    const bool realClose = isRealClose();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const GraphLayout::node& n : state.layout->nodes) {
        const _NodePayload* payload = findPayload(n.u);
        if (payload == nullptr)
            continue;
        const ImVec2 p = toScreen(n.pos);
        // The radius is not multiplied by the zoom: zooming spreads the nodes apart but leaves the
        // circles the same size on screen.
        const float s = n.size;
        std::string label;
        QvRect2D box;
        if (realClose) {
            label = nodeName(*payload);
            box = getNodeRect(label, p);
        } else {
            box.topLeft = {p.x - s, p.y - s};
            box.bottomRight = {p.x + s, p.y + s};
        }
        // The label adds four vertices per byte, one quad for each glyph; a glyph takes at least
        // one byte.
        if (!overlaps(box, state.canvas) || !fits(list, kItemVertices + 4 * label.size()))
            continue;
        const Look& seen = look(payload->entity);
        QvColor color = seen.color._multHelper(0.75f);
        if (state.dirtyHighlights[n.u].value > 0.0f)
            color = color._multHelper(2.0f);
        const float dx = mouse.x - p.x, dy = mouse.y - p.y;
        // Labels are tested as rectangles and circles by squared distance, which avoids a square
        // root: an offset of (3, 4) gives 25 and just touches a radius of 5.
        const bool hovered =
            realClose ? ImGui::IsMouseHoveringRect(box.topLeft, box.bottomRight, true) : dx * dx + dy * dy <= s * s;
        if (hovered)
            color = color._multHelper(2.0f);
        // The grey of an invalid entity replaces the colour, so hover and dirty highlights do not
        // show on it.
        const ImU32 packed = seen.valid ? QvColor::toHex(color) : kInvalidNode;
        if (realClose) {
            const bool pushed = Quorvel::Util2D::pushFont("OpenSansBold");
            list.AddRectFilled(box.topLeft, box.bottomRight, packed, px(2), 0);
            const ImVec2 text = ImGui::CalcTextSize(label.c_str());
            const ImVec2 centre = box.center();
            list.AddText({centre.x - text.x * 0.5f, centre.y - text.y * 0.5f}, kWhite, label.c_str());
            if (pushed)
                ImGui::PopFont();
        } else {
            list.AddCircleFilled(p, s, packed, 0);
        }
        // Where nodes overlap, the last one drawn wins, which is the one on top. The pointer leads
        // into the current layout's node list.
        if (hovered)
            hoveredNode = &n;
    }
}

void GraphView::decayHighlights() {
    // Scaled by the frame time, so fading takes equally long at any frame rate: at 60 frames per
    // second a step is about 0.17.
    const float step = kHighlightDecay * ImGui::GetIO().DeltaTime;
    bool lit = false;
    const auto decay = [&](Highlight& h) {
        h.value = std::clamp(h.value - step, 0.0f, kHighlightCap);
        lit = lit || h.value > 0.0f;
    };
    for (auto& [entity, h] : state.computeHighlights)
        decay(h);
    for (auto& [index, h] : state.dirtyHighlights)
        decay(h);
    // While something still glows another frame is requested, so the fade can go on without user
    // input.
    if (lit)
        Quorvel::FrameRequests::request("graph highlight");
}

void GraphView::frame(const Canvas& canvas) {
    GraphState& s = state;
    s.position = canvas.position;
    s.size = canvas.size;
    s.canvas.topLeft = canvas.position;
    s.canvas.bottomRight = {canvas.position.x + canvas.size.x, canvas.position.y + canvas.size.y};
    s.canvasCentre = {canvas.position.x + canvas.size.x * 0.5f, canvas.position.y + canvas.size.y * 0.5f};
    // Selection and colours may have changed since the last frame, so the cached looks start
    // empty.
    looks_.clear();
    // Must be cleared before recomputeLayout() frees the nodes it points into.
    hoveredNode = nullptr;
    s.clusterHovered = false;
    // A canvas of no width or height shows nothing and takes no input; framing waits for a canvas to fit into.
    if (!(canvas.size.x > 0.0f) || !(canvas.size.y > 0.0f)) {
        s.navigating = false;
        return;
    }

    const bool pressed =
        ImGui::IsMouseClicked(ImGuiMouseButton_Right, false) || ImGui::IsMouseClicked(ImGuiMouseButton_Middle, false);
    // Navigation starts with a press on the canvas but goes on when the mouse leaves it, until
    // either button is released. Keys are handled only during that time.
    if (pressed) {
        if (canvas.hovered)
            s.navigating = true;
    } else if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) || ImGui::IsMouseReleased(ImGuiMouseButton_Middle)) {
        s.navigating = false;
    }
    if (s.navigating) {
        handleKeyboard();
        handleMouse();
    }

    // Comes before centring, which uses the bounds found here.
    if (s.layoutDirty) {
        s.layoutBounds = recomputeLayout();
        s.layoutDirty = false;
    }
    if (s.centreRequested) {
        centerLayout(s.layoutBounds);
        // Steps back from the exact fit around the canvas centre, a fit of 2 becoming 1.5, and
        // applies the zoom limits.
        setZoom(0.75f * s.zoom, s.canvasCentre);
        s.centreRequested = false;
    }

    hoveredNode = nullptr;
    s.clusterHovered = false;
    leftClicked_ = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    if (canvas.list != nullptr) {
        ImDrawList& list = *canvas.list;
        // The false argument makes this rectangle replace the current clip area instead of being
        // cut by it.
        list.PushClipRect(s.canvas.topLeft, s.canvas.bottomRight, false);
        const ImDrawListFlags flags = list.Flags;
        // Line smoothing is off for the graph only; the saved flags are put back below for
        // whatever else uses the list.
        list.Flags &= ~ImDrawListFlags_AntiAliasedLines;
        if (s.layout != nullptr) {
            if (options.showExternalEdges)
                drawExternalEdges(list);
            if (options.showClusters)
                drawClusters(list);
            if (options.showInternalEdges && isClose())
                drawInternalEdges(list);
            // When the view is not close, nodes appear only if the style allows it and no entity
            // boxes stand in for them.
            const bool nodesShown = style.verticesOnlyWhenClose ? isClose() : isClose() || !options.showClusters;
            if (options.showVertices && nodesShown)
                drawVertices(list);
        }
        const ImVec2 extent = s.layoutBounds.size();
        // Reserves the zoomed size of the layout in the window, since direct draw-list calls take
        // up no layout space.
        ImGui::Dummy({std::max(0.0f, extent.x * s.zoom), std::max(0.0f, extent.y * s.zoom)});
        list.Flags = flags;
        decayHighlights();
        list.PopClipRect();
    } else {
        // Highlights fade even when there is nothing to draw into, so they do not pile up until
        // the view is shown.
        decayHighlights();
    }

    // A click on empty canvas clears the selection. The test has to follow the drawing, which sets
    // both hover results. A click on a node while boxes are hidden neither selects nor clears.
    if (canvas.hovered && leftClicked_ && hoveredNode == nullptr && !s.clusterHovered &&
        !otherItemHovered(canvas.ownItem))
        askHost("selection", [](Quorvel::Host::Interface& host) { host.setSelection({}, false); });
}

} // namespace UI
