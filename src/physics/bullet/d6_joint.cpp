#include "physics/bullet/d6_joint.h"

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

constexpr btScalar kQuarterTurn = SIMD_HALF_PI;
// Far enough out that a limited linear axis without its own limit never reaches it.
constexpr float kFarAway = 1e18f;
// Below this a swing has no direction to limit it in.
constexpr btScalar kTinyAngle = 1e-7f;

btScalar wrapAngle(btScalar angle) {
    while (angle > SIMD_PI)
        angle -= SIMD_2_PI;
    while (angle <= -SIMD_PI)
        angle += SIMD_2_PI;
    return angle;
}

// The rotation vector (axis times angle) of q, taking the shorter way round.
btVector3 rotationVector(btQuaternion q) {
    if (q.w() < 0)
        q = -q;
    const btVector3 v(q.x(), q.y(), q.z());
    const btScalar s = v.length();
    if (s < kTinyAngle)
        return v * 2;
    return v * (2 * std::atan2(s, q.w()) / s);
}

// The axis along which the twist of q (child frame against parent frame, as splitSwingTwist splits it) changes with
// the child's angular velocity relative to the parent, in world axes: twist' = axis . (wB - wA). It is the child's
// X axis only while there is no swing; with a swing, turning about the child's Y and Z axes changes the twist too.
// A twist row along the bare X axis then pushed along a direction that did not move the twist alone, and a stiff
// twist spring did work it never stored: a limp character's twist limits gained energy the better the solve
// converged.
btVector3 twistRateAxis(const btQuaternion& q, const btMatrix3x3& childBasis) {
    const btScalar w = q.w(), x = q.x(), y = q.y(), z = q.z();
    // w^2 + x^2 is the cosine squared of half the swing; near a half-turn swing the twist has no direction.
    const btScalar n = std::max(w * w + x * x, btScalar(1e-6));
    return childBasis * btVector3(1, (x * y - w * z) / n, (w * y + x * z) / n);
}

} // namespace

void splitSwingTwist(const btQuaternion& q, btVector3& swing, btScalar& twist) {
    const btScalar n = std::sqrt(q.x() * q.x() + q.w() * q.w());
    btQuaternion t(0, 0, 0, 1);
    if (n > kTinyAngle)
        t = btQuaternion(q.x() / n, 0, 0, q.w() / n);
    twist = wrapAngle(2 * std::atan2(t.x(), t.w()));
    swing = rotationVector(q * t.inverse());
    swing.setX(0);
}

D6Joint::D6Joint(btRigidBody& parent, btRigidBody& child, const btTransform& parentFrame, const btTransform& childFrame)
    : SpringRowConstraint(parent, child), frameA_(parentFrame),
      frameB_(childFrame), twist_{-kQuarterTurn, kQuarterTurn, {}}, coneY_(kQuarterTurn),
      coneZ_(kQuarterTurn), pyramidY_{-kQuarterTurn, kQuarterTurn, {}}, pyramidZ_{-kQuarterTurn, kQuarterTurn, {}},
      drivePose_(btTransform::getIdentity()) {
    for (D6Motion& motion : motions_)
        motion = D6Motion::kFree;
    for (int axis = 0; axis < 3; ++axis) {
        linearLower_[axis] = -kFarAway;
        linearUpper_[axis] = kFarAway;
    }
}

void D6Joint::setMotion(D6Axis axis, D6Motion motion) {
    motions_[int(axis)] = motion;
}

void D6Joint::setLinearLimit(int axis, float lower, float upper, JointSpring spring) {
    linearLower_[axis] = lower;
    linearUpper_[axis] = upper;
    linearSpring_[axis] = spring;
}

void D6Joint::setTwistLimit(float lower, float upper, JointSpring spring) {
    twist_ = {lower, upper, spring};
}

void D6Joint::setSwingLimit(float yAngle, float zAngle, JointSpring spring) {
    coneY_ = yAngle;
    coneZ_ = zAngle;
    swingSpring_ = spring;
    pyramid_ = false;
}

