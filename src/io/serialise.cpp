#include "io/serialise.h"

#include "io/save_pull.h"

#include "foundation/logging.h"
#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "foundation/up_axis.h"
#include "foundation/version.h"
#include "io/export_events.h"
#include "io/save_pull.h"
#include "io/serialise_filters.h"
#include "records/collision_group.h"
#include "records/constraint_settings.h"
#include "records/drawable.h"
#include "records/file_records.h"
#include "records/geometry_description.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/packed_buffer.h"
#include "records/parent.h"
#include "records/selectable.h"
#include "records/serialise_records.h"
#include "records/solver.h"
#include "records/track.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace Quorvel::Serialise {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
using Math::Matrix4;
using Math::Quaternion;
using Math::Vector3;

// --- Scalars and typed values ---

// RapidJSON refuses a non-finite double after its key is out, which would leave the document malformed (and the
// save that parses it failing); such a number is written as null.
void put(Writer& w, double v) {
    if (std::isfinite(v))
        w.Double(v);
    else
        w.Null();
}
void put(Writer& w, float v) {
    put(w, static_cast<double>(v));
}
void put(Writer& w, bool v) {
    w.Bool(v);
}
void put(Writer& w, std::int32_t v) {
    w.Int(v);
}
void put(Writer& w, std::int16_t v) {
    w.Int(v);
}
void put(Writer& w, std::uint32_t v) {
    w.Uint(v);
}
void put(Writer& w, const std::string& v) {
    w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
}
void put(Writer& w, const char* v) {
    w.String(v);
}

template <class T> void member(Writer& w, const char* key, const T& value) {
    w.Key(key);
    put(w, value);
}

std::uint32_t entityValue(QvEntity entity) {
    const auto bits = static_cast<std::uint32_t>(entity);
    return (bits & 0xfffffu) == 0xfffffu ? 0u : bits;
}

void putEntity(Writer& w, QvEntity entity) {
    w.StartObject();
    member(w, "type", "Entity");
    member(w, "value", entityValue(entity));
    w.EndObject();
}

template <class T> void putVector(Writer& w, const Vector3<T>& v) {
    w.StartObject();
    member(w, "type", "Vector3");
    w.Key("values");
    w.StartArray();
    for (int i = 0; i < 3; ++i)
        put(w, v[i]);
    w.EndArray();
    w.EndObject();
}

void putQuaternion(Writer& w, const Quaternion<double>& q) {
    w.StartObject();
    member(w, "type", "Quaternion");
    w.Key("values");
    w.StartArray();
    for (int i = 0; i < 3; ++i)
        put(w, q.vector()[i]);
    put(w, q.scalar());
    w.EndArray();
    w.EndObject();
}

void putMatrix(Writer& w, const Matrix4<double>& m) {
    w.StartObject();
    member(w, "type", "Matrix44");
    w.Key("values");
    w.StartArray();
    for (int i = 0; i < 16; ++i)
        put(w, m.data()[i]);
    w.EndArray();
    w.EndObject();
}

void putColor(Writer& w, const QvColor& c) {
    w.StartObject();
    member(w, "type", "Color4");
    w.Key("values");
    w.StartArray();
    put(w, c.r);
    put(w, c.g);
    put(w, c.b);
    put(w, c.a);
    w.EndArray();
    w.EndObject();
}

void putPosRot(Writer& w, const Matrix4<double>& m) {
    w.StartObject();
    w.Key("pos");
    putVector(w, Vector3<double>{m.data()[12], m.data()[13], m.data()[14]});
    w.Key("rot");
    putQuaternion(w, Math::rotation(m));
    w.EndObject();
}

void entityMember(Writer& w, const char* key, QvEntity entity) {
    w.Key(key);
    putEntity(w, entity);
}
template <class T> void vectorMember(Writer& w, const char* key, const Vector3<T>& v) {
    w.Key(key);
    putVector(w, v);
}
void matrixMember(Writer& w, const char* key, const Matrix4<double>& m) {
    w.Key(key);
    putMatrix(w, m);
}

// A component object: {"type": name, "members": {what fn writes}} under the key name.
template <class Fn> void component(Writer& w, const char* name, Fn&& fn) {
    w.Key(name);
    w.StartObject();
    member(w, "type", name);
    w.Key("members");
    w.StartObject();
    fn();
    w.EndObject();
    w.EndObject();
}

// --- Enumeration texts ---

