/*
 * Brings the core up, advances it frame by frame and takes it down again. Main::init claims the
 * life cycle phase, lets start() fill the registry context and initialise the systems in order,
 * and on failure has StartUndo put back what it found. Main::nextFrame runs one step of the
 * running core, and Main::destroy tears the systems down. The register and install functions fill
 * context records with callbacks, through which lower layers reach code above or beside them
 * without including it. The atomic phase decides which of these transitions may happen, while the
 * LifeCycle record keeps what outlasts a single start.
 */
#include "runtime/main.h"

#include "archetypes/camera/camera_archetype.h"
#include "archetypes/character/character_archetype.h"
#include "archetypes/cluster/cluster_archetype.h"
#include "archetypes/collision_group/collision_group_archetype.h"
#include "archetypes/constraint_kinds.h"
#include "archetypes/distance_constraint/distance_constraint_archetype.h"
#include "archetypes/end_effector/end_effector_archetype.h"
#include "archetypes/environment/environment_archetype.h"
#include "archetypes/fixed_constraint/fixed_constraint_archetype.h"
#include "archetypes/global_time/global_time_archetype.h"
#include "archetypes/gravity_modules.h"
#include "archetypes/group/group_archetype.h"
#include "archetypes/marker/marker_archetype.h"
#include "archetypes/note/note_archetype.h"
#include "archetypes/piece/piece_archetype.h"
#include "archetypes/pin_constraint/pin_constraint_archetype.h"
#include "archetypes/solver/solver_archetype.h"
#include "archetypes/solver/solver_post_steps.h"
#include "archetypes/timeline/animation_archetypes.h"
#include "archetypes/timeline/instrument_archetype.h"
#include "archetypes/timeline/simulation_clip_archetype.h"
#include "archetypes/timeline/simulation_track_archetype.h"
#include "archetypes/viewport/viewport_archetype.h"
#include "foundation/context_records.h"
#include "foundation/frame_requests.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/life_cycle_phase.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "foundation/ui_invalidation.h"
#include "foundation/version.h"
#include "io/serialise.h"
#include "io/templates/archetype_templates.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/collision_view.h"
#include "physics/gravity/gravity_fn.h"
#include "physics/multibody/rbdyn_system.h"
#include "python/python_system.h"
#include "records/clip_pose_records.h"
#include "records/destruction_hold.h"
#include "records/file_records.h"
#include "records/gravity_records.h"
#include "records/input_records.h"
#include "records/instrument_registry.h"
#include "records/physics_records.h"
#include "records/render_module_records.h"
#include "records/render_records.h"
#include "records/texture_records.h"
#include "records/ui_state_records.h"
#include "render/renderer5d.h"
#include "render/renderer_fn.h"
#include "render/viewport_fn.h"
#include "render/window_fn.h"
#include "samples/anim_system.h"
#include "samples/buffer_access.h"
#include "samples/simulation_hold.h"
#include "scene/archetype_base.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/context.h"
#include "scene/destruction.h"
#include "scene/evaluation/evaluation.h"
#include "scene/host/host.h"
#include "scene/host/option_cache.h"
#include "scene/names.h"
#include "scene/properties/properties_system.h"
#include "scene/properties/property.h"
#include "scene/property_events.h"
#include "scene/scene_system.h"
#include "scene/selection.h"
#include "scene/symmetry.h"
#include "ui/circle_segments.h"
#include "ui/imgui_impl_quorvel.h"
#include "ui/input/input_system.h"
#include "ui/manipulator/manipulator_system.h"

#include <quorvel/commands.h>
#include <quorvel/render.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace Quorvel {

