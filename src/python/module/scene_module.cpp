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
    // PyLong_Check also accepts subclasses of int, so an integer enum member and a plain int pass
    // alike. In Python bool is such a subclass too, and without the second test True would be
    // taken for bit 1.
    if (!PyLong_Check(bits.ptr()) || PyBool_Check(bits.ptr()))
        throw py::type_error("expected MembersDirty bits");
    // The value is read into a type wider than the 32 bits of the flags so that an excess can be
    // seen. 0x100000000 converts without error and is refused by the comparison below; narrowed
    // straight away it would have become 0.
    const unsigned long long value = PyLong_AsUnsignedLongLong(bits.ptr());
    // A negative number, or one too large for the wide type, makes the conversion fail and leaves
    // a Python error pending, which the first test catches. The second catches values that fit the
    // wide type but not 32 bits.
    if (PyErr_Occurred() != nullptr || value > 0xffffffffULL) {
        // The pending OverflowError is dropped so that the script sees one TypeError whichever way
        // the value was wrong. If only the range test failed, nothing is pending and this has no
        // effect.
        PyErr_Clear();
        throw py::type_error("expected MembersDirty bits");
    }
    return static_cast<std::uint32_t>(value);
}

// Only solvers carry the flags; any other entity reads as clean and is left alone.
QvMembersDirty* membersDirty(QvEntity entity) {
    // valid comes first because a component may only be looked up on a live handle. The pointer
    // leads to the registry's own flags, so writing through it changes the entity; callers use it
    // at once and do not store it.
    return QvRegistry.valid(entity) ? QvRegistry.try_get<QvMembersDirty>(entity) : nullptr;
}

