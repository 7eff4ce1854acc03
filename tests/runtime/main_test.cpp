// The life cycle of the core in one process: start-up, frames, shut-down, and that it cannot start twice.
#include "runtime/main.h"

#include "foundation/context_records.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "foundation/ui_invalidation.h"
#include "records/file_records.h"
#include "records/instrument_registry.h"
#include "records/physics_records.h"
#include "records/render_records.h"
#include "records/texture_records.h"
#include "records/ui_state_records.h"
#include "scene/archetype_registry.h"
#include "scene/context.h"
#include "scene/host/host.h"
#include "scene/host/option_cache.h"
#include "scene/selection.h"
#include "scene/symmetry.h"
#include "ui/manipulator/manipulator_system.h"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace Quorvel;

namespace {
// Folds the lookup over the pack with &&, so the first missing type makes the answer false. Only
// the combined answer comes back, so a failure doesn't say which type was absent.
template <class... T> bool allInContext() {
    return (QvGlobals->ctx().contains<T>() && ...);
}

bool everySingletonExists() {
    return allInContext<QvContext, Ecs::Dispatcher, QvResource, QvRenderStateComponent, QvRenderOverrideComponent,
                        QvUIState, QvApplicationSelection, QvApplicationStateComponent, QvUpAxisIndex, QvTelemetry,
                        QvSelection, QvNotifications, QvManipulator, QvSymmetry, QvLiveManipulator, QvLinearUnit,
                        QvCurrentFile, QvFeatureFlags, QvOptionCache, QvUiInvalidation, QvMainThread, QvSceneGraph,
                        QvDependencyGraph, _QvTextureAtlas, _QvTextures, QvArchetypeRegistry, QvInstrumentRegistry>();
}
} // namespace