namespace {
// Read once while the library loads, as a host may change its environment later.
const char* const gRendererSetting = std::getenv("QUORVEL_RENDERER");

// Binds each archetype kind to one object, handed to the registry as a raw pointer with no copy
// kept here. start() calls this after the systems' init functions, so the archetype constructors
// run with properties, events and physics already initialised.
void registerArchetypes(QvArchetypeRegistry& archetypes) {
    archetypes.add(kInstrument, new QvInstrument);
    archetypes.add(kAnimationTrack, new QvAnimationTrack);
    archetypes.add(kAnimationClip, new QvAnimationClip);
    archetypes.add(kCamera, new QvCamera);
    archetypes.add(kCharacter, new QvCharacter);
    archetypes.add(kCluster, new QvCluster);
    archetypes.add(kCollisionGroup, new QvCollisionGroup);
    archetypes.add(kDistanceConstraint, new QvDistanceConstraint);
    archetypes.add(kEndEffector, new QvEndEffector);
    archetypes.add(kFixedConstraint, new QvFixedConstraint);
    archetypes.add(kGlobalTime, new QvGlobalTime);
    archetypes.add(kGroup, new QvGroup);
    archetypes.add(kMarker, new QvMarker);
    archetypes.add(kNote, new QvNote);
    archetypes.add(kPiece, new QvPiece);
    archetypes.add(kEnvironment, new QvEnvironment);
    archetypes.add(kPinConstraint, new QvPinConstraint);
    archetypes.add(kSimulationClip, new QvSimulationClip);
    archetypes.add(kSimulationTrack, new QvSimulationTrack);
    archetypes.add(kSolver, new QvSolver);
    archetypes.add(kViewport, new QvViewport);
    archetypes.add(kWindow, new QvWindow);
    archetypes.add(kGravityStiffness, new QvGravityStiffness);
    archetypes.add(kGravityRestore, new QvGravityRestore);
    archetypes.add(kGravityBlend, new QvGravityBlend);
    archetypes.add(kGravityPin, new QvGravityPin);
    archetypes.add(kGravityMask, new QvGravityMask);
    archetypes.add(kGravityForce, new QvGravityForce);
    archetypes.add(kGravityAttach, new QvGravityAttach);
    archetypes.add(kGravityOverride, new QvGravityOverride);
}

// Adapter stored in the QvTemplateLoader record. It returns a reference, so the text stays with
// Resources and is not copied on the way.
const std::string& loadArchetypeTemplate(const std::string& name) {
    return Resources::getArchetypeTemplate(name);
}

// Runs the save in the interpreter and passes its status back, so the caller learns whether the
// script ran.
QvStatus saveOptionsInPython() {
    return PythonSystem::exec("from quorvel import options;options.save()");
}

// Has the same signature as saveOptionsInPython, so the order of the two in the QvOptionStore
// constructor call matters: swapping them would still compile.
QvStatus loadOptionsInPython() {
    return PythonSystem::exec("from quorvel import options;options.load()");
}

// Creates the records that later steps fetch with get, so it has to run before the graph hooks are
// installed and the renderer setting is applied. StartUndo takes its context mark before this
// point, which places these records among those a failed start removes.
void emplaceContextSingletons() {
    auto& ctx = QvGlobals->ctx();
    ctx.emplace<QvContext>();
    ctx.emplace<Ecs::Dispatcher>();
    ctx.emplace<QvTemplateLoader>(&loadArchetypeTemplate);
    // The address is stored and nothing is called yet, so physics need not be initialised at this
    // point. The same holds for the other function pointers given to records here.
    ctx.emplace<QvCollisionViewProvider>(&BulletSystem::fillCollisionView);
    ctx.emplace<QvOptionStore>(&saveOptionsInPython, &loadOptionsInPython);
    ctx.emplace<QvFrameStep>(&Main::nextFrame);
    ctx.emplace<QvSimulationHold>(&Samples::simulationHolds);
    ctx.emplace<QvClipPoseEvaluator>(&AnimSystem::evaluateClip);
    ctx.emplace<QvGravitySolverSteps>(&PostProcess::Groups, &PostProcess::DriveOf);
    // Unlike its neighbours this is a call: bufferAccess runs now, and its result initialises the
    // record.
    ctx.emplace<QvSampleBufferAccess>(Samples::bufferAccess());
    ctx.emplace<QvResource>("data");
    ctx.emplace<QvRenderStateComponent>();
    ctx.emplace<QvRenderOverrideComponent>();
    ctx.emplace<QvUIState>();
    ctx.emplace<QvApplicationSelection>();
    ctx.emplace<QvApplicationStateComponent>();
    ctx.emplace<QvUpAxisIndex>();
    ctx.emplace<QvTelemetry>();
    ctx.emplace<QvSelection>();
    ctx.emplace<QvNotifications>();
    ctx.emplace<QvManipulator>();
    ctx.emplace<QvSymmetry>();
    ctx.emplace<QvLiveManipulator>();
    ctx.emplace<QvLinearUnit>();
    ctx.emplace<QvCurrentFile>();
    ctx.emplace<QvFeatureFlags>();
    ctx.emplace<QvOptionCache>();
    ctx.emplace<QvUiInvalidation>();
    ctx.emplace<QvMainThread>();
    ctx.emplace<QvSceneGraph>();
    ctx.emplace<QvDependencyGraph>();
    ctx.emplace<_QvTextureAtlas>();
    ctx.emplace<_QvTextures>();
}

// The graphs learn about entities only through these hooks, as they sit below the scene.
void installGraphHooks() {
    // One set of callbacks serves both graphs, so they judge entities by the same rules.
    QvGraphHooks hooks;
    // The weaker test of the two: an entity flagged as removed but still in the registry is alive,
    // yet not valid.
    hooks.alive = [](QvEntity entity) { return QvRegistry.valid(entity); };
    hooks.valid = [](QvEntity entity) {
        if (!QvRegistry.valid(entity))
            return false;
        // Looked up after the registry check above, so the component is requested for existing
        // entities only.
        const auto* removed = QvRegistry.try_get<QvRemovedComponent>(entity);
        // An entity without the component counts as present; one that has it with a false value
        // does too. Only a true value makes it invalid.
        return removed == nullptr || !removed->value;
    };
    hooks.name = [](QvEntity entity) {
        // A dead entity and one without a name component both give an empty string, so the graphs
        // need no case of their own for either.
        const auto* name = QvRegistry.valid(entity) ? QvRegistry.try_get<QvNameComponent>(entity) : nullptr;
        return name ? name->value : std::string();
    };
    hooks.archetype = [](QvEntity entity) { return Archetypes::archetype(entity); };
    hooks.propertyName = [](const QvProperty& property) { return property.name; };
    hooks.version = kVersionString;
    QvGlobals->ctx().get<QvSceneGraph>().setHooks(hooks);
    // The last use of the local, so it is moved; the scene graph above had to receive a copy
    // first.
    QvGlobals->ctx().get<QvDependencyGraph>().setHooks(std::move(hooks));
}

// The mouse picks through the viewports, which sit above the input devices.
void registerViewportMaps() {
    QvViewportMaps maps;
    maps.mapFrom = [](QvEntity viewport, const Math::Vector2i& pixel, Math::Vector3d& origin,
                      Math::Vector3d& direction) {
        // Makes the viewport wrapper for this one call, so the record holds no viewport and the
        // entity is resolved each time. The ray is split into the two output arguments, which
        // keeps QvViewportRay out of the callback's parameters.
        const QvViewportRay ray = QvViewportFn{viewport}.mapFrom(pixel);
        origin = ray.origin;
        direction = ray.direction;
    };
    maps.mapFromRect = [](QvEntity viewport, const Math::Vector2d& corner, const Math::Vector2d& oppositeCorner) {
        return QvViewportFn{viewport}.mapFromRect(corner, oppositeCorner);
    };
    maps.camera = [](QvEntity viewport) { return QvViewportFn{viewport}.getCamera(); };
    maps.focusedViewport = [](QvEntity window) { return QvWindowFn{window}.getFocusedViewport(); };
    // Stores the filled record, replacing an earlier one if the context has it. Callbacks have to
    // be set before this line, as the context keeps its own copy.
    QvGlobals->ctx().insert_or_assign<QvViewportMaps>(maps);
}

// The render driver runs the scripts' per-window hooks through the interpreter, which sits beside it.
void registerRenderScriptHooks() {
    QvRenderScriptHooks hooks;
    // Captures nothing and reaches the interpreter when a hook is run, so it can be registered
    // before Python is initialised, as start() does.
    hooks.exec = [](const std::string& source) { return PythonSystem::exec(source); };
    QvGlobals->ctx().insert_or_assign<QvRenderScriptHooks>(hooks);
}

// The renderer function set of the scripts: one QvRendererFn per script object, the calls forwarded as they come.
void registerRendererCalls(QvRenderModuleCalls& calls) {
    using Renderer = QvRendererFn;
    using Matrix = Math::Matrix4d;
    using Vector = Math::Vector3d;
    // Returned as a shared pointer, so the renderer object lives for as long as someone holds it.
    // It is const, which fits the other entries: they take a const Renderer&.
    calls.rendererMake = [](QvEntity viewport) { return std::shared_ptr<const Renderer>(new Renderer(viewport)); };
    calls.rendererApi = [](const Renderer& r) { return r.api(); };
    calls.rendererRender = [](const Renderer& r) { return r.render(); };
    calls.rendererClear = [](const Renderer& r) { return r.clear(); };
    calls.rendererItemCount = [](const Renderer& r, QvRenderTechnique technique) { return r.itemCount(technique); };
    calls.rendererCacheSurface = [](const Renderer& r, bool copy) { r.cacheSurface(copy); };
    calls.rendererGetSurface = [](const Renderer& r, QvSceneSurfaceType type) { return r.getSurface(type); };
    calls.rendererSubmitLine = [](const Renderer& r, const Vector& a, const Vector& b, const QvStrokeStyle& style) {
        return r.submitLine(a, b, style);
    };
    calls.rendererSubmitLines = [](const Renderer& r, const std::vector<Vector>& points, const QvStrokeStyle& style) {
        return r.submitLines(points, style);
    };
    calls.rendererSubmitPolyLine = [](const Renderer& r, const std::vector<Vector>& points,
                                      const std::vector<double>& thicknesses, const QvStrokeStyle& style) {
        return r.submitPolyLine(points, thicknesses, style);
    };
    calls.rendererSubmitBox = [](const Renderer& r, const Matrix& m, const Vector& extents,
                                 const QvRenderStyle& style) { return r.submitBox(m, extents, style); };
    calls.rendererSubmitSphere = [](const Renderer& r, const Vector& position, double radius,
                                    const QvRenderStyle& style) { return r.submitSphere(position, radius, style); };
    calls.rendererSubmitCircle = [](const Renderer& r, const Matrix& m, double radius, const QvRenderStyle& style) {
        return r.submitCircle(m, radius, style);
    };
    calls.rendererSubmitSquare = [](const Renderer& r, const Matrix& m, const Math::Vector2d& extents,
                                    const QvRenderStyle& style) { return r.submitSquare(m, extents, style); };
    // Start and end angle are neighbours of the same type, so exchanging them would go unnoticed
    // by the compiler; keep the order equal to submitArc.
    calls.rendererSubmitArc = [](const Renderer& r, const Matrix& m, double radius, double startAngle, double endAngle,
                                 const QvRenderStyle& style, int numSegments) {
        return r.submitArc(m, radius, startAngle, endAngle, style, numSegments);
    };
    calls.rendererSubmitAnnulus = [](const Renderer& r, const Matrix& m, double innerRadius, double outerRadius,
                                     const QvRenderStyle& style, int numSegments) {
        return r.submitAnnulus(m, innerRadius, outerRadius, style, numSegments);
    };
    calls.rendererSubmitCone = [](const Renderer& r, const Matrix& m, double radius, double height,
                                  const QvRenderStyle& style) { return r.submitCone(m, radius, height, style); };
    // submitCone has two overloads, one placed by a matrix and one by apex and base centre. A
    // single callback cannot hold both, so each gets its own entry.
    calls.rendererSubmitConeApex = [](const Renderer& r, const Vector& apex, const Vector& baseCenter, double radius,
                                      const QvRenderStyle& style) {
        return r.submitCone(apex, baseCenter, radius, style);
    };
    calls.rendererSubmitOutline = [](const Renderer& r, QvEntity entity, const QvColor& color, double thickness,
                                     bool combined) { return r.submitOutline(entity, color, thickness, combined); };
    calls.rendererSubmitOutlineAt = [](const Renderer& r, QvEntity entity, const Matrix& m, const QvColor& color,
                                       double thickness, bool combined, int group) {
        return r.submitOutlineAt(entity, m, color, thickness, combined, group);
    };
    calls.rendererSubmitGhostAt = [](const Renderer& r, QvEntity entity, const Matrix& m, const QvColor& color) {
        return r.submitGhostAt(entity, m, color);
    };
    calls.rendererSubmitHighlight = [](const Renderer& r, QvEntity entity, const QvColor& color, double amount) {
        return r.submitHighlight(entity, color, amount);
    };
    // Three neighbouring ints, two colours and two flags can be exchanged without a compile error.
    // The order has to match submitOnionSkin: frame, before, after, then the colours, the markers,
    // ghosts and outlines.
    calls.rendererSubmitOnionSkin = [](const Renderer& r, QvEntity scene, int frame, int before, int after,
                                       const QvColor& beforeColor, const QvColor& afterColor,
                                       const std::vector<QvEntity>& markers, bool ghosts, bool outlines,
                                       double thickness) {
        return r.submitOnionSkin(scene, frame, before, after, beforeColor, afterColor, markers, ghosts, outlines,
                                 thickness);
    };
    calls.rendererSubmitHuman = [](const Renderer& r, const Matrix& m, double scale, const QvRenderStyle& style) {
        return r.submitHuman(m, scale, style);
    };
    calls.rendererWorldUnitsPerScreenPixel = [](const Renderer& r, const Vector& worldPosition) {
        return r.worldUnitsPerScreenPixel(worldPosition);
    };
}

// The Python module's render submodule reaches the renderer through its entry points, which sit above it.
void registerRenderModuleCalls() {
    // Collected in a local first and published in one go at the end, so the context does not hold
    // a half-filled table.
    QvRenderModuleCalls calls;
    calls.isGuestRenderer = &QvRenderIsGuestRenderer;
    calls.getDrawScale = &QvRenderGetDrawScale;
    calls.worldToViewport = [](const Math::Vector3d& point, QvEntity viewport) {
        return QvRenderWorldToViewport(point, viewport);
    };
    calls.getViewAxis = &QvRenderGetViewAxis;
    calls.getViewport = &QvRenderGetViewport;
    calls.currentWindow = &QvRenderCurrentWindow;
    calls.lastWindow = &QvRenderLastWindow;
    // The member functions of windows and viewports need an object, so these entries build a
    // wrapper from the entity for each call, where the free functions above are stored directly.
    calls.focusedViewport = [](QvEntity window) { return QvWindowFn{window}.getFocusedViewport(); };
    calls.camera = [](QvEntity viewport) { return QvViewportFn{viewport}.getCamera(); };
    calls.renderWindow = &QvRenderWindow;
    calls.isIdle = &QvRenderIsIdle;
    calls.getRenderTargetSize = &QvRenderGetRenderTargetSize;
    calls.getSceneSurface = &QvRenderGetSceneSurface;
    calls.getViewportSceneSurface = &QvRenderGetViewportSceneSurface;
    calls.copySceneSurface = &QvRenderCopySceneSurface;
    calls.captureFromSurface = &QvRenderCaptureFromSurface;
    calls.captureSwapMirror = &QvRenderCaptureSwapMirror;
    calls.captureViewport = &QvRenderCaptureViewport;
    calls.encodeToPng = [](const QvImageCapture& capture, int maxWidth) {
        return QvRenderEncodeToPng(capture, maxWidth);
    };
    calls.viewportToImage = &QvRenderViewportToImage;
    calls.viewportToBase64 = &QvRenderViewportToBase64;
    calls.viewportMapTo = [](QvEntity viewport, const Math::Vector3d& world) {
        return QvViewportFn{viewport}.mapTo(world);
    };
    calls.viewportSetFocus = [](QvEntity viewport) { QvViewportFn{viewport}.setFocus(); };
    calls.viewportComputeProjection = [](QvEntity viewport) { QvViewportFn{viewport}.computeProjectionMatrix(); };
    calls.viewportSetLayoutNode = [](QvEntity viewport, void* node) { QvViewportFn{viewport}.setLayoutNode(node); };
    calls.windowOwnsUi = [](QvEntity window) { return QvWindowFn{window}.ownsUi(); };
    calls.windowViewports = [](QvEntity window) { return QvWindowFn{window}.viewports(); };
    calls.windowVisibleViewports = [](QvEntity window) { return QvWindowFn{window}.visibleViewports(); };
    calls.windowGetViewport = [](QvEntity window, int index) { return QvWindowFn{window}.getViewport(index); };
    calls.windowSetFocus = [](QvEntity window) { QvWindowFn{window}.setFocus(); };
    // Has to come before the record is stored below: the context takes a copy, and entries filled
    // in afterwards would not reach it.
    registerRendererCalls(calls);
    QvGlobals->ctx().insert_or_assign<QvRenderModuleCalls>(calls);
}

// The 2D layer's start-up destroys this context and makes its own; the life cycle then forgets it.
void forgetGuiContext(ImGuiContext* context, ImGuiContextHook*) {
    // Compares first, so that the end of some other context does not clear the record of the one
    // the life cycle still owns.
    if (Main::lifeCycle().guiContext == context)
        Main::lifeCycle().guiContext = nullptr;
}

// Makes the GUI context and records it in the life cycle, which is where destroyGuiContext looks
// for it. The state comes as an argument because start() enters it into the scene context only
// afterwards.
void createGuiContext(QvContextState state) {
    Main::lifeCycle().guiContext = ImGui::CreateContext();
    CircleSegments::install(Main::lifeCycle().guiContext);
    // A local is enough: Dear ImGui copies the hook into the context. It fires when that context
    // shuts down, whoever destroys it.
    ImGuiContextHook forget;
    forget.Type = ImGuiContextHookType_Shutdown;
    forget.Callback = &forgetGuiContext;
    ImGui::AddContextHook(Main::lifeCycle().guiContext, &forget);
    // The GUI's clipboard is the host's, with or without a window.
    ImGui::GetIO().GetClipboardTextFn = &ImGui_ImplQuorvel_GetClipboardText;
    ImGui::GetIO().SetClipboardTextFn = &ImGui_ImplQuorvel_SetClipboardText;
    // Tests one bit, so other flags may be set together with it. Without the script flag the
    // function ends here and the display settings below are left alone.
    if ((state & kExecutingScript) == 0)
        return;
    // Without a window nobody uploads the font atlas, so it is built here: scripts can then run GUI frames.
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Called for its effect, as it builds the atlas when that has not been done. The pixels stay
    // with the atlas, so they are neither used nor freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    // Dear ImGui checks for a valid display size and a positive time step when a frame begins, and
    // without a window no platform layer supplies them. Each script frame therefore starts from
    // 1920 by 1080 and 1/60 s, about 16.7 ms.
    io.DisplaySize = ImVec2(1920.0f, 1080.0f);
    io.DeltaTime = 1.0f / 60.0f;
}
} // namespace

