// Springs as rows of a joint that share the solve with every other row of the world.
//
// A spring row (a drive, a soft limit, a distance joint's spring) asks the implicit spring's law of one substep,
// impulse = -h (k (x + h v) + c (v - vT)) at the end velocity v, of whatever else acts on its bodies in the same solve:
// a contact that stops a foot, the joint rows of a chain. As a plain velocity target, found from the bodies' velocity
// before the solve, the row would hold that velocity rigidly against every other impulse, and a stiff limit spring
// that a contact pressed on pushed back with as much as it took to keep it: a limp character gained energy as it
// landed, the more the solver converged. So the row is soft: its target is the spring's rest velocity
// (c vT - k x) / (h k + c) and its softness q = 1 / (h g (h k + c)) sets how far the row gives per impulse, with g the
// row's inverse mass under the spring's law (1 for an acceleration spring, the mass-scaled inverse mass for a force
// spring). On its own the row then leaves exactly the velocity the implicit spring gives.
//
// Bullet softens a row only through constraint force mixing over its unsoftened inverse mass, which diverges for
// soft springs; the world's solver therefore rescales the spring rows once Bullet has made them (softenSpringRows).
#pragma once

#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace Quorvel {

// Every constraint of ours (made with the type MAX_CONSTRAINT_TYPE) derives from this.
class SpringRowConstraint : public btTypedConstraint {
public:
    static constexpr int kMaxRows = 12;

    SpringRowConstraint(btRigidBody& parent, btRigidBody& child) : btTypedConstraint(MAX_CONSTRAINT_TYPE, parent, child) {}

    // Row i's softness at the last getInfo2; 0 for a row that does not give, SIMD_INFINITY for one too weak to act.
    btScalar softness(int row) const { return softness_[row]; }

protected:
    // Row i is a spring of error x, target velocity vT, stiffness k, damping c and law inverse mass g over a substep
    // of h: returns its target velocity and keeps its softness.
    btScalar springRow(int row, btScalar x, btScalar vT, btScalar k, btScalar c, btScalar g, btScalar h);
    void hardRow(int row) { softness_[row] = 0; }

private:
    btScalar softness_[kMaxRows]{};
};

// The rows Bullet made for the constraints (in their order, sizes the row count of each) with every spring row given
// its softness: inverse mass and right-hand side divided by 1 + q, mixing q / (1 + q).
void softenSpringRows(btTypedConstraint* const* constraints, int count,
                      const btAlignedObjectArray<btTypedConstraint::btConstraintInfo1>& sizes,
                      btAlignedObjectArray<btSolverConstraint>& rows);

} // namespace Quorvel