const char* displayTypeText(std::int16_t stored) {
    static const char* const kTexts[] = {"Default",     "Wire",     "Constant", "Shaded",  "Mass",        "Friction",
                                         "Restitution", "Velocity", "Contacts", "Outline", "Shadow Matte"};
    const auto v = static_cast<std::uint16_t>(stored);
    if (v < 11)
        return kTexts[v];
    return v == 0xffffu ? "Off" : "Unknown";
}
const char* inputTypeText(std::int16_t v) {
    switch (v) {
    case 0:
        return "Inherit";
    case 2:
        return "Kinematic";
    case 4:
        return "Mixed";
    default:
        return "Drive";
    }
}
const char* motionText(std::int16_t v) {
    switch (v) {
    case -1:
        return "Inherit";
    case 0:
        return "Locked";
    case 1:
        return "Limited";
    default:
        return "Free";
    }
}
const char* markerDriveSpaceText(std::int16_t v) {
    switch (v) {
    case 0:
        return "Inherit";
    case 1:
        return "Relative";
    case 2:
        return "Absolute";
    default:
        return "Custom";
    }
}
const char* groupDriveSpaceText(std::int16_t v) {
    return v == 1 ? "Relative" : v == 2 ? "Absolute" : "Custom";
}
const char* lodPresetText(std::int16_t v) {
    return v == 0 ? "Level0" : v == 1 ? "Level1" : v == 2 ? "Level2" : "Custom";
}
const char* lodOpText(std::int16_t v) {
    return v == 0 ? "LessThan" : v == 1 ? "GreaterThan" : v == 2 ? "Equal" : "NotEqual";
}
const char* distanceMethodText(std::int16_t v) {
    static const char* const kTexts[] = {"FromStart", "Minimum", "Maximum", "Custom"};
    return v >= 0 && v < 4 ? kTexts[v] : "Unknown";
}
const char* fillModeText(std::int16_t v) {
    return v == 0 ? "Flood Fill" : v == 1 ? "Surface Only" : "Raycast Fill";
}
const char* solverTypeText(std::int16_t stored) {
    static const char* const kTexts[] = {"PGS", "TGS", "ODEQuickstep", "ODEDantzig", "Izabu", "Jolt"};
    const auto v = static_cast<std::uint16_t>(stored);
    if (v < 6)
        return kTexts[v];
    return v == 0xffffu ? "NoSimulation" : "Unknown";
}
const char* cacheMethodText(std::int16_t v) {
    return v == 0 ? "Off" : v == 1 ? "Static" : "Dynamic";
}
const char* densityTypeText(std::int16_t v) {
    static const char* const kTexts[] = {"Off", "Cotton", "Wood", "Flesh", "Uranium", "BlackHole", "Custom"};
    return v >= 0 && v < 7 ? kTexts[v] : "Unknown";
}
const char* fluidShapeText(std::int16_t v) {
    static const char* const kTexts[] = {"None", "Ellipsoid", "InertiaBox", "Plate"};
    return v >= 0 && v < 4 ? kTexts[v] : "Unknown";
}
const char* shapeTypeText(std::int16_t v) {
    static const char* const kTexts[] = {"Box",        "Sphere", "Capsule",       "Cylinder",
                                         "ConvexHull", "Plane",  "TaperedCapsule"};
    return v >= 0 && v < 7 ? kTexts[v] : "Unknown";
}
const char* convexDecompositionText(std::int16_t v) {
    static const char* const kTexts[] = {"Off", "MeshIslands", "Automatic"};
    return v >= 0 && v < 3 ? kTexts[v] : "Unknown";
}
const char* userLocationText(std::int16_t v) {
    static const char* const kTexts[] = {"Animation", "Simulation", "Constrained"};
    return v >= 0 && v < 3 ? kTexts[v] : "Unknown";
}

// The shape's Euler angles (x applied first): Qz * Qy * Qx.
Quaternion<double> shapeRotation(const Vector3<double>& angles) {
    const auto about = [](int axis, double angle) {
        Vector3<double> v{};
        v[axis] = std::sin(angle / 2.0);
        return Quaternion<double>(v, std::cos(angle / 2.0));
    };
    return about(2, angles[2]) * about(1, angles[1]) * about(0, angles[0]);
}

// --- Component writers, in the document's order ---