void D6Joint::setPyramidSwingLimit(float yLower, float yUpper, float zLower, float zUpper, JointSpring spring) {
    pyramidY_ = {yLower, yUpper, spring};
    pyramidZ_ = {zLower, zUpper, spring};
    swingSpring_ = spring;
    pyramid_ = true;
}

void D6Joint::setDriveVelocity(const btVector3& linear, const btVector3& angular) {
    driveLinearVelocity_ = linear;
    driveAngularVelocity_ = angular;
}

void D6Joint::setMassScales(float invMass0, float invInertia0, float invMass1, float invInertia1) {
    invMass0_ = invMass0;
    invInertia0_ = invInertia0;
    invMass1_ = invMass1;
    invInertia1_ = invInertia1;
}

void D6Joint::setFrames(const btTransform& parentFrame, const btTransform& childFrame) {
    frameA_ = parentFrame;
    frameB_ = childFrame;
}

void D6Joint::measure(btScalar& twist, btScalar& swingY, btScalar& swingZ) const {
    const btTransform a = m_rbA.getCenterOfMassTransform() * frameA_;
    const btTransform b = m_rbB.getCenterOfMassTransform() * frameB_;
    btVector3 swing;
    splitSwingTwist(a.getRotation().inverse() * b.getRotation(), swing, twist);
    swingY = swing.y();
    swingZ = swing.z();
}

void D6Joint::addLinearRow(RowKind kind, const btVector3& axis, const btVector3& rA, const btVector3& rB,
                           btScalar error) {
    Row& row = rows_[rowCount_++];
    row = Row{};
    row.linear = axis;
    row.angularA = rA.cross(axis);
    row.angularB = rB.cross(axis);
    row.error = error;
    row.kind = kind;
}

void D6Joint::addAngularRow(RowKind kind, const btVector3& axis, btScalar error) {
    Row& row = rows_[rowCount_++];
    row = Row{};
    row.linear.setZero();
    row.angularA = axis;
    row.angularB = axis;
    row.error = error;
    row.kind = kind;
}

void D6Joint::addLimit(bool linear, const btVector3& axis, const btVector3& rA, const btVector3& rB, btScalar x,
                       float lower, float upper, JointSpring spring) {
    const bool hard = spring.stiffness <= 0.0f && spring.damping <= 0.0f;
    const bool upperSide = x > 0.5f * (lower + upper);
    const btScalar error = upperSide ? x - upper : x - lower;
    const bool past = upperSide ? error > 0 : error < 0;
    // Every limit is in the solve on its nearer side: a body arriving at it stops there within the substep (limits
    // have no restitution); past a soft limit, its spring pushes back.
    const RowKind kind = hard || !past ? (upperSide ? RowKind::kUpper : RowKind::kLower)
                                       : (upperSide ? RowKind::kSpringUpper : RowKind::kSpringLower);
    if (linear)
        addLinearRow(kind, axis, rA, rB, error);
    else
        addAngularRow(kind, axis, error);
    rows_[rowCount_ - 1].stiffness = spring.stiffness;
    rows_[rowCount_ - 1].damping = spring.damping;
}

void D6Joint::addDriveRow(bool linear, const btVector3& axis, const btVector3& rA, const btVector3& rB, btScalar error,
                          btScalar velocity, const JointDrive& drive) {
    if (!(drive.stiffness > 0.0f) && !(drive.damping > 0.0f))
        return;
    if (linear)
        addLinearRow(RowKind::kDrive, axis, rA, rB, error);
    else
        addAngularRow(RowKind::kDrive, axis, error);
    Row& row = rows_[rowCount_ - 1];
    row.targetVelocity = velocity;
    row.stiffness = std::max(drive.stiffness, 0.0f);
    row.damping = std::max(drive.damping, 0.0f);
    row.forceLimit = std::max(drive.forceLimit, 0.0f);
    row.acceleration = drive.acceleration;
}

