/*
 * Drives a window's frame through the 2D and 3D layers and decides whether a viewport has to be
 * drawn again. renderWindow opens the frame, submits the scenes to the viewports, renders them and
 * presents the UI; once renderBegin has succeeded it leaves through finishWindow. With on-demand
 * drawing, signatureOf condenses what a viewport would draw into a hash and counters, and a match
 * with the signature stored after its last draw keeps the old picture. Flags, counters and
 * signatures live in the record behind state(). flushDeferred belongs between frames, where it
 * sends the post-render event that renderEnd left waiting.
 */
#include "render/renderer5d.h"

#include "foundation/context_records.h"
#include "foundation/graph/graph_context.h"
#include "foundation/graph/graph_events.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "records/camera.h"
#include "records/change_flags.h"
#include "records/core_event_records.h"
#include "records/debug_drawable.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/render_backend.h"
#include "render/renderer3d.h"
#include "render/renderer_fn.h"
#include "render/scene_frame.h"
#include "render/viewport_fn.h"
#include "render/webgpu/capture.h"
#include "render/window_fn.h"
#include "scene/components/name.h"
#include "scene/context.h"
#include "scene/current_scene.h"
#include "scene/entity_state.h"
#include "scene/host/option_cache.h"
#include "scene/listing.h"
#include "scene/modes.h"
#include "scene/text_forms.h"
#include "ui/layout/yoga_node.h"
#include "ui/manipulator/manipulator_requests.h"
#include "ui/manipulator/manipulator_system.h"
#include "ui/renderer2d.h"
#include "ui/scene_overlays_2d.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <quorvel/convex_mesh.h>
#include <quorvel/sample_records.h>

#include <string>
#include <type_traits>
#include <vector>

namespace Quorvel::Renderer5D {

namespace {

using Signature = QvRenderDriverState::Signature;

// 64-bit FNV-1a, fed byte by byte; values go in as their little-endian bytes.
class Fnv {
public:
    static constexpr std::uint64_t kBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;

    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= kPrime;
        }
    }

    // Enums and bools are brought to a plain number first, and the width of the type counts: a 1
    // held in 16 bits feeds two bytes, in 64 bits eight. Callers cast where the width has to be
    // fixed.
    template <class T> void value(T v) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        if constexpr (std::is_enum_v<T>) {
            value(static_cast<std::underlying_type_t<T>>(v));
        } else if constexpr (std::is_same_v<T, bool>) {
            value(static_cast<std::uint8_t>(v ? 1 : 0));
        } else if constexpr (std::is_floating_point_v<T>) {
            // -0 and +0 draw the same; hashing them alike keeps an unchanged frame unchanged.
            if (v == T(0))
                v = T(0);
            bytes(&v, sizeof v);
        } else {
            bytes(&v, sizeof v);
        }
    }

    template <std::size_t N, class T> void matrix(const Math::Matrix<N, T>& m) {
        for (std::size_t i = 0; i < N * N; ++i)
            value(m.data()[i]);
    }

    void color(const QvColor& c) {
        value(c.r);
        value(c.g);
        value(c.b);
        value(c.a);
    }

    std::uint64_t get() const { return hash_; }

private:
    std::uint64_t hash_{kBasis};
};

// Fields are fed one at a time because the raw bytes of the struct would take in any padding,
// whose content is arbitrary. A new field that affects how an item is drawn has to be added here:
// left out, it could change while the signature stays equal, and on-demand drawing would keep the
// old picture.
std::uint64_t itemHash(const RenderItem& item) {
    Fnv h;
    h.value(item.meshIndex);
    h.value(item.isLine);
    h.value(item.primitiveType);
    h.value(item.lit);
    h.matrix(item.normalMatrix);
    h.matrix(item.transform);
    h.matrix(item.previousTransform);
    h.value(item.thickness);
    h.color(item.color);
    h.value(item.outlineGroup);
    h.value(item.ghostGroup);
    h.value(item.matte);
    h.value(item.occlude);
    h.value(item.flat);
    h.value(item.castShadow);
    h.value(item.receiveShadow);
    h.value(item.depthOffset);
    h.value(item.entity);
    for (float b : item.bounds)
        h.value(b);
    h.value(item.layer);
    return h.get();
}

