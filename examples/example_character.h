// The example character: what a host embedding the core builds, shared by the example host and the tests that play
// it. Sixteen markers (pelvis, spine, chest, head, arms, legs, hands and feet) with joint limits, standing a little
// above the floor, driven to their animated pose or limp; and the host the example runs it with.
#pragma once

#include <quorvel/quorvel.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ExampleCharacter {

using Quorvel::Math::Matrix4;
using Quorvel::Math::Vector3;

// A host overrides what it owns; here its name, its clock and the per-frame flush, the rest are the core's
// defaults. The clock: every entity's "currentTime" is the host's time, the current frame over the playback rate.
class ExampleHost final : public Quorvel::Host::Interface {
public:
    std::string getName() const override { return "DemoHost"; }
    double getTime(QvEntity entity, const std::string& name) const override {
        return name == "currentTime" ? getAbsoluteTime() : Interface::getTime(entity, name);
    }
    QvStatus flush() override {
        ++flushes;
        return kSuccess;
    }
    int flushes{0};
};

// One body of the character, in centimetres, built as a user builds one: each marker sits at its joint with its
// parent and its shape lies along its bone, from that joint towards the next (a capsule lies along its marker's X
// axis unless its shape is turned, so the upright bones turn theirs by a quarter turn about Z). The pelvis and the
// chest lie across the body, the feet are boxes flat on the floor reaching forward of the ankle, the hands small
// boxes. Every marker is in one collision group, so bodies that overlap without being jointed (the thighs and the
// pelvis, the arms and the chest) do not push each other apart.
struct Body {
    const char* name;
    const char* parent;
    // The joint.
    double x;
    double y;
    // A capsule from the joint to the next along the bone (negative: downwards), or across at the joint when 0.
    double bone;
    double radius;
    // Across bodies: the capsule's length; boxes: their size (x, y, z), hung below the joint.
    double across;
    double box[3];
    // Twist and the two swings, in degrees.
    double twist;
    double swing;
};

inline const std::vector<Body>& characterBodies() {
    static const std::vector<Body> bodies{
        {"hip", nullptr, 0, 100, 0, 10, 14, {}, 0, 0},
        {"spine", "hip", 0, 104, 16, 8, 0, {}, 20, 25},
        {"chest", "spine", 0, 120, 0, 11, 18, {}, 20, 25},
        {"head", "chest", 0, 142, 22, 9, 0, {}, 45, 70},
        {"upperArmL", "chest", -22, 136, -28, 5, 0, {}, 60, 80},
        {"lowerArmL", "upperArmL", -22, 108, -24, 4, 0, {}, 10, 70},
        {"handL", "lowerArmL", -22, 84, 0, 0, 0, {4, 10, 8}, 20, 40},
        {"upperArmR", "chest", 22, 136, -28, 5, 0, {}, 60, 80},
        {"lowerArmR", "upperArmR", 22, 108, -24, 4, 0, {}, 10, 70},
        {"handR", "lowerArmR", 22, 84, 0, 0, 0, {4, 10, 8}, 20, 40},
        {"thighL", "hip", -10, 96, -44, 7, 0, {}, 20, 60},
        {"shinL", "thighL", -10, 52, -43, 5.5, 0, {}, 5, 60},
        {"footL", "shinL", -10, 9, 0, 0, 0, {10, 9, 26}, 10, 30},
        {"thighR", "hip", 10, 96, -44, 7, 0, {}, 20, 60},
        {"shinR", "thighR", 10, 52, -43, 5.5, 0, {}, 5, 60},
        {"footR", "shinR", 10, 9, 0, 0, 0, {10, 9, 26}, 10, 30},
    };
    return bodies;
}

// How far above the floor the character stands at first (cm).
constexpr double kDropHeight = 20.0;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The character's markers in the order of characterBodies(), members of the solver, each parented to its parent,
// standing at origin (cm). Driven, every joint holds its animated pose; limp, the joints only keep their limits.
inline std::vector<QvEntity> buildCharacter(Quorvel::Host::Interface& core, QvEntity solver, bool driven,
                                            const Vector3<double>& origin = {}) {
    std::vector<QvEntity> markers;
    std::map<std::string, QvEntity> byName;
    for (const Body& body : characterBodies()) {
        const QvEntity marker = QvSceneCreate(kMarker, body.name, QvNull);
        QvSceneAssign(marker, solver);
        if (body.parent != nullptr)
            QvSceneSetParent(marker, byName.at(body.parent));
        byName[body.name] = marker;

        // The animated pose: the character standing, lifted above the floor by the drop height.
        const Matrix4<double> pose =
            Matrix4<double>::translation(origin + Vector3<double>(body.x, body.y + kDropHeight, 0));
        core.setMatrix(marker, "inputMatrix", pose, false);
        core.setMatrix(marker, "restMatrix", pose, false);

        if (body.box[0] > 0) {
            core.setField(marker, "shapeType", "Box", false);
            core.setLinear3(marker, "shapeExtents", Vector3<double>(body.box[0], body.box[1], body.box[2]), false);
            // Below the joint; a foot reaches forward of its ankle.
            const double forward = body.box[2] > 20 ? body.box[2] * 0.1 : 0.0;
            core.setLinear3(marker, "shapeOffset", Vector3<double>(0, -body.box[1] * 0.5, forward), false);
            // Soles that carry the whole character do not give: a compliant contact's spring is scaled by the mass of
            // the body it touches, so a light foot under a heavy body would sink, tilt to its heel and topple it.
            if (forward > 0)
                core.setScalar(marker, "contactStiffness", -1.0, false);
        } else {
            core.setField(marker, "shapeType", "Capsule", false);
            core.setLinear(marker, "shapeRadius", body.radius, false);
            if (body.bone != 0) {
                // Along the bone: the capsule's ends round off at the two joints.
                core.setLinear(marker, "shapeLength", std::max(std::abs(body.bone) - 2 * body.radius, 0.0), false);
                core.setLinear3(marker, "shapeOffset", Vector3<double>(0, body.bone * 0.5, 0), false);
                core.setAngular3(marker, "shapeRotation", QvEulerRotation{Vector3<double>(0, 0, 90 * kDegrees)}, false);
            } else {
                core.setLinear(marker, "shapeLength", body.across, false);
            }
        }
        core.setInteger(marker, "collisionGroup", 1, false);
        core.setField(marker, "inputType", "Simulated", false);

        // Limits on every joint, and drives when driven; the hip is the root and has no parent to hold it.
        if (body.parent != nullptr) {
            core.setAngular3(
                marker, "limitRange",
                QvEulerRotation{Vector3<double>(body.twist * kDegrees, body.swing * kDegrees, body.swing * kDegrees)},
                false);
            if (driven) {
                core.setScalar(marker, "angularStiffness", 10000.0, false);
                core.setScalar(marker, "angularDampingRatio", 1.0, false);
            }
        }
        markers.push_back(marker);
    }
    return markers;
}

} // namespace ExampleCharacter