void writeSolver(Writer& w, const QvSolverComponent& c) {
    component(w, "SolverComponent", [&] {
        vectorMember(w, "gravity", c.gravity);
        member(w, "frameskipMethod", c.frameskipMethod == 0 ? "Pause" : "Ignore");
        member(w, "airDensity", c.airDensity);
        member(w, "fluidDensity", c.fluidDensity);
        member(w, "fluidViscosity", c.fluidViscosity);
        vectorMember(w, "wind", c.wind);
        member(w, "fluidSurfaceEnabled", c.fluidSurfaceEnabled);
        member(w, "fluidSurfaceHeight", c.fluidSurfaceHeight);
        member(w, "fluidSurfaceDamping", c.fluidSurfaceDamping);
        member(w, "substeps", c.substeps);
        member(w, "lod", c.lod);
        member(w, "numThreads", c.numThreads);
        member(w, "enableCCD", c.enableCCD);
        member(w, "timeMultiplier", c.timeMultiplier);
        member(w, "spaceMultiplier", c.spaceMultiplier);
        member(w, "sceneScale", c.sceneScale);
        member(w, "positionIterations", c.positionIterations);
        member(w, "velocityIterations", c.velocityIterations);
        member(w, "type", solverTypeText(c.solverType));
        member(w, "collisionDetectionType", c.collisionDetectionType == 0 ? "SAT" : "PCM");
        member(w, "enableStabilisation", c.enableStabilisation);
        member(w, "enableEnhancedFriction", c.enableEnhancedFriction);
        member(w, "floorEnabled", c.floorEnabled);
        member(w, "floorHeight", c.floorHeight);
        member(w, "floorStiffness", c.floorStiffness);
        member(w, "floorDamping", c.floorDamping);
        member(w, "cacheMethod", cacheMethodText(c.cacheMethod));
        member(w, "unhinged", c.unhinged);
        member(w, "useUnhinged", c.useUnhinged);
        member(w, "enabled", true);
    });
}

void writeEntityComponent(Writer& w, const char* name, QvEntity entity) {
    component(w, name, [&] { entityMember(w, "entity", entity); });
}

void writeRigid(Writer& w, const QvRigidComponent& c) {
    component(w, "RigidComponent", [&] {
        member(w, "densityType", densityTypeText(c.densityType));
        member(w, "densityCustom", c.densityCustom);
        member(w, "mass", c.mass);
        member(w, "friction", c.friction);
        member(w, "restitution", c.restitution);
        member(w, "thickness", c.thickness);
        member(w, "ignoreGravity", c.ignoreGravity);
        member(w, "ignoreFields", c.ignoreFields);
        member(w, "fluidShape", fluidShapeText(c.fluidShape));
        member(w, "fluidBluntDrag", c.fluidBluntDrag);
        member(w, "fluidSlenderDrag", c.fluidSlenderDrag);
        member(w, "fluidAngularDrag", c.fluidAngularDrag);
        member(w, "fluidKuttaLift", c.fluidKuttaLift);
        member(w, "fluidMagnusLift", c.fluidMagnusLift);
        member(w, "fluidStallLift", c.fluidStallLift);
        member(w, "collide", c.collide);
        member(w, "collisionGroup", c.collisionGroup);
        member(w, "kinematic", c.kinematic);
        member(w, "linearDamping", c.linearDamping);
        member(w, "angularDamping", c.angularDamping);
        member(w, "positionIterations", c.positionIterations);
        member(w, "velocityIterations", c.velocityIterations);
        member(w, "maxContactImpulse", c.maxContactImpulse);
        member(w, "maxDepenetrationVelocity", c.maxDepenetrationVelocity);
        member(w, "sleepThreshold", c.sleepThreshold);
        member(w, "enableCCD", c.enableCCD);
        vectorMember(w, "angularMass", c.angularMass);
        vectorMember(w, "centerOfMass", c.centerOfMass);
        member(w, "contactStiffness", c.contactStiffness);
        member(w, "contactDampingRatio", c.contactDampingRatio);
        member(w, "parentRigid", std::int32_t{0});
        member(w, "enabled", true);
    });
}

void writeGeometry(Writer& w, const QvGeometryDescriptionComponent& c) {
    component(w, "GeometryDescriptionComponent", [&] {
        member(w, "type", shapeTypeText(c.type));
        member(w, "length", c.length);
        member(w, "radius", c.radius);
        member(w, "radiusEnd", c.radiusEnd);
        vectorMember(w, "extents", c.extents);
        vectorMember(w, "offset", c.offset);
        w.Key("rotation");
        putQuaternion(w, shapeRotation(c.rotation));
        member(w, "convexDecomposition", convexDecompositionText(c.convexDecomposition));
    });
}

void writeConvexDecomposition(Writer& w, const QvConvexDecompositionComponent& c) {
    component(w, "ConvexDecompositionComponent", [&] {
        member(w, "fillMode", fillModeText(c.fillMode));
        member(w, "resolution", c.resolution);
        member(w, "concavity", c.concavity);
        member(w, "symmetryBias", c.symmetryBias);
        member(w, "revoluteBias", c.revoluteBias);
        member(w, "minVolume", c.minVolume);
        member(w, "maxConvexHulls", c.maxConvexHulls);
        member(w, "planeDownsampling", c.planeDownsampling);
        member(w, "convexhullDownsampling", c.convexhullDownsampling);
        member(w, "convexhullApproximation", c.convexhullApproximation);
        member(w, "projectHullVertices", c.projectHullVertices);
        member(w, "asyncACD", c.asyncACD);
    });
}

