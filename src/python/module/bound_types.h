// The C++ types the module binds and how they cross: every translation unit of the module includes this header, so
// that each type converts the same way everywhere (a container made opaque in one file and converted to a list in
// another would be two definitions of one caster). Containers named by the module are bound classes that view or
// copy the C++ container; lists of entities are plain Python lists; enumerations convert by value.
#pragma once

#include "python/module/binding_support.h"
#include "python/module/quorvelc_module.h"

#include "physics/fn/physics_fn_base.h"
#include "records/clip_events.h"
#include "records/instrument_events.h"
#include "records/marker_enumerations.h"
#include "records/packed_buffer.h"
#include "records/render_records.h"
#include "records/render_style_records.h"
#include "records/solver.h"
#include "records/tangent.h"
#include "scene/curves/clip_animation.h"
#include "scene/curves/keyframe.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/sample_records.h>
#include <quorvel/scene_types.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>
#include <pybind11/stl_bind.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Quorvel {
class QvArchetypeBase;
}
struct QvProperty;

PYBIND11_MAKE_OPAQUE(QvClipAnimation::TargetMap)
PYBIND11_MAKE_OPAQUE(QvClipTarget::ChannelMap)
PYBIND11_MAKE_OPAQUE(QvClipChannel::CurveMap)
PYBIND11_MAKE_OPAQUE(std::vector<Quorvel::Curves::Keyframe>)
PYBIND11_MAKE_OPAQUE(std::vector<Quorvel::QvArchetypeBase*>)
PYBIND11_MAKE_OPAQUE(std::vector<Quorvel::Math::Vector3d>)
PYBIND11_MAKE_OPAQUE(std::vector<std::filesystem::path>)
PYBIND11_MAKE_OPAQUE(std::vector<std::int32_t>)
PYBIND11_MAKE_OPAQUE(std::vector<QvColor>)
PYBIND11_MAKE_OPAQUE(std::vector<std::uint32_t>)
PYBIND11_MAKE_OPAQUE(std::vector<std::uint64_t>)
PYBIND11_MAKE_OPAQUE(std::vector<std::int16_t>)
PYBIND11_MAKE_OPAQUE(std::vector<QvProperty*>)
PYBIND11_MAKE_OPAQUE(std::vector<std::string>)
PYBIND11_MAKE_OPAQUE(std::vector<Quorvel::Math::Vector4d>)
PYBIND11_MAKE_OPAQUE(std::vector<std::pair<std::uint64_t, std::uint64_t>>)
PYBIND11_MAKE_OPAQUE(std::vector<QvClipEvent>)
PYBIND11_MAKE_OPAQUE(std::vector<bool>)

namespace Quorvel::PythonModule {
// The value behind quorvelc.types.Entity. QvEntity itself converts through it: binding the handle's own enumeration
// type would export its type information from the core library.
struct EntityHandle {
    QvEntity value{QvNull};
};
} // namespace Quorvel::PythonModule

namespace pybind11::detail {
template <> struct type_caster<QvEntity> {
    PYBIND11_TYPE_CASTER(QvEntity, const_name("quorvelc.types.Entity"));
    bool load(handle src, bool convert) {
        make_caster<Quorvel::PythonModule::EntityHandle> inner;
        if (!inner.load(src, convert))
            return false;
        value = cast_op<Quorvel::PythonModule::EntityHandle&>(inner).value;
        return true;
    }
    static handle cast(QvEntity entity, return_value_policy, handle parent) {
        return make_caster<Quorvel::PythonModule::EntityHandle>::cast(Quorvel::PythonModule::EntityHandle{entity},
                                                                      return_value_policy::move, parent);
    }
};
} // namespace pybind11::detail

QV_PYTHON_ENUM(QvNoteEventType, "NoteEventType")
QV_PYTHON_ENUM(QvRenderApi, "RenderApi")
QV_PYTHON_ENUM(QvSceneSurfaceType, "SceneSurfaceType")
QV_PYTHON_ENUM(Quorvel::Curves::TangentType, "TangentType")
QV_PYTHON_ENUM(QvContextState, "ContextState")
QV_PYTHON_ENUM(QvEvaluatorHint, "EvaluatorHint")
QV_PYTHON_ENUM(QvMembersDirty, "MembersDirty")
QV_PYTHON_ENUM(QvLightingModel, "LightingModel")
QV_PYTHON_ENUM(QvRenderTechnique, "RenderTechnique")
QV_PYTHON_ENUM(QvRenderLayer, "RenderLayer")
QV_PYTHON_ENUM(QvForceMode, "ForceMode")
QV_PYTHON_ENUM(QvBufferType, "BufferType")
QV_PYTHON_ENUM(QvSampleState, "SampleState")
QV_PYTHON_ENUM(QvGraphType, "GraphType")
QV_PYTHON_ENUM(QvStatus, "Status")
QV_PYTHON_ENUM(QvAxis, "Axis")
QV_PYTHON_ENUM(QvDefault, "Default")
QV_PYTHON_ENUM(QvBehaviour, "Behaviour")
QV_PYTHON_ENUM(QvArchetype, "Archetype")
QV_PYTHON_ENUM(QvGeometryType, "GeometryType")
QV_PYTHON_ENUM(QvMotion, "Motion")
QV_PYTHON_ENUM(QvPhysicsAxis, "PhysicsAxis")
QV_PYTHON_ENUM(QvPhysicsDrive::Enum, "PhysicsDrive")
QV_PYTHON_ENUM(QvPropertyType, "PropertyType")
QV_PYTHON_ENUM(QvMode, "Mode")
QV_PYTHON_ENUM(QvSymmetryAxis, "SymmetryAxis")
QV_PYTHON_ENUM(QvRenderEnvironment, "RenderEnvironment")
QV_PYTHON_ENUM(QvSelectionState, "SelectionState")
QV_PYTHON_ENUM(QvSolverType, "SolverType")

namespace Quorvel::PythonModule {

// The submodules and classes of the types layer, in the order the module body calls them.
void initTypes(py::module_& module);
void initClipContainers(py::module_& module);
void initValueLists(py::module_& module);
void initObjectRecords(py::module_& types);
void initCurveRecords(py::module_& types);
void initStyleRecords(py::module_& types);
void initRaycastHit(py::module_& module);
void initEntity(py::class_<EntityHandle>& cls);
void initEnumerations(py::module_& types, py::module_& module, int step);
void initRegistry(py::module_& module);
void initMath(py::module_& module);

// The live record of the entity's component by its Python class name ("TrackComponent"): a view that finds the
// component again at every access and raises once the entity or the component is gone. std::invalid_argument
// (ValueError) for a name without a class.
py::object componentRecord(const std::string& name, QvEntity entity);

} // namespace Quorvel::PythonModule