std::uint64_t lineHash(const Line& line) {
    Fnv h;
    for (const auto& p : line.points)
        for (int i = 0; i < 3; ++i)
            h.value(p[i]);
    for (float w : line.widths)
        h.value(w);
    h.color(line.color);
    h.value(line.thickness);
    // Points and widths run together with no mark between them, so the counts tell apart lines
    // that split the same values differently: one point with three widths and two points with no
    // widths both feed six values.
    h.value(static_cast<std::uint64_t>(line.points.size()));
    h.value(static_cast<std::uint64_t>(line.widths.size()));
    return h.get();
}

// A missing component feeds nothing. The camera is hashed by identity and by content, so switching
// to another camera and moving the same one both change the result. A new setting that affects the
// drawn frame belongs in this list, as a new item field belongs in itemHash.
void hashViewport(Fnv& h, QvEntity viewport) {
    if (const auto* render = QvGlobals->try_get<QvViewportRenderComponent>(viewport)) {
        h.matrix(render->projection);
        h.value(render->size[0]);
        h.value(render->size[1]);
        h.value(render->position[0]);
        h.value(render->position[1]);
        h.value(render->depthOffset);
    }
    // The lighting and image settings the frame record takes from the viewport.
    if (const auto* v = QvGlobals->try_get<QvViewportComponent>(viewport)) {
        h.value(v->camera);
        h.value(v->lightingModel);
        h.value(v->lightSize);
        h.value(v->maxRayCountMillions);
        h.value(v->denoiseImage);
        h.value(v->denoiseIterations);
        h.value(v->pbrRoughness);
        h.value(v->pbrMetallic);
        h.value(v->lightAmbientStrength);
        h.value(v->lightSpecularStrength);
        h.value(v->lightDiffuseStrength);
        h.value(v->exposure);
        for (int i = 0; i < 3; ++i)
            h.value(v->lightDirection[i]);
        h.color(v->lightColor);
        h.value(v->tonemap);
        h.value(v->environment);
        h.color(v->backgroundColor);
        h.color(v->backgroundSky);
        h.color(v->backgroundHorizon);
        h.color(v->backgroundGround);
        h.value(v->gridSubdivisions);
        h.value(v->gridChecker);
        h.value(v->drawShadows);
        h.value(v->drawSSAO);
        h.value(v->drawShaded);
        h.value(v->smoothShading);
        h.value(v->lightFollowsCamera);
        const QvEntity camera = v->camera;
        if (QvGlobals->valid(camera)) {
            if (const auto* c = QvGlobals->try_get<QvCameraComponent>(camera)) {
                h.value(c->fov);
                h.value(c->near);
                h.value(c->far);
                h.value(c->distance);
                h.value(c->aspectRatio);
                h.value(c->overscan);
                for (int i = 0; i < 3; ++i)
                    h.value(c->position[i]);
                h.value(c->pitch);
                h.value(c->yaw);
                h.value(c->roll);
                h.matrix(c->transform);
                h.matrix(c->viewMatrix);
                h.value(c->orthographic);
                h.value(c->zoom);
            }
        }
    }
}