// All the meshes as one: each mesh's indices move past the vertices of the meshes before it.
void writeConvexMeshes(Writer& w, const QvConvexMeshList& meshes) {
    component(w, "ConvexMeshComponents", [&] {
        w.Key("vertices");
        w.StartObject();
        member(w, "type", "PointArray");
        w.Key("values");
        w.StartArray();
        for (const auto& mesh : meshes)
            for (const auto& p : mesh.vertices)
                for (int i = 0; i < 3; ++i)
                    put(w, p[i]);
        w.EndArray();
        w.EndObject();
        w.Key("indices");
        w.StartObject();
        member(w, "type", "UintArray");
        w.Key("values");
        w.StartArray();
        std::uint32_t base = 0;
        for (const auto& mesh : meshes) {
            for (std::uint32_t index : mesh.indices)
                w.Uint(index + base);
            base += static_cast<std::uint32_t>(mesh.vertices.size());
        }
        w.EndArray();
        w.EndObject();
    });
}

void writeJoint(Writer& w, const QvJointComponent& c) {
    component(w, "JointComponent", [&] {
        member(w, "enabled", true);
        entityMember(w, "parent", c.parent);
        entityMember(w, "child", c.child);
        matrixMember(w, "parentFrame", c.parentFrame);
        matrixMember(w, "childFrame", c.childFrame);
        member(w, "disableCollision", c.disableCollision);
        member(w, "ignoreMass", c.ignoreMass);
    });
}

void writeDrive(Writer& w, const QvDriveComponent& c) {
    component(w, "DriveComponent", [&] {
        member(w, "enabled", true);
        member(w, "slerp", c.slerp);
        member(w, "linearStiffness", c.linearStiffness);
        member(w, "linearDamping", c.linearDamping);
        member(w, "angularStiffness", c.angularStiffness);
        member(w, "angularDamping", c.angularDamping);
        member(w, "worldspace", c.worldspace);
        vectorMember(w, "linearAmount", c.linearAmount);
        member(w, "angularAmountTwist", c.angularAmountTwist);
        member(w, "angularAmountSwing", c.angularAmountSwing);
        member(w, "acceleration", c.acceleration);
        matrixMember(w, "target", c.target);
    });
}

void writeLimit(Writer& w, const QvLimitComponent& c) {
    component(w, "LimitComponent", [&] {
        member(w, "enabled", c.enabled);
        member(w, "x", c.x);
        member(w, "y", c.y);
        member(w, "z", c.z);
        member(w, "twist", c.twist);
        member(w, "swing1", c.swing1);
        member(w, "swing2", c.swing2);
        member(w, "angularStiffness", c.angularStiffness);
        member(w, "angularDamping", c.angularDamping);
        member(w, "linearStiffness", c.linearStiffness);
        member(w, "linearDamping", c.linearDamping);
    });
}

void writeDistanceJoint(Writer& w, const QvDistanceJointComponent& c) {
    component(w, "DistanceJointComponent", [&] {
        member(w, "method", distanceMethodText(c.method));
        member(w, "minimum", c.minimum);
        member(w, "maximum", c.maximum);
        member(w, "stiffness", c.stiffness);
        member(w, "damping", c.damping);
        member(w, "tolerance", c.tolerance);
    });
}

void writePinJointUI(Writer& w, const QvPinJointUIComponent& c) {
    component(w, "PinJointUIComponent", [&] {
        member(w, "enabled", true);
        member(w, "linearStiffness", c.linearStiffness);
        member(w, "linearDampingRatio", c.linearDampingRatio);
        member(w, "angularStiffness", c.angularStiffness);
        member(w, "angularDampingRatio", c.angularDampingRatio);
        vectorMember(w, "linearStiffnessXYZ", c.linearStiffnessXYZ);
        member(w, "angularStiffnessSwing", c.angularStiffnessSwing);
        member(w, "angularStiffnessTwist", c.angularStiffnessTwist);
        member(w, "useScale", c.useScale);
        member(w, "userLocation", userLocationText(c.userLocation));
    });
}

void writeDistanceJointUI(Writer& w, const QvDistanceJointUIComponent& c) {
    component(w, "DistanceJointUIComponent", [&] {
        member(w, "enabled", true);
        member(w, "stiffness", c.stiffness);
        member(w, "dampingRatio", c.dampingRatio);
        member(w, "useScale", c.useScale);
        member(w, "useScaleForDistance", c.useScaleForDistance);
    });
}

