// quorvelc.scene: the scene as scripts see it, one function per scene entry point (the definitions the exported
// functions call too), converted and returned unchanged. The entry points already answer stale handles, wrong kinds and
// non-solver scenes with their neutral values, so the bindings add no checks of their own beyond the few adapters
// below. A null scene means the current one wherever a scene defaults.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/registry/globals.h"
#include "scene/components/name.h"
#include "scene/defaults.h"
#include "scene/scene_entry_points.h"

#include <quorvel/scene_types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Quorvel::PythonModule {

namespace {

// A MembersDirty member or any combination of its bits (an int once two members are or-ed together).
std::uint32_t dirtyBits(py::handle bits) {
    if (!PyLong_Check(bits.ptr()) || PyBool_Check(bits.ptr()))
        throw py::type_error("expected MembersDirty bits");
    const unsigned long long value = PyLong_AsUnsignedLongLong(bits.ptr());
    if (PyErr_Occurred() != nullptr || value > 0xffffffffULL) {
        PyErr_Clear();
        throw py::type_error("expected MembersDirty bits");
    }
    return static_cast<std::uint32_t>(value);
}

// Only solvers carry the flags; any other entity reads as clean and is left alone.
QvMembersDirty* membersDirty(QvEntity entity) {
    return QvRegistry.valid(entity) ? QvRegistry.try_get<QvMembersDirty>(entity) : nullptr;
}

void currentScene(py::module_& m) {
    const py::arg_v scene = py::arg("scene") = QvNull;
    bindFunction(m, "getCurrent", [] { return Entry::getCurrentScene(); });
    bindFunction(m, "setCurrent", [](QvEntity s) { return Entry::setCurrentScene(s); });
    bindFunction(
        m, "getCurrentFrame", [](QvEntity s) { return Entry::sceneGetCurrentFrame(s); }, scene,
        "Get the current frame");
    bindFunction(
        m, "setCurrentFrame", [](int frame, QvEntity s) { return Entry::sceneSetCurrentFrame(frame, s); },
        py::arg("frame"), scene, "Set the current time");
    bindFunction(
        m, "getCurrentIndex", [](QvEntity s) { return Entry::sceneGetCurrentIndex(s); }, scene,
        "Get the current index");
    bindFunction(
        m, "setCurrentIndex", [](std::uint64_t index, QvEntity s) { return Entry::sceneSetCurrentIndex(index, s); },
        py::arg("index"), py::arg("scene"), "Set the current index");
    bindFunction(
        m, "getSimulationFrame", [](QvEntity s) { return Entry::sceneGetSimulationFrame(s); }, scene,
        "Get the current simulation frame");
    bindFunction(
        m, "setSimulationFrame", [](int frame, QvEntity s) { return Entry::sceneSetSimulationFrame(frame, s); },
        py::arg("frame"), scene, "Set the current simulation frame");
    bindFunction(
        m, "getSimulationFrameTarget", [](QvEntity s) { return Entry::sceneGetSimulationFrameTarget(s); }, scene);
    bindFunction(
        m, "setSimulationFrameTarget",
        [](int frame, QvEntity s) { return Entry::sceneSetSimulationFrameTarget(frame, s); }, py::arg("frame"), scene);
}

void names(py::module_& m) {
    bindFunction(
        m, "getName", [](QvEntity e) { return Entry::sceneGetName(e); }, py::arg("entity"), "Name of this entity");
    // Refused before the core is asked: a stale handle, an empty name or an entity that was never named.
    bindFunction(
        m, "setName",
        [](QvEntity entity, const std::string& name) {
            if (!QvRegistry.valid(entity) || name.empty() || !QvRegistry.all_of<QvNameComponent>(entity))
                return kFailure;
            return Entry::sceneSetName(entity, name);
        },
        py::arg("entity"), py::arg("name"), "Rename this entity, made unique among the names in the scene");
    bindFunction(
        m, "getPath", [](QvEntity e) { return Entry::sceneGetPath(e); }, py::arg("entity"),
        "Path of this entity, if any");
    bindFunction(
        m, "getShortestPath", [](QvEntity e) { return Entry::sceneGetShortestPath(e); }, py::arg("entity"),
        "Shortest path of this entity, if any");
    bindFunction(
        m, "findByName", [](const std::string& name, QvArchetype arch) { return Entry::sceneFindByName(name, arch); },
        py::arg("name"), py::arg("arch") = kAny);
    bindFunction(
        m, "ls", [](QvArchetype arch, StrictBool defaults) { return Entry::sceneLs(arch, defaults.value); },
        py::arg("archetype") = kAny, py::arg("defaults") = StrictBool{false}, "");
    bindFunction(
        m, "getDefault", [](QvDefault key) { return Scene::getDefault(key); }, py::arg("default"),
        "Get this default entity");
    bindFunction(
        m, "getEvaluationStatus", [](QvEntity e) { return Entry::sceneGetEvaluationStatus(e); }, py::arg("entity"),
        "Status of latest evaluation");
    bindFunction(
        m, "computeBoundingBox", [](QvEntity e) { return Entry::computeBoundingBox(e); }, py::arg("entity"),
        "World-space bounds of a Marker or a Solver");
}

void lifeCycle(py::module_& m) {
    bindFunction(
        m, "create",
        [](QvArchetype kind, const std::string& name, QvEntity parent) {
            return Entry::sceneCreate(kind, name, parent);
        },
        py::arg("archetype"), py::arg("name"), py::arg("parent") = QvNull, "Create this archetype");
    bindFunction(
        m, "duplicate", [](QvEntity e) { return Entry::sceneDuplicate(e); }, py::arg("entity"),
        "Duplicate this entity");
    bindFunction(m, "destroy", [](QvEntity e) { return Entry::sceneDestroy(e); });
    bindFunction(
        m, "remove", [](QvEntity e) { return Entry::sceneRemove(e); }, "Tag entity as removed (but not destroyed)");
    bindFunction(
        m, "unremove", [](QvEntity e) { return Entry::sceneUnremove(e); }, "Entity is no longer removed");
    bindFunction(
        m, "removed", [](QvEntity e) { return Entry::sceneRemoved(e); }, "Is entity removed?");
    bindFunction(
        m, "valid", [](QvEntity e) { return Entry::sceneValid(e); }, "Is entity valid?");
    bindFunction(
        m, "invalid", [](QvEntity e) { return Entry::sceneInvalid(e); }, "Is entity invalid?");
    bindFunction(
        m, "setEnabled", [](QvEntity e, StrictBool value) { return Entry::sceneSetEnabled(e, value.value); },
        py::arg("entity"), py::arg("value") = StrictBool{true});
    bindFunction(m, "isEnabled", [](QvEntity e) { return Entry::sceneIsEnabled(e); });
    bindFunction(m, "enabled", [](QvEntity e) { return Entry::sceneEnabled(e); });
    bindFunction(m, "isDisabled", [](QvEntity e) { return Entry::sceneIsDisabled(e); });
    bindFunction(m, "disabled", [](QvEntity e) { return Entry::sceneDisabled(e); });
    bindFunction(
        m, "isDefault", [](QvEntity e) { return Entry::sceneIsDefault(e); }, "Is it a default entity?");
    bindFunction(
        m, "setInternal", [](QvEntity e) { return Entry::sceneSetInternal(e); }, py::arg("entity"));
    bindFunction(
        m, "isInternal", [](QvEntity e) { return Entry::sceneIsInternal(e); }, "Is it an internal entity?");
    bindFunction(
        m, "setTransient", [](QvEntity e) { return Entry::sceneSetTransient(e); }, py::arg("entity"));
    bindFunction(
        m, "isTransient", [](QvEntity e) { return Entry::sceneIsTransient(e); }, "Is it a transient entity?");
    bindFunction(
        m, "setPermanent", [](QvEntity e) { return Entry::sceneSetPermanent(e); }, py::arg("entity"));
    bindFunction(
        m, "setInitialised", [](QvEntity e) { return Entry::sceneSetInitialised(e); }, py::arg("entity"));
    bindFunction(
        m, "isInitialised", [](QvEntity e) { return Entry::sceneIsInitialised(e); }, "Is the entity initialised?");
}

void membership(py::module_& m) {
    bindFunction(
        m, "assign", [](QvEntity member, QvEntity of) { return Entry::sceneAssign(member, of); }, py::arg("member"),
        py::arg("of"), "");
    bindFunction(
        m, "unassign", [](QvEntity member, QvEntity of) { return Entry::sceneUnassign(member, of); }, py::arg("member"),
        py::arg("of"), "");
    bindFunction(
        m, "isMemberOf", [](QvEntity member, QvEntity of) { return Entry::sceneIsMemberOf(member, of); },
        py::arg("member"), py::arg("of"));
    bindFunction(
        m, "findMembers",
        [](QvEntity e, QvArchetype arch, StrictBool enabledOnly) {
            return Entry::sceneFindMembers(e, arch, enabledOnly.value);
        },
        py::arg("entity"), py::arg("arch") = kAny, py::arg("enabledOnly") = StrictBool{false});
    bindFunction(
        m, "findMemberOf", [](QvEntity e, QvArchetype arch) { return Entry::sceneFindMemberOf(e, arch); },
        py::arg("entity"), py::arg("arch") = kAny);
    bindFunction(m, "getScenes", [](QvEntity e) { return Entry::sceneGetScenes(e); });
    bindFunction(
        m, "connect",
        [](QvEntity source, const NameArgument& sourceProperty, QvEntity destination,
           const NameArgument& destinationProperty) {
            return Entry::sceneConnect(source, sourceProperty, destination, destinationProperty);
        },
        "");
    bindFunction(
        m, "disconnect",
        [](QvEntity source, const NameArgument& sourceProperty, QvEntity destination,
           const NameArgument& destinationProperty) {
            return Entry::sceneDisconnect(source, sourceProperty, destination, destinationProperty);
        },
        "");
    bindFunction(
        m, "getIncoming", [](QvEntity e, const NameArgument& name) { return Entry::sceneGetIncoming(e, name); },
        py::arg("entity"), py::arg("propertyName"), "Get incoming properties to this property");
    bindFunction(
        m, "getOutgoing", [](QvEntity e, const NameArgument& name) { return Entry::sceneGetOutgoing(e, name); },
        py::arg("entity"), py::arg("propertyName"));
    bindFunction(
        m, "getInputConnection",
        [](QvEntity e, const NameArgument& name) { return Entry::sceneGetInputConnection(e, name); }, py::arg("entity"),
        py::arg("propertyName"), "Get entity connected to this property");
    bindFunction(
        m, "getOutputConnection",
        [](QvEntity e, const NameArgument& name) { return Entry::sceneGetOutputConnection(e, name); }, py::arg("entity"),
        py::arg("propertyName"), "Get entity connected to this property");
}

void hierarchy(py::module_& m) {
    bindFunction(
        m, "getParent", [](QvEntity e) { return Entry::sceneGetParent(e); }, py::arg("child"));
    bindFunction(m, "setParent", [](QvEntity child, QvEntity parent) { return Entry::sceneSetParent(child, parent); });
    bindFunction(m, "getChildren", [](QvEntity e) { return Entry::sceneGetChildren(e); });
    bindFunction(m, "getRoot", [](QvEntity e) { return Entry::sceneGetRoot(e); });
    bindFunction(m, "isRoot", [](QvEntity e) { return Entry::sceneIsRoot(e); });
    bindFunction(m, "getRoots", [](QvEntity owner) { return Entry::sceneGetRoots(owner); });
    bindFunction(m, "getGroup", [](QvEntity e) { return Entry::sceneGetGroup(e); });
    bindFunction(m, "getCharacter", [](QvEntity e) { return Entry::sceneGetCharacter(e); });
    bindFunction(m, "findBranch",
                 [](QvEntity e, StrictBool includeSelf) { return Entry::sceneFindBranch(e, includeSelf.value); });
    bindFunction(m, "findHierarchy", [](QvEntity e) { return Entry::sceneFindHierarchy(e); });
    bindFunction(m, "findParenthood", [](QvEntity e) { return Entry::sceneFindParenthood(e); });
    bindFunction(
        m, "findSymmetrical", [](QvEntity e, QvSymmetryAxis axis) { return Entry::sceneFindSymmetrical(e, axis); },
        py::arg("entity"), py::arg("axis") = kSymmetryAxisLast);
}

void selection(py::module_& m) {
    bindFunction(
        m, "select", [](QvEntity e, StrictBool append) { return Entry::select(e, append.value); }, py::arg("entity"),
        py::arg("append") = StrictBool{false}, "");
    bindFunction(
        m, "deselect", [](QvEntity e) { return Entry::deselect(e); }, py::arg("entity"), "");
    bindFunction(
        m, "deselectAll", [] { return Entry::deselectAll(); }, "");
    bindFunction(
        m, "getSelection", [](QvArchetype arch) { return Entry::sceneGetSelection(arch); },
        py::arg("archetype") = kAny);
    bindFunction(
        m, "setSelection", [](const std::vector<QvEntity>& entities) { return Entry::sceneSetSelection(entities); },
        py::arg("entities"));
    bindFunction(m, "getSelectionState", [](QvEntity e) { return Entry::sceneGetSelectionState(e); });
}

// The buffer reads give the identity for an entity missing from the scene's buffer; their status is not wanted.
void transforms(py::module_& m) {
    bindFunction(
        m, "animationMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetAnimationMatrix(e, s, nullptr); },
        py::arg("entity"), py::arg("scene"), "");
    bindFunction(
        m, "simulationMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetSimulationMatrix(e, s, nullptr); },
        py::arg("entity"), py::arg("scene"), "");
    bindFunction(
        m, "outputMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetOutputMatrix(e, s, nullptr); },
        py::arg("entity"), py::arg("scene"), "");
    bindFunction(
        m, "finalMatrix", [](QvEntity e) { return Entry::sceneGetFinalMatrix(e, nullptr); }, py::arg("entity"), "");
    bindFunction(m, "getOriginMatrix", [](QvEntity e) { return Entry::sceneGetOriginMatrix(e); });
    bindFunction(m, "getScaleMatrix", [](QvEntity e) { return Entry::sceneGetScaleMatrix(e); });
    bindFunction(m, "getRestMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetRestMatrix(e, s); });
    bindFunction(m, "getScaledRestMatrix",
                 [](QvEntity e, QvEntity s) { return Entry::sceneGetScaledRestMatrix(e, s); });
    bindFunction(m, "getShapeMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetShapeMatrix(e, s); });
    bindFunction(m, "getPivot", [](QvEntity e) { return Entry::sceneGetPivot(e); });
    bindFunction(
        m, "toRenderScale",
        [](const Math::Vector3d& position, QvEntity s) { return Entry::sceneToRenderScale(position, s); },
        py::arg("position"), py::arg("scene"), "");
    bindFunction(
        m, "toRenderScale", [](const Math::Matrix4d& mtx, QvEntity s) { return Entry::sceneToRenderScale(mtx, s); },
        py::arg("mtx"), py::arg("scene"), "");
    bindFunction(
        m, "toPhysicalScale",
        [](const Math::Vector3d& position, QvEntity s) { return Entry::sceneToPhysicalScale(position, s); },
        py::arg("position"), py::arg("scene"), "");
    bindFunction(
        m, "toPhysicalScale", [](const Math::Matrix4d& mtx, QvEntity s) { return Entry::sceneToPhysicalScale(mtx, s); },
        py::arg("mtx"), py::arg("scene"), "");
    bindFunction(
        m, "mapToRender", [](const Math::Matrix4d& mtx, QvEntity s) { return Entry::sceneMapToRender(mtx, s); },
        py::arg("mtx"), py::arg("scene") = QvNull);
}

void graphs(py::module_& m) {
    // The text is taken whole: the entry point refuses a path with a NUL byte instead of writing somewhere else.
    bindFunction(m, "toDot", [](py::object path, QvGraphType graph) {
        const std::string text = textArgument(path);
        return Entry::sceneToDot(std::filesystem::path(text), graph);
    });
    bindFunction(m, "isMembersDirty", [](QvEntity entity, py::object bits) {
        const std::uint32_t mask = dirtyBits(bits);
        const QvMembersDirty* flags = membersDirty(entity);
        return flags != nullptr && (static_cast<std::uint32_t>(*flags) & mask) != 0;
    });
    bindFunction(m, "setMembersDirty", [](QvEntity entity, py::object bits) {
        const std::uint32_t mask = dirtyBits(bits);
        if (QvMembersDirty* flags = membersDirty(entity))
            *flags = static_cast<QvMembersDirty>(static_cast<std::uint32_t>(*flags) | mask);
    });
    bindFunction(m, "unsetMembersDirty", [](QvEntity entity, py::object bits) {
        const std::uint32_t mask = dirtyBits(bits);
        if (QvMembersDirty* flags = membersDirty(entity))
            *flags = static_cast<QvMembersDirty>(static_cast<std::uint32_t>(*flags) & ~mask);
    });
}

} // namespace

void initScene(py::module_& module) {
    py::module_ m = module.def_submodule("scene", "Scene module");
    currentScene(m);
    names(m);
    lifeCycle(m);
    membership(m);
    hierarchy(m);
    selection(m);
    transforms(m);
    graphs(m);
}

} // namespace Quorvel::PythonModule