// Builds the value renderWindow compares: a hash of the submitted lists and viewport settings, the
// sum of the change counters, and the scene render count handed in. The counters also catch
// changes that do not show in the lists, at the price of a redraw when a change does not concern
// this viewport.
Signature signatureOf(QvEntity viewport, std::uint64_t sceneRenderCount) {
    std::uint64_t sum = 0;
    if (const auto* items = QvGlobals->try_get<QvRenderItemLists>(viewport)) {
        for (const auto& [technique, layers] : *items) {
            for (const auto& [layer, list] : layers) {
                // A list kept empty for the next frame draws what a missing one draws.
                if (list.empty())
                    continue;
                Fnv h;
                h.value(static_cast<std::uint16_t>(technique));
                h.value(static_cast<std::uint32_t>(layer));
                for (const RenderItem& item : list)
                    h.value(itemHash(item));
                // Adding the list hashes makes the order in which the maps are walked irrelevant,
                // while the order of items inside a list still counts. Technique and layer go into
                // each hash, so moving an item to another layer changes the sum.
                sum += h.get();
            }
        }
    }
    if (const auto* lines = QvGlobals->try_get<QvRenderLineLists>(viewport)) {
        for (const auto& [layer, list] : *lines) {
            if (list.empty())
                continue;
            Fnv h;
            h.value(static_cast<std::uint32_t>(layer));
            for (const Line& line : list)
                h.value(lineHash(line));
            sum += h.get();
        }
    }
    Fnv content;
    content.value(sum);
    hashViewport(content, viewport);

    // One number is enough since only equality is tested: sceneChanges of 5 with UI counters of 2
    // and 1 gives 8, and one more change of either kind gives 9.
    std::uint64_t changes = state().sceneChanges;
    if (const auto* ui = QvGlobals->ctx().find<QvUiInvalidation>())
        for (std::uint32_t counter : ui->counters)
            changes += counter;
    return Signature{content.get(), changes, sceneRenderCount};
}

void onSceneChanged(QvDirtyEvent&) {
    ++state().sceneChanges;
}

void onTopologyChanged(QvTopologyChangedEvent&) {
    ++state().sceneChanges;
}

void onOptionSet(QvOptionSetEvent) {
    ++state().sceneChanges;
}

Ecs::Dispatcher* events() {
    return QvGlobals->ctx().find<Ecs::Dispatcher>();
}

void connectSceneChanges() {
    if (Ecs::Dispatcher* dispatcher = events()) {
        dispatcher->sink<QvDirtyEvent>().connect<&onSceneChanged>();
        dispatcher->sink<QvTopologyChangedEvent>().connect<&onTopologyChanged>();
        dispatcher->sink<QvOptionSetEvent>().connect<&onOptionSet>();
    }
}

void disconnectSceneChanges() {
    if (Ecs::Dispatcher* dispatcher = events()) {
        dispatcher->sink<QvDirtyEvent>().disconnect<&onSceneChanged>();
        dispatcher->sink<QvTopologyChangedEvent>().disconnect<&onTopologyChanged>();
        dispatcher->sink<QvOptionSetEvent>().disconnect<&onOptionSet>();
    }
}

void runScript(const char* expression) {
    const auto* hooks = QvGlobals->ctx().find<QvRenderScriptHooks>();
    if (hooks != nullptr && hooks->exec != nullptr)
        hooks->exec(expression);
}

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kRenderer);
}

// Called when the signature claimed that nothing had changed, with two pictures of equal size. A
// difference therefore means a change that reached the picture without reaching the signature.
void compareImages(const QvRenderDriverState::Image& before, const QvImageCapture& now) {
    const Damage damage = damageBetween(before.pixels, now.bytes, now.width, now.height);
    if (damage.count > 0)
        spdlog::warn("Viewport damage: the scene changed without telling the renderer, {} pixels differ by up to {}, "
                     "within ({}, {}) to ({}, {}) of {}x{}",
                     damage.count, damage.largest, damage.minX, damage.minY, damage.maxX, damage.maxY, now.width,
                     now.height);
}

// The window's frame is over whatever happened inside it. A GUI frame that was not drawn is still closed:
// left open, it would keep every later window from beginning one.
QvStatus finishWindow(QvStatus result) {
    // The result passed in is handed back whatever renderEnd returns, so the caller learns how the
    // drawing went. The discard comes first because renderEnd closes the 2D layer's drawing.
    if (result != kSuccess)
        Renderer2D::discardFrame();
    renderEnd();
    state().currentWindow = QvNull;
    Renderer2D::useContext(Renderer2D::kUI);
    return result;
}

} // namespace

QvRenderDriverState& state() {
    return QvGlobals->ctx().emplace<QvRenderDriverState>();
}