void writeSolverUI(Writer& w, const QvSolverUIComponent& c) {
    component(w, "SolverUIComponent", [&] {
        member(w, "enabled", true);
        member(w, "maxMassRatio", c.maxMassRatio);
        member(w, "linearLimitStiffness", c.linearLimitStiffness);
        member(w, "linearLimitDamping", c.linearLimitDamping);
        member(w, "angularLimitStiffness", c.angularLimitStiffness);
        member(w, "angularLimitDamping", c.angularLimitDamping);
        member(w, "linearConstraintStiffness", c.linearConstraintStiffness);
        member(w, "linearConstraintDamping", c.linearConstraintDamping);
        member(w, "angularConstraintStiffness", c.angularConstraintStiffness);
        member(w, "angularConstraintDamping", c.angularConstraintDamping);
        member(w, "linearDriveStiffness", c.linearDriveStiffness);
        member(w, "linearDriveDamping", c.linearDriveDamping);
        member(w, "angularDriveStiffness", c.angularDriveStiffness);
        member(w, "angularDriveDamping", c.angularDriveDamping);
    });
}

void writeMarkerUI(Writer& w, const QvMarkerUIComponent& c) {
    component(w, "MarkerUIComponent", [&] {
        member(w, "enabled", true);
        member(w, "inputType", inputTypeText(c.inputType));
        member(w, "driveSpace", markerDriveSpaceText(c.driveSpace));
        member(w, "mass", c.mass);
        vectorMember(w, "angularMass", c.angularMass);
        vectorMember(w, "centerOfMass", c.centerOfMass);
        member(w, "airDensity", c.airDensity);
        member(w, "collisionGroup", c.collisionGroup);
        matrixMember(w, "parentFrame", c.parentFrame);
        matrixMember(w, "childFrame", c.childFrame);
        member(w, "limitStiffness", c.limitStiffness);
        member(w, "limitDampingRatio", c.limitDampingRatio);
        member(w, "linearMotion", motionText(c.linearMotion));
        member(w, "driveRelativeLinearStiffness", c.driveRelativeLinearStiffness);
        member(w, "driveRelativeLinearDampingRatio", c.driveRelativeLinearDampingRatio);
        member(w, "driveStiffness", c.driveStiffness);
        member(w, "driveDampingRatio", c.driveDampingRatio);
        member(w, "driveSpaceCustom", c.driveSpaceCustom);
        member(w, "driveAbsoluteLinear", c.driveAbsoluteLinear);
        member(w, "driveAbsoluteAngular", c.driveAbsoluteAngular);
        member(w, "drawScale", c.drawScale);
        member(w, "drawLimit", c.drawLimit);
        member(w, "drawDrive", c.drawDrive);
        member(w, "inputGeometryPath", c.inputGeometryPath);
        matrixMember(w, "inputGeometryMatrix", c.inputGeometryMatrix);
        member(w, "sourceTransform", c.sourceTransform);
        w.Key("destinationTransforms");
        w.StartArray();
        for (const auto& path : c.destinationTransforms)
            put(w, path);
        w.EndArray();
        member(w, "linearStiffness", c.linearStiffness);
        member(w, "linearDampingRatio", c.linearDampingRatio);
        member(w, "angularStiffness", c.angularStiffness);
        member(w, "angularDampingRatio", c.angularDampingRatio);
        member(w, "useLinearAngularStiffness", c.useLinearAngularStiffness);
        member(w, "useRootStiffness", c.useRootStiffness);
    });
}

void writeGroupUI(Writer& w, const QvGroupUIComponent& c) {
    component(w, "GroupUIComponent", [&] {
        member(w, "selfCollide", c.selfCollide);
        member(w, "inputType", inputTypeText(c.inputType));
        member(w, "linearMotion", motionText(c.linearMotion));
        member(w, "driveRelativeLinearStiffness", c.driveRelativeLinearStiffness);
        member(w, "driveRelativeLinearDampingRatio", c.driveRelativeLinearDampingRatio);
        member(w, "driveSpace", groupDriveSpaceText(c.driveSpace));
        member(w, "stiffness", c.stiffness);
        member(w, "dampingRatio", c.dampingRatio);
        member(w, "driveSpaceCustom", c.driveSpaceCustom);
        member(w, "linearStiffness", c.linearStiffness);
        member(w, "linearDampingRatio", c.linearDampingRatio);
        member(w, "angularStiffness", c.angularStiffness);
        member(w, "angularDampingRatio", c.angularDampingRatio);
        member(w, "useLinearAngularStiffness", c.useLinearAngularStiffness);
        member(w, "disabledGroupDisablesMarkers", c.disabledGroupDisablesMarkers);
        member(w, "enabled", true);
    });
}

