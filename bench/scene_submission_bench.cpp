// submitScene of a 100-marker solver with the gate of every row on, into a shaded and an unshaded viewport (rows 11
// to 15 draw only with shading, 16 and 17 only without), against appending the same items and lines to plain
// vectors: what submitScene adds to the storing of what it draws is the reading of the scene, the colour rules and
// the keyed draw lists. It should take at most three times as long. Ten chains of ten jointed markers, each chain
// with a pin on its root, a centre-of-mass record, a selected marker with two contacts and a trail of seven buffered
// frames, with ghosts three frames back and forward; in build mode with the manipulator's limits on. Compare the
// rates within one run.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/render_records.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/renderer_fn.h"
#include "render/scene_frame.h"
#include "samples/packing.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"

#include <quorvel/body_records.h>
#include <quorvel/core.h>

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;

constexpr int kChains = 10;
constexpr int kChainLength = 10;
constexpr std::uint64_t kFrames = 7;

void startCore() {
    static const bool started = [] {
        QvInit(nullptr, kIdle);
        QvSetLoggingLevel(QvLoggingLevel::kError);
        return true;
    }();
    (void)started;
}

struct Scene100 {
    Scene100() {
        startCore();
        auto& meshes = QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        for (int i = 1; i < RenderItem::kPrimitiveTypeCount; ++i)
            meshes.primitiveSlots[static_cast<std::size_t>(i)] = i;
        meshes.localBounds.assign(400, {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f});

        const QvEntity camera = Scene::create(kCamera, "benchCamera", QvNull);
        auto& lens = QvGlobals->get<QvCameraComponent>(camera);
        lens.far = 1000.0;
        lens.distance = 50.0;
        lens.transform = Matrix4d::translation({0.0, 0.0, 50.0});
        for (const bool shaded : {true, false}) {
            const QvEntity viewport = Scene::create(kViewport, "benchViewport", QvNull);
            auto& view = QvGlobals->get<QvViewportComponent>(viewport);
            view.camera = camera;
            view.drawShaded = shaded;
            view.drawAnimationOutline = view.drawAnimationShaded = view.drawHCoM = view.drawHCoMTrail = true;
            view.drawHCoMAngularMomentum = view.drawShadows = true;
            viewports.push_back(viewport);
        }

        solver = Scene::create(kSolver, "benchSolver", QvNull);
        auto& drawing = QvGlobals->get<QvSolverDrawableComponent>(solver);
        drawing.drawShapes = drawing.drawConstraints = drawing.drawTrajectories = drawing.drawGhosts = true;
        drawing.drawComs = drawing.drawContacts = drawing.drawInertia = true;
        drawing.drawLimits = 2;
        drawing.drawGhostsPast = drawing.drawGhostsFuture = 3;
        drawing.drawGhostsIncrement = 1;
        QvGlobals->get<QvSolverComponent>(solver).floorEnabled = true;
        auto& options = QvGlobals->ctx().get<QvOptionCache>();
        options.drawMarkers = options.drawConstraints = options.drawTrajectories = true;
        options.drawLimits = 1;
        Scene::setMode(kBuildMode);
        QvGlobals->ctx().get<QvManipulator>().drawLimits = true;

        QvAnimationSample animation;
        QvSimulationSample simulation;
        QvOutputSample output;
        for (int c = 0; c < kChains; ++c) {
            QvEntity parent = QvNull;
            for (int i = 0; i < kChainLength; ++i) {
                const QvEntity marker = Scene::create(kMarker, "benchMarker", QvNull);
                Scene::assign(marker, solver);
                const auto n = static_cast<std::int32_t>(markers.size());
                QvGlobals->emplace_or_replace<SolidMeshIndexComponent>(marker,
                                                                       SolidMeshIndexComponent{100 + n, 200 + n, 300});
                QvGlobals->emplace_or_replace<LimitMeshIndexComponent>(marker, LimitMeshIndexComponent{10, 11, 12});
                QvGlobals->get<QvMeshChangedComponent>(marker).value = false;
                auto& joint = QvGlobals->get<QvJointComponent>(marker);
                joint.parent = parent;
                joint.child = marker;
                auto& limit = QvGlobals->get<QvLimitComponent>(marker);
                limit.enabled = true;
                limit.twist = limit.swing1 = 0.5f;
                const Matrix4d at = Matrix4d::translation({10.0 * c, 10.0 * i, 0.0});
                for (auto* table : {&animation.transforms, &simulation.transforms, &output.transforms})
                    (*table)[marker].matrix = at;
                if (i == kChainLength / 2) {
                    QvGlobals->get<QvDrawableComponent>(marker).selected = true;
                    QvContactPointInfo contact;
                    contact.flags = 1;
                    contact.impulse = {100.0, 0.0, 0.0};
                    simulation.contacts[marker] = {contact, contact};
                }
                if (i == 0) {
                    const QvEntity pin = Scene::create(kPinConstraint, "benchPin", QvNull);
                    Scene::assign(pin, solver);
                    QvGlobals->get<QvJointComponent>(pin).child = marker;
                    animation.drives[pin].target = at;
                    auto& com = simulation.coms[marker];
                    com.com = {10.0 * c, 40.0, 0.0};
                    com.mass = 10.0;
                    com.angularMomentum = {0.0, 2e6, 0.0};
                    com.angularSpeed = 2.0;
                }
                markers.push_back(marker);
                parent = marker;
            }
        }
        const auto store = [this]<class Buffer>(typename Buffer::SampleType sample) {
            auto& buffer = QvGlobals->get<Buffer>(solver);
            sample.state = QvSampleState::kActive;
            // Each frame a payload of its own, as a recorded simulation has.
            for (std::uint64_t f = 0; f < kFrames; ++f) {
                for (auto& [entity, record] : sample.transforms)
                    record.matrix[3][2] = double(f);
                buffer.assign(f, Packing::pack(sample, nullptr), QvSampleState::kActive);
            }
            buffer.currentIndex = buffer.touchIndex = kFrames / 2;
        };
        store.operator()<QvAnimationBufferComponent>(animation);
        store.operator()<QvSimulationBufferComponent>(simulation);
        store.operator()<QvOutputBufferComponent>(output);
        // The first submission rebuilds the meshes the solver asks for; the measured ones do not.
        submit();
    }

