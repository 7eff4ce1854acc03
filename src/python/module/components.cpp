// quorvelc.components: the classes of the registry-context records that quorvelc.registry.ctx hands out as live
// views (Python never owns them), and Context, the copy of the core's context record that quorvelc.context gives.
// The records' fields are given their properties with the interface that reads them; here stand the members the
// types layer fixes: the playback mode of the application state and the context record's three fields.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

#include "archetypes/components/track.h"
#include "foundation/context_records.h"
#include "foundation/ui_invalidation.h"
#include "io/file_records.h"
#include "physics/physics_records.h"
#include "python/module/texture_atlas.h"
#include "scene/context.h"
#include "scene/manipulator_records.h"
#include "scene/selection.h"
#include "scene/symmetry.h"

namespace Quorvel::PythonModule {

namespace {

template <class Record> using View = py::class_<Record, std::unique_ptr<Record, py::nodelete>>;

void applicationState(py::module_& components) {
    View<QvApplicationStateComponent> cls(components, "ApplicationStateComponent");
    for (const auto& [name, value] :
         {std::pair{"kStop", kStop}, std::pair{"kReturn", kReturn}, std::pair{"kLoop", kLoop},
          std::pair{"kPingPong", kPingPong}, std::pair{"kIgnore", kIgnore}})
        cls.attr(name) = static_cast<int>(value);
    cls.def_property(
        "playbackMode", [](const QvApplicationStateComponent& state) { return static_cast<int>(state.playbackMode); },
        [](QvApplicationStateComponent& state, int mode) {
            if (mode < kStop || mode > kIgnore)
                throw py::value_error("playbackMode must be one of kStop, kReturn, kLoop, kPingPong or kIgnore");
            state.playbackMode = static_cast<QvPlaybackMode>(mode);
        });
}

void context(py::module_& components) {
    // The state is a bit set, so it reads as an int: several bits at once (handling an event while a script
    // runs) are the informative case, and ContextState has a member for single bits only.
    py::class_<QvContext>(components, "Context")
        .def_property_readonly(
            "state", [](const QvContext& c) { return c.state; }, "Reason for being busy, if any")
        .def_property_readonly(
            "evaluatorHint", [](const QvContext& c) { return c.evaluatorHint; },
            "Does valuation is handled by quorvel or by host")
        .def_property_readonly(
            "isPlugin", [](const QvContext& c) { return c.isPlugin; },
            "Is Quorvel hosted by an application, such as Maya?");
}

} // namespace

void initComponents(py::module_& module) {
    makeEnum(module, EnumDefinition{"UiChange",
                                    {{"Selection", 0},
                                     {"Time", 1},
                                     {"Physics", 2},
                                     {"State", 3},
                                     {"Execution", 4},
                                     {"Mode", 5},
                                     {"Undo", 6},
                                     {"Topology", 7},
                                     {"RemovedUnremoved", 8}},
                                    EnumKind::kInteger,
                                    EnumSign::kSigned,
                                    false});
    py::module_ components = module.def_submodule("components", "Components module");
    View<QvUiInvalidation>(components, "UiInvalidation");
    View<QvSymmetry>(components, "Symmetry");
    View<QvLinearUnit>(components, "LinearUnit");
    View<QvCurrentFile>(components, "CurrentFile");
    View<QvManipulator>(components, "Manipulator");
    View<QvLiveManipulator>(components, "LiveManipulator");
    View<QvRenderStateComponent>(components, "RenderStateComponent");
    View<QvSelection>(components, "Selection");
    context(components);
    applicationState(components);
    View<_QvTextureAtlas>(components, "TextureAtlas");
    View<QvTrackComponent> track(components, "TrackComponent");
    py::module_ trackScope = py::reinterpret_borrow<py::module_>(track);
    makeEnum(trackScope, EnumDefinition{"LoopMode",
                                        {{"kNone", 0}, {"kRepeat", 1}, {"kPingPong", 2}, {"kHold", 3}},
                                        EnumKind::kInteger,
                                        EnumSign::kSigned,
                                        false});
}

} // namespace Quorvel::PythonModule