void writeComponents(Writer& w, QvEntity e) {
    auto& r = QvRegistry;
    if (const auto* c = r.try_get<QvSolverComponent>(e))
        writeSolver(w, *c);
    if (const auto* c = r.try_get<QvSceneComponent>(e))
        writeEntityComponent(w, "SceneComponent", c->entity);
    if (const auto* c = r.try_get<QvGroupComponent>(e))
        writeEntityComponent(w, "GroupComponent", c->entity);
    if (const auto* c = r.try_get<QvRootComponent>(e))
        writeEntityComponent(w, "RootComponent", c->entity);
    if (const auto* c = r.try_get<QvUIEnabledComponent>(e))
        component(w, "EnabledComponent", [&] { member(w, "value", c->value); });
    if (const auto* c = r.try_get<QvOrderComponent>(e))
        component(w, "OrderComponent", [&] { member(w, "value", c->value); });
    if (const auto* c = r.try_get<QvDrawableComponent>(e))
        component(w, "DrawableComponent", [&] { member(w, "displayType", displayTypeText(c->displayType)); });
    if (const auto* c = r.try_get<QvNameComponent>(e))
        component(w, "NameComponent", [&] {
            member(w, "value", c->value);
            member(w, "path", c->path);
            member(w, "shortestPath", c->shortestPath);
        });
    if (const auto* c = r.try_get<QvColorComponent>(e))
        component(w, "ColorComponent", [&] {
            w.Key("value");
            putColor(w, c->value);
        });
    if (const auto* c = r.try_get<QvCollisionGroupComponent>(e))
        component(w, "CollisionGroupComponent", [&] { member(w, "value", c->value); });
    if (r.try_get<QvCollisionGroupUIComponent>(e) != nullptr)
        component(w, "CollisionGroupUIComponent", [&] { member(w, "enabled", true); });
    if (const auto* c = r.try_get<QvParentComponent>(e))
        writeEntityComponent(w, "ParentComponent", c->entity);
    if (r.try_get<QvMarkerUIComponent>(e) != nullptr)
        component(w, "SubEntitiesComponent", [&] {
            entityMember(w, "relative", e);
            entityMember(w, "absolute", e);
        });
    if (const auto* c = r.try_get<QvScaleComponent>(e))
        component(w, "ScaleComponent", [&] {
            vectorMember(w, "value", c->value);
            vectorMember(w, "absolute", c->absolute);
        });
    if (const auto* c = r.try_get<QvOriginComponent>(e))
        component(w, "OriginComponent", [&] { matrixMember(w, "matrix", c->matrix); });
    if (const auto* c = r.try_get<QvRigidComponent>(e))
        writeRigid(w, *c);
    if (const auto* c = r.try_get<QvGeometryDescriptionComponent>(e))
        writeGeometry(w, *c);
    if (const auto* c = r.try_get<QvConvexDecompositionComponent>(e))
        writeConvexDecomposition(w, *c);
    if (const auto* c = r.try_get<QvConvexMeshList>(e))
        writeConvexMeshes(w, *c);
    if (const auto* c = r.try_get<QvJointComponent>(e))
        writeJoint(w, *c);
    if (const auto* c = r.try_get<QvDriveComponent>(e))
        writeDrive(w, *c);
    if (const auto* c = r.try_get<QvLimitComponent>(e))
        writeLimit(w, *c);
    if (r.try_get<QvFixedJointComponent>(e) != nullptr)
        component(w, "FixedJointComponent", [] {});
    if (r.try_get<QvFixedJointUIComponent>(e) != nullptr)
        component(w, "FixedJointUIComponent", [&] { member(w, "enabled", true); });
    if (const auto* c = r.try_get<QvDistanceJointComponent>(e))
        writeDistanceJoint(w, *c);
    if (r.try_get<QvPinJointComponent>(e) != nullptr)
        component(w, "PinJointComponent", [] {});
    if (const auto* c = r.try_get<QvLodComponent>(e))
        component(w, "LodComponent", [&] {
            member(w, "preset", lodPresetText(c->preset));
            member(w, "op", lodOpText(c->op));
            member(w, "level", c->level);
        });
    if (const auto* c = r.try_get<QvPinJointUIComponent>(e))
        writePinJointUI(w, *c);
    if (const auto* c = r.try_get<QvDistanceJointUIComponent>(e))
        writeDistanceJointUI(w, *c);
    if (const auto* c = r.try_get<QvSolverUIComponent>(e))
        writeSolverUI(w, *c);
    if (const auto* c = r.try_get<QvMarkerUIComponent>(e))
        writeMarkerUI(w, *c);
    if (const auto* c = r.try_get<QvGroupUIComponent>(e))
        writeGroupUI(w, *c);
    if (const auto* c = r.try_get<QvTrackComponent>(e))
        component(w, "TrackComponent", [&] {
            member(w, "record", c->record);
            member(w, "muted", c->muted);
            member(w, "soloed", c->soloed);
            member(w, "kinematic", c->kinematic);
        });
    if (e == kMarker) {
        const QvEntity scene = Scene::getScene(e);
        if (scene == QvNull)
            _QvWarning() << e << " had no scene, this is unhandled\n";
        else
            component(w, "RestComponent", [&] { matrixMember(w, "matrix", Scene::restMatrix(e, scene)); });
    }
}