// Takes the largest of the red, green and blue differences at each pixel; alpha is ignored. A
// buffer shorter than width x height x 4 bytes gives a count of 0, the same as equal pictures.
// With a count of 0 the box holds no pixel and must not be read.
Damage damageBetween(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int width,
                     int height) {
    Damage damage;
    damage.minX = width;
    damage.minY = height;
    const std::size_t size = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4;
    if (before.size() < size || after.size() < size)
        return damage;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            int difference = 0;
            for (std::size_t c = 0; c < 3; ++c)
                difference = std::max(difference, std::abs(int(before[at + c]) - int(after[at + c])));
            // A difference of 8 is let through and 9 is counted, so slight variation between two
            // draws of the same scene raises no warning.
            if (difference <= 8)
                continue;
            ++damage.count;
            damage.largest = std::max(damage.largest, difference);
            damage.minX = std::min(damage.minX, x);
            damage.minY = std::min(damage.minY, y);
            damage.maxX = std::max(damage.maxX, x);
            damage.maxY = std::max(damage.maxY, y);
        }
    }
    return damage;
}

// A second start is refused while either layer is up or a 3D start was attempted. After a failed
// 2D start init can be called again; after a failed 3D start destroy has to come first, since the
// 2D layer is running and renderer3DStarted is set.
QvStatus init(void* hostHandle) {
    QvRenderDriverState& driver = state();
    Logging::get(QvLoggingName::kRenderer);
    if (driver.renderer2D == kSuccess || driver.renderer3D == kSuccess || driver.renderer3DStarted)
        return kFailure;
    driver.renderer2D = Renderer2D::init(hostHandle);
    if (driver.renderer2D != kSuccess) {
        spdlog::warn("Renderer2D::init() failed: {}", fmt::streamed(driver.renderer2D));
        return kFailure;
    }
    driver.renderer3DStarted = true;
    driver.renderer3D = Renderer3D::init(hostHandle);
    if (driver.renderer3D != kSuccess) {
        spdlog::warn("Renderer3D::init() failed: {}", fmt::streamed(driver.renderer3D));
        return kFailure;
    }
    // Connected last, once both layers run, which is why destroy disconnects only when the 3D
    // status is kSuccess.
    connectSceneChanges();
    return kSuccess;
}

QvStatus destroy() {
    QvRenderDriverState& driver = state();
    if (driver.renderer3D == kSuccess)
        disconnectSceneChanges();
    driver.rendered.clear();
    if (driver.renderer2D == kSuccess)
        Renderer2D::destroy();
    // A 3D start that failed half-way still connected handlers and may hold device objects.
    if (driver.renderer3D == kSuccess || driver.renderer3DStarted)
        Renderer3D::destroy();
    driver.renderer2D = kFailure;
    driver.renderer3D = kFailure;
    driver.renderer3DStarted = false;
    if (driver.testEntity != QvNull && QvGlobals->valid(driver.testEntity)) {
        QvGlobals->destroy(driver.testEntity);
    }
    driver.testEntity = QvNull;
    driver.currentWindow = QvNull;
    return kSuccess;
}

// Manipulator requests made outside a script wait here for the start of the next frame step, so the change
// lands between frames and never in the middle of a draw.
QvStatus flushDeferred() {
    auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    // The state is read on both sides of the delivery, so queued requests count by their net
    // effect: entering and leaving within one delivery calls neither onEntered nor onExited.
    const bool wasActive = manipulator != nullptr && manipulator->active;
    GraphContext::deliverQueued<QvManipulatorActiveEvent>();
    const bool isActive = manipulator != nullptr && manipulator->active;
    if (isActive && !wasActive)
        ManipulatorSystem::onEntered();
    else if (!isActive && wasActive)
        ManipulatorSystem::onExited();
    QvRenderDriverState& driver = state();
    if (driver.postRenderDeferred) {
        // The flag drops before the event goes out, so a frame that ends inside a handler can
        // raise it again for the next step.
        driver.postRenderDeferred = false;
        GraphContext::trigger(QvPostRenderEvent{});
    }
    return kSuccess;
}

QvStatus renderBegin() {
    GraphContext::trigger(QvPreRenderEvent{});
    Scene::setContextState(kRendering);
    if (Renderer3D::beginDrawable() != kSuccess || Renderer2D::beginDrawable() != kSuccess) {
        // Nothing of the frame was begun that an end would have to close.
        Scene::unsetContextState(kRendering);
        return kFailure;
    }
    return kSuccess;
}

