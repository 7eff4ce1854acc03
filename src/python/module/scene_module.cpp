// quorvelc.scene: the scene as scripts see it, one function per exported scene entry point, converted and returned
// unchanged. The entry points already answer stale handles, wrong kinds and non-solver scenes with their neutral
// values, so the bindings add no checks of their own beyond the few adapters below. A null scene means the
// current one wherever a scene defaults.
#include "python/module/bound_types.h"
#include "python/module/core_access.h"
#include "python/module/value_classes.h"

#include "foundation/registry/globals.h"
#include "scene/components/name.h"

#include <quorvel/compute.h>
#include <quorvel/scene.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Quorvel::PythonModule {

namespace {

// Every call reaches the core, which serves only the thread that started it. The wrapper keeps the function's
// own parameter list, which is what pybind11 converts and shows.
template <class Function, class Result, class... Arguments>
auto checked(const char* name, Function function, Result (Function::*)(Arguments...) const) {
    return [name, function](Arguments... arguments) -> Result {
        requireCoreAccess(name);
        return function(std::forward<Arguments>(arguments)...);
    };
}

template <class Function> auto core(const char* name, Function function) {
    return checked(name, function, &Function::operator());
}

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
QvMembersDirty* membersDirty(const char* function, QvEntity entity) {
    requireCoreAccess(function);
    return QvRegistry.valid(entity) ? QvRegistry.try_get<QvMembersDirty>(entity) : nullptr;
}

void currentScene(py::module_& m) {
    const py::arg_v scene = py::arg("scene") = QvNull;
    m.def("getCurrent", core("scene.getCurrent", [] { return QvGetCurrentScene(); }));
    m.def("setCurrent", core("scene.setCurrent", [](QvEntity s) { return QvSetCurrentScene(s); }));
    m.def("getCurrentFrame", core("scene.getCurrentFrame", [](QvEntity s) { return QvSceneGetCurrentFrame(s); }), scene,
          "Get the current frame");
    m.def("setCurrentFrame",
          core("scene.setCurrentFrame", [](int frame, QvEntity s) { return QvSceneSetCurrentFrame(frame, s); }),
          py::arg("frame"), scene, "Set the current time");
    m.def("getCurrentIndex", core("scene.getCurrentIndex", [](QvEntity s) { return QvSceneGetCurrentIndex(s); }), scene,
          "Get the current index");
    m.def(
        "setCurrentIndex",
        core("scene.setCurrentIndex", [](std::uint64_t index, QvEntity s) { return QvSceneSetCurrentIndex(index, s); }),
        py::arg("index"), py::arg("scene"), "Set the current index");
    m.def("getSimulationFrame",
          core("scene.getSimulationFrame", [](QvEntity s) { return QvSceneGetSimulationFrame(s); }), scene,
          "Get the current simulation frame");
    m.def("setSimulationFrame",
          core("scene.setSimulationFrame", [](int frame, QvEntity s) { return QvSceneSetSimulationFrame(frame, s); }),
          py::arg("frame"), scene, "Set the current simulation frame");
    m.def("getSimulationFrameTarget",
          core("scene.getSimulationFrameTarget", [](QvEntity s) { return QvSceneGetSimulationFrameTarget(s); }), scene);
    m.def("setSimulationFrameTarget",
          core("scene.setSimulationFrameTarget",
               [](int frame, QvEntity s) { return QvSceneSetSimulationFrameTarget(frame, s); }),
          py::arg("frame"), scene);
}

void names(py::module_& m) {
    m.def("getName", core("scene.getName", [](QvEntity e) { return QvSceneGetName(e); }), py::arg("entity"),
          "Name of this entity");
    // Refused before the core is asked: a stale handle, an empty name or an entity that was never named.
    m.def(
        "setName",
        [](QvEntity entity, const std::string& name) {
            requireCoreAccess("scene.setName");
            if (!QvRegistry.valid(entity) || name.empty() || !QvRegistry.all_of<QvNameComponent>(entity))
                return kFailure;
            return QvSceneSetName(entity, name);
        },
        py::arg("entity"), py::arg("name"), "Rename this entity, made unique among the names in the scene");
    m.def("getPath", core("scene.getPath", [](QvEntity e) { return QvSceneGetPath(e); }), py::arg("entity"),
          "Path of this entity, if any");
    m.def("getShortestPath", core("scene.getShortestPath", [](QvEntity e) { return QvSceneGetShortestPath(e); }),
          py::arg("entity"), "Shortest path of this entity, if any");
    m.def("findByName",
          core("scene.findByName",
               [](const std::string& name, QvArchetype arch) { return QvSceneFindByName(name, arch); }),
          py::arg("name"), py::arg("arch") = kAny);
    m.def("ls", core("scene.ls", [](QvArchetype arch, StrictBool defaults) { return QvSceneLs(arch, defaults.value); }),
          py::arg("archetype") = kAny, py::arg("defaults") = StrictBool{false}, "");
    m.def("getDefault", core("scene.getDefault", [](QvDefault key) { return QvSceneGetDefault(key); }),
          py::arg("default"), "Get this default entity");
    m.def("getEvaluationStatus",
          core("scene.getEvaluationStatus", [](QvEntity e) { return QvSceneGetEvaluationStatus(e); }),
          py::arg("entity"), "Status of latest evaluation");
    m.def("computeBoundingBox", core("scene.computeBoundingBox", [](QvEntity e) { return QvComputeBoundingBox(e); }),
          py::arg("entity"), "World-space bounds of a Marker or a Solver");
}

void lifeCycle(py::module_& m) {
    m.def("create",
          core("scene.create", [](QvArchetype kind, const std::string& name,
                                  QvEntity parent) { return QvSceneCreate(kind, name, parent); }),
          py::arg("archetype"), py::arg("name"), py::arg("parent") = QvNull, "Create this archetype");
    m.def("duplicate", core("scene.duplicate", [](QvEntity e) { return QvSceneDuplicate(e); }), py::arg("entity"),
          "Duplicate this entity");
    m.def("destroy", core("scene.destroy", [](QvEntity e) { return QvSceneDestroy(e); }));
    m.def("remove", core("scene.remove", [](QvEntity e) { return QvSceneRemove(e); }),
          "Tag entity as removed (but not destroyed)");
    m.def("unremove", core("scene.unremove", [](QvEntity e) { return QvSceneUnremove(e); }),
          "Entity is no longer removed");
    m.def("removed", core("scene.removed", [](QvEntity e) { return QvSceneRemoved(e); }), "Is entity removed?");
    m.def("valid", core("scene.valid", [](QvEntity e) { return QvSceneValid(e); }), "Is entity valid?");
    m.def("invalid", core("scene.invalid", [](QvEntity e) { return QvSceneInvalid(e); }), "Is entity invalid?");
    m.def("setEnabled",
          core("scene.setEnabled", [](QvEntity e, StrictBool value) { return QvSceneSetEnabled(e, value.value); }),
          py::arg("entity"), py::arg("value") = StrictBool{true});
    m.def("isEnabled", core("scene.isEnabled", [](QvEntity e) { return QvSceneIsEnabled(e); }));
    m.def("enabled", core("scene.enabled", [](QvEntity e) { return QvSceneEnabled(e); }));
    m.def("isDisabled", core("scene.isDisabled", [](QvEntity e) { return QvSceneIsDisabled(e); }));
    m.def("disabled", core("scene.disabled", [](QvEntity e) { return QvSceneDisabled(e); }));
    m.def("isDefault", core("scene.isDefault", [](QvEntity e) { return QvSceneIsDefault(e); }),
          "Is it a default entity?");
    m.def("setInternal", core("scene.setInternal", [](QvEntity e) { return QvSceneSetInternal(e); }),
          py::arg("entity"));
    m.def("isInternal", core("scene.isInternal", [](QvEntity e) { return QvSceneIsInternal(e); }),
          "Is it an internal entity?");
    m.def("setTransient", core("scene.setTransient", [](QvEntity e) { return QvSceneSetTransient(e); }),
          py::arg("entity"));
    m.def("isTransient", core("scene.isTransient", [](QvEntity e) { return QvSceneIsTransient(e); }),
          "Is it a transient entity?");
    m.def("setPermanent", core("scene.setPermanent", [](QvEntity e) { return QvSceneSetPermanent(e); }),
          py::arg("entity"));
    m.def("setInitialised", core("scene.setInitialised", [](QvEntity e) { return QvSceneSetInitialised(e); }),
          py::arg("entity"));
    m.def("isInitialised", core("scene.isInitialised", [](QvEntity e) { return QvSceneIsInitialised(e); }),
          "Is the entity initialised?");
}

void membership(py::module_& m) {
    m.def("assign", core("scene.assign", [](QvEntity member, QvEntity of) { return QvSceneAssign(member, of); }),
          py::arg("member"), py::arg("of"), "");
    m.def("unassign", core("scene.unassign", [](QvEntity member, QvEntity of) { return QvSceneUnassign(member, of); }),
          py::arg("member"), py::arg("of"), "");
    m.def("isMemberOf",
          core("scene.isMemberOf", [](QvEntity member, QvEntity of) { return QvSceneIsMemberOf(member, of); }),
          py::arg("member"), py::arg("of"));
    m.def("findMembers",
          core("scene.findMembers",
               [](QvEntity e, QvArchetype arch, StrictBool enabledOnly) {
                   return QvSceneFindMembers(e, arch, enabledOnly.value);
               }),
          py::arg("entity"), py::arg("arch") = kAny, py::arg("enabledOnly") = StrictBool{false});
    m.def("findMemberOf",
          core("scene.findMemberOf", [](QvEntity e, QvArchetype arch) { return QvSceneFindMemberOf(e, arch); }),
          py::arg("entity"), py::arg("arch") = kAny);
    m.def("getScenes", core("scene.getScenes", [](QvEntity e) { return QvSceneGetScenes(e); }));
    m.def("connect",
          core("scene.connect",
               [](QvEntity source, const std::string& sourceProperty, QvEntity destination,
                  const std::string& destinationProperty) {
                   return QvSceneConnect(source, sourceProperty, destination, destinationProperty);
               }),
          "");
    m.def("disconnect",
          core("scene.disconnect",
               [](QvEntity source, const std::string& sourceProperty, QvEntity destination,
                  const std::string& destinationProperty) {
                   return QvSceneDisconnect(source, sourceProperty, destination, destinationProperty);
               }),
          "");
    m.def("getIncoming",
          core("scene.getIncoming", [](QvEntity e, const std::string& name) { return QvSceneGetIncoming(e, name); }),
          py::arg("entity"), py::arg("propertyName"), "Get incoming properties to this property");
    m.def("getOutgoing",
          core("scene.getOutgoing", [](QvEntity e, const std::string& name) { return QvSceneGetOutgoing(e, name); }),
          py::arg("entity"), py::arg("propertyName"));
    m.def("getInputConnection",
          core("scene.getInputConnection",
               [](QvEntity e, const std::string& name) { return QvSceneGetInputConnection(e, name); }),
          py::arg("entity"), py::arg("propertyName"), "Get entity connected to this property");
    m.def("getOutputConnection",
          core("scene.getOutputConnection",
               [](QvEntity e, const std::string& name) { return QvSceneGetOutputConnection(e, name); }),
          py::arg("entity"), py::arg("propertyName"), "Get entity connected to this property");
}

void hierarchy(py::module_& m) {
    m.def("getParent", core("scene.getParent", [](QvEntity e) { return QvSceneGetParent(e); }), py::arg("child"));
    m.def("setParent",
          core("scene.setParent", [](QvEntity child, QvEntity parent) { return QvSceneSetParent(child, parent); }));
    m.def("getChildren", core("scene.getChildren", [](QvEntity e) { return QvSceneGetChildren(e); }));
    m.def("getRoot", core("scene.getRoot", [](QvEntity e) { return QvSceneGetRoot(e); }));
    m.def("isRoot", core("scene.isRoot", [](QvEntity e) { return QvSceneIsRoot(e); }));
    m.def("getRoots", core("scene.getRoots", [](QvEntity owner) { return QvSceneGetRoots(owner); }));
    m.def("getGroup", core("scene.getGroup", [](QvEntity e) { return QvSceneGetGroup(e); }));
    m.def("getCharacter", core("scene.getCharacter", [](QvEntity e) { return QvSceneGetCharacter(e); }));
    m.def("findBranch", core("scene.findBranch", [](QvEntity e, StrictBool includeSelf) {
              return QvSceneFindBranch(e, includeSelf.value);
          }));
    m.def("findHierarchy", core("scene.findHierarchy", [](QvEntity e) { return QvSceneFindHierarchy(e); }));
    m.def("findParenthood", core("scene.findParenthood", [](QvEntity e) { return QvSceneFindParenthood(e); }));
    m.def(
        "findSymmetrical",
        core("scene.findSymmetrical", [](QvEntity e, QvSymmetryAxis axis) { return QvSceneFindSymmetrical(e, axis); }),
        py::arg("entity"), py::arg("axis") = kSymmetryAxisLast);
}

void selection(py::module_& m) {
    m.def("select", core("scene.select", [](QvEntity e, StrictBool append) { return QvSelect(e, append.value); }),
          py::arg("entity"), py::arg("append") = StrictBool{false}, "");
    m.def("deselect", core("scene.deselect", [](QvEntity e) { return QvDeselect(e); }), py::arg("entity"), "");
    m.def("deselectAll", core("scene.deselectAll", [] { return QvDeselectAll(); }), "");
    m.def("getSelection", core("scene.getSelection", [](QvArchetype arch) { return QvSceneGetSelection(arch); }),
          py::arg("archetype") = kAny);
    m.def(
        "setSelection",
        core("scene.setSelection", [](const std::vector<QvEntity>& entities) { return QvSceneSetSelection(entities); }),
        py::arg("entities"));
    m.def("getSelectionState", core("scene.getSelectionState", [](QvEntity e) { return QvSceneGetSelectionState(e); }));
}

// The buffer reads give the identity for an entity missing from the scene's buffer; their status is not wanted.
void transforms(py::module_& m) {
    m.def("animationMatrix",
          core("scene.animationMatrix", [](QvEntity e, QvEntity s) { return QvSceneGetAnimationMatrix(e, s); }),
          py::arg("entity"), py::arg("scene"), "");
    m.def("simulationMatrix",
          core("scene.simulationMatrix", [](QvEntity e, QvEntity s) { return QvSceneGetSimulationMatrix(e, s); }),
          py::arg("entity"), py::arg("scene"), "");
    m.def("outputMatrix",
          core("scene.outputMatrix", [](QvEntity e, QvEntity s) { return QvSceneGetOutputMatrix(e, s); }),
          py::arg("entity"), py::arg("scene"), "");
    m.def("finalMatrix", core("scene.finalMatrix", [](QvEntity e) { return QvSceneGetFinalMatrix(e); }),
          py::arg("entity"), "");
    m.def("getOriginMatrix", core("scene.getOriginMatrix", [](QvEntity e) { return QvSceneGetOriginMatrix(e); }));
    m.def("getScaleMatrix", core("scene.getScaleMatrix", [](QvEntity e) { return QvSceneGetScaleMatrix(e); }));
    m.def("getRestMatrix",
          core("scene.getRestMatrix", [](QvEntity e, QvEntity s) { return QvSceneGetRestMatrix(e, s); }));
    m.def("getScaledRestMatrix",
          core("scene.getScaledRestMatrix", [](QvEntity e, QvEntity s) { return QvSceneGetScaledRestMatrix(e, s); }));
    m.def("getShapeMatrix",
          core("scene.getShapeMatrix", [](QvEntity e, QvEntity s) { return QvSceneGetShapeMatrix(e, s); }));
    m.def("getPivot", core("scene.getPivot", [](QvEntity e) { return QvSceneGetPivot(e); }));
    m.def("toRenderScale",
          core("scene.toRenderScale",
               [](const Math::Vector3d& position, QvEntity s) { return QvSceneToRenderScale(position, s); }),
          py::arg("position"), py::arg("scene"), "");
    m.def(
        "toRenderScale",
        core("scene.toRenderScale", [](const Math::Matrix4d& mtx, QvEntity s) { return QvSceneToRenderScale(mtx, s); }),
        py::arg("mtx"), py::arg("scene"), "");
    m.def("toPhysicalScale",
          core("scene.toPhysicalScale",
               [](const Math::Vector3d& position, QvEntity s) { return QvSceneToPhysicalScale(position, s); }),
          py::arg("position"), py::arg("scene"), "");
    m.def("toPhysicalScale",
          core("scene.toPhysicalScale",
               [](const Math::Matrix4d& mtx, QvEntity s) { return QvSceneToPhysicalScale(mtx, s); }),
          py::arg("mtx"), py::arg("scene"), "");
    m.def("mapToRender",
          core("scene.mapToRender", [](const Math::Matrix4d& mtx, QvEntity s) { return QvSceneMapToRender(mtx, s); }),
          py::arg("mtx"), py::arg("scene") = QvNull);
}

void graphs(py::module_& m) {
    // The text is taken whole: the entry point refuses a path with a NUL byte instead of writing somewhere else.
    m.def("toDot", [](py::object path, QvGraphType graph) {
        const std::string text = textArgument(path);
        requireCoreAccess("scene.toDot");
        return QvSceneToDot(std::filesystem::path(text), graph);
    });
    m.def("isMembersDirty", [](QvEntity entity, py::object bits) {
        const std::uint32_t mask = dirtyBits(bits);
        const QvMembersDirty* flags = membersDirty("scene.isMembersDirty", entity);
        return flags != nullptr && (static_cast<std::uint32_t>(*flags) & mask) != 0;
    });
    m.def("setMembersDirty", [](QvEntity entity, py::object bits) {
        const std::uint32_t mask = dirtyBits(bits);
        if (QvMembersDirty* flags = membersDirty("scene.setMembersDirty", entity))
            *flags = static_cast<QvMembersDirty>(static_cast<std::uint32_t>(*flags) | mask);
    });
    m.def("unsetMembersDirty", [](QvEntity entity, py::object bits) {
        const std::uint32_t mask = dirtyBits(bits);
        if (QvMembersDirty* flags = membersDirty("scene.unsetMembersDirty", entity))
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