// --- Animation ---

template <class Table, class Fn> void perEntity(Writer& w, const char* key, const Table& table, Fn&& fn) {
    w.Key(key);
    w.StartObject();
    for (const auto& [entity, record] : table) {
        const std::string name = entityToString(entity);
        w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        w.StartObject();
        fn(record);
        w.EndObject();
    }
    w.EndObject();
}

void writeAnimationSample(Writer& w, const QvAnimationSample& s) {
    w.StartObject();
    perEntity(w, "kinematics", s.transforms, [&](const auto& t) {
        w.Key("value");
        putPosRot(w, t.matrix);
    });
    perEntity(w, "drives", s.drives, [&](const QvDriveComponent& d) {
        member(w, "slerp", d.slerp);
        member(w, "linearStiffness", d.linearStiffness);
        member(w, "angularStiffness", d.angularStiffness);
        member(w, "linearDamping", d.linearDamping);
        member(w, "angularDamping", d.angularDamping);
        vectorMember(w, "linearAmount", d.linearAmount);
        member(w, "angularAmountTwist", d.angularAmountTwist);
        member(w, "angularAmountSwing", d.angularAmountSwing);
        member(w, "acceleration", d.acceleration);
    });
    perEntity(w, "limits", s.limits, [&](const QvLimitComponent& l) {
        member(w, "x", l.x);
        member(w, "y", l.y);
        member(w, "z", l.z);
    });
    perEntity(w, "distanceJoints", s.distanceJoints, [&](const QvDistanceJointComponent& d) {
        member(w, "minimum", d.minimum);
        member(w, "maximum", d.maximum);
        member(w, "scale", d.scale);
        member(w, "stiffness", d.stiffness);
        member(w, "damping", d.damping);
    });
    w.Key("fields");
    w.StartObject();
    w.EndObject();
    perEntity(w, "joints", s.jointAnimations, [&](const QvJointAnimation& j) { member(w, "influence", j.influence); });
    w.EndObject();
}

// --- Which entities are written ---

class ExportRules {
public:
    ExportRules() {
        if (const auto* scenes = QvRegistry.findStorage<QvSceneComponent>())
            for (QvEntity e : *scenes)
                if (const QvEntity scene = QvRegistry.get<QvSceneComponent>(e).entity; scene != e)
                    _usedScenes.insert(scene);
        if (const auto* groups = QvRegistry.findStorage<QvGroupComponent>())
            for (QvEntity e : *groups)
                _usedGroups.insert(QvRegistry.get<QvGroupComponent>(e).entity);
    }

    bool shouldExport(QvEntity e) {
        // A joint's child stands in for the joint; a chain of joints that comes back to one already asked about
        // ends there, not exported, instead of asking forever.
        std::unordered_set<QvEntity> visited;
        while (true) {
            if (!visited.insert(e).second)
                return false;
            if (Scene::isDefault(e))
                return false;
            if (!exportFlagOf(e, true))
                return false;
            if (e == kSolver)
                return _usedScenes.count(e) != 0;
            if (e == kMarker) {
                if (!isPartOfAnyScene(e))
                    return false;
                const auto* group = QvRegistry.try_get<QvGroupComponent>(e);
                if (group != nullptr && QvRegistry.valid(group->entity))
                    return exportFlagOf(group->entity, false);
                return true;
            }
            const auto* joint = QvRegistry.try_get<QvJointComponent>(e);
            if (QvRegistry.any_of<QvPinJointComponent, QvFixedJointComponent, QvDistanceJointComponent>(e)) {
                if (!isPartOfAnyScene(e) || joint == nullptr)
                    return false;
                const bool parent = !QvRegistry.valid(joint->parent) || exportFlagOf(joint->parent, false);
                if (!QvRegistry.valid(joint->child))
                    return false;
                return exportFlagOf(joint->child, false) && parent;
            }
            if (joint != nullptr) {
                if (!isPartOfAnyScene(e))
                    return false;
                if (joint->child == QvNull)
                    return true;
                if (!QvRegistry.valid(joint->child))
                    return false;
                e = joint->child;
                continue;
            }
            if (QvRegistry.any_of<QvGroupUIComponent>(e))
                return isPartOfAnyScene(e) && _usedGroups.count(e) != 0;
            return true;
        }
    }

private:
    // The host's "export" flag; with checkProperty, an entity without the property is not exported either. A host
    // that cannot answer counts as no.
    static bool exportFlagOf(QvEntity e, bool checkProperty) {
        Host::Interface* host = Host::getInterface();
        if (host == nullptr)
            return false;
        try {
            if (checkProperty && !host->hasProperty(e, "export"))
                return false;
            return host->getBoolean(e, "export");
        } catch (const std::exception&) {
            return false;
        }
    }