QvStatus renderEnd() {
    if (Renderer3D::endDrawable() != kSuccess)
        return kFailure;
    if (Renderer2D::endDrawable() != kSuccess)
        return kFailure;
    if (auto* time = QvGlobals->ctx().find<QvApplicationStateComponent>()) {
        // Adds the time since the last frame that ended: with lastRenderTime at 2 and currentTime
        // at 5, 3 is added and the next frame counts from 5.
        time->renderAccumulatedTime += time->currentTime - time->lastRenderTime;
        time->lastRenderTime = time->currentTime;
    }
    // The post-render event is not sent here but left for flushDeferred, so its handlers run after
    // the window is finished and not while it is being closed.
    state().postRenderDeferred = true;
    Scene::unsetContextState(kRendering);
    return kSuccess;
}

// finishWindow clears currentWindow again, while lastWindow goes on naming the window after its
// frame. An invalid window leaves both as they were.
QvStatus beginWindow(QvEntity window) {
    const QvWindowFn fn{window};
    if (!fn.isValid())
        return kFailure;
    QvRenderDriverState& driver = state();
    driver.currentWindow = window;
    driver.lastWindow = window;
    if (auto* render = QvGlobals->ctx().find<QvRenderStateComponent>()) {
        const Math::Vector2i size = fn.getSize();
        render->windowWidth = size[0];
        render->windowHeight = size[1];
    }
    return kSuccess;
}

bool endWindow(QvEntity window) {
    QvRenderDriverState& driver = state();
    const QvEntity previous = driver.currentWindow;
    driver.currentWindow = QvNull;
    return previous != window;
}