void D6Joint::buildRows() {
    rowCount_ = 0;
    const btTransform a = m_rbA.getCenterOfMassTransform() * frameA_;
    const btTransform b = m_rbB.getCenterOfMassTransform() * frameB_;
    const btMatrix3x3& basisA = a.getBasis();
    const btVector3 pA = a.getOrigin();
    const btVector3 pB = b.getOrigin();
    const btVector3 rA = pA - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = pB - m_rbB.getCenterOfMassPosition();
    const btVector3 d = pB - pA;

    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = basisA.getColumn(i);
        const btScalar x = axis.dot(d);
        if (motions_[i] == D6Motion::kLocked)
            addLinearRow(RowKind::kLocked, axis, rA, rB, x);
        else if (motions_[i] == D6Motion::kLimited)
            addLimit(true, axis, rA, rB, x, linearLower_[i], linearUpper_[i], linearSpring_[i]);
    }

    const btQuaternion qA = a.getRotation();
    btVector3 swing;
    btScalar twist = 0;
    const btQuaternion relative = qA.inverse() * b.getRotation();
    splitSwingTwist(relative, swing, twist);
    const btVector3 twistAxis = twistRateAxis(relative, b.getBasis());
    const btVector3 zero(0, 0, 0);
    const D6Motion twistMotion = motions_[int(D6Axis::kTwist)];
    if (twistMotion == D6Motion::kLocked)
        addAngularRow(RowKind::kLocked, twistAxis, twist);
    else if (twistMotion == D6Motion::kLimited)
        addLimit(false, twistAxis, zero, zero, twist, twist_.lower, twist_.upper, twist_.spring);

    const D6Motion motionY = motions_[int(D6Axis::kSwing1)];
    const D6Motion motionZ = motions_[int(D6Axis::kSwing2)];
    const btVector3 axisY = basisA.getColumn(1);
    const btVector3 axisZ = basisA.getColumn(2);
    if (motionY == D6Motion::kLocked)
        addAngularRow(RowKind::kLocked, axisY, swing.y());
    if (motionZ == D6Motion::kLocked)
        addAngularRow(RowKind::kLocked, axisZ, swing.z());
    if (motionY == D6Motion::kLimited && motionZ == D6Motion::kLimited && !pyramid_) {
        // One row along the swing's own direction, against the cone's radius in that direction: an elliptical cone
        // holds the child within it whichever way it swings, where separate Y and Z limits would make a box.
        const btScalar angle = swing.length();
        if (angle > kTinyAngle) {
            const btVector3 direction = swing / angle;
            const btScalar cy = direction.y() / std::max(coneY_, 1e-6f);
            const btScalar cz = direction.z() / std::max(coneZ_, 1e-6f);
            const btScalar radius = 1 / std::sqrt(cy * cy + cz * cz);
            addLimit(false, basisA * direction, zero, zero, angle, -radius, radius, swingSpring_);
        }
    } else {
        if (motionY == D6Motion::kLimited) {
            const AngularLimit limit = pyramid_ ? pyramidY_ : AngularLimit{-coneY_, coneY_, swingSpring_};
            addLimit(false, axisY, zero, zero, swing.y(), limit.lower, limit.upper, limit.spring);
        }
        if (motionZ == D6Motion::kLimited) {
            const AngularLimit limit = pyramid_ ? pyramidZ_ : AngularLimit{-coneZ_, coneZ_, swingSpring_};
            addLimit(false, axisZ, zero, zero, swing.z(), limit.lower, limit.upper, limit.spring);
        }
    }

    // Drives towards the target pose of the child frame in the parent frame.
    const btTransform target = a * drivePose_;
    const btVector3 toTarget = pB - target.getOrigin();
    const btVector3 rT = target.getOrigin() - m_rbA.getCenterOfMassPosition();
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = basisA.getColumn(i);
        addDriveRow(true, axis, rT, rB, axis.dot(toTarget), driveLinearVelocity_[i], drives_[i]);
    }
    const btMatrix3x3& basisT = target.getBasis();
    const btQuaternion rest = target.getRotation().inverse() * b.getRotation();
    const btVector3 angularVelocity = drivePose_.getBasis().transpose() * driveAngularVelocity_;
    const JointDrive& slerp = drives_[int(D6Drive::kSlerp)];
    // A spherical drive with any gain takes the place of the twist and swing drives.
    if (slerp.stiffness > 0.0f || slerp.damping > 0.0f) {
        const btVector3 error = rotationVector(rest);
        for (int i = 0; i < 3; ++i)
            addDriveRow(false, basisT.getColumn(i), zero, zero, error[i], angularVelocity[i], slerp);
    } else {
        btVector3 restSwing;
        btScalar restTwist = 0;
        splitSwingTwist(rest, restSwing, restTwist);
        addDriveRow(false, twistRateAxis(rest, b.getBasis()), zero, zero, restTwist, angularVelocity[0],
                    drives_[int(D6Drive::kTwist)]);
        const JointDrive& swingDrive = drives_[int(D6Drive::kSwing)];
        addDriveRow(false, basisT.getColumn(1), zero, zero, restSwing.y(), angularVelocity[1], swingDrive);
        addDriveRow(false, basisT.getColumn(2), zero, zero, restSwing.z(), angularVelocity[2], swingDrive);
    }
}