// Overrides the default render API from a setting. Null or empty text leaves the state as it is.
// The comparison is exact, so kWebGPU selects WebGPU, while webgpu gives a warning and also
// changes nothing.
void applyRendererSetting(const char* setting, QvRenderStateComponent& state) {
    if (setting == nullptr || *setting == '\0')
        return;
    if (std::strcmp(setting, "kWebGL2") == 0)
        state.api = kWebGL2;
    else if (std::strcmp(setting, "kWebGPU") == 0)
        state.api = kWebGPU;
    else
        spdlog::warn("QUORVEL_RENDERER ignored, unsupported option");
}

// The record is made on the first call, and the language guarantees that this happens once even if
// threads race for it. It carries the Python arguments, the default host and the GUI context from
// one call to the next.
LifeCycle& Main::lifeCycle() {
    // Never destroyed: callers may still reach the default host while the process exits.
    static auto* record = new LifeCycle;
    return *record;
}

// Accepted in phase kNotStarted only, because start() reads the arguments when it initialises
// Python and later changes would have no effect. After a failed start the phase is kNotStarted
// again, so new arguments may be set, and the old ones remain if they are not.
QvStatus Main::preInitPythonArgv(const std::vector<std::string>& argv) {
    if (isInitialised())
        return kFailure;
    lifeCycle().pythonArgv = argv;
    return kSuccess;
}

