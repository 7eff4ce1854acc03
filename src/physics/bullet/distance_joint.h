// A joint that keeps the distance between an anchor on each of two bodies within a range, as our own Bullet
// constraint (Bullet has none). The minimum and the maximum can each be on or off; with the spring on, the body is
// pulled back past a limit by a spring of the given stiffness and damping, with it off the limit is a hard stop. The
// tolerance widens the range the joint leaves alone on both sides. One row along the line between the anchors, found
// afresh each substep; nothing is allocated while the world steps. Bullet units (metres, kilograms, seconds);
// anchors in each body's centre-of-mass frame.
#pragma once

#include "physics/bullet/spring_rows.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace Quorvel {

class DistanceJoint final : public SpringRowConstraint {
public:
    DistanceJoint(btRigidBody& parent, btRigidBody& child, const btVector3& parentAnchor, const btVector3& childAnchor);

    void setMinDistance(btScalar distance) { minimum_ = distance; }
    void setMaxDistance(btScalar distance) { maximum_ = distance; }
    void setTolerance(btScalar tolerance) { tolerance_ = tolerance; }
    void setStiffness(btScalar stiffness) { stiffness_ = stiffness; }
    void setDamping(btScalar damping) { damping_ = damping; }
    void setMinEnabled(bool on) { minEnabled_ = on; }
    void setMaxEnabled(bool on) { maxEnabled_ = on; }
    void setSpringEnabled(bool on) { springEnabled_ = on; }
    void setAnchors(const btVector3& parentAnchor, const btVector3& childAnchor);
    // Scales of the parent's (0) and the child's (1) inverse mass and inertia, as the spring sees them.
    void setMassScales(float invMass0, float invInertia0, float invMass1, float invInertia1);

    btScalar minDistance() const { return minimum_; }
    btScalar maxDistance() const { return maximum_; }
    btScalar tolerance() const { return tolerance_; }
    btScalar stiffness() const { return stiffness_; }
    btScalar damping() const { return damping_; }
    bool minEnabled() const { return minEnabled_; }
    bool maxEnabled() const { return maxEnabled_; }
    bool springEnabled() const { return springEnabled_; }
    const btVector3& parentAnchor() const { return anchorA_; }
    const btVector3& childAnchor() const { return anchorB_; }
    // The anchors' distance now.
    btScalar distance() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    enum class Side : unsigned char { kNone, kBoth, kBelow, kAbove };

    btVector3 anchorA_;
    btVector3 anchorB_;
    btScalar minimum_{0};
    btScalar maximum_{0};
    btScalar tolerance_{0};
    btScalar stiffness_{0};
    btScalar damping_{0};
    bool minEnabled_{false};
    bool maxEnabled_{false};
    bool springEnabled_{false};
    float invMass0_{1.0f};
    float invInertia0_{1.0f};
    float invMass1_{1.0f};
    float invInertia1_{1.0f};
    // Found by getInfo1 for getInfo2.
    Side side_{Side::kNone};
    btVector3 axis_{1, 0, 0};
    btVector3 rA_{0, 0, 0};
    btVector3 rB_{0, 0, 0};
    btScalar error_{0};
};

} // namespace Quorvel
