// A 640 x 480 frame of the example character (examples/example_character.h: its sixteen bodies drawn as shaded
// primitives, a cylinder with two end spheres per capsule and a box per box, standing on a floor) through the GPU
// backend, headless: with hard ray-traced shadows against the same frame without shadows ("hard_ratio", the target
// is at most 4), and, for information, with soft shadows at the default budget of 5 million rays ("soft_ratio").
// The three frames run in turn in every iteration, each prepared, recorded, submitted and waited for. Runs on
// whichever Vulkan driver the loader picks; set VK_ICD_FILENAMES to choose one.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/item_bounds.h"
#include "render/render_backend.h"
#include "render/viewport_fn.h"
#include "render/webgpu/webgpu_helpers.h"
#include "scene/host/option_cache.h"

#include "../examples/example_character.h"

#include <quorvel/core.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using Math::Matrix4d;

constexpr int kWidth = 640, kHeight = 480;

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool startCore() {
    static const bool started = QvInit(nullptr, kIdle) == kSuccess;
    return started;
}

struct CharacterView {
    QvEntity camera = QvNull;
    QvEntity viewport = QvNull;

    CharacterView() {
        camera = QvGlobals->create();
        auto& c = QvGlobals->emplace<QvCameraComponent>(camera);
        c.fov = 0.8;
        c.near = 1;
        c.far = 2000;
        c.distance = 400;
        c.transform = Matrix4d::translation({0, 110, 400});
        c.viewMatrix = c.transform.inverted();
        viewport = QvGlobals->create();
        QvGlobals->emplace<QvRenderItemLists>(viewport);
        auto& view = QvGlobals->emplace<QvViewportComponent>(viewport);
        view.camera = camera;
        view.size = {kWidth, kHeight};
        view.drawShaded = true;
        view.lightColor = {1, 1, 1, 1};
        view.lightDirection = {0.4f, -1.0f, -0.3f};
        view.lightAmbientStrength = 0.25;
        view.lightDiffuseStrength = 1.0;
        view.lightSize = 6;
        view.maxRayCountMillions = 5.0;
        view.tonemap = 3;
        QvGlobals->emplace<QvViewportRenderComponent>(viewport);
        QvViewportFn{viewport}.computeProjectionMatrix();
        addCharacter();
    }

    ~CharacterView() {
        QvGlobals->destroy(viewport);
        QvGlobals->destroy(camera);
    }

    void add(RenderItem::PrimitiveType type, const Matrix4d& transform, QvColor colour) {
        RenderItem item;
        item.meshIndex = Backend::getPrimitiveMeshIndex(type);
        item.isLine = 0;
        item.primitiveType = type;
        item.transform = transform;
        item.color = colour;
        Render::worldBounds(*Backend::getMeshByIndex(item.meshIndex), transform, item.bounds);
        QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside].push_back(item);
    }

    // A capsule of `radius` from a to b along one axis: a cylinder between two spheres.
    void capsule(const Math::Vector3d& a, const Math::Vector3d& b, double radius, QvColor colour) {
        const Math::Vector3d mid = (a + b) * 0.5;
        const double half = (b - a).length() * 0.5;
        const bool across = std::abs(b[0] - a[0]) > std::abs(b[1] - a[1]);
        const Matrix4d turn = across ? Matrix4d::rotationZ(Math::Rad<double>{M_PI / 2}) : Matrix4d{};
        add(RenderItem::kCylinderShaded, Matrix4d::translation(mid) * turn * Matrix4d::scaling({radius, half, radius}),
            colour);
        for (const Math::Vector3d& end : {a, b})
            add(RenderItem::kSphereShaded, Matrix4d::translation(end) * Matrix4d::scaling({radius, radius, radius}),
                colour);
    }

    void addCharacter() {
        const QvColor skin{0.8f, 0.6f, 0.5f, 1.0f};
        add(RenderItem::kBoxShaded, Matrix4d::translation({0, -1, 0}) * Matrix4d::scaling({300, 1, 300}),
            {0.5f, 0.5f, 0.5f, 1.0f});
        for (const ExampleCharacter::Body& body : ExampleCharacter::characterBodies()) {
            const Math::Vector3d joint{body.x, body.y + ExampleCharacter::kDropHeight, 0};
            if (body.box[0] > 0) {
                const double forward = body.box[2] > 20 ? body.box[2] * 0.1 : 0.0;
                add(RenderItem::kBoxShaded,
                    Matrix4d::translation(joint + Math::Vector3d{0, -body.box[1] * 0.5, forward}) *
                        Matrix4d::scaling({body.box[0] * 0.5, body.box[1] * 0.5, body.box[2] * 0.5}),
                    skin);
            } else if (body.bone != 0) {
                capsule(joint, joint + Math::Vector3d{0, body.bone, 0}, body.radius, skin);
            } else {
                capsule(joint - Math::Vector3d{body.across * 0.5, 0, 0},
                        joint + Math::Vector3d{body.across * 0.5, 0, 0}, body.radius, skin);
            }
        }
    }

    // One frame with shadows off, hard or soft, waited for; its wall time.
    double frame(bool shadows, std::int32_t shadowMode) {
        QvGlobals->get<QvViewportComponent>(viewport).drawShadows = shadows;
        QvGlobals->ctx().get<QvOptionCache>().shadowMode = shadowMode;
        const double start = wallSeconds();
        const QvStatus drawn = Backend::renderFrame(viewport);
        WebGPU::waitForDeviceWork();
        const double took = wallSeconds() - start;
        return drawn == kSuccess ? took : -1.0;
    }
};

void CharacterFrameShadows(benchmark::State& state) {
    if (!startCore() || Backend::init(nullptr) != kSuccess) {
        state.SkipWithError("the GPU backend did not start");
        return;
    }
    {
        CharacterView scene;
        double none = 0.0, hard = 0.0, soft = 0.0;
        for (auto _ : state) {
            const double times[3] = {scene.frame(false, 1), scene.frame(true, 1), scene.frame(true, 2)};
            if (times[0] < 0 || times[1] < 0 || times[2] < 0) {
                state.SkipWithError("a frame was not drawn");
                break;
            }
            none += times[0];
            hard += times[1];
            soft += times[2];
        }
        QvGlobals->ctx().get<QvOptionCache>().shadowMode = QvOptionCache{}.shadowMode;
        const double iterations = double(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["hard_ratio"] = none > 0 ? hard / none : 0.0;
        state.counters["soft_ratio"] = none > 0 ? soft / none : 0.0;
        state.counters["none_ms"] = 1e3 * none / iterations;
        state.counters["hard_ms"] = 1e3 * hard / iterations;
        state.counters["soft_ms"] = 1e3 * soft / iterations;
    }
    Backend::destroy();
}
BENCHMARK(CharacterFrameShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
