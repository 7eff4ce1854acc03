// quorvelc.registry: the entity registry and its context by the names of component and context types. Names are
// looked up in fixed tables, first match wins. Context values come back as the live records, by reference: changing
// a field changes the core. Destroying here is the registry's own (components off, handle released) without any
// scene bookkeeping, so it is the script's tool for entities the scene does not know.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "io/io_entry_points.h"
#include "physics/gravity/gravity_fn.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/file_records.h"
#include "records/geometry_description.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/parent.h"
#include "records/physics_records.h"
#include "records/selectable.h"
#include "records/solver_drawable.h"
#include "records/texture_records.h"
#include "records/track.h"
#include "records/transform_records.h"
#include "records/ui_state_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/script_flags.h"
#include "scene/creation.h"
#include "scene/names.h"
#include "scene/selection.h"
#include "scene/symmetry.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>
#include <quorvel/mesh.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/sample_records.h>

#include <functional>
#include <stdexcept>

namespace Quorvel::PythonModule {

namespace {

// Hands out the one global registry by reference, so whatever the bindings below change through it
// is changed for the core as well.
Ecs::Registry& registry() {
    return QvRegistry;
}

// Validity is tested first, and && stops there for a handle that names no live entity, so all_of
// is asked only about live ones. A destroyed entity therefore answers false instead of failing.
template <class T> bool carries(QvEntity entity) {
    return QvRegistry.valid(entity) && QvRegistry.all_of<T>(entity);
}

using Test = bool (*)(QvEntity);

// The names `has` knows, in the order they are tested. Names whose component no subsystem defines yet test false.
const std::vector<std::pair<std::string_view, Test>>& componentTests() {
    // Built once, on the first call, and shared afterwards. The keys are views of string literals,
    // which live as long as the program, so nothing here can dangle. A null test marks a name that
    // is known but has no component type; whoever walks the table must check for null before
    // calling.
    static const std::vector<std::pair<std::string_view, Test>> tests = {
        {"ApplicationStateComponent", &carries<QvApplicationStateComponent>},
        {"ChildrenComponent", &carries<QvChildrenComponent>},
        {"ColorComponent", &carries<QvColorComponent>},
        {"DistanceJointComponent", &carries<QvDistanceJointComponent>},
        {"DistanceJointUIComponent", nullptr},
        {"DrawableComponent", &carries<QvDrawableComponent>},
        {"DriveComponent", &carries<QvDriveComponent>},
        {"EnabledComponent", &carries<QvEnabledComponent>},
        {"EnvironmentUIComponent", nullptr},
        {"ExportComponent", &carries<QvExportComponent>},
        {"FeatureFlags", &carries<QvFeatureFlags>},
        {"GeometryDescriptionComponent", &carries<QvGeometryDescriptionComponent>},
        {"GroupComponent", &carries<QvGroupComponent>},
        {"CharacterComponent", &carries<QvCharacterComponent>},
        {"GroupUIComponent", &carries<QvGroupUIComponent>},
        {"InputMeshComponent", &carries<QvInputMeshComponent>},
        {"JointAnimation", &carries<QvJointAnimation>},
        {"JointChangedComponent", &carries<QvJointChangedComponent>},
        {"JointComponent", &carries<QvJointComponent>},
        {"KinematicComponent", &carries<QvKinematicComponent>},
        {"LimitComponent", &carries<QvLimitComponent>},
        {"LimitDrawableComponent", &carries<QvLimitDrawableComponent>},
        {"LinearUnit", &carries<QvLinearUnit>},
        {"LiveEventComponent", nullptr},
        {"MarkerUIComponent", &carries<QvMarkerUIComponent>},
        {"MeshComponent", &carries<QvMeshComponent>},
        {"MouseDevice", nullptr},
        {"OriginComponent", &carries<QvOriginComponent>},
        {"ParentComponent", &carries<QvParentComponent>},
        {"PinJointUIComponent", nullptr},
        {"RaycastHit", &carries<QvRaycastHit>},
        {"RenderStateComponent", &carries<QvRenderStateComponent>},
        {"RestComponent", &carries<QvRestComponent>},
        {"RigidComponent", &carries<QvRigidComponent>},
        {"RootComponent", &carries<QvRootComponent>},
        {"ScaleComponent", &carries<QvScaleComponent>},
        {"PivotComponent", &carries<QvPivotComponent>},
        {"SceneComponent", &carries<QvSceneComponent>},
        {"SolverComponent", &carries<QvSolverComponent>},
        {"SolverDrawableComponent", &carries<QvSolverDrawableComponent>},
        {"SolverUIComponent", &carries<QvSolverUIComponent>},
        {"MaskedComponent", &carries<QvMaskedComponent>},
        {"GravityMaskedComponent", &carries<QvGravityMaskedComponent>},
        {"FrozenComponent", &carries<QvFrozenComponent>},
        {"TimeComponent", &carries<QvTimeComponent>},
        {"TrackComponent", &carries<QvTrackComponent>},
    };
    return tests;
}

// Wraps the address of the context value, not a copy. With the reference policy Python never owns
// or deletes the record, so the wrapper is usable only as long as the value stays in the context.
// The policy has to be spelled out: pybind11's default for a pointer is to take ownership, and
// Python would then delete a record that belongs to the context.
template <class T> py::object liveValue() {
    return py::cast(&QvGlobals->ctx().get<T>(), py::return_value_policy::reference);
}

// The context values ctx knows; a value without a Python class is found but cannot be handed over.
py::object contextValue(const std::string& name) {
    using Fetch = std::function<py::object()>;
    // A default-made py::object holds a null pointer, which is not the same as Python's None. It
    // serves as the mark for "name known, no Python class" that the loop below looks for.
    const auto unconvertible = [] { return py::object(); };
    // The table holds functions, not values, so each lookup reads the context anew and no
    // reference is kept from an earlier call. "Changed" and "UiInvalidation" are two names for the
    // same record.
    static const std::vector<std::pair<std::string_view, Fetch>> values = {
        {"Manipulator", &liveValue<QvManipulator>},
        {"Symmetry", &liveValue<QvSymmetry>},
        {"LiveManipulator", &liveValue<QvLiveManipulator>},
        {"LinearUnit", &liveValue<QvLinearUnit>},
        {"CurrentFile", &liveValue<QvCurrentFile>},
        {"MouseDevice", unconvertible},
        {"UIState", &liveValue<QvUIState>},
        {"ApplicationStateComponent", &liveValue<QvApplicationStateComponent>},
        {"UpAxisIndex", unconvertible},
        {"FeatureFlags", unconvertible},
        {"RenderStateComponent", &liveValue<QvRenderStateComponent>},
        {"Telemetry", unconvertible},
        {"Changed", &liveValue<QvUiInvalidation>},
        {"UiInvalidation", &liveValue<QvUiInvalidation>},
        {"Selection", &liveValue<QvSelection>},
        {"_Textures", &liveValue<_QvTextures>},
    };
    for (const auto& [known, fetch] : values) {
        if (known != name)
            continue;
        // The test that follows asks whether the object holds a pointer, not whether it is true in
        // Python, so a record that Python counts as false still passes. For example, "Telemetry"
        // matches its entry, gets the null object and ends in a RuntimeError, while "LinearUnit"
        // returns its record.
        py::object value = fetch();
        if (!value)
            throw std::runtime_error("std::bad_cast");
        return value;
    }
    // Reached only when no entry matched. pybind11 turns std::invalid_argument into ValueError,
    // here with the unknown name as its message, so scripts can tell an unknown name from a known
    // one that has no Python class.
    throw std::invalid_argument(name);
}

// Because it replaces as well as adds, emplacing twice on one entity is no error: the second value
// overwrites the first.
template <class T> void emplaceFlag(Ecs::Registry& r, QvEntity entity, T value) {
    r.emplace_or_replace<T>(entity, value);
}

void emplace(const std::string& name, QvEntity entity) {
    Ecs::Registry& r = registry();
    // This list and the branches at the end must change together. The last branch is a plain else,
    // so a name added here without a branch of its own would be emplaced as a FrozenComponent.
    const bool known = name == "JointComponent" || name == "MaskedComponent" || name == "FrozenComponent";
    // The name is judged before the entity, so an unknown component raises TypeError even when the
    // entity is invalid too. A known name with a dead entity gives ValueError.
    if (!known)
        throw py::type_error("component not implemented: " + name);
    // The storages never take a handle that names no live entity.
    if (!r.valid(entity))
        throw std::invalid_argument("Could not emplace component, invalid entity");
    if (name == "JointComponent")
        emplaceFlag(r, entity, QvJointComponent{});
    else if (name == "MaskedComponent")
        emplaceFlag(r, entity, QvMaskedComponent{true});
    else
        emplaceFlag(r, entity, QvFrozenComponent{true});
}

// Takes fewer names than emplace: "JointComponent" can be emplaced but raises TypeError here.
// Erasing takes the component off altogether, and since `has` tests presence and not the stored
// flag, it answers False afterwards.
void erase(const std::string& name, QvEntity entity) {
    Ecs::Registry& r = registry();
    if (name == "MaskedComponent")
        r.remove<QvMaskedComponent>(entity);
    else if (name == "FrozenComponent")
        r.remove<QvFrozenComponent>(entity);
    else
        throw py::type_error("component not implemented: " + name);
}

// The handles are copied out in storage order, so the caller gets a snapshot: a script may create
// or destroy entities while looping over the result without disturbing an iteration of the
// storage.
template <class T> std::vector<QvEntity> entitiesWith(Ecs::Registry& r) {
    std::vector<QvEntity> entities;
    // The lookup gives null when there is no storage for T, and the result is then an empty list.
    if (const auto* storage = r.findStorage<T>()) {
        for (QvEntity entity : *storage)
            entities.push_back(entity);
    }
    return entities;
}

// Slots handed out, live and released: the table runs up to the last index that holds or will hold a handle.
std::size_t slotCount(const Ecs::Registry& r) {
    std::size_t count = 0;
    // Walks the slots from index 0 and stops at the first one for which current() gives QvNull.
    // Released slots count too, as long as they still report a handle.
    for (std::uint32_t index = 0; r.current(index) != QvNull; ++index)
        count = index + 1;
    // The first walk ends at a gap, so live entities beyond it are picked up here. The low 20 bits
    // of a handle are its slot index: a live entity at index 7 raises a count of 4 to 8, and one
    // at index 2 leaves it at 4.
    r.each([&count](QvEntity entity) {
        count = std::max<std::size_t>(count, (static_cast<std::uint32_t>(entity) & 0xfffffu) + 1);
    });
    return count;
}

} // namespace

// The types layer must be bound before this runs, because pybind11 converts default arguments and
// attribute values at the moment they are defined, and both occur below with entity values.
void initRegistry(py::module_& module) {
    py::module_ m = defineSubmodule(module, "registry", "Registry module");
    bindFunction(
        m, "name", [](QvEntity entity) { return Scene::getName(entity); }, "Get name of a given entity",
        py::arg("entity"), py::pos_only());
    bindFunction(
        m, "view",
        [](const std::string& name) {
            Ecs::Registry& r = registry();
            if (name == "ArchetypeComponent")
                return entitiesWith<QvArchetypeComponent>(r);
            if (name == "TrackComponent")
                return entitiesWith<QvTrackComponent>(r);
            // Any other name gives an empty list and no error, so an empty result does not by
            // itself show that no entity carries the component.
            return std::vector<QvEntity>{};
        },
        "Return a list of all entities carrying this component", py::arg("component"), py::pos_only());
    bindFunction(
        m, "get", [](const std::string& name, QvEntity) -> py::object { throw std::invalid_argument(name); },
        "Return this component", py::arg("component"), py::arg("entity"), py::pos_only());
    bindFunction(
        m, "has",
        [](const std::string& name, QvEntity entity) {
            // A known name with a null test is False without the entity being looked at, as with
            // "MouseDevice". An unknown or misspelled name is False as well, so False alone does
            // not prove that the name exists.
            for (const auto& [known, test] : componentTests())
                if (known == name)
                    return test != nullptr && test(entity);
            return false;
        },
        "Check whether the entity has this component", py::arg("component"), py::arg("entity"), py::pos_only());
    bindFunction(
        m, "create",
        [](QvArchetype archetype, const std::string& name, QvEntity parent) {
            // The parent does not adopt the new entity: creation names and builds it only.
            return Scene::create(archetype, name, parent);
        },
        py::arg("archetype"), py::arg("name"), py::arg("parent") = QvEntity{0}, "Create this archetype");
    bindFunction(m, "emplace", &emplace, "Emplace this component", py::arg("component"), py::arg("entity"),
                 py::pos_only());
    bindFunction(
        m, "replace",
        [](QvEntity entity, py::object) {
            if (!registry().valid(entity))
                throw std::invalid_argument("Could not replace component, invalid entity");
            throw std::invalid_argument("Could not replace component, unsupported component");
        },
        "Replace this component", py::arg("entity"), py::arg("component"), py::pos_only());
    bindFunction(m, "erase", &erase, "Erase this component", py::arg("component"), py::arg("entity"), py::pos_only());
    bindFunction(
        m, "ctx", [](const std::string& name) { return contextValue(name); },
        "Return a component from the global context", py::arg("name"), py::pos_only());
    bindFunction(
        m, "valid", [](QvEntity entity) { return registry().valid(entity); }, "Is the entity valid, or destroyed?",
        py::arg("entity"), py::pos_only());
    bindFunction(
        m, "destroy",
        [](QvEntity entity) {
            Ecs::Registry& r = registry();
            // A handle that is no longer live gives False and changes nothing, so destroying the
            // same entity twice returns True and then False.
            if (!r.valid(entity))
                return false;
            r.destroy(entity);
            return true;
        },
        "Destroy an entity and all of its components", py::arg("entity"), py::pos_only());
    // Counts slots, not entities: with five slots handed out and two of them released, this gives
    // 5 while `alive` gives 3.
    bindFunction(
        m, "size", [] { return slotCount(registry()); }, "The total number of entities in the registry");
    bindFunction(
        m, "alive", [] { return registry().alive(); }, "The number of active entities");
    // Dead handles are answered here with kNone, and by archetypeName with an empty string, so
    // neither raises and Archetypes is asked only about live entities.
    bindFunction(
        m, "archetype",
        [](QvEntity entity) { return registry().valid(entity) ? Archetypes::archetype(entity) : kNone; },
        "Return archetype for an entity", py::arg("entity"), py::pos_only());
    bindFunction(
        m, "archetypeName",
        [](QvEntity entity) { return registry().valid(entity) ? Archetypes::name(entity) : std::string(); },
        "Return archetype name for an entity", py::arg("entity"), py::pos_only());
    // Not positional-only, unlike most functions here, so a script can name just the option it
    // wants, as in dumps(includeAnimation=True).
    bindFunction(
        m, "dumps",
        [](StrictBool debug, StrictBool includeAnimation, StrictBool includeSimulation) {
            return Entry::serialiseToJson(debug, includeAnimation, includeSimulation);
        },
        py::arg("debug") = false, py::arg("includeAnimation") = false, py::arg("includeSimulation") = false,
        "Return a JSON formatted string of the registry content");
    bindFunction(
        m, "isA", [](QvEntity entity, QvArchetype archetype) { return entity == archetype; }, py::arg("entity"),
        py::arg("archetype"), py::pos_only());
    // The null handle as a module attribute, converted once here, so scripts can compare against
    // it without knowing its number.
    m.attr("null") = py::cast(QvNull);
}

} // namespace Quorvel::PythonModule