const std::vector<std::string>& Main::pythonArgv() {
    return lifeCycle().pythonArgv;
}

// True from the moment init claims the phase, hence also while starting, while stopping and after
// the stop. Use isRunning to ask whether the core can be worked with.
bool Main::isInitialised() {
    return lifeCyclePhase().load() != Phase::kNotStarted;
}

// Becomes true after start() has succeeded and false as soon as destroy claims the phase, before
// the first system is taken down.
bool Main::isRunning() {
    return lifeCyclePhase().load() == Phase::kRunning;
}

namespace {

// Runs one step of a tear-down; a step that throws is reported and the tear-down goes on.
template <class Step> void tearDownStep(const char* name, Step&& step) noexcept {
    // Catching per step keeps one failing system from leaving the ones after it standing. It also
    // keeps exceptions inside this noexcept function, where an escaping one would end the process.
    try {
        step();
    } catch (const std::exception& e) {
        spdlog::error("Quorvel: {} failed while shutting down: {}", name, e.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no text to show, so the step's
        // name has to do.
        spdlog::error("Quorvel: {} failed while shutting down", name);
    }
}

// What shut-down and a failed start-up both take down; each system's destroy is safe without its init.
void tearDownSystems() noexcept {
    // Frame requests are the first system start() initialises with a way to wake the host, and
    // they end before anything else is dismantled.
    tearDownStep("frame requests", [] { FrameRequests::destroy(); });
    // Clears the entities while scene, renderer and physics are still up, so whatever reacts to
    // the destruction of components can still reach those systems.
    tearDownStep("registry", [] {
        // A start that failed early may not have created QvContext yet, hence the test. The
        // exiting flag is set before the clear so that code running during it can see that the
        // core is going away.
        if (QvGlobals->ctx().contains<QvContext>())
            Scene::setContextState(kExiting);
        QvRegistry.clear();
    });
    tearDownStep("scene", [] { Scene::destroy(); });
    tearDownStep("renderer", [] { Renderer5D::destroy(); });
    tearDownStep("serialiser", [] { Serialise::destroy(); });
    tearDownStep("events", [] { Event::destroy(); });
    tearDownStep("input", [] { InputSystem::destroy(); });
    tearDownStep("physics", [] { BulletSystem::destroy(); });
    tearDownStep("manipulators", [] { ManipulatorSystem::destroy(); });
    tearDownStep("evaluation", [] { Evaluation::destroy(); });
    tearDownStep("multibody", [] { RBDynSystem::destroy(); });
    // Comes last because other systems reach the interpreter through callbacks, such as the option
    // store and the render script hooks.
    tearDownStep("Python", [] { PythonSystem::destroy(); });
}

// The null check lets this run when no context was made, or when the 2D layer has already
// destroyed it and the hook has cleared the record. In the latter case the 2D layer's own context
// is left to that layer.
void destroyGuiContext() noexcept {
    LifeCycle& life = Main::lifeCycle();
    if (life.guiContext != nullptr) {
        // Destroying the context fires forgetGuiContext, which already clears the record. The
        // pointer was passed by value, so that does not disturb the call.
        ImGui::DestroyContext(life.guiContext);
        life.guiContext = nullptr;
    }
}

// What a start-up found, so that one which fails can leave the process as it was.
class StartUndo {
public:
    // Takes its snapshot on construction, so it must exist before start() runs: start() replaces
    // the host, adds context records and changes the log level.
    StartUndo() : host_(Host::getInterface()), context_(QvGlobals->ctx().mark()), level_(spdlog::get_level()) {}

    // Undoes a start from whatever point it reached. Systems go first, since their steps still use
    // the context and the host; the context records follow, and the host and log level come back
    // at the end. Being noexcept, it cannot replace the exception that init is about to rethrow.
    // Logging is not ended here, in contrast to Main::destroy.
    void run() noexcept {
        tearDownSystems();
        tearDownStep("properties", [] { Properties::destroy(); });
        destroyGuiContext();
        tearDownStep("names", [] { Scene::forgetNames(); });
        // Has to follow tearDownSystems, which still asks the context for QvContext. The mark
        // limits the removal to what was added since the snapshot.
        tearDownStep("registry context", [this] { QvGlobals->ctx().eraseSince(context_); });
        // Restored after the tear-down, so that steps which still call the host reach the one this
        // start was given.
        Host::setInterface(host_);
        spdlog::set_level(level_);
    }

private:
    // Borrowed and possibly null, when no host had been installed before the start.
    Host::Interface* host_;
    std::uint64_t context_;
    spdlog::level::level_enum level_;
};

// Performs the start-up sequence without cleaning up after itself: a kFailure, which comes from
// Python here, and exceptions from the other steps are both left to Main::init, which runs the
// undo.
QvStatus start(Host::Interface* host, QvContextState state) {
    LifeCycle& life = Main::lifeCycle();
    spdlog::set_level(spdlog::level::info);
    Resources::registerEmbeddedGroups();

    if (host == nullptr) {
        // Made once and kept in the life cycle record, so a second attempt after a failed start
        // reuses the same default host.
        if (life.defaultHost == nullptr)
            life.defaultHost = new Host::DefaultHostInterface;
        host = life.defaultHost;
    }
    // Installed before the systems start, since frame requests are given Host::wakeInterface and
    // may need a host to wake.
    Host::setInterface(host);

    emplaceContextSingletons();
    installGraphHooks();

    // Burn the first handle so that the entity value 0 never names a live entity.
    QvRegistry.destroy(QvRegistry.create());

    // Needs the render state record from emplaceContextSingletons. It runs before the systems are
    // initialised, so they see the final choice of API.
    applyRendererSetting(gRendererSetting, QvGlobals->ctx().get<QvRenderStateComponent>());

    FrameRequests::init(&Host::wakeInterface);
    Logging::init();
    Properties::init();
    Evaluation::init();
    InputSystem::init();
    // This and the next two calls store callbacks and start nothing. The viewports, windows and
    // interpreter they refer to are reached when a callback is invoked.
    registerViewportMaps();
    registerRenderScriptHooks();
    registerRenderModuleCalls();
    BulletSystem::init();
    Event::init();
    QvGravityFn::init();
    Serialise::init();
    ManipulatorSystem::init();

    // emplace returns the new registry, which is filled at once; Scene::init below therefore runs
    // with the archetypes in place.
    registerArchetypes(QvGlobals->ctx().emplace<QvArchetypeRegistry>());
    QvGlobals->ctx().emplace<QvInstrumentRegistry>();
    QvGlobals->ctx().emplace<QvDestructionHold>();

    Scene::init();
    // Spans the start of the interpreter, so code run by it can tell that the core is not ready.
    // The flag is taken back on success only; after a failure the undo removes the whole context.
    Scene::setContextState(kInitialising);
    RBDynSystem::init();

    // Last moment at which arguments from preInitPythonArgv count. No GUI context exists yet if
    // this fails, which destroyGuiContext allows for.
    if (PythonSystem::init(life.pythonArgv) != kSuccess)
        return kFailure;

    Scene::unsetContextState(kInitialising);
    createGuiContext(state);
    // The caller's flags are entered once everything is up; a state of 0 has no flag to set.
    if (state != 0)
        Scene::setContextState(state);
    return kSuccess;
}

} // namespace

// Starts the core at most once at a time. The exchange from kNotStarted to kStarting is atomic, so
// of two simultaneous callers one proceeds and the other gets kFailure without touching anything.
// The same answer comes while the core runs and after it has stopped. Exceptions from start()
// reach the caller once the undo is done.
QvStatus Main::init(Host::Interface* host, QvContextState state) {
    Phase expected = Phase::kNotStarted;
    if (!lifeCyclePhase().compare_exchange_strong(expected, Phase::kStarting))
        return kFailure;
    // Built after the phase is won, so the snapshot cannot be mixed up with another caller's
    // start, and before start() changes what it records.
    StartUndo undo;
    try {
        if (start(host, state) == kSuccess) {
            lifeCyclePhase() = Phase::kRunning;
            return kSuccess;
        }
    } catch (...) {
        undo.run();
        // The phase is released after the undo, not before, or another init could begin while this
        // one is still taking systems down.
        lifeCyclePhase() = Phase::kNotStarted;
        throw;
    }
    // Reached when start() returned a failure; an exception has already left through the handler
    // above.
    spdlog::error("Quorvel: start-up failed; what it had started is taken down again");
    undo.run();
    lifeCyclePhase() = Phase::kNotStarted;
    return kFailure;
}

// One step of the running core, also handed out through the QvFrameStep record. Deferred render
// work, manipulators, scripts and the host go first, then the graph events and queued commands,
// and the tick closes the step.
void Main::nextFrame() {
    Renderer5D::flushDeferred();
    ManipulatorSystem::update();
    PythonSystem::update();
    // Fetched anew for each frame because the host can be exchanged between frames. Without one
    // the flush is skipped and the frame goes on.
    if (auto* host = Host::getInterface())
        host->flush();
    // Polled after the script update and the host's flush, so graph changes made by either are
    // picked up within the same step.
    QvGlobals->ctx().get<QvDependencyGraph>().pollEvents();
    QvGlobals->ctx().get<QvSceneGraph>().pollEvents();
    // A host's command handler that throws must not cost the frame its tick; the rest of the queue waits for the
    // next frame step.
    try {
        // Delivers queued command events and no other type; events of other types remain in the
        // dispatcher.
        QvGlobals->ctx().get<Ecs::Dispatcher>().update<QvExecuteCommandEvent>();
    } catch (const std::exception& e) {
        spdlog::error("Quorvel: command handler failed: {}", e.what());
    }
    // Counted at the end, so an exception from one of the earlier steps leaves the tick where it
    // was.
    QvGlobals->ctx().get<QvApplicationStateComponent>().tick += 1;
}

// Stops a running core. Called in another phase it reports success and does nothing, so repeated
// calls are harmless, and a call before the start does not block a later init. The atomic exchange
// lets one caller do the work; a simultaneous second one returns at once, possibly before the
// tear-down has finished.
QvStatus Main::destroy() {
    Phase expected = Phase::kRunning;
    if (!lifeCyclePhase().compare_exchange_strong(expected, Phase::kStopping))
        return kSuccess;
    spdlog::warn("Quorvel: I'm being destroyed.. good bye then");
    tearDownSystems();
    // Ended after the systems, whose steps may still want to log. It is kept out of
    // tearDownSystems because a failed start shares that function and leaves logging up.
    tearDownStep("logging", [] { Logging::destroy(); });
    tearDownStep("properties", [] { Properties::destroy(); });
    destroyGuiContext();
    // Ends in kStopped rather than kNotStarted, so init and preInitPythonArgv refuse from here on.
    // In contrast to StartUndo, no step here erases the context records or puts an earlier host
    // back.
    lifeCyclePhase() = Phase::kStopped;
    return kSuccess;
}

} // namespace Quorvel
