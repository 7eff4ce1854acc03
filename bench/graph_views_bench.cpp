// One GUI frame of the dependency-graph window's view of a 16-marker character (a solver, a character and 16
// markers in a parented chain), its layout cached from a first frame, against one frame that draws the same
// polylines, entity boxes and node circles with plain draw-list calls from screen positions worked out beforehand.
// Both run alternately in every iteration of one run in a started core; the "ratio" counter is view time over plain
// time (the target is at most 2).
#include "foundation/graph/dependency_graph.h"
#include "foundation/registry/globals.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "ui/graph_views.h"
#include "ui/layout/yoga_node.h"
#include "ui/util2d.h"

#include "gui_bench_context.h"

#include <quorvel/core.h>

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Util2D::px;

constexpr int kMarkers = 16;
constexpr float kWidth = 1600.0f;
constexpr float kHeight = 1200.0f;

bool makeCharacter() {
    if (QvInit(nullptr, kIdle) != kSuccess)
        return false;
    const QvEntity solver = Scene::create(kSolver, "benchSolver", QvNull);
    const QvEntity character = Scene::create(kCharacter, "benchCharacter", QvNull);
    Scene::assign(character, solver);
    QvEntity parent = QvNull;
    for (int i = 0; i < kMarkers; ++i) {
        const QvEntity marker = Scene::create(kMarker, "benchMarker" + std::to_string(i), parent);
        Scene::assign(marker, solver);
        parent = marker;
    }
    return true;
}

// What the plain frame draws, in screen pixels, taken from the view's cached layout.
struct Plain {
    std::vector<std::vector<ImVec2>> edges;
    std::vector<std::pair<ImVec2, ImVec2>> boxes;
    std::vector<ImVec2> dots;
    float dotRadius{0.0f};
};

Plain plainFrom(const UI::GraphView& view) {
    Plain plain;
    const UI::GraphState& s = view.state;
    const auto screen = [&](GraphLayout::vec2 p) { return ImVec2{p.x * s.zoom + s.pan.x, p.y * s.zoom + s.pan.y}; };
    for (const GraphLayout::path& path : s.layout->paths) {
        std::vector<ImVec2> points;
        for (const GraphLayout::vec2& p : path.points)
            points.push_back(screen(p));
        plain.edges.push_back(std::move(points));
    }
    const float r = px(5.0f) + (view.isClose() ? px(5) : 0.0f) + px(4);
    std::map<QvEntity, std::pair<ImVec2, ImVec2>> boxes;
    for (const GraphLayout::node& n : s.layout->nodes) {
        const _NodePayload* payload = view.findPayload(n.u);
        if (payload == nullptr)
            continue;
        const ImVec2 c = screen(n.pos);
        auto [it, made] = boxes.try_emplace(payload->entity, c, c);
        it->second.first = {std::min(it->second.first.x, c.x - r), std::min(it->second.first.y, c.y - r)};
        it->second.second = {std::max(it->second.second.x, c.x + r), std::max(it->second.second.y, c.y + r)};
        if (view.isClose())
            plain.dots.push_back(c);
    }
    for (const auto& [entity, box] : boxes)
        plain.boxes.push_back(box);
    plain.dotRadius = px(5.0f);
    return plain;
}

void plainFrame(const Plain& plain) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->Flags &= ~ImDrawListFlags_AntiAliasedLines;
    for (const std::vector<ImVec2>& edge : plain.edges)
        list->AddPolyline(edge.data(), static_cast<int>(edge.size()), 0xFF666666u, 0, 1.0f);
    for (const auto& [min, max] : plain.boxes) {
        list->AddRectFilled(min, max, 0xFF336633u, px(8));
        list->AddRect(min, max, 0xFF55AA55u, px(8), 0, px(1));
    }
    for (const ImVec2& dot : plain.dots)
        list->AddCircleFilled(dot, plain.dotRadius, 0xFF44AA44u, 0);
}

void BM_DependencyGraphViewAgainstPlainDrawLists(benchmark::State& state) {
    static const bool started = makeCharacter();
    if (!started) {
        state.SkipWithError("the core did not start");
        return;
    }
    QvBench::GuiContext gui(kWidth, kHeight, "graph");
    Yoga::Node root;
    root.setWidth(kWidth);
    root.setHeight(kHeight);
    Renderer2D::Graph2DOptions options;
    options.minIncoming = 1;
    options.nodePadding = {px(4), px(5)};
    Renderer2D::DependencyGraph2D view(QvGlobals->ctx().find<QvDependencyGraph>(), options);
    // The first frame lays the graph out and frames it; the rest draw the cached layout.
    root.calculateLayout(kWidth, kHeight, Yoga::YGDirectionLTR);
    const auto drawView = [&] { view.render(&root); };
    gui.frame(drawView);
    // Between the two zoom bands' thresholds, so that nodes and names are drawn too.
    view.setZoom(0.45f);
    gui.frame(drawView);
    const Plain plain = plainFrom(view.view());
    double viewTime = 0.0;
    double plainTime = 0.0;
    for (auto _ : state) {
        viewTime += gui.frame(drawView);
        plainTime += gui.frame([&] { plainFrame(plain); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(view.view().state.vertexToNode.size()));
    state.counters["view_us"] = benchmark::Counter(1e6 * viewTime / n);
    state.counters["plain_us"] = benchmark::Counter(1e6 * plainTime / n);
    state.counters["ratio"] = benchmark::Counter(plainTime > 0.0 ? viewTime / plainTime : 0.0);
}
BENCHMARK(BM_DependencyGraphViewAgainstPlainDrawLists)->Unit(benchmark::kMicrosecond);

} // namespace