void currentScene(py::module_& m) {
    // The shared default is converted to a Python object once, here, and then reused by the
    // functions below whose scene may be left out.
    const py::arg_v scene = py::arg("scene") = QvNull;
    bindFunction(m, "getCurrent", [] { return Entry::getCurrentScene(); });
    // py::pos_only closes the arguments before it to keywords: setCurrent(x) works,
    // setCurrent(entity=x) is a TypeError. The name then only serves the signature shown to the
    // user, so renaming it does not break scripts.
    bindFunction(
        m, "setCurrent", [](QvEntity s) { return Entry::setCurrentScene(s); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "getCurrentFrame", [](QvEntity s) { return Entry::sceneGetCurrentFrame(s); }, scene,
        "Get the current frame");
    // The frame comes first because only trailing arguments can be left out: setCurrentFrame(10)
    // acts on the current scene, setCurrentFrame(10, s) on s.
    bindFunction(
        m, "setCurrentFrame", [](int frame, QvEntity s) { return Entry::sceneSetCurrentFrame(frame, s); },
        py::arg("frame"), scene, "Set the current time");
    bindFunction(
        m, "getCurrentIndex", [](QvEntity s) { return Entry::sceneGetCurrentIndex(s); }, scene,
        "Get the current index");
    // The scene is required here, unlike in the frame setters, so setCurrentIndex(5) is a
    // TypeError and the current scene has to be asked for with a null entity. The index is
    // unsigned, so a negative number fails to convert and never reaches the entry point.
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
            // The handle is tested first because all_of may only be asked about a live entity. A
            // refusal is returned as kFailure and not raised: setName(e, "") leaves the old name
            // in place, and a script that ignores the status will not notice.
            if (!QvRegistry.valid(entity) || name.empty() || !QvRegistry.all_of<QvNameComponent>(entity))
                return kFailure;
            // The name that is stored may differ from the one passed, since it is made unique, so
            // a script that needs the final name should read it back with getName.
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
    // The flag travels in a StrictBool and is unwrapped through its value member. The default is
    // wrapped in the same type because pybind11 has to convert it back to the lambda's parameter
    // type when the argument is left out.
    bindFunction(
        m, "ls", [](QvArchetype arch, StrictBool defaults) { return Entry::sceneLs(arch, defaults.value); },
        py::arg("archetype") = kAny, py::arg("defaults") = StrictBool{false}, "");
    // The key is a QvDefault member, not a name or an archetype, and no scene can be given. This
    // one calls the Scene namespace directly and not an Entry function.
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
            // Without a parent the entry point receives the null entity; what that means for the
            // new entity is decided there.
            return Entry::sceneCreate(kind, name, parent);
        },
        py::arg("archetype"), py::arg("name"), py::arg("parent") = QvNull, "Create this archetype");
    bindFunction(
        m, "duplicate", [](QvEntity e) { return Entry::sceneDuplicate(e); }, py::arg("entity"),
        "Duplicate this entity");
    bindFunction(
        m, "destroy", [](QvEntity e) { return Entry::sceneDestroy(e); }, py::arg("entity"), py::pos_only());
    // Removal is the reversible step: the entity is only tagged, and unremove takes the tag back.
    // destroy has no counterpart among these bindings, so a script that may need the entity again
    // should use remove.
    bindFunction(
        m, "remove", [](QvEntity e) { return Entry::sceneRemove(e); }, "Tag entity as removed (but not destroyed)",
        py::arg("entity"), py::pos_only());
    bindFunction(
        m, "unremove", [](QvEntity e) { return Entry::sceneUnremove(e); }, "Entity is no longer removed",
        py::arg("entity"), py::pos_only());
    bindFunction(
        m, "removed", [](QvEntity e) { return Entry::sceneRemoved(e); }, "Is entity removed?", py::arg("entity"),
        py::pos_only());
    bindFunction(
        m, "valid", [](QvEntity e) { return Entry::sceneValid(e); }, "Is entity valid?", py::arg("entity"),
        py::pos_only());
    // valid and invalid each ask an entry point of their own; neither is computed here by negating
    // the other. A change to what counts as valid therefore has to reach both.
    bindFunction(
        m, "invalid", [](QvEntity e) { return Entry::sceneInvalid(e); }, "Is entity invalid?", py::arg("entity"),
        py::pos_only());
    // setEnabled(e) enables, because the value defaults to true. There is no separate function for
    // disabling; that is setEnabled(e, False).
    bindFunction(
        m, "setEnabled", [](QvEntity e, StrictBool value) { return Entry::sceneSetEnabled(e, value.value); },
        py::arg("entity"), py::arg("value") = StrictBool{true});
    bindFunction(
        m, "isEnabled", [](QvEntity e) { return Entry::sceneIsEnabled(e); }, py::arg("entity"), py::pos_only());
    // enabled is not an alias made here: it forwards to sceneEnabled while isEnabled forwards to
    // sceneIsEnabled. The same holds for disabled and isDisabled, so a change behind one spelling
    // does not by itself change the other.
    bindFunction(
        m, "enabled", [](QvEntity e) { return Entry::sceneEnabled(e); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "isDisabled", [](QvEntity e) { return Entry::sceneIsDisabled(e); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "disabled", [](QvEntity e) { return Entry::sceneDisabled(e); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "isDefault", [](QvEntity e) { return Entry::sceneIsDefault(e); }, "Is it a default entity?",
        py::arg("entity"), py::pos_only());
    // Unlike setEnabled, this setter takes no value, and neither do setTransient, setPermanent and
    // setInitialised. Calling one with a second argument to switch the state off is a TypeError.
    bindFunction(
        m, "setInternal", [](QvEntity e) { return Entry::sceneSetInternal(e); }, py::arg("entity"));
    bindFunction(
        m, "isInternal", [](QvEntity e) { return Entry::sceneIsInternal(e); }, "Is it an internal entity?",
        py::arg("entity"), py::pos_only());
    bindFunction(
        m, "setTransient", [](QvEntity e) { return Entry::sceneSetTransient(e); }, py::arg("entity"));
    bindFunction(
        m, "isTransient", [](QvEntity e) { return Entry::sceneIsTransient(e); }, "Is it a transient entity?",
        py::arg("entity"), py::pos_only());
    bindFunction(
        m, "setPermanent", [](QvEntity e) { return Entry::sceneSetPermanent(e); }, py::arg("entity"));
    bindFunction(
        m, "setInitialised", [](QvEntity e) { return Entry::sceneSetInitialised(e); }, py::arg("entity"));
    bindFunction(
        m, "isInitialised", [](QvEntity e) { return Entry::sceneIsInitialised(e); }, "Is the entity initialised?",
        py::arg("entity"), py::pos_only());
}

void membership(py::module_& m) {
    // The member comes first and what it belongs to second, in assign, unassign and isMemberOf
    // alike. Both are plain entities, so a swapped pair is not caught by the conversion; the
    // keywords member and of can make a call unambiguous.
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
    bindFunction(
        m, "getScenes", [](QvEntity e) { return Entry::sceneGetScenes(e); }, py::arg("entity"), py::pos_only());
    // The four arguments are two pairs, the source with its property and then the destination with
    // its property. They can only be given by position and both ends have the same types, so
    // exchanging the pairs is accepted and asks for a connection in the other direction.
    bindFunction(
        m, "connect",
        [](QvEntity source, const NameArgument& sourceProperty, QvEntity destination,
           const NameArgument& destinationProperty) {
            return Entry::sceneConnect(source, sourceProperty, destination, destinationProperty);
        },
        "", py::arg("source"), py::arg("sourceProperty"), py::arg("destination"), py::arg("destinationProperty"),
        py::pos_only());
    // The order of the arguments matches connect, so the same four values describe the same
    // connection in both calls.
    bindFunction(
        m, "disconnect",
        [](QvEntity source, const NameArgument& sourceProperty, QvEntity destination,
           const NameArgument& destinationProperty) {
            return Entry::sceneDisconnect(source, sourceProperty, destination, destinationProperty);
        },
        "", py::arg("source"), py::arg("sourceProperty"), py::arg("destination"), py::arg("destinationProperty"),
        py::pos_only());
    // Either end of a connection can be the starting point: getIncoming and getInputConnection
    // look at what feeds a property, getOutgoing and getOutputConnection at what it feeds.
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
    // The child comes first and the new parent second, though the signature shows the child as
    // entity. Both can only be given by position, whereas getParent above also accepts the keyword
    // child.
    bindFunction(
        m, "setParent", [](QvEntity child, QvEntity parent) { return Entry::sceneSetParent(child, parent); },
        py::arg("entity"), py::arg("parent"), py::pos_only());
    bindFunction(
        m, "getChildren", [](QvEntity e) { return Entry::sceneGetChildren(e); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "getRoot", [](QvEntity e) { return Entry::sceneGetRoot(e); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "isRoot", [](QvEntity e) { return Entry::sceneIsRoot(e); }, py::arg("entity"), py::pos_only());
    // The argument is an owner, although the signature calls it entity: this asks for several
    // roots belonging to it, while getRoot starts from one entity and asks for its own root.
    bindFunction(
        m, "getRoots", [](QvEntity owner) { return Entry::sceneGetRoots(owner); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "getGroup", [](QvEntity e) { return Entry::sceneGetGroup(e); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "getCharacter", [](QvEntity e) { return Entry::sceneGetCharacter(e); }, py::arg("entity"), py::pos_only());
    // includeSelf has no default and no keyword, so each call has to state it by position, as in
    // findBranch(e, True).
    bindFunction(
        m, "findBranch",
        [](QvEntity e, StrictBool includeSelf) { return Entry::sceneFindBranch(e, includeSelf.value); },
        py::arg("entity"), py::arg("includeSelf"), py::pos_only());
    bindFunction(
        m, "findHierarchy", [](QvEntity e) { return Entry::sceneFindHierarchy(e); }, py::arg("entity"), py::pos_only());
    bindFunction(
        m, "findParenthood", [](QvEntity e) { return Entry::sceneFindParenthood(e); }, py::arg("entity"),
        py::pos_only());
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
    // pybind11 builds a new vector from the Python sequence before the lambda runs. An element
    // that is not an entity therefore refuses the whole call before the selection is touched. An
    // empty list converts to an empty vector and is passed on like any other.
    bindFunction(
        m, "setSelection", [](const std::vector<QvEntity>& entities) { return Entry::sceneSetSelection(entities); },
        py::arg("entities"));
    bindFunction(
        m, "getSelectionState", [](QvEntity e) { return Entry::sceneGetSelectionState(e); }, py::arg("entity"),
        py::pos_only());
}

// The buffer reads give the identity for an entity missing from the scene's buffer. An entity that is not alive is
// a ValueError: its identity would read as a pose at the origin.
template <class Read> Math::Matrix4d aliveMatrix(const char* function, QvEntity entity, Read read) {
    // The status starts as success, so a read that reports nothing lets its matrix through.
    QvStatus status = kSuccess;
    // The matrix and the status come out of the same call, so the matrix has to be read before it
    // is known whether it may be used.
    Math::Matrix4d matrix = read(&status);
    // Only kInvalid raises. Any other status returns the matrix, so an entity that is alive but
    // missing from the buffer still gives the identity. The message holds the function name and
    // the raw handle as a number, for example "quorvelc.scene.finalMatrix: entity 42 is not
    // alive".
    if (status == kInvalid)
        throw py::value_error(std::string("quorvelc.scene.") + function + ": entity " +
                              std::to_string(static_cast<std::uint32_t>(entity)) + " is not alive");
    return matrix;
}

void transforms(py::module_& m) {
    bindFunction(
        m, "animationMatrix",
        [](QvEntity e, QvEntity s) {
            // The text passed here only feeds the error message and has to be kept equal to the
            // bound name by hand. The inner lambda may capture by reference because aliveMatrix
            // runs it before returning and does not keep it.
            return aliveMatrix("animationMatrix", e,
                               [&](QvStatus* st) { return Entry::sceneGetAnimationMatrix(e, s, st); });
        },
        py::arg("entity"), py::arg("scene"), "");
    bindFunction(
        m, "simulationMatrix",
        [](QvEntity e, QvEntity s) {
            return aliveMatrix("simulationMatrix", e,
                               [&](QvStatus* st) { return Entry::sceneGetSimulationMatrix(e, s, st); });
        },
        py::arg("entity"), py::arg("scene"), "");
    bindFunction(
        m, "outputMatrix",
        [](QvEntity e, QvEntity s) {
            return aliveMatrix("outputMatrix", e, [&](QvStatus* st) { return Entry::sceneGetOutputMatrix(e, s, st); });
        },
        py::arg("entity"), py::arg("scene"), "");
    // The final matrix is asked for without a scene, unlike the three reads above, yet it goes
    // through the same test for a dead entity.
    bindFunction(
        m, "finalMatrix",
        [](QvEntity e) {
            return aliveMatrix("finalMatrix", e, [&](QvStatus* st) { return Entry::sceneGetFinalMatrix(e, st); });
        },
        py::arg("entity"), "");
    // From here on the matrix reads do not go through aliveMatrix: no status is asked for, and the
    // entry point's answer for a dead entity is returned as it is. A script that must tell the two
    // apart has to call valid first.
    bindFunction(
        m, "getOriginMatrix", [](QvEntity e) { return Entry::sceneGetOriginMatrix(e); }, py::arg("entity"),
        py::pos_only());
    bindFunction(
        m, "getScaleMatrix", [](QvEntity e) { return Entry::sceneGetScaleMatrix(e); }, py::arg("entity"),
        py::pos_only());
    // The scene is accepted by position only and cannot be left out, here and in the scaled rest
    // and shape reads below. For the current scene a null entity has to be written out.
    bindFunction(
        m, "getRestMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetRestMatrix(e, s); }, py::arg("entity"),
        py::arg("scene"), py::pos_only());
    bindFunction(
        m, "getScaledRestMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetScaledRestMatrix(e, s); },
        py::arg("entity"), py::arg("scene"), py::pos_only());
    bindFunction(
        m, "getShapeMatrix", [](QvEntity e, QvEntity s) { return Entry::sceneGetShapeMatrix(e, s); }, py::arg("entity"),
        py::arg("scene"), py::pos_only());
    bindFunction(
        m, "getPivot", [](QvEntity e) { return Entry::sceneGetPivot(e); }, py::arg("entity"), py::pos_only());
    // Two overloads share this name, one for a position and one for a matrix, and pybind11 takes
    // the first whose arguments convert. Their keywords differ as well, so mtx= only ever matches
    // the matrix form.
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
    // There is only a matrix form of this one, and its scene may be left out, while toRenderScale
    // and toPhysicalScale require theirs.
    bindFunction(
        m, "mapToRender", [](const Math::Matrix4d& mtx, QvEntity s) { return Entry::sceneMapToRender(mtx, s); },
        py::arg("mtx"), py::arg("scene") = QvNull);
}

void graphs(py::module_& m) {
    // The text is taken whole: the entry point refuses a path with a NUL byte instead of writing somewhere else.
    bindFunction(
        m, "toDot",
        [](py::object path, QvGraphType graph) {
            // A std::string carries its length, so a NUL inside the path survives up to the entry
            // point that refuses it. As a C string, a path of "a", NUL, "b" would end after "a".
            const std::string text = textArgument(path);
            return Entry::sceneToDot(std::filesystem::path(text), graph);
        },
        py::arg("path"), py::arg("graph"), py::pos_only());
    bindFunction(
        m, "isMembersDirty",
        [](QvEntity entity, py::object bits) {
            // The bits are converted before the entity is looked at, here and in the two functions
            // below, so a wrong argument raises a TypeError even when the entity carries no flags.
            const std::uint32_t mask = dirtyBits(bits);
            const QvMembersDirty* flags = membersDirty(entity);
            // One shared bit is enough; not all bits of the mask have to be set. Flags 0b0110 with
            // mask 0b0100 give true, with mask 0b1001 false. A mask of 0 gives false for any
            // flags, and so does an entity without them.
            return flags != nullptr && (static_cast<std::uint32_t>(*flags) & mask) != 0;
        },
        py::arg("entity"), py::arg("bits"), py::pos_only());
    bindFunction(
        m, "setMembersDirty",
        [](QvEntity entity, py::object bits) {
            const std::uint32_t mask = dirtyBits(bits);
            // The flags are changed in place, and bits already set stay set: 0b0010 with mask
            // 0b0100 becomes 0b0110. An entity without flags is skipped silently and nothing is
            // returned, so the script gets no sign of it.
            if (QvMembersDirty* flags = membersDirty(entity))
                *flags = static_cast<QvMembersDirty>(static_cast<std::uint32_t>(*flags) | mask);
        },
        py::arg("entity"), py::arg("bits"), py::pos_only());
    bindFunction(
        m, "unsetMembersDirty",
        [](QvEntity entity, py::object bits) {
            const std::uint32_t mask = dirtyBits(bits);
            // Only the bits of the mask are cleared: 0b0110 with mask 0b0100 becomes 0b0010, and
            // clearing a bit that was not set changes nothing. The work is done on an unsigned
            // 32-bit value, so inverting the mask keeps exactly the other 31 bits when one is
            // given.
            if (QvMembersDirty* flags = membersDirty(entity))
                *flags = static_cast<QvMembersDirty>(static_cast<std::uint32_t>(*flags) & ~mask);
        },
        py::arg("entity"), py::arg("bits"), py::pos_only());
}

} // namespace

// The groups all add to the same submodule, so a new group function has to be called here or its
// bindings will not exist. Defaults such as kAny and kSymmetryAxisLast are converted to Python
// objects while the groups run, so the types behind them must have been registered before this
// function is called.
void initScene(py::module_& module) {
    py::module_ m = defineSubmodule(module, "scene", "Scene module");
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
