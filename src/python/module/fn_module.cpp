// quorvelc.fn, "Function sets": the live-physics sets (Physics, PhysicsBase, Link, Joint, DistanceJoint, Drive, the
// PhysicsDrive and PhysicsAxis enumerations and the query-shape descriptions) and the timeline's (Clip, Track and
// Buffer); the other sets join it as they are bound. Clip, Track and Buffer refuse, with ValueError, an entity that
// carries no keyframes, is no track, or has no buffer of the type. Each class is a small value over the core's set of
// the same area: a Python object holds its own copy and keeps nothing in the core alive. Handles resolve their object
// at every call, so one kept across a rebuild of the solver's world, or the solver's deletion, answers with the neutral
// results.
//
// Parameters shown without names are positional only, as the API gives them; every flag is a strict bool. The
// shape descriptions have constructors (a sphere of a radius, a box of half extents), since the ray query casts for
// real; a geometry of None, or of no size, casts a plain ray.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/registry/globals.h"
#include "physics/fn/physics_fn.h"
#include "scene/archetype_kinds.h"
#include "scene/buffer_fn.h"
#include "scene/clip_fn.h"
#include "scene/text_forms.h"
#include "scene/track_fn.h"

#include <sstream>
#include <stdexcept>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace Quorvel::PythonModule {