QvStatus renderWindow(QvEntity window) {
    if (!QvGlobals->valid(window) || !QvGlobals->all_of<QvWindowComponent>(window))
        return kFailure;
    if (beginWindow(window) != kSuccess)
        return kFailure;
    QvRenderDriverState& driver = state();
    const QvWindowFn windowFn{window};

    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    const bool active = manipulator != nullptr && manipulator->active;
    const QvMode mode = Scene::getMode();
    bool hooks = false;
    Renderer2D::Context context = Renderer2D::kUI;
    // While the manipulator is active, the window that owns the UI runs the script hooks and uses
    // the UI context, and other windows draw as overlays. Otherwise the mode decides: playback
    // uses the overlay context and runs no hooks.
    if (active) {
        hooks = windowFn.ownsUi();
        context = windowFn.ownsUi() ? Renderer2D::kUI : Renderer2D::kOverlay;
    } else {
        hooks = mode != kPlaybackMode;
        context = mode == kPlaybackMode ? Renderer2D::kOverlay : Renderer2D::kUI;
    }
    Renderer2D::useContext(context);

    // An active manipulator narrows the frame to the current scene, whatever its visibility. The
    // list is made before the update() hook runs, so a solver which that script shows joins from
    // the next frame.
    std::vector<QvEntity> scenes;
    if (active) {
        scenes.push_back(Scene::getCurrentScene());
    } else {
        for (QvEntity solver : Scene::ls(kSolver, false)) {
            const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(solver);
            if (drawable != nullptr && drawable->visible && Scene::isEnabled(solver))
                scenes.push_back(solver);
        }
    }

    std::string reason;
    bool failed = false;
    const auto fail = [&](std::string why) {
        if (reason.empty())
            reason = std::move(why);
        failed = true;
    };

    if (renderBegin() != kSuccess) {
        // Nothing was begun: the window is not left current and the failure is the host's to see.
        driver.currentWindow = QvNull;
        Renderer2D::useContext(Renderer2D::kUI);
        return kFailure;
    }
    // Runs before the viewports are listed, so those the script shows or hides already count for
    // this frame.
    if (hooks)
        runScript("update()");

    const std::vector<QvEntity> viewports = windowFn.visibleViewports();
    if (viewports.empty())
        return finishWindow(kFailure);

    const Math::Vector2i windowSize = windowFn.getSize();
    {
        // The viewports draw the same solvers: each solver's preparation is made once for all of them.
        const Render::SceneFrame frame;
        for (QvEntity viewport : viewports) {
            const QvViewportFn viewportFn{viewport};
            Math::Vector2i position{0, 0};
            Math::Vector2i size = windowSize;
            // A viewport with a visible layout node takes its rectangle, cut to whole pixels, so
            // 12.7 becomes 12; without one it fills the window. Position and size are both set
            // before the projection matrix is computed.
            if (Yoga::Node* node = viewportFn.getLayoutNode(); node != nullptr && node->isVisible()) {
                const ImVec2 topLeft = node->getTopLeft();
                const ImVec2 extent = node->getSize();
                position = {int(topLeft.x), int(topLeft.y)};
                size = {int(extent.x), int(extent.y)};
            }
            viewportFn.setPosition(position);
            viewportFn.setSize(size);
            viewportFn.computeProjectionMatrix();

            const auto* view = QvGlobals->try_get<QvViewportComponent>(viewport);
            const auto* render = QvGlobals->try_get<QvViewportRenderComponent>(viewport);
            const bool cameraAlive = view != nullptr && QvGlobals->valid(view->camera);
            const int width = render != nullptr ? render->size[0] : 0;
            const int height = render != nullptr ? render->size[1] : 0;
            // One viewport that cannot be drawn costs the window its frame: the others are still
            // prepared, but with failed set none is rendered and the UI is not presented.
            if (!cameraAlive || width <= 0 || height <= 0) {
                fail(fmt::format("viewport {} not renderable (camera valid: {}, size {}x{})",
                                 static_cast<std::uint32_t>(viewport), cameraAlive, width, height));
                continue;
            }

            const QvRendererFn renderer{viewport};
            renderer.clear();
            for (QvEntity scene : scenes) {
                if (renderer.submitScene(scene) != kSuccess) {
                    fail(fmt::format("3D submit of scene {} failed", static_cast<std::uint32_t>(scene)));
                    continue;
                }
                if (Renderer2D::submitScene(scene, viewport) != kSuccess) {
                    fail(fmt::format("2D submit of scene {} failed", static_cast<std::uint32_t>(scene)));
                    continue;
                }
                // Lowered only after both submits succeeded; a scene that failed either one skips
                // this line, and its flag is not lowered here.
                QvGlobals->emplace_or_replace<QvDrawableChangedComponent>(scene, QvDrawableChangedComponent{false});
            }
        }
    }

    // Comes after the submits and before the signatures are taken, so whatever the script adds to
    // the viewports' lists is part of the hash.
    if (hooks)
        runScript("draw()");

    if (!failed) {
        const auto* renderState = QvGlobals->ctx().find<QvRenderStateComponent>();
        // Drawing can be left out only with a single viewport under WebGPU. Otherwise the
        // viewports are rendered each frame and no signature is stored.
        const bool onDemandApplies =
            driver.onDemand && viewports.size() == 1 && renderState != nullptr && renderState->api == kWebGPU;
        for (QvEntity viewport : viewports) {
            const QvRendererFn renderer{viewport};
            Signature signature;
            bool claimedUnchanged = false;
            if (onDemandApplies) {
                signature = signatureOf(viewport, Renderer3D::Backend::sceneRenderCount());
                const QvSceneSurface surface = renderer.getSurface(QvSceneSurfaceType::kFinalImage);
                const auto stored = driver.rendered.find(viewport);
                // An equal signature is not enough: the final image must exist and have a size, or
                // there would be no old picture to keep.
                if (surface.handle != 0 && surface.width > 0 && surface.height > 0 && stored != driver.rendered.end() &&
                    stored->second == signature) {
                    // Skipping leaves the 3D picture as it is, and the UI is still drawn by
                    // Renderer2D::renderFrame below. With the damage check on, the viewport is
                    // drawn all the same, so that the new picture can be held against the old one.
                    if (!driver.checkDamage)
                        continue;
                    claimedUnchanged = true;
                }
            }
            if (renderer.render() != kSuccess) {
                fail(fmt::format("3D render of viewport {} failed", static_cast<std::uint32_t>(viewport)));
                // After a failed draw the stored signature no longer vouches for the picture, so
                // the next frame has to draw.
                driver.rendered.erase(viewport);
                break;
            }
            renderer.cacheSurface(viewports.size() > 1);
            if (!onDemandApplies)
                continue;
            // Read again because the draw itself may move the count, and the earlier value could
            // then differ from what the next frame reads though nothing had changed. The hash and
            // the change counters stay as taken before the draw, so a change made during it shows
            // up next time.
            signature.sceneRenderCount = Renderer3D::Backend::sceneRenderCount();
            driver.rendered[viewport] = signature;
            if (!driver.checkDamage)
                continue;
            const QvImageCapture capture = Renderer3D::WebGPU::captureSceneTexture();
            // A picture that cannot be read back leaves a gap, so the older one is dropped and not
            // compared with a later frame.
            if (!capture.isValid() || capture.channels != 4) {
                driver.renderedImage.erase(viewport);
                continue;
            }
            const auto old = driver.renderedImage.find(viewport);
            if (claimedUnchanged && old != driver.renderedImage.end() && old->second.width == capture.width &&
                old->second.height == capture.height)
                compareImages(old->second, capture);
            driver.renderedImage[viewport] =
                QvRenderDriverState::Image{capture.width, capture.height, std::move(capture.bytes)};
        }
    }

    if (failed) {
        // Logged once for a run of failed frames. The next frame that is presented resets the
        // flag, so a window that stays undrawable does not fill the log.
        if (!driver.skipLogged) {
            logger().debug("renderWindow: skipping ImGui and the present, {}", reason);
            driver.skipLogged = true;
        }
        return finishWindow(kFailure);
    }
    Renderer2D::renderFrame();
    driver.skipLogged = false;
    return finishWindow(kSuccess);
}