    // Out of line, as appendFrame is, so that a profiler can count one frame of each alone (callgrind
    // --toggle-collect). One frame of both viewports, as the render driver submits them.
    [[gnu::noinline]] void submit() const {
        const Render::SceneFrame frame;
        for (const QvEntity viewport : viewports) {
            const QvRendererFn renderer{viewport};
            renderer.clear();
            renderer.submitScene(solver);
        }
    }

    QvEntity solver{QvNull};
    std::vector<QvEntity> viewports;
    std::vector<QvEntity> markers;
};

const Scene100& scene() {
    static const Scene100 made;
    return made;
}

std::size_t drawnPerFrame() {
    std::size_t n = 0;
    for (const QvEntity viewport : scene().viewports) {
        for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(viewport))
            for (const auto& [layer, list] : layers)
                n += list.size();
        for (const auto& [layer, list] : QvGlobals->get<QvRenderLineLists>(viewport))
            n += list.size();
    }
    return n;
}

void BM_SubmitScene(benchmark::State& state) {
    const Scene100& s = scene();
    for (auto _ : state)
        s.submit();
    state.counters["drawn"] = static_cast<double>(drawnPerFrame());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawnPerFrame()));
}
BENCHMARK(BM_SubmitScene);

// What both viewports' lists hold after a submission, with the plain vector each goes to.
struct Finished {
    std::vector<std::pair<std::size_t, RenderItem>> items;
    std::vector<std::pair<std::size_t, Line>> lines;
};

// One plain vector per technique and layer, which keeps its storage from frame to frame as the lists do.
struct Plain {
    std::array<std::vector<RenderItem>, 7 * 3> items;
    std::array<std::vector<Line>, 3> lines;
};

[[gnu::noinline]] void appendFrame(const Finished& finished, Plain& plain) {
    for (auto& list : plain.items)
        list.clear();
    for (auto& list : plain.lines)
        list.clear();
    for (const auto& [key, item] : finished.items)
        plain.items[key].push_back(item);
    for (const auto& [key, line] : finished.lines)
        plain.lines[key].push_back(line);
}

// The same items and lines appended to plain vectors.
void BM_PlainVectorAppend(benchmark::State& state) {
    const Scene100& s = scene();
    s.submit();
    Finished finished;
    for (const QvEntity viewport : s.viewports) {
        for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(viewport))
            for (const auto& [layer, list] : layers)
                for (const RenderItem& item : list)
                    finished.items.emplace_back(
                        std::countr_zero(static_cast<unsigned>(technique)) * 3 + static_cast<std::size_t>(layer), item);
        for (const auto& [layer, list] : QvGlobals->get<QvRenderLineLists>(viewport))
            for (const Line& line : list)
                finished.lines.emplace_back(static_cast<std::size_t>(layer), line);
    }
    Plain plain;
    for (auto _ : state) {
        appendFrame(finished, plain);
        benchmark::DoNotOptimize(plain.items.data());
        benchmark::DoNotOptimize(plain.lines.data());
    }
    state.counters["drawn"] = static_cast<double>(finished.items.size() + finished.lines.size());
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(finished.items.size() + finished.lines.size()));
}
BENCHMARK(BM_PlainVectorAppend);

} // namespace
