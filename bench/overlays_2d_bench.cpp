// One GUI frame of the 2D overlays of a 100-marker solver (a chain of bones, a world pin pulling every marker, 20
// distance constraints) against the same frame drawing the same quadrilaterals, lines and
// circles with plain draw-list calls from pixel positions worked out beforehand. Both run interleaved in one started
// core; the "ratio" counter is overlay time over plain time (the target is at most 2).
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/packed_buffer.h"
#include "records/render_records.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "samples/packing.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "ui/renderer2d.h"
#include "ui/scene_overlays_2d.h"

#include <quorvel/core.h>
#include <quorvel/joint_records.h>

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;

// Times two ways of drawing one picture. The first use of the scene builds the solver, the
// viewport and the matching pixel lists, and later frames only read them. Each iteration draws one
// overlay frame and one plain frame, and both select the same context, begin the drawable and
// render inside their own timer, so the two times differ by the drawing in between. The samples
// and the pixel lists are filled side by side from the same coordinates, so a change to one has to
// be made to the other or the ratio compares different pictures.
constexpr int kMarkers = 100;
// Each constraint joins marker i to marker i + 50, so this number plus 50 must not exceed
// kMarkers; 20 reaches marker 69.
constexpr int kDistances = 20;

// What the plain frame draws: the shapes the overlays draw for the scene, in pixels.
struct Plain {
    // Two points per bone, parent end first: 99 bones give 198 points.
    std::vector<ImVec2> quads;
    // Two points per line: 100 pins and 20 distance constraints give 240 points.
    std::vector<ImVec2> lines;
    // One point per circle: two for each pin and four for each distance constraint, 280 in all.
    std::vector<ImVec2> dots;
};

// Maps the view box -1..1 to a 640 by 480 window with y pointing down: (0, 0) lands on (320, 240)
// and (-0.9, 0) on (32, 240). The factors are half the size given to the viewport in scene(), so
// the two must change together.
ImVec2 pixel(double x, double y) {
    return {static_cast<float>(320.0 * (x + 1.0)), static_cast<float>(240.0 * (1.0 - y))};
}

struct Scene {
    QvEntity solver{QvNull};
    QvEntity viewport{QvNull};
    Plain plain;
};

// The chain runs along x inside the view box -1..1, each pin pulling its marker 0.05 up.
Scene& scene() {
    // The lambda runs once, on the first call, so the core starts and the entities are created a
    // single time however often the benchmark function is entered.
    static Scene made = [] {
        Scene s;
        // The 2D layer is tried only once the core has started. On failure the solver is still
        // null, which the benchmark tests before drawing.
        if (QvInit(nullptr, kIdle) != kSuccess || Renderer2D::init(nullptr) != kSuccess)
            return s;
        s.viewport = Quorvel::Scene::create(kViewport, "benchViewport", QvNull);
        const QvEntity camera = Quorvel::Scene::create(kCamera, "benchCamera", QvNull);
        s.solver = Quorvel::Scene::create(kSolver, "benchSolver", QvNull);
        QvGlobals->get<QvViewportComponent>(s.viewport).camera = camera;
        auto& render = QvGlobals->get_or_emplace<QvViewportRenderComponent>(s.viewport);
        render.size = {640, 480};
        render.frustumBounds = {{-1.0, -1.0, -1.0}, {1.0, 1.0, 1.0}};
        QvGlobals->get_or_emplace<QvRestComponent>(s.solver).matrix = Matrix4d{};
        QvGlobals->get<QvSolverDrawableComponent>(s.solver).drawHierarchy = true;
        QvGlobals->ctx().get<QvManipulator>().active = false;
        auto& state = QvGlobals->ctx().get<QvRenderStateComponent>();
        state.windowWidth = 640;
        state.windowHeight = 480;

        QvAnimationSample animation;
        QvSimulationSample simulation;
        std::vector<QvEntity> markers;
        for (int i = 0; i < kMarkers; ++i) {
            // Runs from -0.9 at i = 0 to 0.9 at i = 99, about 5.8 pixels a step, while y repeats
            // every seven markers so that the bones are not all parallel.
            const double x = -0.9 + 1.8 * i / (kMarkers - 1);
            const double y = 0.3 * ((i % 7) / 7.0 - 0.5);
            const QvEntity marker = Quorvel::Scene::create(kMarker, "benchMarker" + std::to_string(i), QvNull);
            Quorvel::Scene::assign(marker, s.solver);
            auto& joint = QvGlobals->get_or_emplace<QvJointComponent>(marker);
            // The marker is appended only at the end of the loop body, so back() is still the
            // previous one here. The first marker has no parent, and the test also keeps back()
            // off an empty vector.
            joint.parent = i > 0 ? markers.back() : QvNull;
            joint.child = marker;
            simulation.transforms[marker].matrix = Matrix4d::translation({x, y, 0.0});
            simulation.rigidStates[marker] = {};
            if (i > 0) {
                // Repeats the x and y formulas for i - 1; they must stay the same as those above
                // or the plain bones drift from the markers.
                const ImVec2 a = pixel(-0.9 + 1.8 * (i - 1) / (kMarkers - 1), 0.3 * (((i - 1) % 7) / 7.0 - 0.5));
                s.plain.quads.push_back(a);
                s.plain.quads.push_back(pixel(x, y));
            }
            const QvEntity pin = Quorvel::Scene::create(kPinConstraint, "benchPin" + std::to_string(i), QvNull);
            Quorvel::Scene::assign(pin, s.solver);
            auto& pinJoint = QvGlobals->get_or_emplace<QvJointComponent>(pin);
            pinJoint.parent = QvNull;
            pinJoint.child = marker;
            QvGlobals->get_or_emplace<QvDrawableComponent>(pin);
            QvGlobals->get_or_emplace<QvDriveDrawableComponent>(pin).drawDrive = true;
            QvDriveComponent drive;
            // 0.05 up is 12 pixels on screen, the length of the plain line added below.
            drive.target = Matrix4d::translation({x, y + 0.05, 0.0});
            animation.drives[pin] = drive;
            s.plain.lines.push_back(pixel(x, y));
            s.plain.lines.push_back(pixel(x, y + 0.05));
            s.plain.dots.push_back(pixel(x, y));
            s.plain.dots.push_back(pixel(x, y + 0.05));
            markers.push_back(marker);
        }
        for (int i = 0; i < kDistances; ++i) {
            const QvEntity distance =
                Quorvel::Scene::create(kDistanceConstraint, "benchDistance" + std::to_string(i), QvNull);
            Quorvel::Scene::assign(distance, s.solver);
            auto& joint = QvGlobals->get_or_emplace<QvJointComponent>(distance);
            joint.parent = markers[static_cast<std::size_t>(i)];
            joint.child = markers[static_cast<std::size_t>(i + 50)];
            QvGlobals->get_or_emplace<QvDrawableComponent>(distance);
            QvDistanceJointComponent settings;
            settings.method = 2;
            settings.maximum = 2.0f;
            animation.distanceJoints[distance] = settings;
            // A thin line and four dots each.
            const auto& a = simulation.transforms[joint.parent].matrix[3];
            // Row 3 of the matrix is the translation given in the marker loop, where both markers
            // got their entry.
            const auto& b = simulation.transforms[joint.child].matrix[3];
            s.plain.lines.push_back(pixel(a[0], a[1]));
            s.plain.lines.push_back(pixel(b[0], b[1]));
            // Each end is listed twice, so four circles cover two positions.
            for (const auto* p : {&a, &b, &a, &b})
                s.plain.dots.push_back(pixel((*p)[0], (*p)[1]));
        }
        animation.state = QvSampleState::kActive;
        simulation.state = QvSampleState::kActive;
        // Packing waits until both loops have filled the samples and their states are set.
        QvGlobals->get<QvAnimationBufferComponent>(s.solver).assign(0, Packing::pack(animation, nullptr),
                                                                    QvSampleState::kActive);
        QvGlobals->get<QvSimulationBufferComponent>(s.solver).assign(0, Packing::pack(simulation, nullptr),
                                                                     QvSampleState::kActive);
        return s;
    }();
    return made;
}

