// The law every contact of a world follows, in place of the rows Bullet's solver would make for it.
//
// Compliant contacts (a contact spring on either material) act from the first touch within a substep: a point still
// apart at the substep's start takes the spring for the part of the substep after its touch, so an impact follows
// x'' = g - K x - D x' whatever the substep rate, and a resting body sinks g / K (acceleration springs). The spring
// never goes into Bullet's split impulse, which would turn it into a push that moves without a force.
//
// The spring and damper act on the closing speed of the point's two bodies along its normal, with the pair's
// effective mass there (the contact callback scales acceleration springs by it), and implicitly: the impulse is the
// spring at the start's depth plus half the substep's closing at the end speed, and the damper at the end speed. So
// for any bodies, moving or not, and any rigid rows between them, kinetic energy plus what the springs hold at the
// substep's end can only fall, by h v C v + dv M dv / 2, at every substep length (as far as the solve converges). A
// point out of reach within the substep (still apart, or a spring of nothing) takes no part in the solve: no impulse,
// and none of the warm start it took while it touched.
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

private:
    // Takes a contact row out of the solve with the warm starts it and its friction rows began with.
    void withdraw(int row);
};

// Widens every manifold's breaking and processing thresholds of the world so that its points are found before the
// bodies meet within a substep of h seconds (metres, metres per second).
void reachContactsAhead(btCollisionDispatcher& dispatcher, float h, float gravity);

} // namespace Quorvel
