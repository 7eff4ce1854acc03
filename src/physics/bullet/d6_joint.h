// The six-axis joint between a parent body (or the world) and a child body, as our own Bullet constraint. Each of
// its three linear axes (X, Y, Z of the parent's joint frame) and three angular axes (twist about X, swing 1 about
// Y, swing 2 about Z) is locked, limited or free; limits are hard stops or springs; swing limits are an elliptical
// cone or a pyramid. Drives pull the child frame towards a target pose and velocity relative to the parent frame:
// a spring per linear axis, and either one spherical (slerp) drive or a twist and a swing drive for the rotation.
// Drives are force springs or acceleration springs (the gains act as if the row had unit mass). Mass scales give
// force springs the response of bodies whose inverse masses are scaled.
//
// Bullet's own six-axis joint measures swings as Euler angles, whose box differs from a cone, and has no spherical
// drive and no acceleration springs; so the rows are written here. Every row is found afresh at each substep from
// the bodies' poses into a fixed array: nothing is allocated while the world steps.
//
// Units are Bullet's: metres, kilograms, seconds, radians. Frames are in each body's centre-of-mass frame; a joint
// to the world has Bullet's fixed body as its parent, and its parent frame is a world pose.
#pragma once

#include "physics/bullet/spring_rows.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstdint>
#include <limits>

namespace Quorvel {

enum class D6Axis : std::uint8_t { kX = 0, kY = 1, kZ = 2, kTwist = 3, kSwing1 = 4, kSwing2 = 5 };
enum class D6Motion : std::uint8_t { kLocked = 0, kLimited = 1, kFree = 2 };
enum class D6Drive : std::uint8_t { kX = 0, kY = 1, kZ = 2, kSwing = 3, kTwist = 4, kSlerp = 5 };

// Stiffness and damping of a limit; both zero make a hard stop.
struct JointSpring {
    float stiffness{0.0f};
    float damping{0.0f};
};

struct JointDrive {
    float stiffness{0.0f};
    float damping{0.0f};
    // Newtons, or newton-metres for angular drives.
    float forceLimit{std::numeric_limits<float>::max()};
    bool acceleration{false};
};

class D6Joint final : public SpringRowConstraint {
public:
    // Every axis starts free, with no drive, the drive target at the parent frame and unit mass scales.
    D6Joint(btRigidBody& parent, btRigidBody& child, const btTransform& parentFrame, const btTransform& childFrame);

    void setMotion(D6Axis axis, D6Motion motion);
    D6Motion motion(D6Axis axis) const { return motions_[int(axis)]; }

    // Until set, a limited axis keeps the defaults of the design: angular ranges of a quarter turn each way and
    // hard stops; linear limits so far out that the axis is free.
    void setLinearLimit(int axis, float lower, float upper, JointSpring spring);
    void setTwistLimit(float lower, float upper, JointSpring spring);
    // The swing cone: yAngle about swing 1, zAngle about swing 2. The last swing limit set decides its shape.
    void setSwingLimit(float yAngle, float zAngle, JointSpring spring);
    void setPyramidSwingLimit(float yLower, float yUpper, float zLower, float zUpper, JointSpring spring);

    void setDrive(D6Drive drive, const JointDrive& settings) { drives_[int(drive)] = settings; }
    const JointDrive& drive(D6Drive drive) const { return drives_[int(drive)]; }
    // The child frame's target relative to the parent frame.
    void setDrivePosition(const btTransform& pose) { drivePose_ = pose; }
    const btTransform& drivePosition() const { return drivePose_; }
    // Relative velocities in the parent frame.
    void setDriveVelocity(const btVector3& linear, const btVector3& angular);

    // Scales of the parent's (0) and the child's (1) inverse mass and inertia, as force springs see them.
    void setMassScales(float invMass0, float invInertia0, float invMass1, float invInertia1);
    float invMassScale0() const { return invMass0_; }
    float invInertiaScale0() const { return invInertia0_; }
    float invMassScale1() const { return invMass1_; }
    float invInertiaScale1() const { return invInertia1_; }

    void setFrames(const btTransform& parentFrame, const btTransform& childFrame);
    const btTransform& parentFrame() const { return frameA_; }
    const btTransform& childFrame() const { return frameB_; }

    // Whether live posing has lifted this joint's limits. Kept on the joint rather than only beside its owner, so
    // that a joint built afresh (a rebuild while live) starts with its limits in force and is lifted again.
    void setLimitsLifted(bool lifted) { limitsLifted_ = lifted; }
    bool limitsLifted() const { return limitsLifted_; }

    // The swing of the child frame against the parent frame as a rotation vector about Y and Z (radians), and the
    // twist about X: what the limits measure.
    void measure(btScalar& twist, btScalar& swingY, btScalar& swingZ) const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    enum class RowKind : std::uint8_t { kLocked, kLower, kUpper, kSpringLower, kSpringUpper, kDrive };

    struct Row {
        btVector3 linear;
        btVector3 angularA;
        btVector3 angularB;
        // Linear rows move both anchors along linear; angular rows have a zero linear part.
        btScalar error{0};
        btScalar targetVelocity{0};
        float stiffness{0};
        float damping{0};
        float forceLimit{0};
        bool acceleration{false};
        RowKind kind{RowKind::kLocked};
    };

    struct AngularLimit {
        float lower;
        float upper;
        JointSpring spring;
    };


    void addLinearRow(RowKind kind, const btVector3& axis, const btVector3& rA, const btVector3& rB, btScalar error);
    void addAngularRow(RowKind kind, const btVector3& axis, btScalar error);
    // The lower or the upper row of a limited coordinate x, whichever side is nearer.
    void addLimit(bool linear, const btVector3& axis, const btVector3& rA, const btVector3& rB, btScalar x, float lower,
                  float upper, JointSpring spring);
    void addDriveRow(bool linear, const btVector3& axis, const btVector3& rA, const btVector3& rB, btScalar error,
                     btScalar velocity, const JointDrive& drive);
    void buildRows();
    btScalar inverseMassOf(const Row& row, bool scaled) const;

    btTransform frameA_;
    btTransform frameB_;
    D6Motion motions_[6];
    float linearLower_[3];
    float linearUpper_[3];
    JointSpring linearSpring_[3];
    AngularLimit twist_;
    // Cone half-angles about Y and Z, and the pyramid's ranges.
    float coneY_;
    float coneZ_;
    AngularLimit pyramidY_;
    AngularLimit pyramidZ_;
    JointSpring swingSpring_;
    bool pyramid_{false};
    JointDrive drives_[6];
    btTransform drivePose_;
    btVector3 driveLinearVelocity_{0, 0, 0};
    btVector3 driveAngularVelocity_{0, 0, 0};
    float invMass0_{1.0f};
    float invInertia0_{1.0f};
    float invMass1_{1.0f};
    float invInertia1_{1.0f};
    bool limitsLifted_{false};
    Row rows_[kMaxRows];
    int rowCount_{0};
};

// The rotation q split into a swing (no part about X) and a twist about X, q = swing * twist; the swing as a rotation
// vector (its X component zero) and the twist angle in (-pi, pi].
void splitSwingTwist(const btQuaternion& q, btVector3& swing, btScalar& twist);

} // namespace Quorvel
