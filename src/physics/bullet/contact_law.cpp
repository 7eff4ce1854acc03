#include "physics/bullet/contact_law.h"

#include "physics/bullet/spring_rows.h"

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

// Bullet's upper limit of a contact row's accumulated impulse.
constexpr btScalar kUnbounded = 1e10f;

// The approach speed of the row's two points along its normal (positive when they close).
btScalar closing(const btSolverConstraint& row, const btSolverBody& a, const btSolverBody& b, bool withExternal) {
    btVector3 linearA = a.m_linearVelocity, angularA = a.m_angularVelocity;
    btVector3 linearB = b.m_linearVelocity, angularB = b.m_angularVelocity;
    if (withExternal) {
        linearA += a.m_externalForceImpulse, angularA += a.m_externalTorqueImpulse;
        linearB += b.m_externalForceImpulse, angularB += b.m_externalTorqueImpulse;
    }
    const btScalar separating = row.m_contactNormal1.dot(linearA) + row.m_relpos1CrossNormal.dot(angularA) +
                                row.m_contactNormal2.dot(linearB) + row.m_relpos2CrossNormal.dot(angularB);
    return -separating;
}

// The inverse of the row's effective mass: both bodies' response along the normal at the point, turning included.
btScalar responseOf(const btSolverConstraint& row, const btSolverBody& a, const btSolverBody& b) {
    const btScalar inverseA = a.m_originalBody ? a.m_originalBody->getInvMass() : btScalar(0);
    const btScalar inverseB = b.m_originalBody ? b.m_originalBody->getInvMass() : btScalar(0);
    return inverseA + row.m_angularComponentA.dot(row.m_relpos1CrossNormal) + inverseB +
           row.m_angularComponentB.dot(row.m_relpos2CrossNormal);
}

// A row that takes no part in the solve: Bullet's contact rows are bounded below only, so one left with a mass
// would hold the approach speed it started with as a rigid contact does, and keep the warm start it began with
// pushing the bodies apart. Marked here, emptied once Bullet's rows are made (ContactLawSolver::convertContacts).
bool inert(btSolverConstraint& row) {
    row.m_jacDiagABInv = 0;
    row.m_rhs = 0;
    row.m_rhsPenetration = 0;
    row.m_cfm = 0;
    row.m_lowerLimit = 0;
    row.m_upperLimit = 0;
    return true;
}

// Whether the row is left out of the solve.
bool compliantRow(btSolverConstraint& row, const btManifoldPoint& point, btScalar response, btScalar approach,
                  btScalar h) {
    const btScalar k = point.m_combinedContactStiffness1;
    const btScalar c = point.m_combinedContactDamping1;
    const btScalar distance = point.getDistance();
    // Within the substep the spring acts only once the points touch: for points still apart, from the touch on.
    btScalar inContact = h;
    if (distance > 0) {
        if (!(approach * h > distance))
            return inert(row);
        inContact = h - distance / approach;
    }
    // The impulse over the time t in contact is t (k x_mid + c v_end): the spring at the mean of the depths it acts
    // over (from the depth at the start, or from the touch, to the depth at the end), the damper at the end's speed.
    // The mean keeps an undamped spring's energy, where the depth at the end alone would take some out at every
    // substep (a fifth of the impact's depth at 200 substeps a second); Bullet's iteration solves it with this mixing.
    const btScalar spring = btScalar(0.5) * h * k + c;
    if (!(spring > 0) || !(response > 0))
        return inert(row);
    const btScalar depthShare = distance > 0 ? btScalar(0.5) * k : k;
    const btScalar mixing = 1 / (inContact * spring);
    // A spring so weak that its mixing overflows gives no impulse; left in, its row's mixing became 0 times
    // infinity, NaN, and the bodies' poses with it.
    if (!(mixing < SIMD_INFINITY))
        return inert(row);
    row.m_jacDiagABInv = 1 / (response + mixing);
    row.m_rhs = row.m_jacDiagABInv * (approach - distance * depthShare / spring);
    row.m_cfm = mixing * row.m_jacDiagABInv;
    row.m_rhsPenetration = 0;
    row.m_lowerLimit = 0;
    row.m_upperLimit = kUnbounded;
    return false;
}