btScalar D6Joint::inverseMassOf(const Row& row, bool scaled) const {
    const btScalar massA = m_rbA.getInvMass() * (scaled ? invMass0_ : 1.0f);
    const btScalar massB = m_rbB.getInvMass() * (scaled ? invMass1_ : 1.0f);
    const btScalar inertiaA = scaled ? invInertia0_ : 1.0f;
    const btScalar inertiaB = scaled ? invInertia1_ : 1.0f;
    const btScalar linear = row.linear.length2() * (massA + massB);
    const btScalar angularA = row.angularA.dot(m_rbA.getInvInertiaTensorWorld() * row.angularA) * inertiaA;
    const btScalar angularB = row.angularB.dot(m_rbB.getInvInertiaTensorWorld() * row.angularB) * inertiaB;
    return linear + angularA + angularB;
}

void D6Joint::getInfo1(btConstraintInfo1* info) {
    buildRows();
    info->m_numConstraintRows = rowCount_;
    info->nub = 6 - rowCount_;
}

void D6Joint::getInfo2(btConstraintInfo2* info) {
    const btScalar h = 1 / info->fps;
    for (int i = 0; i < rowCount_; ++i) {
        const Row& row = rows_[i];
        const int s = i * info->rowskip;
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[s + k] = -row.linear[k];
            info->m_J1angularAxis[s + k] = -row.angularA[k];
            info->m_J2linearAxis[s + k] = row.linear[k];
            info->m_J2angularAxis[s + k] = row.angularB[k];
        }
        btScalar lower = -SIMD_INFINITY, upper = SIMD_INFINITY;
        btScalar target = 0;
        hardRow(i);
        switch (row.kind) {
        case RowKind::kLocked:
            target = -info->erp * info->fps * row.error;
            break;
        case RowKind::kLower:
        case RowKind::kUpper: {
            // On the free side the row lets the body arrive exactly at the stop within the substep.
            const bool upperStop = row.kind == RowKind::kUpper;
            const bool inside = upperStop ? row.error < 0 : row.error > 0;
            target = -(inside ? btScalar(1) : info->erp) * info->fps * row.error;
            (upperStop ? upper : lower) = 0;
            break;
        }
        case RowKind::kSpringLower:
        case RowKind::kSpringUpper:
        case RowKind::kDrive: {
            // The implicit spring F = -k x - c (v - v*) over one substep, soft in the solve (spring_rows.h). A force
            // spring accelerates the row by its (mass-scaled) inverse mass; an acceleration spring's gains carry the
            // mass.
            const btScalar g = row.acceleration ? btScalar(1) : inverseMassOf(row, true);
            target = springRow(i, row.error, row.targetVelocity, row.stiffness, row.damping, g, h);
            if (row.kind == RowKind::kSpringUpper)
                upper = 0;
            else if (row.kind == RowKind::kSpringLower)
                lower = 0;
            else if (row.forceLimit < std::numeric_limits<float>::max())
                lower = -row.forceLimit * h, upper = row.forceLimit * h;
            break;
        }
        }
        info->m_constraintError[s] = target;
        info->cfm[s] = 0;
        info->m_lowerLimit[s] = lower;
        info->m_upperLimit[s] = upper;
    }
}

} // namespace Quorvel