    std::unordered_set<QvEntity> _usedScenes;
    std::unordered_set<QvEntity> _usedGroups;
};

std::vector<QvEntity> gatherExported() {
    std::vector<QvEntity> named;
    if (const auto* names = QvRegistry.findStorage<QvNameComponent>())
        named.assign(names->begin(), names->end());
    ExportRules rules;
    std::vector<QvEntity> kept;
    for (QvEntity e : named)
        if (rules.shouldExport(e) && isAlive(e))
            kept.push_back(e);
    std::reverse(kept.begin(), kept.end());
    return kept;
}

std::string thumbnail() {
    if (Host::Interface* host = Host::getInterface()) {
        try {
            host->redraw(true);
        } catch (const std::exception&) {
        }
    }
    std::string text;
    const auto* source = QvGlobals->ctx().find<QvDocumentThumbnail>();
    if (source == nullptr || source->capture == nullptr) {
        _QvWarning() << "Quorvel: No viewport to capture from\n";
    } else {
        try {
            text = source->capture();
        } catch (const std::exception&) {
            text.clear();
        }
    }
    if (text.empty())
        _QvWarning() << "Quorvel: No valid surface from any viewport\n";
    return text;
}

void serialise(Writer& w, bool animation) {
    const Stopwatch stopwatch;
    const std::vector<QvEntity> entities = gatherExported();

    w.StartObject();
    member(w, "schema", "quorvel-1.0");
    w.Key("context");
    w.StartObject();
    {
        const QvLinearUnit fresh;
        const auto* found = QvGlobals->ctx().find<QvLinearUnit>();
        const QvLinearUnit& unit = found != nullptr ? *found : fresh;
        component(w, "LinearUnit", [&] {
            member(w, "label", unit.label);
            member(w, "centimetersPerUnit", unit.centimetres);
        });
    }
    w.EndObject();

    w.Key("entities");
    w.StartObject();
    for (QvEntity e : entities) {
        const std::string key = entityToString(e);
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        w.StartObject();
        member(w, "id", entityValue(e));
        w.Key("components");
        w.StartObject();
        writeComponents(w, e);
        w.EndObject();
        w.EndObject();
    }
    w.EndObject();

    if (animation) {
        w.Key("animation");
        w.StartObject();
        for (QvEntity e : entities) {
            if (!QvRegistry.any_of<QvSolverComponent>(e))
                continue;
            const std::string key = entityToString(e);
            w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            w.StartArray();
            if (const auto* buffer = QvRegistry.try_get<QvAnimationBufferComponent>(e))
                for (std::uint64_t i = 0; i < buffer->size(); ++i)
                    writeAnimationSample(w, *buffer->at(i));
            w.EndArray();
        }
        w.EndObject();
    }

    w.Key("info");
    w.StartObject();
    member(w, "quorvelVersion", kVersionString);
    member(w, "upAxis", isZAxisUp() ? "z" : "y");
    w.Key("entitiesCount");
    w.Uint64(entities.size());
    w.Key("registrySize");
    w.Uint64(QvRegistry.size());
    w.Key("registryAlive");
    w.Uint64(QvRegistry.alive());
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    member(w, "timestamp", static_cast<std::uint32_t>(seconds));
    member(w, "serialisationTimeMs", stopwatch.ms());
    w.EndObject();

    const std::string picture = thumbnail();
    w.Key("ui");
    w.StartObject();
    member(w, "filename", "Memory");
    member(w, "thumbnail", picture);
    w.EndObject();
    w.EndObject();
}

// The default host's saveScene: the document with all three flags off, checked to parse before it may replace the
// user's file.
std::string sceneFileDocument(const std::string&) {
    std::string text = toJson(false, false, false);
    rapidjson::Document check;
    check.Parse(text.c_str(), text.size());
    if (check.HasParseError())
        throw std::runtime_error("the scene document is not valid JSON");
    return text;
}

} // namespace

void init() {
    QvGlobals->ctx().insert_or_assign<QvSceneWriter>(QvSceneWriter{&sceneFileDocument});
}

void destroy() {
    QvGlobals->ctx().erase<QvSceneWriter>();
}

std::string toPrettyText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

std::string toJson(bool, bool animation, bool) {
    pullForSave();
    sendPreExportEvents();
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    serialise(writer, animation);
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace Quorvel::Serialise