namespace {

using Math::Matrix4d;
using Math::Quaterniond;
using Math::Vector3d;

// Runs before the member bindings because a default argument such as setDrive's `index` is turned
// into a Python object at the moment its function is defined, and by then the enumeration has to
// be known. The names and numbers are written out by hand rather than taken from the core's
// enumerators, so a change to either core enumeration has to be repeated here.
void makeEnumerations(py::module_& fn) {
    // The numbers differ from those of PhysicsAxis below: kX is 1 here, since 0 is taken by kAll,
    // but 0 there. A plain integer carried from one enumeration to the other therefore names a
    // different member, 1 being kX for a drive and kY for an axis.
    makeEnum(fn,
             EnumDefinition{"PhysicsDrive",
                            {{"kAll", 0}, {"kX", 1}, {"kY", 2}, {"kZ", 3}, {"kXYZ", 4}, {"kSLERP", 5}},
                            EnumKind::kInteger,
                            EnumSign::kUnsigned32,
                            false},
             enumKey<QvPhysicsDrive::Enum>());
    // Signed, unlike PhysicsDrive. setMotion takes this enumeration, while setDrive and getDrive
    // take the other.
    makeEnum(fn,
             EnumDefinition{"PhysicsAxis",
                            {{"kX", 0}, {"kY", 1}, {"kZ", 2}, {"kTwist", 3}, {"kSwing1", 4}, {"kSwing2", 5}},
                            EnumKind::kInteger,
                            EnumSign::kSigned,
                            false},
             enumKey<QvPhysicsAxis>());
}

// The functions are thin lambdas over the core's set, so argument names, defaults and None
// handling are decided here and everything else is the core's. A lambda without a written return
// type returns by value, which means that Python receives its own object even where the core hands
// out a reference.
void bindPhysics(py::class_<QvPhysicsFn>& cls) {
    // The entity goes to the set as it came; no ValueError is raised here, in contrast to the
    // constructors of Clip, Track and Buffer.
    cls.def(py::init([](QvEntity solver) { return QvPhysicsFn(solver); }), "Constructor");
    const Matrix4d identity{};
    // Both frames default to the same default-constructed matrix. The third argument of arg_v is
    // the text that the signature shows for the default; without it pybind11 would print the repr
    // of the matrix. A call may name just the child, as in createJoint(child), and then the parent
    // is QvNull and both frames are that matrix.
    bindFunction(
        cls, "createJoint",
        [](QvPhysicsFn& set, QvEntity child, const Matrix4d& childFrame, QvEntity parent, const Matrix4d& parentFrame) {
            return set.createJoint(child, childFrame, parent, parentFrame);
        },
        py::arg("child"), py::arg_v("childFrame", identity, "Matrix()"), py::arg("parent") = QvNull,
        py::arg_v("parentFrame", identity, "Matrix()"));
    // Keeps the parameter names, order and defaults of createJoint, so a script can switch between
    // the two kinds of joint by changing the function name alone. The defaults are repeated rather
    // than shared, so a change to one has to be made in the other too.
    bindFunction(
        cls, "createDistanceJoint",
        [](QvPhysicsFn& set, QvEntity child, const Matrix4d& childFrame, QvEntity parent, const Matrix4d& parentFrame) {
            return set.createDistanceJoint(child, childFrame, parent, parentFrame);
        },
        py::arg("child"), py::arg_v("childFrame", identity, "Matrix()"), py::arg("parent") = QvNull,
        py::arg_v("parentFrame", identity, "Matrix()"));
    bindFunction(
        cls, "getLink", [](const QvPhysicsFn& set, QvEntity entity) { return set.getLink(entity); }, py::arg("entity"));
    bindFunction(
        cls, "setLinearDamping", [](QvPhysicsFn& set, double damping) { return set.setLinearDamping(damping); },
        py::arg("damping"));
    bindFunction(
        cls, "setAngularDamping", [](QvPhysicsFn& set, double damping) { return set.setAngularDamping(damping); },
        py::arg("damping"));
    bindFunction(
        cls, "setGravity", [](QvPhysicsFn& set, const Vector3d& gravity) { return set.setGravity(gravity); },
        py::arg("gravity"));
    bindFunction(
        cls, "getJoints", [](const QvPhysicsFn& set) { return set.getJoints(); }, "");
    // The core reports a hit through an out parameter and a bool, and Python gets one value
    // instead: a hit object, or None for a miss, so callers test the result before reading it.
    // `geom` is a pointer because None has to arrive as null, which a reference parameter could
    // not express. Neither `geom` nor `pose` has a default, so both must be given even for a plain
    // ray.
    bindFunction(
        cls, "raycast",
        [](const QvPhysicsFn& set, const Vector3d& lineStart, const Vector3d& lineEnd,
           const QvPhysicsGeometryDescription* geom, const Matrix4d& pose) -> std::optional<QvRaycastHit> {
            QvRaycastHit hit;
            // `hit` is returned only after the core said true. On false its contents are dropped,
            // so a half-filled hit can't reach a script.
            if (!set.raycast(lineStart, lineEnd, geom, pose, hit))
                return std::nullopt;
            return hit;
        },
        py::arg("lineStart"), py::arg("lineEnd"), py::arg("geom").none(true), py::arg("pose"));
}

using SphereClass = py::class_<QvPhysicsSphereDescription, QvPhysicsGeometryDescription>;
using BoxClass = py::class_<QvPhysicsBoxDescription, QvPhysicsGeometryDescription>;

// Both classes name QvPhysicsGeometryDescription as their base in SphereClass and BoxClass, and
// that is what lets either be passed as the `geom` of raycast. The base itself gets no constructor
// here, so Python makes a shape through one of these two.
void bindDescriptions(SphereClass& sphere, BoxClass& box) {
    sphere.def(py::init([](double radius) { return QvPhysicsSphereDescription(radius); }), py::arg("radius"));
    // Read only, as `extents` is below: assigning to it raises AttributeError, and another size
    // takes a new description.
    sphere.def_readonly("radius", &QvPhysicsSphereDescription::radius);
    bindFunction<Reach::kNothing>(sphere, "getType", [](const QvPhysicsSphereDescription& d) { return d.getType(); });
    // One vector holds the half extents, so a box 2 wide, 4 high and 6 deep is made from the
    // vector (1, 2, 3).
    box.def(py::init([](const Vector3d& extents) { return QvPhysicsBoxDescription(extents); }), py::arg("extents"));
    box.def_readonly("extents", &QvPhysicsBoxDescription::extents);
    bindFunction<Reach::kNothing>(box, "getType", [](const QvPhysicsBoxDescription& d) { return d.getType(); });
}

// What both joint classes share, in the order each table gives them.
template <class Joint> void bindEnabling(py::class_<Joint, QvPhysicsFnBase>& cls) {
    // pos_only applies to the arguments listed before it, so setEnabled(True) works and
    // setEnabled(on=True) raises TypeError. The name still has to be given, as pybind11 wants
    // every argument annotated once one is.
    bindFunction(
        cls, "setEnabled", [](const Joint& joint, StrictBool on) { return joint.setEnabled(on); }, py::arg("on"),
        py::pos_only());
}

// Kept apart from bindEnabling because DistanceJoint registers isEnabled between the two, while
// Joint registers it much later, in bindBodiesAndFrames.
template <class Joint> void bindCollision(py::class_<Joint, QvPhysicsFnBase>& cls) {
    bindFunction(
        cls, "setCollisionEnabled", [](const Joint& joint, StrictBool on) { return joint.setCollisionEnabled(on); },
        py::arg("on"), py::pos_only());
    bindFunction(cls, "isCollisionEnabled", [](const Joint& joint) { return joint.isCollisionEnabled(); });
}

// Starts with isEnabled and ends with the frame setters, which is the tail of Joint's table.
// DistanceJoint can't use it and keep its own order: there the collision functions stand between
// isEnabled and getParent.
template <class Joint> void bindBodiesAndFrames(py::class_<Joint, QvPhysicsFnBase>& cls) {
    bindFunction(cls, "isEnabled", [](const Joint& joint) { return joint.isEnabled(); });
    bindFunction(cls, "getParent", [](const Joint& joint) { return joint.getParent(); });
    bindFunction(cls, "getChild", [](const Joint& joint) { return joint.getChild(); });
    bindFunction(cls, "getParentFrame", [](const Joint& joint) { return joint.getParentFrame(); });
    bindFunction(cls, "getChildFrame", [](const Joint& joint) { return joint.getChildFrame(); });
    // A frame read with getParentFrame or getChildFrame is a separate matrix in Python. Changing
    // it leaves the joint as it was until it is passed back through the matching setter.
    bindFunction(
        cls, "setParentFrame", [](const Joint& joint, const Matrix4d& frame) { return joint.setParentFrame(frame); },
        py::arg("frame"), py::pos_only());
    bindFunction(
        cls, "setChildFrame", [](const Joint& joint, const Matrix4d& frame) { return joint.setChildFrame(frame); },
        py::arg("frame"), py::pos_only());
}

// The order of the calls is the order in which the members are registered, so the shared helpers
// are placed around the joint's own functions rather than called together at the top.
void bindJoint(py::class_<QvPhysicsJointFn, QvPhysicsFnBase>& cls) {
    bindEnabling(cls);
    bindCollision(cls);
    // Can be called without an argument, which means True; setEnabled and setCollisionEnabled have
    // no default. The default is a StrictBool like the parameter, so it passes through the same
    // conversion as a value given by the caller.
    bindFunction(
        cls, "setAnimated", [](const QvPhysicsJointFn& joint, StrictBool on) { return joint.setAnimated(on); },
        py::arg("animated") = StrictBool{true});
    bindFunction(
        cls, "setMotion",
        [](const QvPhysicsJointFn& joint, QvPhysicsAxis axis, QvMotion motion) {
            return joint.setMotion(axis, motion);
        },
        py::arg("axis"), py::arg("motion"));
    // The drive is passed whole, with stiffness, damping and acceleration together. To change one
    // of them, read the drive with getDrive, assign the field and pass the object back, for the
    // object that getDrive returned is a copy and assigning to it does nothing to the joint by
    // itself.
    bindFunction(
        cls, "setDrive",
        [](const QvPhysicsJointFn& joint, const QvPhysicsDrive& drive, QvPhysicsDrive::Enum index) {
            return joint.setDrive(drive, index);
        },
        py::arg("drive"), py::arg("index") = QvPhysicsDrive::kAll);
    // Unlike setDrive, this needs its index: there is no default of kAll, and the index can't be
    // given by keyword.
    bindFunction(
        cls, "getDrive",
        [](const QvPhysicsJointFn& joint, QvPhysicsDrive::Enum index) { return joint.getDrive(index); },
        py::arg("index"), py::pos_only());
    bindFunction(
        cls, "setDrivePosition",
        [](const QvPhysicsJointFn& joint, const Matrix4d& pose) { return joint.setDrivePosition(pose); },
        py::arg("pose"), py::pos_only());
    bindFunction(cls, "getDrivePosition", [](const QvPhysicsJointFn& joint) { return joint.getDrivePosition(); });
    bindBodiesAndFrames(cls);
}

// Spells out the body and frame functions that Joint gets from bindBodiesAndFrames, so that
// isEnabled can come before the collision pair. A function added to that helper doesn't appear
// here and has to be added by hand.
void bindDistanceJoint(py::class_<QvPhysicsDistanceJointFn, QvPhysicsFnBase>& cls) {
    using Joint = QvPhysicsDistanceJointFn;
    bindEnabling(cls);
    bindFunction(cls, "isEnabled", [](const Joint& joint) { return joint.isEnabled(); });
    bindCollision(cls);
    bindFunction(cls, "getParent", [](const Joint& joint) { return joint.getParent(); });
    bindFunction(cls, "getChild", [](const Joint& joint) { return joint.getChild(); });
    bindFunction(cls, "getParentFrame", [](const Joint& joint) { return joint.getParentFrame(); });
    bindFunction(cls, "getChildFrame", [](const Joint& joint) { return joint.getChildFrame(); });
    bindFunction(
        cls, "setParentFrame", [](const Joint& joint, const Matrix4d& frame) { return joint.setParentFrame(frame); },
        py::arg("frame"), py::pos_only());
    bindFunction(
        cls, "setChildFrame", [](const Joint& joint, const Matrix4d& frame) { return joint.setChildFrame(frame); },
        py::arg("frame"), py::pos_only());
    // This and the three other setters of the distance limits and the spring take a plain double
    // by position only, and each has a getter of the matching name. getDistance has no setter.
    bindFunction(
        cls, "setMinDistance", [](const Joint& joint, double d) { return joint.setMinDistance(d); }, py::arg("d"),
        py::pos_only());
    bindFunction(cls, "getMinDistance", [](const Joint& joint) { return joint.getMinDistance(); });
    bindFunction(
        cls, "setMaxDistance", [](const Joint& joint, double d) { return joint.setMaxDistance(d); }, py::arg("d"),
        py::pos_only());
    bindFunction(cls, "getMaxDistance", [](const Joint& joint) { return joint.getMaxDistance(); });
    bindFunction(
        cls, "setStiffness", [](const Joint& joint, double k) { return joint.setStiffness(k); }, py::arg("k"),
        py::pos_only());
    bindFunction(cls, "getStiffness", [](const Joint& joint) { return joint.getStiffness(); });
    bindFunction(
        cls, "setDamping", [](const Joint& joint, double c) { return joint.setDamping(c); }, py::arg("c"),
        py::pos_only());
    bindFunction(cls, "getDamping", [](const Joint& joint) { return joint.getDamping(); });
    bindFunction(cls, "getDistance", [](const Joint& joint) { return joint.getDistance(); });
}

// Link has no constructor here, so a script gets one from a call such as Physics.getLink.
void bindLink(py::class_<QvPhysicsLinkFn, QvPhysicsFnBase>& cls) {
    using Link = QvPhysicsLinkFn;
    // The default mode becomes a Python object while this line runs, at import. The conversion for
    // QvForceMode must therefore be in place before initFunctionSets is called, or the import
    // fails instead of the first call.
    bindFunction(
        cls, "addForce",
        [](const Link& link, const Vector3d& force, QvForceMode mode) { return link.addForce(force, mode); },
        py::arg("force"), py::arg("mode") = QvForceMode::kForce);
    // Force and position have the same type, so swapping them raises no error; passing them by
    // keyword keeps the two apart.
    bindFunction(
        cls, "addForceAtPos",
        [](const Link& link, const Vector3d& force, const Vector3d& pos, QvForceMode mode) {
            return link.addForceAtPos(force, pos, mode);
        },
        py::arg("force"), py::arg("pos"), py::arg("mode") = QvForceMode::kForce);
    bindFunction(
        cls, "addTorque",
        [](const Link& link, const Vector3d& torque, QvForceMode mode) { return link.addTorque(torque, mode); },
        py::arg("force"), py::arg("mode") = QvForceMode::kForce);
    // Two out parameters and a bool become a tuple or None. The tuple holds this link's point
    // first and the point of `other` second, each in its own link's space, so the two have to be
    // brought into one space before a distance between them means anything.
    bindFunction(
        cls, "getNearestPoints",
        [](const Link& link, const Link& other) -> std::optional<std::tuple<Vector3d, Vector3d>> {
            Vector3d onThis, onOther;
            if (!link.getNearestPoints(other, onThis, onOther))
                return std::nullopt;
            return std::make_tuple(onThis, onOther);
        },
        py::arg("other"), "Points on the surfaces of this and `other` nearest each other, local to each");
    // None stands for a line on which the core finds no point, so a result of (0, 0, 0) is a real
    // point at the link's origin and must not be taken for a miss. Test the result against None
    // rather than by its value.
    bindFunction(
        cls, "getSurfacePoint",
        [](const Link& link, const Vector3d& start, const Vector3d& end) -> std::optional<Vector3d> {
            Vector3d point;
            if (!link.getSurfacePoint(start, end, point))
                return std::nullopt;
            return point;
        },
        py::arg("start"), py::arg("end"), "The first point on the surface along a line, local to this link");
    bindFunction(cls, "isKinematic", [](const Link& link) { return link.isKinematic(); });
    // Needs its flag and takes it by position only, whereas setMasked and setFrozen below default
    // to True and accept the keyword `value`. setFrozen() thus freezes the link, but
    // setKinematic() raises TypeError.
    bindFunction(
        cls, "setKinematic", [](const Link& link, StrictBool on) { return link.setKinematic(on); }, py::arg("on"),
        py::pos_only());
    bindFunction(
        cls, "setKinematicTarget", [](const Link& link, const Matrix4d& pose) { return link.setKinematicTarget(pose); },
        py::arg("pose"), py::pos_only());
    bindFunction(
        cls, "setMasked", [](const Link& link, StrictBool on) { return link.setMasked(on); },
        py::arg("value") = StrictBool{true});
    bindFunction(cls, "isMasked", [](const Link& link) { return link.isMasked(); });
    bindFunction(
        cls, "setFrozen", [](const Link& link, StrictBool on) { return link.setFrozen(on); },
        py::arg("value") = StrictBool{true});
    bindFunction(cls, "isFrozen", [](const Link& link) { return link.isFrozen(); });
    bindFunction(
        cls, "setLinearDamping", [](Link& link, double damping) { return link.setLinearDamping(damping); },
        py::arg("damping"));
    bindFunction(
        cls, "setAngularDamping", [](Link& link, double damping) { return link.setAngularDamping(damping); },
        py::arg("damping"));
    bindFunction(cls, "getEntity", [](const Link& link) { return link.getEntity(); });
    bindFunction(cls, "getJoint", [](const Link& link) { return link.getJoint(); });
    // The matrix is a copy taken at the time of the call. It doesn't follow the link afterwards,
    // and editing it moves nothing until it goes back through setPose.
    bindFunction(cls, "getPose", [](const Link& link) { return link.getPose(); });
    bindFunction(
        cls, "setPose", [](const Link& link, const Matrix4d& pose) { return link.setPose(pose); }, py::arg("pose"));
    bindFunction(cls, "getLinearPosition", [](const Link& link) { return link.getLinearPosition(); });
    bindFunction(cls, "getAngularPosition", [](const Link& link) { return link.getAngularPosition(); });
    bindFunction(cls, "getCenterOfMass", [](const Link& link) { return link.getCenterOfMass(); });
    bindFunction(cls, "getAngularVelocity", [](const Link& link) { return link.getAngularVelocity(); });
    bindFunction(cls, "getMass", [](const Link& link) { return link.getMass(); });
    bindFunction(cls, "getMassSpaceInertiaTensor", [](const Link& link) { return link.getMassSpaceInertiaTensor(); });
}

// The value a single-precision field would hold. Through a volatile float: GCC 12 at -O2 left the round trip of a
// plain cast out of this constructor, and the drive kept its double.
double narrowed(double value) {
    // A float keeps 24 significant bits, so 0.1 comes back as 0.10000000149011612 and 16777217 as
    // 16777216, while 0.5 is unchanged. The store into a volatile and the read after it have to be
    // carried out, so the extra bits of the double can't survive.
    volatile float single = static_cast<float>(value);
    // Widening to double is exact, so passing the result through narrowed again gives the same
    // value.
    return single;
}

void bindDrive(py::class_<QvPhysicsDrive>& cls) {
    // Stiffness and damping pass through single precision first, as the joints keep them.
    cls.def(py::init([](double stiffness, double damping, StrictBool acceleration) {
                // Starts from a default drive and fills in the three fields given. Leaving out the
                // last argument gives acceleration = True, whatever the core's own default is.
                // StrictBool is a wrapper, hence the `.value`.
                QvPhysicsDrive drive;
                drive.stiffness = narrowed(stiffness);
                drive.damping = narrowed(damping);
                drive.acceleration = acceleration.value;
                return drive;
            }),
            py::arg("stiffness"), py::arg("damping"), py::arg("acceleration") = StrictBool{true}, "Constructor");
    cls.def_readwrite("stiffness", &QvPhysicsDrive::stiffness);
    cls.def_readwrite("damping", &QvPhysicsDrive::damping);
}

// Gives the entity the form that its stream operator writes, so the messages of the ValueErrors
// below name it the same way as other streamed text does.
std::string entityText(QvEntity entity) {
    std::ostringstream text;
    text << entity;
    return text.str();
}

using Tangent = Curves::Tangent;
using OptionalTangent = std::optional<Tangent>;
using OptionalIndex = std::optional<std::uint64_t>;

// A Python None for an index arrives as an empty OptionalIndex and is passed on as such, leaving
// its meaning to the core. A None for a tangent is replaced here by a default Tangent, so the core
// can't tell it from one passed explicitly. Indices of type OptionalIndex are unsigned, and a
// negative number raises TypeError before the core is called.
void bindClip(py::class_<QvClipFn>& cls) {
    cls.def(py::init([](QvEntity clip) {
                // Checked once, at construction. A Clip that exists isn't tested again here if its
                // entity later changes or goes away.
                if (!QvClipFn::isClip(clip))
                    throw py::value_error(entityText(clip) + " is not a clip");
                return QvClipFn(clip);
            }),
            "Constructor");
    bindFunction(
        cls, "ls", [](const QvClipFn& fn, double time) { return fn.ls(time); }, py::arg("time"), "");
    // Builds a new map from what the core returns, so the conversion to Python works on an object
    // of its own and not on a reference into the clip's storage, which a later edit of the clip
    // could move or free.
    bindFunction(
        cls, "getTargets", [](const QvClipFn& fn) { return QvClipAnimation::TargetMap(fn.getTargets()); }, "");
    // Copied for the same reason as the map of getTargets: the result is a snapshot, and later
    // keyframes don't show in it.
    bindFunction(
        cls, "getTarget", [](const QvClipFn& fn, QvEntity entity) { return QvClipTarget(fn.getTarget(entity)); }, "",
        py::arg("entity"), py::pos_only());
    bindFunction(
        cls, "hasTarget", [](const QvClipFn& fn, QvEntity entity) { return fn.hasTarget(entity); },
        py::arg("targetEntity"), "");
    // The keyword is `target` here but `targetEntity` in hasTarget, and since both are part of the
    // Python interface, renaming either breaks scripts that pass it by name.
    bindFunction(
        cls, "hasMember", [](const QvClipFn& fn, QvEntity entity) { return fn.hasMember(entity); }, py::arg("target"),
        "Is `target` assigned to this clip, only members are keyed");
    bindFunction(
        cls, "offset",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, double time, OptionalIndex index) {
            return fn.offset(entity, name, time, index);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), py::arg("index") = py::none(), "");
    bindFunction(
        cls, "copyKeyframes",
        [](QvClipFn& fn, QvEntity from, QvEntity to, double time) { return fn.copyKeyframes(from, to, time); },
        py::arg("fromEntity"), py::arg("toEntity"), py::arg("time"),
        "Copy every keyframe of `fromEntity` to `toEntity`, `time` later");
    // Three functions share the name setKeyframe, and pybind11 picks the first one, in order of
    // registration, whose arguments convert: a number lands here, a matrix or a vector in one of
    // the next two. Only this one has an index, placed before the tangents. The fifth positional
    // argument is therefore the index for a number but tangentIn for a matrix or vector, and
    // tangents are best passed by keyword.
    bindFunction(
        cls, "setKeyframe",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, double time, double value, OptionalIndex index,
           OptionalTangent in, OptionalTangent out) {
            return fn.setKeyframe(entity, name, time, value, index, in.value_or(Tangent{}), out.value_or(Tangent{}));
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), py::arg("value"),
        py::arg("index") = py::none(), py::arg("tangentIn") = py::none(), py::arg("tangentOut") = py::none(),
        "Set keyframe at a specific index");
    // There is no index, as the value covers all 16 at once, and the two tangents go with the
    // whole matrix. To key one element, pass a number and its index to the overload above.
    bindFunction(
        cls, "setKeyframe",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, double time, const Matrix4d& value,
           OptionalTangent in, OptionalTangent out) {
            return fn.setKeyframe(entity, name, time, value, in.value_or(Tangent{}), out.value_or(Tangent{}));
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), py::arg("value"),
        py::arg("tangentIn") = py::none(), py::arg("tangentOut") = py::none(),
        "Set matrix keyframe at all 16 indices of `propertyName`");
    // The counterpart for three components; the same pair of tangents is passed for the whole
    // vector.
    bindFunction(
        cls, "setKeyframe",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, double time, const Vector3d& value,
           OptionalTangent in, OptionalTangent out) {
            return fn.setKeyframe(entity, name, time, value, in.value_or(Tangent{}), out.value_or(Tangent{}));
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), py::arg("value"),
        py::arg("tangentIn") = py::none(), py::arg("tangentOut") = py::none(),
        "Set vector keyframe at all 3 indices of `propertyName`");
    // Both tangents are required and None isn't accepted for them, unlike in setKeyframe. The
    // index is a plain int, so None is no choice there either.
    bindFunction(
        cls, "setInterpolation",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, int index, const Tangent& in, const Tangent& out) {
            return fn.setInterpolation(entity, name, index, in, out);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("index"), py::arg("tangentIn"),
        py::arg("tangentOut"));
    bindFunction(
        cls, "getInterpolation",
        [](const QvClipFn& fn, QvEntity entity, const std::string& name, int index) {
            return fn.getInterpolation(entity, name, index);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"));
    bindFunction(
        cls, "indexAtTime",
        [](const QvClipFn& fn, QvEntity entity, const std::string& name, double time) {
            return fn.indexAtTime(entity, name, time);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"));
    bindFunction(
        cls, "hasKeyframe",
        [](const QvClipFn& fn, QvEntity entity, const std::string& name, double time, OptionalIndex index) {
            return fn.hasKeyframe(entity, name, time, index);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), py::arg("index") = py::none(), "");
    bindFunction(
        cls, "removeAllKeyframes",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, double time) {
            return fn.removeAllKeyframes(entity, name, time);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"));
    bindFunction(
        cls, "removeKeyframe",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, double time, OptionalIndex index) {
            return fn.removeKeyframe(entity, name, time, index);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), py::arg("index") = py::none(), "");
    // Reads a single component, the one at index 0 unless told otherwise; None isn't accepted as
    // it is in hasKeyframe. For all components of a matrix or vector property at once there are
    // evaluateMatrix and evaluateVector.
    bindFunction(
        cls, "evaluate",
        [](const QvClipFn& fn, QvEntity entity, const std::string& name, double time, int index) {
            return fn.evaluate(entity, name, time, index);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), py::arg("index") = 0, "");
    bindFunction(
        cls, "evaluateMatrix",
        [](const QvClipFn& fn, QvEntity entity, const std::string& name, double time) {
            return fn.evaluateMatrix(entity, name, time);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), "");
    bindFunction(
        cls, "evaluateVector",
        [](const QvClipFn& fn, QvEntity entity, const std::string& name, double time) {
            return fn.evaluateVector(entity, name, time);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("time"), "");
    // The core fills two parallel vectors, where matrices[i] belongs to entities[i], and Python
    // gets them as one dict from entity to matrix. Because it creates Python objects, the body has
    // to run with the interpreter lock held.
    bindFunction(
        cls, "evaluatePose",
        [](const QvClipFn& fn, double time) {
            std::vector<QvEntity> entities;
            std::vector<Matrix4d> matrices;
            fn.evaluatePose(time, entities, matrices);
            py::dict poses;
            // The loop is bounded by the entities alone and so relies on the core giving one
            // matrix for each. Should an entity occur twice, the later matrix replaces the
            // earlier, as assigning to a dict key does. With nothing keyed the dict is empty, not
            // None.
            for (std::size_t i = 0; i < entities.size(); ++i)
                poses[py::cast(entities[i])] = py::cast(matrices[i]);
            return poses;
        },
        py::arg("time"),
        "The matrix of each Marker keyed by this clip at `time`, as it shows before blending with other tracks");
    bindFunction(
        cls, "getMatrixKeys",
        [](const QvClipFn& fn, QvEntity entity, const std::string& name) { return fn.getMatrixKeys(entity, name); },
        py::arg("targetEntity"), py::arg("propertyName"), "Every key of a matrix property, in order of time");
    // The argument is converted completely before the core is called, so a list with one item of
    // the wrong type raises TypeError and leaves the keys as they were. It takes the place of many
    // setKeyframe calls with a single one.
    bindFunction(
        cls, "setMatrixKeys",
        [](QvClipFn& fn, QvEntity entity, const std::string& name, const std::vector<QvMatrixKey>& keys) {
            return fn.setMatrixKeys(entity, name, keys);
        },
        py::arg("targetEntity"), py::arg("propertyName"), py::arg("keys"),
        "Replace every key of a matrix property at once");
    // The property name comes first here, the reverse of the other functions that take both. The
    // entity is optional and so has to follow the required name. With the null entity as default,
    // getKeyTimes("name") asks about every target and getKeyTimes("name", entity) about one.
    bindFunction(
        cls, "getKeyTimes",
        [](const QvClipFn& fn, const std::string& name, QvEntity entity) { return fn.getKeyTimes(name, entity); },
        py::arg("propertyName"), py::arg("targetEntity") = QvNull,
        "Times at which `propertyName` is keyed, of one target or every target");
    // Meant for comparison with a number remembered earlier: a difference says that anything
    // derived from the keyframes has to be read again.
    bindFunction(
        cls, "revision", [](const QvClipFn& fn) { return fn.revision(); },
        "A number that changes whenever the keyframes of this clip change");
}

void bindTrack(py::class_<QvTrackFn>& cls) {
    cls.def(py::init([](QvEntity track) {
                // Validity is tested first and the || stops there, so the archetype of an entity
                // that no longer exists is never looked up. The kinds of track are combined into
                // one mask, and the cast turns the combined value back into the QvArchetype that
                // the call takes.
                if (!QvRegistry.valid(track) ||
                    !Archetypes::isarchetype(track, static_cast<QvArchetype>(kAnimationTrack | kSimulationTrack)))
                    throw py::value_error(entityText(track) + " is not a track");
                return QvTrackFn(track);
            }),
            "Constructor");
    bindFunction(
        cls, "ls", [](const QvTrackFn& fn, double time) { return fn.ls(time); }, py::arg("time"), "");
    bindFunction(
        cls, "revision", [](const QvTrackFn& fn) { return fn.revision(); },
        "A number that changes whenever what this track holds changes");
}

// The buffer type is chosen at construction and no function here changes it, so a script that
// needs two types of one entity makes two Buffer objects.
void bindBuffer(py::class_<QvBufferFn>& cls) {
    cls.def(py::init([](QvEntity entity, QvBufferType type) {
                // The set is built first and then asked whether it found its buffer, so the lookup
                // is written once, in the core. An unbound set never reaches Python, since the
                // exception leaves before the return.
                QvBufferFn fn(entity, type);
                if (!fn.bound())
                    throw py::value_error(entityText(entity) + " has no buffer of that type");
                return fn;
            }),
            "Constructor");
    bindFunction(
        cls, "isEmpty", [](const QvBufferFn& fn) { return fn.isEmpty(); }, "");
    bindFunction(
        cls, "getSize", [](const QvBufferFn& fn) { return fn.getSize(); }, "");
    bindFunction(
        cls, "getCurrentIndex", [](const QvBufferFn& fn) { return fn.getCurrentIndex(); }, "");
    bindFunction(
        cls, "getTouchIndex", [](const QvBufferFn& fn) { return fn.getTouchIndex(); }, "");
    // The index is unsigned, so counting from the end with -1, as Python lists allow, raises
    // TypeError.
    bindFunction(
        cls, "getSampleState", [](const QvBufferFn& fn, std::uint64_t index) { return fn.getSampleState(index); },
        py::arg("index"), "");
    bindFunction(
        cls, "isContinuous", [](const QvBufferFn& fn) { return fn.isContinuous(); }, "");
}

} // namespace

// The class_ objects are local handles. The types they register belong to the submodule and
// outlive this function, so nothing has to be kept once the members are bound.
void initFunctionSets(py::module_& module) {
    py::module_ fn = defineSubmodule(module, "fn", "Function sets");
    // Every class object first, in the order the submodule registers them, so that each signature names its
    // classes by their Python names; then their members.
    py::class_<QvPhysicsFn> physics(fn, "Physics");
    // Has to come before the sphere and the box: pybind11 refuses to register a class whose named
    // base it doesn't know yet, and the import would fail. PhysicsBase stands before Joint,
    // DistanceJoint and Link for the same reason.
    py::class_<QvPhysicsGeometryDescription> description(fn, "QvPhysicsGeometryDescription");
    SphereClass sphere(fn, "PhysicsSphereDescription");
    BoxClass box(fn, "PhysicsBoxDescription");
    makeEnumerations(fn);
    py::class_<QvPhysicsFnBase> base(fn, "PhysicsBase");
    py::class_<QvPhysicsJointFn, QvPhysicsFnBase> joint(fn, "Joint");
    py::class_<QvPhysicsDistanceJointFn, QvPhysicsFnBase> distance(fn, "DistanceJoint");
    py::class_<QvPhysicsLinkFn, QvPhysicsFnBase> link(fn, "Link");
    py::class_<QvPhysicsDrive> drive(fn, "Drive");
    // Called in the middle, and not after the last class, because it fills the same submodule and
    // its place here sets where its entries come in the order of registration. The same goes for
    // initViewSets below.
    initGravityAndSceneSets(fn);
    py::class_<QvClipFn> clip(fn, "Clip");
    py::class_<QvTrackFn> track(fn, "Track");
    py::class_<QvBufferFn> buffer(fn, "Buffer");
    initViewSets(fn);

    // From here on the order is free as far as the types go, since every class and enumeration of
    // this function is registered; within one class, the order of the definitions still decides
    // the order of its members and overloads.
    bindPhysics(physics);
    bindDescriptions(sphere, box);
    // Bound once on the base, and Joint, DistanceJoint and Link inherit it in Python. It is the
    // way to tell a handle that has lost its object from one whose true answer happens to equal a
    // neutral result, such as False or zero.
    bindFunction(base, "isValid", [](const QvPhysicsFnBase& handle) { return handle.isValid(); });
    bindJoint(joint);
    bindDistanceJoint(distance);
    bindLink(link);
    bindDrive(drive);
    bindClip(clip);
    bindTrack(track);
    bindBuffer(buffer);
}

} // namespace Quorvel::PythonModule