QvStatus renderTest() {
    QvRenderDriverState& driver = state();
    // The test entity is made on the first call and later calls go straight to drawing. What the
    // two layers return is not passed on.
    if (!driver.testEntityMade) {
        driver.testEntityMade = true;
        const QvEntity entity = QvGlobals->create();
        driver.testEntity = entity;
        QvGlobals->emplace<QvDebugDrawableComponent>(entity, QvDebugDrawableComponent{true});
        QvGlobals->emplace<QvDrawableComponent>(entity);
        QvGlobals->emplace<QvRenderDrawableComponent>(
            entity, QvRenderDrawableComponent{true, true, false, false, false, false, 0});
        QvGlobals->emplace<QvMeshChangedComponent>(entity, QvMeshChangedComponent{false});
        QvGlobals->emplace<QvTransformComponent>(entity);
        QvGlobals->emplace<QvColorComponent>(entity);
        auto& scale = QvGlobals->emplace<QvScaleComponent>(entity);
        // The scale is held as value, absolute value and matrix; all three have to say 10, or
        // readers of one would disagree with readers of another.
        scale.value = {10, 10, 10};
        scale.absolute = {10, 10, 10};
        scale.matrix = Math::Matrix4d::scaling({10, 10, 10});
        QvGlobals->emplace<std::vector<QvConvexMeshComponent>>(entity);
        auto& geometry = QvGlobals->emplace<QvGeometryDescriptionComponent>(entity);
        QvGlobals->emplace<QvNameComponent>(entity, QvNameComponent{"qvTestItem", {}, {}});
        geometry.type = static_cast<std::int16_t>(QvGeometryType::kBox);
    }
    Renderer3D::renderTest();
    Renderer2D::renderTest();
    return kSuccess;
}

void setOnDemand(bool onDemand) {
    state().onDemand = onDemand;
}

void setDamageCheck(bool check) {
    QvRenderDriverState& driver = state();
    driver.checkDamage = check;
    // Pictures from an earlier spell of checking are dropped, so a comparison needs a picture
    // taken since this call.
    driver.renderedImage.clear();
}

bool isOnDemand() {
    return state().onDemand;
}

bool isDamageCheck() {
    return state().checkDamage;
}

QvEntity currentWindow() {
    return state().currentWindow;
}

QvEntity lastWindow() {
    return state().lastWindow;
}

} // namespace Quorvel::Renderer5D