// Whether the row is left out of the solve.
bool rigidRow(btSolverConstraint& row, const btManifoldPoint& point, btScalar response, btScalar approach,
              btScalar approachBefore, const btContactSolverInfo& info) {
    const btScalar h = info.m_timeStep;
    const btScalar distance = point.getDistance();
    const btScalar e = point.m_combinedRestitution;
    // Contacts that do not bounce keep Bullet's row: stopped at the surface ahead of time, penetration taken out.
    if (!(e > 0))
        return false;
    row.m_jacDiagABInv = response > 0 ? 1 / response : 0;
    row.m_cfm = 0;
    row.m_lowerLimit = 0;
    row.m_upperLimit = kUnbounded;
    if (distance > 0) {
        // It bounces: let it meet the surface now, so that the next substep reverses the speed it met it with.
        // Bullet would stop it short of the surface and bounce it from there with what speed the stop left, and
        // bounce a body still further away than it can come in the substep.
        if (approach > info.m_restitutionVelocityThreshold && approach * h > distance)
            return inert(row);
        row.m_rhs = row.m_jacDiagABInv * (approach - distance / h);
        row.m_rhsPenetration = 0;
        return false;
    }
    if (!(approachBefore > info.m_restitutionVelocityThreshold))
        return false;
    // The speed it arrived with, reversed and scaled; this substep's gravity acts after the bounce. The split impulse
    // then moves it out by as much as leaves it e^2 of the energy it arrived with, as the step integrates it
    // (speed^2 / 2 + g x - g h speed / 2 is what a substep of free flight keeps): so a bounce rises to e^2 of its
    // drop, and with e = 1 to the drop's own height, at any depth it met the surface at. Bullet's own row added its
    // penetration to the bounce as speed, and bounced from the surface at the substep's end, both gaining height.
    const btScalar depth = -distance;
    row.m_rhs = row.m_jacDiagABInv * (1 + e) * approachBefore;
    const btScalar out = (1 - e * e) * depth + btScalar(0.5) * e * (1 + e) * h * approachBefore;
    row.m_rhsPenetration = row.m_jacDiagABInv * out / h;
    return false;
}

} // namespace

void ContactLawSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
    const btScalar h = info.m_timeStep;
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
        btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
        const auto* point = static_cast<const btManifoldPoint*>(row.m_originalContactPoint);
        if (point == nullptr)
            continue;
        const btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        const btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        const btScalar response = responseOf(row, a, b);
        const btScalar approach = closing(row, a, b, true);
        const bool out = point->m_contactPointFlags & BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING
                             ? compliantRow(row, *point, response, approach, h)
                             : rigidRow(row, *point, response, approach, closing(row, a, b, false), info);
        if (out)
            withdraw(i);
    }
}

void ContactLawSolver::withdraw(int index) {
    btSolverConstraint& row = m_tmpSolverContactConstraintPool[index];
    btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
    btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
    // The warm starts Bullet gave the row and its friction rows, taken back; the friction rows of a row without
    // impulse are never solved, so theirs would stay.
    auto takeBack = [&](btSolverConstraint& r) {
        const btScalar impulse = r.m_appliedImpulse;
        if (impulse == 0)
            return;
        a.internalApplyImpulse(r.m_contactNormal1 * a.internalGetInvMass(), r.m_angularComponentA, -impulse);
        b.internalApplyImpulse(-r.m_contactNormal2 * b.internalGetInvMass(), -r.m_angularComponentB, impulse);
        r.m_appliedImpulse = 0;
    };
    takeBack(row);
    btAlignedObjectArray<btSolverConstraint>& friction = m_tmpSolverContactFrictionConstraintPool;
    for (int f = row.m_frictionIndex; f >= 0 && f < friction.size() && friction[f].m_frictionIndex == index; ++f)
        takeBack(friction[f]);
}

void ContactLawSolver::convertJoints(btTypedConstraint** constraints, int count, const btContactSolverInfo& info) {
    btSequentialImpulseConstraintSolver::convertJoints(constraints, count, info);
    softenSpringRows(constraints, count, m_tmpConstraintSizesPool, m_tmpSolverNonContactConstraintPool);
}

void reachContactsAhead(btCollisionDispatcher& dispatcher, float h, float gravity) {
    auto reach = [h](const btCollisionObject* object) {
        const btRigidBody* body = btRigidBody::upcast(object);
        if (body == nullptr || body->isStaticObject())
            return btScalar(0);
        const btScalar turning = body->getAngularVelocity().length();
        return body->getLinearVelocity().length() +
               (turning > 0 ? turning * object->getCollisionShape()->getAngularMotionDisc() : btScalar(0));
    };
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        // Both bodies' speeds, with the gravity of the substep, over a substep and a half.
        const btScalar ahead = 1.5f * h * (reach(a) + reach(b) + 2 * gravity * h);
        manifold->setContactBreakingThreshold(std::max(gContactBreakingThreshold, ahead));
        manifold->setContactProcessingThreshold(
            std::max(std::min(a->getContactProcessingThreshold(), b->getContactProcessingThreshold()), ahead));
    }
}

} // namespace Quorvel