double overlayFrame(const Scene& s) {
    const auto start = std::chrono::steady_clock::now();
    Renderer2D::useContext(Renderer2D::kOverlay);
    Renderer2D::beginDrawable();
    // The one call that plainFrame replaces with its own window and draw-list calls.
    Renderer2D::submitScene(s.solver, s.viewport);
    Renderer2D::renderFrame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double plainFrame(const Scene& s) {
    const auto start = std::chrono::steady_clock::now();
    Renderer2D::useContext(Renderer2D::kOverlay);
    Renderer2D::beginDrawable();
    // ImGui applies these two calls to the next Begin only, so they must come before it. The
    // window covers the full frame, so its clip rectangle cuts off none of the shapes.
    ImGui::SetNextWindowPos({0.0f, 0.0f});
    ImGui::SetNextWindowSize({640.0f, 480.0f});
    ImGui::Begin("plain", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImU32 color = IM_COL32(255, 255, 255, 255);
    // Writing i + 1 < size() rather than i < size() - 1 matters because the size is unsigned and
    // would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < s.plain.quads.size(); i += 2) {
        const ImVec2 a = s.plain.quads[i], b = s.plain.quads[i + 1];
        // The bone tapers from 6 pixels high at the parent to 1.5 at the child. The corners go
        // round the outline, so the edges do not cross.
        list->AddQuadFilled({a.x, a.y - 3.0f}, {b.x, b.y - 0.75f}, {b.x, b.y + 0.75f}, {a.x, a.y + 3.0f}, color);
    }
    for (std::size_t i = 0; i + 1 < s.plain.lines.size(); i += 2)
        list->AddLine(s.plain.lines[i], s.plain.lines[i + 1], color, 1.0f);
    for (const ImVec2& dot : s.plain.dots)
        list->AddCircleFilled(dot, 2.0f, color);
    ImGui::End();
    Renderer2D::renderFrame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OverlayFrameAgainstPlainDrawLists(benchmark::State& state) {
    // Fetched before the timed loop, so building the scene is not measured.
    const Scene& s = scene();
    if (s.solver == QvNull) {
        state.SkipWithError("the core or the 2D layer did not start");
        return;
    }
    double overlays = 0.0;
    double plain = 0.0;
    for (auto _ : state) {
        // Alternating the two frames spreads slow changes in machine speed over both sums.
        overlays += overlayFrame(s);
        plain += plainFrame(s);
    }
    const double n = static_cast<double>(state.iterations());
    // The sums are in seconds and already divided by the iterations here: 0.5 s over 1,000
    // iterations shows as 500.
    state.counters["overlay_us"] = benchmark::Counter(1e6 * overlays / n);
    state.counters["plain_us"] = benchmark::Counter(1e6 * plain / n);
    state.counters["ratio"] = benchmark::Counter(plain > 0.0 ? overlays / plain : 0.0);
}
// The time the library itself reports covers both frames together; the separate costs are in the
// counters.
BENCHMARK(BM_OverlayFrameAgainstPlainDrawLists)->Unit(benchmark::kMicrosecond);

} // namespace