// Start-up and shut-down act on the whole process and can't be repeated, so the full cycle sits in
// one test body. The first assertion needs a process in which nothing has started the core yet.
TEST(CoreLifeCycle, StartStepAndStopOnce) {
    ASSERT_FALSE(Main::isInitialised());
    // The arguments have to be handed over before init; the same call after start-up is refused
    // further down.
    EXPECT_EQ(Main::preInitPythonArgv({"quorvelpy", "-x"}), kSuccess);

    ASSERT_EQ(Main::init(nullptr, kExecutingScript), kSuccess);
    EXPECT_TRUE(Main::isInitialised());

    // Start-up leaves exactly the requested state and its own default host.
    EXPECT_EQ(Scene::getContextState(), static_cast<std::uint32_t>(kExecutingScript));
    // The next line dereferences this pointer, so a null host must end the test here.
    ASSERT_NE(Host::getInterface(), nullptr);
    EXPECT_EQ(Host::getInterface()->getName(), "Core");
    EXPECT_TRUE(everySingletonExists());

    // Held by reference on purpose: the tick checks below read the live record through it after
    // each frame.
    const auto& app = QvGlobals->ctx().get<QvApplicationStateComponent>();
    EXPECT_EQ(app.playbackRate, 24.0);
    EXPECT_EQ(app.endFrame, 100);
    EXPECT_EQ(app.maxFrame, 200);
    EXPECT_EQ(app.playbackMode, kLoop);
    const auto& context = QvGlobals->ctx().get<QvContext>();
    EXPECT_EQ(context.evaluatorHint, QvEvaluatorHint::kQuorvel);
    EXPECT_EQ(context.evaluationMode, 1);
    EXPECT_EQ(QvGlobals->ctx().get<QvLinearUnit>().label, "cm");
    EXPECT_EQ(QvGlobals->ctx().get<QvMainThread>().id, std::this_thread::get_id());

    // The GUI runs without a window when a script is the host.
    ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
    // There is no window to report a size or a frame time, so start-up has to supply both before
    // ImGui can begin a frame.
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1920.0f);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 1080.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 1.0f / 60.0f);

    // Thirty kinds, one object each, in start-up order.
    const auto& archetypes = QvGlobals->ctx().get<QvArchetypeRegistry>();
    EXPECT_EQ(archetypes.size(), 30u);
    EXPECT_EQ(archetypes.order().front(), kInstrument);
    EXPECT_EQ(archetypes.order().back(), kGravityOverride);
    ASSERT_NE(archetypes.get(kMarker), nullptr);
    EXPECT_STREQ(archetypes.get(kMarker)->getDefinition(), "qvMarker.json");
    EXPECT_STREQ(archetypes.get(kMarker)->getTypeName(), "kMarker");
    EXPECT_EQ(archetypes.get(kMarker)->getIcon(), 0x180012);
    EXPECT_EQ(archetypes.get(kCharacter)->getIcon(), 0x10012);
    // A kind without a registered object gives a null pointer, so callers have to check the result
    // before using it.
    EXPECT_EQ(archetypes.get(kAnyClip), nullptr);
    EXPECT_EQ(archetypes.get(kNone), nullptr);
    EXPECT_EQ(archetypes.get(kSolver)->compute(QvNull, nullptr, nullptr), kIgnored);

    // The first entity reuses index 0 under version 1, so the value 0 never names a live entity.
    const QvEntity first = QvRegistry.current(0);
    EXPECT_TRUE(QvRegistry.valid(first));
    // 0x100000 is 1 shifted left by 20 bits: the low twenty bits hold index 0 and version 1 starts
    // right above them.
    EXPECT_EQ(Ecs::toIntegral(first), 0x100000u);
    EXPECT_FALSE(QvRegistry.valid(QvEntity{0}));

    // A second start-up is refused and changes nothing.
    EXPECT_EQ(Main::init(nullptr, kIdle), kFailure);
    EXPECT_EQ(Main::preInitPythonArgv({"other"}), kFailure);
    // The refused call passed "other", yet the list from the first call is still the one returned.
    EXPECT_EQ(Main::pythonArgv(), (std::vector<std::string>{"quorvelpy", "-x"}));
    EXPECT_TRUE(QvRegistry.valid(first));

    // Copies the number, while app stays a reference. A reference here would follow the counter
    // and make both comparisons below meaningless.
    const auto tick = app.tick;
    Main::nextFrame();
    EXPECT_EQ(app.tick, tick + 1);
    Main::nextFrame();
    EXPECT_EQ(app.tick, tick + 2);

    EXPECT_EQ(Main::destroy(), kSuccess);
    // Shut-down removes the entities, and with them the validity of handles kept from before, but
    // the context records outlive it, as the check of the singletons shows.
    EXPECT_EQ(QvRegistry.alive(), 0u);
    EXPECT_FALSE(QvRegistry.valid(first));
    // Tests one bit with a mask, because the state is a set of flags and others may be set beside
    // kExiting.
    EXPECT_NE(Scene::getContextState() & kExiting, 0u);
    EXPECT_TRUE(everySingletonExists());
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);

    // Having been stopped doesn't make the core startable again; init still fails after destroy.
    EXPECT_EQ(Main::init(nullptr, kIdle), kFailure);
}

// Works on a local record and needs no started core. An unset, empty or unaccepted setting such as
// "kVulkan" ends at kOpenGL4, the value the record held before the call, while the two web names
// replace it.
TEST(CoreLifeCycle, RendererSetting) {
    const struct {
        const char* setting;
        QvRenderApi expected;
    } cases[] = {
        {nullptr, kOpenGL4}, {"", kOpenGL4}, {"kWebGPU", kWebGPU}, {"kWebGL2", kWebGL2}, {"kVulkan", kOpenGL4},
    };
    for (const auto& c : cases) {
        QvRenderStateComponent state;
        state.api = kOpenGL4;
        applyRendererSetting(c.setting, state);
        // The setting may be null, and streaming a null character pointer is not allowed, so a
        // placeholder text is printed instead.
        EXPECT_EQ(state.api, c.expected) << (c.setting ? c.setting : "(unset)");
    }
}
