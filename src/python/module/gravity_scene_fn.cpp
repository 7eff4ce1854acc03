// quorvelc.fn's Gravity and Scene. A Gravity shares one look-ahead job with every copy of it (and with its solver
// while the solver shows it); a Scene holds only its solver and reads the solver's time and buffers at every call.
// Scene refuses, with ValueError, an entity that is not a solver, as Clip, Track and Buffer refuse theirs.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/registry/globals.h"
#include "physics/gravity/gravity_fn.h"
#include "scene/archetype_kinds.h"
#include "scene/scene_fn.h"
#include "scene/text_forms.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Quorvel::PythonModule {

namespace {

using Math::Matrix4d;

// The value a dict entry converts to, implicit conversions allowed. A failed conversion raises the error it set,
// or "std::bad_cast" when it set none.
template <class T> T converted(py::handle value) {
    py::detail::make_caster<T> caster;
    if (!caster.load(value, true)) {
        if (PyErr_Occurred() != nullptr)
            throw py::error_already_set();
        throw std::runtime_error("std::bad_cast");
    }
    return py::detail::cast_op<T>(std::move(caster));
}

void bindGravity(py::class_<QvGravityFn>& cls) {
    cls.def(py::init([](QvEntity scene) { return QvGravityFn(scene); }), py::arg("scene"));
    bindFunction(
        cls, "add", [](QvGravityFn& job, QvEntity track) { return job.add(track); }, py::arg("track"),
        "Simulate the quorvel of `track` over its gravity range, directed by the modules of `track`. A Marker is "
        "released into simulation at the start of gravity and at the end of a Mask. It starts with the velocity of "
        "its keys: its keyed pose on that frame minus its keyed pose on the frame before, whatever their "
        "interpolation.");
    bindStaticFunction<Reach::kNothing>(
        cls, "fades",
        [](int first, int last, int fadeIn, int fadeOut) { return QvGravityFn::fades(first, last, fadeIn, fadeOut); },
        py::arg("first"), py::arg("last"), py::arg("fadeIn"), py::arg("fadeOut"),
        "Return how many frames a module from `first` to `last` fades in and out over, as (in, out). When both do "
        "not fit the range, the fade in is kept and the fade out gets what is left.");
    bindStaticFunction(
        cls, "setMasked", [](const std::vector<QvEntity>& markers) { QvGravityFn::setMasked(markers); },
        py::arg("markers"), "Replace the set of Markers drawn as masked.");
    bindFunction(
        cls, "begin", [](QvGravityFn& job) { return job.begin(); },
        "Snapshot the scene on the main thread after adding the quorvels and their modules.");
    bindFunction(
        cls, "step", [](QvGravityFn& job, double milliseconds) { return job.step(milliseconds); },
        py::arg("milliseconds"),
        "Simulate for up to approximately `milliseconds`, advancing at least one frame if work remains. Return "
        "True when done.");
    bindFunction(cls, "isDone", [](const QvGravityFn& job) { return job.isDone(); });
    bindFunction(
        cls, "simulatedFrame", [](const QvGravityFn& job) { return job.simulatedFrame(); },
        "Return the last absolute frame simulated so far. It is the last frame of gravity once done.");
    bindStaticFunction(
        cls, "revision", [](QvEntity scene) { return QvGravityFn::revision(scene); }, py::arg("scene"),
        "Return the revision hash for scene inputs that affect gravity simulation.");
    bindFunction(
        cls, "getPoses",
        [](const QvGravityFn& job, int frame) {
            std::vector<QvEntity> markers;
            std::vector<Matrix4d> matrices;
            job.getPoses(frame, markers, matrices);
            py::dict poses;
            for (std::size_t i = 0; i < markers.size() && i < matrices.size(); ++i)
                poses[py::cast(markers[i])] = py::cast(matrices[i]);
            return poses;
        },
        py::arg("frame"),
        "Return simulated poses at absolute `frame` as a dictionary mapping Markers to matrices. Return an empty "
        "dictionary until that frame is ready.");
    bindFunction(
        cls, "show", [](QvGravityFn& job) { return job.show(); },
        "Show the poses of this job in place of the keys of its scene, as the host plays or whilst `showSimulation` "
        "of the solver is on. The solver takes the poses of whichever frame it computes. Any job shown before is "
        "replaced.");
    bindStaticFunction(
        cls, "hide", [](QvEntity scene) { return QvGravityFn::hide(scene); }, py::arg("scene"),
        "Show the keys of `scene` again.");
    bindStaticFunction(
        cls, "isShownStale", [](QvEntity scene) { return QvGravityFn::isShownStale(scene); }, py::arg("scene"),
        "Return whether the solver would show something else if computed again, e.g. once the host stops playing or "
        "another job is shown.");
}

void bindScene(py::class_<QvSceneFn>& cls) {
    cls.def(py::init([](QvEntity entity) {
                if (!QvRegistry.valid(entity) || !Archetypes::isarchetype(entity, kSolver)) {
                    std::ostringstream text;
                    text << entity << " is not a solver";
                    throw py::value_error(text.str());
                }
                return QvSceneFn(entity);
            }),
            "Constructor");
    bindFunction(
        cls, "setCurrentFrame", [](QvSceneFn& fn, std::int32_t frame) { return fn.setCurrentFrame(frame); },
        py::arg("frame"), "");
    bindFunction(
        cls, "getCurrentFrame", [](const QvSceneFn& fn) { return fn.getCurrentFrame(); }, "");
    bindFunction(
        cls, "setCurrentIndex", [](QvSceneFn& fn, std::uint64_t index) { return fn.setCurrentIndex(index); },
        py::arg("index"), "");
    bindFunction(
        cls, "getCurrentIndex", [](const QvSceneFn& fn) { return fn.getCurrentIndex(); }, "");
    bindFunction(
        cls, "setSimulationFrameTarget",
        [](QvSceneFn& fn, std::int32_t frame) { return fn.setSimulationFrameTarget(frame); }, py::arg("frame"), "");
    bindFunction(
        cls, "getSimulationFrameTarget", [](const QvSceneFn& fn) { return fn.getSimulationFrameTarget(); }, "");
    bindFunction(
        cls, "getSimulationFrame", [](const QvSceneFn& fn) { return fn.getSimulationFrame(); }, "");
    bindFunction(
        cls, "setSimulationFrame", [](QvSceneFn& fn, std::int32_t frame) { return fn.setSimulationFrame(frame); },
        py::arg("frame"), "");
    bindFunction(
        cls, "touchCurrentIndex", [](QvSceneFn& fn, std::uint64_t index) { return fn.touchCurrentIndex(index); },
        py::arg("index"), "");
    bindFunction(
        cls, "stage", [](QvSceneFn& fn, std::uint64_t index) { return fn.stage(index); }, py::arg("index"),
        "Show `index` on the frame after the simulation frame, until it is simulated");
    bindFunction(
        cls, "getSimulationTime", [](const QvSceneFn& fn, std::int32_t index) { return fn.getSimulationTime(index); },
        py::arg("index"), "Simulated seconds at `index`, up to the simulation frame");
    bindFunction(
        cls, "getSimulationFrameAt",
        [](const QvSceneFn& fn, double seconds) { return fn.getSimulationFrameAt(seconds); }, py::arg("seconds"),
        "The whole frame nearest `seconds`, up to the simulation frame");
    bindFunction(
        cls, "getSimulationTimes",
        [](const QvSceneFn& fn, std::int32_t first, std::int32_t last) { return fn.getSimulationTimes(first, last); },
        py::arg("first"), py::arg("last"), "Simulated seconds at each of `first` to `last`, inclusive, as simulated");
    bindFunction(
        cls, "getSimulationScales",
        [](const QvSceneFn& fn, std::int32_t first, std::int32_t last) { return fn.getSimulationScales(first, last); },
        py::arg("first"), py::arg("last"), "The time each of `first` to `last` covered against 1x, as simulated");
    bindFunction(
        cls, "setPoseOverride",
        [](QvSceneFn& fn, const py::dict& poses) {
            // Every entry converts before anything is applied.
            std::vector<QvEntity> entities;
            std::vector<Matrix4d> matrices;
            entities.reserve(poses.size());
            matrices.reserve(poses.size());
            for (const auto& [key, value] : poses) {
                entities.push_back(converted<QvEntity>(key));
                matrices.push_back(converted<Matrix4d>(value));
            }
            return fn.setPoseOverride(entities, matrices);
        },
        py::arg("poses"), "Show these poses, {entity: matrix}, in place of the animation until cleared");
    bindFunction(cls, "clearPoseOverride", [](QvSceneFn& fn) { return fn.clearPoseOverride(); });
}

} // namespace

void initGravityAndSceneSets(py::module_& fn) {
    py::class_<QvGravityFn> gravity(fn, "Gravity", "Simulate quorvels ahead of time in a separate physics scene.");
    py::class_<QvSceneFn> scene(fn, "Scene");
    bindGravity(gravity);
    bindScene(scene);
}

} // namespace Quorvel::PythonModule
