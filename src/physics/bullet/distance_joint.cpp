#include "physics/bullet/distance_joint.h"

#include "physics/bullet/d6_joint.h"

#include <cmath>

namespace Quorvel {

namespace {

// Anchors closer than this have no line between them to push along.
constexpr btScalar kCoincident = 1e-6f;

} // namespace

DistanceJoint::DistanceJoint(btRigidBody& parent, btRigidBody& child, const btVector3& parentAnchor,
                             const btVector3& childAnchor)
    : SpringRowConstraint(parent, child), anchorA_(parentAnchor), anchorB_(childAnchor) {}

void DistanceJoint::setAnchors(const btVector3& parentAnchor, const btVector3& childAnchor) {
    anchorA_ = parentAnchor;
    anchorB_ = childAnchor;
}

void DistanceJoint::setMassScales(float invMass0, float invInertia0, float invMass1, float invInertia1) {
    invMass0_ = invMass0;
    invInertia0_ = invInertia0;
    invMass1_ = invMass1;
    invInertia1_ = invInertia1;
}

btScalar DistanceJoint::distance() const {
    return (m_rbB.getCenterOfMassTransform() * anchorB_ - m_rbA.getCenterOfMassTransform() * anchorA_).length();
}

void DistanceJoint::getInfo1(btConstraintInfo1* info) {
    side_ = Side::kNone;
    const btVector3 pA = m_rbA.getCenterOfMassTransform() * anchorA_;
    const btVector3 pB = m_rbB.getCenterOfMassTransform() * anchorB_;
    const btVector3 d = pB - pA;
    const btScalar length = d.length();
    rA_ = pA - m_rbA.getCenterOfMassPosition();
    rB_ = pB - m_rbB.getCenterOfMassPosition();
    if (length > kCoincident)
        axis_ = d / length;
    const btScalar low = minimum_ - tolerance_;
    const btScalar high = maximum_ + tolerance_;
    if (minEnabled_ && maxEnabled_ && !springEnabled_ && high - low <= kCoincident) {
        // A rigid rod: one two-sided row.
        side_ = Side::kBoth;
        error_ = length - 0.5f * (low + high);
    } else if (springEnabled_) {
        // Springs act past their limit only.
        if (maxEnabled_ && length > high)
            side_ = Side::kAbove, error_ = length - maximum_;
        else if (minEnabled_ && length < low)
            side_ = Side::kBelow, error_ = length - minimum_;
    } else {
        // Hard stops are always in the solve, on the nearer side, so that they also halt anchors that would pass
        // them within the substep.
        const bool above = !minEnabled_ || (maxEnabled_ && length > 0.5f * (low + high));
        if (above && maxEnabled_)
            side_ = Side::kAbove, error_ = length - high;
        else if (!above && minEnabled_)
            side_ = Side::kBelow, error_ = length - low;
    }
    if (length <= kCoincident && side_ != Side::kBelow && side_ != Side::kBoth)
        side_ = Side::kNone;
    info->m_numConstraintRows = side_ == Side::kNone ? 0 : 1;
    info->nub = 6 - info->m_numConstraintRows;
}

void DistanceJoint::getInfo2(btConstraintInfo2* info) {
    if (side_ == Side::kNone)
        return;
    const btVector3 angularA = rA_.cross(axis_);
    const btVector3 angularB = rB_.cross(axis_);
    for (int k = 0; k < 3; ++k) {
        info->m_J1linearAxis[k] = -axis_[k];
        info->m_J1angularAxis[k] = -angularA[k];
        info->m_J2linearAxis[k] = axis_[k];
        info->m_J2angularAxis[k] = angularB[k];
    }
    btScalar lower = -SIMD_INFINITY, upper = SIMD_INFINITY;
    if (side_ == Side::kAbove)
        upper = 0;
    else if (side_ == Side::kBelow)
        lower = 0;
    if (springEnabled_ && side_ != Side::kBoth) {
        const btScalar h = 1 / info->fps;
        const btScalar w = m_rbA.getInvMass() * invMass0_ + m_rbB.getInvMass() * invMass1_ +
                           angularA.dot(m_rbA.getInvInertiaTensorWorld() * angularA) * invInertia0_ +
                           angularB.dot(m_rbB.getInvInertiaTensorWorld() * angularB) * invInertia1_;
        info->m_constraintError[0] = springRow(0, error_, 0, stiffness_, damping_, w, h);
    } else {
        hardRow(0);
        // A rod takes out its whole error in one substep, as a stop does on its free side: the two bodies of a
        // rod have nothing else to stand between them.
        const bool inside =
            side_ == Side::kBoth || (side_ == Side::kAbove && error_ < 0) || (side_ == Side::kBelow && error_ > 0);
        info->m_constraintError[0] = -(inside ? btScalar(1) : info->erp) * info->fps * error_;
    }
    info->m_lowerLimit[0] = lower;
    info->m_upperLimit[0] = upper;
}

} // namespace Quorvel
