// The law every contact of a world follows, in place of the rows Bullet's solver would make for it.
//
// Compliant contacts (a contact spring on either material) act from the first touch within a substep: a point still
// apart at the substep's start takes the spring for the part of the substep after its touch, so an impact follows
// x'' = g - K x - D x' whatever the substep rate, and a resting body sinks g / K (acceleration springs). The spring
// never goes into Bullet's split impulse, which would turn it into a push that moves without a force.
//
// Rigid contacts that bounce (restitution above 0, approaching faster than the bounce threshold) let the body reach
// the surface within the substep, reverse its approach speed times the restitution at the next, and move it out of
// the surface through the split impulse by as much as leaves it e^2 of its energy: the bounce rises to e^2 of its
// drop and never adds energy. Rigid contacts that do not bounce keep Bullet's rows.
//
// Points are found as far ahead as a body can move in a substep, so no contact is first met deep inside a surface.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace Quorvel {

class ContactLawSolver final : public btSequentialImpulseConstraintSolver {
protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
    // Bullet's joint rows, with our constraints' spring rows made soft (spring_rows.h).
    void convertJoints(btTypedConstraint** constraints, int count, const btContactSolverInfo& info) override;
};

// Widens every manifold's breaking and processing thresholds of the world so that its points are found before the
// bodies meet within a substep of h seconds (metres, metres per second).
void reachContactsAhead(btCollisionDispatcher& dispatcher, float h, float gravity);

} // namespace Quorvel
